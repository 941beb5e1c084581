// Navigation: a walkable mesh built from the scene's floor and obstacle colliders, and agents that walk on
// it with local avoidance between them.
//
// The mesh: every collider marked `_navigationFloor` or `_navigationObstacle` (enabled, on an active
// object, not a trigger) is navigation geometry. Floors give walkable surfaces wherever their slope allows,
// obstacles only block. The mesh is built when a scene is loaded (replacing or adding) and rebuilt when the
// set of navigation colliders changes (one is created, destroyed, enabled, disabled, marked or unmarked,
// made a trigger or not); the check runs at the next navigation step or when an agent or a query needs
// the mesh, never otherwise, and rebuilds (and hashes) nothing when the set is the same. Moving a
// navigation collider does not rebuild: navigation geometry is static.
//
// Mesh cache: a build depends only on the source triangles of those colliders (in build order) and the
// build settings, so the process builds each distinct one once and keeps the last few in memory: a
// reload of a scene builds nothing. The build order is the loaded scenes' colliders in creation order,
// then those of objects kept across scene loads, in creation order: geometry made after its scene and
// kept, reloaded with that scene, is the same build input both times. With a cache folder (SetCacheFolder)
// built meshes are also stored there, one checked file per build, and a later run loads them instead of
// building; a damaged, truncated or outdated file is rebuilt and rewritten, and a folder that cannot be
// written costs one log line and no disk cache. A mesh from either cache is the one a build makes, byte for
// byte.
//
// Agents (NavMeshAgent):
//   - Enabling an agent on an active object places it on the nearest mesh point within the placement
//     radius and height (NavigationSettings); its object moves there and the agent is on the mesh.
//     Otherwise it stays off the mesh. A disabled agent is never on the mesh. When the mesh is rebuilt,
//     every enabled agent is placed again from where its object stands.
//   - Moving the object of an agent from other code places the agent anew at the next step (Warp: at
//     once), as enabling does; either way the agent has no destination afterwards.
//   - SetDestination plans toward the nearest point to the goal that the agent can reach (where that point
//     lies on the mesh edge, to a point a radius inside it: avoidance keeps agents that far from edges);
//     it does nothing (and returns false) while the agent is disabled or off the mesh. A goal within
//     kGoalTolerance of the previous one keeps the current path. A destination within the stopping distance
//     (or kArrivalTolerance) counts as reached: the agent drops its path and brakes. Setting the destination
//     to the agent's own position therefore stops it.
//   - Each navigation step (clamped to kMaxNavigationStep) moves the object along its path at `_speed`,
//     changing velocity by at most `_acceleration` per second and braking ahead of the destination; the
//     object stands on the floor surface (plus `_baseOffset`). While moving faster than kTurnMinSpeed the
//     object turns about the world up axis toward its travel direction at `_angularSpeed`.
//   - The fields are read at every navigation step: a written speed applies at the next step, and a
//     lowered speed also caps the agent's current velocity.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Runtime.h"

namespace engine {

// Mesh build and placement settings, shared by every agent of a runtime.
struct NavigationSettings {
    float agentRadius = 0.5f;      // clearance kept from walls, edges and obstacles
    float agentHeight = 2.0f;      // headroom an agent needs
    float maxClimb = 0.4f;         // highest step an agent walks up
    float maxSlope = 45.0f;        // steepest walkable floor, in degrees
    float placementRadius = 1.0f;  // how far (horizontally) an agent may be moved onto the mesh
    float placementHeight = 1.0f;  // how far above or below the mesh surface an agent may stand
};

// What the process-wide mesh cache has done since start-up.
struct NavigationCacheStatistics {
    int builds = 0;           // meshes built by Recast (nothing cached), counting those with nothing walkable
    int memoryHits = 0;       // meshes taken from memory
    int diskHits = 0;         // meshes loaded from a cache folder
    int diskWrites = 0;       // meshes stored in a cache folder
    int rejectedFiles = 0;    // cache files found unusable (and rebuilt)
    double buildSeconds = 0;  // wall time of the Recast builds
};

class NavMeshAgent : public Component {
  public:
    // Content fields; see the file comment for when they apply.
    float _speed = 3.5f;           // units per second
    float _acceleration = 8.0f;    // units per second squared
    float _angularSpeed = 120.0f;  // degrees per second
    float _stoppingDistance = 0.0f;
    float _radius = 0.5f;  // for avoidance between agents
    float _height = 2.0f;
    float _baseOffset = 0.0f;  // height of the object's origin above the floor surface

