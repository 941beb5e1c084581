// Sound sources, the listener's volume and particle emitters: how long a source reports playing (the
// one-shot query game code polls before playing a hurt sound), volume limits, what stops a sound, and the
// record of what was played.
#include <gtest/gtest.h>

#include "TestAssets.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// Notes whether its object's source plays at each of its frames, as a self-destructing sound object reads it.
class PlayingProbe : public Behaviour {
  public:
    // Gains one entry per frame callback, so its length is the number of frames the probe ran and
    // its first entry tells whether the sound had started before the first frame.
    std::vector<bool> seen;

  protected:
    // The lookup is used unchecked, so a probe must share its object with an AudioSource.
    void OnFrame() override { seen.push_back(GetGameObject().GetComponent<AudioSource>()->IsPlaying()); }
};

const Registry& Types() {
    // Built on the first call and kept for the whole run, so each fixture works on the same
    // registry. PlayingProbe is in it because one scene below names the type in its text.
    static const Registry reg = [] {
        Registry r;
        RegisterEngineTypes(r);
        r.Register<PlayingProbe>("PlayingProbe");
        return r;
    }();
    return reg;
}

RuntimeOptions Options() {
    RuntimeOptions o;
    o.frameTime = 0.25f;  // exact in binary: lengths below compare exactly
    o.maxFrameTime = 1.0f;
    return o;
}

class AudioTest : public ::testing::Test {
  protected:
    // A Runtime does not come with these services. Audio() uses the looked-up service unchecked
    // and relies on this call having been made.
    AudioTest() { InstallEngineServices(rt); }

    SoundRef Sound(const std::string& name, float length) { return test_assets::AddSound(db, name, length); }
    // With the default empty clip the source can still play one-shots; a null parent makes it a
    // root object.
    AudioSource* Source(const std::string& name, SoundRef clip = {}, GameObject* parent = nullptr) {
        AudioSource* s = rt.CreateObject(name, parent)->AddComponent<AudioSource>();
        s->SetClip(clip);
        return s;
    }
    AudioService& Audio() { return *rt.GetService<AudioService>(); }

