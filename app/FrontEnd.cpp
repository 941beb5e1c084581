#include "FrontEnd.h"

#include "core/SceneNames.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace tarnvale {

std::unique_ptr<engine::frontend::Window> OpenWindow(engine::Runtime& runtime) {
    std::string error;
    auto window = engine::frontend::Window::Open(runtime, {}, error);
    if (!window) {
        engine::Log::Line("No window (" + error + "): running headless.");
        return nullptr;
    }
    // Leaving the window pauses where the back key pauses the game: in the levels while they run. Elsewhere
    // the back key leaves the scene, which a look at another window should not do.
    window->SetFocusLostHandler([&runtime] {
        if (runtime.CurrentSceneName() != game::scenes::kGameLevels || runtime.TimeScale() != 1) return;
        engine::Input& input = runtime.GetInput();
        input.SetKey(engine::Key::Escape, true);
        input.SetKey(engine::Key::Escape, false);
    });
    return window;
}

}  // namespace tarnvale
