// The zombie-side player's body, built from the shipped template on a floor: what its creation wires, the
// bite (reach, damage by side, healing, blood, how long a bite lasts), the food walking costs, the
// animations the joystick chooses, gravity, the 180-degree button and the drag area, and the death (once
// per body, and the display's buttons doing nothing once the body is gone).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/DuzoriraControllerZombie.h"
#include "combat/EnemyBase.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Joystick.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/GameUIView.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

// An enemy that only takes bites: it records every hit (the health it took) and never dies, so a test
// sees each tick.
class BittenEnemy : public EnemyBase {
  public:
    // The start value is far above what a whole bite takes: ten ticks of 0.5 cost 5 of 100, so
    // health stays well above zero even when a case runs a bite to its end.
    static constexpr float kStartHealth = 100;
    BittenEnemy() { health = kStartHealth; }

    // One entry per tick, in order: the health that tick took, and whether the hit was reported as
    // the player's.
    std::vector<float> hits;
    std::vector<bool> byPlayer;

  protected:
    // Relies on health being lowered before this call. The loss is the gap to the last value
    // noted, so the note must move along after each hit, or the next entry would hold the sum of
    // both. At 100 then 99.5 the entry is 0.5.
    void OnGetDamage(bool player) override {
        hits.push_back(seen - health);
        byPlayer.push_back(player);
        seen = health;
    }

  private:
    float seen = kStartHealth;
};

// A global, because the event takes a plain function that can carry no test object. SetUp zeroes
// it, while cases inside one test compare against an earlier count.
int deaths = 0;
void CountDeath() {
    ++deaths;
}

std::vector<WeaponType> weaponsChanged;
void RecordWeapon(WeaponType weapon) {
    weaponsChanged.push_back(weapon);
}

// Built once on first use and shared by the tests, so the content database and the runtime of each
// fixture see the same types. The test enemy comes last, since it names EnemyBase as its base.
const engine::Registry& Types() {
    static const engine::Registry reg = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        RegisterGameTypes(r);
        r.Register<BittenEnemy, EnemyBase>("ZombiePlayerTestEnemy");
        return r;
    }();
    return reg;
}

// A fixed frame time makes every count of frames in these tests an exact span of game time, so 30
// frames are 0.5 s however fast the machine runs.
engine::RuntimeOptions SixtyFramesPerSecond() {
    engine::RuntimeOptions o;
    o.frameTime = 1.0f / 60.0f;
    return o;
}

// Must equal the frameTime above: the expected damage, healing, food and fall are all worked out
// from it.
constexpr float kDt = 1.0f / 60.0f;

