// The window front end's rules that need no display: the shapes meshes are drawn with, what a frame's
// batches hold, label layout, the canvases' drawing and the pointer's catches, the key map, the head
// camera's turning, how far sounds carry, the particles, and PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Particles.h"
#include "engine/Registry.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "frontend/Controls.h"
#include "frontend/Mixing.h"
#include "frontend/ParticleField.h"
#include "frontend/Png.h"
#include "frontend/SceneBatches.h"
#include "frontend/Shapes.h"
#include "frontend/UiLayout.h"

using namespace engine;
using namespace engine::frontend;

namespace {

// The registry is built once, on the first call, and then shared by the tests. Being a static, it
// outlives every fixture and Runtime that is handed a reference to it, and being const it gives
// each test the same types whatever ran before.
const Registry& Types() {
    static const Registry reg = [] {
        Registry r;
        RegisterEngineTypes(r);
        return r;
    }();
    return reg;
}

// Glyphs of a fixed size: each advances half its pixel size and fills it from the baseline up.
class BoxGlyphs : public GlyphSource {
  public:
    // The character and both flags are ignored, so widths in the layout tests can be worked out by
    // hand. At 20 pixels a glyph advances 10, is 10 wide and 16 high.
    Glyph Get(char32_t, int px, bool, bool) override {
        Glyph g;
        g.advance = px * 0.5f;
        g.top = px * 0.8f;
        g.width = px * 0.5f;
        g.height = px * 0.8f;
        return g;
    }
    float Ascent(int px) override { return px * 0.8f; }
    // Set against Ascent, this fixes how a line divides: at 20 pixels it is 24 high, 16 above the
    // baseline and 8 below. The upright centring check further down relies on those two numbers.
    float LineHeight(int px) override { return px * 1.2f; }
    Vector2 SolidTexel() override { return {0, 0}; }
};

Vector3 Pos(const MeshVertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}

}  // namespace

// ---- shapes ----

TEST(ShapesTest, MeshNamesPickTheirShape) {
    // Names match inside longer ones ("WallBox") and in lower case ("ball"). "Stickman" names no
    // shape and is expected to come out as a box.
    const std::pair<const char*, Shape> cases[] = {
        {"Cube", Shape::Box},     {"WallBox", Shape::Box},     {"Sphere", Shape::Sphere},
        {"ball", Shape::Sphere},  {"Capsule", Shape::Capsule}, {"Cylinder", Shape::Cylinder},
        {"Coin", Shape::Disc},    {"Plane", Shape::Plane},     {"Quad", Shape::Quad},
        {"Stickman", Shape::Box},
    };
    for (const auto& [name, shape] : cases) EXPECT_EQ(ShapeOfMesh(name), shape) << name;
}

TEST(ShapesTest, EveryShapeFillsItsBoundsAndClosedOnesFaceOutward) {
    // Besides the unit cube there is a tall box, a thin one and a wide flat one, so a builder that
    // mixes up its axes or assumes equal sides shows up as a wrong extent.
    const Vector3 bounds[] = {{1, 1, 1}, {1, 2, 1}, {0.5f, 0.5f, 0.06f}, {32, 1, 30}};
    for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Cylinder, Shape::Disc, Shape::Plane,
                        Shape::Quad}) {
        for (Vector3 b : bounds) {
            SCOPED_TRACE(::testing::Message()
                         << static_cast<int>(shape) << " " << b.x << "," << b.y << "," << b.z);
            const MeshGeometry g = BuildShape(shape, b);
            // These two checks are fatal because the loops below read vertices and take indices
            // three at a time. A leftover index would send i + 2 past the end.
            ASSERT_FALSE(g.indices.empty());
            ASSERT_EQ(g.indices.size() % 3, 0u);
            // The corners start inside out, so the first vertex replaces both and no real
            // coordinate has to serve as a seed.
            Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (const MeshVertex& v : g.vertices) {
                lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]),
                      std::min(lo.z, v.position[2])};
                hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]),
                      std::max(hi.z, v.position[2])};
                EXPECT_NEAR(Vector3(v.normal[0], v.normal[1], v.normal[2]).Length(), 1, 1e-4);
            }
            // The two flat shapes have no thickness on one axis: for bounds 1, 2, 1 a plane should
            // measure 1, 0, 1 and a quad 1, 2, 0. Every other shape must fill the bounds on all
            // three axes.
            const Vector3 want = shape == Shape::Plane  ? Vector3{b.x, 0, b.z}
                                 : shape == Shape::Quad ? Vector3{b.x, b.y, 0}
                                                        : b;
            // The tolerance grows with the size but never drops below 0.001: a side of 32 may be
            // off by 0.032, one of 0.06 by 0.001. Only the extent is compared here, not where the
            // shape sits.
            EXPECT_NEAR(hi.x - lo.x, want.x, 1e-3f * std::max(1.0f, want.x));
            EXPECT_NEAR(hi.y - lo.y, want.y, 1e-3f * std::max(1.0f, want.y));
            EXPECT_NEAR(hi.z - lo.z, want.z, 1e-3f * std::max(1.0f, want.z));
            // A single sheet has no inside, so the outward test below means nothing for it.
            if (shape == Shape::Plane || shape == Shape::Quad) continue;
            for (size_t i = 0; i < g.indices.size(); i += 3) {
                const Vector3 a = Pos(g.vertices[g.indices[i]]), c1 = Pos(g.vertices[g.indices[i + 1]]),
                              c2 = Pos(g.vertices[g.indices[i + 2]]);
                // The cross product of two edges points to the side the winding faces. For a
                // convex shape around the origin, its dot product with the triangle's middle is
                // positive when that side is the outside: on a unit cube's +x face the middle has
                // x = 0.5 and the normal points along +x.
                const Vector3 face = Cross(c1 - a, c2 - a);
                // The limit is on a squared length, so it skips cross products shorter than 1e-7.
                // For triangles that thin, rounding could decide the sign.
                if (face.SqrLength() < 1e-14f) continue;  // a pole's sliver
                ASSERT_GE(Dot(face, (a + c1 + c2) / 3), 0) << "triangle " << i / 3 << " faces inward";
            }
        }
    }
}

