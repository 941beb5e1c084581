// The engine's list of registrations: each engine source that defines a component type or an enumeration
// adds it here with a static RegisterType or RegisterEnumType object; RegisterEngineTypes runs the list.
#pragma once

#include "engine/Registry.h"

namespace engine {

TypeList& EngineTypes();

}  // namespace engine
