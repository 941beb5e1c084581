// Physics: colliders, trigger volumes, rigid bodies, the character controller and ray casts.
//
// The physics service (PhysicsWorld) owns the simulation; components only tell it when they come and go.
// The rules, each kept in one place of the implementation:
//
// Which collider is what. A collider whose object and ancestors carry no enabled Rigidbody is static
// scenery: it follows its object wherever code puts it. Under a kinematic body it moves with the
// transform and pushes dynamic bodies; under a dynamic body the simulation moves it and writes the body
// object's pose after every step. A trigger collider never blocks anything, wherever it sits. Disabled
// colliders and colliders of inactive objects are not in the world.
//
// Shapes follow their object's position, rotation and lossy scale (a scale change resizes them):
// a box's size is scaled per axis, a sphere's radius by the largest axis scale, a capsule's height by the
// scale along its axis and its radius by the larger of the other two. Negative scales count by size.
// Box edges and corners are rounded by Bullet's collision margin (4 cm, less on small boxes).
// Content fields (sizes, centres, trigger flags, masses...) and layers may be changed by code at any time;
// the world picks them up at the next physics step or query.
//
// Layers 0..31 come from GameObject::Layer(); masks are bit sets (bit n = layer n). A ray cast tests a
// collider against the layer of the collider's own object. Layers do not filter contacts or triggers.
//
// Trigger volumes: a pair of a trigger and any other collider (static scenery and other triggers
// included) that overlaps exactly (the shapes meet, not just their bounding boxes) gets one enter in the
// step it starts, then one stay per later step, and one exit in the first step it no longer overlaps.
// Within a step exits go first, then enters, then stays, each in the order the colliders came into the
// world. Every enabled component of both objects is called, each with the other collider; components of
// an object whose destruction is pending get nothing. A collider that is disabled or whose object is
// deactivated leaves its pairs with an exit at the next step (it still exists then, so it can be handed
// over); a destroyed collider's pairs end without one (there is nothing left to hand over). A pair
// starts equally when a trigger is created, enabled or activated on top of a collider. Colliders on one
// object, or moved by one body, never pair with each other. The callbacks run inside the physics step,
// where Runtime::DeltaTime() reads the step length.
// A pair is tracked only while one of its two objects listens: carries a component, enabled or not, whose
// class overrides OnTriggerEnter, OnTriggerStay or OnTriggerExit (for a collider moved by a body, its own
// object counts, not the body's). Pairs nobody listens to cost no shape test. A listener that is added to
// an object already overlapping, or an object that gains one, gets an enter at the next step; a pair
// whose last listener is removed leaves with an exit, which no one is left to hear.
//
// The world is built afresh at every replacing scene load (the colliders that survive it are added
// again in the order they first came), so a run repeats exactly from a scene load on.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Runtime.h"

namespace engine {

// Layer masks: bit n is layer n. The default mask is every layer but 2, the layer of sensors that must
// not block sight or shots.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
// A ray cast "of unlimited length".
constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

class GameObject;
class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct ColliderEntry;
struct BodyEntry;
}  // namespace physics_detail

enum class ColliderShape { Box, Sphere, Capsule, Character };

class Collider : public Component {
  public:
    bool _isTrigger = false;
    Vector3 _center;  // in the object's own space
    // Marks the collider as navigation geometry built into the scene's navigation mesh: a walkable floor
    // or a static obstacle.
    bool _navigationFloor = false;
    bool _navigationObstacle = false;

