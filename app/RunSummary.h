// The summary a run prints at exit (and writes as JSON with --summary-json): what the run went through,
// from the game model, the stored progress and the screens it showed.
//
//   scenes visited   every scene load, in order (Runtime::ScenesVisited)
//   time survived    the longest single run of the arena's clock and the sum of all of them; a run ends
//                    whenever the clock starts again from zero (a new match)
//   deaths           how many times the player died (playerDied raises)
//   kills            every kill the game counted (enemyKilled), and by kind: gun stickmen (duzoriraKilled)
//                    and zombies (zombieKilled)
//   coins            the stored coins at exit, how many the run gained and how many it spent in the store
//   items bought     the weapons, armours and helmets that became owned by a press in the store (one that
//                    ends in settingsChanged); an item the game hands out, such as the first pistol, is
//                    not bought
//   level, xp        the stored player level and experience at exit
//   mission          the stored mission at exit
//   team match       the scores at exit, the winner the last victory screen named ("blue", "red", "draw";
//                    "none" when no victory screen showed), the matches the game counted as played, and
//                    each victory screen's scores and winner in order
//   stored keys      the consent, tutorial and settings keys as stored at exit (raw integers, the game's
//                    default where a key was never written): "AGREED_START_POLICY", "AGREED_POLICY",
//                    "OPT_OUT_TOGGLE", "TUTORIAL_FINISHED", "CONFORT_SETTING", "ANTI_ALIASING",
//                    "LOWER_RESOLUTION"
//   levels           only when a level was played: each time the level display came up, the level, how it
//                    ended ("won" when the win or all-complete panel showed, "lost" when the game-over
//                    panel showed, "unfinished" when it was left or the run ended first), the level's clock
//                    then (the game model's timeSurvived) and the match's kills then; and the stored
//                    "LEVEL_UNLOCKED" at exit
//   frames, seconds  frames run and simulated (unscaled) seconds
//
// Seconds are given to three decimals in the JSON and two in the text, so that runs compare exactly.
// Nothing here reads the clock: the same seed and input give the same summary.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Runtime;
}

namespace tarnvale {

struct TeamMatchResult {
    int red = 0;
    int blue = 0;
    std::string winner;  // "blue", "red" or "draw"
    bool operator==(const TeamMatchResult&) const = default;
};

struct LevelPlayed {
    int level = 0;
    std::string result;  // "won", "lost" or "unfinished"
    double seconds = 0;
    int kills = 0;
    bool operator==(const LevelPlayed&) const = default;
};

struct RunSummary {
    std::vector<std::string> scenesVisited;
    double longestSurvived = 0;
    double totalSurvived = 0;
    int deaths = 0;
    int kills = 0;
    int stickmenKills = 0;
    int zombieKills = 0;
    int coins = 0;
    int coinsGained = 0;
    int coinsSpent = 0;
    int itemsBought = 0;
    int level = 1;
    double xp = 0;
    int mission = 1;
    int redScore = 0;
    int blueScore = 0;
    std::string result = "none";
    int matchesPlayed = 0;
    std::vector<TeamMatchResult> matches;
    std::vector<std::pair<std::string, int>> storedKeys;  // in the order listed above
    std::vector<LevelPlayed> levels;
    int levelUnlocked = 1;
    long long frames = 0;
    double seconds = 0;

    // Plain text lines, the first "summary".
    std::string Text() const;
    // The JSON document, two-space indented, ending in a newline: what --summary-json writes.
    std::string JsonText() const;
};

// Follows a run: subscribe it before the start scene loads, call AfterFrame after every frame, and Finish at
// the end. One at a time (the game model's events take plain functions).
class SummaryRecorder {
  public:
    SummaryRecorder();
    ~SummaryRecorder();
    SummaryRecorder(const SummaryRecorder&) = delete;
    SummaryRecorder& operator=(const SummaryRecorder&) = delete;

    // The values the run starts from (the stored coins); once the settings store is in place.
    void Begin(engine::Runtime& runtime);
    void AfterFrame(engine::Runtime& runtime);
    RunSummary Finish(engine::Runtime& runtime, long long frames);

  private:
    static void OnPlayerDied();
    static void OnEnemyKilled();
    static void OnDuzoriraKilled();
    static void OnZombieKilled();
    static void OnSettingsChanged();
    void EndSurvivalRun(double seconds);
    // Follows the level display: a new one opens a level, its end panels give the result.
    void FollowLevels(engine::Runtime& runtime);

    static inline SummaryRecorder* current_ = nullptr;

    // The stored coins as last seen: a fall is spending (nothing else takes coins away).
    void NoteCoins();

    RunSummary summary_;
    int coinsAtStart_ = 0;
    int coinsSeen_ = 0;
    int ownedSeen_ = 0;  // owned items after the last frame or store press
    double lastSurvived_ = 0;
    std::set<std::pair<unsigned, unsigned>> victoryScreensSeen_;  // by component handle
    std::pair<unsigned, unsigned> levelView_{0, 0};  // the display of the level being followed, by handle
    bool levelDecided_ = false;                      // its result has shown
};

}  // namespace tarnvale
