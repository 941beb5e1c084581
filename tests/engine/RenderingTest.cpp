// Rendering state: which renderers a camera sees, which camera is the main one, that a renderer's own
// material never leaks into the shared one or the asset, and that settings start fresh per runtime and
// follow replacing scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// The local static is filled on the first call and returned by reference after that, so the engine
// types are registered once and the database and the runtimes below are given the same registry
// object.
const Registry& Types() {
    static Registry reg = [] {
        Registry r;
        RegisterEngineTypes(r);
        return r;
    }();
    return reg;
}

// Assets outlive every runtime, as the content database does in a real run.
ContentDatabase& Db() {
    static ContentDatabase db(std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none", Types());
    // Initialising this static runs the lambda once, on the first call of Db(). Without the guard,
    // each later lookup would add Red, Block and Moss again to a database that lives as long as
    // the program.
    static bool filled = [] {
        Asset red;
        red.name = "Red";
        red.kind = AssetKind::Material;
        red.color = {1, 0, 0, 1};
        // The texture is given by name. No asset called Bricks is added here, which is enough
        // because the tests compare the name and do not look the texture up.
        red.texture = "Bricks";
        db.AddAsset(red);
        Asset block;
        block.name = "Block";
        block.kind = AssetKind::Mesh;
        // These are full sizes, so an unscaled block reaches 5 units from its centre along each
        // axis. The visibility rows and the wall in the Foggy scene depend on that number.
        block.bounds = {10, 10, 10};
        db.AddAsset(block);
        Asset moss;
        moss.name = "Moss";
        moss.kind = AssetKind::Texture;
        db.AddAsset(moss);
        return true;
    }();
    (void)filled;
    return db;
}

// Looks the asset up through Db() on each call, so the assets exist before the first search. Tests
// compare the results of separate calls, which relies on one name giving the same asset each time.
MaterialRef RedAsset() {
    return Db().FindAsset(AssetKind::Material, "Red");
}
MeshRef BlockMesh() {
    return Db().FindAsset(AssetKind::Mesh, "Block");
}

// GoogleTest builds a new fixture object for each test, so cameras, renderers and settings changed
// in one test are gone in the next, while the registry and the assets stay shared.
class RenderingTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallEngineServices(rt); }

    // A renderer at a position, with the 10-unit block mesh when asked.
    MeshRenderer* Thing(Vector3 position, bool mesh = false, Vector3 scale = Vector3::One()) {
        // Without a mesh filter the renderer is tested as a single point at its position, which is
        // why a thing at z = 1001 is out of view while a block centred at 1004 is still seen.
        GameObject* o = rt.CreateObject("Thing");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalScale(scale);
        if (mesh) o->AddComponent<MeshFilter>()->SetSharedMesh(BlockMesh());
        return o->AddComponent<MeshRenderer>();
    }
    // A camera at the origin looking along +z with the defaults (fov 60, near 0.3, far 1000).
    Camera* Eye(const std::string& name = "Eye") { return rt.CreateObject(name)->AddComponent<Camera>(); }

    Runtime rt{Types(), &Db()};
};

}  // namespace

TEST_F(RenderingTest, RendererIsVisibleOnlyInsideTheCameraViewVolume) {
    Eye();
    // With a mesh, the near edge of the box decides. At z = 1004 the block starts at 999, inside
    // the far clip of 1000; at 1006 it starts at 1001, outside. Scale 2 doubles the reach to 10,
    // so a centre at 1008 starts at 998. Behind the camera, a centre at -4 reaches z = 1, past the
    // near clip of 0.3.
    struct Case {
        const char* name;
        Vector3 position;
        bool mesh;
        Vector3 scale;
        bool visible;
    };
    // Screen 1280 x 720: at 10 units ahead the volume reaches 10.26 to the side and 5.77 up.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, false, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, false, {1, 1, 1}, false},
        {"nearer than the near clip", {0, 0, 0.1f}, false, {1, 1, 1}, false},
        {"just inside the far clip", {0, 0, 999}, false, {1, 1, 1}, true},
        {"on the far plane", {0, 0, 1000}, false, {1, 1, 1}, true},
        {"beyond the far clip", {0, 0, 1001}, false, {1, 1, 1}, false},
        {"to the side, inside by the aspect", {9, 0, 10}, false, {1, 1, 1}, true},
        {"as far up, outside", {0, 9, 10}, false, {1, 1, 1}, false},
        {"to the side, outside", {20, 0, 10}, false, {1, 1, 1}, false},
        {"beyond far, its mesh reaching in", {0, 0, 1004}, true, {1, 1, 1}, true},
        {"beyond far, its mesh short of it", {0, 0, 1006}, true, {1, 1, 1}, false},
        {"beyond far, its scaled mesh reaching in", {0, 0, 1008}, true, {2, 2, 2}, true},
        {"behind, its mesh reaching past the near clip", {0, 0, -4}, true, {1, 1, 1}, true},
        {"outside to the side, its mesh reaching in", {14, 0, 10}, true, {1, 1, 1}, true},
    };
    // Things made for earlier rows stay in the same runtime, so the table also relies on renderers
    // not affecting one another's visibility.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Thing(c.position, c.mesh, c.scale)->IsVisible(), c.visible);
    }
}

