/*
 * Switches sets of objects on and off. A group applies its default state on creation, and a
 * controller later picks groups by name and drives them through the same SetObjectGroupEnabled.
 */
#include "combat/ObjectGroup.h"

#include "GameTypes.h"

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
    // Switching off is a separate first pass. In a single loop, a later group that shares an
    // object with the named one would switch that object off again.
    if (_enableOnlyOne)
        for (const engine::Ref<ObjectGroup>& ref : _objects)
            if (ObjectGroup* group = ref.Get()) group->SetObjectGroupEnabled(false);
    for (const engine::Ref<ObjectGroup>& ref : _objects)
        if (ObjectGroup* group = ref.Get(); group && group->Name() == name)
            group->SetObjectGroupEnabled(true);
}

namespace {
const GameType<ObjectGroup> kObjectGroupType("ObjectGroup", [](auto& type) {
    type.Field("_objects", &ObjectGroup::_objects).Field("_onByDefault", &ObjectGroup::_onByDefault);
});

const GameType<ObjectGroupController> kObjectGroupControllerType("ObjectGroupController", [](auto& type) {
    type.Field("_objects", &ObjectGroupController::_objects)
        .Field("_enableOnlyOne", &ObjectGroupController::_enableOnlyOne)
        .Method("SetObjectActive", &ObjectGroupController::SetObjectActive);
});
}  // namespace

}  // namespace game
