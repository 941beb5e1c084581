// What every fuzz target shares: the game's registry, a scratch folder, and the per-input reset of the
// process-wide game state so one input cannot leak into the next.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "GameTypes.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace fuzz {

inline const engine::Registry& Types() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        game::RegisterGameTypes(r);
        return r;
    }();
    return registry;
}

// A folder of this process's own under the temporary folder (TMPDIR), removed at a normal exit; libFuzzer
// ends timed runs without exit handlers, so scripts/fuzz points TMPDIR into its own work folder.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnvale-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Static match state, events and reported texts start fresh for every input.
struct FreshGameState {
    FreshGameState() { game::GameModel::ResetProcessState(); }
    ~FreshGameState() { game::GameModel::ResetProcessState(); }
};

// One content text from the input, the way the game meets it: `add(db, text, errors)` puts it into a
// database, first over an empty scratch folder, checked off-line as check-content does, then over the real
// content, where `run(runtime)` uses it in a running game.
template <class Add, class Run>
void CheckThenRun(const uint8_t* data, size_t size, Add add, Run run) {
    const std::string text = Text(data, size);
    engine::LogCapture quiet;
    FreshGameState fresh;
    {
        engine::ContentDatabase db(ScratchFolder(), Types());
        std::vector<engine::ContentError> errors;
        add(db, text, errors);
        db.CheckAll();
    }
    engine::ContentDatabase db(TARNVALE_CONTENT, Types());
    std::vector<engine::ContentError> errors;
    db.LoadAssets(errors);
    add(db, text, errors);
    engine::Runtime runtime(Types(), &db);
    engine::InstallEngineServices(runtime);
    run(runtime);
    runtime.Run(3);
}

}  // namespace fuzz
