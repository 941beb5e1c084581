// The arena's enemy spawner: how the spawn points are sorted into the two armies and which spawn areas are
// shown, starting by itself outside "Survival", the initial wave and its easy-mode rule, the point search
// and the distance rules, the army choice with its per-army caps, the live-enemy cap, the per-frame
// window, disabling, the prune of the live list, and attempts whose point lists leave nothing to draw.
//
// The soldier templates are stand-ins with the real paths; they join no list, so the live count is what
// a test puts there.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "TestTargetEnemy.h"
#include "combat/EnemySpawner.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace game;
using engine::GameObject;
using engine::ObjectRef;
using engine::Vector3;
using game_test::TestTargetEnemy;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

constexpr float kSentinel = 0.123f;

engine::RuntimeOptions QuarterSecondFrames() {
    engine::RuntimeOptions options;
    options.frameTime = 0.25f;  // exact in binary, so the scene clock lands on 15.0 exactly
    return options;
}

bool SamePlace(Vector3 a, Vector3 b) {
    return engine::Distance(a, b) < 1e-4f;
}

class EnemySpawnerTest : public ::testing::Test {
  protected:
    EnemySpawnerTest() {
        std::vector<engine::ContentError> errors;
        db.AddTemplateText("Game/EnemyBlue", R"({ "name": "EnemyBlue" })", errors);
        db.AddTemplateText("Game/EnemyRed", R"({ "name": "EnemyRed" })", errors);
        db.AddSceneText("Survival", R"({ "objects": [] })", errors);
        db.AddSceneText("Arena", R"({ "objects": [] })", errors);
        EXPECT_TRUE(errors.empty());
    }
    void SetUp() override { Fresh(); }
    void TearDown() override {
        engine::Random::ClearScript();
        GameModel::ResetProcessState();
    }

    // A new process in a freshly loaded scene: table cases each start here.
    void Fresh(const std::string& scene = "Survival") {
        engine::Random::ClearScript();
        GameModel::ResetProcessState();
        ASSERT_TRUE(rt.LoadSceneNow(scene));
        spawner = nullptr;
        areas.clear();
    }

    GameObject* Point(Vector3 at, bool active = true, GameObject* parent = nullptr) {
        GameObject* p = rt.CreateObject("Point", parent);
        p->GetTransform().SetPosition(at);
        p->SetActive(active);
        return p;
    }

    // The spawner over `points`, with four hidden areas, after its creation frame. The area draws are
    // scripted (first red area, first blue area) unless `areaDraws` says otherwise. The live list does
    // not exist yet, so that frame makes no attempt; it leaves the attempt timer run out.
    EnemySpawner* MakeSpawner(const std::vector<ObjectRef>& points,
                              std::vector<float> areaDraws = {0.9f, 0.9f}) {
        for (const char* name : {"Red1", "Red2", "Blue1", "Blue2"}) {
            GameObject* area = rt.CreateObject(name);
            area->SetActive(false);
            areas.push_back(area);
        }
        GameObject* o = rt.CreateObject("Spawner");
        spawner = o->AddComponent<EnemySpawner>();
        spawner->_positions = points;
        spawner->_spawnAreaRed1 = areas[0];
        spawner->_spawnAreaRed2 = areas[1];
        spawner->_spawnAreaBlue1 = areas[2];
        spawner->_spawnAreaBlue2 = areas[3];
        Script(std::move(areaDraws), /*sentinel=*/false);
        rt.Step();
        engine::Random::ClearScript();
        return spawner;
    }

    // The soldier player and its front point.
    void MakePlayer(std::optional<Vector3> soldierAt = Vector3{0, 0, 0},
                    std::optional<Vector3> frontAt = Vector3{0, 0, 5}) {
        if (soldierAt) game_test::MakeSoldierPlayer(rt, *soldierAt);
        if (frontAt) {
            GameObject* front = rt.CreateObject("PlayerFront");
            front->GetTransform().SetPosition(*frontAt);
            GameModel::playerTransform = front;
        }
    }

    void Script(std::vector<float> draws, bool sentinel = true) {
        script = std::move(draws);
        if (sentinel) script.push_back(kSentinel);
        engine::Random::Script(script.data(), static_cast<int>(script.size()));
    }
    static bool UsedExactlyTheScript() { return engine::Random::Value() == kSentinel; }

    // One frame with the live list present: one per-frame attempt, the timer having run out.
    void AttemptOnce() {
        if (!GameModel::enemies) GameModel::enemies.emplace();
        rt.Step();
    }

