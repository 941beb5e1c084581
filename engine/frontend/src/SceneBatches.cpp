/*
 * Gathers what the camera sees into a SceneFrame of instanced draw batches. CollectScene reads
 * camera, fog and light first, then culls meshes, sprites and particles against the camera and
 * turns each survivor into an InstanceData with a BatchKey. Opaque instances join any batch with
 * the same key, since their order is free. See-through ones are held back, sorted and merged only
 * with their neighbours, so that blending keeps its order.
 */
#include "frontend/SceneBatches.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "frontend/ParticleField.h"

namespace engine::frontend {

namespace {

// What instances must have in common to share one draw. Meshes compare by address, so two equal
// assets at different addresses do not batch.
struct BatchKey {
    const Asset* mesh;
    std::string texture;
    bool mirrored;
    bool unlit;
};

// Scales closer to zero than 1e-6, of either sign, count as 1e-6, so a flat sprite with z scale 0
// still gets finite normals.
float SafeInverse(float s) {
    const float a = std::fabs(s) < 1e-6f ? 1e-6f : s;
    return 1.0f / a;
}

InstanceData Instance(Vector3 position, const Quaternion& rotation, Vector3 scale, Color color,
                      Vector2 uvOffset) {
    InstanceData d{};
    const Mat4 m = Mat4::Trs(position, rotation, scale);
    // Normals need the inverse of the scale under the same rotation, or they would tilt off a
    // surface that is scaled unevenly. They are not unit length afterwards.
    const Mat4 n =
        Mat4::Trs({}, rotation, {SafeInverse(scale.x), SafeInverse(scale.y), SafeInverse(scale.z)});
    // Stored row by row, with the translation at indices 3, 7 and 11. The bottom row is left out
    // because it is constant for these matrices.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c) d.model[row * 4 + c] = m.At(row, c);
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) d.normal[row * 3 + c] = n.At(row, c);
    d.color[0] = color.r;
    d.color[1] = color.g;
    d.color[2] = color.b;
    d.color[3] = color.a;
    d.uvOffset[0] = uvOffset.x;
    d.uvOffset[1] = uvOffset.y;
    return d;
}

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

bool SameKey(const DrawBatch& b, const BatchKey& key) {
    return b.mesh == key.mesh && b.texture == key.texture && b.mirrored == key.mirrored &&
           b.unlit == key.unlit;
}

void AddOpaque(std::vector<DrawBatch>& batches, const BatchKey& key, const InstanceData& instance) {
    for (DrawBatch& b : batches)
        if (SameKey(b, key)) {
            b.instances.push_back(instance);
            return;
        }
    batches.push_back({key.mesh, key.texture, key.mirrored, key.unlit, {instance}});
}

struct SeeThroughItem {
    int sortingOrder;
    float distance;
    BatchKey key;
    InstanceData instance;
};

}  // namespace

// One static asset, so its address stays the same and all sprites and particles can match on it in
// SameKey.
const Asset& SpriteQuadMesh() {
    static const Asset quad = [] {
        Asset a;
        a.name = "SpriteQuad";
        a.kind = AssetKind::Mesh;
        a.bounds = {1, 1, 0};
        return a;
    }();
    return quad;
}

size_t SceneFrame::Instances() const {
    size_t n = 0;
    for (const auto* list : {&opaque, &seeThrough})
        for (const DrawBatch& b : *list) n += b.instances.size();
    return n;
}

Camera* ViewCamera(Runtime& runtime) {
    if (Camera* main = Camera::Main()) return main;
    for (Camera* c : runtime.FindComponents<Camera>())
        if (c->Enabled()) return c;
    return nullptr;
}

// p is measured from the centre of the view, with -1 and 1 at its edges. At a field of view of 90
// degrees and aspect 2, (1, 0) gives (2, 0, 1) before rotation and normalizing.
Vector3 RayDirection(const SceneFrame& frame, Vector2 p) {
    const float h = std::tan(frame.fieldOfView * kDegToRad * 0.5f);
    return (frame.cameraRotation * Vector3{p.x * h * frame.aspect, p.y * h, 1}).Normalized();
}

// Gives a sprite name the same pastel colour on each run by hashing it to a hue. The hue is split
// into six sectors of 60 degrees; a hash remainder of 90 gives 1.5, so sector 1 with green
// strongest. Channels stay between 0.5225 and 0.95.
Color SpriteTint(const std::string& spriteName) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : spriteName) h = (h ^ c) * 16777619u;
    const float hue = static_cast<float>(h % 360u) / 60.0f;
    const float s = 0.45f, v = 0.95f;
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, 1};
}

