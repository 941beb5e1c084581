// Placeholder until the physics module lands.
#include "engine/EngineTypes.h"
#include "engine/Runtime.h"

namespace engine {
void RegisterPhysicsTypes(Registry&) {}
std::unique_ptr<Service> CreatePhysicsService() { return nullptr; }
}  // namespace engine
