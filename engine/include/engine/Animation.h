// Animation: clip animation, the state-machine animator and animation events.
//
// Headless, an animation is bookkeeping: which clip or state plays and how far it has got. A window front
// end samples the same object model to pose the art. Clips are assets (Assets.h): their length in seconds,
// their wrap mode (`loop`: wraps to the start; otherwise plays once) and their events.
//
// Time. Playing clips and states advance on scaled time in the animation phase of the frame (Runtime.h,
// step 8), so they stand still while the game is paused. A component that is not enabled on an active
// object does not advance.
//
// Events. When playback reaches an event's time, the event's method is called by name on the components of
// the animated object that are enabled (and not being destroyed) and whose registered type has it: the
// overload taking the event's argument, or else the parameterless one. A span of one frame covers the times
// after where it started up to and including where it ended; a span that starts a pass (a fresh play, a
// written time, a loop's wrap) also covers its starting time. So an event at 0 fires in the first frame
// after a play and again in each frame where a looping clip wraps, an event at the end of a clip that plays
// once fires in the frame it ends, and a looping clip fires its events once per pass. Events fire after the
// frame's playback has been worked out (a clip that ended is already stopped and back at 0 when its end event
// runs), in time order. An event that nobody receives does nothing. A receiver that changes this component's
// playback (play, stop, a written time), disables it or deactivates its object cancels the rest of that
// frame's events of the component.
//
// A clip too short for a frame wraps at most a bounded number of times per frame, firing its events for
// those passes only; a looping clip of no length stands still at 0 and fires nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"

namespace engine {

class AnimationService;

// What Animation and Animator share: taking part in the animation phase and sending events. Not a content
// type of its own.
class AnimatedComponent : public Component {
  protected:
    struct Playback {
        std::string name;
        ClipRef clip;
        float time = 0;   // seconds into the clip
        float speed = 1;  // clip seconds per scaled second, >= 0
        bool playing = false;
        bool fresh = true;  // no frame has advanced it since it was started, rewound, written or wrapped
    };
    using Events = std::vector<const AnimationEventInfo*>;
    // Advances `p` by `delta` clip seconds, appending the events it reaches. With `wrap` a clip that reaches
    // its end goes on from its start; without it the playback stops at its end (time = length) and true is
    // returned. A non-positive delta changes nothing.
    static bool Step(Playback& p, float delta, bool wrap, Events& out);
    static float LengthOf(const ClipRef& clip) { return clip ? clip->length : 0.0f; }

    void OnEnable() override;
    void OnDisable() override;

    // One frame of the animation phase.
    virtual void Advance(float dt) = 0;
    // Sends the events to the behaviours of this object, unless a receiver changes the playback (see the
    // file comment).
    void SendEvents(const Events& events);
    // Any change of playback made from outside the frame's own advance.
    void PlaybackChanged() { ++epoch_; }
    bool Live() const { return live_; }

  private:
    friend class AnimationService;
    uint64_t epoch_ = 0;
    bool live_ = false;  // between OnEnable and OnDisable
};

// Clip animation: named clips, at most one playing at a time (Play stops the others).
//
// Rules:
// - Play(name) stops every other clip and rewinds it to 0, then plays `name` from its current time (0
//   unless written). Play on the clip that is already playing changes nothing: game code calls it every
//   frame.
// - A clip that plays once stops when it reaches its end and its time goes back to 0; a looping clip wraps.
// - A clip name this animation does not have writes one error line (once per animation and name, as game
//   code asks for clips every frame) and does nothing. Reading the time, speed or length of an unknown
//   name gives 0.
// - Disabling the component or deactivating its object pauses it: states are kept.
// - With `_playAutomatically`, the default clip `_clip` starts when the animation becomes active (enable)
//   or is created, if nothing plays then.
class Animation : public AnimatedComponent {
  public:
    bool Play();  // the default clip
    bool Play(const std::string& name);
    void Stop();  // every clip, rewound to 0
    void Stop(const std::string& name);
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;

    // Adds a clip under a name; a name already present takes the new clip and keeps its time (cut to the
    // new length) and whether it plays. Adding the clip it already has changes nothing.
    void AddClip(const ClipRef& clip, const std::string& name);
    // Adds the clip that `source` has under `name`, under the same name.
    bool AddClipFrom(const Animation& source, const std::string& name);
    bool HasClip(const std::string& name) const;
    ClipRef GetClip(const std::string& name) const;
    std::vector<std::string> ClipNames() const;

