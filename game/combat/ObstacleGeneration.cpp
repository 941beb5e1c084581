/*
 * Lays out an arena's obstacles from templates and thins them out soon after they appear. The root
 * passes Init down to the scattered generators; a generator's Init compares the stored rank with
 * the one it last used and schedules Generate, which clears its children and refills the rows
 * through Place. Subclasses supply the main row's place and small height change. These steps share
 * one random stream, so adding, dropping or moving a draw changes the layout from there on. The
 * tidy-ups are separate components driven by trigger contacts or delayed calls.
 */
#include "combat/ObstacleGeneration.h"

#include "GameTypes.h"

#include "behaviours/EnvironmentVariants.h"
#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace game {

// ---- ObstacleGeneratorRoot ----

void ObstacleGeneratorRoot::OnWake() {
    // The newest root takes over Instance without hiding or destroying an earlier one.
    Instance = this;
    sceneLoadsWhenShown = GetRuntime().ScenesVisited().size();
}

void ObstacleGeneratorRoot::StandHere() {
    GetGameObject().SetActive(true);
    // Stamped again so that OnFrame measures from this scene and not from the one the set was made
    // in.
    sceneLoadsWhenShown = GetRuntime().ScenesVisited().size();
}

void ObstacleGeneratorRoot::OnFrame() {
    // A set shown at a count of 5 stays up while the count is 5, even with no TerrainVisuals; at 6
    // it is hidden if there is none.
    if (!TerrainVisuals::Instance && GetRuntime().ScenesVisited().size() != sceneLoadsWhenShown)
        GetGameObject().SetActive(false);
}

void ObstacleGeneratorRoot::Init() {
    // Repeating this for an unchanged rank lays nothing out, since each generator tests the rank
    // itself.
    for (ObstaclesGenerator* generator : GetGameObject().GetComponentsInChildren<ObstaclesGenerator>())
        generator->Init();
}

// ---- the generators ----

void ObstacleRowGenerator::OnCreate() {
    GetRuntime().MarkPersistent(&GetGameObject());
    Init();
}

void ObstacleRowGenerator::Init() {
    int rank = GameModel::GetPlayerLevel();
    if (rank == generatedForLevel) return;
    Invoke(&ObstacleRowGenerator::Generate, _delayTime);
    // Recorded when the layout is scheduled, not when it is made: a second Init within _delayTime
    // finds the rank equal and does not queue a second Generate.
    generatedForLevel = rank;
}

int ObstacleRowGenerator::PickTemplate() const {
    return engine::Random::Range(0, static_cast<int>(_obstaclesPrefabs.size()));
}

float ObstacleRowGenerator::SinkRandomly() const {
    // A draw of 0.25 sinks the obstacle by 2.5 units. With the flag off no number is drawn, so
    // switching it shifts the draws that follow.
    return _translateRandomY ? -(2 + 2 * engine::Random::Value()) : 0.0f;
}

void ObstacleRowGenerator::Generate() {
    // Tested before the children are cleared, so a generator without templates keeps what stands,
    // and PickTemplate is not asked for an index into an empty list.
    if (_obstaclesPrefabs.empty()) {
        engine::Log::Error("obstacle generator \"" + Name() + "\" has no _obstaclesPrefabs to lay out");
        return;
    }
    // The clearing has to come before the rows, because Place puts the new obstacles under this
    // same transform.
    for (engine::GameObject* child : GetTransform().Children()) GetRuntime().Destroy(child);

    const engine::Vector3 origin = GetTransform().Position();
    // The pavement band is decided by the generator's own place: all of its main row or none of it.
    const bool onPavement = _usePavement && (origin.z <= _pavementMin || origin.z >= _pavementMax);
    for (int i = 0; i < Count; ++i) {
        // Drawn in a statement of its own, before the place, because C++ leaves the evaluation
        // order of function arguments open and a seed must repeat the layout.
        int k = PickTemplate();
        engine::Vector3 place = MainRowPlace(i, origin);
        place.y = origin.y + SinkRandomly();
        if (_translateSmallY) place.y += SmallLift();
        // An absolute height that replaces origin, sink and lift alike. Their draws are already
        // taken, so later obstacles fall the same with or without the rule. With the default band
        // it applies to a generator at z 30, not to one at z 10.
        if (onPavement) place.y = kPavementHeight;
        Place(k, place);
    }
    if (!_backAlgo) return;
    for (int j = 0; j < kBackCount; ++j) {
        int k = PickTemplate();
        float u = engine::Random::Value();
        float across = engine::Random::Value() * static_cast<float>(ZDistMax);
        float y = origin.y + SinkRandomly();
        if (_translateSmallY) y += 0.01f * engine::Random::Value();
        // The gap widens with j: obstacle 0 stands exactly 5 units behind, obstacle 9 between 41
        // and 131. With j at 4 and u at 0.5 it is 5 + 16 + 20 = 41.
        float behind = 5 + 4 * static_cast<float>(j) + 10 * u * static_cast<float>(j);
        Place(k, {origin.x - behind, y, origin.z + across});
    }
}

