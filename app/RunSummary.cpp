/*
 * Turns what happens during a run into a summary that can be printed as text or written as JSON.
 * The recorder gathers it in two ways: event handlers count deaths, kills and purchases as they
 * are raised, and a look after each frame works out coins spent, survival runs, levels and match
 * results from the state of the game. Begin takes the starting values the later differences rest
 * on, AfterFrame must follow every step, and Finish closes what is still open and fills in the
 * final values. The handlers have no object of their own and reach the recorder through the shared
 * current_ pointer.
 */
#include "RunSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/GameEvents.h"
#include "core/GameModel.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "ui/GameUIViewLevels.h"
#include "ui/ResultScreens.h"

namespace tarnvale {

namespace {

// Rounds to three decimals so the JSON numbers stay short: 12.34567 becomes 12346 / 1000, which is
// 12.346. Halves go away from zero.
double Round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// Fixed number of decimals, trailing zeros kept: 3.5 with 2 decimals gives "3.50". snprintf is
// bounded by the buffer, so a very long number would be cut, not overrun it.
std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Weapons, armours and helmets owned now, by their stored purchased flags.
int OwnedItems() {
    int owned = 0;
    for (const auto& [name, value] : game::EnumMembers<game::WeaponType>::List())
        owned += game::GameModel::IsWeaponPurchased(static_cast<game::WeaponType>(value)) ? 1 : 0;
    for (const auto& [name, value] : game::EnumMembers<game::ArmorType>::List())
        owned += game::GameModel::IsArmorPurchased(static_cast<game::ArmorType>(value)) ? 1 : 0;
    for (const auto& [name, value] : game::EnumMembers<game::HelmetType>::List())
        owned += game::GameModel::IsHelmetPurchased(static_cast<game::HelmetType>(value)) ? 1 : 0;
    return owned;
}

// A reference that resolves to no object counts as not shown, so callers can pass references that
// are unset or whose object is gone.
bool Shown(const engine::ObjectRef& object) {
    const engine::GameObject* o = object.Get();
    return o && o->ActiveInHierarchy();
}

// The winner line a victory screen shows; empty while it shows none.
std::string WinnerShown(const game::TeamVictoryUI& screen) {
    // The first line found active decides, in the order blue, red, draw.
    if (Shown(screen._textBlueWins)) return "blue";
    if (Shown(screen._textRedWins)) return "red";
    if (Shown(screen._textDraw)) return "draw";
    return {};
}

// The stored keys the summary reports, with the default the game reads for each.
constexpr std::pair<const char*, int> kStoredKeys[] = {
    {"AGREED_START_POLICY", 0}, {"AGREED_POLICY", 0}, {"OPT_OUT_TOGGLE", 0},   {"TUTORIAL_FINISHED", 0},
    {"CONFORT_SETTING", 0},     {"ANTI_ALIASING", 0}, {"LOWER_RESOLUTION", 1},
};

}  // namespace

// ---- the summary ----

std::string RunSummary::Text() const {
    // Reads the fields only, so it can be called repeatedly. Times are given to 2 decimals here
    // but to 3 in JsonText.
    std::ostringstream out;
    out << "summary\n";
    out << "  scenes visited: ";
    for (size_t i = 0; i < scenesVisited.size(); ++i) out << (i ? ", " : "") << scenesVisited[i];
    out << (scenesVisited.empty() ? "none\n" : "\n");
    out << "  time survived: longest " << Fixed(longestSurvived, 2) << " s, total " << Fixed(totalSurvived, 2)
        << " s\n";
    out << "  deaths: " << deaths << "\n";
    out << "  kills: " << kills << " (stickmen " << stickmenKills << ", zombies " << zombieKills << ")\n";
    out << "  coins: " << coins << " (gained " << coinsGained << ")\n";
    out << "  store: coins spent " << coinsSpent << ", items bought " << itemsBought << "\n";
    out << "  level: " << level << ", experience " << Fixed(xp, 3) << "\n";
    out << "  mission: " << mission << "\n";
    out << "  team match: red " << redScore << ", blue " << blueScore << ", result " << result
        << ", matches played " << matchesPlayed << "\n";
    for (size_t i = 0; i < matches.size(); ++i)
        out << "    match " << i + 1 << ": red " << matches[i].red << ", blue " << matches[i].blue << ", "
            << matches[i].winner << "\n";
    // The same test as in JsonText, so both forms mention levels for the same runs.
    if (!levels.empty()) {
        out << "  levels: unlocked " << levelUnlocked << "\n";
        for (const LevelPlayed& l : levels)
            out << "    level " << l.level << ": " << l.result << ", " << Fixed(l.seconds, 2) << " s, kills "
                << l.kills << "\n";
    }
    out << "  stored:";
    for (const auto& [key, value] : storedKeys) out << " " << key << " " << value;
    out << (storedKeys.empty() ? " none\n" : "\n");
    out << "  frames: " << frames << ", simulated seconds: " << Fixed(seconds, 2) << "\n";
    return out.str();
}

// The nested brace lists become JSON objects because each of their elements is a pair that starts
// with a string. The library's default object sorts its keys, so the order written here is not the
// order in the output.
std::string RunSummary::JsonText() const {
    // Made an array explicitly: a default json value is null, and a run without matches should
    // give [] instead. The same goes for the object below, which gives {} without stored keys.
    nlohmann::json results = nlohmann::json::array();
    for (const TeamMatchResult& m : matches)
        results.push_back({{"red", m.red}, {"blue", m.blue}, {"winner", m.winner}});
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& [key, value] : storedKeys) stored[key] = value;
    nlohmann::json document = {
        {"scenesVisited", scenesVisited},
        {"timeSurvived", {{"longest", Round3(longestSurvived)}, {"total", Round3(totalSurvived)}}},
        {"deaths", deaths},
        {"kills", {{"total", kills}, {"stickmen", stickmenKills}, {"zombies", zombieKills}}},
        {"coins", coins},
        {"coinsGained", coinsGained},
        {"coinsSpent", coinsSpent},
        {"itemsBought", itemsBought},
        {"level", level},
        {"xp", Round3(xp)},
        {"mission", mission},
        {"teamMatch",
         {{"red", redScore},
          {"blue", blueScore},
          {"result", result},
          {"matchesPlayed", matchesPlayed},
          {"results", results}}},
        {"stored", stored},
        {"frames", frames},
        {"seconds", Round3(seconds)},
    };
    // Only runs that played a level say so: the arena's summaries stay as they were.
    if (!levels.empty()) {
        nlohmann::json played = nlohmann::json::array();
        for (const LevelPlayed& l : levels)
            played.push_back({{"level", l.level},
                              {"result", l.result},
                              {"seconds", Round3(l.seconds)},
                              {"kills", l.kills}});
        document["levels"] = {{"played", played}, {"levelUnlocked", levelUnlocked}};
    }
    // Indented by two spaces, with a final newline that dump does not add.
    return document.dump(2) + "\n";
}

