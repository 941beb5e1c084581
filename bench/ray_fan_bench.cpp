// The soldier's aim probe: a fan of 17 parallel rays, one unit apart from 9 below to 7 above the gun,
// 400 units long on the default layers, into an arena of a few dozen colliders (floor, walls, crates,
// pillars, enemies with kinematic bodies and hit-zone triggers, pickups on layer 2). Prints the cost of
// one fan and of one ray beside the same 17 rays cast with plain Bullet rayTest into the same Bullet
// world (the floor the service's own work stands on); the variants show what keeping the world in line
// with moved objects adds, and what one physics step of the same arena costs. BM_TriggerStep/N is one
// physics step of N moving enemies (a kinematic capsule with a hit-zone trigger each) among N pickup
// triggers: its growth with N is the cost per enemy.
//
// `ray_fan_bench --fans N` runs N fans of each kind and nothing else, for instruction counts:
//   valgrind --tool=callgrind --toggle-collect='*ServiceFans*' bench/ray_fan_bench --fans 200
//   valgrind --tool=callgrind --toggle-collect='*BulletFans*' bench/ray_fan_bench --fans 200
// and `--crowd N STEPS` runs STEPS steps of the crowd of N enemies (--toggle-collect='*CrowdSteps*').
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsInternal.h"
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
        rt_->Step();
        world_->PhysicsStep(0.02f);  // everything in the world
    }

    // One aim probe as the soldier makes it: 17 rays in one query batch (the world is brought in line
    // once for the fan), or, unbatched, each ray on its own.
    int Fan(Vector3 gun, Vector3 forward, bool batched = true) {
        int hits = 0;
        if (batched) world_->BeginQueryBatch();
        for (int k = -9; k <= 7; ++k) {
            RaycastHit hit;
            if (world_->Raycast({gun.x, gun.y + k, gun.z}, forward, kRayLength, kDefaultRaycastLayers, hit))
                ++hits;
        }
        if (batched) world_->EndQueryBatch();
        return hits;
    }

    // The same rays with plain Bullet: the service's filter group, the closest hit, the same segment.
    int BulletFan(Vector3 gun, Vector3 forward) {
        PhysicsWorld::Impl& impl = world_->Internals();
        btVector3 lo, hi;
        impl.broadphase->getBroadphaseAabb(lo, hi);
        int hits = 0;
        for (int k = -9; k <= 7; ++k) {
            Vector3 from{gun.x, gun.y + k, gun.z};
            btVector3 a = physics_detail::ToBt(from),
                      b = physics_detail::ToBt(from + forward * Reach(from, lo, hi));
            btCollisionWorld::ClosestRayResultCallback callback(a, b);
            callback.m_collisionFilterGroup = physics_detail::kQueryGroup;
            callback.m_collisionFilterMask = physics_detail::kAllKinds;
            impl.world->rayTest(a, b, callback);
            if (callback.hasHit()) ++hits;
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
    // The length the service gives a ray: to just past the world's far side.
    static float Reach(Vector3 o, const btVector3& lo, const btVector3& hi) {
        Vector3 far{std::max(std::fabs(lo.x() - o.x), std::fabs(hi.x() - o.x)),
                    std::max(std::fabs(lo.y() - o.y), std::fabs(hi.y() - o.y)),
                    std::max(std::fabs(lo.z() - o.z), std::fabs(hi.z() - o.z))};
        return std::min(kRayLength, far.Length() + 1.0f);
    }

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

void PerRay(benchmark::State& state, int hits) {
    state.counters["hits_per_fan"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRays,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Nothing moved between fans: the world is already in line.
void BM_RayFan(benchmark::State& state) {
    Arena arena;
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += arena.Fan({0, 1.5f, 0}, {0, 0, 1}));
    PerRay(state, hits);
}
BENCHMARK(BM_RayFan);

// The same fan, each ray checking on its own that the world is in line.
void BM_RayFanUnbatched(benchmark::State& state) {
    Arena arena;
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += arena.Fan({0, 1.5f, 0}, {0, 0, 1}, false));
    PerRay(state, hits);
}
BENCHMARK(BM_RayFanUnbatched);

// The same fan with plain Bullet rayTest in the same world.
void BM_RayFanBullet(benchmark::State& state) {
    Arena arena;
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += arena.BulletFan({0, 1.5f, 0}, {0, 0, 1}));
    PerRay(state, hits);
}
BENCHMARK(BM_RayFanBullet);

// A turned aim (the gun yawed and pitched a little), so the rays cross the arena diagonally.
void BM_RayFanTurned(benchmark::State& state) {
    Arena arena;
    Vector3 forward = Quaternion::Euler(-3, 20, 0) * Vector3::Forward();
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += arena.Fan({0, 1.5f, -20}, forward));
    PerRay(state, hits);
}
BENCHMARK(BM_RayFanTurned);

