// The arena's obstacle rows: where each generator puts its obstacles with the defaults and in which order
// it draws, the pavement band's height, a new layout only for a new rank, and the four tidy-ups with their
// time limits.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <functional>
#include <string>
#include <vector>

#include "combat/ObstacleGeneration.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace engine;
using namespace game;

namespace {

void Draws(const std::vector<float>& values) {
    Random::Script(values.data(), static_cast<int>(values.size()));
}
// With one value for every draw, the order of the draws does not matter. Three rows of 70
// obstacles at no more than six draws each use at most 1260, well within the 5000.
void DrawsAlways(float value) {
    Draws(std::vector<float>(5000, value));
}

// The ASSERT returns from this helper before a null object is read, but the calling test goes on.
void ExpectAt(const GameObject* o, Vector3 expected) {
    ASSERT_NE(o, nullptr);
    game_test::ExpectNear(o->GetTransform().Position(), expected, 1e-3f);
}

// A generator lays out its row some frames after its creation and keeps the obstacles as its
// children. So a test scripts the draws, makes a generator, lets a few frames pass with Settle and
// then reads the result through Placed.
class ObstacleGenerationTest : public ::testing::Test {
  protected:
    ObstacleGenerationTest() {
        // Puts the player's rank back to its start; without it a rank set by one test would decide
        // the layouts of the next.
        GameModel::ResetProcessState();
        Random::ClearScript();
        std::vector<ContentError> errors;
        for (const char* name : {"Block", "Pillar"})
            db.AddTemplateText(std::string("Test/") + name, std::string(R"({ "name": ")") + name + R"(" })",
                               errors);
        EXPECT_TRUE(errors.empty());
        InstallEngineServices(rt);
    }
    ~ObstacleGenerationTest() override { Random::ClearScript(); }

    // A generator at `at`, with both test templates, set up by `configure` before its creation.
    template <class G>
    G* Generator(Vector3 at, const std::function<void(ObstacleRowGenerator&)>& configure = {}) {
        GameObject* o = rt.CreateObject("Generator");
        o->GetTransform().SetPosition(at);
        auto* g = o->AddComponent<G>();
        g->_obstaclesPrefabs = {rt.LoadTemplate("Test/Block"), rt.LoadTemplate("Test/Pillar")};
        if (configure) configure(*g);
        return g;
    }
    // Past the creation and the delayed layout.
    void Settle() { rt.Run(3); }

    // The order of the children is relied on throughout: first the main row, Count obstacles from
    // index 0, then the ten behind the generator.
    static std::vector<GameObject*> Placed(const Component& g) { return g.GetTransform().Children(); }

    // Comes before the runtime, which is given its address and must be destroyed first.
    ContentDatabase db{"/nonexistent", game_test::GameTypes()};
    Runtime rt{game_test::GameTypes(), &db};
};

}  // namespace

TEST_F(ObstacleGenerationTest, DefaultRowsLieWhereTheirFormulasPutThemAtEitherEndOfTheDraws) {
    const Vector3 origin{10, 4, 20};
    // The ends and the middle of the draw range. At 0.5, for example, obstacle 59 of the scattered
    // row lies 4 x 59 + 10 x 0.5 x 59 = 531 along x and 30 along z from its generator.
    for (float u : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(u);
        DrawsAlways(u);
        auto* scattered = Generator<ObstaclesGenerator>(origin);
        // The three generators stand 100 apart along z, so an obstacle measured from the wrong
        // generator misses its expected place.
        auto* line = Generator<ObstaclesGeneratorLines>(origin + Vector3{0, 0, 100});
        auto* flipped = Generator<ObstaclesGeneratorLines>(origin + Vector3{0, 0, 200},
                                                           [](auto& g) { g._flipAll90 = true; });
        Settle();
        const std::vector<GameObject*> rows[] = {Placed(*scattered), Placed(*line), Placed(*flipped)};
        // 60 in the main row and 10 behind. Checked before the indexing below, which reaches 69.
        for (const auto& row : rows) ASSERT_EQ(row.size(), 70u);

        // The scattered row: obstacle i between 4i and 14i along x, across a strip 60 wide; the last of 60
        // between 236 and 826 ahead.
        for (int i : {0, 1, 59}) ExpectAt(rows[0][i], origin + Vector3{4.0f * i + 10 * u * i, 0, 60 * u});
        // The lines: exactly 14 apart at the generator's own z (x when flipped), whatever was drawn.
        for (int i : {0, 1, 59}) {
            ExpectAt(rows[1][i], origin + Vector3{14.0f * i, 0, 100});
            // Flipping swaps the axis of the main row only; the ten behind still run along
            // negative x.
            ExpectAt(rows[2][i], origin + Vector3{0, 0, 200 + 14.0f * i});
        }
        // The ten behind, on every generator alike: the first exactly 5 behind, the last 41 to 131.
        for (int r = 0; r < 3; ++r) {
            const Vector3 at = origin + Vector3{0, 0, 100.0f * r};
            ExpectAt(rows[r][60], at + Vector3{-5, 0, 60 * u});
            // The tenth one behind has i = 9, so its distance is 5 + 4 x 9 + 10 x u x 9 = 41 +
            // 90u.
            ExpectAt(rows[r][69], at + Vector3{-(41 + 90 * u), 0, 60 * u});
        }
        // The next round uses the same places, so this round's generators go first, and their
        // obstacles with them. The casts give the list one common type.
        for (auto* g : {static_cast<Component*>(scattered), static_cast<Component*>(line),
                        static_cast<Component*>(flipped)})
            rt.Destroy(&g->GetGameObject());
        rt.Step();
    }
}

TEST_F(ObstacleGenerationTest, EachObstacleDrawsTemplatePlaceHeightsAndTurnInThatOrder) {
    // Two obstacles in each row and two behind; the second of each takes the draws below, after the first
    // took six (a line obstacle four) of 0.
    auto everything = [](ObstacleRowGenerator& g) {
        // Each of the three flags adds one draw per obstacle. With them a scattered obstacle takes
        // six: template, two for the place, sink, small lift and turn. A line obstacle has a fixed
        // place and takes four.
        g.Count = 2;
        g._translateRandomY = g._translateSmallY = g._random90Degree = true;
    };
    struct Case {
        const char* what;
        bool lines;
        std::vector<float> draws;  // the first obstacle's zeros, then the second one's
        // Index among the generator's children: with a row of two, 1 is the second of the main row
        // and 3 the second of those behind.
        size_t index;
        Vector3 at;
        bool turned;
    };
    const Vector3 o{0, 10, 0};
    // Of the two templates 0.6 picks the second, Pillar. The sink is 2 + 2 x draw: 0.5 gives 3,
    // 0.25 gives 2.5 and 1 gives 4. The small lift is -0.1 at a draw of 0.5 and +0.1 at 1, but
    // behind the row it is a hundredth of the draw. A turn draw of 0.75 turns the obstacle by 90
    // degrees, 0.5 does not.
    const std::vector<Case> cases = {
        // template, u, u', sink, small lift, turn
        {"scattered",
         false,
         {0, 0, 0, 0, 0, 0, 0.6f, 0.5f, 0.25f, 0.5f, 0.5f, 0.75f},
         1,
         o + Vector3{4 + 0.5f * 10, -3 - 0.1f, 0.25f * 60},
         true},
        // template, sink, small lift, turn: no place drawn
        {"line", true, {0, 0, 0, 0, 0.6f, 0.25f, 1, 0.5f}, 1, o + Vector3{14, -2.5f + 0.1f, 0}, false},
        // behind the scattered row: template, u, u', sink, lift of a hundredth, turn
        {"behind",
         false,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.6f, 0.5f, 0.25f, 1, 1, 0.75f},
         3,
         o + Vector3{-(5 + 4 + 5), -4 + 0.01f, 15},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Draws(c.draws);
        Component* g = c.lines ? static_cast<Component*>(Generator<ObstaclesGeneratorLines>(o, everything))
                               : static_cast<Component*>(Generator<ObstaclesGenerator>(o, everything));
        Settle();
        const std::vector<GameObject*> placed = Placed(*g);
        ASSERT_EQ(placed.size(), 12u);
        // Each script ends with the obstacle checked here, so nothing is expected of the ones laid
        // after it.
        ExpectAt(placed[c.index], c.at);
        EXPECT_EQ(placed[c.index]->Name(), "Pillar (Clone)");
        EXPECT_NEAR(placed[c.index]->GetTransform().EulerAngles().y, c.turned ? 90 : 0, 1e-3f);
        // The first obstacle drew 0 for its turn, so the turn belongs to the one obstacle and not
        // to the row.
        EXPECT_NEAR(placed[0]->GetTransform().EulerAngles().y, 0, 1e-3f);
        rt.Destroy(&g->GetGameObject());
        rt.Step();
    }
}

TEST_F(ObstacleGenerationTest, ThePavementRuleSetsTheWholeMainRowOrNoneByTheGeneratorsOwnZ) {
    struct Case {
        float z;
        bool onPavement;
    };
    // The cases sit on both edges: a z up to 1.8 or from 23.3 on counts as pavement, and both edge
    // values belong to it.
    for (const Case& c :
         {Case{1.8f, true}, Case{1.81f, false}, Case{23.29f, false}, Case{23.3f, true}, Case{-40, true}}) {
        SCOPED_TRACE(c.z);
        // Draws of 0.5 put each obstacle 30 further along z than its generator. From 1.81 they
        // land at 31.81, inside the pavement range by their own z, yet they stay off it because
        // only the generator's z is asked.
        DrawsAlways(0.5f);
        auto* g = Generator<ObstaclesGenerator>({0, 4, c.z}, [](auto& gen) {
            gen.Count = 3;
            gen._usePavement = true;
            gen._translateSmallY = true;
        });
        Settle();
        const std::vector<GameObject*> placed = Placed(*g);
        ASSERT_EQ(placed.size(), 13u);
        // On the pavement the height is a flat 0.25, which replaces both the generator's 4 and the
        // small lift. Off it the lift applies, -0.1 at this draw.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(placed[i]->GetTransform().Position().y, c.onPavement ? 0.25f : 4 - 0.1f);
        // Behind the generator the rule does not apply.
        EXPECT_FLOAT_EQ(placed[3]->GetTransform().Position().y, 4 + 0.005f);
        rt.Destroy(&g->GetGameObject());
        rt.Step();
    }
}

TEST_F(ObstacleGenerationTest, ANewLayoutComesOnlyWithANewRankAndTheGeneratorOutlivesSceneLoads) {
    std::vector<ContentError> errors;
    ASSERT_TRUE(db.AddSceneText("Next", R"({ "objects": [] })", errors));
    auto* g = Generator<ObstaclesGenerator>({0, 0, 0});
    Settle();
    // The reference turns empty when its object is destroyed, which tells a kept layout from a new
    // one of the same size.
    ObjectRef first = Placed(*g).front();
    EXPECT_EQ(g->generatedForLevel, 1);

    g->Init();  // the same rank
    // The load replaces the scene that the generator was made in, and the generator is used again
    // afterwards.
    ASSERT_TRUE(rt.LoadSceneNow("Next"));
    Settle();
    ASSERT_TRUE(first) << "the layout and its generator outlive the load";
    EXPECT_EQ(Placed(*g).front(), first.Get());

    GameModel::SetPlayerLevel(2);
    // Setting the rank alone is not what this test relies on: Init compares it with
    // generatedForLevel and starts the new layout.
    g->Init();
    Settle();
    EXPECT_FALSE(first);
    // 70 and not 140: the old obstacles are removed, not added to.
    EXPECT_EQ(Placed(*g).size(), 70u);
    EXPECT_EQ(g->generatedForLevel, 2);
}

TEST_F(ObstacleGenerationTest, AGeneratorWithoutTemplatesSaysSoAndLaysOutNothing) {
    LogCapture log;
    auto* g = Generator<ObstaclesGenerator>({0, 0, 0}, [](auto& gen) { gen._obstaclesPrefabs.clear(); });
    Settle();
    EXPECT_TRUE(Placed(*g).empty());
    // Exactly one line, although several frames have passed.
    EXPECT_EQ(log.Count("has no _obstaclesPrefabs"), 1u);
}

TEST_F(ObstacleGenerationTest, RootInitialisesItsScatteredGeneratorsButLeavesTheLinesAlone) {
    GameObject* root = rt.CreateObject("Set");
    auto* setRoot = root->AddComponent<ObstacleGeneratorRoot>();
    // Lets the root's own creation pass while it has no generators beneath it, so that the later
    // changes come from the explicit Init calls.
    Settle();
    GameObject* scatteredObject = rt.CreateObject("Scattered", root);
    auto* scattered = scatteredObject->AddComponent<ObstaclesGenerator>();
    auto* line = rt.CreateObject("Line", root)->AddComponent<ObstaclesGeneratorLines>();
    for (ObstacleRowGenerator* g :
         {static_cast<ObstacleRowGenerator*>(scattered), static_cast<ObstacleRowGenerator*>(line)})
        g->_obstaclesPrefabs = {rt.LoadTemplate("Test/Block")};
    Settle();
    GameModel::SetPlayerLevel(3);
    setRoot->Init();
    // No frame runs between Init and this check, so the rank is noted at the call and not when the
    // delayed layout is made.
    EXPECT_EQ(scattered->generatedForLevel, 3);
    EXPECT_EQ(line->generatedForLevel, 1);
    // An inactive generator is not among the descendants the root reaches.
    scatteredObject->SetActive(false);
    // A new rank, so the generator would be due for another layout if the root still reached it.
    GameModel::SetPlayerLevel(4);
    setRoot->Init();
    EXPECT_EQ(scattered->generatedForLevel, 3);
}

// ---- the tidy-ups ----

namespace {

// A solid box of `size` at `at`, tagged.
GameObject* Item(Runtime& rt, const std::string& tag, Vector3 at, Vector3 size = {1, 1, 1}) {
    // An empty tag leaves the object untagged, and it then needs some other name.
    GameObject* o = rt.CreateObject(tag.empty() ? "Item" : tag);
    if (!tag.empty()) o->SetTag(tag);
    o->GetTransform().SetPosition(at);
    o->AddComponent<BoxCollider>()->_size = size;
    return o;
}

// Adds a box even if the object already has one. The default reaches 1 from the centre on each
// side, so it touches a unit box whose centre is less than 1.5 away along each axis.
BoxCollider* TriggerOn(GameObject& o, Vector3 size = {2, 2, 2}) {
    auto* box = o.AddComponent<BoxCollider>();
    box->_size = size;
    box->_isTrigger = true;
    return box;
}

}  // namespace

TEST_F(ObstacleGenerationTest, OverlapTidyUpsRemoveTaggedItemsAndWallsAheadOnly) {
    struct Case {
        const char* what;
        bool forward;  // DestroyOverlappingForward instead of DestroyOverlapping
        const char* tag;
        Vector3 at;    // from the tidy-up's object
        bool flagOff;  // _destroysWalls off, or _useMinDist off for the forward one
        bool destroyed;
    };
    // Ahead means a larger x for the walls of DestroyOverlapping and a larger z for
    // DestroyOverlappingForward. The item at (1.2, 0, 0.5) still overlaps the trigger, but its
    // centre is 1.3 away, so the distance test spares it until that is switched off.
    const Case cases[] = {
        {"a road item", false, "RoadItem", {0.5f, 0, -0.5f}, false, true},
        {"a wall ahead", false, "Wall", {0.5f, 0, 0}, false, true},
        {"a wall at the same x", false, "Wall", {0, 0, 0.5f}, false, false},
        {"a wall behind", false, "Wall", {-0.5f, 0, 0}, false, false},
        {"a wall ahead, walls spared", false, "Wall", {0.5f, 0, 0}, true, false},
        {"something untagged", false, "", {0, 0, 0}, false, false},
        {"a road item just ahead", true, "RoadItem", {0, 0, 0.5f}, false, true},
        {"a road item behind", true, "RoadItem", {0, 0, -0.5f}, false, false},
        {"a road item ahead but beyond 1", true, "RoadItem", {1.2f, 0, 0.5f}, false, false},
        {"that one without the distance test", true, "RoadItem", {1.2f, 0, 0.5f}, true, true},
        {"a wall just ahead", true, "Wall", {0, 0, 0.5f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* tidy = rt.CreateObject("Tidy");
        // Away from the world's origin on purpose: a wall behind then still has a positive world x
        // of 49.5, so only a comparison with the tidy-up's own position gives the expected
        // results.
        tidy->GetTransform().SetPosition({50, 0, 50});
        TriggerOn(*tidy);
        if (c.forward)
            tidy->AddComponent<DestroyOverlappingForward>()->_useMinDist = !c.flagOff;
        else
            tidy->AddComponent<DestroyOverlapping>()->_destroysWalls = !c.flagOff;
        // Held by reference because the tidy-up may destroy the item before it is checked.
        ObjectRef item = Item(rt, c.tag, Vector3{50, 0, 50} + c.at);
        rt.Run(3);
        EXPECT_EQ(!item, c.destroyed);
        // The next case uses the same place, where a tidy-up left over would act on its item too.
        rt.Destroy(tidy);
        rt.Destroy(item.Get());
        rt.Step();
    }
}

TEST_F(ObstacleGenerationTest, OnlyTheOverlapTidyUpWithoutDirectionEndsAfterFourTenths) {
    GameObject* tidy = rt.CreateObject("Tidy");
    TriggerOn(*tidy);
    tidy->AddComponent<DestroyOverlapping>();
    tidy->AddComponent<DestroyOverlappingForward>();
    rt.Run(27);  // 0.375 s
    EXPECT_NE(tidy->GetComponent<DestroyOverlapping>(), nullptr);
    // 30 frames in all, about 0.42 s at 72 a second, which is past the limit of 0.4.
    rt.Run(3);
    EXPECT_EQ(tidy->GetComponent<DestroyOverlapping>(), nullptr);
    // Too late for the one, not for the other.
    ObjectRef wall = Item(rt, "Wall", {0.5f, 0, 0});
    ObjectRef roadItem = Item(rt, "RoadItem", {0, 0, 0.5f});
    rt.Run(3);
    // The wall overlaps the trigger, but the component that removes walls has ended and the
    // forward one leaves walls alone.
    EXPECT_TRUE(wall);
    EXPECT_FALSE(roadItem);
}

TEST_F(ObstacleGenerationTest, HalfOfTheRandomlyDestroyedGoWithTheirAdditionalObjects) {
    // The edge of the rule: a draw of exactly 0.5 keeps the object, and only one above it
    // destroys.
    for (float draw : {0.5f, 0.51f}) {
        SCOPED_TRACE(draw);
        Draws({draw});
        GameObject* o = rt.CreateObject("Tyres");
        ObjectRef extra = rt.CreateObject("Extra");
        auto* d = o->AddComponent<DestroyRandom>();
        // The empty reference checks that a gap in the list is passed over.
        d->_additional = {extra, ObjectRef{}};
        ObjectRef self = o;
        rt.Step();
        EXPECT_EQ(!self, draw > 0.5f);
        EXPECT_EQ(!extra, draw > 0.5f);
        // With the step above this makes 18 frames, 18 / 72 = 0.25 s.
        rt.Run(17);  // 0.25 s: the component goes in any case
        if (self) {
            EXPECT_EQ(self->GetComponent<DestroyRandom>(), nullptr);
        }
        rt.Destroy(self.Get());
        rt.Destroy(extra.Get());
        rt.Step();
    }
}

TEST_F(ObstacleGenerationTest, TriggersOnTheObjectAndItsActiveDescendantsGoAfterAThirdOfASecond) {
    GameObject* o = rt.CreateObject("Piece");
    TriggerOn(*o);
    // This one must survive: it is the single collider expected on the object at the end.
    o->AddComponent<BoxCollider>();  // solid
    GameObject* child = rt.CreateObject("Child", o);
    TriggerOn(*child);
    GameObject* hidden = rt.CreateObject("Hidden", o);
    TriggerOn(*hidden);
    hidden->SetActive(false);
    o->AddComponent<DestroyTriggersOnStart>();
    // Counts the triggers on one object without its descendants, so each level can be checked
    // separately.
    auto triggers = [](const GameObject& g) {
        int n = 0;
        for (auto* c : g.GetComponents<Collider>()) n += c->_isTrigger;
        return n;
    };
    rt.Run(23);  // 0.32 s
    EXPECT_EQ(triggers(*o) + triggers(*child), 2);
    // 25 frames, about 0.347 s, just past a third of a second.
    rt.Run(2);
    EXPECT_EQ(triggers(*o), 0);
    EXPECT_EQ(triggers(*child), 0);
    // The inactive child keeps its trigger, because it was not among the descendants searched.
    EXPECT_EQ(triggers(*hidden), 1);
    EXPECT_EQ(o->GetComponents<Collider>().size(), 1u);
    EXPECT_EQ(o->GetComponent<DestroyTriggersOnStart>(), nullptr);
}
