// Clip animation, the animator and animation events: the playback rules game code leans on (replaying the
// clip that plays, "time is exactly 0" once a clip has ended), events at their times, and the animator's
// states, triggers and kept requests.
#include <gtest/gtest.h>

#include "TestAssets.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// Writes down every event it hears as "Method(arg)@frame".
class Listener : public Behaviour {
  public:
    // Kept in the order the calls arrive, so a test that compares the whole list checks the order
    // and the number of events as well as their frames.
    std::vector<std::string> heard;

    void Step() { Note("Step()"); }
    void Hit(int n) { Note("Hit(" + std::to_string(n) + ")"); }
    // std::to_string writes six decimals, so 1.5 gives "1.500000" and the first four characters
    // leave "1.50". The cut suits values from 0 up to below 10.
    void Scale(float f) { Note("Scale(" + std::to_string(f).substr(0, 4) + ")"); }
    void Say(const std::string& s) { Note("Say(" + s + ")"); }
    // Deactivates its own object, as a death event might.
    void Vanish() {
        // Noted before the object goes inactive, so the call itself is on record whatever the
        // deactivation stops.
        Note("Vanish()");
        GetGameObject().SetActive(false);
    }
    // Plays the named clip again: the end event of a once-clip restarting it.
    void Again(const std::string& clip) {
        Note("Again(" + clip + ")");
        // This call comes from inside the event's own delivery, so whether it restarts the clip
        // depends on the clip having been stopped before its events go out.
        GetGameObject().GetComponent<Animation>()->Play(clip);
    }

  private:
    void Note(const std::string& what) {
        // In a fresh runtime the first step counts as frame 1, so an event heard during it ends in
        // "@1".
        heard.push_back(what + "@" + std::to_string(GetRuntime().FrameCount()));
    }
};

// The registry is built on the first call and lives until the process ends, so the database and
// the runtime of every fixture can share it.
const Registry& Types() {
    static const Registry reg = [] {
        Registry r;
        RegisterEngineTypes(r);
        // These strings are the names that clip events and scene text use to reach the class. An
        // event whose method is not in the list, such as "Nobody" below, finds no receiver here.
        r.Register<Listener>("Listener")
            .Method("Step", &Listener::Step)
            .Method("Hit", &Listener::Hit)
            .Method("Scale", &Listener::Scale)
            .Method("Say", &Listener::Say)
            .Method("Vanish", &Listener::Vanish)
            .Method("Again", &Listener::Again);
        return r;
    }();
    return reg;
}

// Four steps make one second. A clip of 0.5 s therefore ends exactly on its second frame, and the
// expected times can be worked out as frames times 0.25 times speed.
RuntimeOptions Options() {
    RuntimeOptions o;
    o.frameTime = 0.25f;  // exact in binary: clip times below compare exactly
    o.maxFrameTime = 1.0f;
    return o;
}

// The overload without an argument leaves argKind at its default. The three below build on it and
// set the kind together with the one field that belongs to it: 1 for int, 2 for float, 3 for
// string. The type of the third argument picks the overload, so a float needs its f suffix: a
// plain 1.5 is a double, which converts equally well to int and float and does not compile.
AnimationEventInfo Event(float time, const std::string& method) {
    AnimationEventInfo e;
    e.time = time;
    e.method = method;
    return e;
}
AnimationEventInfo Event(float time, const std::string& method, int arg) {
    AnimationEventInfo e = Event(time, method);
    e.argKind = 1;
    e.intArg = arg;
    return e;
}
AnimationEventInfo Event(float time, const std::string& method, float arg) {
    AnimationEventInfo e = Event(time, method);
    e.argKind = 2;
    e.floatArg = arg;
    return e;
}
AnimationEventInfo Event(float time, const std::string& method, const char* arg) {
    AnimationEventInfo e = Event(time, method);
    e.argKind = 3;
    e.stringArg = arg;
    return e;
}

using Lines = std::vector<std::string>;

