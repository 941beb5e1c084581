// A template file from the input: checked off-line, then copied into a running game over the real content
// (twice: the second copy comes from the cache) and run for a few frames.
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
        db.AddTemplateText("Fuzz/Thing", text, errors);
        db.CheckAll();
    }
    engine::ContentDatabase db(TARNVALE_CONTENT, fuzz::Types());
    std::vector<engine::ContentError> errors;
    db.LoadAssets(errors);
    db.AddTemplateText("Fuzz/Thing", text, errors);
    engine::Runtime runtime(fuzz::Types(), &db);
    engine::InstallEngineServices(runtime);
    for (int i = 0; i < 2; ++i) runtime.Instantiate(runtime.LoadTemplate("Fuzz/Thing"));
    runtime.Run(3);
    return 0;
}
