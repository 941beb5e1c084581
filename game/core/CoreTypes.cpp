#include "GameTypes.h"

#include "core/CommonScripts.h"
#include "engine/Registry.h"

namespace game {

void RegisterCoreTypes(engine::Registry& registry) {
    // The components of game/core register here.
    registry.Register<DestroyAfterTime>("DestroyAfterTime").Field("TimerMax", &DestroyAfterTime::TimerMax);
    registry.Register<DestroySoundOnFinish>("DestroySoundOnFinish")
        .Field("_audio", &DestroySoundOnFinish::_audio);
    registry.Register<SortingOrderScript>("SortingOrderScript")
        .Field("sortingOrder", &SortingOrderScript::sortingOrder);
    registry.Register<DontDestroyOnLoad>("DontDestroyOnLoad");
    registry.Register<PreloadStuff>("PreloadStuff").Field("_textures", &PreloadStuff::_textures);
    registry.Register<ScreenShotMaker>("ScreenShotMaker")
        .Method("CaptureScreenshot", &ScreenShotMaker::CaptureScreenshotFromControl);
}

}  // namespace game
