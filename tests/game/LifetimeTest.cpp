// Lifetime and utility components: when the timers remove or hide their objects (strictly after their
// limit, on scaled time), the sound-bound removal, sprite sorting by x, the object that survives scene
// loads, the screenshot aid, and the content names of all of them.
#include <gtest/gtest.h>

#include "TestAssets.h"

#include "FrameSteps.h"

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "behaviours/LifetimeComponents.h"
#include "core/CommonScripts.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

using namespace engine;
using namespace game;

namespace {

using game_test::QuarterSecondFrames;

// Notes, at its own creation, whether the object named "Keeper" is already marked to survive loads. It is
// created before anything else in its scene.
class PersistenceProbe : public Behaviour {
  public:
    // Static because the scene loader makes the instance and the test holds no pointer to it; the
    // results can also be read after the object is gone. The test resets the count before it
    // loads.
    static inline int created = 0;
    static inline bool keeperWasPersistent = false;

  protected:
    void OnCreate() override {
        ++created;
        GameObject* keeper = GetRuntime().Find("Keeper");
        // A missing Keeper is recorded as not persistent, so a misnamed object fails the test
        // instead of crashing the probe.
        keeperWasPersistent = keeper && keeper->IsPersistent();
    }
};

// Builds its own registry because the probe has to be registered next to the engine's and the
// game's types. Being a function static, it is filled once and outlives every database and runtime
// that refers to it.
const Registry& Types() {
    static const Registry reg = [] {
        Registry r;
        RegisterEngineTypes(r);
        RegisterGameTypes(r);
        // The low priority moves the probe's creation step ahead of the others', which makes what
        // it sees of Keeper the earliest view possible in the scene.
        r.Register<PersistenceProbe>("PersistenceProbe").Priority(-1000);
        return r;
    }();
    return reg;
}

class LifetimeTest : public ::testing::Test {
  protected:
    LifetimeTest() { InstallEngineServices(rt); }

    SoundRef Sound(const std::string& name, float length) { return test_assets::AddSound(db, name, length); }

    // The frame (1-based) at whose end the object is gone; 0 if it is still there after `frames`.
    int FrameOfRemoval(const ObjectRef& object, int frames) {
        // The loop relies on the reference turning false once its object is destroyed; a plain
        // pointer would dangle after the step. Callers may pass a GameObject pointer, since the
        // temporary reference made from it lives until the call returns.
        for (int i = 1; i <= frames; ++i) {
            rt.Step();
            if (!object) return i;
        }
        return 0;
    }

