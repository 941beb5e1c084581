#include "NavigationMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

namespace engine::nav {

namespace {

// Heightfields larger than this would take hundreds of megabytes; bigger floors get coarser cells.
constexpr double kMaxCells = 4.0e6;
// Round shapes are cut into this many sides around and half as many rings from pole to pole.
constexpr int kRoundSides = 16;
constexpr int kRoundRings = 8;
constexpr int kMaxQueryNodes = 2048;
constexpr int kMaxStraightPath = 256;

// ---- shapes to triangles ----

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    Vector3 World(Vector3 local) const { return position + rotation * Scale(scale, local); }
};

Pose PoseOf(const Collider& c) {
    const Transform& t = c.GetTransform();
    return {t.Position(), t.Rotation(), t.LossyScale()};
}

void AddBox(SourceGeometry& g, const BoxCollider& box, bool isFloor) {
    Pose pose = PoseOf(box);
    Vector3 h = box._size * 0.5f;
    std::array<Vector3, 8> v;
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        v[i] = pose.World(box._center + corner);
    }
    const Vector3 center = pose.World(box._center);
    // Each face with its outward axis (0 x, 1 y, 2 z) and side. The point the face is turned away from
    // lies a unit inside along that axis, so that a box of no thickness (a plane) still faces both ways.
    struct Face {
        int corners[4];
        int axis;
        float side;
    };
    static constexpr Face kFaces[6] = {{{2, 3, 7, 6}, 1, 1}, {{0, 1, 5, 4}, 1, -1}, {{0, 2, 6, 4}, 0, -1},
                                       {{1, 3, 7, 5}, 0, 1}, {{0, 1, 3, 2}, 2, -1}, {{4, 5, 7, 6}, 2, 1}};
    const Vector3 unit[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    const float scale[3] = {pose.scale.x, pose.scale.y, pose.scale.z};
    for (const Face& f : kFaces) {
        float outward = scale[f.axis] < 0 ? -f.side : f.side;  // a mirrored box turns its faces over
        Vector3 inside = center - pose.rotation * (unit[f.axis] * outward);
        const int* c = f.corners;
        g.AddTriangle(v[c[0]], v[c[1]], v[c[2]], inside, isFloor);
        g.AddTriangle(v[c[0]], v[c[2]], v[c[3]], inside, isFloor);
    }
}

// Unit directions of a sphere cut into rings, from the +y pole (ring 0) to the -y pole (ring kRoundRings).
const std::vector<Vector3>& UnitSphere() {
    static const std::vector<Vector3> dirs = [] {
        std::vector<Vector3> d;
        for (int r = 0; r <= kRoundRings; ++r) {
            float theta = kPi * static_cast<float>(r) / kRoundRings;
            for (int s = 0; s < kRoundSides; ++s) {
                float phi = 2.0f * kPi * static_cast<float>(s) / kRoundSides;
                d.push_back(
                    {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)});
            }
        }
        return d;
    }();
    return dirs;
}

// A sphere whose upper half is lifted by `half` along its polar axis and whose lower half is lowered by
// it: a capsule (a sphere when half is 0). Axes: u, axis, w form the local frame of the poles.
void AddRound(SourceGeometry& g, Vector3 center, Vector3 u, Vector3 axis, Vector3 w, float radius, float half,
              bool isFloor) {
    const auto& dirs = UnitSphere();
    auto point = [&](int ring, int side, bool upper) {
        Vector3 d = dirs[ring * kRoundSides + side % kRoundSides];
        return center + u * (d.x * radius) + axis * (d.y * radius + (upper ? half : -half)) +
               w * (d.z * radius);
    };
    auto inside = [&](Vector3 p) {
        float t = Clamp(Dot(p - center, axis), -half, half);
        return center + axis * t;
    };
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        Vector3 mid = (a + b + c + d) * 0.25f;
        g.AddTriangle(a, b, c, inside(mid), isFloor);
        g.AddTriangle(a, c, d, inside(mid), isFloor);
    };
    constexpr int kEquator = kRoundRings / 2;
    for (int r = 0; r < kRoundRings; ++r) {
        for (int s = 0; s < kRoundSides; ++s) {
            bool upper = r < kEquator;
            quad(point(r, s, upper), point(r, s + 1, upper), point(r + 1, s + 1, upper),
                 point(r + 1, s, upper));
        }
    }
    if (half > 0)
        for (int s = 0; s < kRoundSides; ++s)
            quad(point(kEquator, s, true), point(kEquator, s + 1, true), point(kEquator, s + 1, false),
                 point(kEquator, s, false));
}

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

