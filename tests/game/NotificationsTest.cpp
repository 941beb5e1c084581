// The notification windows and the loading covers, as the player sees them: window shown or hidden,
// label texts, the pause, the fade state restarted.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include "GameTypes.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/LoadingScreens.h"
#include "ui/Notifications.h"

using namespace game;
using engine::GameObject;

namespace {

// The same game type registry serves both the content database and the runtime below, so a
// component added by C++ type is known to both.
const engine::Registry& Types() {
    return game_test::GameTypes();
}

// GameModel, Random and the windows' Instance pointers are process-wide, so the fixture resets the
// game state before each test and drops scripted draws after it. The tests build a window with
// Make, run one frame so that its component is created, and only then call it.
class NotificationsTest : public ::testing::Test {
  protected:
    NotificationsTest() : db("/nonexistent", Types()) {
        // Only the clip's name and length matter here: at one second long, its normalized time
        // equals the seconds played.
        engine::Asset fade;
        fade.name = "NotificationFade";
        fade.length = 1.0f;
        fadeClip = engine::ClipRef(&db.AddAsset(fade));
        GameModel::ResetProcessState();
        engine::InstallEngineServices(rt);
    }
    ~NotificationsTest() override { engine::Random::ClearScript(); }

    // A window object (hidden by the component at creation) with a label, under a component's object.
    template <class T>
    T* Make(const char* name) {
        // The component goes on the root and not on the window, so hiding the window leaves the
        // component's own object active. Its references are filled in after AddComponent but
        // before the first frame, which is when creation needs them.
        GameObject* root = rt.CreateObject(name);
        GameObject* window = rt.CreateObject("Window", root);
        auto* label = window->AddComponent<engine::Text>();
        auto* animator = window->AddComponent<engine::Animator>();
        animator->AddState(fadeClip);
        T* t = root->AddComponent<T>();
        t->_window = window;
        // The requires test is settled at compile time, so one helper also serves window types
        // that have no _text or no _animator; for those the assignment is left out.
        if constexpr (requires { t->_text; }) t->_text = label;
        if constexpr (requires { t->_animator; }) t->_animator = animator;
        return t;
    }
    // Reads the label from the window object that Make built, so it works through the base type,
    // whichever component drives the window.
    static engine::Text* Label(NotificationWindow* n) {
        return n->_window.Get()->GetComponent<engine::Text>();
    }

    // The order of these members matters: the runtime is given the database's address, so the
    // database has to be built before it and destroyed after it.
    engine::ContentDatabase db;
    engine::ClipRef fadeClip;
    engine::Runtime rt{Types(), &db};
};

}  // namespace

TEST_F(NotificationsTest, ModalMessagePausesUntilOnePressOfOkEvenAfterTwoMessages) {
    auto* n = Make<NotificationUI>("Modal");
    rt.Step();
    EXPECT_FALSE(n->IsUIActive());
    NotificationUI::Instance->ShowNotification("Not enough gold!");
    // The second message replaces the first instead of waiting behind it. The pause is not counted
    // either: after two messages one press brings the time scale from 0 back to 1.
    NotificationUI::Instance->ShowNotification("Not enough Coins!");
    EXPECT_TRUE(n->IsUIActive());
    EXPECT_EQ(Label(n)->_text, "Not enough Coins!");
    EXPECT_EQ(rt.TimeScale(), 0.0f);
    n->OnButtonOk();
    EXPECT_FALSE(n->IsUIActive());
    EXPECT_EQ(rt.TimeScale(), 1.0f);
}

TEST_F(NotificationsTest, KillToastLineFollowsTheTwoDraws) {
    struct Case {
        std::vector<float> draws;
        const char* shown;
    };
    // A first draw above 0.5 gives "Kill Confirmed". Exactly 0.5 goes on to the second draw, where
    // 0.9 gives "Enemy Down" and 0.5 or 0 leaves the caller's own text.
    const Case cases[] = {
        {{0.51f}, "Kill Confirmed"},
        {{0.5f, 0.9f}, "Enemy Down"},
        {{0.5f, 0.5f}, "Killed Zombie"},
        {{0.0f, 0.0f}, "Killed Zombie"},
    };
    auto* n = Make<NotificationKillUI>("Kill");
    rt.Step();
    for (const Case& c : cases) {
        engine::Random::Script(c.draws.data(), static_cast<int>(c.draws.size()));
        n->ShowNotification("Killed Zombie");
        EXPECT_EQ(Label(n)->_text, c.shown);
        EXPECT_TRUE(n->IsUIActive());
    }
}

