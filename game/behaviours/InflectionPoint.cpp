#include "behaviours/InflectionPoint.h"

#include "core/GameModel.h"

namespace game {

void InflectionPoint::OnCreate() {
    if (GameModel::inflectionPoints) GameModel::inflectionPoints->push_back(&GetGameObject());
}

}  // namespace game
