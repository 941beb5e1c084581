#include "combat/PlayerBody.h"

#include "core/GameModel.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Physics.h"

namespace game {

namespace {
// Every component handle resolves to the component itself, so its object is known without its class.
engine::GameObject* ObjectOf(engine::HandleId component) {
    auto* c = static_cast<engine::Component*>(engine::HandleTable::Resolve(component));
    return c ? &c->GetGameObject() : nullptr;
}
}  // namespace

engine::GameObject* PlayerBody::Soldier() {
    return ObjectOf(GameModel::player.Id());
}

engine::GameObject* PlayerBody::Zombie() {
    return ObjectOf(GameModel::zombiePlayer.Id());
}

engine::GameObject* PlayerBody::Local() {
    if (engine::GameObject* soldier = Soldier()) return soldier;
    return Zombie();
}

float PlayerBody::Speed(const engine::GameObject& body) {
    auto* controller = body.GetComponentInChildren<engine::CharacterController>();
    return controller ? controller->Velocity().Length() : 0.0f;
}

}  // namespace game
