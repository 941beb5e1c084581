// The components that vary props: each one's range and which ends it can reach (the engine's stream is
// scripted, so the draws are known), the moment it acts and when it is gone, the lists content may leave
// empty, and the indexes scene bindings may give beyond their list.
#include <gtest/gtest.h>

#include "TestAssets.h"

#include "FrameSteps.h"
#include "GameTestTypes.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "behaviours/RandomVariety.h"
#include "engine/Audio.h"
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

using game_test::ExpectNear;
using game_test::QuarterSecondFrames;

// Each test gets a fresh database and runtime, while the scripted random stream is static state
// that outlives them. A test scripts its draws, builds objects, sets component fields by hand and
// then steps the runtime in frames of a quarter of a second. The fields have to be set before the
// first step, because that is when a new component starts to act.
class RandomVarietyTest : public ::testing::Test {
  protected:
    // The script is cleared here as well as in the destructor, so draws left over from another
    // test cannot feed this one. The services go in once both members exist.
    RandomVarietyTest() {
        Random::ClearScript();
        InstallEngineServices(rt);
    }
    ~RandomVarietyTest() override { Random::ClearScript(); }

    // The values are handed out in the order the components ask for them, so a test with several
    // components depends on which of them draws first.
    void Draws(const std::vector<float>& values) {
        Random::Script(values.data(), static_cast<int>(values.size()));
    }

    // An object turned a quarter turn about the vertical, so that its own x is the world's -z and its own z
    // the world's +x, carrying the component registered as `type`.
    GameObject* MakeProp(const std::string& type, Component** added = nullptr) {
        // The type name has to be a registered one, since the result of the lookup is dereferenced
        // directly. The component is added with its default field values, and callers that want
        // others take it through `added` before stepping.
        GameObject* o = rt.CreateObject("Prop");
        o->GetTransform().SetEulerAngles({0, 90, 0});
        Component* c = rt.AddComponent(*o, *game_test::GameTypes().Find(type));
        if (added) *added = c;
        return o;
    }

    // Declared before the runtime, which takes its address: members are destroyed in reverse
    // order, so the runtime is gone before the database it points to. Tests fill it themselves
    // with assets and templates.
    ContentDatabase db{std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none",
                       game_test::GameTypes()};
    Runtime rt{game_test::GameTypes(), &db, QuarterSecondFrames()};
};

}  // namespace

// ---- placement ----

TEST_F(RandomVarietyTest, PlacementReachesBothEndsOfItsRangeAlongTheObjectsOwnAxes) {
    // One row: `set` runs on the new component before its first frame, `draws` is what it will
    // draw, and the last two fields are the world position and local scale expected afterwards.
    struct Case {
        const char* what;
        const char* type;
        std::function<void(Component&)> set;
        std::vector<float> draws;
        Vector3 startScale;
        Vector3 position;
        Vector3 scale;
    };
    auto scale = [](float lo, float hi) {
        // The bounds are captured by value because the returned function outlives this call. The
        // cast is unchecked, so a row must pair this setter with the type it names; the two
        // setters below work the same way.
        return [=](Component& c) {
            static_cast<SetRandomScale&>(c)._minScale = lo;
            static_cast<SetRandomScale&>(c)._maxScale = hi;
        };
    };
    auto window = [](Vector2 range) {
        return [=](Component& c) { static_cast<RandomTranslateWindow&>(c)._range = range; };
    };
    auto xz = [](Vector2 range) {
        return [=](Component& c) { static_cast<RandomTranslateXZ&>(c)._range = range; };
    };
    // Leaves the component as constructed, so the rows using it also pin the default ranges: scale
    // 1 to 1, height 1 to 4 and lift 1 to 2.
    auto none = [](Component&) {};
    const Vector3 one = Vector3::One();
    // Positions follow from the quarter turn. With range {2, 5} and draws 0 then 1, the move is -2
    // along the object's own x and +5 along its own z; own x is world -z and own z is world +x,
    // which gives {5, 0, 2}. The scale rows start from uneven scales to show that the drawn value
    // replaces the old one and does not multiply it.
    const Case cases[] = {
        {"scale with the defaults 1 to 1", "SetRandomScale", none, {0.7f}, {2, 3, 4}, {}, one},
        {"scale, low end", "SetRandomScale", scale(0.5f, 2), {0}, one, {}, {0.5f, 0.5f, 0.5f}},
        {"scale, high end", "SetRandomScale", scale(0.5f, 2), {1}, one, {}, {2, 2, 2}},
        {"height, low end; x and z stay", "SetRandomHeight", none, {0}, {2, 3, 5}, {}, {2, 1, 5}},
        {"height, high end", "SetRandomHeight", none, {1}, {2, 3, 5}, {}, {2, 4, 5}},
        {"window, -x of the range", "RandomTranslateWindow", window({3, 7}), {0}, one, {0, 0, 3}, one},
        {"window, +x; y of the range unused",
         "RandomTranslateWindow",
         window({3, 7}),
         {1},
         one,
         {0, 0, -3},
         one},
        {"x and z in one move, x drawn first", "RandomTranslateXZ", xz({2, 5}), {0, 1}, one, {5, 0, 2}, one},
        {"x and z, the other ends", "RandomTranslateXZ", xz({2, 5}), {1, 0}, one, {-5, 0, -2}, one},
        {"lifted by the default 1 ...", "RandomTranslateY", none, {0}, one, {0, 1, 0}, one},
        {"... to 2", "RandomTranslateY", none, {1}, one, {0, 2, 0}, one},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Draws(c.draws);
        Component* added = nullptr;
        GameObject* o = MakeProp(c.type, &added);
        o->GetTransform().SetLocalScale(c.startScale);
        c.set(*added);
        // Two frames, because the height is set a hundredth of a second after creation and so
        // shows up only in the second.
        rt.Run(2);
        ExpectNear(o->GetTransform().Position(), c.position);
        ExpectNear(o->GetTransform().LocalScale(), c.scale);
        // The step after the destruction lets the object go before the next row builds its own.
        rt.Destroy(o);
        rt.Step();
        Random::ClearScript();
    }
}

