// Pickups and the spots that bring them back, played through the physics world: the player's body (a
// character controller on the object tagged "Player") or a stranger's walks into the shipped templates'
// trigger volumes, and the game model, the collect notification, the heads-up display, the log and the
// spawners show what happened. Waits come from scripted draws of the engine's stream; the kinds a spawner
// brings back from the millisecond tick, which the tests set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/DuzoriraController.h"
#include "combat/PickupSpawner.h"
#include "combat/Pickups.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/GameUIView.h"
#include "ui/Notifications.h"
#include "ui/ZombieTip.h"

using namespace game;
using engine::GameObject;
using engine::ObjectRef;
using engine::Vector3;

namespace {

// Stands for the soldier controller: the spawners only need to know that it exists and where it stands.
struct PickupsTestSoldier : engine::Behaviour {};

// The registry is built once, on first use, and then shared as a constant by the content database
// and the runtime of each fixture in this file. PickupsTestSoldier is registered here next to the
// engine's and the game's types, because Player() adds it as a component.
const engine::Registry& Types() {
    static const engine::Registry reg = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        RegisterGameTypes(r);
        r.Register<PickupsTestSoldier>("PickupsTestSoldier");
        return r;
    }();
    return reg;
}

// Frames of a quarter second make waits countable: four frames are one second, and 0.25 is exact
// in binary, so repeated subtraction gathers no rounding error. A scripted wait of 10 s has
// exactly 0 left after 40 frames and ends in frame 41. Change frameTime and the Run() counts below
// have to change with it.
engine::RuntimeOptions QuarterSecondFrames() {
    engine::RuntimeOptions o;
    o.frameTime = 0.25f;
    o.maxFrameTime = 1.0f;
    return o;
}

// Parking place for bodies. It lies 500 units from the origin, where most tests put their spots,
// so nothing touches a trigger there and a parked soldier also counts as more than 120 units away,
// which food and ammunition spawners need before they refill.
const Vector3 kFarAway{0, 0, -500};
const std::string kLogPrefix = "Log event = v1.06  ( Hard ) ";

// A tick whose one-draw generator gives `value` from [0, count): the spawners' kind draws, scripted.
int64_t TickDrawing(int value, int count) {
    // Tries the ticks 0, 1, 2 and so on until the generator seeded with one of them gives the
    // wanted first draw. The loop has no upper end, so value must lie in [0, count); anything else
    // would keep it searching. The count must also be the one the spawner draws with, since a tick
    // that gives 1 of 2 need not give 1 of 3.
    for (int64_t t = 0;; ++t)
        if (engine::PerUseRandom(static_cast<int>(t)).Next(0, count) == value) return t;
}

class PickupsTest : public ::testing::Test {
  public:  // the table cases build through the fixture
    void SetUp() override {
        // The game model is static and outlives a fixture, so it is reset before anything else;
        // otherwise coins, weapon or grenades of an earlier test would leak into this one.
        GameModel::ResetProcessState();
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        // The streamed text is evaluated only when the assertion fails, so errors[0] is not read
        // on an empty list. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        engine::InstallEngineServices(rt);
        GameModel::team = 1;
        // Half health leaves room to see both a gain and a loss, and the full stomach sends what a
        // food pickup gives into health. Tests that need other values set them after this.
        GameModel::health = 0.5f;
        GameModel::food = 1;
        BuildNotification();
        // One frame runs after the notification is built, so its components have started before a
        // test collects anything.
        rt.Step();
    }
    // The script is installed by a static call and would otherwise reach into the next test, after
    // the vector holding its values had died with this fixture.
    void TearDown() override { engine::Random::ClearScript(); }

    void Script(std::vector<float> values) {
        // The values are kept in a member because Random::Script receives only a bare pointer and
        // a length; the parameter itself is gone when this method returns. A second call replaces
        // the first script, so a test gives the draws of one step together, in the order they are
        // used: the pay-out first, then the spawner's wait.
        script = std::move(values);
        engine::Random::Script(script.data(), static_cast<int>(script.size()));
    }

    // The player's body, far from everything until a test walks it somewhere.
    GameObject* Player(bool soldier = true) {
        GameObject* p = rt.CreateObject("PlayerBody");
        p->SetTag("Player");
        p->GetTransform().SetPosition(kFarAway);
        p->AddComponent<engine::CharacterController>()->_center = {0, 1, 0};
        // GameModel::player is typed for the controller but here carries the id of a
        // PickupsTestSoldier. With soldier false the reference is left as it was, which gives a
        // body that is tagged "Player" while the model knows of no soldier, as the zombie tests
        // need.
        if (soldier)
            GameModel::player =
                engine::Ref<DuzoriraController>::FromId(p->AddComponent<PickupsTestSoldier>()->Id());
        return p;
    }
    // An enemy's body: a solid capsule that code moves around.
    GameObject* Stranger() {
        GameObject* e = rt.CreateObject("Enemy");
        // Ten units beside the player's parking place, so the two solid bodies do not start inside
        // each other. The object gets no "Player" tag, and that is what makes it a stranger to the
        // pickups.
        e->GetTransform().SetPosition(kFarAway + Vector3{10, 0, 0});
        auto* capsule = e->AddComponent<engine::CapsuleCollider>();
        capsule->_center = {0, 1, 0};
        return e;
    }
    // Walks a body onto a spot and lets the physics step see it.
    void WalkTo(GameObject* body, Vector3 at) {
        // The body is set down on the spot, not moved along a path, so nothing between the two
        // places is touched. The step costs one frame of 0.25 s, which already counts towards a
        // wait that starts in it: a wait of 10 s reads 9.75 when WalkTo returns.
        body->GetTransform().SetPosition(at);
        rt.Step();
    }
    // Leaving the volume matters before a second visit, since a trigger reports an entry only when
    // a body comes in from outside. This too runs one frame, to be counted in the waits.
    void WalkAway(GameObject* body) {
        body->GetTransform().SetPosition(kFarAway);
        rt.Step();
    }

