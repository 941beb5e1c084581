#include "engine/Navigation.h"

#include "EngineTypeList.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "NavigationCache.h"
#include "NavigationMesh.h"
#include "engine/EngineTypes.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace engine {

namespace {

constexpr int kInitialCrowdCapacity = 128;
// Near the destination an agent slows down, but not below this, so that it arrives in finite time.
constexpr float kMinApproachSpeed = 0.5f;
// The object of an agent that moved farther than this since navigation placed it was moved by other code.
constexpr float kMovedTolerance = 1e-4f;

struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

Vector3 V(const float* p) {
    return {p[0], p[1], p[2]};
}

float HorizontalDistance(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool Pending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float ArrivalDistance(const NavMeshAgent& a) {
    return std::max(a._stoppingDistance, NavigationWorld::kArrivalTolerance);
}

// Path length through the crowd's look-ahead corners, when they reach the end of the path.
bool CornerDistanceToEnd(const dtCrowdAgent& ag, float& length, float& straight) {
    if (ag.ncorners == 0) {
        length = straight = 0;
        return true;
    }
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return false;
    length = 0;
    const float* prev = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        length += dtVdist(prev, &ag.cornerVerts[i * 3]);
        prev = &ag.cornerVerts[i * 3];
    }
    straight = dtVdist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]);
    return true;
}

}  // namespace

struct NavigationWorld::Impl {
    NavigationWorld& self;
    Runtime* runtime = nullptr;  // the runtime that owns this service; it outlives the service
    NavigationSettings settings;
    bool settingsChanged = true;
    std::filesystem::path cacheFolder;
    std::vector<nav::GeometryKey> key;     // the navigation colliders of the last build
    std::vector<nav::GeometryKey> keyNow;  // the check's reading, kept for its storage
    int buildCount = 0;
    // Declared before the crowd, which refers to it, so that it goes last.
    std::unique_ptr<nav::NavMesh> mesh;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    int crowdCapacity = kInitialCrowdCapacity;
    std::vector<Ref<NavMeshAgent>> agents;  // enabled agents, in the order they were enabled

    explicit Impl(NavigationWorld& s) : self(s) {}

    void Bind(Runtime* rt) {
        if (!runtime && rt && rt->GetService<NavigationWorld>() == &self) runtime = rt;
    }

    dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) const {
        return nav::CrowdAgentParams({a._radius, a._height, a._acceleration, a._speed});
    }

    bool MakeCrowd(int capacity) {
        crowd.reset(dtAllocCrowd());
        if (!crowd || !nav::InitCrowd(*crowd, capacity, settings.agentRadius, mesh->Detour())) {
            crowd.reset();
            return false;
        }
        crowdCapacity = capacity;
        return true;
    }

    const dtCrowdAgent* AgentOf(const NavMeshAgent& a) const {
        if (!crowd || a.crowdIndex_ < 0) return nullptr;
        const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
        return ag && ag->active ? ag : nullptr;
    }

    Vector3 OnFloor(Vector3 meshPoint) const {
        return {meshPoint.x, mesh->FloorHeight(meshPoint), meshPoint.z};
    }
};

// ---------------------------------------------------------------------------------------------------------
// NavMeshAgent

namespace {
NavigationWorld* ServiceOf(const Component& c) {
    return c.GetRuntime().GetService<NavigationWorld>();
}
}  // namespace

void NavMeshAgent::OnEnable() {
    if (NavigationWorld* nav = ServiceOf(*this)) nav->AgentEnabled(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavigationWorld* nav = ServiceOf(*this)) nav->AgentDisabled(*this);
    crowdIndex_ = -1;
    hasGoal_ = moving_ = false;
}

bool NavMeshAgent::SetDestination(Vector3 goal) {
    if (!IsActiveAndEnabled() || crowdIndex_ < 0) return false;
    NavigationWorld* nav = ServiceOf(*this);
    return nav && nav->RequestDestination(*this, goal, false);
}

bool NavMeshAgent::IsOnNavMesh() const {
    if (!IsActiveAndEnabled() || crowdIndex_ < 0) return false;
    NavigationWorld* nav = ServiceOf(*this);
    return nav && nav->AgentWalking(*this);
}

bool NavMeshAgent::HasPath() const {
    return IsOnNavMesh() && moving_;
}

