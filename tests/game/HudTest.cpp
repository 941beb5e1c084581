// The two heads-up displays as the player sees them, built from the shipped templates: label texts and
// font sizes, bar fills and visibility by side and weapon, the reactions to the game model's events, the
// panels, the win banner, the red flash, and the buttons that reach the controller and the player.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/GameUIView.h"
#include "ui/GameUIViewLevels.h"
#include "ui/ResultScreens.h"

using namespace game;
using engine::GameObject;

namespace {

// Stand-ins for the scene's controller and the soldier player: they record what the buttons ask of them.
std::vector<std::string> calls;

struct HudTestController : engine::Behaviour {
    void OnPauseGame() { calls.push_back("OnPauseGame"); }
    void OnUnPauseGame() { calls.push_back("OnUnPauseGame"); }
    void OnNextLevel() { calls.push_back("OnNextLevel"); }
};

// This is not a DuzoriraController, although the button test puts its id into a reference of that
// type. The method names registered for it in Types() have to match what the buttons ask for, so
// keep the spelling of ShootShart.
struct HudTestPlayer : engine::Behaviour {
    void ShootShart() { calls.push_back("ShootShart"); }
    void ShootStop() { calls.push_back("ShootStop"); }
    void OnGrenade() { calls.push_back("OnGrenade"); }
};

const engine::Registry& Types() {
    static const engine::Registry reg = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        RegisterGameTypes(r);
        r.Register<HudTestController>("HudTestController")
            .Method("OnPauseGame", &HudTestController::OnPauseGame)
            .Method("OnUnPauseGame", &HudTestController::OnUnPauseGame)
            .Method("OnNextLevel", &HudTestController::OnNextLevel);
        r.Register<HudTestPlayer>("HudTestPlayer")
            .Method("ShootShart", &HudTestPlayer::ShootShart)
            .Method("ShootStop", &HudTestPlayer::ShootStop)
            .Method("OnGrenade", &HudTestPlayer::OnGrenade);
        return r;
    }();
    return reg;
}

// An empty reference counts as not shown. EXPECT_FALSE(Shown(x)) therefore also passes for an
// element that was never wired; the wiring itself is checked in the first test.
bool Shown(const engine::ObjectRef& o) {
    return o.Get() && o->ActiveSelf();
}
// For a component this asks about the object that carries it, not about the component's own
// enabled flag. The speech bubble is switched by that flag, so its tests call Enabled() instead.
template <class T>
bool Shown(const engine::Ref<T>& c) {
    return c.Get() && c->GetGameObject().ActiveSelf();
}
template <class T>
const std::string& TextOf(const engine::Ref<T>& label) {
    // Unlike Shown, this does not check for an empty reference: pass only labels that the template
    // wires.
    return label->GetText();
}

// GoogleTest makes a new fixture for each test, so the database, the runtime and the two root
// pointers start fresh. The game model, the weapon tables and the call list are process-wide and
// have to be reset by hand in SetUp.
class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameModel::ResetProcessState();
        // Clearing the weapon tables matters as much as clearing the model: the arena display does
        // no frame work until WeaponData::Init() has run, and some tests depend on that idle
        // state.
        WeaponData::ResetProcessState();
        calls.clear();
        std::vector<engine::ContentError> errors;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on
        // half-loaded content. The errors[0] in the next check is evaluated only when that check
        // fails, so an empty list is never indexed.
        ASSERT_TRUE(db.LoadAssets(errors));
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        engine::InstallEngineServices(rt);
    }

    GameObject* Build(const char* path) {
        GameObject* o = rt.Instantiate(rt.LoadTemplate(path));
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // The arena display after its creation frame.
    GameUIView* Arena() {
        // Each call overwrites arenaRoot. A test that builds a second display must keep its own
        // reference to the first root if it still needs it. Only the creation frame has run on
        // return, so work booked for 0.01 s later is still pending.
        arenaRoot = Build("UI/GameUIView");
        auto* view = arenaRoot->GetComponent<GameUIView>();
        rt.Step();
        return view;
    }
    GameUIViewLevels* Levels() {
        levelsRoot = Build("UI/GameUIViewLevels");
        auto* view = levelsRoot->GetComponent<GameUIViewLevels>();
        rt.Step();
        return view;
    }
    GameObject& Child(GameObject* root, const char* path) {
        GameObject* o = root->GetTransform().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    // The order of these two members matters: the runtime is given the database's address, and
    // members are built in declaration order and destroyed in reverse, so the database exists
    // before the runtime and outlives it.
    engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
    engine::Runtime rt{Types(), &db};
    GameObject* arenaRoot = nullptr;
    GameObject* levelsRoot = nullptr;
};

}  // namespace

