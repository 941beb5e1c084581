/*
 * Builds each scene of the content database and checks the resulting objects for what the game
 * code relies on: components that must exist, references that must be set, list lengths and level
 * numbers. CheckSceneRules drives it: a scene gets the rule listed under its name or, for a
 * numbered level, the level rule, and then the rules common to all scenes. The rules write through
 * a SceneReport into one shared error list and mostly carry on after a finding, so one run shows
 * many faults at once. Whether the level scenes exist at all is checked last, against the database
 * instead of a built scene.
 */
#include "ContentRules.h"

#include <functional>
#include <optional>
#include <string>

#include "behaviours/EnvironmentVariants.h"
#include "combat/DuzoriraController.h"
#include "combat/LevelSettings.h"
#include "core/DeviceCheck.h"
#include "core/GameModel.h"
#include "core/SceneNames.h"
#include "engine/Animation.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "flow/GameController.h"
#include "flow/GameControllerLevels.h"
#include "flow/Menus.h"
#include "flow/PrivacyPolicy.h"
#include "flow/Tutorial.h"
#include "ui/GameUIViewLevels.h"
#include "ui/LoadingScreens.h"
#include "ui/Notifications.h"

namespace tarnvale {

namespace {

// Walks up the parents and puts each name in front: "Door" under "Gates" under "World" gives
// "World/Gates/Door". A root object gives just its own name.
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::GameObject* o = object.GetTransform().Parent(); o; o = o->GetTransform().Parent())
        path = o->Name() + "/" + path;
    return path;
}

// Reports for one built scene.
class SceneReport {
  public:
    // Keeps references to the runtime and the error list, so both must outlive the report. The
    // scene name is turned into the file name shown with each error: "Level3" becomes
    // "scenes/Level3.json".
    SceneReport(engine::Runtime& runtime, std::string scene, std::vector<engine::ContentError>& errors)
        : runtime_(runtime), file_("scenes/" + scene + ".json"), errors_(errors) {}

    // For rules that look for components a scene may do without; Required would report their
    // absence.
    engine::Runtime& Runtime() { return runtime_; }

    // An empty path and field mean that the error concerns the scene as a whole, such as a missing
    // component, which has no object to point at.
    void Error(const std::string& objectPath, const std::string& field, const std::string& message) {
        errors_.push_back({file_, objectPath, field, message});
    }

    // The scene's active components of a type; an error when it must have one and has none.
    template <class T>
    std::vector<T*> Required(const char* type, const char* why) {
        // The list is returned even when empty, so callers loop over it directly: a missing
        // component then costs one error and its field checks are skipped.
        std::vector<T*> found = runtime_.FindComponents<T>();
        if (found.empty()) Error("", "", std::string("no active ") + type + ": " + why);
        return found;
    }

    // An error for each reference that is not set.
    template <class T, class R>
    void Set(const T& component, const char* field, const R& reference) {
        // Works for any reference type that can be tested as a bool. The field name is passed as
        // text and must be kept equal to the member given with it.
        if (!reference) Error(PathOf(component.GetGameObject()), field, "must be set");
    }

  private:
    engine::Runtime& runtime_;
    std::string file_;
    std::vector<engine::ContentError>& errors_;
};

using Rule = std::function<void(SceneReport&)>;

// Each controller found is checked, not just the first, so a duplicate with unset fields is
// reported under its own path.
void ConsentScene(SceneReport& r) {
    for (game::PrivacyPolicy* p :
         r.Required<game::PrivacyPolicy>("PrivacyPolicy", "it runs the consent scene")) {
        r.Set(*p, "_mainText", p->_mainText);
        r.Set(*p, "_policyLinks", p->_policyLinks);
        r.Set(*p, "_UI", p->_UI);
        r.Set(*p, "_UIBanner", p->_UIBanner);
        r.Set(*p, "_startPolicyToggle", p->_startPolicyToggle);
        r.Set(*p, "_acceptStartPolicyButtonCanvasGroup", p->_acceptStartPolicyButtonCanvasGroup);
    }
    for (game::QuitGameNotificationUI* q : r.Required<game::QuitGameNotificationUI>(
             "QuitGameNotificationUI", "the back key returns here to ask whether to quit"))
        r.Set(*q, "_window", q->_window);
}