// Degrees the object's forward direction is turned from +z toward +x, in (-180, 180].
float Yaw(const GameObject& o) {
    // x goes first so that +z is 0 degrees and +x is 90, unlike the usual angle measured from the
    // x axis.
    Vector3 f = o.GetTransform().Forward();
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

// The shortest signed turn from b to a, in [-180, 180). The 540 keeps fmod's operand positive for
// any two yaws. For a = 170 and b = -170: 340 + 540 = 880, the remainder is 160, less 180 gives
// -20. A half turn can come out near either end of the range, so callers checking for 180 take the
// absolute value.
float AngleDiff(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return d;
}

// Gives each test its own runtime, content database and floor, plus helpers that build a body, a
// display and enemies. GameModel and the display's Instance are process-wide, so they are reset
// here instead of being rebuilt.
class ZombiePlayerTest : public ::testing::Test {
  protected:
    // The reset comes first so that the values and the subscription set after it are the ones the
    // test starts with. Assets must be loaded before any helper asks the runtime for a template.
    void SetUp() override {
        GameModel::ResetProcessState();
        GameModel::team = 0;
        GameModel::health = 1;
        GameModel::food = 1;
        GameUIView::Instance.Reset();
        deaths = 0;
        weaponsChanged.clear();
        GameModel::SubscribePlayerDied(PlainEvent::Function(&CountDeath));
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        // The message after << is evaluated only when the check fails, so errors[0] is read only
        // if there is an error. The log checks below use Lines()[0] in the same way.
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        engine::InstallEngineServices(rt);
        GameObject* ground = rt.CreateObject("Ground");
        // A box one unit high centred at -0.5 puts the walking surface at y = 0. It reaches 100
        // units from the origin along x and z.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->_size = {200, 1, 200};
    }
    // Runs while the runtime and database members still exist, and keeps scripted random values
    // and game state from reaching the next test.
    void TearDown() override {
        engine::Random::ClearScript();
        GameModel::ResetProcessState();
    }

    // Tests that need the buttons call this before Body(), because the body looks for the display
    // and adds its button entries while it is being created.
    GameObject* Display() {
        GameObject* hud = rt.Instantiate(rt.LoadTemplate("UI/GameUIView"));
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    GameObject& Button(GameObject* hud, const char* name) {
        GameObject* b = hud->GetTransform().Find(std::string("Game/") + name);
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }

    // The body under a player root, as the arena holds it, after frames enough to stand on the floor.
    DuzoriraControllerZombie* Body(Vector3 position = {}, GameObject* parent = nullptr) {
        // The body needs a parent of its own: on death its camera is handed to that root and must
        // outlive the body.
        if (!parent) parent = rt.CreateObject("Player");
        GameObject* o = rt.Instantiate(rt.LoadTemplate("Game/PlayerZombie"), position, {}, parent);
        EXPECT_NE(o, nullptr);
        auto* body = o->GetComponent<DuzoriraControllerZombie>();
        // Ten frames also let creation finish, so callers may read the wired references at once. A
        // body placed in the air has already fallen for these frames when it is returned.
        rt.Run(10);
        return body;
    }

    // An enemy `offset` from the body (in world axes), with a collider that the probe rays meet.
    BittenEnemy* Enemy(DuzoriraControllerZombie* body, Vector3 offset, int team,
                       BloodType blood = BloodType::None, const char* tag = "Enemy") {
        // The object sits at the offset itself, while its box reaches half a unit nearer and spans
        // from 0.5 below to 2.5 above it. A ray can therefore meet the box at a distance shorter
        // than the offset.
        GameObject* o = rt.CreateObject("Enemy");
        o->SetTag(tag);
        o->GetTransform().SetPosition(body->GetTransform().Position() + offset);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->_size = {1, 3, 1};
        box->_center = {0, 1, 0};
        auto* e = o->AddComponent<BittenEnemy>();
        e->Team = team;
        e->BloodType = blood;
        // Lies 1.5 above the enemy's own position, so a test can tell blood shown at the point
        // from blood shown at the enemy.
        GameObject* point = rt.CreateObject("BloodPoint", o);
        point->GetTransform().SetLocalPosition({0, 1.5f, 0});
        e->BloodPoints = {point};
        return e;
    }

    // Bites for `frames` frames from a press.
    void Bite(DuzoriraControllerZombie* body, int frames) {
        body->ShootShart();
        // The press happens between frames and the first tick falls in the first frame run here,
        // so one frame gives exactly one hit.
        rt.Run(frames);
    }

    // Enough frames for any bite to have ended.
    void LetBiteEnd() { rt.Run(30); }

    // Looks at root objects only and skips those already marked for destruction. The name must
    // match in full, because "BloodImpact (Clone)" is also the end of "ZombieBloodImpact (Clone)".
    size_t CountNamed(const std::string& name) const {
        size_t n = 0;
        for (GameObject* o : rt.RootObjects()) n += o->Name() == name && !o->IsDestroyPending();
        return n;
    }
    // Adds up both hurt clips so a check does not depend on which one was picked. The counts keep
    // growing within a test, so compare differences.
    size_t HurtSounds() const {
        auto* audio = rt.GetService<engine::AudioService>();
        return audio->PlayCount("ZombiePlayerHurt1") + audio->PlayCount("ZombiePlayerHurt2");
    }

    // The value is held until the next call, so later frames keep walking or turning with it.
    void Joystick(float horizontal, float vertical) { rt.GetInput().SetJoystick(horizontal, vertical); }

    // Declared before the runtime, which takes its address: members are built in this order and
    // destroyed in reverse, so the database outlives the runtime.
    engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
    engine::Runtime rt{Types(), &db, SixtyFramesPerSecond()};
};

}  // namespace

// ---- the template and what creation wires ----

TEST_F(ZombiePlayerTest, TheTemplateBuildsQuietlyAndCreationWiresBodyDisplayAndGameModel) {
    // Opened before the display and the body exist, so that any line logged while either template
    // is built counts as a failure.
    engine::LogCapture log;
    GameObject* hud = Display();
    DuzoriraControllerZombie* body = Body();
    GameObject& o = body->GetGameObject();

    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    EXPECT_EQ(o.Tag(), "Player");
    EXPECT_EQ(body->cc.Get(), o.GetComponent<engine::CharacterController>());
    EXPECT_NE(o.GetComponent<engine::JoystickMover>(), nullptr);
    EXPECT_EQ(GameModel::zombiePlayer.Get(), body);
    EXPECT_EQ(body->_gameView.Get(), hud->GetComponent<GameUIView>());
    ASSERT_NE(engine::Camera::Main(), nullptr);
    EXPECT_EQ(engine::Camera::Main(), body->_camera.Get());
    // The camera hangs below the body, which is why a death has to move it away before the body is
    // destroyed.
    EXPECT_TRUE(engine::Camera::Main()->GetGameObject().GetTransform().IsChildOf(o));
    ASSERT_NE(body->_characterAnimationTop.Get(), nullptr);
    ASSERT_NE(body->_characterAnimationLegs.Get(), nullptr);
    for (const char* clip : {"Shoot", "Run", "Idle"})
        EXPECT_TRUE(body->_characterAnimationTop->HasClip(clip)) << clip;
    EXPECT_NE(body->_sounds.Get(), nullptr);

    auto* shoot = Button(hud, "ButtonShoot").GetComponent<engine::PointerEntries>();
    auto* turn = Button(hud, "ButtonTurn").GetComponent<engine::PointerEntries>();
    // The bite button needs both edges, one to start a bite and one to stop it early. The turn
    // button acts on the press alone, so a release entry there would be a mistake.
    EXPECT_EQ(shoot->LiveEntryCount(engine::PointerEvent::Down), 1u);
    EXPECT_EQ(shoot->LiveEntryCount(engine::PointerEvent::Up), 1u);
    EXPECT_EQ(turn->LiveEntryCount(engine::PointerEvent::Down), 1u);
    EXPECT_EQ(turn->LiveEntryCount(engine::PointerEvent::Up), 0u);

    // The weapon animation table is there as for the soldier, though the zombie side plays its own clips.
    GameModel::currentWeapon = WeaponType::Ak47;
    EXPECT_EQ(body->ShootAnimationName(), "infantry_combat_shoot");
    GameModel::currentWeapon = WeaponType::None;
    EXPECT_EQ(body->ShootAnimationName(), "handgun_combat_shoot");
}

// The display is optional: the view reference stays null, nothing is logged, and the controller
// and the GameModel reference are still set.
TEST_F(ZombiePlayerTest, WithoutADisplayOnlyTheButtonWiringIsSkipped) {
    engine::LogCapture log;
    DuzoriraControllerZombie* body = Body();
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    EXPECT_EQ(body->_gameView.Get(), nullptr);
    EXPECT_EQ(GameModel::zombiePlayer.Get(), body);
    EXPECT_NE(body->cc.Get(), nullptr);
    EXPECT_EQ(body->ShootAnimationName(), "handgun_combat_shoot");
}

TEST_F(ZombiePlayerTest, TheStartWeaponIsThePistolWithoutAmmunition) {
    DuzoriraControllerZombie* body = Body();
    // Subscribed only after the body exists, so the list holds just what TryAddStartWeapon raises.
    GameModel::SubscribeWeaponChanged(WeaponEvent::Function(&RecordWeapon));
    // An arbitrary count that is neither zero nor a default: finding 3 again shows that the call
    // neither adds ammunition nor clears it.
    GameModel::ammo = 3;
    body->TryAddStartWeapon();
    EXPECT_EQ(weaponsChanged, std::vector<WeaponType>{WeaponType::Pistol1});
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::Pistol1);
    EXPECT_EQ(GameModel::ammo, 3);
}