    // Plans toward the nearest reachable point to `goal`. False (and nothing changes) when the agent is
    // disabled or off the mesh.
    bool SetDestination(Vector3 goal);
    bool IsOnNavMesh() const;
    // True while the agent follows (or waits for) a path to its destination.
    bool HasPath() const;
    // True while the path to the latest destination is still being planned.
    bool PathPending() const;
    // The point the agent walks to (the reachable point chosen for the last goal), on the floor surface.
    std::optional<Vector3> Destination() const;
    // Length of the path left to the destination; the straight distance once it has stopped; 0 without a
    // destination or off the mesh.
    float RemainingDistance() const;
    // The agent's current velocity (horizontal); zero off the mesh.
    Vector3 Velocity() const;
    // Moves the object to `position` and places the agent there at once. Returns whether it is then on
    // the mesh. The current destination is dropped.
    bool Warp(Vector3 position);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavigationWorld;

    int crowdIndex_ = -1;      // slot in the service's crowd; -1: off the mesh
    bool hasGoal_ = false;     // a destination was set since the agent was last placed
    bool moving_ = false;      // following a path (not yet arrived, not stopped)
    Vector3 goal_;             // the goal as asked for
    Vector3 target_;           // the reachable point chosen for it, on the mesh
    Vector3 placedAt_;         // the object's position as navigation last left it
    float appliedSpeed_ = -1;  // the speed the crowd was last given, to notice a lowered speed
};

// The navigation service: owns the mesh and the crowd of agents.
class NavigationWorld : public Service {
  public:
    // A goal that moved less than this keeps the agent's current path.
    static constexpr float kGoalTolerance = 0.1f;
    // An agent this close to its destination (or within its stopping distance) has arrived.
    static constexpr float kArrivalTolerance = 0.05f;
    // Navigation steps longer than this are shortened (a stall must not throw agents through walls).
    static constexpr float kMaxNavigationStep = 0.1f;
    // Slower agents keep their heading.
    static constexpr float kTurnMinSpeed = 0.1f;

    NavigationWorld();
    ~NavigationWorld() override;

    // The nearest point of the current runtime's mesh within `maxDistance` of `position`, on the floor
    // surface. Nothing without a runtime, a navigation service or a mesh point that near.
    static std::optional<Vector3> SamplePosition(Vector3 position, float maxDistance);
    std::optional<Vector3> NearestPoint(Vector3 position, float maxDistance);

    // Whether a mesh exists (brought up to date with the navigation geometry first).
    bool HasMesh();
    // How many times the mesh was (re)made, from a cache or built, counting meshes with nothing walkable;
    // tools and tests watch rebuilds with it.
    int BuildCount() const;
    int PolygonCount() const;

    // Folder of the on-disk mesh cache; empty (the default) keeps meshes in memory only. Applies from the
    // next build on.
    void SetCacheFolder(std::filesystem::path folder);
    const std::filesystem::path& CacheFolder() const;
    // $XDG_CACHE_HOME/tarnvale, or ~/.cache/tarnvale.
    static std::filesystem::path DefaultCacheFolder();
    static NavigationCacheStatistics CacheStatistics();
    // Forgets the meshes kept in memory (the folder stays): the next load is that of a fresh process.
    static void ClearMemoryCache();

    const NavigationSettings& Settings() const;
    // New settings rebuild the mesh when it is next needed.
    void SetSettings(const NavigationSettings& settings);

    void AdvanceNavigation(float dt) override;
    void SceneLoaded(int sceneId, LoadMode mode) override;

  private:
    friend class NavMeshAgent;
    struct Impl;

    void AgentEnabled(NavMeshAgent& agent);
    void AgentDisabled(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent, Vector3 goal, bool force);
    bool WarpAgent(NavMeshAgent& agent, Vector3 position);
    bool AgentPathPending(const NavMeshAgent& agent) const;
    float AgentRemainingDistance(const NavMeshAgent& agent) const;
    Vector3 AgentVelocity(const NavMeshAgent& agent) const;
    bool AgentWalking(const NavMeshAgent& agent) const;

    // Rebuilds when the navigation geometry (or the settings) changed since the last build.
    void Refresh();
    bool Place(NavMeshAgent& agent, Vector3 position);
    void RemoveFromCrowd(NavMeshAgent& agent);
    void Halt(NavMeshAgent& agent);
    void ApplyParameters(NavMeshAgent& agent, float dt);
    void FollowCrowd(NavMeshAgent& agent, float dt);
    void GrowCrowd();

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
