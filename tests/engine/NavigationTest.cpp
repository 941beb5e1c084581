// Navigation: the mesh built from floor and obstacle colliders, agent placement, paths, steering,
// rebuilds and the mesh cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// At this rate Run(72) is one second of game time and Run(36) half a second; the frame counts
// below rest on it.
constexpr float kFrame = 1.0f / 72.0f;  // the runtime's default fixed frame time

// Height is left out, so tests that use this check y on its own with a tighter tolerance.
float Horizontal(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// One runtime with every engine service, and helpers to lay out floors, obstacles and agents.
class NavScene {
  public:
    // The order matters: the types are registered before the database and the runtime receive the
    // registry, and the services are installed before the navigation world is fetched from them.
    explicit NavScene(bool withContent = false) {
        RegisterEngineTypes(reg);
        // The folder does not exist, so scenes come from the text a test adds itself.
        if (withContent) content = std::make_unique<ContentDatabase>("/nonexistent", reg);
        rt = std::make_unique<Runtime>(reg, content.get());
        InstallEngineServices(*rt);
        nav = rt->GetService<NavigationWorld>();
    }

    // A box; `top` is the height of its upper face.
    BoxCollider* Box(const std::string& name, Vector3 center, Vector3 size, bool floor,
                     Quaternion rotation = Quaternion::Identity()) {
        GameObject* o = rt->CreateObject(name);
        o->GetTransform().SetPosition(center);
        o->GetTransform().SetRotation(rotation);
        auto* box = o->AddComponent<BoxCollider>();
        box->_size = size;
        // The flags are written after AddComponent, when the collider is already part of the
        // runtime. A box is either a floor or an obstacle here, not both and not neither.
        box->_navigationFloor = floor;
        box->_navigationObstacle = !floor;
        return box;
    }
    // A floor slab one unit thick whose top is at `top`, spanning x0..x1 and z0..z1.
    BoxCollider* Floor(float x0, float x1, float z0, float z1, float top = 0,
                       const std::string& name = "Floor") {
        // Floor(-10, 10, -10, 10) becomes a box centred at (0, -0.5, 0) with size (20, 1, 20), so
        // its upper face lies at 0.
        return Box(name, {(x0 + x1) / 2, top - 0.5f, (z0 + z1) / 2}, {x1 - x0, 1, z1 - z0}, true);
    }
    NavMeshAgent* Agent(Vector3 position, float speed = 3.5f, const std::string& name = "Agent") {
        GameObject* o = rt->CreateObject(name);
        o->GetTransform().SetPosition(position);
        // The position is set before the component is added, because an agent is placed on the
        // mesh when it becomes enabled; the other way round it would be placed from the origin.
        auto* agent = o->AddComponent<NavMeshAgent>();
        agent->_speed = speed;
        return agent;
    }

    // Steps until `done` holds (checked after each frame) or the time runs out; true if it held.
    bool RunUntil(const std::function<bool()>& done, float seconds,
                  const std::function<void()>& eachFrame = {}) {
        // The cast truncates to whole frames. A step comes before the first check, so a condition
        // that already holds still costs one frame.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            rt->Step();
            // This runs before the check, so the frame in which the condition becomes true is
            // sampled too, and a goal asked for here has taken effect when `done` looks.
            if (eachFrame) eachFrame();
            if (done()) return true;
        }
        return false;
    }

    // Members are destroyed in reverse order: the runtime goes first, then the content and the
    // registry it was given. `nav` is a plain pointer to the runtime's service and is valid as
    // long as `rt` lives.
    Registry reg;
    std::unique_ptr<ContentDatabase> content;
    std::unique_ptr<Runtime> rt;
    NavigationWorld* nav = nullptr;
};

