// The physics service on Bullet: colliders, rigid bodies, trigger volumes and ray casts. The character
// controller's moves are in PhysicsCharacter.cpp. The rules themselves are stated in Physics.h.
#include "engine/Physics.h"

#include "EngineTypeList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "PhysicsInternal.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Rendering.h"

namespace engine {

using namespace physics_detail;

namespace {

// Shapes thinner than this are thickened to it: Bullet cannot hold a box or sphere of no size.
constexpr float kMinSize = 1e-4f;
// Bullet's default collision margin, kept inside boxes; small boxes get a proportionally smaller one.
constexpr float kBoxMargin = 0.04f;
// Rest thresholds (linear m/s, angular rad/s); Bullet's own (0.8, 1.0) put slow rolls to sleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Inertia of a body without solid colliders: that of a sphere of this radius.
constexpr float kPlaceholderRadius = 0.5f;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxOf(float a, float b) {
    return a > b ? a : b;
}
float AxisOf(Vector3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// SyncCollider calls this only before an entry has its first dimensions, so a bad value does not
// repeat its line at every sync. DimensionsOf applies the fallbacks named in these messages.
void ReportBadFields(const Collider& c) {
    const std::string where = "\"" + c.Name() + "\": ";
    switch (c.Shape()) {
        case ColliderShape::Box: {
            Vector3 s = static_cast<const BoxCollider&>(c)._size;
            if (s.x < 0 || s.y < 0 || s.z < 0)
                Log::Error(where + "BoxCollider._size is negative; its size counts");
            break;
        }
        case ColliderShape::Sphere:
            if (static_cast<const SphereCollider&>(c)._radius < 0)
                Log::Error(where + "SphereCollider._radius is negative; its size counts");
            break;
        case ColliderShape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            if (k._radius < 0 || k._height < 0)
                Log::Error(where + "CapsuleCollider size is negative; its size counts");
            if (k._direction < 0 || k._direction > 2)
                Log::Error(where + "CapsuleCollider._direction " + std::to_string(k._direction) +
                           " is not 0, 1 or 2; it stands along y");
            break;
        }
        case ColliderShape::Character: {
            auto& k = static_cast<const CharacterController&>(c);
            if (k._radius < 0 || k._height < 0)
                Log::Error(where + "CharacterController size is negative; its size counts");
            break;
        }
    }
}

// The scaling rule of Physics.h, in one place.
Dimensions DimensionsOf(const Collider& c, ColliderShape kind, Vector3 lossyScale) {
    // A mirrored (negative) scale gives the same size as its positive twin.
    Vector3 s = Abs(lossyScale);
    Dimensions d;
    d.shape = kind;
    switch (kind) {
        case ColliderShape::Box: {
            // Size (2,1,1) under scale (3,1,1) gives half extents (3, 0.5, 0.5).
            Vector3 h = Scale(Abs(static_cast<const BoxCollider&>(c)._size), s) * 0.5f;
            d.halfExtents = {MaxOf(h.x, kMinSize), MaxOf(h.y, kMinSize), MaxOf(h.z, kMinSize)};
            break;
        }
        case ColliderShape::Sphere:
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 under
            // (1,2,1) becomes 1.
            d.radius =
                MaxOf(std::fabs(static_cast<const SphereCollider&>(c)._radius) * MaxOf(s.x, MaxOf(s.y, s.z)),
                      kMinSize);
            break;
        case ColliderShape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            d.axis = (k._direction >= 0 && k._direction <= 2) ? k._direction : 1;
            // The radius follows the larger of the two axes across the capsule, while the height
            // follows the axis it stands along.
            float across = d.axis == 0 ? MaxOf(s.y, s.z) : (d.axis == 1 ? MaxOf(s.x, s.z) : MaxOf(s.x, s.y));
            d.radius = MaxOf(std::fabs(k._radius) * across, kMinSize);
            // Height includes both caps and cannot drop below them: radius 0.5 with height 0.6
            // gives height 1, a plain sphere. MakeShape relies on this, since it subtracts the
            // caps and must not get a negative length.
            d.height = MaxOf(std::fabs(k._height) * AxisOf(s, d.axis), 2 * d.radius);
            break;
        }
        case ColliderShape::Character: {
            auto& k = static_cast<const CharacterController&>(c);
            d.axis = 1;
            d.radius = MaxOf(std::fabs(k._radius) * MaxOf(s.x, s.z), kMinSize);
            d.height = MaxOf(std::fabs(k._height) * s.y, 2 * d.radius);
            break;
        }
    }
    return d;
}

std::unique_ptr<btCollisionShape> MakeShape(const Dimensions& d) {
    switch (d.shape) {
        case ColliderShape::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
            float smallest = std::min(d.halfExtents.x, std::min(d.halfExtents.y, d.halfExtents.z));
            // A smallest half extent of 0.1 gets a margin of 0.02; from 0.2 upwards the full 0.04
            // applies.
            box->setMargin(std::min(kBoxMargin, smallest * 0.2f));
            return box;
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(d.radius);
        case ColliderShape::Capsule: {
            // Bullet's capsule height counts only the part between the caps: height 2 with radius
            // 0.5 passes 1.
            float cylinder = d.height - 2 * d.radius;
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(d.radius, cylinder);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, cylinder);
            return std::make_unique<btCapsuleShape>(d.radius, cylinder);
        }
        case ColliderShape::Character:
            return std::make_unique<btCapsuleShape>(d.radius, d.height - 2 * d.radius);
    }
    return nullptr;
}

// The pose of `o`'s frame relative to the body object's (position and rotation; `s` is its scale),
// composed from the local transforms in between, so that it does not drift with the body's world pose.
void ComposeBelow(const GameObject& bodyObject, const GameObject& o, Vector3& p, Quaternion& r, Vector3& s) {
    const GameObject* parent = o.GetTransform().Parent();
    // The recursion ends at the body's own object, whose frame is the origin. Its full world scale
    // is still handed down, because the Bullet body carries only position and rotation. With a
    // body scaled by 2, a child at local (1,0,0) ends up at (2,0,0).
    if (&o == &bodyObject || !parent) {
        p = Vector3();
        r = Quaternion::Identity();
        s = o.GetTransform().LossyScale();
        return;
    }
    ComposeBelow(bodyObject, *parent, p, r, s);
    const Transform& t = o.GetTransform();
    // Position comes first: the local position is given in the parent's frame, so it needs r and s
    // before this object's own rotation and scale are added to them.
    p = p + r * Scale(s, t.LocalPosition());
    r = (r * t.LocalRotation()).Normalized();
    s = Scale(s, t.LocalScale());
}

void RelativePose(const GameObject& bodyObject, const Collider& c, Vector3& position, Quaternion& rotation) {
    Vector3 p, s;
    Quaternion r;
    ComposeBelow(bodyObject, c.GetGameObject(), p, r, s);
    position = p + r * Scale(s, c._center);
    rotation = r;
}