// ---- the scene's batches ----

class SceneBatchesTest : public ::testing::Test {
  protected:
    // The camera keeps its default pose, at the origin looking along +z, so the tests put what
    // should be seen at positive z.
    SceneBatchesTest() : db(std::filesystem::path("."), Types()), rt(Types(), &db) {
        InstallEngineServices(rt);
        Asset cube;
        cube.name = "Cube";
        cube.kind = AssetKind::Mesh;
        // The ref is made from what AddAsset returns, not from the local `cube`, which is gone
        // when the constructor ends.
        mesh = MeshRef(&db.AddAsset(cube));
        Asset red;
        red.name = "Red";
        red.kind = AssetKind::Material;
        red.color = {1, 0, 0, 1};
        material = MaterialRef(&db.AddAsset(red));
        GameObject* cam = rt.CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->_backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    }
    // Every box shares the fixture's mesh and material, which is what lets them fall into one
    // batch. The renderer is returned so that a test can disable it, recolour it or reach its
    // transform.
    MeshRenderer* Box(const std::string& name, Vector3 at) {
        GameObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(material);
        return r;
    }
    // The order of these members matters: rt is given the address of db, so db must be declared
    // first, to be built before rt and destroyed after it.
    ContentDatabase db;
    Runtime rt;
    MeshRef mesh;
    MaterialRef material;
};

TEST_F(SceneBatchesTest, ManyObjectsOfOneMeshAreOneBatchAndSeeThroughOnesComeAfterFarthestFirst) {
    // The boxes stand in four rows of eight. The division i / 8 is on integers and gives the row:
    // box 13 lands at x = 5 - 4 = 1 and z = 10 + 1 = 11.
    for (int i = 0; i < 32; ++i)
        Box("Box" + std::to_string(i), {static_cast<float>(i % 8) - 4, 0, 10.0f + i / 8});
    Box("Behind", {0, 0, -10});
    // A disabled renderer should be left out altogether. It adds to neither the instances nor the
    // culled count, which stays at 1 for the box behind the camera.
    Box("Off", {0, 0, 10})->SetEnabled(false);
    MeshRenderer* nearGlass = Box("NearGlass", {0, 0, 5});
    // GetMaterial, unlike the shared material set in Box, is expected to give this renderer a
    // material of its own. If the change reached the shared one, the 32 red boxes would turn
    // see-through as well.
    nearGlass->GetMaterial()->SetColor({1, 1, 1, 0.5f});
    MeshRenderer* farGlass = Box("FarGlass", {0, 0, 20});
    farGlass->GetMaterial()->SetColor({0, 0, 1, 0.5f});
    // A negative scale on one axis reverses the winding of the triangles, so this box cannot go in
    // the same draw as the others without being turned inside out.
    Box("Mirror", {2, 0, 10})->GetTransform().SetLocalScale({-1, 1, 1});

    const SceneFrame frame = CollectScene(rt, 16.0f / 9.0f, nullptr);
    ASSERT_TRUE(frame.hasCamera);
    EXPECT_EQ(frame.background, Color(0.1f, 0.2f, 0.3f, 1));
    ASSERT_EQ(frame.opaque.size(), 2u) << "one batch per mesh, and one for the mirrored box";
    EXPECT_EQ(frame.opaque[0].instances.size(), 32u);
    EXPECT_FALSE(frame.opaque[0].mirrored);
    EXPECT_EQ(frame.opaque[0].instances[0].color[0], 1);
    EXPECT_TRUE(frame.opaque[1].mirrored);
    EXPECT_EQ(frame.culled, 1u) << "the box behind the camera";
    ASSERT_EQ(frame.seeThrough.size(), 1u) << "see-through boxes of one mesh next to each other share a draw";
    ASSERT_EQ(frame.seeThrough[0].instances.size(), 2u);
    EXPECT_EQ(frame.seeThrough[0].instances[0].color[2], 1) << "the farther one first";
    // The total is 32 red boxes, one mirrored box and two glass ones. The disabled and the culled
    // box are not in it.
    EXPECT_EQ(frame.Instances(), 35u);
}