// The controller and the door are required, but shoot triggers are optional: a scene without any
// passes, while each one present must have its reference set.
void TutorialScene(SceneReport& r) {
    r.Required<game::TutorialMainController>("TutorialMainController", "it takes the back key");
    r.Required<game::TutorialFinishDoor>("TutorialFinishDoor", "it is the way on to the hub");
    for (game::TutorialShootTrigger* t : r.Runtime().FindComponents<game::TutorialShootTrigger>())
        r.Set(*t, "_duzorira", t->_duzorira);
}

// The list of doors is dropped because their presence is all that is checked; one active door is
// enough.
void HubScene(SceneReport& r) {
    for (game::MainMenuVRController* c :
         r.Required<game::MainMenuVRController>("MainMenuVRController", "it runs the hub"))
        r.Set(*c, "_duzorira", c->_duzorira);
    r.Required<game::TeamSelectDoor>("TeamSelectDoor", "the doors are the way into the arena");
}

void MenuScene(SceneReport& r) {
    for (game::MainMenuController* c :
         r.Required<game::MainMenuController>("MainMenuController", "it runs the flat menu")) {
        r.Set(*c, "_mainMenuUI", c->_mainMenuUI);
        r.Set(*c, "_levelsUI", c->_levelsUI);
        r.Set(*c, "_loadingUI", c->_loadingUI);
        r.Set(*c, "_scrollRect", c->_scrollRect);
        r.Set(*c, "_middleScreenPos", c->_middleScreenPos);
        const size_t levels = game::GameModel::LevelIndexMax;
        // The count must match exactly: with a maximum of 15, a list of 14 gives "must list 15
        // level buttons, not 14", and 16 is refused as well.
        if (c->_buttons.size() != levels)
            r.Error(PathOf(c->GetGameObject()), "_buttons",
                    "must list " + std::to_string(levels) + " level buttons, not " +
                        std::to_string(c->_buttons.size()));
        // Runs over the actual length, so empty entries are found even when the count is wrong.
        // The index in the message starts at 0: "_buttons[3]" is the fourth button.
        for (size_t i = 0; i < c->_buttons.size(); ++i)
            if (!c->_buttons[i])
                r.Error(PathOf(c->GetGameObject()), "_buttons[" + std::to_string(i) + "]", "must be set");
    }
}

// An empty camera list gets its own message, since Set tests a single reference and not a list.
void SideScene(SceneReport& r) {
    for (game::SelectTeamController* c :
         r.Required<game::SelectTeamController>("SelectTeamController", "it runs the side selection")) {
        if (c->_cameras.empty()) r.Error(PathOf(c->GetGameObject()), "_cameras", "must list a camera");
        r.Set(*c, "_blackLoadingUI", c->_blackLoadingUI);
        r.Set(*c, "_worldItems", c->_worldItems);
    }
}

// ---- the level mode ----

// The object a level scene looks for to tell that it was added by "GameLevels".
constexpr const char* kLevelsController = "GameController";

// "GameLevels": without its controller on the object of that name, every level scene it adds would load it
// again, for ever.
void LevelsScene(SceneReport& r) {
    // A missing object and an object without the component both end as null here and share one
    // error.
    engine::GameObject* object = r.Runtime().Find(kLevelsController);
    game::GameControllerLevels* c = object ? object->GetComponent<game::GameControllerLevels>() : nullptr;
    if (!c) {
        r.Error("", "",
                std::string("no active object named \"") + kLevelsController +
                    "\" with a GameControllerLevels: a level scene added here would take it for a level "
                    "started on its own and load this scene again");
        // The checks below dereference the controller, so they can't run without it.
        return;
    }
    r.Set(*c, "_gameView", c->_gameView);
    r.Set(*c, "_applyLevelSettings", c->_applyLevelSettings);
}

