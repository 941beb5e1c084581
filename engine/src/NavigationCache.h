// The process-wide cache of built navigation meshes, in memory and on disk. Private to the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "NavigationMesh.h"
#include "engine/Navigation.h"

namespace engine::nav {

// A build is made once per distinct input (BuildHash) and process: scene reloads find it in memory, later
// runs in the folder given. Disk files are checked (header, size, checksum, Detour's own header) and
// anything that does not check out is rebuilt and rewritten, never used.
//
// File layout, native byte order: "TVNAVMSH", u32 format, u32 zero, u64 build hash, u64 payload size,
// u64 FNV-1a 64 of the payload; the payload is cell size, cell height, bmin[3], bmax[3] (floats), then
// Detour's tile data.
class MeshCache {
  public:
    // How many builds stay in memory: a few scenes' worth, so that going back and forth builds nothing.
    static constexpr size_t kMemoryEntries = 4;

    static MeshCache& Instance();

    // The data of the build: from memory, else from `folder` (empty: no disk cache), else built now and
    // kept in both. Null when the build failed (it wrote an error line).
    std::shared_ptr<const MeshData> Get(const SourceGeometry& geometry, const BuildConfig& config,
                                        const std::filesystem::path& folder);
    void ClearMemory();
    NavigationCacheStatistics Statistics() const;

    static std::filesystem::path FileFor(const std::filesystem::path& folder, uint64_t hash);
};

}  // namespace engine::nav
