// An assets.json from the input, read from a file as the game reads it, then looked up by the names content
// uses most.
#include <fstream>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Content.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::ScratchFolder() / "assets";
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / "assets.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::LogCapture quiet;
    engine::ContentDatabase db(folder, fuzz::Types());
    std::vector<engine::ContentError> errors;
    db.LoadAssets(errors);
    db.LoadAssets(errors);  // a second load keeps the first copies
    for (engine::AssetKind kind :
         {engine::AssetKind::Clip, engine::AssetKind::Sound, engine::AssetKind::Material,
          engine::AssetKind::Mesh, engine::AssetKind::Sprite, engine::AssetKind::Texture})
        for (const char* name : {"a", "Click", "Red", "Crate"}) {
            engine::AssetRef ref = db.FindAsset(kind, name);
            if (ref) (void)ref.Name();
        }
    for (const engine::ContentError& e : errors) (void)e.ToString();
    return 0;
}