// ---- the shipped templates ----

TEST_F(HudTest, BothTemplatesBuildQuietlyWithEveryElementWired) {
    // The capture starts before either template is built, so a warning raised during creation or
    // in the first frame would end up in it.
    engine::LogCapture log;
    GameUIView* v = Arena();
    GameUIViewLevels* l = Levels();
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];

    const bool arenaWired[] = {
        v->_healthBar && v->_healthText && v->_grenadesNumberText && v->_armorBarContainer && v->_armorBar &&
            v->_armorText && v->_healthBarZombie && v->_foodBar && v->_foodBarEmpty && v->_textTimeSurvived,
        v->_ammoBar && v->_uiGame && v->_uiGameOver && v->_weaponShootButton && v->_uiGamePause &&
            v->_labelDuzoriraKills && v->_labelZombieKills && v->_friendlySpeechAnimator &&
            v->_imageFriendlySpeech && v->_textVersion,
        v->_scoreRedText && v->_scoreBlueText && v->_matchTimeText && v->_xpSlider && v->_levelText &&
            v->ButtonShootGO && v->ButtonTurnGO && v->ButtonGrenadeGO && v->_goldText && v->_missionText,
        v->_missionComplete && v->_missionCompleteRedWins && v->_missionCompleteBlueWins && v->_canvas &&
            v->_labelDuzoriraKills->_text && v->_labelZombieKills->_text,
        v->_friendlySpeechAnimator->HasState(GameUIView::kSpeechState),
    };
    for (bool wired : arenaWired) EXPECT_TRUE(wired);
    // The arena's privacy banner is the consent screen's own; the display has none of its own.
    EXPECT_FALSE(v->_bannerPrivacy);
    EXPECT_TRUE(l->_healthBar && l->_textTimeSurvived && l->_ammoBar && l->_uiGame && l->_uiGameOver &&
                l->_uiGameWin && l->_uiGameComplete && l->_uiGamePause && l->_weaponShootButton &&
                l->_bannerPrivacy);
    // Before any panel operation: the game panel only, the win banner and the speech bubble hidden.
    EXPECT_TRUE(Shown(v->_uiGame));
    EXPECT_FALSE(Shown(v->_uiGamePause) || Shown(v->_uiGameOver) || Shown(v->_missionComplete));
    EXPECT_FALSE(v->_imageFriendlySpeech->Enabled());
    EXPECT_TRUE(Shown(l->_uiGame));
    EXPECT_FALSE(Shown(l->_uiGameOver) || Shown(l->_uiGameWin) || Shown(l->_uiGameComplete) ||
                 Shown(l->_uiGamePause));
}

// ---- texts ----

TEST_F(HudTest, ScoresAndMatchClockAreRewrittenEachFrameOnceTheWeaponTablesExist) {
    struct Case {
        int red, blue;
        float timeLeft;
        const char *redText, *blueText, *clock;
    };
    // The clock rounds to the nearest second instead of cutting off: 4.6 reads 00:05, 59.4 reads
    // 00:59 and 0.2 already reads 00:00. Scores are written without padding, as 1250 shows.
    const Case cases[] = {
        {7, 12, 47, "RED:7", "BLUE:12", "00:47"},
        {0, 0, 4.6f, "RED:0", "BLUE:0", "00:05"},
        {16, 3, 59.4f, "RED:16", "BLUE:3", "00:59"},
        {1250, 9, 0.2f, "RED:1250", "BLUE:9", "00:00"},
    };
    GameUIView* v = Arena();
    // The score is already 7 when this frame runs, so the empty text proves that the frame was
    // skipped and not that there was nothing to write.
    GameModel::redScore = 7;
    rt.Step();
    EXPECT_EQ(TextOf(v->_scoreRedText), "");  // no tables yet: the frame does nothing
    WeaponData::Init();
    for (int team : {1, 0}) {
        GameModel::team = team;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.clock);
            GameModel::redScore = c.red;
            GameModel::blueScore = c.blue;
            GameModel::teamMatchTimeLeft = c.timeLeft;
            rt.Step();
            EXPECT_EQ(TextOf(v->_scoreRedText), c.redText);
            EXPECT_EQ(TextOf(v->_scoreBlueText), c.blueText);
            EXPECT_EQ(TextOf(v->_matchTimeText), c.clock);
        }
    }
}

