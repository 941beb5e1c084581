// The consent scene as the player meets it: the start-policy panel and its check box, the pass-through of
// a returning player, the back key's quit confirmation, the opt-out switch and the page buttons, seen
// through shown objects, control states, stored keys, scene changes, opened pages and log lines.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "flow/PrivacyPolicy.h"
#include "ui/LoadingScreens.h"
#include "ui/Notifications.h"

using namespace game;
using engine::GameObject;

namespace {

// The road's next scenes, reduced to a marker each; "Game" is left out on purpose.
const std::pair<const char*, const char*> kStandInScenes[] = {
    {"PrivacyPolicy", R"({ "objects": [] })"},
    {"Tutorial", R"({ "objects": [ { "name": "TutorialMarker" } ] })"},
    {"MainMenu", R"({ "objects": [ { "name": "MainMenuMarker" } ] })"},
};

// Fixture that builds the consent scene in code inside an empty loaded scene, so a test can leave
// fields unset. Stored keys and GameModel flags are set before MakeScene, and the first Step after
// it lets the components start and read them. The settings live in rt and outlast a scene change,
// so tests that loop over cases write their keys anew each time.
class PrivacyPolicyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Static state such as backToPolicy outlives the fixture's runtime, so it is reset before
        // any scene runs.
        GameModel::ResetProcessState();
        std::vector<engine::ContentError> errors;
        // One error list gathers the messages of all scenes. errors[0] below is evaluated only
        // when the assertion fails, so an empty list is never indexed.
        for (const auto& [name, text] : kStandInScenes) ASSERT_TRUE(db.AddSceneText(name, text, errors));
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        engine::InstallEngineServices(rt);
        ASSERT_TRUE(rt.LoadSceneNow("PrivacyPolicy"));
    }
    // The hook is static and would otherwise carry over into the next test, whose runtime is a
    // different one.
    void TearDown() override { QuitGameNotificationUI::ContinueSceneRoad = nullptr; }

    // Steps whole frames until the scaled clock has advanced by at least the given time, so it may
    // overshoot by part of a frame. The scaled clock has to be moving: with a time scale of 0 the
    // loop would not end, which is why tests that set 0 call OnButtonCancel first.
    void RunFor(float seconds) {
        double end = rt.ScaledTime() + seconds;
        while (rt.ScaledTime() < end) rt.Step();
    }

    // Hangs the object under root, so MakeScene has to assign root before the first call.
    GameObject* Child(const char* name) {
        GameObject* o = rt.CreateObject(name, root);
        return o;
    }

    // The consent scene with every field set: the policy window, banner, panel with its check box (bound
    // to UpdateStartPolicyUI), hints and accept button (bound to OnClickAcceptStartPolicy), the opt-out
    // switch, the black cover and the quit confirmation.
    PrivacyPolicy* MakeScene(bool withOptional = true, bool required = true) {
        // Each call overwrites the fixture's pointers with the new objects. Tests that build a
        // second scene load "PrivacyPolicy" again first, so two consent components don't stand
        // side by side.
        root = rt.CreateObject("PrivacyPolicy");
        policy = root->AddComponent<PrivacyPolicy>();
        mainText = Child("MainText");
        links = Child("Links");
        window = Child("UI");
        banner = Child("Banner");
        panel = Child("StartPolicy");
        arrowA = Child("ArrowA");
        arrowB = Child("ArrowB");
        checkBox = Child("CheckBox")->AddComponent<engine::Toggle>();
        // Listeners are bound by method name, as a scene file would do it, so renaming a handler
        // breaks these tests as well.
        checkBox->AddListener(*policy, "UpdateStartPolicyUI");
        // The button sits inside the panel, so hiding the panel takes the button with it.
        GameObject* acceptObject = rt.CreateObject("Accept", panel);
        accept = acceptObject->AddComponent<engine::Button>();
        accept->AddListener(*policy, "OnClickAcceptStartPolicy");
        group = acceptObject->AddComponent<engine::ControlGroup>();
        optOut = Child("OptOut")->AddComponent<engine::Toggle>();
        optOut->AddListener(*policy, "OnToggleTrackingOptOut");
        // These are the six fields that MissingFieldsAreNamedAndOnlyTheirStepsAreSkipped expects
        // to see named in the log when they are left null.
        if (required) {
            policy->_mainText = mainText;
            policy->_policyLinks = links;
            policy->_UI = window;
            policy->_UIBanner = banner;
            policy->_startPolicyToggle = checkBox;
            policy->_acceptStartPolicyButtonCanvasGroup = group;
        }
        // Without these the scene also has no BlackLoading at all, and the cover pointer stays
        // null.
        if (withOptional) {
            policy->_startPolicy = panel;
            policy->_startPolicyArrowA = arrowA;
            policy->_startPolicyArrowB = arrowB;
            policy->_acceptStartPolicyButton = accept;
            policy->_optOutToggle = optOut;
            cover = rt.CreateObject("Cover");
            rt.CreateObject("BlackLoading")->AddComponent<BlackLoading>()->_black = cover;
        }
        // The window is a child of the object that carries the component, so it can be hidden
        // while the component itself stays active and keeps reacting.
        GameObject* quitRoot = rt.CreateObject("Quit");
        quitWindow = rt.CreateObject("QuitWindow", quitRoot);
        quit = quitRoot->AddComponent<QuitGameNotificationUI>();
        quit->_window = quitWindow;
        return policy;
    }

    // The default of -99 stands for a key that was never written. No test stores that value, so it
    // can't be confused with a stored 0 or a negative number.
    int Stored(const char* key) { return rt.Settings().GetInt(key, -99); }
    // One frame with the key down and one with it up, so the press is complete and a later call
    // counts as a new one.
    void PressBackKey() {
        rt.GetInput().SetKey(engine::Key::Escape, true);
        rt.Step();
        rt.GetInput().SetKey(engine::Key::Escape, false);
        rt.Step();
    }

    // db is declared before rt because rt keeps its address: members are built in this order and
    // destroyed in reverse, so the database outlives the runtime.
    engine::ContentDatabase db{"/nonexistent", game_test::GameTypes()};
    engine::Runtime rt{game_test::GameTypes(), &db};
    // Plain pointers to objects created through rt; the fixture never deletes them. Treat them as
    // stale once another scene has loaded.
    GameObject* root = nullptr;
    PrivacyPolicy* policy = nullptr;
    GameObject *mainText = nullptr, *links = nullptr, *window = nullptr, *banner = nullptr, *panel = nullptr;
    GameObject *arrowA = nullptr, *arrowB = nullptr, *cover = nullptr, *quitWindow = nullptr;
    engine::Toggle* checkBox = nullptr;
    engine::Toggle* optOut = nullptr;
    engine::Button* accept = nullptr;
    engine::ControlGroup* group = nullptr;
    QuitGameNotificationUI* quit = nullptr;
};

}  // namespace

