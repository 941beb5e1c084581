// The game's own content loads without a single error, and the scene rules of check-content.
#include <gtest/gtest.h>

#include "ContentRules.h"
#include "GameTypes.h"
#include "combat/EnemyBase.h"
#include "core/GameEnums.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Registry.h"

// Every game class registers itself from its own source; the list is complete in this binary when the
// content above loads cleanly. Here: bases and priorities survive the move, and a second run is harmless.
TEST(GameContent, GameTypesRegisterWithTheirBasesAndPrioritiesOnEveryRegistry) {
    // Two registries, because registering the game types into one must leave them available for
    // the next. The second is filled after the first and must end up with as many types.
    engine::Registry first, second;
    for (engine::Registry* r : {&first, &second}) {
        // Engine types go in before the game types, the order every test here keeps.
        engine::RegisterEngineTypes(*r);
        game::RegisterGameTypes(*r);
    }
    // The count is taken before the repeated registration, so a type added twice would show up as
    // a larger number on the next check.
    size_t count = second.Types().size();
    game::RegisterGameTypes(second);
    EXPECT_EQ(second.Types().size(), count);
    EXPECT_EQ(first.Types().size(), count);
    struct Case {
        const char* type;
        const char* base;
        int priority;
    };
    // A null base in a case means the type must have no base at all, as with GameController. That
    // case also pins the one priority that isn't 0: -100.
    for (const Case& c :
         {Case{"EnemyDuzorira", "EnemyBase", 0}, Case{"TestTargetEnemy", "EnemyBase", 0},
          Case{"NotificationKillUI", "NotificationWindow", 0}, Case{"GameController", nullptr, -100}}) {
        SCOPED_TRACE(c.type);
        const engine::TypeInfo* type = first.Find(c.type);
        ASSERT_NE(type, nullptr);
        // The base is compared by address, so it has to be looked up in the same registry as the
        // type. The entry of the same name in the other registry is a different object.
        EXPECT_EQ(type->base, c.base ? first.Find(c.base) : nullptr);
        EXPECT_EQ(type->priority, c.priority);
    }
    // The enums are registered along with the classes; one missing here would come back as null.
    EXPECT_NE(first.Enum<game::WeaponType>(), nullptr);
    EXPECT_NE(first.Enum<game::UnitType>(), nullptr);
    EXPECT_NE(first.Enum<game::BloodType>(), nullptr);
}

// Pools the errors of three passes, asset loading, the check of all content and the scene rules,
// and reports each as its own failure, so one run lists everything that has to be mended.
TEST(GameContent, EverySceneAndTemplateLoadsCleanly) {
    engine::Registry registry;
    engine::RegisterEngineTypes(registry);
    game::RegisterGameTypes(registry);
    engine::ContentDatabase db(TARNVALE_CONTENT, registry);
    std::vector<engine::ContentError> errors;
    // A failed load stops the test here, before its consequences could flood the later passes.
    ASSERT_TRUE(db.LoadAssets(errors));
    auto more = db.CheckAll();
    errors.insert(errors.end(), more.begin(), more.end());
    auto rules = tarnvale::CheckSceneRules(db, registry);
    errors.insert(errors.end(), rules.begin(), rules.end());
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    // With no scenes found the passes above would have little to complain about and the test would
    // succeed while checking nothing.
    EXPECT_FALSE(db.SceneNames().empty());
}

