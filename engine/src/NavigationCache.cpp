/*
 * Looks a mesh up by the hash of its geometry and settings, first in a short in-memory list, then
 * in a file named after that hash, and builds it when neither has it. Get drives this: Read and
 * Decode turn a file into MeshData, Encode and Write do the reverse after a build. The list, the
 * counters and the set of reported folders sit in one process-wide State behind one mutex. Get
 * holds that mutex from lookup to return, so the helpers it passes the State to must not lock it
 * again.
 */
#include "NavigationCache.h"

#include <DetourNavMesh.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "engine/Log.h"

namespace engine::nav {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'N', 'A', 'V', 'M', 'S', 'H'};
// Magic 8, format 4, zero 4, hash 8, payload size 8 and checksum 8 bytes add up to 40; the offsets
// 8, 16, 24 and 32 in Decode follow from the order in which Encode writes them.
constexpr size_t kHeaderSize = 40;
constexpr size_t kGridSize = 8 * sizeof(float);

struct Entry {
    uint64_t hash;
    std::shared_ptr<const MeshData> data;
};

struct State {
    std::mutex mutex;
    std::list<Entry> recent;  // most recently used first
    NavigationCacheStatistics statistics;
    std::set<std::filesystem::path> reportedFolders;  // unusable folders already written about
};

State& TheState() {
    static State state;
    return state;
}

// Copies the raw bytes of the value, so T must be trivially copyable and hold no pointers.
template <class T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies instead of casting because the offset may not be aligned for T. Nothing is bounds-checked
// here: the caller must know that offset + sizeof(T) fits.
template <class T>
T Take(const std::string& in, size_t offset) {
    T value;
    std::memcpy(&value, in.data() + offset, sizeof value);
    return value;
}

std::string Encode(const MeshData& d, uint64_t hash) {
    std::string payload;
    payload.reserve(kGridSize + d.detour.size());
    for (float f :
         {d.cellSize, d.cellHeight, d.bmin[0], d.bmin[1], d.bmin[2], d.bmax[0], d.bmax[1], d.bmax[2]})
        Put(payload, f);
    payload.append(reinterpret_cast<const char*>(d.detour.data()), d.detour.size());
    std::string file(kMagic, sizeof kMagic);
    Put(file, kMeshDataFormat);
    Put(file, uint32_t{0});
    Put(file, hash);
    Put(file, static_cast<uint64_t>(payload.size()));
    Put(file, Fnv1a(payload.data(), payload.size()));
    return file + payload;
}

// Why `file` cannot be used for `hash`, or empty when it decodes into `out`.
std::string Decode(const std::string& file, uint64_t hash, MeshData& out) {
    // Must come first: the fixed offsets read below and the subtraction from the file size rely on
    // it.
    if (file.size() < kHeaderSize) return "it is truncated";
    if (std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return "it is not a mesh cache file";
    if (Take<uint32_t>(file, 8) != kMeshDataFormat) return "it has another format";
    if (Take<uint64_t>(file, 16) != hash) return "it holds another mesh";
    const uint64_t size = Take<uint64_t>(file, 24);
    // The size must match exactly, so trailing bytes are refused too. A 72-byte file with a
    // payload size of 32 passes: it holds the grid and an empty mesh.
    if (size != file.size() - kHeaderSize || size < kGridSize) return "it is truncated";
    if (Take<uint64_t>(file, 32) != Fnv1a(file.data() + kHeaderSize, size)) return "its checksum is wrong";
    float grid[8];
    std::memcpy(grid, file.data() + kHeaderSize, kGridSize);
    for (float f : grid)
        if (!std::isfinite(f)) return "its grid is damaged";
    const size_t detour = size - kGridSize;
    // No tile data is a valid result, a build that left nothing to walk on, and is accepted as
    // such.
    if (detour > 0) {
        if (detour < sizeof(dtMeshHeader)) return "its mesh is truncated";
        auto header = Take<dtMeshHeader>(file, kHeaderSize + kGridSize);
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
            return "its mesh has another format";
    }
    // Writing to `out` starts only after the last check, so a refused file leaves it untouched.
    out.cellSize = grid[0];
    out.cellHeight = grid[1];
    std::memcpy(out.bmin, grid + 2, sizeof out.bmin);
    std::memcpy(out.bmax, grid + 5, sizeof out.bmax);
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data() + kHeaderSize + kGridSize);
    out.detour.assign(bytes, bytes + detour);
    return {};
}

// One line per folder and process: a cache that cannot be written is not worth a line per load.
void ReportFolder(State& s, const std::filesystem::path& folder, const std::string& why) {
    if (!s.reportedFolders.insert(folder).second) return;
    Log::Line("navigation: no mesh cache in \"" + folder.string() + "\" (" + why +
              "); meshes are built at each start");
}

