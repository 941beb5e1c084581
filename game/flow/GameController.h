// The arena's controller: runs the "Survival" scene on the side chosen before it loaded (the game model's
// `team`: 0 zombie side, 1 blue army, 2 red army). At creation it does the first-run and launch
// bookkeeping, resets the match, places the player, makes sure the music plays and starts the enemy
// spawner. Once per frame it runs its step, ticks the team scores and counts the match clock down. It ends
// a run on the player's death (the scene reloads), on an army's win ("Survival" loads again after 3 s) and
// when the clock runs out ("TeamVictory" is added on top).
#pragma once

#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Runtime;
}

namespace game {

class GameUIView;
class EnemySpawner;

// The player's spawn points: `Positions` for the blue army, `Positions2` for the zombie side and the red
// army.
class PlayerSpawnPositions : public engine::Behaviour {
  public:
    std::vector<engine::ObjectRef> Positions;
    std::vector<engine::ObjectRef> Positions2;
};

class GameController : public engine::Behaviour {
  public:
    engine::Ref<GameUIView> _gameView;
    engine::Ref<EnemySpawner> _enemySpawner;
    engine::TemplateRef _musicPrefab;
    engine::ObjectRef _player;
    engine::Ref<PlayerSpawnPositions> _playerPositions;

    // Bound to the panels' buttons.
    void OnRestart();
    void OnLoadMenu();
    void OnLoadLevels();
    void OnPauseGame();
    void OnUnPauseGame();
    void OnSpeechFriendly();

    // The playerDied listener.
    void SetGameOver();
    // Called by name, on scaled time.
    void SetGameOverUI();
    void TryAddStartWeapon();
    void CheckTeamWin();
    void RequestInterstitial();

    // What tests and the heads-up display read.
    bool IsPlaying() const { return currentStep == &GameController::PlayingStep; }
    bool IsIdle() const { return currentStep == &GameController::IdleStep; }
    bool IsMissionComplete() const { return currentStep == &GameController::MissionCompleteStep; }
    float ScoreTickTimer() const { return scoreTickTimer; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCreate() override;
    void OnFrame() override;

  private:
    using Step = void (GameController::*)();

    void PlayingStep();
    void IdleStep() {}
    void MissionCompleteStep();
    void TickTeamScores();
    void EndTeamMatch();
    void SpawnPlayer();
    // The scene loads that leave the arena resume time first: a paused arena must not freeze the next one.
    void LeaveFor(const char* scene);

    Step currentStep = nullptr;
    float scoreTickTimer = 0;
    float missionCompleteTimer = 0;
};

}  // namespace game