// k is used unchecked, so it must be a valid index. Being a child of the generator is how the
// obstacle is found when the next Generate clears the old layout.
void ObstacleRowGenerator::Place(int k, engine::Vector3 place) {
    engine::GameObject* obstacle = GetRuntime().Instantiate(_obstaclesPrefabs[static_cast<size_t>(k)], place,
                                                            engine::Quaternion::Identity(), &GetGameObject());
    // Drawn even for a template that failed to copy, so that the rest of the layout stays as it was.
    bool turn = _random90Degree && engine::Random::Value() > 0.5f;
    if (obstacle && turn) obstacle->GetTransform().Rotate({0, 90, 0}, engine::Space::Self);
}

engine::Vector3 ObstaclesGenerator::MainRowPlace(int i, engine::Vector3 origin) {
    float fi = static_cast<float>(i);
    // With the defaults, i = 3 and a draw of 0.5 give 12 + 15 = 27 units. Obstacle 0 gets no
    // scatter along the row, and later ranges overlap: obstacle 2 can stand at 8 while obstacle 1
    // stands at 14.
    float along = _spacing * fi + engine::Random::Value() * fi * _spacingFactor;
    float across = engine::Random::Value() * static_cast<float>(ZDistMax);
    if (_flipAll90) return {origin.x + across, origin.y, origin.z + along};
    return {origin.x + along, origin.y, origin.z + across};
}

float ObstaclesGenerator::SmallLift() {
    // Runs from -0.4 up to 0.2; a draw of 0.5 gives -0.1, so the change lowers more often than it
    // raises.
    return -0.4f + 0.6f * engine::Random::Value();
}

engine::Vector3 ObstaclesGeneratorLines::MainRowPlace(int i, engine::Vector3 origin) {
    // The place takes no random draw: with the defaults obstacle 3 stands 14 x 3 = 42 units along.
    float along = (_spacing + _spacingFactor) * static_cast<float>(i);
    if (_flipAll90) return {origin.x, origin.y, origin.z + along};
    return {origin.x + along, origin.y, origin.z};
}

float ObstaclesGeneratorLines::SmallLift() {
    return 0.1f * engine::Random::Value();
}

// ---- the tidy-ups ----

void DestroyOverlapping::OnEnable() {
    Invoke(&DestroyOverlapping::RemoveSelf, kActiveTime);
}

// A tagged item goes wherever it lies; position counts for walls alone.
void DestroyOverlapping::Process(engine::Collider& other) {
    engine::GameObject& item = other.GetGameObject();
    if (item.CompareTag(_tagName)) {
        GetRuntime().Destroy(&item);
        return;
    }
    // Seen from x 10, a wall at x 12 is ahead, while one at x 10 or 8 is not and stays.
    bool ahead = item.GetTransform().Position().x > GetTransform().Position().x;
    if (item.CompareTag(kWallTag) && ahead && _destroyForwardRoadItems && _destroysWalls)
        GetRuntime().Destroy(&item);
}

void DestroyOverlapping::RemoveSelf() {
    GetRuntime().Destroy(this);
}

void DestroyOverlappingForward::Process(engine::Collider& other) {
    engine::GameObject& item = other.GetGameObject();
    if (!item.CompareTag(_tagName)) return;
    engine::Vector3 own = GetTransform().Position();
    engine::Vector3 at = item.GetTransform().Position();
    // Ahead is measured on z here, not on x as in DestroyOverlapping. With the defaults, an item
    // 0.4 units ahead on z and otherwise level goes; one exactly 1 unit away stays.
    if (at.z > own.z && (!_useMinDist || engine::Distance(at, own) < _minDistToDestroy))
        GetRuntime().Destroy(&item);
}