    GameObject* Build(const std::string& path, Vector3 at, GameObject* parent = nullptr) {
        GameObject* o = rt.Instantiate(rt.LoadTemplate(path), at, {}, parent);
        // A template that cannot be built is reported without stopping the test, because the fatal
        // ASSERT macros work only in functions that return void. The caller then gets null back.
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Adding the component does not fill the spot yet; the spawner brings its first pickup in the
    // next step. Callers therefore run rt.Step() before they look for a child, and script their
    // draws after that step so that the script begins with the visit under test.
    template <class S>
    S* Spawner(Vector3 at) {
        GameObject* o = rt.CreateObject("Spawner");
        o->GetTransform().SetPosition(at);
        return o->AddComponent<S>();
    }
    // A health or armour spawner with the scene's pickup object under it.
    template <class S, class P>
    std::pair<S*, P*> ShowingSpawner(Vector3 at) {
        GameObject* o = rt.CreateObject("Spawner");
        o->GetTransform().SetPosition(at);
        GameObject* pickupObject = rt.CreateObject("Pack", o);
        // The pack sits exactly on the spawner, and its sphere is centred one unit up, the same
        // height as the centre of the bodies built by Player() and Stranger(). Walking a body to
        // the spawner's position therefore always lands it inside the volume.
        pickupObject->GetTransform().SetLocalPosition({});
        auto* trigger = pickupObject->AddComponent<engine::SphereCollider>();
        trigger->_isTrigger = true;
        trigger->_radius = 0.9f;
        trigger->_center = {0, 1, 0};
        P* pickup = pickupObject->AddComponent<P>();
        // Decided at compile time: a pickup type that has a _spriteImage field gets the coin
        // picture, one without it skips the line and still compiles. The tests that check the
        // notification's picture rely on this.
        if constexpr (requires { pickup->_spriteImage; })
            pickup->_spriteImage = db.FindAsset(engine::AssetKind::Sprite, "CoinIcon");
        S* spawner = o->AddComponent<S>();
        // The spawner switches this one object on and off instead of creating new ones, so the
        // returned pickup pointer stays valid through hiding and refilling, for as long as the
        // spawner object lives.
        spawner->_health = pickupObject;
        return {spawner, pickup};
    }
    // The one pickup standing under a spawner (the newest when there are several).
    template <class P>
    P* PickupUnder(const engine::Component* spawner) {
        std::vector<P*> found = spawner->GetGameObject().GetComponentsInChildren<P>();
        // Returns null for an empty spot. Some callers use the result directly, which holds only
        // because they have run a step after creating the spawner.
        return found.empty() ? nullptr : found.back();
    }
    template <class P>
    size_t CountUnder(const engine::Component* spawner) {
        return spawner->GetGameObject().GetComponentsInChildren<P>().size();
    }

    void BuildNotification() {
        GameObject* root = rt.CreateObject("CollectNotification");
        GameObject* window = rt.CreateObject("Window", root);
        auto* n = root->AddComponent<NotificationCollectGoldUI>();
        // Here the links between window, text, picture and animator are set by hand. They must be
        // in place before the first rt.Step() in SetUp, where the component starts.
        n->_window = window;
        n->_text = window->AddComponent<engine::Text>();
        n->_image = window->AddComponent<engine::Image>();
        auto* animator = window->AddComponent<engine::Animator>();
        animator->AddState(db.FindAsset(engine::AssetKind::Clip, "NotificationFade"));
        n->_animator = animator;
        notification = n;
    }
    // What the collect notification shows now ("" while hidden), and its picture.
    std::string Shown() {
        NotificationCollectGoldUI* n = notification.Get();
        // A hidden window may still hold the text of the last pickup, so visibility is asked
        // first. That lets a test use an empty string to mean that no notification came up.
        return n && n->IsUIActive() ? n->_text->GetText() : "";
    }
    std::string ShownSprite() {
        const engine::SpriteRef& s = notification->_image->Sprite();
        return s ? s.Name() : "";
    }
    // Closes the window the way its button does. Tests call it between two cases, since a window
    // left open would let the text of the earlier pickup satisfy or spoil the next check.
    void HideNotification() { notification->OnButtonOk(); }

    engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
    // The runtime holds a pointer to db, so db must be declared before it: members are built in
    // order of declaration and destroyed in reverse, which keeps the database alive for the
    // runtime's whole life.
    engine::Runtime rt{Types(), &db, QuarterSecondFrames()};
    engine::Ref<NotificationCollectGoldUI> notification;
    std::vector<float> script;
    // The millisecond tick that a test can feed to the spawners. It has an effect only once a test
    // installs a tick source that reads it.
    int64_t tick = 0;
};

// ---- what each pickup gives the soldier ----

TEST_F(PickupsTest, FoodFillsTheStomachAndWhatDoesNotFitHeals) {
    struct Case {
        float foodBefore, draw;  // r = 0.4 x draw + 0.4
        float foodAfter, healthAfter;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 0.9f},    // full: heals by r = 0.4
        {1.0f, 1.0f, 1.0f, 1.0f},    // r = 0.8, capped at full health
        {0.3f, 0.25f, 0.9f, 0.5f},   // r = 0.5: 0.3 + 0.5 + 0.1, nothing over
        {0.6f, 0.75f, 1.0f, 0.8f},   // r = 0.7: 0.3 over (without the extra tenth) heals
        {0.45f, 0.25f, 1.0f, 0.5f},  // r = 0.5: 1.05 is capped, and 0.95 is not over
    };
    GameObject* player = Player();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.foodBefore);
        GameModel::food = c.foodBefore;
        GameModel::health = 0.5f;
        auto* spawner = Spawner<FoodSpawner>({0, 0, 0});
        rt.Step();
        // An ObjectRef is kept instead of a raw pointer because the test asks afterwards whether
        // the object still exists; a reference turns false when its object is gone, a pointer
        // would dangle.
        ObjectRef food = &PickupUnder<FoodPickup>(spawner)->GetGameObject();
        // Two draws are used in the visit: the first sets r, the second the spawner's wait. The
        // script is set after the step that filled the spot, so the first value is sure to meet
        // the pay-out.
        Script({c.draw, 0.5f});
        engine::LogCapture log;
        WalkTo(player, {0, 0, 0});
        EXPECT_NEAR(GameModel::food, c.foodAfter, 1e-5f);
        EXPECT_NEAR(GameModel::health, c.healthAfter, 1e-5f);
        EXPECT_EQ(log.Count(kLogPrefix + "Pickup Food"), 1u);
        EXPECT_FALSE(food) << "the food is eaten";
        EXPECT_TRUE(spawner->IsWaiting());
        EXPECT_EQ(Shown(), "") << "food shows no notification";
        WalkAway(player);
        rt.Destroy(&spawner->GetGameObject());
    }
}

TEST_F(PickupsTest, CollectFlashRisesHalfAUnitAboveEveryPickupButAmmunition) {
    struct Case {
        const char* path;
        bool flash;
    };
    const Case cases[] = {
        {"Game/FoodPickups/PickupPizza", true},
        {"Game/LootPickups/PickupCoin3", true},
        {"Game/WeaponPickups/PickupUzi", true},
        {"Game/AmmoPickups/PickupAmmoC", false},
    };
    GameObject* player = Player();
    // A position with three different non-zero coordinates shows a flash left at the origin or
    // raised along the wrong axis. The expected height is 2 + 0.5 = 2.5, which floats hold
    // exactly, so an exact comparison works.
    const Vector3 at{4, 2, 6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Build(c.path, at);
        rt.Step();
        WalkTo(player, at);
        GameObject* flash = rt.Find("Pickup (Clone)");
        ASSERT_EQ(flash != nullptr, c.flash);
        if (flash) {
            EXPECT_EQ(flash->GetTransform().Position(), (at + Vector3{0, 0.5f, 0}));
            // The flash is found by name, so the one of this case has to go before the next case
            // searches; otherwise the ammunition case, which expects none, would find an old one.
            rt.Destroy(flash);
        }
        WalkAway(player);
    }
}

