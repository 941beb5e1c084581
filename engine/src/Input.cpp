/*
 * Collects raw input between frames and publishes it once per frame. The setters write only
 * pending values and edge flags; BeginFrame copies them into the state that the getters read, then
 * calls the touch and motion listeners. Within a frame the getters therefore give steady answers,
 * whenever the setters run.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

namespace {
// Indexed by the value of Key, so the order must follow the enumeration; the assertion catches
// only a wrong count.
constexpr const char* kKeyNames[] = {"Escape", "LeftControl", "Space", "Return", "A", "D",
                                     "G",      "K",           "S",     "W",      "Z"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));
}  // namespace

const char* KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < static_cast<size_t>(Key::Count) ? kKeyNames[i] : "?";
}

std::optional<Key> KeyFromName(const std::string& name) {
    for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

// Only a change of level sets a flag, so repeated down reports count as one press. The flags add
// up until Snap takes them.
void Input::Edge(State& s, bool down) {
    if (down && !s.down) s.sawPress = true;
    if (!down && s.down) s.sawRelease = true;
    s.down = down;
}

// Down and up between two frames gives pressed, released and held together in the next frame, and
// none of them in the one after.
void Input::Snap(State& s) {
    s.pressed = s.sawPress;
    s.released = s.sawRelease;
    s.held = s.down || s.sawPress;  // a tap between frames is held for the frame that sees it
    s.sawPress = s.sawRelease = false;
}

void Input::SetKey(Key key, bool down) {
    Edge(keys_[Index(key)], down);
}
void Input::SetButton(const std::string& name, bool down) {
    Edge(buttons_[name], down);
}
void Input::SetAxis(const std::string& name, float value) {
    pendingAxes_[name] = std::clamp(value, -1.0f, 1.0f);
}

bool Input::GetButton(const std::string& name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}
bool Input::GetButtonDown(const std::string& name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.pressed;
}
bool Input::GetButtonUp(const std::string& name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.released;
}
float Input::GetAxis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

// Maps the roll to a signed angle in radians: 350 degrees becomes about -0.17, not 6.11.
float SignedRoll(const Quaternion& q) {
    float z = q.EulerAngles().z;  // [0, 360)
    float rad = z * kDegToRad;
    if (rad > kPi) rad -= 2 * kPi;
    return rad;
}

void Input::SetPadTouch(bool touched, Vector2 position) {
    pendingPadTouched_ = touched;
    // On release the last touched position stays.
    if (touched) pendingPad_ = {std::clamp(position.x, -1.0f, 1.0f), std::clamp(position.y, -1.0f, 1.0f)};
}

int Input::AddTouchStartListener(HandleId owner, std::function<void(Vector2)> listener) {
    touchStart_.push_back({nextToken_, owner, std::move(listener)});
    return nextToken_++;
}
int Input::AddTouchListener(HandleId owner, std::function<void()> listener) {
    touch_.push_back({nextToken_, owner, std::move(listener)});
    return nextToken_++;
}
int Input::AddMotionListener(HandleId owner, std::function<void(const Quaternion&)> listener) {
    motion_.push_back({nextToken_, owner, std::move(listener)});
    return nextToken_++;
}

void Input::RemoveListener(int token) {
    auto drop = [token](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [token](auto& l) { return l.token == token; }),
                   list.end());
    };
    drop(touchStart_);
    drop(touch_);
    drop(motion_);
}

// Arguments go to each listener as lvalues, not forwarded, because several listeners share them.
template <class F, class... A>
void Input::Raise(std::vector<Listener<F>>& list, A&&... args) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](auto& l) { return HandleTable::Resolve(l.owner) == nullptr; }),
               list.end());
    // A copy: listeners may add or remove listeners while they run.
    auto copy = list;
    // The owner is checked again here because an earlier listener may have destroyed it. A
    // listener removed during the pass still gets this call from the copy, and one added waits for
    // the next raise.
    for (auto& l : copy)
        if (HandleTable::Resolve(l.owner)) l.fn(args...);
}

float Input::JoystickAxis(const std::string& name) const {
    if (name == "Horizontal") return joystick_.x;
    if (name == "Vertical") return joystick_.y;
    return 0.0f;
}

void Input::BeginFrame() {
    for (auto& k : keys_) Snap(k);
    for (auto& [name, b] : buttons_) Snap(b);
    // The pending axes are not cleared: an axis holds its last value until SetAxis changes it.
    for (auto& [name, v] : pendingAxes_) axes_[name] = v;
    touches_ = pendingTouches_;
    mouse_ = pendingMouse_;
    joystick_ = {std::clamp(pendingJoystick_.x, -1.0f, 1.0f), std::clamp(pendingJoystick_.y, -1.0f, 1.0f)};
    padTouched_ = pendingPadTouched_;
    pad_ = pendingPad_;
    orientation_ = pendingOrientation_;

    // Listeners run only after all state is updated, so they read this frame's input. A touch that
    // lasts raises the start once, but the touch listeners in each frame.
    bool started = padTouched_ && !padWasTouched_;
    padWasTouched_ = padTouched_;
    if (started) Raise(touchStart_, pad_);
    if (padTouched_) Raise(touch_);
    Raise(motion_, orientation_);
}

void Input::Reset() {
    *this = Input{};
}

}  // namespace engine
