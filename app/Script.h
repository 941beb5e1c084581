// Scripted input: a timeline of actions applied to a running game, for tests and replays.
//
// File format (JSON, comments allowed):
//   { "actions": [ ACTION, ... ] }
// Each ACTION has exactly one stamp, "frame": N (applied just before frame N runs; the first frame is 1)
// or "time": S (applied before the first frame that starts at or after S simulated unscaled seconds),
// and exactly one of:
//   "key": "Escape", "down": true|false          a key (names as in the engine's Key list)
//   "button": "Fire2", "down": true|false        a named button
//   "axis": "Vertical", "value": -1..1           a named axis
//   "joystick": [h, v]                           the on-screen joystick's axes
//   "pad": [x, y] | null                         a VR touch-pad touch at a position, or its release
//   "orientation": [x, y, z]                     the VR controller's orientation, Euler degrees
//   "touches": [[x, y], ...]                     screen touches in pixels (empty list: none)
//   "mouse": [x, y]                              the mouse position in pixels
//   "click": "Canvas/Panel/Button"               a UI click on the object at that path
//   "pointerDown" / "pointerUp": "path"          pointer entries of the object at that path
//   "move": "path", "position": [x,y,z], "rotation": [x,y,z] (optional)   place an object
//   "call": "path", "method": "Name", "component": "Type" (optional), "arg": int|float|string (optional)
//   "timeScale": s                               the global time scale
//   "quit": true                                 end the run after this frame
//   "expect": "path", and any of "exists": bool, "active": bool, "text": "..."
//                                                a check on what the player would see: whether the object
//                                                is there, active in the hierarchy, and its label's text;
//                                                a failed check is reported and fails the run
// Actions at the same stamp apply in file order. A path that names no object is reported and skipped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace tarnvale {

// One checked action; its parsed form stays in Script.cpp, so the JSON library stays out of this header.
struct ScriptAction;

class Script {
  public:
    Script();
    ~Script();
    Script(Script&&) noexcept;
    Script& operator=(Script&&) noexcept;

    // Reads and checks a script file. On failure returns false with a message naming the file, the action
    // and the key.
    static bool Load(const std::string& file, Script& out, std::string& error);
    static bool Parse(const std::string& text, const std::string& file, Script& out, std::string& error);

    // Applies every action due before the frame about to run (runtime.FrameCount() + 1).
    void ApplyDue(engine::Runtime& runtime);
    bool Finished() const;
    // How many "expect" checks failed so far.
    int FailedChecks() const { return failedChecks_; }
    size_t Size() const;

  private:
    void Apply(engine::Runtime& runtime, const ScriptAction& action);

    std::string file_;
    std::vector<ScriptAction> actions_;  // applied ones first, then the rest in file order
    size_t next_ = 0;
    int failedChecks_ = 0;
};

}  // namespace tarnvale