TEST_F(PrivacyPolicyTest, FirstRunShowsThePanelAfterAFifthOfASecondAndTheCheckBoxUnlocksAccept) {
    MakeScene();
    rt.Step();
    EXPECT_EQ(PrivacyPolicy::Instance.Get(), policy);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_FALSE(links->ActiveSelf());
    EXPECT_TRUE(mainText->ActiveSelf());
    // 0.15 s stays below the delay of 0.2 s, and the further 0.1 s brings the total to at least
    // 0.25 s, so the two checks bracket the moment the panel appears.
    RunFor(0.15f);
    EXPECT_FALSE(panel->ActiveSelf());
    RunFor(0.1f);
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(arrowA->ActiveSelf());
    EXPECT_FALSE(arrowB->ActiveSelf());
    EXPECT_FALSE(accept->Interactable());
    EXPECT_FLOAT_EQ(group->Alpha(), 0.3f);
    EXPECT_FALSE(accept->Click());  // the unticked box keeps the button shut
    EXPECT_EQ(Stored("AGREED_START_POLICY"), -99);

    // The click flips the box and runs UpdateStartPolicyUI, which swaps the arrows and sets both
    // the button's state and the group's alpha.
    ASSERT_TRUE(checkBox->Click());
    EXPECT_FALSE(arrowA->ActiveSelf());
    EXPECT_TRUE(arrowB->ActiveSelf());
    EXPECT_TRUE(accept->Interactable());
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    ASSERT_TRUE(checkBox->Click());  // and back
    EXPECT_TRUE(arrowA->ActiveSelf());
    EXPECT_FALSE(arrowB->ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 0.3f);
    ASSERT_TRUE(checkBox->Click());

    // The capture starts here so that only lines written by the accept click are searched.
    engine::LogCapture log;
    ASSERT_TRUE(accept->Click());
    EXPECT_EQ(Stored("AGREED_START_POLICY"), 1);
    EXPECT_TRUE(log.Contains("OnClickAcceptStartPolicy"));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(cover->ActiveSelf());
    EXPECT_EQ(rt.CurrentSceneName(), "PrivacyPolicy");  // the load takes effect at the frame's end
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Tutorial");
}

