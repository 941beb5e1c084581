// The shipped scenes' look and furniture as a player meets them: the arena's background and obstacle set
// (laid out inside the arena, walkable for the armies, built into the navigation mesh once and kept
// across restarts), a zombie standing on a mound, and the hub's and the tutorial's headset visuals, gate
// and music.
#include <gtest/gtest.h>

#include "game/GameTestTypes.h"

#include <string>
#include <vector>

#include "behaviours/EnvironmentVariants.h"
#include "combat/ObstacleGeneration.h"
#include "core/DeviceCheck.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Navigation.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

// Every test gets its own database and runtime, but GameModel and the random script are
// process-wide, so both are reset before and after each test to keep one from steering the next.
class EnvironmentScenesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameModel::ResetProcessState();
        engine::Random::ClearScript();
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        // The services must be in the runtime before a scene is loaded; the arena test fetches its
        // NavigationWorld from there.
        engine::InstallEngineServices(rt);
    }
    void TearDown() override {
        engine::Random::ClearScript();
        GameModel::ResetProcessState();
    }

    // Turns seconds into frames at 72 a second and drops the fraction: 0.5 gives 36 frames, 0.2
    // gives 14.
    void RunFor(float seconds) { rt.Run(static_cast<int>(seconds * 72)); }

    // Every obstacle of the set standing in the scene, by generator.
    std::vector<GameObject*> Obstacles() const {
        // The set has two levels, generators and their obstacles. Obstacles already marked for
        // destruction are left out, and without a set the result is empty.
        std::vector<GameObject*> out;
        GameObject* set = rt.Find(TerrainVisuals::kObstacleSetName);
        if (!set) return out;
        for (GameObject* generator : set->GetTransform().Children())
            for (GameObject* obstacle : generator->GetTransform().Children())
                if (!obstacle->IsDestroyPending()) out.push_back(obstacle);
        return out;
    }

    // Whether an army's stickman could walk from one spawn ground to the other.
    bool Walkable(Vector3 from, Vector3 to) {
        // A throwaway agent only plans the route; no frame runs, so it never moves.
        GameObject* o = rt.CreateObject("Walker");
        o->GetTransform().SetPosition(from);
        auto* agent = o->AddComponent<engine::NavMeshAgent>();
        bool planned = agent->IsOnNavMesh() && agent->SetDestination(to);
        // Copied out before the walker, which owns the agent, is destroyed.
        std::optional<Vector3> reached = agent->Destination();
        rt.Destroy(o);
        // A plan that ends 1 unit or more from the target counts as not walkable, even if
        // SetDestination accepted it.
        return planned && reached && engine::Distance(*reached, to) < 1.0f;
    }

    // Declared before the runtime, which keeps a pointer to it; members are destroyed in reverse
    // order, so the database outlives its user.
    engine::ContentDatabase db{TARNVALE_CONTENT, game_test::GameTypes()};
    engine::Runtime rt{game_test::GameTypes(), &db};  // the game's own frame time
};

}  // namespace

TEST_F(EnvironmentScenesTest, TheArenaLaysOutItsObstacleSetInsideItsWallsWalkableAndBuiltOnce) {
    struct Case {
        int matchesPlayed;
        float draw;
        BackgroundType variant;
    };
    // With no match played the background is A without a draw; after one match a draw of 0.9 gives
    // B. Both cases share one runtime, so the second also shows the set of A giving way to that of
    // B.
    for (const Case& c : {Case{0, 0, BackgroundType::A}, Case{1, 0.9f, BackgroundType::B}}) {
        SCOPED_TRACE(MemberName(c.variant));
        GameModel::teamMatchesPlayed = c.matchesPlayed;
        const float draw[] = {c.draw};
        ASSERT_TRUE(rt.LoadSceneNow("Survival"));
        // Scripted after the load and before the first frame, so the value is there for the draw
        // made while the frames run. The first case scripts no values.
        engine::Random::Script(draw, c.matchesPlayed ? 1 : 0);
        auto* nav = rt.GetService<engine::NavigationWorld>();
        rt.Run(3);
        // The baseline is taken after three frames, before the obstacles' solids have come in, so
        // the build they cause is counted below.
        const int builds = nav->BuildCount();
        EXPECT_EQ(GameModel::backgroundType, c.variant);
        EXPECT_EQ(engine::RenderSettings::Current().fog, c.variant == BackgroundType::A);
        GameObject* set = rt.Find(TerrainVisuals::kObstacleSetName);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetComponent<ObstacleGeneratorRoot>()->BackgroundType, c.variant);
        EXPECT_EQ(set->GetTransform().Position(), TerrainVisuals::kObstacleSetPlace);

        RunFor(1);
        // The tidy-ups have thinned the rows; what stands is solid, inside the walls, at the ground.
        const std::vector<GameObject*> obstacles = Obstacles();
        // Also keeps the loop below from passing over an empty list.
        EXPECT_GE(obstacles.size(), 20u);
        for (GameObject* o : obstacles) {
            SCOPED_TRACE(o->Name());
            const Vector3 at = o->GetTransform().Position();
            EXPECT_LT(std::abs(at.x), 148.0f);
            EXPECT_GT(at.z, 2.0f);
            EXPECT_LT(at.z, 298.0f);
            EXPECT_LE(at.y, 4.3f + 0.001f);
            GameObject* solid = o->GetTransform().Find("Solid/Box");
            ASSERT_NE(solid, nullptr);
            EXPECT_TRUE(solid->ActiveInHierarchy());
        }
        // One new mesh once the solids came in, and none while they stand.
        EXPECT_EQ(nav->BuildCount() - builds, 1);
        RunFor(1);
        EXPECT_EQ(nav->BuildCount() - builds, 1);
        // Two routes along the length of the arena and one slanting across it, so a row of
        // obstacles closing off a side would be noticed.
        EXPECT_TRUE(Walkable({-30, 4, 30}, {-30, 4, 270}));
        EXPECT_TRUE(Walkable({60, 4, 25}, {60, 4, 275}));
        EXPECT_TRUE(Walkable({-120, 4, 100}, {120, 4, 190}));

        // A restart of the arena keeps the layout, and its mesh comes from the cache.
        const engine::NavigationCacheStatistics before = engine::NavigationWorld::CacheStatistics();
        // A reference rather than a plain pointer, since it can tell after the reload whether the
        // obstacle still exists.
        engine::ObjectRef first = obstacles.front();
        ASSERT_TRUE(rt.LoadSceneNow("Survival"));
        // The same draw is supplied again so that the restart picks the same background; another
        // one would call for another set.
        engine::Random::Script(draw, c.matchesPlayed ? 1 : 0);
        RunFor(1);
        EXPECT_TRUE(first);
        EXPECT_EQ(Obstacles().size(), obstacles.size());
        // These statistics are shared by the process, not tied to one scene, so an unchanged build
        // count means the restart built no new mesh.
        EXPECT_EQ(engine::NavigationWorld::CacheStatistics().builds, before.builds);
    }
}