bool NavMeshAgent::PathPending() const {
    if (!HasPath()) return false;
    NavigationWorld* nav = ServiceOf(*this);
    return nav && nav->AgentPathPending(*this);
}

std::optional<Vector3> NavMeshAgent::Destination() const {
    if (!IsOnNavMesh() || !hasGoal_) return std::nullopt;
    return ServiceOf(*this)->impl_->OnFloor(target_);
}

float NavMeshAgent::RemainingDistance() const {
    if (!IsOnNavMesh() || !hasGoal_) return 0;
    return ServiceOf(*this)->AgentRemainingDistance(*this);
}

Vector3 NavMeshAgent::Velocity() const {
    if (!IsOnNavMesh()) return {};
    return ServiceOf(*this)->AgentVelocity(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavigationWorld* nav = ServiceOf(*this);
    if (!nav || !IsActiveAndEnabled()) {
        GetTransform().SetPosition(position);
        return false;
    }
    return nav->WarpAgent(*this, position);
}

// ---------------------------------------------------------------------------------------------------------
// NavigationWorld

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>(*this)) {}

NavigationWorld::~NavigationWorld() {
    // Agents may outlive the service only inside the runtime's own teardown; they just go off the mesh.
    for (auto& ref : impl_->agents)
        if (NavMeshAgent* a = ref.Get()) a->crowdIndex_ = -1;
}

std::optional<Vector3> NavigationWorld::SamplePosition(Vector3 position, float maxDistance) {
    Runtime* rt = Runtime::CurrentOrNull();
    NavigationWorld* nav = rt ? rt->GetService<NavigationWorld>() : nullptr;
    if (!nav) return std::nullopt;
    nav->impl_->Bind(rt);
    return nav->NearestPoint(position, maxDistance);
}

std::optional<Vector3> NavigationWorld::NearestPoint(Vector3 position, float maxDistance) {
    Refresh();
    if (!impl_->mesh || !(maxDistance >= 0)) return std::nullopt;
    const float ch = impl_->mesh->CellHeight();
    dtPolyRef ref;
    Vector3 point;
    if (!impl_->mesh->Nearest(position, {maxDistance, maxDistance + 2 * ch, maxDistance}, ref, point))
        return std::nullopt;
    Vector3 onFloor = impl_->OnFloor(point);
    if (Distance(onFloor, position) > maxDistance) return std::nullopt;
    return onFloor;
}

bool NavigationWorld::HasMesh() {
    Refresh();
    return impl_->mesh != nullptr;
}

int NavigationWorld::BuildCount() const {
    return impl_->buildCount;
}

int NavigationWorld::PolygonCount() const {
    return impl_->mesh ? impl_->mesh->PolygonCount() : 0;
}

void NavigationWorld::SetCacheFolder(std::filesystem::path folder) {
    impl_->cacheFolder = std::move(folder);
}

const std::filesystem::path& NavigationWorld::CacheFolder() const {
    return impl_->cacheFolder;
}

std::filesystem::path NavigationWorld::DefaultCacheFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tarnvale";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "tarnvale";
    return {};
}

NavigationCacheStatistics NavigationWorld::CacheStatistics() {
    return nav::MeshCache::Instance().Statistics();
}

void NavigationWorld::ClearMemoryCache() {
    nav::MeshCache::Instance().ClearMemory();
}

const NavigationSettings& NavigationWorld::Settings() const {
    return impl_->settings;
}

void NavigationWorld::SetSettings(const NavigationSettings& settings) {
    impl_->settings = settings;
    impl_->settingsChanged = true;
}

void NavigationWorld::SceneLoaded(int, LoadMode) {
    impl_->Bind(Runtime::CurrentOrNull());
    Refresh();
}

