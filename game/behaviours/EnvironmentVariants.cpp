/*
 * Gives the arena one of two looks and makes sure that an obstacle set of the same variant stands
 * in it. TerrainVisuals picks the variant at creation, stores it in GameModel::backgroundType and
 * applies colours, materials and fog; EnsureObstacleSet then reads that stored value, so the
 * choice has to come first. The remaining components are independent of it: one shows one of two
 * headset visuals after a delay, one opens a gate when pressed, and one creates the music object
 * if none is found.
 */
#include "behaviours/EnvironmentVariants.h"

#include "GameTypes.h"

#include <string>

#include "combat/ObjectSpawner.h"
#include "combat/ObstacleGeneration.h"
#include "core/DeviceCheck.h"
#include "core/GameEnums.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace game {

namespace {
// These are positions in the per-variant lists of TerrainVisuals, so entry 0 of each list belongs
// to A and entry 1 to B.
constexpr int kVariantA = 0;
constexpr int kVariantB = 1;

// Entry `variant` of a list the scene fills per variant, or null after one line naming the list.
template <class T>
const T* Entry(const std::vector<T>& list, int variant, const char* listName, const std::string& owner) {
    // The result points into the list itself and holds only while the list is unchanged. Callers
    // skip their step on null, so one short list leaves that part of the look as it was and the
    // others still apply.
    if (variant >= 0 && static_cast<size_t>(variant) < list.size())
        return &list[static_cast<size_t>(variant)];
    engine::Log::Error("TerrainVisuals on \"" + owner + "\": " + listName + " has no entry " +
                       std::to_string(variant) + " (one per background variant)");
    return nullptr;
}

void SetMaterials(const std::vector<engine::Ref<engine::Renderer>>& renderers,
                  const engine::MaterialRef& material) {
    for (const auto& ref : renderers)
        if (engine::Renderer* renderer = ref.Get()) renderer->SetSharedMaterial(material);
}

void Show(const engine::ObjectRef& set, bool shown) {
    if (engine::GameObject* o = set.Get()) o->SetActive(shown);
}
}  // namespace

// ---- TerrainVisuals ----

void TerrainVisuals::OnCreate() {
    Instance = this;
    // The first arena of a process draws nothing: it is always variant A.
    if (GameModel::teamMatchesPlayed >= 1 && engine::Random::Value() > 0.5f)
        UseBackgroundB();
    else
        UseBackgroundA();
    // Must follow the choice above, which sets the GameModel::backgroundType that decides which
    // set is wanted.
    EnsureObstacleSet();
}

void TerrainVisuals::UseBackgroundA() {
    GameModel::backgroundType = BackgroundType::A;
    ApplyVisuals(kVariantA);
    // The walls keep the material the scene gives them.
    engine::RenderSettings::Current().fog = true;
}

void TerrainVisuals::UseBackgroundB() {
    GameModel::backgroundType = BackgroundType::B;
    ApplyVisuals(kVariantB);
    // Reads entry 1, so _wallsMaterials needs two entries even though variant A leaves the walls
    // alone.
    ApplyWallMaterials(kVariantB);
    engine::RenderSettings::Current().fog = false;
}

void TerrainVisuals::ApplyVisuals(int variant) {
    // Remembered so that RefreshCurrentVisuals can apply the same variant again without a new
    // draw.
    currentVisualIndex = variant;
    if (auto* ground = Entry(_groundMaterials, variant, "_groundMaterials", Name()))
        SetMaterials(_terrainRenderers, *ground);
    if (auto* sky = Entry(_backgroundColors, variant, "_backgroundColors", Name())) {
        // The camera is the player's head: after the player's death (the victory screen) there may be none.
        if (engine::Camera* camera = engine::Camera::Main()) camera->SetBackgroundColor(*sky);
    }
    if (auto* ambient = Entry(_ambientLightColors, variant, "_ambientLightColors", Name()))
        engine::RenderSettings::Current().ambientLight = *ambient;
    if (auto* sun = Entry(_directionaLightColors, variant, "_directionaLightColors", Name())) {
        if (engine::Light* light = _light.Get()) light->SetColor(*sun);
    }
}

void TerrainVisuals::ApplyWallMaterials(int variant) {
    if (auto* wall = Entry(_wallsMaterials, variant, "_wallsMaterials", Name()))
        SetMaterials(_wallsRenderers, *wall);
}

// Repeats ground, sky, ambient and sun colours for the current variant, for example to colour a
// main camera that did not exist at the first pass. Fog, wall materials and the obstacle set are
// not touched.
void TerrainVisuals::RefreshCurrentVisuals() {
    ApplyVisuals(currentVisualIndex);
}

