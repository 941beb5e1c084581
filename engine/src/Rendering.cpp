/*
 * Keeps the rendering state of a runtime (settings, screen, shared materials) and answers what
 * renderers and cameras ask of it, such as whether a box is in view. The state lives in a
 * RenderingService reached through StateOf, so it ends with its runtime. Renderers start with
 * materials shared per asset and take private copies when asked for one to change. Scene lightings
 * report their wake-up, and the service applies one of them once a scene has replaced the last.
 * The static objects at the end describe the classes and enums for the registry.
 */
#include "engine/Rendering.h"

#include "EngineTypeList.h"

#include <cmath>

#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace engine {

namespace {

struct RenderingState {
    RenderSettings settings;
    int antiAliasing = 0;
    int width = 1280;
    int height = 720;
    bool fullScreen = true;
    // One shared material per asset; assets outlive the runtime, so their addresses are stable keys.
    std::map<const Asset*, std::shared_ptr<Material>> shared;
    // Scene lightings woken since the last scene load; the load that built them picks its own.
    std::vector<HandleId> wokenLightings;
};

class RenderingService : public Service {
  public:
    RenderingState state;

    void SceneLoaded(int sceneId, LoadMode mode) override {
        // The list is emptied for added scenes too, so a later replacing load does not consider
        // lightings woken for an earlier one.
        auto woken = std::move(state.wokenLightings);
        state.wokenLightings.clear();
        if (mode != LoadMode::Replace) return;
        // Defaults come first, so a scene without an active lighting does not inherit the fog of
        // the scene before it.
        state.settings = RenderSettings{};
        for (HandleId id : woken) {
            // Ids are kept instead of pointers because a lighting may be gone by the time the load
            // ends. The scene check leaves out a lighting that belongs to another scene, and the
            // first match in wake order wins.
            auto* lighting = Ref<SceneLighting>::FromId(id).Get();
            if (lighting && lighting->IsActiveAndEnabled() &&
                lighting->GetGameObject().SceneId() == sceneId) {
                lighting->Apply();
                break;
            }
        }
    }
};

RenderingState& StateOf(Runtime* runtime) {
    if (!runtime) {
        // Without a runtime, settings and screen values go to one static state that lasts for the
        // whole process.
        static RenderingState detached;
        return detached;
    }
    auto* service = runtime->GetService<RenderingService>();
    if (!service) {
        // The service is created on first use if the runtime does not have one yet.
        auto made = std::make_unique<RenderingService>();
        service = made.get();
        runtime->AddService(std::move(made));
    }
    return service->state;
}

RenderingState& CurrentState() {
    return StateOf(Runtime::CurrentOrNull());
}

std::shared_ptr<Material> SharedOf(RenderingState& state, const MaterialRef& asset) {
    if (!asset) return nullptr;
    auto& slot = state.shared[asset.Get()];
    // The material is built from the asset only once. Later callers get the same object, so a
    // change made through it shows wherever it is shared.
    if (!slot) slot = std::make_shared<Material>(asset);
    return slot;
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

// ---- settings, quality, screen ----

RenderSettings& RenderSettings::Current() {
    // The reference points into the state of the current runtime. A scene load overwrites the
    // settings in place, so the reference then reads the new values, but it must not outlive that
    // runtime.
    return CurrentState().settings;
}

int QualitySettings::AntiAliasing() {
    return CurrentState().antiAliasing;
}

void QualitySettings::SetAntiAliasing(int samples) {
    // A refused count leaves the previous setting in force.
    if (samples != 0 && samples != 2 && samples != 4 && samples != 8) {
        Log::Error("anti-aliasing of " + std::to_string(samples) + " samples refused (0, 2, 4 or 8)");
        return;
    }
    CurrentState().antiAliasing = samples;
}

int Screen::Width() {
    return CurrentState().width;
}
int Screen::Height() {
    return CurrentState().height;
}
bool Screen::FullScreen() {
    return CurrentState().fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) {
        Log::Error("screen resolution " + std::to_string(width) + " x " + std::to_string(height) +
                   " refused");
        return;
    }
    RenderingState& s = CurrentState();
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
}

// ---- materials ----

Material::Material(const MaterialRef& source) : source_(source) {
    // An empty reference gives a material with default members, which MakeOwn's blank materials
    // have as well.
    if (!source) return;
    name_ = source->name;
    color_ = source->color;
    if (!source->texture.empty()) textures_[kMainTexture] = source->texture;
}

Material* Material::Shared(const MaterialRef& asset) {
    return SharedOf(CurrentState(), asset).get();
}

std::string Material::Texture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? std::string() : it->second;
}

void Material::SetTexture(const std::string& property, const std::string& texture) {
    textures_[property] = texture;
}

Vector2 Material::TextureOffset(const std::string& property) const {
    auto it = offsets_.find(property);
    return it == offsets_.end() ? Vector2{} : it->second;
}

void Material::SetTextureOffset(const std::string& property, Vector2 offset) {
    offsets_[property] = offset;
}