TEST_F(RandomVarietyTest, HeightComesAHundredthOfASecondLateAndTheLiftGoesATenthOfASecondAfter) {
    // Both draws are the high end, so the result does not depend on which of the two components
    // draws first.
    Draws({1, 1});
    GameObject* pillar = MakeProp("SetRandomHeight");
    GameObject* crate = MakeProp("RandomTranslateY");
    rt.Step();  // created at 0.25 s: the height is due at 0.26 s, the lift's removal at 0.35 s
    EXPECT_EQ(pillar->GetTransform().LocalScale(), Vector3::One());
    EXPECT_NE(crate->GetComponent<RandomTranslateY>(), nullptr);
    ExpectNear(crate->GetTransform().Position(), {0, 2, 0});
    rt.Step();
    ExpectNear(pillar->GetTransform().LocalScale(), {1, 4, 1});
    EXPECT_EQ(crate->GetComponent<RandomTranslateY>(), nullptr);
    // Still 2 after the second frame: the lift is applied once, and removing the component does
    // not take it back.
    ExpectNear(crate->GetTransform().Position(), {0, 2, 0});
}

TEST_F(RandomVarietyTest, ForcePushesSidewaysBelowFAndBackwardsFromFToJustUnderTwoF) {
    struct Case {
        int force;
        std::vector<float> draws;  // x, y, z
        Vector3 push;              // in the body's own axes
    };
    // Draws map to whole numbers with the upper end left out. For F = 10, x and y run from -10 to
    // 9, so 0.75 gives -10 + 15 = 5; z is the negative of 10 to 19, so 0.5 gives -15 and 1 gives
    // -19. With F = 0 the push is zero and no draws are scripted.
    const Case cases[] = {
        {10, {0, 0, 0}, {-10, -10, -10}},
        {10, {1, 1, 1}, {9, 9, -19}},
        {10, {0.5f, 0.75f, 0.5f}, {0, 5, -15}},
        {0, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.force) + " drawing " + std::to_string(c.draws.size()));
        Draws(c.draws);
        Component* added = nullptr;
        GameObject* o = MakeProp("AddRandomForce", &added);
        o->AddComponent<SphereCollider>();
        auto* body = o->AddComponent<Rigidbody>();
        // Gravity would add its own speed over the same physics step and hide the push.
        body->_useGravity = false;
        auto& push = static_cast<AddRandomForce&>(*added);
        push._rigidbody = body;
        push._force = c.force;
        rt.Run(2);  // created in the first frame, pushed over the first physics step of the second
        // Mass 1: the speed gained is the force times the 0.02 s step, in world axes.
        const Vector3 expected = o->GetTransform().TransformDirection(c.push) * 0.02f;
        // For the push {9, 9, -19}, the quarter turn gives {-19, 9, -9} in world axes, so the
        // expected speed is {-0.38, 0.18, -0.18}.
        ExpectNear(body->Velocity(), expected);
        rt.Destroy(o);
        rt.Step();
        Random::ClearScript();
    }

    // A negative F is a content fault: one line and no push.
    LogCapture log;
    Component* added = nullptr;
    GameObject* o = MakeProp("AddRandomForce", &added);
    o->AddComponent<SphereCollider>();
    auto* body = o->AddComponent<Rigidbody>();
    body->_useGravity = false;
    static_cast<AddRandomForce&>(*added)._rigidbody = body;
    static_cast<AddRandomForce&>(*added)._force = -3;
    rt.Run(2);
    EXPECT_EQ(body->Velocity(), Vector3::Zero());
    // One line in total, although two frames have run.
    EXPECT_EQ(log.Count("_force"), 1u);
}