TEST_F(RenderingTest, OnlyEnabledCamerasOnActiveObjectsSeeAndOnlyShownRenderersAreSeen) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. It receives both
        // the runtime and the renderer, so a row can change the camera side or the side of the
        // thing being seen.
        void (*setUp)(Runtime& rt, MeshRenderer& r);
        bool visible;
    };
    // The thing stands at (0, 0, 10), straight ahead of a default camera, so a row expecting false
    // must get it from the state it sets up. That includes the zero field of view, whose volume
    // encloses nothing even on its own axis.
    const Case cases[] = {
        {"no camera", [](Runtime&, MeshRenderer&) {}, false},
        {"a camera", [](Runtime& rt, MeshRenderer&) { rt.CreateObject("C")->AddComponent<Camera>(); }, true},
        {"disabled camera",
         [](Runtime& rt, MeshRenderer&) { rt.CreateObject("C")->AddComponent<Camera>()->SetEnabled(false); },
         false},
        {"camera on an inactive object",
         [](Runtime& rt, MeshRenderer&) {
             GameObject* o = rt.CreateObject("C");
             o->AddComponent<Camera>();
             o->SetActive(false);
         },
         false},
        {"camera turned away",
         [](Runtime& rt, MeshRenderer&) {
             GameObject* o = rt.CreateObject("C");
             o->AddComponent<Camera>();
             o->GetTransform().SetEulerAngles({0, 180, 0});
         },
         false},
        {"one turned away, another from behind the thing looking back",
         [](Runtime& rt, MeshRenderer&) {
             // This camera alone would give false, as in the row before. The second stands at z =
             // 20 and looks back along -z, which puts the thing 10 units ahead of it: one camera
             // that sees the thing is enough.
             GameObject* away = rt.CreateObject("C");
             away->AddComponent<Camera>();
             away->GetTransform().SetEulerAngles({0, 180, 0});
             GameObject* back = rt.CreateObject("D");
             back->AddComponent<Camera>();
             back->GetTransform().SetPosition({0, 0, 20});
             back->GetTransform().SetEulerAngles({0, 180, 0});
         },
         true},
        {"camera whose volume cannot exist",
         [](Runtime& rt, MeshRenderer&) { rt.CreateObject("C")->AddComponent<Camera>()->SetFieldOfView(0); },
         false},
        {"renderer disabled",
         [](Runtime& rt, MeshRenderer& r) {
             rt.CreateObject("C")->AddComponent<Camera>();
             r.SetEnabled(false);
         },
         false},
        {"renderer's object inactive",
         [](Runtime& rt, MeshRenderer& r) {
             rt.CreateObject("C")->AddComponent<Camera>();
             r.GetGameObject().SetActive(false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each row, because a working camera left by an earlier row would make
        // the thing visible in rows that expect it hidden.
        Runtime fresh(Types(), &Db());
        GameObject* o = fresh.CreateObject("Thing");
        o->GetTransform().SetPosition({0, 0, 10});
        auto* r = o->AddComponent<MeshRenderer>();
        c.setUp(fresh, *r);
        EXPECT_EQ(r->IsVisible(), c.visible);
    }
}

TEST_F(RenderingTest, ViewVolumeFollowsTheScreenAspect) {
    Eye();
    MeshRenderer* r = Thing({9, 0, 10});
    EXPECT_TRUE(r->IsVisible());
    Screen::SetResolution(720, 1280, true);  // portrait: far narrower
    // At 10 units ahead the half height stays 5.77, but the half width drops from 10.26 to 5.77 *
    // 720 / 1280 = 3.25, leaving x = 9 outside. No frame runs in between, so the aspect has to be
    // read when visibility is asked for.
    EXPECT_FALSE(r->IsVisible());
}

TEST_F(RenderingTest, MainCameraIsTheFirstEnabledOneOnAnActiveObjectTaggedMainCamera) {
    // The component's own switch and the object's active state are separate fields, since either
    // one alone must rule a camera out.
    struct CameraSetup {
        const char* tag;
        bool enabled, active;
    };
    struct Case {
        const char* name;
        std::vector<CameraSetup> cameras;
        int main;  // index into cameras, -1 for none
    };
    const Case cases[] = {
        {"none", {}, -1},
        {"untagged only", {{"Untagged", true, true}}, -1},
        {"first of two", {{"MainCamera", true, true}, {"MainCamera", true, true}}, 0},
        {"disabled skipped", {{"MainCamera", false, true}, {"MainCamera", true, true}}, 1},
        {"inactive skipped", {{"MainCamera", true, false}, {"MainCamera", true, true}}, 1},
        {"untagged before it", {{"Untagged", true, true}, {"MainCamera", true, true}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime fresh(Types(), &Db());
        std::vector<Camera*> made;
        // Cameras are created in row order and stored in the same order, so the expected index
        // picks from both lists and "first" means first created.
        for (const CameraSetup& s : c.cameras) {
            GameObject* o = fresh.CreateObject("Cam");
            o->SetTag(s.tag);
            made.push_back(o->AddComponent<Camera>());
            made.back()->SetEnabled(s.enabled);
            o->SetActive(s.active);
        }
        // The fixture's runtime is alive too, but the one built last is current, so the static
        // call answers for the row's cameras. Testing for a negative index first keeps -1 from
        // being used as a subscript.
        EXPECT_EQ(Camera::Main(), c.main < 0 ? nullptr : made[c.main]);
    }
}

TEST_F(RenderingTest, OwnMaterialCopyLeavesTheSharedMaterialAndTheAssetAlone) {
    MeshRenderer* a = Thing({});
    MeshRenderer* b = Thing({});
    a->SetSharedMaterial(RedAsset());
    b->SetSharedMaterial(RedAsset());
    Material* shared = Material::Shared(RedAsset());
    ASSERT_EQ(a->SharedMaterial(), shared);

    // The first call makes the copy and puts it in place of the shared material on this renderer.
    // The three writes after it each have a matching check that the shared material kept its old
    // value.
    Material* own = a->GetMaterial();
    own->SetColor({0, 0, 1, 1});
    own->SetMainTexture("Moss");
    own->SetTextureOffset({0.5f, 0});

    EXPECT_NE(own, shared);
    EXPECT_EQ(a->GetMaterial(), own) << "the copy is made once";
    EXPECT_EQ(a->SharedMaterial(), own) << "the renderer now draws with its copy";
    EXPECT_EQ(b->SharedMaterial(), shared);
    EXPECT_EQ(shared->GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(shared->MainTexture(), "Bricks");
    EXPECT_EQ(shared->TextureOffset(), (Vector2{0, 0}));
    // Checked apart from the shared material because that is an object of its own, built from the
    // asset: an edit could reach one without the other.
    EXPECT_EQ(RedAsset()->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(own->Source(), RedAsset());

    a->SetSharedMaterial(RedAsset());  // back to the shared one; the next write copies again
    EXPECT_EQ(a->SharedMaterial(), shared);
    // The new copy is taken from the shared material, which is still red, and not from the blue
    // copy that was replaced.
    Material* again = a->GetMaterial();
    EXPECT_NE(again, shared);
    EXPECT_EQ(again->GetColor(), (Color{1, 0, 0, 1}));
}

TEST_F(RenderingTest, SharedMaterialEditsShowOnEverySharerButNotOnTheAssetNorInTheNextRuntime) {
    MeshRenderer* a = Thing({});
    MeshRenderer* b = Thing({});
    a->SetSharedMaterials({RedAsset()});
    b->SetSharedMaterials({RedAsset()});
    // Naming the main texture property here and leaving it out in the read below shows that both
    // forms reach the same offset.
    a->SharedMaterial()->SetTextureOffset(Material::kMainTexture, {0.25f, 0});
    EXPECT_EQ(b->SharedMaterial()->TextureOffset(), (Vector2{0.25f, 0}));
    EXPECT_EQ(RedAsset()->color, (Color{1, 0, 0, 1}));
    {
        // The asset is the same, yet the offset is back at zero: shared materials belong to a
        // runtime, so edits made while one runs do not carry into another.
        Runtime next(Types(), &Db());
        EXPECT_EQ(Material::Shared(RedAsset())->TextureOffset(), (Vector2{0, 0}));
    }
}

TEST_F(RenderingTest, TextureOffsetsAreKeptPerPropertyWithTheMainTextureByDefault) {
    Material m(RedAsset());
    m.SetTextureOffset({1, 2});
    m.SetTextureOffset("_DetailTex", {3, 4});
    EXPECT_EQ(m.TextureOffset("_MainTex"), (Vector2{1, 2}));
    EXPECT_EQ(m.TextureOffset("_DetailTex"), (Vector2{3, 4}));
    // A property that was not set reads as a zero offset instead of failing or falling back to the
    // main texture's (1, 2).
    EXPECT_EQ(m.TextureOffset("_BumpMap"), (Vector2{0, 0}));
    m.SetMainTexture(TextureRef(Db().FindAsset(AssetKind::Texture, "Moss")));
    EXPECT_EQ(m.Texture("_MainTex"), "Moss");
}

TEST_F(RenderingTest, RendererWithoutMaterialsGetsADefaultOwnOne) {
    MeshRenderer* r = Thing({});
    // Asking for the shared material creates nothing, so it stays null here. GetMaterial is what
    // creates one and stores it in the renderer, after which both calls return the same object.
    EXPECT_EQ(r->SharedMaterial(), nullptr);
    ASSERT_NE(r->GetMaterial(), nullptr);
    EXPECT_EQ(r->SharedMaterial(), r->GetMaterial());
}

TEST_F(RenderingTest, QualityAndScreenRefuseImpossibleValues) {
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    EXPECT_EQ(QualitySettings::AntiAliasing(), 0);
    struct Case {
        int samples;
        bool accepted;
    };
    for (const Case& c : {Case{2, true}, Case{8, true}, Case{0, true}, Case{3, false}, Case{-2, false}}) {
        // Starting from 4, a value no row uses, makes an accepted value show as a change and a
        // refused one as no change. The log capture begins after this call, so it counts errors
        // from the tested call alone.
        QualitySettings::SetAntiAliasing(4);
        LogCapture log;
        QualitySettings::SetAntiAliasing(c.samples);
        EXPECT_EQ(QualitySettings::AntiAliasing(), c.accepted ? c.samples : 4) << c.samples;
        EXPECT_EQ(log.Count("Error"), c.accepted ? 0u : 1u) << c.samples;
    }
    struct Size {
        int w, h;
        bool accepted;
    };
    for (const Size& s : {Size{512, 288, true}, Size{0, 720, false}, Size{1280, -1, false}}) {
        Screen::SetResolution(800, 600, true);
        LogCapture log;
        Screen::SetResolution(s.w, s.h, false);
        EXPECT_EQ(Screen::Width(), s.accepted ? s.w : 800);
        EXPECT_EQ(Screen::Height(), s.accepted ? s.h : 600);
        // A bad width or height refuses the whole call, so the full screen flag passed with it is
        // dropped as well and stays true from the call before.
        EXPECT_EQ(Screen::FullScreen(), !s.accepted);
        EXPECT_EQ(log.Count("Error"), s.accepted ? 0u : 1u);
    }
}

TEST_F(RenderingTest, EveryRuntimeStartsFromTheDefaults) {
    RenderSettings::Current().fog = true;
    RenderSettings::Current().ambientLight = {1, 0, 0, 1};
    QualitySettings::SetAntiAliasing(2);
    Screen::SetResolution(512, 288, false);
    {
        // Building a second runtime makes it the current one, so the static settings calls now
        // read its values. The block ends its life before the last checks, and the first runtime
        // becomes current again with fog on and a width of 512.
        Runtime next(Types(), &Db());
        EXPECT_FALSE(RenderSettings::Current().fog);
        EXPECT_EQ(RenderSettings::Current().ambientLight, (RenderSettings{}.ambientLight));
        EXPECT_EQ(QualitySettings::AntiAliasing(), 0);
        EXPECT_EQ(Screen::Width(), 1280);
    }
    EXPECT_TRUE(RenderSettings::Current().fog) << "the first runtime kept its own";
    EXPECT_EQ(Screen::Width(), 512);
}

TEST(RenderingContentTest, RenderSettingsFollowReplacingSceneLoadsOnly) {
    std::vector<ContentError> errors;
    // The scenes go into the shared database and stay there after this test. Later steps load them
    // by name, so a text that is not accepted ends the test here.
    ASSERT_TRUE(Db().AddSceneText("Foggy", R"({ "objects": [
        { "name": "Lighting", "components": [ { "type": "SceneLighting", "_fog": true, "_fogMode": "Linear",
            "_fogColor": [0.1, 0.2, 0.3, 1], "_fogStart": 45, "_fogEnd": 100, "_ambientLight": [0.4, 0.4, 0.4, 1] } ] },
        { "name": "Main Camera", "tag": "MainCamera",
          "components": [ { "type": "Camera", "_farClip": 200, "_backgroundColor": [0, 0, 0, 1] } ] },
        { "name": "Wall", "position": [0, 0, 150],
          "components": [ { "type": "MeshFilter", "_mesh": "Block" }, { "type": "MeshRenderer", "_materials": ["Red"],
                            "_sortingOrder": 3 } ] }
    ] })",
                                  errors));
    ASSERT_TRUE(Db().AddSceneText("Plain", R"({ "objects": [ { "name": "Floor" } ] })", errors));
    Runtime rt(Types(), &Db());
    InstallEngineServices(rt);
    LogCapture log;
    ASSERT_TRUE(rt.LoadSceneNow("Foggy"));
    EXPECT_EQ(log.Count("Error"), 0u) << ::testing::PrintToString(log.Lines());

    RenderSettings& s = RenderSettings::Current();
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.fogMode, FogMode::Linear);
    EXPECT_EQ(s.fogColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_FLOAT_EQ(s.fogStart, 45);
    EXPECT_FLOAT_EQ(s.fogEnd, 100);
    EXPECT_EQ(s.ambientLight, (Color{0.4f, 0.4f, 0.4f, 1}));
    Camera* main = Camera::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->FarClip(), 200);
    auto* wall = rt.FindByPath("Wall")->GetComponent<MeshRenderer>();
    EXPECT_EQ(wall->SortingOrder(), 3);
    // The name "Red" in the scene text resolves to the runtime's shared material, not to a copy
    // for this renderer.
    EXPECT_EQ(wall->SharedMaterial(), Material::Shared(RedAsset()));
    EXPECT_TRUE(wall->IsVisible());
    main->SetFarClip(140);  // the wall's near face is at 145
    EXPECT_FALSE(wall->IsVisible());

    // 170 appears in no scene text and so marks the live settings: it must survive the added
    // scene, and the final load of Foggy must bring back 100 from the text.
    s.fogEnd = 170;
    ASSERT_TRUE(rt.LoadSceneNow("Plain", LoadMode::Add));
    EXPECT_FLOAT_EQ(RenderSettings::Current().fogEnd, 170) << "an added scene keeps the settings";
    ASSERT_TRUE(rt.LoadSceneNow("Plain"));
    EXPECT_FALSE(RenderSettings::Current().fog) << "a replacing scene without lighting brings the defaults";
    EXPECT_FLOAT_EQ(RenderSettings::Current().fogEnd, RenderSettings{}.fogEnd);
    ASSERT_TRUE(rt.LoadSceneNow("Foggy"));
    EXPECT_FLOAT_EQ(RenderSettings::Current().fogEnd, 100);
}
