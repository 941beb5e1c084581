// The game model: the static store that every component shares. It has no instances and three faces:
//
//  * Stored settings. All progress, purchases, equipment choices and options that outlive the process
//    have one getter and one setter each here, on top of the runtime's settings store. No cache: each
//    read asks the store, each write goes through at once. Booleans are the integers 1 and 0 (only 1
//    reads true); enumerations are stored by member name, and a stored text that names no member reads
//    as the key's default member. Per-item keys are a prefix followed directly by the member name
//    ("WEAPON_PURCHASED" + "Ak47"). A write that fails changes nothing, writes one debug line naming the
//    key and never throws; the game carries on with the old value. Writes that belong together (a
//    purchase, a repair) are made inside a PrefsChange, which stores them all or none.
//  * Match state: plain static fields that components read and change directly, plus the few rules that
//    more than one component relies on (the reset at each match start, player damage, experience).
//  * Events: the ten static events (see GameEvents.h for how listeners compare).
//
// References to scene objects are weak handles that test empty once their target is destroyed. The
// enemy and player types are forward-declared: a handle to them can be stored and compared here, and
// code that knows the full type calls Get().
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/GameEvents.h"
#include "core/Sides.h"
#include "engine/Handle.h"
#include "engine/Settings.h"

namespace game {

class EnemyBase;
class DuzoriraController;
class DuzoriraControllerZombie;

// The guarded writes under the game model's setters: each returns false when the store refused the
// write, after one debug line naming the key.
class PrefsHelper {
  public:
    PrefsHelper() = delete;

    // Writes 1 for true, 0 for false.
    static bool SetBool(const std::string& key, bool value);
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);

  private:
    static bool Write(const std::string& key, engine::SettingsChange::Value value);
};

// Setter calls that must land together: while a PrefsChange is open, the game model's setters collect
// their writes in it instead of storing them (and report success), and Commit stores them in one store
// change, all or none. Reads in between still see the stored values, not the collected ones. One change
// is open at a time; one dropped without Commit stores nothing.
class PrefsChange {
  public:
    PrefsChange();
    ~PrefsChange();
    PrefsChange(const PrefsChange&) = delete;
    PrefsChange& operator=(const PrefsChange&) = delete;

    // Stores the collected writes together and closes the change. When the store refuses, nothing of
    // it is stored, one debug line names the refused key and the keys of the change, and the result
    // is false.
    bool Commit();

  private:
    friend class PrefsHelper;
    static inline PrefsChange* open = nullptr;
    engine::SettingsChange change;
};

class GameModel {
  public:
    GameModel() = delete;

    // ---- stored settings ----
    static int GetPlayerLevel();  // "LEVEL", default 1
    static void SetPlayerLevel(int level);
    static float GetXp();  // "XP", default 0: progress toward the next level, 0 to 1
    static void SetXp(float xp);
    static int GetMission();  // "MISSION", default 1
    static void SetMission(int mission);
    static int GetCoins();  // "COINS", default 0
    static void SetCoins(int coins);
    static float GetHighScore();  // "HIGH_SCORE", default 0: the longest time survived, in seconds
    static void SetHighScore(float seconds);
    static int GetLevelUnlocked();  // "LEVEL_UNLOCKED", default 1
    static void SetLevelUnlocked(int level);
    static int GetZombiesKilled();  // "ZOMBIES_KILLED", default 0
    static void SetZombiesKilled(int count);
    static bool IsTutorialFinished();   // "TUTORIAL_FINISHED", default false
    static void SetTutorialFinished();  // write-once: always writes true
    static bool IsEasyMode();           // "EASY_MODE", default false
    static void SetEasyMode(bool easy);
    static bool IsDifficultySet();  // "DIFFICULTY_MODE_SET", default false
    static void SetDifficultySet(bool set);
    static bool IsInstallLogged();  // "LOGGED_INSTALLED_APP", default false
    static void SetInstallLogged(bool logged);
    static int GetAppLaunchCount();  // "APP_LAUNCH_COUNT", default 1
    static void SetAppLaunchCount(int count);
    static int GetComfortSetting();  // "CONFORT_SETTING", default 0
    static void SetComfortSetting(int setting);
    static bool IsAntiAliasing();  // "ANTI_ALIASING", default false
    static void SetAntiAliasing(bool on);
    static bool IsLowerResolution();  // "LOWER_RESOLUTION", default true
    static void SetLowerResolution(bool allowed);
    static WeaponType GetActivePistol();  // "ACTIVE_PISTOL", default Pistol1
    static void SetActivePistol(WeaponType weapon);
    static WeaponType GetActiveMainWeapon();  // "ACTIVE_MAINWEAPON", default None
    static void SetActiveMainWeapon(WeaponType weapon);
    static ArmorType GetActiveArmor();  // "ACTIVE_ARMOR", default None
    static void SetActiveArmor(ArmorType armor);
    static HelmetType GetActiveHelmet();  // "ACTIVE_HELMET", default None
    static void SetActiveHelmet(HelmetType helmet);
    // Purchases are write-once: the setters always write true.
    static bool IsWeaponPurchased(WeaponType weapon);  // "WEAPON_PURCHASED" + name, default false
    static void SetWeaponPurchased(WeaponType weapon);
    static bool IsArmorPurchased(ArmorType armor);  // "ARMOR_PURCHASED" + name, default false
    static void SetArmorPurchased(ArmorType armor);
    static bool IsHelmetPurchased(HelmetType helmet);  // "HELMET_PURCHASED" + name, default false
    static void SetHelmetPurchased(HelmetType helmet);
    static float GetArmorCondition(ArmorType armor);  // "ARMOR_CONDITION" + name, default 1 (as new)
    static void SetArmorCondition(ArmorType armor, float condition);
    static float GetGunCondition(WeaponType weapon);  // "GUN_CONDITION" + name, default 1 (as new)
    static void SetGunCondition(WeaponType weapon, float condition);
    static float GetWeaponAmmo(WeaponType weapon);  // "WEAPON_AMMO" + name, default 1 (full)
    static void SetWeaponAmmo(WeaponType weapon, float fill);
    // "Easy" when IsEasyMode, else "Hard".
    static std::string GetDifficultyName();

