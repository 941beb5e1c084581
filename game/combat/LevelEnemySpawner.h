// A spawn point of a level scene that keeps producing the level's enemy ("Game/Enemy") at its own
// position: one in the first frame it runs with time passing, then one every 10 to 19 seconds, the pause
// shortened by the player's kills this match down to a floor of 11 seconds (a draw that the kills bring
// below 10 gives 11, not 10). It has no cap and no stop of its own: only deactivating its object or leaving
// the scene ends it, so a long level keeps growing.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Camera;
}

namespace game {

class LevelEnemySpawner : public engine::Behaviour {
  public:
    static constexpr int kLeastDraw = 10;  // the draw is a whole number from 10 to 19
    static constexpr int kMostDraw = 19;
    static constexpr float kFloorPause = 11;  // when the kills bring the draw below kLeastDraw

    engine::Ref<engine::Camera> _camera;  // kept for the scene's sake; nothing reads it

    float Timer() const { return timer; }

  protected:
    void OnFrame() override;

  private:
    // Draws the next pause, then creates one enemy here, unrotated.
    void SpawnOne();
    void ResetSpawnTimer();

    float timer = 0;       // seconds to the next enemy
    int pickAttempts = 0;  // cleared at each spawn; nothing else reads it
};

}  // namespace game
