/*
 * Varies props by drawing random numbers and writing the result to the object's transform,
 * renderers, mesh, rigid body or sound source. SetRandomHeight puts its draw off through a delayed
 * call, and PlayRandomSound draws anew at each enabling; the others draw in OnCreate. List picks
 * go through RandomEntry, whose negative result means that there is no entry to use.
 * SetRandomMaterial and RandomSprite keep the drawn index, because UpdateVisuals and SetBloody
 * work from it later.
 */
#include "behaviours/RandomVariety.h"

#include "GameTypes.h"

#include <climits>
#include <string>

#include "core/RandomPick.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace game {

namespace {
using engine::Random;

// A random value from -extent to extent.
float Spread(float extent) {
    // An extent of 2 gives a value between -2 and 2; an extent of 0 gives 0, so that axis does not
    // move.
    return Random::Range(-extent, extent);
}

// Shows a random one of `sprites` on the holder; the index drawn, or -1 for an empty list.
int ShowRandomSprite(const engine::Component& owner, const engine::Ref<engine::SpriteRenderer>& holder,
                     const std::vector<engine::SpriteRef>& sprites) {
    // Both callers keep their list in a field called _sprites, so the fixed name fits either one.
    const int i = RandomEntry(owner, "_sprites", sprites.size());
    if (i >= 0)
        if (engine::SpriteRenderer* renderer = holder.Get())
            renderer->SetSprite(sprites[static_cast<size_t>(i)]);
    // The index goes back even when the holder is gone, so an index of 0 or more does not prove
    // that a sprite was shown.
    return i;
}
}  // namespace

// ---- placement ----

void SetRandomHeight::OnCreate() {
    Invoke(&SetRandomHeight::ApplyRandomHeight, 0.01f);
}

void SetRandomHeight::ApplyRandomHeight() {
    engine::Vector3 scale = GetTransform().LocalScale();
    // The draw replaces the height scale and does not multiply it: a template height of 2 and a
    // draw of 3 give 3, not 6.
    scale.y = Random::Range(1.0f, 4.0f);
    GetTransform().SetLocalScale(scale);
}

void SetRandomScale::OnCreate() {
    // One draw serves all three axes, so an uneven template scale such as (1, 2, 1) is lost and
    // the object becomes evenly scaled.
    const float s = Random::Range(_minScale, _maxScale);
    GetTransform().SetLocalScale({s, s, s});
}

void RandomTranslateWindow::OnCreate() {
    GetTransform().Translate({Spread(_range.x), 0, 0}, engine::Space::Self);
}

void RandomTranslateXZ::OnCreate() {
    const float x = Spread(_range.x);
    // The second component of _range is the reach along z: a _range of (3, 5) moves the object up
    // to 3 either way on x and up to 5 on z.
    const float z = Spread(_range.y);
    GetTransform().Translate({x, 0, z}, engine::Space::Self);
}

void RandomTranslateY::OnCreate() {
    // The bounds are used as they stand, not mirrored around zero as in Spread: the defaults 1 and
    // 2 always lift, and negative bounds would lower the object.
    GetTransform().Translate({0, Random::Range(_min, _max), 0}, engine::Space::Self);
    Invoke(&SelfRemoving::RemoveSelf, 0.1f);
}

