// The automatic player (--autoplay): plays the game through the same input a person uses, deciding each
// frame, just before the frame runs, from what a player can see: where the enemies and pickups stand, which
// way the body faces, and what the heads-up display shows. It never calls game operations other than by
// the display's own buttons, and it never ends a run: the run's length is the command line's.
//
// Who it plays. The body in the scene decides: the soldier (the game model's `player`) or the zombie side
// (`zombiePlayer`). With neither (a menu, the victory screen, the moment after a death) it lets go of
// everything and waits.
//
// What it goes for. The nearest enemy: an enabled enemy on an active object, not being removed and not the
// player's friend; the soldier only one of another team than his own (the other army, the zombies and the
// spiders), while the zombie side goes for every enemy, its own kind included, since only kills keep its
// hunger away. The soldier's creatures, the melee stickmen and the spiders, wait their turn: a blow of a
// hand weapon costs him little and a lava ball nothing, where a gunman in range or a zombie's bite costs
// much, so he turns to a creature only while no other enemy stands within kNearEnemy. Among the creatures
// he keeps to the one he went for (unless another stands nearer than kCreatureSwitchRatio of its distance):
// crowding around him at their striking reach, the nearest changes from frame to frame, and turning after
// each one would never line up a shot.
// What it walks to: the nearest pickup still on offer (the zombie side only to the armour, health and grenade
// pickups, the only ones that serve it), keeping to the one it chose unless another lies much nearer; a
// pickup it makes no headway toward for a while is left alone for a while.
//
// The soldier.
//  * Turns with the "Horizontal" axis, sized to the stored comfort setting the game turns by, so that the
//    turn lands on the target instead of swinging past it: smooth turning (0) by the degrees the next frame
//    turns at full stick, step turning (1, 2) by the size of one step. With any other setting the stick does
//    not turn the body at all, and neither does the auto player.
//  * Aims with the gun: the target counts as in front when the gun's line passes within kAimTolerance of it,
//    sideways (the game's aim probe is a fan of parallel rays stacked vertically, so only the sideways miss
//    matters).
//  * Fires by pulling the trigger in pulses (held kSoldierTriggerHold, then let go for a frame): pistol and
//    rifle shots stop by themselves after a moment, and a pulse restarts them; the trigger is the display's
//    fire button when the display shows it, otherwise the "Fire2" button.
//  * Throws a grenade now and then (the display's grenade button, every kGrenadeWaitMin..Max seconds) when
//    an enemy stands in front within kGrenadeRange.
//  * Walks with the "Vertical" axis, along the way it faces and only once it faces the goal: to the nearest
//    pickup when no enemy is within kNearEnemy, otherwise toward an enemy farther than kNearEnemy.
//  * Backs away at full stick from the enemy it fights while that one stands nearer than kPointBlank
//    (kSpiderPointBlank for a spider's wide body): the aim's rays start at the gun, ahead of the body, and
//    none finds a body that holds its start, so an enemy that close cannot be hit.
//
// The zombie side. Walks and turns with the on-screen joystick toward the nearest enemy (the turn
// sized to the body's joystick walker), and bites when the enemy stands in front within kBiteRange: the
// display's fire button, pressed in pulses longer than one bite (a stop still pending from an earlier press
// would cut a quicker bite short), or the Z key without a display. Without an enemy it walks to pickups.
//
// The flat menu's store. With no body to play and a menu on screen (a shown button bound to
// "OnButtonSurvival"), it shops before it plays, one click every kMenuClickInterval seconds, as a person
// would:
//  * It buys the dearest main weapon it can afford that is dearer than the one equipped, then likewise the
//    dearest armour with the coins left (buying equips it); it repairs the equipped main weapon and armour,
//    and refills the weapon's ammunition, when the value is below half and the coins cover the price.
//  * To get there it opens the store by the menu's button named kStoreButtonName (the store is the scene's
//    WeaponStoreTabs, shown or not yet) and brings up the item's page by its tab (the button bound to
//    "SetTab" with the page's index); a modal message is closed by its button bound to "OnButtonOk".
//  * With nothing left to do (or after kMenuClickLimit clicks in one visit) it leaves the store by the
//    button named kStoreBackButtonName inside it, and goes on to the levels (below) or, in a menu without a
//    level list, presses the survival button.
//
// The scene road. On the screens between the matches it presses what a new player would, one press at a
// time and never sooner than kClickPause after the scene opened or after its last press: on the consent
// screen the quit window's Cancel if it shows, else the start-policy check box while it is off, then the
// accept button; on the side selection the button of its side; in the flat menu, once done in the store, the
// level list, then the highest level whose button still reacts (the locked ones do not). It tells the buttons
// apart by what they do when pressed, as a player does by their labels. As the soldier of the tutorial and
// the hub, when no enemy or pickup calls, it walks to the scene's next stop: in the tutorial the nearest
// training dummy's trigger still standing, then, with every woken dummy down, the finish door; in the hub the
// door of its side. Training dummies are targets whatever side it plays.
//
// The levels. A level won by a finish volume is walked to that volume whenever no enemy stands within
// kNearEnemy (before pickups and farther enemies); a level won by clearing it is fought as anywhere else,
// walking toward the enemies left. On the way to the finish, a walk that has come no nearer by
// kStuckProgress for kStuckTime (a rock in the way) turns into a detour: kDetourTime toward a point
// kDetourLength off to one side, the other side the next time, then on toward the finish. When the level
// display shows its end panels it presses, kClickPause after the panel showed, the next-level button of a won
// level and the restart button of a lost one; after the last level (the all-levels-complete panel) it presses
// nothing.
//
// Deterministic: its own random stream is seeded from the run's seed and nothing reads the clock.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include <optional>
#include <string>

