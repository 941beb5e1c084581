/*
 * Advances clip playback once per frame and calls the methods that clips name in their timed
 * events. A component enters the service's list when enabled, and AdvanceAnimation then calls its
 * Advance with the frame time. Both kinds of component move their clips through the shared Step,
 * which collects due events, and pass them to SendEvents once their own state is settled, because
 * a receiver may change or destroy nearly anything. Animation plays clips by name; Animator moves
 * between named states through transitions that fire on a trigger or at a clip's end. Clip, state
 * and transition lists are built from the content fields once, on first use, so later edits to
 * those fields are not picked up.
 */
#include "engine/Animation.h"

#include "EngineTypeList.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace engine {

// The animation phase: every animated component that is active, in the order they became active.
class AnimationService : public Service {
  public:
    void Add(AnimatedComponent& c) { members_.push_back(Ref<AnimatedComponent>(&c)); }
    // Also sweeps out handles whose component is gone, so members that vanished do not pile up in
    // the list.
    void Remove(const AnimatedComponent& c) {
        const HandleId id = c.Id();
        std::erase_if(members_, [id](const Ref<AnimatedComponent>& r) { return r.Id() == id || !r; });
    }

    void AdvanceAnimation(float dt) override {
        // Receivers of events may activate, deactivate or destroy animated components: work on a copy, and
        // leave the ones that start during this phase to the next frame.
        const std::vector<Ref<AnimatedComponent>> members = members_;
        // Each handle is resolved at its own turn, since the events of an earlier member may have
        // destroyed or disabled this one after the copy was made.
        for (const auto& ref : members)
            if (AnimatedComponent* c = ref.Get(); c && c->live_ && c->IsActiveAndEnabled()) c->Advance(dt);
    }

  private:
    std::vector<Ref<AnimatedComponent>> members_;
};

namespace {

// Enough for any clip the game plays at any frame time it runs at; a shorter clip loses passes (and their
// events), never time.
constexpr int kMaxPassesPerFrame = 16;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Strips spaces and tabs only; a blank text gives an empty one, which ParseTransition relies on to
// detect missing names.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// An event of any other kind carries no argument, and SendEvents then looks only for a method that
// takes none.
MethodArg ArgumentOf(const AnimationEventInfo& e) {
    switch (e.argKind) {
        case 1:
            return e.intArg;
        case 2:
            return e.floatArg;
        case 3:
            return e.stringArg;
        default:
            return {};
    }
}

}  // namespace

// ---- shared ----

bool AnimatedComponent::Step(Playback& p, float delta, bool wrap, Events& out) {
    // Returns true only when a clip that does not wrap has reached its end. Written as a negation
    // so that a NaN delta is refused along with zero and negative ones; a speed of 0 therefore
    // pauses a clip without ending it.
    if (!(delta > 0)) return false;
    const Asset* clip = p.clip.Get();
    const float length = LengthOf(p.clip);
    // The events of one pass from `from` up to and including `to`, in time order.
    auto collect = [&](float from, float to, bool includeFrom) {
        // Events are gathered as pointers into the clip, so the clip must stay loaded until
        // SendEvents has finished with them.
        if (!clip) return;
        const size_t first = out.size();
        // The start is exclusive unless the playback is fresh, so an event exactly on a frame
        // boundary fires once: a frame ending at 0.5 takes the event at 0.5, and the next one
        // begins just after it.
        for (const AnimationEventInfo& e : clip->events)
            if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to) out.push_back(&e);
        // Sorts only what this pass added, so events of earlier passes or other clips stay ahead;
        // events at the same time keep their order in the clip.
        std::stable_sort(
            out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const AnimationEventInfo* a, const AnimationEventInfo* b) { return a->time < b->time; });
    };
    // A clip without length cannot be divided into passes: the loop below would use up its passes
    // and then take fmod by zero, leaving a NaN time. Looping, it stands still and fires nothing;
    // played once, it ends at once and fires its events at time 0.
    if (length <= 0) {
        if (wrap) return false;
        collect(0, 0, p.fresh);
        p.time = 0;
        p.fresh = false;
        return true;
    }
    // Each turn of the loop covers the clip up to its end or up to the time left. With length 1,
    // time 0.9 and delta 0.3, the first pass takes events after 0.9 up to 1.0 and leaves 0.2; the
    // second takes those from 0 up to 0.2 and stops at 0.2.
    float from = p.time;
    float left = delta;
    for (int pass = 1;; ++pass) {
        const float to = from + left;
        if (to < length) {
            collect(from, to, p.fresh);
            p.time = to;
            p.fresh = false;
            return false;
        }
        collect(from, length, p.fresh);
        left = to - length;
        if (!wrap) {
            p.time = length;
            p.fresh = false;
            return true;
        }
        from = 0;
        // The next pass starts at 0 inclusive, otherwise events at time 0 would fire on the first
        // round only.
        p.fresh = true;
        if (pass == kMaxPassesPerFrame) {
            // The remaining time still counts, but its events are dropped, including those between
            // 0 and the new time. Clearing fresh keeps an event exactly at the new time from
            // firing next frame.
            p.time = std::fmod(left, length);
            p.fresh = false;
            return false;
        }
    }
}

