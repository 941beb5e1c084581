// The names of the scenes the code loads, as the content names them.
#pragma once

namespace game::scenes {

constexpr const char* kSurvival = "Survival";        // the arena: the team match or the zombie side
constexpr const char* kTeamVictory = "TeamVictory";  // added on top of the arena when the match clock ends
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kSelectTeam = "SelectTeam";
constexpr const char* kMenu = "Menu";
constexpr const char* kGameLevels = "GameLevels";
constexpr const char* kPrivacyPolicy = "PrivacyPolicy";
constexpr const char* kTutorial = "Tutorial";
constexpr const char* kGame = "Game";

}  // namespace game::scenes