void WorldPose(const Collider& c, Vector3& position, Quaternion& rotation) {
    const Transform& t = c.GetGameObject().GetTransform();
    Quaternion q = t.Rotation();
    // The centre offset turns with the object even for a character; only the capsule's own
    // rotation is replaced below.
    position = t.Position() + q * Scale(t.LossyScale(), c._center);
    // A character's capsule stands upright whatever its object's rotation.
    rotation = c.Shape() == ColliderShape::Character ? Quaternion::Identity() : q;
}

// ---- noticing field changes ----
// Sync compares every collider's and body's fields at every step and query, so the comparison reads the
// live fields in place against the bits last seen (a few loads each) and builds nothing.

void Put(FieldBits& f, int at, const void* v, size_t bytes) {
    // Copies raw bits into 32-bit words, so a Vector3 put at 1 fills words 1 to 3.
    std::memcpy(&f.w[at], v, bytes);
}
// Comparing bits instead of floats means that a NaN field equals itself and does not look changed
// at every sync. 0 and -0 count as different, which costs one extra read.
bool Same(const FieldBits& f, int at, const void* v, size_t bytes) {
    return std::memcmp(&f.w[at], v, bytes) == 0;
}

// Every field that decides a collider's role, shape or pose, at fixed places: 0 trigger, 1..3 centre,
// 4.. the shape's own.
FieldBits ColliderFields(const Collider& c, ColliderShape kind) {
    FieldBits f;
    f.w[0] = c._isTrigger ? 1 : 0;
    Put(f, 1, &c._center, sizeof(Vector3));
    switch (kind) {
        case ColliderShape::Box:
            Put(f, 4, &static_cast<const BoxCollider&>(c)._size, sizeof(Vector3));
            break;
        case ColliderShape::Sphere:
            Put(f, 4, &static_cast<const SphereCollider&>(c)._radius, sizeof(float));
            break;
        case ColliderShape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            Put(f, 4, &k._radius, sizeof(float));
            Put(f, 5, &k._height, sizeof(float));
            Put(f, 6, &k._direction, sizeof(int));
            break;
        }
        case ColliderShape::Character: {
            auto& k = static_cast<const CharacterController&>(c);
            Put(f, 4, &k._radius, sizeof(float));
            Put(f, 5, &k._height, sizeof(float));
            break;
        }
    }
    return f;
}

// Must cover the same fields at the same places as ColliderFields. A field missing here could
// change without Sync noticing it.
bool FieldsChanged(const Collider& c, ColliderShape kind, const FieldBits& f) {
    if (f.w[0] != (c._isTrigger ? 1u : 0u) || !Same(f, 1, &c._center, sizeof(Vector3))) return true;
    switch (kind) {
        case ColliderShape::Box:
            return !Same(f, 4, &static_cast<const BoxCollider&>(c)._size, sizeof(Vector3));
        case ColliderShape::Sphere:
            return !Same(f, 4, &static_cast<const SphereCollider&>(c)._radius, sizeof(float));
        case ColliderShape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            return !Same(f, 4, &k._radius, sizeof(float)) || !Same(f, 5, &k._height, sizeof(float)) ||
                   !Same(f, 6, &k._direction, sizeof(int));
        }
        case ColliderShape::Character: {
            auto& k = static_cast<const CharacterController&>(c);
            return !Same(f, 4, &k._radius, sizeof(float)) || !Same(f, 5, &k._height, sizeof(float));
        }
    }
    return true;
}

FieldBits BodyFields(const Rigidbody& rb) {
    FieldBits f;
    Put(f, 0, &rb._mass, sizeof(float));
    Put(f, 1, &rb._drag, sizeof(float));
    Put(f, 2, &rb._angularDrag, sizeof(float));
    // Both switches share one word: kinematic is bit 1 and gravity bit 2, so a body with both
    // holds 3. FieldsChanged below builds the same word.
    f.w[3] = (rb._isKinematic ? 1u : 0u) | (rb._useGravity ? 2u : 0u);
    return f;
}

bool FieldsChanged(const Rigidbody& rb, const FieldBits& f) {
    return !Same(f, 0, &rb._mass, sizeof(float)) || !Same(f, 1, &rb._drag, sizeof(float)) ||
           !Same(f, 2, &rb._angularDrag, sizeof(float)) ||
           f.w[3] != ((rb._isKinematic ? 1u : 0u) | (rb._useGravity ? 2u : 0u));
}

// ---- trigger callbacks ----

enum class TriggerEvent { Enter, Stay, Exit };

void Deliver(GameObject& receiver, TriggerEvent event, HandleId otherId) {
    if (receiver.IsDestroyPending()) return;
    // Ids are collected before the first callback, because a callback may add or destroy
    // components and so invalidate a walk over the live list.
    std::vector<HandleId> ids;
    for (auto& c : receiver.Components()) ids.push_back(c->Id());
    for (HandleId id : ids) {
        auto* c = static_cast<Component*>(HandleTable::Resolve(id));
        // Looked up again for each component, so once a callback has destroyed the other collider
        // the remaining components hear nothing. It only has to exist, not be enabled: that is how
        // an Exit still arrives after a collider was switched off.
        auto* other = static_cast<Collider*>(static_cast<Component*>(HandleTable::Resolve(otherId)));
        if (!c || !other || !c->IsActiveAndEnabled() || c->IsDestroyPending() ||
            c->GetGameObject().IsDestroyPending())
            continue;
        switch (event) {
            case TriggerEvent::Enter:
                ComponentAccess::TriggerEnter(*c, *other);
                break;
            case TriggerEvent::Stay:
                ComponentAccess::TriggerStay(*c, *other);
                break;
            case TriggerEvent::Exit:
                ComponentAccess::TriggerExit(*c, *other);
                break;
        }
    }
}

void Dispatch(TriggerEvent event, HandleId a, HandleId b) {
    // Both sides, each with the other collider; either may vanish from view in between (a callback can
    // deactivate or destroy), so both are looked up again for each side.
    auto* ca = static_cast<Component*>(HandleTable::Resolve(a));
    auto* cb = static_cast<Component*>(HandleTable::Resolve(b));
    if (!ca || !cb) return;
    // The second receiver is held by reference object, not by pointer, since the first delivery
    // may destroy it.
    ObjectRef objectB(&cb->GetGameObject());
    Deliver(ca->GetGameObject(), event, b);
    if (GameObject* ob = objectB.Get(); ob && HandleTable::Resolve(a)) Deliver(*ob, event, a);
}

// ---- Bullet callbacks ----

uint32_t LayerBit(int layer) {
    // The mask keeps the shift within 32 bits, where a larger one would be undefined.
    return 1u << static_cast<uint32_t>(layer & 31);
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorld::Impl& impl, Vector3 origin, uint32_t mask)
        : impl(impl), origin(origin), mask(mask) {
        m_collisionFilterGroup = kQueryGroup;
        m_collisionFilterMask = kAllKinds;
    }
    // A coarse test before the shape test: a body passes when any part's layer is in the mask.
    // With parts on layers 3 and 8 and a mask of layer 3 only, the body passes, and
    // addSingleResult then turns away hits on the part on layer 8.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        uint32_t bits = o->getUserIndex() == kUserBody
                            ? static_cast<const BodyEntry*>(o->getUserPointer())->layerBits
                            : LayerBit(static_cast<const ColliderEntry*>(o->getUserPointer())->layer);
        return (bits & mask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet reports the child's index in m_triangleIndex; a simple shape
        // has no such info and gets -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderEntry* e = impl.Resolve(r.m_collisionObject, child);
        // A collider around the origin is the caster's own body (or one it stands in): looked through.
        if (!e || !(LayerBit(e->layer) & mask) || impl.Contains(*e, origin)) return m_closestHitFraction;
        // Shortening the ray to this hit makes Bullet report only nearer ones from here on, so
        // `best` ends as the closest accepted collider. The rejections above return the old
        // fraction and leave the ray's length alone.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = e;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    const PhysicsWorld::Impl& impl;
    Vector3 origin;
    uint32_t mask;
    const ColliderEntry* best = nullptr;
    btVector3 normal{0, 0, 0};
};