void AnimatedComponent::OnEnable() {
    live_ = true;
    // Without the service in the runtime, the component is enabled but nothing advances it.
    if (auto* service = GetRuntime().GetService<AnimationService>()) service->Add(*this);
}

void AnimatedComponent::OnDisable() {
    live_ = false;
    PlaybackChanged();
    if (auto* service = GetRuntime().GetService<AnimationService>()) service->Remove(*this);
}

void AnimatedComponent::SendEvents(const Events& events) {
    if (events.empty()) return;
    // Read on entry, so changes made before the call do not matter; a change of epoch_ during
    // delivery means the remaining events belong to playback that is over, and they are discarded.
    const uint64_t epoch = epoch_;
    const HandleId self = Id();
    const ObjectRef object(&GetGameObject());
    std::vector<HandleId> receivers;
    for (const AnimationEventInfo* e : events) {
        // Handles, not pointers: a receiver may destroy or deactivate anything, this component included.
        AnimatedComponent* me = Ref<AnimatedComponent>::FromId(self).Get();
        GameObject* o = object.Get();
        // Checked once per event, not per receiver: when one receiver changes the playback, the
        // other components still get the current event, but later events are not sent.
        if (!me || !o || !me->live_ || me->epoch_ != epoch || !me->IsActiveAndEnabled()) return;
        // Handles are listed afresh for each event because a call may add or remove components
        // while the list is being walked. A component added by one event can hear the next.
        receivers.clear();
        for (const auto& c : o->Components()) receivers.push_back(c->Id());
        const MethodArg arg = ArgumentOf(*e);
        const ArgKind kind = KindOf(arg);
        for (HandleId id : receivers) {
            Component* c = Ref<Component>::FromId(id).Get();
            if (!c || !c->Type() || !c->IsActiveAndEnabled() || c->IsDestroyPending()) continue;
            // A receiver that takes no argument still hears an event that carries one.
            if (const MethodInfo* m = c->Type()->FindMethod(e->method, kind))
                m->invoke(*c, arg);
            else if (kind != ArgKind::None)
                if (const MethodInfo* bare = c->Type()->FindMethod(e->method, ArgKind::None))
                    bare->invoke(*c, {});
        }
    }
}

// ---- Animation ----

std::vector<AnimatedComponent::Playback>& Animation::States() const {
    // The first clip of a name wins, and the default clip comes last, joining only if its name is
    // not taken. Pointers into this list hold only until AddClip appends to it.
    if (!built_) {
        built_ = true;
        auto add = [this](const ClipRef& clip) {
            if (!clip) return;  // the content loader has already reported it
            for (const Playback& p : states_)
                if (p.name == clip.Name()) return;
            Playback p;
            p.name = clip.Name();
            p.clip = clip;
            states_.push_back(std::move(p));
        };
        for (const ClipRef& clip : _clips) add(clip);
        add(_clip);
    }
    return states_;
}

