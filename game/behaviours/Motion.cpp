#include "behaviours/Motion.h"

#include "GameTypes.h"

#include "engine/Object.h"
#include "engine/Runtime.h"

namespace game {

void MoveTransform::OnFrame() {
    GetTransform().Translate(_direction * GetRuntime().DeltaTime(), engine::Space::Self);
}

namespace {
const GameType<MoveTransform> kMoveTransformType("MoveTransform", [](auto& type) {
    type.Field("_direction", &MoveTransform::_direction);
});
}  // namespace

}  // namespace game