    // Declared before the runtime, which is given its address: members are built in this order and
    // destroyed in reverse, so the database outlives the runtime.
    ContentDatabase db{std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none", Types()};
    Runtime rt{Types(), &db, Options()};
};

TEST_F(AudioTest, SourceReportsPlayingUntilTheClipsLengthHasPassed) {
    struct Case {
        const char* name;
        float clipLength;  // what Play starts; < 0: no clip
        bool loop;
        float oneShotLength;  // what PlayOneShot starts; < 0: nothing
        int frames;
        bool playing;
    };
    // Frames last 0.25 s. A 0.6 s sound still plays after two frames (0.5 s) and is over after
    // three (0.75 s). A 0.5 s sound is over at exactly two, so the end itself no longer counts as
    // playing.
    const Case cases[] = {
        {"one-shot still going", -1, false, 0.6f, 2, true},
        {"one-shot over", -1, false, 0.6f, 3, false},
        {"one-shot exactly over", -1, false, 0.5f, 2, false},
        {"play still going", 0.6f, false, -1, 2, true},
        {"play over", 0.6f, false, -1, 3, false},
        {"play exactly over", 0.5f, false, -1, 2, false},
        {"looping plays on", 0.5f, true, -1, 12, true},
        {"one-shot outlasts a short play", 0.25f, false, 1.0f, 2, true},
        {"play outlasts a short one-shot", 1.0f, false, 0.25f, 2, true},
        {"no clip, no sound", -1, false, -1, 0, false},
        {"clip of no length", 0, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative length gives an empty ref, while 0 makes a real clip without duration; both
        // must stay silent.
        AudioSource* s = Source(
            c.name, c.clipLength >= 0 ? Sound(std::string(c.name) + " clip", c.clipLength) : SoundRef());
        s->SetLoop(c.loop);
        // Called even in rows without a clip, where it must start nothing: the one-shot alone then
        // decides the result.
        s->Play();
        if (c.oneShotLength >= 0) s->PlayOneShot(Sound(std::string(c.name) + " shot", c.oneShotLength), 0.5f);
        rt.Run(c.frames);
        EXPECT_EQ(s->IsPlaying(), c.playing);
        rt.Destroy(&s->GetGameObject());
    }
}

TEST_F(AudioTest, StopEndsThePlayAndTheOneShots) {
    AudioSource* s = Source("Gun", Sound("Loop", 1.0f));
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot(Sound("Shot", 2.0f));
    rt.Step();
    s->Stop();
    // After one frame the loop would go on and the shot would have 1.75 s left, so silence can
    // only come from Stop.
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, ClearingLoopLetsThePassInProgressFinish) {
    AudioSource* s = Source("Hum", Sound("Hum", 1.0f));
    s->SetLoop(true);
    s->Play();
    rt.Run(6);  // 1.5 s: halfway through the second pass
    // The second pass ends at 2.0 s, so the sound still plays at 1.75 s and is over one frame
    // later. Comparing the whole 1.5 s with the 1 s clip would cut it off at once.
    s->SetLoop(false);
    rt.Step();
    EXPECT_TRUE(s->IsPlaying());
    rt.Step();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, VolumeStaysWithinZeroAndOneHoweverItIsWritten) {
    struct Case {
        float written;
        float read;
    };
    // NaN compares false with everything and can slip through a clamp made of comparisons, so it
    // has its own row and must read 0. The infinities go to the nearer limit.
    const Case cases[] = {{-1, 0}, {0.3f, 0.3f}, {2, 1},        {0, 0},
                          {1, 1},  {NAN, 0},     {INFINITY, 1}, {-INFINITY, 0}};
    AudioSource* s = Source("Radio");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        s->SetVolume(c.written);
        EXPECT_EQ(s->Volume(), c.read);
    }
    // A fade that subtracts past silence reads 0, never less.
    s->SetVolume(0.75f);
    // Reads 0.25, then 0 instead of -0.25, and the third step starts from that 0.
    for (int i = 0; i < 3; ++i) s->SetVolume(s->Volume() - 0.5f);
    EXPECT_EQ(s->Volume(), 0.0f);

    std::vector<ContentError> errors;
    // The limit must also hold for a volume that arrives from scene text: 3 reads back as 1.
    db.AddSceneText("S", R"({ "objects": [ { "name": "Loud", "components": [
        { "type": "AudioSource", "_volume": 3, "_loop": true } ] } ] })",
                    errors);
    ASSERT_TRUE(rt.LoadSceneNow("S"));
    AudioSource* loud = rt.Find("Loud")->GetComponent<AudioSource>();
    EXPECT_EQ(loud->Volume(), 1.0f);
    EXPECT_TRUE(loud->Loop());
}

TEST_F(AudioTest, DeactivatingOrDisablingStopsTheSound) {
    struct Case {
        const char* name;
        void (*off)(AudioSource&);
        void (*on)(AudioSource&);
    };
    // The parent row switches the object above the source, which is why each source below is
    // created under a "Car" object.
    const Case cases[] = {
        {"object", [](AudioSource& s) { s.GetGameObject().SetActive(false); },
         [](AudioSource& s) { s.GetGameObject().SetActive(true); }},
        {"parent", [](AudioSource& s) { s.GetTransform().Parent()->SetActive(false); },
         [](AudioSource& s) { s.GetTransform().Parent()->SetActive(true); }},
        {"source", [](AudioSource& s) { s.SetEnabled(false); }, [](AudioSource& s) { s.SetEnabled(true); }},
    };
    SoundRef loop = Sound("Engine", 1.0f);
    // Far longer than the two frames a row runs, so silence cannot come from the shot running out.
    SoundRef shot = Sound("Bang", 5.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = Source(c.name, loop, rt.CreateObject(std::string("Car ") + c.name));
        s->SetLoop(true);
        s->Play();
        s->PlayOneShot(shot);
        rt.Step();
        c.off(*s);
        EXPECT_FALSE(s->IsPlaying());
        // Nothing starts while inactive, and coming back does not resume.
        s->Play();
        c.on(*s);
        EXPECT_FALSE(s->IsPlaying());
        // One more frame catches a sound that would only come back with the next update.
        rt.Step();
        EXPECT_FALSE(s->IsPlaying());
    }
}

