// Scene art that animates: the animator woken by the first body to walk in, the named trigger fired on
// demand, the scrolling texture, the blinking eye with its frame timer carried from one blink to the next,
// the blink controller's pauses, and the drawing order set at creation.
#include <gtest/gtest.h>

#include "TestAssets.h"

#include "FrameSteps.h"
#include "GameTestTypes.h"

#include <filesystem>
#include <string>
#include <vector>

#include "behaviours/ArtEffects.h"
#include "engine/Animation.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

using namespace engine;
using namespace game;
using test_assets::AddAsset;

namespace {

// The random script is process-wide, so it is cleared before and after each test; a leftover
// script would otherwise feed its draws to the next one. Tests add the assets they need to db
// themselves.
class ArtEffectsTest : public ::testing::Test {
  protected:
    ArtEffectsTest() {
        Random::ClearScript();
        InstallEngineServices(rt);
    }
    ~ArtEffectsTest() override { Random::ClearScript(); }

    // Declared before rt, which is given its address: the database is then built first and
    // destroyed last.
    ContentDatabase db{std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none",
                       game_test::GameTypes()};
    // Frames last 0.25 s unless a test changes them, so four steps make one second. The frame
    // counts below depend on this.
    Runtime rt{game_test::GameTypes(), &db, game_test::QuarterSecondFrames()};
};

}  // namespace

// ---- AnimationTrigger, AnimationActivator ----

TEST_F(ArtEffectsTest, TheFirstBodyToWalkInWakesTheAnimatorAndLaterOnesDoNothing) {
    GameObject* door = rt.CreateObject("Door");
    auto* animator = door->AddComponent<Animator>();
    animator->AddState(test_assets::AddClip(db, "Swing", 2, false));
    animator->SetDefaultState("Swing");
    GameObject* volume = rt.CreateObject("Volume");
    auto* box = volume->AddComponent<BoxCollider>();
    box->_isTrigger = true;
    // Centred on the origin, the volume reaches from -2 to 2 on each axis. The walkers wait at x =
    // 20, well outside it.
    box->_size = {4, 4, 4};
    volume->AddComponent<AnimationTrigger>()->_animator = animator;
    auto walker = [&](const std::string& name) {
        GameObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition({20, 0, 0});
        o->AddComponent<SphereCollider>();
        return o;
    };
    GameObject* first = walker("First");
    GameObject* second = walker("Second");
    rt.Run(4);
    // Nothing in the test has disabled the animator, so it is the trigger component that holds it
    // still until a body enters.
    EXPECT_FALSE(animator->Enabled());
    EXPECT_NE(volume->GetComponent<AnimationTrigger>(), nullptr);

    first->GetTransform().SetPosition({0, 0, 0});
    rt.Step();
    EXPECT_TRUE(animator->Enabled());
    EXPECT_TRUE(animator->IsInState("Swing"));
    // The component removes itself once it has fired. That is why the second body, placed inside
    // the volume at x = 0.5, cannot wake the animator again.
    EXPECT_EQ(volume->GetComponent<AnimationTrigger>(), nullptr);

    // Someone stills the door again; the next body walking in leaves it so.
    animator->SetEnabled(false);
    second->GetTransform().SetPosition({0.5f, 0, 0});
    rt.Run(2);
    EXPECT_FALSE(animator->Enabled());
}

TEST_F(ArtEffectsTest, TheActivatorFiresClickTriggerOnTheAnimatorOfItsOwnObject) {
    GameObject* lever = rt.CreateObject("Lever");
    auto* animator = lever->AddComponent<Animator>();
    auto* activator = lever->AddComponent<AnimationActivator>();
    // Invoke finds the method by its registered name, so this also checks the registration. No
    // frame runs before the trigger is read, so the animator has had no step in which to act on
    // it.
    EXPECT_TRUE(game_test::GameTypes().Invoke(*activator, "PlayToggleAnimation"));
    EXPECT_TRUE(animator->IsTriggerSet("ClickTrigger"));

    LogCapture log;
    // Without an animator on its object the call must return normally and leave one log line.
    auto* bare = rt.CreateObject("Bare")->AddComponent<AnimationActivator>();
    bare->PlayToggleAnimation();
    EXPECT_EQ(log.Count("no animator"), 1u);
}

