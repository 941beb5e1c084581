// A level's fog style as the camera and the fog show it, with the debug lines; and the three trigger
// volumes, played through the physics world: only a body tagged "Player" counts, the harmful volume costs
// one DamagePlayer on entry and one per physics step after, sized by the step.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/LevelSettings.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

using namespace game;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

// The runtime is built inside each case, while the database belongs to the fixture. Cases load
// their scene under the same name, "Test", so they count on a later text replacing the earlier
// one.
class LevelSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { GameModel::ResetProcessState(); }

    // Builds `objects` as the scene "Test" and loads it.
    void Load(engine::Runtime& rt, const std::string& objects) {
        std::vector<engine::ContentError> errors;
        db.AddSceneText("Test", R"({ "objects": [ )" + objects + " ] }", errors);
        // A failing ASSERT leaves just this helper, not the calling test. errors[0] is read on
        // failure alone, when the list has an entry.
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        ASSERT_TRUE(rt.LoadSceneNow("Test"));
    }

    engine::ContentDatabase db{"/nonexistent", Types()};
};

// A bare run of objects without the enclosing brackets, so a test can append its own before Load
// wraps them. The far clip of 500 matches neither 200 nor 1000, the distances expected of the
// styles, so an untouched camera can be told from a set one.
const char* const kCameraAndSetter =
    R"({ "name": "Camera", "components": [ { "type": "Camera", "_farClip": 500 } ] },
       { "name": "Setter", "components": [ { "type": "ApplyLevelSettings", "_camera": "Camera" } ] })";

}  // namespace

TEST_F(LevelSettingsTest, EachStyleSetsTheViewDistanceAndTheFogAndSaysWhatItFound) {
    struct Case {
        const char* style;  // of the level's LevelSettings; null: the level has none
        float farClip;
        bool fog;
        engine::FogMode mode;  // Default leaves the mode and distances as they were
        float start;
        float end;
        const char* settingsLine;
        const char* lightingLine;
    };
    const Case cases[] = {
        {"Default", 1000, false, engine::FogMode::Exponential, 3, 4, "settings = Level (LevelSettings)",
         "SetLighting = Default"},
        {"FogFar", 200, true, engine::FogMode::Linear, 75, 170, "settings = Level (LevelSettings)",
         "SetLighting = FogFar"},
        {"FogMedium", 200, true, engine::FogMode::Linear, 45, 100, "settings = Level (LevelSettings)",
         "SetLighting = FogMedium"},
        {nullptr, 1000, false, engine::FogMode::Exponential, 3, 4, "settings = ", "SetLighting = Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style ? c.style : "none");
        engine::Runtime rt(Types(), &db);
        std::string objects = kCameraAndSetter;
        // With a null style no Level object is added: the first log line then ends after the
        // equals sign and everything else comes out as for Default.
        if (c.style)
            objects += std::string(R"(, { "name": "Level", "components": [ { "type": "LevelSettings",
                "LightingStyle": ")") +
                       c.style + "\" } ] }";
        Load(rt, objects);
        engine::RenderSettings& render = engine::RenderSettings::Current();
        // These starting values differ from what the fog styles set. Exponential, 3 and 4 must
        // come through the Default and level-less rows unchanged, whereas the fog switch, turned
        // on here, must be off afterwards.
        render.fog = true;
        render.fogMode = engine::FogMode::Exponential;
        render.fogStart = 3;
        render.fogEnd = 4;
        // Opened after the load, so the two lines compared below come from the direct call to
        // Init.
        engine::LogCapture log;
        rt.FindComponent<ApplyLevelSettings>()->Init();
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{c.settingsLine, c.lightingLine}));
        EXPECT_EQ(rt.FindComponent<engine::Camera>()->FarClip(), c.farClip);
        EXPECT_EQ(render.fog, c.fog);
        EXPECT_EQ(render.fogMode, c.mode);
        EXPECT_EQ(render.fogStart, c.start);
        EXPECT_EQ(render.fogEnd, c.end);
    }
}

TEST_F(LevelSettingsTest, AStyleOutsideTheListChangesNothingAfterItsLine) {
    engine::Runtime rt(Types(), &db);
    Load(rt, kCameraAndSetter);
    // Default turns the fog off, so starting with it on shows that an unknown style does not fall
    // back to Default. The far clip of 500 shows the same for the camera.
    engine::RenderSettings::Current().fog = true;
    engine::LogCapture log;
    rt.FindComponent<ApplyLevelSettings>()->SetLighting(static_cast<LightingStyle>(7));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"SetLighting = 7"}));
    EXPECT_EQ(rt.FindComponent<engine::Camera>()->FarClip(), 500.0f);
    EXPECT_TRUE(engine::RenderSettings::Current().fog);
}

// ---- the trigger volumes ----