    ContentDatabase db{std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none", Types()};
    // Frames of 0.25 s add up without rounding in binary, so a timer can land exactly on its limit
    // and the tests can tell "at the limit" from "past it".
    Runtime rt{Types(), &db, QuarterSecondFrames()};
};

// ---- AutoDestruct, DestroyAfterTime ----

TEST_F(LifetimeTest, TimedRemovalHappensOnTheFirstFramePastTheLimit) {
    // For the 0.5 s row, frame 2 brings the count to exactly 0.5, which is not past the limit, and
    // frame 3 brings it to 0.75. The row that starts at 2 is already past 1 and goes in its first
    // frame.
    struct Case {
        const char* what;
        float limit;
        float alreadyCounted;
        int frame;
    };
    const std::vector<Case> cases = {
        {"AutoDestruct, default 1 s: 1.0 is not past, 1.25 is", 1, 0, 5},
        {"AutoDestruct counted past its limit in the template", 1, 2, 1},
        {"AutoDestruct, 0.5 s", 0.5f, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = rt.CreateObject("Effect");
        auto* a = o->AddComponent<AutoDestruct>();
        // The default is checked before the case overwrites it.
        EXPECT_EQ(a->_timerMax, 1.0f);
        a->_timerMax = c.limit;
        // Set before the first step: counting goes on from this value, so the component must not
        // zero it when it starts.
        a->_timer = c.alreadyCounted;
        EXPECT_EQ(FrameOfRemoval(o, 10), c.frame);
    }
}

TEST_F(LifetimeTest, DestroyAfterTimeAddedAtRunTimeGoesJustAfterFifteenSeconds) {
    GameObject* ragdoll = rt.CreateObject("Ragdoll");
    auto* d = ragdoll->AddComponent<DestroyAfterTime>();
    EXPECT_EQ(d->TimerMax, 5.0f);
    // Changed after the component was added but before any frame has run, as for a ragdoll set up
    // in play.
    d->TimerMax = 15;
    // 60 frames of 0.25 s sum to exactly 15 s, which is not past the limit.
    EXPECT_EQ(FrameOfRemoval(ragdoll, 80), 61);
}

TEST_F(LifetimeTest, TimersStandStillWhileTheGameIsPaused) {
    ObjectRef effect = rt.CreateObject("Auto");
    effect->AddComponent<AutoDestruct>();
    ObjectRef timed = rt.CreateObject("Timed");
    timed->AddComponent<DestroyAfterTime>()->TimerMax = 0.5f;
    ObjectRef flash = rt.CreateObject("Flash");
    flash->AddComponent<DeactivateAfterTime>();

    rt.SetTimeScale(0);
    // At normal speed 40 frames would be 10 s, well past all three limits, so anything still there
    // was held by the time scale.
    rt.Run(40);
    EXPECT_TRUE(effect);
    EXPECT_TRUE(timed);
    EXPECT_TRUE(flash->ActiveSelf());
    rt.SetTimeScale(1);
    // The 0.75 s that now count are past 0.5 s and 0.1 s but not past 1 s, so two timers fire and
    // one does not.
    rt.Run(3);
    EXPECT_FALSE(timed);
    EXPECT_FALSE(flash->ActiveSelf());
    EXPECT_TRUE(effect);  // 0.75 s counted: not yet past 1 s
}

// ---- DeactivateAfterTime ----

TEST_F(LifetimeTest, DeactivateAfterTimeHidesOnTheFirstFramePastItsTimeAndCountsAfreshWhenShown) {
    // One thirty-second is exact in binary too. With the fixture's 0.25 s the flash would vanish
    // in its first frame, and a kept count could not be told from a fresh one.
    rt.SetFrameTime(1.0f / 32);  // 0.09375 s after three frames, 0.125 s after four
    GameObject* flash = rt.CreateObject("MuzzleFlash");
    auto* d = flash->AddComponent<DeactivateAfterTime>();
    EXPECT_EQ(d->_deactivateTime, 0.1f);

    // Returns the frame, counted from this call, in which the flash went dark, or 0 if it stayed
    // lit for ten. It leaves the flash hidden, so it has to be shown again before the next call.
    auto framesShown = [&] {
        for (int i = 1; i <= 10; ++i) {
            rt.Step();
            if (!flash->ActiveSelf()) return i;
        }
        return 0;
    };
    EXPECT_EQ(framesShown(), 4);
    flash->SetActive(true);
    // Had the count gone on from 0.125 s, the flash would have gone dark in frame 1 instead of 4.
    EXPECT_EQ(framesShown(), 4);

    // Hidden by someone else halfway, then shown again: the earlier count is forgotten.
    flash->SetActive(true);
    // Three frames leave the count at 0.09375 s, a single frame short of hiding. No frame runs
    // between the hiding and the showing below, so it is the switch itself that must clear the
    // count.
    rt.Run(3);
    flash->SetActive(false);
    flash->SetActive(true);
    EXPECT_EQ(framesShown(), 4);
}

// ---- DestroyOnAnimationFinished ----

TEST_F(LifetimeTest, TheEndEventOfAnAnimationRemovesTheParentAndTheAnimatedObject) {
    Asset clip;
    clip.name = "Fade";
    clip.kind = AssetKind::Clip;
    clip.length = 0.5f;
    AnimationEventInfo end;
    // The event sits exactly at the clip's length, so it must still fire in the frame in which the
    // clip ends.
    end.time = 0.5f;
    // The event finds its receiver by this name, the same one the test passes to Invoke further
    // down.
    end.method = "OnFinished";
    clip.events.push_back(end);
    db.AddAsset(std::move(clip));
    std::vector<ContentError> errors;
    ASSERT_TRUE(db.AddSceneText("S", R"({ "objects": [
        { "name": "Explosion", "children": [ { "name": "Art", "components": [
            { "type": "Animation", "_clip": "Fade", "_playAutomatically": true },
            { "type": "DestroyOnAnimationFinished" } ] } ] },
        { "name": "Lonely", "components": [ { "type": "DestroyOnAnimationFinished" } ] } ] })",
                                errors));
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    ASSERT_TRUE(rt.LoadSceneNow("S"));
    // References rather than pointers, since both objects are expected to be destroyed. The
    // component sits on Art, yet it is the parent that it removes, and Art goes along as its
    // child.
    ObjectRef explosion = rt.Find("Explosion");
    ObjectRef art = rt.FindByPath("Explosion/Art");

