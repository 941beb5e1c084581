// The spider: a ranged enemy that only ever hunts the soldier player. It walks toward the player until it
// has had the player in sight for a while and is close enough, then throws lava balls at the player, one
// per play of its "Shoot" clip, and walks again once it loses sight. It has 3 health points, dies into a
// ragdoll and earns the player a counted kill, nothing more.
//
// States (each installs its per-frame step in `currentStep`; the steps run every frame):
//   Idle   faces the target; walks beyond `shootDistance` + 2, throws within that while in sight
//   Move   walks to the target; stops (to Idle, which throws) within `shootDistance` once the target has
//          been in sight for kSightTimeToStop seconds without a break
//   Shoot  faces the target; when the throw's clip has ended, throws again while in sight, else walks
// Without a soldier player at its set-up it idles for good and never throws.
//
// Sight: a ray from 2 units above the feet toward the target's origin. It sees when the first thing it
// hits is the target's own object (or when it hits nothing); anything else hit first (scenery, another
// body, even a child object of the target) blocks it. Aimed at the origin, the ray meets a target on the
// floor only if a collider of the target's own object holds its origin, as the soldier's body does.
//
// Nothing is thrown while the frame time is 0 (a pause): no throw begins, from idle or after the last.
//
// Death is final: two lethal hits in one frame leave one ragdoll and count one kill.
#pragma once

#include "combat/DuzoriraSounds.h"
#include "combat/EnemyBase.h"
#include "engine/Handle.h"

namespace engine {
class Animation;
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace game {

class EnemySpider : public EnemyBase {
  public:
    // Set in the template.
    engine::Ref<engine::NavMeshAgent> _agent;
    engine::Ref<engine::Animation> _characterAnimation;  // the clips "Walk", "Idle" and "Shoot"
    engine::ObjectRef _lavaBallPos;                      // where lava balls appear
    float _attackDistMin = 0;  // `shootDistance` is drawn from this range at the set-up
    float _attackDistMax = 0;
    engine::Ref<DuzoriraSounds> _sounds;  // carried by templates; the spider makes no sound of its own

    // Results of the sight test.
    float _timeSeeingPlayer = 0;  // seconds of unbroken sight; 0 once the sight is blocked
    bool SeesTarget() const { return seesTarget; }

    static constexpr float kHealth = 3;  // from the set-up on
    static constexpr float kSightTimeToStop = 1.3f;
    // Idle walks again beyond `shootDistance` + this.
    static constexpr float kRangeMargin = 2.0f;
    static constexpr float kWalkClipSpeed = 0.5f;
    // The push on a lava ball: the far one beyond kFarThrow, the near one up to it.
    static constexpr float kFarThrow = 10.0f;
    static constexpr float kFarThrowForce = 1000.0f;
    static constexpr float kNearThrowForce = 300.0f;
    static constexpr const char* kWalkClip = "Walk";
    static constexpr const char* kIdleClip = "Idle";
    static constexpr const char* kShootClip = "Shoot";

    // Scheduled by name.
    void Init();
    // Throws one lava ball along the spider's forward direction; nothing without a target.
    void CreateLavaBall();
    // Targets of animation events: the first enters idle, the second does nothing.
    void ShootStop();
    void PauseFiring() {}

    enum class State { None, Idle, Move, Shoot };
    State CurrentState() const;
    engine::GameObject* Target() const { return _target.Get(); }
    bool IsDead() const { return isDead; }
    float ShootDistance() const { return shootDistance; }

  protected:
    void OnStart() override;
    void OnUpdate() override;
    void CreateRagdoll() override;
    void OnDie(bool byPlayer) override;

  private:
    using Step = void (EnemySpider::*)();

    void EnterIdle();
    void EnterMove();
    void EnterShoot();
    void IdleStep();
    void MoveStep();
    void ShootStep();
    void CheckLineOfSight();

    void PlayClip(const char* name);
    void FaceTarget();
    // False while the frame time is 0; no throw begins then.
    bool TimePasses() const;

    Step currentStep = nullptr;
    float shootDistance = 0;
    bool seesTarget = false;
    bool isDead = false;
};

}  // namespace game
