// The advertising books as the log shows them (the date gate, every fourth request "shown", the level that
// keeps the identifiers from being recorded, development runs) and the promotion button as the player sees
// it: when it shows, which picture, and which page a press opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestTypes.h"

#include "combat/WeaponData.h"
#include "core/AnalyticsTracker.h"
#include "core/GameModel.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "flow/Advertising.h"

using namespace game;
using engine::GameObject;

namespace {

// These are compared with whole log lines, so spelling, spaces and capitals must match what the
// game writes exactly.
const std::string kNoDisplay = "ADS Don't display Interstitial";
const std::string kShow = "ADS ShowInterstialGameOverSurvival";
const std::string kNotCached = "ADS hasCachedApplovin = False";

// The counters and flags under test are static and outlive a fixture, so they are reset both
// before and after each test. The content folder does not exist: sprites and scenes are added by
// hand. The database is declared before the runtime that points to it, so it is also destroyed
// after it.
class AdvertisingTest : public ::testing::Test {
  protected:
    AdvertisingTest() : db("/nonexistent", game_test::GameTypes()) {
        GameModel::ResetProcessState();
        AnalyticsTracker::ResetProcessState();
        InterstitialIntegration::ResetProcessState();
        MoreAppsButton::_levelLoadCounter = 0;
        engine::InstallEngineServices(rt);
        // January 2019 lies past the date gate, so tests start with advertising open; those that
        // need it closed override the date again.
        rt.App().OverrideDate({2019, 1});
        for (const char* name : {"PromoA", "PromoB", "PromoC"}) {
            engine::Asset a;
            a.name = name;
            a.kind = engine::AssetKind::Sprite;
            // The reference is made from the address of the asset inside the database, not of the
            // local copy, which is gone at the end of the round.
            sprites.push_back(engine::SpriteRef(&db.AddAsset(a)));
        }
    }
    ~AdvertisingTest() override {
        // A scripted draw is process-wide too; one left over would decide a random choice in a
        // later test.
        engine::Random::ClearScript();
        InterstitialIntegration::ResetProcessState();
        MoreAppsButton::_levelLoadCounter = 0;
    }

    // An object with the bookkeeping component, created in the next step.
    void CreateBooks() {
        rt.CreateObject("Ads")->AddComponent<InterstitialIntegration>();
        rt.Step();
    }

    engine::ContentDatabase db;
    engine::Runtime rt{game_test::GameTypes(), &db};
    std::vector<engine::SpriteRef> sprites;
};

// Keeps the lines that begin with "ADS", in the order written. The tests can then compare complete
// sequences without being disturbed by other lines, such as analytics events.
std::vector<std::string> AdsLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.Lines())
        if (line.rfind("ADS", 0) == 0) out.push_back(line);
    return out;
}

}  // namespace

// The cases cover both sides of the October to November step. December 2017 is expected open
// although the later June 2018 is closed, so replacing the gate by a plain comparison of dates
// would fail here.
TEST_F(AdvertisingTest, TheDateGateOpensInNovember2018) {
    struct Case {
        int year, month;
        bool open;
    };
    for (Case c : {Case{2018, 10, false}, Case{2018, 11, true}, Case{2019, 1, true}, Case{2017, 12, true},
                   Case{2018, 6, false}}) {
        rt.App().OverrideDate({c.year, c.month});
        EXPECT_EQ(InterstitialIntegration::AdsEnabledByDate(), c.open) << c.year << "-" << c.month;
    }
}