TEST_F(PickupsTest, CoinsAddTheirAmountToTheStoreAndSayHowMany) {
    struct Case {
        const char* path;
        int coins;
        const char* text;
    };
    const Case cases[] = {
        {"Game/LootPickups/PickupCoin0", 1, "1 Coins"},
        {"Game/LootPickups/PickupCoin5", 5, "5 Coins"},
        {"Game/LootPickups/PickupCoin8", 20, "20 Coins"},
    };
    GameObject* player = Player();
    // Starting from 7 tells adding from overwriting: the balance must read 8, then 13, then 33
    // after coins worth 1, 5 and 20.
    GameModel::SetCoins(7);
    int expected = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ObjectRef coin = Build(c.path, {0, 0, 0});
        rt.Step();
        WalkTo(player, {0, 0, 0});
        expected += c.coins;
        EXPECT_EQ(GameModel::GetCoins(), expected);
        EXPECT_EQ(Shown(), c.text);
        EXPECT_EQ(ShownSprite(), "CoinIcon");
        EXPECT_FALSE(coin);
        HideNotification();
        WalkAway(player);
    }
    // Every coin a zombie can drop is a coin pickup.
    for (int i = 0; i < 9; ++i) {
        GameObject* coin = Build("Game/LootPickups/PickupCoin" + std::to_string(i), kFarAway);
        ASSERT_NE(coin->GetComponent<CoinsPickup>(), nullptr) << i;
        EXPECT_GT(coin->GetComponent<CoinsPickup>()->_coins, 0) << i;
    }
}

// Three pickups are tried with both soldier teams and with team 0, and must pay alike. The table
// holds functions that build a spawner, not spawners, so each round starts with a fresh one, while
// the paid checks read the static game model after the visit.
TEST_F(PickupsTest, ArmourHealthAndGrenadesPayOnEverySideAndVanishUntilTheirSpawnerShowsThemAgain) {
    struct Case {
        const char* name;
        std::function<engine::Component*(PickupsTest&)> build;  // returns the spawner
        const char* text;
        std::function<bool()> paid;
        std::vector<float> draws;  // the pay-out's, then the wait's (0: 10 s)
    };
    const Case cases[] = {
        {"armour",
         [](PickupsTest& t) { return t.ShowingSpawner<HealthSpawner, ArmorPickup>({}).first; },
         "Armour Pack",
         [] { return GameModel::armor == 1.0f; },
         {0.0f}},
        // from 0.25, by 0.5 x 0.5 + 0.3
        {"health",
         [](PickupsTest& t) { return t.ShowingSpawner<HealthSpawner, HealthPickup>({}).first; },
         "Health Pack",
         [] { return std::abs(GameModel::health - 0.8f) < 1e-5f; },
         {0.5f, 0.0f}},
        {"grenades",
         [](PickupsTest& t) { return t.ShowingSpawner<HealthSpawner, GrenadePickup>({}).first; },
         "Grenades ",
         [] { return GameModel::grenades == 4; },
         {0.0f}},
    };
    for (int team : {1, 2, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " team " + std::to_string(team));
            GameModel::team = team;
            GameModel::armor = 0.2f;
            GameModel::health = 0.25f;
            GameModel::grenades = 0;
            // For team 0 the body keeps the "Player" tag but has no soldier component, so the
            // pay-out cannot depend on one being there.
            GameObject* player = Player(team != 0);
            auto* spawner = static_cast<HealthSpawner*>(c.build(*this));
            rt.Step();
            // Health uses a draw for its amount before the spawner uses one for the wait; armour
            // and grenades have fixed amounts and leave the first draw to the wait. A value too
            // many in front would become the wait and break the 9.75 below.
            Script(c.draws);
            WalkTo(player, {});
            EXPECT_TRUE(c.paid());
            EXPECT_EQ(Shown(), c.text);
            EXPECT_EQ(ShownSprite(), "CoinIcon");
            EXPECT_FALSE(spawner->_health->ActiveSelf());
            EXPECT_TRUE(spawner->IsWaiting());
            // The wait of 10 s begins during the physics part of WalkTo's step and the same frame
            // already takes off its 0.25 s.
            EXPECT_FLOAT_EQ(spawner->TimeLeft(), 9.75f);
            HideNotification();
            WalkAway(player);
            // WalkTo and WalkAway have used 2 frames, and 39 more make 41: 10 - 41 x 0.25 = -0.25,
            // the first value below zero. One frame fewer would leave exactly 0 and the pack still
            // hidden.
            rt.Run(39);
            EXPECT_TRUE(spawner->_health->ActiveSelf()) << "back after the wait";
            rt.Destroy(player);
            rt.Destroy(&spawner->GetGameObject());
            rt.Step();
        }
    }
}

TEST_F(PickupsTest, ArmourRedrawsTheArmourBarOfTheDisplay) {
    GameObject* hud = Build("UI/GameUIView", {});
    GameUIView* view = hud->GetComponent<GameUIView>();
    // Armour is set to zero before the display's first frame, so the bar starts hidden and its
    // appearance can come only from the pickup.
    GameModel::armor = 0;
    rt.Step();
    ASSERT_FALSE(view->_armorBarContainer->ActiveSelf());
    GameObject* player = Player();
    ShowingSpawner<HealthSpawner, ArmorPickup>({});
    rt.Step();
    WalkTo(player, {});
    EXPECT_TRUE(view->_armorBarContainer->ActiveSelf());
    EXPECT_FLOAT_EQ(view->_armorBar->FillAmount(), 1.0f);
}

TEST_F(PickupsTest, AGrenadePackTakenTwiceGivesEight) {
    GameObject* player = Player();
    auto [spawner, pack] = ShowingSpawner<HealthSpawner, GrenadePickup>({});
    rt.Step();
    // The same pack object is taken in both rounds, so hiding and showing it must also make it
    // takeable again. The second round adds to the first: 4, then 8. WalkTo, WalkAway and 41
    // frames come to 43, two more than the wait needs.
    for (int round = 0; round < 2; ++round) {
        Script({0.0f});  // a wait of 10 s
        WalkTo(player, {});
        WalkAway(player);
        rt.Run(41);
        ASSERT_TRUE(spawner->_health->ActiveSelf());
    }
    EXPECT_EQ(GameModel::grenades, 8);
}