// ---- the bite ----

TEST_F(ZombiePlayerTest, OnlyAnEnabledEnemyFacedAndStrictlyWithinFiveUnitsIsBitten) {
    // The boundary cases show that reach is measured to the enemy's position and not to where the
    // ray meets its box: at offset 5 the near face is only 4.5 away, yet nothing is bitten. Height
    // counts too: {0, 3, 2} is about 3.6 away and is bitten, {0, 4, 4} is about 5.7 away and is
    // not.
    struct Case {
        const char* name;
        Vector3 offset;
        const char* tag;
        bool enabled;
        bool bitten;
    };
    const Case cases[] = {
        {"straight ahead, just within reach", {0, 0, 4.9f}, "Enemy", true, true},
        {"exactly five units away", {0, 0, 5}, "Enemy", true, false},
        {"ahead beyond reach", {0, 0, 8}, "Enemy", true, false},
        {"behind the body", {0, 0, -2}, "Enemy", true, false},
        {"beside the body", {2, 0, 0}, "Enemy", true, false},
        {"a raised ray finds it, and it is near", {0, 3, 2}, "Enemy", true, true},
        {"a raised ray finds it, but 3-D it is too far", {0, 4, 4}, "Enemy", true, false},
        {"a disabled enemy", {0, 0, 2}, "Enemy", false, false},
        {"an object that is not tagged as an enemy", {0, 0, 2}, "Untagged", true, false},
    };
    DuzoriraControllerZombie* body = Body();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Below full health, so that a tick's healing can show; at 1 the cap would hide it.
        GameModel::health = 0.5f;
        BittenEnemy* enemy = Enemy(body, c.offset, 1, BloodType::None, c.tag);
        enemy->SetEnabled(c.enabled);
        // Four frames hold two ticks, the first and the third, which is plenty to see whether the
        // enemy is found.
        Bite(body, 4);
        EXPECT_EQ(!enemy->hits.empty(), c.bitten);
        // Healing belongs to a bite that lands: a bite at nothing leaves health exactly at 0.5.
        EXPECT_EQ(GameModel::health > 0.5f, c.bitten);
        // Removed before the next case so that one enemy cannot stand in the way of the next or be
        // bitten in its place.
        rt.Destroy(&enemy->GetGameObject());
        LetBiteEnd();
    }
}

TEST_F(ZombiePlayerTest, AHitZoneLeadsTheBiteToTheEnemyOnItsParent) {
    DuzoriraControllerZombie* body = Body();
    GameObject* root = rt.CreateObject("Enemy");
    root->GetTransform().SetPosition(body->GetTransform().Position() + Vector3{0, 0, 3});
    auto* enemy = root->AddComponent<BittenEnemy>();
    enemy->Team = 2;
    // The only collider and the only tag are on the arm, two levels below the enemy, so the bite
    // must climb past the torso. A lookup that stopped at the direct parent would find no enemy.
    GameObject* zone = rt.CreateObject("Arm", rt.CreateObject("Torso", root));
    zone->SetTag("EnemyHitZone");
    zone->GetTransform().SetLocalPosition({0, 1, 0});
    zone->AddComponent<engine::BoxCollider>();
    Bite(body, 1);
    ASSERT_EQ(enemy->hits.size(), 1u);
    EXPECT_NEAR(enemy->hits[0], kDt * 30, 1e-6f);
}

// With the player's team at 0, teams 0 and -1 lose 10 per second and teams 1 and 2 lose 30. A tick
// takes one frame's worth of that rate, 10 / 60 = 0.167 or 30 / 60 = 0.5, although it comes only
// every second frame.
TEST_F(ZombiePlayerTest, BiteTicksFallOnEverySecondFrameWithDamageBySideAndHealing) {
    struct Case {
        int team;
        float rate;
    };
    const Case cases[] = {{0, 10}, {-1, 10}, {1, 30}, {2, 30}};
    DuzoriraControllerZombie* body = Body();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team);
        // Low enough that the first tick's healing is visible, yet the cap is met within the bite:
        // each tick adds 0.167, so the fifth would reach 1.03 and is held at 1.
        GameModel::health = 0.2f;
        BittenEnemy* enemy = Enemy(body, {0, 0, 2}, c.team);
        body->ShootShart();
        std::vector<size_t> hitsPerFrame;
        for (int frame = 0; frame < 19; ++frame) {  // the bite lasts 0.32 s: 19 frames at 60 per second
            rt.Step();
            hitsPerFrame.push_back(enemy->hits.size());
            if (frame == 0) {
                EXPECT_NEAR(GameModel::health, 0.2f + kDt * 10, 1e-5f);  // healed by the tick
            }
        }
        // Hits so far after each frame: ticks fall in frames 0, 2, 4 and so on up to 18, ten in
        // all.
        EXPECT_EQ(hitsPerFrame,
                  (std::vector<size_t>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10}));
        for (float hit : enemy->hits) EXPECT_NEAR(hit, kDt * c.rate, 1e-5f);
        for (bool byPlayer : enemy->byPlayer) EXPECT_TRUE(byPlayer);
        // An exact comparison is right here because the cap stores 1 itself, with no rounding left
        // from the sums.
        EXPECT_EQ(GameModel::health, 1);  // healing stops at full health
        // After 19 frames 0.317 s have passed, after 20 it is 0.333 s, so the stop due at 0.32 s
        // comes with this frame.
        rt.Step();                        // 0.32 s after the press the bite is over: no more ticks
        EXPECT_FALSE(body->IsShooting());
        EXPECT_EQ(enemy->hits.size(), 10u);
        rt.Destroy(&enemy->GetGameObject());
        LetBiteEnd();
    }
}

