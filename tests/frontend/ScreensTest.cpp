// What a player sees in the window, from pictures of real frames: each scene of the road (and a level,
// once the content has the levels scene) after a few frames, drawn by Mesa's software renderer under a
// virtual display (ctest runs this under xvfb-run). A picture must not be blank or of one colour, must show
// the camera's background colour where the sky is, and the display's label regions must hold text. The
// pointer is driven through real window events: it ticks the consent box and accepts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "GameTypes.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "frontend/Png.h"
#include "frontend/Window.h"

namespace fs = std::filesystem;
using engine::Color;
using engine::frontend::Picture;

namespace {

const engine::Registry& Types() {
    static const engine::Registry reg = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        game::RegisterGameTypes(r);
        return r;
    }();
    return reg;
}

fs::path OutputDir() {
    const fs::path dir = fs::path(::testing::TempDir()) / "tarnvale-screens";
    fs::create_directories(dir);
    return dir;
}

bool Near(Color a, Color b, float tolerance = 3.0f / 255.0f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

size_t DistinctColours(const Picture& p) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < p.rgba.size() && seen.size() < 1000; i += 4)
        seen.insert(static_cast<uint32_t>(p.rgba[i]) << 16 | static_cast<uint32_t>(p.rgba[i + 1]) << 8 |
                    p.rgba[i + 2]);
    return seen.size();
}

// A screen canvas rect (1280 x 720 canvas units, centred) in the picture's pixels, rows from the top: the
// window is 1280 x 720, so a canvas unit is a pixel.
struct PixelRect {
    int x0, y0, x1, y1;
};
PixelRect OnScreen(const engine::UiBox& box) {
    return {static_cast<int>(box.min.x + 640), static_cast<int>(360 - (box.min.y + box.size.y)),
            static_cast<int>(box.min.x + box.size.x + 640), static_cast<int>(360 - box.min.y)};
}

// How many pixels of the rect stand out from its commonest colour: a label's glyphs.
int StandingOut(const Picture& p, PixelRect r) {
    std::map<uint32_t, int> counts;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const Color c = p.At(x, y);
            ++counts[static_cast<uint32_t>(c.r * 255) << 16 | static_cast<uint32_t>(c.g * 255) << 8 |
                     static_cast<uint32_t>(c.b * 255)];
        }
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    return (r.x1 - r.x0) * (r.y1 - r.y0) - most;
}

Color Mean(const Picture& p, PixelRect r) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x, ++n) {
            const Color c = p.At(x, y);
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
        }
    n = std::max(n, 1);
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n),
            1};
}

class ScreensTest : public ::testing::Test {
  protected:
    ScreensTest() : db(TARNVALE_CONTENT, Types()), rt(Types(), &db) {}

    void SetUp() override {
        game::GameModel::ResetProcessState();
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        engine::InstallEngineServices(rt);
        rt.SetSettingsStore(engine::SettingsStore::InMemory());
        engine::frontend::WindowSettings settings;
        settings.vsync = false;
        std::string error;
        window = engine::frontend::Window::Open(rt, settings, error);
        ASSERT_TRUE(window) << "no window: " << error << " (run under xvfb-run)";
    }
    void TearDown() override {
        window.reset();
        game::GameModel::ResetProcessState();
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            window->HandleEvents();
            rt.Step();
            window->Present();
        }
    }
    Picture Shot(const std::string& name) {
        const std::string file = (OutputDir() / (name + ".png")).string();
        std::string error;
        EXPECT_TRUE(window->SaveScreenshot(file, 1, error)) << error;
        Picture p;
        EXPECT_TRUE(engine::frontend::ReadPng(file, p, error)) << error;
        return p;
    }
    PixelRect RectOf(const std::string& path) {
        engine::GameObject* o = rt.FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        auto* rect = o ? o->GetComponent<engine::UiRect>() : nullptr;
        return rect ? OnScreen(rect->Box()) : PixelRect{0, 0, 0, 0};
    }
    // A click of the left button at a window point (from the top left), through the window's events.
    void ClickAt(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event b{};
            b.type = type;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.x = x;
            b.button.y = y;
            SDL_PushEvent(&b);
        }
        Run(1);
    }

    engine::ContentDatabase db;
    engine::Runtime rt;
    std::unique_ptr<engine::frontend::Window> window;
};

struct SceneCase {
    const char* scene;
    const char* added;  // a scene added on top, or null
    int skyX, skyY;     // a pixel (from the top left) where the sky shows; -1: none shows
    const char* label;  // a label of the display that must hold text, or null
};