TEST_F(EnvironmentScenesTest, AZombieOnAMoundShowsItsBodyHigher) {
    ASSERT_TRUE(rt.LoadSceneNow("Survival"));
    rt.Run(3);
    GameObject* mound = rt.FindByPath("Mounds/Mound0");
    ASSERT_NE(mound, nullptr);
    auto body = [&](Vector3 at) {
        GameObject* zombie =
            rt.Instantiate(rt.LoadTemplate("Game/Zombie"), at, engine::Quaternion::Identity());
        return engine::ObjectRef(zombie->GetTransform().Find("Body"));
    };
    // The same template is placed twice, on the mound and on plain ground, so the height of the
    // body can differ only through the place.
    engine::ObjectRef onMound = body(mound->GetTransform().Position() + Vector3{0, -0.125f, 0});
    engine::ObjectRef onGround = body({-25, 4, 120});
    rt.Run(10);
    // Checked before use, as ten frames have passed in which a zombie could have been removed.
    ASSERT_TRUE(onMound && onGround);
    // The body is 0.25 higher within its zombie on the mound: -0.7 against -0.95.
    EXPECT_FLOAT_EQ(onMound->GetTransform().LocalPosition().y, -0.7f);
    EXPECT_FLOAT_EQ(onGround->GetTransform().LocalPosition().y, -0.95f);
}

TEST_F(EnvironmentScenesTest, TheHubAndTheTutorialShowTheHeadsetsModelAndItsControlsHint) {
    struct Case {
        const char* scene;
        const char* model;
        bool oculusGo;
    };
    for (const Case& c : {Case{"MainMenu", "Oculus_Go", true}, Case{"Tutorial", "GearVR_R323", false}}) {
        SCOPED_TRACE(c.scene);
        // The model has to be set before the scene loads, so that its objects find it when they
        // start.
        rt.App().SetHeadset("Headset", c.model);
        ASSERT_TRUE(rt.LoadSceneNow(c.scene));
        RunFor(0.5f);
        EXPECT_EQ(DeviceCheck::IsOculusGo, c.oculusGo);
        EXPECT_EQ(rt.FindByPath("HeadsetLabel")->GetComponent<engine::Text>()->GetText(), c.model);
        // Exactly one of the two hints may be switched on, hence the opposite expectations.
        EXPECT_EQ(rt.FindByPath("ControlsHint/OculusGo")->ActiveSelf(), c.oculusGo);
        EXPECT_EQ(rt.FindByPath("ControlsHint/GearVR")->ActiveSelf(), !c.oculusGo);
    }
}

TEST_F(EnvironmentScenesTest, TheHubsSceneButtonOpensTheGateAndTheMusicPlaysOnIntoTheArena) {
    ASSERT_TRUE(rt.LoadSceneNow("MainMenu"));
    RunFor(0.5f);
    GameObject* music = rt.Find(CreateMusic::kMusicName);
    ASSERT_NE(music, nullptr);
    GameObject* bars = rt.FindByPath("Gate/Closed/Bars");
    // The gate has to start closed, or the later check that the bars are gone would prove nothing.
    ASSERT_TRUE(bars->ActiveInHierarchy());
    // Puts the player right on the button instead of walking there; the 14 frames that follow are
    // enough for the press to register.
    rt.FindByPath("Player")->GetTransform().SetPosition(rt.FindByPath("PressMe")->GetTransform().Position());
    RunFor(0.2f);
    EXPECT_TRUE(
        rt.FindByPath("Gate")->GetComponent<engine::Animator>()->IsInState(GateActivator::kOpenState));
    // The animator enters the open state first; the closed bars are exchanged for the opened ones
    // within the next second.
    RunFor(1);
    EXPECT_FALSE(bars->ActiveInHierarchy());
    EXPECT_TRUE(rt.FindByPath("Gate/Opened/Bars")->ActiveInHierarchy());

    ASSERT_TRUE(rt.LoadSceneNow("Survival"));
    rt.Run(3);
    // The same object, not merely one of the same name: the music was carried over the scene
    // change and not started anew.
    EXPECT_EQ(rt.Find(CreateMusic::kMusicName), music);
}
