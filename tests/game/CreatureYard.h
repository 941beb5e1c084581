// The yard the creatures' tests play in: the shipped content, a 160 x 160 navigation floor whose top is
// at y = 0, a fresh game model with the player at full health and no armour (every hit goes to health, no
// coin flip), and counts of the player hits and kills the game model announces.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameTestTypes.h"
#include "combat/EnemyBase.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace game_test {

// Every draw of the engine's stream returns `value` (for far longer than any test runs).
inline void DrawsAlways(float value) {
    std::vector<float> values(20000, value);
    engine::Random::Script(values.data(), static_cast<int>(values.size()));
}

// The enemy the soldier's aim finds from a gun at `gun` pointing along `direction`: 17 parallel rays one
// unit apart, from 9 below to 7 above the gun; a body tagged "Enemy" or a hit zone under an enemy counts.
inline game::EnemyBase* FoundByTheAim(engine::Vector3 gun, engine::Vector3 direction) {
    game::EnemyBase* found = nullptr;
    for (int k = -9; k <= 7 && !found; ++k) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(gun + engine::Vector3{0, static_cast<float>(k), 0}, direction, 400,
                                      engine::kDefaultRaycastLayers, hit))
            continue;
        if (hit.object->CompareTag("Enemy")) found = hit.object->GetComponent<game::EnemyBase>();
        if (hit.object->CompareTag("EnemyHitZone"))
            found = hit.object->GetComponentInParent<game::EnemyBase>();
    }
    return found;
}

// The aim finds `enemy` from the player standing at `player`, wherever his gun is between two whole heights.
inline void ExpectAimFinds(const engine::GameObject& player, const game::EnemyBase* enemy) {
    const engine::Vector3 feet = player.GetTransform().Position();
    const engine::Vector3 toward = (enemy->GetTransform().Position() - feet).Normalized();
    for (float gunHeight : {1.0f, 1.5f, 1.99f}) {
        SCOPED_TRACE(gunHeight);
        EXPECT_EQ(FoundByTheAim(feet + engine::Vector3{0, gunHeight, 0}, toward), enemy);
    }
}

inline void ExpectNoErrorLines(const engine::LogCapture& log) {
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.rfind("Error: ", 0), std::string::npos) << line;
}

class CreatureYard {
  public:
    explicit CreatureYard(float frameTime) : rt(GameTypes(), &ShippedContent(), FramesOf(frameTime)) {
        game::GameModel::ResetProcessState();
        game::WeaponData::ResetProcessState();
        game::GameModel::health = 1;
        playerHits = enemiesKilled = 0;
        game::GameModel::SubscribePlayerHit(game::PlainEvent::Function(&CountPlayerHit));
        game::GameModel::SubscribeEnemyKilled(game::PlainEvent::Function(&CountEnemyKilled));
        engine::InstallEngineServices(rt);
        Box("Floor", {0, -0.5f, 0}, {160, 1, 160})->GetComponent<engine::BoxCollider>()->_navigationFloor =
            true;
    }
    ~CreatureYard() {
        engine::Random::ClearScript();
        game::GameModel::ResetProcessState();
        game::WeaponData::ResetProcessState();
    }

    // A copy of a shipped template, or null.
    template <class T>
    T* Spawn(const char* path, engine::Vector3 at) {
        engine::GameObject* o = rt.Instantiate(rt.LoadTemplate(path), at, engine::Quaternion::Identity());
        return o ? o->GetComponent<T>() : nullptr;
    }

    // A soldier player standing at `at`: a character body whose capsule holds the object's origin, as the
    // soldier's does (enemies aim at the origin).
    engine::GameObject* Soldier(engine::Vector3 at) {
        engine::GameObject* body = &MakeSoldierPlayer(rt, at)->GetGameObject();
        auto* capsule = body->AddComponent<engine::CharacterController>();
        capsule->_radius = 0.4f;
        capsule->_height = 1.8f;
        capsule->_center = {0, 0.8f, 0};
        return body;
    }

    // A box of scenery (a root object) or of a body (under a parent).
    engine::GameObject* Box(const char* name, engine::Vector3 at, engine::Vector3 size,
                            engine::GameObject* parent = nullptr) {
        engine::GameObject* o = rt.CreateObject(name, parent);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->_size = size;
        return o;
    }

    void Seconds(float seconds) {
        int frames = static_cast<int>(std::lround(seconds / rt.Options().frameTime));
        for (int i = 0; i < frames; ++i) rt.Step();
    }

    // Root objects whose name starts with `prefix`.
    std::vector<engine::GameObject*> Named(const std::string& prefix) const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : rt.RootObjects())
            if (o->Name().rfind(prefix, 0) == 0) out.push_back(o);
        return out;
    }

    static inline int playerHits = 0;
    static inline int enemiesKilled = 0;

    engine::Runtime rt;

  private:
    static void CountPlayerHit() { ++playerHits; }
    static void CountEnemyKilled() { ++enemiesKilled; }
};

}  // namespace game_test