void NavigationWorld::Refresh() {
    Impl& m = *impl_;
    m.Bind(Runtime::CurrentOrNull());
    if (!m.runtime) return;
    nav::ReadGeometryKey(*m.runtime, m.keyNow);
    if (!m.settingsChanged && m.keyNow == m.key) return;
    std::swap(m.key, m.keyNow);
    m.settingsChanged = false;

    // The crowd holds polygon references of the old mesh: it goes with it, and every agent is placed anew.
    m.crowd.reset();
    for (auto& ref : m.agents)
        if (NavMeshAgent* a = ref.Get()) a->crowdIndex_ = -1;
    nav::BuildConfig config{m.settings.agentRadius, m.settings.agentHeight, m.settings.maxClimb,
                            m.settings.maxSlope};
    nav::SourceGeometry geometry = nav::CollectGeometry(nav::NavigationColliders(*m.runtime));
    std::shared_ptr<const nav::MeshData> data =
        nav::MeshCache::Instance().Get(geometry, config, m.cacheFolder);
    m.mesh = data ? nav::NavMesh::FromData(*data, geometry, config) : nullptr;
    ++m.buildCount;
    if (m.mesh && !m.MakeCrowd(m.crowdCapacity)) m.mesh.reset();

    for (auto& ref : std::vector<Ref<NavMeshAgent>>(m.agents)) {
        NavMeshAgent* a = ref.Get();
        if (!a || !a->IsActiveAndEnabled()) continue;
        bool hadGoal = a->hasGoal_;
        Vector3 goal = a->goal_;
        a->hasGoal_ = a->moving_ = false;
        // An agent keeps heading for its goal across a rebuild: new floors may have made it reachable.
        if (Place(*a, a->GetTransform().Position()) && hadGoal) RequestDestination(*a, goal, true);
    }
}

void NavigationWorld::AgentEnabled(NavMeshAgent& agent) {
    Impl& m = *impl_;
    m.Bind(&agent.GetRuntime());
    // Up to date first: a rebuild places the listed agents, and this one is not listed yet.
    Refresh();
    Ref<NavMeshAgent> ref(&agent);
    if (std::find(m.agents.begin(), m.agents.end(), ref) == m.agents.end()) m.agents.push_back(ref);
    agent.hasGoal_ = agent.moving_ = false;
    Place(agent, agent.GetTransform().Position());
}

void NavigationWorld::AgentDisabled(NavMeshAgent& agent) {
    RemoveFromCrowd(agent);
    Ref<NavMeshAgent> ref(&agent);
    auto& list = impl_->agents;
    list.erase(std::remove(list.begin(), list.end(), ref), list.end());
}

void NavigationWorld::RemoveFromCrowd(NavMeshAgent& agent) {
    if (impl_->crowd && agent.crowdIndex_ >= 0) impl_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.moving_ = false;
}

bool NavigationWorld::Place(NavMeshAgent& agent, Vector3 position) {
    Impl& m = *impl_;
    RemoveFromCrowd(agent);
    if (!m.mesh || !m.crowd) return false;
    const NavigationSettings& s = m.settings;
    const float ch = m.mesh->CellHeight();
    Vector3 base = position - Vector3{0, agent._baseOffset, 0};
    dtPolyRef ref;
    Vector3 point;
    // Detour hands back the nearest polygon of the search box even when the point is beside it or far above
    // it: the point found must itself lie within the placement radius and height.
    if (!m.mesh->Nearest(base, {s.placementRadius, s.placementHeight + 2 * ch, s.placementRadius}, ref,
                         point))
        return false;
    Vector3 floor = m.OnFloor(point);
    if (HorizontalDistance(base, point) > s.placementRadius ||
        std::fabs(base.y - floor.y) > s.placementHeight)
        return false;

    dtCrowdAgentParams params = m.ParamsOf(agent);
    const float p[3] = {point.x, point.y, point.z};
    int index = m.crowd->addAgent(p, &params);
    if (index < 0) {
        GrowCrowd();
        if (!m.crowd) return false;
        index = m.crowd->addAgent(p, &params);
    }
    if (index < 0) return false;
    const dtCrowdAgent* ag = m.crowd->getAgent(index);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) {
        m.crowd->removeAgent(index);
        return false;
    }
    agent.crowdIndex_ = index;
    agent.appliedSpeed_ = params.maxSpeed;
    Transform& t = agent.GetTransform();
    t.SetPosition(floor + Vector3{0, agent._baseOffset, 0});
    agent.placedAt_ = t.Position();
    return true;
}

