#include "behaviours/LifetimeComponents.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"

namespace game {

void AutoDestruct::OnFrame() {
    _timer += GetRuntime().DeltaTime();
    if (_timer > _timerMax) GetRuntime().Destroy(&GetGameObject());
}

void DeactivateAfterTime::OnEnable() {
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

}  // namespace game