void AddSphere(SourceGeometry& g, const SphereCollider& sphere, bool isFloor) {
    Pose pose = PoseOf(sphere);
    float r = sphere._radius * MaxAbs(MaxAbs(pose.scale.x, pose.scale.y), pose.scale.z);
    AddRound(g, pose.World(sphere._center), pose.rotation * Vector3::Right(), pose.rotation * Vector3::Up(),
             pose.rotation * Vector3::Forward(), r, 0, isFloor);
}

void AddCapsule(SourceGeometry& g, const CapsuleCollider& capsule, bool isFloor) {
    Pose pose = PoseOf(capsule);
    int a = std::clamp(capsule._direction, 0, 2);
    const Vector3 unit[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    const float scale[3] = {pose.scale.x, pose.scale.y, pose.scale.z};
    int b = (a + 1) % 3, c = (a + 2) % 3;
    float r = capsule._radius * MaxAbs(scale[b], scale[c]);
    float half = std::max(0.0f, capsule._height * std::fabs(scale[a]) * 0.5f - r);
    AddRound(g, pose.World(capsule._center), pose.rotation * unit[b], pose.rotation * unit[a],
             pose.rotation * unit[c], r, half, isFloor);
}

bool AddCollider(SourceGeometry& g, const Collider& c, bool isFloor) {
    if (auto* box = dynamic_cast<const BoxCollider*>(&c))
        AddBox(g, *box, isFloor);
    else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        AddSphere(g, *sphere, isFloor);
    else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c))
        AddCapsule(g, *capsule, isFloor);
    else
        return false;
    return true;
}

void LogBuildFailure(const char* step) {
    Log::Error(std::string("navigation: building the mesh failed (") + step + ")");
}

// ---- Recast objects ----

struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

Vector3 V(const float* p) {
    return {p[0], p[1], p[2]};
}

// Collects, per batch, the polygons of one component and keeps the one nearest to a goal.
class ComponentNearestQuery : public dtPolyQuery {
  public:
    ComponentNearestQuery(const NavMesh& mesh, const dtNavMeshQuery& query, int component, const float* goal)
        : mesh_(mesh), query_(query), component_(component), goal_(goal) {}
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            if (mesh_.ComponentOf(refs[i]) != component_) continue;
            float pt[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], goal_, pt, nullptr))) continue;
            float d = dtVdistSqr(pt, goal_);
            if (!best || d < bestDistSqr) {
                best = refs[i];
                bestDistSqr = d;
                dtVcopy(bestPoint, pt);
            }
        }
    }
    dtPolyRef best = 0;
    float bestDistSqr = 0;
    float bestPoint[3] = {0, 0, 0};

  private:
    const NavMesh& mesh_;
    const dtNavMeshQuery& query_;
    int component_;
    const float* goal_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------

namespace {
bool IsNavigationGeometry(const Collider& c) {
    return (c._navigationFloor || c._navigationObstacle) && !c._isTrigger && c.IsActiveAndEnabled();
}

template <class T>
void AppendKeys(const Runtime& runtime, std::vector<GeometryKey>& out) {
    for (const T* c : runtime.FindComponents<T>(true))
        if (IsNavigationGeometry(*c)) out.push_back({c->Id(), c->_navigationFloor, c->_navigationObstacle});
}
}  // namespace