    float Time(const std::string& name) const;
    // Cut to 0..length; the next frame covers the written time (an event there fires).
    void SetTime(const std::string& name, float seconds);
    float Speed(const std::string& name) const;
    void SetSpeed(const std::string& name, float speed);  // negative speeds play as 0
    float Length(const std::string& name) const;

    const ClipRef& DefaultClip() const { return _clip; }
    void SetDefaultClip(const ClipRef& clip);
    bool PlayAutomatically() const { return _playAutomatically; }
    void SetPlayAutomatically(bool on) { _playAutomatically = on; }

  protected:
    void OnEnable() override;
    void OnCreate() override;
    void Advance(float dt) override;

  private:
    friend void DescribeType(TypeBuilder<Animation>&);

    std::vector<Playback>& States() const;
    Playback* Find(const std::string& name) const;
    // The state, or null after one error line per name.
    Playback* FindOrReport(const std::string& name) const;
    void PlayAutomaticallyIfDue();

    std::vector<ClipRef> _clips;
    ClipRef _clip;
    bool _playAutomatically = false;

    // Built from the content fields on first use, then grown by AddClip.
    mutable std::vector<Playback> states_;
    mutable bool built_ = false;
    mutable std::set<std::string> reported_;
};

// State-machine animator: one layer (0) of states, each a clip; one current state at a time.
//
// Rules:
// - States are the clips of `_clips`, named after the clip assets, plus those added with AddState.
// - Play(state, layer, normalizedTime) enters the state at once, at that fraction of its length (cut to
//   0..1), even when it is the current state: it always restarts. Layers other than 0 and unknown state
//   names write one error line each call and change nothing.
// - Play while the animator is not active and enabled is kept (the last request wins) and applied when it
//   next becomes active and enabled.
// - Becoming inactive forgets the current state and the triggers; becoming active enters the kept request,
//   or else `_defaultState` (none when empty: the animator then waits for Play or a transition).
// - A looping state wraps; a state that plays once holds at its end (normalized time 1).
// - Transitions, in `_transitions` (content) or by AddTransition, are instant and tried in order:
//     "From -> To on Trigger"  taken at the start of the animation phase when Trigger is set and the current
//                              state is From; it consumes the trigger. From "*" matches any state, and no
//                              state. At most one such transition per frame.
//     "From -> To"             taken when From reaches its end (a looping state then does not wrap).
//   A trigger stays set until a transition consumes it or ResetTrigger clears it. A malformed entry or one
//   naming an unknown state writes one error line and is skipped.
class Animator : public AnimatedComponent {
  public:
    bool Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    // Empty while no state is current.
    const std::string& CurrentStateName() const;
    bool IsInState(const std::string& state) const {
        return !CurrentStateName().empty() && CurrentStateName() == state;
    }
    // Time within the current state's pass as a fraction of its length: 0..1 (0 without a state or for a
    // state of no length).
    float NormalizedTime() const;
    bool HasState(const std::string& state) const;

    void AddState(const ClipRef& clip);  // named after the clip
    void AddState(const ClipRef& clip, const std::string& name);
    // An empty trigger makes an end-of-state transition.
    bool AddTransition(const std::string& from, const std::string& to, const std::string& trigger = "");
    const std::string& DefaultState() const { return _defaultState; }
    void SetDefaultState(const std::string& state) { _defaultState = state; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Advance(float dt) override;

  private:
    friend void DescribeType(TypeBuilder<Animator>&);

    struct Transition {
        std::string from;  // "*": any
        std::string to;
        std::string trigger;  // empty: at the end of `from`
    };
    struct Request {
        std::string state;
        float normalizedTime = 0;
    };

    void Build() const;
    int IndexOf(const std::string& state) const;
    void Enter(int index, float normalizedTime);
    const Transition* EndTransitionFrom(const std::string& state) const;
    bool ParseTransition(const std::string& text, Transition& out) const;

    std::vector<ClipRef> _clips;
    std::string _defaultState;
    std::vector<std::string> _transitions;

    mutable std::vector<Playback> states_;
    mutable std::vector<Transition> transitions_;
    mutable bool built_ = false;
    int current_ = -1;
    bool holding_ = false;  // a state that plays once has reached its end
    std::set<std::string> triggers_;
    std::optional<Request> pending_;
};

}  // namespace engine
