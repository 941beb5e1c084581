// Generic switchers for the parts of a body that are shown together: a group is a set of objects
// switched on and off as one, and a controller switches its groups by the name of the object that
// carries each group (the weapon models and arm poses of a stickman, for example).
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace game {

// A set of scene objects shown and hidden together.
class ObjectGroup : public engine::Behaviour {
  public:
    std::vector<engine::ObjectRef> _objects;
    bool _onByDefault = false;

    // Records the state and activates (on) or deactivates (off) every object of the set, in order. An
    // entry whose object is gone is passed over.
    void SetObjectGroupEnabled(bool on);
    // The state applied last.
    bool IsGroupEnabled() const { return isGroupEnabled; }

  protected:
    // Applies the default state.
    void OnCreate() override;

  private:
    bool isGroupEnabled = false;
};

// Switches named groups. A group is named by the object that carries it, and names match exactly.
class ObjectGroupController : public engine::Behaviour {
  public:
    std::vector<engine::Ref<ObjectGroup>> _objects;
    bool _enableOnlyOne = true;

    // With `_enableOnlyOne`, every group is first switched off, in order (so a name that matches no group
    // leaves them all off); then every group whose object is named `name` is switched on, in order.
    // Without it, only the named groups change.
    void SetObjectActive(const std::string& name);
};

}  // namespace game
