// A scene file from the input: checked off-line as check-content does, then loaded into a running game
// over the real content and run for a few frames, as a scene change would.
#include <vector>

#include "FuzzSupport.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    engine::LogCapture quiet;
    fuzz::FreshGameState fresh;
    {
        engine::ContentDatabase db(fuzz::ScratchFolder(), fuzz::Types());
        std::vector<engine::ContentError> errors;
        db.AddSceneText("Fuzz", text, errors);
        db.CheckAll();
    }
    engine::ContentDatabase db(TARNVALE_CONTENT, fuzz::Types());
    std::vector<engine::ContentError> errors;
    db.LoadAssets(errors);
    db.AddSceneText("Fuzz", text, errors);
    engine::Runtime runtime(fuzz::Types(), &db);
    engine::InstallEngineServices(runtime);
    runtime.LoadSceneNow("Fuzz");
    runtime.Run(3);
    return 0;
}