// Whether anything on the object hears of trigger pairs: a component whose class overrides a trigger
// callback, enabled or not (enabling it later must not make a pair seem new). A component of no
// registered class counts as listening.
bool Listens(const GameObject& object) {
    for (const auto& c : object.Components())
        if (!c->Type() || c->Type()->listensToTriggers) return true;
    return false;
}

// Every collider that the trigger's shape meets: contact points at no distance or closer. Colliders that
// can never pair with it (on its object, or moved by its body, the whole body included) are turned away
// before Bullet tests their shapes: a hit zone lies inside its own enemy's capsule, and measuring how deep
// costs more than everything else in the step. So are colliders that would make a pair nobody hears of:
// neither the trigger's object nor theirs listens (a body is tested when any of its parts' objects does).
struct TriggerContacts : btCollisionWorld::ContactResultCallback {
    TriggerContacts(const PhysicsWorld::Impl& impl, const ColliderEntry& trigger)
        : impl(impl), trigger(trigger), triggerListens(Listens(trigger.collider->GetGameObject())) {
        m_collisionFilterGroup = kQueryGroup;
        m_collisionFilterMask = kAllKinds;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy) || !Wanted(proxy)) return false;
        ++shapeTests;
        return true;
    }
    // A body is judged as a whole here because Bullet asks once per object, not per part. Pairs
    // judges the exact part later, once a contact names it.
    bool Wanted(btBroadphaseProxy* proxy) const {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kUserBody) {
            auto* body = static_cast<const BodyEntry*>(o->getUserPointer());
            if (body == trigger.owner) return false;
            return triggerListens ||
                   std::any_of(body->parts.begin(), body->parts.end(),
                               [](const ColliderEntry* p) { return Listens(p->collider->GetGameObject()); });
        }
        if (o->getUserIndex() == kUserCollider)
            return Pairs(*static_cast<const ColliderEntry*>(o->getUserPointer()));
        return true;
    }
    bool NeverPair(const ColliderEntry& other) const {
        return &other.collider->GetGameObject() == &trigger.collider->GetGameObject() ||
               (trigger.owner && trigger.owner == other.owner);
    }
    // The pair is made and someone hears of it.
    bool Pairs(const ColliderEntry& other) const {
        return !NeverPair(other) && (triggerListens || Listens(other.collider->GetGameObject()));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can also report points that are close but still apart; a distance of exactly 0
        // counts as touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the two objects in either order, so the trigger's side has to be
        // found before the other side's index is read.
        bool first = w0->getCollisionObject() == trigger.object.get();
        const btCollisionObjectWrapper* other = first ? w1 : w0;
        int index = first ? index1 : index0;
        // When the contact itself has no index, the wrapper's own index names the child of a
        // compound, which Resolve needs to find the part.
        if (index < 0) index = other->m_index;
        const ColliderEntry* e = impl.Resolve(other->getCollisionObject(), index);
        // One collider can yield several contact points but is kept once. The order of `found`
        // does not matter, because Triggers sorts the pairs.
        if (e && Pairs(*e) && std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
        return 0;
    }

    const PhysicsWorld::Impl& impl;
    const ColliderEntry& trigger;
    bool triggerListens;
    std::vector<const ColliderEntry*> found;
    mutable uint64_t shapeTests = 0;  // objects handed on to Bullet's shape test
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// World lifetime

PhysicsWorld::Impl::Impl() {
    CreateWorld();
}

// Colliders and rigid bodies can outlive the service. Clearing their pointers keeps their
// destructors and OnDisable from calling into a world that is gone.
PhysicsWorld::Impl::~Impl() {
    for (auto& [seq, e] : colliders) {
        e->collider->entry_ = nullptr;
        e->collider->world_ = nullptr;
    }
    for (auto& [seq, b] : bodies) {
        b->rigidbody->entry_ = nullptr;
        b->rigidbody->world_ = nullptr;
    }
    TearDownWorld();
}

// The world holds plain pointers to the four parts made before it, so they must all exist first
// and must outlive it.
void PhysicsWorld::Impl::CreateWorld() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    world->setGravity(ToBt(gravity));
    // Static scenery, triggers and characters are kept asleep and their boxes refreshed when they move, so
    // the step does not recompute the boxes of everything that stands still.
    world->setForceUpdateAllAabbs(false);
}

void PhysicsWorld::Impl::TearDownWorld() {
    if (!world) return;
    // Objects leave the world while it is still whole. The entries themselves stay, which lets
    // RebuildWorld fill a new world from them.
    for (auto& [seq, e] : colliders)
        if (e->inWorld) {
            world->removeCollisionObject(e->object.get());
            e->inWorld = false;
        }
    for (auto& [seq, b] : bodies)
        if (b->inWorld) {
            world->removeRigidBody(b->body.get());
            b->inWorld = false;
        }
    // Reverse order of creation: the world goes first because its destructor still uses the
    // dispatcher and the broadphase.
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
    retired.clear();
}

void PhysicsWorld::Impl::RebuildWorld() {
    // A fresh world, not one reset in place: a run then repeats exactly from the scene load on. Bodies
    // keep their velocities; everything goes back in in its order of arrival.
    for (auto& [seq, b] : bodies)
        if (b->body) {
            // The current velocities live in the Bullet body, which is about to be deleted. They
            // are parked in the component, where BuildBody picks them up for the new body.
            b->rigidbody->velocity_ = FromBt(b->body->getLinearVelocity());
            b->rigidbody->angularVelocity_ = FromBt(b->body->getAngularVelocity());
        }
    TearDownWorld();
    for (auto& [seq, e] : colliders) {
        e->object.reset();
        e->dirty = true;
    }
    for (auto& [seq, b] : bodies) {
        // The body goes before the compound shape it points at.
        b->body.reset();
        b->compound.reset();
        b->dirty = true;
    }
    CreateWorld();
    // Makes Sync treat everything as moved, so owners, scales and poses are all read afresh
    // instead of trusted from the old world.
    membershipChanged = true;
    Sync();
}

