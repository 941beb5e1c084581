// The physics service's insides, shared by Physics.cpp (components, world, triggers, ray casts) and
// PhysicsCharacter.cpp (the character controller's sweeps). Bullet stays behind this header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Physics.h"

namespace engine::physics_detail {

// Bullet filter groups name what kind of collision object it is; a mask lists the kinds it pairs with in
// the broadphase. Static scenery pairs only with dynamic bodies (static-static pairs would cost for
// nothing), triggers pair with nothing (their overlaps are found by contact tests of their own), and
// every kind lists the query bit so that ray casts and sweeps, which carry it as their group, see it.
enum Group : int {
    kStaticGroup = 1 << 0,
    kKinematicGroup = 1 << 1,
    kDynamicGroup = 1 << 2,
    kTriggerGroup = 1 << 3,
    kCharacterGroup = 1 << 4,
    kQueryGroup = 1 << 5,
};
constexpr int kAllKinds = kStaticGroup | kKinematicGroup | kDynamicGroup | kTriggerGroup | kCharacterGroup;
constexpr int kSolidKinds = kStaticGroup | kKinematicGroup | kDynamicGroup | kCharacterGroup;

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Quaternion& q, Vector3 p) {
    return btTransform(ToBt(q), ToBt(p));
}

// What a collider is in the world.
enum class Role { None, Static, Trigger, Part, Character };

// A collider's shape after scaling; a change of any of these rebuilds the Bullet shape.
struct Dimensions {
    ColliderShape shape = ColliderShape::Box;
    Vector3 halfExtents;  // boxes
    float radius = 0;     // spheres, capsules, characters
    float height = 0;     // capsules and characters: end to end
    int axis = 1;         // capsules
    bool operator==(const Dimensions&) const = default;
};

struct BodyEntry;

// Content fields bit for bit, as the world last read them. Plain fields tell no one when code changes
// them, so every step and query compares these (a few words per collider) instead of reading everything
// again; only a collider or body whose bits differ is looked at further.
struct FieldBits {
    uint32_t w[8] = {};
};

// Tags in btCollisionObject::getUserIndex(), saying what its user pointer is.
enum UserKind : int { kUserCollider = 1, kUserBody = 2 };

struct ColliderEntry {
    uint64_t seq = 0;  // order of arrival: the order of everything the world does with colliders
    Collider* collider = nullptr;
    HandleId id;
    ColliderShape kind = ColliderShape::Box;  // the collider's class: fixed for its life
    Role role = Role::None;
    BodyEntry* owner = nullptr;  // the body that moves it (parts, and triggers or characters under a body)
    int childIndex = -1;         // parts: index in the owner's compound
    Dimensions dims;
    bool haveDims = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static, trigger and character roles
    bool inWorld = false;
    bool dirty = true;  // its own collision object needs building
    int layer = 0;
    // The shape's pose: world for own objects, relative to the owner for parts; and what it came from.
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;   // the object's lossy scale
    Vector3 center;  // the collider's `_center`
    FieldBits fields;
};

struct BodyEntry {
    uint64_t seq = 0;
    Rigidbody* rigidbody = nullptr;
    HandleId id;
    GameObject* object = nullptr;
    std::vector<ColliderEntry*> parts;  // in arrival order, which is the compound's child order
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // for a body without solid colliders
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool dirty = true;  // needs (re)building: parts, shapes, mass or kind changed
    bool badMassReported = false;
    // The settings it was built with.
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0, angularDrag = 0;
    uint32_t layerBits = 0;  // layers of its parts, for a quick test in ray casts
    FieldBits fields;
    // The object's pose as last synced to or from the body.
    Vector3 position;
    Quaternion rotation;
    btTransform written = btTransform::getIdentity();  // the body transform last written to the object
    // Forces waiting for the next step.
    Vector3 force, torque, impulse, angularImpulse;
};

struct SweepHit {
    bool hit = false;
    float distance = 0;  // along the sweep, to first contact
    Vector3 normal;      // the surface's, facing the swept shape
    Vector3 point;
    const ColliderEntry* what = nullptr;
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
    using ColliderEntry = physics_detail::ColliderEntry;
    using BodyEntry = physics_detail::BodyEntry;

    Impl();
    ~Impl();

    // ---- membership (from component callbacks) ----
    void AddCollider(PhysicsWorld& owner, Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(PhysicsWorld& owner, Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // Brings the collision objects in line with their objects: those whose transform (or an ancestor's,
    // or the layer) changed since the last sync or whose content fields changed, and every one after a
    // collider or body came or went. Runs before every step and query.
    void Sync();
    // Sync() for a query: inside a query batch only the first query of the batch syncs.
    void SyncForQuery();
    int queryBatchDepth = 0;
    bool queryBatchSynced = false;
    void Step(float step);
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& out);
    void RebuildWorld();
    void SetGravity(Vector3 g);

    // ---- for the character controller ----
    // Sweeps a convex shape (upright) from `from` along `direction` (unit) for `distance`, against solid
    // colliders other than those of `self`'s object and objects below it.
    physics_detail::SweepHit Sweep(const btConvexShape& shape, Vector3 from, Vector3 direction,
                                   float distance, const GameObject& self) const;
    // A short ray against the same colliders; false when it hits nothing.
    bool ProbeRay(Vector3 from, Vector3 to, const GameObject& self, Vector3& normal) const;
    void PlaceCharacter(ColliderEntry& entry, Vector3 center);

    // The collider behind a Bullet hit (a compound reports its child's index).
    const ColliderEntry* Resolve(const btCollisionObject* object, int childIndex) const;
    bool Excluded(const ColliderEntry& entry, const GameObject& self) const;
    // World transform of a collider's shape.
    btTransform ShapeTransform(const ColliderEntry& entry) const;
    bool Contains(const ColliderEntry& entry, Vector3 point) const;

    // ---- internals ----
    void CreateWorld();
    void TearDownWorld();
    // `moved`: some transform (or who belongs to which body) may have changed since the last sync.
    void SyncBody(BodyEntry& body, bool moved);
    void SyncCollider(ColliderEntry& entry, bool moved);
    void BuildBody(BodyEntry& body);
    void BuildObject(ColliderEntry& entry);
    void Detach(ColliderEntry& entry);
    void RemoveFromWorld(BodyEntry& body);
    BodyEntry* OwnerOf(const GameObject& object) const;
    void ApplyForces();
    void WriteBack();
    void Triggers();

    Vector3 gravity{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    uint64_t nextSeq = 1;
    // The transform change count (Transform::ChangeCount) everything was last brought in line with.
    uint64_t seenChanges = 0;
    bool membershipChanged = true;
    std::map<uint64_t, std::unique_ptr<ColliderEntry>> colliders;
    std::map<uint64_t, std::unique_ptr<BodyEntry>> bodies;
    // The same in arrival order, for the loops that run on every step and query; rebuilt on membership
    // changes.
    std::vector<ColliderEntry*> colliderOrder;
    std::vector<BodyEntry*> bodyOrder;
    // Lookups only (never iterated, so pointer order cannot leak into results).
    std::unordered_map<const GameObject*, BodyEntry*> bodyByObject;
    // Shapes replaced while a compound may still point at them; freed once bodies are rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> retired;

    // Trigger pairs overlapping at the last step, sorted by the arrival order of the two colliders.
    struct Pair {
        uint64_t first, second;  // the colliders' arrival order, lower first
        HandleId a, b;           // the colliders, lower arrival first
    };
    std::vector<Pair> pairs;
    uint64_t triggerShapeTests = 0;  // PhysicsWorld::TriggerShapeTests
};

}  // namespace engine
