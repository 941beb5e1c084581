/*
 * Puts the UI classes into a type registry, so that scene and template content can name them,
 * their fields and their methods by string. Each entry starts with the type's name and then chains
 * one call per member, pairing a string key with a C++ member pointer. Content goes the other way:
 * a component's "type" picks the entry, its other keys pick fields, and a button's "component" and
 * "method" pick what a press calls. No UI object is created here, and no state is kept outside the
 * registry passed in.
 */
#include "GameTypes.h"

#include "engine/Animation.h"
#include "engine/Registry.h"
#include "engine/Ui.h"
#include "ui/GameUIView.h"
#include "ui/GameUIViewLevels.h"
#include "ui/LoadingScreens.h"
#include "ui/Notifications.h"
#include "ui/ResultScreens.h"
#include "ui/ZombieTip.h"

namespace game {

// Fills the caller's registry in one straight pass, with no condition and no result to check. The
// compiler checks only the member pointers: renaming a member in its class stops the build here,
// while a misspelled or outdated string still compiles. So a string key must be changed together
// with the content that uses it. A new member that content has to set or call needs its own line
// here, placed before the semicolon that ends its type's chain.
void RegisterUiTypes(engine::Registry& r) {
    // As an example of the mapping, a component written with "type": "BlackLoading" and a "_black"
    // key refers to this entry and, through it, to BlackLoading::_black.
    r.Register<BlackLoading>("BlackLoading")
        .Field("_black", &BlackLoading::_black)
        .Method("SetBlack", &BlackLoading::SetBlack);
    r.Register<UILoading>("UILoading").Field("_image", &UILoading::_image);

    // The common entry for the notification windows below. It holds the two names they share, the
    // _window field and the OnButtonOk method, so a rename here concerns content for those windows
    // as well.
    r.Register<NotificationWindow>("NotificationWindow")
        .Field("_window", &NotificationWindow::_window)
        .Method("OnButtonOk", &NotificationWindow::OnButtonOk);
    // The second type argument ties this entry to NotificationWindow, so the chain lists just what
    // NotificationUI adds. The entries down to QuitGameNotificationUI follow the same pattern and
    // do not repeat _window or OnButtonOk.
    r.Register<NotificationUI, NotificationWindow>("NotificationUI")
        .Field("_text", &NotificationUI::_text)
        .Method("ShowNotification", &NotificationUI::ShowNotification);
    // The keys _text, _animator and _image appear again under NotificationKillUI but point to that
    // class's own members. A key therefore has a meaning only together with its type name.
    r.Register<NotificationCollectGoldUI, NotificationWindow>("NotificationCollectGoldUI")
        .Field("_text", &NotificationCollectGoldUI::_text)
        .Field("_animator", &NotificationCollectGoldUI::_animator)
        .Field("_image", &NotificationCollectGoldUI::_image);
    r.Register<NotificationKillUI, NotificationWindow>("NotificationKillUI")
        .Field("_text", &NotificationKillUI::_text)
        .Field("_animator", &NotificationKillUI::_animator)
        .Field("_image", &NotificationKillUI::_image)
        .Method("ShowNotification", &NotificationKillUI::ShowNotification);
    r.Register<NotificationLevelUPUI, NotificationWindow>("NotificationLevelUPUI")
        .Field("_animator", &NotificationLevelUPUI::_animator)
        .Method("ShowNotification", &NotificationLevelUPUI::ShowNotification);
    // Adds a cancel handler next to the OK handler listed under NotificationWindow, so the two
    // buttons of this window are bound through two different entries.
    r.Register<QuitGameNotificationUI, NotificationWindow>("QuitGameNotificationUI")
        .Field("_text", &QuitGameNotificationUI::_text)
        .Method("Activate", &QuitGameNotificationUI::Activate)
        .Method("OnButtonCancel", &QuitGameNotificationUI::OnButtonCancel);
    r.Register<KillsStatsLabel>("KillsStatsLabel")
        .Field("_text", &KillsStatsLabel::_text)
        .Method("SetNumber", &KillsStatsLabel::SetNumber);
    r.Register<BloodScreen>("BloodScreen").Field("_bloodImage", &BloodScreen::_bloodImage);
    // The keys repeat the member names letter for letter, so ButtonShootGO, ButtonTurnGO and
    // ButtonGrenadeGO stand without the leading underscore that the other fields have. Content
    // must use the same spelling. The fields come first and the methods after them, which keeps
    // what content fills in apart from what it can call by name.
    r.Register<GameUIView>("GameUIView")
        .Field("_healthBar", &GameUIView::_healthBar)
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
    // Registered with no base type, although many names match those of GameUIView, such as
    // _healthBar, _uiGamePause and SetGameOverUI. Each points to this class's own member, so a
    // rename or addition in one display's entry does not reach the other and has to be made in
    // both. The win and complete panels with their setters, and SetTutorialMove, are listed for
    // this display alone.
    r.Register<GameUIViewLevels>("GameUIViewLevels")
        .Field("_healthBar", &GameUIViewLevels::_healthBar)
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
    // Only fields are listed, so this entry gives content texts to connect but no method to call
    // by name.
    r.Register<GameOverUI>("GameOverUI")
        .Field("_secondsAmountText", &GameOverUI::_secondsAmountText)
        .Field("_highScoreText", &GameOverUI::_highScoreText)
        .Field("_newRecordText", &GameOverUI::_newRecordText)
        .Field("_playLevelsText", &GameOverUI::_playLevelsText);
    // The reverse case: one method that a button can name, and no field for content to fill in.
    r.Register<MissionCompleteUI>("MissionCompleteUI")
        .Method("LoadSelectTeam", &MissionCompleteUI::LoadSelectTeam);
    // One text for each way a match can be decided: a score of red 9 to blue 4 is a red win, 2 to
    // 7 a blue win, and 5 to 5 a draw.
    r.Register<TeamVictoryUI>("TeamVictoryUI")
        .Field("_textBlueWins", &TeamVictoryUI::_textBlueWins)
        .Field("_textRedWins", &TeamVictoryUI::_textRedWins)
        .Field("_textDraw", &TeamVictoryUI::_textDraw)
        .Method("LoadSurvival", &TeamVictoryUI::LoadSurvival);
    r.Register<ZombieTip>("ZombieTip")
        .Field("_visuals", &ZombieTip::_visuals)
        .Method("ShowTip", &ZombieTip::ShowTip);
}

}  // namespace game