bool Write(State& s, const std::filesystem::path& folder, uint64_t hash, const MeshData& data) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        ReportFolder(s, folder, ec.message());
        return false;
    }
    // Readers see the old file or the whole new one: written aside, then renamed over it. Two copies of
    // the game writing the same mesh write equal bytes, each to its own temporary file.
    const std::filesystem::path target = MeshCache::FileFor(folder, hash);
    std::filesystem::path temp = target;
    // The temporary file lies in the target's own folder, which keeps the rename within one
    // directory. Threads of one process share the name, but Get's lock lets only one write at a
    // time.
    temp += ".tmp-" + std::to_string(static_cast<long long>(::getpid()));
    const std::string bytes = Encode(data, hash);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Tested after close, since buffered bytes may fail to reach the disk only then.
        if (!out) {
            std::filesystem::remove(temp, ec);
            ReportFolder(s, folder, "cannot write " + temp.filename().string());
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        ReportFolder(s, folder, "cannot replace " + target.filename().string());
        return false;
    }
    return true;
}

// Missing also covers a file that cannot be opened or read and is passed over silently; Rejected
// means the content was read but refused, which is logged and counted.
enum class ReadResult { Missing, Rejected, Loaded };

ReadResult Read(const std::filesystem::path& folder, uint64_t hash, MeshData& out) {
    const std::filesystem::path file = MeshCache::FileFor(folder, hash);
    std::ifstream in(file, std::ios::binary);
    if (!in) return ReadResult::Missing;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return ReadResult::Missing;
    std::string why = Decode(bytes, hash, out);
    if (why.empty()) return ReadResult::Loaded;
    Log::Line("navigation: not using the cached mesh \"" + file.string() + "\": " + why + "; rebuilding it");
    return ReadResult::Rejected;
}

}  // namespace

MeshCache& MeshCache::Instance() {
    static MeshCache cache;
    return cache;
}

std::filesystem::path MeshCache::FileFor(const std::filesystem::path& folder, uint64_t hash) {
    char name[40];
    // Sixteen padded hex digits: hash 0x2a gives navmesh-000000000000002a.bin, 28 characters plus
    // the terminator, well within the buffer.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(hash));
    return folder / name;
}

std::shared_ptr<const MeshData> MeshCache::Get(const SourceGeometry& geometry, const BuildConfig& config,
                                               const std::filesystem::path& folder) {
    // No floors, no mesh: not worth a build, a hash or a file.
    if (geometry.floorTriangles == 0) return std::make_shared<MeshData>();
    State& s = TheState();
    // Held through disk access and building too, so a second caller wanting the same mesh waits
    // and then finds it in memory.
    std::lock_guard lock(s.mutex);
    const uint64_t hash = BuildHash(geometry, config);
    for (auto it = s.recent.begin(); it != s.recent.end(); ++it) {
        if (it->hash != hash) continue;
        // splice relinks the node without copying, so `it` stays valid for the return below.
        s.recent.splice(s.recent.begin(), s.recent, it);
        ++s.statistics.memoryHits;
        // A memory hit returns before `folder` is looked at, so it neither reads nor writes a file
        // there.
        return it->data;
    }

    auto data = std::make_shared<MeshData>();
    bool onDisk = false;
    if (!folder.empty()) {
        ReadResult r = Read(folder, hash, *data);
        onDisk = r == ReadResult::Loaded;
        if (onDisk) ++s.statistics.diskHits;
        if (r == ReadResult::Rejected) ++s.statistics.rejectedFiles;
    }
    if (!onDisk) {
        *data = MeshData{};
        auto start = std::chrono::steady_clock::now();
        BuildResult r = BuildData(geometry, config, *data);
        s.statistics.buildSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++s.statistics.builds;
        // A failure is counted as a build but stored nowhere, so the next call with the same input
        // tries again. An empty result goes on and is cached like any other.
        if (r == BuildResult::Failed) return nullptr;
        if (!folder.empty() && Write(s, folder, hash, *data)) ++s.statistics.diskWrites;
    }
    s.recent.push_front({hash, data});
    // Drops the least recently used entry; callers still holding its shared_ptr keep the data
    // alive.
    if (s.recent.size() > kMemoryEntries) s.recent.pop_back();
    return data;
}

// Files, counters and reported folders stay, so a later Get can still load from disk.
void MeshCache::ClearMemory() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.recent.clear();
}

NavigationCacheStatistics MeshCache::Statistics() const {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.statistics;
}

}  // namespace engine::nav