    // ---- match state (initial values are those of a new process) ----
    static inline BackgroundType backgroundType = BackgroundType::A;
    // Written by the callers of SetWeapon right after the call.
    static inline WeaponType currentWeapon = WeaponType::None;
    // 1 = full; no lower bound: the player controllers end the player below 0.
    static inline float health = 0;
    static inline float armor = 0;  // may fall below 0 by absorbed hits
    static inline float food = 0;
    static inline float ammo = 0;
    static inline engine::Ref<DuzoriraController> player;
    static inline engine::Ref<DuzoriraControllerZombie> zombiePlayer;
    static inline int kills = 0;
    static inline bool isNewHighScore = false;
    static inline bool launchLogged = false;
    static inline int playingLevel = 0;
    // The store flavour of the build (the build option TARNVALE_AMAZON_BUILD); nothing in the game writes
    // it, and a process reset restores the build's value.
    static bool isAmazonBuild;
    static inline int LevelIndex = 10;
    static constexpr int LevelIndexMax = 15;
    // The live enemies; none until first used or reset. Entries whose enemy was destroyed test empty.
    static inline std::optional<std::vector<engine::Ref<EnemyBase>>> enemies;
    static inline const std::string version = "v1.06 ";  // with the trailing blank the log lines rely on
    static inline int spawnCounter = 0;
    static inline int team = kTeamBlue;  // one of the sides in Sides.h
    static inline int redScore = 0;
    static inline int blueScore = 0;
    static inline bool teamMatchStarted = false;
    static inline float teamMatchTimeLeft = 0;
    // Living gun stickmen per side, indexed by team; none until a team match starts.
    static inline std::optional<std::array<int, kTeamCount>> teamAlive;
    static inline bool teamMatchReset = false;
    static inline float lastFeedTime = 0;
    static inline bool armorWasHit = false;
    static inline int blueSpawned = 0;
    static inline int redSpawned = 0;
    static inline int grenades = 0;
    // Way points (their scene objects); none until the first ResetSession.
    static inline std::optional<std::vector<engine::ObjectRef>> inflectionPoints;
    static inline int teamMatchesPlayed = 0;
    static inline engine::ObjectRef playerTransform;  // the soldier player's front point
    static inline bool backToPolicy = false;
    static inline int stickmenKills = 0;  // counts on across matches until a team-match reset
    static inline float timeSurvived = 0;
    static inline int maxEnemies = 0;
    // The menu camera shown last (its object); no game reset touches it.
    static inline engine::ObjectRef menuCamera;

    // ---- match operations ----
    // The reset at the start of every match (arena and levels). A team match under way keeps its
    // scores, clock and counts; a new one opens at random scores, or at 0 to 0 after a team victory.
    static void ResetSession();
    // The player-damage rule: armour may take the whole hit on a coin flip, otherwise health loses
    // health x damage, at least 0.008 and at most 1. Raises healthLost with true either way.
    static void DamagePlayer(float damage);
    static void ReduceHealth(float amount);  // no event
    static void DrainHealth(float amount);   // raises healthLost with false
    static void Heal(float amount);          // up to 1
    static float GetHealth() { return health; }
    static float GetArmor() { return armor; }
    static void SetArmor(float value) { armor = value; }
    static float GetFood() { return food; }
    static void SetFood(float value);  // at most 1
    // Counts the kill, then raises enemyKilled.
    static void AddKill();
    // Experience for a kill: up to 0.5 / level; past 1 the level rises and the experience restarts at 0.
    static void AddXpForKill();
    static void RegisterEnemy(engine::Ref<EnemyBase> enemy);    // appended, duplicates allowed
    static void UnregisterEnemy(engine::Ref<EnemyBase> enemy);  // the first occurrence
    static void ClearEnemies();
    // Drops every entry whose enemy has been destroyed (or that names none), keeping the order.
    static void PruneDeadEnemies();
    static bool AreHostile(int teamA, int teamB) { return teamA != teamB; }
    // Raises weaponChanged with the weapon, then fills `ammo` from the weapon's capacity unless the
    // player is on the zombie side. Does not write `currentWeapon`: the caller does, right after.
    static void SetWeapon(WeaponType weapon);
    // `version` followed by the store flavour: "v1.06 GooglePlay".
    static std::string GetVersionText();