// A refused write must not trap the player on the panel. The key stays absent, so the next start
// is a first run again and asks once more.
TEST_F(PrivacyPolicyTest, AcceptMovesOnEvenWhenTheStoreRefusesTheWrite) {
    MakeScene();
    RunFor(0.3f);
    checkBox->Click();
    rt.Settings().SimulateWriteFailure(true);
    accept->Click();
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Tutorial");
    rt.Settings().SimulateWriteFailure(false);
    EXPECT_FALSE(rt.Settings().HasKey("AGREED_START_POLICY"));
}

// Any agreed value other than 0 lets the player through, while the tutorial value has to be
// exactly 1 for the hub. For example, {2, 1} goes to MainMenu, {1, 2} goes to Tutorial, and {0, 1}
// stays because a finished tutorial doesn't replace the consent.
TEST_F(PrivacyPolicyTest, ReturningStorePassesThroughToTheTutorialOrTheHub) {
    struct Case {
        int agreed;
        int tutorialFinished;
        const char* next;  // nullptr: the scene stays with its panel shown
    };
    const Case cases[] = {
        {1, 0, "Tutorial"},  {1, 1, "MainMenu"}, {2, 1, "MainMenu"},
        {-1, 1, "MainMenu"}, {1, 2, "Tutorial"},  // only exactly 1 counts as a finished tutorial
        {1, -1, "Tutorial"}, {0, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "agreed " << c.agreed << ", tutorial " << c.tutorialFinished);
        // The preceding case has usually ended in another scene, so each one starts from a fresh
        // consent scene.
        ASSERT_TRUE(rt.LoadSceneNow("PrivacyPolicy"));
        rt.Settings().SetInt("AGREED_START_POLICY", c.agreed);
        rt.Settings().SetInt("TUTORIAL_FINISHED", c.tutorialFinished);
        MakeScene();
        // The pass-through waits for the same delay as the panel: still here at 0.15 s, gone by
        // 0.25 s.
        RunFor(0.15f);
        EXPECT_EQ(rt.CurrentSceneName(), "PrivacyPolicy");
        RunFor(0.1f);
        if (c.next) {
            EXPECT_EQ(rt.CurrentSceneName(), c.next);
        } else {
            ASSERT_EQ(rt.CurrentSceneName(), "PrivacyPolicy");
            EXPECT_TRUE(panel->ActiveSelf());
        }
    }
}

TEST_F(PrivacyPolicyTest, BackKeyKeepsTheSceneWithTheQuitConfirmationUntilCancelOrOk) {
    rt.Settings().SetInt("AGREED_START_POLICY", 1);
    rt.Settings().SetInt("TUTORIAL_FINISHED", 1);
    // Both keys are set, so without this flag the scene would pass on to MainMenu after 0.2 s. The
    // full second below shows that the flag holds it.
    GameModel::backToPolicy = true;
    MakeScene();
    RunFor(1.0f);
    ASSERT_EQ(rt.CurrentSceneName(), "PrivacyPolicy");
    EXPECT_TRUE(quit->IsUIActive());
    EXPECT_FALSE(panel->ActiveSelf());
    // Stops the clock so that the check for 1.0 proves that cancelling restores it.
    rt.SetTimeScale(0);
    quit->OnButtonCancel();
    EXPECT_FALSE(GameModel::backToPolicy);
    EXPECT_EQ(rt.TimeScale(), 1.0f);
    EXPECT_FALSE(quit->IsUIActive());
    EXPECT_TRUE(cover->ActiveSelf());
    // Cancelling has resumed the interrupted pass-through: the cover is already up, and the load
    // takes effect when this frame ends.
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "MainMenu");

    // OK quits instead.
    ASSERT_TRUE(rt.LoadSceneNow("PrivacyPolicy"));
    // Cancelling cleared the flag, so it has to be set again for the second half.
    GameModel::backToPolicy = true;
    MakeScene();
    RunFor(0.3f);
    quit->OnButtonOk();
    EXPECT_TRUE(rt.App().QuitRequested());
}

