// The single-instance windows that tell the player about an event: the modal message (pauses the game),
// the pickup, kill and level-up toasts, and the quit confirmation of the consent scene.
//
// Each sets its static Instance at creation (the last one created wins) and hides its window; callers
// reach it only through Instance, which is a weak handle: a call through an empty one is skipped.
#pragma once

#include <functional>
#include <string>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace game {

// The shared shape: a window shown and hidden, a button bound to OnButtonOk.
class NotificationWindow : public engine::Behaviour {
  public:
    engine::ObjectRef _window;

    bool IsUIActive() const;
    virtual void OnButtonOk();

  protected:
    void ShowWindow(bool shown);
    void OnCreate() override { ShowWindow(false); }
};

class NotificationUI : public NotificationWindow {
  public:
    engine::Ref<engine::Text> _text;
    static inline engine::Ref<NotificationUI> Instance;

    // Shows the text and pauses the game until the button is pressed.
    void ShowNotification(const std::string& text);
    void OnButtonOk() override;

  protected:
    void OnCreate() override;
};

class NotificationCollectGoldUI : public NotificationWindow {
  public:
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Image> _image;
    static inline engine::Ref<NotificationCollectGoldUI> Instance;

    void ShowNotification(const std::string& text, const engine::SpriteRef& picture);

  protected:
    void OnCreate() override;
};

class NotificationKillUI : public NotificationWindow {
  public:
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Image> _image;
    static inline engine::Ref<NotificationKillUI> Instance;

    // Shows "Kill Confirmed" with chance one half, "Enemy Down" with chance one quarter, else `text`.
    void ShowNotification(const std::string& text);
    static std::string ChooseLine(const std::string& text);

  protected:
    void OnCreate() override;
};

class NotificationLevelUPUI : public NotificationWindow {
  public:
    engine::Ref<engine::Animator> _animator;
    static inline engine::Ref<NotificationLevelUPUI> Instance;

    void ShowNotification();

  protected:
    void OnCreate() override;
};

class QuitGameNotificationUI : public NotificationWindow {
  public:
    engine::Ref<engine::Text> _text;
    static inline engine::Ref<QuitGameNotificationUI> Instance;

    void Activate();
    // Quits the application.
    void OnButtonOk() override;
    // Clears the way back, resumes time, lets the consent screen continue the scene road, hides the window.
    void OnButtonCancel();

    // How the consent screen continues the scene road; it sets this when it is created.
    static inline std::function<void()> ContinueSceneRoad;

  protected:
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace game