AnimatedComponent::Playback* Animation::Find(const std::string& name) const {
    for (Playback& p : States())
        if (p.name == name) return &p;
    return nullptr;
}

// Used by calls that need the clip to exist; a missing name is logged once per component, so a
// call repeated every frame does not flood the log. Plain queries use Find and stay quiet.
AnimatedComponent::Playback* Animation::FindOrReport(const std::string& name) const {
    Playback* p = Find(name);
    if (!p && reported_.insert(name).second)
        Log::Error("Animation on " + Quoted(Name()) + " has no clip " + Quoted(name));
    return p;
}

bool Animation::Play() {
    if (!_clip) {
        if (reported_.insert("").second)
            Log::Error("Animation on " + Quoted(Name()) + " has no default clip to play");
        return false;
    }
    return Play(_clip.Name());
}

bool Animation::Play(const std::string& name) {
    Playback* target = FindOrReport(name);
    if (!target) return false;
    // Playing a clip that already runs neither restarts it nor repeats its events.
    if (target->playing) return true;
    for (Playback& p : States()) {
        if (&p == target) continue;
        p.playing = false;
        p.time = 0;
        p.fresh = true;
    }
    // The target's time is left as it was, so SetTime to 0.5 followed by Play starts at 0.5, and
    // being fresh it also fires an event at exactly 0.5.
    target->playing = true;
    target->fresh = true;
    PlaybackChanged();
    return true;
}

void Animation::Stop() {
    for (Playback& p : States()) {
        p.playing = false;
        p.time = 0;
        p.fresh = true;
    }
    PlaybackChanged();
}

void Animation::Stop(const std::string& name) {
    if (Playback* p = FindOrReport(name)) {
        p->playing = false;
        p->time = 0;
        p->fresh = true;
        PlaybackChanged();
    }
}

bool Animation::IsPlaying() const {
    for (const Playback& p : States())
        if (p.playing) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    const Playback* p = Find(name);
    return p && p->playing;
}

void Animation::AddClip(const ClipRef& clip, const std::string& name) {
    // An empty name stands for the clip's own name; the clip is tested first so that a missing one
    // is not asked for it.
    const std::string& key = name.empty() && clip ? clip.Name() : name;
    if (!clip) {
        Log::Error("Animation on " + Quoted(Name()) + ": no clip to add as " + Quoted(key));
        return;
    }
    if (Playback* p = Find(key)) {
        if (p->clip == clip) return;
        // Replacing a clip keeps the entry's playing flag and speed, and caps its time: at 1.5
        // seconds, a new clip of 1 second continues from 1.0.
        p->clip = clip;
        p->time = std::min(p->time, LengthOf(clip));
        PlaybackChanged();
        return;
    }
    Playback p;
    p.name = key;
    p.clip = clip;
    States().push_back(std::move(p));
}

bool Animation::AddClipFrom(const Animation& source, const std::string& name) {
    const Playback* p = source.FindOrReport(name);
    if (!p) return false;
    AddClip(p->clip, name);
    return true;
}

bool Animation::HasClip(const std::string& name) const {
    return Find(name) != nullptr;
}

ClipRef Animation::GetClip(const std::string& name) const {
    const Playback* p = Find(name);
    return p ? p->clip : ClipRef();
}

std::vector<std::string> Animation::ClipNames() const {
    std::vector<std::string> names;
    for (const Playback& p : States()) names.push_back(p.name);
    return names;
}

float Animation::Time(const std::string& name) const {
    const Playback* p = Find(name);
    return p ? p->time : 0.0f;
}