void NavigationWorld::GrowCrowd() {
    Impl& m = *impl_;
    struct Saved {
        Ref<NavMeshAgent> agent;
        Vector3 position, velocity;
        bool moving;
    };
    std::vector<Saved> saved;
    for (auto& ref : m.agents)
        if (NavMeshAgent* a = ref.Get())
            if (const dtCrowdAgent* ag = m.AgentOf(*a))
                saved.push_back({ref, V(ag->npos), V(ag->vel), a->moving_});
    for (auto& ref : m.agents)
        if (NavMeshAgent* a = ref.Get()) a->crowdIndex_ = -1;
    if (!m.MakeCrowd(m.crowdCapacity * 2)) return;
    for (const Saved& s : saved) {
        NavMeshAgent* a = s.agent.Get();
        dtCrowdAgentParams params = m.ParamsOf(*a);
        const float p[3] = {s.position.x, s.position.y, s.position.z};
        int index = m.crowd->addAgent(p, &params);
        if (index < 0) continue;
        a->crowdIndex_ = index;
        a->appliedSpeed_ = params.maxSpeed;
        dtCrowdAgent* ag = m.crowd->getEditableAgent(index);
        ag->vel[0] = s.velocity.x, ag->vel[1] = s.velocity.y, ag->vel[2] = s.velocity.z;
        if (s.moving) RequestDestination(*a, a->goal_, true);
    }
}

bool NavigationWorld::RequestDestination(NavMeshAgent& agent, Vector3 goal, bool force) {
    Impl& m = *impl_;
    const dtCrowdAgent* ag = m.AgentOf(agent);
    if (!ag || !m.mesh) return false;
    Vector3 here = V(ag->npos);
    // The same goal again (game code asks every frame): keep the path, unless the agent stopped and has
    // since been pushed away from its destination.
    if (!force && agent.hasGoal_ && Distance(goal, agent.goal_) <= kGoalTolerance &&
        (agent.moving_ || Distance(here, agent.target_) <= ArrivalDistance(agent)))
        return true;

    dtPolyRef ref;
    Vector3 target;
    if (!m.mesh->NearestInComponent(goal, m.mesh->ComponentOf(ag->corridor.getFirstPoly()), ref, target))
        return false;
    agent.hasGoal_ = true;
    agent.goal_ = goal;
    if (Distance(here, target) <= kArrivalTolerance) {
        agent.target_ = target;
        Halt(agent);
        return true;
    }
    // The crowd's wall avoidance keeps an agent's centre a radius off the mesh boundary, and the nearest
    // reachable point often lies on it: the agent aims for where it can stand instead.
    target = m.mesh->AwayFromEdges(ref, target, std::max(agent._radius, 0.05f));
    agent.target_ = target;
    const float p[3] = {target.x, target.y, target.z};
    if (!m.crowd->requestMoveTarget(agent.crowdIndex_, ref, p)) return false;
    agent.moving_ = true;
    return true;
}