// What the scene controllers need of their scenes: each defect is reported once, naming the scene file, the
// object and the field; a scene that has what it needs reports nothing.
TEST(GameContent, SceneRulesReportWhatARoadSceneLacks) {
    engine::Registry registry;
    engine::RegisterEngineTypes(registry);
    game::RegisterGameTypes(registry);
    // The folder doesn't exist and LoadAssets is not called, so the database holds just the scenes
    // added below as text.
    engine::ContentDatabase db("/nonexistent", registry);
    std::vector<engine::ContentError> errors;
    // A complete BlackLoading object, shared by the scenes that are not meant to be reported for
    // lacking one. PrivacyPolicy goes without it and gets that report.
    const std::string cover =
        R"({ "name": "Cover", "components": [ { "type": "BlackLoading", "_black": "Cover/Black" } ],
             "children": [ { "name": "Black" } ] })";
    // Three references are set and three are left out, which gives three "must be set" reports,
    // followed by two for the objects the scene as a whole lacks.
    db.AddSceneText("PrivacyPolicy", R"({ "objects": [ { "name": "Policy", "components": [
        { "type": "PrivacyPolicy", "_mainText": "Policy", "_policyLinks": "Policy", "_UIBanner": "Policy" } ] } ] })",
                    errors);
    // The counterexample: this scene has its controller, door and cover, so no line of the
    // expected list may name it.
    db.AddSceneText("Tutorial",
                    R"({ "objects": [ { "name": "Main", "components": [
        { "type": "TutorialMainController" }, { "type": "TutorialFinishDoor" } ] }, )" +
                        cover + "] }",
                    errors);
    // Object A exists just to give the references a target. What remains wrong is the unset
    // _scrollRect and a _buttons list of 2 where 15 are needed.
    db.AddSceneText("Menu", R"({ "objects": [ { "name": "A" }, { "name": "Menu", "components": [
        { "type": "MainMenuController", "_mainMenuUI": "A", "_levelsUI": "A", "_loadingUI": "A",
          "_middleScreenPos": "A", "_buttons": ["A", "A"] } ] } ] })",
                    errors);
    // The stray PrivacyPolicy has none of its fields set, yet one report is expected: in the wrong
    // scene the component itself is the defect, and its empty fields are not listed as well.
    db.AddSceneText("Survival",
                    R"({ "objects": [ { "name": "Stray", "components": [ { "type": "PrivacyPolicy" } ] }, )" +
                        cover + "] }",
                    errors);
    db.AddSceneText("SelectTeam", R"({ "objects": [ { "name": "Nothing" } ] })", errors);
    // The scene texts must be accepted as they are; otherwise a typing mistake in one could pass
    // for a defect found by the rules.
    ASSERT_TRUE(errors.empty());

    std::vector<std::string> found;
    for (const engine::ContentError& e : tarnvale::CheckSceneRules(db, registry))
        found.push_back(e.ToString());
    // The order counts too: scenes come sorted by name, not in the order they were added, and
    // within PrivacyPolicy the field reports come before those on the whole scene.
    const std::vector<std::string> expected = {
        "scenes/Menu.json: Menu: _scrollRect: must be set",
        "scenes/Menu.json: Menu: _buttons: must list 15 level buttons, not 2",
        "scenes/PrivacyPolicy.json: Policy: _UI: must be set",
        "scenes/PrivacyPolicy.json: Policy: _startPolicyToggle: must be set",
        "scenes/PrivacyPolicy.json: Policy: _acceptStartPolicyButtonCanvasGroup: must be set",
        "scenes/PrivacyPolicy.json: no active QuitGameNotificationUI: the back key returns here to ask "
        "whether to "
        "quit",
        "scenes/PrivacyPolicy.json: no active BlackLoading: the scene covers the screen before it loads the "
        "next one",
        "scenes/SelectTeam.json: no active SelectTeamController: it runs the side selection",
        "scenes/Survival.json: Stray: PrivacyPolicy: belongs only in the consent scene",
    };
    // Comparing whole lists catches a missing report, a duplicate and an unexpected one alike.
    EXPECT_EQ(found, expected);
}

