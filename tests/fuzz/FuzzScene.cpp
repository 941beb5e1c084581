// A scene file from the input: checked off-line as check-content does, then loaded into a running game
// over the real content and run for a few frames, as a scene change would.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CheckThenRun(
        data, size,
        [](engine::ContentDatabase& db, const std::string& text, std::vector<engine::ContentError>& errors) {
            db.AddSceneText("Fuzz", text, errors);
        },
        [](engine::Runtime& runtime) { runtime.LoadSceneNow("Fuzz"); });
    return 0;
}