SceneFrame CollectScene(Runtime& runtime, float aspect, const ParticleField* particles) {
    SceneFrame frame;
    Camera* camera = ViewCamera(runtime);
    // Without a camera the frame goes back with its defaults and no batches.
    if (!camera) return frame;
    frame.hasCamera = true;
    const Transform& ct = camera->GetTransform();
    frame.cameraPosition = ct.Position();
    frame.cameraRotation = ct.Rotation();
    frame.view = Mat4::View(frame.cameraPosition, frame.cameraRotation);
    frame.projection =
        Mat4::Perspective(camera->FieldOfView(), aspect, camera->NearClip(), camera->FarClip());
    frame.fieldOfView = camera->FieldOfView();
    frame.aspect = aspect;
    frame.background = camera->BackgroundColor();
    frame.fog = RenderSettings::Current();
    frame.ambient = frame.fog.ambientLight;
    for (Light* light : runtime.FindComponents<Light>()) {
        // Only the first enabled directional light counts; its intensity is multiplied into the
        // colour.
        if (!light->Enabled() || light->_kind != LightKind::Directional) continue;
        frame.lightDirection = light->GetTransform().Forward();
        const Color c = light->GetColor();
        const float i = light->Intensity();
        frame.lightColor = {c.r * i, c.g * i, c.b * i, 1};
        break;
    }

    std::vector<SeeThroughItem> seeThrough;
    // Sorting order and distance matter only to see-through items; opaque ones drop both.
    auto place = [&](const BatchKey& key, int order, Vector3 position, const InstanceData& instance,
                     bool opaque) {
        if (opaque)
            AddOpaque(frame.opaque, key, instance);
        else
            seeThrough.push_back({order, Distance(position, frame.cameraPosition), key, instance});
    };

    for (MeshRenderer* r : runtime.FindComponents<MeshRenderer>()) {
        if (!r->Enabled()) continue;
        const GameObject& object = r->GetGameObject();
        const auto* filter = object.GetComponent<MeshFilter>();
        if (!filter || !filter->SharedMesh()) continue;
        const Asset* mesh = filter->SharedMesh().Get();
        const Transform& t = object.GetTransform();
        const Vector3 position = t.Position(), scale = t.LossyScale();
        const Quaternion rotation = t.Rotation();
        // A negative scale would give negative extents, hence Abs. The half size goes in
        // unrotated, with the rotation passed separately.
        if (!camera->InView(position, Abs(Scale(mesh->bounds, scale)) * 0.5f, rotation)) {
            ++frame.culled;
            continue;
        }
        const Material* material = r->SharedMaterial();
        const Color color = material ? material->GetColor() : Color{};
        const std::string texture = material ? material->MainTexture() : "";
        const Vector2 offset = material ? material->TextureOffset() : Vector2{};
        // An odd number of negative axes turns the triangle winding round, so such instances need
        // a batch of their own. Scale (-1, -1, 1) gives 1 and is not mirrored.
        const bool mirrored = scale.x * scale.y * scale.z < 0;
        place({mesh, texture, mirrored, false}, r->SortingOrder(), position,
              Instance(position, rotation, scale, color, offset), color.a >= 1);
    }

    for (SpriteRenderer* r : runtime.FindComponents<SpriteRenderer>()) {
        if (!r->Enabled() || !r->Sprite()) continue;
        const Transform& t = r->GetGameObject().GetTransform();
        const Vector3 position = t.Position(), scale = t.LossyScale();
        const Quaternion rotation = t.Rotation();
        if (!camera->InView(position, Abs(Vector3{scale.x, scale.y, 0}) * 0.5f, rotation)) {
            ++frame.culled;
            continue;
        }
        const Color color = Times(SpriteTint(r->Sprite().Name()), r->GetColor());
        // Sprites take the see-through path even at full alpha, so their sorting order is
        // honoured.
        place({&SpriteQuadMesh(), "", false, true}, r->SortingOrder(), position,
              Instance(position, rotation, scale, color, {}), false);
    }

    if (particles) {
        const Vector3 size{ParticleField::kSize, ParticleField::kSize, ParticleField::kSize};
        for (const Particle& p : particles->Particles()) {
            if (!camera->InView(p.position)) continue;
            // The camera's rotation keeps the quad facing the viewer. Particles go in as opaque
            // whatever their alpha, and those out of view are not added to culled.
            AddOpaque(frame.opaque, {&SpriteQuadMesh(), "", false, true},
                      Instance(p.position, frame.cameraRotation, size, p.color, {}));
        }
    }

    std::stable_sort(seeThrough.begin(), seeThrough.end(),
                     [](const SeeThroughItem& a, const SeeThroughItem& b) {
                         // Lower sorting orders come first, and within one order the farthest
                         // first: the distances are swapped between the two sides to reverse that
                         // part. Ties keep the order in which they were collected.
                         return std::tie(a.sortingOrder, b.distance) < std::tie(b.sortingOrder, a.distance);
                     });
    for (SeeThroughItem& item : seeThrough) {
        // Only the last batch may take the item. Keys A, A, B, A make three batches, because
        // moving the final A into the first would draw it before B.
        if (!frame.seeThrough.empty()) {
            DrawBatch& last = frame.seeThrough.back();
            if (SameKey(last, item.key)) {
                last.instances.push_back(item.instance);
                continue;
            }
        }
        frame.seeThrough.push_back(
            {item.key.mesh, item.key.texture, item.key.mirrored, item.key.unlit, {item.instance}});
    }
    return frame;
}

}  // namespace engine::frontend
