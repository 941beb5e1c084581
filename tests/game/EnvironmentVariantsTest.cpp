// The arena's background chooser (the variant drawn, its colours, materials and fog, the look applied
// again, and the obstacle set found, kept, replaced and initialised once), the gate a scene button opens,
// and the one music object.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "behaviours/EnvironmentVariants.h"
#include "behaviours/SceneButton.h"
#include "combat/ObstacleGeneration.h"
#include "core/GameModel.h"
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

namespace {

// Loads a small arena into a real Runtime over content built in memory, then checks what the
// chooser leaves in the scene, the render settings and the obstacle set. A test sets the number of
// matches played, loads a scene, scripts the random draws and steps frames. The script has to be
// in place before the first step, because the variant is chosen in that step and not during the
// load. The colours below repeat the scene text, index 0 for variant A and 1 for B, so the two
// must change together.
const Color kSky[] = {{0.5f, 0.7f, 0.9f, 1}, {0.8f, 0.5f, 0.4f, 1}};
const Color kAmbient[] = {{0.3f, 0.3f, 0.35f, 1}, {0.4f, 0.3f, 0.2f, 1}};
const Color kSun[] = {{1, 1, 0.9f, 1}, {1, 0.6f, 0.4f, 1}};

// A small arena: camera, sun, ground and wall, and the chooser wired to them. Each obstacle set holds one
// scattered generator of one block, so that a layout is one object.
const char* const kArena = R"({ "objects": [
    { "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
    { "name": "Sun", "components": [ { "type": "Light" } ] },
    { "name": "Ground", "components": [ { "type": "MeshRenderer", "_materials": ["Ground"] } ] },
    { "name": "Wall", "components": [ { "type": "MeshRenderer", "_materials": ["Wall"] } ] },
    { "name": "Chooser", "components": [ { "type": "TerrainVisuals", "_light": "Sun",
        "_terrainRenderers": ["Ground"], "_groundMaterials": ["GroundA", "GroundB"],
        "_wallsRenderers": ["Wall"], "_wallsMaterials": ["WallA", "WallB"],
        "_backgroundColors": [[0.5, 0.7, 0.9, 1], [0.8, 0.5, 0.4, 1]],
        "_ambientLightColors": [[0.3, 0.3, 0.35, 1], [0.4, 0.3, 0.2, 1]],
        "_directionaLightColors": [[1, 1, 0.9, 1], [1, 0.6, 0.4, 1]] } ] }
] })";

// The Rows child sits at y 0.5 and the set is placed at y -0.5, so a block laid out under Rows
// ends at height 0.
std::string ObstacleSet(const char* variant) {
    return std::string(R"({ "name": "Set)") + variant +
           R"(", "components": [ { "type": "ObstacleGeneratorRoot", "BackgroundType": ")" + variant +
           R"(" } ], "children": [ { "name": "Rows", "position": [0, 0.5, 0], "components": [
           { "type": "ObstaclesGenerator", "Count": 1, "ZDistMax": 0, "_backAlgo": false,
             "_obstaclesPrefabs": ["Test/Block"] } ] } ] })";
}

class EnvironmentVariantsTest : public ::testing::Test {
  protected:
    // The model and the random script are static and outlive a Runtime, so both are reset before
    // any content is added; otherwise a match count or draw from an earlier test would change the
    // variant.
    EnvironmentVariantsTest() {
        GameModel::ResetProcessState();
        Random::ClearScript();
        std::vector<ContentError> errors;
        for (const char* m : {"Ground", "Wall", "GroundA", "GroundB", "WallA", "WallB"}) {
            Asset a;
            a.name = m;
            a.kind = AssetKind::Material;
            db.AddAsset(a);
        }
        Asset open;
        open.name = "Open";
        open.kind = AssetKind::Clip;
        open.length = 1;
        db.AddAsset(open);
        db.AddSceneText("Arena", kArena, errors);
        db.AddTemplateText("Test/Block", R"({ "name": "Block" })", errors);
        db.AddTemplateText("Game/ObstaclesGeneratorA", ObstacleSet("A"), errors);
        db.AddTemplateText("Game/ObstaclesGeneratorB", ObstacleSet("B"), errors);
        // The streamed message is evaluated only when the check fails, so errors[0] is never read
        // from an empty list.
        EXPECT_TRUE(errors.empty()) << errors[0].ToString();
        InstallEngineServices(rt);
    }
    // Draws that a test left unread must not reach the next one.
    ~EnvironmentVariantsTest() override { Random::ClearScript(); }