    // The first frame brings the clip to 0.25 s of its 0.5 s, so nothing may be gone yet.
    rt.Step();
    EXPECT_TRUE(explosion);
    rt.Step();  // the clip ends and its event fires
    EXPECT_FALSE(explosion);
    EXPECT_FALSE(art);

    // Without a parent there is nothing it may remove: one error line, and the object stays.
    ObjectRef lonely = rt.Find("Lonely");
    LogCapture log;
    EXPECT_TRUE(Types().Invoke(*lonely->GetComponent<DestroyOnAnimationFinished>(), "OnFinished"));
    // Gives a removal that had been asked for the chance to happen, so that finding the object
    // afterwards means something.
    rt.Step();
    EXPECT_TRUE(lonely);
    EXPECT_EQ(log.Count("Lonely"), 1u);
}

// ---- DestroySoundOnFinish ----

TEST_F(LifetimeTest, ASoundObjectGoesWhenItsSoundEndsAndAtOnceIfItNeverStarts) {
    struct Case {
        const char* what;
        bool started;
        int frame;
    };
    const std::vector<Case> cases = {
        {"plays 0.6 s: still playing at 0.5 s, over at 0.75 s", true, 3},
        {"never started", false, 1},
    };
    SoundRef shot = Sound("Shot", 0.6f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = rt.CreateObject("ShotSound");
        auto* source = o->AddComponent<AudioSource>();
        source->SetClip(shot);
        if (c.started) source->Play();
        // The component watches the source it is given here, which need not be on its own object,
        // as the orphan below shows.
        o->AddComponent<DestroySoundOnFinish>()->_audio = source;
        EXPECT_EQ(FrameOfRemoval(o, 10), c.frame);
    }
    // A source destroyed while it plays counts as silent from then on; its sound object does not linger.
    GameObject* sound = rt.CreateObject("Orphan");
    GameObject* speaker = rt.CreateObject("Speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    source->SetClip(Sound("Long", 30));
    source->Play();
    sound->AddComponent<DestroySoundOnFinish>()->_audio = source;
    rt.Destroy(speaker);
    // The 30 s sound cannot end within three frames of 0.25 s, so the removal in the second one
    // can come only from the loss of the source.
    EXPECT_EQ(FrameOfRemoval(sound, 3), 2);
}

// ---- SortingOrderScript ----

TEST_F(LifetimeTest, SortingOrderIsTheBasePlusTheWorldXCutTowardZero) {
    // The x is cut before the base is added: -3.7 becomes -3 and gives 7, whereas cutting the sum
    // 6.3 would give 6. Rounding down would turn -0.9 into 9 instead of 10. The rows of 3e9 lie
    // outside int, where a plain conversion is undefined, and must stop at its ends.
    struct Case {
        float x;
        int expected;
    };
    const std::vector<Case> cases = {
        {3.7f, 13},  {-3.7f, 7}, {0.9f, 10},      {-0.9f, 10},
        {12.0f, 22}, {-2.0f, 8}, {3e9f, INT_MAX}, {-3e9f, INT_MIN},
    };
    GameObject* parent = rt.CreateObject("Row");
    // The offset separates world from local x: at world 12 the local x is 11.5, which would give
    // 21 instead of 22.
    parent->GetTransform().SetPosition({0.5f, 0, 0});
    GameObject* o = rt.CreateObject("Sprite", parent);
    auto* sprite = o->AddComponent<SpriteRenderer>();
    o->AddComponent<SortingOrderScript>()->sortingOrder = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        o->GetTransform().SetPosition({c.x, 5, 0});  // the world x counts, not the local one
        rt.Step();
        EXPECT_EQ(sprite->SortingOrder(), c.expected);
    }

    // Without a sprite holder the script leaves every renderer alone.
    GameObject* mesh = rt.CreateObject("Mesh");
    mesh->GetTransform().SetPosition({6, 0, 0});
    auto* renderer = mesh->AddComponent<MeshRenderer>();
    // A script that took any renderer would write 10 + 6 = 16 here, so -4 shows that this one was
    // left alone.
    renderer->SetSortingOrder(-4);
    mesh->AddComponent<SortingOrderScript>()->sortingOrder = 10;
    rt.Run(2);
    EXPECT_EQ(renderer->SortingOrder(), -4);
}

