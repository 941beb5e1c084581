// The soldier's aim probe: a fan of 17 parallel rays, one unit apart from 9 below to 7 above the gun,
// 400 units long on the default layers, into an arena of a few dozen colliders (floor, walls, crates,
// pillars, enemies with kinematic bodies and hit-zone triggers, pickups on layer 2). Prints the cost of
// one fan and of one ray; the variants show what keeping the world in line with moved objects adds, and
// what one physics step of the same arena costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

constexpr int kRays = 17;
constexpr float kRayLength = 400;

class Arena {
  public:
    Arena() {
        RegisterEngineTypes(reg_);
        rt_ = std::make_unique<Runtime>(reg_);
        InstallEngineServices(*rt_);
        world_ = rt_->GetService<PhysicsWorld>();

        Box("Floor", {0, -0.5f, 0}, {80, 1, 80}, 0);
        Box("WallN", {0, 3, 40}, {80, 6, 1}, 0);
        Box("WallS", {0, 3, -40}, {80, 6, 1}, 0);
        Box("WallE", {40, 3, 0}, {1, 6, 80}, 0);
        Box("WallW", {-40, 3, 0}, {1, 6, 80}, 0);
        for (int i = 0; i < 12; ++i) {
            float x = -30 + 5.5f * i, z = 8 + 3.0f * (i % 4);
            GameObject* crate =
                Box(i % 3 ? "Crate" : "Pillar", {x, 1, z}, i % 3 ? Vector3{2, 2, 2} : Vector3{1, 4, 1}, 0);
            crate->GetTransform().SetEulerAngles({0, 15.0f * i, 0});
        }
        for (int i = 0; i < 8; ++i) {
            GameObject* enemy = rt_->CreateObject("Enemy");
            enemy->SetTag("Enemy");
            enemy->GetTransform().SetPosition({-14 + 4.0f * i, 0, 25});
            auto* body = enemy->AddComponent<CapsuleCollider>();
            body->_center = {0, 1, 0};
            enemy->AddComponent<Rigidbody>()->_isKinematic = true;
            GameObject* zone = rt_->CreateObject("HitZone", enemy);
            zone->SetTag("EnemyHitZone");
            zone->GetTransform().SetLocalPosition({0, 1, 0});
            zone->GetTransform().SetLocalScale({0.75f, 5, 0.75f});
            auto* box = zone->AddComponent<BoxCollider>();
            box->_isTrigger = true;
            enemies_.push_back(enemy);
        }
        for (int i = 0; i < 6; ++i) {
            GameObject* pickup = rt_->CreateObject("Pickup");
            pickup->SetLayer(2);
            pickup->GetTransform().SetPosition({-10 + 4.0f * i, 0.5f, 5});
            auto* sphere = pickup->AddComponent<SphereCollider>();
            sphere->_isTrigger = true;
        }
        rt_->Step();  // everything in the world
    }

    // One aim probe: the first ray (lowest first) that hits anything tagged as an enemy part ends it.
    int Fan(Vector3 gun, Vector3 forward) {
        int hits = 0;
        for (int k = -9; k <= 7; ++k) {
            RaycastHit hit;
            if (world_->Raycast({gun.x, gun.y + k, gun.z}, forward, kRayLength, kDefaultRaycastLayers, hit))
                ++hits;
        }
        return hits;
    }

    void MoveOneEnemy(int frame) {
        GameObject* e = enemies_[frame % enemies_.size()];
        Vector3 p = e->GetTransform().Position();
        p.x += (frame & 1) ? 0.05f : -0.05f;
        e->GetTransform().SetPosition(p);
    }

    Runtime& Rt() { return *rt_; }

  private:
    GameObject* Box(const std::string& name, Vector3 at, Vector3 size, int layer) {
        GameObject* o = rt_->CreateObject(name);
        o->SetLayer(layer);
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>()->_size = size;
        return o;
    }

    Registry reg_;
    std::unique_ptr<Runtime> rt_;
    PhysicsWorld* world_ = nullptr;
    std::vector<GameObject*> enemies_;
};

void PerRay(benchmark::State& state) {
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRays,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Nothing moved between fans: the world is already in line.
void BM_RayFan(benchmark::State& state) {
    Arena arena;
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += arena.Fan({0, 1.5f, 0}, {0, 0, 1}));
    PerRay(state);
}
BENCHMARK(BM_RayFan);

// A turned aim (the gun yawed and pitched a little), so the rays cross the arena diagonally.
void BM_RayFanTurned(benchmark::State& state) {
    Arena arena;
    Vector3 forward = Quaternion::Euler(-3, 20, 0) * Vector3::Forward();
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += arena.Fan({0, 1.5f, -20}, forward));
    PerRay(state);
}
BENCHMARK(BM_RayFanTurned);

// An enemy moved before each fan, as in a running game: the first ray brings its collider up to date.
void BM_RayFanAfterAMove(benchmark::State& state) {
    Arena arena;
    int frame = 0, hits = 0;
    for (auto _ : state) {
        arena.MoveOneEnemy(frame++);
        benchmark::DoNotOptimize(hits += arena.Fan({0, 1.5f, 0}, {0, 0, 1}));
    }
    PerRay(state);
}
BENCHMARK(BM_RayFanAfterAMove);

// For scale: one physics step of the same arena (sync, simulation, trigger contact tests).
void BM_PhysicsStep(benchmark::State& state) {
    Arena arena;
    PhysicsWorld* world = arena.Rt().GetService<PhysicsWorld>();
    for (auto _ : state) world->PhysicsStep(0.02f);
}
BENCHMARK(BM_PhysicsStep);

}  // namespace

BENCHMARK_MAIN();
