/*
 * Runs the game's window: it opens SDL and OpenGL, turns SDL events into game input and interface
 * calls, and draws, plays and captures the frames. Window forwards to State, which owns the
 * resources and holds the input. Events are tested against the scene and interface layout left by
 * the last Draw, so the pointer acts on what the player saw. HandleEvents also uses the duration
 * stored by FrameSeconds for stick turning. Present draws, writes queued screenshots, updates the
 * sound and swaps the buffers, in that order.
 */
#include "frontend/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "AudioPlayer.h"
#include "GlRenderer.h"
#include "Glyphs.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "frontend/Controls.h"
#include "frontend/ParticleField.h"
#include "frontend/Png.h"
#include "frontend/SceneBatches.h"
#include "frontend/UiLayout.h"

namespace engine::frontend {

namespace {

constexpr float kMouseDegreesPerPixel = 0.15f;
constexpr float kStickYawPerSecond = 150;
constexpr float kStickPitchPerSecond = 100;
constexpr float kWheelStep = 40;  // canvas units per wheel notch

// Maps by scancode, the key's place on the keyboard, so W, A, S and D stay together on any layout.
// Tab is absent because HandleEvents deals with it itself.
std::optional<PhysicalKey> KeyOf(SDL_Scancode code) {
    using P = PhysicalKey;
    switch (code) {
        case SDL_SCANCODE_W:
            return P::W;
        case SDL_SCANCODE_A:
            return P::A;
        case SDL_SCANCODE_S:
            return P::S;
        case SDL_SCANCODE_D:
            return P::D;
        case SDL_SCANCODE_UP:
            return P::Up;
        case SDL_SCANCODE_DOWN:
            return P::Down;
        case SDL_SCANCODE_LEFT:
            return P::Left;
        case SDL_SCANCODE_RIGHT:
            return P::Right;
        case SDL_SCANCODE_LCTRL:
            return P::LeftCtrl;
        case SDL_SCANCODE_Z:
            return P::Z;
        case SDL_SCANCODE_SPACE:
            return P::Space;
        case SDL_SCANCODE_RETURN:
            return P::Return;
        case SDL_SCANCODE_ESCAPE:
            return P::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return P::Backspace;
        case SDL_SCANCODE_G:
            return P::G;
        case SDL_SCANCODE_K:
            return P::K;
        case SDL_SCANCODE_R:
            return P::R;
        case SDL_SCANCODE_Q:
            return P::Q;
        case SDL_SCANCODE_E:
            return P::E;
        case SDL_SCANCODE_KP_8:
            return P::Pad8;
        case SDL_SCANCODE_KP_2:
            return P::Pad2;
        case SDL_SCANCODE_KP_4:
            return P::Pad4;
        case SDL_SCANCODE_KP_6:
            return P::Pad6;
        case SDL_SCANCODE_KP_5:
            return P::Pad5;
        default:
            return std::nullopt;
    }
}

float AxisValue(Sint16 v) {
    // The lowest raw value, -32768, divides to slightly less than -1, hence the clamp.
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

// The runtime is held by reference and must outlive this, as the destructor still calls it. The
// state exists before the window does, so a half-finished Open is cleaned up by the same
// destructor.
struct Window::State {
    Runtime& runtime;
    WindowSettings settings;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<GlyphAtlas> glyphs;
    AudioPlayer audio;
    bool audioOpen = false;
    ParticleField particles;
    FrameReport report;
    std::function<void()> focusLost;
    // A screenshot asked for during the game's update; Present writes it once a full frame has
    // been drawn.
    struct Shot {
        std::string file;
        int factor;
    };
    std::vector<Shot> shots;

    // What the last frame showed, for the pointer.
    SceneFrame scene;
    UiFrame ui;
    // The sizes start at 1 and Draw keeps them at least 1, so PicturePoint can divide by them even
    // before the first frame.
    int viewX = 0, viewY = 0, viewW = 1, viewH = 1;  // the picture's rect in the window's pixels
    int drawableW = 1, drawableH = 1;

    PhysicalInput physical;
    std::vector<SDL_GameController*> pads;
    bool captured = false;  // Tab: every mouse move looks
    bool looking = false;   // the right button held
    UiPointerState pointer;
    // Index into `ui.canvases` of the canvas the press landed on. The list is rebuilt by every
    // Draw, so SlideTo checks the range before using it.
    int pressedCanvas = -1;
    Vector2 mousePixel;
    Uint64 lastTick = 0;
    float lastFrameSeconds = 0;

    State(Runtime& rt, const WindowSettings& s) : runtime(rt), settings(s) {}
    ~State() {
        // The callbacks go first because the screenshot one holds a raw pointer to this state.
        runtime.App().SetScreenshotTaker(nullptr);
        runtime.App().SetUrlOpener(nullptr);
        for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
        // The renderer and atlas are released while the context still exists, then the context,
        // then its window. The null checks serve an Open that stopped early.
        renderer.reset();
        glyphs.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    void Apply() { ApplyControls(physical, runtime.GetInput()); }

    // The window pixel (origin bottom left) the mouse is at, from SDL's window coordinates.
    Vector2 Pixel(int x, int y) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        // On high-density displays the drawable has more pixels than the window has units: with
        // 800 units over 1600 pixels, x = 100 becomes 200. SDL counts y from the top, so y is
        // flipped.
        const float sx = static_cast<float>(drawableW) / static_cast<float>(std::max(w, 1));
        const float sy = static_cast<float>(drawableH) / static_cast<float>(std::max(h, 1));
        return {static_cast<float>(x) * sx, static_cast<float>(drawableH) - static_cast<float>(y) * sy};
    }
    // Maps a pixel to -1 to 1 across the picture. With the picture at x = 240 and 1440 wide, pixel
    // 960 is the centre, 0; points on the bars beside the picture fall outside the range.
    Vector2 PicturePoint(Vector2 pixel) const {
        return {(pixel.x - static_cast<float>(viewX)) / static_cast<float>(viewW) * 2 - 1,
                (pixel.y - static_cast<float>(viewY)) / static_cast<float>(viewH) * 2 - 1};
    }
    Vector3 Ray(Vector2 pixel) const { return RayDirection(scene, PicturePoint(pixel)); }
    UiPick Pick(Vector2 pixel) const { return PickUi(ui, pixel, scene.cameraPosition, Ray(pixel)); }

    void Look(float yaw, float pitch) {
        if (Camera* camera = ViewCamera(runtime)) TurnHead(camera->GetTransform(), yaw, pitch);
    }

    // Leaving the right button must not free a mouse that Tab has captured, so `captured` keeps
    // relative mode on. Set both flags before calling this.
    void SetLook(bool on) { SDL_SetRelativeMouseMode(on || captured ? SDL_TRUE : SDL_FALSE); }

    void MouseMoved(const SDL_MouseMotionEvent& e) {
        // While looking, motion turns the head, and the pointer's position and hovered object stay
        // as they were.
        if (captured || looking) {
            Look(static_cast<float>(e.xrel) * kMouseDegreesPerPixel,
                 static_cast<float>(e.yrel) * kMouseDegreesPerPixel);
            return;
        }
        mousePixel = Pixel(e.x, e.y);
        const Vector2 p = PicturePoint(mousePixel);
        // Scaled to the game's screen size, which is independent of the window's. Over the bars
        // the values lie below 0 or above that size.
        runtime.GetInput().SetMousePosition({(p.x + 1) * 0.5f * static_cast<float>(Screen::Width()),
                                             (p.y + 1) * 0.5f * static_cast<float>(Screen::Height())});
        pointer.hovered = Pick(mousePixel).receiver;
        // The press holds the slider, so dragging goes on after the pointer has left it.
        if (GameObject* pressed = pointer.pressed.Get()) SlideTo(*pressed);
    }

    // Drags the held slider to the pointer.
    void SlideTo(GameObject& object) {
        auto* slider = object.GetComponent<Slider>();
        auto* rect = object.GetComponent<UiRect>();
        if (!slider || !rect || pressedCanvas < 0 || pressedCanvas >= static_cast<int>(ui.canvases.size()))
            return;
        Vector2 p;
        if (!CanvasPointOf(ui.canvases[static_cast<size_t>(pressedCanvas)], mousePixel, scene.cameraPosition,
                           Ray(mousePixel), p))
            return;
        const UiBox box = rect->Box();
        // Clamped so that dragging past an end holds the end value. On a box from x = 100 to 300
        // with values 0 to 10, a pointer at 250 gives 0.75 and so 7.5; a box without width gives
        // the minimum.
        const float t = box.size.x > 0 ? std::clamp((p.x - box.min.x) / box.size.x, 0.0f, 1.0f) : 0.0f;
        Ui::Slide(object, slider->MinValue() + (slider->MaxValue() - slider->MinValue()) * t);
    }

    // A press goes either to the interface or to the game's fire button, and the release goes to
    // whichever took the press.
    void LeftButton(bool down) {
        // A captured mouse has no pointer to aim at the interface, so the button fires.
        if (captured) {
            physical.fireButton = down;
            Apply();
            return;
        }
        if (down) {
            const UiPick pick = Pick(mousePixel);
            if (!pick.caught) {
                physical.fireButton = true;
                Apply();
                return;
            }
            // A catch without a receiver leaves `pressed` empty: the press does nothing, but it is
            // not passed on as a shot either.
            pointer.pressed = pick.receiver;
            pressedCanvas = pick.canvas;
            if (GameObject* object = pick.receiver.Get()) {
                Ui::PointerDown(*object);
                // Pressing anywhere on a slider moves it there at once, without waiting for a
                // drag.
                SlideTo(*object);
            }
            return;
        }
        // Ends a shot wherever the pointer is now, including one begun while captured and released
        // after Tab let the mouse go.
        if (physical.fireButton) {
            physical.fireButton = false;
            Apply();
        }
        // Read before the reset, which empties the reference. The control gets its PointerUp even
        // when the release is elsewhere, and before any Click.
        GameObject* pressed = pointer.pressed.Get();
        pointer.pressed.Reset();
        if (!pressed) return;
        Ui::PointerUp(*pressed);
        // A click is a press and a release on the same control.
        if (Pick(mousePixel).receiver == ObjectRef(pressed)) Ui::Click(*pressed);
    }

    void Wheel(float dy) {
        // Climbs from the hovered object to the nearest scroll view, which alone takes the wheel;
        // an outer one does not move as well.
        for (GameObject* o = pointer.hovered.Get(); o; o = o->GetTransform().Parent())
            if (auto* view = o->GetComponent<ScrollView>()) {
                view->Scroll({0, -dy * kWheelStep});
                return;
            }
    }

    // Drops everything held when the focus is lost, since the releases would go to another window
    // and the keys would stay down. The pressed control gets a PointerUp but no Click.
    void LetGo() {
        physical = {};
        Apply();
        // Cleared before SetLook, which would otherwise keep relative mode on because of
        // `captured`.
        looking = captured = false;
        SetLook(false);
        if (GameObject* pressed = pointer.pressed.Get()) Ui::PointerUp(*pressed);
        pointer = {};
    }

    GamepadState& Pad() { return physical.pad; }

    void PadButton(Uint8 button, bool down) {
        GamepadState& p = Pad();
        switch (button) {
            case SDL_CONTROLLER_BUTTON_A:
                p.a = down;
                break;
            case SDL_CONTROLLER_BUTTON_B:
                p.b = down;
                break;
            case SDL_CONTROLLER_BUTTON_X:
                p.x = down;
                break;
            case SDL_CONTROLLER_BUTTON_BACK:
                p.back = down;
                break;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                p.leftShoulder = down;
                break;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                p.rightShoulder = down;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                p.up = down;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                p.down = down;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                p.left = down;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                p.right = down;
                break;
            default:
                // Buttons without a use here return early and do not reapply the controls.
                return;
        }
        Apply();
    }

    void PadAxis(Uint8 axis, Sint16 value) {
        GamepadState& p = Pad();
        const float v = AxisValue(value);
        switch (axis) {
            case SDL_CONTROLLER_AXIS_LEFTX:
                p.leftX = v;
                break;
            case SDL_CONTROLLER_AXIS_LEFTY:
                p.leftY = v;
                break;
            case SDL_CONTROLLER_AXIS_RIGHTX:
                p.rightX = v;
                // The right stick is just stored; HandleEvents turns its position into a steady
                // turn, even when no new axis event arrives.
                return;
            case SDL_CONTROLLER_AXIS_RIGHTY:
                p.rightY = v;
                return;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                // The part of the range below zero counts as a released trigger.
                p.rightTrigger = std::max(0.0f, v);
                break;
            default:
                return;
        }
        Apply();
    }

    // Fills `scene`, `ui` and the view rect that the pointer code reads until the next call. It
    // does not swap the buffers, so the caller can still read the finished picture.
    void Draw() {
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        const int width = std::max(1, Screen::Width()), height = std::max(1, Screen::Height());
        renderer->SetTarget(width, height, QualitySettings::AntiAliasing());
        // The picture kept to the screen's aspect inside the window.
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        viewW = drawableW;
        // Tries the full width first and falls back to the full height. For a 16:9 screen, a 1600
        // by 1200 drawable gets a picture 900 high with 150 free above and below; a 2000 by 900
        // one gets a picture 1600 wide with 200 on either side.
        viewH = static_cast<int>(std::lround(static_cast<float>(drawableW) / aspect));
        if (viewH > drawableH) {
            viewH = drawableH;
            viewW = static_cast<int>(std::lround(static_cast<float>(drawableH) * aspect));
        }
        // Rounding in a very thin window can give zero, which would break the divisions in
        // PicturePoint.
        viewW = std::max(viewW, 1), viewH = std::max(viewH, 1);
        viewX = (drawableW - viewW) / 2;
        viewY = (drawableH - viewH) / 2;

        // Collected before the layout, because the view takes its camera from the scene.
        scene = CollectScene(runtime, aspect, &particles);
        UiView view;
        view.x = static_cast<float>(viewX);
        view.y = static_cast<float>(viewY);
        view.width = static_cast<float>(viewW);
        view.height = static_cast<float>(viewH);
        view.hasCamera = scene.hasCamera;
        view.cameraPosition = scene.cameraPosition;
        view.cameraRotation = scene.cameraRotation;
        // The layout requests glyphs from the atlas, so the upload has to follow it and come
        // before the draws that use the texture.
        glyphs->BeginFrame();
        ui = LayoutUi(runtime, view, *glyphs, pointer);
        glyphs->Upload();

        renderer->ResetCounters();
        // The scene and the picture come first and the screen canvases last, so these lie on top.
        // They are drawn at the window's resolution, in the drawable pixels their layout used.
        renderer->DrawScene(scene, ui, glyphs->Texture());
        renderer->Present(drawableW, drawableH, viewX, viewY, viewW, viewH);
        renderer->DrawScreenUi(ui, glyphs->Texture(), drawableW, drawableH);
        report.drawCalls = renderer->DrawCalls();
        report.instances = scene.Instances();
        report.uiQuads = ui.Quads();
        report.culled = scene.culled;
    }

    // Saves the back buffer as a PNG, enlarged by repeating pixels. It must run after Draw and
    // before the swap, as the back buffer's content is undefined afterwards.
    bool Write(const std::string& file, int factor, std::string& error) {
        factor = std::clamp(factor, 1, 8);
        Picture frame;
        frame.width = drawableW;
        frame.height = drawableH;
        std::vector<uint8_t> rows(static_cast<size_t>(drawableW) * static_cast<size_t>(drawableH) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, drawableW, drawableH, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        Picture out;
        out.width = drawableW * factor;
        out.height = drawableH * factor;
        out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
        // Each source pixel becomes a block of factor by factor. With a drawable 100 high and a
        // factor of 2, output rows 0 and 1 read GL row 99, and row 199 reads GL row 0.
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                // GL's rows start at the bottom; a picture's at the top.
                const size_t from =
                    (static_cast<size_t>(drawableH - 1 - y / factor) * static_cast<size_t>(drawableW) +
                     static_cast<size_t>(x / factor)) *
                    4;
                uint8_t* to = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) +
                                         static_cast<size_t>(x)) *
                                        4];
                std::copy(rows.begin() + static_cast<std::ptrdiff_t>(from),
                          rows.begin() + static_cast<std::ptrdiff_t>(from + 3), to);
                // The file is opaque whatever alpha the drawing left in the buffer.
                to[3] = 255;
            }
        return WritePng(file, out, error);
    }
};