void PhysicsWorld::Impl::SetGravity(Vector3 g) {
    // Kept as well as passed on, because CreateWorld and BuildBody read it for later worlds and
    // bodies.
    gravity = g;
    world->setGravity(ToBt(g));
    // Bullet hands a new gravity only to awake bodies; every body with gravity gets it, and wakes.
    for (auto& [seq, b] : bodies)
        if (b->inWorld && !b->kinematic && b->gravity) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

// ---------------------------------------------------------------------------------------------------------
// Membership

void PhysicsWorld::Impl::AddCollider(PhysicsWorld& owner, Collider& collider) {
    if (collider.entry_) return;
    auto e = std::make_unique<ColliderEntry>();
    // Colliders and bodies draw from the same counter, and the maps iterate by it, which gives the
    // arrival order. A collider that is disabled and enabled again gets a new number and moves to
    // the end.
    e->seq = nextSeq++;
    e->collider = &collider;
    e->id = collider.Id();
    e->kind = collider.Shape();
    collider.entry_ = e.get();
    collider.world_ = &owner;
    // std::move is only a cast here, so `e->seq` is still read from a live entry. The entry stays
    // at its heap address, which keeps the collider's entry_ valid.
    colliders.emplace(e->seq, std::move(e));
    membershipChanged = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& collider) {
    ColliderEntry* e = collider.entry_;
    if (!e) return;
    // Must run while the entry is intact: it takes the collider out of its body's part list or out
    // of the Bullet world.
    Detach(*e);
    if (e->shape) retired.push_back(std::move(e->shape));  // a compound may still point at it
    collider.entry_ = nullptr;
    collider.world_ = nullptr;
    colliders.erase(e->seq);
    // colliderOrder still holds the freed entry's address. This flag makes Sync refill the list
    // before anything reads it.
    membershipChanged = true;
}

void PhysicsWorld::Impl::AddBody(PhysicsWorld& owner, Rigidbody& rigidbody) {
    if (rigidbody.entry_) return;
    GameObject& object = rigidbody.GetGameObject();
    // Bodies are found by object, so one object can have only one. The refused component keeps a
    // null entry_, and forces added to it are dropped.
    if (bodyByObject.count(&object)) {
        Log::Error("\"" + object.Name() + "\" has a second Rigidbody; only the first one moves it");
        return;
    }
    auto b = std::make_unique<BodyEntry>();
    b->seq = nextSeq++;
    b->rigidbody = &rigidbody;
    b->id = rigidbody.Id();
    b->object = &object;
    rigidbody.entry_ = b.get();
    rigidbody.world_ = &owner;
    bodyByObject[&object] = b.get();
    bodies.emplace(b->seq, std::move(b));
    membershipChanged = true;
    // The colliders it now moves find it at the next sync.
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rigidbody) {
    BodyEntry* b = rigidbody.entry_;
    if (!b) return;
    // Saving the velocities in the component lets a body that is disabled and enabled again go on
    // at the same speed.
    if (b->body) {
        rigidbody.velocity_ = FromBt(b->body->getLinearVelocity());
        rigidbody.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    }
    RemoveFromWorld(*b);
    // Looks at every collider instead of only `parts`, because triggers and characters below the
    // body remember it as owner too and would keep a dangling pointer.
    for (auto& [seq, e] : colliders)
        if (e->owner == b) {
            if (e->role == Role::Part) {
                e->role = Role::None;  // static scenery or another body's part from the next sync on
                e->childIndex = -1;
                e->dirty = true;
            }
            e->owner = nullptr;
        }
    bodyByObject.erase(b->object);
    rigidbody.entry_ = nullptr;
    rigidbody.world_ = nullptr;
    bodies.erase(b->seq);
    membershipChanged = true;
}

// The nearest body upwards wins, starting with the object itself, so a limb with its own Rigidbody
// keeps its colliders instead of giving them to the body above it.
PhysicsWorld::Impl::BodyEntry* PhysicsWorld::Impl::OwnerOf(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->GetTransform().Parent())
        if (auto it = bodyByObject.find(o); it != bodyByObject.end()) return it->second;
    return nullptr;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyEntry& b) {
    if (b.inWorld) {
        world->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
}

void PhysicsWorld::Impl::Detach(ColliderEntry& e) {
    // A part has no Bullet object of its own in the world; it exists only as a child of the body's
    // compound. The whole body therefore leaves the world and waits, marked dirty, for BuildBody
    // to make a compound without this part.
    if (e.role == Role::Part && e.owner) {
        auto& parts = e.owner->parts;
        parts.erase(std::remove(parts.begin(), parts.end(), &e), parts.end());
        e.owner->dirty = true;
        RemoveFromWorld(*e.owner);
    } else if (e.inWorld) {
        world->removeCollisionObject(e.object.get());
        e.inWorld = false;
    }
    e.role = Role::None;
    e.childIndex = -1;
    e.dirty = true;
}

// ---------------------------------------------------------------------------------------------------------
// Keeping Bullet in line with the objects

void PhysicsWorld::Impl::Sync() {
    // Read before any work, so the value stored at the end cannot cover a change that this pass
    // did not see.
    const uint64_t changes = Transform::ChangeCount();
    const bool all = membershipChanged;
    if (membershipChanged) {
        // The flat lists are refilled only when something came or went; the maps are ordered by
        // arrival number, so the lists are too.
        colliderOrder.clear();
        bodyOrder.clear();
        for (auto& [seq, e] : colliders) colliderOrder.push_back(e.get());
        for (auto& [seq, b] : bodies) bodyOrder.push_back(b.get());
    }
    // Only what moved since the last sync, or whose fields changed, is read again; everything else is
    // already in line. The order is always the arrival order, so Bullet sees the same calls in the same
    // order as if everything had been looked at.
    const bool anyMoved = changes != seenChanges;
    if (!all && !anyMoved) {
        // The common case of queries: nothing moved, so only fields can differ.
        auto bodyChanged = [](const BodyEntry* b) { return FieldsChanged(*b->rigidbody, b->fields); };
        auto colliderChanged = [](const ColliderEntry* e) {
            return FieldsChanged(*e->collider, e->kind, e->fields);
        };
        if (std::none_of(bodyOrder.begin(), bodyOrder.end(), bodyChanged) &&
            std::none_of(colliderOrder.begin(), colliderOrder.end(), colliderChanged))
            return;
    }
    auto movedSince = [&](const GameObject& o) {
        // If the last sync saw count 40 and a parent is then moved and stamped 41, the child's
        // WorldVersion is also 41 and the child is read again.
        return all || (anyMoved && o.GetTransform().WorldVersion() > seenChanges);
    };
    bool any = false;
    for (BodyEntry* b : bodyOrder)
        if (bool moved = movedSince(*b->object); moved || FieldsChanged(*b->rigidbody, b->fields)) {
            SyncBody(*b, moved);
            any = true;
        }
    for (ColliderEntry* e : colliderOrder)
        if (bool moved = movedSince(e->collider->GetGameObject());
            moved || FieldsChanged(*e->collider, e->kind, e->fields)) {
            SyncCollider(*e, moved);
            any = true;
        }
    // Bodies are rebuilt last, when their parts have current shapes, poses and layers. A body with
    // several changed parts is thus rebuilt once, not once per part.
    if (any)
        for (BodyEntry* b : bodyOrder)
            if (b->dirty) BuildBody(*b);
    // Replaced shapes can be freed only now: until BuildBody or BuildObject has run, an old
    // compound or collision object may still point at them.
    retired.clear();
    // Nothing above writes a transform, so this count is the one everything is now in line with.
    seenChanges = changes;
    membershipChanged = false;
}

void PhysicsWorld::Impl::SyncBody(BodyEntry& b, bool moved) {
    const Rigidbody& rb = *b.rigidbody;
    b.fields = BodyFields(rb);
    float mass = rb._mass;
    // Written as a negated comparison so that NaN is caught together with zero and negative
    // values.
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!b.badMassReported)
            Log::Error("\"" + rb.Name() + "\": Rigidbody._mass must be above 0; it counts as 1");
        b.badMassReported = true;
        mass = 1;
    }
    float drag = Clamp01(rb._drag), angularDrag = Clamp01(rb._angularDrag);
    // Compares the values in effect, not the raw fields: a mass going from -1 to -2 counts as 1
    // both times and causes no rebuild.
    if (mass != b.mass || rb._isKinematic != b.kinematic || rb._useGravity != b.gravity || drag != b.drag ||
        angularDrag != b.angularDrag) {
        b.mass = mass;
        b.kinematic = rb._isKinematic;
        b.gravity = rb._useGravity;
        b.drag = drag;
        b.angularDrag = angularDrag;
        b.dirty = true;
    }
    if (!moved) return;
    const Transform& t = b.object->GetTransform();
    Vector3 p = t.Position();
    Quaternion q = t.Rotation();
    // Bodies moved by the simulation stop here, because WriteBack has already stored the pose that
    // their transform reads back.
    if (p == b.position && q == b.rotation) return;
    // Code moved the object: the body goes there (a teleport; velocities are kept).
    b.position = p;
    b.rotation = q;
    // A body that is out of the world or due for a rebuild gets the new pose from BuildBody, which
    // reads b.position and b.rotation.
    if (!b.inWorld || b.dirty) return;
    btTransform bt = ToBt(q, p);
    b.body->setWorldTransform(bt);
    if (!b.kinematic) {
        // A kinematic body keeps its previous pose so Bullet derives the velocity it pushes with.
        b.body->setInterpolationWorldTransform(bt);
        b.body->activate(true);
    }
    // The world is set not to refresh every box at each step, so a body placed by hand needs its
    // own box updated for rays and contacts to find it.
    world->updateSingleAabb(b.body.get());
    // Recorded as already written, so WriteBack does not take the teleport for motion by the
    // simulation.
    b.written = bt;
}