std::vector<Collider*> NavigationColliders(const Runtime& runtime) {
    std::vector<Collider*> out;
    for (Collider* c : runtime.FindComponents<Collider>())
        if (IsNavigationGeometry(*c)) out.push_back(c);
    // Kept objects are older than a reloaded scene's but younger than the scene they were made in: after
    // the scene's colliders they come in the same place both times.
    std::stable_partition(out.begin(), out.end(),
                          [](const Collider* c) { return !c->GetGameObject().IsPersistent(); });
    return out;
}

void ReadGeometryKey(const Runtime& runtime, std::vector<GeometryKey>& out) {
    out.clear();
    AppendKeys<BoxCollider>(runtime, out);
    AppendKeys<SphereCollider>(runtime, out);
    AppendKeys<CapsuleCollider>(runtime, out);
    AppendKeys<CharacterController>(runtime, out);
}

void SourceGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 inside, bool isFloor) {
    Vector3 n = Cross(b - a, c - a);
    if (n.SqrLength() < 1e-12f) return;  // the poles of round shapes, or a shape scaled flat
    if (Dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
    int base = static_cast<int>(verts.size());
    verts.push_back(a);
    verts.push_back(b);
    verts.push_back(c);
    tris.push_back(base);
    tris.push_back(base + 1);
    tris.push_back(base + 2);
    floor.push_back(isFloor);
    if (isFloor) ++floorTriangles;
}

SourceGeometry CollectGeometry(const std::vector<Collider*>& colliders) {
    SourceGeometry g;
    // A collider marked both ways is a floor: something to stand on that also fills space below.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Collider* c : colliders) {
            bool isFloor = c->_navigationFloor;
            if (isFloor != (pass == 0)) continue;
            if (!AddCollider(g, *c, isFloor))
                Log::Error("navigation: the collider on \"" + c->Name() +
                           "\" has a shape the navigation mesh cannot use; it is left out");
        }
    }
    return g;
}

uint64_t Fnv1a(const void* bytes, size_t size, uint64_t hash) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
    return hash;
}

static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are hashed as packed floats");

uint64_t BuildHash(const SourceGeometry& g, const BuildConfig& config) {
    // Floats go in as their bits: the build sees bits, and -0 or a last-digit change is another build.
    const uint32_t format[2] = {kMeshDataFormat, DT_NAVMESH_VERSION};
    uint64_t h = Fnv1a(format, sizeof format);
    const float settings[4] = {config.agentRadius, config.agentHeight, config.maxClimb, config.maxSlope};
    h = Fnv1a(settings, sizeof settings, h);
    const uint64_t counts[3] = {g.verts.size(), g.tris.size(), static_cast<uint64_t>(g.floorTriangles)};
    h = Fnv1a(counts, sizeof counts, h);
    h = Fnv1a(g.verts.data(), g.verts.size() * sizeof(Vector3), h);
    h = Fnv1a(g.tris.data(), g.tris.size() * sizeof(int), h);
    for (bool f : g.floor) h = Fnv1a(&f, 1, h);
    return h;
}

void DetourDeleter::operator()(dtNavMesh* m) const {
    dtFreeNavMesh(m);
}
void DetourDeleter::operator()(dtNavMeshQuery* q) const {
    dtFreeNavMeshQuery(q);
}

