// Cover points on an obstacle and the height of bodies over the ground: which point a unit is sent to and
// when the cover is full, a body's visual part on and off a mound, and the one small step up onto a road
// item.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "combat/CoverAndGround.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace engine;
using namespace game;
using game_test::ExpectNear;

namespace {

// Scripts the coming random draws, used up in the order given.
void Draws(const std::vector<float>& values) {
    Random::Script(values.data(), static_cast<int>(values.size()));
}

// Clears the random script on both sides of a test, since it is shared by the whole process. The
// runtime has no content database, so the tests build their objects in code.
class CoverAndGroundTest : public ::testing::Test {
  protected:
    CoverAndGroundTest() {
        Random::ClearScript();
        InstallEngineServices(rt);
    }
    ~CoverAndGroundTest() override { Random::ClearScript(); }

    GameObject* At(const std::string& name, Vector3 at, GameObject* parent = nullptr) {
        GameObject* o = rt.CreateObject(name, parent);
        // Sets the world position, also under a parent: the cover points below come back at these
        // same coordinates although the cover stands at (10, 0, 10).
        o->GetTransform().SetPosition(at);
        return o;
    }
    // A solid box, tagged, as the ground, a mound or a road item.
    GameObject* Solid(const std::string& tag, Vector3 at, Vector3 size) {
        // The tag doubles as the object's name, which is how the mound is recognised later.
        GameObject* o = At(tag, at);
        o->SetTag(tag);
        o->AddComponent<BoxCollider>()->_size = size;
        return o;
    }
    static void Trigger(GameObject& o, float radius) {
        auto* sphere = o.AddComponent<SphereCollider>();
        sphere->_radius = radius;
        sphere->_isTrigger = true;
    }

    // A cover at (10, 0, 10) with two points a side.
    CrouchCover* Cover() {
        GameObject* o = At("Cover", {10, 0, 10});
        auto* cover = o->AddComponent<CrouchCover>();
        // The L points stand at x = 12 and the R points at x = 8, with z = 9 and 11 on either
        // side. The flag lists need one entry for each point.
        for (int i = 0; i < 2; ++i) {
            cover->CoverPointsL.push_back(At("L" + std::to_string(i), {12, 0, 9.0f + 2 * i}, o));
            cover->CoverPointsR.push_back(At("R" + std::to_string(i), {8, 0, 9.0f + 2 * i}, o));
        }
        cover->CoverPointsTakenL = {false, false};
        cover->CoverPointsTakenR = {false, false};
        return cover;
    }

    Runtime rt{game_test::GameTypes()};
};

}  // namespace

TEST_F(CoverAndGroundTest, ACoverHasPointsWhileTheLastFlagOfNeitherSideIsSet) {
    struct Case {
        std::vector<bool> left, right;
        bool available;
    };
    const Case cases[] = {
        {{false, false}, {false, false}, true},
        {{true, false}, {true, false}, true},  // taken in order: only the last flag tells a full side
        {{false, true}, {false, false}, false},
        {{false, false}, {false, true}, false},
    };
    // The same cover serves all cases, with both flag lists overwritten each time. One full side
    // is enough to make the whole cover unavailable, even if the other is free.
    CrouchCover* cover = Cover();
    for (const Case& c : cases) {
        cover->CoverPointsTakenL = c.left;
        cover->CoverPointsTakenR = c.right;
        EXPECT_EQ(cover->CoverPointsAvailable(), c.available);
    }
}

TEST_F(CoverAndGroundTest, UnitsAreSentToTheFreePointsOfTheSideFacingThemInOrderThenBesideTheCover) {
    CrouchCover* cover = Cover();
    GameObject* east = At("East", {20, 0, 10});
    GameObject* west = At("West", {0, 0, 10});
    // East stands at x = 20, on the side of the L points, and is given them in list order. Passing
    // West as the second argument in the next call does not change the side.
    ExpectNear(cover->GetCoverPoint(*east, nullptr), {12, 0, 9});
    ExpectNear(cover->GetCoverPoint(*east, west), {12, 0, 11});
    EXPECT_EQ(cover->CoverPointsTakenL, (std::vector<bool>{true, true}));
    EXPECT_EQ(cover->CoverPointsTakenR, (std::vector<bool>{false, false}));

    // The left side is full, so the whole cover is: a spot beside it, on the requester's side along x.
    struct Case {
        GameObject* requester;
        float u, v;
        Vector3 spot;
    };
    // The spot lies 2 + u from the cover's centre along x, towards the requester, and 2 + 2v along
    // z. West with draws 1 and 1 gets x = 10 - 3 = 7 and z = 10 + 4 = 14.
    for (const Case& c : {Case{west, 0, 0, {8, 0, 12}}, Case{west, 1, 1, {7, 0, 14}},
                          Case{east, 0, 1, {12, 0, 14}}, Case{east, 1, 0, {13, 0, 12}}}) {
        SCOPED_TRACE(c.requester->Name());
        Draws({c.u, c.v});
        ExpectNear(cover->GetCoverPoint(*c.requester, nullptr), c.spot);
    }
    // West was sent beside the cover although the R points are free, and such a spot marks no
    // point as taken.
    EXPECT_EQ(cover->CoverPointsTakenR, (std::vector<bool>{false, false}));
}

