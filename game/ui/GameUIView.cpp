/*
 * Puts the game model's values on the in-match display and switches its panels. Kill counts and
 * the ammunition bar's visibility follow model events, while ammunition, scores and match time are
 * read anew each frame once the weapon tables exist. Handlers take their numbers from the model
 * and keep no copies, so a repeated call changes nothing. The side decides which bars exist for
 * the player, and short effects such as the level flash or the winner line end or appear through
 * delayed calls. HudRelay carries button presses to the controller and the player by method name.
 */
#include "ui/GameUIView.h"

#include "GameTypes.h"

#include <algorithm>

#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "core/NumberText.h"
#include "core/Sides.h"
#include "engine/Animation.h"
#include "engine/Object.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

namespace game {

namespace {

// Shows or hides the object a scene reference names; an unset reference is skipped.
void Show(const engine::ObjectRef& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

// Shows or hides the object that carries a label, bar or image.
template <class T>
void Show(const engine::Ref<T>& component, bool shown) {
    if (auto* c = component.Get()) c->GetGameObject().SetActive(shown);
}

// The text is taken by value and moved into the label, so the joined strings built by the callers
// aren't copied again here.
void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (auto* t = label.Get()) t->SetText(std::move(text));
}

// Read from the model at each call and not remembered, so each caller acts on the current side.
bool OnZombieSide() {
    return GameModel::team == kTeamZombie;
}

}  // namespace

// Turns rounds into the bar's 0 to 1 range: 15 of 30 gives 0.5, 40 of 30 is cut to 1, and a
// negative count gives 0. A capacity of 0 or less returns early, which also avoids the division by
// zero.
float AmmoBarFill(float ammo, int capacity) {
    if (capacity <= 0) return 0;
    float fill = ammo / static_cast<float>(capacity);
    // Written so that a not-a-number ammunition value also shows an empty bar.
    if (!(fill > 0)) return 0;
    return std::min(fill, 1.0f);
}

// Only the two pistols go without the bar; a weapon type added later shows it unless it is named
// here.
bool WeaponShowsAmmoBar(WeaponType weapon) {
    return weapon != WeaponType::Pistol1 && weapon != WeaponType::Pistol2;
}

std::string TimeSurvivedText(float seconds) {
    // The line break puts the number under the word, so the label needs room for two lines.
    return "Survived\n" + NumberText::OneDecimal(seconds);
}

// Looks the controller up by its object name at each call, so renaming that object in a scene
// turns these calls into silent no-ops. Nothing is cached, so a controller replaced by a scene
// load is found again.
void HudRelay::CallController(const engine::Runtime& runtime, const std::string& method) {
    engine::GameObject* controller = runtime.Find("GameController");
    if (!controller) return;
    engine::MethodBinding binding;
    // The target is the whole object, not one component; the type registry finds the method from
    // its name.
    binding.target = controller;
    binding.method = method;
    runtime.Types().Invoke(binding);
}

void HudRelay::CallPlayer(const engine::Runtime& runtime, const std::string& method) {
    // The player's type is not known here; its handle resolves to the component all the same.
    auto* player = static_cast<engine::Component*>(engine::HandleTable::Resolve(GameModel::player.Id()));
    // A handle can still resolve while its component is waiting to be destroyed. Without the
    // second check a button could call into a player that is on its way out.
    if (!player || player->IsDestroyPending()) return;
    runtime.Types().Invoke(*player, method);
}

// ---- KillsStatsLabel ----

void KillsStatsLabel::SetNumber(int n) {
    auto* text = _text.Get();
    if (!text) return;
    // 999 reads "x999" in the large size and 1000 reads "x1000" in the small one, so the longer
    // text takes less room. The size is set at each call, so a count that falls back below 1000
    // grows again.
    text->SetText("x" + NumberText::Whole(n));
    text->SetFontSize(n < 1000 ? kLargeFontSize : kSmallFontSize);
}

// ---- BloodScreen ----

void BloodScreen::OnEnable() {
    GameModel::SubscribeHealthLost(BoolEvent::Bind<&BloodScreen::SetBlood>(this));
}

void BloodScreen::OnDisable() {
    // Must name the same method as OnEnable, or the event would keep calling a disabled screen.
    GameModel::UnsubscribeHealthLost(BoolEvent::Bind<&BloodScreen::SetBlood>(this));
}

void BloodScreen::OnCreate() {
    // Starts clear whatever alpha the scene file holds; otherwise OnFrame would fade a hit that
    // never happened.
    if (auto* image = _bloodImage.Get()) image->SetAlpha(0);
}

// The event's flag isn't looked at: each health loss sets full opacity, so a hit during a fade
// starts the fade over instead of adding to it.
void BloodScreen::SetBlood(bool /*hit*/) {
    if (auto* image = _bloodImage.Get()) image->SetAlpha(1);
}

void BloodScreen::OnFrame() {
    auto* image = _bloodImage.Get();
    // At alpha 0 the frame ends here, and the image isn't touched until the next hit raises it.
    // The alpha falls by the frame time, so a full fade takes one second: at 0.01 left, a 0.016 s
    // frame gives 0.
    if (!image || image->Alpha() <= 0) return;
    // The last frame of a fade lands on 0, not below it.
    image->SetAlpha(std::max(0.0f, image->Alpha() - GetRuntime().DeltaTime()));
}

// ---- GameUIView ----

void GameUIView::OnWake() {
    // Set at wake-up rather than at creation: the zombie-side player attaches its handlers to the buttons
    // through Instance in its own creation, which may come first in the scene.
    Instance = this;
}

void GameUIView::OnEnable() {
    // This fires on hits only. Armour that changes in another way shows up at the next call of
    // UpdateHealthBar.
    GameModel::SubscribePlayerHit(PlainEvent::Bind<&GameUIView::UpdateHealthBar>(this));
    // The ammunition bar follows a weapon change before the display's other weapon handling.
    GameModel::SubscribeWeaponChanged(WeaponEvent::Bind<&GameUIView::OnCollectWeapon>(this));
    GameModel::SubscribeWeaponChanged(WeaponEvent::Bind<&GameUIView::OnWeaponChanged>(this));
    GameModel::SubscribeDuzoriraKilled(PlainEvent::Bind<&GameUIView::UpdateStickmenKills>(this));
    GameModel::SubscribeZombieKilled(PlainEvent::Bind<&GameUIView::UpdateZombieKills>(this));
}

// Undoes each subscription of OnEnable one for one. An event added there needs its line here, or a
// disabled view stays attached to the model.
void GameUIView::OnDisable() {
    GameModel::UnsubscribePlayerHit(PlainEvent::Bind<&GameUIView::UpdateHealthBar>(this));
    GameModel::UnsubscribeWeaponChanged(WeaponEvent::Bind<&GameUIView::OnCollectWeapon>(this));
    GameModel::UnsubscribeWeaponChanged(WeaponEvent::Bind<&GameUIView::OnWeaponChanged>(this));
    GameModel::UnsubscribeDuzoriraKilled(PlainEvent::Bind<&GameUIView::UpdateStickmenKills>(this));
    GameModel::UnsubscribeZombieKilled(PlainEvent::Bind<&GameUIView::UpdateZombieKills>(this));
}

void GameUIView::OnCreate() {
    // The events report only later changes, so the starting values are fetched by hand.
    UpdateHealthBar();
    // The ammunition bar stays hidden until a weapon change arrives and OnCollectWeapon decides
    // about it.
    SetAmmoBarEnabled(false);
    UpdateStickmenKills();
    UpdateZombieKills();
    // The side is fixed before the scene loads, so the other side's bars are put away once. The
    // ammunition bar can be asked for again later, which is why SetAmmoBarEnabled checks the side
    // too.
    if (OnZombieSide()) {
        Show(_healthBar, false);
        Show(_foodBar, false);
        Show(_ammoBar, false);
    } else {
        Show(_healthBarZombie, false);
    }
    // Once more a moment later, after whatever else sets the armour at the start of the match.
    Invoke(&GameUIView::UpdateHealthBar, kHealthBarRecheckDelay);
}

void GameUIView::OnFrame() {
    // Until the player's weapon view has built the weapon tables there is nothing to show yet.
    if (!WeaponData::IsInitialized()) return;
    // The zombie side refreshes its bar each frame instead of waiting for a hit. The soldier's
    // side reads the capacity of the current weapon from the tables, which is why the check above
    // has to come first.
    if (OnZombieSide())
        UpdateHealthBar();
    else
        SetAmmoBarAmmo(AmmoBarFill(GameModel::ammo, WeaponData::ammoCapacity[GameModel::currentWeapon]));
    UpdateTeamTexts();
}

void GameUIView::UpdateTeamTexts() {
    SetText(_scoreRedText, "RED:" + NumberText::Whole(GameModel::redScore));
    SetText(_scoreBlueText, "BLUE:" + NumberText::Whole(GameModel::blueScore));
    // The minutes are fixed text and only the seconds come from the model: 45 left reads "00:45".
    SetText(_matchTimeText, "00:" + NumberText::TwoDigits(GameModel::teamMatchTimeLeft));
}

// The common first step of the three panel switches below. Each hides all three panels and then
// shows its own, so that two are never left on together.
void GameUIView::DisableUI() {
    Show(_uiGame, false);
    Show(_uiGameOver, false);
    Show(_uiGamePause, false);
}

// Leaves the privacy banner as it is; the pause and game-over switches hide it, and returning to
// play doesn't bring it back.
void GameUIView::SetGameUI() {
    DisableUI();
    Show(_uiGame, true);
}

void GameUIView::SetUIPause() {
    DisableUI();
    // The banner isn't among the panels DisableUI hides, so it needs its own line.
    Show(_bannerPrivacy, false);
    Show(_uiGamePause, true);
}

void GameUIView::SetGameOverUI() {
    DisableUI();
    Show(_bannerPrivacy, false);
    Show(_uiGameOver, true);
}

// Works on the armour, and does more than draw: it can write to the model. Callers must expect a
// small remainder of armour to be gone afterwards.
void GameUIView::UpdateHealthBar() {
    float armor = GameModel::GetArmor();
    if (auto* bar = _armorBar.Get()) bar->SetFillAmount(armor);
    // Armour below the threshold is set to 0 in the model, so that no invisible remainder stays
    // behind a hidden bar. A value equal to the threshold is kept and shown. The fill was set
    // before this, from the value as read.
    if (armor < kArmorShownFrom) {
        GameModel::SetArmor(0);
        Show(_armorBarContainer, false);
    } else {
        Show(_armorBarContainer, true);
    }
}

void GameUIView::SetAmmoBarEnabled(bool enabled) {
    // On the zombie side the request to show is turned into hiding, so a weapon event can't bring
    // back the bar that OnCreate put away.
    Show(_ammoBar, enabled && !OnZombieSide());
}

void GameUIView::SetAmmoBarAmmo(float value) {
    // Expects a share of the capacity, not a number of rounds; AmmoBarFill does the conversion.
    if (auto* bar = _ammoBar.Get()) bar->SetValue(value);
}

void GameUIView::OnCollectWeapon(WeaponType weapon) {
    // Decides visibility only; the level follows in the next OnFrame.
    SetAmmoBarEnabled(WeaponShowsAmmoBar(weapon));
}

void GameUIView::OnWeaponChanged(WeaponType /*weapon*/) {}

// Shows the model's total instead of counting events, so the label is right even if kills happened
// while the view was disabled.
void GameUIView::UpdateStickmenKills() {
    if (auto* label = _labelDuzoriraKills.Get()) label->SetNumber(GameModel::stickmenKills);
}

void GameUIView::UpdateZombieKills() {
    if (auto* label = _labelZombieKills.Get()) label->SetNumber(GameModel::GetZombiesKilled());
}

// Called after every grenade and coin pickup; the grenade and coin labels are decoration in this
// display, so there is nothing to refresh.
void GameUIView::UpdateGrenades() {}
void GameUIView::UpdateGoldText() {}

// Shows the time at the moment of the call. OnFrame doesn't refresh it, so whoever shows the label
// has to call this.
void GameUIView::UpdateTimeSurvived() {
    SetText(_textTimeSurvived, TimeSurvivedText(GameModel::timeSurvived));
}

// Sets the new experience and level and paints both in their flash colours; ResetLevelTextColors
// brings back the normal ones after kLevelFlashTime. Slider and text are handled apart, so a scene
// with only one of them still works.
void GameUIView::UpdateLevelNXp() {
    if (auto* slider = _xpSlider.Get()) {
        slider->SetValue(GameModel::GetXp());
        slider->SetFillColor(_colorXpSliderWhite);
    }
    if (auto* text = _levelText.Get()) {
        text->SetText("LVL " + NumberText::Whole(GameModel::GetPlayerLevel()));
        text->SetColor(_colorLevelTextWhite);
    }
    Invoke(&GameUIView::ResetLevelTextColors, kLevelFlashTime);
}

// Touches colours only and leaves the value and the level text as they are. The normal colours
// come from scene fields, not from what was on screen before the flash.
void GameUIView::ResetLevelTextColors() {
    if (auto* slider = _xpSlider.Get()) slider->SetFillColor(_colorXpSlider);
    if (auto* text = _levelText.Get()) text->SetColor(_colorLevelText);
}

void GameUIView::SetMissionCompleteUI(bool redWins) {
    // The first result stands: later calls are ignored, even with another winner, and nothing in
    // this class clears the flag. This also keeps the winner line from being scheduled twice.
    if (missionCompleteShown) return;
    missionCompleteShown = true;
    Show(_missionComplete, true);
    // Both winner lines are hidden first, so the panel opens without a winner even if the scene
    // file left one on.
    Show(_missionCompleteRedWins, false);
    Show(_missionCompleteBlueWins, false);
    // The delayed call carries no argument, so the winner is settled now by choosing which method
    // to schedule.
    Invoke(redWins ? &GameUIView::ShowRedWins : &GameUIView::ShowBlueWins, kWinnerLineDelay);
}

void GameUIView::ShowRedWins() {
    Show(_missionCompleteRedWins, true);
}

void GameUIView::ShowBlueWins() {
    Show(_missionCompleteBlueWins, true);
}

void GameUIView::SetFriendlySpeech() {
    // Enables the image component and not its object; the animation then starts on a picture that
    // is already visible.
    if (auto* image = _imageFriendlySpeech.Get()) image->SetEnabled(true);
    if (auto* animator = _friendlySpeechAnimator.Get()) animator->Play(kSpeechState);
}

void GameUIView::OnButtonVersion() {
    // The version text is fetched on the press; until then the label keeps what the scene gave it.
    SetText(_textVersion, GameModel::GetVersionText());
}

// The camera is handed on to the canvas and not kept here; without a canvas the call does nothing.
void GameUIView::SetCanvasCamera(engine::Camera* camera) {
    if (auto* canvas = _canvas.Get()) canvas->SetEventCamera(camera);
}

// Lets a button name the controller's method as text. A misspelt name isn't caught when compiling.
void GameUIView::CallController(const std::string& method) {
    HudRelay::CallController(GetRuntime(), method);
}

void GameUIView::CallPlayer(const std::string& method) {
    HudRelay::CallPlayer(GetRuntime(), method);
}

namespace {
const GameType<KillsStatsLabel> kKillsStatsLabelType("KillsStatsLabel", [](auto& type) {
    // SetNumber is registered so that it can be reached by name as well as from the view.
    type.Field("_text", &KillsStatsLabel::_text).Method("SetNumber", &KillsStatsLabel::SetNumber);
});

const GameType<BloodScreen> kBloodScreenType("BloodScreen", [](auto& type) {
    type.Field("_bloodImage", &BloodScreen::_bloodImage);
});

// The quoted names are the link to scene data and to calls by name, so renaming a member in C++
// must leave them unchanged. SetMissionCompleteUI, SetAmmoBarEnabled and SetCanvasCamera aren't
// listed and are reached from C++ only.
const GameType<GameUIView> kGameUIViewType("GameUIView", [](auto& type) {
    type.Field("_healthBar", &GameUIView::_healthBar)
        .Field("_healthText", &GameUIView::_healthText)
        .Field("_grenadesNumberText", &GameUIView::_grenadesNumberText)
        .Field("_armorBarContainer", &GameUIView::_armorBarContainer)
        .Field("_armorBar", &GameUIView::_armorBar)
        .Field("_armorText", &GameUIView::_armorText)
        .Field("_healthBarZombie", &GameUIView::_healthBarZombie)
        .Field("_foodBar", &GameUIView::_foodBar)
        .Field("_foodBarEmpty", &GameUIView::_foodBarEmpty)
        .Field("_textTimeSurvived", &GameUIView::_textTimeSurvived)
        .Field("_ammoBar", &GameUIView::_ammoBar)
        .Field("_uiGame", &GameUIView::_uiGame)
        .Field("_uiGameOver", &GameUIView::_uiGameOver)
        .Field("_weaponShootButton", &GameUIView::_weaponShootButton)
        .Field("_bannerPrivacy", &GameUIView::_bannerPrivacy)
        .Field("_uiGamePause", &GameUIView::_uiGamePause)
        .Field("_labelDuzoriraKills", &GameUIView::_labelDuzoriraKills)
        .Field("_labelZombieKills", &GameUIView::_labelZombieKills)
        .Field("_friendlySpeechAnimator", &GameUIView::_friendlySpeechAnimator)
        .Field("_imageFriendlySpeech", &GameUIView::_imageFriendlySpeech)
        .Field("_textVersion", &GameUIView::_textVersion)
        .Field("_scoreRedText", &GameUIView::_scoreRedText)
        .Field("_scoreBlueText", &GameUIView::_scoreBlueText)
        .Field("_matchTimeText", &GameUIView::_matchTimeText)
        .Field("_xpSlider", &GameUIView::_xpSlider)
        .Field("_levelText", &GameUIView::_levelText)
        .Field("_colorXpSlider", &GameUIView::_colorXpSlider)
        .Field("_colorLevelText", &GameUIView::_colorLevelText)
        .Field("_colorXpSliderWhite", &GameUIView::_colorXpSliderWhite)
        .Field("_colorLevelTextWhite", &GameUIView::_colorLevelTextWhite)
        .Field("ButtonShootGO", &GameUIView::ButtonShootGO)
        .Field("ButtonTurnGO", &GameUIView::ButtonTurnGO)
        .Field("ButtonGrenadeGO", &GameUIView::ButtonGrenadeGO)
        .Field("_goldText", &GameUIView::_goldText)
        .Field("_missionText", &GameUIView::_missionText)
        .Field("_missionComplete", &GameUIView::_missionComplete)
        .Field("_missionCompleteRedWins", &GameUIView::_missionCompleteRedWins)
        .Field("_missionCompleteBlueWins", &GameUIView::_missionCompleteBlueWins)
        .Field("_canvas", &GameUIView::_canvas)
        .Method("SetGameUI", &GameUIView::SetGameUI)
        .Method("DisableUI", &GameUIView::DisableUI)
        .Method("SetUIPause", &GameUIView::SetUIPause)
        .Method("SetGameOverUI", &GameUIView::SetGameOverUI)
        .Method("UpdateHealthBar", &GameUIView::UpdateHealthBar)
        .Method("SetAmmoBarAmmo", &GameUIView::SetAmmoBarAmmo)
        .Method("UpdateStickmenKills", &GameUIView::UpdateStickmenKills)
        .Method("UpdateZombieKills", &GameUIView::UpdateZombieKills)
        .Method("UpdateGrenades", &GameUIView::UpdateGrenades)
        .Method("UpdateGoldText", &GameUIView::UpdateGoldText)
        .Method("UpdateTimeSurvived", &GameUIView::UpdateTimeSurvived)
        .Method("UpdateLevelNXp", &GameUIView::UpdateLevelNXp)
        .Method("ResetLevelTextColors", &GameUIView::ResetLevelTextColors)
        .Method("ShowRedWins", &GameUIView::ShowRedWins)
        .Method("ShowBlueWins", &GameUIView::ShowBlueWins)
        .Method("SetFriendlySpeech", &GameUIView::SetFriendlySpeech)
        .Method("OnButtonVersion", &GameUIView::OnButtonVersion)
        .Method("CallController", &GameUIView::CallController)
        .Method("CallPlayer", &GameUIView::CallPlayer);
});
}  // namespace

}  // namespace game