TEST_F(AdvertisingTest, EveryFourthRequestIsShownAndTheCounterStartsAgain) {
    CreateBooks();
    engine::LogCapture log;
    std::vector<std::string> expected;
    // Eight requests cover two full rounds: the counter reads 1, 2, 3, 0 and then the same again,
    // with requests 4 and 8 shown. The flag must also fall back to false at request 5. A shown
    // request writes two lines and the others one, which makes ten in all.
    for (int request = 1; request <= 8; ++request) {
        InterstitialIntegration::ShowInterstial();
        const bool shown = request % 4 == 0;
        EXPECT_EQ(InterstitialIntegration::ShowingInterstitial, shown) << "request " << request;
        EXPECT_EQ(InterstitialIntegration::RequestCounter(), request % 4) << "request " << request;
        if (shown) {
            expected.push_back(kShow);
            expected.push_back(kNotCached);
        } else {
            expected.push_back(kNoDisplay);
        }
    }
    EXPECT_EQ(AdsLines(log), expected);
}

TEST_F(AdvertisingTest, TheIdentifiersAreRecordedOnceAndOnlyTheStoreLabelIsEverWritten) {
    struct Case {
        bool amazon;
        const char* label;
    };
    for (Case c : {Case{false, "Tarnvale GooglePlay"}, Case{true, "Tarnvale Amazon"}}) {
        SCOPED_TRACE(c.label);
        // Without this reset the second store would count as recorded already, and its "inited"
        // line would be missing.
        InterstitialIntegration::ResetProcessState();
        GameModel::isAmazonBuild = c.amazon;
        engine::LogCapture log;
        CreateBooks();
        CreateBooks();  // a second scene: recorded already
        InterstitialIntegration::LogShowInterstitial();
        EXPECT_TRUE(InterstitialIntegration::AdsInitialised());
        EXPECT_EQ(InterstitialIntegration::StoreLabel(), c.label);
        // The first creation writes the first two lines. The second writes only the
        // "ReturnedFromGame" line, as the identifiers are recorded once, and the last line comes
        // from LogShowInterstitial.
        const std::vector<std::string> expected = {
            "ADS inited " + std::string(c.label), "ADS ReturnedFromGame = False",
            "ADS ReturnedFromGame = False", "ADS Show " + std::string(c.label) + " ChartboostAndroid!"};
        EXPECT_EQ(AdsLines(log), expected);
    }
}

// Levels 61 and 60 are the two sides of the limit. A creation refused at 61 must not mark the
// identifiers as recorded, or the later creation at 60 would skip them.
TEST_F(AdvertisingTest, AtLevel61NothingIsRecordedButRequestsAreCountedAndTheNextCreationTriesAgain) {
    GameModel::SetPlayerLevel(61);
    engine::LogCapture log;
    CreateBooks();
    EXPECT_FALSE(InterstitialIntegration::AdsInitialised());
    // The streamed message is evaluated only when the check fails, that is when there is at least
    // one line, so indexing the first one is valid. The same holds for the log check in the
    // closed-date test.
    EXPECT_TRUE(AdsLines(log).empty()) << AdsLines(log)[0];
    for (int i = 0; i < 4; ++i) InterstitialIntegration::ShowInterstial();
    EXPECT_TRUE(InterstitialIntegration::ShowingInterstitial) << "the level keeps only the identifiers back";
    EXPECT_EQ(log.Count(kNoDisplay), 3u);
    EXPECT_EQ(log.Count(kShow), 1u);

    GameModel::SetPlayerLevel(60);
    log.Clear();
    CreateBooks();
    EXPECT_TRUE(InterstitialIntegration::AdsInitialised());
    EXPECT_EQ(AdsLines(log),
              (std::vector<std::string>{"ADS inited Tarnvale GooglePlay", "ADS ReturnedFromGame = False"}));
}

// The flag works as a pending request. Creating the books logs it while it is still true, makes
// the request and clears it, so the counter stands at 1 without any call to ShowInterstial.
TEST_F(AdvertisingTest, ARequestAskedForBeforeTheBooksOpenIsMadeAtTheirCreation) {
    InterstitialIntegration::AllowShowInterstitial = true;
    engine::LogCapture log;
    CreateBooks();
    EXPECT_FALSE(InterstitialIntegration::AllowShowInterstitial);
    EXPECT_EQ(InterstitialIntegration::RequestCounter(), 1);
    EXPECT_EQ(AdsLines(log), (std::vector<std::string>{"ADS inited Tarnvale GooglePlay",
                                                       "ADS ReturnedFromGame = True", kNoDisplay}));
}