TEST_F(PrivacyPolicyTest, BackKeyAndCancelOnAFirstRunLeaveThePanelInPlace) {
    MakeScene();
    RunFor(0.3f);
    PressBackKey();
    ASSERT_TRUE(quit->IsUIActive());
    GameModel::backToPolicy = true;  // as if the player had come back from the tutorial
    rt.SetTimeScale(0);
    quit->OnButtonCancel();
    EXPECT_FALSE(GameModel::backToPolicy);
    EXPECT_EQ(rt.TimeScale(), 1.0f);
    EXPECT_FALSE(quit->IsUIActive());
    // Long enough for a delayed scene change to show itself. Unlike the returning player above,
    // this one has no stored consent, so cancelling must only close the confirmation.
    RunFor(1.0f);
    ASSERT_EQ(rt.CurrentSceneName(), "PrivacyPolicy");
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(cover->ActiveSelf());
    EXPECT_EQ(Stored("AGREED_START_POLICY"), -99);
    // The consent is still the way on.
    checkBox->Click();
    accept->Click();
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Tutorial");
}

TEST_F(PrivacyPolicyTest, OptOutSwitchFollowsTheStoreAndSetsTheStatisticsSwitchOutsideDevelopmentRuns) {
    struct Case {
        int stored;
        bool development;
    };
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {-3, false}, {0, true}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", development " << c.development);
        ASSERT_TRUE(rt.LoadSceneNow("PrivacyPolicy"));
        rt.App().SetDevelopmentRun(c.development);
        // Any value other than 0 means opted out, so 2 and -3 count the same as 1.
        bool optedOut = c.stored != 0;
        rt.App().SetUsageStatisticsLimited(!optedOut);  // the opposite, to see whether it is touched
        rt.Settings().SetInt("OPT_OUT_TOGGLE", c.stored);
        optOut = nullptr;
        MakeScene();
        // The switch is put in the wrong position before the first frame, so a match afterwards
        // can only come from the stored key.
        optOut->SetIsOn(!optedOut);
        rt.Step();
        EXPECT_EQ(optOut->IsOn(), optedOut);
        // With 2 stored, the limit is preset to false. An ordinary run turns it to true, while a
        // development run leaves it at false.
        EXPECT_EQ(rt.App().UsageStatisticsLimited(), c.development ? !optedOut : optedOut);

        // Flipping the switch stores 1 or 0 and applies it.
        bool before = rt.App().UsageStatisticsLimited();
        ASSERT_TRUE(optOut->Click());
        // The stored value is normalised on a flip: -3 shows as on, the click turns it off, and 0
        // is written.
        EXPECT_EQ(Stored("OPT_OUT_TOGGLE"), optedOut ? 0 : 1);
        EXPECT_EQ(optOut->IsOn(), !optedOut);
        EXPECT_EQ(rt.App().UsageStatisticsLimited(), c.development ? before : !optedOut);
    }
}

