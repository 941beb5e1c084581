// The desktop window front end: SDL2 with OpenGL 3.3 (through libepoxy), SDL2_ttf and SDL2_mixer. It draws
// what the engine records (SceneBatches.h, UiLayout.h), plays its sounds (AudioPlayer), turns the window's
// keys, mouse and gamepad into the game's input (Controls.h) and writes screenshots as PNG files. The
// headless runs never open one; the game runs the same either way.
//
// The picture. The 3-D view is drawn at the screen's resolution (Screen::Width x Height, which the game may
// lower) with QualitySettings::AntiAliasing() samples, then scaled into the window, kept to its aspect with
// black bars; screen canvases are drawn over it at the window's own resolution, so their text stays sharp.
//
// The pointer: over a control of the UI (UiLayout.h) the left button presses, releases and clicks it
// through Ui::PointerDown, PointerUp and Click, the same entries scripted input uses; a slider follows the
// pointer while held; the wheel scrolls the scroll view under it. Away from the UI the left button fires.
// The mouse position goes to Input in screen pixels (origin bottom left).
//
// Losing the window's focus lets go of every key and button and calls the focus-lost handler. While the
// window is open, the game's web pages open in the system browser and its screenshots are written.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Runtime;
}

namespace engine::frontend {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool sound = true;
};

struct FrameReport {
    int drawCalls = 0;
    size_t instances = 0;
    size_t uiQuads = 0;
    size_t culled = 0;
};

class Window {
  public:
    // Opens the window on the runtime (which must outlive it). Null, with `error` saying why, when there is
    // no display or no OpenGL 3.3; without an audio device it opens silent and says so in the log.
    static std::unique_ptr<Window> Open(Runtime& runtime, const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads the window's events into the game's input; false once the window has been closed.
    bool HandleEvents();
    // Real seconds since the previous call (the first call: 0).
    float FrameSeconds();
    // Draws the runtime as it is now, plays its sounds, writes the screenshots asked for since the last
    // frame, and shows the frame.
    void Present();
    // Draws the runtime as it is now and writes it to `file` (each pixel repeated sizeFactor times).
    bool SaveScreenshot(const std::string& file, int sizeFactor, std::string& error);

    void SetFocusLostHandler(std::function<void()> handler);
    const FrameReport& LastFrame() const;

  private:
    struct State;
    explicit Window(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace engine::frontend
