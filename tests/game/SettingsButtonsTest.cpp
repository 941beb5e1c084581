// The hub's settings buttons pressed as the soldier's aim presses them (by name, every hit tick), the
// frame-rate display as the player reads it, and the resolution a slow device ends up with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestTypes.h"

#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/SettingsButtons.h"

using namespace game;
using engine::GameObject;

namespace {

int settingsChangedRaised = 0;
void CountSettingsChanged() {
    ++settingsChangedRaised;
}

class SettingsButtonsTest : public ::testing::Test {
  protected:
    SettingsButtonsTest() : db("/nonexistent", game_test::GameTypes()) {
        GameModel::ResetProcessState();
        AdaptiveResolution::samplingStarted = false;
        settingsChangedRaised = 0;
        engine::InstallEngineServices(rt);
        std::vector<engine::ContentError> errors;
        EXPECT_TRUE(db.AddSceneText("Empty", R"({ "objects": [] })", errors));
        on = Sprite("On");
        off = Sprite("Off");
        GameModel::SubscribeSettingsChanged(PlainEvent::Function(&CountSettingsChanged));
    }
    ~SettingsButtonsTest() override {
        GameModel::UnsubscribeSettingsChanged(PlainEvent::Function(&CountSettingsChanged));
    }

    engine::SpriteRef Sprite(const char* name) {
        engine::Asset a;
        a.name = name;
        a.kind = engine::AssetKind::Sprite;
        return engine::SpriteRef(&db.AddAsset(a));
    }

    template <class T>
    T* Button(const char* name) {
        GameObject* o = rt.CreateObject(name);
        o->SetTag("VRComfortButton");
        auto* holder = o->AddComponent<engine::SpriteRenderer>();
        T* b = o->AddComponent<T>();
        b->_spriteRenderer = holder;
        b->_spriteOn = on;
        b->_spriteOff = off;
        return b;
    }
    static const engine::SpriteRef& Shown(const engine::Component* b) {
        return b->GetGameObject().GetComponent<engine::SpriteRenderer>()->Sprite();
    }
    // The soldier's aim reaches the buttons only by method name.
    void Press(engine::Component* b) { ASSERT_TRUE(rt.Types().Invoke(*b, "OnPress")); }
    void RunUntilSceneTime(float seconds) {
        while (rt.TimeSinceSceneLoad() < seconds) rt.Step();
    }
    int Stored(const char* key) { return rt.Settings().GetInt(key, -1); }

    engine::ContentDatabase db;
    engine::Runtime rt{game_test::GameTypes(), &db};
    engine::SpriteRef on, off;
};

TEST_F(SettingsButtonsTest, ComfortPressStoresItsOptionAndEveryComfortButtonRedraws) {
    GameModel::SetComfortSetting(1);
    ComfortSettingButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = Button<ComfortSettingButton>("Comfort");
        buttons[i]->_index = i;
    }
    rt.Step();
    EXPECT_EQ(Shown(buttons[0]), off);
    EXPECT_EQ(Shown(buttons[1]), on);
    EXPECT_EQ(Shown(buttons[2]), off);

    // Accepted at once, on every hit tick, each press raising the change again.
    Press(buttons[2]);
    Press(buttons[2]);
    EXPECT_EQ(Stored("CONFORT_SETTING"), 2);
    EXPECT_EQ(settingsChangedRaised, 2);
    EXPECT_EQ(Shown(buttons[0]), off);
    EXPECT_EQ(Shown(buttons[1]), off);
    EXPECT_EQ(Shown(buttons[2]), on);

    // A disabled button no longer listens; a button without its sprite holder still stores.
    buttons[2]->SetEnabled(false);
    buttons[0]->_spriteRenderer = {};
    Press(buttons[0]);
    EXPECT_EQ(Stored("CONFORT_SETTING"), 0);
    EXPECT_EQ(Shown(buttons[1]), off);
    EXPECT_EQ(Shown(buttons[2]), on);
}