void PhysicsWorld::Impl::SyncCollider(ColliderEntry& e, bool moved) {
    Collider& c = *e.collider;
    e.fields = ColliderFields(c, e.kind);
    const GameObject& object = c.GetGameObject();
    // Owners change only with a transform's parent or a body coming or going; scales with a transform.
    BodyEntry* owner = moved || e.role == Role::None ? OwnerOf(object) : e.owner;
    if (moved || !e.haveDims) e.scale = object.GetTransform().LossyScale();
    // The order of the tests sets the priority: a character stays a character even with _isTrigger
    // set, and a trigger below a body keeps an object of its own. Only a solid collider with an
    // owner joins the body's compound.
    Role role = e.kind == ColliderShape::Character ? Role::Character
                : c._isTrigger                     ? Role::Trigger
                : owner                            ? Role::Part
                                                   : Role::Static;
    // A new owner matters here only for a part, which has to change compounds. A trigger or
    // character just gets its owner pointer updated further down.
    if (role != e.role || (role == Role::Part && owner != e.owner)) {
        // Has to run before the new role and owner are stored, because it uses the old ones to
        // decide where to remove the collider from.
        Detach(e);
        e.role = role;
        if (role == Role::Part) {
            auto& parts = owner->parts;
            // Inserted by arrival number, so the order of the parts, and with it their child
            // indices, does not depend on when each one joined.
            parts.insert(std::upper_bound(
                             parts.begin(), parts.end(), &e,
                             [](const ColliderEntry* a, const ColliderEntry* b) { return a->seq < b->seq; }),
                         &e);
            owner->dirty = true;
            RemoveFromWorld(*owner);
        }
    }
    e.owner = owner;

    Dimensions d = DimensionsOf(c, e.kind, e.scale);
    // Compares the resulting sizes, so a change of centre, or of scale on an axis the shape does
    // not use, keeps the existing shape.
    if (!e.haveDims || !(d == e.dims)) {
        if (!e.haveDims) ReportBadFields(c);
        e.dims = d;
        e.haveDims = true;
        if (e.shape) retired.push_back(std::move(e.shape));
        e.shape = MakeShape(d);
        if (role == Role::Part) {
            owner->dirty = true;
            RemoveFromWorld(*owner);
        } else {
            e.dirty = true;
        }
    }

    int layer = object.Layer();
    if (layer != e.layer) {
        e.layer = layer;
        if (role == Role::Part) {
            // Rebuilt from all parts instead of adding the new bit, since the old layer's bit may
            // go only if no other part is still on that layer.
            owner->layerBits = 0;
            for (const ColliderEntry* part : owner->parts) owner->layerBits |= LayerBit(part->layer);
        }
    }

    if (!moved && c._center == e.center && !e.dirty && !(role == Role::Part && owner->dirty)) {
        return;  // nothing moved: the pose stands
    }
    e.center = c._center;
    Vector3 p;
    Quaternion q;
    if (role == Role::Part)
        RelativePose(*owner->object, c, p, q);
    else
        WorldPose(c, p, q);
    // When only the body moves, its parts' poses relative to it come out the same, so the compound
    // is left alone.
    if (!(p == e.position) || !(q == e.rotation)) {
        e.position = p;
        e.rotation = q;
        if (role == Role::Part) {
            // childIndex fits only the compound that is current. If the body is dirty, BuildBody
            // will add the part at its new pose anyway.
            if (!owner->dirty && owner->compound && e.childIndex >= 0) {
                owner->compound->updateChildTransform(e.childIndex, ToBt(q, p));
                if (owner->inWorld) world->updateSingleAabb(owner->body.get());
            }
        } else if (!e.dirty && e.inWorld) {
            // Moves the object in place; its box needs refreshing by hand, as the step does not do
            // it for objects kept asleep.
            e.object->setWorldTransform(ToBt(q, p));
            world->updateSingleAabb(e.object.get());
        }
    }
    if (role != Role::Part && e.dirty) BuildObject(e);
}

