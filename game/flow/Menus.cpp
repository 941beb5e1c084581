/*
 * Runs the menu scenes and the hub's doors, and sends the player on to the arena, a level, the
 * consent scene or out of the game. Choices reach the next scene through GameModel's static
 * members (team, LevelIndex, backToPolicy), each written before the load is requested. The scene
 * controllers set up their state at creation and leave order-dependent work to delayed calls or to
 * the per-frame step. Scene references are tested at the moment of use. The registrations at the
 * end tie fields and methods to the names under which they are looked up.
 */
#include "flow/Menus.h"

#include "GameTypes.h"

#include "combat/DuzoriraController.h"
#include "combat/DuzoriraWeaponsView.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "core/NumberText.h"
#include "core/UnitsRegistry.h"
#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/LoadingScreens.h"

namespace game {

namespace {

// A missing object is passed over, so callers can switch panels and cameras without testing their
// references first.
void Show(const engine::ObjectRef& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

// One place decides which key counts as back, so the hub and the flat menu cannot drift apart.
bool BackKeyDown(engine::Runtime& rt) {
    return rt.GetInput().GetKeyDown(engine::Key::Escape);
}

}  // namespace

// ---- the hub ----

void MainMenuVRController::OnCreate() {
    GetRuntime().SetTimeScale(1);
    WeaponData::Init();
    // The player's own creation hands it the stored weapon; the hub's weapon must come after that.
    Invoke(&MainMenuVRController::GiveMenuWeapon, kMenuWeaponDelay);
}

// The player reference is looked up only when the delay is over. Without it the hub goes on
// unarmed, with one error line.
void MainMenuVRController::GiveMenuWeapon() {
    DuzoriraController* player = _duzorira.Get();
    if (!player) {
        engine::Log::Error("MainMenuVRController on " + Name() + ": no _duzorira, no weapon handed out");
        return;
    }
    player->AddStartWeapon(WeaponType::M16);
    // This call takes no weapon argument, so the M16 has to be named in the call before it.
    player->TryAddStartWeapon();
}

// Without the flag, PrivacyPolicy::ContinueAfterPolicy would move on after its opening delay, and
// a player who has agreed and finished the tutorial would land straight back in this hub.
void MainMenuVRController::OnFrame() {
    if (!BackKeyDown(GetRuntime())) return;
    // The consent scene opens its quit confirmation when it is entered this way.
    GameModel::backToPolicy = true;
    GetRuntime().LoadScene(scenes::kPrivacyPolicy);
}

// The trigger only forwards. OnEnterDoor is also registered by name, so the door can be used
// without a body entering it.
void TeamSelectDoor::OnTriggerEnter(engine::Collider& /*other*/) {
    OnEnterDoor();
}

void TeamSelectDoor::OnEnterDoor() {
    BlackLoading::SetBlackIfAny();
    // The arena indexes its per-side counts by the side: a number that names none must not reach it.
    int side = Team;
    if (side < 0 || side >= kTeamCount) {
        engine::Log::Error("TeamSelectDoor on " + Name() + ": Team " + NumberText::Whole(side) +
                           " names no side; the blue army goes");
        // Only the local copy is replaced; the Team field keeps its number, so every entry reports
        // it again. A door with Team -1 logs the line and loads the arena with GameModel::team set
        // to kTeamBlue.
        side = kTeamBlue;
    }
    GameModel::team = side;
    GetRuntime().LoadScene(scenes::kSurvival);
}

void ExitDoor::OnTriggerEnter(engine::Collider& /*other*/) {
    OnEnterDoor();
}

void ExitDoor::OnEnterDoor() {
    GetRuntime().App().Quit();
}

// ---- the flat menu ----

WeaponType MainMenuController::ShowcaseWeapon(int draw) {
    // The draw is taken as the enum's numeric value, so the range used in SetWeapon has to follow
    // WeaponType when members are added or renumbered.
    auto weapon = static_cast<WeaponType>(draw);
    if (weapon == WeaponType::None || weapon == WeaponType::Sniper) return WeaponType::MachineGun;
    return weapon;
}

void MainMenuController::OnCreate() {
    GameModel::launchLogged = true;
    WeaponData::Init();
    int unlocked = GameModel::GetLevelUnlocked();
    // Levels count from 1 and the list from 0: a stored 3 focuses entry 2, while a stored 0 gives
    // -1, which the test below rejects.
    focusButtonIndex = unlocked - 1;
    // The stored value can be edited by hand: one that names no button of the list leaves the list where
    // it is instead of reading past it.
    if (focusButtonIndex < 0 || focusButtonIndex >= static_cast<int>(_buttons.size())) {
        engine::Log::Error("MainMenuController on " + Name() + ": stored LEVEL_UNLOCKED " +
                           NumberText::Whole(unlocked) + " has no entry in _buttons (" +
                           NumberText::Whole(static_cast<int>(_buttons.size())) +
                           "); the level list stays put");
        // ScrollStep returns on this flag before it indexes _buttons, so an index outside the list
        // is never used.
        scrollDone = true;
    }
    GetRuntime().SetTimeScale(1);
    Invoke(&MainMenuController::SetWeapon, kShowcaseWeaponDelay);
}

void MainMenuController::SetWeapon() {
    // The upper bound is left out of the draw: 0 and 9 give the values 0 to 8 that ShowcaseWeapon
    // expects.
    WeaponType weapon = ShowcaseWeapon(engine::Random::Range(0, 9));
    if (auto* view = _weaponsView.Get()) view->SetWeapon(weapon);
}

void MainMenuController::OnFrame() {
    if (BackKeyDown(GetRuntime())) GetRuntime().App().Quit();
    ScrollStep();
}

// Moves the list a little each frame until the focus button is above the middle marker or the time
// limit has passed. At 25 units per second for 4 s the list travels about 100 units at most, so a
// much longer list needs a higher speed or limit.
void MainMenuController::ScrollStep() {
    engine::Runtime& rt = GetRuntime();
    if (scrollDone || rt.TimeSinceSceneLoad() >= kScrollTimeLimit) return;
    engine::ScrollView* view = _scrollRect.Get();
    engine::GameObject* content = view ? view->Content() : nullptr;
    engine::GameObject* focus = _buttons[static_cast<size_t>(focusButtonIndex)].Get();
    engine::GameObject* middle = _middleScreenPos.Get();
    // A missing reference does not end the scroll; the next frame tries again until the time
    // limit.
    if (!content || !focus || !middle) return;
    content->GetTransform().Translate({0, rt.DeltaTime() * kScrollSpeed, 0}, engine::Space::Self);
    // The test follows the move, so the button can come to rest up to one frame's step past the
    // marker, about 0.5 units at 50 frames per second.
    if (focus->GetTransform().Position().y > middle->GetTransform().Position().y) scrollDone = true;
}

// Each panel switch starts here, which keeps the three panels from being shown together.
void MainMenuController::HidePanels() {
    Show(_mainMenuUI, false);
    Show(_levelsUI, false);
    Show(_loadingUI, false);
}

// GameModel::team is not touched, so the arena gets the side already stored there.
void MainMenuController::OnButtonSurvival() {
    SetLoadingUI();
    GetRuntime().LoadScene(scenes::kSurvival);
}

void MainMenuController::OnButtonLevels() {
    HidePanels();
    Show(_levelsUI, true);
}

void MainMenuController::OnButtonLoadLevel(int level) {
    SetLoadingUI();
    // The level number and the cleared enemies belong to GameModel, not to this scene, so both are
    // settled before the level scene is requested.
    GameModel::LevelIndex = level;
    GameModel::ClearEnemies();
    GetRuntime().LoadScene(scenes::kGameLevels);
}

void MainMenuController::SetUIMainMenu() {
    HidePanels();
    Show(_mainMenuUI, true);
    if (auto* animator = _mainMenuAnimator.Get()) animator->Play(kMainPanelState, 0, 0);
}

void MainMenuController::OnButtonVersion() {
    if (auto* text = _textVersion.Get()) text->SetText(GameModel::GetVersionText());
}

void MainMenuController::SetLoadingUI() {
    HidePanels();
    Show(_loadingUI, true);
}

// ---- the side selection ----

void SelectTeamController::OnCreate() {
    GetRuntime().SetTimeScale(1);
    Instance = this;
    Show(_blackLoadingUI, false);
    ShowRandomCamera();
    // The direct call above puts a camera in place during creation; this one goes on drawing at
    // the interval.
    InvokeRepeating(&SelectTeamController::ShowRandomCamera, 0, kCameraInterval);
    UnitsRegistry::Init();
    Show(_worldItems, true);
}

// An empty list leaves cameraIndex and GameModel::menuCamera as they were. Otherwise all cameras
// go off before the chosen one goes on, so drawing the same one twice still leaves it active.
void SelectTeamController::ShowRandomCamera() {
    if (_cameras.empty()) return;
    cameraIndex = engine::Random::Range(0, static_cast<int>(_cameras.size()));
    for (const engine::ObjectRef& camera : _cameras) Show(camera, false);
    const engine::ObjectRef& chosen = _cameras[static_cast<size_t>(cameraIndex)];
    Show(chosen, true);
    GameModel::menuCamera = chosen;
}

// The side comes from the three button methods as a constant, so it needs no range test like the
// one in TeamSelectDoor.
void SelectTeamController::ChooseSide(int side) {
    GameModel::team = side;
    // The load lands at the end of the frame, under the cover shown now.
    GetRuntime().LoadScene(scenes::kSurvival);
    Show(_blackLoadingUI, true);
}

void SelectTeamController::OnButtonBlue() {
    ChooseSide(kTeamBlue);
}

void SelectTeamController::OnButtonRed() {
    ChooseSide(kTeamRed);
}

void SelectTeamController::OnButtonZombie() {
    ChooseSide(kTeamZombie);
}

namespace {
// The strings are the names used for lookup, so renaming a member in C++ must leave them alone.
// GiveMenuWeapon is listed because the delayed call finds it by name.
const GameType<MainMenuVRController> kMainMenuVRControllerType("MainMenuVRController", [](auto& type) {
    type.Field("_duzorira", &MainMenuVRController::_duzorira)
        .Method("GiveMenuWeapon", &MainMenuVRController::GiveMenuWeapon);
});

const GameType<TeamSelectDoor> kTeamSelectDoorType("TeamSelectDoor", [](auto& type) {
    type.Field("Team", &TeamSelectDoor::Team).Method("OnEnterDoor", &TeamSelectDoor::OnEnterDoor);
});

const GameType<ExitDoor> kExitDoorType("ExitDoor", [](auto& type) {
    type.Method("OnEnterDoor", &ExitDoor::OnEnterDoor);
});

const GameType<MainMenuController> kMainMenuControllerType("MainMenuController", [](auto& type) {
    type.Field("_mainMenuUI", &MainMenuController::_mainMenuUI)
        .Field("_levelsUI", &MainMenuController::_levelsUI)
        .Field("_loadingUI", &MainMenuController::_loadingUI)
        .Field("_mainMenuAnimator", &MainMenuController::_mainMenuAnimator)
        .Field("_scrollRect", &MainMenuController::_scrollRect)
        .Field("_buttons", &MainMenuController::_buttons)
        .Field("_middleScreenPos", &MainMenuController::_middleScreenPos)
        .Field("_weaponsView", &MainMenuController::_weaponsView)
        .Field("_textVersion", &MainMenuController::_textVersion)
        .Method("OnButtonSurvival", &MainMenuController::OnButtonSurvival)
        .Method("OnButtonLevels", &MainMenuController::OnButtonLevels)
        .Method("OnButtonLoadLevel", &MainMenuController::OnButtonLoadLevel)
        .Method("SetUIMainMenu", &MainMenuController::SetUIMainMenu)
        .Method("OnButtonVersion", &MainMenuController::OnButtonVersion)
        .Method("SetLoadingUI", &MainMenuController::SetLoadingUI)
        .Method("SetWeapon", &MainMenuController::SetWeapon);
});

// ChooseSide is left out: the buttons bind to the three methods that fix its argument.
const GameType<SelectTeamController> kSelectTeamControllerType("SelectTeamController", [](auto& type) {
    type.Field("_cameras", &SelectTeamController::_cameras)
        .Field("_blackLoadingUI", &SelectTeamController::_blackLoadingUI)
        .Field("_worldItems", &SelectTeamController::_worldItems)
        .Method("ShowRandomCamera", &SelectTeamController::ShowRandomCamera)
        .Method("OnButtonBlue", &SelectTeamController::OnButtonBlue)
        .Method("OnButtonRed", &SelectTeamController::OnButtonRed)
        .Method("OnButtonZombie", &SelectTeamController::OnButtonZombie);
});
}  // namespace

}  // namespace game