void DestroyRandom::OnCreate() {
    // One draw decides for the whole group, so this component removes its own object and the
    // _additional ones together or not at all.
    if (engine::Random::Value() > 0.5f) {
        for (const engine::ObjectRef& other : _additional) GetRuntime().Destroy(other.Get());
        GetRuntime().Destroy(&GetGameObject());
    }
    // Does not run once the object is going: its calls went with the destruction request.
    Invoke(&DestroyRandom::RemoveSelf, kRemoveDelay);
}

void DestroyRandom::RemoveSelf() {
    GetRuntime().Destroy(this);
}

void DestroyTriggersOnStart::OnCreate() {
    // The delay leaves the trigger volumes in place for a while, so that the overlap tests of the
    // other tidy-ups can act first.
    Invoke(&DestroyTriggersOnStart::RemoveTriggers, kDelay);
}

void DestroyTriggersOnStart::RemoveTriggers() {
    for (engine::Collider* collider : GetGameObject().GetComponentsInChildren<engine::Collider>())
        if (collider->_isTrigger) GetRuntime().Destroy(collider);
    GetRuntime().Destroy(this);
}

namespace {
// The quoted names are separate from the C++ identifiers: renaming a member does not rename its
// entry here.
const GameType<ObstacleGeneratorRoot> kRootType("ObstacleGeneratorRoot", [](auto& type) {
    type.Field("BackgroundType", &ObstacleGeneratorRoot::BackgroundType)
        .Method("Init", &ObstacleGeneratorRoot::Init);
});

const GameType<ObstacleRowGenerator> kRowGeneratorType("ObstacleRowGenerator", [](auto& type) {
    type.Field("Count", &ObstacleRowGenerator::Count)
        .Field("ZDistMax", &ObstacleRowGenerator::ZDistMax)
        .Field("_obstaclesPrefabs", &ObstacleRowGenerator::_obstaclesPrefabs)
        .Field("_translateRandomY", &ObstacleRowGenerator::_translateRandomY)
        .Field("_random90Degree", &ObstacleRowGenerator::_random90Degree)
        .Field("_translateSmallY", &ObstacleRowGenerator::_translateSmallY)
        .Field("_spacing", &ObstacleRowGenerator::_spacing)
        .Field("_spacingFactor", &ObstacleRowGenerator::_spacingFactor)
        .Field("_delayTime", &ObstacleRowGenerator::_delayTime)
        .Field("_backAlgo", &ObstacleRowGenerator::_backAlgo)
        .Field("_usePavement", &ObstacleRowGenerator::_usePavement)
        .Field("_pavementMin", &ObstacleRowGenerator::_pavementMin)
        .Field("_pavementMax", &ObstacleRowGenerator::_pavementMax)
        .Field("_flipAll90", &ObstacleRowGenerator::_flipAll90)
        .Method("Init", &ObstacleRowGenerator::Init)
        .Method("Generate", &ObstacleRowGenerator::Generate);
});

// Neither generator lists members, since the classes add no fields to those of
// ObstacleRowGenerator, named here as the second type.
const GameType<ObstaclesGenerator, ObstacleRowGenerator> kScatteredType("ObstaclesGenerator");
const GameType<ObstaclesGeneratorLines, ObstacleRowGenerator> kLinesType("ObstaclesGeneratorLines");

const GameType<DestroyOverlapping> kDestroyOverlappingType("DestroyOverlapping", [](auto& type) {
    type.Field("_tagName", &DestroyOverlapping::_tagName)
        .Field("_destroyForwardRoadItems", &DestroyOverlapping::_destroyForwardRoadItems)
        .Field("_destroysWalls", &DestroyOverlapping::_destroysWalls)
        .Method("RemoveSelf", &DestroyOverlapping::RemoveSelf);
});

const GameType<DestroyOverlappingForward> kDestroyForwardType("DestroyOverlappingForward", [](auto& type) {
    type.Field("_tagName", &DestroyOverlappingForward::_tagName)
        .Field("_minDistToDestroy", &DestroyOverlappingForward::_minDistToDestroy)
        .Field("_useMinDist", &DestroyOverlappingForward::_useMinDist);
});

const GameType<DestroyRandom> kDestroyRandomType("DestroyRandom", [](auto& type) {
    type.Field("_additional", &DestroyRandom::_additional).Method("RemoveSelf", &DestroyRandom::RemoveSelf);
});

const GameType<DestroyTriggersOnStart> kDestroyTriggersType("DestroyTriggersOnStart", [](auto& type) {
    type.Method("RemoveTriggers", &DestroyTriggersOnStart::RemoveTriggers);
});
}  // namespace

}  // namespace game
