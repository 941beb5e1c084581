// The window for a run that is not headless.
#pragma once

#include <memory>

#include "frontend/Window.h"

namespace engine {
class Runtime;
}

namespace tarnvale {

// Opens the window on the runtime. Without a display (or OpenGL 3.3) it says so in the log and gives null:
// the run goes on headless.
std::unique_ptr<engine::frontend::Window> OpenWindow(engine::Runtime& runtime);

}  // namespace tarnvale
