/*
 * Ends objects by two routes: a timer that adds up frame time in OnFrame, or an animation event
 * that reaches OnFinished by its registered name. AutoDestruct destroys its object, while
 * DeactivateAfterTime only hides it, so the object can be shown and timed again.
 */
#include "behaviours/LifetimeComponents.h"

#include "GameTypes.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"

namespace game {

void AutoDestruct::OnFrame() {
    _timer += GetRuntime().DeltaTime();
    // With a limit of 1 and frames of 0.25 s, the fourth frame lands exactly on 1 and the object
    // goes on the fifth.
    if (_timer > _timerMax) GetRuntime().Destroy(&GetGameObject());
}

void DeactivateAfterTime::OnEnable() {
    // Clears the partial count left when something else hid the object before its time ran out.
    _timer = 0;
}

void DeactivateAfterTime::OnFrame() {
    _timer += GetRuntime().DeltaTime();
    if (_timer > _deactivateTime) {
        _timer = 0;
        GetGameObject().SetActive(false);
    }
}

void DestroyOnAnimationFinished::OnFinished() {
    engine::GameObject* parent = GetTransform().Parent();
    if (!parent) {
        engine::Log::Error("DestroyOnAnimationFinished on \"" + Name() + "\" has no parent object to remove");
        return;
    }
    GetRuntime().Destroy(parent);
}

namespace {
const GameType<AutoDestruct> kAutoDestructType("AutoDestruct", [](auto& type) {
    type.Field("_timerMax", &AutoDestruct::_timerMax).Field("_timer", &AutoDestruct::_timer);
});

const GameType<DeactivateAfterTime> kDeactivateAfterTimeType("DeactivateAfterTime", [](auto& type) {
    type.Field("_deactivateTime", &DeactivateAfterTime::_deactivateTime)
        .Field("_timer", &DeactivateAfterTime::_timer);
});

const GameType<DestroyOnAnimationFinished> kDestroyOnAnimationFinishedType(
    "DestroyOnAnimationFinished",
    [](auto& type) { type.Method("OnFinished", &DestroyOnAnimationFinished::OnFinished); });
}  // namespace

}  // namespace game
