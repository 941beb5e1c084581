// The two steps every screen repeats: show or hide a scene object, and set a label's text. Both skip a
// reference that is empty (a scene field left unset, or an object already gone).
#pragma once

#include <string>

#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Ui.h"

namespace game::ui_steps {

inline void Show(const engine::ObjectRef& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

inline void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (auto* t = label.Get()) t->SetText(text);
}

}  // namespace game::ui_steps
