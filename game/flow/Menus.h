// The controllers of the three menu scenes and the hub's doors.
//
//  * MainMenuVRController runs the VR hub "MainMenu": it hands the player the M16 a moment after the
//    start (the player's own start must have run) and takes the back key to the consent scene.
//  * TeamSelectDoor and ExitDoor are the hub's trigger doors: into the arena on the door's side, or out
//    of the game. Any body that enters sets them off.
//  * MainMenuController runs the flat menu "Menu": its three panels, the level list that scrolls up to
//    the highest unlocked level once after the load, and the showcase stickman's weapon.
//  * SelectTeamController runs the side selection "SelectTeam": a random showcase camera every 8 s and
//    the three side buttons.
//
// Each of the three scene controllers sets the time scale to 1 at its creation: a pause in the scene
// that was left (an arena, a level) must never carry over into a menu, whoever loaded it. The scene
// fields may be missing; each step that needs a missing one is skipped.
#pragma once

#include <vector>

#include "core/GameEnums.h"
#include "core/SceneNames.h"
#include "core/Sides.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Animator;
class ScrollView;
class Text;
}  // namespace engine

namespace game {

class DuzoriraController;
class DuzoriraWeaponsView;

class MainMenuVRController : public engine::Behaviour {
  public:
    engine::Ref<DuzoriraController> _duzorira;

    static constexpr float kMenuWeaponDelay = 0.1f;

    // Delayed call by name: the hub's weapon in the player's hands.
    void GiveMenuWeapon();

  protected:
    void OnCreate() override;
    void OnFrame() override;
};

class TeamSelectDoor : public engine::Behaviour {
  public:
    int Team = kTeamBlue;  // a number that names no side is reported and sends the blue army

    // Covers the screen, sets the side and loads the arena.
    void OnEnterDoor();

  protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

class ExitDoor : public engine::Behaviour {
  public:
    // Quits the game.
    void OnEnterDoor();

  protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

class MainMenuController : public engine::Behaviour {
  public:
    engine::ObjectRef _mainMenuUI;
    engine::ObjectRef _levelsUI;
    engine::ObjectRef _loadingUI;
    engine::Ref<engine::Animator> _mainMenuAnimator;  // with a state "PanelMain"
    engine::Ref<engine::ScrollView> _scrollRect;
    std::vector<engine::ObjectRef> _buttons;  // the level buttons, entry 0 is level 1
    engine::ObjectRef _middleScreenPos;
    engine::Ref<DuzoriraWeaponsView> _weaponsView;
    engine::Ref<engine::Text> _textVersion;

    static constexpr const char* kMainPanelState = "PanelMain";
    static constexpr float kShowcaseWeaponDelay = 0.01f;
    static constexpr float kScrollSpeed = 25.0f;     // content units per second
    static constexpr float kScrollTimeLimit = 4.0f;  // seconds after the load

    // The showcase weapon for a draw of 0..8 over the WeaponType members: None and Sniper, which the
    // showcase stickman cannot hold, become the MachineGun.
    static WeaponType ShowcaseWeapon(int draw);

    // Button bindings.
    void OnButtonSurvival();
    void OnButtonLevels();
    void OnButtonLoadLevel(int level);
    void SetUIMainMenu();
    void OnButtonVersion();
    void SetLoadingUI();
    // Delayed call by name: a random showcase weapon.
    void SetWeapon();

    int FocusButtonIndex() const { return focusButtonIndex; }
    bool ScrollDone() const { return scrollDone; }

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    void HidePanels();
    void ScrollStep();

    int focusButtonIndex = 0;
    bool scrollDone = false;
};

class SelectTeamController : public engine::Behaviour {
  public:
    std::vector<engine::ObjectRef> _cameras;
    engine::ObjectRef _blackLoadingUI;
    engine::ObjectRef _worldItems;

    static constexpr float kCameraInterval = 8.0f;

    // The controller created last; empty once its scene is gone.
    static inline engine::Ref<SelectTeamController> Instance;

    // Delayed call by name: one showcase camera, drawn at random, active and the others not.
    void ShowRandomCamera();
    // Side buttons: the side, then the arena behind the black cover.
    void OnButtonBlue();
    void OnButtonRed();
    void OnButtonZombie();

    int CameraIndex() const { return cameraIndex; }

  protected:
    void OnCreate() override;

  private:
    void ChooseSide(int side);

    int cameraIndex = 0;
};

}  // namespace game