// ---- AnimatedUVs ----

TEST_F(ArtEffectsTest, AScrollingTextureMovesEveryRendererSharingTheMaterialWithoutWrapping) {
    // The expected offset is rate x 2 s x time scale. For the second case that is -0.5 x 2 = -1
    // along v; the default case ends at 2, not wrapped back to 0.
    struct Case {
        const char* what;
        Vector2 rate;
        const char* texture;  // empty: the default "_MainTex"
        float timeScale;
        Vector2 afterTwoSeconds;
    };
    const Case cases[] = {
        {"default: one texture width a second along u", {1, 0}, "", 1, {2, 0}},
        {"another property, downward", {0, -0.5f}, "_DetailTex", 1, {0, -1}},
        {"paused", {1, 0}, "", 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A material of its own for each case, because the Flow objects of earlier cases stay
        // alive and go on scrolling theirs.
        const MaterialRef water = AddAsset<MaterialRef>(db, std::string("Water") + c.what);
        rt.SetTimeScale(c.timeScale);
        std::vector<Renderer*> renderers;
        for (const char* name : {"RiverA", "RiverB"}) {
            auto* r = rt.CreateObject(name)->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(water);
            renderers.push_back(r);
        }
        auto* uvs = rt.CreateObject("Flow")->AddComponent<AnimatedUVs>();
        // The defaults are read before the case overwrites them, since content may leave these
        // fields out.
        EXPECT_EQ(uvs->uvAnimationRate, (Vector2{1, 0}));
        EXPECT_EQ(uvs->textureName, "_MainTex");
        uvs->_material = water;
        uvs->uvAnimationRate = c.rate;
        const std::string property = *c.texture ? c.texture : Material::kMainTexture;
        uvs->textureName = property;
        // Eight frames of 0.25 s are the two seconds of the table. Both renderers share the one
        // material, so a single component must move both.
        rt.Run(8);
        for (Renderer* r : renderers)
            EXPECT_EQ(r->SharedMaterial()->TextureOffset(property), c.afterTwoSeconds);
        rt.SetTimeScale(1);
    }
}

// ---- blinking eyes ----

TEST_F(ArtEffectsTest, AnEyeShowsEachTextureInTurnThenHidesAndItsNextBlinkSkipsAheadOnTheCarriedTimer) {
    rt.SetFrameTime(0.0625f);  // 0.3 s is passed on the fifth frame of each texture
    GameObject* o = rt.CreateObject("Eye");
    auto* renderer = o->AddComponent<MeshRenderer>();
    auto* eye = o->AddComponent<BlinkImageSequenceEye>();
    EXPECT_EQ(eye->_timePerFrame, 0.3f);
    eye->_eyeAnimationSequence = {AddAsset<TextureRef>(db, "Open"), AddAsset<TextureRef>(db, "Half"),
                                  AddAsset<TextureRef>(db, "Shut")};
    // The eye's first frame hides the renderer, though Play has not been called yet.
    rt.Step();
    EXPECT_FALSE(renderer->Enabled());

    // What the eye shows after each frame: its texture, or "-" while hidden.
    auto shown = [&](int frames) {
        std::string out;
        for (int i = 0; i < frames; ++i) {
            rt.Step();
            // One letter is enough because Open, Half and Shut start differently. The letter is
            // taken after the step, so it shows the result of that frame.
            out += renderer->Enabled() ? renderer->GetMaterial()->MainTexture().substr(0, 1) : "-";
        }
        return out;
    };
    eye->Play();
    EXPECT_TRUE(renderer->Enabled());
    EXPECT_EQ(renderer->GetMaterial()->MainTexture(), "Open");
    // Play has already shown Open. Four frames reach 0.25 s and the fifth 0.3125 s, past 0.3, so
    // the fifth letter is the first H. Half and Shut then last five frames each, and the fifteenth
    // frame hides the eye.
    EXPECT_EQ(shown(16), "OOOOHHHHHSSSSS--");

    // The timer kept what it had when the blink ended, so the first texture is over at once.
    EXPECT_TRUE(game_test::GameTypes().Invoke(*eye, "Play"));
    // Half appears on the first frame and lasts five. The timer therefore goes back to zero when
    // the texture changes; carrying the excess over would cut Half to four frames.
    EXPECT_EQ(shown(6), "HHHHHS");
    // Stop interrupts the blink while Shut is showing. It hides the eye at once and rewinds the
    // index, and later frames must not resume the sequence.
    eye->Stop();
    EXPECT_FALSE(renderer->Enabled());
    EXPECT_EQ(eye->FrameIndex(), 0);
    EXPECT_EQ(shown(3), "---");

    // An eye without textures stays hidden; it says so once.
    LogCapture log;
    GameObject* blind = rt.CreateObject("Blind");
    auto* blindRenderer = blind->AddComponent<MeshRenderer>();
    auto* empty = blind->AddComponent<BlinkImageSequenceEye>();
    rt.Step();
    // Played twice to show that the complaint is not repeated, and that the renderer stays off
    // both times.
    empty->Play();
    empty->Play();
    EXPECT_FALSE(blindRenderer->Enabled());
    EXPECT_EQ(log.Count("_eyeAnimationSequence is empty"), 1u);
}

TEST_F(ArtEffectsTest, TheControllerBlinksItsEyesTogetherAfterPausesFromHalfItsLongestCutToWhole) {
    struct Case {
        float maxInterval;
        float draw;
        float pause;
    };
    // A draw of 0 gives half the longest pause with its fraction dropped: 5 / 2 = 2.5 becomes 2, 3
    // / 2 = 1.5 becomes 1, and 4.5 / 2 = 2.25 becomes 2. A draw of 1 gives the longest pause
    // itself.
    const Case cases[] = {{5, 0, 2}, {5, 1, 5}, {3, 0, 1}, {3, 1, 3}, {4.5f, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxInterval) + " drawing " + std::to_string(c.draw));
        Random::Script(&c.draw, 1);
        auto* controller = rt.CreateObject("Face")->AddComponent<BlinksImageSequenceController>();
        EXPECT_EQ(controller->_maxInterval, 5.0f);
        EXPECT_EQ(controller->NextBlinkTime(), 5.0f);
        // Set after AddComponent but before the first step, which is when the pause is drawn.
        // Until then NextBlinkTime holds its default of 5.
        controller->_maxInterval = c.maxInterval;
        rt.Step();
        EXPECT_EQ(controller->NextBlinkTime(), c.pause);
        // The old controller goes before the next case, so that it cannot use up a draw scripted
        // for a later one.
        rt.Destroy(&controller->GetGameObject());
        rt.Step();
    }

    // Two eyes and one that is gone; a pause of 2 s is passed at 2.25 s of counting.
    auto makeEye = [&](const char* name) {
        GameObject* o = rt.CreateObject(name);
        o->AddComponent<MeshRenderer>();
        auto* eye = o->AddComponent<BlinkImageSequenceEye>();
        eye->_eyeAnimationSequence = {AddAsset<TextureRef>(db, std::string(name) + "Open")};
        return eye;
    };
    BlinkImageSequenceEye* left = makeEye("Left");
    BlinkImageSequenceEye* right = makeEye("Right");
    BlinkImageSequenceEye* lost = makeEye("Lost");
    auto* controller = rt.CreateObject("Face")->AddComponent<BlinksImageSequenceController>();
    // The eye to be destroyed sits between the other two, so Right opens only if the controller
    // passes over the dead reference and carries on.
    controller->_blinks = {left, lost, right};
    // One draw for each pause in order: 0 gives the first wait of 2 s, 1 the wait of 5 s after the
    // blink, and 0 the wait of 2 s after Reset.
    const float draws[] = {0, 1, 0};
    Random::Script(draws, 3);
    rt.Step();  // created, and counting from this frame on: 2 s to wait
    rt.Destroy(&lost->GetGameObject());
    auto open = [](BlinkImageSequenceEye* eye) {
        return eye->GetGameObject().GetComponent<Renderer>()->Enabled();
    };
    // With the step above this makes eight frames, exactly 2 s. The pause must be exceeded, not
    // just reached, so the eyes open on the ninth frame, at 2.25 s.
    rt.Run(7);
    EXPECT_FALSE(open(left));
    rt.Step();
    EXPECT_TRUE(open(left));
    EXPECT_TRUE(open(right));
    EXPECT_EQ(controller->NextBlinkTime(), 5.0f);

    // Reset starts the count again with a new pause.
    rt.Run(12);
    // Twelve frames are 3 s of the 5 s pause, so no blink has come due and the third draw is still
    // there for Reset.
    EXPECT_TRUE(game_test::GameTypes().Invoke(*controller, "Reset"));
    EXPECT_EQ(controller->NextBlinkTime(), 2.0f);
}