TEST_F(AdvertisingTest, BeforeTheStartDateOrInADevelopmentRunNothingChangesAndNothingIsWritten) {
    struct Case {
        const char* name;
        engine::LocalDate date;
        bool development;
    };
    // Each case closes one condition and leaves the other open, which shows that either is enough
    // alone. Date and development mode are set in both rounds because they share one runtime.
    for (Case c : {Case{"closed date", {2018, 10}, false}, Case{"development run", {2019, 1}, true}}) {
        SCOPED_TRACE(c.name);
        InterstitialIntegration::ResetProcessState();
        rt.App().OverrideDate(c.date);
        rt.App().SetDevelopmentRun(c.development);
        InterstitialIntegration::AllowShowInterstitial = true;
        engine::LogCapture log;
        CreateBooks();
        // If requests were counted, these five and the pending one would leave the counter at 6 %
        // 4 = 2, so the 0 expected below cannot come from a counter that has merely gone round.
        for (int i = 0; i < 5; ++i) InterstitialIntegration::ShowInterstial();
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
        EXPECT_FALSE(InterstitialIntegration::AdsInitialised());
        EXPECT_EQ(InterstitialIntegration::RequestCounter(), 0);
        EXPECT_TRUE(InterstitialIntegration::AllowShowInterstitial);
        EXPECT_FALSE(InterstitialIntegration::ShowingInterstitial);
    }
}

TEST_F(AdvertisingTest, TheArenaRequestsAnInterstitialSevenTenthsOfASecondAfterGameOver) {
    std::vector<engine::ContentError> errors;
    ASSERT_TRUE(db.AddSceneText("Survival", game_test::kLeastArena, errors));
    WeaponData::Init();
    ASSERT_TRUE(rt.LoadSceneNow("Survival"));
    rt.Step();
    engine::LogCapture log;
    GameModel::RaisePlayerDied();
    rt.Run(49);  // 0.68 s
    EXPECT_EQ(InterstitialIntegration::RequestCounter(), 0);
    // A frame lasts about 0.0139 s, so 51 frames make about 0.71 s. The two checks enclose the 0.7
    // s delay without depending on the exact frame in which it runs out.
    rt.Run(2);
    EXPECT_EQ(InterstitialIntegration::RequestCounter(), 1);
    EXPECT_EQ(log.Count(kNoDisplay), 1u);
}

// ---- the promotion button ----

struct Promo {
    // The pointers are borrowed from the runtime and must not be used once the object has been
    // destroyed.
    MoreAppsButton* button;
    GameObject* object;
    engine::Image* image;
};

// The object is switched off before the button is added, so the fields are filled in before its
// first enable. That enable is where the button counts, draws a picture and decides whether to
// show; the tests trigger it themselves with SetActive(true).
Promo MakePromo(engine::Runtime& rt, const std::vector<engine::SpriteRef>& sprites,
                std::vector<std::string> urls, bool force = false) {
    GameObject* o = rt.CreateObject("MoreApps");
    o->SetActive(false);
    auto* image = o->AddComponent<engine::Image>();
    auto* b = o->AddComponent<MoreAppsButton>();
    b->_buttonGO = o;
    b->_image = image;
    b->_sprites = sprites;
    b->_urls = std::move(urls);
    b->_force = force;
    return {b, o, image};
}

// Pages and pictures are matched by index: the second address belongs to PromoB.
const std::vector<std::string> kUrls = {"https://example.com/a", "https://example.com/b",
                                        "https://example.com/c"};

