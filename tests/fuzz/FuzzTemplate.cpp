// A template file from the input: checked off-line, then copied into a running game over the real content
// (twice: the second copy comes from the cache) and run for a few frames.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CheckThenRun(
        data, size,
        [](engine::ContentDatabase& db, const std::string& text, std::vector<engine::ContentError>& errors) {
            db.AddTemplateText("Fuzz/Thing", text, errors);
        },
        [](engine::Runtime& runtime) {
            for (int i = 0; i < 2; ++i) runtime.Instantiate(runtime.LoadTemplate("Fuzz/Thing"));
        });
    return 0;
}