void Animation::SetTime(const std::string& name, float seconds) {
    if (Playback* p = FindOrReport(name)) {
        // Infinite and NaN times go to the start, because clamp would let NaN through and every
        // later comparison with it would fail.
        p->time = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, LengthOf(p->clip)) : 0.0f;
        p->fresh = true;
        PlaybackChanged();
    }
}

float Animation::Speed(const std::string& name) const {
    const Playback* p = Find(name);
    return p ? p->speed : 0.0f;
}

void Animation::SetSpeed(const std::string& name, float speed) {
    // Negative and NaN speeds become 0, which pauses the clip while IsPlaying stays true.
    if (Playback* p = FindOrReport(name)) p->speed = speed > 0 ? speed : 0.0f;
}

float Animation::Length(const std::string& name) const {
    const Playback* p = Find(name);
    return p ? LengthOf(p->clip) : 0.0f;
}

void Animation::SetDefaultClip(const ClipRef& clip) {
    _clip = clip;
    // If the list is not built yet, Find builds it with the new default already included. An entry
    // that already has this name keeps its own clip, and Play() then plays that entry. Nothing
    // starts playing here.
    if (clip && !Find(clip.Name())) AddClip(clip, clip.Name());
}

void Animation::PlayAutomaticallyIfDue() {
    // Runs from both OnEnable and OnCreate; the IsPlaying test keeps the second call from
    // disturbing what the first one started.
    if (_playAutomatically && _clip && !IsPlaying()) Play(_clip.Name());
}

void Animation::OnEnable() {
    // The base call comes first so that the component is live and listed before playback starts.
    AnimatedComponent::OnEnable();
    PlayAutomaticallyIfDue();
}

// Fields set in code right after AddComponent arrive after the enable; creation still comes before the
// first frame.
void Animation::OnCreate() {
    PlayAutomaticallyIfDue();
}

void Animation::Advance(float dt) {
    Events events;
    for (Playback& p : States()) {
        if (!p.playing) continue;
        const bool loop = p.clip && p.clip->loop;
        if (Step(p, dt * p.speed, loop, events)) {
            // A clip that plays once is over: stopped and back at its start, so "time is 0" reads as "ready".
            p.playing = false;
            p.time = 0;
            p.fresh = true;
        }
    }
    // Sent after the loop because a receiver may call AddClip, which can move the list being
    // walked. By now a finished clip reads as stopped, so a receiver can start it again.
    SendEvents(events);
}

// ---- Animator ----

void Animator::Build() const {
    if (built_) return;
    built_ = true;
    // States come before transitions, since ParseTransition rejects names that are not yet states.
    // Of two clips with one name the first is kept.
    for (const ClipRef& clip : _clips) {
        if (!clip || IndexOf(clip.Name()) >= 0) continue;
        Playback p;
        p.name = clip.Name();
        p.clip = clip;
        states_.push_back(std::move(p));
    }
    for (const std::string& text : _transitions) {
        Transition t;
        if (ParseTransition(text, t)) transitions_.push_back(std::move(t));
    }
}

// Does not build the list, so callers must have run Build. States are appended or given another
// clip but not removed, which keeps an index such as current_ valid where a pointer might not be.
int Animator::IndexOf(const std::string& state) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == state) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(const std::string& state) const {
    Build();
    return IndexOf(state) >= 0;
}

bool Animator::ParseTransition(const std::string& text, Transition& out) const {
    auto fail = [&](const std::string& why) {
        Log::Error("Animator on " + Quoted(Name()) + ": transition " + Quoted(text) + " skipped: " + why);
        return false;
    };
    const auto arrow = text.find("->");
    if (arrow == std::string::npos) return fail("expected \"From -> To\" or \"From -> To on Trigger\"");
    out.from = Trim(text.substr(0, arrow));
    std::string rest = Trim(text.substr(arrow + 2));
    // The last " on " separates the trigger, so a state name may contain one when a trigger
    // follows: "Idle -> Turn on Light on Go" gives the state "Turn on Light" and the trigger "Go".
    // Without the trigger, the same target reads as state "Turn" and trigger "Light".
    const auto on = rest.rfind(" on ");
    if (on != std::string::npos) {
        out.trigger = Trim(rest.substr(on + 4));
        rest = Trim(rest.substr(0, on));
    }
    out.to = rest;
    if (out.from.empty() || out.to.empty())
        return fail("expected \"From -> To\" or \"From -> To on Trigger\"");
    if (on != std::string::npos && out.trigger.empty()) return fail("no trigger after \"on\"");
    // "*" matches whatever state is current and is accepted only as the source; the target must be
    // a real state.
    if (out.from != "*" && IndexOf(out.from) < 0) return fail("no state " + Quoted(out.from));
    if (IndexOf(out.to) < 0) return fail("no state " + Quoted(out.to));
    return true;
}

