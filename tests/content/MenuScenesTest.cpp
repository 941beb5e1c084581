// The shipped flat menu, hub and side selection as they are wired: every level button loads its own number,
// the opening scroll brings any unlocked level's row above the middle mark in time, the showcase stickman
// holds the weapon drawn, the promotion button waits for its fourth showing and opens the page of the
// picture shown, the flat menu and the hub keep the advertising books, each side button sends its own
// side, and the showcase cameras drift, each showing starting over from the camera's own place.
#include <gtest/gtest.h>

#include "ShippedContent.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "behaviours/CameraMovementMenu.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "flow/Advertising.h"
#include "flow/Menus.h"

using namespace game;
using engine::GameObject;

namespace {

const char* const kLevelList = "Canvas/PanelLevels/ScrollView/Content/Level";

class MenuScenesTest : public game_test::ShippedContentTest {
  protected:
    void Open(const char* scene) {
        ASSERT_TRUE(rt.LoadSceneNow(scene));
        rt.Step();
    }
    GameObject& At(const std::string& path) {
        GameObject* o = rt.FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : *rt.FindByPath("Canvas");
    }
    void Click(const std::string& path) { engine::Ui::Click(At(path)); }
    void RunFor(float seconds) {
        double end = rt.ScaledTime() + seconds;
        while (rt.ScaledTime() < end) rt.Step();
    }
};

}  // namespace

TEST_F(MenuScenesTest, EveryLevelButtonLoadsItsOwnLevel) {
    GameModel::SetLevelUnlocked(GameModel::LevelIndexMax);
    for (int level = 1; level <= GameModel::LevelIndexMax; ++level) {
        SCOPED_TRACE(level);
        GameModel::LevelIndex = 0;
        Open("Menu");
        Click("Canvas/PanelMain/ButtonLevels");
        Click(kLevelList + std::to_string(level));
        EXPECT_EQ(GameModel::LevelIndex, level);
        EXPECT_TRUE(At("Canvas/PanelLoading").ActiveSelf());
        rt.Step();  // the load asked for, before the menu opens again
    }
}

TEST_F(MenuScenesTest, OpeningScrollBringsTheHighestUnlockedLevelAboveTheMiddleInTime) {
    for (int unlocked : {1, 6, 11, GameModel::LevelIndexMax}) {
        SCOPED_TRACE(unlocked);
        GameModel::SetLevelUnlocked(unlocked);
        Open("Menu");
        RunFor(MainMenuController::kScrollTimeLimit);
        EXPECT_TRUE(rt.FindComponent<MainMenuController>()->ScrollDone());
        EXPECT_GT(At(kLevelList + std::to_string(unlocked)).GetTransform().Position().y,
                  At("Canvas/PanelLevels/ScrollView/Middle").GetTransform().Position().y);
    }
}

TEST_F(MenuScenesTest, ShowcaseStickmanHoldsTheWeaponDrawn) {
    const float m16 = 8.5f / 9.0f;  // the last of the nine weapon members
    engine::Random::Script(&m16, 1);
    Open("Menu");
    RunFor(0.05f);
    EXPECT_TRUE(At("Showcase/Body/Weapons/M16/Model").ActiveInHierarchy());
    EXPECT_FALSE(At("Showcase/Body/Weapons/Pistol1/Model").ActiveInHierarchy());
    EXPECT_TRUE(At("Showcase/Body/Arms/ArmsMachineGun/LeftArm").ActiveInHierarchy());
    EXPECT_FALSE(At("Showcase/Body/Arms/ArmsPistol/LeftArm").ActiveInHierarchy());
}

