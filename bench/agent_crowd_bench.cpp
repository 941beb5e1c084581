// A crowd of agents crossing an arena floor with obstacles: the cost of one navigation step, of one whole
// frame, and of building the arena's mesh. Each agent that reaches its goal picks another at once, so the
// crowd keeps moving and re-planning for the whole run.
//
// Beside our navigation step runs a raw baseline: Detour's crowd alone (dtCrowd::update), on the same mesh
// (the very bytes our build makes), with the same agents (start points, speeds, crowd parameters) heading
// for the same sequence of goals. Both time the step alone, in thread CPU time; the goal picking between
// steps is left out of both. After the run the bench prints both per agent count and their ratio: what our
// step costs beyond Detour's.
//
//   agent_crowd_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NavigationCache.h"
#include "NavigationMesh.h"
#include "engine/EngineTypes.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

constexpr float kHalfSize = 30;  // the arena is 60 x 60
constexpr float kFrame = 1.0f / 72.0f;
constexpr int kWarmUpSteps = 10;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The fixed sequence the arena's layout, agents and goals are drawn from, so that every run (ours and the
// raw baseline alike) walks the same crowd.
class Scenario {
  public:
    float Jitter(float amount) { return (Unit() * 2 - 1) * amount; }
    Vector3 RandomPoint() { return {Jitter(kHalfSize - 2), 0, Jitter(kHalfSize - 2)}; }

  private:
    float Unit() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
    }
    uint32_t seed_ = 12345;
};

struct AgentStart {
    Vector3 position;
    float speed;
};

AgentStart NextAgent(Scenario& s) {
    Vector3 at = s.RandomPoint();
    return {at, 3 + s.Jitter(1)};
}

class Arena {
  public:
    Arena(Scenario& scenario, int agentCount) : scenario_(scenario) {
        RegisterEngineTypes(reg_);
        rt_ = std::make_unique<Runtime>(reg_);
        InstallEngineServices(*rt_);
        nav_ = rt_->GetService<NavigationWorld>();

        Box("Floor", {0, -0.5f, 0}, {2 * kHalfSize, 1, 2 * kHalfSize}, 0, true);
        // Obstacles on a jittered grid: crates, walls turned at random, pillars.
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                Vector3 at{-25 + 10.0f * i + scenario_.Jitter(3), 1, -25 + 10.0f * j + scenario_.Jitter(3)};
                switch ((i + j) % 3) {
                    case 0:
                        Box("Crate", at, {2, 2, 2}, scenario_.Jitter(45), false);
                        break;
                    case 1:
                        Box("Wall", at, {5, 2, 0.5f}, scenario_.Jitter(90), false);
                        break;
                    default:
                        Box("Pillar", at, {1, 3, 1}, 0, false);
                        break;
                }
            }
        for (int k = 0; k < agentCount; ++k) {
            AgentStart start = NextAgent(scenario_);
            GameObject* o = rt_->CreateObject("Agent");
            o->GetTransform().SetPosition(start.position);
            auto* agent = o->AddComponent<NavMeshAgent>();
            agent->_speed = start.speed;
            agents_.push_back(agent);
        }
        Retarget();
    }

    // Every agent that has arrived (or never started) gets a new goal.
    void Retarget() {
        for (NavMeshAgent* a : agents_)
            if (a->IsOnNavMesh() && !a->HasPath()) a->SetDestination(scenario_.RandomPoint());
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

    Scenario& scenario_;
    Registry reg_;
    std::unique_ptr<Runtime> rt_;
    NavigationWorld* nav_ = nullptr;
    std::vector<NavMeshAgent*> agents_;
};

// The same crowd on Detour alone: the mesh made from the arena's own build data, agents placed, planned
// for and halted the way NavigationWorld does it, and nothing else around dtCrowd::update.
class RawCrowd {
  public:
    explicit RawCrowd(int agentCount) : scene_(scenario_, 0) {
        const NavigationSettings& s = scene_.Nav().Settings();
        nav::BuildConfig config{s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope};
        nav::SourceGeometry geometry = nav::CollectGeometry(nav::NavigationColliders(scene_.Rt()));
        data_ = nav::MeshCache::Instance().Get(geometry, config, {});
        mesh_ = data_ ? nav::NavMesh::FromData(*data_, geometry, config) : nullptr;
        crowd_ = dtAllocCrowd();
        if (!mesh_ || !nav::InitCrowd(*crowd_, agentCount, s.agentRadius, mesh_->Detour())) return;
        const Vector3 extents{s.placementRadius, s.placementHeight + 2 * mesh_->CellHeight(),
                              s.placementRadius};
        for (int k = 0; k < agentCount; ++k) {
            AgentStart start = NextAgent(scenario_);
            dtPolyRef ref;
            Vector3 point;
            if (!mesh_->Nearest(start.position, extents, ref, point)) continue;
            nav::CrowdAgentShape shape;
            shape.speed = start.speed;
            dtCrowdAgentParams params = nav::CrowdAgentParams(shape);
            const float p[3] = {point.x, point.y, point.z};
            int index = crowd_->addAgent(p, &params);
            if (index >= 0) indices_.push_back(index);
        }
        for (int index : indices_) Plan(index);
    }
    ~RawCrowd() { dtFreeCrowd(crowd_); }