TEST_F(ZombiePlayerTest, TheBiteShowsTheEnemysBloodAndAnEnemyWithoutBloodShowsNothing) {
    struct Case {
        BloodType blood;
        bool bloodPoints;
        bool zombiePlayerSet;
        size_t red, zombie;
        bool errorLine;
    };
    const Case cases[] = {
        {BloodType::None, true, true, 0, 0, false},
        {BloodType::RedBlood, true, true, 1, 0, false},
        {BloodType::ZombieBlood, true, true, 0, 1, false},
        // A template that forgot its blood points still takes the bite: the blood shows at the enemy.
        {BloodType::RedBlood, false, true, 1, 0, true},
        // Blood only while the game model knows the body; the bite itself still lands.
        {BloodType::ZombieBlood, true, false, 0, 0, false},
    };
    DuzoriraControllerZombie* body = Body();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.blood));
        SCOPED_TRACE(c.bloodPoints ? "with blood points" : "without blood points");
        // Set anew for every case, so the case that clears it cannot affect another one.
        GameModel::zombiePlayer = c.zombiePlayerSet ? engine::Ref<DuzoriraControllerZombie>(body) : nullptr;
        BittenEnemy* enemy = Enemy(body, {0, 0, 3}, 1, c.blood);
        if (!c.bloodPoints) enemy->BloodPoints.clear();
        // Opened after the enemy is built, so only lines from the bite are counted.
        engine::LogCapture log;
        // A single frame holds a single tick, so the expected count is one blood object and not
        // one per tick of a full bite.
        Bite(body, 1);
        EXPECT_EQ(enemy->hits.size(), 1u);
        EXPECT_EQ(CountNamed("BloodImpact (Clone)"), c.red);
        EXPECT_EQ(CountNamed("ZombieBloodImpact (Clone)"), c.zombie);
        EXPECT_EQ(log.Count("no blood point"), c.errorLine ? 1u : 0u);
        for (GameObject* o : rt.RootObjects()) {
            // The search is for part of the name on purpose, so that it finds both kinds of blood,
            // unlike CountNamed.
            if (o->Name().find("BloodImpact (Clone)") == std::string::npos || o->IsDestroyPending()) continue;
            Vector3 expected = c.bloodPoints ? enemy->BloodPoints[0]->GetTransform().Position()
                                             : enemy->GetTransform().Position();
            EXPECT_NEAR(engine::Distance(o->GetTransform().Position(), expected), 0, 1e-4f);
            // Cleared away so that the counts of the next case start from zero.
            rt.Destroy(o);
        }
        // The bite is still running, but its second frame has no tick, so the enemy is gone before
        // another tick could add blood to the next case's count.
        rt.Destroy(&enemy->GetGameObject());
        LetBiteEnd();
    }
}

// Each press schedules a stop 0.32 s later, and releasing the button does not cancel it. That
// leftover stop ends whatever bite is running when it comes due, which is why tests let 30 frames
// pass between bites.
TEST_F(ZombiePlayerTest, ABiteLasts032SecondsWhateverIsHeldAndAnEarlierStopEndsALaterBite) {
    GameObject* hud = Display();
    DuzoriraControllerZombie* body = Body();
    GameObject& shoot = Button(hud, "ButtonShoot");

    // Held: the button stays down, the bite still ends 0.32 s after the press (20 frames).
    engine::Ui::PointerDown(shoot);
    // The press takes effect inside the event itself, with no frame in between.
    EXPECT_TRUE(body->IsShooting());
    rt.Run(19);
    EXPECT_TRUE(body->IsShooting());
    rt.Step();
    EXPECT_FALSE(body->IsShooting());
    engine::Ui::PointerUp(shoot);

    // Released early: the release ends it at once.
    engine::Ui::PointerDown(shoot);
    rt.Run(3);
    engine::Ui::PointerUp(shoot);
    EXPECT_FALSE(body->IsShooting());
    // Uses up the stop left over from the press that was released early; otherwise it would cut
    // into the bites below.
    LetBiteEnd();

    // A second press 0.2 s after the first ends with the first press's stop, 0.12 s into it.
    engine::Ui::PointerDown(shoot);
    rt.Run(6);
    engine::Ui::PointerUp(shoot);
    rt.Run(6);
    engine::Ui::PointerDown(shoot);
    // The second press comes 12 frames after the first. Seven more make 19, still short of the
    // first press's 0.32 s; the next frame is the 20th and ends the bite after only 8 frames of
    // its own.
    rt.Run(7);
    EXPECT_TRUE(body->IsShooting());
    rt.Step();
    EXPECT_FALSE(body->IsShooting());
}