// ---- the recorder ----

SummaryRecorder::SummaryRecorder() {
    // Set before subscribing, so that a handler called from then on finds this recorder. With
    // several alive, the newest one receives the counts.
    current_ = this;
    game::GameModel::SubscribePlayerDied(game::PlainEvent::Function(&SummaryRecorder::OnPlayerDied));
    game::GameModel::SubscribeEnemyKilled(game::PlainEvent::Function(&SummaryRecorder::OnEnemyKilled));
    game::GameModel::SubscribeDuzoriraKilled(game::PlainEvent::Function(&SummaryRecorder::OnDuzoriraKilled));
    game::GameModel::SubscribeZombieKilled(game::PlainEvent::Function(&SummaryRecorder::OnZombieKilled));
    game::GameModel::SubscribeSettingsChanged(
        game::PlainEvent::Function(&SummaryRecorder::OnSettingsChanged));
}

// Each subscription made in the constructor needs its counterpart here, built from the same
// function.
SummaryRecorder::~SummaryRecorder() {
    game::GameModel::UnsubscribePlayerDied(game::PlainEvent::Function(&SummaryRecorder::OnPlayerDied));
    game::GameModel::UnsubscribeEnemyKilled(game::PlainEvent::Function(&SummaryRecorder::OnEnemyKilled));
    game::GameModel::UnsubscribeDuzoriraKilled(
        game::PlainEvent::Function(&SummaryRecorder::OnDuzoriraKilled));
    game::GameModel::UnsubscribeZombieKilled(game::PlainEvent::Function(&SummaryRecorder::OnZombieKilled));
    game::GameModel::UnsubscribeSettingsChanged(
        game::PlainEvent::Function(&SummaryRecorder::OnSettingsChanged));
    // Cleared only when it still points here; a recorder created later keeps its place.
    if (current_ == this) current_ = nullptr;
}

