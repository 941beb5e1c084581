// The menu scenes as the player meets them: the hub's weapon, doors and pressed-once buttons; the flat
// menu's level list (colours, locks and the opening scroll, also with a hand-edited stored unlock) and its
// showcase weapon; the side selection's cameras and side buttons; the back key in each scene; and that no
// way into a menu leaves the game paused.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "GameTypes.h"
#include "behaviours/SceneButton.h"
#include "combat/ObjectGroup.h"
#include "core/GameModel.h"
#include "engine/Application.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "flow/GameController.h"
#include "flow/Menus.h"
#include "ui/LevelButton.h"

using namespace game;
using engine::GameObject;

namespace {

// What a scene button sets off, counted.
int presses = 0;
// The tally lives outside the object, so it can still be read whatever becomes of the button or
// the activator after the press. It is registered below with SceneButtonActivator as its base.
struct CountingActivator : SceneButtonActivator {
    void OnPress() override { ++presses; }
};

// The static is filled once, on the first call, and lives until the process ends. Each fixture's
// database and runtime therefore hold references to the same registry. The activator above is
// added last, on top of the engine's and the game's own types.
const engine::Registry& Types() {
    static const engine::Registry reg = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        RegisterGameTypes(r);
        r.Register<CountingActivator, SceneButtonActivator>("CountingActivator");
        return r;
    }();
    return reg;
}

// The hub: the player's controller sits on an inactive object, so only the hub hands it a weapon.
const char* kHub = R"({ "objects": [
    { "name": "Player", "active": false, "components": [ { "type": "DuzoriraController" } ] },
    { "name": "Hub", "components": [ { "type": "MainMenuVRController", "_duzorira": "Player" } ] }
] })";

// The side selection with three showcase cameras.
const char* kSelectTeam = R"({ "objects": [
    { "name": "CamA" }, { "name": "CamB" }, { "name": "CamC" },
    { "name": "Black" }, { "name": "World", "active": false },
    { "name": "Select", "components": [ { "type": "SelectTeamController",
        "_cameras": ["CamA", "CamB", "CamC"], "_blackLoadingUI": "Black", "_worldItems": "World" } ] }
] })";

// Registered under the name "Survival", so the doors, the side buttons and the menu's survival
// button have an arena to land in.
const char* const kArena = game_test::kLeastArena;

// Several cases below are written out for 15 levels: the stored unlock 16 stands for one past the
// last button, and level 15 sits 10 + 14 * 30 = 430 below the middle. A different maximum needs
// those cases looked at again.
constexpr int kLevels = GameModel::LevelIndexMax;
// The flat menu's level list: button i (level i + 1) sits kButtonStep lower than the one before, the first
// kFirstButton below the middle mark at height 0.
constexpr float kFirstButton = 10.0f;
// Level 3 is button i = 2, so it is placed at height -(10 + 2 * 30) = -70.
constexpr float kButtonStep = 30.0f;