// The level number of a scene named "Level" + 1 to 15.
std::optional<int> LevelNumber(const std::string& scene) {
    // Compares whole names built from the number, so "Level3" gives 3, while "Level03", "Level0"
    // and "GameLevels" give nothing.
    for (int n = 1; n <= game::GameModel::LevelIndexMax; ++n)
        if (scene == "Level" + std::to_string(n)) return n;
    return std::nullopt;
}

// A level scene: its loader with its own number, one fog style at most, and nothing "GameLevels" brings.
void LevelScene(SceneReport& r, int number) {
    // The loader must be there, while the later checks report things that must not be. For
    // "Level3", a loader with _levelIndex 2 gives "must be 3, the scene's own number, not 2".
    engine::Runtime& rt = r.Runtime();
    for (game::LoadGameController* l : r.Required<game::LoadGameController>(
             "LoadGameController", "it brings up \"GameLevels\" when the level is started on its own"))
        if (l->_levelIndex != number)
            r.Error(PathOf(l->GetGameObject()), "_levelIndex",
                    "must be " + std::to_string(number) + ", the scene's own number, not " +
                        std::to_string(l->_levelIndex));
    // No settings at all is accepted. Two or more give one error for the scene, not one per
    // component.
    if (rt.FindComponents<game::LevelSettings>().size() > 1)
        r.Error("", "", "more than one LevelSettings: only the first found would count");
    // Matched by name alone: an object called "GameController" is refused here whatever components
    // it carries.
    if (engine::GameObject* o = rt.Find(kLevelsController))
        r.Error(PathOf(*o), "",
                "belongs in \"GameLevels\" only: this level would never bring up the level mode");
    for (game::DuzoriraController* p : rt.FindComponents<game::DuzoriraController>())
        r.Error(PathOf(p->GetGameObject()), "DuzoriraController", "the player comes with \"GameLevels\"");
    for (engine::Camera* c : rt.FindComponents<engine::Camera>())
        r.Error(PathOf(c->GetGameObject()), "Camera", "the camera comes with \"GameLevels\"");
}

// Every level the level mode can be asked for has its scene.
void LevelScenesExist(const engine::ContentDatabase& db, std::vector<engine::ContentError>& errors) {
    // Content without the level mode scene needs no level scenes. With it, a missing level is
    // reported against that scene's file, since the level has no file of its own to name.
    if (!db.SceneExists(game::scenes::kGameLevels)) return;
    for (int n = 1; n <= game::GameModel::LevelIndexMax; ++n)
        if (!db.SceneExists("Level" + std::to_string(n)))
            errors.push_back({std::string("scenes/") + game::scenes::kGameLevels + ".json", "", "",
                              "no scene \"Level" + std::to_string(n) + "\" for level " + std::to_string(n)});
}

// The rules of each scene the road names.
const std::vector<std::pair<const char*, Rule>>& SceneRules() {
    // Built once, on the first call. Numbered levels are not listed because their rule also needs
    // the number, which a Rule doesn't take; CheckSceneRules calls that one itself.
    static const std::vector<std::pair<const char*, Rule>> rules = {
        {game::scenes::kPrivacyPolicy, ConsentScene}, {game::scenes::kTutorial, TutorialScene},
        {game::scenes::kMainMenu, HubScene},          {game::scenes::kMenu, MenuScene},
        {game::scenes::kSelectTeam, SideScene},       {game::scenes::kGameLevels, LevelsScene},
    };
    return rules;
}