// Returns null with `error` set when no window can be had. Missing sound is merely logged, and the
// game runs on in silence.
std::unique_ptr<Window> Window::Open(Runtime& runtime, const WindowSettings& settings, std::string& error) {
    // Without a display there is nothing to try (and SDL's attempt would cost a start-up and some memory).
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset.
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display: DISPLAY is not set";
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        // No State exists yet to do this; from the next step on, its destructor cleans up on every
        // early return.
        SDL_Quit();
        return nullptr;
    }
    auto state = std::make_unique<State>(runtime, settings);
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    state->window = SDL_CreateWindow("Tarnvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     settings.width, settings.height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!state->window) {
        error = SDL_GetError();
        return nullptr;
    }
    state->context = SDL_GL_CreateContext(state->window);
    if (!state->context) {
        error = std::string("no OpenGL 3.3: ") + SDL_GetError();
        return nullptr;
    }
    // epoxy reports version 3.3 as 33. The query needs a current context, which
    // SDL_GL_CreateContext has just provided, and so does the renderer built below.
    if (epoxy_gl_version() < 33) {
        error = "no OpenGL 3.3 (the driver offers " + std::to_string(epoxy_gl_version()) + ")";
        return nullptr;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    state->renderer = std::make_unique<GlRenderer>(runtime.Content());
    if (!state->renderer->Ok()) {
        error = state->renderer->Error();
        return nullptr;
    }
    state->glyphs = std::make_unique<GlyphAtlas>();
    if (settings.sound) {
        std::string why;
        state->audioOpen = state->audio.Open(why);
        if (!state->audioOpen) Log::Line("No sound: " + why);
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* pad = SDL_GameControllerOpen(i)) state->pads.push_back(pad);
    State* s = state.get();
    // The game's web pages (already checked to be http or https addresses) open in the system browser;
    // SDL starts it without a shell.
    runtime.App().SetUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
    runtime.App().SetScreenshotTaker([s](const std::string& file, int factor) {
        // The request is queued, because the game may ask at a moment when no finished frame is in
        // the back buffer.
        s->shots.push_back({file, factor});
    });
    // Starts the clock here, so the first FrameSeconds does not count the time spent opening the
    // window.
    state->lastTick = SDL_GetPerformanceCounter();
    return std::unique_ptr<Window>(new Window(std::move(state)));
}