TEST_F(SceneBatchesTest, SpritesStandInWithAColourOfTheirNameAndSortByTheirOrder) {
    // The tint has to differ between these two names yet be the same on every call, or a sprite
    // would change colour from frame to frame.
    EXPECT_NE(SpriteTint("SettingOn"), SpriteTint("SettingOff"));
    EXPECT_EQ(SpriteTint("SettingOn"), SpriteTint("SettingOn"));
    Asset on;
    on.name = "SettingOn";
    on.kind = AssetKind::Sprite;
    const SpriteRef sprite(&db.AddAsset(on));
    // The sprite with the higher order is made first and both stand at the same spot, so neither
    // creation order nor distance can produce the order expected below.
    for (int order : {3, 1}) {
        GameObject* o = rt.CreateObject("Sprite" + std::to_string(order));
        o->GetTransform().SetPosition({0, 0, 5});
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->SetColor({1, 1, 1, 1});
        r->SetSortingOrder(order);
        // White leaves the sprite's tint as it is and black brings it to 0, so the red channel
        // read below shows which sprite an instance came from.
        r->SetColor(order == 1 ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1});
    }
    const SceneFrame frame = CollectScene(rt, 1, nullptr);
    ASSERT_EQ(frame.seeThrough.size(), 1u);
    EXPECT_TRUE(frame.seeThrough[0].unlit);
    ASSERT_EQ(frame.seeThrough[0].instances.size(), 2u);
    EXPECT_NEAR(frame.seeThrough[0].instances[0].color[0], SpriteTint("SettingOn").r, 1e-6)
        << "order 1 first";
    EXPECT_EQ(frame.seeThrough[0].instances[1].color[0], 0);
}

TEST_F(SceneBatchesTest, TheFirstDirectionalLightAndTheFogLightTheFrame) {
    GameObject* sun = rt.CreateObject("Sun");
    // Turning 90 degrees about x takes forward, (0, 0, 1), to (0, -1, 0).
    sun->GetTransform().SetEulerAngles({90, 0, 0});
    auto* light = sun->AddComponent<Light>();
    light->SetColor({1, 0.5f, 0, 1});
    light->SetIntensity(2);
    // Fog reaches the frame through RenderSettings::Current() and not through an argument, so it
    // has to be set before CollectScene runs.
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogEnd = 42;
    const SceneFrame frame = CollectScene(rt, 1, nullptr);
    EXPECT_NEAR(frame.lightDirection.y, -1, 1e-5) << "a sun turned 90 degrees down shines straight down";
    // Intensity is multiplied into the colour channels but not into alpha: (1, 0.5, 0) times 2
    // gives (2, 1, 0), with alpha still 1. Channels may go above 1.
    EXPECT_EQ(frame.lightColor, Color(2, 1, 0, 1));
    EXPECT_TRUE(frame.fog.fog);
    EXPECT_EQ(frame.fog.fogEnd, 42);
    // RayDirection takes picture coordinates that are 0 at the centre and positive to the right.
    const Vector3 centre = RayDirection(frame, {0, 0});
    EXPECT_NEAR(centre.z, 1, 1e-6) << "the picture's centre looks along the camera's forward";
    EXPECT_GT(RayDirection(frame, {1, 0}).x, 0);
}

// ---- particles ----