TEST_F(HudTest, TimeSurvivedReadsSurvivedThenALineBreakAndOneDecimalOnBothDisplays) {
    struct Case {
        float seconds;
        const char* text;
    };
    // The value is rounded to one decimal and stays in seconds: 12.34 gives 12.3, and 59.96 gives
    // 60.0 with no change to minutes.
    const Case cases[] = {{0, "Survived\n0.0"}, {12.34f, "Survived\n12.3"}, {59.96f, "Survived\n60.0"}};
    GameUIView* v = Arena();
    GameUIViewLevels* l = Levels();
    for (const Case& c : cases) {
        GameModel::timeSurvived = c.seconds;
        v->UpdateTimeSurvived();
        l->UpdateTimeSurvived();
        EXPECT_EQ(TextOf(v->_textTimeSurvived), c.text);
        EXPECT_EQ(TextOf(l->_textTimeSurvived), c.text);
    }
}

TEST_F(HudTest, KillCounterShrinksItsFontFromOneThousand) {
    struct Case {
        int n;
        const char* text;
        int fontSize;
    };
    const Case cases[] = {{0, "x0", 80}, {999, "x999", 80}, {1000, "x1000", 45}, {123456, "x123456", 45}};
    GameUIView* v = Arena();
    // The font size is chosen anew on each SetNumber call, with the limit between 999 (size 80)
    // and 1000 (size 45).
    KillsStatsLabel* label = v->_labelDuzoriraKills.Get();
    for (const Case& c : cases) {
        label->SetNumber(c.n);
        EXPECT_EQ(TextOf(label->_text), c.text);
        EXPECT_EQ(label->_text->FontSize(), c.fontSize) << c.n;
    }
    // Back below 1000 (a team-match reset) the large font returns.
    label->SetNumber(3);
    EXPECT_EQ(label->_text->FontSize(), 80);
}

TEST_F(HudTest, KillCountersShowTheModelAtCreationAndFollowTheKillEvents) {
    // Both counts are set before the display exists, so the labels can only get them by reading
    // the model at creation. They lie on either side of the font limit, which shows that the first
    // text gets the right size too.
    GameModel::stickmenKills = 999;
    GameModel::SetZombiesKilled(1000);
    GameUIView* v = Arena();
    EXPECT_EQ(TextOf(v->_labelDuzoriraKills->_text), "x999");
    EXPECT_EQ(TextOf(v->_labelZombieKills->_text), "x1000");
    EXPECT_EQ(v->_labelZombieKills->_text->FontSize(), 45);
    // Changing the counts moves no label by itself; each label waits for its own event. That is
    // why the zombie label still reads x1000 after the first event although the model holds 1001.
    GameModel::stickmenKills = 1000;
    GameModel::SetZombiesKilled(1001);
    GameModel::RaiseDuzoriraKilled();
    EXPECT_EQ(TextOf(v->_labelDuzoriraKills->_text), "x1000");
    EXPECT_EQ(TextOf(v->_labelZombieKills->_text), "x1000");  // only its own event moves it
    GameModel::RaiseZombieKilled();
    EXPECT_EQ(TextOf(v->_labelZombieKills->_text), "x1001");
}

TEST_F(HudTest, LevelAndExperienceFlashWhiteForAThirdOfASecond) {
    GameModel::SetPlayerLevel(3);
    GameModel::SetXp(0.4f);
    GameUIView* v = Arena();
    // With frames of 0.1 s the third ends at 0.3 s, still inside the flash, and the fourth at 0.4
    // s, past a third of a second. The length is set after Arena(), so the creation frame keeps
    // the default.
    rt.SetFrameTime(0.1f);
    v->UpdateLevelNXp();
    EXPECT_FLOAT_EQ(v->_xpSlider->Value(), 0.4f);
    EXPECT_EQ(TextOf(v->_levelText), "LVL 3");
    rt.Run(3);  // 0.3 s
    EXPECT_EQ(v->_xpSlider->FillColor(), v->_colorXpSliderWhite);
    EXPECT_EQ(v->_levelText->GetColor(), v->_colorLevelTextWhite);
    rt.Step();
    EXPECT_EQ(v->_xpSlider->FillColor(), v->_colorXpSlider);
    EXPECT_EQ(v->_levelText->GetColor(), v->_colorLevelText);
    EXPECT_NE(v->_colorXpSlider, v->_colorXpSliderWhite);  // the content makes the flash visible
}

