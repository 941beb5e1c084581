/*
 * Registers its object in a shared list at creation; a component created before that list exists
 * is left out.
 */
#include "behaviours/InflectionPoint.h"

#include "GameTypes.h"

#include "core/GameModel.h"

namespace game {

void InflectionPoint::OnCreate() {
    if (GameModel::inflectionPoints) GameModel::inflectionPoints->push_back(&GetGameObject());
}

namespace {
const GameType<InflectionPoint> kInflectionPointType("InflectionPoint");
}  // namespace

}  // namespace game