TEST_F(AudioTest, PausedGameHoldsItsSounds) {
    AudioSource* s = Source("Voice", Sound("Line", 0.6f));
    s->Play();
    rt.Step();
    rt.SetTimeScale(0);
    // Twenty frames would be 5 s at normal speed, yet none of it may count against the 0.6 s clip.
    // It had played 0.25 s before the pause, so it reaches 0.5 s and then 0.75 s in the two frames
    // after it.
    rt.Run(20);
    EXPECT_TRUE(s->IsPlaying());
    rt.SetTimeScale(1);
    rt.Step();
    EXPECT_TRUE(s->IsPlaying());
    rt.Step();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsOnceBeforeTheFirstFrameAndAgainOnEachActivation) {
    Sound("Pop", 1.0f);
    std::vector<ContentError> errors;
    db.AddSceneText("S", R"({ "objects": [ { "name": "Pop", "components": [
        { "type": "AudioSource", "_clip": "Pop", "_playOnAwake": true }, { "type": "PlayingProbe" } ] } ] })",
                    errors);
    ASSERT_TRUE(rt.LoadSceneNow("S"));
    GameObject* pop = rt.Find("Pop");
    // Given in code after AddComponent, as a spawned sound object is set up.
    GameObject* late = rt.CreateObject("Late");
    AudioSource* s = late->AddComponent<AudioSource>();
    auto* probe = late->AddComponent<PlayingProbe>();
    // AddComponent has already returned here, so a start made inside it would find neither clip
    // nor flag. The start has to wait until just before the object's first frame.
    s->SetClip(db.FindAsset(AssetKind::Sound, "Pop"));
    s->SetPlayOnAwake(true);
    rt.Run(3);
    EXPECT_EQ(pop->GetComponent<PlayingProbe>()->seen, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, true, true}));
    // Plays are counted by clip name across sources: one from the scene's object and one from the
    // object made in code.
    EXPECT_EQ(Audio().PlayCount("Pop"), 2u);

    pop->SetActive(false);
    // No frame runs before the checks, so activation itself has to start the sound.
    pop->SetActive(true);
    EXPECT_TRUE(pop->GetComponent<AudioSource>()->IsPlaying());
    EXPECT_EQ(Audio().PlayCount("Pop"), 3u);
}

TEST_F(AudioTest, RecordListsWhatWasPlayedInOrder) {
    AudioSource* gun = Source("Gun", Sound("Fire", 0.5f));
    gun->SetVolume(0.8f);
    AudioSource* off = Source("Off", Sound("Never", 0.5f));
    off->GetGameObject().SetActive(false);
    gun->Play();
    rt.Step();
    gun->PlayOneShot(Sound("Ouch", 0.5f), 0.5f);
    off->Play();
    off->PlayOneShot(Sound("NeverEither", 0.5f));
    // An empty ref plays nothing and must leave no entry either.
    gun->PlayOneShot({});
    const auto& played = Audio().Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "Fire");
    EXPECT_EQ(played[0].object, "Gun");
    EXPECT_FALSE(played[0].oneShot);
    EXPECT_FLOAT_EQ(played[0].volume, 0.8f);
    EXPECT_EQ(played[1].clip, "Ouch");
    EXPECT_TRUE(played[1].oneShot);
    // The record holds the resulting volume: the source's 0.8 times the one-shot's 0.5.
    EXPECT_FLOAT_EQ(played[1].volume, 0.4f);
    EXPECT_EQ(played[1].time, 0.25);
}

TEST_F(AudioTest, RecordNamesTheSourceAndCountsEveryPlayEverRecorded) {
    AudioSource* gun = Source("Gun", Sound("Fire", 0.5f));
    gun->Play();
    gun->PlayOneShot(Sound("Ouch", 0.5f));
    ASSERT_EQ(Audio().Played().size(), 2u);
    // The id is that of the AudioSource component, while the record's object field holds the game
    // object's name.
    EXPECT_EQ(Audio().Played()[0].source, gun->Id());
    EXPECT_EQ(Audio().Played()[1].source, gun->Id());
    Audio().ClearPlayed();
    // Together with the two cleared plays this makes kMaxRecord + 2 in the running count, while
    // the list itself must not grow past kMaxRecord.
    for (size_t i = 0; i < AudioService::kMaxRecord; ++i) gun->PlayOneShot(Sound("Ouch", 0.5f));
    EXPECT_EQ(Audio().RecordedCount(), AudioService::kMaxRecord + 2)
        << "cleared and dropped plays still count";
    EXPECT_LE(Audio().Played().size(), AudioService::kMaxRecord);
}

