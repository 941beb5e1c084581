// The game's process-wide state that a run of the command leaves behind, put back to a new process's
// between the app tests.
#pragma once

#include "combat/WeaponData.h"
#include "core/AnalyticsTracker.h"
#include "core/GameModel.h"
#include "core/UnitsRegistry.h"
#include "flow/Advertising.h"
#include "flow/GameControllerLevels.h"

namespace app_test {

inline void ResetGameState() {
    game::GameModel::ResetProcessState();
    game::WeaponData::ResetProcessState();
    game::AnalyticsTracker::ResetProcessState();
    game::UnitsRegistry::Reset();
    game::LoadGameController::ResetProcessState();
    game::InterstitialIntegration::ResetProcessState();
    game::MoreAppsButton::_levelLoadCounter = 0;
}

}  // namespace app_test
