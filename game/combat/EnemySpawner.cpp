/*
 * Decides when, where and for which army soldiers appear. Creation prepares the army point lists
 * and the living counts, and StartSpawn provides the enemy list without which OnFrame makes no
 * attempt. Both the initial wave and OnFrame go through SpawnOne, which draws a point, checks it
 * against the player and then lets SpawnSoldier choose an army. The two point searches share
 * _pointToSpawn: the first draw serves as the gate, and the army's own draw then replaces it as
 * the place to spawn. Limits and counts live in GameModel, so they are shared with the rest of the
 * game.
 */
#include "combat/EnemySpawner.h"

#include "GameTypes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "combat/EnemyBase.h"
#include "combat/ObjectSpawner.h"
#include "combat/PlayerBody.h"
#include "core/GameModel.h"
#include "core/SceneNames.h"
#include "core/Sides.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace game {

namespace {

// The shortest plain decimal that reads back as the same float, without an exponent: 162.5, 200, 0.
std::string DecimalText(float value) {
    char buffer[64];
    // The longest whole part of a float has 39 digits, so 64 characters are enough. to_chars
    // writes no terminator, which is why the string is built from the end pointer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return std::to_string(value);
    return std::string(buffer, result.ptr);
}

// Enemies of the live list whose object still exists; entries of destroyed enemies are skipped until
// the next prune drops them.
int LiveEnemyCount() {
    // The list is optional and absent until something creates it; no list counts as no enemies.
    if (!GameModel::enemies) return 0;
    return static_cast<int>(
        std::count_if(GameModel::enemies->begin(), GameModel::enemies->end(),
                      [](const engine::Ref<EnemyBase>& e) { return e.Get() != nullptr; }));
}

}  // namespace

void EnemySpawner::OnCreate() {
    ShowSpawnAreas(_spawnAreaRed1, "_spawnAreaRed1", _spawnAreaRed2, "_spawnAreaRed2");
    ShowSpawnAreas(_spawnAreaBlue1, "_spawnAreaBlue1", _spawnAreaBlue2, "_spawnAreaBlue2");
    // SpawnSoldier refuses to work without these counts, so they must exist before any attempt
    // runs.
    GameModel::teamAlive = std::array<int, kTeamCount>{0, 0, 0};
    SortPoints();
    if (GetRuntime().CurrentSceneName() != scenes::kSurvival) StartSpawn();
}

// The first area alone with chance 1/2, both with 1/4, the second alone with 1/4.
void EnemySpawner::ShowSpawnAreas(engine::ObjectRef& first, const char* firstName, engine::ObjectRef& second,
                                  const char* secondName) {
    auto show = [this](engine::ObjectRef& area, const char* name) {
        if (engine::GameObject* o = area.Get()) {
            o->SetActive(true);
        } else {
            engine::Log::Error("EnemySpawner on " + Name() + ": " + name + " is not set; no area shown");
        }
    };
    // Draws of 0.7 show the first area alone, 0.3 then 0.4 show both, and 0.3 then 0.8 show the
    // second alone. Areas not chosen are left as they are, not hidden.
    if (engine::Random::Value() > 0.5f) {
        show(first, firstName);
        return;
    }
    if (engine::Random::Value() <= 0.5f) show(first, firstName);
    show(second, secondName);
}

void EnemySpawner::SortPoints() {
    // Everything is rebuilt from scratch, so a repeated call adds no duplicates. Missing and
    // inactive points keep the 0 given here.
    _teamPositions.assign(_positions.size(), 0);
    _teamPositions1.clear();
    _teamPositions2.clear();
    for (size_t i = 0; i < _positions.size(); ++i) {
        engine::GameObject* point = _positions[i].Get();
        if (!point) {
            engine::Log::Error("EnemySpawner on " + Name() + ": spawn point " + std::to_string(i) +
                               " of _positions is missing; it joins neither army");
            continue;
        }
        // The point's own flag: a point under a hidden area still counts.
        if (!point->ActiveSelf()) continue;
        // Strictly beyond the line: a point at exactly 150 joins the red list.
        if (point->GetTransform().Position().z > kBlueLineZ) {
            _teamPositions[i] = kTeamBlue;
            _teamPositions1.push_back(_positions[i]);
        } else {
            _teamPositions[i] = kTeamRed;
            _teamPositions2.push_back(_positions[i]);
        }
    }
}