TEST_F(ZombiePlayerTest, LeftControlAndZBiteWhileHeldAndAPressWithinOneFrameBitesNothing) {
    DuzoriraControllerZombie* body = Body();
    BittenEnemy* enemy = Enemy(body, {0, 0, 2}, 1);
    for (engine::Key key : {engine::Key::LeftControl, engine::Key::Z}) {
        SCOPED_TRACE(engine::KeyName(key));
        // Keys are read when a frame runs, so the bite starts only with the next step, unlike the
        // button's immediate press.
        rt.GetInput().SetKey(key, true);
        rt.Step();
        EXPECT_TRUE(body->IsShooting());
        rt.GetInput().SetKey(key, false);
        rt.Step();
        EXPECT_FALSE(body->IsShooting());
        LetBiteEnd();

        // Down and up between two frames: the bite starts and ends in the same frame, before any tick.
        size_t hitsBefore = enemy->byPlayer.size();
        // No step between the two calls, so one frame sees the press and the release together.
        rt.GetInput().SetKey(key, true);
        rt.GetInput().SetKey(key, false);
        rt.Step();
        EXPECT_FALSE(body->IsShooting());
        EXPECT_EQ(enemy->byPlayer.size(), hitsBefore);
        LetBiteEnd();  // the stop it scheduled finds nothing to end
        EXPECT_FALSE(body->IsShooting());
    }
}

// ---- walking: food and animations ----

TEST_F(ZombiePlayerTest, WalkingSpendsFoodByFrameTimeWhateverTheAxisAndStandingCostsNothing) {
    // Only whether the vertical axis is zero matters: -0.3 and 0.01 cost as much as a full 1, and
    // the horizontal axis alone costs nothing.
    struct Case {
        const char* name;
        float horizontal, vertical;
        bool spends;
    };
    const Case cases[] = {
        {"full ahead", 0, 1, true},
        {"slowly backwards", 0, -0.3f, true},
        {"a touch ahead while turning", 0.5f, 0.01f, true},
        {"turning in place", 1, 0, false},
        {"standing", 0, 0, false},
    };
    DuzoriraControllerZombie* body = Body();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Less than one second's cost, so the result must go negative: 0.0004 - 0.001 = -0.0006. A
        // clamp at zero would fail the check.
        GameModel::food = 0.0004f;
        Joystick(c.horizontal, c.vertical);
        rt.Run(60);
        // No lower limit: a second of walking takes 0.001 even from 0.0004.
        EXPECT_NEAR(GameModel::food, c.spends ? 0.0004f - 60 * kDt * 0.001f : 0.0004f, 1e-7f);
    }
    (void)body;
}

TEST_F(ZombiePlayerTest, TheJoystickAxesChooseRunOrIdleAndTurningInPlaceKeepsWhatPlays) {
    struct Case {
        const char* name;
        // A sequence and not a single input, because turning in place keeps the earlier animation,
        // so the result depends on the frame before.
        std::vector<std::pair<float, float>> inputs;  // (horizontal, vertical) per frame
        const char* top;
        const char* legs;
        bool moving;
    };
    const Case cases[] = {
        {"standing", {{0, 0}}, "Idle", "Idle", false},
        {"walking", {{0, 1}}, "Run", "Run", true},
        {"walking backwards", {{0, -1}}, "Run", "Run", true},
        {"turning after walking", {{0, 1}, {1, 0}}, "Run", "Run", true},
        {"turning from standing", {{0, 0}, {-1, 0}}, "Idle", "Idle", false},
        {"stopping", {{0, 1}, {0, 0}}, "Idle", "Idle", false},
    };
    DuzoriraControllerZombie* body = Body();
    engine::Animation* top = body->_characterAnimationTop.Get();
    engine::Animation* legs = body->_characterAnimationLegs.Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the body back to standing first; without this frame a case that begins by turning
        // could inherit the previous case's run.
        Joystick(0, 0);
        rt.Step();
        for (auto [h, v] : c.inputs) {
            Joystick(h, v);
            rt.Step();
        }
        EXPECT_TRUE(top->IsPlaying(c.top));
        EXPECT_TRUE(legs->IsPlaying(c.legs));
        // The moving flag follows the animation: it stays true when turning follows walking, even
        // though the vertical axis is back at zero.
        EXPECT_EQ(body->IsMoving(), c.moving);
    }
}

TEST_F(ZombiePlayerTest, ABiteShowsOnTheUpperBodyAndOnTheLegsOnlyWhileStanding) {
    struct Case {
        const char* name;
        float vertical;
        const char* legs;
    };
    // The upper body bites either way. The legs join in only when the body stands, so that a
    // walking body does not slide along in a biting pose.
    const Case cases[] = {{"standing", 0, "Shoot"}, {"walking", 1, "Run"}};
    DuzoriraControllerZombie* body = Body();
    engine::Animation* top = body->_characterAnimationTop.Get();
    engine::Animation* legs = body->_characterAnimationLegs.Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Joystick(0, c.vertical);
        // Lets the joystick settle the moving state before the press, since that state decides
        // what the legs play.
        rt.Run(2);
        body->ShootShart();
        rt.Run(5);
        EXPECT_TRUE(top->IsPlaying("Shoot"));
        EXPECT_TRUE(legs->IsPlaying(c.legs));
        // The bite is over and its clip has ended: back to what the joystick says.
        LetBiteEnd();
        EXPECT_TRUE(top->IsPlaying(c.vertical != 0 ? "Run" : "Idle"));
        EXPECT_TRUE(legs->IsPlaying(c.vertical != 0 ? "Run" : "Idle"));
    }
}