    // The arena once more, after its creation frame.
    void OpenArena(std::vector<float> draws = {}) {
        // A failed ASSERT returns from this helper only; the calling test goes on after it.
        ASSERT_TRUE(rt.LoadSceneNow("Arena"));
        Random::Script(draws.data(), static_cast<int>(draws.size()));
        rt.Step();
    }
    // Compares by the name of the source asset, so the tests can tell the scene's own material
    // from a variant's without holding pointers.
    std::string Material(const char* renderer) const {
        return rt.FindByPath(renderer)->GetComponent<Renderer>()->SharedMaterial()->Source().Name();
    }
    // Null while the set is inactive as well as when there is none; the hiding test relies on
    // this.
    GameObject* ObstacleSetObject() const { return rt.Find(TerrainVisuals::kObstacleSetName); }
    // The one obstacle of the set's layout, once it is laid out.
    GameObject* Obstacle() const {
        // Dereferences the set without a check, so call it only when the set exists and is active.
        GameObject* rows = ObstacleSetObject()->GetTransform().Find("Rows");
        return rows && rows->GetTransform().ChildCount() ? rows->GetTransform().Child(0) : nullptr;
    }

    // Declared before the runtime, which keeps a pointer to it: members are destroyed in reverse
    // order, so the database outlives its user.
    ContentDatabase db{"/nonexistent", game_test::GameTypes()};
    Runtime rt{game_test::GameTypes(), &db};
};

}  // namespace

TEST_F(EnvironmentVariantsTest, TheFirstArenaIsAAndLaterOnesBOnTheUpperHalfOfOneDraw) {
    struct Case {
        int matchesPlayed;
        float draw;
        BackgroundType variant;
    };
    // The bound is exclusive: a draw of 0.5 still gives A and 0.51 gives B. With no match played
    // yet the variant is A whatever the script holds.
    const Case cases[] = {
        {0, 0.9f, BackgroundType::A},  // not drawn at all: the 0.9 is still there afterwards
        {1, 0.5f, BackgroundType::A},
        {1, 0.51f, BackgroundType::B},
        {3, 1.0f, BackgroundType::B},
    };
    // The cases share one runtime and their order matters: the second finds the A set of the first
    // and keeps it, the third has to replace it with B's, and the fourth keeps that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matchesPlayed);
        SCOPED_TRACE(c.draw);
        GameModel::teamMatchesPlayed = c.matchesPlayed;
        OpenArena({c.draw, 0.25f});
        const bool b = c.variant == BackgroundType::B;
        const int i = b ? 1 : 0;
        EXPECT_EQ(GameModel::backgroundType, c.variant);
        EXPECT_EQ(Material("Ground"), b ? "GroundB" : "GroundA");
        EXPECT_EQ(Material("Wall"), b ? "WallB" : "Wall");  // A leaves the scene's walls as they are
        EXPECT_EQ(Camera::Main()->BackgroundColor(), kSky[i]);
        EXPECT_EQ(RenderSettings::Current().ambientLight, kAmbient[i]);
        EXPECT_EQ(rt.FindByPath("Sun")->GetComponent<Light>()->GetColor(), kSun[i]);
        EXPECT_EQ(RenderSettings::Current().fog, !b);
        EXPECT_EQ(ObstacleSetObject()->GetComponent<ObstacleGeneratorRoot>()->BackgroundType, c.variant);
        // One step is not enough for the obstacle layout to draw its values, so an unread 0.9 here
        // shows that neither the variant nor the layout has consumed it.
        if (c.matchesPlayed == 0) {
            EXPECT_EQ(Random::Value(), 0.9f);
        }
    }
}

