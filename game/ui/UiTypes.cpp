#include "GameTypes.h"

#include "engine/Animation.h"
#include "engine/Registry.h"
#include "engine/Ui.h"
#include "ui/LoadingScreens.h"
#include "ui/Notifications.h"

namespace game {

void RegisterUiTypes(engine::Registry& r) {
    r.Register<BlackLoading>("BlackLoading").Field("_black", &BlackLoading::_black).Method("SetBlack", &BlackLoading::SetBlack);
    r.Register<UILoading>("UILoading").Field("_image", &UILoading::_image);

    r.Register<NotificationWindow>("NotificationWindow")
        .Field("_window", &NotificationWindow::_window)
        .Method("OnButtonOk", &NotificationWindow::OnButtonOk);
    r.Register<NotificationUI, NotificationWindow>("NotificationUI")
        .Field("_text", &NotificationUI::_text)
        .Method("ShowNotification", &NotificationUI::ShowNotification);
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
    r.Register<QuitGameNotificationUI, NotificationWindow>("QuitGameNotificationUI")
        .Field("_text", &QuitGameNotificationUI::_text)
        .Method("Activate", &QuitGameNotificationUI::Activate)
        .Method("OnButtonCancel", &QuitGameNotificationUI::OnButtonCancel);
}

}  // namespace game