// Fixes the order within a frame: the legs are asked to run before the moving flag is updated. In
// the first walking frame the flag still says standing, so the bite keeps the legs; by the end of
// that frame it is true, and the next one lets them run.
TEST_F(ZombiePlayerTest, WalkingOffDuringAStandingBiteKeepsTheLegsOnTheBiteForOneFrame) {
    DuzoriraControllerZombie* body = Body();
    engine::Animation* top = body->_characterAnimationTop.Get();
    engine::Animation* legs = body->_characterAnimationLegs.Get();
    body->ShootShart();
    rt.Run(3);
    Joystick(0, 1);
    rt.Step();  // still counted as standing when the legs are asked to run
    EXPECT_TRUE(legs->IsPlaying("Shoot"));
    EXPECT_TRUE(body->IsMoving());
    rt.Step();
    EXPECT_TRUE(legs->IsPlaying("Run"));
    EXPECT_TRUE(top->IsPlaying("Shoot"));  // the upper body finishes its bite
}

// The clip is longer than one bite but shorter than two. It is still playing when the first bite
// stops and runs out during the second, where it must start again instead of leaving the body
// without an animation.
TEST_F(ZombiePlayerTest, ABiteThatOutlastsItsClipRestartsTheClipWhileStanding) {
    DuzoriraControllerZombie* body = Body();
    engine::Animation* top = body->_characterAnimationTop.Get();
    body->ShootShart();
    while (body->IsShooting()) rt.Step();
    // Pressed again while the first bite's clip still runs: the new bite outlasts that clip, which ends
    // and starts over within it.
    ASSERT_TRUE(top->IsPlaying("Shoot"));
    // The first bite ran until its own scheduled stop, so no leftover stop remains and this one
    // gets its full 0.32 s.
    body->ShootShart();
    bool restarted = false;
    float lastTime = top->Time("Shoot");
    while (body->IsShooting()) {
        rt.Step();
        EXPECT_TRUE(top->IsPlaying("Shoot"));
        // A clip's time only falls when it begins again, so one backward step is the sign of a
        // restart.
        restarted = restarted || top->Time("Shoot") < lastTime;
        lastTime = top->Time("Shoot");
    }
    EXPECT_TRUE(restarted);
}

TEST_F(ZombiePlayerTest, TheJoystickKitWalksTheBodyAlongItsForwardDirectionAndTurnsIt) {
    DuzoriraControllerZombie* body = Body();
    GameObject& o = body->GetGameObject();
    Vector3 start = o.GetTransform().Position();
    // The body starts facing +z, so walking ahead must change z and leave x alone.
    Joystick(0, 1);
    rt.Run(60);
    Vector3 walked = o.GetTransform().Position() - start;
    EXPECT_GT(walked.z, 3);
    EXPECT_NEAR(walked.x, 0, 1e-3f);
    EXPECT_NEAR(walked.y, 0, 0.05f);  // it stays on the floor
    Joystick(1, 0);
    rt.Run(30);
    // Half a second of positive horizontal input turns the body toward +x, which is a growing yaw.
    EXPECT_GT(Yaw(o), 10);
}

// ---- gravity ----

TEST_F(ZombiePlayerTest, InTheAirTheBodyFallsByTheGravityVectorTimesFrameTimeEachFrame) {
    // The sideways vector shows that the whole of gravity is applied and not only its y part.
    struct Case {
        Vector3 gravity;
    };
    const Case cases[] = {{{0, -9.81f, 0}}, {{0, -2, 0}}, {{1.5f, -4, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity.y);
        engine::Physics::SetGravity(c.gravity);
        // Body() has already let it fall for ten frames. With a speed that builds up, the steps
        // measured below would be much larger than one frame's share; here -9.81 gives the same
        // -0.1635 in each frame.
        DuzoriraControllerZombie* body = Body({500, 200, 0});  // far from the floor
        engine::Transform& t = body->GetTransform();
        for (int frame = 0; frame < 3; ++frame) {
            Vector3 before = t.Position();
            rt.Step();
            Vector3 step = t.Position() - before;  // a displacement per frame, not a growing speed
            EXPECT_NEAR(step.x, c.gravity.x * kDt, 1e-4f);
            EXPECT_NEAR(step.y, c.gravity.y * kDt, 1e-4f);
            EXPECT_NEAR(step.z, 0, 1e-4f);
        }
        EXPECT_FALSE(body->cc->IsGrounded());
        rt.Destroy(&body->GetGameObject());
    }
}

TEST_F(ZombiePlayerTest, OnTheFloorTheBodyStaysGroundedAndDoesNotSink) {
    DuzoriraControllerZombie* body = Body({0, 2, 0});
    rt.Run(60);  // dropped from 2 units up, it lands
    ASSERT_TRUE(body->cc->IsGrounded());
    // Compared with its own height after landing, so the check does not depend on where exactly
    // the body comes to rest above the floor.
    float y = body->GetTransform().Position().y;
    rt.Run(120);
    EXPECT_TRUE(body->cc->IsGrounded());
    EXPECT_NEAR(body->GetTransform().Position().y, y, 1e-3f);
}

// ---- turning ----

TEST_F(ZombiePlayerTest, TheTurnButtonTurnsTheBody180DegreesPerPress) {
    GameObject* hud = Display();
    DuzoriraControllerZombie* body = Body();
    GameObject& o = body->GetGameObject();
    GameObject& turn = Button(hud, "ButtonTurn");
    float yaw = Yaw(o);
    engine::Ui::PointerDown(turn);
    // Checked without running a frame: the turn happens inside the press event. The absolute value
    // is needed because a half turn may read as 180 or -180.
    EXPECT_NEAR(std::fabs(AngleDiff(Yaw(o), yaw)), 180, 1e-3f);
    engine::Ui::PointerUp(turn);  // nothing on release
    EXPECT_NEAR(std::fabs(AngleDiff(Yaw(o), yaw)), 180, 1e-3f);
    engine::Ui::PointerDown(turn);
    EXPECT_NEAR(AngleDiff(Yaw(o), yaw), 0, 1e-3f);
}

// The result is a fraction of the 1280-pixel screen width. In the second case 1000 is passed over
// as right half, and 320 wins over 100 because it comes earlier in the list: 320 / 1280 = 0.25. A
// touch at 640 does not count as left, so the mouse gives 64 / 1280 = 0.05.
TEST_F(ZombiePlayerTest, TheDragXIsTheFirstLeftHalfTouchElseTheMouse) {
    struct Case {
        const char* name;
        std::vector<float> touchesX;
        float mouseX;
        float expected;
    };
    const Case cases[] = {
        {"no touch: the mouse", {}, 640, 0.5f},
        {"the first touch on the left half", {1000, 320, 100}, 0, 0.25f},
        {"only right-half touches: the mouse", {900, 1279}, 128, 0.1f},
        {"exactly the middle is not the left half", {640}, 64, 0.05f},
    };
    DuzoriraControllerZombie* body = Body();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::Touch> touches;
        for (size_t i = 0; i < c.touchesX.size(); ++i)
            touches.push_back({static_cast<int>(i), {c.touchesX[i], 300}});
        rt.GetInput().SetTouches(touches);
        rt.GetInput().SetMousePosition({c.mouseX, 300});
        // The position is taken during a frame, so the new input shows only after a step.
        rt.Step();
        EXPECT_NEAR(body->GetLeftTouchX(), c.expected, 1e-6f);
    }
}