BuildResult BuildData(const SourceGeometry& g, const BuildConfig& config, MeshData& out) {
    if (g.floorTriangles == 0) return BuildResult::Empty;
    auto fail = [](const char* step) {
        LogBuildFailure(step);
        return BuildResult::Failed;
    };

    // Bounds: the floors' extent; above them, room for an agent's height so overhanging obstacles count.
    float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max()};
    float bmax[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                     std::numeric_limits<float>::lowest()};
    for (size_t t = 0; t < g.floor.size(); ++t) {
        if (!g.floor[t]) continue;
        for (int k = 0; k < 3; ++k) {
            const Vector3 v = g.verts[g.tris[t * 3 + k]];
            const float xyz[3] = {v.x, v.y, v.z};
            for (int i = 0; i < 3; ++i) {
                bmin[i] = std::min(bmin[i], xyz[i]);
                bmax[i] = std::max(bmax[i], xyz[i]);
            }
        }
    }

    // Cells of half the agent radius keep the clearance exact (two cells) and narrow gaps open.
    float radius = std::max(config.agentRadius, 0.05f);
    float cs = radius * 0.5f;
    const float ch = cs * 0.5f;
    bmax[1] += config.agentHeight + 2 * ch;
    double area = static_cast<double>(bmax[0] - bmin[0]) * static_cast<double>(bmax[2] - bmin[2]);
    // Floors scaled beyond a float's range (a stray 3e38 in content) span no grid at all.
    if (!std::isfinite(area)) {
        Log::Error("navigation: the floors reach beyond the range of coordinates; no mesh is built");
        return BuildResult::Failed;
    }
    if (area / (static_cast<double>(cs) * cs) > kMaxCells) {
        float coarse = static_cast<float>(std::sqrt(area / kMaxCells));
        // Far beyond any arena the area no longer fits an integer; it is still worth naming.
        char huge[32];
        std::snprintf(huge, sizeof huge, "%.3g", area);
        Log::Line("navigation: the floors cover " +
                  (area < 1e15 ? std::to_string(static_cast<long long>(area)) : std::string(huge)) +
                  " square units; building with cells of " + std::to_string(coarse) + " instead of " +
                  std::to_string(cs));
        cs = coarse;
    }

    // A border of empty cells: a floor edge on the last column of the grid would lose a cell more to the
    // ledge filter than the same edge inside the grid.
    for (int i : {0, 2}) {
        bmin[i] -= 2 * cs;
        bmax[i] += 2 * cs;
    }

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = config.maxSlope;
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(config.agentHeight / ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(config.maxClimb / ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(radius / cs - 1e-3f)));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(1.0f / (cs * cs));     // islands under 1 square unit go
    cfg.mergeRegionArea = static_cast<int>(10.0f / (cs * cs));  // small regions join their neighbours
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cs;
    cfg.detailSampleMaxError = ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return BuildResult::Empty;

    rcContext ctx(false);
    const int nverts = static_cast<int>(g.verts.size());
    const int ntris = static_cast<int>(g.floor.size());
    std::vector<float> verts(g.verts.size() * 3);
    for (size_t i = 0; i < g.verts.size(); ++i) {
        verts[i * 3] = g.verts[i].x;
        verts[i * 3 + 1] = g.verts[i].y;
        verts[i * 3 + 2] = g.verts[i].z;
    }
    // Floors come first; Recast marks the ones flat enough walkable, obstacles stay unwalkable.
    std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, g.tris.data(),
                            g.floorTriangles, areas.data());

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // Order matters: where an obstacle's voxels merge with a floor's, the merged column takes the walkable
    // mark only when the later span's top is within a step of the earlier one's. Rasterising obstacles
    // after floors keeps tall obstacles unwalkable on top while low ones stay steppable.
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, g.tris.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return fail("rasterise");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygons");
    if (pmesh->npolys == 0) return BuildResult::Empty;
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    if (pmesh->nverts >= 0xffff) return fail("too many vertices for one mesh");

    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_NULL_AREA ? 0 : kWalkableFlag;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = config.agentHeight;
    params.walkableRadius = radius;
    params.walkableClimb = config.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("mesh data");
    out.detour.assign(data, data + dataSize);
    dtFree(data);
    out.cellSize = cfg.cs;
    out.cellHeight = cfg.ch;
    rcVcopy(out.bmin, pmesh->bmin);
    rcVcopy(out.bmax, pmesh->bmax);
    return BuildResult::Built;
}

