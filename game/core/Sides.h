// The three sides of the game. The game model, content (EnemyBase's `Team`) and the command line's --team
// keep a side as a plain int; these are its values, and the size of the per-side counts.
#pragma once

namespace game {

constexpr int kTeamZombie = 0;
constexpr int kTeamBlue = 1;
constexpr int kTeamRed = 2;
constexpr int kTeamCount = 3;

}  // namespace game