TEST_F(HudTest, VersionButtonSpeechBubbleAndCanvasCamera) {
    GameUIView* v = Arena();
    // The version button lies on the pause panel, which is hidden after creation, so the panel is
    // opened before the press.
    v->SetUIPause();
    EXPECT_TRUE(engine::Ui::Click(Child(arenaRoot, "Pause/ButtonVersion")));
    EXPECT_EQ(TextOf(v->_textVersion), "v1.06 GooglePlay");

    v->SetGameUI();
    v->SetFriendlySpeech();
    EXPECT_TRUE(v->_imageFriendlySpeech->Enabled());
    EXPECT_TRUE(v->_friendlySpeechAnimator->IsInState("SpeechFriendly"));

    auto* camera = rt.CreateObject("Cam")->AddComponent<engine::Camera>();
    v->SetCanvasCamera(camera);
    EXPECT_EQ(v->_canvas->EventCamera(), camera);
}

// ---- bars ----

TEST_F(HudTest, ArmourBelowOneHundredthIsWrittenBackAsZeroAndHidesItsBar) {
    struct Case {
        float armor;
        float storedAfter;
        bool shown;
        float fill;
    };
    // The fill is taken from the armour as it was before the write-back: 0.0099 is stored as 0 and
    // hides the bar, yet the fill still reads 0.0099. Exactly 0.01 counts as armour, and a
    // negative value gives a fill of 0.
    const Case cases[] = {
        {0.0099f, 0, false, 0.0099f},
        {0.01f, 0.01f, true, 0.01f},
        {-0.3f, 0, false, 0},
        {1, 1, true, 1},
    };
    GameUIView* v = Arena();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armor);
        GameModel::armor = c.armor;
        // Assigning the armour raises no event, so the hit is what makes the display look at it.
        GameModel::RaisePlayerHit();
        EXPECT_EQ(GameModel::armor, c.storedAfter);
        EXPECT_EQ(Shown(v->_armorBarContainer), c.shown);
        EXPECT_FLOAT_EQ(v->_armorBar->FillAmount(), c.fill);
    }
}

TEST_F(HudTest, ArmourBarIsLookedAtAgainOneHundredthOfASecondAfterCreation) {
    GameModel::team = 1;
    GameUIView* v = Arena();  // created with no armour: hidden
    EXPECT_FALSE(Shown(v->_armorBarContainer));
    GameModel::armor = 0.5f;  // set by something else at the start, without an event
    // One default frame is about 0.014 s (eight of them make 0.11 s), so a single step is enough
    // to pass the 0.01 s delay.
    rt.Step();
    EXPECT_TRUE(Shown(v->_armorBarContainer));
    // Once only: on a soldier side nothing but events and callers refresh it afterwards.
    GameModel::armor = 0;
    // Armour of 0 would hide the bar if anything looked at it. Twenty frames leave it shown, and
    // no timed call is pending afterwards, so the delayed look does not repeat.
    rt.Run(20);
    EXPECT_TRUE(Shown(v->_armorBarContainer));
    EXPECT_FALSE(v->IsInvoking("UpdateHealthBar"));
}

TEST_F(HudTest, OnTheZombieSideTheArmourBarFollowsEveryFrame) {
    GameModel::team = 0;
    // The tables are needed here because the per-frame refresh waits for them. The armour then
    // drops to 0.005 without an event, and the next frame alone hides the bar and writes 0 back.
    WeaponData::Init();
    GameModel::armor = 0.6f;
    GameUIView* v = Arena();
    rt.Run(2);
    EXPECT_TRUE(Shown(v->_armorBarContainer));
    GameModel::armor = 0.005f;
    rt.Step();
    EXPECT_FALSE(Shown(v->_armorBarContainer));
    EXPECT_EQ(GameModel::armor, 0);
}

