// The stickman extras: the melee weapon picked from templates and settled in the hand, the floating weapon
// animation started at a random phase, and the receiver of the shot event.
#include <gtest/gtest.h>

#include "TestAssets.h"

#include "FrameSteps.h"
#include "GameTestTypes.h"

#include <filesystem>
#include <string>
#include <vector>

#include "combat/DuzoriraAnimationExtras.h"
#include "engine/Animation.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace engine;
using namespace game;

namespace {

class DuzoriraExtrasTest : public ::testing::Test {
  protected:
    DuzoriraExtrasTest() {
        Random::ClearScript();
        InstallEngineServices(rt);
        std::vector<ContentError> errors;
        for (const char* name : {"Axe", "Bat", "Pipe"}) {
            // Modelled turned and stretched: the hand undoes the turn, not the stretch.
            db.AddTemplateText(std::string("Test/") + name,
                               std::string(R"({ "name": ")") + name +
                                   R"(", "rotation": [0, 45, 0], "scale": [1, 2, 1],
                "components": [ { "type": "MeshRenderer" } ] })",
                               errors);
        }
        EXPECT_TRUE(errors.empty()) << errors[0].ToString();
    }
    ~DuzoriraExtrasTest() override { Random::ClearScript(); }

    // A hand turned a quarter turn, away from the origin, carrying the weapon picker.
    AddRandomMeleeWeaponPrefabs* MakeHand(const std::vector<std::string>& prefabs) {
        GameObject* body = rt.CreateObject("Stickman");
        body->GetTransform().SetPosition({4, 0, 2});
        GameObject* hand = rt.CreateObject("Hand", body);
        hand->GetTransform().SetLocalPosition({0.3f, 1.2f, 0});
        hand->GetTransform().SetEulerAngles({0, 90, 20});
        auto* picker = hand->AddComponent<AddRandomMeleeWeaponPrefabs>();
        for (const std::string& p : prefabs) picker->_prefabs.push_back(rt.LoadTemplate(p));
        return picker;
    }

    ContentDatabase db{std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none",
                       game_test::GameTypes()};
    Runtime rt{game_test::GameTypes(), &db, game_test::QuarterSecondFrames()};
};

}  // namespace

TEST_F(DuzoriraExtrasTest, AWeaponFromTheListSitsInTheHandScaledAndUnturnedAndStaysWhenThePickerGoes) {
    struct Case {
        const char* what;
        std::vector<std::string> prefabs;
        float draw;
        float multiplier;
        std::string weapon;
        Vector3 scale;
    };
    const Case cases[] = {
        {"one template is always the one", {"Test/Axe"}, 0.9f, 1, "Axe (Clone)", {1, 2, 1}},
        {"the last of three is reachable",
         {"Test/Axe", "Test/Bat", "Test/Pipe"},
         1,
         1,
         "Pipe (Clone)",
         {1, 2, 1}},
        {"scaled by the multiplier",
         {"Test/Axe", "Test/Bat", "Test/Pipe"},
         0.4f,
         1.5f,
         "Bat (Clone)",
         {1.5f, 3, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Random::Script(&c.draw, 1);
        AddRandomMeleeWeaponPrefabs* picker = MakeHand(c.prefabs);
        EXPECT_EQ(picker->_scaleMultiplier, 1.0f);
        picker->_scaleMultiplier = c.multiplier;
        GameObject& hand = picker->GetGameObject();
        rt.Step();
        ASSERT_EQ(hand.GetTransform().ChildCount(), 1u);
        GameObject* weapon = hand.GetTransform().Child(0);
        EXPECT_EQ(weapon->Name(), c.weapon);
        game_test::ExpectNear(weapon->GetTransform().Position(), hand.GetTransform().Position());
        game_test::ExpectNear(weapon->GetTransform().LocalScale(), c.scale);
        EXPECT_LT(Angle(weapon->GetTransform().Rotation(), hand.GetTransform().Rotation()), 1e-2f);

        // Gone 0.1 s after its creation; the weapon stays in the hand.
        EXPECT_NE(hand.GetComponent<AddRandomMeleeWeaponPrefabs>(), nullptr);
        rt.Step();
        EXPECT_EQ(hand.GetComponent<AddRandomMeleeWeaponPrefabs>(), nullptr);
        EXPECT_EQ(hand.GetTransform().Child(0), weapon);
        rt.Destroy(hand.GetTransform().Root());
        rt.Step();
        Random::ClearScript();
    }

    // Content that gives no templates: one line, an empty hand, and the picker goes all the same.
    LogCapture log;
    AddRandomMeleeWeaponPrefabs* picker = MakeHand({});
    GameObject& hand = picker->GetGameObject();
    rt.Run(2);
    EXPECT_EQ(hand.GetTransform().ChildCount(), 0u);
    EXPECT_EQ(hand.GetComponent<AddRandomMeleeWeaponPrefabs>(), nullptr);
    EXPECT_EQ(log.Count("_prefabs is empty"), 1u);
}

TEST_F(DuzoriraExtrasTest, TheFloatingWeaponStartsAtARandomPointOfItsState) {
    const ClipRef floating = test_assets::AddClip(db, "WeaponFloat", 2, true);
    for (float draw : {0.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(draw);
        Random::Script(&draw, 1);
        GameObject* o = rt.CreateObject("Rack");
        auto* animator = o->AddComponent<Animator>();
        animator->AddState(floating);
        o->AddComponent<SetRandomWeaponAnimationTime>();
        rt.Step();
        ASSERT_TRUE(animator->IsInState("WeaponFloat"));
        // Entered at the drawn fraction, then advanced by the first frame: 0.25 s of 2 s. A looping state
        // entered at its end goes on from its start.
        EXPECT_NEAR(animator->NormalizedTime(), std::fmod(draw + 0.125f, 1.0f), 1e-4f);
        rt.Destroy(o);
        rt.Step();
    }

    LogCapture log;
    rt.CreateObject("Bare")->AddComponent<SetRandomWeaponAnimationTime>();
    rt.Step();
    EXPECT_EQ(log.Count("no animator"), 1u);
}

TEST_F(DuzoriraExtrasTest, TheShotEventHasAReceiverThatDoesNothing) {
    auto* receiver = rt.CreateObject("Archer")->AddComponent<ShootArrowAnimationEvent>();
    LogCapture log;
    EXPECT_TRUE(game_test::GameTypes().Invoke(*receiver, "OnShoot"));
    EXPECT_TRUE(log.Lines().empty());
}
