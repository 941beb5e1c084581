// Which headset the game runs on, and the visuals that follow it: the detection a hundredth of a second
// after a scene starts, the model's name on the debug label, the flag across scenes, and the headset's
// object set shown 0.3 s in.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "behaviours/EnvironmentVariants.h"
#include "core/DeviceCheck.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

using namespace engine;
using namespace game;

namespace {

// A scene with a detection and a label, one with the headset's two sets, one with both, and one without.
const char* const kScenes[][2] = {
    {"Detects", R"({ "objects": [ { "name": "Label", "components": [ { "type": "Text", "_text": "-" },
        { "type": "DeviceCheck", "_debugText": "Label" } ] } ] })"},
    {"Shows", R"({ "objects": [ { "name": "Sets", "components": [ { "type": "PlatformSpecificVisuals",
        "_visualsGearVR": "Sets/GearVR", "_visualsOculusGO": "Sets/OculusGo" } ],
        "children": [ { "name": "GearVR" }, { "name": "OculusGo" } ] } ] })"},
    {"Both", R"({ "objects": [ { "name": "Sets", "components": [ { "type": "PlatformSpecificVisuals",
        "_visualsGearVR": "Sets/GearVR", "_visualsOculusGO": "Sets/OculusGo" } ],
        "children": [ { "name": "GearVR" }, { "name": "OculusGo" } ] },
        { "name": "Label", "components": [ { "type": "Text" }, { "type": "DeviceCheck", "_debugText": "Label" } ] } ] })"},
    {"Plain", R"({ "objects": [] })"},
};

class HeadsetTest : public ::testing::Test {
  protected:
    HeadsetTest() {
        GameModel::ResetProcessState();
        std::vector<ContentError> errors;
        for (const auto& [name, text] : kScenes) db.AddSceneText(name, text, errors);
        EXPECT_TRUE(errors.empty()) << errors[0].ToString();
    }
    ~HeadsetTest() override { GameModel::ResetProcessState(); }

    std::string Label() const { return rt.FindByPath("Label")->GetComponent<Text>()->GetText(); }
    bool Active(const char* path) const { return rt.FindByPath(path)->ActiveSelf(); }

    ContentDatabase db{"/nonexistent", game_test::GameTypes()};
    Runtime rt{game_test::GameTypes(), &db};
};

}  // namespace

TEST_F(HeadsetTest, TheModelDecidesTheFlagAndTheLabelAHundredthOfASecondIn) {
    struct Case {
        const char* product;
        const char* model;
        bool flagBefore;
        bool oculusGo;
        const char* label;
    };
    const Case cases[] = {
        {"", "", false, false, "-"},  // no runtime answers: nothing changes, from the start of a process on
        {"", "", true, true, "-"},    // nor after an earlier detection
        {"Oculus Go", "Oculus_Go", false, true, "Oculus_Go"},
        {"Gear VR", "GearVR_R320", true, false, "GearVR_R320"},
        {"Gear VR", "GearVR_R325", true, false, "GearVR_R325"},
        {"Oculus Quest", "Oculus_Quest", true, false, "Oculus_Quest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        DeviceCheck::IsOculusGo = c.flagBefore;
        rt.App().SetHeadset(c.product, c.model);
        ASSERT_TRUE(rt.LoadSceneNow("Detects"));
        rt.Step();  // created; the question is asked 0.01 s later
        EXPECT_EQ(DeviceCheck::IsOculusGo, c.flagBefore);
        rt.Step();
        EXPECT_EQ(DeviceCheck::IsOculusGo, c.oculusGo);
        EXPECT_EQ(Label(), c.label);
    }
}

TEST_F(HeadsetTest, TheHeadsetsSetShowsThreeTenthsInWithTheFlagOfThisScenesDetection) {
    struct Case {
        const char* scene;
        const char* model;  // what the runtime reports now
        bool flagBefore;    // the last detection of the process
        bool oculusGo;
    };
    const Case cases[] = {
        {"Both", "Oculus_Go", false, true},  // this scene's detection comes first
        {"Both", "GearVR_R322", true, false},
        {"Shows", "GearVR_R322", true, true},  // no detection here: the last one stands
        {"Shows", "Oculus_Go", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.model);
        DeviceCheck::IsOculusGo = c.flagBefore;
        rt.App().SetHeadset("Headset", c.model);
        ASSERT_TRUE(rt.LoadSceneNow(c.scene));
        LogCapture log;
        rt.Run(21);  // 0.29 s: both hidden
        EXPECT_FALSE(Active("Sets/GearVR"));
        EXPECT_FALSE(Active("Sets/OculusGo"));
        rt.Run(2);
        EXPECT_EQ(Active("Sets/OculusGo"), c.oculusGo);
        EXPECT_EQ(Active("Sets/GearVR"), !c.oculusGo);
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{std::string("DeviceCheck.IsOculusGo  = ") +
                                                         (c.oculusGo ? "True" : "False")}));
    }
}

TEST_F(HeadsetTest, TheFlagKeepsTheLastDetectionAcrossScenesWithoutOne) {
    rt.App().SetHeadset("Oculus Go", "Oculus_Go");
    ASSERT_TRUE(rt.LoadSceneNow("Detects"));
    rt.Run(2);
    rt.App().SetHeadset("", "");
    for (const char* scene : {"Plain", "Detects", "Shows"}) {
        ASSERT_TRUE(rt.LoadSceneNow(scene));
        rt.Run(25);
        EXPECT_TRUE(DeviceCheck::IsOculusGo) << scene;
    }
    EXPECT_TRUE(Active("Sets/OculusGo"));
}