TEST_F(SceneBatchesTest, EmittersGiveOffParticlesThatOutliveThemAndStandStillWhenPaused) {
    GameObject* o = rt.CreateObject("Sparks");
    // The emitter stands in front of the camera because the last part of the test collects its
    // particles into a frame.
    o->GetTransform().SetPosition({0, 0, 5});
    auto* system = o->AddComponent<ParticleSystem>();
    system->Play();
    ParticleField field;
    field.Update(rt, 0);
    EXPECT_EQ(field.Particles().size(), 1u) << "the first one at once";
    // A tenth of a second at 40 a second adds four particles to the one already there.
    field.Update(rt, 0.1f);
    EXPECT_EQ(field.Particles().size(), 5u) << "40 a second";
    // With emission off, the updates that follow can only move or remove particles, so any change
    // in the count comes from ageing.
    system->SetEmission(false);
    // This has to be a copy: the next Update works on the field's own list, and comparing that
    // list with itself would prove nothing.
    const std::vector<Particle> before = field.Particles();
    field.Update(rt, 0);
    ASSERT_EQ(field.Particles().size(), before.size());
    EXPECT_EQ(field.Particles()[1].position, before[1].position) << "no time, no movement";
    // One step as long as a whole lifetime must clear even the particles born in the last update.
    field.Update(rt, ParticleField::kLifetime);
    EXPECT_TRUE(field.Particles().empty());
    system->SetEmission(true);
    field.Update(rt, 0.05f);
    const SceneFrame frame = CollectScene(rt, 1, &field);
    // The scene has no mesh objects, so the single batch can only be the particles'. Its size is
    // compared with the field's own count, not a fixed number.
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_TRUE(frame.opaque[0].unlit);
    EXPECT_EQ(frame.opaque[0].instances.size(), field.Particles().size());
}

// ---- labels ----

TEST(TextLayoutTest, LabelsWrapAtBlanksAndCentreEachLine) {
    BoxGlyphs glyphs;
    // Each case lists the width of every expected line. "aaaa bbbb" is 4 + 1 + 4 glyphs, 90 units:
    // it fits in 200, but in 60 it breaks into two lines of 40. In "aaaa   bbbb cc" the second
    // word would end at 110, past 95, so it moves down and "bbbb cc" makes 70.
    struct Case {
        const char* text;
        float width;
        std::vector<float> lineWidths;  // in canvas units, from the placed glyphs
    };
    // 10-unit glyphs (size 20 at one pixel a unit): "aaaa" is 40 wide, a blank 10.
    const Case cases[] = {
        {"aaaa bbbb", 200, {90}},         {"aaaa bbbb", 60, {40, 40}},
        {"aaaa   bbbb cc", 95, {40, 70}},  // blanks at a line's end drop
        {"aaaaaaaaaa", 30, {100}},         // a word longer than the rect stays whole
        {"aa\nbbb", 200, {20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The run brings no colour and a size of 0, so it takes both from the label: size 20 and
        // white.
        TextRun run{c.text, false, {}, 0, false, false};
        const UiBox box{{0, 0}, {c.width, 100}};
        const auto placed = LayoutText({run}, 20, {1, 1, 1, 1}, box, 1, glyphs);
        std::vector<std::vector<const PlacedGlyph*>> lines;
        for (const PlacedGlyph& g : placed) {
            // Glyphs on one line share a baseline, so a change in pen.y starts a new line. This
            // counts on the glyphs coming back line by line.
            if (lines.empty() || g.pen.y != lines.back().front()->pen.y) lines.emplace_back();
            lines.back().push_back(&g);
        }
        ASSERT_EQ(lines.size(), c.lineWidths.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            // The pen is at a glyph's left edge, so the last glyph's advance of 10 is added to
            // reach the line's right end. A blank kept at the end of a line would make it 10 too
            // wide and push it off centre.
            const float left = lines[i].front()->pen.x, right = lines[i].back()->pen.x + 10;
            EXPECT_NEAR(right - left, c.lineWidths[i], 1e-3) << "line " << i;
            EXPECT_NEAR((left + right) / 2, c.width / 2, 1e-3) << "line " << i << " is centred";
        }
        // The block is centred upright: 24 units a line.
        const float top = lines.front().front()->pen.y + 16, bottom = lines.back().front()->pen.y - 8;
        // Canvas y runs upward. In a rect 100 high, one line spans 62 down to 38 with its baseline
        // at 46. Two lines span 74 to 26, with baselines at 58 and 34.
        EXPECT_NEAR((top + bottom) / 2, 50, 1e-3);
    }
}

TEST(TextLayoutTest, RunsKeepTheirColourAndSizeAndPixelsFollowTheScale) {
    BoxGlyphs glyphs;
    // The `true` marks the colour that follows as the run's own, and 40 replaces the label's size.
    // The second run sets neither, so it should come out in the label's green.
    const TextRun red{"R", true, {1, 0, 0, 1}, 40, false, false};
    const TextRun plain{"p", false, {}, 0, false, false};
    const auto placed = LayoutText({red, plain}, 20, {0, 1, 0, 1}, {{0, 0}, {500, 100}}, 2, glyphs);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(placed[1].color, Color(0, 1, 0, 1));
    EXPECT_EQ(placed[0].glyph.advance, 40) << "size 40 shown at 2 pixels a unit is drawn 80 pixels high";
    EXPECT_EQ(placed[0].unitsPerPixel, 0.5f);
    // The first glyph advances 40 pixels, and at 0.5 units a pixel that is 20 canvas units.
    EXPECT_NEAR(placed[1].pen.x - placed[0].pen.x, 20, 1e-4) << "its advance in canvas units";
    // At a scale of 0 a pixel would cover 1 / 0 units, so the layout is expected to return
    // nothing.
    EXPECT_TRUE(LayoutText({plain}, 20, {}, {{0, 0}, {10, 10}}, 0, glyphs).empty());
}

TEST(TextLayoutTest, Utf8DecodesAndBadBytesReadAsReplacements) {
    EXPECT_EQ(DecodeUtf8("Ab"), U"Ab");
    EXPECT_EQ(DecodeUtf8("\xC3\xA9t\xC3\xA9"), U"\u00e9t\u00e9");
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), U"\u20ac");
    // The literal is split because a hex escape takes in every hex digit after it: written as one
    // piece, the "b" would become part of the escape.
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b"),
              U"a\ufffdb");
    // A lead byte whose continuation is cut off by the end of the text gives one replacement
    // character.
    EXPECT_EQ(DecodeUtf8("\xC3"), U"\ufffd");
    // These three bytes would decode to U+D800, half of a surrogate pair, which UTF-8 does not
    // allow. Each byte is replaced by itself, hence three characters.
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\ufffd\ufffd\ufffd") << "no surrogate halves";
}

