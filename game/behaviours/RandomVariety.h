// Components that give repeated props (walls, obstacles, rubble, decals, sounds) their variety: each
// draws from the engine's random stream once, at creation or when enabled, and changes its own object's
// height, scale, position, material, mesh, sprite, first push or sound.
//
// Ranges: a whole number "from a to b" includes both ends; a float range may give either end. The
// lists they pick from are content: an empty list costs one error line and the step is skipped (with no
// draw), and an index given by a scene binding outside its list changes nothing.
#pragma once

#include <vector>

#include "core/SelfRemoving.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"

namespace game {

// One hundredth of a second after creation the object's height scale becomes a random value from 1 to
// 4 (x and z stay). Until then the object has its template's height.
class SetRandomHeight : public engine::Behaviour {
  public:
    // Reached as a delayed call by name.
    void ApplyRandomHeight();

  protected:
    void OnCreate() override;
};

// At creation the scale becomes (s, s, s), s a random value from `_minScale` to `_maxScale`.
class SetRandomScale : public engine::Behaviour {
  public:
    float _minScale = 1;
    float _maxScale = 1;

  protected:
    void OnCreate() override;
};

// At creation moves along its own x axis by a random value from -x to x of `_range` (y is not used).
class RandomTranslateWindow : public engine::Behaviour {
  public:
    engine::Vector2 _range{0, 0};

  protected:
    void OnCreate() override;
};

// At creation moves, in one move, along its own x axis by a random value from -x to x of `_range` and
// along its own z axis by one from -y to y (x drawn first).
class RandomTranslateXZ : public engine::Behaviour {
  public:
    engine::Vector2 _range{0, 0};

  protected:
    void OnCreate() override;
};

// At creation lifts its object along its own up axis by a random value from `_min` to `_max`; gone from
// the object 0.1 s later.
class RandomTranslateY : public SelfRemoving {
  public:
    float _min = 1;
    float _max = 2;

  protected:
    void OnCreate() override;
};

// Puts one of `_materialsToSet` on every renderer of `_meshRenderers` as its shared material: a random one
// at creation when `_setRandomOnStart`, or the one a scene binding names through SetMaterial. With
// `_setRandomOnStart` off nothing changes until SetMaterial; the `Index` set in the scene is not applied.
class SetRandomMaterial : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::Renderer>> _meshRenderers;
    std::vector<engine::MaterialRef> _materialsToSet;
    int Index = 0;  // the material in use
    bool _setRandomOnStart = true;

    void SetMaterial(int index);
    // Applies material `Index`; an `Index` outside the list changes nothing (one error line). Renderers
    // that are gone are passed over.
    void UpdateVisuals();

  protected:
    void OnCreate() override;
};

// At creation the mesh holder draws a random one of `_meshes`; gone from the object 0.1 s later.
class SetRandomMesh : public SelfRemoving {
  public:
    engine::Ref<engine::MeshFilter> _meshFilter;
    std::vector<engine::MeshRef> _meshes;

  protected:
    void OnCreate() override;
};

// At creation the sprite holder shows a random one of `_sprites`.
class SetRandomSprite : public engine::Behaviour {
  public:
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    std::vector<engine::SpriteRef> _sprites;

  protected:
    void OnCreate() override;
};

// A decal with a bloody twin: at creation it shows a random one of `_sprites`, and SetBloody (bound to a
// hit) swaps in the same entry of `_spritesBloody`. A twin that is missing (a shorter list, an empty
// entry) leaves the plain sprite in place, with one error line.
class RandomSprite : public engine::Behaviour {
  public:
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    std::vector<engine::SpriteRef> _sprites;
    std::vector<engine::SpriteRef> _spritesBloody;

    void SetBloody();
    int SpriteIndex() const { return spriteIndex; }

  protected:
    void OnCreate() override;

  private:
    int spriteIndex = -1;  // the sprite drawn; -1 before the draw or when there was nothing to draw
};

// At creation one push on `_rigidbody` in the body's own axes (a continuous force over the next physics
// step): x and y each a random whole number from -F to F - 1, z backwards, from -F down to -(2F - 1), so of
// a size F to 2F - 1; drawn x, y, z. F is `_force`, 0 to INT_MAX / 2; another value is refused with one error
// line.
class AddRandomForce : public engine::Behaviour {
  public:
    engine::Ref<engine::Rigidbody> _rigidbody;
    int _force = 0;

  protected:
    void OnCreate() override;
};

// Each time it is enabled, the sound source gets a random one of `_clips` and plays it.
class PlayRandomSound : public engine::Behaviour {
  public:
    std::vector<engine::SoundRef> _clips;
    engine::Ref<engine::AudioSource> _audioSource;

  protected:
    void OnEnable() override;
};

}  // namespace game