TEST_F(PrivacyPolicyTest, PageButtonsOpenOnlyTheirOwnWebAddresses) {
    // Each button as the scene binds it: by the method's name.
    struct Page {
        // The member pointer lets one loop set and read a different address field for each button.
        // The field's name is kept as text because a refusal is expected to name it in the log.
        const char* method;
        std::string PrivacyPolicy::*address;
        const char* field;
    };
    const Page pages[] = {
        {"OnButtonLinks", &PrivacyPolicy::_policyUrl, "_policyUrl"},
        {"ButtonVideoAdsPrivacyPolicy", &PrivacyPolicy::_videoAdsPolicyUrl, "_videoAdsPolicyUrl"},
        {"ButtonVunglePrivacyPolicy", &PrivacyPolicy::_vunglePolicyUrl, "_vunglePolicyUrl"},
        {"ButtonApplovinPrivacyPolicy", &PrivacyPolicy::_applovinPolicyUrl, "_applovinPolicyUrl"},
        {"ButtonChartboostPrivacyPolicy", &PrivacyPolicy::_chartboostPolicyUrl, "_chartboostPolicyUrl"},
        {"ButtonGooglePrivacyPolicy", &PrivacyPolicy::_googlePolicyUrl, "_googlePolicyUrl"},
        {"ButtonFlurryPrivacyPolicy", &PrivacyPolicy::_flurryOptOutUrl, "_flurryOptOutUrl"},
    };
    MakeScene();
    std::vector<engine::Button*> buttons;
    for (const Page& page : pages) {
        buttons.push_back(Child(page.method)->AddComponent<engine::Button>());
        buttons.back()->AddListener(*policy, page.method);
    }
    rt.Step();
    // Each address ends in its own index, so a button wired to another page's field would open the
    // wrong one and fail. The first uses plain http to show that both schemes are accepted. The
    // addresses are set after the first frame, so they must be read at the click.
    for (size_t i = 0; i < std::size(pages); ++i) {
        policy->*pages[i].address =
            (i == 0 ? "http://example.org/page" : "https://example.org/page") + std::to_string(i);
    }
    for (size_t i = 0; i < std::size(pages); ++i) {
        SCOPED_TRACE(pages[i].field);
        size_t opened = rt.App().OpenedUrls().size();
        ASSERT_TRUE(buttons[i]->Click());
        ASSERT_EQ(rt.App().OpenedUrls().size(), opened + 1);
        EXPECT_EQ(rt.App().OpenedUrls().back(), policy->*pages[i].address);
    }
    // An empty address, three other schemes, a blank inside the host, and a scheme with no host
    // after it.
    const char* refused[] = {"",        "file:///etc/passwd", "javascript:alert(1)", "https://a b", "ftp://x",
                             "https://"};
    // Every button is tried with every refused address, 7 times 6 combinations, so no handler can
    // skip the check unnoticed.
    for (size_t i = 0; i < std::size(pages); ++i) {
        for (const char* address : refused) {
            SCOPED_TRACE(testing::Message() << pages[i].field << " = " << address);
            policy->*pages[i].address = address;
            engine::LogCapture log;
            size_t opened = rt.App().OpenedUrls().size();
            buttons[i]->Click();
            EXPECT_EQ(rt.App().OpenedUrls().size(), opened);
            // Exactly one line must name the field, which tells a maintainer which address to
            // correct.
            EXPECT_EQ(log.Count(pages[i].field), 1u);
        }
    }
}

TEST_F(PrivacyPolicyTest, AgreePolicyStoresItsKeyAndTheLoadOfGameChangesNothing) {
    MakeScene();
    RunFor(0.3f);
    engine::LogCapture log;
    // "Game" has no scene text here, so the load fails. The key is stored all the same, and the
    // log must mention the scene. This key is separate from AGREED_START_POLICY.
    policy->AgreePolicy();
    RunFor(0.1f);
    EXPECT_EQ(Stored("AGREED_POLICY"), 1);
    EXPECT_TRUE(log.Contains("Game"));
    ASSERT_EQ(rt.CurrentSceneName(), "PrivacyPolicy");
    EXPECT_EQ(PrivacyPolicy::Instance.Get(), policy);
    EXPECT_TRUE(panel->ActiveSelf());
    PrivacyPolicy::AgreePolicyReset();
    // The reset writes 0 rather than removing the key; a removed key would read as -99.
    EXPECT_EQ(Stored("AGREED_POLICY"), 0);
}

