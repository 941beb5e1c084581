// The arena's enemy spawner: fills the survival and team-match arena with soldiers of the two armies.
//
// At creation it shows some of each army's spawn areas and sorts the spawn points into a blue list (z
// beyond kBlueLineZ) and a red list (the rest) by each point's own active flag; inactive points go to
// neither. Started, it drops an initial wave of up to kInitialWave soldiers; besides, for the first
// kSpawnWindow seconds after the scene loaded, it makes one attempt a second while at most
// kMaxLiveEnemies enemies are alive. Every attempt:
//   1. draws a point from all of `_positions`: a point at z kBlueLineZ or beyond at once, a nearer one
//      only when it lies more than kFarFromPlayer from the soldier player, else up to kMaxPickDraws
//      draws and then the last one drawn;
//   2. goes on only when that point lies more than kMinSpawnDistance from both the player's front point
//      and the soldier player;
//   3. gives the soldier to the blue army when fewer blue than red are alive and blue has had fewer than
//      kMaxSpawnedPerArmy this match, otherwise to red unless red has had that many; the soldier stands at
//      a random point of its army's list, which is not measured against the player;
//   4. counts itself in the game model's spawnCounter whatever came of it.
//
// The survival controller starts the spawner in the "Survival" scene and disables it at game over;
// disabling stops the per-frame attempts only, calls already scheduled still run. In any other scene it
// starts itself.
//
// Content faults are logged and the attempt creates nothing: no point at all in `_positions`, an army
// with no active point, a point that has gone, a spawn area left unset.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Rendering.h"

namespace game {

class EnemySpawner : public engine::Behaviour {
  public:
    static constexpr float kBlueLineZ = 150;        // points beyond it belong to the blue army
    static constexpr float kFarFromPlayer = 150;    // a point short of the blue line needs this much room
    static constexpr int kMaxPickDraws = 15;        // draws of one point search
    static constexpr float kMinSpawnDistance = 80;  // nothing appears this close to the player
    static constexpr int kMaxLiveEnemies = 9;       // per-frame attempts only up to this many alive
    static constexpr int kMaxSpawnedPerArmy = 20;   // soldiers per army and match
    static constexpr float kSpawnWindow = 15;       // seconds after the scene loaded
    static constexpr float kAttemptInterval = 1;    // seconds between per-frame attempts
    static constexpr int kInitialWave = 5;          // attempts of the initial wave
    static constexpr int kEasyModeWaveKills = 14;   // lifetime zombie kills before easy mode gets a wave

    // Set in the scene.
    std::vector<engine::ObjectRef> _positions;  // every spawn point
    engine::Ref<engine::Camera> _camera;        // kept for the scene's sake; nothing reads it
    engine::ObjectRef _spawnAreaRed1;
    engine::ObjectRef _spawnAreaRed2;
    engine::ObjectRef _spawnAreaBlue1;
    engine::ObjectRef _spawnAreaBlue2;

    // Run-time.
    engine::ObjectRef _pointToSpawn;                 // the point of the current attempt
    std::vector<int> _teamPositions;                 // per entry of `_positions`: 1 blue, 2 red, 0 neither
    std::vector<engine::ObjectRef> _teamPositions1;  // the blue army's points
    std::vector<engine::ObjectRef> _teamPositions2;  // the red army's points

    // Creates the live-enemy list if there is none, then schedules the initial wave (after 0.01 to 0.02 s)
    // and one prune of the list (after 1 to 2 s).
    void StartSpawn();
    // kInitialWave attempts, unless easy mode is on and the player has fewer than kEasyModeWaveKills
    // lifetime zombie kills.
    void SpawnInitialWave();
    // Drops destroyed enemies from the live-enemy list.
    void PruneEnemies();

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    void ShowSpawnAreas(engine::ObjectRef& first, const char* firstName, engine::ObjectRef& second,
                        const char* secondName);
    void SortPoints();
    void SpawnOne();
    bool DrawnPointIsClearOfPlayer() const;
    void SpawnSoldier();
    void PickSpawnPoint();
    void PickBluePoint();
    void PickRedPoint();
    void PickArmyPoint(const std::vector<engine::ObjectRef>& points, const char* listName);

    float timer = 0;  // count-down to the next per-frame attempt
    int pickAttempts = 0;
    float lastDist = 0;  // distance to the player of the last point the far rule accepted
};

}  // namespace game
