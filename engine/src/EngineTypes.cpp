#include "engine/EngineTypes.h"

#include "EngineTypeList.h"
#include "engine/Runtime.h"

namespace engine {

TypeList& EngineTypes() {
    // Built on first use: the static registration objects of other sources may run before this file's.
    static TypeList list;
    return list;
}

void RegisterEngineTypes(Registry& registry) {
    EngineTypes().RegisterAll(registry);
}

void InstallEngineServices(Runtime& runtime) {
    for (auto make : {CreatePhysicsService, CreateNavigationService, CreateAnimationService,
                      CreateAudioService, CreateRenderingService})
        if (auto service = make()) runtime.AddService(std::move(service));
}

}  // namespace engine
