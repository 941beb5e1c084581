// The character controller: collide-and-slide on Bullet convex sweeps.
//
// A move runs in three passes, each a few sweeps of the capsule that slide along what they hit:
//   up     the requested rise plus, when the character stands on ground and moves sideways, the step
//          offset (a lift that carries it over anything lower);
//   side   the horizontal part. Whatever it touches is treated as an upright wall, except a walkable
//          face (a slope within the limit, not an edge), along which it slides up;
//   down   the lift given back plus the requested fall. It stops on walkable ground and slides down
//          steeper faces. A character that stood on ground and does not rise follows the ground down by
//          up to the step offset (down slopes and steps), so it does not hop.
// Ground counts only up to the step offset above the ground the move started from: a capsule lowered
// onto the edge of a higher ledge would otherwise rest there on its round bottom and ride up over it. A
// lifted move that ends higher than the plain move would, without walkable ground under it, climbed
// something steep: it is run again without the lift. The result: steps up to the step offset are
// climbed (a centimetre or so more where Bullet's margin rounds a box's edge), higher ones block, slopes
// up to the limit are walked and steeper ones are walls.
//
// The skin: the swept capsule is the controller's grown by `_skinWidth`, and every sweep stops a small
// gap short of contact, so the real capsule keeps the skin away from everything and each sweep starts
// clear (Bullet reports a sweep that starts touching as blocked at once). "Touching" is being within
// the skin (plus that gap). Which surface is under a contact is found with a short ray next to it, since
// a sweep's normal at an edge points at the capsule, not along the face.
#include <algorithm>
#include <cmath>

#include "PhysicsInternal.h"
#include "engine/Object.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr int kSlideIterations = 4;
constexpr float kGap = 0.01f;      // how far short of contact a sweep stops
constexpr float kMinMove = 1e-5f;  // shorter remainders are dropped
constexpr float kPenetrationTolerance = 1e-4f;
constexpr int kDepenetrationRounds = 3;
// The ray that finds the face under a contact: from a little beside and above it, straight down.
constexpr float kProbeAside = 0.02f;
constexpr float kProbeAbove = 0.05f;
constexpr float kProbeLength = 0.3f;
// A contact normal that agrees this well with the face under it lies on that face (not on an edge).
constexpr float kSameFace = 0.999f;

// The character's own queries: solid colliders only, never its own. A body's parts are tested one by one
// in addSingleResult, where the part hit is known.
template <class Callback>
struct CharacterQuery : Callback {
    CharacterQuery(const PhysicsWorld::Impl& impl, const GameObject& self) : impl(impl), self(self) {
        this->m_collisionFilterGroup = kQueryGroup;
        this->m_collisionFilterMask = kSolidKinds;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!Callback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kUserCollider)
            return !impl.Excluded(*static_cast<const ColliderEntry*>(o->getUserPointer()), self);
        return true;
    }

    const PhysicsWorld::Impl& impl;
    const GameObject& self;
};

struct SweepCallback : CharacterQuery<btCollisionWorld::ConvexResultCallback> {
    using CharacterQuery::CharacterQuery;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderEntry* e = impl.Resolve(r.m_hitCollisionObject, child);
        if (!e || impl.Excluded(*e, self)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit.hit = true;
        hit.what = e;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = FromBt(n);
        hit.point = FromBt(r.m_hitPointLocal);
        return r.m_hitFraction;
    }

    SweepHit hit;
};

struct ProbeCallback : CharacterQuery<btCollisionWorld::RayResultCallback> {
    using CharacterQuery::CharacterQuery;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderEntry* e = impl.Resolve(r.m_collisionObject, child);
        if (!e || impl.Excluded(*e, self)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    btVector3 normal{0, 1, 0};
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const PhysicsWorld::Impl& impl, const btCollisionObject* probe,
                        const GameObject& self)
        : impl(impl), probe(probe), self(self) {
        m_collisionFilterGroup = kQueryGroup;
        m_collisionFilterMask = kSolidKinds;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        int index = probeFirst ? index1 : index0;
        if (index < 0) index = other->m_index;
        const ColliderEntry* e = impl.Resolve(other->getCollisionObject(), index);
        if (!e || impl.Excluded(*e, self)) return 0;
        float distance = cp.getDistance();
        if (distance < deepest) {
            deepest = distance;
            // The normal is on the second object, pointing at the first.
            push = FromBt(probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        }
        return 0;
    }

    const PhysicsWorld::Impl& impl;
    const btCollisionObject* probe;
    const GameObject& self;
    float deepest = -kPenetrationTolerance;
    Vector3 push;
};

struct Cast {
    bool hit = false;
    float travel = 0;  // how far the capsule may go
    Vector3 normal;
    Vector3 point;
};

class Mover {
  public:
    Mover(PhysicsWorld::Impl& impl, const GameObject& self, const btCapsuleShape& shape, float stepOffset,
          float slopeLimit)
        : impl_(impl),
          self_(self),
          shape_(shape),
          stepOffset_(stepOffset),
          cosLimit_(std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDegToRad)),
          bottom_(shape.getHalfHeight() + shape.getRadius()) {}