    ~Collider() override;
    virtual ColliderShape Shape() const = 0;
    // The enabled rigid body that moves this collider: on its own object or the nearest ancestor with
    // one; null for static scenery.
    Rigidbody* AttachedRigidbody() const;
    // In a physics world now: enabled, on an active object, with a physics service in the runtime.
    bool InWorld() const { return entry_ != nullptr; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class CharacterController;
    physics_detail::ColliderEntry* entry_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

// A box collider added at run time fits the object's mesh (the MeshFilter's mesh bounds, centred on the
// object), or stays a unit box without a mesh. A size given in content is kept: the content loader marks
// it (see its DescribeType), and code that wants its own size sets `_size` after adding the box. The
// fit happens once, when the box first wakes, and only while `_size` still holds its default.
class BoxCollider : public Collider {
  public:
    Vector3 _size = Vector3::One();
    ColliderShape Shape() const override { return ColliderShape::Box; }
    bool SizeFromContent() const { return sizeFromContent_; }

  protected:
    void OnWake() override;

  private:
    friend void DescribeType(TypeBuilder<BoxCollider>&);
    bool sizeFromContent_ = false;
};

class SphereCollider : public Collider {
  public:
    float _radius = 0.5f;
    ColliderShape Shape() const override { return ColliderShape::Sphere; }
};

class CapsuleCollider : public Collider {
  public:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;  // 0 x, 1 y, 2 z
    ColliderShape Shape() const override { return ColliderShape::Capsule; }
};

// Force: continuous, the momentum changes by force x step length over the next physics step.
// Impulse: the momentum changes by the value itself, at the next physics step.
// Torques use the same modes for angular momentum.
enum class ForceMode { Force, Impulse };

class Rigidbody : public Component {
  public:
    float _mass = 1.0f;  // a mass of 0 or less is a content error and counts as 1
    bool _useGravity = true;
    bool _isKinematic = false;  // moved by its transform, pushes dynamic bodies, feels no force
    float _drag = 0.0f;         // fraction of linear speed lost per second (0..1)
    float _angularDrag = 0.05f;

    ~Rigidbody() override;

    // World axes; angular velocity in radians per second.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);

    // Forces and torques in world axes, or in the body object's own axes (the Relative forms). They wake
    // a sleeping body. A kinematic body, or one not in a world, ignores them.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // A body that has rested a while sleeps until something touches it, a force or a velocity is given.
    bool IsSleeping() const;
    void WakeUp();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    physics_detail::BodyEntry* entry_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    Vector3 velocity_;  // kept while the body is outside a world
    Vector3 angularVelocity_;
};

// What a character controller's last move touched.
enum CollisionFlags : uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4
};

// An upright capsule that code moves with collision: Move slides along what it touches, climbs steps up
// to `_stepOffset` and slopes up to `_slopeLimit`, keeps `_skinWidth` away from everything, and never
// passes through a collider however long the move. It is not pushed by the simulation; setting its
// object's position teleports it. It blocks dynamic bodies, enters triggers and is found by ray casts.
//
// The capsule stands along the world vertical whatever the object's rotation: its centre is the object's
// position plus `_center` (in the object's own space), its height is scaled by the object's vertical
// scale and its radius by the larger horizontal one. It does not collide with colliders of its own object
// or of objects below it. One left inside something (teleported there, or a body moved into it) is pushed
// out at its next move. A controller that is not in a world (disabled, inactive, or no physics service)
// does not move.
class CharacterController : public Collider {
  public:
    float _radius = 0.5f;
    float _height = 2.0f;
    float _stepOffset = 0.3f;
    float _slopeLimit = 45.0f;  // degrees from the horizontal
    float _skinWidth = 0.08f;

    ColliderShape Shape() const override { return ColliderShape::Character; }

    // Moves by a displacement with collide-and-slide; returns the CollisionFlags it touched.
    uint32_t Move(Vector3 displacement);
    // The last move ended standing on a walkable surface (not steeper than the slope limit).
    bool IsGrounded() const { return grounded_; }
    uint32_t LastCollisionFlags() const { return flags_; }
    // The net displacement made by Move during the latest frame that moved it, over that frame's time;
    // zero once a whole frame went by without a move.
    Vector3 Velocity() const;

  private:
    static constexpr uint64_t kNeverMoved = UINT64_MAX;
    bool grounded_ = false;
    uint32_t flags_ = kCollidedNone;
    uint64_t moveFrame_ = kNeverMoved;  // frame of the moves summed in moveSum_
    Vector3 moveSum_;
    float moveFrameTime_ = 0;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* object = nullptr;    // the object that carries the collider
    Rigidbody* rigidbody = nullptr;  // the body that moves it, if any
};

// The physics service. Fixed steps come from the runtime (RuntimeOptions::physicsStep).
class PhysicsWorld : public Service {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The nearest collider along the ray within maxDistance (kUnlimitedDistance for no limit) whose object's
    // layer is in the mask. Triggers are reported; a collider that contains the origin is not. Returns
    // false (and leaves `out` alone) when nothing is hit or the direction is zero.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& out);

    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);  // default (0, -9.81, 0)

    // While a batch is open, queries see the world as the first of them found it: it is brought in line
    // once instead of before every query. For a run of queries with nothing changed in between (the
    // soldier's fan of aim rays): the caller promises not to move or change colliders until it closes.
    // Batches nest; the outermost closes it.
    void BeginQueryBatch();
    void EndQueryBatch();

    // How many collider or body shapes trigger volumes have been tested against so far (after the
    // bounding boxes met and the pair was found worth testing): what the trigger rules cost.
    uint64_t TriggerShapeTests() const;

    void PhysicsStep(float step) override;
    void SceneLoaded(int sceneId, LoadMode mode) override;

    struct Impl;
    // The insides, declared only in engine/src: for the engine's own benchmark that sets the service's
    // queries beside plain Bullet queries in the same world.
    Impl& Internals() { return *impl_; }

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    std::unique_ptr<Impl> impl_;
};

// Shortcuts to the physics service of the current runtime.
class Physics {
  public:
    // False without a current runtime or physics service.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                        RaycastHit& out);
    // The default (0, -9.81, 0) without a service.
    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
};

// A query batch of the current runtime's physics service for the scope (PhysicsWorld::BeginQueryBatch);
// nothing without one. Physics::Raycast inside it goes to the same service.
class PhysicsQueryBatch {
  public:
    PhysicsQueryBatch();
    ~PhysicsQueryBatch();
    PhysicsQueryBatch(const PhysicsQueryBatch&) = delete;
    PhysicsQueryBatch& operator=(const PhysicsQueryBatch&) = delete;

  private:
    PhysicsWorld* world_;
};

}  // namespace engine
