// The gun stickman in a small arena: a navigable floor, a stand-in player and stickmen of both armies made
// from the shipped templates. What the player would notice: when a stickman sees and shoots, how much
// health a shot costs, stickmen fighting each other, friendship and its analytics lines, dropped weapons,
// the armies' counts and the rewards of a kill, and that a pause, a vanished target or a repeated death
// changes nothing it should not.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameTestTypes.h"
#include "GameTypes.h"
#include "TestTargetEnemy.h"
#include "combat/DuzoriraWeaponsView.h"
#include "combat/EnemyDuzorira.h"
#include "combat/ObjectGroup.h"
#include "combat/ObjectSpawner.h"
#include "combat/PickupSpawner.h"
#include "combat/Pickups.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/Notifications.h"

using namespace game;
using engine::GameObject;
using engine::ObjectRef;
using engine::Vector3;
using State = EnemyDuzorira::State;

namespace {

using game_test::StrafingWalker;

const engine::Registry& Types() {
    return game_test::GameTypes();
}

constexpr float kFrame = 0.05f;

engine::RuntimeOptions TwentiethSecondFrames() {
    engine::RuntimeOptions o;
    o.frameTime = kFrame;
    return o;
}

const char* const kWeaponNames[] = {"None",    "Pistol1", "Pistol2", "MachineGun", "Sniper",
                                    "Shotgun", "Ak47",    "Uzi",     "M16"};

const std::string kLogPrefix = "Log event = v1.06  ( Hard ) ";

// A millisecond tick at which a stickman set up then draws `value` for its gun.
int TickDrawing(int value) {
    for (int tick = 0;; ++tick)
        if (engine::PerUseRandom(tick).Next(0, kWeaponCount) == value) return tick;
}

int TickGiving(WeaponType weapon) {
    return TickDrawing(static_cast<int>(weapon));
}

class GunStickmanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameModel::ResetProcessState();
        WeaponData::ResetProcessState();
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        // Dropped weapons are the pickups' business; here a drop is a named object at a place.
        for (const char* weapon : kWeaponNames) {
            std::string name = std::string("Pickup") + weapon;
            ASSERT_TRUE(
                db.AddTemplateText("Game/WeaponPickups/" + name, R"({ "name": ")" + name + R"(" })", errors));
        }
        engine::InstallEngineServices(rt);
        rt.App().SetTickSource([this] { return tick; });
        GameModel::ResetSession();
        GameModel::armor = 0;  // every hit goes to health, no coin flip
        GameModel::team = 1;

        GameObject* floor = rt.CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        auto* ground = floor->AddComponent<engine::BoxCollider>();
        ground->_size = {160, 1, 160};
        ground->_navigationFloor = true;
    }
    void TearDown() override {
        engine::Random::ClearScript();
        GameModel::ResetProcessState();
        WeaponData::ResetProcessState();
    }

    // A soldier player with a character body, standing on the floor.
    GameObject* SoldierPlayer(Vector3 at) {
        GameObject* body = &game_test::MakeSoldierPlayer(rt, at)->GetGameObject();
        AddBody(body);
        return body;
    }
    GameObject* ZombiePlayer(Vector3 at) {
        GameObject* body = &game_test::MakeZombiePlayer(rt, at)->GetGameObject();
        AddBody(body);
        return body;
    }
    // Stickmen look at a target's origin, so the body holds its origin (at the feet) inside it.
    static void AddBody(GameObject* body) {
        auto* cc = body->AddComponent<engine::CharacterController>();
        cc->_radius = 0.4f;
        cc->_height = 1.8f;
        cc->_center = {0, 0.8f, 0};
    }

    // A stickman of `team` from the arena's template; with a player present Init gives it `weapon`.
    EnemyDuzorira* Spawn(int team, Vector3 at, WeaponType weapon = WeaponType::Pistol1) {
        tick = TickGiving(weapon);
        GameObject* o = ObjectSpawner::SpawnEnemy(at, team);
        EXPECT_NE(o, nullptr);
        return o ? o->GetComponent<EnemyDuzorira>() : nullptr;
    }

    // Two frames: creation, then Init (due 0.01 s after creation).
    void SetUpStickmen() { rt.Run(2); }

    static int Frames(float seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }
    // Steps until `done` holds or `seconds` pass; returns whether it held.
    bool RunUntil(float seconds, const std::function<bool()>& done) {
        for (int i = Frames(seconds); i > 0; --i) {
            if (done()) return true;
            rt.Step();
        }
        return done();
    }
    void RunFor(float seconds) { rt.Run(Frames(seconds)); }

    // A camera high above the arena that sees every head.
    void WatchFromAbove() {
        GameObject* o = rt.CreateObject("Overview");
        o->GetTransform().SetPosition({0, 150, 0});
        o->GetTransform().SetEulerAngles({90, 0, 0});
        auto* camera = o->AddComponent<engine::Camera>();
        camera->_fieldOfView = 120;
    }

    // A box of scenery (a root object) or of a body (under a parent).
    GameObject* Box(const char* name, Vector3 at, Vector3 size, GameObject* parent = nullptr,
                    bool navigationObstacle = false) {
        GameObject* o = rt.CreateObject(name, parent);
        o->GetTransform().SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->_size = size;
        box->_navigationObstacle = navigationObstacle;
        return o;
    }

    static GameObject* HitZone(EnemyDuzorira* e) { return e->_enemyHitZone.Get(); }

    // Everything but the floor goes, for the next case of a table.
    void ClearArena() {
        GameModel::player.Reset();
        GameModel::zombiePlayer.Reset();
        for (GameObject* o : rt.RootObjects())
            if (o->Name() != "Floor") rt.Destroy(o);
        rt.Step();
    }

    int64_t tick = 0;
    engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
    engine::Runtime rt{Types(), &db, TwentiethSecondFrames()};
};