// ---- SetSortingOrder ----

TEST_F(ArtEffectsTest, SortingOrderIsSetOnTheRendererOfItsOwnObjectAtCreation) {
    GameObject* o = rt.CreateObject("Sign");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    // The order is assigned after AddComponent, so the component has to read it during the first
    // step and not while it is being added.
    o->AddComponent<SetSortingOrder>()->_setSortingOrderLayer = 7;
    LogCapture log;
    rt.CreateObject("Bare")->AddComponent<SetSortingOrder>();
    rt.Step();
    EXPECT_EQ(sprite->SortingOrder(), 7);
    EXPECT_EQ(log.Count("no renderer"), 1u);
}

TEST_F(ArtEffectsTest, ContentNamesEveryComponentAndField) {
    // The assets are added first because the template below refers to them by name.
    AddAsset<MaterialRef>(db, "Water");
    AddAsset<TextureRef>(db, "Open");
    std::vector<ContentError> errors;
    ASSERT_TRUE(db.AddTemplateText("Test/Art", R"({ "name": "Art", "components": [
        { "type": "Animator" }, { "type": "MeshRenderer" },
        { "type": "AnimationTrigger", "_animator": "." },
        { "type": "AnimationActivator" },
        { "type": "AnimatedUVs", "uvAnimationRate": [0.5, 0], "textureName": "_BumpMap", "_material": "Water" },
        { "type": "BlinkImageSequenceEye", "_eyeAnimationSequence": ["Open"], "_timePerFrame": 0.1 },
        { "type": "BlinksImageSequenceController", "_blinks": ["."], "_maxInterval": 3 },
        { "type": "SetSortingOrder", "_setSortingOrderLayer": 4 } ] })",
                                   errors));
    // The streamed text is evaluated only when the assertion fails, so errors[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    GameObject* o = rt.Instantiate(rt.LoadTemplate("Test/Art"), {}, {});
    ASSERT_NE(o, nullptr);
    // The "." in the template means the object itself. The reference resolves to the component of
    // the field's type: the Animator here, the eye in _blinks below. No frame has run, so the
    // fields still hold what the content gave them.
    EXPECT_EQ(o->GetComponent<AnimationTrigger>()->_animator.Get(), o->GetComponent<Animator>());
    EXPECT_EQ(o->GetComponent<AnimatedUVs>()->textureName, "_BumpMap");
    EXPECT_EQ(o->GetComponent<AnimatedUVs>()->_material.Name(), "Water");
    EXPECT_EQ(o->GetComponent<BlinkImageSequenceEye>()->_timePerFrame, 0.1f);
    EXPECT_EQ(o->GetComponent<BlinksImageSequenceController>()->_blinks[0].Get(),
              o->GetComponent<BlinkImageSequenceEye>());
    EXPECT_EQ(o->GetComponent<SetSortingOrder>()->_setSortingOrderLayer, 4);
}
