// Advertising bookkeeping and cross-promotion. No advertising network is called: a "shown" interstitial
// exists only in the flags and the log.
//
//  * InterstitialIntegration records the advertising identifiers of the build's store flavour once per
//    process (build settings; never logged or shown: the log lines name only the store label), counts the
//    interstitial requests the arena makes after each game over, and takes every fourth as one to show.
//    All of it waits for the date gate and is off in a development run; the identifiers also wait until
//    the player is at level 60 or below, while requests are counted regardless.
//  * MoreAppsButton shows a promotion picture drawn at random, from the fourth enable of any such button
//    in the process on and only for a player at level 5 or more (or always when forced), and opens the
//    matching store page. Without a picture to show, or without a page for the one drawn, it hides
//    itself and opens nothing.
//  * Review is a component without behaviour.
#pragma once

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Image;
}  // namespace engine

namespace game {

class InterstitialIntegration : public engine::Behaviour {
  public:
    // Process-wide state, as a new process starts it.
    static inline bool AllowShowInterstitial = false;
    static inline bool ShowingInterstitial = false;

    static constexpr int kShowEvery = 4;  // requests per interstitial shown
    static constexpr int kMaxLevelForAds = 60;

    // One interstitial request: counted, and every fourth one is "shown".
    static void ShowInterstial();
    // Advertising runs from November 2018 on.
    static bool AdsEnabledByDate();
    // "ADS Show <store label> ChartboostAndroid!"
    static void LogShowInterstitial();

    // Scene bindings.
    void ShowInterstitialChartboost1() { LogShowInterstitial(); }
    void CacheInterstitialChartboost() {}

    static bool AdsInitialised() { return adsInitialised; }
    static int RequestCounter() { return requestCounter; }
    static const std::string& StoreLabel() { return storeLabel; }
    // Back to the state of a new process (tests).
    static void ResetProcessState();

  protected:
    void OnCreate() override;

  private:
    static void RecordIdentifiers();

    static inline bool adsInitialised = false;
    static inline int requestCounter = 0;
    static inline std::string sdkKey;
    static inline std::string videoGameId;
    static inline std::string storeLabel;
    static inline std::string adCode;
    static inline std::string appId;
    static inline std::string appSignature;
};

class MoreAppsButton : public engine::Behaviour {
  public:
    engine::ObjectRef _buttonGO;
    engine::Ref<engine::Image> _image;
    std::vector<engine::SpriteRef> _sprites;  // the promotion pictures
    std::vector<std::string> _urls;           // their store pages, entry for entry
    bool _force = false;                      // shows regardless of the counters

    static constexpr int kEnablesBeforeShowing = 4;
    static constexpr int kLeastPlayerLevel = 5;

    // The button enabled last; empty once it is gone.
    static inline engine::Ref<MoreAppsButton> Instance;
    // How often any promotion button has been enabled in this process.
    static inline int _levelLoadCounter = 0;

    // Opens the store page of the picture shown (http and https only, never through a shell) and
    // reports it to the analytics log.
    void OnPressMoreApps();
    // Shows (non-zero) or hides `_buttonGO`; a toggle bound to it passes its state as 1 or 0.
    void SetButtonActive(int active);

    int PromoIndex() const { return promoIndex; }

  protected:
    void OnEnable() override;

  private:
    int promoIndex = -1;  // none shown yet
};

class Review : public engine::Behaviour {};

}  // namespace game
