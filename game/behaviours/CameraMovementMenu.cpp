#include "behaviours/CameraMovementMenu.h"

#include "GameTypes.h"

#include "behaviours/Motion.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"

namespace game {

void CameraMovementMenu::OnCreate() {
    startPosition = GetTransform().Position();
    started = true;
}

void CameraMovementMenu::OnEnable() {
    if (!started) return;
    GetTransform().SetPosition(startPosition);
    MoveTransform* mover = _moveTransform.Get();
    if (!mover) {
        engine::Log::Error("CameraMovementMenu on " + Name() + ": no _moveTransform, the camera stays put");
        return;
    }
    // Drawn in this order, x then y then z, so that a seeded run repeats its drifts.
    const float r1 = engine::Random::Value();
    const float r2 = engine::Random::Value();
    const float r3 = engine::Random::Value();
    mover->SetSpeed({1 - 2 * r1, r2, 1 - 2 * r3});
}

namespace {
const GameType<CameraMovementMenu> kCameraMovementMenuType("CameraMovementMenu", [](auto& type) {
    type.Field("_moveTransform", &CameraMovementMenu::_moveTransform);
});
}  // namespace

}  // namespace game
