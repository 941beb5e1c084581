#include "behaviours/Motion.h"

#include "GameTypes.h"

#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace game {

namespace {
// A turn about the object's own vertical axis by a random whole number of degrees below `limit`; the
// component removes itself `after` seconds later.
void TurnOnce(SelfRemoving& self, int limit, float after) {
    const int degrees = engine::Random::Range(0, limit);
    self.GetTransform().Rotate({0, static_cast<float>(degrees), 0}, engine::Space::Self);
    self.Invoke(&SelfRemoving::RemoveSelf, after);
}
}  // namespace

void MoveTransform::OnFrame() {
    GetTransform().Translate(_direction * GetRuntime().DeltaTime(), engine::Space::Self);
}

void Rotate::OnFrame() {
    GetTransform().Rotate(_vector * GetRuntime().DeltaTime(), engine::Space::Self);
}

void RotateOnStart::OnCreate() {
    TurnOnce(*this, 360, 0.33f);
}

void RotateWallOnStart::OnCreate() {
    TurnOnce(*this, 90, 0.1f);
}

namespace {
const GameType<MoveTransform> kMoveTransformType("MoveTransform", [](auto& type) {
    type.Field("_direction", &MoveTransform::_direction);
});
const GameType<Rotate> kRotateType("Rotate", [](auto& type) { type.Field("_vector", &Rotate::_vector); });
const GameType<RotateOnStart, SelfRemoving> kRotateOnStartType("RotateOnStart");
const GameType<RotateWallOnStart, SelfRemoving> kRotateWallOnStartType("RotateWallOnStart");
}  // namespace

}  // namespace game