// Used for everything that is not a body's part. The object is taken out and added again because
// Bullet fixes the group and mask when an object is added.
void PhysicsWorld::Impl::BuildObject(ColliderEntry& e) {
    if (e.inWorld) {
        world->removeCollisionObject(e.object.get());
        e.inWorld = false;
    }
    if (!e.object) e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.get());
    o.setUserPointer(&e);
    o.setUserIndex(kUserCollider);
    o.setWorldTransform(ToBt(e.rotation, e.position));
    int group = kStaticGroup, mask = kDynamicGroup | kQueryGroup;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (e.role == Role::Trigger) {
        group = kTriggerGroup;
        // Triggers meet only queries, so the simulation step makes no pairs for them with bodies;
        // Triggers finds their overlaps with its own contact test.
        mask = kQueryGroup;
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else if (e.role == Role::Character) {
        group = kCharacterGroup;
        // Replaces the static flag instead of adding to it. Group aside, a character keeps the
        // mask of static scenery, so dynamic bodies run into it.
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    o.setCollisionFlags(flags);
    o.forceActivationState(ISLAND_SLEEPING);
    world->addCollisionObject(&o, group, mask);
    e.inWorld = true;
    e.dirty = false;
}

void PhysicsWorld::Impl::BuildBody(BodyEntry& b) {
    RemoveFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>();
    b.layerBits = 0;
    for (size_t i = 0; i < b.parts.size(); ++i) {
        ColliderEntry& part = *b.parts[i];
        // The child index in the compound equals the place in `parts`. Resolve depends on this to
        // turn a Bullet hit back into its collider.
        part.childIndex = static_cast<int>(i);
        part.dirty = false;
        compound->addChildShape(ToBt(part.rotation, part.position), part.shape.get());
        b.layerBits |= LayerBit(part.layer);
    }
    btCollisionShape* shape = compound.get();
    // Bullet needs a shape even for a body without parts. The sphere only supplies the inertia,
    // 0.4 * 1 * 0.5 * 0.5 = 0.1 for mass 1; its group and mask are 0 further down, so it touches
    // nothing.
    if (b.parts.empty()) {
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(kPlaceholderRadius);
        shape = b.placeholder.get();
    }
    // Mass 0 means immovable to Bullet: forces and contacts do not push a kinematic body.
    const float mass = b.kinematic ? 0.0f : b.mass;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) shape->calculateLocalInertia(mass, inertia);
    btTransform t = ToBt(b.rotation, b.position);
    // A new body starts with the velocities kept in the component, while an existing one is
    // refitted in place and keeps its own.
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = t;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setLinearVelocity(ToBt(b.rigidbody->velocity_));
        b.body->setAngularVelocity(ToBt(b.rigidbody->angularVelocity_));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
    }
    btRigidBody& body = *b.body;
    body.updateInertiaTensor();
    body.setUserPointer(&b);
    body.setUserIndex(kUserBody);
    // Both flags are cleared first because setting mass 0 marks a body static in Bullet, and the
    // kinematic switch may have changed since the last build.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // Without this flag addRigidBody would give a dynamic body the world's gravity, whatever its
    // own setting says.
    body.setFlags(b.gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                            : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setDamping(b.drag, b.angularDrag);
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    float ccd = 0;
    if (!b.kinematic && !b.parts.empty()) {
        // Fast small bodies (a thrown grenade) are swept so they do not pass through thin walls.
        btVector3 lo, hi;
        compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // The smallest half extent is the distance per step beyond which Bullet sweeps the body:
        // 0.1 gives a threshold of 0.1 and a swept sphere of radius 0.08. A threshold of 0 turns
        // sweeping off, as for kinematic bodies.
        ccd = std::min(half.x(), std::min(half.y(), half.z()));
    }
    body.setCcdMotionThreshold(ccd);
    body.setCcdSweptSphereRadius(ccd * 0.8f);
    int group = b.parts.empty() ? 0 : (b.kinematic ? kKinematicGroup : kDynamicGroup);
    int mask = b.parts.empty() ? 0
               : b.kinematic   ? (kDynamicGroup | kQueryGroup)
                               : (kSolidKinds | kQueryGroup);
    world->addRigidBody(&body, group, mask);
    // Set after the body is added, because adding may assign the world's gravity itself.
    body.setGravity(b.gravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    // A kinematic body is kept from falling asleep, as it is moved by code and not by forces that
    // would wake it. A dynamic one starts awake and may sleep later.
    body.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0);
    b.compound = std::move(compound);  // the body no longer points at the old one
    b.written = t;
    b.inWorld = true;
    b.dirty = false;
}

// ---------------------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Impl::ApplyForces() {
    for (BodyEntry* b : bodyOrder) {
        bool pushed = !(b->force == Vector3()) || !(b->torque == Vector3()) || !(b->impulse == Vector3()) ||
                      !(b->angularImpulse == Vector3());
        if (pushed && b->inWorld && !b->kinematic) {
            btRigidBody& body = *b->body;
            // Forces act over the length of the step, while impulses change the velocity at once:
            // on mass 2, a force of 10 for 0.02 s adds 0.1 m/s and an impulse of 10 adds 5.
            body.applyCentralForce(ToBt(b->force));
            body.applyTorque(ToBt(b->torque));
            body.applyCentralImpulse(ToBt(b->impulse));
            body.applyTorqueImpulse(ToBt(b->angularImpulse));
            body.activate(true);  // a sleeping body would ignore them
        }
        // Cleared even when nothing was applied, so a push lasts for one step and those on a body
        // outside the world do not pile up.
        b->force = b->torque = b->impulse = b->angularImpulse = Vector3();
    }
}

void PhysicsWorld::Impl::WriteBack() {
    // Outer bodies first: a body under another one (a ragdoll's limb) is written after the body that
    // carries it has moved, so its own world pose is the one that stays.
    std::vector<std::pair<int, BodyEntry*>> moved;
    for (BodyEntry* b : bodyOrder) {
        // Resting bodies are skipped, so their transforms get no new stamp and the next Sync has
        // less to read again.
        if (!b->inWorld || b->kinematic || b->body->getWorldTransform() == b->written) continue;
        int depth = 0;
        for (const GameObject* o = b->object->GetTransform().Parent(); o; o = o->GetTransform().Parent())
            ++depth;
        moved.emplace_back(depth, b);
    }
    // The stable sort keeps arrival order among bodies of equal depth, so the writes happen in the
    // same order on each run.
    std::stable_sort(moved.begin(), moved.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [depth, b] : moved) {
        const btTransform& bt = b->body->getWorldTransform();
        b->written = bt;
        Transform& t = b->object->GetTransform();
        t.SetPosition(FromBt(bt.getOrigin()));
        t.SetRotation(FromBt(bt.getRotation()));
    }
    // What the transforms read back is what the next sync compares with, so none of this is a teleport.
    for (auto& [depth, b] : moved) {
        // Read only after every body has been written, and from the transform instead of Bullet:
        // under a parent the value passes through the local pose, and rounding can make it differ
        // slightly from what was set.
        b->position = b->object->GetTransform().Position();
        b->rotation = b->object->GetTransform().Rotation();
    }
}

void PhysicsWorld::Impl::Step(float step) {
    // Takes over whatever code moved or changed since the last sync, so forces and simulation act
    // on the current state.
    Sync();
    ApplyForces();
    world->stepSimulation(step, 0, step);  // exactly one step of this length, no interpolation
    WriteBack();
    Sync();  // triggers and characters under moved bodies follow them
    // Last, because its callbacks may move, disable or destroy objects; the next Sync picks that
    // up.
    Triggers();
}