TEST_F(AudioTest, ListenerVolumeIsClampedAndBelongsToTheRuntime) {
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    AudioListener::SetVolume(0.5f);
    EXPECT_EQ(AudioListener::Volume(), 0.5f);
    AudioListener::SetVolume(7);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    AudioListener::SetVolume(-7);
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    {
        Runtime other(Types(), nullptr, Options());  // current while it lives; no audio service
        // The static calls act on the current runtime. This one has no audio service, so the write
        // is dropped and the volume reads as the full 1; the first runtime's 0 is back once the
        // block ends.
        AudioListener::SetVolume(0.25f);
        EXPECT_EQ(AudioListener::Volume(), 1.0f);
    }
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
}

// ---- particles ----

TEST_F(AudioTest, ParticlesEmitWhilePlayingWithEmissionOn) {
    struct Case {
        const char* name;
        bool play;
        bool emission;
        bool playing;
        bool emitting;
    };
    // Playing follows Play alone, while emitting needs both playing and emission.
    const Case cases[] = {
        {"playing, emission on", true, true, true, true},
        {"playing, emission off", true, false, true, false},
        {"stopped, emission on", false, true, false, false},
        {"stopped, emission off", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = rt.CreateObject(c.name)->AddComponent<ParticleSystem>();
        if (c.play) p->Play();
        p->SetEmission(c.emission);
        rt.Step();
        EXPECT_EQ(p->IsPlaying(), c.playing);
        EXPECT_EQ(p->IsEmitting(), c.emitting);
    }
    // Switching emission back on resumes at once: it never stopped playing.
    auto* shells = rt.CreateObject("Shells")->AddComponent<ParticleSystem>();
    shells->Play();
    shells->SetEmission(false);
    shells->SetEmission(true);
    EXPECT_TRUE(shells->IsEmitting());
    shells->Stop();
    EXPECT_FALSE(shells->IsEmitting());
    // Stop ends the playing but leaves the emission switch as it was set.
    EXPECT_TRUE(shells->EmissionEnabled());
}

TEST_F(AudioTest, ParticlesPlayOnAwakeStopWhenDeactivatedAndStayOffWhileInactive) {
    std::vector<ContentError> errors;
    db.AddSceneText("S", R"({ "objects": [
        { "name": "Dust", "components": [ { "type": "ParticleSystem", "_playOnAwake": true } ] },
        { "name": "Smoke", "components": [ { "type": "ParticleSystem", "_emission": false } ] } ] })",
                    errors);
    ASSERT_TRUE(rt.LoadSceneNow("S"));
    auto* dust = rt.Find("Dust")->GetComponent<ParticleSystem>();
    auto* smoke = rt.Find("Smoke")->GetComponent<ParticleSystem>();
    // No frame has run yet: play on awake takes effect during the load. Dust sets no "_emission",
    // so emission is on by default.
    EXPECT_TRUE(dust->IsEmitting());
    EXPECT_FALSE(smoke->IsPlaying());
    EXPECT_FALSE(smoke->EmissionEnabled());

    smoke->Play();
    smoke->GetGameObject().SetActive(false);
    EXPECT_FALSE(smoke->IsPlaying());
    // Ignored because the object is inactive; it must not be remembered and carried out on
    // activation.
    smoke->Play();
    smoke->GetGameObject().SetActive(true);
    EXPECT_FALSE(smoke->IsPlaying());  // no play on awake: stays stopped

    dust->GetGameObject().SetActive(false);
    EXPECT_FALSE(dust->IsEmitting());
    dust->GetGameObject().SetActive(true);
    EXPECT_TRUE(dust->IsEmitting());
}

}  // namespace