TEST_F(SettingsButtonsTest, QualityPressTogglesItsKeyAppliesAntiAliasingAndRedrawsBoth) {
    struct Case {
        bool pressAntiAliasing;
        bool storedAntiAliasing;
        bool storedLower;
        int wantAntiAliasing;  // stored after the press
        int wantLower;
        int wantSamples;
    };
    const Case cases[] = {
        {true, false, true, 1, 1, 2},
        {true, true, true, 0, 1, 0},
        // The resolution button re-applies the stored anti-aliasing too.
        {false, true, true, 1, 0, 2},
        {false, false, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressAntiAliasing << c.storedAntiAliasing << c.storedLower);
        GameModel::SetAntiAliasing(c.storedAntiAliasing);
        GameModel::SetLowerResolution(c.storedLower);
        engine::QualitySettings::SetAntiAliasing(c.storedAntiAliasing ? 0 : 8);  // out of line with the store
        ASSERT_TRUE(rt.LoadSceneNow("Empty"));
        auto* aa = Button<QualitySettingButton>("AntiAliasing");
        auto* lower = Button<QualitySettingButton>("Lower");
        lower->isAntialiasing = false;
        rt.Step();
        EXPECT_EQ(Shown(aa), c.storedAntiAliasing ? on : off);
        EXPECT_EQ(Shown(lower), c.storedLower ? on : off);

        RunUntilSceneTime(1.5f);
        Press(c.pressAntiAliasing ? aa : lower);
        EXPECT_EQ(Stored("ANTI_ALIASING"), c.wantAntiAliasing);
        EXPECT_EQ(Stored("LOWER_RESOLUTION"), c.wantLower);
        EXPECT_EQ(engine::QualitySettings::AntiAliasing(), c.wantSamples);
        EXPECT_EQ(Shown(aa), c.wantAntiAliasing ? on : off);
        EXPECT_EQ(Shown(lower), c.wantLower ? on : off);
    }
}

TEST_F(SettingsButtonsTest, HeldTriggerTogglesAQualityButtonOncePerSecondAfterTheFirst) {
    auto* aa = Button<QualitySettingButton>("AntiAliasing");
    rt.SetFrameTime(0.03f);  // a press every frame, off the lockout's one-second grid
    std::vector<float> toggles;
    bool last = GameModel::IsAntiAliasing();
    while (rt.TimeSinceSceneLoad() < 3.2f) {
        rt.Step();
        Press(aa);
        if (GameModel::IsAntiAliasing() != last) {
            last = !last;
            toggles.push_back(rt.TimeSinceSceneLoad());
        }
    }
    ASSERT_EQ(toggles.size(), 3u);
    EXPECT_GT(toggles[0], 1.0f);
    EXPECT_LT(toggles[0], 1.05f);
    for (size_t i = 1; i < toggles.size(); ++i) {
        EXPECT_GT(toggles[i] - toggles[i - 1], 1.0f);
        EXPECT_LT(toggles[i] - toggles[i - 1], 1.05f);
    }
    EXPECT_EQ(settingsChangedRaised, 3);
}

TEST_F(SettingsButtonsTest, RateTextHasTwoDecimalsAndItsColourTheBand) {
    struct Case {
        float fps;
        const char* text;
        engine::Color colour;
    };
    const Case cases[] = {
        {59.94f, "59.94 FPS", HUDFPS::kColorHigh},   {30.0f, "30.00 FPS", HUDFPS::kColorHigh},
        {29.99f, "29.99 FPS", HUDFPS::kColorMedium}, {10.0f, "10.00 FPS", HUDFPS::kColorMedium},
        {9.99f, "9.99 FPS", HUDFPS::kColorLow},      {0.0f, "0.00 FPS", HUDFPS::kColorLow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HUDFPS::RateText(c.fps), c.text);
        EXPECT_EQ(HUDFPS::RateColor(c.fps), c.colour) << c.fps;
    }
}

TEST_F(SettingsButtonsTest, RateDisplayMeasuresEachIntervalAndSkipsPausedFrames) {
    GameObject* o = rt.CreateObject("FPS");
    auto* label = o->AddComponent<engine::Text>();  // taken from the own object
    auto* hud = o->AddComponent<HUDFPS>();
    rt.SetFrameTime(0.125f);
    rt.Step();  // creation, then the first counted frame
    EXPECT_EQ(HUDFPS::Instance.Get(), hud);
    rt.Run(2);
    EXPECT_EQ(label->GetText(), "");
    rt.Run(1);  // four frames of 0.125 s: one interval
    EXPECT_EQ(label->GetText(), "8.00 FPS");
    EXPECT_EQ(label->GetColor(), HUDFPS::kColorLow);

    // A pause in the middle of an interval: its frames count neither as time nor as a rate.
    rt.SetFrameTime(0.025f);
    rt.Run(2);
    rt.SetTimeScale(0);
    rt.Run(30);
    EXPECT_EQ(label->GetText(), "8.00 FPS");
    rt.SetTimeScale(1);
    rt.Run(19);
    EXPECT_EQ(label->GetText(), "40.00 FPS");
    EXPECT_EQ(label->GetColor(), HUDFPS::kColorHigh);
    EXPECT_FLOAT_EQ(hud->fps, 40.0f);

    // Without a label it still measures, for the resolution check.
    rt.Destroy(label);
    rt.SetFrameTime(0.05f);
    rt.Run(30);
    EXPECT_FLOAT_EQ(hud->fps, 20.0f);
}