    struct Result {
        Vector3 center;
        uint32_t flags = kCollidedNone;
        bool grounded = false;
        bool climbedSteep = false;
    };

    Vector3 Depenetrate(Vector3 c) const {
        btCollisionObject probe;
        probe.setCollisionShape(const_cast<btCapsuleShape*>(&shape_));
        for (int round = 0; round < kDepenetrationRounds; ++round) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
            PenetrationCallback contacts(impl_, &probe, self_);
            impl_.world->contactTest(&probe, contacts);
            if (contacts.deepest >= -kPenetrationTolerance) break;
            c += contacts.push.Normalized() * (-contacts.deepest + kGap);
        }
        return c;
    }

    Result Attempt(Vector3 c0, Vector3 d, float lift, bool followGround) {
        flags_ = kCollidedNone;
        // Ground may be stood on up to the step offset above the ground the move started from (the
        // grown capsule's lowest point rests a gap above it), no higher.
        footLimit_ = c0.y - bottom_ - kGap + stepOffset_;
        Vector3 c = c0;
        float up = std::max(d.y, 0.0f), down = std::max(-d.y, 0.0f);
        float lifted = 0;
        if (up + lift > kMinMove) {
            Cast h = Sweep(c, Vector3::Up(), up + lift);
            c.y += h.travel;
            if (h.hit) flags_ |= kCollidedAbove;
            lifted = std::max(0.0f, h.travel - up);  // the lift sits on top of the requested rise
        }
        Side(c, {d.x, 0, d.z});
        Result r;
        r.grounded = Down(c, lifted + down, followGround);
        r.center = c;
        r.flags = flags_;
        r.climbedSteep = lifted > 0 && !r.grounded && c.y > c0.y + d.y + 1e-4f;
        return r;
    }

  private:
    Cast Sweep(Vector3 c, Vector3 dir, float distance) const {
        SweepHit h = impl_.Sweep(shape_, c, dir, distance + kGap, self_);
        Cast out;
        out.travel = distance;
        if (!h.hit) return out;
        out.hit = true;
        out.travel = std::clamp(h.distance - kGap, 0.0f, distance);
        out.normal = Dot(h.normal, dir) > 0 ? -h.normal : h.normal;  // facing the capsule
        out.normal = out.normal.Normalized();
        out.point = h.point;
        return out;
    }

    // The face under a contact, seen by a short ray down just beyond it (away from the capsule's axis).
    Vector3 FaceUnder(const Cast& hit, Vector3 c) const {
        Vector3 aside = hit.point - c;
        aside.y = 0;
        aside = aside.SqrLength() > 1e-10f ? aside.Normalized() : Vector3();
        Vector3 from = hit.point + aside * kProbeAside + Vector3::Up() * kProbeAbove;
        Vector3 n;
        if (impl_.ProbeRay(from, from - Vector3::Up() * kProbeLength, self_, n)) return n;
        return hit.normal;
    }

    bool Walkable(Vector3 n) const { return n.y >= cosLimit_ - 1e-4f; }

    // Ground to stand on: a walkable face under the contact, and a contact no higher than a step. (A
    // capsule lowered onto the edge of a higher ledge rests on its round bottom, on a flat face: the height
    // is what says that it did not step up there.)
    bool Stands(const Cast& hit, Vector3 c) const {
        return hit.point.y <= footLimit_ && Walkable(FaceUnder(hit, c));
    }

    // A wall seen from the side: the normal laid flat (blocking straight back if it had no sideways part).
    static Vector3 Upright(Vector3 n, Vector3 dir) {
        Vector3 flat{n.x, 0, n.z};
        if (flat.SqrLength() < 1e-8f) flat = Vector3{-dir.x, 0, -dir.z};
        return flat.Normalized();
    }

    // Slides the remaining motion along a plane; in a crease of two planes, along the crease.
    static Vector3 Slide(Vector3 rest, Vector3 plane, const Vector3* previous) {
        rest -= plane * Dot(rest, plane);
        if (previous && Dot(rest, *previous) < 0) {
            Vector3 crease = Cross(*previous, plane);
            if (crease.SqrLength() < 1e-8f) return {};
            crease = crease.Normalized();
            rest = crease * Dot(rest, crease);
        }
        return rest;
    }

    void Side(Vector3& c, Vector3 motion) {
        Vector3 remaining = motion, previous;
        bool havePrevious = false;
        for (int i = 0; i < kSlideIterations; ++i) {
            float length = remaining.Length();
            if (length < kMinMove) break;
            Vector3 dir = remaining / length;
            Cast h = Sweep(c, dir, length);
            c += dir * h.travel;
            if (!h.hit) break;
            bool slope = Walkable(h.normal) && Dot(FaceUnder(h, c), h.normal) > kSameFace;
            flags_ |= slope ? kCollidedBelow : kCollidedSides;
            Vector3 plane = slope ? h.normal : Upright(h.normal, dir);
            Vector3 rest = Slide(dir * (length - h.travel), plane, havePrevious ? &previous : nullptr);
            if (Dot(rest, motion) <= 0) break;  // never back against the requested motion
            previous = plane;
            havePrevious = true;
            remaining = rest;
        }
    }

    bool Down(Vector3& c, float distance, bool followGround) {
        Vector3 remaining{0, -distance, 0}, previous;
        bool havePrevious = false;
        for (int i = 0; i < kSlideIterations; ++i) {
            float length = remaining.Length();
            if (length < kMinMove) break;
            Vector3 dir = remaining / length;
            Cast h = Sweep(c, dir, length);
            c += dir * h.travel;
            if (!h.hit) break;
            flags_ |= kCollidedBelow;
            if (Stands(h, c)) return true;
            // Too steep (or too high) to stand on: slide down along it.
            Vector3 rest = Slide(dir * (length - h.travel), h.normal, havePrevious ? &previous : nullptr);
            if (rest.y > -kMinMove) break;
            previous = h.normal;
            havePrevious = true;
            remaining = rest;
        }
        // Standing within the skin of walkable ground, or (following the ground) within the step offset.
        Cast h = Sweep(c, {0, -1, 0}, (followGround ? stepOffset_ : 0.0f) + kGap);
        if (h.hit && Stands(h, c)) {
            c.y -= h.travel;
            flags_ |= kCollidedBelow;
            return true;
        }
        return false;
    }

    PhysicsWorld::Impl& impl_;
    const GameObject& self_;
    const btCapsuleShape& shape_;
    float stepOffset_;
    float cosLimit_;
    float bottom_ = 0;  // from the capsule's centre down to its lowest point
    float footLimit_ = 0;
    uint32_t flags_ = kCollidedNone;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Queries for the controller

