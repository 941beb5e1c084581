// The screens that end a match and move the game on:
//
//  * GameOverUI sits on the arena's game-over panel and fills its texts each time the panel is shown:
//    the time survived, the stored best time, the new-record marker and the number of levels to play.
//    Whether the match set a new best is decided by the arena controller at game over; the panel only
//    shows it.
//  * MissionCompleteUI books a won mission once, when it is created: the mission number goes up, the
//    equipped armour (only if it took a hit), the equipped main weapon and, when the player no longer
//    holds that weapon, its stored ammunition wear a little; then the side selection opens.
//  * TeamVictoryUI runs the "TeamVictory" scene that the arena adds on top of itself when the team-match
//    clock runs out: it names the winner, arms the reset that opens the next match at 0 to 0, and
//    restarts the arena.
//
// The labels and objects are scene fields; a missing one is skipped. Numbers are written only through
// NumberText.
#pragma once

#include <string>

#include "core/SceneNames.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Runtime;
class Text;
}  // namespace engine

namespace game {

// The texts of the game-over panel.
// "42.5 Seconds": capital S.
std::string SecondsSurvivedText(float seconds);
// "Your Top Score: 42.5 seconds": small s.
std::string TopScoreText(float bestSeconds);
// "15 Levels".
std::string PlayLevelsText(int levels);

class GameOverUI : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> _secondsAmountText;
    engine::Ref<engine::Text> _highScoreText;
    engine::ObjectRef _newRecordText;
    engine::Ref<engine::Text> _playLevelsText;

    // Rebuilds every text from the game model.
    void UpdateTexts();

  protected:
    void OnEnable() override;
};

class MissionCompleteUI : public engine::Behaviour {
  public:
    static constexpr float kLoadDelay = 0.1f;
    // Each wear step takes up to this much of a full condition (or a full ammunition fill).
    static constexpr float kMaxWear = 0.1f;
    static constexpr const char* kNextScene = scenes::kSelectTeam;

    // The booking of the won mission (mission number, wear); MissionCompleteUI runs it once, at its
    // creation.
    static void BookMission();

    // Delayed call by name: opens the side selection.
    void LoadSelectTeam();

  protected:
    void OnCreate() override;
};

class TeamVictoryUI : public engine::Behaviour {
  public:
    engine::ObjectRef _textBlueWins;
    engine::ObjectRef _textRedWins;
    engine::ObjectRef _textDraw;

    static constexpr float kRestartDelay = 7.0f;
    static constexpr const char* kNextScene = scenes::kSurvival;

    // Ends the team match in the game model: the next match start opens at 0 to 0 with a new clock.
    static void ArmTeamMatchReset();

    // Delayed call by name: the arena again, replacing everything loaded.
    void LoadSurvival();

  protected:
    void OnCreate() override;
};

}  // namespace game
