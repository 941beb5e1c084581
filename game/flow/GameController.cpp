/*
 * Drives one arena run as a small state machine: currentStep points at the playing,
 * mission-complete or idle step, and OnFrame calls it before ticking the scores and the match
 * clock. OnCreate sets the order of the start: bookkeeping, session reset, step and view, player,
 * music, spawner, then the delayed calls. The run's values live in GameModel's static state,
 * shared with the other components, so they must be reset before anything here uses them. Death,
 * an army's win and the end of the clock each leave by their own path, and each ends in a scene
 * load.
 */
#include "flow/GameController.h"

#include "GameTypes.h"

#include "behaviours/EnvironmentVariants.h"
#include "combat/DuzoriraController.h"
#include "combat/DuzoriraControllerZombie.h"
#include "combat/EnemySpawner.h"
#include "core/AnalyticsTracker.h"
#include "core/GameModel.h"
#include "core/NumberText.h"
#include "core/SceneNames.h"
#include "core/Sides.h"
#include "core/UnitsRegistry.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "flow/Advertising.h"
#include "ui/GameUIView.h"
#include "ui/LoadingScreens.h"

namespace game {

namespace {
engine::Runtime& Rt() {
    return engine::Runtime::Current();
}
}  // namespace

void GameController::OnEnable() {
    // OnDisable has to pass the same method and object, since that pair is what identifies the
    // listener to remove.
    GameModel::SubscribePlayerDied(PlainEvent::Bind<&GameController::SetGameOver>(this));
}

void GameController::OnDisable() {
    GameModel::UnsubscribePlayerDied(PlainEvent::Bind<&GameController::SetGameOver>(this));
}

void GameController::OnCreate() {
    // 1.
    AnalyticsTracker::Init();
    UnitsRegistry::Init();
    // 2. The difficulty is drawn once per device.
    if (!GameModel::IsDifficultySet()) {
        // Drawn only while no choice is stored; SetDifficultySet below keeps later arenas from
        // drawing again. A draw of exactly 0.5 still means easy.
        float v = engine::Random::Value();
        GameModel::SetEasyMode(v <= 0.5f);
        GameModel::SetDifficultySet(true);
        GameModel::LogEvent("Set Difficulty = " + GameModel::GetDifficultyName());
    }
    // 3. First run on the device.
    if (!GameModel::IsInstallLogged()) {
        GameModel::LogEvent("Installed App");
        GameModel::SetInstallLogged(true);
        // The first run also hands out the starting pistol, as both owned and active.
        GameModel::SetWeaponPurchased(WeaponType::Pistol1);
        GameModel::SetActivePistol(WeaponType::Pistol1);
    }
    // 4. Once per process.
    if (!GameModel::launchLogged) {
        GameModel::LogEvent("LaunchApp");
        // Reports the count from before step 5, which adds one on each creation of this
        // controller, a reload within the same process included.
        GameModel::LogEventWithParams(
            "LaunchAppCount = ", {{"LaunchAppCount", NumberText::Whole(GameModel::GetAppLaunchCount())}});
        GameModel::launchLogged = true;
    }
    // 5.
    GameModel::SetAppLaunchCount(GameModel::GetAppLaunchCount() + 1);
    // 6.
    GameModel::LogEvent("StartGame");
    GameModel::LogTimedEventStart("GameProgress");
    // 7.
    GetRuntime().SetTimeScale(1);
    engine::AudioListener::SetVolume(0.5f);
    // 8.
    GameModel::ResetSession();
    // 9.
    currentStep = &GameController::PlayingStep;
    if (auto* view = _gameView.Get()) view->SetGameUI();
    // 10.
    SpawnPlayer();
    // 11.
    CreateMusic::EnsureMusic(GetRuntime(), _musicPrefab);
    // 12.
    if (auto* spawner = _enemySpawner.Get())
        spawner->StartSpawn();
    else
        engine::Log::Error("GameController: no enemy spawner in the scene");
    // 13.
    Invoke(&GameController::TryAddStartWeapon, 0.1f);
    // Checks at 3 s, 6 s and so on, so a win can be noticed up to 3 s after the last opponent is
    // gone.
    InvokeRepeating(&GameController::CheckTeamWin, 3.0f, 3.0f);
}

// Places and turns the existing player object; it creates none. On each failure below the player
// stays where the scene put it, and OnCreate goes on.
void GameController::SpawnPlayer() {
    auto* player = _player.Get();
    auto* positions = _playerPositions.Get();
    if (!player || !positions) {
        engine::Log::Error("GameController: the player or its spawn positions are missing");
        return;
    }
    const std::vector<engine::ObjectRef>& list =
        GameModel::team == kTeamBlue ? positions->Positions : positions->Positions2;
    if (list.empty()) {
        engine::Log::Error("GameController: no spawn position for team " +
                           NumberText::Whole(GameModel::team));
        return;
    }
    // The four draws come before the point is checked, so a point that is gone uses up as many
    // random numbers as a good one.
    int index = engine::Random::Range(0, static_cast<int>(list.size()));
    int dx = engine::Random::Range(0, 10);
    int dz = engine::Random::Range(0, 10);
    int turn = engine::Random::Range(0, 360);
    auto* point = list[static_cast<size_t>(index)].Get();
    if (!point) {
        engine::Log::Error("GameController: spawn position " + NumberText::Whole(index) + " is gone");
        return;
    }
    engine::Transform& t = player->GetTransform();
    // The offsets are whole units from 0 to 9, towards positive x and z only, and the height is
    // the point's own. A point at (10, 0, 20) with draws 3 and 7 puts the player at (13, 0, 27).
    t.SetPosition(point->GetTransform().Position() +
                  engine::Vector3{static_cast<float>(dx), 0, static_cast<float>(dz)});
    // Adds to the rotation the player already has, rather than replacing it.
    t.Rotate({0, static_cast<float>(turn), 0}, engine::Space::Self);
}

void GameController::OnFrame() {
    engine::Runtime& rt = GetRuntime();
    // 1. The back key leaves for the hub; the rest of the frame still runs.
    if (rt.GetInput().GetKeyDown(engine::Key::Escape)) {
        BlackLoading::SetBlackIfAny();
        LeaveFor(scenes::kMainMenu);
    }
    // 2.
    if (currentStep) (this->*currentStep)();
    // 3. and 4. run on every side and in every step.
    float dt = rt.DeltaTime();
    scoreTickTimer -= dt;
    if (scoreTickTimer < 0) TickTeamScores();
    // Counts down whatever the step, so the match can also run out after a death or a win, before
    // the next scene has loaded.
    GameModel::teamMatchTimeLeft -= dt;
    if (GameModel::teamMatchTimeLeft < 0) EndTeamMatch();
}

void GameController::PlayingStep() {
    engine::Runtime& rt = GetRuntime();
    float dt = rt.DeltaTime();
    // Grows only in this step, so the time compared with the high score stops at the player's
    // death or an army's win.
    GameModel::timeSurvived += dt;
    // Only the zombie side loses health by waiting, starting more than 3 s after the last feed.
    // The rate is 0.01 per second: a frame of 0.02 s passes 0.0002. At 0.3 or below the loss goes
    // through DrainHealth instead of ReduceHealth.
    if (GameModel::team <= kTeamZombie && rt.TimeSinceSceneLoad() > GameModel::lastFeedTime + 3.0f) {
        float d = dt * 0.01f;
        if (GameModel::GetHealth() > 0.3f)
            GameModel::ReduceHealth(d);
        else
            GameModel::DrainHealth(d);
    }
    if (auto* view = _gameView.Get()) view->UpdateTimeSurvived();
}

void GameController::MissionCompleteStep() {
    // The timer is not restarted when CheckTeamWin, still repeating, selects this step again, so
    // the wait stays at 3 s.
    missionCompleteTimer += GetRuntime().DeltaTime();
    if (missionCompleteTimer > 3.0f) GetRuntime().LoadScene(scenes::kSurvival);
}

void GameController::TickTeamScores() {
    // The next tick is 7 to 49 whole seconds away. The timer starts at 0, so the first tick comes
    // almost at once; the 2 s test below lets that one set the timer without giving a point.
    scoreTickTimer = static_cast<float>(engine::Random::Range(7, 50));
    if (GetRuntime().TimeSinceSceneLoad() > 2.0f) {
        if (engine::Random::Value() > 0.5f)
            ++GameModel::redScore;
        else
            ++GameModel::blueScore;
    }
}

void GameController::EndTeamMatch() {
    engine::Runtime& rt = GetRuntime();
    if (auto* player = GameModel::player.Get()) rt.Destroy(&player->GetGameObject());
    // The zombie-side body goes too: its camera would otherwise stay on over the victory screen.
    if (auto* zombie = GameModel::zombiePlayer.Get()) rt.Destroy(&zombie->GetGameObject());
    if (auto* view = GameUIView::Instance.Get()) rt.Destroy(&view->GetGameObject());
    // The clock stays below zero, so a controller that lived on would end the match again in the
    // next frame, counting it twice and adding a second victory scene.
    rt.Destroy(&GetGameObject());
    ++GameModel::teamMatchesPlayed;
    rt.LoadScene(scenes::kTeamVictory, engine::LoadMode::Add);
}

void GameController::CheckTeamWin() {
    // Until the counts exist, nobody has won; an unset pointer must not be read as zero opponents.
    if (!GameModel::teamAlive) return;
    const auto& alive = *GameModel::teamAlive;
    // Only the opposing army counts, not the zombies. For team 1 the win comes when alive[2] is 0
    // or less; team 0 never wins here.
    bool won = (GameModel::team == kTeamBlue && alive[kTeamRed] <= 0) ||
               (GameModel::team == kTeamRed && alive[kTeamBlue] <= 0);
    if (!won) return;
    currentStep = &GameController::MissionCompleteStep;
    if (auto* view = GameUIView::Instance.Get()) view->SetMissionCompleteUI(GameModel::team == kTeamRed);
}

void GameController::SetGameOver() {
    // A repeated death event stops here; otherwise the game over would be logged twice and two
    // reloads scheduled.
    if (currentStep == &GameController::IdleStep) return;
    currentStep = &GameController::IdleStep;
    GameModel::LogEvent("GameOverAction");
    GameModel::LogTimedEventEnd("GameProgress");
    if (auto* view = _gameView.Get()) view->DisableUI();
    // Only a longer time counts: equalling the record leaves isNewHighScore untouched.
    if (GameModel::timeSurvived > GameModel::GetHighScore()) {
        GameModel::SetHighScore(GameModel::timeSurvived);
        GameModel::isNewHighScore = true;
    }
    if (auto* spawner = _enemySpawner.Get()) spawner->SetEnabled(false);
    // Must stay shorter than the 1 s below: the reload takes this controller away, and a call
    // still waiting on it would be lost.
    Invoke(&GameController::RequestInterstitial, 0.7f);
    Invoke(&GameController::SetGameOverUI, 1.0f);
}

void GameController::SetGameOverUI() {
    Rt().LoadScene(Rt().CurrentSceneName());
}

void GameController::TryAddStartWeapon() {
    // The player is looked up when the delayed call runs, so it may register after this
    // controller's creation; with none registered, nothing happens.
    if (auto* player = GameModel::player.Get()) player->TryAddStartWeapon();
}

void GameController::RequestInterstitial() {
    InterstitialIntegration::ShowInterstial();
}

void GameController::LeaveFor(const char* scene) {
    GetRuntime().SetTimeScale(1);
    GetRuntime().LoadScene(scene);
}

void GameController::OnRestart() {
    GameModel::LogEvent("OnRestart");
    GameModel::ClearEnemies();
    // A restart can come from the pause panel, where the scale is 0; the new arena would otherwise
    // load with time stopped.
    GetRuntime().SetTimeScale(1);
    GetRuntime().LoadScene(GetRuntime().CurrentSceneName());
}

void GameController::OnLoadMenu() {
    GameModel::LogEvent("OnLoadMenu");
    LeaveFor(scenes::kSelectTeam);
}

void GameController::OnLoadLevels() {
    GameModel::LogEvent("OnLoadLevels");
    LeaveFor(scenes::kMenu);
}

void GameController::OnPauseGame() {
    // The delayed calls run on scaled time, so the win check and a pending reload wait too. Frames
    // still come, which keeps the back key working during a pause.
    GetRuntime().SetTimeScale(0);
    if (auto* view = _gameView.Get()) view->SetUIPause();
}

void GameController::OnUnPauseGame() {
    GetRuntime().SetTimeScale(1);
    if (auto* view = _gameView.Get()) view->SetGameUI();
}

void GameController::OnSpeechFriendly() {
    engine::Log::Line("OnSpeechFriendly");
    GameModel::RaiseFriendlySpeech();
    if (auto* view = _gameView.Get()) view->SetFriendlySpeech();
}

namespace {
const GameType<PlayerSpawnPositions> kPlayerSpawnPositionsType("PlayerSpawnPositions", [](auto& type) {
    type.Field("Positions", &PlayerSpawnPositions::Positions)
        .Field("Positions2", &PlayerSpawnPositions::Positions2);
});

// Created before everything that registers in the lists its match reset clears.
const GameType<GameController> kGameControllerType("GameController", [](auto& type) {
    // The quoted names are the keys for scene fields, button bindings and calls by name, so
    // renaming a method in C++ should leave its string alone.
    type.Priority(-100)
        .Field("_gameView", &GameController::_gameView)
        .Field("_enemySpawner", &GameController::_enemySpawner)
        .Field("_musicPrefab", &GameController::_musicPrefab)
        .Field("_player", &GameController::_player)
        .Field("_playerPositions", &GameController::_playerPositions)
        .Method("OnRestart", &GameController::OnRestart)
        .Method("OnLoadMenu", &GameController::OnLoadMenu)
        .Method("OnLoadLevels", &GameController::OnLoadLevels)
        .Method("OnPauseGame", &GameController::OnPauseGame)
        .Method("OnUnPauseGame", &GameController::OnUnPauseGame)
        .Method("OnSpeechFriendly", &GameController::OnSpeechFriendly)
        .Method("SetGameOverUI", &GameController::SetGameOverUI)
        .Method("TryAddStartWeapon", &GameController::TryAddStartWeapon)
        .Method("CheckTeamWin", &GameController::CheckTeamWin)
        .Method("RequestInterstitial", &GameController::RequestInterstitial);
});
}  // namespace

}  // namespace game
