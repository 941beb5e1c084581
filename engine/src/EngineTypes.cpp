#include "engine/EngineTypes.h"

#include "engine/Runtime.h"

namespace engine {

void RegisterEngineTypes(Registry& registry) {
    RegisterPhysicsTypes(registry);
    RegisterNavigationTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterAudioTypes(registry);
    RegisterUiTypes(registry);
    RegisterRenderingTypes(registry);
    RegisterInputTypes(registry);
}

void InstallEngineServices(Runtime& runtime) {
    for (auto make : {CreatePhysicsService, CreateNavigationService, CreateAnimationService,
                      CreateAudioService, CreateRenderingService})
        if (auto service = make()) runtime.AddService(std::move(service));
}

}  // namespace engine