class RoadScreensTest : public ScreensTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(RoadScreensTest, ShowsTheSkyAndTheDisplaysText) {
    const SceneCase& c = GetParam();
    if (!rt.SceneExists(c.scene)) GTEST_SKIP() << "no scene " << c.scene << " in the content yet";
    ASSERT_TRUE(rt.LoadSceneNow(c.scene));
    if (c.added) ASSERT_TRUE(rt.LoadSceneNow(c.added, engine::LoadMode::Add));
    Run(60);
    const Picture p = Shot(std::string(c.scene) + (c.added ? std::string("+") + c.added : ""));
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_GE(DistinctColours(p), 16u) << "a blank or flat picture";
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Color sky = camera->BackgroundColor();
    if (c.skyX >= 0)
        EXPECT_TRUE(Near(p.At(c.skyX, c.skyY), sky))
            << "at (" << c.skyX << ", " << c.skyY << "): " << ::testing::PrintToString(p.At(c.skyX, c.skyY))
            << ", the camera's background " << ::testing::PrintToString(sky);
    if (c.label) EXPECT_GT(StandingOut(p, RectOf(c.label)), 30) << c.label << " shows no text";
}

INSTANTIATE_TEST_SUITE_P(
    Road, RoadScreensTest,
    // The victory screen covers the arena: no sky to see there.
    ::testing::Values(SceneCase{"PrivacyPolicy", nullptr, 20, 700, "PrivacyPolicy/StartPolicy/Title"},
                      SceneCase{"Tutorial", nullptr, 640, 60, nullptr},
                      SceneCase{"MainMenu", nullptr, 640, 100, "HUD/FPS"},
                      SceneCase{"Menu", nullptr, 1100, 100, "Canvas/PanelMain/Title"},
                      SceneCase{"SelectTeam", nullptr, 100, 200, "Canvas/Title"},
                      SceneCase{"Survival", nullptr, 300, 200, "GameUIView/Game/HealthBar/HealthText"},
                      SceneCase{"Survival", "TeamVictory", -1, -1, "TeamVictoryCanvas/Title"},
                      SceneCase{"GameLevels", nullptr, 640, 60, nullptr}),
    [](const auto& info) {
        return std::string(info.param.scene) + (info.param.added ? info.param.added : "");
    });

TEST_F(ScreensTest, ThePointerTicksTheConsentBoxAndAccepts) {
    ASSERT_TRUE(rt.LoadSceneNow("PrivacyPolicy"));
    Run(60);
    const Picture before = Shot("consent-before");
    // The panel's accept button where it is laid out: greyed out, but green.
    const PixelRect accept = RectOf("PrivacyPolicy/StartPolicy/AcceptButton");
    const Color button = Mean(before, accept);
    EXPECT_GT(button.g, button.r + 0.02f) << ::testing::PrintToString(button);
    EXPECT_GT(StandingOut(before, accept), 30) << "the button's label";
    auto* toggle = rt.FindByPath("PrivacyPolicy/StartPolicy/CheckBox")->GetComponent<engine::Toggle>();
    ASSERT_FALSE(toggle->IsOn());

    const PixelRect box = RectOf("PrivacyPolicy/StartPolicy/CheckBox");
    ClickAt((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
    EXPECT_TRUE(toggle->IsOn());
    Run(5);
    const Color lit = Mean(Shot("consent-ticked"), accept);
    EXPECT_GT(lit.g, button.g + 0.1f) << "the accept button comes alive once the box is ticked";

    ClickAt((accept.x0 + accept.x1) / 2, (accept.y0 + accept.y1) / 2);
    Run(120);
    EXPECT_EQ(rt.Settings().GetInt("AGREED_START_POLICY", 0), 1);
    EXPECT_EQ(rt.CurrentSceneName(), "Tutorial");
}

// The command itself: a run in the window saves its last frame with --screenshot; without a display it
// says so, runs headless and saves nothing.
TEST(ScreenshotCommandTest, SavesTheLastFrameOnlyWhenThereIsAWindow) {
    const fs::path dir = OutputDir();
    const fs::path shot = dir / "command.png", none = dir / "headless.png";
    fs::remove(shot);
    fs::remove(none);
    const std::string run = TARNVALE_COMMAND;
    const std::string common = std::string(" --frames 30 --dt 0.0139 --content ") + TARNVALE_CONTENT +
                               " --data-dir " + (dir / "command-data").string();
    ASSERT_EQ(std::system((run + common + " --screenshot " + shot.string() + " > " +
                           (dir / "command.log").string() + " 2>&1")
                              .c_str()),
              0);
    Picture p;
    std::string error;
    ASSERT_TRUE(engine::frontend::ReadPng(shot.string(), p, error)) << error;
    EXPECT_EQ(p.width, 1280);
    EXPECT_GE(DistinctColours(p), 16u);

    const fs::path log = dir / "headless.log";
    ASSERT_EQ(std::system(("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + run + common +
                           " --screenshot " + none.string() + " > " + log.string() + " 2>&1")
                              .c_str()),
              0);
    EXPECT_FALSE(fs::exists(none));
    std::string text;
    {
        std::ifstream in(log);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(text.find("No window (no display: DISPLAY is not set): running headless."), std::string::npos)
        << text;
    EXPECT_NE(text.find("--screenshot: this run has no window"), std::string::npos) << text;
}

}  // namespace
