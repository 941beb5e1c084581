// The engine's own component types and services, installed in one call each.
#pragma once

#include <memory>

namespace engine {

class Registry;
class Runtime;
class Service;

// Registers every engine component type (colliders, bodies, agents, clips, sounds, controls, renderers...)
// and enumeration so that content can name them. Each registers itself in the source that defines it;
// calling this again on the same registry changes nothing.
void RegisterEngineTypes(Registry& registry);
// Adds the engine services to a runtime, in the order their frame hooks run: physics, navigation,
// animation, audio, rendering.
void InstallEngineServices(Runtime& runtime);

// Per module; InstallEngineServices calls these.
std::unique_ptr<Service> CreatePhysicsService();
std::unique_ptr<Service> CreateNavigationService();
std::unique_ptr<Service> CreateAnimationService();
std::unique_ptr<Service> CreateAudioService();
// Holds the per-runtime rendering state (render settings, quality, screen, shared materials).
std::unique_ptr<Service> CreateRenderingService();

}  // namespace engine
