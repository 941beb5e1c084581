// The local player's body as combat code sees it: the object that carries the player's controller.
//
// The game model holds the soldier controller (`player`) and the zombie-side controller (`zombiePlayer`)
// as weak handles to classes that combat code need not know. Enemies only need where the player stands
// and what to aim at, which is the controller's own object, so these lookups go through the component
// handle alone and work for whichever controller class fills the handle.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class PlayerBody {
  public:
    PlayerBody() = delete;

    // The soldier controller's object; null when there is no soldier player (or it was destroyed).
    static engine::GameObject* Soldier();
    // The zombie-side controller's object; null when there is none.
    static engine::GameObject* Zombie();
    // The local player of either side: the soldier if there is one, else the zombie-side player.
    static engine::GameObject* Local();
    // How fast a player's character body moved over its last frame; 0 for a body without one. Enemies
    // hit a running player less hard.
    static float Speed(const engine::GameObject& body);
};

}  // namespace game