TEST_F(HudTest, AmmunitionBarFill) {
    struct Case {
        float ammo;
        int capacity;
        float fill;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fill is ammunition over capacity, held between 0 and 1: 175 / 350 is 0.5, and 500 / 350,
    // about 1.43, is held at 1. A capacity of zero or less gives 0 whatever the ammunition, so
    // nothing is divided by zero, and a NaN must also end as 0 and not reach the bar.
    const Case cases[] = {
        {175, 350, 0.5f}, {350, 350, 1}, {500, 350, 1},  // an ammunition pickup can overfill
        {0, 0, 0},        {40, 0, 0},    {-3, 0, 0},     // no magazine: pistols, sniper, no weapon
        {-5, 350, 0},     {10, -1, 0},   {nan, 350, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmmoBarFill(c.ammo, c.capacity), c.fill) << c.ammo << " / " << c.capacity;
}

TEST_F(HudTest, BothDisplaysShowTheHeldWeaponsAmmunitionEachFrame) {
    struct Case {
        WeaponType weapon;
        float ammo;
        float value;
    };
    const Case cases[] = {
        {WeaponType::M16, 200, 0.5f}, {WeaponType::MachineGun, 350, 1}, {WeaponType::Sniper, 10, 0},
        {WeaponType::Pistol1, -4, 0}, {WeaponType::None, 0, 0},         {WeaponType::M16, -2, 0},
    };
    WeaponData::Init();
    GameUIView* v = Arena();
    GameUIViewLevels* l = Levels();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.weapon));
        // The weapon is assigned directly and not through SetWeapon, so no change event is raised:
        // the bar values can only come from the display reading the model in its frame.
        GameModel::currentWeapon = c.weapon;
        GameModel::ammo = c.ammo;
        rt.Step();
        EXPECT_FLOAT_EQ(v->_ammoBar->Value(), c.value);
        EXPECT_FLOAT_EQ(l->_ammoBar->Value(), c.value);
    }
}

TEST_F(HudTest, WeaponChangesShowTheAmmunitionBarExceptForPistolsAndNeverOnTheZombieSide) {
    struct Case {
        WeaponType weapon;
        bool soldierBar, zombieBar;
    };
    // Visibility is decided apart from the fill: the sniper and no weapon show the bar although
    // their fill is 0. The rows alternate between shown and hidden, so on a soldier side each
    // change has to switch the bar.
    const Case cases[] = {
        {WeaponType::Sniper, true, false}, {WeaponType::Pistol2, false, false},
        {WeaponType::None, true, false},   {WeaponType::Pistol1, false, false},
        {WeaponType::M16, true, false},
    };
    for (int team : {2, 0}) {
        GameModel::team = team;
        GameUIView* v = Arena();
        EXPECT_FALSE(Shown(v->_ammoBar));  // hidden at creation
        for (const Case& c : cases) {
            GameModel::SetWeapon(c.weapon);
            EXPECT_EQ(Shown(v->_ammoBar), team == 0 ? c.zombieBar : c.soldierBar)
                << static_cast<int>(c.weapon);
        }
        // The display of this side is removed, with a frame to finish, before the next one is
        // built, so that only one display answers the weapon changes.
        rt.Destroy(arenaRoot);
        rt.Step();
    }
}

TEST_F(HudTest, EachSideSeesOnlyItsOwnBarsFromCreation) {
    struct Case {
        int team;
        bool health, food, zombieHealth;
    };
    const Case cases[] = {{1, true, true, false}, {2, true, true, false}, {0, false, false, true}};
    for (const Case& c : cases) {
        // The side has to be set before Arena(), because the bars are checked straight after
        // creation with no event in between.
        GameModel::team = c.team;
        GameUIView* v = Arena();
        EXPECT_EQ(Shown(v->_healthBar), c.health) << c.team;
        EXPECT_EQ(Shown(v->_foodBar), c.food) << c.team;
        EXPECT_EQ(Shown(v->_healthBarZombie), c.zombieHealth) << c.team;
        EXPECT_FALSE(Shown(v->_ammoBar));
        rt.Destroy(arenaRoot);
        rt.Step();
    }
}

TEST_F(HudTest, LevelDisplayHealthFollowsHitsAndTheFireButtonFollowsTheWeapon) {
    GameModel::health = 0.8f;
    GameModel::currentWeapon = WeaponType::None;
    GameUIViewLevels* l = Levels();
    EXPECT_FLOAT_EQ(l->_healthBar->Value(), 0.8f);
    EXPECT_FALSE(Shown(l->_weaponShootButton));  // no weapon at creation
    EXPECT_FALSE(Shown(l->_ammoBar));
    GameModel::health = 0.3f;
    rt.Run(3);
    EXPECT_FLOAT_EQ(l->_healthBar->Value(), 0.8f);  // only a hit moves it
    GameModel::RaisePlayerHit();
    EXPECT_FLOAT_EQ(l->_healthBar->Value(), 0.3f);

    struct Case {
        WeaponType weapon;
        bool fireButton, ammoBar;
    };
    // The fire button is hidden only for no weapon, the ammunition bar only for pistols. No weapon
    // therefore shows the bar here, although the same state left it hidden at creation: it starts
    // hidden, and a weapon change brings it up.
    const Case cases[] = {
        {WeaponType::Pistol1, true, false},
        {WeaponType::None, false, true},
        {WeaponType::Ak47, true, true},
        {WeaponType::Pistol2, true, false},
    };
    for (int team : {1, 0}) {  // the level display does not look at the side
        GameModel::team = team;
        for (const Case& c : cases) {
            GameModel::SetWeapon(c.weapon);
            EXPECT_EQ(Shown(l->_weaponShootButton), c.fireButton) << static_cast<int>(c.weapon);
            EXPECT_EQ(Shown(l->_ammoBar), c.ammoBar) << static_cast<int>(c.weapon);
        }
    }
}