TEST_F(MenuScenesTest, ThePromotionButtonWaitsForItsFourthShowingAndOpensThePageOfThePictureShown) {
    const char* const promotion = "Canvas/PanelMain/MoreApps";
    GameModel::SetPlayerLevel(MoreAppsButton::kLeastPlayerLevel);
    Open("Menu");
    EXPECT_FALSE(At(promotion).ActiveSelf()) << "the first showing of a process hides it";
    const float draws[] = {0.1f, 0.5f, 0.9f};  // each of the three pictures in turn
    std::set<std::string> pages;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        MoreAppsButton::_levelLoadCounter = MoreAppsButton::kEnablesBeforeShowing - 1;
        engine::Random::Script(&draws[i], 1);
        Open("Menu");
        ASSERT_TRUE(At(promotion).ActiveSelf());
        const auto* button = At(promotion).GetComponent<MoreAppsButton>();
        EXPECT_EQ(button->PromoIndex(), i);
        EXPECT_EQ(At(promotion).GetComponent<engine::Image>()->Sprite(),
                  button->_sprites[static_cast<size_t>(i)]);
        Click(promotion);
        ASSERT_EQ(rt.App().OpenedUrls().size(), static_cast<size_t>(i + 1));
        pages.insert(rt.App().OpenedUrls().back());
    }
    EXPECT_EQ(pages.size(), 3u) << "each picture opens a page of its own";
}

// Coming back from a game with a request asked for, either menu makes it on opening.
TEST_F(MenuScenesTest, TheFlatMenuAndTheHubKeepTheAdvertisingBooks) {
    for (const char* scene : {"Menu", "MainMenu"}) {
        SCOPED_TRACE(scene);
        InterstitialIntegration::ResetProcessState();
        InterstitialIntegration::AllowShowInterstitial = true;
        engine::LogCapture log;
        Open(scene);
        EXPECT_TRUE(InterstitialIntegration::AdsInitialised());
        EXPECT_TRUE(log.Contains("ADS ReturnedFromGame = True"));
        EXPECT_EQ(InterstitialIntegration::RequestCounter(), 1);
        EXPECT_FALSE(InterstitialIntegration::AllowShowInterstitial);
    }
}

TEST_F(MenuScenesTest, EachSideButtonSendsItsSideToTheArena) {
    const std::map<std::string, int> sides = {{"Canvas/ButtonBlue", kTeamBlue},
                                              {"Canvas/ButtonRed", kTeamRed},
                                              {"Canvas/ButtonZombie", kTeamZombie}};
    for (const auto& [button, side] : sides) {
        SCOPED_TRACE(button);
        GameModel::team = -1;
        Open("SelectTeam");
        Click(button);
        EXPECT_EQ(GameModel::team, side);
        EXPECT_TRUE(At("Canvas/Black").ActiveSelf());
        rt.Step();
        EXPECT_EQ(rt.CurrentSceneName(), "Survival");
    }
}

TEST_F(MenuScenesTest, ShowcaseCamerasDriftAndEachShowingStartsFromTheCamerasOwnPlace) {
    Open("SelectTeam");
    std::vector<CameraMovementMenu*> cameras = rt.FindComponents<CameraMovementMenu>(true);
    ASSERT_GE(cameras.size(), 2u);
    // At most one unit per second on each axis for the 8 s of one showing.
    const float reach = SelectTeamController::kCameraInterval * std::sqrt(3.0f) + 0.1f;
    float farthest = 0;
    int showingsAtTheStart = 0;
    while (rt.ScaledTime() < 5 * SelectTeamController::kCameraInterval - 1) {
        rt.Step();
        int shown = 0;
        for (CameraMovementMenu* camera : cameras) {
            if (!camera->IsActiveAndEnabled()) continue;
            ++shown;
            ASSERT_TRUE(camera->Started());
            float away = (camera->GetTransform().Position() - camera->StartPosition()).Length();
            ASSERT_LE(away, reach) << camera->Name() << " at " << rt.ScaledTime();
            farthest = std::max(farthest, away);
            if (away == 0) ++showingsAtTheStart;
        }
        ASSERT_EQ(shown, 1) << "at " << rt.ScaledTime();
    }
    EXPECT_GT(farthest, 1.0f);
    // The showings at 8, 16, 24 and 32 s, whether or not the same camera came again.
    EXPECT_EQ(showingsAtTheStart, 4);
}