void EnemySpawner::StartSpawn() {
    // An existing list is kept, so enemies already registered are not lost.
    if (!GameModel::enemies) GameModel::enemies.emplace();
    Invoke(&EnemySpawner::SpawnInitialWave, 0.01f + 0.01f * engine::Random::Value());
    Invoke(&EnemySpawner::PruneEnemies, 1.0f + engine::Random::Value());
}

void EnemySpawner::SpawnInitialWave() {
    // In easy mode 13 lifetime kills mean no wave and 14 bring it. The per-frame attempts do not
    // look at this rule.
    if (GameModel::IsEasyMode() && GameModel::GetZombiesKilled() < kEasyModeWaveKills) return;
    for (int i = 0; i < kInitialWave; ++i) SpawnOne();
}

void EnemySpawner::PruneEnemies() {
    GameModel::PruneDeadEnemies();
}

void EnemySpawner::OnFrame() {
    // The timer runs on below zero while the cap blocks attempts, so the next one comes in the
    // first frame that has room. With 9 alive an attempt is still made, which can bring the number
    // to 10.
    timer -= GetRuntime().DeltaTime();
    if (GameModel::enemies && timer < 0 && LiveEnemyCount() <= kMaxLiveEnemies &&
        GetRuntime().TimeSinceSceneLoad() < kSpawnWindow)
        SpawnOne();
}

// Resets the draw count that PickSpawnPoint's loop relies on to end; a search started without this
// would begin with draws already used up.
void EnemySpawner::SpawnOne() {
    pickAttempts = 0;
    PickSpawnPoint();
    if (DrawnPointIsClearOfPlayer()) SpawnSoldier();
    // Raised after the spawn, so a soldier's name carries the number of attempts made before its
    // own.
    ++GameModel::spawnCounter;  // every attempt, whatever came of it
}

bool EnemySpawner::DrawnPointIsClearOfPlayer() const {
    engine::GameObject* front = GameModel::playerTransform.Get();
    engine::GameObject* soldier = PlayerBody::Soldier();
    engine::GameObject* drawn = _pointToSpawn.Get();
    // With the front point, the soldier player or the drawn point missing the answer is no, so
    // nothing spawns while there is no soldier player.
    if (!front || !soldier || !drawn) return false;
    const engine::Vector3 at = drawn->GetTransform().Position();
    // Both distances must pass: 90 from the soldier but 70 from the front point is refused.
    return engine::Distance(at, front->GetTransform().Position()) > kMinSpawnDistance &&
           engine::Distance(at, soldier->GetTransform().Position()) > kMinSpawnDistance;
}

void EnemySpawner::SpawnSoldier() {
    if (!GameModel::teamAlive) {
        engine::Log::Line("EnemySpawner: no living-soldier counts to choose an army from; no soldier");
        return;
    }
    const std::array<int, kTeamCount>& alive = *GameModel::teamAlive;
    int army;
    // Blue needs strictly fewer alive: 2 blue against 3 red gives blue, 3 against 3 gives red.
    // Once blue has had 20, red takes the attempt even when blue is behind. With red at 20 and the
    // living counts equal, neither army does.
    if (alive[kTeamBlue] < alive[kTeamRed] && GameModel::blueSpawned < kMaxSpawnedPerArmy) {
        army = kTeamBlue;
        PickBluePoint();
    } else if (GameModel::redSpawned < kMaxSpawnedPerArmy) {
        army = kTeamRed;
        PickRedPoint();
    } else {
        return;  // both armies have had their soldiers this match
    }
    engine::GameObject* point = _pointToSpawn.Get();
    // Returning here leaves the army's count alone, so an attempt without a point uses up none of
    // its 20 soldiers.
    if (!point) return;  // the pick has logged why

    engine::GameObject* made = ObjectSpawner::SpawnEnemy(point->GetTransform().Position(), army);
    // Counted like any soldier even when the template is missing (that was logged): only the naming
    // needs the object.
    if (army == kTeamBlue)
        ++GameModel::blueSpawned;
    else
        ++GameModel::redSpawned;
    // Adds for example "Index 7 lastDist = 162.5" to the name. lastDist belongs to the last point
    // the far rule accepted, which may come from an earlier attempt and is not the distance of
    // this soldier.
    if (made)
        made->SetName(made->Name() + "Index " + std::to_string(GameModel::spawnCounter) +
                      " lastDist = " + DecimalText(lastDist));
}

