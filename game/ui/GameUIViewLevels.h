// The level mode's heads-up display: health and ammunition bars, the fire button, and five exclusive
// panels (game, game over, level won, all levels complete, pause). The level controller switches the
// panels and holds its own reference to the display: there is no single instance. Missing scene
// references are skipped.
#pragma once

#include <string>

#include "core/GameEnums.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class GameUIViewLevels : public engine::Behaviour {
  public:
    engine::Ref<engine::Slider> _healthBar;
    engine::Ref<engine::Text> _textTimeSurvived;
    engine::Ref<engine::Slider> _ammoBar;
    engine::ObjectRef _uiGame;
    engine::ObjectRef _uiGameOver;
    engine::ObjectRef _uiGameWin;
    engine::ObjectRef _uiGameComplete;  // after the last level is won
    engine::ObjectRef _uiGamePause;
    engine::ObjectRef _weaponShootButton;
    engine::ObjectRef _bannerPrivacy;  // hidden from pause or the level's end on

    // ---- panels: exactly one of the five is shown after each ----
    void DisableUI();
    void SetGameUI();
    void SetUIPause();
    void SetGameOverUI();
    void SetGameWinUI();
    void SetGameCompleteUI();

    // The health bar follows the player's health; it changes only at creation and on each hit.
    void UpdateHealthBar();
    // Shows or hides the ammunition bar, on any side.
    void SetAmmoBarEnabled(bool enabled);
    void SetAmmoBarAmmo(float value);
    // SetAmmoBarEnabled with WeaponShowsAmmoBar (GameUIView.h).
    void OnCollectWeapon(WeaponType weapon);
    // The fire button is there whenever a weapon is in hand.
    void OnWeaponChanged(WeaponType weapon);
    void UpdateTimeSurvived();
    void SetTutorialMove();

    // Buttons of the panels and the fire button bind to these, with the operation's name as the argument
    // (see HudRelay in GameUIView.h).
    void CallController(const std::string& method);
    void CallPlayer(const std::string& method);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCreate() override;
    void OnFrame() override;

  private:
    // DisableUI, the privacy banner hidden, then the one panel shown.
    void ShowWithoutBanner(const engine::ObjectRef& panel);
};

}  // namespace game
