// The arena's heads-up display (survival, team match and the zombie side): armour and ammunition bars,
// time survived, team scores and match clock, lifetime kill counters, the team-match win banner, the
// friendly-speech bubble and the version text, and the exclusive game, pause and game-over panels.
// With it the two small companions: the kill-counter label and the red flash on damage.
//
// Everything it is given by the scene is optional at run time: a missing label, bar or panel is skipped,
// never an error. It reads the game model and follows its events while enabled; the arena controller
// drives its panels and the player controllers and pickups call it through Instance.
#pragma once

#include <string>

#include "core/GameEnums.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Animator;
class Camera;
class Canvas;
class ControlGroup;
class Image;
class Runtime;
class Slider;
class Text;
}  // namespace engine

namespace game {

// What an ammunition bar shows, 0..1: the ammunition left over the held weapon's capacity. A weapon
// without a magazine (capacity 0 or less: no weapon, the pistols, the sniper rifle) shows an empty bar,
// and ammunition driven below zero by the fall-back to the pistol shows 0, never a negative bar.
float AmmoBarFill(float ammo, int capacity);
// Whether a weapon change brings the ammunition bar: not for the pistols, for every other weapon (no
// weapon included).
bool WeaponShowsAmmoBar(WeaponType weapon);
// "Survived", a line break, then the seconds to one decimal.
std::string TimeSurvivedText(float seconds);

// How the displays' buttons reach components that live outside the display: the scene's controller and
// the soldier player. Both are looked up when pressed, so a display works (and stays quiet) in scenes
// that have neither.
class HudRelay {
  public:
    HudRelay() = delete;

    // The controller's object is named "GameController" in the arena and in the levels. Calls the first
    // component there that has `method` (one that lacks it is reported in the log); nothing when there is
    // no such object.
    static void CallController(const engine::Runtime& runtime, const std::string& method);
    // The soldier player's controller (the game model's `player`); nothing while there is none.
    static void CallPlayer(const engine::Runtime& runtime, const std::string& method);
};

// A counter label: "x" and the number, large below 1000 and smaller from 1000 up so it still fits.
class KillsStatsLabel : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> _text;

    static constexpr int kLargeFontSize = 80;
    static constexpr int kSmallFontSize = 45;

    void SetNumber(int n);
};

// A red full-screen flash on every health loss (hit or drain alike), fading out over one second of game
// time, so it stands still while paused.
class BloodScreen : public engine::Behaviour {
  public:
    engine::Ref<engine::ControlGroup> _bloodImage;

    void SetBlood(bool hit);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCreate() override;
    void OnFrame() override;
};

class GameUIView : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> _healthBar;  // soldier sides only; nothing here changes its fill
    engine::Ref<engine::Text> _healthText;
    engine::Ref<engine::Text> _grenadesNumberText;
    engine::ObjectRef _armorBarContainer;  // shown while the player has armour
    engine::Ref<engine::Image> _armorBar;
    engine::Ref<engine::Text> _armorText;
    engine::Ref<engine::Slider> _healthBarZombie;  // zombie side only
    engine::Ref<engine::Slider> _foodBar;          // soldier sides only
    engine::ObjectRef _foodBarEmpty;
    engine::Ref<engine::Text> _textTimeSurvived;
    engine::Ref<engine::Slider> _ammoBar;
    engine::ObjectRef _uiGame;
    engine::ObjectRef _uiGameOver;
    engine::ObjectRef _weaponShootButton;
    engine::ObjectRef _bannerPrivacy;  // optional
    engine::ObjectRef _uiGamePause;
    engine::Ref<KillsStatsLabel> _labelDuzoriraKills;
    engine::Ref<KillsStatsLabel> _labelZombieKills;
    engine::Ref<engine::Animator> _friendlySpeechAnimator;
    engine::Ref<engine::Image> _imageFriendlySpeech;
    engine::Ref<engine::Text> _textVersion;
    engine::Ref<engine::Text> _scoreRedText;
    engine::Ref<engine::Text> _scoreBlueText;
    engine::Ref<engine::Text> _matchTimeText;
    engine::Ref<engine::Slider> _xpSlider;
    engine::Ref<engine::Text> _levelText;
    engine::Color _colorXpSlider;
    engine::Color _colorLevelText;
    engine::Color _colorXpSliderWhite;
    engine::Color _colorLevelTextWhite;
    // The on-screen fire, turn and grenade buttons; the zombie-side player adds its pointer entries to the
    // first two.
    engine::ObjectRef ButtonShootGO;
    engine::ObjectRef ButtonTurnGO;
    engine::ObjectRef ButtonGrenadeGO;
    engine::Ref<engine::Text> _goldText;
    engine::Ref<engine::Text> _missionText;
    engine::Ref<engine::Text> _missionComplete;  // the team-match win banner
    engine::Ref<engine::Text> _missionCompleteRedWins;
    engine::Ref<engine::Text> _missionCompleteBlueWins;
    engine::Ref<engine::Canvas> _canvas;

    // The display most recently woken; empty once its object is destroyed (the team match's end does so).
    static inline engine::Ref<GameUIView> Instance;

    static constexpr float kArmorShownFrom = 0.01f;
    static constexpr float kHealthBarRecheckDelay = 0.01f;
    static constexpr float kWinnerLineDelay = 0.1f;
    static constexpr float kLevelFlashTime = 0.33f;
    static constexpr const char* kSpeechState = "SpeechFriendly";

    // ---- panels: exclusive, every operation hides all three first ----
    void DisableUI();
    void SetGameUI();
    // Also hides the privacy banner when there is one.
    void SetUIPause();
    void SetGameOverUI();

    // The armour bar: fill = armour; below 0.01 the armour is written back as 0 and the bar hidden.
    void UpdateHealthBar();
    // Shown only when asked and the player is on a soldier side.
    void SetAmmoBarEnabled(bool enabled);
    void SetAmmoBarAmmo(float value);
    // SetAmmoBarEnabled with WeaponShowsAmmoBar.
    void OnCollectWeapon(WeaponType weapon);
    void OnWeaponChanged(WeaponType weapon);
    void UpdateStickmenKills();
    void UpdateZombieKills();
    void UpdateGrenades();
    void UpdateGoldText();
    void UpdateTimeSurvived();
    // Experience and level from the stored progress, flashed white for a moment.
    void UpdateLevelNXp();
    void ResetLevelTextColors();
    // The team-match win banner, at most once per display; the winner's line follows 0.1 s later.
    void SetMissionCompleteUI(bool redWins);
    void ShowRedWins();
    void ShowBlueWins();
    void SetFriendlySpeech();
    void OnButtonVersion();
    void SetCanvasCamera(engine::Camera* camera);

    // Buttons of the panels and the on-screen controls bind to these, with the operation's name as the
    // argument (see HudRelay).
    void CallController(const std::string& method);
    void CallPlayer(const std::string& method);

    bool MissionCompleteShown() const { return missionCompleteShown; }

  protected:
    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCreate() override;
    void OnFrame() override;

  private:
    void UpdateTeamTexts();

    bool missionCompleteShown = false;
};

}  // namespace game