// ---- canvases and the pointer ----

class UiLayoutTest : public ::testing::Test {
  protected:
    UiLayoutTest() : rt(Types()) {
        InstallEngineServices(rt);
        canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<UiRect>()->SetSize({1280, 720});
    }
    // Positions are measured from the parent's centre, in canvas units. A rect at x = 300 directly
    // on the canvas is therefore centred on pixel 640 + 300 = 940.
    GameObject* Rect(const std::string& name, GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* o = rt.CreateObject(name, parent);
        auto* r = o->AddComponent<UiRect>();
        r->SetPosition(at);
        r->SetSize(size);
        return o;
    }
    UiFrame Layout(UiPointerState pointer = {}) {
        UiView view;  // a 1280 x 720 view: one pixel a canvas unit, the canvas centre at (640, 360)
        view.hasCamera = true;
        return LayoutUi(rt, view, glyphs, pointer);
    }
    // The ray handed along starts at the origin and looks forward. It matters only to world
    // canvases, and the tests that use this helper have none, so the pixel decides.
    UiPick At(const UiFrame& frame, Vector2 pixel) { return PickUi(frame, pixel, {}, {0, 0, 1}); }
    Runtime rt;
    BoxGlyphs glyphs;
    GameObject* canvas;
};

TEST_F(UiLayoutTest, TheTopmostCatchReachesTheNearestControlAboveIt) {
    GameObject* button = Rect("Button", canvas, {0, 0}, {200, 60});
    button->AddComponent<Image>();
    button->AddComponent<Button>();
    // The label covers the button exactly, so it is what the pointer meets first. It has no
    // control itself, so the pick has to go up to its parent.
    GameObject* label = Rect("Label", button, {0, 0}, {200, 60});
    label->AddComponent<Text>()->SetText("OK");
    GameObject* cover = Rect("Cover", canvas, {300, 0}, {100, 100});
    cover->AddComponent<Image>();
    GameObject* hidden = Rect("Hidden", canvas, {-300, 0}, {100, 100});
    hidden->AddComponent<Image>();
    hidden->AddComponent<Button>();
    // Hidden has an image and a button, so being inactive is the only thing that keeps it from
    // catching the pointer.
    hidden->SetActive(false);
    GameObject* clear = Rect("Clear", canvas, {-300, 0}, {100, 100});
    // Clear lies on the same spot as Hidden, so one pick at pixel 340 covers both. Here an alpha
    // of 0 is what lets the pointer through.
    clear->AddComponent<Image>()->SetColor({1, 1, 1, 0});

    const UiFrame frame = Layout();
    ASSERT_EQ(frame.canvases.size(), 1u);
    const UiPick onLabel = At(frame, {640, 360});
    EXPECT_TRUE(onLabel.caught);
    EXPECT_EQ(onLabel.receiver, ObjectRef(button)) << "the label's click goes to its button";
    const UiPick onCover = At(frame, {940, 360});
    EXPECT_TRUE(onCover.caught) << "an image with nothing to receive still blocks";
    EXPECT_FALSE(onCover.receiver);
    EXPECT_FALSE(At(frame, {340, 360}).caught) << "inactive and see-through rects catch nothing";
    EXPECT_FALSE(At(frame, {5, 5}).caught);
}