std::unique_ptr<NavMesh> NavMesh::FromData(const MeshData& d, const SourceGeometry& g,
                                           const BuildConfig& config) {
    if (d.detour.empty()) return nullptr;
    auto fail = [](const char* step) {
        LogBuildFailure(step);
        return nullptr;
    };
    // Detour frees the tile data with its own allocator.
    const int dataSize = static_cast<int>(d.detour.size());
    auto* data = static_cast<unsigned char*>(dtAlloc(d.detour.size(), DT_ALLOC_PERM));
    if (!data) return fail("mesh data");
    std::memcpy(data, d.detour.data(), d.detour.size());

    auto out = std::unique_ptr<NavMesh>(new NavMesh());
    out->mesh_.reset(dtAllocNavMesh());
    // The mesh owns the data only once init succeeds.
    if (!out->mesh_ || dtStatusFailed(out->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("mesh init");
    }
    out->query_.reset(dtAllocNavMeshQuery());
    if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_.get(), kMaxQueryNodes)))
        return fail("query");
    out->filter_.setIncludeFlags(kWalkableFlag);
    out->filter_.setExcludeFlags(0);
    out->cs_ = d.cellSize;
    out->ch_ = d.cellHeight;
    dtVcopy(out->bmin_, d.bmin);
    dtVcopy(out->bmax_, d.bmax);

    // Components: flood over the polygon links.
    const dtNavMesh* nav = out->mesh_.get();
    const dtMeshTile* tile = nav->getTile(0);
    const int npolys = tile->header->polyCount;
    out->component_.assign(npolys, -1);
    int next = 0;
    std::vector<int> stack;
    for (int seed = 0; seed < npolys; ++seed) {
        if (out->component_[seed] >= 0) continue;
        out->component_[seed] = next;
        stack.push_back(seed);
        while (!stack.empty()) {
            int p = stack.back();
            stack.pop_back();
            for (unsigned int l = tile->polys[p].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
                unsigned int salt, it, ip;
                nav->decodePolyId(tile->links[l].ref, salt, it, ip);
                if (static_cast<int>(ip) < npolys && out->component_[ip] < 0) {
                    out->component_[ip] = next;
                    stack.push_back(static_cast<int>(ip));
                }
            }
        }
        ++next;
    }

    // Surface triangles for snapping: every face flat enough to stand on, floors and obstacle tops alike.
    const float minUp = std::cos(config.maxSlope * kDegToRad);
    std::vector<SurfaceGrid::Tri> surface;
    for (int t = 0; t < static_cast<int>(g.floor.size()); ++t) {
        Vector3 a = g.verts[g.tris[t * 3]], b = g.verts[g.tris[t * 3 + 1]], c = g.verts[g.tris[t * 3 + 2]];
        Vector3 n = Cross(b - a, c - a).Normalized();
        if (n.y > minUp) surface.push_back({a, b, c});
    }
    out->surface_.Init(std::move(surface));
    return out;
}

bool NavMesh::Nearest(Vector3 p, Vector3 halfExtents, dtPolyRef& ref, Vector3& point) const {
    const float center[3] = {p.x, p.y, p.z};
    const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float pt[3];
    ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(center, ext, &filter_, &ref, pt)) || !ref) return false;
    point = V(pt);
    return true;
}

int NavMesh::ComponentOf(dtPolyRef ref) const {
    if (!ref) return -1;
    unsigned int salt, it, ip;
    mesh_->decodePolyId(ref, salt, it, ip);
    return ip < component_.size() ? component_[ip] : -1;
}

