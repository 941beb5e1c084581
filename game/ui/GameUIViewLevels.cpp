/*
 * Feeds the level mode's display from two directions: GameModel events, followed while the
 * component is enabled, and a poll in each frame for the ammunition bar. A weapon change reaches
 * two handlers, one for the ammunition bar and one for the fire button, and a hit refreshes the
 * health bar. Panel switches all pass through DisableUI, so everything is hidden before one panel
 * is shown. Presses travel the other way, as operation names handed to HudRelay.
 */
#include "ui/GameUIViewLevels.h"

#include "GameTypes.h"

#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/GameUIView.h"

namespace game {

namespace {
void Show(const engine::ObjectRef& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}
}  // namespace

// Each subscription needs its twin in OnDisable, or the model would keep a handler for a display
// that has stopped listening.
void GameUIViewLevels::OnEnable() {
    GameModel::SubscribePlayerHit(PlainEvent::Bind<&GameUIViewLevels::UpdateHealthBar>(this));
    GameModel::SubscribeWeaponChanged(WeaponEvent::Bind<&GameUIViewLevels::OnCollectWeapon>(this));
    GameModel::SubscribeWeaponChanged(WeaponEvent::Bind<&GameUIViewLevels::OnWeaponChanged>(this));
}

// The delegates are built anew here, so removal relies on naming the same method and the same
// object as OnEnable did.
void GameUIViewLevels::OnDisable() {
    GameModel::UnsubscribePlayerHit(PlainEvent::Bind<&GameUIViewLevels::UpdateHealthBar>(this));
    GameModel::UnsubscribeWeaponChanged(WeaponEvent::Bind<&GameUIViewLevels::OnCollectWeapon>(this));
    GameModel::UnsubscribeWeaponChanged(WeaponEvent::Bind<&GameUIViewLevels::OnWeaponChanged>(this));
}

// Sets the state that no event has announced yet. The ammunition bar starts hidden whatever is
// held and waits for a weapon event, while the fire button follows the weapon already in hand.
void GameUIViewLevels::OnCreate() {
    UpdateHealthBar();
    SetAmmoBarEnabled(false);
    OnWeaponChanged(GameModel::currentWeapon);
}

// Polled, not event-driven, and also run while the bar is hidden, so the bar is already right when
// it appears: 15 left of a capacity of 30 gives 0.5.
void GameUIViewLevels::OnFrame() {
    // The tables answer with their values even before the weapon view has marked them built.
    SetAmmoBarAmmo(AmmoBarFill(GameModel::ammo, WeaponData::ammoCapacity[GameModel::currentWeapon]));
}

// Leaves none of the five panels up. A new panel has to be added here too, or it would stay
// visible beside the next one; the privacy banner is not touched.
void GameUIViewLevels::DisableUI() {
    Show(_uiGame, false);
    Show(_uiGameOver, false);
    Show(_uiGameWin, false);
    Show(_uiGameComplete, false);
    Show(_uiGamePause, false);
}

void GameUIViewLevels::SetGameUI() {
    DisableUI();
    Show(_uiGame, true);
}

// The panel must be shown last, because DisableUI has just hidden it with the others. Nothing in
// this class shows the banner again, so it stays away after a return to SetGameUI.
void GameUIViewLevels::ShowWithoutBanner(const engine::ObjectRef& panel) {
    DisableUI();
    Show(_bannerPrivacy, false);
    Show(panel, true);
}

void GameUIViewLevels::SetUIPause() {
    ShowWithoutBanner(_uiGamePause);
}
void GameUIViewLevels::SetGameOverUI() {
    ShowWithoutBanner(_uiGameOver);
}
void GameUIViewLevels::SetGameWinUI() {
    ShowWithoutBanner(_uiGameWin);
}
void GameUIViewLevels::SetGameCompleteUI() {
    ShowWithoutBanner(_uiGameComplete);
}

// The model's health goes in unscaled, so the slider's range has to match it.
void GameUIViewLevels::UpdateHealthBar() {
    if (auto* bar = _healthBar.Get()) bar->SetValue(GameModel::GetHealth());
}

void GameUIViewLevels::SetAmmoBarEnabled(bool enabled) {
    if (auto* bar = _ammoBar.Get()) bar->GetGameObject().SetActive(enabled);
}

void GameUIViewLevels::SetAmmoBarAmmo(float value) {
    if (auto* bar = _ammoBar.Get()) bar->SetValue(value);
}

// With no weapon the bar is shown, at 0, while OnWeaponChanged hides the fire button for the same
// event.
void GameUIViewLevels::OnCollectWeapon(WeaponType weapon) {
    SetAmmoBarEnabled(WeaponShowsAmmoBar(weapon));
}

void GameUIViewLevels::OnWeaponChanged(WeaponType weapon) {
    Show(_weaponShootButton, weapon != WeaponType::None);
}

void GameUIViewLevels::UpdateTimeSurvived() {
    if (auto* text = _textTimeSurvived.Get()) text->SetText(TimeSurvivedText(GameModel::timeSurvived));
}

// Nothing in the level mode moves the player for a tutorial.
void GameUIViewLevels::SetTutorialMove() {}

void GameUIViewLevels::CallController(const std::string& method) {
    HudRelay::CallController(GetRuntime(), method);
}

void GameUIViewLevels::CallPlayer(const std::string& method) {
    HudRelay::CallPlayer(GetRuntime(), method);
}

namespace {
// The strings are what lookup by name goes by, so they must stay in step with whatever names these
// fields and methods.
const GameType<GameUIViewLevels> kGameUIViewLevelsType("GameUIViewLevels", [](auto& type) {
    type.Field("_healthBar", &GameUIViewLevels::_healthBar)
        .Field("_textTimeSurvived", &GameUIViewLevels::_textTimeSurvived)
        .Field("_ammoBar", &GameUIViewLevels::_ammoBar)
        .Field("_uiGame", &GameUIViewLevels::_uiGame)
        .Field("_uiGameOver", &GameUIViewLevels::_uiGameOver)
        .Field("_uiGameWin", &GameUIViewLevels::_uiGameWin)
        .Field("_uiGameComplete", &GameUIViewLevels::_uiGameComplete)
        .Field("_uiGamePause", &GameUIViewLevels::_uiGamePause)
        .Field("_weaponShootButton", &GameUIViewLevels::_weaponShootButton)
        .Field("_bannerPrivacy", &GameUIViewLevels::_bannerPrivacy)
        .Method("DisableUI", &GameUIViewLevels::DisableUI)
        .Method("SetGameUI", &GameUIViewLevels::SetGameUI)
        .Method("SetUIPause", &GameUIViewLevels::SetUIPause)
        .Method("SetGameOverUI", &GameUIViewLevels::SetGameOverUI)
        .Method("SetGameWinUI", &GameUIViewLevels::SetGameWinUI)
        .Method("SetGameCompleteUI", &GameUIViewLevels::SetGameCompleteUI)
        .Method("UpdateHealthBar", &GameUIViewLevels::UpdateHealthBar)
        .Method("SetAmmoBarAmmo", &GameUIViewLevels::SetAmmoBarAmmo)
        .Method("UpdateTimeSurvived", &GameUIViewLevels::UpdateTimeSurvived)
        .Method("SetTutorialMove", &GameUIViewLevels::SetTutorialMove)
        .Method("CallController", &GameUIViewLevels::CallController)
        .Method("CallPlayer", &GameUIViewLevels::CallPlayer);
});
}  // namespace

}  // namespace game