bool Animator::AddTransition(const std::string& from, const std::string& to, const std::string& trigger) {
    Build();
    Transition t;
    // Goes through the text form so that code and content obey the same checks and messages. The
    // new transition comes after the existing ones and so yields to them when several match.
    if (!ParseTransition(from + " -> " + to + (trigger.empty() ? "" : " on " + trigger), t)) return false;
    transitions_.push_back(std::move(t));
    return true;
}

void Animator::AddState(const ClipRef& clip) {
    AddState(clip, clip ? clip.Name() : std::string());
}

void Animator::AddState(const ClipRef& clip, const std::string& name) {
    Build();
    if (!clip || name.empty()) {
        Log::Error("Animator on " + Quoted(Name()) + ": no clip to add as state " + Quoted(name));
        return;
    }
    if (int i = IndexOf(name); i >= 0) {
        // Replaced in place, so the state's index and the transitions naming it remain good.
        states_[static_cast<size_t>(i)].clip = clip;
        return;
    }
    Playback p;
    p.name = name;
    p.clip = clip;
    states_.push_back(std::move(p));
}

bool Animator::Play(const std::string& state, int layer, float normalizedTime) {
    Build();
    if (layer != 0) {
        Log::Error("Animator on " + Quoted(Name()) + " has no layer " + std::to_string(layer) + " (playing " +
                   Quoted(state) + ")");
        return false;
    }
    const int index = IndexOf(state);
    if (index < 0) {
        Log::Error("Animator on " + Quoted(Name()) + " has no state " + Quoted(state));
        return false;
    }
    if (!Live()) {
        // Kept until OnEnable, where it takes precedence over the default state; a later Play
        // replaces it. The name was checked above and states are not removed, so it will still be
        // found.
        pending_ = Request{state, normalizedTime};
        return true;
    }
    Enter(index, normalizedTime);
    return true;
}

// Needs a valid index. Entering the current state again restarts it, and a start of 0.25 in a clip
// of 2 seconds begins at 0.5 seconds.
void Animator::Enter(int index, float normalizedTime) {
    current_ = index;
    holding_ = false;
    Playback& p = states_[static_cast<size_t>(index)];
    const float n = std::isfinite(normalizedTime) ? std::clamp(normalizedTime, 0.0f, 1.0f) : 0.0f;
    p.time = n * LengthOf(p.clip);
    p.playing = true;
    p.fresh = true;
    PlaybackChanged();
}

void Animator::SetTrigger(const std::string& name) {
    // A trigger with no matching transition waits until one uses it, ResetTrigger clears it or the
    // component is disabled.
    triggers_.insert(name);
}
void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}
bool Animator::IsTriggerSet(const std::string& name) const {
    return triggers_.count(name) > 0;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string kNone;
    return current_ < 0 ? kNone : states_[static_cast<size_t>(current_)].name;
}

float Animator::NormalizedTime() const {
    if (current_ < 0) return 0;
    const Playback& p = states_[static_cast<size_t>(current_)];
    const float length = LengthOf(p.clip);
    // A clip without length has no fraction to report, so it reads 0 until the state is held at
    // its end, then 1.
    if (length <= 0) return holding_ ? 1.0f : 0.0f;
    return p.time / length;
}