TEST_F(NotificationsTest, PickupToastRestartsItsFadeAndTakesTheNewTextAndPicture) {
    auto* n = Make<NotificationCollectGoldUI>("Gold");
    auto* picture = n->_window.Get()->AddComponent<engine::Image>();
    // Make knows nothing of _image, so the picture is wired here, still ahead of the first frame.
    n->_image = picture;
    rt.Step();
    engine::Asset coin;
    coin.name = "Coin";
    coin.kind = engine::AssetKind::Sprite;
    engine::SpriteRef coinSprite(&db.AddAsset(coin));
    n->ShowNotification("+10", coinSprite);
    // At the default 72 frames a second, 30 frames are about 0.42 s of the one-second clip,
    // clearly past 0.2, so the 0 read after the second call can only come from a restart.
    rt.Run(30);
    auto* animator = n->_animator.Get();
    EXPECT_GT(animator->NormalizedTime(), 0.2f);
    n->ShowNotification("+20", coinSprite);
    EXPECT_EQ(animator->NormalizedTime(), 0.0f);
    EXPECT_EQ(Label(n)->_text, "+20");
    EXPECT_EQ(picture->_sprite, coinSprite);
    n->OnButtonOk();
    EXPECT_FALSE(n->IsUIActive());
}

TEST_F(NotificationsTest, QuitConfirmationOpensAtOnceAfterTheBackKeyAndCancelMovesOn) {
    // Set before the first frame because the window reads it at creation: this is what opens it
    // without a key press.
    GameModel::backToPolicy = true;
    int continued = 0;
    QuitGameNotificationUI::ContinueSceneRoad = [&] { ++continued; };
    auto* q = Make<QuitGameNotificationUI>("Quit");
    rt.Step();
    EXPECT_TRUE(q->IsUIActive());
    // Paused by hand so that the 1 expected after the cancel shows that the cancel restored the
    // time.
    rt.SetTimeScale(0);
    q->OnButtonCancel();
    EXPECT_FALSE(GameModel::backToPolicy);
    EXPECT_EQ(rt.TimeScale(), 1.0f);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(q->IsUIActive());
    // The back key asks again; OK quits.
    rt.GetInput().SetKey(engine::Key::Escape, true);
    // The cancel has cleared backToPolicy, so this time only the key can have opened the window.
    rt.Step();
    EXPECT_TRUE(q->IsUIActive());
    q->OnButtonOk();
    EXPECT_TRUE(rt.App().QuitRequested());
    // The callback holds a reference to the local counter and is static, so it has to be cleared
    // before the counter goes out of scope.
    QuitGameNotificationUI::ContinueSceneRoad = nullptr;
}

TEST_F(NotificationsTest, SetBlackShowsOnlyTheCoverOfTheLastCreatedInstance) {
    GameObject* coverA = rt.CreateObject("CoverA");
    GameObject* coverB = rt.CreateObject("CoverB");
    rt.CreateObject("A")->AddComponent<BlackLoading>()->_black = coverA;
    rt.CreateObject("B")->AddComponent<BlackLoading>()->_black = coverB;
    rt.Step();
    EXPECT_FALSE(coverA->ActiveSelf());
    EXPECT_FALSE(coverB->ActiveSelf());
    BlackLoading::SetBlackIfAny();
    EXPECT_FALSE(coverA->ActiveSelf());
    EXPECT_TRUE(coverB->ActiveSelf());
    // Once its scene is gone the instance is empty and the call is skipped.
    rt.Destroy(&BlackLoading::Instance->GetGameObject());
    rt.Step();
    // The object of A still exists, but the instance does not fall back to it.
    EXPECT_FALSE(BlackLoading::Instance);
    BlackLoading::SetBlackIfAny();
}

TEST_F(NotificationsTest, FadingImageGoesOnlyOnceItsAlphaIsBelowZero) {
    engine::RuntimeOptions o;
    GameObject* fader = rt.CreateObject("Fader");
    auto* image = fader->AddComponent<engine::Image>();
    fader->AddComponent<UILoading>()->_image = image;
    engine::ObjectRef ref = fader;
    // A quarter is exact in binary, so four frames bring the alpha to exactly 0 with no rounding
    // error. The fifth takes it below zero, and only then does the object go.
    rt.SetFrameTime(0.25f);
    rt.Run(4);  // alpha 1 - 4 x 0.25 = 0: still there
    ASSERT_TRUE(ref);
    EXPECT_EQ(image->GetColor(), (engine::Color{1, 1, 1, 0}));
    rt.Step();
    EXPECT_FALSE(ref);
}