TEST_F(CoverAndGroundTest, ACoverWithAnEmptySideSaysSoOnceAndSendsUnitsBesideIt) {
    CrouchCover* cover = Cover();
    cover->CoverPointsR.clear();
    LogCapture log;
    Draws({0, 0});
    // East faces the L side, which still has both its points, yet the empty R side rules out the
    // whole cover. Draws of 0 give the nearest spot beside it: x = 10 + 2, z = 10 + 2.
    ExpectNear(cover->GetCoverPoint(*At("East", {20, 0, 10}), nullptr), {12, 0, 12});
    // This asks the same faulty cover a second time; the two calls together may log one line.
    EXPECT_FALSE(cover->CoverPointsAvailable());
    EXPECT_EQ(log.Count("has a side without cover points"), 1u);
}

TEST_F(CoverAndGroundTest, ABodysVisualPartStandsHigherOnAMoundAndKeepsTheHeightOfItsLastContact) {
    // The ground's top is at y = 0 and the mound's at 0.25. The body's sphere of radius 1 around y
    // = 0.95 reaches down to -0.05, so it touches the ground.
    Solid("Untagged", {0, -0.5f, 0}, {40, 1, 40});
    Solid("Mound", {10, 0.125f, 0}, {4, 0.25f, 4});
    GameObject* body = At("Body", {0, 0.95f, 0});
    Trigger(*body, 1.0f);
    // Placed at world height 0 under a body at 0.95, so its local height starts at -0.95.
    GameObject* visual = At("Visual", {0, 0, 0}, body);
    Draws({0.5f});  // a repeat every 0.08 s
    auto* height = body->AddComponent<MoveUpOnMound>();
    height->_transform = visual;
    rt.Run(10);
    EXPECT_FALSE(height->_isOnMound);
    EXPECT_FLOAT_EQ(visual->GetTransform().LocalPosition().y, -0.95f);

    body->GetTransform().SetPosition({10, 0.95f, 0});
    rt.Run(10);
    EXPECT_TRUE(height->_isOnMound);
    // The mound adds its 0.25 to the local height: -0.95 + 0.25 = -0.7. The sphere still overlaps
    // the ground here, so the newly entered mound has to count over it.
    EXPECT_FLOAT_EQ(visual->GetTransform().LocalPosition().y, -0.7f);

    // Out of every volume: the last contact, the mound, still holds.
    body->GetTransform().SetPosition({10, 30, 0});
    rt.Run(20);
    EXPECT_EQ(height->OtherObject()->Name(), "Mound");
    EXPECT_FLOAT_EQ(visual->GetTransform().LocalPosition().y, -0.7f);
}

TEST_F(CoverAndGroundTest, AnObjectStepsUpOnceOntoRoadItemsItTouchesInItsFirstMomentsOnly) {
    struct Case {
        const char* what;
        std::vector<Vector3> roadItems;
        float delay;  // when the object comes onto them
        Vector3 turn;
        Vector3 rise;
    };
    // Two items touched together still give a single rise of 0.3. Turned 90 degrees about z, the
    // object's own up axis points along -x, so the rise shows there. The late arrival gets none.
    const Case cases[] = {
        {"two road items at once", {{0, 0, 0.5f}, {0, 0, -0.5f}}, 0, {}, {0, 0.3f, 0}},
        {"turned on its side: up its own axis", {{0, 0, 0}}, 0, {0, 0, 90}, {-0.3f, 0, 0}},
        {"onto one after 0.35 s", {{0, 0, 0}}, 0.4f, {}, {0, 0, 0}},
        {"none", {}, 0, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> items;
        for (Vector3 at : c.roadItems) items.push_back(Solid("RoadItem", Vector3{50, 0, 50} + at, {1, 1, 1}));
        // An untagged slab with its top at y = -0.5, within reach of the sphere of radius 0.6. It
        // is there in all cases, so "none" also shows that touching something untagged causes no
        // rise.
        items.push_back(Solid("Untagged", {50, -1, 50}, {4, 1, 4}));
        GameObject* o = At("Sandbags", c.delay > 0 ? Vector3{0, 0, 0} : Vector3{50, 0, 50});
        o->GetTransform().SetEulerAngles(c.turn);
        Trigger(*o, 0.6f);
        o->AddComponent<MoveUpOnStep>();
        const Vector3 start{50, 0, 50};
        if (c.delay > 0) {
            // Converts seconds to frames at 72 a second: 0.4 x 72 = 28.8, cut to 28 frames or
            // about 0.389 s, which is still past 0.35 s.
            rt.Run(static_cast<int>(c.delay * 72));
            o->GetTransform().SetPosition(start);
        }
        rt.Run(30);
        ExpectNear(o->GetTransform().Position(), start + c.rise);
        // The component removes itself once its time is up, whether or not the object has stepped
        // onto anything.
        EXPECT_EQ(o->GetComponent<MoveUpOnStep>(), nullptr);
        // All cases use the same place, so leftover items would touch the next object. The step
        // after the loop lets the destruction take effect first.
        rt.Destroy(o);
        for (GameObject* item : items) rt.Destroy(item);
        rt.Step();
    }
}