TEST_F(PrivacyPolicyTest, PolicyWindowAndBannerOpenAndCloseEachOther) {
    MakeScene();
    RunFor(0.3f);
    EXPECT_FALSE(policy->IsUIActive());
    EXPECT_TRUE(policy->IsPolicyActive());  // the start-policy panel is up
    // Root, links and banner are all put in the opposite state, so ActivatePolicyGUI has to change
    // each of them for the checks to pass.
    root->SetActive(false);
    links->SetActive(true);
    banner->SetActive(true);
    engine::LogCapture log;
    policy->ActivatePolicyGUI();
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_TRUE(window->ActiveSelf());
    EXPECT_TRUE(mainText->ActiveSelf());
    EXPECT_FALSE(links->ActiveSelf());
    EXPECT_FALSE(banner->ActiveSelf());
    EXPECT_TRUE(log.Contains("ActivatePolicyGUI"));
    EXPECT_TRUE(policy->IsUIActive());
    policy->ClosePolicyGUI();
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_TRUE(banner->ActiveSelf());
    policy->ClosePolicyBannerGUI();
    EXPECT_FALSE(banner->ActiveSelf());
    PrivacyPolicy::Instance->OpenPolicyBannerGUI();
    EXPECT_TRUE(banner->ActiveSelf());
    panel->SetActive(false);
    // The banner is still open here, so this also shows that the banner alone doesn't count as an
    // active policy.
    EXPECT_FALSE(policy->IsPolicyActive());
}

TEST_F(PrivacyPolicyTest, MissingFieldsAreNamedAndOnlyTheirStepsAreSkipped) {
    // The capture has to exist before the scene is built and started, or the messages about
    // missing fields would be lost.
    engine::LogCapture log;
    MakeScene(/*withOptional=*/false, /*required=*/false);
    rt.Step();
    for (const char* field : {"_mainText", "_policyLinks", "_UI", "_UIBanner", "_startPolicyToggle",
                              "_acceptStartPolicyButtonCanvasGroup"}) {
        // The trailing space keeps "_UI" from also matching the line about "_UIBanner".
        EXPECT_EQ(log.Count(std::string("field ") + field + " "), 1u) << field;
    }
    RunFor(0.3f);
    policy->UpdateStartPolicyUI();
    policy->ActivatePolicyGUI();
    policy->ClosePolicyGUI();
    EXPECT_FALSE(policy->IsPolicyActive());
    // The switch handler without its switch stores nothing.
    log.Clear();
    // The log was cleared just above, so the count covers this call alone and not the messages
    // from the start.
    policy->OnToggleTrackingOptOut();
    EXPECT_EQ(log.Count("_optOutToggle"), 1u);
    EXPECT_FALSE(rt.Settings().HasKey("OPT_OUT_TOGGLE"));
    // No panel and no cover: accepting still stores and moves on.
    policy->OnClickAcceptStartPolicy();
    rt.Step();
    EXPECT_EQ(Stored("AGREED_START_POLICY"), 1);
    EXPECT_EQ(rt.CurrentSceneName(), "Tutorial");
}

TEST_F(PrivacyPolicyTest, QuitConfirmationOutsideTheConsentSceneDoesNotMoveOn) {
    rt.Settings().SetInt("AGREED_START_POLICY", 1);
    rt.Settings().SetInt("TUTORIAL_FINISHED", 1);
    // Keeps the consent scene from passing on by itself during the 0.3 s below.
    GameModel::backToPolicy = true;
    MakeScene();
    RunFor(0.3f);
    ASSERT_TRUE(rt.LoadSceneNow("Tutorial"));
    GameObject* quitRoot = rt.CreateObject("Quit");
    quitRoot->AddComponent<QuitGameNotificationUI>()->_window = rt.CreateObject("W", quitRoot);
    rt.Step();
    // The consent component went away with its scene, so Instance must test as empty instead of
    // pointing at the old object.
    EXPECT_FALSE(PrivacyPolicy::Instance);
    // Both keys would lead to MainMenu, but with no consent scene present, cancelling must leave
    // the player in the tutorial.
    QuitGameNotificationUI::Instance->OnButtonCancel();
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Tutorial");
}