Vector3 PositionOf(const Component* c) {
    return c->GetTransform().Position();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Placement: where an enabled agent ends up, and whether it counts as on the mesh

TEST(NavigationPlacement, AgentsArePutOnTheNearestMeshPointOnlyWithinReach) {
    struct Case {
        const char* name;
        Vector3 start;
        bool on;
        float floorY;    // expected object height when on
        float maxShift;  // how far it may be moved sideways onto the mesh
    };
    // Floor A spans -10..10 (its mesh stops half a unit inside, the agent radius); floor B has its top at
    // an odd height that no cell boundary meets.
    const Case cases[] = {
        {"on the floor", {2, 0, 3}, true, 0, 0},
        {"a little above the floor", {2, 0.8f, 3}, true, 0, 0},
        {"beside the mesh edge", {9.8f, 0, 0}, true, 0, 0.5f},
        {"near the mesh corner", {9.7f, 0, 9.7f}, true, 0, 0.9f},
        {"on a floor at an odd height", {40, 0.37f, 1}, true, 0.37f, 0},
        {"beyond the placement radius", {12.5f, 0, 0}, false, 0, 0},
        // Detour finds the corner polygon for this one: its search box reaches it, the point does not.
        {"diagonally beyond the corner", {10.4f, 0, 10.4f}, false, 0, 0},
        {"far above the floor", {2, 5, 3}, false, 0, 0},
        {"below the floor", {2, -2.5f, 3}, false, 0, 0},
        {"on top of a tall obstacle", {-5, 2, -5}, false, 0, 0},
    };
    // Each case gets a new scene, so no agent or mesh placement carries over. The mesh ends at 9.5
    // on each side: 9.8 is 0.3 away and within reach, while (10.4, 10.4) is 0.9 away on each axis
    // but 1.27 in a straight line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavScene s;
        s.Floor(-10, 10, -10, 10);
        // The centre at 0.37 - 0.5 and the half height of 0.5 put the top at 0.37.
        s.Box("B", {40, 0.37f - 0.5f, 0}, {10, 1, 10}, true);
        s.Box("Crate", {-5, 1, -5}, {4, 2, 4}, false);  // obstacles only block, even where they are flat
        LogCapture log;
        NavMeshAgent* a = s.Agent(c.start);
        // No frame has run since the floors were made, so the mesh must already be available when
        // an agent is enabled or asked about it, not at the next step.
        ASSERT_EQ(a->IsOnNavMesh(), c.on);
        Vector3 p = PositionOf(a);
        if (c.on) {
            EXPECT_NEAR(p.y, c.floorY, 1e-3f);
            // The allowance covers the way back to the mesh: from the corner case at (9.7, 9.7) to
            // (9.5, 9.5) is about 0.28, under its 0.9. Cases with 0 may not be moved sideways at
            // all.
            EXPECT_LE(Horizontal(p, c.start), c.maxShift + 1e-4f);
        } else {
            // Off the mesh: left where it was, and destinations change nothing.
            EXPECT_EQ(p, c.start);
            EXPECT_FALSE(a->SetDestination({0, 0, 0}));
            s.rt->Run(30);
            EXPECT_EQ(PositionOf(a), c.start);
            EXPECT_FALSE(a->IsOnNavMesh());
            EXPECT_FALSE(a->HasPath());
        }
        // Failing to be placed is an ordinary result and writes nothing to the log. The message is
        // evaluated just on failure, so front() is not called on an empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
}

TEST(NavigationPlacement, AnAgentEnabledBeforeAnyFloorIsPlacedWhenTheMeshIsBuilt) {
    NavScene s;
    NavMeshAgent* a = s.Agent({1, 0.2f, 1});
    EXPECT_FALSE(a->IsOnNavMesh());
    s.Floor(-5, 5, -5, 5);
    // The step notices the new floor, builds the mesh and places agents that are still waiting,
    // which brings this one from 0.2 down to 0.
    s.rt->Step();
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_NEAR(PositionOf(a).y, 0, 1e-3f);
}

TEST(NavigationPlacement, ADisabledAgentIsNeverOnTheMesh) {
    struct Case {
        const char* name;
        // Each pair undoes itself: `on` must reverse exactly what `off` did, through the agent,
        // its object or its parent, because the end of the test expects the agent back on the
        // mesh.
        std::function<void(NavMeshAgent&, GameObject&parent)> off, on;
    };
    const Case cases[] = {
        {"agent disabled", [](NavMeshAgent& a, GameObject&) { a.SetEnabled(false); },
         [](NavMeshAgent& a, GameObject&) { a.SetEnabled(true); }},
        {"object deactivated", [](NavMeshAgent& a, GameObject&) { a.GetGameObject().SetActive(false); },
         [](NavMeshAgent& a, GameObject&) { a.GetGameObject().SetActive(true); }},
        {"parent deactivated", [](NavMeshAgent&, GameObject& p) { p.SetActive(false); },
         [](NavMeshAgent&, GameObject& p) { p.SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavScene s;
        s.Floor(-10, 10, -10, 10);
        GameObject* parent = s.rt->CreateObject("Squad");
        NavMeshAgent* a = s.Agent({-5, 0, 0});
        a->GetTransform().SetParent(parent);
        ASSERT_TRUE(a->IsOnNavMesh());
        ASSERT_TRUE(a->SetDestination({5, 0, 0}));
        // The agent is under way when it is switched off, so the checks below show that a path in
        // progress is dropped.
        s.rt->Run(10);

        c.off(*a, *parent);
        EXPECT_FALSE(a->IsOnNavMesh());
        EXPECT_FALSE(a->HasPath());
        EXPECT_FALSE(a->SetDestination({5, 0, 5}));
        Vector3 held = PositionOf(a);
        s.rt->Run(20);
        EXPECT_EQ(PositionOf(a), held);
        // A rebuild places enabled agents only.
        s.Floor(10, 20, -10, 10, 0, "More");
        // The second floor forces a rebuild while the agent is off; placing every known agent at
        // that moment would put it back on the mesh.
        s.rt->Step();
        EXPECT_FALSE(a->IsOnNavMesh());

        c.on(*a, *parent);
        // There is no step in between: enabling places the agent at once.
        EXPECT_TRUE(a->IsOnNavMesh());
        EXPECT_FALSE(a->HasPath());  // a re-enabled agent starts without a destination
    }
}

TEST(NavigationPlacement, SamplePositionFindsTheFloorSurfaceWithinTheDistance) {
    struct Case {
        const char* name;
        Vector3 query;
        float maxDistance;
        std::optional<Vector3> expected;
    };
    const Case cases[] = {
        {"above the floor", {1, 0.5f, 1}, 1, Vector3{1, 0, 1}},
        {"too high above", {1, 3, 1}, 1, std::nullopt},
        {"beside the mesh", {10.5f, 0, 0}, 1.5f, Vector3{9.5f, 0, 0}},
        {"too far beside", {12, 0, 0}, 1, std::nullopt},
    };
    // One scene serves all the cases because a query changes nothing. It has to stay alive through
    // the loop, since SamplePosition is static and takes no world as an argument.
    NavScene s;
    s.Floor(-10, 10, -10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mesh ends at 9.5, so from x 10.5 the nearest point is 1 away and within 1.5, while
        // from x 12 it is 2.5 away and out of the allowed 1.
        std::optional<Vector3> p = NavigationWorld::SamplePosition(c.query, c.maxDistance);
        ASSERT_EQ(p.has_value(), c.expected.has_value());
        // Both are empty here, as the line above has checked, so there is no position to compare.
        if (!p) continue;
        EXPECT_NEAR(p->y, c.expected->y, 1e-3f);
        EXPECT_LE(Horizontal(*p, *c.expected), 0.3f);
    }
}

TEST(NavigationPlacement, WithoutANavigationServiceNothingIsOnTheMesh) {
    Registry reg;
    RegisterEngineTypes(reg);
    // Built by hand because NavScene installs the services. Without them the calls below answer
    // false or empty instead of failing, even though a floor is marked.
    Runtime rt(reg);  // no services installed
    GameObject* floor = rt.CreateObject("Floor");
    floor->AddComponent<BoxCollider>()->_navigationFloor = true;
    auto* a = rt.CreateObject("Agent")->AddComponent<NavMeshAgent>();
    rt.Run(3);
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->SetDestination({1, 0, 0}));
    EXPECT_FALSE(NavigationWorld::SamplePosition({0, 0, 0}, 5).has_value());
}

// ---------------------------------------------------------------------------------------------------------
// Paths

TEST(NavigationPaths, AnAgentWalksAroundAnObstacleToItsGoal) {
    struct Case {
        const char* name;
        std::function<void(NavScene&)> build;
        // Uses the obstacle's own footprint, not widened by the agent's radius, so it reports true
        // just for an agent that really walked into the shape.
        std::function<bool(Vector3)> inside;  // the agent's centre is within the obstacle
    };
    const Case cases[] = {
        {"box wall",
         [](NavScene& s) {
             s.Box("Wall", {0, 1, 0}, {1, 2, 10}, false);
         },
         [](Vector3 p) { return std::fabs(p.x) < 0.5f && std::fabs(p.z) < 5; }},
        {"boulder",
         [](NavScene& s) {
             auto* o = s.rt->CreateObject("Boulder");
             o->GetTransform().SetPosition({0, 0.5f, 0});
             auto* sphere = o->AddComponent<SphereCollider>();
             // The centre is 0.5 above the floor, so the circle cut at floor height has a radius
             // of sqrt(9 - 0.25), about 2.96; the inside check uses 2.95.
             sphere->_radius = 3;
             sphere->_navigationObstacle = true;
         },
         [](Vector3 p) { return std::hypot(p.x, p.z) < 2.95f; }},
        // Lying along z and hovering a quarter unit above the floor: it blocks by headroom alone.
        {"low beam",
         [](NavScene& s) {
             auto* o = s.rt->CreateObject("Beam");
             o->GetTransform().SetPosition({0, 1, 0});
             auto* capsule = o->AddComponent<CapsuleCollider>();
             // With its centre at height 1 the underside hangs at 0.25 and the top reaches 1.75.
             // The full height of 12 spans z from -6 to 6.
             capsule->_radius = 0.75f;
             capsule->_height = 12;
             capsule->_direction = 2;
             capsule->_navigationObstacle = true;
         },
         [](Vector3 p) { return std::fabs(p.x) < 0.75f && std::fabs(p.z) < 6; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavScene s;
        s.Floor(-15, 15, -15, 15);
        c.build(s);
        const Vector3 start{-6, 0, 0}, goal{6, 0, 0};
        NavMeshAgent* a = s.Agent(start);
        ASSERT_TRUE(a->SetDestination(goal));
        // The step lets the pending path be planned, so that RemainingDistance measures a real
        // route. The straight line is 12 long, and a plan through the obstacle would stay under
        // 12.5.
        s.rt->Step();
        EXPECT_GT(a->RemainingDistance(), 12.5f) << "the planned path goes around, not through";

        float walked = 0;
        Vector3 last = PositionOf(a);
        bool entered = false;
        // An agent gives up its path on arrival, so a missing path is the sign that it has
        // arrived; the distance to the goal is checked separately below.
        bool arrived = s.RunUntil([&] { return !a->HasPath(); }, 15,
                                  [&] {
                                      Vector3 p = PositionOf(a);
                                      walked += Distance(p, last);
                                      last = p;
                                      // The flag stays set once true, so a single frame inside the
                                      // obstacle fails the test even if the agent ends at its
                                      // goal.
                                      entered = entered || c.inside(p);
                                  });
        ASSERT_TRUE(arrived);
        EXPECT_LE(Distance(PositionOf(a), goal), 0.1f);
        EXPECT_GT(walked, 12.5f);
        EXPECT_FALSE(entered);
    }
}

TEST(NavigationPaths, AnUnreachableGoalLeadsToTheNearestReachablePoint) {
    struct Case {
        const char* name;
        Vector3 goal;
        // Floor A ends at x 0, its mesh at -0.5, and the agent stops another 0.5 inside, at -1.
        // The goal's z of 2 is kept.
        std::optional<Vector3> expected;  // where the agent stops, if a single point
        // For the pen: from its centre to the outer face of a wall is 2, plus 0.5 to the mesh and
        // 0.5 for the agent's stop, which gives 3. It may stop on any side, so just the distance
        // is fixed.
        float goalDistance;               // otherwise: how far from the goal it stops
    };
    // Floor A spans x -10..0, floor B x 3..13 (across a gap). A walled pen on A encloses (-5, 5). The mesh
    // keeps a radius (0.5) from edges and walls, and an agent stops another radius inside it.
    const Case cases[] = {
        {"goal on a floor across a gap", {8, 0, 2}, Vector3{-1, 0, 2}, 0},
        {"goal high above the own floor", {-3, 6, -6}, Vector3{-3, 0, -6}, 0},
        {"goal inside a walled pen", {-5, 0, 5}, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavScene s;
        s.Floor(-10, 0, -10, 10, 0, "A");
        s.Floor(3, 13, -10, 10, 0, "B");
        // The four walls close a square whose outer faces run from x -7 to -3 and z 3 to 7. Floor
        // is left inside, but no route leads to it.
        s.Box("PenW", {-6.75f, 1, 5}, {0.5f, 2, 4}, false);
        s.Box("PenE", {-3.25f, 1, 5}, {0.5f, 2, 4}, false);
        s.Box("PenS", {-5, 1, 3.25f}, {4, 2, 0.5f}, false);
        s.Box("PenN", {-5, 1, 6.75f}, {4, 2, 0.5f}, false);
        LogCapture log;
        NavMeshAgent* a = s.Agent({-5, 0, -5});
        ASSERT_TRUE(a->SetDestination(c.goal));
        ASSERT_TRUE(s.RunUntil([&] { return !a->HasPath(); }, 20));
        Vector3 p = PositionOf(a);
        EXPECT_LT(p.x, 0.01f) << "stays on its own floor";
        EXPECT_NEAR(p.y, 0, 1e-3f);
        if (c.expected) {
            EXPECT_LE(Distance(p, *c.expected), 0.25f);
        } else {
            EXPECT_NEAR(Horizontal(p, c.goal), c.goalDistance, 0.3f);
        }
        // After the walk the destination is the point the agent could reach, not the goal it was
        // given.
        ASSERT_TRUE(a->Destination().has_value());
        EXPECT_LE(Distance(*a->Destination(), p), 0.1f);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(NavigationPaths, TheObjectStaysOnASlopedFloorSurface) {
    NavScene s;
    const Quaternion tilt = Quaternion::Euler(0, 0, 10);
    BoxCollider* ramp = s.Box("Ramp", {0, 1, 0}, {20, 0.5f, 6}, true, tilt);
    const Vector3 n = tilt * Vector3::Up();
    const Vector3 top = PositionOf(ramp) + tilt * Vector3{0, 0.25f, 0};
    // Solves the plane through `top` with normal `n` for y at a given x and z. The 10 degree tilt
    // raises the +x side: at x 7 the surface is about 2.49 high, against about 1.25 in the middle.
    // The division needs n.y to be nonzero, so the ramp may not stand upright.
    auto surface = [&](Vector3 p) { return top.y - (n.x * (p.x - top.x) + n.z * (p.z - top.z)) / n.y; };

    NavMeshAgent* a = s.Agent({-7, surface({-7, 0, 0}), 0});
    ASSERT_TRUE(a->IsOnNavMesh());
    ASSERT_TRUE(a->SetDestination({7, surface({7, 0, 0}), 0}));
    float worst = 0;
    ASSERT_TRUE(s.RunUntil([&] { return !a->HasPath(); }, 10,
                           [&] {
                               Vector3 p = PositionOf(a);
                               // Keeps the largest error of the whole walk, so one frame above or
                               // below the slope is enough to fail, even if the end is right.
                               worst = std::max(worst, std::fabs(p.y - surface(p)));
                           }));
    EXPECT_LT(worst, 2e-3f);
    EXPECT_NEAR(PositionOf(a).x, 7, 0.1f);
}

// ---------------------------------------------------------------------------------------------------------
// Movement

TEST(NavigationMovement, AWrittenSpeedAppliesAtTheNextStep) {
    NavScene s;
    s.Floor(-40, 40, -5, 5);
    NavMeshAgent* a = s.Agent({-35, 0, 0}, 2);
    ASSERT_TRUE(a->SetDestination({35, 0, 0}));
    // Calling this advances the game by one frame; it is a measurement and a step in one. At speed
    // 2 a frame covers 2/72, about 0.028 units.
    auto perFrame = [&] {
        Vector3 before = PositionOf(a);
        s.rt->Step();
        return Distance(PositionOf(a), before);
    };
    s.rt->Run(72);
    EXPECT_NEAR(perFrame(), 2 * kFrame, 0.02f * 2 * kFrame);
    EXPECT_NEAR(a->Velocity().Length(), 2, 0.05f);

    // The speed is a plain field with no setter to announce the change, so the step itself has to
    // pick up the new value.
    a->_speed = 6;
    s.rt->Run(72);  // it speeds up at its acceleration
    EXPECT_NEAR(perFrame(), 6 * kFrame, 0.02f * 6 * kFrame);

    a->_speed = 1;  // slower: at once, not after braking
    // Just one frame has run since the write, so slowing down over several frames would fail here.
    EXPECT_LE(perFrame(), 1 * kFrame * 1.001f);
    EXPECT_LE(a->Velocity().Length(), 1.001f);
}

TEST(NavigationMovement, ANearbyGoalKeepsThePathAndAFartherOnePlansAgain) {
    NavScene s;
    s.Floor(-40, 40, -5, 5);
    s.Box("Wall", {0, 1, 0}, {1, 2, 6}, false);
    NavMeshAgent* a = s.Agent({-30, 0, 0});
    const Vector3 goal{30, 0, 0};
    ASSERT_TRUE(a->SetDestination(goal));
    // Twenty frames are enough for the path to be planned and the agent to move, which gives the
    // checks below a path to keep and a pace to compare.
    s.rt->Run(20);
    ASSERT_TRUE(a->HasPath());
    ASSERT_FALSE(a->PathPending());
    const Vector3 speed = a->Velocity();
    // The goal shifts by about 0.07 units. Game code that follows a nearly still target would
    // otherwise plan again with every call.
    ASSERT_TRUE(a->SetDestination(goal + Vector3{0.05f, 0, 0.05f}));
    EXPECT_FALSE(a->PathPending()) << "within the tolerance: the current path stays";
    EXPECT_EQ(a->Velocity(), speed);
    ASSERT_TRUE(a->SetDestination(goal + Vector3{0, 0, 2}));
    // This must be read before the next step, because the step does the planning and ends the
    // pending state.
    EXPECT_TRUE(a->PathPending());
    s.rt->Step();
    EXPECT_GE(a->Velocity().Length(), speed.Length() * 0.99f) << "re-planning keeps the agent's pace";
}

TEST(NavigationMovement, AFastAgentBrakesAheadOfItsDestination) {
    NavScene s;
    s.Floor(-40, 40, -5, 5);
    NavMeshAgent* a = s.Agent({-20, 0, 0}, 8);
    a->_acceleration = 8;  // four units to stop from full speed
    ASSERT_TRUE(a->SetDestination({0, 0, 0}));
    // Starts well below any x on the route, so the first frame replaces it.
    float farthest = -100;
    ASSERT_TRUE(s.RunUntil([&] { return !a->HasPath(); }, 10,
                           [&] { farthest = std::max(farthest, PositionOf(a).x); }));
    // A further second after arrival: an agent that drops its path while still rolling would pass
    // the goal now, and that counts as overshoot too.
    s.rt->Run(72);
    farthest = std::max(farthest, PositionOf(a).x);
    EXPECT_LE(farthest, 0.1f) << "no overshoot";
    EXPECT_NEAR(PositionOf(a).x, 0, 0.1f);
}

TEST(NavigationMovement, SettingTheDestinationToTheOwnPositionStopsTheAgent) {
    NavScene s;
    s.Floor(-40, 40, -5, 5);
    NavMeshAgent* a = s.Agent({-35, 0, 0}, 4);
    a->_acceleration = 8;
    ASSERT_TRUE(a->SetDestination({35, 0, 0}));
    // At acceleration 8 the speed of 4 is reached after half a second, so after 1.5 seconds the
    // agent is moving at its full pace.
    s.rt->Run(108);
    ASSERT_NEAR(a->Velocity().Length(), 4, 0.05f);

    const Vector3 stopAt = PositionOf(a);
    // Asking for the own position succeeds but leaves no path, so callers can use it as a stop
    // command.
    ASSERT_TRUE(a->SetDestination(stopAt));
    EXPECT_FALSE(a->HasPath());
    // Braking from 4 at 8 takes half a second; two seconds leave plenty of time to stand still
    // before `rest` is taken.
    s.rt->Run(144);
    // It brakes at its acceleration: v^2 / 2a = 1 unit, then stands still.
    EXPECT_LE(Distance(PositionOf(a), stopAt), 1.05f);
    const Vector3 rest = PositionOf(a);
    s.rt->Run(30);
    // Exact equality, since even a tiny creep per frame would show up over time.
    EXPECT_EQ(PositionOf(a), rest);
    EXPECT_EQ(a->Velocity().Length(), 0);
    // Asking again every frame, as game code does, leaves it standing.
    for (int i = 0; i < 30; ++i) {
        a->SetDestination(PositionOf(a));
        s.rt->Step();
    }
    EXPECT_EQ(PositionOf(a), rest);
}

TEST(NavigationMovement, TheAgentTurnsTowardItsTravelAtItsAngularSpeed) {
    NavScene s;
    s.Floor(-30, 30, -5, 5);
    NavMeshAgent* a = s.Agent({-25, 0, 0});
    a->_angularSpeed = 90;
    // A high acceleration gives the agent a clear travel direction almost at once, so the turn is
    // limited by the angular speed alone.
    a->_acceleration = 100;
    ASSERT_TRUE(a->SetDestination({25, 0, 0}));  // due +x; the object faces +z
    // 36 frames at 90 degrees per second give 45. The next 54 frames would add 67.5, but the turn
    // stops at 90, where the agent faces its travel. The tolerance of 2.5 is two frames of
    // turning.
    s.rt->Run(36);                               // half a second
    EXPECT_NEAR(a->GetTransform().EulerAngles().y, 45, 2.5f);
    s.rt->Run(54);
    EXPECT_NEAR(a->GetTransform().EulerAngles().y, 90, 0.5f);
    const Vector3 up = a->GetTransform().Up();
    EXPECT_NEAR(up.y, 1, 1e-5f) << "yaw only";
}

TEST(NavigationMovement, AgentsWalkingHeadOnPassEachOther) {
    NavScene s;
    s.Floor(-10, 10, -5, 5);
    NavMeshAgent* west = s.Agent({-5, 0, 0}, 3.5f, "West");
    NavMeshAgent* east = s.Agent({5, 0, 0}, 3.5f, "East");
    ASSERT_TRUE(west->SetDestination({5, 0, 0}));
    ASSERT_TRUE(east->SetDestination({-5, 0, 0}));
    // Both start on the same line with exactly opposite goals. The smallest distance of the whole
    // walk is kept; touching circles would be 1 apart, and 0.8 allows a slight overlap while they
    // pass.
    float closest = 100;
    bool both =
        s.RunUntil([&] { return !west->HasPath() && !east->HasPath(); }, 15,
                   [&] { closest = std::min(closest, Distance(PositionOf(west), PositionOf(east))); });
    ASSERT_TRUE(both);
    EXPECT_GT(closest, 0.8f) << "radii 0.5 each: they steer around each other";
    EXPECT_LE(Distance(PositionOf(west), {5, 0, 0}), 0.3f);
    EXPECT_LE(Distance(PositionOf(east), {-5, 0, 0}), 0.3f);
}

TEST(NavigationMovement, ACrowdLargerThanItsFirstCapacityKeepsEveryAgentWalking) {
    NavScene s;
    s.Floor(-30, 30, -30, 30);
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> starts;
    for (int i = 0; i < 150; ++i) {
        // Rows of 25 with 2 units between neighbours: agent 0 stands at (-25, -25) and agent 149
        // at (23, -15). Each walks 20 units along z, so the farthest goal is at z 5, still on the
        // floor.
        Vector3 p{-25 + 2.0f * static_cast<float>(i % 25), 0, -25 + 2.0f * static_cast<float>(i / 25)};
        agents.push_back(s.Agent(p));
        starts.push_back(p);
        ASSERT_TRUE(agents.back()->SetDestination(p + Vector3{0, 0, 20}));
    }
    s.rt->Run(72);
    for (size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(agents[i]->IsOnNavMesh());
        // At the default 3.5 a full second covers 3.5 units at most; 1.5 leaves room for speeding
        // up and for steering around others, but not for an agent that was left standing.
        EXPECT_GT(PositionOf(agents[i]).z - starts[i].z, 1.5f);
    }
}

TEST(NavigationMovement, AnObjectMovedByOtherCodeIsPlacedAnew) {
    NavScene s;
    s.Floor(-10, 10, -10, 10);
    s.Floor(20, 30, -10, 10, 0, "Island");
    NavMeshAgent* a = s.Agent({-5, 0, 0});
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    s.rt->Run(10);
    // Written straight to the transform, past the agent. The next step has to notice that the
    // position is not the one it set, or it would drag the object back to the old floor.
    a->GetTransform().SetPosition({25, 0.3f, 0});
    s.rt->Step();
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_FALSE(a->HasPath()) << "a teleport drops the destination";
    EXPECT_NEAR(PositionOf(a).x, 25, 1e-4f);
    EXPECT_NEAR(PositionOf(a).y, 0, 1e-3f);

    // A warp to a place without a mesh reports false but still moves the object there and takes it
    // off the mesh. The warp below shows that this state can be left again.
    EXPECT_FALSE(a->Warp({0, 0, 50}));
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_EQ(PositionOf(a), Vector3(0, 0, 50));
    EXPECT_TRUE(a->Warp({0, 0.5f, 0}));
    EXPECT_NEAR(PositionOf(a).y, 0, 1e-3f);
}

// ---------------------------------------------------------------------------------------------------------
// Rebuilds

TEST(NavigationRebuild, FloorAddedLaterLetsAnAgentReachItsGoal) {
    auto createObject = [](NavScene& s) { s.Floor(0, 11, -5, 5, 0, "Bridge"); };
    // The same bridge as above, but from a scene: centre 5.5 and size 11 also span x 0 to 11.
    // LoadMode::Add keeps the first floor and the agent.
    auto addScene = [](NavScene& s) {
        std::vector<ContentError> errors;
        // A failed ASSERT leaves this lambda, not the test; the build count checked after the call
        // then fails as well.
        ASSERT_TRUE(s.content->AddSceneText("Level1", R"({"objects": [{
            "name": "Bridge", "position": [5.5, -0.5, 0],
            "components": [{"type": "BoxCollider", "_size": [11, 1, 10], "_navigationFloor": true}]}]})",
                                            errors));
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        ASSERT_TRUE(s.rt->LoadSceneNow("Level1", LoadMode::Add));
    };
    struct Case {
        const char* name;
        std::function<void(NavScene&)> addBridge;
        bool askEveryFrame;  // as game code chasing a target does; otherwise the goal is set once
    };
    const Case cases[] = {
        {"object created, goal set once", createObject, false},
        {"object created, goal asked every frame", createObject, true},
        {"scene added, goal set once", addScene, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavScene s(true);
        s.Floor(-10, 0, -5, 5);
        const Vector3 goal{6, 0, 0};
        NavMeshAgent* a = s.Agent({-5, 0, 0});
        ASSERT_TRUE(a->SetDestination(goal));
        // Called after each frame. Asking again for a goal that cannot be reached yet must not
        // start a new walk, or the wait for a missing path would run out of time.
        auto ask = [&] {
            if (c.askEveryFrame) a->SetDestination(goal);
        };
        ASSERT_TRUE(s.RunUntil([&] { return !a->HasPath(); }, 10, ask));
        // The floor ends at 0, its mesh at -0.5, and the agent stops another radius inside, at -1.
        EXPECT_NEAR(PositionOf(a).x, -1, 0.25f) << "waits at the end of its floor";

        const int builds = s.nav->BuildCount();
        c.addBridge(s);
        // One step covers the rebuild and the new plan together, as the next two checks expect.
        s.rt->Step();
        EXPECT_EQ(s.nav->BuildCount(), builds + 1);
        // In the cases that set the goal once, nobody asks again here: the agent has to remember
        // the goal it was given, not just the point where it stopped.
        EXPECT_TRUE(a->HasPath()) << "it heads on for its goal";
        ASSERT_TRUE(s.RunUntil([&] { return !a->HasPath(); }, 10, ask));
        EXPECT_LE(Distance(PositionOf(a), goal), 0.1f);
    }
}

TEST(NavigationRebuild, OnlyAChangeInTheSetOfNavigationCollidersRebuilds) {
    struct Case {
        const char* name;
        // Applied to a scene that has settled. Both colliders are passed in so that a case can
        // change one without searching for it.
        std::function<void(NavScene&, BoxCollider& floor, BoxCollider& obstacle)> change;
        int rebuilds;
    };
    const Case cases[] = {
        {"nothing", [](NavScene&, BoxCollider&, BoxCollider&) {}, 0},
        {"a floor moves",
         [](NavScene&, BoxCollider& f, BoxCollider&) {
             // The collider is still in the set, so the mesh stays as it was built, at the floor's
             // former position.
             f.GetTransform().SetPosition({1, 0, 0});
         },
         0},
        {"a plain collider appears",
         [](NavScene& s, BoxCollider&, BoxCollider&) {
             s.rt->CreateObject("Crate")->AddComponent<BoxCollider>();
         },
         0},
        {"a trigger marked as floor appears",
         [](NavScene& s, BoxCollider&, BoxCollider&) {
             auto* t = s.rt->CreateObject("Zone")->AddComponent<BoxCollider>();
             t->_isTrigger = true;
             // Both flags are written before the next step, so the comparison sees a trigger,
             // which does not count, and no plain floor in between.
             t->_navigationFloor = true;
         },
         0},
        {"an agent appears",
         [](NavScene& s, BoxCollider&, BoxCollider&) {
             s.Agent({2, 0, 2});
         },
         0},
        {"an obstacle is disabled", [](NavScene&, BoxCollider&, BoxCollider& o) { o.SetEnabled(false); }, 1},
        {"an obstacle's object is deactivated",
         [](NavScene&, BoxCollider&, BoxCollider& o) { o.GetGameObject().SetActive(false); }, 1},
        {"a floor is destroyed",
         [](NavScene& s, BoxCollider& f, BoxCollider&) { s.rt->Destroy(&f.GetGameObject()); }, 1},
        {"a floor is added",
         [](NavScene& s, BoxCollider&, BoxCollider&) { s.Floor(10, 20, -10, 10, 0, "More"); }, 1},
        {"the obstacle becomes a trigger",
         [](NavScene&, BoxCollider&, BoxCollider& o) { o._isTrigger = true; }, 1},
        {"a plain collider is marked as an obstacle",
         [](NavScene& s, BoxCollider&, BoxCollider&) {
             auto* crate = s.rt->CreateObject("Crate")->AddComponent<BoxCollider>();
             // Two frames pass with the crate unmarked, so the rebuild counted afterwards comes
             // from the written flag and not from the crate's appearance.
             s.rt->Run(2);
             crate->_navigationObstacle = true;
         },
         1},
        {"a round obstacle is added",
         [](NavScene& s, BoxCollider&, BoxCollider&) {
             s.rt->CreateObject("Ball")->AddComponent<SphereCollider>()->_navigationObstacle = true;
         },
         1},
        {"a character controller is marked as an obstacle (a shape the build refuses, with a line)",
         [](NavScene& s, BoxCollider&, BoxCollider&) {
             // Takes in the line about the refused shape. The step stays inside this block because
             // the capture ends with it. The collider counts as a change of the set although it
             // adds nothing to the mesh.
             LogCapture log;
             s.rt->CreateObject("Walker")->AddComponent<CharacterController>()->_navigationObstacle = true;
             s.rt->Run(1);
         },
         1},
        {"two obstacles are added in one frame",
         [](NavScene& s, BoxCollider&, BoxCollider&) {
             // Changes are gathered until the step, so two new obstacles cost one build.
             s.Box("Rock1", {3, 0.5f, 3}, {1, 1, 1}, false);
             s.Box("Rock2", {-3, 0.5f, 3}, {1, 1, 1}, false);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavScene s;
        BoxCollider* floor = s.Floor(-10, 10, -10, 10);
        BoxCollider* obstacle = s.Box("Rock", {0, 0.5f, 0}, {1, 1, 1}, false);
        s.Agent({-5, 0, -5});
        // Lets the builds for the starting scene finish, so that the difference below belongs to
        // the change alone.
        s.rt->Run(2);
        const int before = s.nav->BuildCount();
        c.change(s, *floor, *obstacle);
        // More frames than one change needs, so a rebuild repeated in each frame would be counted
        // as well.
        s.rt->Run(5);
        EXPECT_EQ(s.nav->BuildCount() - before, c.rebuilds);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Determinism

namespace {

// A crowd crossing an arena with obstacles; every object's position and rotation at every frame.
std::vector<float> CrowdRun(const std::filesystem::path& cacheFolder = {}) {
    NavScene s;
    // The folder is set before any floor or agent exists, because the first mesh may be made as
    // soon as an agent is enabled.
    s.nav->SetCacheFolder(cacheFolder);
    s.Floor(-15, 15, -15, 15);
    s.Box("Pillar", {0, 1, 0}, {2, 2, 2}, false);
    s.Box("Wall", {4, 1, -4}, {6, 2, 0.5f}, false, Quaternion::Euler(0, 30, 0));
    auto* o = s.rt->CreateObject("Rock");
    o->GetTransform().SetPosition({-5, 0, 4});
    auto* rock = o->AddComponent<SphereCollider>();
    rock->_radius = 1.5f;
    rock->_navigationObstacle = true;

    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 8; ++i) {
        // Eight agents stand 45 degrees apart on a circle of radius 10 and head for the opposite
        // point, so their routes meet around the pillar. The speeds run from 3 to 4.75, which
        // keeps the crossing from being symmetric.
        float angle = kPi * 2 * static_cast<float>(i) / 8;
        Vector3 p{10 * std::cos(angle), 0, 10 * std::sin(angle)};
        NavMeshAgent* a = s.Agent(p, 3 + 0.25f * static_cast<float>(i), "A" + std::to_string(i));
        a->SetDestination(-p);
        agents.push_back(a);
    }
    std::vector<float> trace;
    for (int f = 0; f < 720; ++f) {
        s.rt->Step();
        for (NavMeshAgent* a : agents) {
            Vector3 p = PositionOf(a);
            Quaternion q = a->GetTransform().Rotation();
            // Seven floats per agent and frame: 720 frames of 8 agents make 40320 values. The test
            // that reads the trace by index relies on this order.
            trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    return trace;
}

}  // namespace

TEST(NavigationDeterminism, TheSameRunTwiceGivesBitIdenticalPoses) {
    std::vector<float> first = CrowdRun();
    std::vector<float> second = CrowdRun();
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, not values, so a difference in the last digit or in the sign of a zero counts
    // too.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // And the run is not trivial: the agents crossed the arena.
    const size_t frame = 8 * 7;
    float moved = 0;
    for (size_t i = 0; i < 8; ++i)
        moved += Horizontal({first[i * 7], 0, first[i * 7 + 2]}, {first[first.size() - frame + i * 7], 0,
                                                                  first[first.size() - frame + i * 7 + 2]});
    // A full crossing is close to 20 units; the eight agents together must have covered more than
    // 120.
    EXPECT_GT(moved, 8 * 15.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Mesh cache

namespace {

namespace fs = std::filesystem;

class TempFolder {
  public:
    TempFolder() {
        // The process id separates test processes running side by side, and the counter separates
        // folders within one process.
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("tarnvale-navcache-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process that was stopped early may have left a folder under the same id; its files
        // would be taken for cache hits.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have taken the write permission from this folder, and its contents could then
        // not be removed. In the other tests it does not exist; the error code absorbs that, and
        // keeps the destructor from throwing.
        fs::permissions(path_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string ReadBytes(const fs::path& p) {
    // Binary mode keeps the bytes as they are, which the comparison of whole files needs. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the next line reads the file.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// What the process-wide cache did since `before`.
NavigationCacheStatistics Since(const NavigationCacheStatistics& before) {
    // The counters run on for the whole process and other tests add to them, so tests compare
    // differences, not totals.
    NavigationCacheStatistics now = NavigationWorld::CacheStatistics();
    // The values are listed by position, so they must follow the order of the struct's fields. The
    // last one is not a difference and is simply set to 0.
    return {now.builds - before.builds,
            now.memoryHits - before.memoryHits,
            now.diskHits - before.diskHits,
            now.diskWrites - before.diskWrites,
            now.rejectedFiles - before.rejectedFiles,
            0};
}

// The defaults describe the base arena. The cases fill it by position, the pillar first and then
// the radius.
struct ArenaVariant {
    float pillarX = 0;
    float agentRadius = 0.5f;
};

// A small arena loaded into a fresh runtime; true if an agent in it stands on the mesh and can plan across.
bool LoadArena(const fs::path& cacheFolder, ArenaVariant v = {}) {
    // Scene and runtime end with this call, so two calls share nothing but the process-wide memory
    // cache and the files in the folder.
    NavScene s;
    s.nav->SetCacheFolder(cacheFolder);
    NavigationSettings settings;
    settings.agentRadius = v.agentRadius;
    // Settings are part of the build input and have to be in place before the agent below asks for
    // a mesh.
    s.nav->SetSettings(settings);
    s.Floor(-10, 10, -10, 10);
    s.Box("Pillar", {v.pillarX, 1, 0}, {2, 2, 2}, false);
    NavMeshAgent* a = s.Agent({-5, 0, 0});
    return a->IsOnNavMesh() && a->SetDestination({5, 0, 0});
}

std::vector<fs::path> CacheFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    // The order of directory entries is not specified, so the tests that use this first make sure
    // there is exactly one file.
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    return files;
}

}  // namespace

TEST(NavigationCache, OnlyANewBuildInputBuildsAgain) {
    struct Case {
        const char* name;
        ArenaVariant second;
        int builds;
    };
    const Case cases[] = {
        {"the same arena again", {}, 0},
        {"a pillar a hundredth to the side", {0.01f, 0.5f}, 1},
        {"another agent radius", {0, 0.4f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier test may have left the same arena in memory, and the first load would then
        // say nothing about a build.
        NavigationWorld::ClearMemoryCache();
        ASSERT_TRUE(LoadArena({}));
        // Taken after the first load, so just the second one is counted. It asks for one mesh,
        // which is either built or found in memory; that is why the two counts add up to 1.
        const NavigationCacheStatistics before = NavigationWorld::CacheStatistics();
        ASSERT_TRUE(LoadArena({}, c.second));
        NavigationCacheStatistics d = Since(before);
        EXPECT_EQ(d.builds, c.builds);
        EXPECT_EQ(d.memoryHits, 1 - c.builds);
    }
}

TEST(NavigationCache, GoingBackToEarlierGeometryInARunTakesItsMeshFromMemory) {
    NavigationWorld::ClearMemoryCache();
    NavScene s;
    s.Floor(-10, 10, -10, 10);
    BoxCollider* pillar = s.Box("Pillar", {0, 1, 0}, {2, 2, 2}, false);
    s.Agent({-5, 0, 0});
    // The runs between the changes give each one its own rebuild; without them, switching the
    // pillar off and on would leave the set unchanged at the next step.
    s.rt->Run(2);
    const NavigationCacheStatistics before = NavigationWorld::CacheStatistics();
    const int made = s.nav->BuildCount();
    pillar->SetEnabled(false);
    s.rt->Run(2);
    pillar->SetEnabled(true);
    s.rt->Run(2);
    // BuildCount counts each new mesh the world received, wherever it came from, while the cache's
    // `builds` counts real builds. Here 2 new meshes are 1 build and 1 memory hit.
    EXPECT_EQ(s.nav->BuildCount() - made, 2) << "both changes gave the world a new mesh";
    EXPECT_EQ(Since(before).builds, 1) << "only the pillar-less one was built";
    EXPECT_EQ(Since(before).memoryHits, 1);
}

TEST(NavigationCache, GeometryKeptAcrossALoadIsTheSameBuildInputWhenItsSceneReloads) {
    NavigationWorld::ClearMemoryCache();
    NavScene s(true);
    std::vector<ContentError> errors;
    ASSERT_TRUE(s.content->AddSceneText("Room", R"({ "objects": [
        { "name": "Floor", "position": [0, -0.5, 0],
          "components": [ { "type": "BoxCollider", "_size": [20, 1, 20], "_navigationFloor": true } ] },
        { "name": "Pillar", "position": [-3, 1, 0],
          "components": [ { "type": "BoxCollider", "_size": [2, 2, 2], "_navigationObstacle": true } ] } ] })",
                                        errors));
    ASSERT_TRUE(s.rt->LoadSceneNow("Room"));
    // Made after the scene, and kept: younger than the scene's pillar now, older than the reloaded one's.
    BoxCollider* kept = s.Box("Kept", {3, 1, 0}, {2, 2, 2}, false);
    // The second load replaces the scene's objects, and this mark lets the box outlive it. The
    // creation order changes from floor, pillar, kept to kept, floor, pillar, so the cache key may
    // not depend on that order.
    s.rt->MarkPersistent(&kept->GetGameObject());
    // The mesh with all three colliders must be in memory before the counters are read.
    s.rt->Run(2);
    const NavigationCacheStatistics before = NavigationWorld::CacheStatistics();
    ASSERT_TRUE(s.rt->LoadSceneNow("Room"));
    // One hit and no build also means that no mesh was made for the moment when the kept box stood
    // alone.
    EXPECT_EQ(Since(before).builds, 0);
    EXPECT_EQ(Since(before).memoryHits, 1);
}

TEST(NavigationCache, MeshesFromMemoryAndDiskMoveAgentsExactlyAsAFreshBuild) {
    TempFolder folder;
    NavigationWorld::ClearMemoryCache();
    NavigationCacheStatistics before = NavigationWorld::CacheStatistics();
    const std::vector<float> built = CrowdRun(folder.path());
    NavigationCacheStatistics d = Since(before);
    EXPECT_EQ(d.builds, 1);
    EXPECT_EQ(d.diskWrites, 1);
    ASSERT_EQ(CacheFiles(folder.path()).size(), 1u);

    struct Case {
        const char* name;
        // The order of the cases matters: the first empties the memory and reads the file, which
        // leaves the mesh in memory for the second to find.
        bool clearMemory;
        int diskHits, memoryHits;
    };
    const Case cases[] = {
        {"a fresh process: from disk", true, 1, 0},
        {"a reload: from memory", false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.clearMemory) NavigationWorld::ClearMemoryCache();
        before = NavigationWorld::CacheStatistics();
        const std::vector<float> cached = CrowdRun(folder.path());
        d = Since(before);
        EXPECT_EQ(d.builds, 0);
        EXPECT_EQ(d.diskHits, c.diskHits);
        EXPECT_EQ(d.memoryHits, c.memoryHits);
        // A mesh that came from the cache is not written to disk again.
        EXPECT_EQ(d.diskWrites, 0);
        ASSERT_EQ(cached.size(), built.size());
        EXPECT_EQ(std::memcmp(cached.data(), built.data(), built.size() * sizeof(float)), 0);
    }
}

TEST(NavigationCache, ADamagedCacheFileIsRebuiltAndRewritten) {
    struct Case {
        const char* name;
        // Changes a copy of a good file in place. The offsets follow the header below: the format
        // starts at byte 8, the hash at 16 and the checksum at 32, and the header ends at 40, so a
        // cut to 20 bytes falls inside it.
        std::function<void(std::string&)> damage;
    };
    // Header: magic (8 bytes), format (4), zero (4), build hash (8), payload size (8), checksum (8).
    const Case cases[] = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"cut inside the header", [](std::string& b) { b.resize(20); }},
        {"cut inside the mesh", [](std::string& b) { b.resize(b.size() - 64); }},
        {"bytes appended", [](std::string& b) { b += "tail"; }},
        {"a bit flipped in the mesh", [](std::string& b) { b[b.size() / 2] ^= 0x10; }},
        {"another magic", [](std::string& b) { b[0] = 'X'; }},
        {"another format number", [](std::string& b) { b[8] ^= 0x04; }},
        {"the hash of another mesh", [](std::string& b) { b[16] ^= 0x01; }},
        {"a wrong checksum", [](std::string& b) { b[32] ^= 0x01; }},
        {"text", [](std::string& b) { b = "not a mesh\n"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Without this a mesh from the previous case would be taken from memory. The second
        // clearing below is needed for the same reason: the damaged file has to be read.
        NavigationWorld::ClearMemoryCache();
        ASSERT_TRUE(LoadArena(folder.path()));
        const std::vector<fs::path> files = CacheFiles(folder.path());
        ASSERT_EQ(files.size(), 1u);
        const std::string good = ReadBytes(files[0]);
        std::string bad = good;
        c.damage(bad);
        WriteBytes(files[0], bad);

        NavigationWorld::ClearMemoryCache();
        const NavigationCacheStatistics before = NavigationWorld::CacheStatistics();
        LogCapture log;
        // The damage may not reach the game: the agent still stands on a mesh and can plan.
        EXPECT_TRUE(LoadArena(folder.path()));
        NavigationCacheStatistics d = Since(before);
        EXPECT_EQ(d.rejectedFiles, 1);
        EXPECT_EQ(d.diskHits, 0);
        EXPECT_EQ(d.builds, 1);
        EXPECT_EQ(d.diskWrites, 1);
        EXPECT_EQ(log.Count(files[0].string()), 1u);
        EXPECT_EQ(CacheFiles(folder.path()), files) << "no temporary file is left";
        // Requires a build to write the same bytes for the same input. EXPECT_TRUE keeps a failure
        // from printing two whole binary files.
        EXPECT_TRUE(ReadBytes(files[0]) == good) << "the rewritten file is the one a build writes";
    }
}

TEST(NavigationCache, AFolderThatCannotBeWrittenMeansBuildingWithOneLogLine) {
    struct Case {
        const char* name;
        // Prepares the obstacle inside the temporary folder and returns the path to use as the
        // cache folder.
        std::function<fs::path(const fs::path& temp)> folder;
    };
    const Case cases[] = {
        {"a file where the folder goes",
         [](const fs::path& t) {
             WriteBytes(t / "file", "x");
             return t / "file";
         }},
        {"a folder inside a file",
         [](const fs::path& t) {
             WriteBytes(t / "file", "x");
             return t / "file" / "cache";
         }},
        {"a folder without write permission",
         [](const fs::path& t) {
             fs::create_directories(t / "locked");
             // Read and execute still allow listing and entering the folder, but no file can be
             // created in it.
             fs::permissions(t / "locked", fs::perms::owner_read | fs::perms::owner_exec);
             return t / "locked";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const fs::path folder = c.folder(temp.path());
        // Just the third case is a directory; the other two are a file and a path below a file,
        // which fail for root as well and still run.
        if (::geteuid() == 0 && fs::is_directory(folder)) continue;  // permissions do not stop root
        LogCapture log;
        const NavigationCacheStatistics before = NavigationWorld::CacheStatistics();
        for (int run = 0; run < 2; ++run) {
            // Clearing the memory makes both runs build. Each run has its own world, yet a single
            // log line is expected for the two, so the report has to be remembered beyond one
            // world.
            NavigationWorld::ClearMemoryCache();
            EXPECT_TRUE(LoadArena(folder)) << "run " << run;
        }
        NavigationCacheStatistics d = Since(before);
        EXPECT_EQ(d.builds, 2);
        EXPECT_EQ(d.diskWrites, 0);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(folder.string()), 1u);
    }
}

TEST(NavigationCache, TheDefaultFolderFollowsTheCacheHome) {
    struct Case {
        // Unset and empty are separate cases, and both must fall back to .cache under the home
        // folder.
        const char* xdg;  // null: unset
        const char* home;
        fs::path expected;
    };
    const Case cases[] = {
        {"/tmp/xdg", "/home/u", "/tmp/xdg/tarnvale"},
        {"", "/home/u", "/home/u/.cache/tarnvale"},
        {nullptr, "/home/u", "/home/u/.cache/tarnvale"},
    };
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // Copied because the pointers from getenv may no longer be valid once the variables change.
    // Afterwards `xdg` and `home` serve just to tell whether a variable was set.
    const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg)
            ::setenv("XDG_CACHE_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
        ::setenv("HOME", c.home, 1);
        // EXPECT rather than ASSERT: a mismatch must not leave the test before the environment is
        // restored below.
        EXPECT_EQ(NavigationWorld::DefaultCacheFolder(), c.expected);
    }
    // A variable that was unset is unset again, not left empty, so later tests see the environment
    // they started with.
    if (xdg)
        ::setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
}