// The gain is 200.2 + 100 x draw on top of what is loaded: 50 with a draw of 1 gives 350.2, and
// 1000 with 0.5 gives 1250.2, which shows that no cap applies.
TEST_F(PickupsTest, AmmunitionFillsTheGunInHandWithNoUpperLimitAndClicksWhereTheBoxStood) {
    GameObject* player = Player();
    auto* audio = rt.GetService<engine::AudioService>();
    struct Case {
        float ammoBefore, draw, ammoAfter;
    };
    const Case cases[] = {{0, 0, 200.2f}, {50, 1, 350.2f}, {1000, 0.5f, 1250.2f}};
    const Vector3 at{3, 1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ammoBefore);
        GameModel::ammo = c.ammoBefore;
        auto* spawner = Spawner<AmmoSpawner>(at);
        rt.Step();
        ObjectRef box = &PickupUnder<AmmoPickup>(spawner)->GetGameObject();
        Script({c.draw, 0.5f});
        engine::LogCapture log;
        WalkTo(player, at);
        EXPECT_NEAR(GameModel::ammo, c.ammoAfter, 1e-3f);
        EXPECT_EQ(Shown(), "Ammo");
        EXPECT_EQ(ShownSprite(), "AmmoIcon");
        // A box is expected to write the same log line as food does, so the log alone does not
        // tell the two apart; the notification text "Ammo" does.
        EXPECT_EQ(log.Count(kLogPrefix + "Pickup Food"), 1u);
        EXPECT_FALSE(box);
        EXPECT_TRUE(spawner->IsWaiting());
        GameObject* click = rt.Find("PickupSoundAmmo (Clone)");
        ASSERT_NE(click, nullptr);
        EXPECT_EQ(click->GetTransform().Position(), at) << "not raised";
        HideNotification();
        WalkAway(player);
        rt.Destroy(&spawner->GetGameObject());
    }
    // Counted over the whole loop, one click for each of the three boxes. The 8 frames that follow
    // give the last sound object 2 s to remove itself.
    EXPECT_EQ(audio->PlayCount("PickupAmmo"), 3u);
    rt.Run(8);
    EXPECT_EQ(rt.Find("PickupSoundAmmo (Clone)"), nullptr) << "the click removes itself";
}

TEST_F(PickupsTest, AWeaponGoesIntoTheHandsWithAFullLoadAndTheDisplayFollows) {
    GameObject* hud = Build("UI/GameUIView", {});
    GameUIView* view = hud->GetComponent<GameUIView>();
    GameObject* player = Player();
    rt.Step();
    struct Case {
        const char* path;
        WeaponType weapon;
        int ammo;
        bool ammoBar;
    };
    // The pistol stands between two guns that show the ammunition bar, so the bar has to disappear
    // and come back; a display that only ever switched it on would fail the second case.
    const Case cases[] = {
        {"Game/WeaponPickups/PickupShotgun", WeaponType::Shotgun, 0, true},
        {"Game/WeaponPickups/PickupPistol2", WeaponType::Pistol2, 0, false},
        {"Game/WeaponPickups/PickupM16", WeaponType::M16, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A small remainder of 3 makes it visible that the load is set to the capacity of the new
        // weapon and not added to what was left.
        GameModel::ammo = 3;
        ObjectRef pickup = Build(c.path, {});
        rt.Step();
        engine::LogCapture log;
        WalkTo(player, {});
        EXPECT_EQ(GameModel::currentWeapon, c.weapon);
        EXPECT_EQ(GameModel::ammo, static_cast<float>(WeaponData::ammoCapacity[c.weapon]));
        EXPECT_EQ(view->_ammoBar->GetGameObject().ActiveSelf(), c.ammoBar);
        EXPECT_EQ(log.Count(kLogPrefix + "Pickup Weapon " + MemberName(c.weapon)), 1u);
        EXPECT_FALSE(pickup);
        WalkAway(player);
    }
}

// ---- the zombie side ----

TEST_F(PickupsTest, TheZombieSideIsShownTheTipAndGainsNothingFromSoldiersPickups) {
    struct Case {
        const char* name;
        std::function<engine::Component*(PickupsTest&)> build;  // the spawner it stands under
        bool stays;
    };
    const Case cases[] = {
        {"food", [](PickupsTest& t) -> engine::Component* { return t.Spawner<FoodSpawner>({}); }, true},
        {"weapon", [](PickupsTest& t) -> engine::Component* { return t.Spawner<WeaponSpawner>({}); }, true},
        {"coins",
         [](PickupsTest& t) -> engine::Component* {
             auto* s = t.Spawner<WeaponSpawner>({});
             t.rt.Step();
             // The weapon it brought makes room for a coin under the same spawner.
             t.rt.Destroy(&t.PickupUnder<WeaponPickup>(s)->GetGameObject());
             t.Build("Game/LootPickups/PickupCoin4", {}, &s->GetGameObject());
             return s;
         },
         true},
        // Under an ammunition spawner the box goes and the spawner waits, as for a soldier.
        {"ammunition", [](PickupsTest& t) -> engine::Component* { return t.Spawner<AmmoSpawner>({}); },
         false},
    };
    GameObject* tipRoot = rt.CreateObject("Tip");
    GameObject* panel = rt.CreateObject("Panel", tipRoot);
    tipRoot->AddComponent<ZombieTip>()->_visuals = panel;
    GameModel::team = 0;
    GameModel::food = 0.5f;
    GameModel::ammo = 0;
    GameModel::SetCoins(3);
    // Tagged as the player but without a soldier, and with team 0 set above: together these make
    // the body the zombie side.
    GameObject* zombie = Player(false);
    rt.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(panel->ActiveSelf());
        auto* spawner = static_cast<PickupSpawner*>(c.build(*this));
        rt.Step();
        // The next line takes child 0 for the pickup, so the case stops here if the spot holds
        // none or more than one.
        ASSERT_EQ(spawner->GetGameObject().GetTransform().ChildCount(), 1u);
        ObjectRef pickup = spawner->GetGameObject().GetTransform().Child(0);
        WalkTo(zombie, {});
        EXPECT_TRUE(panel->ActiveSelf());
        EXPECT_EQ(bool(pickup), c.stays);
        // The spawner is set waiting even where the pickup stays and nothing is given; touching
        // the pickup is enough to re-arm the spot.
        EXPECT_TRUE(spawner->IsWaiting());
        EXPECT_EQ(GameModel::food, 0.5f);
        EXPECT_EQ(GameModel::ammo, 0.0f);
        EXPECT_EQ(GameModel::GetCoins(), 3);
        EXPECT_EQ(GameModel::currentWeapon, WeaponType::None);
        EXPECT_EQ(Shown(), "");
        // The tip stays up once shown, so it is switched off by hand; the assertion at the top of
        // the loop fails if this is left out.
        panel->SetActive(false);
        WalkAway(zombie);
        rt.Destroy(&spawner->GetGameObject());
    }
    // No tip panel in the scene: nothing to show, nothing breaks.
    rt.Destroy(tipRoot);
    rt.Step();
    ObjectRef food = Build("Game/FoodPickups/PickupBurger", {});
    rt.Step();
    WalkTo(zombie, {});
    EXPECT_TRUE(food);
}

// ---- strangers, the ground and other triggers ----