// ---- look ----

TEST_F(RandomVarietyTest, MaterialIsDrawnAtCreationOrSetByIndexAndAnIndexOutsideTheListChangesNothing) {
    // A material outside the set, so a renderer the chooser has not touched can be told from one
    // it has.
    const MaterialRef plain = AddAsset<MaterialRef>(db, "Plain");
    const std::vector<MaterialRef> set = {AddAsset<MaterialRef>(db, "Rust"),
                                          AddAsset<MaterialRef>(db, "Moss")};
    auto material = [](Renderer* r) {
        return r->SharedMaterial() ? r->SharedMaterial()->Source().Name() : "";
    };
    struct Prop {
        SetRandomMaterial* chooser;
        std::vector<Renderer*> renderers;
    };
    // A renderer that is gone by the time the chooser acts: it is passed over.
    GameObject* gone = rt.CreateObject("Gone");
    // Kept as a Ref because its object is destroyed next; a raw pointer would dangle by the time
    // the chooser reads its list.
    const Ref<Renderer> goneRenderer = gone->AddComponent<MeshRenderer>();
    rt.Destroy(gone);
    rt.Step();
    auto make = [&](bool randomOnStart) {
        GameObject* o = rt.CreateObject("Wall");
        Prop p;
        for (int i = 0; i < 2; ++i) {
            auto* r = rt.CreateObject("Part", o)->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(plain);
            p.renderers.push_back(r);
        }
        p.chooser = o->AddComponent<SetRandomMaterial>();
        // The vanished renderer sits between the two live ones, so the chooser has to carry on
        // past it to reach the last.
        p.chooser->_meshRenderers = {p.renderers[0], goneRenderer, p.renderers[1]};
        p.chooser->_materialsToSet = set;
        p.chooser->_setRandomOnStart = randomOnStart;
        p.chooser->Index = 1;
        return p;
    };

    Draws({1});  // the last entry is reachable
    Prop drawn = make(true);
    rt.Step();
    EXPECT_EQ(drawn.chooser->Index, 1);
    for (Renderer* r : drawn.renderers) EXPECT_EQ(material(r), "Moss");

    // Without the draw at creation the Index set in the scene is not applied until a binding asks.
    Prop bound = make(false);
    rt.Step();
    for (Renderer* r : bound.renderers) EXPECT_EQ(material(r), "Plain");
    // Invoked by name through the registry, which also checks that the method is registered with
    // an integer argument. The argument decides, not the Index field, which is 1 here.
    EXPECT_TRUE(game_test::GameTypes().Invoke(*bound.chooser, "SetMaterial", MethodArg{0}));
    for (Renderer* r : bound.renderers) EXPECT_EQ(material(r), "Rust");

    LogCapture log;
    // The nearest invalid indexes on either side of a list of two.
    for (int outside : {-1, 2}) {
        SCOPED_TRACE(outside);
        bound.chooser->SetMaterial(outside);
        for (Renderer* r : bound.renderers) EXPECT_EQ(material(r), "Rust");
    }
    EXPECT_EQ(log.Count("outside _materialsToSet"), 2u);
}