// The flat menu with `buttons` level buttons, the showcase stickman's nine weapon groups and the panels.
std::string MenuScene(int buttons) {
    // Four JSON fragments grow side by side. The objects and the references to them are appended
    // in the same order, so entry i of _buttons is the object of level i + 1.
    std::string list, refs, groups, groupRefs;
    for (int i = 0; i < buttons; ++i) {
        std::string name = "Level" + std::to_string(i + 1);
        // The comma operator puts both appends under the one condition. Without it the second
        // separator would also precede the first entry, which JSON does not allow.
        if (i) list += ", ", refs += ", ";
        list += R"({ "name": ")" + name + R"(", "position": [0, )" +
                std::to_string(-kFirstButton - kButtonStep * static_cast<float>(i)) +
                R"(, 0], "components": [ { "type": "Image" }, { "type": "Button" },
                   { "type": "LevelButton", "_levelIndex": )" +
                std::to_string(i + 1) + " } ] }";
        // The reference is the path through the hierarchy, so it has to match the nesting of List
        // and Content in the text assembled below.
        refs += "\"List/Content/" + name + "\"";
    }
    // The order counts, since the showcase test picks a group by its position here: 0 is None, 4
    // is Sniper and 8 is M16. Its table of expected names follows the same order.
    for (const char* weapon :
         {"None", "Pistol1", "Pistol2", "MachineGun", "Sniper", "Shotgun", "Ak47", "Uzi", "M16"}) {
        if (!groups.empty()) groups += ", ", groupRefs += ", ";
        groups +=
            R"({ "name": ")" + std::string(weapon) + R"(", "components": [ { "type": "ObjectGroup" } ] })";
        groupRefs += "\"Weapons/" + std::string(weapon) + "\"";
    }
    // Content is given no position, so the scroll tests can take height 0 as a list that has not
    // moved. The panels are root objects of the scene and start out shown, which lets the tests
    // find them by name before a button hides them.
    return R"({ "objects": [
        { "name": "Middle" },
        { "name": "List", "components": [ { "type": "ScrollView", "_content": "List/Content" } ],
          "children": [ { "name": "Content", "children": [ )" +
           list + R"( ] } ] },
        { "name": "MainPanel" }, { "name": "LevelsPanel" }, { "name": "LoadingPanel" },
        { "name": "Version", "components": [ { "type": "Text" } ] },
        { "name": "Weapons", "components": [ { "type": "ObjectGroupController", "_objects": [ )" +
           groupRefs + R"( ] } ], "children": [ )" + groups + R"( ] },
        { "name": "Showcase", "components": [ { "type": "DuzoriraWeaponsView", "_weaponsGroup": "Weapons" } ] },
        { "name": "Menu", "components": [ { "type": "MainMenuController", "_mainMenuUI": "MainPanel",
            "_levelsUI": "LevelsPanel", "_loadingUI": "LoadingPanel", "_scrollRect": "List",
            "_buttons": [ )" +
           refs +
           R"( ], "_middleScreenPos": "Middle", "_weaponsView": "Showcase", "_textVersion": "Version" } ] }
    ] })";
}

// Every test gets a new fixture, and with it a new database and runtime. The state in GameModel,
// the scripted random draws and the press counter belong to the process instead, so the
// constructor resets them by hand.
class MenusTest : public ::testing::Test {
  protected:
    MenusTest() : db("/nonexistent", Types()) {
        GameModel::ResetProcessState();
        engine::Random::ClearScript();
        presses = 0;
        AddScene("MainMenu", kHub);
        AddScene("SelectTeam", kSelectTeam);
        AddScene("Survival", kArena);
        AddScene("Menu", MenuScene(kLevels));
        AddScene("ShortMenu", MenuScene(3));
        // These scenes hold a single object with no behaviour. They give a load by name a target,
        // so a test can tell from the current scene's name where the player ended up.
        for (const char* marker : {"PrivacyPolicy", "GameLevels", "TeamVictory"})
            AddScene(marker, R"({ "objects": [ { "name": "Marker" } ] })");
        engine::InstallEngineServices(rt);
    }
    // A test may end before it has used up its scripted draws. Clearing them here keeps the rest
    // from reaching whatever runs next in the same process.
    ~MenusTest() override { engine::Random::ClearScript(); }

    void AddScene(const char* name, const std::string& text) {
        std::vector<engine::ContentError> errors;
        EXPECT_TRUE(db.AddSceneText(name, text, errors)) << name;
        // The streamed message is evaluated only when the expectation fails, so errors[0] is read
        // only when there is an error to show.
        EXPECT_TRUE(errors.empty()) << name << ": " << errors[0].ToString();
    }
    // The scene is loaded at once and then given one frame, so callers look at it after its first
    // step. A failed assertion here returns from this helper only: the test is marked as failed,
    // but its body goes on.
    void Open(const char* scene) {
        ASSERT_TRUE(rt.LoadSceneNow(scene));
        rt.Step();
    }
    // The span is measured in scaled time, so the time scale has to be above zero for the loop to
    // end. The test about paused games counts frames with Run for that reason.
    void RunFor(float seconds) {
        double end = rt.ScaledTime() + seconds;
        while (rt.ScaledTime() < end) rt.Step();
    }
    // Whether the scene's root object of that name is shown (hidden ones are not found by name).
    bool Shown(const std::string& name) {
        // Only root objects are searched, so a child of that name is not seen.
        for (GameObject* o : rt.RootObjects())
            if (o->Name() == name) return o->ActiveSelf();
        // An unknown name is recorded as a failure and not just answered with false, so a misspelt
        // name cannot pass as a hidden object.
        ADD_FAILURE() << "no object " << name;
        return false;
    }
    // This is the height within the list, which grows as the list scrolls up. To bring a button at
    // -70 to the middle mark at 0, it has to reach about 70.
    float ContentHeight() { return rt.Find("Content")->GetTransform().LocalPosition().y; }
    // A static body overlapping `at`: trigger pairs report at the next physics step.
    void BodyAt(engine::Vector3 at) {
        // The body is not taken away again: it stays where it was put for the rest of the scene.
        // Tests that use several triggers have to keep them apart.
        GameObject* body = rt.CreateObject("Body");
        body->GetTransform().SetPosition(at);
        body->AddComponent<engine::BoxCollider>();
    }
    template <class T>
    T* TriggerWith(const char* name, engine::Vector3 at) {
        GameObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition(at);
        // The collider is already a trigger when the tested behaviour joins it. Callers fill in
        // the returned component's fields before they step the runtime.
        o->AddComponent<engine::BoxCollider>()->_isTrigger = true;
        return o->AddComponent<T>();
    }

    // The order of these two members matters. The runtime takes the database's address, so the
    // database is built first and, as members are destroyed in reverse order, outlives it.
    engine::ContentDatabase db;
    engine::Runtime rt{Types(), &db};
};

}  // namespace

// ---- the hub ----

TEST_F(MenusTest, HubHandsThePlayerTheM16ATenthOfASecondAfterItsStart) {
    // Any weapon other than the M16 would do as a start; it makes the later handover visible.
    GameModel::currentWeapon = WeaponType::Pistol1;
    Open("MainMenu");
    double created = rt.ScaledTime();
    // The loop takes a step only if the time after it is still short of the delay. The old weapon
    // is thus checked in each frame up to the last one before the deadline.
    while (rt.ScaledTime() + rt.Options().frameTime < created + MainMenuVRController::kMenuWeaponDelay) {
        rt.Step();
        ASSERT_EQ(GameModel::currentWeapon, WeaponType::Pistol1) << "at " << rt.ScaledTime() - created;
    }
    // The loop stopped within a frame of the deadline, so this short run carries the time across
    // it.
    RunFor(0.03f);
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::M16);

    // A hub without its player: one line naming the field, and nothing else changes.
    AddScene("EmptyHub",
             R"({ "objects": [ { "name": "Hub", "components": [ { "type": "MainMenuVRController" } ] } ] })");
    // The first half left the M16 in place, so the weapon is set back; otherwise an unchanged
    // value would prove nothing.
    GameModel::currentWeapon = WeaponType::Pistol1;
    // The capture starts before the scene opens, so a line logged during the load or the first
    // frame is counted as well.
    engine::LogCapture log;
    Open("EmptyHub");
    RunFor(0.2f);
    EXPECT_EQ(log.Count("no _duzorira"), 1u);
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::Pistol1);
}

TEST_F(MenusTest, ADoorSendsAnyBodyToTheArenaOnItsSideBlueWhenTheSceneSetsNone) {
    struct Case {
        const char* door;  // the door's fields in the scene
        int team;
        bool reported;
    };
    // A door without a Team field and a door whose number names no side both lead to blue. Only
    // the second kind is reported in the log, which is what tells the two apart.
    const Case cases[] = {{R"({ "type": "TeamSelectDoor" })", kTeamBlue, false},
                          {R"({ "type": "TeamSelectDoor", "Team": 0 })", kTeamZombie, false},
                          {R"({ "type": "TeamSelectDoor", "Team": 2 })", kTeamRed, false},
                          // A number that names no side would index the arena's per-side counts.
                          {R"({ "type": "TeamSelectDoor", "Team": 3 })", kTeamBlue, true},
                          {R"({ "type": "TeamSelectDoor", "Team": -1 })", kTeamBlue, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        // The same scene name is added again for each case, so the test relies on the newest text
        // replacing the one before. Door and crate have no position and so overlap from the first
        // physics step.
        AddScene("Doors", std::string(R"({ "objects": [
            { "name": "Door", "components": [ { "type": "BoxCollider", "_isTrigger": true }, )") +
                              c.door + R"( ] },
            { "name": "Crate", "components": [ { "type": "BoxCollider" } ] } ] })");
        // No side has the number -1, so a match below shows that the door itself wrote the side.
        GameModel::team = -1;
        engine::LogCapture log;
        Open("Doors");
        rt.Run(3);
        EXPECT_EQ(GameModel::team, c.team);
        EXPECT_EQ(log.Count("names no side"), c.reported ? 1u : 0u);
        EXPECT_EQ(rt.CurrentSceneName(), "Survival");
    }
}

TEST_F(MenusTest, TheExitDoorQuitsOnAnyBody) {
    TriggerWith<ExitDoor>("Exit", {5, 0, 0});
    // A few frames with nothing at the door come first, to show that the quit comes from the body
    // and not from the door's own start.
    rt.Run(3);
    EXPECT_FALSE(rt.App().QuitRequested());
    BodyAt({5, 0, 0});
    rt.Run(3);
    EXPECT_TRUE(rt.App().QuitRequested());
}

TEST_F(MenusTest, ASceneButtonFiresOnceTurnsGreenAndWorksWithoutAnActivator) {
    for (bool withActivator : {true, false}) {
        SCOPED_TRACE(withActivator);
        presses = 0;
        // Both rounds share one scene, and the first round's bodies remain at x = 0. The second
        // button stands 20 away so that they cannot press it.
        float x = withActivator ? 0.0f : 20.0f;
        auto* button = TriggerWith<SceneButton>("Button", {x, 0, 0});
        // The object is kept by reference because the button component is gone after the press.
        // From then on the test asks the object and no longer uses the button pointer.
        GameObject& o = button->GetGameObject();
        auto* red = rt.CreateObject("Red")->AddComponent<engine::MeshRenderer>();
        auto* green = rt.CreateObject("Green")->AddComponent<engine::MeshRenderer>();
        button->_rendererRed = red;
        button->_rendererGreen = green;
        if (withActivator) button->_activator = rt.CreateObject("Gate")->AddComponent<CountingActivator>();
        // Both renderers were created enabled, so green being off here shows that the button sets
        // its unpressed look itself.
        rt.Run(2);
        EXPECT_TRUE(red->Enabled());
        EXPECT_FALSE(green->Enabled());
        // Two bodies arrive in the same physics step, and one more later.
        BodyAt({x, 0, 0});
        BodyAt({x, 0.2f, 0});
        rt.Run(3);
        EXPECT_EQ(presses, withActivator ? 1 : 0);
        EXPECT_FALSE(red->Enabled());
        EXPECT_TRUE(green->Enabled());
        EXPECT_EQ(o.GetComponent<SceneButton>(), nullptr);
        // Red is switched back on by hand as a tell-tale: another press would turn it off again.
        // This also covers the round without an activator, where the counter stays at 0 either
        // way.
        red->SetEnabled(true);
        BodyAt({x, -0.2f, 0});
        rt.Run(3);
        EXPECT_EQ(presses, withActivator ? 1 : 0);
        EXPECT_TRUE(red->Enabled());
    }
}

// ---- the flat menu ----

TEST_F(MenusTest, LevelListGreensTheHighestUnlockedLevelAndLocksTheLaterOnes) {
    const engine::Color untouched{};
    // The first level, one in the middle and the last. With 7 unlocked, levels 1 to 6 keep the
    // plain colour, 7 gets the current one, and 8 onwards are locked.
    for (int unlocked : {1, 7, kLevels}) {
        SCOPED_TRACE(unlocked);
        GameModel::SetLevelUnlocked(unlocked);
        Open("Menu");
        rt.Step();  // the locked buttons' click controls are gone at the end of the creation frame
        for (int level = 1; level <= kLevels; ++level) {
            SCOPED_TRACE(level);
            GameObject* o = rt.Find("Level" + std::to_string(level));
            ASSERT_NE(o, nullptr);
            engine::Color expected = level > unlocked    ? LevelButton::kLockedColor
                                     : level == unlocked ? LevelButton::kCurrentColor
                                                         : untouched;
            EXPECT_EQ(o->GetComponent<engine::Image>()->GetColor(), expected);
            // Both directions are checked at once: a locked level has lost its Button, and a level
            // up to the unlocked one still has it.
            EXPECT_EQ(o->GetComponent<engine::Button>() == nullptr, level > unlocked);
        }
    }
}

TEST_F(MenusTest, LevelListScrollsUpUntilTheHighestUnlockedLevelPassesTheMiddleAtMostFourSeconds) {
    // The distance covered in one frame. The stopping height is allowed two of these either way,
    // since the scroll moves in whole frames and can end a little before or past the exact mark.
    const float step = MainMenuController::kScrollSpeed * rt.Options().frameTime;
    // Level 3 sits 70 below the middle: reached after 2.8 s; level 15 is 430 below: the 4 s run out first.
    struct Case {
        int unlocked;
        bool reached;
        float stopsAt;
    };
    // The speed that covers 70 in 2.8 s is 25 a second. In the 4 s allowed the list therefore
    // moves 100, far short of the 430 that level 15 would need.
    const Case cases[] = {
        {3, true, kFirstButton + 2 * kButtonStep},
        {kLevels, false, MainMenuController::kScrollSpeed * MainMenuController::kScrollTimeLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        GameModel::SetLevelUnlocked(c.unlocked);
        Open("Menu");
        EXPECT_EQ(rt.FindComponent<MainMenuController>()->FocusButtonIndex(), c.unlocked - 1);
        RunFor(MainMenuController::kScrollTimeLimit + 1);
        // ScrollDone tells the two endings apart: it is true when the level reached the middle and
        // false when the time ran out first.
        EXPECT_EQ(rt.FindComponent<MainMenuController>()->ScrollDone(), c.reached);
        EXPECT_GE(ContentHeight(), c.stopsAt - 2 * step);
        EXPECT_LE(ContentHeight(), c.stopsAt + 2 * step);
        float stopped = ContentHeight();
        // The height is compared exactly, as a list that has stopped must not creep on by even
        // part of a frame.
        RunFor(2);
        EXPECT_EQ(ContentHeight(), stopped);
    }
}

TEST_F(MenusTest, AStoredUnlockThatNamesNoButtonLeavesTheListWhereItIs) {
    struct Case {
        const char* scene;
        int stored;
    };
    // Zero and below name nothing, 16 and 1000 lie past the last button, and 4 is a real level for
    // which the short menu, with its three buttons, has no entry.
    const Case cases[] = {{"Menu", 0}, {"Menu", -4}, {"Menu", 16}, {"Menu", 1000}, {"ShortMenu", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.stored));
        GameModel::SetLevelUnlocked(c.stored);
        engine::LogCapture log;
        Open(c.scene);
        RunFor(2);
        // Done at height 0 means the scroll was given up at once. Had it run into its time limit,
        // ScrollDone would be false, as in the test above.
        EXPECT_TRUE(rt.FindComponent<MainMenuController>()->ScrollDone());
        EXPECT_EQ(ContentHeight(), 0.0f);
        EXPECT_EQ(log.Count("LEVEL_UNLOCKED " + std::to_string(c.stored)), 1u);
    }
}

TEST_F(MenusTest, ShowcaseWeaponIsNeverNoneOrSniperWhichBecomeTheMachineGun) {
    const char* shown[] = {"MachineGun", "Pistol1", "Pistol2", "MachineGun", "MachineGun",
                           "Shotgun",    "Ak47",    "Uzi",     "M16"};
    for (int draw = 0; draw < 9; ++draw) {
        SCOPED_TRACE(draw);
        // The middle of each ninth keeps the draw clear of rounding at the borders. Draw 4 gives
        // 4.5 / 9 = 0.5, which falls on entry 4 of nine, the Sniper, and so has to show the
        // MachineGun.
        const float value = (static_cast<float>(draw) + 0.5f) / 9.0f;
        engine::Random::Script(&value, 1);
        Open("Menu");
        RunFor(0.05f);
        std::vector<std::string> on;
        for (ObjectGroup* group : rt.FindComponents<ObjectGroup>(true))
            if (group->IsGroupEnabled()) on.push_back(group->GetGameObject().Name());
        // The whole list is compared, so a second group left on fails just as a wrong one does.
        EXPECT_EQ(on, std::vector<std::string>{shown[draw]});
    }
}

TEST_F(MenusTest, MenuButtonsSwitchPanelsAndLoadTheirModes) {
    GameModel::SetLevelUnlocked(1);
    Open("Menu");
    auto* menu = rt.FindComponent<MainMenuController>();
    // Found while they are all shown: a hidden object is not found by name.
    const std::vector<GameObject*> panels{rt.Find("MainPanel"), rt.Find("LevelsPanel"),
                                          rt.Find("LoadingPanel")};
    // The names of the shown panels are joined, so comparing with a single name also proves that
    // the other two are hidden.
    auto shownPanels = [&] {
        std::string s;
        for (GameObject* p : panels)
            if (p->ActiveSelf()) s += p->Name();
        return s;
    };
    menu->OnButtonLevels();
    EXPECT_EQ(shownPanels(), "LevelsPanel");
    menu->SetUIMainMenu();
    EXPECT_EQ(shownPanels(), "MainPanel");
    menu->OnButtonVersion();
    EXPECT_EQ(rt.Find("Version")->GetComponent<engine::Text>()->GetText(), GameModel::GetVersionText());
    // The load takes effect in the next step, so the loading panel and the chosen level can still
    // be read from the menu before it is replaced.
    menu->OnButtonLoadLevel(4);
    EXPECT_EQ(shownPanels(), "LoadingPanel");
    EXPECT_EQ(GameModel::LevelIndex, 4);
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "GameLevels");
    // The menu found earlier went away with its scene, so the scene is opened again and the
    // controller looked up anew.
    Open("Menu");
    rt.FindComponent<MainMenuController>()->OnButtonSurvival();
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Survival");
}

// ---- the side selection ----

TEST_F(MenusTest, SideButtonsSetTheSideBeforeTheArenaLoadsBehindTheCover) {
    struct Case {
        void (SelectTeamController::*button)();
        int team;
    };
    const Case cases[] = {{&SelectTeamController::OnButtonBlue, kTeamBlue},
                          {&SelectTeamController::OnButtonRed, kTeamRed},
                          {&SelectTeamController::OnButtonZombie, kTeamZombie}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team);
        GameModel::team = -1;
        Open("SelectTeam");
        EXPECT_FALSE(Shown("Black"));
        EXPECT_TRUE(Shown("World"));
        (SelectTeamController::Instance.Get()->*c.button)();
        EXPECT_EQ(GameModel::team, c.team);
        EXPECT_TRUE(Shown("Black"));
        rt.Step();
        EXPECT_EQ(rt.CurrentSceneName(), "Survival");
    }
}

TEST_F(MenusTest, ShowcaseShowsOneRandomCameraAndDrawsAgainEveryEightSeconds) {
    // The first draw at creation (CamC), the unit registry's two draws, the repeating call's first at
    // 0 s in the same frame (CamB), then one every 8 s (CamA).
    const float draws[] = {0.9f, 0.0f, 0.0f, 0.5f, 0.1f};
    // With three cameras, 0.9 gives 2.7 and so index 2, 0.5 gives index 1 and 0.1 index 0. The
    // script depends on the number and order of draws at start-up: one more draw anywhere in
    // between shifts the cameras.
    engine::Random::Script(draws, 5);
    auto active = [&] {
        std::string s;
        for (const char* c : {"CamA", "CamB", "CamC"})
            if (Shown(c)) s += c;
        return s;
    };
    Open("SelectTeam");
    EXPECT_EQ(active(), "CamB");
    EXPECT_EQ(GameModel::menuCamera.Get(), rt.Find("CamB"));
    // These two runs close in on the interval from both sides, 7.9 s and then about 8.1 s after
    // opening, so a change that comes early or late is noticed.
    RunFor(SelectTeamController::kCameraInterval - 0.1f);
    EXPECT_EQ(active(), "CamB");
    RunFor(0.2f);
    EXPECT_EQ(active(), "CamA");
    EXPECT_EQ(SelectTeamController::Instance.Get()->CameraIndex(), 0);

    // Without showcase cameras there is nothing to show.
    AddScene(
        "NoCameras",
        R"({ "objects": [ { "name": "Select", "components": [ { "type": "SelectTeamController" } ] } ] })");
    // The scene before left its camera here, so the handle is emptied to show that this one sets
    // none. The run then goes past one interval, so the repeated draw meets the empty list too.
    GameModel::menuCamera = {};
    Open("NoCameras");
    RunFor(SelectTeamController::kCameraInterval + 1);
    EXPECT_FALSE(GameModel::menuCamera);
}

// ---- the back key and the time scale ----

TEST_F(MenusTest, BackKeyLeavesTheHubForTheConsentSceneQuitsTheMenuAndIsIgnoredInTheSideSelection) {
    struct Case {
        const char* scene;
        const char* after;
        bool quits;
        bool backToPolicy;
    };
    // The menu last: nothing takes a quit request back.
    const Case cases[] = {{"MainMenu", "PrivacyPolicy", false, true},
                          {"SelectTeam", "SelectTeam", false, false},
                          {"Menu", "Menu", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        GameModel::backToPolicy = false;
        Open(c.scene);
        // The key is down for exactly one frame. The second step, after the release, gives a
        // requested load time to take effect.
        rt.GetInput().SetKey(engine::Key::Escape, true);
        rt.Step();
        rt.GetInput().SetKey(engine::Key::Escape, false);
        rt.Step();
        EXPECT_EQ(rt.CurrentSceneName(), c.after);
        EXPECT_EQ(rt.App().QuitRequested(), c.quits);
        EXPECT_EQ(GameModel::backToPolicy, c.backToPolicy);
    }
}

TEST_F(MenusTest, NoWayIntoAMenuLeavesTheGamePaused) {
    // Each way in starts from a paused game; the scene's own timed work must then still come.
    struct Case {
        const char* way;
        const char* scene;
        // A plain function pointer takes only lambdas without captures, which is why the runtime
        // is handed in as an argument.
        void (*enter)(engine::Runtime&);
    };
    const Case cases[] = {
        {"a load by name from a paused scene", "MainMenu",
         [](engine::Runtime& run) {
             run.SetTimeScale(0);
             run.LoadScene("MainMenu");
         }},
        {"a load by name from a paused scene", "SelectTeam",
         [](engine::Runtime& run) {
             run.SetTimeScale(0);
             run.LoadScene("SelectTeam");
         }},
        {"a load by name from a paused scene", "Menu",
         [](engine::Runtime& run) {
             run.SetTimeScale(0);
             run.LoadScene("Menu");
         }},
        {"the back key in a paused arena", "MainMenu",
         [](engine::Runtime& run) {
             ASSERT_TRUE(run.LoadSceneNow("Survival"));
             run.Step();
             run.FindComponent<GameController>()->OnPauseGame();
             // The key is only set here. It is the step after enter that reads it, while the arena
             // is still paused.
             run.GetInput().SetKey(engine::Key::Escape, true);
         }},
        {"the paused arena's menu button", "SelectTeam",
         [](engine::Runtime& run) {
             ASSERT_TRUE(run.LoadSceneNow("Survival"));
             run.Step();
             run.FindComponent<GameController>()->OnPauseGame();
             run.FindComponent<GameController>()->OnLoadMenu();
         }},
        {"the paused arena's levels button", "Menu",
         [](engine::Runtime& run) {
             ASSERT_TRUE(run.LoadSceneNow("Survival"));
             run.Step();
             run.FindComponent<GameController>()->OnPauseGame();
             run.FindComponent<GameController>()->OnLoadLevels();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.way) + " into " + c.scene);
        // The cases share one runtime and one process, so whatever the arena before left in the
        // game state is cleared first.
        GameModel::ResetProcessState();
        GameModel::currentWeapon = WeaponType::Pistol1;
        engine::Runtime& run = rt;
        c.enter(run);
        run.Step();
        // Released before any further frame, since the hub has a back key of its own and would go
        // on to the consent scene if the key were still down.
        run.GetInput().SetKey(engine::Key::Escape, false);
        ASSERT_EQ(run.CurrentSceneName(), c.scene);
        // Counted in frames and not in scaled time, so a game that is still paused fails the check
        // below and does not hang the test.
        run.Run(2);
        EXPECT_EQ(run.TimeScale(), 1.0f);
        run.Run(20);
        // The hub's delayed weapon and the side selection's repeated camera draw stand for the
        // scenes' timed work. For the flat menu only the time scale is checked.
        if (std::string(c.scene) == "MainMenu") EXPECT_EQ(GameModel::currentWeapon, WeaponType::M16);
        if (std::string(c.scene) == "SelectTeam") EXPECT_TRUE(GameModel::menuCamera);
    }
}