TEST_F(UiLayoutTest, ControlsTintTheirImageByWhatThePointerDoesAndGroupsFadeThem) {
    GameObject* button = Rect("Button", canvas, {0, 0}, {100, 100});
    button->AddComponent<Image>()->SetColor({0.5f, 0.5f, 0.5f, 1});
    auto* b = button->AddComponent<Button>();
    // The button is the only thing drawn, so vertex 0 belongs to its image. Each call lays the
    // canvas out anew for the given pointer state, whose first member is the object under the
    // pointer and whose second is the one pressed.
    auto colour = [&](UiPointerState pointer) {
        const UiFrame frame = Layout(pointer);
        return frame.canvases[0].vertices.at(0).r;
    };
    EXPECT_FLOAT_EQ(colour({}), 0.5f);
    EXPECT_GT(colour({button, {}}), 0.5f) << "lighter under the pointer";
    EXPECT_LT(colour({button, button}), 0.5f) << "darker while pressed";
    b->SetInteractable(false);
    EXPECT_LT(colour({button, {}}), 0.5f) << "greyer when it does not accept input, hovered or not";
    // The group's alpha multiplies the image's own, 1 times 0.25.
    button->AddComponent<ControlGroup>()->SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(Layout().canvases[0].vertices.at(0).a, 0.25f);
}

TEST_F(UiLayoutTest, FillsSlidersTogglesAndScrollViewsShowWhatTheyHold) {
    GameObject* bar = Rect("Bar", canvas, {0, 0}, {200, 20});
    bar->AddComponent<Image>()->SetFillAmount(0.25f);
    GameObject* slider = Rect("Slider", canvas, {0, 100}, {200, 20});
    auto* s = slider->AddComponent<Slider>();
    s->SetValue(0.5f);
    // A slider that does not accept input shows no handle, which leaves its fill as its only quad.
    s->SetInteractable(false);
    GameObject* toggle = Rect("Toggle", canvas, {0, -100}, {40, 40});
    toggle->AddComponent<Toggle>()->SetIsOn(true);
    GameObject* view = Rect("View", canvas, {300, 0}, {100, 100});
    view->AddComponent<ScrollView>();
    GameObject* item = Rect("Item", view, {0, 80}, {100, 100});  // half of it scrolled out of the view
    item->AddComponent<Image>();

    const UiFrame frame = Layout();
    const std::vector<UiVertex>& v = frame.canvases[0].vertices;
    ASSERT_EQ(v.size(), 4u * 6u) << "bar, slider fill (no handle), check mark, clipped item";
    // Each quad is six vertices, two triangles. Vertices 0 and 1 are the ends of a horizontal edge
    // and vertex 2 lies on the opposite one, so these differences give width and height.
    auto width = [&](size_t quad) { return v[quad * 6 + 1].x - v[quad * 6].x; };
    auto height = [&](size_t quad) { return v[quad * 6 + 2].y - v[quad * 6].y; };
    // The bar fills a quarter of 200 units and the slider half of 200.
    EXPECT_FLOAT_EQ(width(0), 50);
    EXPECT_FLOAT_EQ(width(1), 100);
    EXPECT_LT(width(2), 40);
    // The view spans -50 to 50 in height and the item 30 to 130, so only the 20 units from 30 to
    // 50 are left.
    EXPECT_FLOAT_EQ(height(3), 20) << "what lies outside the scroll view is cut away";
}