TEST_F(EnvironmentVariantsTest, ApplyingTheLookAgainRestoresGroundSkyAmbientAndSunButNotFogOrWalls) {
    GameModel::teamMatchesPlayed = 1;
    // A draw of 1 is above 0.5, so this arena is variant B and the expectations below use index 1.
    OpenArena({1});
    auto* visuals = rt.FindByPath("Chooser")->GetComponent<TerrainVisuals>();
    // Ground, wall, sky, ambient and fog are each set to something B would not have, so that a
    // restored value can be told from one left alone.
    rt.FindByPath("Ground")->GetComponent<Renderer>()->SetSharedMaterial(
        db.FindAsset(AssetKind::Material, "Ground"));
    rt.FindByPath("Wall")->GetComponent<Renderer>()->SetSharedMaterial(
        db.FindAsset(AssetKind::Material, "Wall"));
    Camera::Main()->SetBackgroundColor({0, 0, 0, 1});
    RenderSettings::Current().ambientLight = {0, 0, 0, 1};
    RenderSettings::Current().fog = true;
    visuals->RefreshCurrentVisuals();
    EXPECT_EQ(Material("Ground"), "GroundB");
    EXPECT_EQ(Camera::Main()->BackgroundColor(), kSky[1]);
    EXPECT_EQ(RenderSettings::Current().ambientLight, kAmbient[1]);
    EXPECT_EQ(rt.FindByPath("Sun")->GetComponent<Light>()->GetColor(), kSun[1]);
    EXPECT_EQ(Material("Wall"), "Wall");
    EXPECT_TRUE(RenderSettings::Current().fog);
    EXPECT_EQ(TerrainVisuals::Instance.Get(), visuals);

    // With the camera gone (the player's head, after the player's death) the rest still applies.
    rt.Destroy(&Camera::Main()->GetGameObject());
    rt.Step();
    // Blackened once more, because the earlier refresh had already put B's ambient back and the
    // check would pass without the second call doing anything.
    RenderSettings::Current().ambientLight = {0, 0, 0, 1};
    LogCapture log;
    visuals->RefreshCurrentVisuals();
    EXPECT_EQ(RenderSettings::Current().ambientLight, kAmbient[1]);
    // A missing camera is passed over silently, unlike a list that is too short, which costs a log
    // line.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EnvironmentVariantsTest, ListsWithoutAnEntryForTheVariantCostOneLineEachAndOnlyTheirStep) {
    GameModel::teamMatchesPlayed = 1;
    ASSERT_TRUE(rt.LoadSceneNow("Arena"));
    auto* visuals = rt.FindByPath("Chooser")->GetComponent<TerrainVisuals>();
    // The lists are cut between the load and the first step, since the chooser reads them in that
    // step. Variant B needs entry 1: a list of one element lacks it just as an empty one does.
    visuals->_groundMaterials.resize(1);
    visuals->_wallsMaterials.clear();
    visuals->_backgroundColors.resize(1);
    LogCapture log;
    Random::Script(std::vector<float>{1}.data(), 1);
    rt.Step();
    EXPECT_EQ(log.Count("has no entry 1"), 3u) << log.Lines()[0];
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(Material("Ground"), "Ground");
    // The ambient list was left whole, so its step still runs although the ground, wall and sky
    // steps around it had nothing to apply.
    EXPECT_EQ(RenderSettings::Current().ambientLight, kAmbient[1]);
    EXPECT_FALSE(RenderSettings::Current().fog);
}

TEST_F(EnvironmentVariantsTest, TheObstacleSetIsMadeOnceKeptWhileItsVariantHoldsAndReplacedOtherwise) {
    // None yet: the variant's set, named, at (0, -0.5, 0), laid out once although its root is initialised
    // twice: one layout draws three values (template, along, across), and the fourth is left.
    OpenArena({0.1f, 0.2f, 0.3f, 0.77f});
    GameObject* set = ObstacleSetObject();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetTransform().Position(), (Vector3{0, -0.5f, 0}));
    // The level is marked after the creation frame, while the layout's values are drawn in later
    // frames; hence the further run before the script is read.
    EXPECT_EQ(set->GetTransform().Find("Rows")->GetComponent<ObstaclesGenerator>()->generatedForLevel, 1);
    rt.Run(3);
    EXPECT_EQ(Random::Value(), 0.77f);
    // An ObjectRef turns false once its object is destroyed, so it can be tested later where a raw
    // pointer would dangle.
    ObjectRef first = Obstacle();
    ASSERT_TRUE(first);
    // The vertical parts cancel out: -0.5 from the set and 0.5 from Rows.
    EXPECT_EQ(first->GetTransform().Position(), Vector3{});

    // The same variant at the next start: kept, with its layout.
    OpenArena();
    rt.Run(3);
    // The match count is still 0, so A is chosen again. The same address means that the set
    // survived the scene load rather than being built anew.
    EXPECT_EQ(ObstacleSetObject(), set);
    EXPECT_EQ(Obstacle(), first.Get());

    // The other variant: the old set goes and B's comes.
    GameModel::teamMatchesPlayed = 1;
    ObjectRef old = set;
    OpenArena({1});
    rt.Run(3);
    EXPECT_FALSE(old);
    ASSERT_NE(ObstacleSetObject(), nullptr);
    EXPECT_EQ(ObstacleSetObject()->GetComponent<ObstacleGeneratorRoot>()->BackgroundType, BackgroundType::B);
    EXPECT_NE(Obstacle(), nullptr);
}

