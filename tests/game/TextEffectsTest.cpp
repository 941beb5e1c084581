// The floating kill text, from the shipped display: which kills show it (three in ten, none in the first
// half second after a scene load), what a showing looks like (one of two pictures in the effect's colours,
// a line of its own, the animation restarted), the K key, and content that leaves an effect without lines.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/GameTextsEffects.h"

using namespace game;
using engine::GameObject;

namespace {

// Also the tolerance in Until: adding half a frame, 0.025 s, stops it on the frame nearest the
// target, so a clock that has summed to just under 0.6 doesn't run one frame more.
constexpr float kFrame = 0.05f;

// The shipped display on its own, with a fresh game model; the clock starts at the load.
class Display {
  public:
    // The members are already built when this body runs, so the reset clears the process-wide
    // model before the display is instantiated. Each test, or each case that makes its own
    // Display, therefore starts with no kills and a new clock.
    Display() {
        GameModel::ResetProcessState();
        engine::InstallEngineServices(rt);
        GameObject* display = rt.Instantiate(rt.LoadTemplate("UI/GameTextsEffects"));
        EXPECT_NE(display, nullptr);
        if (display) effects = display->GetComponent<GameTextsEffects>();
        EXPECT_TRUE(effects);
        rt.Step();
        EXPECT_EQ(GameTextsEffects::Instance.Get(), effects.Get());
    }
    ~Display() {
        // Members are destroyed only after this body, so the script is dropped while drawn, whose
        // storage it was given, still exists.
        engine::Random::ClearScript();
        GameModel::ResetProcessState();
    }

    void Draws(const std::vector<float>& values) {
        // Kept in a member because callers pass temporary lists that end with the call, while the
        // kill that uses the values comes later. A showing takes them in order: show or not,
        // picture, line.
        drawn = values;
        engine::Random::Script(drawn.data(), static_cast<int>(drawn.size()));
    }
    // On until `seconds` have passed since the load.
    void Until(float seconds) {
        while (rt.TimeSinceSceneLoad() + kFrame / 2 < seconds) rt.Step();
    }
    // The second frame lets the release be seen, so the next call counts as a new press.
    void PressK() {
        rt.GetInput().SetKey(engine::Key::K, true);
        rt.Step();
        rt.GetInput().SetKey(engine::Key::K, false);
        rt.Step();
    }

    GameObject& Effect() const { return effects->TextAnimator->GetGameObject(); }
    bool Shown() const { return Effect().ActiveSelf(); }
    const std::string& Line() const { return effects->Text->GetText(); }
    // This is the display's own entry, not a copy, so a test can change its lines in place. Entry
    // 0 is the one a kill shows; at() throws if it is absent.
    TextEffectParams& Params(size_t i) const { return *effects->TextParams.at(i).Get(); }

