// Stored settings from the input: a store filled with keys (mostly the game's own), types and values, then
// every reader of the game model and the texts the menus build from them. A store changed from outside (an
// old version, a hand edit) must read as defaults, never end the game.
#include <fuzzer/FuzzedDataProvider.h>

#include <limits>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/GameEnums.h"
#include "core/NumberText.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "ui/RepairPanels.h"
#include "ui/ResultScreens.h"

namespace {

// The list is built on the first call and kept for the life of the process, so later inputs reuse
// it. The fuzz target picks keys by their index here: adding, removing or moving an entry makes a
// saved input write to other keys than before.
const std::vector<std::string>& GameKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {"LEVEL",
                                      "XP",
                                      "MISSION",
                                      "COINS",
                                      "HIGH_SCORE",
                                      "LEVEL_UNLOCKED",
                                      "ZOMBIES_KILLED",
                                      "TUTORIAL_FINISHED",
                                      "EASY_MODE",
                                      "DIFFICULTY_MODE_SET",
                                      "LOGGED_INSTALLED_APP",
                                      "APP_LAUNCH_COUNT",
                                      "CONFORT_SETTING",
                                      "ANTI_ALIASING",
                                      "LOWER_RESOLUTION",
                                      "ACTIVE_PISTOL",
                                      "ACTIVE_MAINWEAPON",
                                      "ACTIVE_ARMOR",
                                      "ACTIVE_HELMET"};
        // A per-item key is the prefix and the member's name with nothing between them. Walking
        // the enum's own list means a new weapon gets its three keys here without a change to this
        // code.
        for (const auto& [name, value] : game::EnumMembers<game::WeaponType>::List())
            for (const char* prefix : {"WEAPON_PURCHASED", "GUN_CONDITION", "WEAPON_AMMO"})
                k.push_back(prefix + name);
        for (const auto& [name, value] : game::EnumMembers<game::ArmorType>::List())
            for (const char* prefix : {"ARMOR_PURCHASED", "ARMOR_CONDITION"}) k.push_back(prefix + name);
        for (const auto& [name, value] : game::EnumMembers<game::HelmetType>::List())
            k.push_back("HELMET_PURCHASED" + name);
        return k;
    }();
    return keys;
}

// ConsumeFloatingPoint only yields finite numbers, so NaN and the infinities need cases of their
// own. The two largest finite values are there because fuzzed bytes rarely hit them exactly. A
// draw of 0 gives NaN; a draw of 5 falls through to an ordinary number.
float AnyFloat(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return -std::numeric_limits<float>::infinity();
        case 3:
            return std::numeric_limits<float>::max();
        case 4:
            return -std::numeric_limits<float>::max();
        default:
            return in.ConsumeFloatingPoint<float>();
    }
}

// E appears in no parameter, so a call must name it, as in ReadEach<game::WeaponType>. The listed
// number is cast back, so the reader is called with declared members only.
template <class E>
void ReadEach(auto read) {
    for (const auto& [name, value] : game::EnumMembers<E>::List()) read(static_cast<E>(value));
}

}  // namespace

// All writes come first and all reads after, so a reader sees the state left by the whole
// sequence: a key may have been set several times, in different types, or deleted again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // Locals are destroyed in reverse order: the runtime goes first, then the game state is reset,
    // and the log capture ends last.
    engine::LogCapture quiet;
    fuzz::FreshGameState fresh;
    engine::Runtime runtime(fuzz::Types());
    engine::SettingsStore& store = runtime.Settings();
    // Each round takes at least one byte, so the loop ends. Input that runs out within a round
    // still gives a complete write, as the provider then returns the lowest value of a range: a
    // single last byte of 1 picks the game's keys, then index 0 (LEVEL), then case 0, and stores
    // the smallest int.
    while (in.remaining_bytes() > 0) {
        const std::string key = in.ConsumeBool()
                                    ? GameKeys()[in.ConsumeIntegralInRange<size_t>(0, GameKeys().size() - 1)]
                                    : in.ConsumeRandomLengthString(32);
        // The type is drawn without regard to the key, so COINS may end up holding a text or a
        // NaN.
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0:
                store.SetInt(key, in.ConsumeIntegral<int>());
                break;
            case 1:
                store.SetFloat(key, AnyFloat(in));
                break;
            case 2:
                store.SetString(key, in.ConsumeRandomLengthString(32));
                break;
            default:
                store.DeleteKey(key);
                break;
        }
    }

    using game::GameModel;
    std::string sink =
        game::NumberText::Whole(GameModel::GetPlayerLevel()) +
        game::NumberText::OneDecimal(GameModel::GetXp()) + game::NumberText::Whole(GameModel::GetMission()) +
        game::NumberText::Whole(GameModel::GetCoins()) + game::TopScoreText(GameModel::GetHighScore()) +
        game::SecondsSurvivedText(GameModel::GetHighScore()) +
        game::PlayLevelsText(GameModel::GetLevelUnlocked()) +
        game::NumberText::Whole(GameModel::GetZombiesKilled()) +
        game::NumberText::Whole(GameModel::GetAppLaunchCount()) +
        game::NumberText::Whole(GameModel::GetComfortSetting()) + GameModel::GetDifficultyName();
    (void)GameModel::IsTutorialFinished();
    (void)GameModel::IsEasyMode();
    (void)GameModel::IsDifficultySet();
    (void)GameModel::IsInstallLogged();
    (void)GameModel::IsAntiAliasing();
    (void)GameModel::IsLowerResolution();
    // The stored number behind an active item need not belong to any member, so whatever these
    // getters return is also passed through the name lookup.
    sink += game::MemberName(GameModel::GetActivePistol()) +
            game::MemberName(GameModel::GetActiveMainWeapon()) +
            game::MemberName(GameModel::GetActiveArmor()) + game::MemberName(GameModel::GetActiveHelmet());
    // What the repair panels show and charge for a stored share: any float at all must give a text and a
    // price from 0 to 100.
    auto panel = [&](float stored) {
        const int price = game::RepairPanel::Price(stored);
        // There is no test framework here to record a failure; the trap ends the process, which
        // libFuzzer reports together with the input. Prices of 0 and 100 pass, -1 and 101 do not.
        if (price < 0 || price > 100) __builtin_trap();
        sink += game::RepairPanel::PercentText(stored) + game::NumberText::Whole(price);
    };
    ReadEach<game::WeaponType>([&](game::WeaponType w) {
        (void)GameModel::IsWeaponPurchased(w);
        // The share becomes a percentage, 0.5 turning into 50. A huge finite share can overflow to
        // infinity in this multiplication, so the formatter may meet values that were never
        // stored.
        sink += game::NumberText::TwoDigits(GameModel::GetGunCondition(w) * 100) +
                game::NumberText::TwoDigits(GameModel::GetWeaponAmmo(w) * 100);
        panel(GameModel::GetGunCondition(w));
        panel(GameModel::GetWeaponAmmo(w));
    });
    ReadEach<game::ArmorType>([&](game::ArmorType a) {
        (void)GameModel::IsArmorPurchased(a);
        sink += game::NumberText::TwoDigits(GameModel::GetArmorCondition(a) * 100);
        panel(GameModel::GetArmorCondition(a));
    });
    ReadEach<game::HelmetType>([&](game::HelmetType h) { (void)GameModel::IsHelmetPurchased(h); });
    return sink.empty();  // never: keeps the texts from being optimised away
}