// The look of a scene: the background chooser's lists hold an entry per variant it picks (A and B), and
// the headset's label and sets and a gate's animator are there.
void SceneLook(SceneReport& r) {
    // Nothing is required to exist here: a scene without these components passes, and those
    // present are checked one by one.
    engine::Runtime& rt = r.Runtime();
    for (game::TerrainVisuals* v : rt.FindComponents<game::TerrainVisuals>()) {
        r.Set(*v, "_light", v->_light);
        // The lists are reduced to name and size so that one loop can check them all, whatever
        // their element types. A list of 1 gives "must hold 2 entries (backgrounds A and B), not
        // 1"; longer lists than 2 are accepted.
        const std::pair<const char*, size_t> lists[] = {
            {"_groundMaterials", v->_groundMaterials.size()},
            {"_wallsMaterials", v->_wallsMaterials.size()},
            {"_backgroundColors", v->_backgroundColors.size()},
            {"_ambientLightColors", v->_ambientLightColors.size()},
            {"_directionaLightColors", v->_directionaLightColors.size()},
        };
        for (const auto& [field, size] : lists)
            if (size < 2)
                r.Error(PathOf(v->GetGameObject()), field,
                        "must hold 2 entries (backgrounds A and B), not " + std::to_string(size));
    }
    for (game::DeviceCheck* d : rt.FindComponents<game::DeviceCheck>())
        r.Set(*d, "_debugText", d->_debugText);
    for (game::PlatformSpecificVisuals* p : rt.FindComponents<game::PlatformSpecificVisuals>()) {
        r.Set(*p, "_visualsGearVR", p->_visualsGearVR);
        r.Set(*p, "_visualsOculusGO", p->_visualsOculusGO);
    }
    for (game::GateActivator* g : rt.FindComponents<game::GateActivator>())
        r.Set(*g, "_animator", g->_animator);
}

// Rules for every scene: the screen cover where the scene's code asks for it, and the consent
// controller only in its own scene (its static instance would otherwise outlive the road's intent).
void EveryScene(SceneReport& r, const std::string& scene) {
    SceneLook(r);
    engine::Runtime& rt = r.Runtime();
    // Any one of these four components makes the cover necessary. Code elsewhere that starts to
    // use the cover needs its component added here, or a scene without a cover would go
    // unreported.
    const bool coverUsed = !rt.FindComponents<game::PrivacyPolicy>().empty() ||
                           !rt.FindComponents<game::TutorialFinishDoor>().empty() ||
                           !rt.FindComponents<game::TeamSelectDoor>().empty() ||
                           !rt.FindComponents<game::GameController>().empty();
    if (coverUsed) {
        for (game::BlackLoading* b : r.Required<game::BlackLoading>(
                 "BlackLoading", "the scene covers the screen before it loads the next one"))
            r.Set(*b, "_black", b->_black);
    }
    // The counterpart of ConsentScene, which demands this component in the one scene where it
    // belongs.
    if (scene != game::scenes::kPrivacyPolicy)
        for (game::PrivacyPolicy* p : rt.FindComponents<game::PrivacyPolicy>())
            r.Error(PathOf(p->GetGameObject()), "PrivacyPolicy", "belongs only in the consent scene");
}

}  // namespace

// Returns the findings in the order of the scene names, with the missing levels at the end; an
// empty list means that no rule was broken.
std::vector<engine::ContentError> CheckSceneRules(engine::ContentDatabase& db,
                                                  const engine::Registry& registry) {
    std::vector<engine::ContentError> errors;
    // The scene's own errors were reported by the file checks; building it again would only repeat them.
    engine::Log::SetSink({});
    for (const std::string& scene : db.SceneNames()) {
        // A fresh runtime for each scene: the rules ask what the runtime holds, so a component
        // left from one scene could otherwise satisfy or break a rule of the next.
        engine::Runtime runtime(registry, &db);
        // A scene that did not build has no objects to judge; the loop goes on with the next one.
        if (!runtime.LoadSceneNow(scene)) continue;
        SceneReport report(runtime, scene, errors);
        // The scene is a std::string, so this compares the text of the names and not pointers. A
        // scene that isn't in the table still gets the checks below.
        for (const auto& [name, rule] : SceneRules())
            if (scene == name) rule(report);
        if (std::optional<int> level = LevelNumber(scene)) LevelScene(report, *level);
        EveryScene(report, scene);
    }
    // Runs once after the loop, because it concerns the set of scenes and not any one of them.
    LevelScenesExist(db, errors);
    // Must follow the loop: each runtime is destroyed at the end of its own pass, so what it logs
    // on the way out is still covered by the replaced sink.
    engine::Log::ResetSink();
    return errors;
}

}  // namespace tarnvale