    // ---- analytics lines (written in AnalyticsTracker.cpp) ----
    // "Log event = " + version + " ( " + difficulty + " ) " + name
    static void LogEvent(const std::string& eventName);
    // The same line as LogEvent; the parameters are not written.
    static void LogEventWithParams(const std::string& eventName,
                                   const std::map<std::string, std::string>& parameters);
    // "Log event start= " + version + " ( " + difficulty + " ) " + name
    static void LogTimedEventStart(const std::string& eventName);
    // "Log event end = " + version + " ( " + difficulty + " ) " + name
    static void LogTimedEventEnd(const std::string& eventName);

    // ---- events ----
    static void SubscribeWeaponChanged(const WeaponEvent& listener) { weaponChanged.Subscribe(listener); }
    static void UnsubscribeWeaponChanged(const WeaponEvent& listener) { weaponChanged.Unsubscribe(listener); }
    static void SubscribePlayerHit(const PlainEvent& listener) { playerHit.Subscribe(listener); }
    static void UnsubscribePlayerHit(const PlainEvent& listener) { playerHit.Unsubscribe(listener); }
    static void RaisePlayerHit() { playerHit.Raise(); }
    static void SubscribeHealthLost(const BoolEvent& listener) { healthLost.Subscribe(listener); }
    static void UnsubscribeHealthLost(const BoolEvent& listener) { healthLost.Unsubscribe(listener); }
    static void RaiseHealthLost(bool hit) { healthLost.Raise(hit); }
    static void SubscribeEnemyKilled(const PlainEvent& listener) { enemyKilled.Subscribe(listener); }
    static void UnsubscribeEnemyKilled(const PlainEvent& listener) { enemyKilled.Unsubscribe(listener); }
    static void SubscribePlayerDied(const PlainEvent& listener) { playerDied.Subscribe(listener); }
    static void UnsubscribePlayerDied(const PlainEvent& listener) { playerDied.Unsubscribe(listener); }
    static void RaisePlayerDied() { playerDied.Raise(); }
    static void SubscribeLevelFinished(const PlainEvent& listener) { levelFinished.Subscribe(listener); }
    static void UnsubscribeLevelFinished(const PlainEvent& listener) { levelFinished.Unsubscribe(listener); }
    static void RaiseLevelFinished() { levelFinished.Raise(); }
    static void SubscribeDuzoriraKilled(const PlainEvent& listener) { duzoriraKilled.Subscribe(listener); }
    static void UnsubscribeDuzoriraKilled(const PlainEvent& listener) {
        duzoriraKilled.Unsubscribe(listener);
    }
    static void RaiseDuzoriraKilled() { duzoriraKilled.Raise(); }
    static void SubscribeZombieKilled(const PlainEvent& listener) { zombieKilled.Subscribe(listener); }
    static void UnsubscribeZombieKilled(const PlainEvent& listener) { zombieKilled.Unsubscribe(listener); }
    static void RaiseZombieKilled() { zombieKilled.Raise(); }
    static void SubscribeFriendlySpeech(const PlainEvent& listener) { friendlySpeech.Subscribe(listener); }
    static void UnsubscribeFriendlySpeech(const PlainEvent& listener) {
        friendlySpeech.Unsubscribe(listener);
    }
    static void RaiseFriendlySpeech() { friendlySpeech.Raise(); }
    static void SubscribeSettingsChanged(const PlainEvent& listener) { settingsChanged.Subscribe(listener); }
    static void UnsubscribeSettingsChanged(const PlainEvent& listener) {
        settingsChanged.Unsubscribe(listener);
    }
    static void RaiseSettingsChanged() { settingsChanged.Raise(); }

    // Every field and event back to the values of a new process (tests call it in set-up).
    static void ResetProcessState();

  private:
    static inline GameEvent<WeaponType> weaponChanged;
    static inline GameEvent<> playerHit;
    static inline GameEvent<bool> healthLost;
    static inline GameEvent<> enemyKilled;
    static inline GameEvent<> playerDied;
    static inline GameEvent<> levelFinished;
    static inline GameEvent<> duzoriraKilled;
    static inline GameEvent<> zombieKilled;
    static inline GameEvent<> friendlySpeech;
    static inline GameEvent<> settingsChanged;
};

}  // namespace game
