// What the shipped hub and tutorial promise to whoever walks them, a player or the automatic player, who
// both go in straight lines: in the hub the way from the start to each side's door is open, and in the
// tutorial the corridor's middle line from the start crosses every volume, the shooting lesson before the
// dummies' volumes and the finish door last, with nothing solid on the way.
#include <gtest/gtest.h>

#include "ShippedContent.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "combat/TrainingEnemy.h"
#include "core/GameModel.h"
#include "core/Sides.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "flow/Menus.h"
#include "flow/Tutorial.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

class RoadLayoutTest : public game_test::ShippedContentTest {
  protected:
    // Loads the scene and returns where the player stands once it has settled.
    Vector3 Open(const char* scene) {
        EXPECT_TRUE(rt.LoadSceneNow(scene));
        rt.Run(3);
        GameObject* player = rt.FindByPath("Player");
        EXPECT_NE(player, nullptr);
        return player ? player->GetTransform().Position() : Vector3{};
    }

    // The objects the line from `from` to `to` meets, nearest first, each once. A ray reports only the
    // nearest collider and none that holds its origin, so each cast starts just past the last hit.
    static std::vector<std::string> Along(Vector3 from, Vector3 to) {
        const Vector3 direction = (to - from).Normalized();
        float left = engine::Distance(from, to);
        std::vector<std::string> met;
        engine::RaycastHit hit;
        while (left > 0 && engine::Physics::Raycast(from, direction, left, engine::kAllLayers, hit) &&
               hit.object) {
            if (met.empty() || met.back() != hit.object->Name()) met.push_back(hit.object->Name());
            const float step = hit.distance + 0.01f;
            from = from + direction * step;
            left -= step;
        }
        return met;
    }
};

TEST_F(RoadLayoutTest, InTheHubTheWayFromTheStartToEachSidesDoorMeetsOnlyThatDoor) {
    const Vector3 start = Open("MainMenu");
    const std::vector<TeamSelectDoor*> doors = rt.FindComponents<TeamSelectDoor>();
    std::set<int> sides;
    for (TeamSelectDoor* door : doors) {
        SCOPED_TRACE(door->Name());
        sides.insert(door->Team);
        const Vector3 at = door->GetTransform().Position();
        EXPECT_GE(engine::Distance(Vector3{at.x, start.y, at.z}, start), 8.0f);
        // Across the soldier's width (inside his capsule, which the rays leave out) and at knee and chest.
        const Vector3 across = engine::Cross(Vector3{0, 1, 0}, at - start).Normalized() * 0.3f;
        for (float side : {-1.0f, 0.0f, 1.0f})
            for (float height : {0.6f, 1.2f}) {
                const Vector3 lift{0, height, 0};
                const Vector3 from = start + across * side + lift;
                const Vector3 to{at.x + across.x * side, start.y + height, at.z + across.z * side};
                EXPECT_EQ(Along(from, to), std::vector<std::string>{door->Name()}) << side << " " << height;
            }
    }
    EXPECT_EQ(sides, (std::set<int>{kTeamZombie, kTeamBlue, kTeamRed}));
}

TEST_F(RoadLayoutTest, TheTutorialsMiddleLineCrossesEveryVolumeAndEndsAtTheFinishDoor) {
    const Vector3 start = Open("Tutorial");
    TutorialFinishDoor* door = rt.FindComponent<TutorialFinishDoor>();
    ASSERT_NE(door, nullptr);
    const Vector3 lift{0, 0.8f, 0};
    const Vector3 end{door->GetTransform().Position().x, start.y, door->GetTransform().Position().z};
    EXPECT_LT(engine::Distance(start, end), 60.0f);
    std::vector<std::string> met = Along(start + lift, end + lift);

    std::set<std::string> volumes;
    for (auto* lesson : rt.FindComponents<TutorialExcellent>()) volumes.insert(lesson->Name());
    std::vector<std::string> wakeUps;
    for (auto* trigger : rt.FindComponents<TrainingEnemyActivateTrigger>())
        wakeUps.push_back(trigger->Name());
    EXPECT_GE(wakeUps.size(), 2u);
    volumes.insert(wakeUps.begin(), wakeUps.end());
    TutorialShootTrigger* shoot = rt.FindComponent<TutorialShootTrigger>();
    ASSERT_NE(shoot, nullptr);
    volumes.insert(shoot->Name());

    ASSERT_FALSE(met.empty());
    EXPECT_EQ(met.back(), door->Name());
    met.pop_back();
    EXPECT_EQ(std::set<std::string>(met.begin(), met.end()), volumes);
    EXPECT_EQ(met.size(), volumes.size()) << "each volume once, nothing else on the way";
    auto position = [&](const std::string& name) {
        return std::find(met.begin(), met.end(), name) - met.begin();
    };
    for (const std::string& wakeUp : wakeUps) EXPECT_LT(position(shoot->Name()), position(wakeUp)) << wakeUp;
}

}  // namespace