TEST_F(RandomVarietyTest, MeshAndSpritesAreDrawnFromTheirListsAndTheBloodyTwinFollowsTheDrawnSprite) {
    const std::vector<MeshRef> meshes = {AddAsset<MeshRef>(db, "RockA"), AddAsset<MeshRef>(db, "RockB"),
                                         AddAsset<MeshRef>(db, "RockC")};
    const std::vector<SpriteRef> sprites = {AddAsset<SpriteRef>(db, "Crack"),
                                            AddAsset<SpriteRef>(db, "Hole")};
    const std::vector<SpriteRef> bloody = {AddAsset<SpriteRef>(db, "CrackBloody"),
                                           AddAsset<SpriteRef>(db, "HoleBloody")};
    // All four components share this stream, so the order in which they are created below matters.
    // A draw of 1 from three meshes gives the last, RockC; 0.5 from two sprites gives index 1,
    // Hole.
    Draws({1, 0.5f, 1, 0});  // mesh, sprite, decal, second decal

    GameObject* rock = rt.CreateObject("Rock");
    auto* filter = rock->AddComponent<MeshFilter>();
    auto* mesh = rock->AddComponent<SetRandomMesh>();
    mesh->_meshFilter = filter;
    mesh->_meshes = meshes;

    GameObject* poster = rt.CreateObject("Poster");
    auto* posterSprite = poster->AddComponent<SpriteRenderer>();
    auto* posterChooser = poster->AddComponent<SetRandomSprite>();
    posterChooser->_spriteRenderer = posterSprite;
    posterChooser->_sprites = sprites;

    auto decal = [&](std::vector<SpriteRef> twins) {
        GameObject* o = rt.CreateObject("Decal");
        auto* holder = o->AddComponent<SpriteRenderer>();
        auto* d = o->AddComponent<RandomSprite>();
        d->_spriteRenderer = holder;
        d->_sprites = sprites;
        d->_spritesBloody = std::move(twins);
        return d;
    };
    RandomSprite* full = decal(bloody);
    // It draws index 0, which has its twin, so the shorter list does no harm here: what counts is
    // the drawn index, not whether the lists are equally long.
    RandomSprite* shortTwins = decal({bloody[0]});  // content left out the twin of the second sprite
    rt.Step();

    EXPECT_EQ(filter->SharedMesh().Name(), "RockC");
    EXPECT_EQ(posterSprite->Sprite().Name(), "Hole");
    EXPECT_EQ(full->SpriteIndex(), 1);
    EXPECT_EQ(full->_spriteRenderer->Sprite().Name(), "Hole");
    EXPECT_TRUE(game_test::GameTypes().Invoke(*full, "SetBloody"));
    EXPECT_EQ(full->_spriteRenderer->Sprite().Name(), "HoleBloody");
    EXPECT_EQ(shortTwins->SpriteIndex(), 0);
    shortTwins->SetBloody();
    EXPECT_EQ(shortTwins->_spriteRenderer->Sprite().Name(), "CrackBloody");

    // Drawn again with the second sprite, whose twin is missing: the plain one stays, with one line.
    Draws({1});
    RandomSprite* missing = decal({bloody[0]});
    // This second frame also carries the time past the mesh chooser's removal, which the end of
    // the test checks.
    rt.Step();
    // Capturing starts after the creation frame, so the count covers the SetBloody call alone.
    LogCapture log;
    missing->SetBloody();
    EXPECT_EQ(missing->_spriteRenderer->Sprite().Name(), "Hole");
    EXPECT_EQ(log.Count("no bloody twin"), 1u);

    // The mesh chooser is gone 0.1 s after its creation; the mesh stays.
    EXPECT_EQ(rock->GetComponent<SetRandomMesh>(), nullptr);
    EXPECT_EQ(filter->SharedMesh().Name(), "RockC");
}

