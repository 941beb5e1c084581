/*
 * Turns objects by rewriting their rotation, along two separate paths. The subclasses of
 * FacingTarget fill _target in OnCreate, and the inherited OnFrame reads it every frame; Billboard
 * stores no target and asks for the main camera after the frame's updates.
 */
#include "behaviours/Facing.h"

#include "GameTypes.h"

#include "combat/PlayerBody.h"
#include "engine/Object.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace game {

void FacingTarget::OnFrame() {
    engine::GameObject* target = _target.Get();
    if (!target) return;
    engine::Transform& self = GetTransform();
    self.LookAt(target->GetTransform().Position());
    // LookAt may have tilted the object; keeping y alone drops that tilt, so angles of (20, 90, 0)
    // become (0, 90, 0).
    if (upright) self.SetEulerAngles({0, self.EulerAngles().y, 0});
}

void FacingTarget::TakeMainCamera() {
    // The victory screen may outlive the player's body, whose head is the camera: then there is none.
    if (engine::Camera* camera = engine::Camera::Main()) _target = &camera->GetGameObject();
}

void LookAtDuzorira::OnCreate() {
    engine::GameObject* player = PlayerBody::Soldier();
    if (!player) {
        // Passing this removes the component alone; the object stays in the scene.
        GetRuntime().Destroy(this);
        return;
    }
    _target = player;
}

void Billboard::OnAfterFrame() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    GetTransform().LookAt(camera->GetTransform().Position(), -engine::Vector3::Up());
}

namespace {
const GameType<FacingTarget> kFacingTargetType("FacingTarget", [](auto& type) {
    type.Field("_target", &FacingTarget::_target);
});
const GameType<LookAtCamera, FacingTarget> kLookAtCameraType("LookAtCamera");
const GameType<LookAtCamera2D, FacingTarget> kLookAtCamera2DType("LookAtCamera2D");
const GameType<LookAtDuzorira, FacingTarget> kLookAtDuzoriraType("LookAtDuzorira");
const GameType<Billboard> kBillboardType("Billboard");
}  // namespace

}  // namespace game
