// The small behaviours where the shipped scenes place them, as a player meets them: the hub's stickman
// figures each hold a melee weapon and turn to watch the soldier, its scenery loads without a complaint and
// the boxes in the corner tumble apart; in the tutorial the first lesson sets the banner swaying and a
// dummy's target sticker turns bloody as it falls; in the flat menu the flag waves when the version is
// asked for; the arena's banners run.
#include <gtest/gtest.h>

#include "ShippedContent.h"

#include <cmath>
#include <string>
#include <vector>

#include "behaviours/ArtEffects.h"
#include "behaviours/Facing.h"
#include "behaviours/RandomVariety.h"
#include "combat/DuzoriraAnimationExtras.h"
#include "combat/TrainingEnemy.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

class SceneryTest : public game_test::ShippedContentTest {
  protected:
    // Loads the scene and lets it settle; the errors written meanwhile are kept.
    void Open(const char* scene) {
        engine::LogCapture log;
        ASSERT_TRUE(rt.LoadSceneNow(scene));
        rt.Run(30);
        for (const std::string& line : log.Lines())
            if (line.find("Error") != std::string::npos) errors.push_back(line);
    }
    GameObject& At(const std::string& path) {
        GameObject* o = rt.FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : *rt.RootObjects().front();
    }

    std::vector<std::string> errors;
};

// The horizontal angle, in degrees, between an object's forward axis and the way to a point.
float YawOffTarget(GameObject& o, Vector3 point) {
    Vector3 to = point - o.GetTransform().Position();
    to.y = 0;
    Vector3 forward = o.GetTransform().Forward();
    forward.y = 0;
    return std::acos(std::clamp(engine::Dot(to.Normalized(), forward.Normalized()), -1.0f, 1.0f)) *
           engine::kRadToDeg;
}

}  // namespace

TEST_F(SceneryTest, TheHubsFiguresHoldAWeaponAndWatchTheSoldierAndItsBoxesTumble) {
    const Vector3 pileBefore{13.5f, 5, 14};
    Open("MainMenu");
    EXPECT_TRUE(errors.empty()) << errors.front();
    const Vector3 soldier = At("Player").GetTransform().Position();
    for (const char* statue : {"Decor/StatueLeft", "Decor/StatueRight"}) {
        SCOPED_TRACE(statue);
        GameObject& figure = At(statue);
        GameObject& hand = At(std::string(statue) + "/Hand");
        EXPECT_EQ(hand.GetComponent<AddRandomMeleeWeaponPrefabs>(), nullptr);
        ASSERT_EQ(hand.GetTransform().ChildCount(), 1u);
        EXPECT_NE(hand.GetTransform().Child(0)->Name().find("(Clone)"), std::string::npos);
        ASSERT_NE(figure.GetComponent<LookAtDuzorira>(), nullptr);
        EXPECT_LT(YawOffTarget(figure, soldier), 0.5f);
        EXPECT_NEAR(figure.GetTransform().EulerAngles().x, 0, 1e-3f);
        EXPECT_TRUE(figure.GetComponent<engine::Animator>()->IsInState("WeaponFloat"));
    }
    // The pile came apart: no box is where it started.
    for (const char* box : {"Decor/Debris/Box1", "Decor/Debris/Box2", "Decor/Debris/Box3"})
        EXPECT_GT(engine::Distance(At(box).GetTransform().Position(), pileBefore), 0.05f) << box;
}

TEST_F(SceneryTest, InTheTutorialTheFirstLessonSwaysTheBannerAndAFallingDummysTargetTurnsBloody) {
    Open("Tutorial");
    EXPECT_TRUE(errors.empty()) << errors.front();
    auto* banner = At("Banner").GetComponent<engine::Animator>();
    EXPECT_FALSE(banner->Enabled());
    At("Player").GetTransform().SetPosition({0, 4, 3});
    rt.Run(3);
    EXPECT_TRUE(banner->Enabled());
    EXPECT_TRUE(banner->IsInState("BannerSway"));

    auto* dummy = At("Dummy1").GetComponent<TrainingEnemy>();
    auto* target = At("Dummy1/Model/Target").GetComponent<engine::SpriteRenderer>();
    const std::string plain = target->Sprite().Name();
    ASSERT_TRUE(plain == "TargetRing" || plain == "TargetCross") << plain;
    At("Player").GetTransform().SetPosition({0, 4, 15});  // its volume wakes it
    rt.Run(3);
    EXPECT_EQ(target->Sprite().Name(), plain);
    dummy->GetDamage(1, true);
    rt.Run(2);
    EXPECT_EQ(target->Sprite().Name(), plain + "Bloody");
}

TEST_F(SceneryTest, TheMenuFlagWavesWhenTheVersionIsAskedFor) {
    Open("Menu");
    auto* flag = At("Flag").GetComponent<engine::Animator>();
    EXPECT_TRUE(flag->IsInState("FlagIdle"));
    engine::Ui::Click(At("Canvas/PanelMain/ButtonVersion"));
    rt.Step();
    EXPECT_TRUE(flag->IsInState("FlagWave"));
}

TEST_F(SceneryTest, TheArenasBannersRun) {
    Open("Survival");
    auto* banner = At("Banners/South").GetComponent<engine::Renderer>();
    const float u = banner->SharedMaterial()->TextureOffset().x;
    rt.Run(72);
    EXPECT_NEAR(banner->SharedMaterial()->TextureOffset().x - u, 0.1f, 1e-3f);
}