TEST_F(ZombiePlayerTest, DraggingTurnsTheBody400DegreesPerScreenWidthUntilReleased) {
    DuzoriraControllerZombie* body = Body();
    GameObject& o = body->GetGameObject();
    auto mouseAt = [&](float fraction) {
        rt.GetInput().SetMousePosition({fraction * 1280, 300});
        rt.Step();
    };
    // Placed before the press so that the drag starts from a known position and the first move is
    // measured from 0.25.
    mouseAt(0.25f);
    body->OnBeginPressLR();
    EXPECT_TRUE(body->IsDragTurning());
    float yaw = Yaw(o);
    mouseAt(0.30f);
    EXPECT_NEAR(AngleDiff(Yaw(o), yaw), 20, 1e-2f);
    // Each frame turns by the change since the frame before: from 0.30 to 0.20 is -0.1 of the
    // width, or -40 degrees, which takes the yaw from +20 to -20 against the start.
    mouseAt(0.20f);
    EXPECT_NEAR(AngleDiff(Yaw(o), yaw), -20, 1e-2f);
    mouseAt(0.20f);  // no drag: no turn
    EXPECT_NEAR(AngleDiff(Yaw(o), yaw), -20, 1e-2f);
    body->OnEndPressLR();
    // A quarter of the width would be a turn of 100 degrees if the drag were still active.
    mouseAt(0.45f);
    EXPECT_NEAR(AngleDiff(Yaw(o), yaw), -20, 1e-2f);
}

// ---- death ----