void EnemySpawner::PickSpawnPoint() {
    // Set before anything can fail, so an attempt that finds no point also waits a second and does
    // not log its error every frame.
    timer = kAttemptInterval;
    if (_positions.empty()) {
        _pointToSpawn.Reset();
        engine::Log::Error("EnemySpawner on " + Name() + ": _positions holds no spawn point; no soldier");
        return;
    }
    engine::GameObject* soldier = PlayerBody::Soldier();
    for (;;) {
        ++pickAttempts;
        _pointToSpawn =
            _positions[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_positions.size())))];
        if (engine::GameObject* point = _pointToSpawn.Get()) {
            const engine::Vector3 at = point->GetTransform().Position();
            // Accepted without a distance check, and lastDist keeps its old value.
            if (at.z >= kBlueLineZ) return;
            if (soldier) {
                const float d = engine::Distance(at, soldier->GetTransform().Position());
                // At z 40, a point 162.5 from the soldier is taken and one at 120 is drawn again.
                // Without a soldier no nearer point passes, so the loop goes on to a point past
                // the line or to the last draw.
                if (d > kFarFromPlayer) {
                    lastDist = d;
                    return;
                }
            }
        }
        if (pickAttempts >= kMaxPickDraws) {  // the last point drawn stands
            if (!_pointToSpawn)
                engine::Log::Error("EnemySpawner on " + Name() +
                                   ": the spawn point drawn from _positions has gone; no soldier");
            return;
        }
    }
}

void EnemySpawner::PickBluePoint() {
    PickArmyPoint(_teamPositions1, "_teamPositions1 (blue)");
}

void EnemySpawner::PickRedPoint() {
    PickArmyPoint(_teamPositions2, "_teamPositions2 (red)");
}

// Replaces the point of the first search with one from the army's list. On failure _pointToSpawn
// is left empty, which is how SpawnSoldier learns of it.
void EnemySpawner::PickArmyPoint(const std::vector<engine::ObjectRef>& points, const char* listName) {
    ++pickAttempts;
    if (points.empty()) {
        // Without the reset the point from the first search would still be set, and the soldier
        // would appear there.
        _pointToSpawn.Reset();
        engine::Log::Error("EnemySpawner on " + Name() + ": " + listName +
                           " holds no active spawn point; no soldier");
        return;
    }
    _pointToSpawn = points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
    if (!_pointToSpawn)
        engine::Log::Error("EnemySpawner on " + Name() + ": the spawn point drawn from " + listName +
                           " has gone; no soldier");
}

namespace {
// Binds the scene fields and the methods used for starting and delayed calls. The army lists are
// not bound; SortPoints builds them at creation.
const GameType<EnemySpawner> kEnemySpawnerType("EnemySpawner", [](auto& type) {
    type.Field("_positions", &EnemySpawner::_positions)
        .Field("_camera", &EnemySpawner::_camera)
        .Field("_spawnAreaRed1", &EnemySpawner::_spawnAreaRed1)
        .Field("_spawnAreaRed2", &EnemySpawner::_spawnAreaRed2)
        .Field("_spawnAreaBlue1", &EnemySpawner::_spawnAreaBlue1)
        .Field("_spawnAreaBlue2", &EnemySpawner::_spawnAreaBlue2)
        .Method("StartSpawn", &EnemySpawner::StartSpawn)
        .Method("SpawnInitialWave", &EnemySpawner::SpawnInitialWave)
        .Method("PruneEnemies", &EnemySpawner::PruneEnemies);
});
}  // namespace

}  // namespace game