    void Step(float dt) { crowd_->update(dt, nullptr); }

    // Arrived or failed agents get the next goal.
    void Retarget() {
        for (int index : indices_) {
            const dtCrowdAgent* ag = crowd_->getAgent(index);
            if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED ||
                ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
                (ag->targetState == DT_CROWDAGENT_TARGET_VALID && Arrived(*ag)))
                Plan(index);
        }
    }

    int OnMesh() const { return static_cast<int>(indices_.size()); }

  private:
    static bool Arrived(const dtCrowdAgent& ag) {
        if (ag.ncorners == 0) return true;
        if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return false;
        float length = 0;
        const float* prev = ag.npos;
        for (int i = 0; i < ag.ncorners; ++i) {
            length += dtVdist(prev, &ag.cornerVerts[i * 3]);
            prev = &ag.cornerVerts[i * 3];
        }
        return length <= NavigationWorld::kArrivalTolerance;
    }

    void Plan(int index) {
        const dtCrowdAgent* ag = crowd_->getAgent(index);
        dtPolyRef ref;
        Vector3 target;
        if (!mesh_->NearestInComponent(scenario_.RandomPoint(),
                                       mesh_->ComponentOf(ag->corridor.getFirstPoly()), ref, target))
            return;
        target = mesh_->AwayFromEdges(ref, target, ag->params.radius);
        const float p[3] = {target.x, target.y, target.z};
        crowd_->requestMoveTarget(index, ref, p);
    }

    Scenario scenario_;
    Arena scene_;  // the arena's colliders, for the mesh; no agents of its own
    std::shared_ptr<const nav::MeshData> data_;
    std::unique_ptr<nav::NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<int> indices_;
};

void Report(benchmark::State& state, int onMesh) {
    state.counters["agents_on_mesh"] = onMesh;
    state.counters["per_agent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One navigation step (avoidance, path following, braking, syncing objects) for the whole crowd: the
// per-frame cost. The goal picking between steps is game code and is not timed.
void BM_CrowdNavigationStep(benchmark::State& state) {
    Scenario scenario;
    Arena arena(scenario, static_cast<int>(state.range(0)));
    arena.Rt().Run(kWarmUpSteps);
    for (auto _ : state) {
        arena.Retarget();
        double start = ThreadSeconds();
        arena.Nav().AdvanceNavigation(kFrame);
        state.SetIterationTime(ThreadSeconds() - start);
    }
    Report(state, arena.OnMesh());
}
BENCHMARK(BM_CrowdNavigationStep)->Arg(32)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The raw baseline of the step above: dtCrowd::update alone.
void BM_RawCrowdUpdate(benchmark::State& state) {
    RawCrowd raw(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmUpSteps; ++i) raw.Step(kFrame);
    for (auto _ : state) {
        raw.Retarget();
        double start = ThreadSeconds();
        raw.Step(kFrame);
        state.SetIterationTime(ThreadSeconds() - start);
    }
    Report(state, raw.OnMesh());
}
BENCHMARK(BM_RawCrowdUpdate)->Arg(32)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole runtime frame with the same crowd, every engine service included.
void BM_CrowdFrame(benchmark::State& state) {
    Scenario scenario;
    Arena arena(scenario, static_cast<int>(state.range(0)));
    arena.Rt().Run(kWarmUpSteps);
    for (auto _ : state) {
        arena.Retarget();
        arena.Rt().Step();
    }
    Report(state, arena.OnMesh());
}
BENCHMARK(BM_CrowdFrame)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);

// Building the arena's mesh (what a scene load or a change of navigation geometry costs), agents re-placed.
void BM_ArenaMeshBuild(benchmark::State& state) {
    Scenario scenario;
    Arena arena(scenario, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        NavigationWorld::ClearMemoryCache();  // a build each time, not the cached mesh
        arena.Nav().SetSettings(arena.Nav().Settings());
        benchmark::DoNotOptimize(arena.Nav().HasMesh());
    }
    state.counters["polygons"] = arena.Nav().PolygonCount();
}
BENCHMARK(BM_ArenaMeshBuild)->Arg(100)->Unit(benchmark::kMillisecond);

// The console output, and the step times kept per benchmark and agent count for the ratio table: the
// median over repetitions when there are several, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            Entry& e = times_[run.run_name.function_name][run.run_name.args];
            if (median || !e.median) e = {run.GetAdjustedRealTime(), median};
        }
    }

    void PrintRatios() const {
        auto ours = times_.find("BM_CrowdNavigationStep"), raw = times_.find("BM_RawCrowdUpdate");
        if (ours == times_.end() || raw == times_.end()) return;
        std::printf("\n%-8s %14s %18s %8s\n", "agents", "our step (us)", "dtCrowd::update (us)", "ratio");
        for (const auto& [agents, t] : ours->second) {
            auto r = raw->second.find(agents);
            if (r == raw->second.end() || r->second.time <= 0) continue;
            std::printf("%-8s %14.1f %20.1f %8.3f\n", agents.c_str(), t.time, r->second.time,
                        t.time / r->second.time);
        }
    }

  private:
    struct Entry {
        double time = 0;
        bool median = false;
    };
    std::map<std::string, std::map<std::string, Entry>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