// Each test gets its own database and runtime, so frame counts start over and clip names need to
// differ only within one test.
class AnimationTest : public ::testing::Test {
  protected:
    // The body runs once db and rt are both built. A derived fixture's members are initialised
    // after this constructor, which is why AnimatorTest can make its clips in member initialisers.
    AnimationTest() { InstallEngineServices(rt); }

    // Stores the clip in the test's database under its name and returns a reference to it. Times
    // and length are in seconds.
    ClipRef Clip(const std::string& name, float length, bool loop = false,
                 std::vector<AnimationEventInfo> events = {}) {
        return test_assets::AddClip(db, name, length, loop, std::move(events));
    }

    // Makes a root object whose Animation knows each clip by the clip's own name. Nothing plays
    // yet, and an empty list gives an Animation with no clips, ready to take some from another.
    Animation* Animated(const std::string& name, std::vector<ClipRef> clips) {
        Animation* anim = rt.CreateObject(name)->AddComponent<Animation>();
        for (const ClipRef& c : clips) anim->AddClip(c, c.Name());
        return anim;
    }

    // Declared before the runtime: assets outlive every object that plays them.
    ContentDatabase db{std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none", Types()};
    Runtime rt{Types(), &db, Options()};
};

// ---- clip rules ----

TEST_F(AnimationTest, ClipTimeAndPlayingAfterFrames) {
    // The time and the playing flag are what is expected after `frames` steps from Play.
    struct Case {
        const char* clip;
        float length;
        bool loop;
        float speed;
        int frames;
        float time;
        bool playing;
        float tolerance = 0;  // 0: exact
    };
    // Each time is frames * 0.25 * speed, then wrapped or ended. LoopWraps reaches 0.75 and wraps
    // at 0.5 to 0.25. OncePastItsEnd reaches 0.75, beyond 0.6, and so reads 0 rather than its
    // length. LoopShorterThanAFrame passes its end twice in one frame, 0.25 - 2 * 0.1 = 0.05, and
    // needs the tolerance because 0.1 is not exact in binary. A once-clip without length is over
    // after one frame, while a loop without length goes on playing at 0.
    const Case cases[] = {
        {"OnceHalfway", 1.0f, false, 1, 2, 0.5f, true},
        // "Time is exactly 0" is how game code tells that a shot clip is over.
        {"OnceExactlyAtItsEnd", 0.5f, false, 1, 2, 0.0f, false},
        {"OncePastItsEnd", 0.6f, false, 1, 3, 0.0f, false},
        {"LoopWraps", 0.5f, true, 1, 3, 0.25f, true},
        {"LoopExactlyAtItsEnd", 0.5f, true, 1, 2, 0.0f, true},
        {"DoubleSpeed", 2.0f, false, 2, 2, 1.0f, true},
        {"SpeedZeroHolds", 1.0f, false, 0, 3, 0.0f, true},
        {"NegativeSpeedHolds", 1.0f, false, -1, 2, 0.0f, true},
        {"LoopShorterThanAFrame", 0.1f, true, 1, 1, 0.05f, true, 1e-5f},
        {"OnceWithoutLength", 0.0f, false, 1, 1, 0.0f, false},
        {"LoopWithoutLength", 0.0f, true, 1, 3, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Animation* anim = Animated(c.clip, {Clip(c.clip, c.length, c.loop)});
        // Set before Play, which must leave the speed alone: the cases with speed 0 and -1 would
        // otherwise move.
        anim->SetSpeed(c.clip, c.speed);
        ASSERT_TRUE(anim->Play(c.clip));
        rt.Run(c.frames);
        if (c.tolerance > 0)
            EXPECT_NEAR(anim->Time(c.clip), c.time, c.tolerance);
        else
            EXPECT_EQ(anim->Time(c.clip), c.time);
        EXPECT_EQ(anim->IsPlaying(c.clip), c.playing);
        // With a single clip on the object, the question about any clip must agree with the one
        // about this clip.
        EXPECT_EQ(anim->IsPlaying(), c.playing);
        rt.Destroy(&anim->GetGameObject());
    }
}

// Walk stands at 0.5 when Jump starts, and is stopped and back at 0 at once, before another frame
// runs.
TEST_F(AnimationTest, PlayStopsAndRewindsTheOthersAndStartsFromAWrittenTime) {
    Animation* anim = Animated("Body", {Clip("Walk", 1.0f, true), Clip("Jump", 2.0f)});
    anim->Play("Walk");
    rt.Run(2);
    // Written while Jump is stopped. Play starts from this time instead of 0, so one frame later
    // the clip reads 0.75 + 0.25 = 1.
    anim->SetTime("Jump", 0.75f);
    anim->Play("Jump");
    EXPECT_FALSE(anim->IsPlaying("Walk"));
    EXPECT_EQ(anim->Time("Walk"), 0.0f);
    EXPECT_TRUE(anim->IsPlaying("Jump"));
    rt.Step();
    EXPECT_EQ(anim->Time("Jump"), 1.0f);
    EXPECT_EQ(anim->Time("Walk"), 0.0f);
}

TEST_F(AnimationTest, PlayingTheClipThatPlaysEveryFrameNeitherRewindsNorRestartsIt) {
    // The pattern of a shooter: Play("Shoot") every frame; a once-clip then runs to its end, reads 0 and
    // starts again only on the next call.
    Animation* anim = Animated("Gunner", {Clip("Shoot", 0.5f, false, {Event(0.25f, "Step")})});
    auto* listener = anim->GetGameObject().AddComponent<Listener>();
    std::vector<float> times;
    for (int i = 0; i < 4; ++i) {
        // The first call starts the clip and the second finds it playing and does nothing. Frame 2
        // reaches 0.5, where the clip stops and reads 0, so the third call starts a new run.
        anim->Play("Shoot");
        rt.Step();
        times.push_back(anim->Time("Shoot"));
    }
    EXPECT_EQ(times, (std::vector<float>{0.25f, 0.0f, 0.25f, 0.0f}));
    EXPECT_EQ(listener->heard, (Lines{"Step()@1", "Step()@3"}));  // once per run of the clip

    Animation* walker = Animated("Walker", {Clip("Stroll", 1.0f, true)});
    for (int i = 0; i < 3; ++i) {
        walker->Play("Stroll");
        rt.Step();
    }
    // Three frames of 0.25 add up. Had each Play rewound the loop, it would read 0.25.
    EXPECT_EQ(walker->Time("Stroll"), 0.75f);
}

TEST_F(AnimationTest, ClipCopiedFromAnotherAnimationPlaysUnderItsName) {
    Animation* top = Animated("Top", {Clip("Run", 1.0f, true), Clip("Idle", 1.0f, true)});
    Animation* legs = Animated("Legs", {});
    LogCapture log;
    // The legs take the upper body's clip and play it, every frame.
    for (int i = 0; i < 3; ++i) {
        // From the second round on the legs already have the clip. Adding it again still succeeds
        // and must not disturb the playback, or the time below would not reach 0.75.
        ASSERT_TRUE(legs->AddClipFrom(*top, "Run"));
        legs->Play("Run");
        // Refused in every round, though only the first refusal writes a line.
        EXPECT_FALSE(legs->AddClipFrom(*top, "Crawl"));
        rt.Step();
    }
    EXPECT_EQ(legs->GetClip("Run"), top->GetClip("Run"));
    EXPECT_EQ(legs->Time("Run"), 0.75f);
    EXPECT_FALSE(top->IsPlaying());  // a copy shares the clip, not the playback
    EXPECT_FALSE(legs->HasClip("Idle"));
    EXPECT_EQ(log.Lines().size(), 1u);  // the missing clip, reported once
    EXPECT_TRUE(log.Contains("Crawl"));
}

TEST_F(AnimationTest, UnknownClipIsReportedOnceAndChangesNothing) {
    Animation* anim = Animated("Body", {Clip("Idle", 1.0f, true)});
    anim->Play("Idle");
    rt.Step();
    // Opened after the set-up, so the counts below cover only what the unknown clip causes.
    LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(anim->Play("Dance"));
    // The speed call shares the one report with the three Play calls. It must not touch Idle
    // either, which still advances by 0.25 in the last step.
    anim->SetSpeed("Dance", 3);
    EXPECT_EQ(log.Count("Dance"), 1u);
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_EQ(anim->Time("Dance"), 0.0f);
    rt.Step();
    EXPECT_EQ(anim->Time("Idle"), 0.5f);
}

// The clip is held at 0.25 for three frames and reads 0.5 one frame after release. The 0.75 s that
// passed meanwhile are not caught up.
TEST_F(AnimationTest, PausedDisabledOrInactiveAnimationStandsStillAndKeepsItsPlace) {
    struct Case {
        const char* name;
        void (*hold)(Runtime&, Animation&);
        void (*release)(Runtime&, Animation&);
    };
    const Case cases[] = {
        {"time scale 0", [](Runtime& rt, Animation&) { rt.SetTimeScale(0); },
         [](Runtime& rt, Animation&) { rt.SetTimeScale(1); }},
        {"component disabled", [](Runtime&, Animation& a) { a.SetEnabled(false); },
         [](Runtime&, Animation& a) { a.SetEnabled(true); }},
        {"object inactive", [](Runtime&, Animation& a) { a.GetGameObject().SetActive(false); },
         [](Runtime&, Animation& a) { a.GetGameObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each clip's name carries the name of its case.
        Animation* anim = Animated(c.name, {Clip(std::string("Loop ") + c.name, 2.0f, true)});
        const std::string clip = anim->ClipNames().front();
        anim->Play(clip);
        rt.Step();
        c.hold(rt, *anim);
        rt.Run(3);
        EXPECT_EQ(anim->Time(clip), 0.25f);
        // For the first case this also restores the time scale, without which the clips of the
        // later cases would not move.
        c.release(rt, *anim);
        rt.Step();
        EXPECT_EQ(anim->Time(clip), 0.5f);
        EXPECT_TRUE(anim->IsPlaying(clip));
    }
}

TEST_F(AnimationTest, ContentClipsAndTheDefaultClipPlayingAutomatically) {
    // The clips have to be in the database before the scene loads, since the scene text refers to
    // them by name only.
    Clip("Walk", 1.0f, true);
    Clip("Wave", 1.0f);
    std::vector<ContentError> errors;
    db.AddSceneText("S", R"({ "objects": [
        { "name": "Auto", "components": [ { "type": "Animation", "_clips": ["Walk", "Wave"], "_clip": "Walk",
                                            "_playAutomatically": true } ] },
        { "name": "Still", "components": [ { "type": "Animation", "_clips": ["Walk"], "_clip": "Walk" } ] } ] })",
                    errors);
    ASSERT_TRUE(errors.empty());
    ASSERT_TRUE(rt.LoadSceneNow("S"));
    rt.Step();
    Animation* a = rt.Find("Auto")->GetComponent<Animation>();
    Animation* still = rt.Find("Still")->GetComponent<Animation>();
    EXPECT_EQ(a->ClipNames(), (std::vector<std::string>{"Walk", "Wave"}));
    EXPECT_TRUE(a->IsPlaying("Walk"));
    EXPECT_EQ(a->Time("Walk"), 0.25f);
    // This object has a default clip but does not set _playAutomatically, and the default clip
    // alone starts nothing.
    EXPECT_FALSE(still->IsPlaying());

    // Added in code, with the default clip given after AddComponent: it starts at creation.
    Animation* late = rt.CreateObject("Late")->AddComponent<Animation>();
    late->SetDefaultClip(a->GetClip("Wave"));
    late->SetPlayAutomatically(true);
    rt.Step();
    EXPECT_TRUE(late->IsPlaying("Wave"));
}

// ---- events ----

TEST_F(AnimationTest, EventsFireInTheFrameThatReachesTheirTimeWithTheirArguments) {
    struct Case {
        const char* clip;
        float length;
        bool loop;
        float speed;
        std::vector<AnimationEventInfo> events;
        int frames;
        Lines heard;
    };
    // Frames end at 0.25, 0.5, 0.75 and so on, and an event fires in the first one that reaches
    // its time: 0.6 lies between frames 2 and 3 and is heard in frame 3. LoopZero is heard in
    // frame 1 for the start, then in frames 2 and 4 where the 0.5 s loop wraps. The once-clips run
    // for more frames than they need where a second firing should be ruled out.
    const std::vector<Case> cases = {
        {"AtZero", 1.0f, false, 1, {Event(0, "Step")}, 6, {"Step()@1"}},
        {"ReachedExactly", 1.0f, false, 1, {Event(0.5f, "Hit", 3)}, 6, {"Hit(3)@2"}},
        {"Between", 1.0f, false, 1, {Event(0.6f, "Scale", 1.5f)}, 6, {"Scale(1.50)@3"}},
        // The end of a once-clip is reached in the frame it stops, even when the frame overshoots it.
        {"OnceEnd", 1.0f, false, 1, {Event(1.0f, "Say", "done")}, 6, {"Say(done)@4"}},
        {"OnceEndOvershot", 0.6f, false, 1, {Event(0.6f, "Say", "done")}, 6, {"Say(done)@3"}},
        {"LoopOncePerPass", 0.5f, true, 1, {Event(0.25f, "Step")}, 6, {"Step()@1", "Step()@3", "Step()@5"}},
        {"LoopEndAtEachWrap",
         0.5f,
         true,
         1,
         {Event(0.5f, "Hit", 1)},
         6,
         {"Hit(1)@2", "Hit(1)@4", "Hit(1)@6"}},
        // Time 0 of a looping clip is reached at its start and then at every wrap.
        {"LoopZero", 0.5f, true, 1, {Event(0, "Step")}, 4, {"Step()@1", "Step()@2", "Step()@4"}},
        {"InTimeOrder",
         1.0f,
         false,
         1,
         {Event(0.5f, "Say", "b"), Event(0.25f, "Say", "a")},
         2,
         {"Say(a)@1", "Say(b)@2"}},
        {"Faster", 2.0f, false, 2, {Event(1.0f, "Step")}, 4, {"Step()@2"}},
        // A receiver that takes no argument still hears the event.
        {"ArgumentDropped", 1.0f, false, 1, {Event(0.25f, "Step", 7)}, 2, {"Step()@1"}},
        {"Paused", 1.0f, false, 0, {Event(0.25f, "Step")}, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Animation* anim = Animated(c.clip, {Clip(c.clip, c.length, c.loop, c.events)});
        auto* listener = anim->GetGameObject().AddComponent<Listener>();
        anim->SetSpeed(c.clip, c.speed);
        // The cases run one after another in the same runtime, so the count is not 0 from the
        // second case on.
        const uint64_t before = rt.FrameCount();
        anim->Play(c.clip);
        rt.Run(c.frames);
        // Frame numbers relative to the play.
        Lines heard;
        for (const std::string& h : listener->heard) {
            const auto at = h.find('@');
            // Keeps the text up to and including the '@' and rewrites the number after it. The
            // second case starts at count 7, so its "Hit(3)@9" becomes "Hit(3)@2".
            heard.push_back(h.substr(0, at + 1) + std::to_string(std::stoull(h.substr(at + 1)) - before));
        }
        EXPECT_EQ(heard, c.heard);
        rt.Destroy(&anim->GetGameObject());
        // This frame passes before the next case reads its starting count, so it does not shift
        // that case's numbers.
        rt.Step();
    }
}

// Both listeners sit on the animated object. The event at 0.5 reaches the enabled one and passes
// over the other, and the event for "Nobody" leaves no line in the log although it carries an
// argument.
TEST_F(AnimationTest, EventWithoutReceiverIsQuietAndDisabledBehavioursHearNothing) {
    Animation* anim =
        Animated("Body", {Clip("Wave", 1.0f, false, {Event(0.25f, "Nobody", 2), Event(0.5f, "Step")})});
    auto* heard = anim->GetGameObject().AddComponent<Listener>();
    auto* deaf = anim->GetGameObject().AddComponent<Listener>();
    deaf->SetEnabled(false);
    LogCapture log;
    anim->Play("Wave");
    rt.Run(4);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(heard->heard.size(), 1u);
    EXPECT_TRUE(deaf->heard.empty());
}

TEST_F(AnimationTest, EndEventThatPlaysTheClipAgainRestartsIt) {
    // The clip is already stopped and back at 0 when its end event runs, so the restart takes.
    Animation* anim = Animated("Body", {Clip("Punch", 0.5f, false, {Event(0.5f, "Again", "Punch")})});
    auto* listener = anim->GetGameObject().AddComponent<Listener>();
    anim->Play("Punch");
    // Frame 2 reaches the end at 0.5 and the event plays the clip again. The new run is not
    // advanced in that same frame, hence the exact 0. If the event came while the clip still
    // counted as playing, Play would do nothing and the clip would then stop.
    rt.Run(2);
    EXPECT_TRUE(anim->IsPlaying("Punch"));
    EXPECT_EQ(anim->Time("Punch"), 0.0f);
    rt.Run(2);
    EXPECT_EQ(listener->heard.size(), 2u);
    EXPECT_TRUE(anim->IsPlaying("Punch"));
}

TEST_F(AnimationTest, ReceiverThatDeactivatesTheObjectCancelsTheFramesLaterEvents) {
    Animation* anim = Animated(
        "Body",
        {Clip("Die", 1.0f, false, {Event(0.25f, "Vanish"), Event(0.25f, "Step"), Event(0.5f, "Step")})});
    auto* listener = anim->GetGameObject().AddComponent<Listener>();
    anim->Play("Die");
    // Frame 1 reaches both events at 0.25. Vanish comes first and the Step beside it is dropped
    // for good, while the clip stands at 0.25 through frames 2 and 3.
    rt.Run(3);
    EXPECT_EQ(listener->heard, (Lines{"Vanish()@1"}));
    anim->GetGameObject().SetActive(true);
    // Frame 4 carries the clip from 0.25 to 0.5, so the Step heard here is the one placed at 0.5,
    // not the one that was dropped.
    rt.Step();
    EXPECT_EQ(listener->heard, (Lines{"Vanish()@1", "Step()@4"}));
}

// ---- animator ----

class AnimatorTest : public AnimationTest {
  protected:
    // A door: "Closed" (loop 1 s), "Open" (once 0.5 s), "Slam" (once 0.5 s).
    Animator* Door(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* o = rt.CreateObject(name, parent);
        // The object goes inactive before the Animator is added, so that the component has never
        // been active when a test first asks it to play.
        if (!active) o->SetActive(false);
        Animator* a = o->AddComponent<Animator>();
        // Each state goes by the name of its clip. No default state is set, so a test that needs
        // one sets it itself.
        a->AddState(closed);
        a->AddState(open);
        a->AddState(slam);
        return a;
    }
    // One frame moves the 1 s clip by 0.25 in normalized time and the two 0.5 s clips by 0.5. The
    // expected values in the tests below follow from these steps.
    ClipRef closed = Clip("Closed", 1.0f, true, {Event(0.5f, "Hit", 9)});
    ClipRef open = Clip("Open", 0.5f);
    ClipRef slam = Clip("Slam", 0.5f);
};

TEST_F(AnimatorTest, PlayEntersAStateAtItsNormalizedTimeAlwaysRestarting) {
    struct Case {
        const char* name;
        const char* state;
        float from;
        int frames;
        float normalized;
    };
    // Halfway plus three frames is 0.5 + 0.75 = 1.25, which wraps to 0.25. A finished once-state
    // stays at 1, unlike a finished clip of Animation, which reads 0. The cases with 0 frames look
    // at the value straight after Play, before time moves it.
    const Case cases[] = {
        {"loop from its start", "Closed", 0, 2, 0.5f},
        {"loop from halfway wraps", "Closed", 0.5f, 3, 0.25f},
        {"once holds at its end", "Open", 0, 5, 1.0f},
        {"once from its end", "Open", 1.0f, 1, 1.0f},
        {"beyond 1 is cut to 1", "Open", 3.0f, 0, 1.0f},
        {"below 0 is cut to 0", "Closed", -2.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator* a = Door(c.name);
        ASSERT_TRUE(a->Play(c.state, 0, c.from));
        rt.Run(c.frames);
        EXPECT_EQ(a->CurrentStateName(), c.state);
        EXPECT_EQ(a->NormalizedTime(), c.normalized);
    }
    Animator* a = Door("Replayed");
    a->Play("Closed");
    rt.Run(2);
    // Playing the current state again rewinds it from 0.5 at once, where Animation's Play would
    // have let the clip run on.
    a->Play("Closed");
    EXPECT_EQ(a->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, UnknownStateOrLayerWritesOneLineAndChangesNothing) {
    Animator* a = Door("Door");
    a->Play("Closed");
    rt.Step();
    LogCapture log;
    EXPECT_FALSE(a->Play("Ajar"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Ajar"));
    // The state exists, so it is the layer that is refused: the door has layer 0 only.
    EXPECT_FALSE(a->Play("Open", 1));
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(a->CurrentStateName(), "Closed");
    EXPECT_EQ(a->NormalizedTime(), 0.25f);
}

TEST_F(AnimatorTest, PlayWhileInactiveIsKeptAndAppliedOnActivation) {
    struct Case {
        const char* name;
        void (*deactivate)(Animator&);
        void (*activate)(Animator&);
    };
    const Case cases[] = {
        {"object", [](Animator& a) { a.GetGameObject().SetActive(false); },
         [](Animator& a) { a.GetGameObject().SetActive(true); }},
        {"parent", [](Animator& a) { a.GetTransform().Parent()->SetActive(false); },
         [](Animator& a) { a.GetTransform().Parent()->SetActive(true); }},
        {"component", [](Animator& a) { a.SetEnabled(false); }, [](Animator& a) { a.SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each door gets a parent of its own, which the second case switches off and on in place
        // of the door.
        Animator* a = Door(c.name, rt.CreateObject(std::string("Frame ") + c.name));
        a->Play("Closed");
        rt.Step();
        c.deactivate(*a);
        // An animator that is not active has no current state; the one it played is dropped, not
        // paused.
        EXPECT_EQ(a->CurrentStateName(), "");
        // Play reports success although the request is only kept. Its start at 0.5 must go with it
        // when the next request replaces it, which the 0 after activation shows.
        EXPECT_TRUE(a->Play("Slam", 0, 0.5f));
        EXPECT_TRUE(a->Play("Open"));  // the last request wins
        rt.Step();
        EXPECT_EQ(a->CurrentStateName(), "");
        c.activate(*a);
        // The kept request is applied during the activation itself, with no frame in between.
        EXPECT_EQ(a->CurrentStateName(), "Open");
        EXPECT_EQ(a->NormalizedTime(), 0.0f);
        rt.Step();
        EXPECT_EQ(a->NormalizedTime(), 0.5f);
    }

    // Never active before: the request waits for the first activation, then wins over the default state.
    Animator* fresh = Door("Fresh", nullptr, false);
    fresh->SetDefaultState("Closed");
    fresh->Play("Slam");
    fresh->GetGameObject().SetActive(true);
    EXPECT_EQ(fresh->CurrentStateName(), "Slam");
}

// The state that played before the deactivation is not resumed: the door was in Open and comes
// back in Closed, from its start.
TEST_F(AnimatorTest, ActivationWithoutRequestStartsTheDefaultState) {
    Animator* a = Door("Door");
    a->SetDefaultState("Closed");
    a->Play("Open");
    rt.Step();
    a->GetGameObject().SetActive(false);
    a->GetGameObject().SetActive(true);
    EXPECT_EQ(a->CurrentStateName(), "Closed");
    EXPECT_EQ(a->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, TriggersTakeTheirTransitionAndAreConsumed) {
    Animator* a = Door("Door");
    ASSERT_TRUE(a->AddTransition("Closed", "Open", "ClickTrigger"));
    ASSERT_TRUE(a->AddTransition("Open", "Closed", "ClickTrigger"));
    ASSERT_TRUE(a->AddTransition("*", "Slam", "Kick"));
    a->Play("Closed");
    rt.Step();

    a->SetTrigger("ClickTrigger");
    rt.Step();
    // The trigger must be used up here. Open has a transition back to Closed on the same trigger,
    // so one left set would send the door back in the next frame.
    EXPECT_EQ(a->CurrentStateName(), "Open");
    EXPECT_EQ(a->NormalizedTime(), 0.5f);  // entered at the start of the animation phase, then advanced
    EXPECT_FALSE(a->IsTriggerSet("ClickTrigger"));
    a->SetTrigger("ClickTrigger");
    rt.Step();
    EXPECT_EQ(a->CurrentStateName(), "Closed");

    // A trigger no transition takes from here stays set until reset.
    a->SetTrigger("Knock");
    rt.Run(2);
    EXPECT_TRUE(a->IsTriggerSet("Knock"));
    a->ResetTrigger("Knock");
    EXPECT_FALSE(a->IsTriggerSet("Knock"));

    a->SetTrigger("Kick");
    // The "*" transition applies from whatever state is current, here Closed.
    rt.Step();
    EXPECT_EQ(a->CurrentStateName(), "Slam");

    // A reset before the animation phase means it never fires.
    a->SetTrigger("Kick");
    a->ResetTrigger("Kick");
    // The door is in Slam, so Closed is played to make a difference visible: a Kick still set
    // would take the "*" transition back to Slam in the next frame.
    a->Play("Closed");
    rt.Step();
    EXPECT_EQ(a->CurrentStateName(), "Closed");
}

TEST_F(AnimatorTest, EndTransitionFollowsTheStateThatReachesItsEnd) {
    Animator* a = Door("Door");
    // Without a trigger name the transition is taken when the state reaches its end.
    ASSERT_TRUE(a->AddTransition("Slam", "Closed"));
    a->Play("Slam");
    rt.Step();
    EXPECT_EQ(a->CurrentStateName(), "Slam");
    // Slam lasts two frames. Closed is entered in the frame that ends it and stays at 0 until the
    // next one, whereas a state entered by a trigger already advances in its first frame.
    rt.Step();
    EXPECT_EQ(a->CurrentStateName(), "Closed");
    EXPECT_EQ(a->NormalizedTime(), 0.0f);
    rt.Step();
    EXPECT_EQ(a->NormalizedTime(), 0.25f);
}

TEST_F(AnimatorTest, ContentStatesTransitionsAndEvents) {
    std::vector<ContentError> errors;
    db.AddSceneText("S", R"({ "objects": [ { "name": "Gate", "components": [
        { "type": "Animator", "_clips": ["Closed", "Open", "Slam"], "_defaultState": "Closed",
          "_transitions": ["Closed -> Open on ClickTrigger", "Closed => Open", "Open -> Nowhere",
                           "Open -> Slam on", "Open -> Slam"] },
        { "type": "Listener" } ] } ] })",
                    errors);
    // The malformed transitions in the text are not errors at this point; they are reported in the
    // log when the scene loads, so the capture has to be open before that.
    ASSERT_TRUE(errors.empty());
    LogCapture log;
    ASSERT_TRUE(rt.LoadSceneNow("S"));
    // Skipped are the one with the wrong arrow, the one to an unknown state and the one with "on"
    // but no trigger name. The first and the last of the list remain and are used below.
    EXPECT_EQ(log.Count("skipped"), 3u);
    GameObject* gate = rt.Find("Gate");
    Animator* a = gate->GetComponent<Animator>();
    EXPECT_EQ(a->CurrentStateName(), "Closed");
    rt.Run(2);
    EXPECT_EQ(gate->GetComponent<Listener>()->heard, (Lines{"Hit(9)@2"}));
    a->SetTrigger("ClickTrigger");
    // The first frame takes the trigger to Open and advances it to 0.5. The second brings Open to
    // its end, and the transition without a trigger leads on to Slam.
    rt.Run(2);
    EXPECT_EQ(a->CurrentStateName(), "Slam");
}

}  // namespace