// Outside the arena (the hub, a level) the kept set hides on its first frame there, and the next arena shows
// it again with its layout.
TEST_F(EnvironmentVariantsTest, TheObstacleSetHidesOutsideTheArenaAndComesBackWithItsLayout) {
    std::vector<ContentError> errors;
    db.AddSceneText("Elsewhere", R"({ "objects": [ { "name": "Floor" } ] })", errors);
    ASSERT_TRUE(errors.empty());
    OpenArena();
    rt.Run(3);
    ObjectRef set = ObstacleSetObject();
    ObjectRef first = Obstacle();
    ASSERT_TRUE(set && first);

    ASSERT_TRUE(rt.LoadSceneNow("Elsewhere"));
    rt.Run(2);
    // The set is alive but inactive: the reference still holds while the lookup by name below
    // finds nothing.
    ASSERT_TRUE(set);
    EXPECT_FALSE(set->ActiveInHierarchy());
    EXPECT_EQ(ObstacleSetObject(), nullptr);

    OpenArena();
    rt.Run(3);
    EXPECT_EQ(ObstacleSetObject(), set.Get());
    EXPECT_TRUE(set->ActiveInHierarchy());
    // The same block as before, so showing the set again did not lay it out a second time.
    EXPECT_EQ(Obstacle(), first.Get());
}

TEST_F(EnvironmentVariantsTest, AnObjectOfTheSetsNameWithoutARootIsReplacedByTheRightSet) {
    ObjectRef stranger = rt.CreateObject(TerrainVisuals::kObstacleSetName);
    // Persistent, so that it is still there under the set's name when the arena's chooser looks
    // for one.
    rt.MarkPersistent(stranger.Get());
    OpenArena();
    rt.Run(3);
    EXPECT_FALSE(stranger);
    ASSERT_NE(ObstacleSetObject(), nullptr);
    EXPECT_NE(ObstacleSetObject()->GetComponent<ObstacleGeneratorRoot>(), nullptr);
    EXPECT_NE(Obstacle(), nullptr);
}

TEST_F(EnvironmentVariantsTest, TheSceneButtonOpensItsGate) {
    GameObject* gate = rt.CreateObject("Gate");
    auto* animator = gate->AddComponent<Animator>();
    // The state is made from the clip "Open", which the fixture put in the database for this test.
    animator->AddState(ClipRef(db.FindAsset(AssetKind::Clip, "Open")));
    auto* opener = gate->AddComponent<GateActivator>();
    opener->_animator = animator;
    GameObject* button = rt.CreateObject("Button");
    auto* press = button->AddComponent<SceneButton>();
    press->_activator = opener;
    // A frame passes before the press to show that the gate does not open by itself.
    rt.Step();
    EXPECT_FALSE(animator->IsInState(GateActivator::kOpenState));
    press->Press();
    EXPECT_TRUE(animator->IsInState(GateActivator::kOpenState));

    // A gate without its animator: one line, and the button still works.
    opener->_animator = {};
    // A fresh button, because the first is already pressed and its Pressed() would say nothing
    // about this call.
    GameObject* second = rt.CreateObject("Button2");
    auto* press2 = second->AddComponent<SceneButton>();
    press2->_activator = opener;
    LogCapture log;
    press2->Press();
    EXPECT_TRUE(press2->Pressed());
    EXPECT_EQ(log.Count("has no _animator"), 1u);
}

TEST_F(EnvironmentVariantsTest, OneMusicObjectNamedAfterItsTemplateWhicheverSceneStartsIt) {
    std::vector<ContentError> errors;
    db.AddTemplateText("Game/Music",
                       R"({ "name": "Music", "components": [ { "type": "DontDestroyOnLoad" } ] })", errors);
    db.AddSceneText("WithMusic", R"({ "objects": [ { "name": "Starter", "components": [
        { "type": "CreateMusic", "_musicPrefab": "Game/Music" } ] } ] })",
                    errors);
    db.AddSceneText(
        "Silent", R"({ "objects": [ { "name": "Starter", "components": [ { "type": "CreateMusic" } ] } ] })",
        errors);
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    // Only root objects are counted; each name comparison adds 0 or 1.
    auto musicObjects = [&] {
        int n = 0;
        for (GameObject* o : rt.RootObjects()) n += o->Name() == CreateMusic::kMusicName;
        return n;
    };
    // A starter without a _musicPrefab creates nothing. This runs first, while no music object
    // from another scene can be present.
    ASSERT_TRUE(rt.LoadSceneNow("Silent"));
    rt.Step();
    EXPECT_EQ(musicObjects(), 0);
    // On the second pass the object from the first has survived the load, so the new starter must
    // find it and add none: the count stays 1 instead of reaching 2.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(rt.LoadSceneNow("WithMusic"));
        rt.Step();
        EXPECT_EQ(musicObjects(), 1);
    }
}
