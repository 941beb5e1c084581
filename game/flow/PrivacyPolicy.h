// The consent scene's controller, first stop of the scene road. Until the start policy is accepted it
// shows the start-policy panel (a check box and an accept button); once that consent is stored, later
// runs pass through 0.2 s after the scene opens, to the tutorial or to the hub. It also carries the policy
// window with its texts, the buttons that open the privacy pages in the system browser, the
// usage-statistics opt-out switch and a small banner that other screens show through Instance.
//
// Coming back with the back key (the game model's backToPolicy) the scene stays: the quit confirmation
// is on screen and decides. Its Cancel continues the road through this controller, and only once the
// start policy has been accepted, so that the back key is no way around the consent.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Button;
class ControlGroup;
class Toggle;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace game {

class PrivacyPolicy : public engine::Behaviour {
  public:
    engine::ObjectRef _mainText;
    engine::ObjectRef _policyLinks;
    engine::ObjectRef _UI;
    engine::ObjectRef _UIBanner;
    engine::ObjectRef _startPolicy;        // optional
    engine::ObjectRef _startPolicyArrowA;  // optional: the hint while the check box is off
    engine::ObjectRef _startPolicyArrowB;  // optional: the hint while it is on
    engine::Ref<engine::Toggle> _startPolicyToggle;
    engine::Ref<engine::Button> _acceptStartPolicyButton;  // optional
    engine::Ref<engine::Toggle> _optOutToggle;             // optional
    engine::Ref<engine::ControlGroup> _acceptStartPolicyButtonCanvasGroup;

    // The page addresses behind the link buttons, one each; only http and https addresses open.
    std::string _policyUrl;
    std::string _videoAdsPolicyUrl;
    std::string _vunglePolicyUrl;
    std::string _applovinPolicyUrl;
    std::string _chartboostPolicyUrl;
    std::string _googlePolicyUrl;
    std::string _flurryOptOutUrl;

    // The one created last; empty once its scene is gone.
    static inline engine::Ref<PrivacyPolicy> Instance;

    // Bound to controls.
    void OnClickAcceptStartPolicy();
    void UpdateStartPolicyUI();
    void ActivatePolicyGUI();
    void ClosePolicyGUI();
    void OpenPolicyBannerGUI();
    void ClosePolicyBannerGUI();
    // Stores the agreement and asks for the scene "Game", which no scene road leads to: the load is
    // refused with one error line and the consent scene stays.
    void AgreePolicy();
    static void AgreePolicyReset();
    void OnToggleTrackingOptOut();
    void OnButtonOptOutQuit();
    void OnButtonLinks();
    void ButtonVideoAdsPrivacyPolicy();
    void ButtonVunglePrivacyPolicy();
    void ButtonApplovinPrivacyPolicy();
    void ButtonChartboostPrivacyPolicy();
    void ButtonGooglePrivacyPolicy();
    void ButtonFlurryPrivacyPolicy();

    // Covers the screen and loads the hub when the tutorial is finished, else the tutorial.
    void OnLoadNext();

    bool IsUIActive() const;
    bool IsPolicyActive() const;

    // The stored consent keys; any value other than 0 counts as set.
    static bool IsStartPolicyAgreed();
    static bool IsTrackingOptOut();
    static bool SetTrackingOptOut(bool optOut);

  protected:
    void OnCreate() override;

  private:
    friend void DescribeType(engine::TypeBuilder<PrivacyPolicy>& type);

    // Reached only as delayed calls, 0.2 s after the scene opens.
    void ContinueAfterPolicy();
    void ShowStartPolicy();
    void ApplyTrackingOptOut();
    void OpenPage(const std::string& url, const char* field);
    // The quit confirmation's Cancel: on along the road only past an accepted start policy.
    static void ContinueFromQuitConfirmation();

    static bool SetAgreedStartPolicy();
    static bool SetAgreedPolicy(int value);
};

}  // namespace game