const Animator::Transition* Animator::EndTransitionFrom(const std::string& state) const {
    // The first match in list order wins, so a "*" entry listed early hides a later one for this
    // exact state.
    for (const Transition& t : transitions_)
        if (t.trigger.empty() && (t.from == state || t.from == "*")) return &t;
    return nullptr;
}

void Animator::OnEnable() {
    AnimatedComponent::OnEnable();
    Build();
    if (pending_) {
        // Copied out before the reset, which destroys the stored request.
        const Request request = *pending_;
        pending_.reset();
        Enter(IndexOf(request.state), request.normalizedTime);
    } else if (!_defaultState.empty()) {
        const int index = IndexOf(_defaultState);
        if (index >= 0)
            Enter(index, 0);
        else
            Log::Error("Animator on " + Quoted(Name()) + " has no state " + Quoted(_defaultState) +
                       " for its default state");
    }
}

void Animator::OnDisable() {
    AnimatedComponent::OnDisable();
    // Forgetting the state makes the next enable begin from the default state or a pending Play,
    // not where this run stopped.
    current_ = -1;
    holding_ = false;
    triggers_.clear();
}

void Animator::Advance(float dt) {
    // Transitions are tried in list order, whatever order the triggers were set in. At most one is
    // taken per frame and only its trigger is used up; other triggers wait for later frames. With
    // no current state, only "*" transitions can match.
    if (!triggers_.empty()) {
        const std::string& currentName = CurrentStateName();
        for (const Transition& t : transitions_) {
            if (t.trigger.empty() || !triggers_.count(t.trigger)) continue;
            if (t.from != "*" && (current_ < 0 || t.from != currentName)) continue;
            triggers_.erase(t.trigger);
            Enter(IndexOf(t.to), 0);
            break;
        }
    }
    // Comes after the triggers so that a trigger can still lead out of a held state.
    if (current_ < 0 || holding_) return;
    Playback& p = states_[static_cast<size_t>(current_)];
    const Transition* onEnd = EndTransitionFrom(p.name);
    // A state with an end transition plays once even if its clip loops, because a wrapping clip
    // never reports an end and the transition would never be taken.
    const bool wrap = p.clip && p.clip->loop && !onEnd;
    Events events;
    if (Step(p, dt * p.speed, wrap, events)) {
        // Time beyond the end is not carried over: at 0.9 of a 1 second clip, a step of 0.3 puts
        // the next state at 0, not 0.2.
        if (onEnd)
            Enter(IndexOf(onEnd->to), 0);
        else
            holding_ = true;  // the last pose stays
    }
    // The epoch is read inside the call, after any Enter above, so the last events of the state
    // just left are still delivered. Sending last also lets receivers call AddState, which may
    // move the list that p refers to.
    SendEvents(events);
}

// ---- registration ----

void DescribeType(TypeBuilder<Animation>& type) {
    // Content and bindings find members by these names. Play and Stop are overloaded, so the casts
    // choose the Play that takes a clip name and the Stop that stops everything.
    type.Field("_clips", &Animation::_clips)
        .Field("_clip", &Animation::_clip)
        .Field("_playAutomatically", &Animation::_playAutomatically)
        .Method("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play))
        .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

void DescribeType(TypeBuilder<Animator>& type) {
    type.Field("_clips", &Animator::_clips)
        .Field("_defaultState", &Animator::_defaultState)
        .Field("_transitions", &Animator::_transitions)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger);
}

namespace {
// Constructing these objects during static initialisation is what enters the two types in the
// engine's registry.
const RegisterType<Animation> kAnimation(EngineTypes(), "Animation", DescribeType);
const RegisterType<Animator> kAnimator(EngineTypes(), "Animator", DescribeType);
}  // namespace

// The service class is local to this source, so other code creates it here and holds it as a plain
// Service.
std::unique_ptr<Service> CreateAnimationService() {
    return std::make_unique<AnimationService>();
}

}  // namespace engine