// ---- DontDestroyOnLoad ----

TEST_F(LifetimeTest, DontDestroyOnLoadKeepsItsWholeHierarchyThroughAReplacingLoad) {
    std::vector<ContentError> errors;
    ASSERT_TRUE(db.AddSceneText("First", R"({ "objects": [
        { "name": "Early", "components": [ { "type": "PersistenceProbe" } ] },
        { "name": "Keeper", "children": [ { "name": "Music", "components": [ { "type": "DontDestroyOnLoad" } ] } ] },
        { "name": "Level" } ] })",
                                errors));
    ASSERT_TRUE(db.AddSceneText("Second", R"({ "objects": [ { "name": "Menu" } ] })", errors));
    ASSERT_TRUE(errors.empty());
    PersistenceProbe::created = 0;
    ASSERT_TRUE(rt.LoadSceneNow("First"));
    rt.Step();
    // Marked before the first creation step of anything else in the scene.
    EXPECT_EQ(PersistenceProbe::created, 1);
    EXPECT_TRUE(PersistenceProbe::keeperWasPersistent);

    // Unlike LoadSceneNow, this load is carried out by the step that follows.
    rt.LoadScene("Second");
    rt.Step();
    ASSERT_EQ(rt.CurrentSceneName(), "Second");
    // The component sits on Music alone, but its parent must survive with it. Level and Early,
    // outside that hierarchy, must not.
    EXPECT_NE(rt.FindByPath("Keeper/Music"), nullptr);
    EXPECT_EQ(rt.Find("Level"), nullptr);
    EXPECT_EQ(rt.Find("Early"), nullptr);
    EXPECT_NE(rt.Find("Menu"), nullptr);
}

// ---- ScreenShotMaker ----

class ScreenShotTest : public LifetimeTest {
  protected:
    void SetUp() override {
        // The shot number and the time of the last shot are static, so they are reset both before
        // and after each test; otherwise the file names would depend on the order of the tests.
        ScreenShotMaker::Reset();
        rt.App().SetDevelopmentRun(true);
        rt.App().SetDataFolder("/data/tarnvale");
        std::vector<ContentError> errors;
        ASSERT_TRUE(db.AddSceneText("Arena", R"({ "objects": [ { "name": "Aid" } ] })", errors));
        ASSERT_TRUE(rt.LoadSceneNow("Arena"));
    }
    void TearDown() override { ScreenShotMaker::Reset(); }

    // The tests judge a shot by the path the application has recorded, not by a file on disk.
    const std::vector<std::string>& Shots() { return rt.App().Screenshots(); }
};

TEST_F(ScreenShotTest, CallsWithinATenthOfASecondSaveOneFile) {
    ScreenShotMaker::CaptureScreenshot();  // 0 s since the load is not past the last shot's 0 + 0.1
    EXPECT_TRUE(Shots().empty());
    rt.Step();
    LogCapture log;
    ScreenShotMaker::CaptureScreenshot();
    // Comes at the same 0.25 s as the call before, so it is refused. A refused call uses up no
    // number, since the next file is Screens1.
    ScreenShotMaker::CaptureScreenshot();
    ASSERT_EQ(Shots(), (std::vector<std::string>{"/data/tarnvale/Screens0.png"}));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"/data/tarnvale/Screens0.png"}));
    rt.Step();
    ScreenShotMaker::CaptureScreenshot();
    EXPECT_EQ(Shots().back(), "/data/tarnvale/Screens1.png");

    // After a load the clock restarts while the last shot's time (0.5 s) stays.
    ASSERT_TRUE(rt.LoadSceneNow("Arena"));
    // Two frames bring the new clock to 0.5 s, not past 0.5 + 0.1, so the call is refused. The
    // third brings it to 0.75 s, and the numbering goes on at 2 in spite of the load.
    rt.Run(2);
    ScreenShotMaker::CaptureScreenshot();
    EXPECT_EQ(Shots().size(), 2u);
    rt.Step();
    ScreenShotMaker::CaptureScreenshot();
    EXPECT_EQ(Shots().back(), "/data/tarnvale/Screens2.png");
}