TEST_F(HudTest, DisabledDisplaysStopListeningAndAreHeardAgainWhenEnabled) {
    GameModel::team = 1;
    GameUIView* v = Arena();
    GameUIViewLevels* l = Levels();
    GameModel::health = 1;
    GameModel::RaisePlayerHit();
    // The two displays are switched off in different ways on purpose of coverage: one through its
    // whole object, the other through its component alone. Both ways have to stop the listening.
    arenaRoot->SetActive(false);
    l->SetEnabled(false);
    GameModel::armor = 0.7f;
    GameModel::health = 0.2f;
    GameModel::stickmenKills = 5;
    GameModel::RaisePlayerHit();
    GameModel::RaiseDuzoriraKilled();
    GameModel::SetWeapon(WeaponType::M16);
    EXPECT_FALSE(Shown(v->_armorBarContainer));
    EXPECT_EQ(TextOf(v->_labelDuzoriraKills->_text), "x0");
    EXPECT_FLOAT_EQ(l->_healthBar->Value(), 1);
    EXPECT_FALSE(Shown(l->_ammoBar));

    arenaRoot->SetActive(true);
    l->SetEnabled(true);
    // The events are raised again before anything is checked; the test does not expect a display
    // to catch up by itself with what it missed.
    GameModel::RaisePlayerHit();
    GameModel::SetWeapon(WeaponType::M16);
    EXPECT_TRUE(Shown(v->_armorBarContainer));
    EXPECT_TRUE(Shown(v->_ammoBar));
    EXPECT_FLOAT_EQ(l->_healthBar->Value(), 0.2f);
    EXPECT_TRUE(Shown(l->_ammoBar));

    // Destroyed displays leave no listener that could be reached.
    rt.Destroy(arenaRoot);
    rt.Destroy(levelsRoot);
    rt.Step();
    // No check follows these calls. Getting through them without touching a destroyed display is
    // the result.
    GameModel::RaisePlayerHit();
    GameModel::SetWeapon(WeaponType::Pistol1);
    GameModel::RaiseZombieKilled();
}

// ---- panels ----

TEST_F(HudTest, ArenaPanelsAreExclusiveAndThePauseAndGameOverHideTheBannerWhenThereIsOne) {
    enum Panel { None, Game, Pause, Over };
    struct Case {
        void (GameUIView::*op)();
        Panel shown;
        bool bannerAfter;
    };
    const Case cases[] = {
        {&GameUIView::SetUIPause, Pause, false},
        {&GameUIView::SetGameUI, Game, true},
        {&GameUIView::SetGameOverUI, Over, false},
        {&GameUIView::DisableUI, None, true},
    };
    GameUIView* v = Arena();
    for (bool withBanner : {false, true}) {
        GameObject* banner = rt.CreateObject("Banner");
        // The banner object exists in both passes, but only the second pass wires it to the
        // display. In the first it has to stay active through all four operations.
        v->_bannerPrivacy = withBanner ? engine::ObjectRef(banner) : engine::ObjectRef();
        for (const Case& c : cases) {
            // The banner is shown again before each operation, so its state afterwards comes from
            // that operation alone. SetGameUI and DisableUI are therefore seen to leave a visible
            // banner as it is.
            banner->SetActive(true);
            (v->*c.op)();
            EXPECT_EQ(Shown(v->_uiGame), c.shown == Game);
            EXPECT_EQ(Shown(v->_uiGamePause), c.shown == Pause);
            EXPECT_EQ(Shown(v->_uiGameOver), c.shown == Over);
            EXPECT_EQ(banner->ActiveSelf(), !withBanner || c.bannerAfter);
        }
    }
}

