// Input as the game reads it: keys, named buttons and named axes, sampled once per frame.
//
// Sources (scripted input, the automatic player, a window) change the state at any time between frames;
// the frame loop takes a snapshot at the start of each frame. A key pressed and released between two
// frames still reads as pressed and released in the next frame.
//
// Besides keys, buttons and axes: touches in platform order with pixel positions, the mouse position, the
// VR controller kit and the on-screen joystick kit. The VR kit raises its events in the input step of the
// frame: touch-start once when a pad touch begins (with the pad position), touch every frame while the
// pad is touched, and controller motion every frame (with the controller's orientation).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

enum class Key {
    Escape,  // also the device's back key
    LeftControl,
    Space,
    Return,
    A,
    D,
    G,
    K,
    S,
    W,
    Z,
    Count
};
const char* KeyName(Key key);
std::optional<Key> KeyFromName(const std::string& name);

struct Touch {
    int fingerId = 0;
    Vector2 position;  // pixels, origin bottom left
};

// The controller's roll: the rotation about its forward axis, signed, in radians in (-pi, pi]; positive
// when the controller is rolled to the left (counter-clockwise as the player sees it).
float SignedRoll(const Quaternion& orientation);

class Input {
  public:
    // ---- what the game reads (this frame's snapshot) ----
    bool GetKey(Key key) const { return keys_[Index(key)].held; }
    bool GetKeyDown(Key key) const { return keys_[Index(key)].pressed; }
    bool GetKeyUp(Key key) const { return keys_[Index(key)].released; }
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    // Named axes ("Horizontal", "Vertical"), -1..1; 0 when never set.
    float GetAxis(const std::string& name) const;

    // ---- what sources write ----
    void SetKey(Key key, bool down);
    void SetButton(const std::string& name, bool down);
    void SetAxis(const std::string& name, float value);  // clamped to -1..1

    // Touches and mouse.
    const std::vector<Touch>& Touches() const { return touches_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    Vector2 MousePosition() const { return mouse_; }
    void SetTouches(std::vector<Touch> touches) { pendingTouches_ = std::move(touches); }
    void SetMousePosition(Vector2 p) { pendingMouse_ = p; }

    // ---- VR controller kit ----
    bool PadTouched() const { return padTouched_; }
    // The touch-pad's raw horizontal and vertical positions, -1..1; 0 while untouched.
    float HorizontalXRaw() const { return padTouched_ ? pad_.x : 0.0f; }
    float HorizontalYRaw() const { return padTouched_ ? pad_.y : 0.0f; }
    Quaternion ControllerOrientation() const { return orientation_; }
    void SetPadTouch(bool touched, Vector2 position = {});
    void SetControllerOrientation(const Quaternion& q) { pendingOrientation_ = q; }
    // Listeners hold the handle of the component that owns them; once it is gone they are skipped and
    // dropped. The returned token removes the listener.
    int AddTouchStartListener(HandleId owner, std::function<void(Vector2)> listener);
    int AddTouchListener(HandleId owner, std::function<void()> listener);
    int AddMotionListener(HandleId owner, std::function<void(const Quaternion&)> listener);
    void RemoveListener(int token);

    // ---- on-screen joystick kit: its virtual axes, zero when untouched ----
    float JoystickAxis(const std::string& name) const;
    void SetJoystick(float horizontal, float vertical) { pendingJoystick_ = {horizontal, vertical}; }

    // Called by the frame loop at the start of a frame.
    void BeginFrame();
    // Everything released and zeroed (between tests, on a new run).
    void Reset();

  private:
    struct State {
        bool down = false;      // source state
        bool sawPress = false;  // a press since the last snapshot
        bool sawRelease = false;
        bool held = false;  // snapshot
        bool pressed = false;
        bool released = false;
    };
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    static void Edge(State& s, bool down);
    static void Snap(State& s);

    template <class F>
    struct Listener {
        int token;
        HandleId owner;
        F fn;
    };
    template <class F, class... A>
    static void Raise(std::vector<Listener<F>>& list, A&&... args);

    State keys_[static_cast<size_t>(Key::Count)];
    std::vector<Touch> touches_, pendingTouches_;
    Vector2 mouse_, pendingMouse_;
    bool padTouched_ = false, pendingPadTouched_ = false, padWasTouched_ = false;
    Vector2 pad_, pendingPad_;
    Quaternion orientation_, pendingOrientation_;
    Vector2 joystick_, pendingJoystick_;
    int nextToken_ = 1;
    std::vector<Listener<std::function<void(Vector2)>>> touchStart_;
    std::vector<Listener<std::function<void()>>> touch_;
    std::vector<Listener<std::function<void(const Quaternion&)>>> motion_;
    std::map<std::string, State> buttons_;
    std::map<std::string, float> axes_;
    std::map<std::string, float> pendingAxes_;
};

}  // namespace engine