TEST_F(UiLayoutTest, WorldCanvasesReadFromEitherSideAndCatchTheirRay) {
    GameObject* post = rt.CreateObject("Post");
    post->GetTransform().SetPosition({0, 0, 10});
    GameObject* sign = rt.CreateObject("Sign", post);
    // At this scale the 400 x 100 rect is 4 by 1 world units, so it reaches from x = -2 to 2. The
    // ray at x = 1 meets it and the one at x = 3 passes by.
    sign->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    sign->AddComponent<Canvas>();
    sign->AddComponent<UiRect>()->SetSize({400, 100});
    sign->AddComponent<Image>();
    sign->AddComponent<Button>();
    for (float turn : {0.0f, 180.0f}) {
        SCOPED_TRACE(turn);
        sign->GetTransform().SetLocalEulerAngles({0, turn, 0});
        const UiFrame frame = Layout();
        // The second canvas is the fixture's own screen canvas, which is laid out although it is
        // empty.
        ASSERT_EQ(frame.canvases.size(), 2u);
        const UiCanvasDraw& world = frame.canvases[0];
        EXPECT_TRUE(world.world) << "world canvases come before the screen's";
        // Turned by 180 degrees, the sign's own x axis points to world -x. The layout has to flip
        // it, or the text would read mirrored from behind.
        EXPECT_GT(world.axisX.x, 0) << "the text runs to the viewer's right";
        EXPECT_NEAR(world.axisX.Length(), 0.01f, 1e-6);
        const UiPick hit = PickUi(frame, {}, {1, 0, 0}, {0, 0, 1});
        EXPECT_EQ(hit.receiver, ObjectRef(sign));
        EXPECT_FALSE(PickUi(frame, {}, {3, 0, 0}, {0, 0, 1}).caught) << "beside the sign";
        EXPECT_FALSE(PickUi(frame, {}, {1, 0, 0}, {0, 0, -1}).caught) << "behind the ray";
    }
}

// ---- controls ----

TEST(ControlsTest, KeysAndPadFeedTheAxesButtonsAndKits) {
    using P = PhysicalKey;
    struct Case {
        const char* name;
        std::vector<P> keys;
        GamepadState pad;
        float vertical, horizontal;
        bool fire2, fire3, escape;
    };
    // Pushing the stick up is negative on the pad, so a leftY of -1 should read as a vertical axis
    // of +1.
    GamepadState stick;
    stick.leftX = 0.5f;
    stick.leftY = -1;
    GamepadState drift;
    drift.leftX = 0.1f;
    GamepadState buttons;
    buttons.a = true;
    buttons.x = true;
    buttons.b = true;
    const Case cases[] = {
        {"nothing", {}, {}, 0, 0, false, false, false},
        {"W and D", {P::W, P::D}, {}, 1, 1, false, false, false},
        {"arrows", {P::Down, P::Left}, {}, -1, -1, false, false, false},
        {"both ways cancel", {P::W, P::S}, {}, 0, 0, false, false, false},
        {"stick", {}, stick, 1, 0.5f, false, false, false},
        {"stick within the dead zone", {}, drift, 0, 0, false, false, false},
        {"key and stick add up, held within 1", {P::W}, stick, 1, 0.5f, false, false, false},
        {"R and Backspace", {P::R, P::Backspace}, {}, 0, 0, false, true, true},
        {"pad buttons", {}, buttons, 0, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh Input, so no key held in one case carries over to the next.
        Input input;
        PhysicalInput in;
        for (P k : c.keys) in.Set(k, true);
        in.pad = c.pad;
        ApplyControls(in, input);
        // Controls are applied first and BeginFrame then makes them readable. GetKeyDown reports a
        // change between frames, so the checks have to follow it.
        input.BeginFrame();
        EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), c.vertical);
        EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(input.JoystickAxis("Vertical"), c.vertical);
        EXPECT_FLOAT_EQ(input.JoystickAxis("Horizontal"), c.horizontal);
        EXPECT_EQ(input.GetButton("Fire2"), c.fire2);
        EXPECT_EQ(input.GetButton("Fire3"), c.fire3);
        EXPECT_EQ(input.GetKeyDown(Key::Escape), c.escape);
    }
}

TEST(ControlsTest, AQuickTapBetweenFramesStillReadsAndThePadAndRollFollowTheirKeys) {
    Input input;
    PhysicalInput in;
    in.Set(PhysicalKey::Z, true);
    ApplyControls(in, input);
    // Z goes down in the first ApplyControls and up in this one, with no BeginFrame between them.
    // Looking only at the latest state would miss the tap; both edges must show in the same frame.
    in.Set(PhysicalKey::Z, false);
    in.fireButton = true;
    in.Set(PhysicalKey::Pad4, true);
    in.Set(PhysicalKey::Q, true);
    ApplyControls(in, input);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(Key::Z));
    EXPECT_TRUE(input.GetKeyUp(Key::Z));
    EXPECT_TRUE(input.GetButtonDown("Fire2"));
    EXPECT_TRUE(input.PadTouched());
    EXPECT_LT(input.HorizontalXRaw(), -0.7f) << "the pad's left edge, a turn";
    EXPECT_NEAR(SignedRoll(input.ControllerOrientation()), kPadRollDegrees * kDegToRad, 1e-4)
        << "Q rolls left";
    in = {};
    // An empty state lets go of everything at once: the pad touch ends and the roll returns to
    // level.
    ApplyControls(in, input);
    input.BeginFrame();
    EXPECT_FALSE(input.PadTouched());
    EXPECT_NEAR(SignedRoll(input.ControllerOrientation()), 0, 1e-6);
}

