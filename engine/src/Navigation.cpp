// Placeholder until the navigation module lands.
#include "engine/EngineTypes.h"
#include "engine/Runtime.h"

namespace engine {
void RegisterNavigationTypes(Registry&) {}
std::unique_ptr<Service> CreateNavigationService() { return nullptr; }
}  // namespace engine