Window::Window(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete, as the unique_ptr needs the full type to delete it.
Window::~Window() = default;

void Window::SetFocusLostHandler(std::function<void()> handler) {
    state_->focusLost = std::move(handler);
}

const FrameReport& Window::LastFrame() const {
    return state_->report;
}

// Measures from the previous call, so call it once per frame, before HandleEvents: a second call
// would return nearly zero and all but stop the stick's turning.
float Window::FrameSeconds() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds =
        static_cast<double>(now - state_->lastTick) / static_cast<double>(SDL_GetPerformanceFrequency());
    state_->lastTick = now;
    state_->lastFrameSeconds = static_cast<float>(seconds);
    return state_->lastFrameSeconds;
}

// Empties the event queue, then applies the right stick. After a quit event it still handles the
// remaining events before returning false.
bool Window::HandleEvents() {
    State& s = *state_;
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    s.LetGo();
                    if (s.focusLost) s.focusLost();
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                // Key repeats are ignored, or holding Tab would flip the capture on and off.
                // SetLook then reapplies the mouse mode, which also depends on the right button.
                if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_TAB) {
                    s.captured = !s.captured;
                    s.SetLook(s.looking);
                    break;
                }
                if (auto key = KeyOf(e.key.keysym.scancode)) {
                    s.physical.Set(*key, down);
                    s.Apply();
                }
                break;
            }
            case SDL_MOUSEMOTION:
                s.MouseMoved(e.motion);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // In relative mode SDL's coordinates do not follow a visible pointer, so the
                    // last known position is kept.
                    if (!s.captured && !s.looking) s.mousePixel = s.Pixel(e.button.x, e.button.y);
                    s.LeftButton(down);
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    s.looking = down;
                    s.SetLook(down);
                }
                break;
            }
            case SDL_MOUSEWHEEL:
                s.Wheel(static_cast<float>(e.wheel.y));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // For this event `which` is a device index, the number SDL_GameControllerOpen
                // expects.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) s.pads.push_back(pad);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                s.PadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION:
                s.PadAxis(e.caxis.axis, e.caxis.value);
                break;
            default:
                break;
        }
    }
    // The right stick looks around at a steady rate.
    const float dt = s.lastFrameSeconds;
    // Small deflections count as zero, so a stick that does not rest exactly in the middle does
    // not turn the view. The two axes are tested separately.
    const float rx = std::fabs(s.physical.pad.rightX) < kStickDeadZone ? 0 : s.physical.pad.rightX;
    const float ry = std::fabs(s.physical.pad.rightY) < kStickDeadZone ? 0 : s.physical.pad.rightY;
    // Scaling by the frame's duration makes the speed independent of the frame rate: a stick at
    // 0.5 for 0.02 seconds turns 0.5 * 150 * 0.02 = 1.5 degrees.
    if (rx != 0 || ry != 0) s.Look(rx * kStickYawPerSecond * dt, ry * kStickPitchPerSecond * dt);
    return open;
}

void Window::Present() {
    State& s = *state_;
    // Moved on before Draw, which collects the particles into the scene.
    s.particles.Update(s.runtime, s.runtime.DeltaTime());
    s.Draw();
    // Written between Draw and the swap, while the back buffer still holds this frame. A failed
    // file is logged and the others are still tried.
    for (const State::Shot& shot : s.shots) {
        std::string error;
        if (!s.Write(shot.file, shot.factor, error)) Log::Error("screenshot: " + error);
    }
    s.shots.clear();
    if (s.audioOpen) {
        // The listener takes its place and right-hand direction from the scene just drawn, so
        // sound matches the picture.
        const Vector3 right = s.scene.cameraRotation * Vector3::Right();
        s.audio.Update(s.runtime, s.scene.cameraPosition, right);
    }
    SDL_GL_SwapWindow(s.window);
}

// Draws afresh, because the back buffer cannot be relied on after a swap. It neither advances the
// particles nor swaps, so the window keeps its picture, but LastFrame then describes this drawing.
bool Window::SaveScreenshot(const std::string& file, int sizeFactor, std::string& error) {
    state_->Draw();
    return state_->Write(file, sizeFactor, error);
}

}  // namespace engine::frontend
