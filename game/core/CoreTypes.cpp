/*
 * Describes the components of game/core to the registry the caller passes in, each under a string
 * name with the fields and methods that can be reached by name. The names are separate string
 * literals, so renaming a C++ member does not change the registered name. Only GameController sets
 * a priority, so that it is created ahead of the components whose lists it clears.
 */
#include "GameTypes.h"

#include "combat/EnemySpawner.h"
#include "core/CommonScripts.h"
#include "core/GameController.h"
#include "core/TeamBodies.h"
#include "core/UnitsRegistry.h"
#include "engine/Registry.h"
#include "ui/GameUIView.h"

namespace game {

// CommonScripts.cpp describes six of these types as well, with GameType objects, so a field or
// method added to one of them belongs in both places.
void RegisterCoreTypes(engine::Registry& registry) {
    // The components of game/core register here.
    registry.Register<DestroyAfterTime>("DestroyAfterTime").Field("TimerMax", &DestroyAfterTime::TimerMax);
    registry.Register<DestroySoundOnFinish>("DestroySoundOnFinish")
        .Field("_audio", &DestroySoundOnFinish::_audio);
    registry.Register<SortingOrderScript>("SortingOrderScript")
        .Field("sortingOrder", &SortingOrderScript::sortingOrder);
    // It has no fields to set: being attached to an object is all it needs.
    registry.Register<DontDestroyOnLoad>("DontDestroyOnLoad");
    registry.Register<PreloadStuff>("PreloadStuff").Field("_textures", &PreloadStuff::_textures);
    // CaptureScreenshot itself is static and has no member-function pointer, so the instance
    // wrapper is registered under its name.
    registry.Register<ScreenShotMaker>("ScreenShotMaker")
        .Method("CaptureScreenshot", &ScreenShotMaker::CaptureScreenshotFromControl);
    registry.Register<UnitsRegistry>("UnitsRegistry");
    registry.Register<TeamBodies>("TeamBodies")
        .Field("_soldierBody", &TeamBodies::_soldierBody)
        .Field("_zombieBody", &TeamBodies::_zombieBody);
    registry.Register<PlayerSpawnPositions>("PlayerSpawnPositions")
        .Field("Positions", &PlayerSpawnPositions::Positions)
        .Field("Positions2", &PlayerSpawnPositions::Positions2);
    // Created before everything that registers in the lists its match reset clears.
    registry.Register<GameController>("GameController")
        .Priority(-100)
        .Field("_gameView", &GameController::_gameView)
        .Field("_enemySpawner", &GameController::_enemySpawner)
        .Field("_musicPrefab", &GameController::_musicPrefab)
        .Field("_player", &GameController::_player)
        .Field("_playerPositions", &GameController::_playerPositions)
        .Method("OnRestart", &GameController::OnRestart)
        .Method("OnLoadMenu", &GameController::OnLoadMenu)
        .Method("OnLoadLevels", &GameController::OnLoadLevels)
        .Method("OnPauseGame", &GameController::OnPauseGame)
        .Method("OnUnPauseGame", &GameController::OnUnPauseGame)
        .Method("OnSpeechFriendly", &GameController::OnSpeechFriendly)
        .Method("SetGameOverUI", &GameController::SetGameOverUI)
        .Method("TryAddStartWeapon", &GameController::TryAddStartWeapon)
        .Method("CheckTeamWin", &GameController::CheckTeamWin)
        .Method("RequestInterstitial", &GameController::RequestInterstitial);
}

}  // namespace game
