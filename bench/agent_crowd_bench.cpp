// A crowd of agents crossing an arena floor with obstacles: the cost of one navigation step, of one whole
// frame, and of building the arena's mesh. Each agent that reaches its goal picks another at once, so the
// crowd keeps moving and re-planning for the whole run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

constexpr float kHalfSize = 30;  // the arena is 60 x 60
constexpr float kFrame = 1.0f / 72.0f;

class Arena {
  public:
    explicit Arena(int agentCount) {
        RegisterEngineTypes(reg_);
        rt_ = std::make_unique<Runtime>(reg_);
        InstallEngineServices(*rt_);
        nav_ = rt_->GetService<NavigationWorld>();

        Box("Floor", {0, -0.5f, 0}, {2 * kHalfSize, 1, 2 * kHalfSize}, 0, true);
        // Obstacles on a jittered grid: crates, walls turned at random, pillars.
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                Vector3 at{-25 + 10.0f * i + Jitter(3), 1, -25 + 10.0f * j + Jitter(3)};
                switch ((i + j) % 3) {
                    case 0:
                        Box("Crate", at, {2, 2, 2}, Jitter(45), false);
                        break;
                    case 1:
                        Box("Wall", at, {5, 2, 0.5f}, Jitter(90), false);
                        break;
                    default:
                        Box("Pillar", at, {1, 3, 1}, 0, false);
                        break;
                }
            }
        for (int k = 0; k < agentCount; ++k) {
            GameObject* o = rt_->CreateObject("Agent");
            o->GetTransform().SetPosition(RandomPoint());
            auto* agent = o->AddComponent<NavMeshAgent>();
            agent->_speed = 3 + Jitter(1);
            agents_.push_back(agent);
        }
        Retarget();
    }

    // Every agent that has arrived (or never started) gets a new goal.
    void Retarget() {
        for (NavMeshAgent* a : agents_)
            if (a->IsOnNavMesh() && !a->HasPath()) a->SetDestination(RandomPoint());
    }

    int OnMesh() const {
        int n = 0;
        for (NavMeshAgent* a : agents_) n += a->IsOnNavMesh() ? 1 : 0;
        return n;
    }

    Runtime& Rt() { return *rt_; }
    NavigationWorld& Nav() { return *nav_; }

  private:
    void Box(const char* name, Vector3 at, Vector3 size, float yaw, bool floor) {
        GameObject* o = rt_->CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetRotation(Quaternion::Euler(0, yaw, 0));
        auto* box = o->AddComponent<BoxCollider>();
        box->_size = size;
        box->_navigationFloor = floor;
        box->_navigationObstacle = !floor;
    }
    // A fixed sequence, so that every run walks the same crowd.
    float Unit() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
    }
    float Jitter(float amount) { return (Unit() * 2 - 1) * amount; }
    Vector3 RandomPoint() { return {Jitter(kHalfSize - 2), 0, Jitter(kHalfSize - 2)}; }

    Registry reg_;
    std::unique_ptr<Runtime> rt_;
    NavigationWorld* nav_ = nullptr;
    std::vector<NavMeshAgent*> agents_;
    uint32_t seed_ = 12345;
};

void Report(benchmark::State& state, Arena& arena) {
    state.counters["agents_on_mesh"] = arena.OnMesh();
    state.counters["per_agent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One navigation step (avoidance, path following, re-planning) for the whole crowd: the per-frame cost.
void BM_CrowdNavigationStep(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    arena.Rt().Run(10);
    for (auto _ : state) {
        arena.Retarget();
        arena.Nav().AdvanceNavigation(kFrame);
    }
    Report(state, arena);
}
BENCHMARK(BM_CrowdNavigationStep)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);

// A whole runtime frame with the same crowd, every engine service included.
void BM_CrowdFrame(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    arena.Rt().Run(10);
    for (auto _ : state) {
        arena.Retarget();
        arena.Rt().Step();
    }
    Report(state, arena);
}
BENCHMARK(BM_CrowdFrame)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);

// Building the arena's mesh (what a scene load or a change of navigation geometry costs), agents re-placed.
void BM_ArenaMeshBuild(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        NavigationWorld::ClearMemoryCache();  // a build each time, not the cached mesh
        arena.Nav().SetSettings(arena.Nav().Settings());
        benchmark::DoNotOptimize(arena.Nav().HasMesh());
    }
    state.counters["polygons"] = arena.Nav().PolygonCount();
}
BENCHMARK(BM_ArenaMeshBuild)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