class AdaptiveResolutionTest : public SettingsButtonsTest {
  protected:
    // A rate display that does not measure (disabled), so the test sets what each sample reads.
    AdaptiveResolution* Make(bool withDisplay = true) {
        GameObject* o = rt.CreateObject("Adaptive");
        hud = o->AddComponent<HUDFPS>();
        hud->SetEnabled(false);
        auto* adaptive = o->AddComponent<AdaptiveResolution>();
        if (withDisplay) adaptive->_fps = hud;
        return adaptive;
    }
    // Steps of 0.25 s; each sample reads the rate set before its step.
    void Sample(float at1, float at15, float at2) {
        rt.SetFrameTime(0.25f);
        rt.Step();  // creation
        hud->fps = at1;
        rt.Run(4);  // 1.0 s
        hud->fps = at15;
        rt.Run(2);  // 1.5 s
        hud->fps = at2;
        rt.Run(2);  // 2.0 s
    }
    HUDFPS* hud = nullptr;
};

TEST_F(AdaptiveResolutionTest, SlowAverageLowersTheResolutionOnlyWhenAllowed) {
    struct Case {
        float samples[3];
        bool allowed;
        int width, height;
    };
    const Case cases[] = {
        {{20, 24, 30}, true, 512, 288},  // 24.67
        {{20, 24, 30}, false, 1280, 720},
        {{25, 25, 25}, true, 1280, 720},  // exactly the threshold
        {{60, 0, 0}, true, 512, 288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples[0] << " " << c.allowed);
        engine::Screen::SetResolution(1280, 720, true);
        AdaptiveResolution::samplingStarted = false;
        ASSERT_TRUE(rt.LoadSceneNow("Empty"));
        GameModel::SetLowerResolution(c.allowed);
        Make();
        Sample(c.samples[0], c.samples[1], c.samples[2]);
        EXPECT_EQ(engine::Screen::Width(), c.width);
        EXPECT_EQ(engine::Screen::Height(), c.height);
        EXPECT_TRUE(engine::Screen::FullScreen());
    }
}

TEST_F(AdaptiveResolutionTest, AppliesStoredAntiAliasingAtEveryCreationButSamplesOncePerProcess) {
    GameModel::SetAntiAliasing(true);
    GameModel::SetLowerResolution(true);
    Make();
    Sample(10, 10, 10);
    EXPECT_TRUE(AdaptiveResolution::samplingStarted);
    EXPECT_EQ(engine::QualitySettings::AntiAliasing(), 2);
    EXPECT_EQ(engine::Screen::Width(), 512);

    // A later scene: anti-aliasing again, no second sampling (the lowered size is never lowered again).
    GameModel::SetAntiAliasing(false);
    ASSERT_TRUE(rt.LoadSceneNow("Empty"));
    auto* again = Make();
    rt.Step();
    EXPECT_EQ(engine::QualitySettings::AntiAliasing(), 0);
    EXPECT_FALSE(again->IsInvoking("DecideResolution"));
    Sample(10, 10, 10);
    EXPECT_EQ(engine::Screen::Width(), 512);
}

TEST_F(AdaptiveResolutionTest, SceneReplacedWithinTwoSecondsDropsTheSamplingForGood) {
    Make();
    rt.SetFrameTime(0.25f);
    rt.Run(6);
    ASSERT_TRUE(rt.LoadSceneNow("Empty"));
    Make();
    Sample(10, 10, 10);
    EXPECT_EQ(engine::Screen::Width(), 1280);
}

TEST_F(AdaptiveResolutionTest, WithoutItsRateDisplayTheResolutionStays) {
    engine::LogCapture log;
    Make(false);
    Sample(10, 10, 10);
    EXPECT_EQ(engine::Screen::Width(), 1280);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("_fps"), std::string::npos);
}

// A pause while the display measures used to leave "NaN FPS" and a NaN sample, which compares as
// neither slow nor fast and so never lowered the resolution of a slow device.
TEST_F(AdaptiveResolutionTest, PausedFramesDoNotSpoilTheSamples) {
    GameObject* o = rt.CreateObject("FPS");
    auto* label = o->AddComponent<engine::Text>();
    auto* display = o->AddComponent<HUDFPS>();
    o->AddComponent<AdaptiveResolution>()->_fps = display;
    rt.SetFrameTime(0.125f);
    rt.Run(7);
    rt.SetTimeScale(0);
    rt.Run(3);
    EXPECT_NE(label->GetText(), "NaN FPS");
    rt.SetTimeScale(1);
    rt.Run(12);
    EXPECT_FLOAT_EQ(display->fps, 8.0f);
    EXPECT_EQ(engine::Screen::Width(), 512);
    EXPECT_EQ(engine::Screen::Height(), 288);
}

}  // namespace
