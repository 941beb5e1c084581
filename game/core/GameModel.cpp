/*
 * Keeps the player's lasting progress in the settings store and the running match in static
 * members. Each getter of a stored value asks the store anew; the setters go through PrefsHelper,
 * which commits at once or, while a PrefsChange is open, collects the writes until its Commit
 * stores them together. Reads do not see collected writes. ResetSession prepares a match from the
 * stored mission and armour, and the damage, healing, kill and enemy calls then work on that
 * state, some raising events for listeners.
 */
#include "core/GameModel.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <utility>

#include "combat/WeaponData.h"
#include "core/DeviceCheck.h"
#include "core/Sides.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace game {

namespace {

// The store of the running runtime; none outside one (reads then give defaults, writes fail).
engine::SettingsStore* Store() {
    // Looked up on every call, so no pointer to a store is kept beyond the runtime it came from.
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    return runtime ? &runtime->Settings() : nullptr;
}

int ReadInt(const std::string& key, int defaultValue) {
    auto* store = Store();
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

float ReadFloat(const std::string& key, float defaultValue) {
    auto* store = Store();
    return store ? store->GetFloat(key, defaultValue) : defaultValue;
}

// Only the integer 1 reads true.
bool ReadBool(const std::string& key, bool defaultValue = false) {
    return ReadInt(key, defaultValue ? 1 : 0) == 1;
}

bool ReportWrite(bool ok, const std::string& key) {
    if (!ok) engine::Log::Line("Could not store the setting " + key);
    return ok;
}

// Stored texts that named no member and have been reported, so a bad value read every frame is
// reported once, not every frame.
std::set<std::pair<std::string, std::string>>& ReportedBadTexts() {
    static std::set<std::pair<std::string, std::string>> reported;
    return reported;
}

// Asks for the member name with the default's name as the default text; a text that names no member
// (a store changed from outside) reads as the default member.
template <class E>
E ReadEnum(const std::string& key, E defaultValue) {
    auto* store = Store();
    if (!store) return defaultValue;
    // The default's name stands in for an absent key, so an absent setting parses to the default
    // and logs nothing.
    std::string text = store->GetString(key, MemberName(defaultValue));
    E value = defaultValue;
    if (ParseMember(text, value)) return value;
    // emplace tells whether the pair is new. Key and text count together, so a different bad text
    // under the same key is reported again.
    if (ReportedBadTexts().emplace(key, text).second)
        engine::Log::Error("The setting " + key + " holds \"" + text + "\", which names no " +
                           EnumMembers<E>::kTypeName + "; using " + MemberName(defaultValue));
    return defaultValue;
}

template <class E>
void WriteEnum(const std::string& key, E value) {
    // A value that names no member is stored as its number, which ReadEnum later reports and
    // replaces with the default.
    PrefsHelper::SetString(key, MemberName(value));
}

template <class E>
std::string ItemKey(const char* prefix, E item) {
    // No separator is added: "ARMOR_CONDITION" and ArmorB give ARMOR_CONDITIONArmorB. Getter and
    // setter must use the same prefix.
    return prefix + MemberName(item);
}

// The base armour of each armour type; the equipped armour's condition scales it at each reset.
float BaseArmor(ArmorType armor) {
    static constexpr std::array<float, 7> kBase = {0.0f, 0.15f, 0.25f, 0.45f, 0.65f, 0.85f, 1.0f};
    auto i = static_cast<int>(armor);
    // ArmorC has the value 3 and gives 0.45. The range check comes before the conversion to
    // size_t, so a negative value gives 0 and not a huge index.
    return i >= 0 && i < static_cast<int>(kBase.size()) ? kBase[static_cast<size_t>(i)] : 0.0f;
}

}  // namespace

// The store flavour this build was configured for (CMake option TARNVALE_AMAZON_BUILD).
constexpr bool kBuildIsAmazon = TARNVALE_AMAZON_BUILD != 0;
// A variable and not the constant itself, so it can be changed at run time; ResetProcessState puts
// the configured value back.
bool GameModel::isAmazonBuild = kBuildIsAmazon;

// ---- PrefsHelper ----

bool PrefsHelper::SetBool(const std::string& key, bool value) {
    return SetInt(key, value ? 1 : 0);
}

bool PrefsHelper::SetInt(const std::string& key, int value) {
    return Write(key, value);
}

bool PrefsHelper::SetFloat(const std::string& key, float value) {
    return Write(key, value);
}

bool PrefsHelper::SetString(const std::string& key, const std::string& value) {
    return Write(key, value);
}

bool PrefsHelper::Write(const std::string& key, engine::SettingsChange::Value value) {
    // True here means only that the write was collected. Whether it was stored is known from
    // PrefsChange::Commit.
    if (PrefsChange::open) {
        PrefsChange::open->change.Set(key, std::move(value));
        return true;
    }
    engine::SettingsChange change;
    change.Set(key, std::move(value));
    auto* store = Store();
    return ReportWrite(store && store->Commit(change), key);
}

// ---- PrefsChange ----

PrefsChange::PrefsChange() {
    assert(!open && "one PrefsChange at a time");
    // From here on every PrefsHelper write goes into this object, whichever code makes it.
    open = this;
}

PrefsChange::~PrefsChange() {
    // After Commit another PrefsChange may have opened, so only the object that is still the open
    // one clears the pointer. Writes that were not committed are dropped with the object.
    if (open == this) open = nullptr;
}

bool PrefsChange::Commit() {
    // Closed before storing, whatever the outcome: later PrefsHelper writes go straight to the
    // store again.
    if (open == this) open = nullptr;
    // Must come before the call to front() below, which needs at least one write.
    if (change.Empty()) return true;
    auto* store = Store();
    // The first key stands in as the refused one, so that the message has a name even when there
    // is no store to report one.
    std::string refused = change.Writes().front().key;
    if (store && store->Commit(change, &refused)) {
        change = {};
        return true;
    }
    std::string keys;
    for (const engine::SettingsChange::Write& w : change.Writes()) keys += (keys.empty() ? "" : ", ") + w.key;
    engine::Log::Line("Could not store the setting " + refused + "; nothing of the change of " + keys +
                      " was stored");
    // The writes are dropped after a failure too, so trying again means setting the values anew.
    change = {};
    return false;
}

// ---- stored settings ----

int GameModel::GetPlayerLevel() {
    // The default must not be 0, because AddXpForKill divides by the level.
    return ReadInt("LEVEL", 1);
}
void GameModel::SetPlayerLevel(int level) {
    PrefsHelper::SetInt("LEVEL", level);
}
float GameModel::GetXp() {
    return ReadFloat("XP", 0.0f);
}
void GameModel::SetXp(float xp) {
    PrefsHelper::SetFloat("XP", xp);
}
int GameModel::GetMission() {
    return ReadInt("MISSION", 1);
}
void GameModel::SetMission(int mission) {
    PrefsHelper::SetInt("MISSION", mission);
}
int GameModel::GetCoins() {
    return ReadInt("COINS", 0);
}
void GameModel::SetCoins(int coins) {
    PrefsHelper::SetInt("COINS", coins);
}
float GameModel::GetHighScore() {
    return ReadFloat("HIGH_SCORE", 0.0f);
}
void GameModel::SetHighScore(float seconds) {
    PrefsHelper::SetFloat("HIGH_SCORE", seconds);
}
int GameModel::GetLevelUnlocked() {
    return ReadInt("LEVEL_UNLOCKED", 1);
}
void GameModel::SetLevelUnlocked(int level) {
    PrefsHelper::SetInt("LEVEL_UNLOCKED", level);
}
int GameModel::GetZombiesKilled() {
    return ReadInt("ZOMBIES_KILLED", 0);
}
void GameModel::SetZombiesKilled(int count) {
    PrefsHelper::SetInt("ZOMBIES_KILLED", count);
}

bool GameModel::IsTutorialFinished() {
    return ReadBool("TUTORIAL_FINISHED");
}
void GameModel::SetTutorialFinished() {
    PrefsHelper::SetBool("TUTORIAL_FINISHED", true);
}
bool GameModel::IsEasyMode() {
    return ReadBool("EASY_MODE");
}
void GameModel::SetEasyMode(bool easy) {
    PrefsHelper::SetBool("EASY_MODE", easy);
}
bool GameModel::IsDifficultySet() {
    return ReadBool("DIFFICULTY_MODE_SET");
}
void GameModel::SetDifficultySet(bool set) {
    PrefsHelper::SetBool("DIFFICULTY_MODE_SET", set);
}
bool GameModel::IsInstallLogged() {
    return ReadBool("LOGGED_INSTALLED_APP");
}
void GameModel::SetInstallLogged(bool logged) {
    PrefsHelper::SetBool("LOGGED_INSTALLED_APP", logged);
}

int GameModel::GetAppLaunchCount() {
    return ReadInt("APP_LAUNCH_COUNT", 1);
}
void GameModel::SetAppLaunchCount(int count) {
    PrefsHelper::SetInt("APP_LAUNCH_COUNT", count);
}
int GameModel::GetComfortSetting() {
    // Getter and setter must keep this exact spelling; under another key an already stored value
    // would read as 0.
    return ReadInt("CONFORT_SETTING", 0);
}
void GameModel::SetComfortSetting(int setting) {
    PrefsHelper::SetInt("CONFORT_SETTING", setting);
}
bool GameModel::IsAntiAliasing() {
    return ReadBool("ANTI_ALIASING");
}
void GameModel::SetAntiAliasing(bool on) {
    PrefsHelper::SetBool("ANTI_ALIASING", on);
}
// Absent, the resolution may be lowered; a stored value other than 1 forbids it.
bool GameModel::IsLowerResolution() {
    return ReadBool("LOWER_RESOLUTION", true);
}
void GameModel::SetLowerResolution(bool allowed) {
    PrefsHelper::SetBool("LOWER_RESOLUTION", allowed);
}

WeaponType GameModel::GetActivePistol() {
    // Without a stored choice the player holds Pistol1, while the main weapon, armour and helmet
    // default to None.
    return ReadEnum("ACTIVE_PISTOL", WeaponType::Pistol1);
}
void GameModel::SetActivePistol(WeaponType weapon) {
    WriteEnum("ACTIVE_PISTOL", weapon);
}
WeaponType GameModel::GetActiveMainWeapon() {
    return ReadEnum("ACTIVE_MAINWEAPON", WeaponType::None);
}
void GameModel::SetActiveMainWeapon(WeaponType weapon) {
    WriteEnum("ACTIVE_MAINWEAPON", weapon);
}
ArmorType GameModel::GetActiveArmor() {
    return ReadEnum("ACTIVE_ARMOR", ArmorType::None);
}
void GameModel::SetActiveArmor(ArmorType armor) {
    WriteEnum("ACTIVE_ARMOR", armor);
}
HelmetType GameModel::GetActiveHelmet() {
    return ReadEnum("ACTIVE_HELMET", HelmetType::None);
}
void GameModel::SetActiveHelmet(HelmetType helmet) {
    WriteEnum("ACTIVE_HELMET", helmet);
}

bool GameModel::IsWeaponPurchased(WeaponType weapon) {
    return ReadBool(ItemKey("WEAPON_PURCHASED", weapon));
}
void GameModel::SetWeaponPurchased(WeaponType weapon) {
    // Purchases are only ever set to true here; there is no call that takes one back.
    PrefsHelper::SetBool(ItemKey("WEAPON_PURCHASED", weapon), true);
}
bool GameModel::IsArmorPurchased(ArmorType armor) {
    return ReadBool(ItemKey("ARMOR_PURCHASED", armor));
}
void GameModel::SetArmorPurchased(ArmorType armor) {
    PrefsHelper::SetBool(ItemKey("ARMOR_PURCHASED", armor), true);
}
bool GameModel::IsHelmetPurchased(HelmetType helmet) {
    return ReadBool(ItemKey("HELMET_PURCHASED", helmet));
}
void GameModel::SetHelmetPurchased(HelmetType helmet) {
    PrefsHelper::SetBool(ItemKey("HELMET_PURCHASED", helmet), true);
}

float GameModel::GetArmorCondition(ArmorType armor) {
    // Armour with no stored condition counts as 1, so its full base value applies.
    return ReadFloat(ItemKey("ARMOR_CONDITION", armor), 1.0f);
}
void GameModel::SetArmorCondition(ArmorType armor, float condition) {
    PrefsHelper::SetFloat(ItemKey("ARMOR_CONDITION", armor), condition);
}
float GameModel::GetGunCondition(WeaponType weapon) {
    return ReadFloat(ItemKey("GUN_CONDITION", weapon), 1.0f);
}
void GameModel::SetGunCondition(WeaponType weapon, float condition) {
    PrefsHelper::SetFloat(ItemKey("GUN_CONDITION", weapon), condition);
}
float GameModel::GetWeaponAmmo(WeaponType weapon) {
    return ReadFloat(ItemKey("WEAPON_AMMO", weapon), 1.0f);
}
void GameModel::SetWeaponAmmo(WeaponType weapon, float fill) {
    PrefsHelper::SetFloat(ItemKey("WEAPON_AMMO", weapon), fill);
}

std::string GameModel::GetDifficultyName() {
    return IsEasyMode() ? "Easy" : "Hard";
}

// ---- match state ----

void GameModel::ResetSession() {
    currentWeapon = WeaponType::None;
    armorWasHit = false;
    health = 1;
    armor = 0;
    grenades = 0;
    // The product in single precision: mission 10 gives 8, mission 15 gives 11.
    float scaledMission = static_cast<float>(GetMission()) * 0.7f;
    // The cut-off fraction makes single precision matter: for mission 10 the float product rounds
    // to exactly 7, while 0.7f widened to double would give just under 7 and one enemy fewer.
    // Mission 1 gives 1.
    maxEnemies = static_cast<int>(scaledMission) + 1;
    inflectionPoints.emplace();
    ArmorType equipped = GetActiveArmor();
    blueSpawned = 0;
    redSpawned = 0;
    armor = BaseArmor(equipped);
    // ArmorD with a condition of 0.5 starts at 0.65 * 0.5 = 0.325; with no armour equipped the
    // result is 0.
    armor = armor * GetArmorCondition(equipped);
    SetFood(1);
    timeSurvived = 0;
    kills = 0;
    isNewHighScore = false;
    // Leaves an empty list, so an enemy registered before the reset is no longer in it. The reset
    // has to run before enemies register.
    enemies.emplace();
    lastFeedTime = 0;

    // A team match under way keeps its scores, clock and counts across restarts of the arena.
    if (teamMatchStarted) return;
    redScore = engine::Random::Range(3, 17);
    blueScore = engine::Random::Range(3, 17);
    teamMatchTimeLeft = static_cast<float>(engine::Random::Range(30, 60));
    // Makes later resets return above, until the flag is cleared, before they draw new scores and
    // a new clock.
    teamMatchStarted = true;
    teamAlive.emplace(std::array<int, kTeamCount>{0, 0, 0});
    // After a team victory the next match opens at 0 to 0.
    if (teamMatchReset) {
        redScore = 0;
        blueScore = 0;
        kills = 0;
        // Unlike kills, which every reset clears, stickmenKills is cleared by ResetSession only
        // here.
        stickmenKills = 0;
        teamMatchReset = false;
    }
}

void GameModel::DamagePlayer(float damage) {
    // The coin is flipped only while there is armour to take the hit.
    if (armor > 0 && engine::Random::Value() > 0.5f) {
        armorWasHit = true;
        // The armour takes the whole hit and nothing spills over to health. With 0.1 left and
        // damage of 0.3 it ends at -0.2, which counts as no armour at the next hit.
        armor -= damage;
    } else {
        // The loss is a share of the present health: at health 0.5, damage of 0.2 costs 0.1. The
        // floor of 0.008 lets repeated hits bring health to zero, which a pure share would only
        // approach.
        float loss = std::clamp(health * damage, 0.008f, 1.0f);
        health -= loss;
    }
    // Raised for hits on armour as well, and after the change, so that listeners read the new
    // values.
    RaiseHealthLost(true);
}

void GameModel::ReduceHealth(float amount) {
    // Raises no event; DrainHealth makes the same change and announces it with false, where a hit
    // passes true.
    health -= amount;
}

void GameModel::DrainHealth(float amount) {
    health -= amount;
    RaiseHealthLost(false);
}

void GameModel::Heal(float amount) {
    health += amount;
    // Capped at the top only, and no event is raised.
    if (health > 1) health = 1;
}

void GameModel::SetFood(float value) {
    food = value;
    // Only the upper end is limited; a negative value is kept as given.
    if (food > 1) food = 1;
}

void GameModel::AddKill() {
    kills += 1;
    // Raised after the count, so listeners already see the new total.
    enemyKilled.Raise();
}

void GameModel::AddXpForKill() {
    float r = engine::Random::Value();
    // At level 2 a draw of 0.8 adds 0.8 * 0.5 / 2 = 0.2. The check below reads the sum back from
    // the store, so it relies on the write having been committed.
    SetXp(GetXp() + r * 0.5f / static_cast<float>(GetPlayerLevel()));
    // Past 1 the level rises; the experience above 1 is dropped, not carried over.
    if (GetXp() > 1) {
        SetXp(0);
        SetPlayerLevel(GetPlayerLevel() + 1);
    }
}

void GameModel::RegisterEnemy(engine::Ref<EnemyBase> enemy) {
    // The list may not exist yet before the first ResetSession. Duplicates are not filtered: an
    // enemy registered twice must be unregistered twice.
    if (!enemies) enemies.emplace();
    enemies->push_back(enemy);
}

void GameModel::UnregisterEnemy(engine::Ref<EnemyBase> enemy) {
    if (!enemies) enemies.emplace();
    auto it = std::find(enemies->begin(), enemies->end(), enemy);
    // An enemy not in the list is ignored; erasing at end() would be undefined.
    if (it != enemies->end()) enemies->erase(it);
}

void GameModel::ClearEnemies() {
    enemies.emplace();
}

void GameModel::PruneDeadEnemies() {
    if (!enemies) {
        enemies.emplace();
        return;
    }
    // A destroyed enemy's handle no longer resolves; the full enemy type is not needed to see that.
    std::erase_if(*enemies, [](const engine::Ref<EnemyBase>& e) {
        return engine::HandleTable::Resolve(e.Id()) == nullptr;
    });
}

void GameModel::SetWeapon(WeaponType weapon) {
    // Listeners read the new weapon from the argument: `ammo` and `currentWeapon` are not yet set.
    weaponChanged.Raise(weapon);
    // For kTeamZombie the ammo keeps its old value.
    if (team != kTeamZombie) ammo = static_cast<float>(WeaponData::ammoCapacity[weapon]);
}

std::string GameModel::GetVersionText() {
    // The suffix follows directly, so a version of 1.2 reads 1.2GooglePlay.
    return version + (isAmazonBuild ? "Amazon" : "GooglePlay");
}

// Puts the static state back to its process-start values, so a new static member needs its line
// here too. Health goes to 0, not 1; ResetSession is what fills it. Stored settings are left
// alone.
void GameModel::ResetProcessState() {
    backgroundType = BackgroundType::A;
    currentWeapon = WeaponType::None;
    health = 0;
    armor = 0;
    food = 0;
    ammo = 0;
    player.Reset();
    zombiePlayer.Reset();
    kills = 0;
    isNewHighScore = false;
    launchLogged = false;
    playingLevel = 0;
    isAmazonBuild = kBuildIsAmazon;
    LevelIndex = 10;
    // No list at all, unlike ClearEnemies, which leaves an empty one; the enemy calls create it
    // when needed.
    enemies.reset();
    spawnCounter = 0;
    team = kTeamBlue;
    redScore = 0;
    blueScore = 0;
    teamMatchStarted = false;
    teamMatchTimeLeft = 0;
    teamAlive.reset();
    teamMatchReset = false;
    lastFeedTime = 0;
    armorWasHit = false;
    blueSpawned = 0;
    redSpawned = 0;
    grenades = 0;
    inflectionPoints.reset();
    teamMatchesPlayed = 0;
    playerTransform.Reset();
    backToPolicy = false;
    stickmenKills = 0;
    timeSurvived = 0;
    maxEnemies = 0;
    menuCamera.Reset();
    // This flag belongs to DeviceCheck, but it also lasts for the process and so is reset with the
    // rest.
    DeviceCheck::IsOculusGo = false;

    // Components that are still alive lose their subscriptions as well and must subscribe again to
    // hear later raises.
    weaponChanged.Clear();
    playerHit.Clear();
    healthLost.Clear();
    enemyKilled.Clear();
    playerDied.Clear();
    levelFinished.Clear();
    duzoriraKilled.Clear();
    zombieKilled.Clear();
    friendlySpeech.Clear();
    settingsChanged.Clear();

    // A bad text that was already reported is logged again at its next read.
    ReportedBadTexts().clear();
}

}  // namespace game