bool NavMesh::NearestInComponent(Vector3 goal, int component, dtPolyRef& ref, Vector3& point) const {
    if (component < 0) return false;
    const float g[3] = {goal.x, goal.y, goal.z};
    // Grow a cube around the goal until it holds a polygon of the component; the nearest point found is
    // certain once it lies no farther than the cube's half size (anything outside is farther).
    float reach = 0;
    for (int k = 0; k < 3; ++k) {
        reach = std::max(reach, std::max(std::fabs(g[k] - bmin_[k]), std::fabs(g[k] - bmax_[k])));
    }
    float half = 1.0f;
    for (;;) {
        const float ext[3] = {half, half, half};
        ComponentNearestQuery q(*this, *query_, component, g);
        query_->queryPolygons(g, ext, &filter_, &q);
        if (q.best) {
            float d = std::sqrt(q.bestDistSqr);
            if (d <= half) {
                ref = q.best;
                point = V(q.bestPoint);
                return true;
            }
            half = d * 1.001f + 1e-3f;  // one more pass settles it
            continue;
        }
        if (half > reach) return false;
        half *= 4.0f;
    }
}

Vector3 NavMesh::AwayFromEdges(dtPolyRef& ref, Vector3 point, float clearance) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &tile, &poly))) return point;
    // A point on the boundary has no direction away from it: start a hair toward the polygon's middle.
    Vector3 middle;
    for (int i = 0; i < poly->vertCount; ++i) middle += V(&tile->verts[poly->verts[i] * 3]);
    middle = middle / static_cast<float>(poly->vertCount);
    float p[3] = {point.x, point.y, point.z};
    Vector3 toMiddle = middle - point;
    toMiddle.y = 0;
    float step = std::min(0.01f, toMiddle.Length());
    if (step > 0) {
        Vector3 start = point + toMiddle.Normalized() * step;
        p[0] = start.x, p[2] = start.z;
    }
    // A corner needs a push from each side.
    for (int round = 0; round < 3; ++round) {
        // Detour writes the wall point only when it finds a wall within the radius, yet always derives the
        // normal from it: unset, that read would be of whatever the stack held.
        float dist = 0, hit[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
        if (dtStatusFailed(query_->findDistanceToWall(ref, p, clearance, &filter_, &dist, hit, normal)) ||
            dist >= clearance - 1e-3f)
            break;
        float push = clearance - dist + 1e-3f;
        const float to[3] = {p[0] + normal[0] * push, p[1], p[2] + normal[2] * push};
        float result[3];
        dtPolyRef visited[16];
        int count = 0;
        if (dtStatusFailed(query_->moveAlongSurface(ref, p, to, &filter_, result, visited, &count, 16)) ||
            count == 0)
            break;
        ref = visited[count - 1];
        dtVcopy(p, result);
    }
    float h;
    if (dtStatusSucceed(query_->getPolyHeight(ref, p, &h))) p[1] = h;
    return V(p);
}

float NavMesh::FloorHeight(Vector3 p) const {
    float y;
    // The mesh lies between the floor and about a cell above it; its detail surface may stray another cell.
    if (surface_.Highest(p.x, p.z, p.y - 3.0f * ch_, p.y + 1.5f * ch_, y)) return y;
    return p.y - 0.5f * ch_;
}

float NavMesh::PathLength(const dtPolyRef* path, int count, Vector3 from, Vector3 to) const {
    if (count <= 0) return Distance(from, to);
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    float straight[kMaxStraightPath * 3];
    int n = 0;
    if (dtStatusFailed(
            query_->findStraightPath(a, b, path, count, straight, nullptr, nullptr, &n, kMaxStraightPath)) ||
        n == 0)
        return Distance(from, to);
    float length = 0;
    for (int i = 1; i < n; ++i) length += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
    return length;
}

// ---- crowd ----

