#include "combat/ObjectGroup.h"

#include "engine/Object.h"

namespace game {

void ObjectGroup::SetObjectGroupEnabled(bool on) {
    isGroupEnabled = on;
    for (const engine::ObjectRef& ref : _objects)
        if (engine::GameObject* object = ref.Get()) object->SetActive(on);
}

void ObjectGroup::OnCreate() {
    SetObjectGroupEnabled(_onByDefault);
}

void ObjectGroupController::SetObjectActive(const std::string& name) {
    if (_enableOnlyOne)
        for (const engine::Ref<ObjectGroup>& ref : _objects)
            if (ObjectGroup* group = ref.Get()) group->SetObjectGroupEnabled(false);
    for (const engine::Ref<ObjectGroup>& ref : _objects)
        if (ObjectGroup* group = ref.Get(); group && group->Name() == name)
            group->SetObjectGroupEnabled(true);
}

}  // namespace game