    // Declared first and so destroyed last, after the reference to a component living in it.
    engine::Runtime rt{game_test::GameTypes(), &game_test::ShippedContent(), game_test::FramesOf(kFrame)};
    engine::Ref<GameTextsEffects> effects;
    std::vector<float> drawn;
};

TEST(TextEffectsTest, ThePlayersKillShowsTheKillEffectOnADrawAboveSevenTenths) {
    struct Case {
        const char* name;
        float at;    // seconds after the load
        float draw;  // the kill's draw
        bool shown;
    };
    // The limit itself must fail, so the comparison is strict. The last row pairs the highest draw
    // with an early time, leaving the clock as the only reason to stay hidden; 0.4 and 0.6 lie two
    // frames either side of the half second.
    const Case cases[] = {
        {"a draw above 0.7", 0.6f, 0.71f, true},      {"a draw of 1", 0.6f, 1.0f, true},
        {"a draw of exactly 0.7", 0.6f, 0.7f, false}, {"a draw of 0", 0.6f, 0.0f, false},
        {"0.4 s after the load", 0.4f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Display d;
        d.Until(c.at);
        d.Draws({c.draw, 0, 0});
        GameModel::AddKill();
        EXPECT_EQ(d.Shown(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(d.effects->TextAnimator->CurrentStateName(), GameTextsEffects::kTextEffectState);
        EXPECT_EQ(d.Line(), d.Params(0).Texts.front());
    }
}

TEST(TextEffectsTest, AShowingDrawsItsPictureAndLineAndWearsTheEffectsColours) {
    Display d;
    d.Until(1);
    const TextEffectParams& kill = d.Params(0);
    // With a single line, front and back would be the same text and the line draw would go
    // untested.
    ASSERT_GE(kill.Texts.size(), 2u);
    struct Case {
        float picture;
        float line;
        bool second;  // the second picture shows
        const std::string& text;
    };
    const Case cases[] = {
        {0.0f, 0.0f, false, kill.Texts.front()},
        {0.99f, 0.99f, true, kill.Texts.back()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second ? "second picture" : "first picture");
        d.Draws({0.9f, c.picture, c.line});
        GameModel::AddKill();
        EXPECT_EQ(d.effects->ToonExpl0->ActiveSelf(), !c.second);
        EXPECT_EQ(d.effects->ToonExpl1->ActiveSelf(), c.second);
        EXPECT_EQ(d.Line(), c.text);
        EXPECT_EQ(d.effects->Text->GetColor(), kill.TextColor);
        for (const auto* image : {&d.effects->OutlineImage0, &d.effects->OutlineImage1})
            EXPECT_EQ((*image)->GetColor(), kill.ExplOutline);
        for (const auto* image : {&d.effects->ExplImage0, &d.effects->ExplImage1})
            EXPECT_EQ((*image)->GetColor(), kill.ExplBackground);
        // Moves the animation off zero; otherwise the final check for a restart would pass even if
        // nothing had been restarted.
        d.rt.Run(5);
        EXPECT_GT(d.effects->TextAnimator->NormalizedTime(), 0);
    }
    // Every showing starts the animation over.
    d.Draws({0.9f, 0, 0});
    GameModel::AddKill();
    EXPECT_EQ(d.effects->TextAnimator->NormalizedTime(), 0);
}

// Kills in quick succession take the single kill's road: the streak entries never show.
TEST(TextEffectsTest, KillsInQuickSuccessionEachShowTheKillEffectOnly) {
    Display d;
    d.Until(1);
    for (int kill = 0; kill < 6; ++kill) {
        SCOPED_TRACE(kill);
        // Blanked each round, so finding the line again proves that this kill wrote it and not an
        // earlier one.
        d.effects->Text->SetText("");
        d.Draws({0.9f, 0, 0});
        GameModel::AddKill();
        d.rt.Step();
        EXPECT_EQ(d.effects->Text->GetColor(), d.Params(0).TextColor);
        EXPECT_EQ(d.Line(), d.Params(0).Texts.front());
    }
}

TEST(TextEffectsTest, TheKKeyShowsTheKillTextOncePerPressAndCountsNoKill) {
    Display d;
    // Held down, a second call would draw the last line.
    const std::vector<float> twoShowings = {0.9f, 0, 0, 0.9f, 0, 0.99f};
    d.Draws(twoShowings);
    d.PressK();
    EXPECT_FALSE(d.Shown()) << "not in the first half second";

    d.Until(1);
    // Scripting again starts from the first value, whatever the early press used up. The key then
    // stays down for five frames: one showing leaves the first line, a second would replace it.
    d.Draws(twoShowings);
    d.rt.GetInput().SetKey(engine::Key::K, true);
    d.rt.Run(5);
    d.rt.GetInput().SetKey(engine::Key::K, false);
    d.rt.Step();
    EXPECT_TRUE(d.Shown());
    EXPECT_EQ(d.Line(), d.Params(0).Texts.front());
    EXPECT_EQ(GameModel::kills, 0);

    // A draw at or below 0.7 shows nothing.
    d.Effect().SetActive(false);
    // One value is enough, since a refused showing needs no picture or line. The effect was hidden
    // by hand because the earlier showing had left it active.
    d.Draws({0.5f});
    d.PressK();
    EXPECT_FALSE(d.Shown());
}

TEST(TextEffectsTest, ADisabledDisplayHearsNoKills) {
    Display d;
    d.Until(1);
    d.effects->SetEnabled(false);
    // A draw that would pass, so only the disabled state can keep the text hidden.
    d.Draws({0.9f, 0, 0});
    GameModel::AddKill();
    EXPECT_FALSE(d.Shown());
    d.effects->SetEnabled(true);
    d.Draws({0.9f, 0, 0});
    GameModel::AddKill();
    EXPECT_TRUE(d.Shown());
}

TEST(TextEffectsTest, AnEffectShowsOnlyItsOwnLinesAndWithoutLinesAnEmptyOneAfterOneError) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        std::string shown;
        size_t errors;
    };
    const std::vector<Case> cases = {
        {"one line", {"ONLY LINE"}, "ONLY LINE", 0},
        {"no lines", {}, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Display d;
        d.Until(1);
        d.Params(0).Texts = c.texts;
        // Opened after the display is set up, so the counts below cover the three kills alone.
        engine::LogCapture log;
        // With one line, even a draw of 1.0 must land on it and not past the end. With none, three
        // showings still log a single error.
        for (float line : {0.0f, 0.5f, 1.0f}) {
            // A marker text, so an empty result shows that the line was really cleared.
            d.effects->Text->SetText("before");
            d.Draws({0.9f, 0, line});
            GameModel::AddKill();
            EXPECT_TRUE(d.Shown());
            EXPECT_EQ(d.Line(), c.shown);
        }
        EXPECT_EQ(log.Count("Texts is empty"), c.errors);
        EXPECT_EQ(log.Lines().size(), c.errors);
    }
}

TEST(TextEffectsTest, AMissingEffectEntryShowsNothingAfterOneError) {
    Display d;
    d.Until(1);
    engine::LogCapture log;
    d.effects->TextParams.clear();
    for (int kill = 0; kill < 3; ++kill) {
        d.Draws({0.9f, 0, 0});
        GameModel::AddKill();
    }
    EXPECT_FALSE(d.Shown());
    // Stops the test here on a wrong count, because the next check reads the first line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("no TextParams entry 0"), std::string::npos) << log.Lines()[0];
}

}  // namespace