TEST_F(ZombiePlayerTest, HealthBelowZeroOnAHealthLossKillsTheBodyOnceWithRagdollLogAndEvent) {
    // Two separate decisions: the cry depends only on whether the loss was a blow, the death only
    // on health being strictly below zero outside a development run. So a body can cry and live,
    // or die silently.
    struct Case {
        const char* name;
        float health;
        bool hit;
        bool developmentRun;
        bool dies;
        bool cries;
        bool hurtClips = true;
    };
    const Case cases[] = {
        {"a blow below zero", -0.01f, true, false, true, true},
        {"hunger below zero: no cry", -0.01f, false, false, true, false},
        {"exactly zero survives", 0, true, false, false, true},
        {"above zero", 0.3f, false, false, false, false},
        {"a development run cannot die", -0.5f, true, true, false, true},
        // A sound set that lost its clips picks none: the blow is silent, the death the same.
        {"a blow with no hurt clips to pick from", -0.01f, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt.App().SetDevelopmentRun(c.developmentRun);
        GameObject* root = rt.CreateObject("Player");
        DuzoriraControllerZombie* body = Body({3, 0, 4}, root);
        // A position off the origin and a turn of 30 degrees, so a ragdoll left at the template's
        // defaults would be noticed.
        body->GetTransform().SetRotation(engine::Quaternion::Euler(0, 30, 0));
        if (!c.hurtClips) body->_sounds->_getDamageClips.clear();
        // References that turn false once the object is destroyed, so they can still be asked
        // after the step, when a plain pointer would dangle.
        engine::ObjectRef bodyObject = &body->GetGameObject();
        engine::Camera* camera = body->_camera.Get();
        engine::ObjectRef cameraObject = &camera->GetGameObject();
        // Noted beforehand, since the body is gone by the time the ragdoll and the camera are
        // compared.
        Vector3 cameraPosition = camera->GetTransform().Position();
        Vector3 where = body->GetTransform().Position();
        size_t soundsBefore = HurtSounds();
        int deathsBefore = deaths;
        engine::LogCapture log;

        GameModel::health = c.health;
        // Writing health alone triggers nothing; this event makes the body check it. Sound, log
        // line, death event and ragdoll are all expected before any frame runs.
        GameModel::RaiseHealthLost(c.hit);
        EXPECT_EQ(HurtSounds() - soundsBefore, c.cries ? 1u : 0u);
        EXPECT_EQ(deaths - deathsBefore, c.dies ? 1 : 0);
        EXPECT_EQ(log.Count("Log event = v1.06  ( Hard ) Died"), c.dies ? 1u : 0u);
        EXPECT_EQ(CountNamed("RagdollZombie (Clone)"), c.dies ? 1u : 0u);
        // The destruction itself waits for the end of a frame, so the body and the GameModel
        // reference can be tested as gone only after this step.
        rt.Step();
        EXPECT_EQ(static_cast<bool>(bodyObject), !c.dies);
        EXPECT_EQ(static_cast<bool>(GameModel::zombiePlayer), !c.dies);
        if (c.dies) {
            // The ragdoll lies where the body stood, turned as it was; the view stays put, now on the root.
            for (GameObject* o : rt.RootObjects()) {
                if (o->Name() != "RagdollZombie (Clone)") continue;
                EXPECT_NEAR(engine::Distance(o->GetTransform().Position(), where), 0, 0.05f);
                EXPECT_NEAR(Yaw(*o), 30, 0.01f);
                rt.Destroy(o);
            }
            ASSERT_TRUE(cameraObject);
            EXPECT_EQ(cameraObject->GetTransform().Parent(), root);
            EXPECT_NEAR(engine::Distance(cameraObject->GetTransform().Position(), cameraPosition), 0, 1e-4f);
            EXPECT_EQ(engine::Camera::Main(), cameraObject->GetComponent<engine::Camera>());
        }
        // Takes the body or, after a death, the camera left on the root with it, so the next case
        // finds neither. Health goes back to 1 so that the next body starts alive.
        rt.Destroy(root);
        rt.Step();
        GameModel::health = 1;
    }
}

// The dead body still exists until the frame ends and can still receive events, so it must
// remember that it has died. Otherwise each further loss would raise another death event and leave
// another ragdoll.
TEST_F(ZombiePlayerTest, ADeathRunsOncePerBodyWhateverHealthLossesFollowInTheSameFrame) {
    DuzoriraControllerZombie* body = Body();
    engine::ObjectRef bodyObject = &body->GetGameObject();
    engine::LogCapture log;
    GameModel::health = -0.1f;
    GameModel::RaiseHealthLost(false);  // hunger
    GameModel::RaiseHealthLost(true);   // and a blow before the body is gone
    // A third way to lose health, with health already below zero and the body still waiting to be
    // destroyed.
    GameModel::DrainHealth(0.01f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(log.Count("Died"), 1u);
    EXPECT_EQ(CountNamed("RagdollZombie (Clone)"), 1u);
    rt.Step();
    EXPECT_FALSE(bodyObject);

    // The next body has a death of its own.
    GameModel::health = 1;
    DuzoriraControllerZombie* next = Body();
    GameModel::health = -0.1f;
    GameModel::RaiseHealthLost(true);
    // Both the counter and the log capture run on from the first death, so 2 means exactly one
    // more.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(log.Count("Died"), 2u);
    (void)next;
}

TEST_F(ZombiePlayerTest, TheDisplaysButtonsDoNothingOnceTheBodyIsGoneAndServeTheNextBody) {
    GameObject* hud = Display();
    DuzoriraControllerZombie* first = Body();
    GameObject& shoot = Button(hud, "ButtonShoot");
    GameObject& turn = Button(hud, "ButtonTurn");
    auto* shootEntries = shoot.GetComponent<engine::PointerEntries>();
    auto* turnEntries = turn.GetComponent<engine::PointerEntries>();

    GameModel::health = -1;
    GameModel::RaiseHealthLost(true);
    // Destruction waits for the end of the frame; a press in between already reaches nothing.
    engine::LogCapture log;
    // The entries stop counting as live at the moment of death, even though the body object is
    // still there.
    EXPECT_EQ(shootEntries->LiveEntryCount(engine::PointerEvent::Down), 0u);
    engine::Ui::PointerDown(turn);
    // The pointer may be used here only because destruction has not happened yet; after the next
    // step it must not be touched.
    EXPECT_FALSE(first->IsShooting());
    rt.Step();
    ASSERT_FALSE(GameModel::zombiePlayer);

    // The display outlives the body: presses are quiet and harmless.
    for (int i = 0; i < 2; ++i) {
        engine::Ui::PointerDown(shoot);
        engine::Ui::PointerUp(shoot);
        engine::Ui::PointerDown(turn);
        rt.Step();
    }
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    // Entries of the dead body must not pile up on a display that serves several bodies in turn.
    for (auto event : {engine::PointerEvent::Down, engine::PointerEvent::Up}) {
        EXPECT_EQ(shootEntries->LiveEntryCount(event), 0u);
        EXPECT_EQ(turnEntries->LiveEntryCount(event), 0u);
    }

    // A new body wires its own entries; each press reaches it once.
    GameModel::health = 1;
    DuzoriraControllerZombie* next = Body();
    EXPECT_EQ(shootEntries->LiveEntryCount(engine::PointerEvent::Down), 1u);
    EXPECT_EQ(turnEntries->LiveEntryCount(engine::PointerEvent::Down), 1u);
    float yaw = Yaw(next->GetGameObject());
    engine::Ui::PointerDown(turn);
    // Also shows that the press arrives once: a second delivery would turn the body a full 360
    // degrees, and the difference would be 0.
    EXPECT_NEAR(std::fabs(AngleDiff(Yaw(next->GetGameObject()), yaw)), 180, 1e-3f);
    engine::Ui::PointerDown(shoot);
    EXPECT_TRUE(next->IsShooting());
    engine::Ui::PointerUp(shoot);
    EXPECT_FALSE(next->IsShooting());
}