#include "core/Sides.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Random.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace game {
class EnemyBase;
}  // namespace game

namespace tarnvale {

class AutoPlayer {
  public:
    // Sideways miss of the gun's (or the body's) line at which a target counts as in front.
    static constexpr float kAimTolerance = 0.3f;
    // Inside this a soldier stands and fights; beyond it he walks toward the enemy (or to a pickup).
    static constexpr float kNearEnemy = 40.0f;
    // An enemy nearer than this stands inside the gun's reach, and the soldier backs away from it at full
    // stick, faster than anything follows (see the top).
    static constexpr float kPointBlank = 1.0f;
    static constexpr float kSpiderPointBlank = 2.5f;
    // A soldier stops walking toward an enemy this close.
    static constexpr float kApproachDistance = 20.0f;
    static constexpr float kGrenadeRange = 25.0f;
    static constexpr float kGrenadeWaitMin = 5.0f;
    static constexpr float kGrenadeWaitMax = 12.0f;
    static constexpr float kSoldierTriggerHold = 0.25f;
    // Longer than the zombie side's bite (0.32 s): see the top.
    static constexpr float kBiteHold = 0.36f;
    // The bite reaches less than 5 units; a little less, so a bite is not wasted at the edge.
    static constexpr float kBiteRange = 4.5f;
    // The zombie side stops walking this close to its target.
    static constexpr float kBiteStandOff = 1.5f;
    // Walking starts once the goal lies within this angle ahead (degrees); wider, it turns in place.
    static constexpr float kWalkCone = 12.0f;
    // A pickup it gets no nearer to by kPickupProgress within kPickupPatience seconds is left alone for
    // kPickupIgnoreTime seconds.
    static constexpr float kPickupPatience = 6.0f;
    static constexpr float kPickupProgress = 1.0f;
    static constexpr float kPickupIgnoreTime = 30.0f;
    // It turns to another pickup than the one it walks to only when that one lies nearer than this share of
    // the way left.
    static constexpr float kPickupSwitchRatio = 0.5f;
    // The flat menu: seconds between clicks, the clicks one visit may take before it goes to play, the
    // share below which a condition or ammunition fill is restored, and the buttons it knows by name.
    static constexpr double kMenuClickInterval = 0.25;
    static constexpr int kMenuClickLimit = 40;
    static constexpr float kRepairBelow = 0.5f;
    static constexpr const char* kStoreButtonName = "ButtonStore";
    static constexpr const char* kStoreBackButtonName = "ButtonBack";

    // The soldier turns from the creature he goes for to another only when that one stands nearer than this
    // share of the first one's distance (see the top).
    static constexpr float kCreatureSwitchRatio = 0.5f;

    // The detour on the way to a level's finish (see the top).
    static constexpr float kStuckProgress = 1.0f;
    static constexpr double kStuckTime = 2.0;
    static constexpr double kDetourTime = 2.5;
    static constexpr float kDetourLength = 15.0f;

    // Least time between two presses on the screens between matches (unscaled seconds), and before the
    // first one after a scene opened.
    static constexpr double kClickPause = 0.5;

    // `side`: the side it picks where the road asks (the hub's doors, the side selection).
    explicit AutoPlayer(uint64_t seed, int side = game::kTeamBlue);

    // Sets this frame's input; call just before Runtime::Step.
    void Drive(engine::Runtime& runtime);
    // Lets go of every control it holds.
    void Release(engine::Runtime& runtime);

    // What it decided last (tests read it).
    enum class Side { None, Soldier, Zombie };
    Side LastSide() const { return side_; }
    bool TriggerHeld() const { return trigger_.held != Channel::None; }
    const game::EnemyBase* LastEnemy() const;  // the one the soldier went for
    int GrenadesThrown() const { return grenadesThrown_; }
    int MenuClicks() const { return menuClicks_; }