void AddRandomForce::OnCreate() {
    const int f = _force;
    // 2F must still be a whole number the integer range can take.
    if (f < 0 || f > INT_MAX / 2) {
        engine::Log::Error("AddRandomForce on \"" + Name() + "\": _force must be 0 to " +
                           std::to_string(INT_MAX / 2) + ", not " + std::to_string(f) + "; no push");
        return;
    }
    // With a _force of 3, x and y each come from -3 to 2, and z is -3, -4 or -5. All three draws
    // are made before the body is looked up, so a missing body uses up as many random numbers as a
    // present one.
    const int x = Random::Range(-f, f);
    const int y = Random::Range(-f, f);
    // Backwards, from -F (included) toward -2F (not reached), the way the integer range treats its bounds.
    const int z = -Random::Range(f, 2 * f);
    if (engine::Rigidbody* body = _rigidbody.Get())
        body->AddRelativeForce({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}

// ---- look ----

void SetRandomMaterial::OnCreate() {
    if (!_setRandomOnStart) return;
    const int i = RandomEntry(*this, "_materialsToSet", _materialsToSet.size());
    if (i < 0) return;
    // Index is written only after a successful draw; with an empty list it keeps the value set in
    // the scene.
    Index = i;
    UpdateVisuals();
}

void SetRandomMaterial::SetMaterial(int index) {
    Index = index;
    UpdateVisuals();
}

void SetRandomMaterial::UpdateVisuals() {
    // The range check belongs here and not in SetMaterial, because UpdateVisuals can also be
    // called by its registered name and Index is a scene field that may hold any number.
    if (!IndexInList(*this, "_materialsToSet", Index, _materialsToSet.size())) return;
    const engine::MaterialRef& material = _materialsToSet[static_cast<size_t>(Index)];
    // An empty entry in the list is passed over, so the renderers keep the material they have.
    if (!material) return;
    for (const engine::Ref<engine::Renderer>& ref : _meshRenderers)
        if (engine::Renderer* renderer = ref.Get()) renderer->SetSharedMaterial(material);
}

void SetRandomMesh::OnCreate() {
    const int i = RandomEntry(*this, "_meshes", _meshes.size());
    if (i >= 0)
        if (engine::MeshFilter* filter = _meshFilter.Get())
            filter->SetSharedMesh(_meshes[static_cast<size_t>(i)]);
    // The removal is scheduled whether or not a mesh was set, so an empty list or a missing filter
    // does not keep the component alive.
    Invoke(&SelfRemoving::RemoveSelf, 0.1f);
}

void SetRandomSprite::OnCreate() {
    ShowRandomSprite(*this, _spriteRenderer, _sprites);
}

void RandomSprite::OnCreate() {
    // Kept for SetBloody, which pairs the lists by position: sprite 2 of _sprites belongs with
    // entry 2 of _spritesBloody.
    spriteIndex = ShowRandomSprite(*this, _spriteRenderer, _sprites);
}

void RandomSprite::SetBloody() {
    if (spriteIndex < 0) return;  // nothing was drawn: there is no twin to look for
    engine::SpriteRenderer* renderer = _spriteRenderer.Get();
    if (!renderer) return;
    // The test above has ruled out -1, which this cast would turn into a huge unsigned number.
    const auto i = static_cast<size_t>(spriteIndex);
    if (i < _spritesBloody.size() && _spritesBloody[i]) {
        renderer->SetSprite(_spritesBloody[i]);
        return;
    }
    engine::Log::Error("RandomSprite on \"" + Name() + "\": no bloody twin for sprite " +
                       std::to_string(spriteIndex) + " in _spritesBloody, the plain sprite stays");
    // Sets the drawn sprite again, so the holder ends up on it even if another sprite was put
    // there since creation.
    if (i < _sprites.size()) renderer->SetSprite(_sprites[i]);
}

// Hiding and showing the object draws again; draws do not depend on earlier ones, so the same clip
// may come twice in a row.
void PlayRandomSound::OnEnable() {
    const int i = RandomEntry(*this, "_clips", _clips.size());
    if (i < 0) return;
    engine::AudioSource* source = _audioSource.Get();
    if (!source) return;
    // The clip has to be in place before Play, or the source would start with the one it held
    // before.
    source->SetClip(_clips[static_cast<size_t>(i)]);
    source->Play();
}

namespace {
const GameType<SetRandomHeight> kSetRandomHeightType("SetRandomHeight", [](auto& type) {
    // The delayed call finds the method by this name, so the entry has to stay in step with the
    // method.
    type.Method("ApplyRandomHeight", &SetRandomHeight::ApplyRandomHeight);
});
const GameType<SetRandomScale> kSetRandomScaleType("SetRandomScale", [](auto& type) {
    type.Field("_minScale", &SetRandomScale::_minScale).Field("_maxScale", &SetRandomScale::_maxScale);
});
const GameType<RandomTranslateWindow> kRandomTranslateWindowType("RandomTranslateWindow", [](auto& type) {
    type.Field("_range", &RandomTranslateWindow::_range);
});
const GameType<RandomTranslateXZ> kRandomTranslateXZType("RandomTranslateXZ", [](auto& type) {
    type.Field("_range", &RandomTranslateXZ::_range);
});
const GameType<RandomTranslateY, SelfRemoving> kRandomTranslateYType("RandomTranslateY", [](auto& type) {
    type.Field("_min", &RandomTranslateY::_min).Field("_max", &RandomTranslateY::_max);
});
const GameType<SetRandomMaterial> kSetRandomMaterialType("SetRandomMaterial", [](auto& type) {
    type.Field("_meshRenderers", &SetRandomMaterial::_meshRenderers)
        .Field("_materialsToSet", &SetRandomMaterial::_materialsToSet)
        .Field("Index", &SetRandomMaterial::Index)
        .Field("_setRandomOnStart", &SetRandomMaterial::_setRandomOnStart)
        .Method("SetMaterial", &SetRandomMaterial::SetMaterial)
        .Method("UpdateVisuals", &SetRandomMaterial::UpdateVisuals);
});
const GameType<SetRandomMesh, SelfRemoving> kSetRandomMeshType("SetRandomMesh", [](auto& type) {
    type.Field("_meshFilter", &SetRandomMesh::_meshFilter).Field("_meshes", &SetRandomMesh::_meshes);
});
const GameType<SetRandomSprite> kSetRandomSpriteType("SetRandomSprite", [](auto& type) {
    type.Field("_spriteRenderer", &SetRandomSprite::_spriteRenderer)
        .Field("_sprites", &SetRandomSprite::_sprites);
});
// spriteIndex is left out of the registered fields, so it starts at -1 and gets its value from the
// draw.
const GameType<RandomSprite> kRandomSpriteType("RandomSprite", [](auto& type) {
    type.Field("_spriteRenderer", &RandomSprite::_spriteRenderer)
        .Field("_sprites", &RandomSprite::_sprites)
        .Field("_spritesBloody", &RandomSprite::_spritesBloody)
        .Method("SetBloody", &RandomSprite::SetBloody);
});
const GameType<AddRandomForce> kAddRandomForceType("AddRandomForce", [](auto& type) {
    type.Field("_rigidbody", &AddRandomForce::_rigidbody).Field("_force", &AddRandomForce::_force);
});
const GameType<PlayRandomSound> kPlayRandomSoundType("PlayRandomSound", [](auto& type) {
    type.Field("_clips", &PlayRandomSound::_clips).Field("_audioSource", &PlayRandomSound::_audioSource);
});
}  // namespace

}  // namespace game
