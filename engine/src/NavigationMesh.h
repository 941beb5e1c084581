// The navigation mesh behind NavigationWorld: source triangles from colliders, the Recast build, and the
// Detour queries the agents need. Private to the engine.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Collider;
class Runtime;
}  // namespace engine

namespace engine::nav {

// Every walkable polygon carries this flag: Detour's default filter rejects polygons whose flags are 0.
constexpr unsigned short kWalkableFlag = 1;

// One navigation collider as the rebuild check sees it.
struct GeometryKey {
    HandleId collider;
    bool floor = false;
    bool obstacle = false;
    bool operator==(const GeometryKey&) const = default;
};

// The colliders that make navigation geometry now, in build order (Navigation.h): what a build reads.
std::vector<Collider*> NavigationColliders(const Runtime& runtime);
// The same colliders as the rebuild check sees them, into `out` (its storage reused): collider class by
// collider class, each in scene order. The check runs every navigation step and only compares with its
// previous answer, so any fixed order of the same set does; class by class it walks each class's own
// list instead of merging every collider of the scene into scene order, and it reads the navigation
// flags before the (parent-walking) activity test, so the scene's many plain colliders cost little.
// A new collider class must be listed in its definition.
void ReadGeometryKey(const Runtime& runtime, std::vector<GeometryKey>& out);

// Triangles for the build, in world space, floors before obstacles.
struct SourceGeometry {
    std::vector<Vector3> verts;
    std::vector<int> tris;
    std::vector<bool> floor;  // per triangle
    int floorTriangles = 0;

    // Adds a triangle turned so that its face points away from `inside` (a point within the shape).
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 inside, bool isFloor);
};

// Floors first, then obstacles (the build depends on that order, see Build).
SourceGeometry CollectGeometry(const std::vector<Collider*>& colliders);

struct BuildConfig {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
};

// The layout of MeshData and of the build behind it. Raise it whenever the build or the stored layout
// changes: meshes cached under the old number are then never used.
constexpr uint32_t kMeshDataFormat = 1;

// What a build produces, kept as plain bytes so that the memory and disk caches hold the very data a fresh
// build hands to Detour: a mesh made from them is the mesh a build makes.
struct MeshData {
    float cellSize = 0, cellHeight = 0;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    std::vector<unsigned char> detour;  // Detour's tile data; empty when nothing is walkable
};

// Identifies a build: the source triangles (in build order, bit for bit), the build settings and the
// format of MeshData. Equal hashes mean the build would produce equal data.
uint64_t BuildHash(const SourceGeometry& geometry, const BuildConfig& config);
// FNV-1a 64 over `size` bytes, continuing from `hash`.
uint64_t Fnv1a(const void* bytes, size_t size, uint64_t hash = 0xcbf29ce484222325ull);

enum class BuildResult { Built, Empty, Failed };
// The Recast build. Empty: nothing walkable (not an error). Failed: an error line was written.
BuildResult BuildData(const SourceGeometry& geometry, const BuildConfig& config, MeshData& out);

// The crowd every agent of a runtime walks in: its avoidance settings and each agent's parameters. Kept
// here, beside the mesh, so that the crowd benchmark's raw Detour baseline walks exactly the same crowd.
struct CrowdAgentShape {
    float radius = 0.5f, height = 2.0f, acceleration = 8.0f, speed = 3.5f;
};
dtCrowdAgentParams CrowdAgentParams(const CrowdAgentShape& shape);
// Initialises `crowd` for up to `capacity` agents on `mesh`. False when Detour refuses.
bool InitCrowd(dtCrowd& crowd, int capacity, float agentRadius, dtNavMesh* mesh);

struct DetourDeleter {
    void operator()(dtNavMesh* m) const;
    void operator()(dtNavMeshQuery* q) const;
};

class NavMesh {
  public:
    // The mesh of built data; `geometry` and `config` must be those it was built from (the floor
    // surface comes from the source triangles). Null for empty or unusable data.
    static std::unique_ptr<NavMesh> FromData(const MeshData& data, const SourceGeometry& geometry,
                                             const BuildConfig& config);

    dtNavMesh* Detour() const { return mesh_.get(); }
    const dtQueryFilter& Filter() const { return filter_; }
    float CellSize() const { return cs_; }
    float CellHeight() const { return ch_; }
    int PolygonCount() const { return static_cast<int>(component_.size()); }

    // The polygon nearest to `p` within the box and the nearest point on it (at mesh height).
    bool Nearest(Vector3 p, Vector3 halfExtents, dtPolyRef& ref, Vector3& point) const;
    // Polygons linked to each other share a component: an agent reaches exactly the polygons of its own.
    int ComponentOf(dtPolyRef ref) const;
    // The point of `component` nearest to `goal`, however far.
    bool NearestInComponent(Vector3 goal, int component, dtPolyRef& ref, Vector3& point) const;
    // Moves a mesh point inward until it lies `clearance` from the mesh boundary, as far as the mesh allows.
    Vector3 AwayFromEdges(dtPolyRef& ref, Vector3 point, float clearance) const;
    // The floor surface under a mesh point. The mesh itself lies up to about a cell above the floor
    // (voxel tops are rounded up), so positions handed to objects come from the source triangles.
    float FloorHeight(Vector3 meshPoint) const;
    // Length of the straight path from `from` to `to` along a polygon corridor.
    float PathLength(const dtPolyRef* path, int count, Vector3 from, Vector3 to) const;

  private:
    struct SurfaceGrid {
        struct Tri {
            Vector3 a, b, c;
        };
        std::vector<Tri> tris;
        float minX = 0, minZ = 0, cell = 1;
        int nx = 0, nz = 0;
        std::vector<int> start;  // per cell, into `items` (one extra at the end)
        std::vector<int> items;
        void Init(std::vector<Tri> triangles);
        bool Highest(float x, float z, float yLo, float yHi, float& out) const;
    };

    std::unique_ptr<dtNavMesh, DetourDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query_;
    dtQueryFilter filter_;
    std::vector<int> component_;  // per polygon index
    float cs_ = 0, ch_ = 0;
    float bmin_[3] = {0, 0, 0}, bmax_[3] = {0, 0, 0};
    SurfaceGrid surface_;
};

}  // namespace engine::nav