void PhysicsWorld::Impl::Triggers() {
    // The pairs overlapping now, sorted by the arrival order of their two colliders: that order is the
    // order of the callbacks.
    std::vector<Pair> now;
    for (ColliderEntry* e : colliderOrder) {
        if (e->role != Role::Trigger || !e->inWorld) continue;
        TriggerContacts contacts(*this, *e);
        world->contactTest(e->object.get(), contacts);
        triggerShapeTests += contacts.shapeTests;
        for (const ColliderEntry* other : contacts.found) {
            // The lower number goes first whichever side is the trigger: trigger 7 meeting
            // collider 3 gives the pair (3,7). The ids are swapped along with the numbers.
            bool lower = e->seq < other->seq;
            now.push_back({lower ? e->seq : other->seq, lower ? other->seq : e->seq,
                           lower ? e->id : other->id, lower ? other->id : e->id});
        }
    }
    auto before = [](const Pair& x, const Pair& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    };
    auto same = [](const Pair& x, const Pair& y) { return x.first == y.first && x.second == y.second; };
    std::sort(now.begin(), now.end(), before);
    now.erase(std::unique(now.begin(), now.end(), same), now.end());  // two triggers find each other twice
    std::vector<Pair> exits, enters, stays;
    // Needs both lists sorted by `before`; `pairs` is, because it was last step's `now`.
    std::set_difference(pairs.begin(), pairs.end(), now.begin(), now.end(), std::back_inserter(exits),
                        before);
    // Walks both sorted lists side by side. With old pairs (1,2) and (3,7) and new ones (3,7) and
    // (4,5), pair (1,2) has ended, (3,7) stays and (4,5) enters.
    for (size_t i = 0, j = 0; i < now.size(); ++i) {
        while (j < pairs.size() && before(pairs[j], now[i])) ++j;
        (j < pairs.size() && same(pairs[j], now[i]) ? stays : enters).push_back(now[i]);
    }
    // Stored before any callback runs. The three lists above hold copies, so the callbacks work on
    // them and not on this state.
    pairs = std::move(now);
    // A destroyed collider's pairs end quietly: Dispatch finds nothing to hand over.
    for (const Pair& p : exits) Dispatch(TriggerEvent::Exit, p.a, p.b);
    // A new pair gets only Enter in its first step; Stay begins with the step after it.
    for (const Pair& p : enters) Dispatch(TriggerEvent::Enter, p.a, p.b);
    for (const Pair& p : stays) Dispatch(TriggerEvent::Stay, p.a, p.b);
}

// ---------------------------------------------------------------------------------------------------------
// Queries

const PhysicsWorld::Impl::ColliderEntry* PhysicsWorld::Impl::Resolve(const btCollisionObject* object,
                                                                     int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kUserCollider)
        return static_cast<const ColliderEntry*>(object->getUserPointer());
    if (object->getUserIndex() != kUserBody) return nullptr;
    auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(b->parts.size())) return b->parts[childIndex];
    // Without a usable index a body with one part is still unambiguous. With several parts the hit
    // cannot be assigned, and callers ignore a null.
    return b->parts.size() == 1 ? b->parts.front() : nullptr;
}

btTransform PhysicsWorld::Impl::ShapeTransform(const ColliderEntry& e) const {
    // A part's stored pose is relative to its body, so the body's current pose goes in front; the
    // other roles store world poses.
    if (e.role == Role::Part && e.owner && e.owner->body)
        return e.owner->body->getWorldTransform() * ToBt(e.rotation, e.position);
    return ToBt(e.rotation, e.position);
}

bool PhysicsWorld::Impl::Contains(const ColliderEntry& e, Vector3 point) const {
    btVector3 l = ShapeTransform(e).invXform(ToBt(point));
    const Dimensions& d = e.dims;
    switch (d.shape) {
        case ColliderShape::Box:
            return std::fabs(l.x()) <= d.halfExtents.x && std::fabs(l.y()) <= d.halfExtents.y &&
                   std::fabs(l.z()) <= d.halfExtents.z;
        case ColliderShape::Sphere:
            return l.length2() <= d.radius * d.radius;
        case ColliderShape::Capsule:
        case ColliderShape::Character: {
            // Finds the nearest point on the capsule's inner segment and compares the distance
            // with the radius. Height 2 and radius 0.5 give a half length of 0.5; a point 0.9 up
            // the axis is clamped to 0.5, lies 0.4 away and so is inside.
            float half = d.height * 0.5f - d.radius;
            btVector3 axisPoint(0, 0, 0);
            axisPoint[d.axis] = std::clamp(l[d.axis], -half, half);
            return (l - axisPoint).length2() <= d.radius * d.radius;
        }
    }
    return false;
}

void PhysicsWorld::Impl::SyncForQuery() {
    // Inside a batch only the first query syncs. What code moves after that stays unseen by the
    // batch's later queries unless something else runs Sync.
    if (queryBatchDepth > 0 && queryBatchSynced) return;
    Sync();
    queryBatchSynced = queryBatchDepth > 0;
}

bool PhysicsWorld::Impl::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                 RaycastHit& out) {
    SyncForQuery();
    float length = direction.Length();
    // The negated comparisons also turn away NaN. An infinite maxDistance passes and is cut to the
    // world's size below.
    if (!(length > 1e-12f) || !std::isfinite(length) || !(maxDistance > 0)) return false;
    Vector3 dir = direction / length;
    // An unlimited ray, or one longer than the world, ends just past the world's far side: Bullet reports
    // hits as fractions of the ray, and a needlessly long ray loses precision.
    btVector3 lo, hi;
    broadphase->getBroadphaseAabb(lo, hi);
    Vector3 far{MaxOf(std::fabs(lo.x() - origin.x), std::fabs(hi.x() - origin.x)),
                MaxOf(std::fabs(lo.y() - origin.y), std::fabs(hi.y() - origin.y)),
                MaxOf(std::fabs(lo.z() - origin.z), std::fabs(hi.z() - origin.z))};
    // In a world reaching 50 either way on each axis, a ray from the centre is cut to about 86.6 +
    // 1 = 87.6. The per-axis maximum makes this cover the farthest corner from any origin.
    float reach = std::min(maxDistance, far.Length() + 1.0f);
    RayCallback callback(*this, origin, layerMask);
    world->rayTest(ToBt(origin), ToBt(origin + dir * reach), callback);
    if (!callback.best) return false;
    const ColliderEntry& e = *callback.best;
    // The fraction refers to the shortened ray, so it is multiplied by `reach` and not by
    // maxDistance.
    out.distance = callback.m_closestHitFraction * reach;
    out.point = origin + dir * out.distance;
    out.normal = FromBt(callback.normal).Normalized();
    out.collider = e.collider;
    out.object = &e.collider->GetGameObject();
    // Also set for a trigger or character below a body, since those remember their owner as well.
    out.rigidbody = e.owner ? e.owner->rigidbody : nullptr;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The service

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because deleting impl_ needs the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& out) {
    return impl_->Raycast(origin, direction, maxDistance, layerMask, out);
}

uint64_t PhysicsWorld::TriggerShapeTests() const {
    return impl_->triggerShapeTests;
}

Vector3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::BeginQueryBatch() {
    // A depth instead of a flag, so batches can nest; an inner one ending does not end the outer
    // one.
    ++impl_->queryBatchDepth;
}

void PhysicsWorld::EndQueryBatch() {
    // Only the end of the outermost batch clears the flag, which makes the first query of the next
    // batch sync again. An end without a begin is ignored.
    if (impl_->queryBatchDepth > 0 && --impl_->queryBatchDepth == 0) impl_->queryBatchSynced = false;
}

