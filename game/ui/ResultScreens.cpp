#include "ui/ResultScreens.h"

#include "GameTypes.h"

#include <algorithm>

#include "behaviours/EnvironmentVariants.h"
#include "core/GameModel.h"
#include "core/NumberText.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

namespace game {

namespace {

void Show(const engine::ObjectRef& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (auto* t = label.Get()) t->SetText(std::move(text));
}

// One wear step: up to a tenth of a full condition, uniformly.
float Worn(float value) {
    return value - MissionCompleteUI::kMaxWear * engine::Random::Value();
}

}  // namespace

std::string SecondsSurvivedText(float seconds) {
    return NumberText::OneDecimal(seconds) + " Seconds";
}

std::string TopScoreText(float bestSeconds) {
    return "Your Top Score: " + NumberText::OneDecimal(bestSeconds) + " seconds";
}

std::string PlayLevelsText(int levels) {
    return NumberText::Whole(levels) + " Levels";
}

// ---- GameOverUI ----

void GameOverUI::OnEnable() {
    UpdateTexts();
}

void GameOverUI::UpdateTexts() {
    SetText(_secondsAmountText, SecondsSurvivedText(GameModel::timeSurvived));
    SetText(_highScoreText, TopScoreText(GameModel::GetHighScore()));
    SetText(_playLevelsText, PlayLevelsText(GameModel::LevelIndexMax));
    Show(_newRecordText, GameModel::isNewHighScore);
}

// ---- MissionCompleteUI ----

void MissionCompleteUI::BookMission() {
    // No upper bound: the missions simply go on.
    GameModel::SetMission(GameModel::GetMission() + 1);

    // Conditions may end below 0; the repair panels read a negative condition as 0.
    if (GameModel::armorWasHit) {
        ArmorType armor = GameModel::GetActiveArmor();
        GameModel::SetArmorCondition(armor, Worn(GameModel::GetArmorCondition(armor)));
    }
    WeaponType mainWeapon = GameModel::GetActiveMainWeapon();
    GameModel::SetGunCondition(mainWeapon, Worn(GameModel::GetGunCondition(mainWeapon)));

    // Not holding the main weapon at the end means its magazine was emptied (the player fell back to the
    // pistol) or it was dropped for a pickup: its stored fill drops like the wear above, but a fill is a
    // share of a full load and never goes below empty.
    if (GameModel::currentWeapon != mainWeapon) {
        float fill = Worn(GameModel::GetWeaponAmmo(mainWeapon));
        GameModel::SetWeaponAmmo(mainWeapon, std::max(0.0f, fill));
    }
}

void MissionCompleteUI::OnCreate() {
    BookMission();
    Invoke(&MissionCompleteUI::LoadSelectTeam, kLoadDelay);
}

void MissionCompleteUI::LoadSelectTeam() {
    GetRuntime().LoadScene(kNextScene, engine::LoadMode::Replace);
}

// ---- TeamVictoryUI ----

void TeamVictoryUI::ArmTeamMatchReset() {
    GameModel::teamMatchStarted = false;
    GameModel::teamMatchReset = true;
}

void TeamVictoryUI::OnCreate() {
    Show(_textBlueWins, false);
    Show(_textRedWins, false);
    Show(_textDraw, false);

    // The count of team matches played has just gone up; the arena's background chooser applies its look
    // again (there is none when the screen opens without an arena below).
    if (TerrainVisuals* visuals = TerrainVisuals::Instance.Get()) visuals->RefreshCurrentVisuals();

    if (GameModel::redScore > GameModel::blueScore)
        Show(_textRedWins, true);
    else if (GameModel::redScore < GameModel::blueScore)
        Show(_textBlueWins, true);
    else
        Show(_textDraw, true);

    ArmTeamMatchReset();
    Invoke(&TeamVictoryUI::LoadSurvival, kRestartDelay);
}

void TeamVictoryUI::LoadSurvival() {
    GetRuntime().LoadScene(kNextScene, engine::LoadMode::Replace);
}

namespace {
const GameType<GameOverUI> kGameOverUIType("GameOverUI", [](auto& type) {
    type.Field("_secondsAmountText", &GameOverUI::_secondsAmountText)
        .Field("_highScoreText", &GameOverUI::_highScoreText)
        .Field("_newRecordText", &GameOverUI::_newRecordText)
        .Field("_playLevelsText", &GameOverUI::_playLevelsText);
});

const GameType<MissionCompleteUI> kMissionCompleteUIType("MissionCompleteUI", [](auto& type) {
    type.Method("LoadSelectTeam", &MissionCompleteUI::LoadSelectTeam);
});

const GameType<TeamVictoryUI> kTeamVictoryUIType("TeamVictoryUI", [](auto& type) {
    type.Field("_textBlueWins", &TeamVictoryUI::_textBlueWins)
        .Field("_textRedWins", &TeamVictoryUI::_textRedWins)
        .Field("_textDraw", &TeamVictoryUI::_textDraw)
        .Method("LoadSurvival", &TeamVictoryUI::LoadSurvival);
});
}  // namespace

}  // namespace game