TEST(ControlsTest, TheHeadTurnsAboutTheUpAxisAndTiltsNoFurtherThan85Degrees) {
    Runtime rt(Types());
    GameObject* body = rt.CreateObject("Body");
    // The body is turned so that local and world angles differ: the head should read 30 degrees
    // against its parent, not 120.
    body->GetTransform().SetEulerAngles({0, 90, 0});
    GameObject* head = rt.CreateObject("Head", body);
    Transform& t = head->GetTransform();
    TurnHead(t, 30, 0);
    EXPECT_NEAR(t.LocalEulerAngles().y, 30, 1e-3);
    // A positive second angle looks down, and 200 degrees must stop at 85. The height of the
    // forward direction is then -sin(85°), about -0.996.
    TurnHead(t, 0, 200);
    EXPECT_NEAR((t.LocalRotation() * Vector3::Forward()).y, -std::sin(85 * kDegToRad), 1e-4)
        << "looking down";
    // From 85 degrees down, going back 300 would end at -215, so the tilt is held at 85 the other
    // way.
    TurnHead(t, 0, -300);
    EXPECT_NEAR((t.LocalRotation() * Vector3::Forward()).y, std::sin(85 * kDegToRad), 1e-4) << "looking up";
    // The head is still tilted right up here, where a turn about its own tilted axis would roll
    // it. A level right-hand direction shows that the turn was about the upright axis.
    TurnHead(t, 45, 0);
    EXPECT_NEAR((t.LocalRotation() * Vector3::Right()).y, 0, 1e-4) << "turning never rolls the head";
}

// ---- sound ----

TEST(MixingTest, SoundsFadeWithDistanceAndPanToTheirSide) {
    // Up to 2 units a sound keeps its full gain, and after that the expected values follow 2 /
    // distance: 0.5 at 4 and 0.05 at 40. By 80 it is silent, not just faint.
    const std::pair<float, float> gains[] = {{0, 1}, {2, 1}, {4, 0.5f}, {40, 0.05f}, {80, 0}, {1e9f, 0}};
    for (const auto& [distance, gain] : gains) EXPECT_FLOAT_EQ(DistanceGain(distance), gain) << distance;
    // A NaN distance compares false with everything, so it could slip past ordinary range checks.
    // It has to come out as silence.
    EXPECT_EQ(DistanceGain(NAN), 0);
    // The distance of 4 halves the volume of 0.8 to 0.4. The source lies fully to the right, so
    // that ear stays at 1 and the left one loses kMaxPan.
    const Heard right = HearFrom({4, 0, 0}, {}, {1, 0, 0}, 0.8f);
    EXPECT_FLOAT_EQ(right.volume, 0.4f);
    EXPECT_FLOAT_EQ(right.right, 1);
    EXPECT_NEAR(right.left, 1 - kMaxPan, 1e-6);
    const Heard ahead = HearFrom({0, 0, 1}, {}, {1, 0, 0}, 2);
    EXPECT_FLOAT_EQ(ahead.volume, 1) << "volumes above 1 are heard at 1";
    EXPECT_FLOAT_EQ(ahead.left, 1);
    EXPECT_FLOAT_EQ(ahead.right, 1);
}

// ---- pictures ----

TEST(PngTest, PicturesRoundTripAndBadFilesSayWhy) {
    const std::string file = (std::filesystem::path(::testing::TempDir()) / "tarnvale-picture.png").string();
    Picture p;
    p.width = 3;
    p.height = 2;
    // The bytes are red, green, blue and alpha for each pixel, row by row: 3 x 2 pixels make 24
    // bytes. The first row is red, green, blue, so At(1, 0) below is green.
    p.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
              10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90,  255};
    std::string error;
    ASSERT_TRUE(WritePng(file, p, error)) << error;
    Picture back;
    ASSERT_TRUE(ReadPng(file, back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.rgba, p.rgba);
    EXPECT_EQ(back.At(1, 0), Color(0, 1, 0, 1));
    // Reading outside the 3 x 2 picture gives transparent black instead of running past the data.
    EXPECT_EQ(back.At(7, 7), Color(0, 0, 0, 0));
    EXPECT_FALSE(WritePng("/no/such/folder/x.png", p, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(ReadPng("/no/such/file.png", back, error));
    // A picture with no pixels is refused even though the path itself can be written.
    EXPECT_FALSE(WritePng(file, Picture{}, error));
}
