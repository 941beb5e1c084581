// Physics: colliders, trigger volumes, rigid bodies, the character controller and ray casts.
//
// (Skeleton: the collider shapes' content fields are fixed here so that navigation can read floor and
// obstacle geometry; the physics service fills in the behaviour.)
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Layer masks: bit n is layer n. The default mask is every layer but 2, the layer of sensors that must
// not block sight or shots.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

class Collider : public Component {
public:
    bool _isTrigger = false;
    Vector3 _center;  // in the object's own space
    // Marks the collider as navigation geometry built into the scene's navigation mesh: a walkable floor
    // or a static obstacle.
    bool _navigationFloor = false;
    bool _navigationObstacle = false;
};

class BoxCollider : public Collider {
public:
    Vector3 _size = Vector3::One();
};

class SphereCollider : public Collider {
public:
    float _radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;  // 0 x, 1 y, 2 z
};

}  // namespace engine