TEST_F(RandomVarietyTest, ASoundIsDrawnAndPlayedEachTimeTheComponentIsEnabled) {
    const std::vector<SoundRef> clips = {test_assets::AddSound(db, "Drip", 0.5f),
                                         test_assets::AddSound(db, "Creak", 0.5f)};
    Draws({0, 1});
    GameObject* o = rt.CreateObject("Ambience");
    // Inactive while it is being wired, so the source and the clips are in place when the
    // component is first enabled.
    o->SetActive(false);
    auto* source = o->AddComponent<AudioSource>();
    auto* random = o->AddComponent<PlayRandomSound>();
    random->_audioSource = source;
    random->_clips = clips;
    o->SetActive(true);
    rt.Step();
    o->SetActive(false);
    // No frame runs between this and the checks, so the second sound has to start within the
    // activation itself.
    o->SetActive(true);
    auto* audio = rt.GetService<AudioService>();
    ASSERT_EQ(audio->Played().size(), 2u);
    EXPECT_EQ(audio->Played()[0].clip, "Drip");
    EXPECT_EQ(audio->Played()[1].clip, "Creak");
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(RandomVarietyTest, AnEmptyListCostsOneLineAndChangesNothing) {
    struct Case {
        const char* type;
        const char* list;
    };
    const Case cases[] = {
        {"SetRandomMaterial", "_materialsToSet"},
        {"SetRandomMesh", "_meshes"},
        {"SetRandomSprite", "_sprites"},
        {"RandomSprite", "_sprites"},
        {"PlayRandomSound", "_clips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LogCapture log;
        GameObject* o = rt.CreateObject("Empty");
        o->SetActive(false);
        rt.AddComponent(*o, *game_test::GameTypes().Find(c.type));
        o->SetActive(true);
        rt.Step();
        EXPECT_EQ(log.Count(std::string(c.list) + " is empty"), 1u);
        // The total is checked too: the renderer, filter and source fields are also unset here,
        // and they must not add lines of their own.
        EXPECT_EQ(log.Lines().size(), 1u);
        rt.Destroy(o);
        rt.Step();
    }
}

TEST_F(RandomVarietyTest, ContentNamesEveryComponentAndField) {
    // Added before the template, which refers to these assets by name.
    AddAsset<MaterialRef>(db, "Rust");
    AddAsset<MeshRef>(db, "RockA");
    AddAsset<SpriteRef>(db, "Crack");
    test_assets::AddSound(db, "Drip", 1);
    std::vector<ContentError> errors;
    ASSERT_TRUE(db.AddTemplateText("Test/Props", R"({ "name": "Props", "components": [
        { "type": "MeshFilter" }, { "type": "MeshRenderer" }, { "type": "SpriteRenderer" },
        { "type": "SphereCollider" }, { "type": "Rigidbody", "_useGravity": false }, { "type": "AudioSource" },
        { "type": "SetRandomHeight" },
        { "type": "SetRandomScale", "_minScale": 0.5, "_maxScale": 1.5 },
        { "type": "RandomTranslateWindow", "_range": [2, 0] },
        { "type": "RandomTranslateXZ", "_range": [1, 3] },
        { "type": "RandomTranslateY", "_min": 0.5, "_max": 1 },
        { "type": "SetRandomMaterial", "_meshRenderers": ["."], "_materialsToSet": ["Rust"], "Index": 0,
          "_setRandomOnStart": false },
        { "type": "SetRandomMesh", "_meshFilter": ".", "_meshes": ["RockA"] },
        { "type": "SetRandomSprite", "_spriteRenderer": ".", "_sprites": ["Crack"] },
        { "type": "RandomSprite", "_spriteRenderer": ".", "_sprites": ["Crack"], "_spritesBloody": ["Crack"] },
        { "type": "AddRandomForce", "_rigidbody": ".", "_force": 4 },
        { "type": "PlayRandomSound", "_clips": ["Drip"], "_audioSource": "." } ] })",
                                   errors));
    // The message is evaluated only when the assertion fails, so errors[0] is not read from an
    // empty list.
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    GameObject* o = rt.Instantiate(rt.LoadTemplate("Test/Props"), {}, {});
    ASSERT_NE(o, nullptr);
    // No frame has run since the instantiation, so the fields still hold what the template gave
    // and the components that remove themselves are still there.
    EXPECT_EQ(o->GetComponent<SetRandomScale>()->_maxScale, 1.5f);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(o->GetComponent<RandomTranslateXZ>()->_range, (Vector2{1, 3}));
    EXPECT_EQ(o->GetComponent<RandomTranslateY>()->_min, 0.5f);
    EXPECT_FALSE(o->GetComponent<SetRandomMaterial>()->_setRandomOnStart);
    // A "." in the template stands for the object itself, and the reference resolves to the
    // component of the field's type on it.
    EXPECT_EQ(o->GetComponent<SetRandomMaterial>()->_meshRenderers[0].Get(), o->GetComponent<MeshRenderer>());
    EXPECT_EQ(o->GetComponent<RandomSprite>()->_spritesBloody.size(), 1u);
    EXPECT_EQ(o->GetComponent<AddRandomForce>()->_force, 4);
    EXPECT_EQ(o->GetComponent<PlayRandomSound>()->_audioSource.Get(), o->GetComponent<AudioSource>());
}