    std::vector<GameObject*> Soldiers(const std::string& templateName) const {
        std::vector<GameObject*> out;
        for (GameObject* o : rt.RootObjects())
            if (o->Name().rfind(templateName + " (Clone)", 0) == 0 && !o->IsDestroyPending())
                out.push_back(o);
        return out;
    }
    size_t SoldierCount() const { return Soldiers("EnemyBlue").size() + Soldiers("EnemyRed").size(); }

    // Live enemies for the list, and `dead` entries whose enemies are already destroyed.
    void FillLiveList(int live, int dead) {
        std::vector<engine::Ref<EnemyBase>> entries;
        std::vector<GameObject*> doomed;
        for (int i = 0; i < live + dead; ++i) {
            GameObject* o = rt.CreateObject("Enemy");
            o->GetTransform().SetPosition({1000, 0, 1000});
            auto* e = o->AddComponent<TestTargetEnemy>();
            e->_registerOnStart = false;
            entries.push_back(e);
            if (i >= live) doomed.push_back(o);
        }
        for (GameObject* o : doomed) rt.Destroy(o);
        GameModel::enemies.reset();  // this frame applies the destruction without an attempt
        rt.Step();
        GameModel::enemies = entries;
    }

    engine::ContentDatabase db{std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none", Types()};
    engine::Runtime rt{Types(), &db, QuarterSecondFrames()};
    EnemySpawner* spawner = nullptr;
    std::vector<GameObject*> areas;
    std::vector<float> script;
};

// ---- creation ----

TEST_F(EnemySpawnerTest, PointsGoBlueBeyondZ150AndRedOtherwiseByTheirOwnActiveFlag) {
    GameObject* hiddenParent = rt.CreateObject("HiddenArea");
    hiddenParent->SetActive(false);
    GameObject* shownParent = rt.CreateObject("ShownArea");
    ObjectRef gone = Point({0, 0, 500});
    rt.Destroy(gone.Get());
    rt.Step();

    const struct {
        const char* name;
        ObjectRef point;
        int mark;
    } points[] = {
        {"z 151", Point({0, 0, 151}), 1},
        {"z exactly 150 is red", Point({0, 0, 150}), 2},
        {"inactive far point", Point({0, 0, 400}, false), 0},
        {"active point under a hidden parent", Point({0, 0, 10}, true, hiddenParent), 2},
        {"inactive point under a shown parent", Point({0, 0, 200}, false, shownParent), 0},
        {"a point that has gone", gone, 0},
        {"behind the player", Point({0, 0, -50}), 2},
    };
    std::vector<ObjectRef> all;
    std::vector<int> marks;
    std::vector<ObjectRef> blue, red;
    for (const auto& p : points) {
        all.push_back(p.point);
        marks.push_back(p.mark);
        if (p.mark == 1) blue.push_back(p.point);
        if (p.mark == 2) red.push_back(p.point);
    }
    GameModel::teamAlive = std::array<int, 3>{2, 4, 4};

    engine::LogCapture log;
    MakeSpawner(all);
    EXPECT_EQ(spawner->_teamPositions, marks);
    EXPECT_TRUE(spawner->_teamPositions1 == blue);
    EXPECT_TRUE(spawner->_teamPositions2 == red);
    EXPECT_EQ(log.Count("of _positions is missing"), 1u);
    ASSERT_TRUE(GameModel::teamAlive);
    EXPECT_EQ(*GameModel::teamAlive, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(EnemySpawnerTest, EachArmyShowsItsFirstAreaItsSecondOrBoth) {
    const struct {
        const char* name;
        std::vector<float> draws;  // red r (and r'), then blue r (and r')
        bool shown[4];             // Red1, Red2, Blue1, Blue2
    } cases[] = {
        {"first alone on r above 0.5", {0.51f, 0.51f}, {true, false, true, false}},
        {"both on r' at most 0.5", {0.5f, 0.5f, 0.2f, 0.0f}, {true, true, true, true}},
        {"second alone on r' above 0.5", {0.5f, 0.51f, 0.0f, 0.9f}, {false, true, false, true}},
        {"each army draws for itself", {0.9f, 0.3f, 0.7f}, {true, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        MakeSpawner({}, c.draws);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(areas[i]->ActiveSelf(), c.shown[i]) << "area " << i;
    }
}

TEST_F(EnemySpawnerTest, AnUnsetAreaIsLoggedAndTheOthersAreStillShown) {
    GameObject* o = rt.CreateObject("Spawner");
    auto* s = o->AddComponent<EnemySpawner>();
    GameObject* red2 = rt.CreateObject("Red2");
    red2->SetActive(false);
    s->_spawnAreaRed2 = red2;
    Script({0.5f, 0.5f, 0.9f});  // red: both; blue: the first, which is unset too
    engine::LogCapture log;
    rt.Step();
    EXPECT_TRUE(red2->ActiveSelf());
    EXPECT_EQ(log.Count("_spawnAreaRed1 is not set"), 1u);
    EXPECT_EQ(log.Count("_spawnAreaBlue1 is not set"), 1u);
}

TEST_F(EnemySpawnerTest, OutsideSurvivalItStartsItselfInSurvivalItWaitsForTheController) {
    const struct {
        const char* scene;
        bool listCreated;
        int attempts;  // the per-frame attempt on the first frame, then the wave of five on the next
    } cases[] = {
        {"Survival", false, 0},
        {"Arena", true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Fresh(c.scene);
        MakeSpawner({Point({0, 0, 300})});
        EXPECT_EQ(GameModel::enemies.has_value(), c.listCreated);
        rt.Step();
        EXPECT_EQ(GameModel::spawnCounter, c.attempts);
    }
}

// ---- the initial wave ----

TEST_F(EnemySpawnerTest, TheInitialWaveIsFiveAttemptsExceptForANewPlayerInEasyMode) {
    const struct {
        const char* name;
        bool easy;
        int zombiesKilled;
        int live;
        size_t soldiers;
    } cases[] = {
        {"hard mode", false, 0, 0, 5},
        {"easy mode with 13 lifetime kills", true, 13, 0, 0},
        {"easy mode with 14 lifetime kills", true, 14, 0, 5},
        {"the live-enemy cap does not hold the wave back", false, 0, 12, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        GameModel::SetEasyMode(c.easy);
        GameModel::SetZombiesKilled(c.zombiesKilled);
        MakePlayer();
        MakeSpawner({Point({0, 0, 300}), Point({300, 0, 0})});
        FillLiveList(c.live, 0);
        const int before = GameModel::spawnCounter;
        spawner->SpawnInitialWave();
        EXPECT_EQ(GameModel::spawnCounter - before, static_cast<int>(c.soldiers));
        EXPECT_EQ(SoldierCount(), c.soldiers);
    }
}

// ---- one attempt: the point search and the distance rules ----

TEST_F(EnemySpawnerTest, TheDrawnPointMustLieFarEnoughFromTheSoldierAndItsFrontPoint) {
    const std::optional<Vector3> origin = Vector3{0, 0, 0}, ahead = Vector3{0, 0, 5}, none;
    const struct {
        const char* name;
        Vector3 point;
        std::optional<Vector3> soldier;
        std::optional<Vector3> front;
        int draws;             // the point search, and the army's pick when a soldier comes
        const char* lastDist;  // in the new soldier's name; null: no soldier
    } cases[] = {
        {"z 150 is taken without a distance test", {0, 0, 150}, origin, ahead, 2, "0"},
        {"a near-side point beyond 150 is taken and measured", {0, 0, -162.5f}, origin, ahead, 2, "162.5"},
        {"exactly 150 away is not beyond 150", {0, 0, -150}, origin, ahead, 16, "0"},
        {"a near-side point within 150: fifteen draws, then the last", {0, 0, -100}, origin, ahead, 16, "0"},
        {"exactly 80 from the soldier is too near", {0, 0, -80}, origin, ahead, 15, nullptr},
        {"too near the front point alone", {0, 0, -100}, origin, Vector3{0, 0, -30}, 15, nullptr},
        {"no soldier player", {0, 0, 150}, none, ahead, 1, nullptr},
        {"no soldier player: a near-side point is never taken", {0, 0, -162.5f}, none, ahead, 15, nullptr},
        {"no front point", {0, 0, 150}, origin, none, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        MakePlayer(c.soldier, c.front);
        MakeSpawner({Point(c.point)});
        Script(std::vector<float>(static_cast<size_t>(c.draws), 0.5f));
        AttemptOnce();
        EXPECT_TRUE(UsedExactlyTheScript());
        EXPECT_EQ(GameModel::spawnCounter, 1);
        const std::vector<GameObject*> red = Soldiers("EnemyRed");
        if (!c.lastDist) {
            EXPECT_EQ(SoldierCount(), 0u);
            EXPECT_EQ(GameModel::redSpawned, 0);
            continue;
        }
        ASSERT_EQ(red.size(), 1u);
        EXPECT_EQ(red[0]->Name(), std::string("EnemyRed (Clone)Index 0 lastDist = ") + c.lastDist);
        EXPECT_TRUE(SamePlace(red[0]->GetTransform().Position(), c.point));
        EXPECT_EQ(GameModel::redSpawned, 1);
    }
}

TEST_F(EnemySpawnerTest, TheSoldierStandsAtItsArmysPointWhichIsNotMeasuredAgainstThePlayer) {
    MakePlayer();
    ObjectRef far = Point({300, 0, 0});
    ObjectRef near = Point({0, 0, 10});
    MakeSpawner({far, near});
    Script({0.25f, 0.75f});  // the search takes the far point; the red army's pick the near one
    AttemptOnce();
    const std::vector<GameObject*> red = Soldiers("EnemyRed");
    ASSERT_EQ(red.size(), 1u);
    EXPECT_TRUE(SamePlace(red[0]->GetTransform().Position(), {0, 0, 10}));
    EXPECT_EQ(red[0]->Name(), "EnemyRed (Clone)Index 0 lastDist = 300");
}

// ---- the army and the per-army caps ----

TEST_F(EnemySpawnerTest, TheSoldierJoinsTheSmallerArmyUpToTwentyPerArmyAndMatch) {
    enum Army { None = 0, Blue = 1, Red = 2 };
    const struct {
        const char* name;
        int blueAlive, redAlive;
        int blueSpawned, redSpawned;
        Army army;
    } cases[] = {
        {"blue behind", 1, 2, 0, 0, Blue},
        {"equal numbers go red", 2, 2, 0, 0, Red},
        {"red behind", 3, 2, 0, 0, Red},
        {"blue behind with its 20th soldier to come", 1, 2, 19, 0, Blue},
        {"blue behind but full", 1, 2, 20, 0, Red},
        {"both full", 1, 2, 20, 20, None},
        {"red full and blue not behind", 2, 2, 0, 20, None},
        {"none alive and red's 20th to come", 0, 0, 0, 19, Red},
    };
    const Vector3 bluePoint{0, 0, 300}, redPoint{300, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        MakePlayer();
        MakeSpawner({Point(bluePoint), Point(redPoint)});
        GameModel::teamAlive = std::array<int, 3>{0, c.blueAlive, c.redAlive};
        GameModel::blueSpawned = c.blueSpawned;
        GameModel::redSpawned = c.redSpawned;
        GameModel::spawnCounter = 41;
        Script(c.army == None ? std::vector<float>{0.25f} : std::vector<float>{0.25f, 0.5f});
        AttemptOnce();
        EXPECT_TRUE(UsedExactlyTheScript());
        EXPECT_EQ(GameModel::spawnCounter, 42);
        EXPECT_EQ(GameModel::blueSpawned, c.blueSpawned + (c.army == Blue ? 1 : 0));
        EXPECT_EQ(GameModel::redSpawned, c.redSpawned + (c.army == Red ? 1 : 0));
        EXPECT_EQ(SoldierCount(), c.army == None ? 0u : 1u);
        if (c.army == None) continue;
        const std::vector<GameObject*> made = Soldiers(c.army == Blue ? "EnemyBlue" : "EnemyRed");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_TRUE(SamePlace(made[0]->GetTransform().Position(), c.army == Blue ? bluePoint : redPoint));
        EXPECT_EQ(made[0]->Name(),
                  std::string(c.army == Blue ? "EnemyBlue" : "EnemyRed") + " (Clone)Index 41 lastDist = 0");
    }
}

// ---- the per-frame rule ----

TEST_F(EnemySpawnerTest, PerFrameAttemptsStopAtTenLiveEnemiesWhateverTheMissionsCap) {
    const struct {
        const char* name;
        int live, dead;
        int maxEnemies;
        bool attempts;
    } cases[] = {
        {"nine alive: one more", 9, 0, 0, true},
        {"ten alive: none", 10, 0, 0, false},
        {"ten entries of which two destroyed count as eight", 8, 2, 0, true},
        {"a mission cap of 1 does not lower the limit", 9, 0, 1, true},
        {"a mission cap of 30 does not raise it", 10, 0, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        MakeSpawner({Point({0, 0, 300})});
        GameModel::maxEnemies = c.maxEnemies;
        FillLiveList(c.live, c.dead);
        const int before = GameModel::spawnCounter;
        AttemptOnce();
        EXPECT_EQ(GameModel::spawnCounter - before, c.attempts ? 1 : 0);
    }
}

TEST_F(EnemySpawnerTest, EveryAttemptRestartsTheOneSecondTimerEvenWithoutAPlayer) {
    MakeSpawner({Point({0, 0, 300})});
    GameModel::enemies.emplace();
    rt.Run(20);  // 5 s of quarter-second frames: attempts on the 1st, 6th, 11th and 16th
    EXPECT_EQ(GameModel::spawnCounter, 4);
    EXPECT_EQ(SoldierCount(), 0u);
}

TEST_F(EnemySpawnerTest, PerFrameAttemptsEndFifteenSecondsAfterTheSceneLoadedButTheWaveStillComes) {
    const struct {
        const char* name;
        int framesBefore;  // frames without a live list; the next one is the decisive frame
        int attempts;
    } cases[] = {
        {"at 14.75 s", 58, 1},
        {"at 15.0 s", 59, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        MakeSpawner({Point({0, 0, 300})});  // the first of those frames
        rt.Run(c.framesBefore - 1);
        AttemptOnce();
        EXPECT_EQ(GameModel::spawnCounter, c.attempts);

        const int before = GameModel::spawnCounter;
        spawner->StartSpawn();
        rt.Step();
        EXPECT_EQ(GameModel::spawnCounter - before, 5);
    }
}

TEST_F(EnemySpawnerTest, DisablingStopsPerFrameAttemptsButTheScheduledWaveAndPruneStillRun) {
    MakeSpawner({Point({0, 0, 300})});
    FillLiveList(0, 1);    // one entry whose enemy is gone
    Script({0.0f, 0.5f});  // the wave after 0.01 s, the prune after 1.5 s
    spawner->StartSpawn();
    engine::Random::ClearScript();
    spawner->SetEnabled(false);

    rt.Run(5);                              // 1.25 s
    EXPECT_EQ(GameModel::spawnCounter, 5);  // the wave alone
    ASSERT_TRUE(GameModel::enemies);
    EXPECT_EQ(GameModel::enemies->size(), 1u);
    rt.Step();  // 1.5 s
    EXPECT_TRUE(GameModel::enemies->empty());

    rt.Run(12);
    EXPECT_EQ(GameModel::spawnCounter, 5);
    // Back on, the count-down goes on from the 1 s the wave's last attempt set.
    spawner->SetEnabled(true);
    rt.Run(4);
    EXPECT_EQ(GameModel::spawnCounter, 5);
    rt.Step();
    EXPECT_EQ(GameModel::spawnCounter, 6);
}

// ---- nothing to draw from ----

TEST_F(EnemySpawnerTest, AnAttemptWithNoPointToDrawLogsOneLineAndCreatesNothing) {
    struct PointSpec {
        Vector3 at;
        bool active;
        bool goneAfterSorting;
    };
    const struct {
        const char* name;
        std::vector<PointSpec> points;
        int blueAlive, redAlive;
        const char* logged;
    } cases[] = {
        {"no spawn point at all", {}, 0, 0, "_positions holds no spawn point"},
        {"no active red point",
         {{{0, 0, 300}, true, false}, {{300, 0, 0}, false, false}},
         0,
         0,
         "_teamPositions2 (red) holds no active spawn point"},
        {"no active blue point",
         {{{0, 0, 300}, false, false}, {{300, 0, 0}, true, false}},
         0,
         1,
         "_teamPositions1 (blue) holds no active spawn point"},
        {"the army's point has gone",
         {{{0, 0, 300}, true, false}, {{300, 0, 0}, true, true}},
         0,
         0,
         "drawn from _teamPositions2 (red) has gone"},
        {"every point drawn has gone", {{{300, 0, 0}, true, true}}, 0, 0, "drawn from _positions has gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        MakePlayer();
        std::vector<ObjectRef> points;
        std::vector<GameObject*> doomed;
        for (const PointSpec& p : c.points) {
            GameObject* o = Point(p.at, p.active);
            points.push_back(o);
            if (p.goneAfterSorting) doomed.push_back(o);
        }
        MakeSpawner(points);
        for (GameObject* o : doomed) rt.Destroy(o);
        rt.Step();  // applies the destruction; no live list yet, so no attempt
        GameModel::teamAlive = std::array<int, 3>{0, c.blueAlive, c.redAlive};
        Script({0.25f, 0.5f});  // the search's first point; then the army's pick, where there is one

        engine::LogCapture log;
        AttemptOnce();
        EXPECT_EQ(log.Count("EnemySpawner"), 1u);
        EXPECT_EQ(log.Count(c.logged), 1u);
        EXPECT_EQ(SoldierCount(), 0u);
        EXPECT_EQ(GameModel::spawnCounter, 1);
        EXPECT_EQ(GameModel::blueSpawned + GameModel::redSpawned, 0);
    }
}

}  // namespace