namespace {

struct Heard {
    int finishes = 0;
    std::vector<float> healthAfterHarm;
};
// The listeners capture nothing and reach the running case's record through this pointer. It
// points at a local of the loop body, so each pass sets it before subscribing and drops the
// listeners before that local goes.
Heard* heard = nullptr;

// A volume of `kind` at the origin and, inside it, the player's body or a stranger's.
std::string VolumeWithBody(const std::string& kind, bool player) {
    // The box spans -2 to 2 in x and z and 0 to 4 in y, and the body's shape is centred at height
    // 1. The body is therefore inside from the start, and entry needs no movement, just a physics
    // step.
    std::string body = player ? R"({ "name": "Body", "tag": "Player", "components": [
                                    { "type": "CharacterController", "_center": [0, 1, 0] } ] })"
                              : R"({ "name": "Body", "components": [
                                    { "type": "CapsuleCollider", "_center": [0, 1, 0] } ] })";
    return R"({ "name": "Volume", "layer": 2, "components": [
                { "type": "BoxCollider", "_isTrigger": true, "_size": [4, 4, 4], "_center": [0, 2, 0] },
                { "type": ")" +
           kind + R"(" } ] }, )" + body;
}

}  // namespace

TEST_F(LevelSettingsTest, OnlyTheBodyTaggedPlayerSetsOffAVolume) {
    // Every volume is tried with both bodies, and all three effects are checked each time, so a
    // volume that sets off another one's effect fails as well.
    for (const char* kind : {"GameFinishTrigger", "GameHealthDecreaseTrigger", "GameRestartTrigger"}) {
        for (bool player : {true, false}) {
            SCOPED_TRACE(std::string(kind) + (player ? " player" : " stranger"));
            GameModel::ResetProcessState();
            GameModel::health = 1;
            Heard h;
            heard = &h;
            GameModel::SubscribeLevelFinished(PlainEvent::Function([] { ++heard->finishes; }));
            GameModel::SubscribeHealthLost(
                BoolEvent::Function([](bool) { heard->healthAfterHarm.push_back(GameModel::health); }));
            engine::Runtime rt(Types(), &db);
            engine::InstallEngineServices(rt);
            Load(rt, VolumeWithBody(kind, player));
            rt.Run(2);  // one physics step
            const bool finish = std::string(kind) == "GameFinishTrigger";
            const bool harm = std::string(kind) == "GameHealthDecreaseTrigger";
            const bool restart = std::string(kind) == "GameRestartTrigger";
            EXPECT_EQ(h.finishes, player && finish ? 1 : 0);
            // Whether harm was done is enough here; the number and size of the losses are left to
            // the next test.
            EXPECT_EQ(!h.healthAfterHarm.empty(), player && harm);
            // The first load counts as a visit, so a restart makes two and anything else leaves
            // one.
            EXPECT_EQ(rt.ScenesVisited().size(), player && restart ? 2u : 1u);
            GameModel::ResetProcessState();  // drops the listeners
        }
    }
}

TEST_F(LevelSettingsTest, TheHarmfulVolumeCostsOneDamagePlayerOnEntryAndOnePerPhysicsStepByTheStep) {
    // Two step lengths show that the loss follows the step: the first one leaves 0.98 of the
    // health at 0.02 s and 0.99 at 0.01 s.
    for (float stepLength : {0.02f, 0.01f}) {
        SCOPED_TRACE(stepLength);
        GameModel::ResetProcessState();
        GameModel::health = 1;
        Heard h;
        heard = &h;
        GameModel::SubscribeHealthLost(
            BoolEvent::Function([](bool) { heard->healthAfterHarm.push_back(GameModel::health); }));
        engine::RuntimeOptions options;
        // One frame holds several physics steps, five at 0.02 s and ten at 0.01 s, so a volume
        // that harmed once per frame would fall short of the count.
        options.frameTime = 0.1f;
        options.physicsStep = stepLength;
        engine::Runtime rt(Types(), &db, options);
        engine::InstallEngineServices(rt);
        Load(rt, VolumeWithBody("GameHealthDecreaseTrigger", true));
        int steps = 0;
        for (int frame = 0; frame < 5; ++frame) {
            rt.Step();
            // The expected count comes from the time that has really passed; 0.5 s makes 25 steps
            // of 0.02 s. The small addend keeps a quotient such as 24.9999 from being cut to 24.
            steps = static_cast<int>(rt.ScaledTime() / stepLength + 1e-3);
        }
        ASSERT_FALSE(h.healthAfterHarm.empty());
        // The loss on entry stands for the step in which the body enters, so entry plus the later
        // steps equals the number of steps run.
        EXPECT_EQ(static_cast<int>(h.healthAfterHarm.size()), steps);
        // Full health and no armour: the first loss is the health times the step.
        EXPECT_NEAR(h.healthAfterHarm.front(), 1 - stepLength, 1e-6f);
        GameModel::ResetProcessState();
    }
}