void NavigationWorld::Halt(NavMeshAgent& agent) {
    // Without a target the crowd steers for zero velocity: the agent brakes at its acceleration.
    if (impl_->crowd && agent.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
    agent.moving_ = false;
}

bool NavigationWorld::WarpAgent(NavMeshAgent& agent, Vector3 position) {
    Refresh();
    agent.hasGoal_ = agent.moving_ = false;
    agent.GetTransform().SetPosition(position);
    return Place(agent, position);
}

bool NavigationWorld::AgentWalking(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = impl_->AgentOf(agent);
    return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavigationWorld::AgentPathPending(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = impl_->AgentOf(agent);
    return ag && agent.moving_ && Pending(ag->targetState);
}

float NavigationWorld::AgentRemainingDistance(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = impl_->AgentOf(agent);
    if (!ag) return 0;
    Vector3 here = V(ag->npos);
    if (!agent.moving_) return Distance(here, agent.target_);
    const dtPathCorridor& path = ag->corridor;
    return impl_->mesh->PathLength(path.getPath(), path.getPathCount(), here, V(path.getTarget()));
}

Vector3 NavigationWorld::AgentVelocity(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = impl_->AgentOf(agent);
    return ag ? V(ag->vel) : Vector3{};
}

void NavigationWorld::ApplyParameters(NavMeshAgent& agent, float dt) {
    Impl& m = *impl_;
    dtCrowdAgentParams params = m.ParamsOf(agent);
    const float speed = params.maxSpeed;
    dtCrowdAgent* ag = m.crowd->getEditableAgent(agent.crowdIndex_);
    // Braking ahead of the destination: no faster than the speed from which the agent can still stop at
    // its stopping distance. The corners are a step old and velocity follows a step late, hence the
    // margin of two steps' travel and of a fifth of the deceleration. The crowd itself slows agents within
    // two radii of the end; its share is divided out so that the two do not compound into a crawl.
    float length, straight;
    if (agent.moving_ && !Pending(ag->targetState) && CornerDistanceToEnd(*ag, length, straight)) {
        float left = std::max(0.0f, length - agent._stoppingDistance - 2.0f * dtVlen(ag->vel) * dt);
        float brake = std::max(std::sqrt(1.6f * params.maxAcceleration * left), kMinApproachSpeed);
        float crowdShare = std::clamp(straight / (2.0f * params.radius), 0.01f, 1.0f);
        params.maxSpeed = std::min(speed, brake / crowdShare);
    }
    m.crowd->updateAgentParameters(agent.crowdIndex_, &params);
    // A lowered speed applies at once, not after the agent has slowed down at its own pace.
    if (speed < agent.appliedSpeed_) {
        float v = dtVlen(ag->vel);
        if (v > speed) dtVscale(ag->vel, ag->vel, v > 0 ? speed / v : 0);
    }
    agent.appliedSpeed_ = speed;
}

void NavigationWorld::FollowCrowd(NavMeshAgent& agent, float dt) {
    Impl& m = *impl_;
    const dtCrowdAgent* ag = m.AgentOf(agent);
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) {
        RemoveFromCrowd(agent);
        return;
    }
    Transform& t = agent.GetTransform();
    t.SetPosition(m.OnFloor(V(ag->npos)) + Vector3{0, agent._baseOffset, 0});
    agent.placedAt_ = t.Position();

    Vector3 travel{ag->vel[0], 0, ag->vel[2]};
    if (travel.Length() > kTurnMinSpeed) {
        Vector3 forward = t.Forward();
        forward.y = 0;
        if (forward.SqrLength() > 1e-8f) {
            float angle = std::atan2(Cross(forward, travel).y, Dot(forward, travel)) * kRadToDeg;
            float step = std::max(agent._angularSpeed, 0.0f) * dt;
            angle = Clamp(angle, -step, step);
            if (angle != 0)
                t.SetRotation((Quaternion::AngleAxis(angle, Vector3::Up()) * t.Rotation()).Normalized());
        }
    }

    if (!agent.moving_) return;
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        Halt(agent);
        return;
    }
    float length, straight;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && CornerDistanceToEnd(*ag, length, straight) &&
        length <= ArrivalDistance(agent))
        Halt(agent);
}

void NavigationWorld::AdvanceNavigation(float dt) {
    Impl& m = *impl_;
    Refresh();
    m.agents.erase(
        std::remove_if(m.agents.begin(), m.agents.end(), [](const Ref<NavMeshAgent>& r) { return !r; }),
        m.agents.end());
    if (!m.crowd) return;
    dt = std::clamp(dt, 0.0f, kMaxNavigationStep);

    for (auto& ref : m.agents) {
        NavMeshAgent* a = ref.Get();
        if (!a || a->crowdIndex_ < 0) continue;
        Vector3 now = a->GetTransform().Position();
        if (Distance(now, a->placedAt_) > kMovedTolerance) {
            a->hasGoal_ = a->moving_ = false;
            if (!Place(*a, now)) continue;
        }
        ApplyParameters(*a, dt);
    }
    if (dt <= 0) return;
    m.crowd->update(dt, nullptr);
    for (auto& ref : m.agents)
        if (NavMeshAgent* a = ref.Get(); a && a->crowdIndex_ >= 0) FollowCrowd(*a, dt);
}

// ---------------------------------------------------------------------------------------------------------

namespace {
const RegisterType<NavMeshAgent> kNavMeshAgent(EngineTypes(), "NavMeshAgent", [](auto& type) {
    type.Field("_speed", &NavMeshAgent::_speed)
        .Field("_acceleration", &NavMeshAgent::_acceleration)
        .Field("_angularSpeed", &NavMeshAgent::_angularSpeed)
        .Field("_stoppingDistance", &NavMeshAgent::_stoppingDistance)
        .Field("_radius", &NavMeshAgent::_radius)
        .Field("_height", &NavMeshAgent::_height)
        .Field("_baseOffset", &NavMeshAgent::_baseOffset);
});
}  // namespace

std::unique_ptr<Service> CreateNavigationService() {
    return std::make_unique<NavigationWorld>();
}

}  // namespace engine
