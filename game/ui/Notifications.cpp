/*
 * Shows and hides message windows built on one base. At creation each type records itself as its
 * Instance and lets the base hide the window; a later call fills in the content and then shows it.
 * The modal message also stops time until its button is pressed, while the toasts restart an
 * animation. The quit confirmation opens on Escape, or at creation when the model asks for it, and
 * ends in quitting or resuming.
 */
#include "ui/Notifications.h"

#include "GameTypes.h"

#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

namespace game {

namespace {
// The toasts' own animation, which the scene gives its length and its effect on the window.
constexpr const char* kFadeState = "NotificationFade";

// Starting at time 0.0 rewinds the animation, so a toast that arrives during the fade of the
// previous one plays from the beginning.
void Restart(const engine::Ref<engine::Animator>& animator) {
    if (auto* a = animator.Get()) a->Play(kFadeState, 0, 0.0f);
}
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (auto* t = label.Get()) t->SetText(text);
}
}  // namespace

// A window that is unassigned or gone counts as not active.
bool NotificationWindow::IsUIActive() const {
    auto* w = _window.Get();
    return w && w->ActiveSelf();
}

void NotificationWindow::ShowWindow(bool shown) {
    if (auto* w = _window.Get()) w->SetActive(shown);
}

// Only closes the window; a type that changed more on opening, such as the time scale, has to undo
// it in an override.
void NotificationWindow::OnButtonOk() {
    ShowWindow(false);
}

void NotificationUI::OnCreate() {
    Instance = this;
    // The override replaces the base version, so without this call the window would stay as the
    // scene left it.
    NotificationWindow::OnCreate();
}

void NotificationUI::ShowNotification(const std::string& text) {
    SetText(_text, text);
    GetRuntime().SetTimeScale(0);
    ShowWindow(true);
}

// Time goes back to 1 outright, not to the scale in force before the message.
void NotificationUI::OnButtonOk() {
    GetRuntime().SetTimeScale(1);
    ShowWindow(false);
}

void NotificationCollectGoldUI::OnCreate() {
    Instance = this;
    NotificationWindow::OnCreate();
}

void NotificationCollectGoldUI::ShowNotification(const std::string& text, const engine::SpriteRef& picture) {
    SetText(_text, text);
    Restart(_animator);
    if (auto* image = _image.Get()) image->SetSprite(picture);
    ShowWindow(true);
}

void NotificationKillUI::OnCreate() {
    Instance = this;
    NotificationWindow::OnCreate();
}

// The second draw must be a fresh number: the first is already known to be at most 0.5 and could
// not pass the same test again. Draws of 0.3 and 0.7 give "Enemy Down", 0.3 and 0.2 give the
// caller's text.
std::string NotificationKillUI::ChooseLine(const std::string& text) {
    if (engine::Random::Value() > 0.5f) return "Kill Confirmed";
    if (engine::Random::Value() > 0.5f) return "Enemy Down";
    return text;
}

void NotificationKillUI::ShowNotification(const std::string& text) {
    SetText(_text, ChooseLine(text));
    Restart(_animator);
    ShowWindow(true);
}

void NotificationLevelUPUI::OnCreate() {
    Instance = this;
    NotificationWindow::OnCreate();
}

void NotificationLevelUPUI::ShowNotification() {
    Restart(_animator);
    ShowWindow(true);
}

void QuitGameNotificationUI::OnCreate() {
    Instance = this;
    // Has to come before the check below, since it hides the window and would undo a question
    // already shown.
    NotificationWindow::OnCreate();
    // Back on the consent scene by the back key: ask at once.
    if (GameModel::backToPolicy) ShowWindow(true);
}

void QuitGameNotificationUI::OnFrame() {
    if (GetRuntime().GetInput().GetKeyDown(engine::Key::Escape)) Activate();
}

void QuitGameNotificationUI::Activate() {
    ShowWindow(true);
}

void QuitGameNotificationUI::OnButtonOk() {
    GetRuntime().App().Quit();
}

// The flag is cleared before the scene road continues, so code run by the callback no longer sees
// a request to go back.
void QuitGameNotificationUI::OnButtonCancel() {
    GameModel::backToPolicy = false;
    GetRuntime().SetTimeScale(1);
    // Calling an empty std::function throws, so the callback is tested for the case where no
    // consent screen has set it.
    if (ContinueSceneRoad) ContinueSceneRoad();
    ShowWindow(false);
}

namespace {
// The window field and OnButtonOk are registered once, here, for the derived types as well. The
// method is virtual, so a press still runs the override of the actual object.
const GameType<NotificationWindow> kNotificationWindowType("NotificationWindow", [](auto& type) {
    type.Field("_window", &NotificationWindow::_window).Method("OnButtonOk", &NotificationWindow::OnButtonOk);
});

const GameType<NotificationUI, NotificationWindow> kNotificationUIType("NotificationUI", [](auto& type) {
    type.Field("_text", &NotificationUI::_text).Method("ShowNotification", &NotificationUI::ShowNotification);
});

const GameType<NotificationCollectGoldUI, NotificationWindow> kNotificationCollectGoldUIType(
    "NotificationCollectGoldUI", [](auto& type) {
        type.Field("_text", &NotificationCollectGoldUI::_text)
            .Field("_animator", &NotificationCollectGoldUI::_animator)
            .Field("_image", &NotificationCollectGoldUI::_image);
    });

const GameType<NotificationKillUI, NotificationWindow> kNotificationKillUIType(
    "NotificationKillUI", [](auto& type) {
        type.Field("_text", &NotificationKillUI::_text)
            .Field("_animator", &NotificationKillUI::_animator)
            .Field("_image", &NotificationKillUI::_image)
            .Method("ShowNotification", &NotificationKillUI::ShowNotification);
    });

const GameType<NotificationLevelUPUI, NotificationWindow> kNotificationLevelUPUIType(
    "NotificationLevelUPUI", [](auto& type) {
        type.Field("_animator", &NotificationLevelUPUI::_animator)
            .Method("ShowNotification", &NotificationLevelUPUI::ShowNotification);
    });

const GameType<QuitGameNotificationUI, NotificationWindow> kQuitGameNotificationUIType(
    "QuitGameNotificationUI", [](auto& type) {
        type.Field("_text", &QuitGameNotificationUI::_text)
            .Method("Activate", &QuitGameNotificationUI::Activate)
            .Method("OnButtonCancel", &QuitGameNotificationUI::OnButtonCancel);
    });
}  // namespace

}  // namespace game