TEST_F(PickupsTest, AStrangerWalkingInReArmsTheSpawnerAndGivesThePlayerNothing) {
    struct Case {
        const char* name;
        std::function<PickupSpawner*(PickupsTest&)> build;
        bool pickupStays, pickupShown, spawnerStays;
    };
    const Case cases[] = {
        {"food", [](PickupsTest& t) -> PickupSpawner* { return t.Spawner<FoodSpawner>({}); }, true, true,
         true},
        {"weapon", [](PickupsTest& t) -> PickupSpawner* { return t.Spawner<WeaponSpawner>({}); }, true, true,
         true},
        {"armour",
         [](PickupsTest& t) -> PickupSpawner* {
             return t.ShowingSpawner<HealthSpawner, ArmorPickup>({}).first;
         },
         true, false, true},
        {"health",
         [](PickupsTest& t) -> PickupSpawner* {
             return t.ShowingSpawner<HealthSpawner, HealthPickup>({}).first;
         },
         true, false, true},
        {"grenades",
         [](PickupsTest& t) -> PickupSpawner* {
             return t.ShowingSpawner<HealthSpawner, GrenadePickup>({}).first;
         },
         true, false, true},
        // The stranger knocks the whole spot away: no more ammunition there in this scene.
        {"ammunition", [](PickupsTest& t) -> PickupSpawner* { return t.Spawner<AmmoSpawner>({}); }, false,
         false, false},
    };
    // The player is present but parked far off, so an effect paid to the wrong body would show up
    // in the game model.
    Player();
    GameObject* enemy = Stranger();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameModel::food = 0.5f;
        GameModel::health = 0.5f;
        GameModel::armor = 0;
        GameModel::ammo = 0;
        GameModel::grenades = 0;
        engine::LogCapture log;
        ObjectRef spawner = &c.build(*this)->GetGameObject();
        rt.Step();
        ObjectRef pickup = spawner->GetTransform().Child(0);
        WalkTo(enemy, {});
        EXPECT_EQ(bool(spawner), c.spawnerStays);
        EXPECT_EQ(bool(pickup), c.pickupStays);
        // The ammunition case destroys both objects, so pickup and spawner are tested before they
        // are used here and at the end of the loop.
        if (pickup) EXPECT_EQ(pickup->ActiveSelf(), c.pickupShown);
        if (spawner) EXPECT_TRUE(spawner->GetComponent<PickupSpawner>()->IsWaiting());
        EXPECT_EQ(GameModel::food, 0.5f);
        EXPECT_EQ(GameModel::health, 0.5f);
        EXPECT_EQ(GameModel::armor, 0.0f);
        EXPECT_EQ(GameModel::ammo, 0.0f);
        EXPECT_EQ(GameModel::grenades, 0);
        EXPECT_EQ(Shown(), "");
        EXPECT_EQ(rt.Find("Pickup (Clone)"), nullptr);
        EXPECT_EQ(log.Count("Log event"), 0u);
        WalkAway(enemy);
        if (spawner) rt.Destroy(spawner.Get());
    }
}

TEST_F(PickupsTest, AStrangerRemovesOnlyAnAmmunitionSpawnerNeverSomeOtherParentNorALooseBox) {
    GameObject* enemy = Stranger();
    // A box standing under a plain scene object, and a loose box: both stay, and so does the object.
    ObjectRef shelf = rt.CreateObject("Shelf");
    // The three places lie 20 units apart, so each walk of the enemy enters just one volume.
    ObjectRef shelved = Build("Game/AmmoPickups/PickupAmmoA", {}, shelf.Get());
    ObjectRef loose = Build("Game/AmmoPickups/PickupAmmoB", {0, 0, 20});
    rt.Step();
    WalkTo(enemy, {});
    WalkTo(enemy, {0, 0, 20});
    EXPECT_TRUE(shelf);
    EXPECT_TRUE(shelved);
    EXPECT_TRUE(loose);

    // Under an ammunition spawner the spawner goes, and no box ever comes back.
    GameObject* player = Player();
    auto* spawner = Spawner<AmmoSpawner>({0, 0, 40});
    ObjectRef spawnerObject = &spawner->GetGameObject();
    rt.Step();
    WalkTo(enemy, {0, 0, 40});
    EXPECT_FALSE(spawnerObject);
    // The longest ammunition wait is 49 s and the parked soldier is far enough away for a refill,
    // so in 75 s a surviving spawner would have brought a box. The count of 2 is the shelved box
    // and the loose one.
    rt.Run(300);  // 75 s, with the player far away
    EXPECT_EQ(rt.FindComponents<AmmoPickup>().size(), 2u);
    (void)player;
}

TEST_F(PickupsTest, TheGroundAndOtherTriggerVolumesAreNotSomethingWalkingIn) {
    // The spot stands on navigation floor and under a box obstacle, with a second pickup's volume on top.
    GameObject* ground = rt.CreateObject("Ground");
    // Centred at -0.2 and 1 high, the floor reaches up to 0.3, while the health pack's sphere
    // (centre 1, radius 0.9) reaches down to 0.1. The two really overlap, so the test does not
    // pass merely because nothing touches.
    ground->GetTransform().SetPosition({0, -0.2f, 0});
    auto* floor = ground->AddComponent<engine::BoxCollider>();
    floor->_size = {20, 1, 20};
    floor->_navigationFloor = true;
    GameObject* wall = rt.CreateObject("Wall");
    wall->GetTransform().SetPosition({0.8f, 1, 0});
    auto* wallBox = wall->AddComponent<engine::BoxCollider>();
    wallBox->_navigationObstacle = true;
    // Three spots share one position, so their trigger volumes lie inside one another. The
    // ammunition spot is the most sensitive of them, as a stranger's entry would remove it
    // altogether.
    auto* ammo = Spawner<AmmoSpawner>({});
    auto [health, pack] = ShowingSpawner<HealthSpawner, HealthPickup>({});
    auto* food = Spawner<FoodSpawner>({});
    ObjectRef ammoObject = &ammo->GetGameObject();
    rt.Run(20);
    // Must be fatal and come first: ammo is a raw pointer, and if the spot had been knocked away
    // the next line would read a destroyed component.
    ASSERT_TRUE(ammoObject);
    EXPECT_FALSE(ammo->IsWaiting());
    EXPECT_TRUE(pack->GetGameObject().ActiveSelf());
    EXPECT_FALSE(health->IsWaiting());
    EXPECT_FALSE(food->IsWaiting());
    EXPECT_EQ(CountUnder<FoodPickup>(food), 1u);
}

// ---- taken once ----

TEST_F(PickupsTest, EveryPartOfThePlayersBodyIsThePlayerAndTwoEntriesInOneStepPayOnce) {
    GameObject* player = Player();
    // A solid arm below the tagged object, reaching 2 units ahead of the capsule's centre line.
    GameObject* arm = rt.CreateObject("Arm", player);
    arm->GetTransform().SetLocalPosition({0, 1, 1});
    // The box is 2 long and centred 1 ahead of the body, so it covers 0 to 2 units in front. The
    // arm itself has no "Player" tag; only its parent does, so the pickups have to look further up
    // than the object that touched them.
    arm->AddComponent<engine::BoxCollider>()->_size = {0.6f, 1.6f, 2.0f};

    // Capsule and arm both in a loose box, which is not removed when taken: it pays once all the same.
    GameModel::ammo = 0;
    ObjectRef loose = Build("Game/AmmoPickups/PickupAmmoA", {});
    rt.Step();
    // The second value shows up a double pay-out: one entry gives 200.2 with the draw 0, and a
    // second would add 300.2 with the draw 1, for 500.4 in all. A loose box has no spawner, so no
    // draw goes to a wait.
    Script({0.0f, 1.0f});
    WalkTo(player, {});
    EXPECT_NEAR(GameModel::ammo, 200.2f, 1e-3f);
    ASSERT_TRUE(loose);
    EXPECT_TRUE(loose->GetComponent<AmmoPickup>()->IsTaken());
    WalkAway(player);
    WalkTo(player, {});
    EXPECT_NEAR(GameModel::ammo, 200.2f, 1e-3f) << "a loose box pays once";

    // Only the arm reaches a box under its spawner (the capsule stops 1.6 short): that is the player
    // taking it, not a stranger knocking the spot away.
    WalkAway(player);
    auto* spawner = Spawner<AmmoSpawner>({0, 0, 30});
    ObjectRef spawnerObject = &spawner->GetGameObject();
    rt.Step();
    Script({0.0f, 0.0f});
    // At 28.4 the arm reaches to 30.4 and so into the box at 30. The two zeros give a second gain
    // of 200.2, making 400.4 in total, and a wait of 10 s.
    WalkTo(player, {0, 0, 28.4f});
    ASSERT_TRUE(spawnerObject);
    EXPECT_TRUE(spawner->IsWaiting());
    EXPECT_NEAR(GameModel::ammo, 400.4f, 1e-3f);
}