TEST_F(HudTest, LevelPanelsShowExactlyOneAndTheBannerStaysHiddenOnceAnEndOrPauseHidIt) {
    struct Case {
        void (GameUIViewLevels::*op)();
        int shown;  // index into the panel list below
        bool banner;
    };
    // The order of the rows is part of the test, since the banner is not reset between them. The
    // first SetGameUI finds it shown and keeps it; after the pause has hidden it, the same call
    // must not bring it back.
    const Case cases[] = {
        {&GameUIViewLevels::SetGameUI, 0, true},     {&GameUIViewLevels::SetUIPause, 4, false},
        {&GameUIViewLevels::SetGameUI, 0, false},    {&GameUIViewLevels::SetGameOverUI, 1, false},
        {&GameUIViewLevels::SetGameWinUI, 2, false}, {&GameUIViewLevels::SetGameCompleteUI, 3, false},
    };
    GameUIViewLevels* l = Levels();
    // The positions in this list are the indexes used in the cases: 0 game, 1 game over, 2 win, 3
    // complete, 4 pause.
    const engine::ObjectRef panels[] = {l->_uiGame, l->_uiGameOver, l->_uiGameWin, l->_uiGameComplete,
                                        l->_uiGamePause};
    for (const Case& c : cases) {
        (l->*c.op)();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(panels[i]), i == c.shown) << c.shown << " / " << i;
        EXPECT_EQ(Shown(l->_bannerPrivacy), c.banner);
    }
    l->DisableUI();
    for (const auto& p : panels) EXPECT_FALSE(Shown(p));
    // Without a banner the end panels still switch.
    l->_bannerPrivacy.Reset();
    l->SetGameWinUI();
    EXPECT_TRUE(Shown(l->_uiGameWin));
}

