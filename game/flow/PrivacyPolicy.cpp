/*
 * Runs the consent scene: it asks for agreement to the start policy once, keeps the tracking
 * opt-out, and then loads the hub or the tutorial. OnCreate reads the stored agreement and
 * schedules either ContinueAfterPolicy or ShowStartPolicy; accepting the panel stores the
 * agreement and goes on through OnLoadNext. The quit confirmation can also resume that path,
 * through a static callback that finds the controller by Instance. The answers live in the
 * settings store as integers, so they outlast the scene and can be read without a controller. The
 * policy panel, its banner and the link buttons work apart from this path.
 */
#include "flow/PrivacyPolicy.h"

#include "GameTypes.h"

#include "core/GameModel.h"
#include "core/SceneNames.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "ui/LoadingScreens.h"
#include "ui/Notifications.h"

namespace game {

namespace {

// These strings identify answers already stored on devices. Changing one makes the old answer read
// as 0, so a player who had agreed would be asked again.
constexpr const char* kAgreedStartPolicyKey = "AGREED_START_POLICY";
constexpr const char* kAgreedPolicyKey = "AGREED_POLICY";
constexpr const char* kOptOutKey = "OPT_OUT_TOGGLE";

// The scene waits this long before it shows the panel or moves on.
constexpr float kOpeningDelay = 0.2f;

// An absent key and an absent runtime both give 0, which the callers read as not agreed and not
// opted out.
int ReadInt(const char* key) {
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    return runtime ? runtime->Settings().GetInt(key, 0) : 0;
}

void Show(const engine::ObjectRef& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

// A missing object counts as hidden.
bool Shown(const engine::ObjectRef& object) {
    auto* o = object.Get();
    return o && o->ActiveSelf();
}

}  // namespace

bool PrivacyPolicy::IsStartPolicyAgreed() {
    return ReadInt(kAgreedStartPolicyKey) != 0;
}
// The result tells whether the store took the write; the click handler goes on either way.
bool PrivacyPolicy::SetAgreedStartPolicy() {
    return PrefsHelper::SetInt(kAgreedStartPolicyKey, 1);
}
// This answer has a key of its own, so writing it does not change what IsStartPolicyAgreed
// returns.
bool PrivacyPolicy::SetAgreedPolicy(int value) {
    return PrefsHelper::SetInt(kAgreedPolicyKey, value);
}
bool PrivacyPolicy::IsTrackingOptOut() {
    return ReadInt(kOptOutKey) != 0;
}
bool PrivacyPolicy::SetTrackingOptOut(bool optOut) {
    return PrefsHelper::SetInt(kOptOutKey, optOut ? 1 : 0);
}

void PrivacyPolicy::OnCreate() {
    Instance = this;
    // The confirmation calls a static function that reads Instance, so Instance is set first.
    QuitGameNotificationUI::ContinueSceneRoad = &PrivacyPolicy::ContinueFromQuitConfirmation;

    // The scene has to name these; without one its step is skipped, and the line says which to set.
    const std::pair<const char*, bool> required[] = {
        {"_mainText", bool(_mainText)},
        {"_policyLinks", bool(_policyLinks)},
        {"_UI", bool(_UI)},
        {"_UIBanner", bool(_UIBanner)},
        {"_startPolicyToggle", bool(_startPolicyToggle)},
        {"_acceptStartPolicyButtonCanvasGroup", bool(_acceptStartPolicyButtonCanvasGroup)},
    };
    for (const auto& [field, set] : required) {
        if (!set) engine::Log::Error(std::string("PrivacyPolicy: the field ") + field + " is not set");
    }

    // Both panels stay hidden during the opening delay, whatever state the scene was saved in; the
    // delayed call decides what comes next.
    Show(_startPolicy, false);
    Show(_UI, false);
    Show(_mainText, true);
    Show(_policyLinks, false);
    if (IsStartPolicyAgreed()) {
        Invoke(&PrivacyPolicy::ContinueAfterPolicy, kOpeningDelay);
    } else {
        Invoke(&PrivacyPolicy::ShowStartPolicy, kOpeningDelay);
    }
    // Done at every creation, so the stored choice reaches the toggle and the device without the
    // player touching anything.
    ApplyTrackingOptOut();
}

// The flag is read when the delay ends, not when the call is scheduled. If it is set, nothing is
// loaded here and ContinueFromQuitConfirmation can carry on later.
void PrivacyPolicy::ContinueAfterPolicy() {
    // With backToPolicy set the quit confirmation is on screen and decides.
    if (!GameModel::backToPolicy) OnLoadNext();
}

void PrivacyPolicy::ShowStartPolicy() {
    Show(_startPolicy, true);
    // Brings the arrows and the accept button in line with the toggle before the player's first
    // click on it.
    UpdateStartPolicyUI();
}

// The accept button works only while the toggle is on. A missing toggle counts as off, which keeps
// the button disabled and dimmed to 0.3. Exactly one arrow is asked to show: A while the toggle is
// off, B while it is on.
void PrivacyPolicy::UpdateStartPolicyUI() {
    auto* toggle = _startPolicyToggle.Get();
    bool on = toggle && toggle->IsOn();
    Show(_startPolicyArrowA, !on);
    Show(_startPolicyArrowB, on);
    if (auto* button = _acceptStartPolicyButton.Get()) button->SetInteractable(on);
    if (auto* group = _acceptStartPolicyButtonCanvasGroup.Get()) group->SetAlpha(on ? 1.0f : 0.3f);
}

void PrivacyPolicy::OnClickAcceptStartPolicy() {
    // A store that refuses the write still lets the player on: the panel comes back on the next start.
    SetAgreedStartPolicy();
    GameModel::LogEvent("OnClickAcceptStartPolicy");
    Show(_startPolicy, false);
    OnLoadNext();
}

// Both the accept button and the returning player come through here, so the choice between hub and
// tutorial is made in one place. The cover goes up before the load is requested.
void PrivacyPolicy::OnLoadNext() {
    BlackLoading::SetBlackIfAny();
    GetRuntime().LoadScene(GameModel::IsTutorialFinished() ? scenes::kMainMenu : scenes::kTutorial);
}

// The controller may be gone by the time this is called, hence the test on Instance. The agreement
// is tested too, so leaving the quit confirmation cannot carry a player past the start policy
// panel.
void PrivacyPolicy::ContinueFromQuitConfirmation() {
    auto* policy = Instance.Get();
    if (policy && IsStartPolicyAgreed()) policy->OnLoadNext();
}

// The controller's own object is switched on first, since the panel may be asked for while it is
// inactive. The banner gives way to the panel, and ClosePolicyGUI brings it back.
void PrivacyPolicy::ActivatePolicyGUI() {
    GetGameObject().SetActive(true);
    Show(_UI, true);
    Show(_mainText, true);
    Show(_policyLinks, false);
    Show(_UIBanner, false);
    GameModel::LogEvent("ActivatePolicyGUI");
}

void PrivacyPolicy::ClosePolicyGUI() {
    Show(_UI, false);
    Show(_UIBanner, true);
}

void PrivacyPolicy::OpenPolicyBannerGUI() {
    Show(_UIBanner, true);
}

void PrivacyPolicy::ClosePolicyBannerGUI() {
    Show(_UIBanner, false);
}

bool PrivacyPolicy::IsUIActive() const {
    return Shown(_UI);
}

// Wider than IsUIActive: the start policy panel counts as well.
bool PrivacyPolicy::IsPolicyActive() const {
    return Shown(_UI) || Shown(_startPolicy);
}

// Goes to scenes::kGame directly, not through OnLoadNext, so tutorial progress plays no part here.
void PrivacyPolicy::AgreePolicy() {
    SetAgreedPolicy(1);
    GetRuntime().LoadScene(scenes::kGame);
}

void PrivacyPolicy::AgreePolicyReset() {
    SetAgreedPolicy(0);
}

// The choice goes to the store first and is then applied from there. After a refused write the
// toggle therefore returns to the stored value and does not keep the one just clicked.
void PrivacyPolicy::OnToggleTrackingOptOut() {
    auto* toggle = _optOutToggle.Get();
    if (!toggle) {
        engine::Log::Error("PrivacyPolicy: OnToggleTrackingOptOut without _optOutToggle; nothing changed");
        return;
    }
    SetTrackingOptOut(toggle->IsOn());
    ApplyTrackingOptOut();
}

// Reads the store, not the toggle, so it works the same at creation and after a click. Without a
// toggle the device switch is still set.
void PrivacyPolicy::ApplyTrackingOptOut() {
    bool optOut = IsTrackingOptOut();
    if (auto* toggle = _optOutToggle.Get()) toggle->SetIsOn(optOut);
    // A development run never touches the device's statistics switch.
    engine::Application& app = GetRuntime().App();
    if (!app.IsDevelopmentRun()) app.SetUsageStatisticsLimited(optOut);
}

// Leaves the stored opt-out as it is; only the event is logged before the game quits.
void PrivacyPolicy::OnButtonOptOutQuit() {
    GameModel::LogEvent("OnButtonOptOutQuit");
    GetRuntime().App().Quit();
}

// The field name serves only the error line, so each caller must pass the name of the field whose
// address it hands over.
void PrivacyPolicy::OpenPage(const std::string& url, const char* field) {
    // The application refuses anything but a web address and says which; this line says where it came from.
    if (!GetRuntime().App().OpenUrl(url)) {
        engine::Log::Error(std::string("PrivacyPolicy: the address in ") + field + " was not opened");
    }
}

void PrivacyPolicy::OnButtonLinks() {
    OpenPage(_policyUrl, "_policyUrl");
}
void PrivacyPolicy::ButtonVideoAdsPrivacyPolicy() {
    OpenPage(_videoAdsPolicyUrl, "_videoAdsPolicyUrl");
}
void PrivacyPolicy::ButtonVunglePrivacyPolicy() {
    OpenPage(_vunglePolicyUrl, "_vunglePolicyUrl");
}
void PrivacyPolicy::ButtonApplovinPrivacyPolicy() {
    OpenPage(_applovinPolicyUrl, "_applovinPolicyUrl");
}
void PrivacyPolicy::ButtonChartboostPrivacyPolicy() {
    OpenPage(_chartboostPolicyUrl, "_chartboostPolicyUrl");
}
void PrivacyPolicy::ButtonGooglePrivacyPolicy() {
    OpenPage(_googlePolicyUrl, "_googlePolicyUrl");
}
void PrivacyPolicy::ButtonFlurryPrivacyPolicy() {
    OpenPage(_flurryOptOutUrl, "_flurryOptOutUrl");
}

// The strings are lookup names and must stay as they are when a member is renamed.
// ContinueAfterPolicy and ShowStartPolicy are listed alongside the button methods because OnCreate
// schedules them as delayed calls.
void DescribeType(engine::TypeBuilder<PrivacyPolicy>& type) {
    using P = PrivacyPolicy;
    type.Field("_mainText", &P::_mainText)
        .Field("_policyLinks", &P::_policyLinks)
        .Field("_UI", &P::_UI)
        .Field("_UIBanner", &P::_UIBanner)
        .Field("_startPolicy", &P::_startPolicy)
        .Field("_startPolicyArrowA", &P::_startPolicyArrowA)
        .Field("_startPolicyArrowB", &P::_startPolicyArrowB)
        .Field("_startPolicyToggle", &P::_startPolicyToggle)
        .Field("_acceptStartPolicyButton", &P::_acceptStartPolicyButton)
        .Field("_optOutToggle", &P::_optOutToggle)
        .Field("_acceptStartPolicyButtonCanvasGroup", &P::_acceptStartPolicyButtonCanvasGroup)
        .Field("_policyUrl", &P::_policyUrl)
        .Field("_videoAdsPolicyUrl", &P::_videoAdsPolicyUrl)
        .Field("_vunglePolicyUrl", &P::_vunglePolicyUrl)
        .Field("_applovinPolicyUrl", &P::_applovinPolicyUrl)
        .Field("_chartboostPolicyUrl", &P::_chartboostPolicyUrl)
        .Field("_googlePolicyUrl", &P::_googlePolicyUrl)
        .Field("_flurryOptOutUrl", &P::_flurryOptOutUrl)
        .Method("OnClickAcceptStartPolicy", &P::OnClickAcceptStartPolicy)
        .Method("UpdateStartPolicyUI", &P::UpdateStartPolicyUI)
        .Method("ActivatePolicyGUI", &P::ActivatePolicyGUI)
        .Method("ClosePolicyGUI", &P::ClosePolicyGUI)
        .Method("OpenPolicyBannerGUI", &P::OpenPolicyBannerGUI)
        .Method("ClosePolicyBannerGUI", &P::ClosePolicyBannerGUI)
        .Method("AgreePolicy", &P::AgreePolicy)
        .Method("OnToggleTrackingOptOut", &P::OnToggleTrackingOptOut)
        .Method("OnButtonOptOutQuit", &P::OnButtonOptOutQuit)
        .Method("OnButtonLinks", &P::OnButtonLinks)
        .Method("ButtonVideoAdsPrivacyPolicy", &P::ButtonVideoAdsPrivacyPolicy)
        .Method("ButtonVunglePrivacyPolicy", &P::ButtonVunglePrivacyPolicy)
        .Method("ButtonApplovinPrivacyPolicy", &P::ButtonApplovinPrivacyPolicy)
        .Method("ButtonChartboostPrivacyPolicy", &P::ButtonChartboostPrivacyPolicy)
        .Method("ButtonGooglePrivacyPolicy", &P::ButtonGooglePrivacyPolicy)
        .Method("ButtonFlurryPrivacyPolicy", &P::ButtonFlurryPrivacyPolicy)
        .Method("OnLoadNext", &P::OnLoadNext)
        .Method("ContinueAfterPolicy", &P::ContinueAfterPolicy)
        .Method("ShowStartPolicy", &P::ShowStartPolicy);
}

namespace {
// A namespace-scope object, so constructing it during static initialisation hands over the type's
// name and DescribeType without any call from elsewhere.
const GameType<PrivacyPolicy> kPrivacyPolicyType("PrivacyPolicy", &DescribeType);
}  // namespace

}  // namespace game
