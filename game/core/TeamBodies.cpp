/*
 * On waking, activates the zombie body for team 0 or below and the soldier body otherwise,
 * skipping empty references.
 */
#include "core/TeamBodies.h"

#include "core/GameModel.h"
#include "engine/Object.h"

namespace game {

void TeamBodies::OnWake() {
    bool zombieSide = GameModel::team <= 0;
    if (auto* soldier = _soldierBody.Get()) soldier->SetActive(!zombieSide);
    if (auto* zombie = _zombieBody.Get()) zombie->SetActive(zombieSide);
}

}  // namespace game