void BM_RayFanTurnedBullet(benchmark::State& state) {
    Arena arena;
    Vector3 forward = Quaternion::Euler(-3, 20, 0) * Vector3::Forward();
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += arena.BulletFan({0, 1.5f, -20}, forward));
    PerRay(state, hits);
}
BENCHMARK(BM_RayFanTurnedBullet);

// An enemy moved before each fan, as in a running game: the first ray brings its collider up to date.
void BM_RayFanAfterAMove(benchmark::State& state) {
    Arena arena;
    int frame = 0, hits = 0;
    for (auto _ : state) {
        arena.MoveOneEnemy(frame++);
        benchmark::DoNotOptimize(hits += arena.Fan({0, 1.5f, 0}, {0, 0, 1}));
    }
    PerRay(state, hits);
}
BENCHMARK(BM_RayFanAfterAMove);

// For scale: one physics step of the same arena (sync, simulation, trigger contact tests).
void BM_PhysicsStep(benchmark::State& state) {
    Arena arena;
    PhysicsWorld* world = arena.Rt().GetService<PhysicsWorld>();
    for (auto _ : state) world->PhysicsStep(0.02f);
}
BENCHMARK(BM_PhysicsStep);

// N enemies walking in circles, each a kinematic capsule with a hit-zone trigger box, among N pickup
// spheres (triggers) on a floor: one physics step, with the enemies moved before it as the game does.
class Crowd {
  public:
    explicit Crowd(int n) {
        RegisterEngineTypes(reg_);
        rt_ = std::make_unique<Runtime>(reg_);
        InstallEngineServices(*rt_);
        world_ = rt_->GetService<PhysicsWorld>();
        const float side = 4.0f * std::ceil(std::sqrt(static_cast<float>(n)));
        GameObject* floor = rt_->CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->_size = {side + 20, 1, side + 20};
        const int row = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        for (int i = 0; i < n; ++i) {
            Vector3 at{-side / 2 + 4.0f * (i % row), 0, -side / 2 + 4.0f * (i / row)};
            GameObject* enemy = rt_->CreateObject("Enemy");
            enemy->GetTransform().SetPosition(at);
            enemy->AddComponent<CapsuleCollider>()->_center = {0, 1, 0};
            enemy->AddComponent<Rigidbody>()->_isKinematic = true;
            GameObject* zone = rt_->CreateObject("HitZone", enemy);
            zone->GetTransform().SetLocalPosition({0, 1, 0});
            zone->GetTransform().SetLocalScale({0.75f, 5, 0.75f});
            zone->AddComponent<BoxCollider>()->_isTrigger = true;
            enemies_.push_back(enemy);
            centres_.push_back(at);
            GameObject* pickup = rt_->CreateObject("Pickup");
            pickup->SetLayer(2);
            pickup->GetTransform().SetPosition(at + Vector3{2, 0.5f, 2});
            pickup->AddComponent<SphereCollider>()->_isTrigger = true;
        }
        rt_->Step();
    }

    void Step(int frame) {
        // Circles of 1.5 m radius, each enemy at its own phase, so they walk over the pickups.
        for (size_t i = 0; i < enemies_.size(); ++i) {
            float a = 0.05f * frame + 0.7f * static_cast<float>(i);
            enemies_[i]->GetTransform().SetPosition(centres_[i] +
                                                    Vector3{1.5f * std::cos(a), 0, 1.5f * std::sin(a)});
        }
        world_->PhysicsStep(0.02f);
    }

  private:
    Registry reg_;
    std::unique_ptr<Runtime> rt_;
    PhysicsWorld* world_ = nullptr;
    std::vector<GameObject*> enemies_;
    std::vector<Vector3> centres_;
};

void BM_TriggerStep(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) crowd.Step(frame++);
    state.counters["per_enemy"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TriggerStep)->Arg(10)->Arg(50)->Arg(200);

// Kept out of line so that callgrind can count each kind on its own (--toggle-collect).
[[gnu::noinline]] int ServiceFans(Arena& arena, int n) {
    int hits = 0;
    for (int i = 0; i < n; ++i) hits += arena.Fan({0, 1.5f, 0}, {0, 0, 1});
    return hits;
}
[[gnu::noinline]] int BulletFans(Arena& arena, int n) {
    int hits = 0;
    for (int i = 0; i < n; ++i) hits += arena.BulletFan({0, 1.5f, 0}, {0, 0, 1});
    return hits;
}

[[gnu::noinline]] void CrowdSteps(Crowd& crowd, int steps) {
    for (int i = 0; i < steps; ++i) crowd.Step(i);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--crowd") == 0) {
        Crowd crowd(std::atoi(argv[2]));
        CrowdSteps(crowd, std::atoi(argv[3]));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--fans") == 0) {
        int n = std::atoi(argv[2]);
        Arena arena;
        int a = ServiceFans(arena, n), b = BulletFans(arena, n);
        std::printf("%d fans: %d hits by the service, %d by plain Bullet\n", n, a, b);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
