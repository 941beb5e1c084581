/*
 * Compares the model's team with kTeamZombie once, at wake-up, and gives the two bodies opposite
 * active states; any value at or below kTeamZombie counts as the zombie side, and an unset body is
 * skipped.
 */
#include "flow/TeamBodies.h"

#include "GameTypes.h"

#include "core/GameModel.h"
#include "core/Sides.h"
#include "engine/Object.h"

namespace game {

void TeamBodies::OnWake() {
    bool zombieSide = GameModel::team <= kTeamZombie;
    if (auto* soldier = _soldierBody.Get()) soldier->SetActive(!zombieSide);
    if (auto* zombie = _zombieBody.Get()) zombie->SetActive(zombieSide);
}

namespace {
const GameType<TeamBodies> kTeamBodiesType("TeamBodies", [](auto& type) {
    type.Field("_soldierBody", &TeamBodies::_soldierBody).Field("_zombieBody", &TeamBodies::_zombieBody);
});
}  // namespace

}  // namespace game