// Keeps a set that has a root of the right variant and replaces anything else. The set is sought
// first by name, then through ObstacleGeneratorRoot::Instance. If spawning fails, the arena is
// left without a new set and the remaining steps are skipped.
void TerrainVisuals::EnsureObstacleSet() {
    engine::Runtime& rt = GetRuntime();
    const BackgroundType variant = GameModel::backgroundType;
    engine::GameObject* set = rt.Find(kObstacleSetName);
    // A kept set that hid itself outside the arena comes back.
    if (!set && ObstacleGeneratorRoot::Instance) set = &ObstacleGeneratorRoot::Instance->GetGameObject();
    ObstacleGeneratorRoot* root = set ? set->GetComponent<ObstacleGeneratorRoot>() : nullptr;
    if (root) root->StandHere();
    // An object of that name without a root is no set of ours: it is replaced like a set of another variant.
    if (!root || root->BackgroundType != variant) {
        if (set) rt.Destroy(set);
        // The template path ends in the enumeration member's name, so a member and its template
        // have to be renamed together.
        set = ObjectSpawner::Spawn(kObstacleSetPath + MemberName(variant), {0, 0, 0},
                                   engine::Quaternion::Identity());
        root = set ? set->GetComponent<ObstacleGeneratorRoot>() : nullptr;
        if (set && !root)
            engine::Log::Error(std::string("the obstacle set \"") + kObstacleSetPath + MemberName(variant) +
                               "\" has no ObstacleGeneratorRoot");
        // Gives the new set the name that the search at the top looks for, so a later call finds
        // it.
        if (set) set->SetName(kObstacleSetName);
        if (root) {
            // Records the variant that later calls compare with; without it a matching set could
            // be taken for the wrong one and replaced.
            root->BackgroundType = variant;
            root->Init();
        }
        // Only a new set is moved here, after its Init; a kept one has gone through StandHere
        // instead.
        if (set) set->GetTransform().SetPosition(kObstacleSetPlace);
    }
    // For a new set this is the second call, which finds the rank unchanged.
    if (root) root->Init();
}

// ---- PlatformSpecificVisuals ----

void PlatformSpecificVisuals::OnCreate() {
    HideBoth();
    // Neither visual shows until the delay has passed, and DeviceCheck::IsOculusGo is read only
    // then.
    Invoke(&PlatformSpecificVisuals::UpdateVisuals, kDecideDelay);
}

void PlatformSpecificVisuals::HideBoth() {
    Show(_visualsGearVR, false);
    Show(_visualsOculusGO, false);
}

void PlatformSpecificVisuals::UpdateVisuals() {
    // Hiding both again lets this method be called repeatedly, also by name: if the device flag
    // has changed since, the earlier choice does not stay visible beside the new one.
    HideBoth();
    engine::Log::Line(std::string("DeviceCheck.IsOculusGo  = ") + engine::BoolText(DeviceCheck::IsOculusGo));
    Show(DeviceCheck::IsOculusGo ? _visualsOculusGO : _visualsGearVR, true);
}

// ---- GateActivator ----

void GateActivator::OnPress() {
    if (engine::Animator* animator = _animator.Get())
        animator->Play(kOpenState);
    else
        engine::Log::Error("GateActivator on \"" + Name() + "\" has no _animator to open");
}

// ---- CreateMusic ----

void CreateMusic::EnsureMusic(engine::Runtime& runtime, const engine::TemplateRef& musicPrefab) {
    // The search uses kMusicName while the new object takes the template's own name, so a repeated
    // call finds the earlier music only if the two names agree. An empty template reference
    // creates nothing.
    if (runtime.Find(kMusicName) || !musicPrefab) return;
    if (engine::GameObject* music = runtime.Instantiate(musicPrefab)) music->SetName(musicPrefab.Name());
}

void CreateMusic::OnCreate() {
    EnsureMusic(GetRuntime(), _musicPrefab);
}

namespace {
const GameType<TerrainVisuals> kTerrainVisualsType("TerrainVisuals", [](auto& type) {
    type.Field("_light", &TerrainVisuals::_light)
        .Field("_terrainRenderers", &TerrainVisuals::_terrainRenderers)
        .Field("_groundMaterials", &TerrainVisuals::_groundMaterials)
        .Field("_wallsRenderers", &TerrainVisuals::_wallsRenderers)
        .Field("_wallsMaterials", &TerrainVisuals::_wallsMaterials)
        .Field("_backgroundColors", &TerrainVisuals::_backgroundColors)
        .Field("_ambientLightColors", &TerrainVisuals::_ambientLightColors)
        .Field("_directionaLightColors", &TerrainVisuals::_directionaLightColors)
        .Method("RefreshCurrentVisuals", &TerrainVisuals::RefreshCurrentVisuals);
});

const GameType<PlatformSpecificVisuals> kPlatformVisualsType("PlatformSpecificVisuals", [](auto& type) {
    type.Field("_visualsGearVR", &PlatformSpecificVisuals::_visualsGearVR)
        .Field("_visualsOculusGO", &PlatformSpecificVisuals::_visualsOculusGO)
        .Method("UpdateVisuals", &PlatformSpecificVisuals::UpdateVisuals);
});

// Registered with SceneButtonActivator as its base, where the other types here name none.
const GameType<GateActivator, SceneButtonActivator> kGateActivatorType("GateActivator", [](auto& type) {
    type.Field("_animator", &GateActivator::_animator);
});

const GameType<CreateMusic> kCreateMusicType("CreateMusic", [](auto& type) {
    type.Field("_musicPrefab", &CreateMusic::_musicPrefab);
});
}  // namespace

}  // namespace game