// Calls the trigger handler directly, twice, with no step in between, so that the pickup's removal
// cannot be what stops the second payment; the pickup itself has to remember that it was taken.
TEST_F(PickupsTest, APickupEnteredTwiceBeforeItIsRemovedPaysOnce) {
    GameObject* player = Player();
    auto* capsule = player->GetComponent<engine::CharacterController>();
    struct Case {
        const char* path;
        std::function<float()> value;
    };
    const Case cases[] = {
        {"Game/FoodPickups/PickupBurger", [] { return GameModel::health; }},
        {"Game/LootPickups/PickupCoin7", [] { return static_cast<float>(GameModel::GetCoins()); }},
        {"Game/AmmoPickups/PickupAmmoC", [] { return GameModel::ammo; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // With the full stomach from SetUp the burger turns r wholly into health. From 0.1 that
        // ends between 0.5 and 0.9, below the cap of 1, so a second payment could not hide behind
        // the limit.
        GameModel::health = 0.1f;
        GameObject* pickup = Build(c.path, kFarAway + Vector3{0, 0, 50});
        rt.Step();
        const float before = c.value();
        engine::ComponentAccess::TriggerEnter(*pickup->GetComponent<Pickup>(), *capsule);
        const float once = c.value();
        engine::ComponentAccess::TriggerEnter(*pickup->GetComponent<Pickup>(), *capsule);
        EXPECT_GT(once, before);
        EXPECT_EQ(c.value(), once);
        rt.Destroy(pickup);
    }
}

// ---- the spawners ----

TEST_F(PickupsTest, EverySpawnerFillsItsSpotAtCreationWhereverThePlayerStands) {
    GameObject* player = Player();
    const Vector3 at{5, 4, 7};
    // The player stands on the food spot itself and within 8 units of the others, far inside the
    // 120 that hold back later refills. The first filling must ignore that distance.
    player->GetTransform().SetPosition(at);
    auto* food = Spawner<FoodSpawner>(at);
    auto* ammo = Spawner<AmmoSpawner>(at + Vector3{0, 0, 2});
    auto* weapon = Spawner<WeaponSpawner>(at + Vector3{0, 0, 4});
    auto [health, healthPack] = ShowingSpawner<HealthSpawner, HealthPickup>(at + Vector3{0, 0, 6});
    auto [armour, armourPack] = ShowingSpawner<ArmorSpawner, ArmorPickup>(at + Vector3{0, 0, 8});
    // Both packs are hidden before the first step, so finding them active afterwards proves that
    // the spawners showed them.
    healthPack->GetGameObject().SetActive(false);
    armourPack->GetGameObject().SetActive(false);
    engine::LogCapture log;
    rt.Step();
    // Just one step has run. The empty log and, further down, the idle timers show that nothing
    // has been taken in the frame that filled the spots.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    for (engine::Component* s : std::vector<engine::Component*>{food, ammo, weapon}) {
        ASSERT_EQ(s->GetGameObject().GetTransform().ChildCount(), 1u);
        EXPECT_EQ(s->GetGameObject().GetTransform().Child(0)->GetTransform().Position(),
                  s->GetTransform().Position());
    }
    EXPECT_NE(PickupUnder<FoodPickup>(food), nullptr);
    EXPECT_NE(PickupUnder<AmmoPickup>(ammo), nullptr);
    EXPECT_NE(PickupUnder<WeaponPickup>(weapon), nullptr);
    EXPECT_TRUE(healthPack->GetGameObject().ActiveSelf());
    EXPECT_TRUE(armourPack->GetGameObject().ActiveSelf());
    // Food, ammunition and weapon create a new object, each with one shimmer. Health and armour
    // only switch on a pack that is already there, hence 3 and not 5.
    EXPECT_EQ(rt.FindComponents<engine::ParticleSystem>().size(), 3u) << "one appear shimmer per new pickup";
    for (PickupSpawner* s : std::vector<PickupSpawner*>{food, ammo, weapon, health, armour})
        EXPECT_FALSE(s->IsWaiting());
}

TEST_F(PickupsTest, WaitsAreWholeSecondsAndARestartDrawsAgain) {
    struct Case {
        const char* name;
        std::function<PickupSpawner*(PickupsTest&)> build;
        float shortest, longest;
    };
    const Case cases[] = {
        {"food", [](PickupsTest& t) -> PickupSpawner* { return t.Spawner<FoodSpawner>(kFarAway); }, 10, 49},
        {"ammunition", [](PickupsTest& t) -> PickupSpawner* { return t.Spawner<AmmoSpawner>(kFarAway); }, 10,
         49},
        {"weapon", [](PickupsTest& t) -> PickupSpawner* { return t.Spawner<WeaponSpawner>(kFarAway); }, 10,
         49},
        {"health",
         [](PickupsTest& t) -> PickupSpawner* {
             return t.ShowingSpawner<HealthSpawner, HealthPickup>(kFarAway).first;
         },
         10, 49},
        {"armour",
         [](PickupsTest& t) -> PickupSpawner* {
             return t.ShowingSpawner<ArmorSpawner, ArmorPickup>(kFarAway).first;
         },
         8, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickupSpawner* s = c.build(*this);
        rt.Step();
        // The draws 0, 1 and 0.5 reach the shortest wait, the longest and the middle. No step runs
        // between the calls, so TimeLeft() is read before a frame has taken anything off.
        Script({0.0f, 1.0f, 0.5f});
        s->StartEmpty();
        EXPECT_EQ(s->TimeLeft(), c.shortest);
        s->StartEmpty();
        EXPECT_EQ(s->TimeLeft(), c.longest);
        s->StartEmpty();
        // The range counts both ends, hence the + 1: 10 to 49 is 40 values and half of them added
        // gives 30, while 8 to 29 is 22 values and gives 19.
        EXPECT_EQ(s->TimeLeft(), c.shortest + std::floor((c.longest - c.shortest + 1) / 2));
        EXPECT_TRUE(s->IsWaiting());
        rt.Destroy(&s->GetGameObject());
    }
}

TEST_F(PickupsTest, AWaitOfTenSecondsEndsInTheFirstFrameAfterTenSeconds) {
    auto [spawner, pack] = ShowingSpawner<HealthSpawner, HealthPickup>({});
    rt.Step();
    // Hidden by hand, because StartEmpty() only starts the wait and this test has nobody to take
    // the pack.
    pack->GetGameObject().SetActive(false);
    Script({0.0f});
    spawner->StartEmpty();
    rt.Run(40);  // exactly 10 s: not yet below zero
    EXPECT_FALSE(pack->GetGameObject().ActiveSelf());
    EXPECT_TRUE(spawner->IsWaiting());
    rt.Step();
    EXPECT_TRUE(pack->GetGameObject().ActiveSelf());
    EXPECT_FALSE(spawner->IsWaiting());
}

// Two conditions must hold together for these spots: the timer below zero and a living soldier
// strictly more than 120 units away. At exactly 120 nothing comes back, at 120.5 it does, and
// without a soldier the spot stays empty however long it waits.
TEST_F(PickupsTest, FoodAndAmmunitionComeBackOnlyWhileASoldierStandsMoreThan120UnitsAway) {
    struct Case {
        const char* name;
        float distance;  // < 0: no soldier at all
        bool destroyPlayer;
        bool refills;
    };
    const Case cases[] = {
        {"near", 100, false, false},          {"exactly 120", 120, false, false},
        {"just beyond", 120.5f, false, true}, {"no soldier", -1, false, false},
        {"soldier gone", 300, true, false},
    };
    for (bool ammunition : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ammunition ? " ammunition" : " food"));
            // Cleared in every round, since the reference is static and Player() sets it only in
            // the cases that have a soldier.
            GameModel::player.Reset();
            GameObject* player = nullptr;
            if (c.distance >= 0) {
                player = Player();
                player->GetTransform().SetPosition({0, 0, c.distance});
            }
            PickupSpawner* s = ammunition ? static_cast<PickupSpawner*>(Spawner<AmmoSpawner>({}))
                                          : static_cast<PickupSpawner*>(Spawner<FoodSpawner>({}));
            rt.Step();
            rt.Destroy(s->GetGameObject().GetTransform().Child(0));
            if (c.destroyPlayer) rt.Destroy(player);
            Script({0.0f});
            s->StartEmpty();
            rt.Run(240);  // 60 s: the wait of 10 s is long over
            EXPECT_EQ(s->GetGameObject().GetTransform().ChildCount(), c.refills ? 1u : 0u);
            EXPECT_EQ(s->IsWaiting(), !c.refills);
            // After 240 frames a wait of 10 s stands at 10 - 60 = -50. The timer is not held at
            // zero, so a spot that is overdue fills as soon as the distance allows.
            if (!c.refills) EXPECT_LT(s->TimeLeft(), -49.0f) << "the timer keeps falling";
            if (player && !c.destroyPlayer) {
                // Walking off makes the spot fill in that very frame.
                player->GetTransform().SetPosition({0, 0, 121});
                rt.Step();
                // Holds for both kinds of case: an overdue spot fills now, and one that had
                // already refilled is no longer waiting and must not add a second pickup.
                EXPECT_EQ(s->GetGameObject().GetTransform().ChildCount(), 1u);
                rt.Destroy(player);
            }
            rt.Destroy(&s->GetGameObject());
            rt.Step();
        }
    }
}

