// A --script file from the input: read as the command reads it and, when accepted, applied to a small
// running game for a few dozen frames.
#include <string>

#include "FuzzSupport.h"
#include "Script.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    fuzz::FreshGameState fresh;
    tarnvale::Script script;
    std::string error;
    if (!tarnvale::Script::Parse(fuzz::Text(data, size), "fuzz.json", script, error)) return 0;
    engine::Runtime runtime(fuzz::Types());
    engine::InstallEngineServices(runtime);
    engine::GameObject* canvas = runtime.CreateObject("Canvas");
    runtime.CreateObject("Label", canvas)->AddComponent<engine::Text>();
    runtime.CreateObject("Button", canvas)->AddComponent<engine::Button>();
    for (int frame = 0; frame < 40 && !script.Finished() && !runtime.App().QuitRequested(); ++frame) {
        script.ApplyDue(runtime);
        runtime.Step();
    }
    return 0;
}
