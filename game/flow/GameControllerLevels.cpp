#include "flow/GameControllerLevels.h"

#include "GameTypes.h"

#include "behaviours/EnvironmentVariants.h"
#include "combat/LevelSettings.h"
#include "combat/ObjectSpawner.h"
#include "core/GameModel.h"
#include "core/NumberText.h"
#include "core/SceneNames.h"
#include "core/Sides.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "flow/GameController.h"
#include "ui/GameUIViewLevels.h"

namespace game {

namespace {
// The object that carries the level controller in "GameLevels", by which a level scene tells whether it
// was added there or started on its own.
constexpr const char* kControllerObject = "GameController";
}  // namespace

// ---- GameControllerLevels ----

void GameControllerLevels::OnEnable() {
    GameModel::SubscribeLevelFinished(PlainEvent::Bind<&GameControllerLevels::SetGameWin>(this));
    GameModel::SubscribePlayerDied(PlainEvent::Bind<&GameControllerLevels::SetGameOver>(this));
}

void GameControllerLevels::OnDisable() {
    GameModel::UnsubscribeLevelFinished(PlainEvent::Bind<&GameControllerLevels::SetGameWin>(this));
    GameModel::UnsubscribePlayerDied(PlainEvent::Bind<&GameControllerLevels::SetGameOver>(this));
}

void GameControllerLevels::OnCreate() {
    engine::Runtime& rt = GetRuntime();
    rt.SetTimeScale(1);
    GameModel::playingLevel = GameModel::LevelIndex;
    // After a zombie-side arena the level enemies of that side would never target the player and weapons
    // would come without ammunition: the levels are the soldier's.
    GameModel::team = kTeamBlue;
    GameModel::ResetSession();
    currentStep = &GameControllerLevels::PlayingStep;
    if (auto* view = _gameView.Get()) view->SetGameUI();
    ObjectSpawner::LoadLevelGeometry();
    CreateMusic::EnsureMusic(rt, _musicPrefab);
    Invoke(&GameControllerLevels::ApplyLevelLighting, kLightingDelay);
}

void GameControllerLevels::OnFrame() {
    engine::Runtime& rt = GetRuntime();
    // The back key pauses a running level; paused, or stopped by a win, it leaves for the menu.
    if (rt.GetInput().GetKeyDown(engine::Key::Escape)) {
        if (rt.TimeScale() == 1)
            OnPauseGame();
        else
            OnLoadMenu();
    }
    if (currentStep) (this->*currentStep)();
}

void GameControllerLevels::PlayingStep() {
    engine::Runtime& rt = GetRuntime();
    // The development win key; never on a device.
    if (rt.App().IsDevelopmentRun() && rt.GetInput().GetKeyDown(engine::Key::G)) SetGameWin();
    GameModel::timeSurvived += rt.DeltaTime();
    if (GameModel::enemies && GameModel::enemies->empty() && rt.TimeSinceSceneLoad() > kEmptyListGrace &&
        !IsInvoking(&GameControllerLevels::SetGameWin))
        Invoke(&GameControllerLevels::SetGameWin, kWinDelay);
}

void GameControllerLevels::SetGameWin() {
    if (currentStep == &GameControllerLevels::IdleStep) return;
    GetRuntime().SetTimeScale(0);
    currentStep = &GameControllerLevels::IdleStep;
    engine::Log::Line("SetGameWin  GameModel.LevelIndex=" + NumberText::Whole(GameModel::LevelIndex) +
                      " , GameModel.LevelIndexMax = " + NumberText::Whole(GameModel::LevelIndexMax));
    GameUIViewLevels* view = _gameView.Get();
    if (GameModel::LevelIndex < GameModel::LevelIndexMax) {
        // Never lowers the stored unlock: replaying an earlier level leaves a higher one alone.
        if (GameModel::GetLevelUnlocked() < GameModel::playingLevel + 1)
            GameModel::SetLevelUnlocked(GameModel::playingLevel + 1);
        if (GameModel::GetLevelUnlocked() > GameModel::LevelIndexMax)
            GameModel::SetLevelUnlocked(GameModel::LevelIndexMax);
        if (view) view->SetGameWinUI();
    } else if (view) {
        // The last level, or any number above it: nothing more to unlock.
        view->SetGameCompleteUI();
    }
}

void GameControllerLevels::SetGameOver() {
    if (currentStep == &GameControllerLevels::GameOverStep) return;
    currentStep = &GameControllerLevels::GameOverStep;
    // The time goes on: the enemies carry on, and the panel shows a moment after the death.
    Invoke(&GameControllerLevels::SetGameOverUI, kGameOverPanelDelay);
}

void GameControllerLevels::SetGameOverUI() {
    if (auto* view = _gameView.Get()) view->SetGameOverUI();
}

void GameControllerLevels::ApplyLevelLighting() {
    if (auto* settings = _applyLevelSettings.Get())
        settings->Init();
    else
        engine::Log::Error("GameControllerLevels on " + Name() +
                           ": no _applyLevelSettings for the level's fog");
}

void GameControllerLevels::OnRestart() {
    GameModel::ClearEnemies();
    engine::Runtime& rt = GetRuntime();
    rt.LoadScene(rt.CurrentSceneName());
}

void GameControllerLevels::OnNextLevel() {
    GameModel::LevelIndex += 1;
    if (GameModel::LevelIndex > GameModel::LevelIndexMax) GameModel::LevelIndex = GameModel::LevelIndexMax;
    OnRestart();
}

void GameControllerLevels::OnLoadMenu() {
    GetRuntime().LoadScene(scenes::kMenu);
}

void GameControllerLevels::OnLoadSurvival() {
    GetRuntime().LoadScene(scenes::kSurvival);
}

void GameControllerLevels::OnPauseGame() {
    GetRuntime().SetTimeScale(0);
    if (auto* view = _gameView.Get()) view->SetUIPause();
}

void GameControllerLevels::OnUnPauseGame() {
    GetRuntime().SetTimeScale(1);
    if (auto* view = _gameView.Get()) view->SetGameUI();
}

// ---- LoadGameController ----

void LoadGameController::OnCreate() {
    engine::Runtime& rt = GetRuntime();
    if (rt.Find(kControllerObject)) {
        reloadedFor.reset();  // added by "GameLevels", as it should be
        return;
    }
    if (reloadedFor == _levelIndex) {
        engine::Log::Error("LoadGameController on " + Name() + ": \"" + scenes::kGameLevels +
                           "\" was loaded for level " + NumberText::Whole(_levelIndex) +
                           " and has no active object named \"" + kControllerObject +
                           "\"; not loading it again");
        return;
    }
    reloadedFor = _levelIndex;
    GameModel::LevelIndex = _levelIndex;
    rt.LoadScene(scenes::kGameLevels);
}

namespace {
// Created before everything that registers in the lists its match reset clears.
const GameType<GameControllerLevels> kGameControllerLevelsType("GameControllerLevels", [](auto& type) {
    type.Priority(-100)
        .Field("_gameView", &GameControllerLevels::_gameView)
        .Field("_musicPrefab", &GameControllerLevels::_musicPrefab)
        .Field("_applyLevelSettings", &GameControllerLevels::_applyLevelSettings)
        .Method("OnRestart", &GameControllerLevels::OnRestart)
        .Method("OnNextLevel", &GameControllerLevels::OnNextLevel)
        .Method("OnLoadMenu", &GameControllerLevels::OnLoadMenu)
        .Method("OnLoadSurvival", &GameControllerLevels::OnLoadSurvival)
        .Method("OnPauseGame", &GameControllerLevels::OnPauseGame)
        .Method("OnUnPauseGame", &GameControllerLevels::OnUnPauseGame)
        .Method("SetGameWin", &GameControllerLevels::SetGameWin)
        .Method("SetGameOver", &GameControllerLevels::SetGameOver)
        .Method("SetGameOverUI", &GameControllerLevels::SetGameOverUI)
        .Method("ApplyLevelLighting", &GameControllerLevels::ApplyLevelLighting);
});

const GameType<LoadGameController> kLoadGameControllerType("LoadGameController", [](auto& type) {
    type.Field("_levelIndex", &LoadGameController::_levelIndex);
});
}  // namespace

}  // namespace game
