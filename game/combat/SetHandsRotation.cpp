/*
 * Copies the target's yaw over the object's own each frame and writes its x and z back unchanged,
 * so only the turn about the vertical axis follows.
 */
#include "combat/SetHandsRotation.h"

#include "GameTypes.h"

#include "engine/Object.h"

namespace game {

void SetHandsRotation::OnFrame() {
    engine::GameObject* target = _target.Get();
    if (!target) return;
    engine::Vector3 own = GetTransform().EulerAngles();
    GetTransform().SetEulerAngles({own.x, target->GetTransform().EulerAngles().y, own.z});
}

namespace {
const GameType<SetHandsRotation> kSetHandsRotationType("SetHandsRotation", [](auto& type) {
    type.Field("_target", &SetHandsRotation::_target);
});
}  // namespace

}  // namespace game