dtCrowdAgentParams CrowdAgentParams(const CrowdAgentShape& shape) {
    dtCrowdAgentParams p{};
    p.radius = std::max(shape.radius, 0.05f);
    p.height = std::max(shape.height, 0.05f);
    p.maxAcceleration = std::max(shape.acceleration, 0.0f);
    p.maxSpeed = std::max(shape.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

bool InitCrowd(dtCrowd& crowd, int capacity, float agentRadius, dtNavMesh* mesh) {
    if (!crowd.init(capacity, std::max(agentRadius, 0.05f), mesh)) return false;
    dtObstacleAvoidanceParams avoid = *crowd.getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    crowd.setObstacleAvoidanceParams(0, &avoid);
    crowd.getEditableFilter(0)->setIncludeFlags(kWalkableFlag);
    crowd.getEditableFilter(0)->setExcludeFlags(0);
    return true;
}

// ---- surface grid ----

void NavMesh::SurfaceGrid::Init(std::vector<Tri> triangles) {
    tris = std::move(triangles);
    start.clear();
    items.clear();
    if (tris.empty()) return;
    float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
    minX = minZ = std::numeric_limits<float>::max();
    for (const Tri& t : tris)
        for (Vector3 v : {t.a, t.b, t.c}) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
        }
    cell = std::max({2.0f, (maxX - minX) / 128.0f, (maxZ - minZ) / 128.0f});
    nx = static_cast<int>((maxX - minX) / cell) + 1;
    nz = static_cast<int>((maxZ - minZ) / cell) + 1;
    auto range = [&](const Tri& t, int& x0, int& x1, int& z0, int& z1) {
        x0 = std::clamp(static_cast<int>((std::min({t.a.x, t.b.x, t.c.x}) - minX) / cell), 0, nx - 1);
        x1 = std::clamp(static_cast<int>((std::max({t.a.x, t.b.x, t.c.x}) - minX) / cell), 0, nx - 1);
        z0 = std::clamp(static_cast<int>((std::min({t.a.z, t.b.z, t.c.z}) - minZ) / cell), 0, nz - 1);
        z1 = std::clamp(static_cast<int>((std::max({t.a.z, t.b.z, t.c.z}) - minZ) / cell), 0, nz - 1);
    };
    std::vector<int> counts(static_cast<size_t>(nx) * nz + 1, 0);
    for (const Tri& t : tris) {
        int x0, x1, z0, z1;
        range(t, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++counts[z * nx + x];
    }
    start.assign(counts.size(), 0);
    for (size_t i = 1; i < counts.size(); ++i) start[i] = start[i - 1] + counts[i - 1];
    items.assign(start.back(), 0);
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int i = 0; i < static_cast<int>(tris.size()); ++i) {
        int x0, x1, z0, z1;
        range(tris[i], x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) items[fill[z * nx + x]++] = i;
    }
}

bool NavMesh::SurfaceGrid::Highest(float x, float z, float yLo, float yHi, float& out) const {
    if (tris.empty()) return false;
    int cx = static_cast<int>(std::floor((x - minX) / cell)),
        cz = static_cast<int>(std::floor((z - minZ) / cell));
    if (cx < 0 || cz < 0 || cx >= nx || cz >= nz) return false;
    bool found = false;
    const int c = cz * nx + cx;
    for (int k = start[c]; k < start[c + 1]; ++k) {
        const Tri& t = tris[items[k]];
        // Barycentric weights in the ground plane; a hair of slack so shared edges belong to both sides.
        float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
        if (std::fabs(d) < 1e-12f) continue;
        float wa = ((t.b.z - t.c.z) * (x - t.c.x) + (t.c.x - t.b.x) * (z - t.c.z)) / d;
        float wb = ((t.c.z - t.a.z) * (x - t.c.x) + (t.a.x - t.c.x) * (z - t.c.z)) / d;
        float wc = 1.0f - wa - wb;
        constexpr float kSlack = -1e-4f;
        if (wa < kSlack || wb < kSlack || wc < kSlack) continue;
        float y = wa * t.a.y + wb * t.b.y + wc * t.c.y;
        if (y < yLo || y > yHi) continue;
        if (!found || y > out) out = y;
        found = true;
    }
    return found;
}

}  // namespace engine::nav