TEST_F(HudTest, WinBannerShowsOnceWithTheWinnersLineATenthOfASecondLater) {
    struct Case {
        bool redWins;
        bool secondCall;
    };
    const Case cases[] = {{true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        GameUIView* v = Arena();
        // The banner books the won mission and opens the side selection (tested with the controller): here
        // only what it shows.
        auto* booking = v->_missionComplete->GetGameObject().GetComponent<MissionCompleteUI>();
        ASSERT_NE(booking, nullptr);
        rt.Destroy(booking);
        rt.Step();
        v->SetMissionCompleteUI(c.redWins);
        EXPECT_TRUE(v->MissionCompleteShown());
        EXPECT_TRUE(Shown(v->_missionComplete));
        EXPECT_FALSE(Shown(v->_missionCompleteRedWins) || Shown(v->_missionCompleteBlueWins));
        rt.Run(8);  // 0.11 s
        // The second call comes when the first winner's line is already due, at 0.11 s. Eight more
        // frames give a line booked by it time to appear, so the checks show that the first winner
        // stands: with {true, false} only the red line is up.
        v->SetMissionCompleteUI(c.secondCall);
        rt.Run(8);
        EXPECT_EQ(Shown(v->_missionCompleteRedWins), c.redWins);
        EXPECT_EQ(Shown(v->_missionCompleteBlueWins), !c.redWins);
        rt.Destroy(arenaRoot);
        rt.Step();
    }
}

// ---- buttons that reach the controller and the player ----

TEST_F(HudTest, PanelButtonsReachTheControllerAndTheFireAndGrenadeButtonsThePlayer) {
    GameUIView* v = Arena();
    GameUIViewLevels* l = Levels();
    l->SetGameWinUI();
    // No controller or player in the scene yet: the presses are skipped quietly.
    {
        engine::LogCapture log;
        EXPECT_TRUE(engine::Ui::Click(Child(arenaRoot, "Game/ButtonPause")));
        EXPECT_TRUE(engine::Ui::PointerDown(*v->ButtonShootGO.Get()));
        EXPECT_TRUE(engine::Ui::Click(Child(levelsRoot, "GameWin/ButtonNextLevel")));
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
        EXPECT_TRUE(calls.empty());
    }
    // The controller and the player are created after both displays, so the buttons have to find
    // them when pressed and cannot rely on a lookup made at creation.
    rt.CreateObject("GameController")->AddComponent<HudTestController>();
    auto* player = rt.CreateObject("Player")->AddComponent<HudTestPlayer>();
    GameModel::player = engine::Ref<DuzoriraController>::FromId(player->Id());

    engine::Ui::Click(Child(arenaRoot, "Game/ButtonPause"));
    v->SetUIPause();
    engine::Ui::Click(Child(arenaRoot, "Pause/ButtonResume"));
    engine::Ui::Click(Child(levelsRoot, "GameWin/ButtonNextLevel"));
    v->SetGameUI();
    engine::Ui::PointerDown(*v->ButtonShootGO.Get());
    engine::Ui::PointerUp(*v->ButtonShootGO.Get());
    engine::Ui::Click(*v->ButtonGrenadeGO.Get());
    l->SetGameUI();
    // The level display hides its fire button while no weapon is held, so a weapon is reported to
    // it directly before the press.
    l->OnWeaponChanged(WeaponType::Ak47);
    engine::Ui::PointerDown(*l->_weaponShootButton.Get());
    // The presses made before the controller and player existed are not made up for later: each of
    // them would add an extra entry here. The last ShootShart has no ShootStop after it because
    // the level button is never released.
    const std::vector<std::string> expected = {"OnPauseGame", "OnUnPauseGame", "OnNextLevel", "ShootShart",
                                               "ShootStop",   "OnGrenade",     "ShootShart"};
    EXPECT_EQ(calls, expected);

    // Once the player is gone its buttons do nothing again.
    rt.Destroy(&player->GetGameObject());
    // GameModel::player is not cleared here. It still holds the id of the destroyed object, and
    // the grenade press has to cope with that.
    rt.Step();
    calls.clear();
    engine::Ui::Click(*v->ButtonGrenadeGO.Get());
    EXPECT_TRUE(calls.empty());
}

// ---- single instance ----

TEST_F(HudTest, InstanceIsTheLastDisplayCreatedAndEmptyOnceItIsDestroyed) {
    GameUIView* first = Arena();
    EXPECT_EQ(GameUIView::Instance.Get(), first);
    // The next Arena() call overwrites arenaRoot, so the first root is kept here. The Destroy
    // below then removes the second display, and this reference shows that the first survived.
    engine::ObjectRef firstRoot = arenaRoot;
    GameUIView* second = Arena();
    EXPECT_EQ(GameUIView::Instance.Get(), second);
    // The older display lives on, but the reference stays with the destroyed one and reads empty.
    rt.Destroy(arenaRoot);
    rt.Step();
    EXPECT_FALSE(GameUIView::Instance);
    EXPECT_TRUE(firstRoot);
}

// ---- the red flash ----

TEST_F(HudTest, BloodFlashFadesOverOneSecondStopsAtZeroAndHoldsWhilePaused) {
    Arena();
    auto* blood = Child(arenaRoot, "BloodScreen").GetComponent<BloodScreen>();
    engine::ControlGroup* group = blood->_bloodImage.Get();
    EXPECT_EQ(group->Alpha(), 0);
    // The flash loses 1 per second, so two frames of 0.25 s bring it from 1 to 0.5. The second hit
    // sets it back to 1 instead of adding to what is left.
    rt.SetFrameTime(0.25f);
    GameModel::DamagePlayer(0.1f);
    EXPECT_EQ(group->Alpha(), 1);
    rt.Run(2);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    GameModel::DamagePlayer(0.1f);  // a second hit 0.5 s later: full again
    EXPECT_EQ(group->Alpha(), 1);
    // With the time scale at 0 frames still run, but the fade does not advance: four of them would
    // otherwise take the flash to 0.
    rt.SetTimeScale(0);
    rt.Run(4);
    EXPECT_EQ(group->Alpha(), 1);
    rt.SetTimeScale(1);
    rt.SetFrameTime(0.24f);  // 1 -> 0.76 -> 0.52 -> 0.28 -> 0.04 -> 0, not -0.2
    rt.Run(4);
    EXPECT_NEAR(group->Alpha(), 0.04f, 1e-5f);
    rt.Step();
    EXPECT_EQ(group->Alpha(), 0);
    rt.Step();
    EXPECT_EQ(group->Alpha(), 0);
    // A drain flashes the same way; a disabled screen does not flash.
    GameModel::DrainHealth(0.01f);
    EXPECT_EQ(group->Alpha(), 1);
    // The drain above left the flash at 1. It is cleared by hand so that the last check can tell a
    // disabled screen that ignores the drain from one that flashes again.
    group->SetAlpha(0);
    blood->SetEnabled(false);
    GameModel::DrainHealth(0.01f);
    EXPECT_EQ(group->Alpha(), 0);
}