TEST_F(ScreenShotTest, TheZKeyAndABoundControlShootOnlyInADevelopmentRun) {
    auto* maker = rt.Find("Aid")->AddComponent<ScreenShotMaker>();
    rt.Step();
    rt.GetInput().SetKey(Key::Z, true);
    rt.Step();
    // The key is down for one frame, so the single file stands for a single press.
    rt.GetInput().SetKey(Key::Z, false);
    EXPECT_EQ(Shots().size(), 1u);
    rt.Run(2);
    // Calls the method by its registered name, the way a control bound in content would.
    EXPECT_TRUE(Types().Invoke(*maker, "CaptureScreenshot"));
    EXPECT_EQ(Shots().size(), 2u);

    rt.App().SetDevelopmentRun(false);
    // Lets 0.5 s pass, so the missing shots are due to the run not being a development run and not
    // to the wait between shots.
    rt.Run(2);
    rt.GetInput().SetKey(Key::Z, true);
    rt.Step();
    Types().Invoke(*maker, "CaptureScreenshot");
    EXPECT_EQ(Shots().size(), 2u);
}

// ---- content names ----

TEST_F(LifetimeTest, ContentNamesEveryComponentAndField) {
    // The texture and the sound go into the database first, because the template refers to them by
    // name.
    Asset texture;
    texture.name = "Bricks";
    texture.kind = AssetKind::Texture;
    db.AddAsset(std::move(texture));
    Sound("Boom", 1);
    std::vector<ContentError> errors;
    ASSERT_TRUE(db.AddTemplateText("Test/Everything", R"({ "name": "Everything", "components": [
        { "type": "AutoDestruct", "_timerMax": 3, "_timer": 0.5 },
        { "type": "DeactivateAfterTime", "_deactivateTime": 0.2, "_timer": 0 },
        { "type": "DestroyOnAnimationFinished" },
        { "type": "DestroyAfterTime", "TimerMax": 15 },
        { "type": "AudioSource", "_clip": "Boom", "_playOnAwake": true },
        { "type": "DestroySoundOnFinish", "_audio": "." },
        { "type": "SpriteRenderer" },
        { "type": "SortingOrderScript", "sortingOrder": 4 },
        { "type": "DontDestroyOnLoad" },
        { "type": "PreloadStuff", "_textures": ["Bricks"] },
        { "type": "ScreenShotMaker" } ] })",
                                   errors));
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    GameObject* o = rt.Instantiate(rt.LoadTemplate("Test/Everything"), {}, {});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<AutoDestruct>()->_timerMax, 3.0f);
    // No frame has run since the object was made, so the timer still holds the value from the
    // content.
    EXPECT_EQ(o->GetComponent<AutoDestruct>()->_timer, 0.5f);
    EXPECT_EQ(o->GetComponent<DeactivateAfterTime>()->_deactivateTime, 0.2f);
    EXPECT_EQ(o->GetComponent<DestroyAfterTime>()->TimerMax, 15.0f);
    // The path "." stands for the object that holds the component, so it has to resolve to the
    // AudioSource next to it.
    EXPECT_EQ(o->GetComponent<DestroySoundOnFinish>()->_audio.Get(), o->GetComponent<AudioSource>());
    EXPECT_EQ(o->GetComponent<SortingOrderScript>()->sortingOrder, 4);
    ASSERT_EQ(o->GetComponent<PreloadStuff>()->_textures.size(), 1u);
    EXPECT_EQ(o->GetComponent<PreloadStuff>()->_textures[0].Name(), "Bricks");
    // Holds straight after the object is made, without waiting for a frame.
    EXPECT_TRUE(o->IsPersistent());
}

}  // namespace