// ---- cameras ----

Camera* Camera::Main() {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    // Among several active cameras with the tag, the first that FindComponents returns wins. One
    // already marked for destruction is passed over.
    for (Camera* c : rt->FindComponents<Camera>())
        if (c->IsActiveAndEnabled() && !c->IsDestroyPending() && c->GetGameObject().CompareTag("MainCamera"))
            return c;
    return nullptr;
}

float Camera::Aspect() const {
    const RenderingState& s = StateOf(&GetRuntime());
    // The height cannot be zero: it starts at 720 and SetResolution refuses anything below 1. The
    // starting size gives 1280 / 720, about 1.78.
    return static_cast<float>(s.width) / static_cast<float>(s.height);
}

// Tests a rotated box against the six planes of the view volume, in camera space, where the camera
// looks along positive z. The test errs towards visible: a box beyond an edge of the volume can
// pass when no single plane has all its corners outside.
bool Camera::InView(Vector3 centre, Vector3 halfExtents, const Quaternion& rotation) const {
    // Written as a negated condition so that a NaN in the lens values also means not in view.
    if (!(_fieldOfView > 0 && _fieldOfView < 180 && _nearClip > 0 && _farClip > _nearClip)) return false;
    const Transform& t = GetTransform();
    const Quaternion toCamera = t.Rotation().Inverse();
    const Vector3 eye = t.Position();
    // ty and tx are the half height and half width of the view at distance 1. With a field of view
    // of 60 degrees and an aspect of 1.78, ty is about 0.577 and tx about 1.03, so at z = 10 a
    // point is in view up to x of about 10.3.
    const float ty = std::tan(_fieldOfView * 0.5f * kDegToRad);
    const float tx = ty * Aspect();

    Vector3 corners[8];
    int count = 0;
    // With zero extents all eight corners coincide, so one is enough.
    const bool point = halfExtents == Vector3{};
    for (int i = 0; i < (point ? 1 : 8); ++i) {
        // The three low bits of i choose the sign on each axis. For i = 5 the corner is (+x, -y,
        // +z).
        Vector3 local{(i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                      (i & 4) ? halfExtents.z : -halfExtents.z};
        corners[count++] = toCamera * (centre + rotation * local - eye);
    }
    // Each plane as a function that is positive outside; the box is out when every corner is outside one.
    auto allOutside = [&](auto outside) {
        for (int i = 0; i < count; ++i)
            if (!(outside(corners[i]) > 0)) return false;
        return true;
    };
    if (allOutside([&](Vector3 p) { return _nearClip - p.z; })) return false;
    if (allOutside([&](Vector3 p) { return p.z - _farClip; })) return false;
    if (allOutside([&](Vector3 p) { return p.x - tx * p.z; })) return false;
    if (allOutside([&](Vector3 p) { return -p.x - tx * p.z; })) return false;
    if (allOutside([&](Vector3 p) { return p.y - ty * p.z; })) return false;
    if (allOutside([&](Vector3 p) { return -p.y - ty * p.z; })) return false;
    return true;
}

// ---- renderers ----

void Renderer::Resolve() {
    if (resolved_) return;
    resolved_ = true;
    RenderingState& state = StateOf(&GetRuntime());
    // Slots are filled on first use, not at creation. An empty material reference still takes a
    // slot, with a null material, so slot indices match _materials.
    slots_.clear();
    for (const MaterialRef& m : _materials) slots_.push_back({SharedOf(state, m), false});
}

// Replaces a shared material with a private copy, so edits stay on this renderer. A slot that
// already has its copy keeps it, so repeated calls return the same object, and a null slot gets a
// blank material.
Renderer::Slot& Renderer::MakeOwn(Slot& slot) {
    if (!slot.own) {
        slot.material =
            slot.material ? std::make_shared<Material>(*slot.material) : std::make_shared<Material>();
        slot.own = true;
    }
    return slot;
}

Material* Renderer::SharedMaterial() {
    Resolve();
    // Once GetMaterial has run, the slot holds the private copy, and that copy is what this
    // returns.
    return slots_.empty() ? nullptr : slots_.front().material.get();
}

std::vector<Material*> Renderer::SharedMaterials() {
    Resolve();
    std::vector<Material*> out;
    for (auto& s : slots_) out.push_back(s.material.get());
    return out;
}

void Renderer::SetSharedMaterial(const MaterialRef& material) {
    // Resolving first matters: a Resolve that ran later would rebuild the slots from _materials
    // and lose this assignment.
    Resolve();
    if (slots_.empty()) slots_.emplace_back();
    slots_.front() = {SharedOf(StateOf(&GetRuntime()), material), false};
}

void Renderer::SetSharedMaterials(const std::vector<MaterialRef>& materials) {
    _materials = materials;
    // Clearing the flag forces a rebuild, which drops the private copies. Pointers from
    // GetMaterial must not be kept across this call.
    resolved_ = false;
    Resolve();
}

Material* Renderer::GetMaterial() {
    Resolve();
    if (slots_.empty()) slots_.emplace_back();
    return MakeOwn(slots_.front()).material.get();
}

std::vector<Material*> Renderer::GetMaterials() {
    Resolve();
    std::vector<Material*> out;
    for (auto& s : slots_) out.push_back(MakeOwn(s).material.get());
    return out;
}

bool Renderer::IsVisible() const {
    if (!IsActiveAndEnabled() || IsDestroyPending()) return false;
    const Transform& t = GetTransform();
    // The bounds are scaled, then halved: a mesh 2 wide at scale 3 has a half extent of 3. The box
    // is centred on the object's position.
    const Vector3 half = Abs(Scale(LocalBoundsSize(), t.LossyScale())) * 0.5f;
    for (Camera* c : GetRuntime().FindComponents<Camera>())
        if (c->IsActiveAndEnabled() && c->InView(t.Position(), half, t.Rotation())) return true;
    return false;
}

Vector3 MeshRenderer::LocalBoundsSize() const {
    // Without a filter or mesh the size is zero, and IsVisible then tests the position as a single
    // point.
    const MeshFilter* filter = GetGameObject().GetComponent<MeshFilter>();
    return filter && filter->_mesh ? filter->_mesh->bounds : Vector3{};
}

// ---- scene lighting ----

void SceneLighting::Apply() const {
    RenderSettings& s = StateOf(&GetRuntime()).settings;
    s.fog = _fog;
    s.fogMode = _fogMode;
    s.fogColor = _fogColor;
    s.fogStart = _fogStart;
    s.fogEnd = _fogEnd;
    s.fogDensity = _fogDensity;
    s.ambientLight = _ambientLight;
}

void SceneLighting::OnWake() {
    // Only recorded here. SceneLoaded decides after the whole scene is built, so the wake-up
    // itself changes no settings.
    StateOf(&GetRuntime()).wokenLightings.push_back(Id());
}

// ---- registration ----

std::unique_ptr<Service> CreateRenderingService() {
    return std::make_unique<RenderingService>();
}

namespace {
// The strings are the names that lookups compare, so renaming a C++ member does not change them,
// but changing a string does break a lookup by the old name.
const RegisterEnumType<FogMode> kFogMode(EngineTypes(), "FogMode",
                                         {{"Linear", static_cast<int>(FogMode::Linear)},
                                          {"Exponential", static_cast<int>(FogMode::Exponential)},
                                          {"ExponentialSquared",
                                           static_cast<int>(FogMode::ExponentialSquared)}});
const RegisterEnumType<LightKind> kLightKind(EngineTypes(), "LightKind",
                                             {{"Directional", static_cast<int>(LightKind::Directional)},
                                              {"Point", static_cast<int>(LightKind::Point)},
                                              {"Spot", static_cast<int>(LightKind::Spot)}});
const RegisterType<Camera> kCamera(EngineTypes(), "Camera", [](auto& type) {
    type.Field("_backgroundColor", &Camera::_backgroundColor)
        .Field("_fieldOfView", &Camera::_fieldOfView)
        .Field("_nearClip", &Camera::_nearClip)
        .Field("_farClip", &Camera::_farClip);
});
const RegisterType<Light> kLight(EngineTypes(), "Light", [](auto& type) {
    type.Field("_kind", &Light::_kind)
        .Field("_color", &Light::_color)
        .Field("_intensity", &Light::_intensity);
});
const RegisterType<MeshFilter> kMeshFilter(EngineTypes(), "MeshFilter",
                                           [](auto& type) { type.Field("_mesh", &MeshFilter::_mesh); });
const RegisterType<Renderer> kRenderer(EngineTypes(), "Renderer", [](auto& type) {
    type.Field("_materials", &Renderer::_materials).Field("_sortingOrder", &Renderer::_sortingOrder);
});
// Naming Renderer as the base lets field lookups on this type reach _materials and _sortingOrder,
// so they are not listed again.
const RegisterType<MeshRenderer, Renderer> kMeshRenderer(EngineTypes(), "MeshRenderer");
const RegisterType<SpriteRenderer, Renderer> kSpriteRenderer(EngineTypes(), "SpriteRenderer", [](auto& type) {
    type.Field("_sprite", &SpriteRenderer::_sprite).Field("_color", &SpriteRenderer::_color);
});
const RegisterType<SceneLighting> kSceneLighting(EngineTypes(), "SceneLighting", [](auto& type) {
    type.Field("_fog", &SceneLighting::_fog)
        .Field("_fogMode", &SceneLighting::_fogMode)
        .Field("_fogColor", &SceneLighting::_fogColor)
        .Field("_fogStart", &SceneLighting::_fogStart)
        .Field("_fogEnd", &SceneLighting::_fogEnd)
        .Field("_fogDensity", &SceneLighting::_fogDensity)
        .Field("_ambientLight", &SceneLighting::_ambientLight);
});
}  // namespace

}  // namespace engine
