/*
 * Registers four behaviour types directly on the registry it is given, without going through
 * GameTypeList, each with its type name and those fields and methods that are to be reachable by
 * name.
 */
#include "GameTypes.h"

#include "behaviours/InflectionPoint.h"
#include "behaviours/LifetimeComponents.h"
#include "engine/Registry.h"

namespace game {

void RegisterBehaviourTypes(engine::Registry& registry) {
    registry.Register<InflectionPoint>("InflectionPoint");
    // The components of game/behaviours register here.
    registry.Register<AutoDestruct>("AutoDestruct")
        .Field("_timerMax", &AutoDestruct::_timerMax)
        .Field("_timer", &AutoDestruct::_timer);
    registry.Register<DeactivateAfterTime>("DeactivateAfterTime")
        .Field("_deactivateTime", &DeactivateAfterTime::_deactivateTime)
        .Field("_timer", &DeactivateAfterTime::_timer);
    // Exposes no fields, only the method to call by name.
    registry.Register<DestroyOnAnimationFinished>("DestroyOnAnimationFinished")
        .Method("OnFinished", &DestroyOnAnimationFinished::OnFinished);
}

}  // namespace game