TEST_F(AdvertisingTest, ThePromotionShowsFromTheFourthEnableOnAndOnlyFromLevelFive) {
    struct Case {
        int level;
        bool force;
        std::vector<bool> shownOnEnable;  // enables 1 to 5
    };
    // Level 5 shows from the fourth enable on, level 4 never does, and force overrides both the
    // level and the count.
    const Case cases[] = {
        {5, false, {false, false, false, true, true}},
        {4, false, {false, false, false, false, false}},
        {1, true, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.force ? " forced" : ""));
        MoreAppsButton::_levelLoadCounter = 0;
        GameModel::SetPlayerLevel(c.level);
        Promo p = MakePromo(rt, sprites, kUrls, c.force);
        for (size_t i = 0; i < c.shownOnEnable.size(); ++i) {
            p.object->SetActive(true);  // hides itself again at once when it does not show
            EXPECT_EQ(p.object->ActiveSelf(), c.shownOnEnable[i]) << "enable " << i + 1;
            // The button registers itself as the instance even on an enable where it hides again.
            EXPECT_EQ(MoreAppsButton::Instance.Get(), p.button);
            // A button that did show has to be switched off here, otherwise the next
            // SetActive(true) would change nothing and would not count as an enable.
            p.object->SetActive(false);
        }
        // Every enable counts, including those below level five and the forced ones.
        EXPECT_EQ(MoreAppsButton::_levelLoadCounter, 5);
        rt.Destroy(p.object);
        rt.Step();
    }
}

TEST_F(AdvertisingTest, APressOpensThePageOfThePictureShownAndReportsIt) {
    const float draws[] = {0.5f};  // the middle one of three
    engine::Random::Script(draws, 1);
    Promo p = MakePromo(rt, sprites, kUrls, true);
    p.object->SetActive(true);
    // A draw of 0.5 over three pictures gives 1.5, cut down to index 1. The same index selects the
    // sprite and the address opened below.
    EXPECT_EQ(p.button->PromoIndex(), 1);
    EXPECT_EQ(p.image->Sprite(), sprites[1]);
    engine::LogCapture log;
    p.button->OnPressMoreApps();
    EXPECT_EQ(rt.App().OpenedUrls(), std::vector<std::string>{"https://example.com/b"});
    EXPECT_TRUE(log.Contains("Log event = v1.06  ( Hard ) OPEN MOREAPPS https://example.com/b"));

    p.button->SetButtonActive(0);
    EXPECT_FALSE(p.object->ActiveSelf());
    p.button->SetButtonActive(1);
    EXPECT_TRUE(p.object->ActiveSelf());
}

TEST_F(AdvertisingTest, WithoutAPictureOrAPageForTheOneDrawnTheButtonHidesAndOpensNothing) {
    struct Case {
        const char* name;
        std::vector<engine::SpriteRef> pictures;
        std::vector<std::string> urls;
        float draw;
    };
    // With no pictures there is nothing to draw from. In the second case 0.9 of three gives 2.7,
    // so index 2, while the only page has index 0. In the third, a draw of 0 selects the "file:"
    // entry, which exists but must not be opened.
    const std::vector<Case> cases = {
        {"no pictures", {}, kUrls, 0.0f},
        {"the third picture has no page", sprites, {"https://example.com/a"}, 0.9f},
        {"the page is not a web address",
         sprites,
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://x"},
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script gets a pointer to the case's own number; c refers to an element of the
        // vector, so it stays valid for the whole round. It must be set before SetActive, which
        // makes the draw.
        engine::Random::Script(&c.draw, 1);
        Promo p = MakePromo(rt, c.pictures, c.urls, true);
        p.object->SetActive(true);
        engine::LogCapture log;
        p.button->OnPressMoreApps();
        // The list of opened pages belongs to the runtime shared by all cases, so it has to be
        // still empty after each of them.
        EXPECT_TRUE(rt.App().OpenedUrls().empty());
        EXPECT_FALSE(log.Contains("OPEN MOREAPPS"));
        // For an address of the wrong kind only the refusal to open it is checked, not whether the
        // button is hidden.
        if (std::string(c.name) != "the page is not a web address") EXPECT_FALSE(p.object->ActiveSelf());
        rt.Destroy(p.object);
        rt.Step();
    }
}
