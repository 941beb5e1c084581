/*
 * Decides when an interstitial counts as shown and when a promotion button appears, with the
 * results kept in static state that lasts across scenes. Creating an InterstitialIntegration
 * records the identifiers if they are still missing, then serves a pending AllowShowInterstitial;
 * ShowInterstial can also be called directly and does its own gate check. MoreAppsButton draws its
 * picture on each enable and keeps the index, which a later press uses to find the matching page.
 */
#include "flow/Advertising.h"

#include "GameTypes.h"

#include "core/GameModel.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "flow/AdvertisingIds.h"

namespace game {

namespace {

// Null when no runtime exists; the callers take that as a refusal, so advertising stays off and no
// page opens.
engine::Application* App() {
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    return runtime ? &runtime->App() : nullptr;
}

// Advertising is kept out of development runs, and out of everything before its start date.
bool AdsAllowedHere() {
    engine::Application* app = App();
    return app && !app->IsDevelopmentRun() && InterstitialIntegration::AdsEnabledByDate();
}

}  // namespace

// ---- InterstitialIntegration ----

bool InterstitialIntegration::AdsEnabledByDate() {
    engine::Application* app = App();
    if (!app) return false;
    const engine::LocalDate date = app->Date();
    if (date.year > 2018) return true;
    return date.month > 10;
}

void InterstitialIntegration::OnCreate() {
    if (!AdsAllowedHere()) return;
    // Level 60 still records the identifiers, level 61 does not. Once they are recorded, the level
    // is no longer looked at here. The early return also leaves AllowShowInterstitial as it was,
    // so a pending request survives until a later creation.
    if (!adsInitialised) {
        // The next creation tries again: the identifiers wait until the level allows them.
        if (GameModel::GetPlayerLevel() > kMaxLevelForAds) return;
        RecordIdentifiers();
    }
    engine::Log::Line(std::string("ADS ReturnedFromGame = ") + (AllowShowInterstitial ? "True" : "False"));
    if (AllowShowInterstitial) {
        ShowInterstial();
        // ShowInterstial clears the flag only on a request that reaches kShowEvery. Clearing it
        // here as well makes one permission lead to one request, whatever the count.
        AllowShowInterstitial = false;
    }
}

// The values are the build's (see AdvertisingIds.h); they stay here and only the label is ever written out.
void InterstitialIntegration::RecordIdentifiers() {
    adCode = "A";
    if (GameModel::isAmazonBuild) {
        appId = advertising_ids::kAmazonAppId;
        appSignature = advertising_ids::kAmazonAppSignature;
        storeLabel = "Tarnvale Amazon";
    } else {
        appId = advertising_ids::kGooglePlayAppId;
        appSignature = advertising_ids::kGooglePlayAppSignature;
        videoGameId = advertising_ids::kVideoGameId;
        storeLabel = "Tarnvale GooglePlay";
    }
    sdkKey = advertising_ids::kSdkKey;
    // Set once the identifiers are in place; from then on OnCreate skips this step until
    // ResetProcessState.
    adsInitialised = true;
    engine::Log::Line("ADS inited " + storeLabel);
}

void InterstitialIntegration::ShowInterstial() {
    if (!AdsAllowedHere()) return;
    // Counted whether or not the identifiers were recorded.
    requestCounter += 1;
    // The counter goes 1, 2, 3 without showing; the fourth request finds 4, sets it back to 0 and
    // counts as shown, so the eighth is the next.
    if (requestCounter >= kShowEvery) {
        requestCounter = 0;
        ShowingInterstitial = true;
        AllowShowInterstitial = false;
        engine::Log::Line("ADS ShowInterstialGameOverSurvival");
        engine::Log::Line("ADS hasCachedApplovin = False");
    } else {
        engine::Log::Line("ADS Don't display Interstitial");
        ShowingInterstitial = false;
    }
}

void InterstitialIntegration::LogShowInterstitial() {
    engine::Log::Line("ADS Show " + storeLabel + " ChartboostAndroid!");
}

void InterstitialIntegration::ResetProcessState() {
    AllowShowInterstitial = false;
    ShowingInterstitial = false;
    adsInitialised = false;
    requestCounter = 0;
    sdkKey.clear();
    videoGameId.clear();
    storeLabel.clear();
    adCode.clear();
    appId.clear();
    appSignature.clear();
}

// ---- MoreAppsButton ----

void MoreAppsButton::OnEnable() {
    // Counted before the test and also for a button that then hides itself. With no force, the
    // third enable gives 3 >= 4 and hides; the fourth shows if the player's level is at least 5.
    _levelLoadCounter += 1;
    bool show = _force || (_levelLoadCounter >= kEnablesBeforeShowing &&
                           GameModel::GetPlayerLevel() >= kLeastPlayerLevel);
    if (show && !_sprites.empty()) {
        // With five pictures and three pages the draw gives 0 to 4, and 3 or 4 hides the button.
        promoIndex = engine::Random::Range(0, static_cast<int>(_sprites.size()));
        // A picture without its page would open nothing, or the wrong page: such a button stays hidden.
        show = promoIndex < static_cast<int>(_urls.size());
        if (show)
            if (auto* image = _image.Get()) image->SetSprite(_sprites[static_cast<size_t>(promoIndex)]);
    } else {
        show = false;
    }
    if (!show) {
        // The index may hold a picture that has no page, so it is put back to -1, which makes
        // OnPressMoreApps return at once.
        promoIndex = -1;
        GetGameObject().SetActive(false);
    }
    // Reached on the hidden path too, so Instance can refer to a button that has just switched
    // itself off.
    Instance = this;
}

void MoreAppsButton::OnPressMoreApps() {
    // Checked again at the press because _urls is a public field and may have changed since the
    // draw.
    if (promoIndex < 0 || promoIndex >= static_cast<int>(_urls.size())) return;
    const std::string& url = _urls[static_cast<size_t>(promoIndex)];
    engine::Application* app = App();
    // The application service takes only http and https addresses and never hands one to a shell.
    if (!app || !app->OpenUrl(url)) return;
    GameModel::LogEvent("OPEN MOREAPPS " + url);
}

void MoreAppsButton::SetButtonActive(int active) {
    if (auto* button = _buttonGO.Get()) button->SetActive(active != 0);
}

namespace {
const GameType<InterstitialIntegration> kInterstitialIntegrationType(
    "InterstitialIntegration", [](auto& type) {
        type.Method("ShowInterstitialChartboost1", &InterstitialIntegration::ShowInterstitialChartboost1)
            .Method("CacheInterstitialChartboost", &InterstitialIntegration::CacheInterstitialChartboost);
    });

const GameType<MoreAppsButton> kMoreAppsButtonType("MoreAppsButton", [](auto& type) {
    type.Field("_buttonGO", &MoreAppsButton::_buttonGO)
        .Field("_image", &MoreAppsButton::_image)
        .Field("_sprites", &MoreAppsButton::_sprites)
        .Field("_urls", &MoreAppsButton::_urls)
        .Field("_force", &MoreAppsButton::_force)
        .Method("OnPressMoreApps", &MoreAppsButton::OnPressMoreApps)
        .Method("SetButtonActive", &MoreAppsButton::SetButtonActive);
});

const GameType<Review> kReviewType("Review");
}  // namespace

}  // namespace game