    // The signed horizontal angle in degrees from `forward` to the direction toward `to` from `from`:
    // positive to the right (a positive yaw turns +z toward +x). 0 when `to` is straight above or below.
    static float AngleTo(engine::Vector3 from, engine::Vector3 forward, engine::Vector3 to);
    // How far sideways `to` lies from the line through `from` along `forward` (horizontal, unsigned).
    static float SidewaysMiss(engine::Vector3 from, engine::Vector3 forward, engine::Vector3 to);
    // The "Horizontal" axis value that turns the soldier by `degrees` as nearly as the comfort setting allows
    // in one turn of the stick; 0 when the turn is too small to need one (or the setting turns nothing).
    static float SoldierStick(float degrees, int comfortSetting, float frameTime);

  private:
    enum class Channel { None, DisplayButton, Fire2, KeyZ };
    struct Trigger {
        Channel held = Channel::None;
        engine::ObjectRef button;  // when held by the display's button
        double since = 0;          // when it was pressed, or let go
    };

    // Presses the road's screen buttons (see the top); whether it pressed one.
    bool PressRoadButtons(engine::Runtime& runtime, double now);
    // Where the soldier walks when nothing else calls (see the top); none outside the tutorial and hub.
    static std::optional<engine::Vector3> RoadGoal(engine::Runtime& runtime, int side);
    // Presses the level display's end panels' buttons (see the top); whether it pressed one.
    bool DriveLevelPanels(engine::Runtime& runtime, double now);
    // The nearest finish volume of the level, if it has one.
    static std::optional<engine::Vector3> LevelGoal(const engine::Runtime& runtime, engine::Vector3 from);
    // Where to walk on the way to `finish` now: the finish, or a detour's point.
    engine::Vector3 LevelWaypoint(engine::Vector3 from, engine::Vector3 finish, double now);
    // What the walk toward the finish came to this frame: its distance left, and whether it walked.
    void NoteLevelWalk(float distance, bool walked, double now, uint64_t frame);
    void DriveSoldier(engine::Runtime& runtime, engine::GameObject& body, double now);
    void DriveZombie(engine::Runtime& runtime, engine::GameObject& body, double now);
    // The flat menu and its store (see the top); nothing outside a menu. Whether the visit still has the
    // controls (false once it is done shopping in a menu with a level list, which the road's presses take).
    bool DriveMenu(engine::Runtime& runtime, double now);
    // Holds the trigger in pulses while `fire`, lets go otherwise.
    void Fire(engine::Runtime& runtime, bool fire, bool zombieSide, float hold, double now);
    void PressTrigger(engine::Runtime& runtime, bool zombieSide, double now);
    void LetGo(engine::Runtime& runtime, double now);
    void MaybeThrowGrenade(engine::Runtime& runtime, double now);
    // The nearest pickup on offer, minding the ones left alone; its object, or null.
    engine::GameObject* ChoosePickup(engine::Runtime& runtime, engine::Vector3 from, bool zombieSide,
                                     double now);
    void NoteWalkProgress(engine::GameObject* goal, float distance, double now);
    float NextGrenadeWait();

    engine::RandomBits random_;
    int chosenSide_;
    std::string scene_;  // the scene it last saw, and since when (unscaled)
    double sceneSince_ = 0;
    double lastPress_ = -1e9;
    std::optional<double> levelPanelSince_;  // since when a level's end panel shows (unscaled)
    // The walk toward a level's finish: the nearest it came and since when, the detour under way, and the
    // side of the next one.
    struct LevelWalk {
        float best = 0;
        double since = 0;
        std::optional<uint64_t> walkedInFrame;  // the last frame it walked toward the finish
        std::optional<engine::Vector3> detour;
        double detourUntil = 0;
        float side = 1;
    };
    LevelWalk levelWalk_;
    Side side_ = Side::None;
    engine::Ref<game::EnemyBase> enemy_;  // the enemy the soldier went for last
    Trigger trigger_;
    bool axesSet_ = false;  // it wrote the stick or the joystick and must zero them when done
    std::optional<double> nextGrenade_;
    int grenadesThrown_ = 0;
    // The pickup it is walking to, the nearest it came, and since when it has not come nearer.
    engine::ObjectRef goal_;
    float goalBest_ = 0;
    double goalSince_ = 0;
    std::map<uint64_t, double> ignoredUntil_;  // pickup objects by handle, until a time
    // The menu visit: its survival button, the clicks made in it and when the next may come.
    engine::ObjectRef menuPlayButton_;
    int menuClicks_ = 0;
    double nextMenuClick_ = 0;
};

}  // namespace tarnvale