TEST_F(PickupsTest, WeaponHealthAndArmourSpotsRefillWithoutAnySoldier) {
    auto* weapon = Spawner<WeaponSpawner>({});
    auto [health, healthPack] = ShowingSpawner<HealthSpawner, HealthPickup>({0, 0, 10});
    auto [armour, armourPack] = ShowingSpawner<ArmorSpawner, ArmorPickup>({0, 0, 20});
    rt.Step();
    rt.Destroy(weapon->GetGameObject().GetTransform().Child(0));
    healthPack->GetGameObject().SetActive(false);
    armourPack->GetGameObject().SetActive(false);
    // One zero for each StartEmpty() below: 10 s for weapon and health, 8 s for armour. The 41
    // frames are enough for the longest of them.
    Script({0.0f, 0.0f, 0.0f});
    weapon->StartEmpty();
    health->StartEmpty();
    armour->StartEmpty();
    rt.Run(41);
    EXPECT_EQ(CountUnder<WeaponPickup>(weapon), 1u);
    EXPECT_TRUE(healthPack->GetGameObject().ActiveSelf());
    EXPECT_TRUE(armourPack->GetGameObject().ActiveSelf());
}

// The stranger restarts the wait but leaves the food in place, and the refill does not look
// whether the spot is empty, so a second one is added. It stops at two because the spawner is idle
// again after refilling.
TEST_F(PickupsTest, ReArmedWhileItsPickupStandsASpotHoldsTwo) {
    Player();
    GameObject* enemy = Stranger();
    auto* food = Spawner<FoodSpawner>({});
    rt.Step();
    Script({0.0f});
    WalkTo(enemy, {});
    WalkAway(enemy);
    rt.Run(41);
    EXPECT_EQ(CountUnder<FoodPickup>(food), 2u);
    EXPECT_FALSE(food->IsWaiting());
    rt.Run(200);
    EXPECT_EQ(CountUnder<FoodPickup>(food), 2u) << "the two volumes do not set each other off";
}

TEST_F(PickupsTest, AnArmourSpotComesBackOnlyWhenASceneBindingEmptiesIt) {
    GameObject* player = Player();
    auto [spawner, pack] = ShowingSpawner<ArmorSpawner, ArmorPickup>({});
    rt.Step();
    WalkTo(player, {});
    WalkAway(player);
    EXPECT_FALSE(pack->GetGameObject().ActiveSelf());
    EXPECT_FALSE(spawner->IsWaiting()) << "pickups tell only a health spawner";
    rt.Run(200);
    EXPECT_FALSE(pack->GetGameObject().ActiveSelf());
    Script({0.0f});
    // Calls the method by its name through the registry, as a binding stored in a scene would, so
    // the test also covers that StartEmpty can be reached that way.
    EXPECT_TRUE(rt.Types().Invoke(*spawner, "StartEmpty"));
    // The shortest armour wait is 8 s, or 32 frames, and frame 33 is the first with the timer
    // below zero.
    rt.Run(33);
    EXPECT_TRUE(pack->GetGameObject().ActiveSelf());
    // Shown again, it is a fresh pickup.
    GameModel::armor = 0;
    WalkTo(player, {});
    EXPECT_EQ(GameModel::armor, 1.0f);
}

