// The level mode's controller: runs the "GameLevels" scene, in which the player fights one of the fifteen
// levels. The level's own content (geometry, enemies, trigger volumes, its LevelSettings) is the scene
// "Level" + number, which the controller adds at its creation. It resets the match, counts the time, wins
// the level once the live-enemy list has stayed empty (or the finish volume is reached), unlocks the next
// level, handles the player's death, pausing, the back key and the panels' buttons.
//
// Steps. `currentStep` is PlayingStep, IdleStep (set by a win) or GameOverStep (set by a death). The two
// last do nothing, but they are distinct: a win tests only for IdleStep and a death only for GameOverStep,
// so a win scheduled before a death still wins, and a death after a win still installs GameOverStep (its
// panel then waits on the stopped time for good).
//
// The empty-list win. More than 5 s after the load, a frame that finds the live-enemy list present and
// empty schedules SetGameWin 2 s ahead, unless one is already pending: the per-frame steps also run while
// paused, and scheduling on every such frame would pile up calls without bound.
//
// The levels are always played as the soldier of the blue army: the set-up puts the game model's side back
// to blue before the match reset, whatever side the arena was last played on.
//
// LoadGameController sits in each level scene and brings up "GameLevels" with its level when the level
// scene is started on its own (no object named "GameController" is there). A "GameLevels" without that
// object would add the level, which would load "GameLevels" again, for ever: so it reloads at most once in
// a row for the same level; the next time it writes one error line and leaves the level as it is.
#pragma once

#include <optional>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace game {

class ApplyLevelSettings;
class GameUIViewLevels;

class GameControllerLevels : public engine::Behaviour {
  public:
    engine::Ref<GameUIViewLevels> _gameView;
    engine::TemplateRef _musicPrefab;
    engine::Ref<ApplyLevelSettings> _applyLevelSettings;

    static constexpr float kEmptyListGrace = 5;  // seconds after the load before an empty list counts
    static constexpr float kWinDelay = 2;
    static constexpr float kGameOverPanelDelay = 1;
    static constexpr float kLightingDelay = 0.11f;  // by then the level scene has been added

    // Bound to the panels' buttons.
    void OnRestart();
    void OnNextLevel();
    void OnLoadMenu();
    void OnLoadSurvival();
    void OnPauseGame();
    void OnUnPauseGame();

    // The levelFinished listener, and the call PlayingStep schedules.
    void SetGameWin();
    // The playerDied listener.
    void SetGameOver();
    // Called by name, on scaled time.
    void SetGameOverUI();
    void ApplyLevelLighting();

    // What tests read.
    bool IsPlaying() const { return currentStep == &GameControllerLevels::PlayingStep; }
    bool IsIdle() const { return currentStep == &GameControllerLevels::IdleStep; }
    bool IsGameOver() const { return currentStep == &GameControllerLevels::GameOverStep; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCreate() override;
    void OnFrame() override;

  private:
    using Step = void (GameControllerLevels::*)();

    void PlayingStep();
    void IdleStep() {}
    void GameOverStep() {}

    Step currentStep = nullptr;
};

class LoadGameController : public engine::Behaviour {
  public:
    int _levelIndex = 1;

    // Forgets the reload asked for last (a new process's state; tests call it).
    static void ResetProcessState() { reloadedFor.reset(); }

  protected:
    void OnCreate() override;

  private:
    // The level whose scene asked for "GameLevels" last, until a level scene finds the controller.
    static inline std::optional<int> reloadedFor;
};

}  // namespace game
