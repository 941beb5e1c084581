// What the game's scene controllers require of the scenes that carry them, checked by `check-content`
// beside the engine's own file checks: a scene of the road without its controller, a controller without a
// reference it cannot do without, a scene whose code covers the screen before a load but that has no cover
// of its own, or a consent controller outside the consent scene; and for the level mode: "GameLevels"
// without its controller on the object named "GameController" (every level it adds would load it again, for
// ever), a level scene without its loader or with another number, with more than one fog style, or with the
// player, a camera or that object of its own, and a level of 1 to 15 without its scene; and a scene's look
// (background variants, headset visuals, gate) without what it works on.
//
// Each scene is built, not run, in a runtime of its own without engine services (no physics, no navigation
// mesh), so that the check sees templates expanded and references resolved as the game will, and stays
// quick.
#pragma once

#include <vector>

namespace engine {
class ContentDatabase;
class Registry;
struct ContentError;
}  // namespace engine

namespace tarnvale {

std::vector<engine::ContentError> CheckSceneRules(engine::ContentDatabase& db,
                                                  const engine::Registry& registry);

}  // namespace tarnvale