bool PhysicsWorld::Impl::Excluded(const ColliderEntry& entry, const GameObject& self) const {
    return entry.collider->GetGameObject().GetTransform().IsChildOf(self);
}

SweepHit PhysicsWorld::Impl::Sweep(const btConvexShape& shape, Vector3 from, Vector3 direction,
                                   float distance, const GameObject& self) const {
    SweepCallback callback(*this, self);
    if (!(distance > 0)) return {};
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(from + direction * distance));
    world->convexSweepTest(&shape, a, b, callback);
    SweepHit hit = callback.hit;
    if (hit.hit) hit.distance = callback.m_closestHitFraction * distance;
    return hit;
}

bool PhysicsWorld::Impl::ProbeRay(Vector3 from, Vector3 to, const GameObject& self, Vector3& normal) const {
    ProbeCallback callback(*this, self);
    world->rayTest(ToBt(from), ToBt(to), callback);
    if (!callback.hasHit()) return false;
    normal = FromBt(callback.normal).Normalized();
    return true;
}

void PhysicsWorld::Impl::PlaceCharacter(ColliderEntry& entry, Vector3 center) {
    entry.position = center;
    entry.rotation = Quaternion::Identity();
    if (!entry.inWorld) return;
    entry.object->setWorldTransform(ToBt(entry.rotation, center));
    world->updateSingleAabb(entry.object.get());
}

// ---------------------------------------------------------------------------------------------------------
// The controller

uint32_t CharacterController::Move(Vector3 displacement) {
    if (!entry_ || !world_) return kCollidedNone;
    PhysicsWorld::Impl& impl = *world_->impl_;
    impl.Sync();  // everything where its object is, this controller included (a teleport counts)
    ColliderEntry& e = *entry_;
    Transform& t = GetTransform();
    const Vector3 position = t.Position();
    const Vector3 start = e.position;  // the capsule's centre

    const float skin = std::max(_skinWidth, 0.0f);
    const float stepOffset = std::max(_stepOffset, 0.0f);
    btCapsuleShape grown(e.dims.radius + skin, std::max(0.0f, e.dims.height - 2 * e.dims.radius));
    Mover mover(impl, GetGameObject(), grown, stepOffset, _slopeLimit);

    // A teleport, or a body that moved in, may have left it inside something: out first.
    Vector3 c0 = mover.Depenetrate(start);
    Vector3 d = displacement;
    bool sideways = d.x * d.x + d.z * d.z > kMinMove * kMinMove;
    bool followGround = grounded_ && d.y <= 0;
    Mover::Result r = mover.Attempt(c0, d, grounded_ && sideways ? stepOffset : 0.0f, followGround);
    if (r.climbedSteep) r = mover.Attempt(c0, d, 0.0f, followGround);

    grounded_ = r.grounded;
    flags_ = r.flags;
    Vector3 delta = r.center - start;
    t.SetPosition(position + delta);
    impl.PlaceCharacter(e, r.center);

    const Runtime& rt = GetRuntime();
    if (moveFrame_ != rt.FrameCount()) {
        moveFrame_ = rt.FrameCount();
        moveSum_ = Vector3();
    }
    moveSum_ += delta;
    moveFrameTime_ = rt.DeltaTime();
    return flags_;
}

Vector3 CharacterController::Velocity() const {
    if (moveFrame_ == kNeverMoved) return {};
    uint64_t frame = GetRuntime().FrameCount();
    if (frame > moveFrame_ + 1 || !(moveFrameTime_ > 0)) return {};
    return moveSum_ / moveFrameTime_;
}

}  // namespace engine
