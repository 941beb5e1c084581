// Stand-ins for combat tests: the least enemy kind (a target that records what the base asks of it) and
// the least player (a component to put in the game model's player handles).
#pragma once

#include <string>
#include <vector>

#include "combat/EnemyBase.h"
#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace game_test {

// An enemy that stands still. It joins the game model's enemies at its start and, when it dies, leaves
// the list and its object, as the real kinds do; each can be switched off. Every virtual operation the
// base calls is recorded, in order.
class TestTargetEnemy : public game::EnemyBase {
  public:
    bool _registerOnStart = true;
    bool _removeOnDie = true;

    std::vector<std::string> calls;
    std::vector<float> healthSeenOnHit;  // health as OnGetDamage found it

    float Health() const { return health; }
    void SetHealth(float value) { health = value; }
    engine::GameObject* Target() const { return _target.Get(); }
    bool TargetIsPlayer() const { return targetIsPlayer; }
    game::EnemyBase* TargetEnemyBase() const { return _targetEnemyBase.Get(); }
    void SetFriendlyToPlayer(bool friendly) { isFriendlyToPlayer = friendly; }
    size_t Count(const std::string& call) const {
        size_t n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

  protected:
    void OnStart() override {
        calls.push_back("OnStart");
        if (_registerOnStart) game::GameModel::RegisterEnemy(this);
    }
    void OnUpdate() override { calls.push_back("OnUpdate"); }
    void CreateRagdoll() override { calls.push_back("CreateRagdoll"); }
    void OnEnableOverride() override { calls.push_back("OnEnableOverride"); }
    void OnDisableOverride() override { calls.push_back("OnDisableOverride"); }
    void OnGetDamage(bool byPlayer) override {
        calls.push_back(std::string("OnGetDamage(") + engine::BoolText(byPlayer) + ")");
        healthSeenOnHit.push_back(health);
    }
    void OnDie(bool byPlayer) override {
        calls.push_back(std::string("OnDie(") + engine::BoolText(byPlayer) + ")");
        if (!_removeOnDie) return;
        game::GameModel::UnregisterEnemy(this);
        GetRuntime().Destroy(&GetGameObject());
    }
};

// Any component can fill the player handles: combat code only asks them for their object.
class StandInPlayer : public engine::Behaviour {};

// Walks the player's character body sideways at a steady speed, as a strafing player does.
class StrafingWalker : public engine::Behaviour {
  public:
    float speed = 3;

  protected:
    void OnFrame() override {
        if (auto* body = GetGameObject().GetComponent<engine::CharacterController>())
            body->Move(engine::Vector3{speed, 0, 0} * GetRuntime().DeltaTime());
    }
};

inline void RegisterCombatTestTypes(engine::Registry& registry) {
    // Not "TestTargetEnemy": the game registers its own shooting-range target under that name.
    registry.Register<TestTargetEnemy, game::EnemyBase>("TestKitTargetEnemy")
        .Field("_registerOnStart", &TestTargetEnemy::_registerOnStart)
        .Field("_removeOnDie", &TestTargetEnemy::_removeOnDie);
    registry.Register<StandInPlayer>("StandInPlayer");
    registry.Register<StrafingWalker>("TestKitStrafingWalker");
}

// A soldier player standing at `position` (its object is the player's body).
inline StandInPlayer* MakeSoldierPlayer(engine::Runtime& rt, engine::Vector3 position) {
    engine::GameObject* body = rt.CreateObject("SoldierPlayer");
    body->GetTransform().SetPosition(position);
    auto* player = body->AddComponent<StandInPlayer>();
    game::GameModel::player = engine::Ref<game::DuzoriraController>::FromId(player->Id());
    return player;
}

inline StandInPlayer* MakeZombiePlayer(engine::Runtime& rt, engine::Vector3 position) {
    engine::GameObject* body = rt.CreateObject("ZombiePlayer");
    body->GetTransform().SetPosition(position);
    auto* player = body->AddComponent<StandInPlayer>();
    game::GameModel::zombiePlayer = engine::Ref<game::DuzoriraControllerZombie>::FromId(player->Id());
    return player;
}

}  // namespace game_test