// ---- the templates ----

TEST_F(GunStickmanTest, BothArmiesTemplatesBuildSoldiersThatSetThemselvesUp) {
    GameObject* player = SoldierPlayer({0, 0, -40});
    engine::LogCapture log;
    // The gun is drawn at set-up from the millisecond tick, so one soldier at a time.
    EnemyDuzorira* blue = Spawn(1, {-5, 0, 0}, WeaponType::Ak47);
    ASSERT_TRUE(blue);
    EXPECT_FALSE(blue->_agent->Enabled());  // off until set up
    SetUpStickmen();
    EnemyDuzorira* red = Spawn(2, {5, 0, 0}, WeaponType::Shotgun);
    ASSERT_TRUE(red);
    SetUpStickmen();
    EXPECT_EQ(blue->Team, 1);
    EXPECT_EQ(red->Team, 2);

    for (EnemyDuzorira* e : {blue, red}) {
        SCOPED_TRACE(e->Name());
        GameObject& o = e->GetGameObject();
        EXPECT_EQ(o.Tag(), "Enemy");
        ASSERT_NE(HitZone(e), nullptr);
        EXPECT_EQ(HitZone(e)->Tag(), "EnemyHitZone");
        EXPECT_EQ(HitZone(e)->Layer(), 0);  // the player's aim must find it
        EXPECT_EQ(HitZone(e)->GetTransform().LocalScale(), (Vector3{4.27f, 5, 4.27f}));
        float s = o.GetTransform().LocalScale().x;
        EXPECT_TRUE(s >= 1 && s <= 1.4f) << s;
        EXPECT_TRUE(e->_playerRadiusShoot >= 15 && e->_playerRadiusShoot <= 44);
        EXPECT_EQ(e->_playerRadiusShoot, static_cast<float>(static_cast<int>(e->_playerRadiusShoot)));
        EXPECT_TRUE(e->_agent->_speed == 7 || e->_agent->_speed == 8 || e->_agent->_speed == 9);
        EXPECT_EQ(e->Target(), player);
        EXPECT_EQ(e->CurrentState(), State::Move);
        EXPECT_FALSE(e->_friendSpeechAnimator->GetGameObject().ActiveSelf());
        EXPECT_EQ(e->WeaponsAnimationDictionary.Count(), 9u);
        // Every clip the stickman asks for is on its animation; shots play once.
        for (WeaponType w : {WeaponType::Pistol1, WeaponType::Ak47}) {
            const WeaponAnimationNames& names = e->WeaponsAnimationDictionary.Get(w);
            for (const std::string& clip : {names.shootAnimation, names.runAnimation, names.idleAnimation})
                EXPECT_TRUE(e->_characterAnimationTop->HasClip(clip)) << clip;
            EXPECT_FALSE(e->_characterAnimationTop->GetClip(names.shootAnimation)->loop);
            EXPECT_TRUE(e->_characterAnimationTop->GetClip(names.runAnimation)->loop);
        }
    }
    // The gun shown is the one given, with its arm pose.
    auto shown = [](EnemyDuzorira* e, const std::string& path) {
        return e->GetGameObject().GetTransform().Find(path)->ActiveInHierarchy();
    };
    EXPECT_EQ(blue->_weapon, WeaponType::Ak47);
    EXPECT_TRUE(shown(blue, "Body/Weapons/Ak47/Model"));
    EXPECT_FALSE(shown(blue, "Body/Weapons/Pistol1/Model"));
    EXPECT_TRUE(shown(blue, "Body/Arms/ArmsMachineGun/LeftArm"));
    EXPECT_EQ(red->_weapon, WeaponType::Shotgun);
    EXPECT_TRUE(shown(red, "Body/Weapons/Shotgun/Model"));
    EXPECT_TRUE(shown(red, "Body/Arms/ArmsRifle/RightArm"));

    // The agent comes on 0.1 s after Init and stands on the mesh.
    EXPECT_FALSE(red->_agent->Enabled());
    RunFor(0.15f);
    EXPECT_TRUE(red->_agent->Enabled());
    EXPECT_TRUE(red->_agent->IsOnNavMesh());
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

TEST_F(GunStickmanTest, TheGunComesFromTheMillisecondTickAndNeverIsNoneOrTheSniper) {
    SoldierPlayer({0, 0, -40});
    struct Case {
        int draw;
        WeaponType weapon;
    };
    const Case cases[] = {
        {0, WeaponType::MachineGun}, {4, WeaponType::MachineGun}, {3, WeaponType::MachineGun},
        {1, WeaponType::Pistol1},    {2, WeaponType::Pistol2},    {5, WeaponType::Shotgun},
        {6, WeaponType::Ak47},       {7, WeaponType::Uzi},        {8, WeaponType::M16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        tick = TickDrawing(c.draw);
        // Two set up within the same millisecond carry the same gun.
        GameObject* a = ObjectSpawner::SpawnEnemy({0, 0, 0}, 1);
        GameObject* b = ObjectSpawner::SpawnEnemy({3, 0, 0}, 2);
        SetUpStickmen();
        EXPECT_EQ(a->GetComponent<EnemyDuzorira>()->_weapon, c.weapon);
        EXPECT_EQ(b->GetComponent<EnemyDuzorira>()->_weapon, c.weapon);
        rt.Destroy(a);
        rt.Destroy(b);
    }
}

// ---- sight ----

TEST_F(GunStickmanTest, OnlySceneryBlocksSight) {
    struct Case {
        const char* name;
        const char* blocker;  // nothing, a root object, or a part of some body
        bool seen;
    };
    const Case cases[] = {
        {"open ground", nullptr, true},
        {"a wall", "Wall", false},
        {"another body's part", "BodyPart", true},
        {"another soldier", "Soldier", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoldierPlayer({0, 0, 10});
        EnemyDuzorira* red = Spawn(2, {0, 0, 0});
        GameObject* parent = nullptr;
        if (c.blocker && std::string(c.blocker) == "Soldier") {
            Spawn(1, {0, 0, 5});  // the sight line passes through its hit zone and its solid body
        } else if (c.blocker) {
            if (std::string(c.blocker) == "BodyPart") parent = rt.CreateObject("Body");
            Box(c.blocker, {0, 1.5f, 5}, {4, 3, 0.5f}, parent);
        }
        SetUpStickmen();
        // Two sight tests (one per 0.33 s step), well before the stickman chooses to walk anywhere.
        RunFor(0.8f);
        EXPECT_EQ(red->_canSeeTarget, c.seen);
        if (c.seen)
            EXPECT_FLOAT_EQ(red->_timeSeeingPlayer, 2 * kFrame);
        else
            EXPECT_EQ(red->_timeSeeingPlayer, 0.0f);
        ClearArena();
    }
}

TEST_F(GunStickmanTest, ShootsThePlayerOnlyInSightAndNotWithinTwoSecondsOfItsSetUp) {
    for (bool walled : {false, true}) {
        SCOPED_TRACE(walled ? "walled in" : "in the open");
        GameModel::health = 1;
        SoldierPlayer({0, 0, 10});
        if (walled) {
            // Walls all round, which agents cannot pass either.
            Box("WallN", {0, 2, 13}, {8, 4, 0.5f}, nullptr, true);
            Box("WallS", {0, 2, 7}, {8, 4, 0.5f}, nullptr, true);
            Box("WallE", {3, 2, 10}, {0.5f, 4, 6}, nullptr, true);
            Box("WallW", {-3, 2, 10}, {0.5f, 4, 6}, nullptr, true);
        }
        EnemyDuzorira* red = Spawn(2, {0, 0, 0});
        SetUpStickmen();
        float setUpAt = rt.TimeSinceSceneLoad();
        bool hit = RunUntil(10, [] { return GameModel::health < 1; });
        EXPECT_EQ(hit, !walled);
        if (hit) {
            EXPECT_GT(rt.TimeSinceSceneLoad(), setUpAt + 2);
        }
        if (walled) {
            EXPECT_NE(red->CurrentState(), State::Shoot);
        }
        ClearArena();
    }
}

// ---- shots ----

TEST_F(GunStickmanTest, AShotCostsThePlayerByWeaponHeadInViewAndBodySpeed) {
    const float pistol = WeaponData::damage[WeaponType::Pistol1];
    struct Case {
        const char* name;
        bool zombieSide;
        bool headInView;
        bool strafing;
        float rate;
    };
    const Case cases[] = {
        {"soldier standing, head in view", false, true, false, pistol * 3},
        {"soldier standing, head out of view", false, false, false, pistol * 3 * 0.2f},
        {"soldier strafing, head in view", false, true, true, pistol * 3 * 0.3f},
        {"soldier strafing, head out of view", false, false, true, pistol * 3 * 0.3f * 0.2f},
        {"zombie side, head in view", true, true, false, pistol},
        {"zombie side, head out of view", true, false, false, pistol * 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameModel::ResetProcessState();
        GameModel::ResetSession();
        GameModel::armor = 0;
        GameModel::team = c.zombieSide ? 0 : 1;
        if (c.headInView) WatchFromAbove();
        GameObject* player = c.zombieSide ? ZombiePlayer({0, 0, 8}) : SoldierPlayer({0, 0, 8});
        if (c.strafing) player->AddComponent<StrafingWalker>();
        engine::AudioService* audio = rt.GetService<engine::AudioService>();
        audio->ClearPlayed();
        Spawn(2, {0, 0, 0}, WeaponType::Pistol1);
        SetUpStickmen();
        float before = GameModel::health;
        ASSERT_TRUE(RunUntil(12, [&] { return GameModel::health < before; }));
        // One tick of one pistol shot, with a full health bar: the loss is the rate times the frame.
        EXPECT_NEAR(before - GameModel::health, c.rate * kFrame, 1e-6f);
        EXPECT_EQ(audio->PlayCount("Pistol"), 1u);  // the shot sounds where the stickman stands
        // Blood shows only where a soldier player can see it.
        EXPECT_EQ(rt.Find("BloodImpact (Clone)"), nullptr);
        ClearArena();
    }
}

TEST_F(GunStickmanTest, WithoutAPlayerTheArmiesFindEachOtherAndFightUntilOneFalls) {
    // No player to aim at: each stands idle with the template's pistol and searches for an enemy. Blue
    // is there first and so is first to shoot.
    EnemyDuzorira* blue = Spawn(1, {0, 0, 0});
    SetUpStickmen();
    EXPECT_EQ(blue->CurrentState(), State::Idle);
    EXPECT_EQ(blue->_weapon, WeaponType::Pistol1);
    RunFor(0.5f);
    EXPECT_EQ(blue->Target(), nullptr);
    EnemyDuzorira* red = Spawn(2, {0, 0, 10});
    ObjectRef blueRef = &blue->GetGameObject();
    ObjectRef redRef = &red->GetGameObject();
    SetUpStickmen();
    EXPECT_EQ(*GameModel::teamAlive, (std::array<int, 3>{0, 1, 1}));
    RunFor(0.5f);
    EXPECT_EQ(blue->Target(), redRef.Get());
    EXPECT_EQ(red->Target(), blueRef.Get());

    ASSERT_TRUE(RunUntil(30, [&] { return !redRef; }));
    EXPECT_TRUE(blueRef);
    EXPECT_NE(rt.Find("Ragdoll (Clone)"), nullptr);
    EXPECT_EQ(*GameModel::teamAlive, (std::array<int, 3>{0, 1, 0}));
    // Nobody's kill: no score, no count.
    EXPECT_EQ(GameModel::stickmenKills, 0);
    EXPECT_EQ(GameModel::kills, 0);
    EXPECT_EQ(rt.Find("BloodImpact (Clone)"), nullptr);  // no soldier player to see blood
}

TEST_F(GunStickmanTest, StickmenShootEachOtherBesideThePlayerAndBleedWhereThePlayerCanSee) {
    // The player is on the blue side, far behind: red prefers the nearer blue soldier, and blue never
    // aims at its own player.
    SoldierPlayer({0, 0, -60});
    EnemyDuzorira* blue = Spawn(1, {0, 0, 0}, WeaponType::Ak47);
    EnemyDuzorira* red = Spawn(2, {0, 0, 10}, WeaponType::Ak47);
    ObjectRef blueRef = &blue->GetGameObject();
    ObjectRef redRef = &red->GetGameObject();
    SetUpStickmen();
    bool blood = false;
    ASSERT_TRUE(RunUntil(30, [&] {
        blood = blood || rt.Find("BloodImpact (Clone)");
        return !blueRef || !redRef;
    }));
    EXPECT_TRUE(blood);
    EXPECT_EQ(GameModel::health, 1.0f);
}

// ---- friendship ----

TEST_F(GunStickmanTest, FriendlySpeechWinsOverOneStickmanAtATimeWithItsAnalyticsLines) {
    const std::string made = kLogPrefix + "Made Friend";
    const std::string failed = kLogPrefix + "Unsuccessfully tried to make a friend";
    struct Soldier {
        float distance;
        bool canBeFriend;
        bool becomesFriend;
    };
    struct Case {
        const char* name;
        std::vector<Soldier> soldiers;  // subscribed, and so asked, in this order
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"won over", {{20, true, true}}, {made}},
        {"not to be won", {{20, false, false}}, {failed}},
        {"out of earshot", {{50, true, false}}, {}},
        {"a friend is already near", {{20, true, true}, {30, true, false}}, {made, failed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFor(2.1f);  // the speech bubble shows only after the level's first 2 s
        GameObject* player = SoldierPlayer({0, 0, 0});
        std::vector<EnemyDuzorira*> soldiers;
        for (const Soldier& s : c.soldiers) {
            // Every draw of creation and set-up reads this value; above one half wins the soldier's trust.
            std::vector<float> draws(8, s.canBeFriend ? 0.7f : 0.3f);
            engine::Random::Script(draws.data(), static_cast<int>(draws.size()));
            soldiers.push_back(Spawn(2, {0, 0, s.distance}));
            SetUpStickmen();
            engine::Random::ClearScript();
            ASSERT_EQ(soldiers.back()->CanBeFriend(), s.canBeFriend);
        }
        engine::LogCapture log;
        GameModel::RaiseFriendlySpeech();
        std::vector<std::string> analytics;
        for (const std::string& line : log.Lines())
            if (line.rfind("Log event", 0) == 0) analytics.push_back(line);
        EXPECT_EQ(analytics, c.lines);
        for (size_t i = 0; i < soldiers.size(); ++i) {
            EnemyDuzorira* e = soldiers[i];
            bool friendly = c.soldiers[i].becomesFriend;
            EXPECT_EQ(e->IsFriendlyToPlayer(), friendly) << i;
            EXPECT_EQ(HitZone(e)->GetTransform().LocalScale(),
                      friendly ? (Vector3{0.75f, 5, 0.75f}) : (Vector3{4.27f, 5, 4.27f}));
            EXPECT_EQ(e->_friendSpeechAnimator->GetGameObject().ActiveSelf(), friendly);
            if (friendly) {
                EXPECT_TRUE(e->_friendSpeechAnimator->IsInState(EnemyDuzorira::kFriendSpeechState));
                EXPECT_NE(e->Target(), player);  // a friend no longer aims at the player
            }
        }
        ClearArena();
    }
}

TEST_F(GunStickmanTest, AFriendShotByThePlayerTurnsOnItAgainBeforeItsDeathIsCounted) {
    GameObject* player = SoldierPlayer({0, 0, 0});
    std::vector<float> draws(8, 0.7f);
    engine::Random::Script(draws.data(), static_cast<int>(draws.size()));
    EnemyDuzorira* red = Spawn(2, {0, 0, 20});
    SetUpStickmen();
    engine::Random::ClearScript();
    RunFor(2);
    GameModel::RaiseFriendlySpeech();
    ASSERT_TRUE(red->IsFriendlyToPlayer());
    EXPECT_EQ(red->Target(), nullptr);  // nobody else to fight

    engine::LogCapture log;
    red->GetDamage(0.1f, false);  // another soldier's shot changes nothing
    EXPECT_TRUE(red->IsFriendlyToPlayer());
    red->GetDamage(0.1f, true);
    EXPECT_FALSE(red->IsFriendlyToPlayer());
    EXPECT_EQ(HitZone(red)->GetTransform().LocalScale(), (Vector3{4.27f, 5, 4.27f}));
    EXPECT_EQ(red->Target(), player);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{kLogPrefix + "Made Friend an Enemy"}));

    // Friends again, then a lethal shot: the turn comes before the kill.
    RunFor(2.1f);
    GameModel::RaiseFriendlySpeech();
    ASSERT_TRUE(red->IsFriendlyToPlayer());
    log.Clear();
    red->GetDamage(5, true);
    std::vector<std::string> analytics;
    for (const std::string& line : log.Lines())
        if (line.rfind("Log event", 0) == 0) analytics.push_back(line);
    EXPECT_EQ(analytics, (std::vector<std::string>{kLogPrefix + "Made Friend an Enemy",
                                                   kLogPrefix + "Killed Enemy Duzorira"}));
}

TEST_F(GunStickmanTest, TheSpeechBubbleRestartsOnlyTwoSecondsAfterItLastStarted) {
    SoldierPlayer({0, 0, 0});
    std::vector<float> draws(8, 0.7f);
    engine::Random::Script(draws.data(), static_cast<int>(draws.size()));
    EnemyDuzorira* red = Spawn(2, {0, 0, 20});
    SetUpStickmen();
    engine::Random::ClearScript();
    engine::Animator* bubble = red->_friendSpeechAnimator.Get();

    RunFor(1);
    GameModel::RaiseFriendlySpeech();  // won over in the level's first 2 s: no bubble yet
    EXPECT_TRUE(red->IsFriendlyToPlayer());
    EXPECT_FALSE(bubble->GetGameObject().ActiveSelf());
    RunFor(1.2f);
    GameModel::RaiseFriendlySpeech();  // a friend only shows its bubble
    EXPECT_TRUE(bubble->IsInState(EnemyDuzorira::kFriendSpeechState));
    RunFor(1);
    float shown = bubble->NormalizedTime();
    EXPECT_GT(shown, 0.4f);
    GameModel::RaiseFriendlySpeech();  // within 2 s: the bubble plays on
    EXPECT_FLOAT_EQ(bubble->NormalizedTime(), shown);
    RunFor(1.1f);
    GameModel::RaiseFriendlySpeech();
    EXPECT_EQ(bubble->NormalizedTime(), 0.0f);
}

TEST_F(GunStickmanTest, WithoutASoldierPlayerTheSpeechChangesNoOne) {
    ZombiePlayer({0, 0, 0});
    std::vector<float> draws(8, 0.7f);
    engine::Random::Script(draws.data(), static_cast<int>(draws.size()));
    EnemyDuzorira* red = Spawn(2, {0, 0, 20});
    SetUpStickmen();
    engine::Random::ClearScript();
    RunFor(2.1f);
    engine::LogCapture log;
    GameModel::RaiseFriendlySpeech();
    EXPECT_FALSE(red->IsFriendlyToPlayer());
    EXPECT_TRUE(log.Lines().empty());
}

// ---- pickups ----

// A zombie's solid body sets off the pickups it walks into; a soldier's must do the same, whether code
// sets it down on the spot or the agent walks it through. An ammunition spot shows it best: a stranger
// knocks the whole spot away and the player gains nothing.
TEST_F(GunStickmanTest, ASoldierWalkingIntoAPickupSetsItOffAsAZombieDoes) {
    struct Case {
        const char* name;
        int team;  // 0: the zombie template, else the army's soldier
        Vector3 from;
        bool walks;  // else it is set down on the spot
    };
    const Case cases[] = {
        {"a zombie set down on the spot", 0, {0, 0, -20}, false},
        {"a blue soldier set down on the spot", 1, {0, 0, -20}, false},
        {"a red soldier walking through on its way to the player", 2, {0, 0, -10}, true},
    };
    const Vector3 spot{0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameModel::ammo = 0;
        SoldierPlayer({0, 0, 70});
        ObjectRef spawner = rt.CreateObject("AmmoSpot");
        spawner->GetTransform().SetPosition(spot);
        spawner->AddComponent<AmmoSpawner>();
        ObjectRef body = c.team == 0 ? rt.Instantiate(rt.LoadTemplate("Game/Zombie"), c.from, {})
                                     : &Spawn(c.team, c.from)->GetGameObject();
        ASSERT_TRUE(body);
        SetUpStickmen();
        ASSERT_EQ(rt.FindComponents<AmmoPickup>().size(), 1u);
        ASSERT_TRUE(spawner);
        if (!c.walks) {
            body->GetTransform().SetPosition(spot);
            rt.Step();
        }
        EXPECT_TRUE(RunUntil(6, [&] { return !spawner; })) << "the spot is still there";
        EXPECT_TRUE(rt.FindComponents<AmmoPickup>().empty());
        EXPECT_EQ(GameModel::ammo, 0.0f);
        if (c.walks) {
            ASSERT_TRUE(body);
            EXPECT_NEAR(body->GetTransform().Position().z, spot.z, 2) << "the agent walked it there";
        }
        ClearArena();
    }
}

// ---- drops ----

TEST_F(GunStickmanTest, AFallenSoldierDropsItsGunNearThePlayerExceptPistols) {
    struct Case {
        const char* name;
        WeaponType weapon;
        bool byPlayer;
        bool zombieSide;
        float distance;
        bool drops;
    };
    const Case cases[] = {
        {"killed by the player", WeaponType::Ak47, true, false, 10, true},
        {"killed by another soldier", WeaponType::M16, false, false, 10, true},
        {"near the zombie-side player", WeaponType::Shotgun, true, true, 10, true},
        {"just inside the distance", WeaponType::Uzi, true, false, 29.9f, true},
        {"at the distance", WeaponType::Uzi, true, false, 30, false},
        {"a pistol", WeaponType::Pistol1, true, false, 10, false},
        {"the other pistol", WeaponType::Pistol2, true, false, 10, false},
        {"no gun at all", WeaponType::None, true, false, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameModel::team = c.zombieSide ? 0 : 1;
        if (c.zombieSide)
            ZombiePlayer({0, 0, 0});
        else
            SoldierPlayer({0, 0, 0});
        EnemyDuzorira* red = Spawn(2, {0, 0, c.distance});
        SetUpStickmen();
        red->_weapon = c.weapon;
        Vector3 dropAt = red->_weaponDropPos->GetTransform().Position();
        engine::LogCapture log;
        red->GetDamage(2, c.byPlayer);
        std::string dropped = "Pickup" + MemberName(c.weapon) + " (Clone)" + EnemyDuzorira::kDropSuffix;
        GameObject* pickup = rt.Find(dropped);
        EXPECT_EQ(pickup != nullptr, c.drops);
        if (pickup) {
            EXPECT_EQ(pickup->GetTransform().Position(), dropAt);
        }
        // Nothing is asked for that does not exist ("PickupNone").
        EXPECT_FALSE(log.Contains("PickupNone"));
        ClearArena();
    }
}

// ---- armies and rewards ----

TEST_F(GunStickmanTest, AKillByThePlayerPaysAndScoresForThePlayersArmyOnly) {
    const std::string killLine = kLogPrefix + "Killed Enemy Duzorira";
    struct Case {
        const char* name;
        int playerTeam;
        int soldierTeam;
        bool byPlayer;
        bool paid;
        int blueScore;  // change
        int redScore;
    };
    const Case cases[] = {
        {"blue player kills red", 1, 2, true, true, 1, 0},
        {"red player kills blue", 2, 1, true, true, 0, 1},
        {"zombie side kills red", 0, 2, true, true, 0, 0},
        {"zombie side kills blue", 0, 1, true, true, 0, 0},
        {"blue player kills blue", 1, 1, true, false, 0, 0},
        {"red falls to a blue soldier", 1, 2, false, false, 0, 0},
    };
    static int duzoriraKilled = 0;
    GameModel::SubscribeDuzoriraKilled(PlainEvent::Function([] { ++duzoriraKilled; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameModel::team = c.playerTeam;
        if (c.playerTeam == 0)
            ZombiePlayer({0, 0, 0});
        else
            SoldierPlayer({0, 0, 0});
        GameObject* ui = rt.CreateObject("KillNotification");
        GameObject* window = rt.CreateObject("Window", ui);
        auto* label = window->AddComponent<engine::Text>();
        auto* notification = ui->AddComponent<NotificationKillUI>();
        notification->_window = window;
        notification->_text = label;
        EnemyDuzorira* e = Spawn(c.soldierTeam, {0, 0, 20});
        SetUpStickmen();
        GameModel::SetXp(0);
        RunFor(1);
        std::array<int, 3> alive = *GameModel::teamAlive;
        EXPECT_EQ(alive[static_cast<size_t>(c.soldierTeam)], 1);
        int blue = GameModel::blueScore, red = GameModel::redScore;
        int stickmen = GameModel::stickmenKills, kills = GameModel::kills, events = duzoriraKilled;
        float xp = GameModel::GetXp();
        GameModel::lastFeedTime = 0;

        const float draws[] = {0.6f, 0.6f};  // the experience, then the notification's pick
        engine::Random::Script(draws, 2);
        engine::LogCapture log;
        e->GetDamage(2, c.byPlayer);
        engine::Random::ClearScript();

        alive[static_cast<size_t>(c.soldierTeam)] -= 1;
        EXPECT_EQ(*GameModel::teamAlive, alive);
        EXPECT_EQ(GameModel::blueScore - blue, c.blueScore);
        EXPECT_EQ(GameModel::redScore - red, c.redScore);
        EXPECT_EQ(GameModel::stickmenKills - stickmen, c.paid ? 1 : 0);
        EXPECT_EQ(GameModel::kills - kills, c.paid ? 1 : 0);
        EXPECT_EQ(duzoriraKilled - events, c.paid ? 1 : 0);
        EXPECT_FLOAT_EQ(GameModel::GetXp() - xp, c.paid ? 0.3f : 0.0f);
        EXPECT_EQ(log.Count(killLine), c.paid ? 1u : 0u);
        EXPECT_EQ(notification->IsUIActive(), c.paid);
        if (c.paid) {
            EXPECT_EQ(label->_text, "Kill Confirmed");
        }
        // The player "fed" on any kill of theirs, paid or not.
        EXPECT_EQ(GameModel::lastFeedTime, c.byPlayer ? rt.TimeSinceSceneLoad() : 0.0f);

        ClearArena();
    }
}

// ---- faults ----

TEST_F(GunStickmanTest, ADeathIsCountedOnceWhateverHitsFollowInTheSameFrame) {
    SoldierPlayer({0, 0, 0});
    EnemyDuzorira* red = Spawn(2, {0, 0, 10});
    SetUpStickmen();
    red->_weapon = WeaponType::None;  // nothing to drop: the drop step is skipped, not cut short
    red->GetDamage(2, true);
    red->GetDamage(2, true);
    red->GetDamage(2, false);
    EXPECT_TRUE(red->IsDead());
    EXPECT_EQ(GameModel::stickmenKills, 1);
    EXPECT_EQ(GameModel::kills, 1);
    EXPECT_EQ((*GameModel::teamAlive)[2], 0);
    size_t ragdolls = 0;
    for (GameObject* o : rt.RootObjects()) ragdolls += o->Name() == "Ragdoll (Clone)";
    EXPECT_EQ(ragdolls, 1u);
}

TEST_F(GunStickmanTest, ASoldierThatFallsBeforeItsSetUpLowersNoArmysCount) {
    SoldierPlayer({0, 0, 0});
    Spawn(2, {0, 0, 30});
    SetUpStickmen();  // one red soldier counted
    ASSERT_EQ((*GameModel::teamAlive)[2], 1);

    // One falls before its creation, one between its creation and its set-up.
    EnemyDuzorira* early = Spawn(2, {5, 0, 30});
    early->GetDamage(2, false);
    EnemyDuzorira* created = Spawn(2, {-5, 0, 30});
    rt.Step();
    ASSERT_FALSE(created->IsDead());
    created->GetDamage(2, false);
    RunFor(0.5f);
    EXPECT_EQ(*GameModel::teamAlive, (std::array<int, 3>{0, 0, 1}));
}

TEST_F(GunStickmanTest, ATeamWithoutACountIsReportedOnceAndLeftUncounted) {
    struct Case {
        const char* name;
        int team;
        bool matchUnderWay;
        const char* line;
    };
    const Case cases[] = {
        {"a team number past the armies", 5, true, "team 5 has no living-soldier count, not counted"},
        {"a negative team number", -1, true, "team -1 has no living-soldier count, not counted"},
        {"no team match under way", 2, false, "no team match under way, not counted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameModel::teamAlive.emplace(std::array<int, 3>{0, 0, 0});
        if (!c.matchUnderWay) GameModel::teamAlive.reset();
        SoldierPlayer({0, 0, 0});
        EnemyDuzorira* e = Spawn(2, {0, 0, 10});
        e->Team = c.team;
        engine::LogCapture log;
        SetUpStickmen();
        e->GetDamage(2, false);
        rt.Step();
        EXPECT_EQ(log.Count(c.line), 1u);
        if (c.matchUnderWay) {
            EXPECT_EQ(*GameModel::teamAlive, (std::array<int, 3>{0, 0, 0}));
        }
        ClearArena();
    }
}

TEST_F(GunStickmanTest, APausedSoldierNeitherShootsNorStartsAnotherShot) {
    for (WeaponType weapon : {WeaponType::Pistol1, WeaponType::Ak47}) {
        SCOPED_TRACE(MemberName(weapon));
        GameModel::health = 1;
        SoldierPlayer({0, 0, 3});
        EnemyDuzorira* red = Spawn(2, {0, 0, 0}, weapon);
        SetUpStickmen();
        engine::AudioService* audio = rt.GetService<engine::AudioService>();
        audio->ClearPlayed();
        // Pause in the frame after a shoot clip ends, when the next shot would begin.
        ASSERT_TRUE(RunUntil(15, [&] {
            return GameModel::health < 1 && red->CurrentState() == State::Shoot &&
                   !red->_characterAnimationTop->IsPlaying(red->ShootAnimationName());
        }));
        rt.SetTimeScale(0);
        float health = GameModel::health;
        size_t shots = audio->PlayCount("Pistol");
        rt.Run(100);
        EXPECT_EQ(GameModel::health, health);
        EXPECT_EQ(audio->PlayCount("Pistol"), shots);
        EXPECT_EQ(red->CurrentState(), State::Shoot);
        // Play resumes where it stopped.
        rt.SetTimeScale(1);
        EXPECT_TRUE(RunUntil(2, [&] { return GameModel::health < health; }));
        ClearArena();
    }
}

TEST_F(GunStickmanTest, ASoldierWhoseTargetVanishesStopsWithoutTurning) {
    EnemyDuzorira* blue = Spawn(1, {0, 0, 0});
    SetUpStickmen();
    RunFor(0.5f);
    EnemyDuzorira* red = Spawn(2, {2, 0, 10});
    SetUpStickmen();
    ASSERT_TRUE(RunUntil(10, [&] { return blue->CurrentState() == State::Shoot; }));
    rt.Destroy(&red->GetGameObject());
    rt.Step();
    engine::Quaternion facing = blue->GetTransform().Rotation();
    RunFor(1);
    EXPECT_EQ(blue->Target(), nullptr);
    EXPECT_EQ(blue->CurrentState(), State::Idle);
    EXPECT_EQ(blue->GetTransform().Rotation(), facing);
}

TEST_F(GunStickmanTest, WayPointsAreChosenOnlyFromAListThatHasThem) {
    struct Case {
        const char* name;
        std::vector<float> draws;  // the way-point chance, then the index
        int points;                // 0: an empty list; -1: a list of one point that is gone
        const char* destination;   // "point", "player" or "unchanged"
    };
    const Case cases[] = {
        {"a way point", {0.9f, 0.0f}, 1, "point"},
        {"the player", {0.5f}, 1, "player"},
        {"a way point that is gone", {0.9f, 0.0f}, -1, "unchanged"},
        {"no way points", {0.9f, 0.9f, 0.9f}, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* player = SoldierPlayer({0, 0, 20});
        EnemyDuzorira* red = Spawn(2, {0, 0, 0});
        SetUpStickmen();
        GameModel::inflectionPoints.emplace();
        GameObject* point = rt.CreateObject("WayPoint");
        point->GetTransform().SetPosition({7, 0, 7});
        if (c.points != 0) GameModel::inflectionPoints->push_back(point);
        if (c.points < 0) rt.Destroy(point);
        rt.Step();
        Vector3 before = red->MoveDestination();
        engine::LogCapture log;
        engine::Random::Script(c.draws.data(), static_cast<int>(c.draws.size()));
        int calls = c.points == 0 ? 3 : 1;
        for (int i = 0; i < calls; ++i) red->ChooseMoveDestination();
        engine::Random::ClearScript();
        std::string d = c.destination;
        Vector3 expected = d == "point"    ? Vector3{7, 0, 7}
                           : d == "player" ? player->GetTransform().Position()
                                           : before;
        EXPECT_EQ(red->MoveDestination(), expected);
        EXPECT_EQ(log.Lines().size(), c.points == 0 ? 1u : 0u);  // one line however often it happens
        ClearArena();
    }
}

// ---- the ragdoll ----

TEST_F(GunStickmanTest, TheFallenBodyWearsItsArmysColourAndGoesAfterFifteenSeconds) {
    // The fallen body as the soldier player's death also uses it: side colours by team number.
    std::vector<engine::ContentError> errors;
    ASSERT_TRUE(db.AddTemplateText("Game/Ragdoll", R"({
        "name": "Ragdoll",
        "components": [
          { "type": "TeamMaterialSetter", "_materials": ["TeamZombie", "TeamBlue", "TeamRed"], "_renderers": ["Body"] }
        ],
        "children": [
          { "name": "Body", "components": [{ "type": "MeshFilter", "_mesh": "Capsule" }, { "type": "MeshRenderer" }] }
        ]
      })",
                                   errors));
    for (int team : {1, 2}) {
        SCOPED_TRACE(team);
        EnemyDuzorira* e = Spawn(team, {0, 0, 0});
        SetUpStickmen();
        engine::LogCapture log;
        e->GetDamage(2, false);
        GameObject* ragdoll = rt.Find("Ragdoll (Clone)");
        ASSERT_NE(ragdoll, nullptr);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
        auto* renderer = ragdoll->GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->SharedMaterial(), nullptr);
        EXPECT_EQ(renderer->SharedMaterial()->Name(), team == 1 ? "TeamBlue" : "TeamRed");
        ObjectRef body = ragdoll;
        RunFor(14.9f);
        EXPECT_TRUE(body);
        RunFor(0.3f);
        EXPECT_FALSE(body);
    }
}

}  // namespace