// The level mode: "GameLevels" without its controller on the object the level scenes look for, and level
// scenes out of line, each reported once, and a level of 1 to 15 without its scene.
TEST(GameContent, SceneRulesReportALevelModeWithoutItsControllerAndLevelsOutOfLine) {
    engine::Registry registry;
    engine::RegisterEngineTypes(registry);
    game::RegisterGameTypes(registry);
    engine::ContentDatabase db("/nonexistent", registry);
    std::vector<engine::ContentError> errors;
    // The right component on an object of the wrong name: the level scenes look for
    // "GameController", so this counts as absent.
    db.AddSceneText("GameLevels", R"({ "objects": [
        { "name": "Controller", "components": [ { "type": "GameControllerLevels" } ] } ] })",
                    errors);
    // Four defects in one scene: a loader index of 2 in level 1, a doubled LevelSettings, an
    // object named GameController, which is reported for its name alone as it has no components,
    // and a camera.
    db.AddSceneText("Level1", R"({ "objects": [
        { "name": "Loader", "components": [ { "type": "LoadGameController", "_levelIndex": 2 } ] },
        { "name": "Fog", "components": [ { "type": "LevelSettings" }, { "type": "LevelSettings" } ] },
        { "name": "GameController" },
        { "name": "Eye", "components": [ { "type": "Camera" } ] } ] })",
                    errors);
    // One LevelSettings is fine; the only thing reported here is the missing loader.
    db.AddSceneText("Level2",
                    R"({ "objects": [ { "name": "Fog", "components": [ { "type": "LevelSettings" } ] } ] })",
                    errors);
    // Levels 3 to 14 are correct and must stay unreported, which also shows that a level may do
    // without LevelSettings. Stopping at 14 leaves level 15 without a scene.
    for (int n = 3; n <= 14; ++n)  // and none for 15
        db.AddSceneText("Level" + std::to_string(n),
                        R"({ "objects": [ { "name": "Loader", "components": [ { "type": "LoadGameController",
                            "_levelIndex": )" +
                            std::to_string(n) + " } ] } ] }",
                        errors);
    ASSERT_TRUE(errors.empty());
    std::vector<std::string> found;
    for (const engine::ContentError& e : tarnvale::CheckSceneRules(db, registry))
        found.push_back(e.ToString());
    // The missing Level15 has no file of its own to name, so it is charged to GameLevels.json and
    // comes after the reports on the single scenes.
    const std::vector<std::string> expected = {
        "scenes/GameLevels.json: no active object named \"GameController\" with a GameControllerLevels: a "
        "level "
        "scene added here would take it for a level started on its own and load this scene again",
        "scenes/Level1.json: Loader: _levelIndex: must be 1, the scene's own number, not 2",
        "scenes/Level1.json: more than one LevelSettings: only the first found would count",
        "scenes/Level1.json: GameController: belongs in \"GameLevels\" only: this level would never bring up "
        "the "
        "level mode",
        "scenes/Level1.json: Eye: Camera: the camera comes with \"GameLevels\"",
        "scenes/Level2.json: no active LoadGameController: it brings up \"GameLevels\" when the level is "
        "started "
        "on its own",
        "scenes/GameLevels.json: no scene \"Level15\" for level 15",
    };
    EXPECT_EQ(found, expected);
}

// A scene's look: the background chooser needs an entry per variant in each list, the headset's label and
// both of its sets, and a gate its animator.
TEST(GameContent, SceneRulesReportWhatASceneLookLacks) {
    engine::Registry registry;
    engine::RegisterEngineTypes(registry);
    game::RegisterGameTypes(registry);
    engine::ContentDatabase db("/nonexistent", registry);
    std::vector<engine::ContentError> errors;
    // The list lengths are 1, 0, 2, 2 and 3. Only the first two are reported: the rule asks for
    // enough entries for both backgrounds, and a third colour does no harm. On Headset each of the
    // three components lacks exactly one reference.
    db.AddSceneText("Look", R"({ "objects": [
        { "name": "Sun", "components": [ { "type": "Light" } ] },
        { "name": "Chooser", "components": [ { "type": "TerrainVisuals", "_light": "Sun",
            "_groundMaterials": ["ArenaGround"], "_wallsMaterials": [],
            "_backgroundColors": [[0, 0, 0, 1], [1, 1, 1, 1]], "_ambientLightColors": [[0, 0, 0, 1], [1, 1, 1, 1]],
            "_directionaLightColors": [[0, 0, 0, 1], [1, 1, 1, 1], [1, 0, 0, 1]] } ] },
        { "name": "Headset", "components": [ { "type": "DeviceCheck" },
            { "type": "PlatformSpecificVisuals", "_visualsGearVR": "Sun" }, { "type": "GateActivator" } ] }
    ] })",
                    errors);
    // The streamed message is evaluated only when the assertion fails, so errors[0] is not read
    // from an empty list.
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    std::vector<std::string> found;
    for (const engine::ContentError& e : tarnvale::CheckSceneRules(db, registry))
        found.push_back(e.ToString());
    const std::vector<std::string> expected = {
        "scenes/Look.json: Chooser: _groundMaterials: must hold 2 entries (backgrounds A and B), not 1",
        "scenes/Look.json: Chooser: _wallsMaterials: must hold 2 entries (backgrounds A and B), not 0",
        "scenes/Look.json: Headset: _debugText: must be set",
        "scenes/Look.json: Headset: _visualsOculusGO: must be set",
        "scenes/Look.json: Headset: _animator: must be set",
    };
    EXPECT_EQ(found, expected);
}