void SummaryRecorder::OnPlayerDied() {
    if (current_) ++current_->summary_.deaths;
}
// The total has its own event and is not the sum of the two kinds below, so the three counters
// need not add up.
void SummaryRecorder::OnEnemyKilled() {
    if (current_) ++current_->summary_.kills;
}
void SummaryRecorder::OnDuzoriraKilled() {
    if (current_) ++current_->summary_.stickmenKills;
}
void SummaryRecorder::OnZombieKilled() {
    if (current_) ++current_->summary_.zombieKills;
}
// Counts a purchase by the rise in owned items since the last look: from 3 to 5 adds 2. A fall
// adds nothing but still lowers ownedSeen_, so a later rise is measured from the lower number.
void SummaryRecorder::OnSettingsChanged() {
    if (!current_) return;
    const int owned = OwnedItems();
    if (owned > current_->ownedSeen_) current_->summary_.itemsBought += owned - current_->ownedSeen_;
    current_->ownedSeen_ = owned;
}

// Takes the baselines. RunGame calls it before the start scene loads, so coins that loading hands
// out count as gained.
void SummaryRecorder::Begin(engine::Runtime& /*runtime*/) {
    coinsAtStart_ = game::GameModel::GetCoins();
    coinsSeen_ = coinsAtStart_;
    ownedSeen_ = OwnedItems();
    lastSurvived_ = game::GameModel::timeSurvived;
}

// Runs of 41.5 s and 20 s give a longest of 41.5 and a total of 61.5.
void SummaryRecorder::EndSurvivalRun(double seconds) {
    summary_.longestSurvived = std::max(summary_.longestSurvived, seconds);
    summary_.totalSurvived += seconds;
}

// Adds up the falls in the balance between two looks: 100, then 70, then 90 gives 30 spent. A gain
// and a purchase between the same two looks appear only as their net change.
void SummaryRecorder::NoteCoins() {
    const int coins = game::GameModel::GetCoins();
    if (coins < coinsSeen_) summary_.coinsSpent += coinsSeen_ - coins;
    coinsSeen_ = coins;
}

void SummaryRecorder::AfterFrame(engine::Runtime& runtime) {
    NoteCoins();
    // Items the game handed out during the frame are owned but not bought.
    ownedSeen_ = OwnedItems();
    // The arena's clock only grows during a match; starting again from zero means a new match began.
    const double survived = game::GameModel::timeSurvived;
    // With 41.5 seen last frame and 0.02 now, a run of 41.5 s is closed. A clock that stands still
    // is not smaller, so a pause ends nothing.
    if (survived < lastSurvived_) EndSurvivalRun(lastSurvived_);
    lastSurvived_ = survived;

    // Needs the clock and kills as this frame left them, so it too runs once per frame.
    FollowLevels(runtime);

    for (game::TeamVictoryUI* screen : runtime.FindComponents<game::TeamVictoryUI>()) {
        engine::HandleId id = screen->Id();
        std::pair<unsigned, unsigned> key{id.index, id.generation};
        if (victoryScreensSeen_.contains(key)) continue;
        std::string winner = WinnerShown(*screen);
        if (winner.empty()) continue;  // not showing its line yet
        // Marked as seen only once a winner line is up: a screen still without one is looked at
        // again next frame, and one that stays up for many frames adds a single match.
        victoryScreensSeen_.insert(key);
        summary_.matches.push_back({game::GameModel::redScore, game::GameModel::blueScore, winner});
    }
}

