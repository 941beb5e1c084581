// The common base of every enemy: its health, its side, where hit effects show on it, which blood it
// bleeds and whom it aims at; one damage entry for every weapon and one target search.
//
// Each kind fills in the seven virtual operations below (all empty here). The base runs OnStart at
// creation and OnUpdate once per frame; a kind that defines its own creation or per-frame callback
// replaces those. The enable and disable reactions always go through OnEnableOverride and
// OnDisableOverride.
//
// The live enemies are the game model's `enemies` list: each kind adds itself during its own set-up and
// removes itself when it dies. The base keeps no dead flag; kinds that must not die twice guard
// themselves.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/GameEnums.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
struct RaycastHit;
}  // namespace engine

namespace game {

// The kinds of enemy.
enum class EnemyType { DuzoriraGun = 0, DuzoriraMelee = 1, Spider = 2 };
// The impact effect a hit from the player's gun shows on an enemy: RedBlood the blood impact,
// ZombieBlood the zombie blood impact, None the bullet impact.
enum class BloodType { None = 0, RedBlood = 1, ZombieBlood = 2 };

template <>
struct EnumMembers<EnemyType> {
    static constexpr const char* kTypeName = "EnemyType";
    static const std::vector<std::pair<std::string, int>>& List() {
        static const std::vector<std::pair<std::string, int>> list = {
            {"DuzoriraGun", 0}, {"DuzoriraMelee", 1}, {"Spider", 2}};
        return list;
    }
};
template <>
struct EnumMembers<BloodType> {
    static constexpr const char* kTypeName = "BloodType";
    static const std::vector<std::pair<std::string, int>>& List() {
        static const std::vector<std::pair<std::string, int>> list = {
            {"None", 0}, {"RedBlood", 1}, {"ZombieBlood", 2}};
        return list;
    }
};

class EnemyBase : public engine::Behaviour {
  public:
    // Set in the template.
    std::vector<engine::ObjectRef> BloodPoints;  // where hit effects appear on the body
    game::BloodType BloodType = game::BloodType::None;
    float _minDetectDist = 100;  // detection range of the melee stickman, the zombie and the spider
    // 0 zombie side, 1 blue army, 2 red army. Counters indexed by it must test the range themselves.
    int Team = 0;

    // Farther than this nothing is chosen as a target.
    static constexpr float kMaxTargetDistance = 10000.0f;
    // The kinds that look before they shoot or throw cast their sight ray from this far above their feet.
    static constexpr float kSightHeight = 2.0f;

    // The damage entry of every weapon, grenade and enemy. `byPlayer` is true only for the local player's
    // weapons and grenades; it decides whether a death pays rewards. Health falls by `damage`, the kind
    // reacts (OnGetDamage), and a health strictly below 0 dies (OnDie), on every call: exactly 0 survives.
    void GetDamage(float damage, bool byPlayer);

    // Chooses `_target`: the nearest hostile live enemy of the game model's list (a tie keeps the earlier
    // entry), unless the local player is strictly nearer than it and this enemy is neither on the
    // player's side nor the player's friend. Nothing beyond kMaxTargetDistance; nothing found leaves
    // `_target` empty and `targetIsPlayer` false. `_targetEnemyBase` changes only when an enemy is chosen
    // and so keeps the last enemy ever chosen.
    void FindClosestTarget();

    void SetMinDetectDist(float distance) { _minDetectDist = distance; }
    bool IsFriendlyToPlayer() const { return isFriendlyToPlayer; }
    // The world position of a random entry of BloodPoints. The templates always give at least one; without
    // one (or when it is gone) the enemy's own position, after one error line.
    engine::Vector3 RandomBloodPoint() const;

  protected:
    float health = 1;  // dies below 0; kinds may start elsewhere
    engine::ObjectRef _target;
    bool targetIsPlayer = true;
    engine::Ref<EnemyBase> _targetEnemyBase;
    bool isFriendlyToPlayer = false;

    // The kinds' operations, in this order.
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void CreateRagdoll() {}
    virtual void OnEnableOverride() {}
    virtual void OnDisableOverride() {}
    virtual void OnGetDamage(bool /*byPlayer*/) {}
    virtual void OnDie(bool /*byPlayer*/) {}

    // Between this enemy's position and the other object's.
    float DistanceTo(const engine::GameObject& other) const;
    // The sight ray: from kSightHeight above the feet toward the target's origin, of unlimited length, over
    // the default layers (sensors on layer 2 are left out). True with `hit` filled when it hits anything;
    // each kind decides what the hit means.
    bool CastSightRay(const engine::GameObject& target, engine::RaycastHit& hit) const;

    void OnCreate() override;
    void OnFrame() override;
    void OnEnable() final;
    void OnDisable() final;

  private:
    mutable bool bloodPointErrorLogged = false;
};

}  // namespace game