PhysicsQueryBatch::PhysicsQueryBatch() {
    Runtime* rt = Runtime::CurrentOrNull();
    // The world is remembered so that the destructor ends the batch on the world where it began,
    // even if another runtime is current by then. That world has to outlive this object.
    world_ = rt ? rt->GetService<PhysicsWorld>() : nullptr;
    if (world_) world_->BeginQueryBatch();
}

PhysicsQueryBatch::~PhysicsQueryBatch() {
    if (world_) world_->EndQueryBatch();
}
void PhysicsWorld::SetGravity(Vector3 gravity) {
    impl_->SetGravity(gravity);
}

void PhysicsWorld::PhysicsStep(float step) {
    impl_->Step(step);
}

void PhysicsWorld::SceneLoaded(int, LoadMode mode) {
    // Only a replacing load starts a new world; after any other load the existing bodies carry on
    // undisturbed.
    if (mode == LoadMode::Replace) impl_->RebuildWorld();
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& out) {
    Runtime* rt = Runtime::CurrentOrNull();
    PhysicsWorld* world = rt ? rt->GetService<PhysicsWorld>() : nullptr;
    return world && world->Raycast(origin, direction, maxDistance, layerMask, out);
}

Vector3 Physics::Gravity() {
    Runtime* rt = Runtime::CurrentOrNull();
    PhysicsWorld* world = rt ? rt->GetService<PhysicsWorld>() : nullptr;
    // Without a runtime or physics service, callers get a fixed downward default instead of zero.
    return world ? world->Gravity() : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(Vector3 gravity) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (PhysicsWorld* world = rt ? rt->GetService<PhysicsWorld>() : nullptr) world->SetGravity(gravity);
}

// ---------------------------------------------------------------------------------------------------------
// Components

Collider::~Collider() {
    // world_ is set only while the collider has an entry, so one already removed by OnDisable is
    // not removed twice.
    if (world_) world_->impl_->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (auto* world = GetRuntime().GetService<PhysicsWorld>()) world->impl_->AddCollider(*world, *this);
}

void Collider::OnDisable() {
    if (world_) world_->impl_->RemoveCollider(*this);
}

// Asks the objects instead of the physics entry, so the answer holds even for a disabled collider
// or before the next sync. The nearest active body upwards wins.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const GameObject* o = &GetGameObject(); o; o = o->GetTransform().Parent())
        for (Rigidbody* rb : o->GetComponents<Rigidbody>())
            if (rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

void BoxCollider::OnWake() {
    // The fit rule of Physics.h: only a box nobody sized.
    if (sizeFromContent_ || !(_size == Vector3::One())) return;
    if (auto* filter = GetGameObject().GetComponent<MeshFilter>(); filter && filter->_mesh)
        _size = filter->_mesh->bounds;
}

Rigidbody::~Rigidbody() {
    if (world_) world_->impl_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (auto* world = GetRuntime().GetService<PhysicsWorld>()) world->impl_->AddBody(*world, *this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->impl_->RemoveBody(*this);
}

Vector3 Rigidbody::Velocity() const {
    // Once a Bullet body exists it holds the true velocity. Before the first sync builds one, the
    // component's stored value stands in.
    if (entry_ && entry_->body) return FromBt(entry_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    // Stored even when there is no body yet, so a velocity set right after creation is there for
    // BuildBody to start with.
    velocity_ = v;
    if (entry_ && entry_->body) {
        entry_->body->setLinearVelocity(ToBt(v));
        entry_->body->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (entry_ && entry_->body) return FromBt(entry_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
    angularVelocity_ = v;
    if (entry_ && entry_->body) {
        entry_->body->setAngularVelocity(ToBt(v));
        entry_->body->activate(true);
    }
}

// Pushes are summed in the entry and applied by ApplyForces in the next step, so several calls add
// up. Without an entry, or on a kinematic body, they are dropped.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!entry_ || _isKinematic) return;
    (mode == ForceMode::Force ? entry_->force : entry_->impulse) += force;
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    // Turned into world space at the time of the call; a rotation before the step no longer
    // changes its direction.
    AddForce(GetTransform().Rotation() * force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!entry_ || _isKinematic) return;
    (mode == ForceMode::Force ? entry_->torque : entry_->angularImpulse) += torque;
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(GetTransform().Rotation() * torque, mode);
}

// Kinematic bodies, and those outside the world, count as awake.
bool Rigidbody::IsSleeping() const {
    return entry_ && entry_->body && entry_->inWorld && !entry_->kinematic && !entry_->body->isActive();
}

void Rigidbody::WakeUp() {
    if (entry_ && entry_->body) entry_->body->activate(true);
}

// ---------------------------------------------------------------------------------------------------------
// Registration

// A box sized in content keeps its size: the loader's write of `_size` also marks the box, so its wake-up
// does not fit it to the mesh.
void DescribeType(TypeBuilder<BoxCollider>& type) {
    type.Field("_size", &BoxCollider::_size, [](BoxCollider& box) { box.sizeFromContent_ = true; });
}

namespace {
// Static objects in one file are initialised from top to bottom, so Collider is registered before
// the classes below that name it as their base.
const RegisterType<Collider> kCollider(EngineTypes(), "Collider", [](auto& type) {
    type.Field("_isTrigger", &Collider::_isTrigger)
        .Field("_center", &Collider::_center)
        .Field("_navigationFloor", &Collider::_navigationFloor)
        .Field("_navigationObstacle", &Collider::_navigationObstacle);
});
const RegisterType<BoxCollider, Collider> kBoxCollider(EngineTypes(), "BoxCollider", DescribeType);
const RegisterType<SphereCollider, Collider> kSphereCollider(EngineTypes(), "SphereCollider", [](auto& type) {
    type.Field("_radius", &SphereCollider::_radius);
});
const RegisterType<CapsuleCollider, Collider> kCapsuleCollider(
    EngineTypes(), "CapsuleCollider", [](auto& type) {
        type.Field("_radius", &CapsuleCollider::_radius)
            .Field("_height", &CapsuleCollider::_height)
            .Field("_direction", &CapsuleCollider::_direction);
    });
const RegisterType<CharacterController, Collider> kCharacterController(
    EngineTypes(), "CharacterController", [](auto& type) {
        type.Field("_radius", &CharacterController::_radius)
            .Field("_height", &CharacterController::_height)
            .Field("_stepOffset", &CharacterController::_stepOffset)
            .Field("_slopeLimit", &CharacterController::_slopeLimit)
            .Field("_skinWidth", &CharacterController::_skinWidth);
    });
const RegisterType<Rigidbody> kRigidbody(EngineTypes(), "Rigidbody", [](auto& type) {
    type.Field("_mass", &Rigidbody::_mass)
        .Field("_useGravity", &Rigidbody::_useGravity)
        .Field("_isKinematic", &Rigidbody::_isKinematic)
        .Field("_drag", &Rigidbody::_drag)
        .Field("_angularDrag", &Rigidbody::_angularDrag);
});
}  // namespace

std::unique_ptr<Service> CreatePhysicsService() {
    return std::make_unique<PhysicsWorld>();
}

}  // namespace engine