// Follows one level display at a time by its handle. The key {0, 0} stands for no display, so
// leaving a level and opening the next are both seen as a change of key.
void SummaryRecorder::FollowLevels(engine::Runtime& runtime) {
    const game::GameUIViewLevels* view = runtime.FindComponent<game::GameUIViewLevels>();
    std::pair<unsigned, unsigned> key{0, 0};
    if (view) key = {view->Id().index, view->Id().generation};
    if (key != levelView_) {
        // A display that comes up opens the level chosen; the one before, if undecided, was left.
        levelView_ = key;
        // Cleared for each new display, otherwise the result of the level before would keep the
        // new one from being followed.
        levelDecided_ = false;
        if (view) summary_.levels.push_back({game::GameModel::LevelIndex, "unfinished", 0, 0});
    }
    // Once decided, the entry is frozen; the clock and kills may be reset or run on without
    // changing it.
    if (!view || levelDecided_) return;
    // The entry is the one pushed when this display was first seen, which is why the push has to
    // come before this line.
    LevelPlayed& level = summary_.levels.back();
    // Until the result shows, the level's clock and kills as they stand.
    level.seconds = game::GameModel::timeSurvived;
    level.kills = game::GameModel::kills;
    if (Shown(view->_uiGameWin) || Shown(view->_uiGameComplete))
        level.result = "won";
    else if (Shown(view->_uiGameOver))
        level.result = "lost";
    else
        return;
    levelDecided_ = true;
}

RunSummary SummaryRecorder::Finish(engine::Runtime& runtime, long long frames) {
    // The run of the clock still going when the run ends counts too (once, should Finish be asked again).
    EndSurvivalRun(lastSurvived_);
    // With the clock at zero, a second call adds a run of 0 s, which changes neither the longest
    // nor the total.
    lastSurvived_ = 0;
    // Picks up coins spent since the last frame's look. It must come before the copy below, which
    // carries coinsSpent into the result.
    NoteCoins();
    // The final values go into a copy, so the stored keys appended below do not pile up in the
    // recorder if it is asked again.
    RunSummary s = summary_;
    s.scenesVisited = runtime.ScenesVisited();
    // Starting with 100 coins, spending 30 and ending with 120 gives 120 - 100 + 30 = 50 gained.
    s.coins = game::GameModel::GetCoins();
    // What was spent came out of what was gained or held at the start.
    s.coinsGained = s.coins - coinsAtStart_ + s.coinsSpent;
    s.level = game::GameModel::GetPlayerLevel();
    s.xp = game::GameModel::GetXp();
    s.mission = game::GameModel::GetMission();
    s.redScore = game::GameModel::redScore;
    s.blueScore = game::GameModel::blueScore;
    s.matchesPlayed = game::GameModel::teamMatchesPlayed;
    // The result is that of the last match recorded, not a tally over all of them.
    s.result = s.matches.empty() ? "none" : s.matches.back().winner;
    for (const auto& [key, fallback] : kStoredKeys)
        s.storedKeys.emplace_back(key, runtime.Settings().GetInt(key, fallback));
    s.levelUnlocked = game::GameModel::GetLevelUnlocked();
    s.frames = frames;
    s.seconds = runtime.UnscaledTime();
    return s;
}

}  // namespace tarnvale