TEST_F(PickupsTest, TheKindComesFromTheMillisecondTickAndAWeaponSpotNeverBringsPistolsNorTheSniper) {
    // Food and ammunition kinds follow the tick's draw.
    struct KindCase {
        int draw;
        const char* food;
        const char* ammo;
    };
    const KindCase kinds[] = {{0, "PickupBurger (Clone)", "PickupAmmoA (Clone)"},
                              {1, "PickupPizza (Clone)", "PickupAmmoB (Clone)"},
                              {2, nullptr, "PickupAmmoC (Clone)"}};
    // The source reads the fixture's tick each time it is asked, so a later assignment to tick is
    // enough to choose the next kind. It has to be set before the spawners below are stepped.
    rt.App().SetTickSource([this] { return tick; });
    for (const KindCase& k : kinds) {
        SCOPED_TRACE(k.draw);
        if (k.food) {
            // Food picks from two kinds and ammunition from three, so the tick is searched anew
            // for each. The row for draw 2 has no food name and is skipped here.
            tick = TickDrawing(k.draw, 2);
            auto* food = Spawner<FoodSpawner>(kFarAway);
            rt.Step();
            EXPECT_EQ(food->GetGameObject().GetTransform().Child(0)->Name(), k.food);
            rt.Destroy(&food->GetGameObject());
        }
        tick = TickDrawing(k.draw, 3);
        auto* ammo = Spawner<AmmoSpawner>(kFarAway);
        rt.Step();
        EXPECT_EQ(ammo->GetGameObject().GetTransform().Child(0)->Name(), k.ammo);
        rt.Destroy(&ammo->GetGameObject());
    }
    // Spots that fill in the same millisecond bring the same kind.
    tick = TickDrawing(1, 2);
    auto* a = Spawner<FoodSpawner>(kFarAway);
    auto* b = Spawner<FoodSpawner>(kFarAway);
    rt.Step();
    EXPECT_EQ(a->GetGameObject().GetTransform().Child(0)->Name(), "PickupPizza (Clone)");
    EXPECT_EQ(b->GetGameObject().GetTransform().Child(0)->Name(), "PickupPizza (Clone)");

    // Each of the nine draws of a weapon spot, and what it brings.
    const WeaponType brought[9] = {WeaponType::M16,        WeaponType::M16, WeaponType::M16,
                                   WeaponType::MachineGun, WeaponType::M16, WeaponType::Shotgun,
                                   WeaponType::Ak47,       WeaponType::Uzi, WeaponType::M16};
    for (bool allowPistols : {true, false}) {
        auto* weapon = Spawner<WeaponSpawner>(kFarAway);
        weapon->_allowPistols = allowPistols;
        for (int draw = 0; draw < 9; ++draw) {
            tick = TickDrawing(draw, 9);
            // Called directly, without a step, so the weapons pile up under the spawner;
            // PickupUnder() returns the last of them, which is the one just made.
            weapon->SpawnPickup();
            EXPECT_EQ(PickupUnder<WeaponPickup>(weapon)->_weaponType, brought[draw]) << draw;
        }
    }
    // Over many refills about five in nine are the M16.
    auto* weapon = Spawner<WeaponSpawner>(kFarAway);
    rt.Step();
    std::map<WeaponType, int> counts;
    // 900 different ticks at five in nine give 500 M16 on average, with 60 allowed either way. The
    // size check then says that no kind outside the table turned up: M16, machine gun, shotgun,
    // AK-47 and Uzi make five.
    for (tick = 1000; tick < 1900; ++tick) {
        weapon->SpawnPickup();
        counts[PickupUnder<WeaponPickup>(weapon)->_weaponType]++;
    }
    EXPECT_NEAR(counts[WeaponType::M16], 500, 60);
    EXPECT_EQ(counts.size(), 5u);
}

// ---- the whole round ----

TEST_F(PickupsTest, AFoodSpotEatenComesBackWithAFreshPickupOnceTheSoldierHasWalkedOff) {
    GameObject* player = Player();
    auto* spawner = Spawner<FoodSpawner>({0, 4, 0});
    rt.Step();
    ObjectRef first = &PickupUnder<FoodPickup>(spawner)->GetGameObject();
    GameModel::food = 0.2f;
    Script({0.5f, 0.0f});  // r = 0.6, then a wait of 10 s
    WalkTo(player, {0, 4, 0});
    EXPECT_NEAR(GameModel::food, 0.9f, 1e-5f);
    EXPECT_FALSE(first);
    EXPECT_EQ(CountUnder<FoodPickup>(spawner), 0u);
    // Moved straight to 130 units without a step of its own. WalkTo has used one frame of the 10 s
    // wait and the 40 that follow make 41, so the timer runs out in the last of them, with the
    // soldier beyond 120 units.
    player->GetTransform().SetPosition({0, 4, 130});
    rt.Run(40);
    EXPECT_EQ(CountUnder<FoodPickup>(spawner), 1u);
    // The new one is as good as the first.
    GameModel::food = 0.2f;
    Script({0.5f, 0.0f});
    WalkTo(player, {0, 4, 0});
    // The same sum as before, 0.2 + 0.6 + 0.1 = 0.9. A refilled pickup that still counted as taken
    // would leave food at 0.2.
    EXPECT_NEAR(GameModel::food, 0.9f, 1e-5f);
}

// The physics world tests trigger overlaps only for objects that listen; among the game's and the engine's
// classes only the pickups, the hub's and the tutorial's volumes, a grenade's blast, the levels' volumes,
// the obstacles' tidy-ups and the ground height do, so an enemy's hit zones sinking into floors and bodies
// cost nothing.
TEST(PickupListeners, OnlyThePickupKindsListenToTriggers) {
    const std::set<std::string> pickups = {"FoodPickup",    "CoinsPickup", "ArmorPickup", "HealthPickup",
                                           "GrenadePickup", "AmmoPickup",  "WeaponPickup"};
    // Besides the pickups, the hub's doors and in-world buttons, the tutorial's volumes, a grenade's blast
    // and the volume that wakes a scenery animator go off on contact.
    const std::set<std::string> hub = {"TeamSelectDoor",
                                       "ExitDoor",
                                       "SceneButton",
                                       "TutorialExcellent",
                                       "TutorialShootTrigger",
                                       "TutorialFinishDoor",
                                       "TrainingEnemyActivateTrigger",
                                       "GrenadeExplosion",
                                       "AnimationTrigger"};
    // And the levels' finish, harmful and restart volumes.
    const std::set<std::string> levels = {"GameFinishTrigger", "GameHealthDecreaseTrigger",
                                          "GameRestartTrigger"};
    // The obstacles' overlap tidy-ups and step, during their first moments; a body's ground height.
    const std::set<std::string> ground = {"DestroyOverlapping", "DestroyOverlappingForward", "MoveUpOnStep",
                                          "MoveUpOnMound"};
    engine::Registry r;
    engine::RegisterEngineTypes(r);
    RegisterGameTypes(r);
    size_t listeners = 0;
    for (const auto& type : r.Types()) {
        // The counts are added up before the comparison with 1, so a type must listen exactly when
        // its name stands in one of the sets. A listener entered in two of them would give 2 and
        // fail.
        EXPECT_EQ(type->listensToTriggers, pickups.count(type->name) + hub.count(type->name) +
                                                   levels.count(type->name) + ground.count(type->name) ==
                                               1)
            << type->name;
        listeners += type->listensToTriggers ? 1 : 0;
    }
    // Catches the opposite mistake, which the loop cannot see: a name in a set that no registered
    // type has. The sets hold 7 + 9 + 3 + 4 = 23 names, and as many listeners must have been
    // found.
    EXPECT_EQ(listeners, pickups.size() + hub.size() + levels.size() + ground.size());
}

}  // namespace
