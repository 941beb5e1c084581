#include "engine/Ui.h"

#include "EngineTypeList.h"

#include <algorithm>
#include <cctype>

#include "engine/EngineTypes.h"
#include "engine/Object.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace engine {

namespace {

bool HasArg(const MethodArg& arg) {
    return !std::holds_alternative<std::monostate>(arg);
}

// A binding's receiver is gone when its object is gone or being destroyed, or when no live component
// there (of the type it names) has a method of that name any more. The content loader checks bindings
// against the objects they name, so at run time a missing receiver was removed, not mistyped. A method
// there taking another argument, or an unknown type name, is still reported by the registry.
bool ReceiverGone(const Registry& registry, const MethodBinding& binding) {
    GameObject* target = binding.target.Get();
    if (!target || target->IsDestroyPending()) return true;
    const TypeInfo* wanted = binding.component.empty() ? nullptr : registry.Find(binding.component);
    if (!binding.component.empty() && !wanted) return false;
    for (auto& c : target->Components()) {
        const TypeInfo* type = c->Type();
        if (type && (!wanted || type->IsA(*wanted)) && !c->IsDestroyPending() &&
            type->FindAnyMethod(binding.method))
            return false;
    }
    return true;
}

// Whether the component the registry would pick for the binding has the method taking `kind`.
bool BindingTakes(const Registry& registry, const MethodBinding& binding, ArgKind kind) {
    GameObject* target = binding.target.Get();
    const TypeInfo* wanted = binding.component.empty() ? nullptr : registry.Find(binding.component);
    if (!target || (!binding.component.empty() && !wanted)) return false;
    for (auto& c : target->Components()) {
        const TypeInfo* type = c->Type();
        if (type && (!wanted || type->IsA(*wanted)) && type->FindMethod(binding.method, kind)) return true;
    }
    return false;
}

void CallBinding(const Registry& registry, const MethodBinding& binding, const MethodArg& value) {
    if (ReceiverGone(registry, binding)) return;
    if (!HasArg(binding.arg) && HasArg(value) && BindingTakes(registry, binding, KindOf(value))) {
        MethodBinding withValue = binding;
        withValue.arg = value;
        registry.Invoke(withValue);
        return;
    }
    registry.Invoke(binding);
}

// Runs a code listener; false when its component is gone (the caller drops it).
bool CallListener(const Registry& registry, const UiListener& listener, const MethodArg& value) {
    Component* receiver = Ref<Component>::FromId(listener.receiver).Get();
    if (!receiver || receiver->IsDestroyPending()) return false;
    if (listener.method.empty()) {
        if (listener.function) listener.function(value);
    } else if (!HasArg(listener.arg) && HasArg(value) && receiver->Type() &&
               receiver->Type()->FindMethod(listener.method, KindOf(value))) {
        registry.Invoke(*receiver, listener.method, value);
    } else {
        registry.Invoke(*receiver, listener.method, listener.arg);
    }
    return true;
}

bool IsTagName(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '-';
}

}  // namespace

// ---- rects, canvases, labels, images ----

Vector2 UiRect::Position() const {
    Vector3 p = GetTransform().LocalPosition();
    return {p.x, p.y};
}

void UiRect::SetPosition(Vector2 position) {
    Transform& t = GetTransform();
    t.SetLocalPosition({position.x, position.y, t.LocalPosition().z});
}

UiBox UiRect::Box() const {
    UiBox parent;
    if (GameObject* p = GetTransform().Parent())
        if (auto* rect = p->GetComponent<UiRect>()) parent = rect->Box();
    Vector2 anchorPoint{parent.min.x + _anchor.x * parent.size.x, parent.min.y + _anchor.y * parent.size.y};
    Vector2 pivotPoint = anchorPoint + Position();
    return {{pivotPoint.x - _pivot.x * _size.x, pivotPoint.y - _pivot.y * _size.y}, _size};
}

Camera* Canvas::EventCamera() const {
    return _camera.Get();
}

std::string Text::PlainText() const {
    if (!_richText) return _text;
    std::string out;
    for (const TextRun& run : StyledRuns()) out += run.text;
    return out;
}

namespace {

bool NamedColor(const std::string& name, Color& out) {
    static const std::pair<const char*, Color> kNames[] = {
        {"red", {1, 0, 0, 1}},          {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},    {"yellow", {1, 0.92f, 0.016f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}};
    for (const auto& [n, c] : kNames)
        if (name == n) {
            out = c;
            return true;
        }
    return ParseHexColor(name.data(), name.size(), out);
}

// The styles open at a point of a rich text: a stack per kind, innermost last.
struct OpenStyles {
    std::vector<Color> colors;
    std::vector<int> sizes;
    int bold = 0;
    int italic = 0;

    TextRun Run() const {
        TextRun run;
        run.hasColor = !colors.empty();
        if (run.hasColor) run.color = colors.back();
        run.fontSize = sizes.empty() ? 0 : sizes.back();
        run.bold = bold > 0;
        run.italic = italic > 0;
        return run;
    }
    void Apply(bool closing, const std::string& name, const std::string& value) {
        if (name == "b") {
            bold = closing ? std::max(0, bold - 1) : bold + 1;
        } else if (name == "i") {
            italic = closing ? std::max(0, italic - 1) : italic + 1;
        } else if (name == "color") {
            Color c;
            if (closing && !colors.empty())
                colors.pop_back();
            else if (!closing && NamedColor(value, c))
                colors.push_back(c);
        } else if (name == "size") {
            if (closing && !sizes.empty()) {
                sizes.pop_back();
            } else if (!closing) {
                int size = 0;
                for (char ch : value) {
                    if (!std::isdigit(static_cast<unsigned char>(ch)) || size > 10000) {
                        size = 0;
                        break;
                    }
                    size = size * 10 + (ch - '0');
                }
                if (size > 0) sizes.push_back(size);
            }
        }
    }
};

}  // namespace

std::vector<TextRun> Text::StyledRuns() const {
    std::vector<TextRun> runs;
    if (!_richText) {
        if (!_text.empty()) runs.push_back(TextRun{_text, false, {}, 0, false, false});
        return runs;
    }
    OpenStyles styles;
    TextRun current = styles.Run();
    // A tag that changes nothing (an unknown one) does not split the text.
    auto push = [&runs](const TextRun& run) {
        if (run.text.empty()) return;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.hasColor == run.hasColor && (!run.hasColor || last.color == run.color) &&
                last.fontSize == run.fontSize && last.bold == run.bold && last.italic == run.italic) {
                last.text += run.text;
                return;
            }
        }
        runs.push_back(run);
    };
    for (size_t i = 0; i < _text.size();) {
        // A tag: '<', an optional '/', a name, an optional "=value", '>'. Anything else is text, so "<3"
        // and a lone '<' stay.
        if (_text[i] == '<') {
            size_t j = i + 1;
            const bool closing = j < _text.size() && _text[j] == '/';
            if (closing) ++j;
            size_t nameStart = j;
            while (j < _text.size() && IsTagName(_text[j])) ++j;
            if (j > nameStart) {
                const size_t nameEnd = j;
                size_t valueStart = j;
                if (j < _text.size() && _text[j] == '=') {
                    valueStart = j + 1;
                    while (j < _text.size() && _text[j] != '>' && _text[j] != '<') ++j;
                }
                if (j < _text.size() && _text[j] == '>') {
                    std::string name = _text.substr(nameStart, nameEnd - nameStart);
                    std::string value = valueStart > nameEnd ? _text.substr(valueStart, j - valueStart) : "";
                    push(current);
                    styles.Apply(closing, name, value);
                    current = styles.Run();
                    i = j + 1;
                    continue;
                }
            }
        }
        current.text += _text[i++];
    }
    push(current);
    return runs;
}

float Image::FillAmount() const {
    return Clamp01(_fillAmount);
}
void Image::SetFillAmount(float amount) {
    _fillAmount = Clamp01(amount);
}

// ---- controls ----

bool Control::AcceptsInput() const {
    return IsActiveAndEnabled() && !IsDestroyPending() && _interactable &&
           ControlGroup::AllowsInteraction(GetGameObject());
}

int Control::AddListener(const Component& receiver, std::string method, MethodArg arg,
                         std::function<void(const MethodArg&)> function) {
    int token = nextToken_++;
    listeners_.push_back({token, receiver.Id(), std::move(method), std::move(arg), std::move(function)});
    return token;
}

void Control::RemoveListener(int token) {
    std::erase_if(listeners_, [token](const UiListener& l) { return l.token == token; });
}

void Control::Notify(const std::vector<MethodBinding>& bindings, const MethodArg& value) {
    const Registry& registry = GetRuntime().Types();
    // Copies: a call may bind, add or remove listeners of this very control.
    const auto boundNow = bindings;
    const auto listenersNow = listeners_;
    for (const MethodBinding& b : boundNow) CallBinding(registry, b, value);
    for (const UiListener& l : listenersNow)
        if (!CallListener(registry, l, value)) RemoveListener(l.token);
}

int Button::AddListener(const Component& owner, std::function<void()> function) {
    return Control::AddListener(owner, {}, {}, [f = std::move(function)](const MethodArg&) { f(); });
}

int Button::AddListener(const Component& receiver, std::string method, MethodArg arg) {
    return Control::AddListener(receiver, std::move(method), std::move(arg), {});
}

bool Button::Click() {
    if (!AcceptsInput()) return false;
    Notify(_onClick, {});
    return true;
}

int Toggle::AddListener(const Component& owner, std::function<void(bool)> function) {
    return Control::AddListener(owner, {}, {}, [f = std::move(function)](const MethodArg& v) {
        const int* on = std::get_if<int>(&v);
        f(on && *on != 0);
    });
}

int Toggle::AddListener(const Component& receiver, std::string method, MethodArg arg) {
    return Control::AddListener(receiver, std::move(method), std::move(arg), {});
}

bool Toggle::Click() {
    if (!AcceptsInput()) return false;
    _isOn = !_isOn;
    Notify(_onValueChanged, _isOn ? 1 : 0);
    return true;
}

float Slider::Clamped(float v) const {
    return Clamp(v, _minValue, std::max(_minValue, _maxValue));
}

void Slider::SetRange(float minValue, float maxValue) {
    _minValue = minValue;
    _maxValue = maxValue;
    _value = Clamped(_value);
}

float Slider::Value() const {
    return Clamped(_value);
}
void Slider::SetValue(float value) {
    _value = Clamped(value);
}

float Slider::NormalizedValue() const {
    float range = _maxValue - _minValue;
    return range > 0 ? (Value() - _minValue) / range : 0.0f;
}

int Slider::AddListener(const Component& owner, std::function<void(float)> function) {
    return Control::AddListener(owner, {}, {}, [f = std::move(function)](const MethodArg& v) {
        const float* value = std::get_if<float>(&v);
        f(value ? *value : 0.0f);
    });
}

int Slider::AddListener(const Component& receiver, std::string method, MethodArg arg) {
    return Control::AddListener(receiver, std::move(method), std::move(arg), {});
}

bool Slider::Slide(float value) {
    if (!AcceptsInput()) return false;
    float before = Value();
    _value = Clamped(value);
    if (_value != before) Notify(_onValueChanged, _value);
    return true;
}

// ---- scroll views, groups ----

Vector2 ScrollView::ScrollPosition() const {
    GameObject* content = Content();
    if (!content) return {};
    Vector3 p = content->GetTransform().LocalPosition();
    return {p.x, p.y};
}

void ScrollView::SetScrollPosition(Vector2 position) {
    GameObject* content = Content();
    if (!content) return;
    Transform& t = content->GetTransform();
    t.SetLocalPosition({position.x, position.y, t.LocalPosition().z});
}

bool ScrollView::Scroll(Vector2 delta) {
    if (!IsActiveAndEnabled() || IsDestroyPending() || !Content()) return false;
    Vector2 p = ScrollPosition();
    SetScrollPosition({_horizontal ? p.x + delta.x : p.x, _vertical ? p.y + delta.y : p.y});
    return true;
}

float ControlGroup::Alpha() const {
    return Clamp01(_alpha);
}
void ControlGroup::SetAlpha(float alpha) {
    _alpha = Clamp01(alpha);
}

bool ControlGroup::AllowsInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->GetTransform().Parent())
        for (ControlGroup* g : o->GetComponents<ControlGroup>())
            if (g->Enabled() && !g->_interactable) return false;
    return true;
}

float ControlGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    for (const GameObject* o = &object; o; o = o->GetTransform().Parent())
        for (ControlGroup* g : o->GetComponents<ControlGroup>())
            if (g->Enabled()) alpha *= g->Alpha();
    return alpha;
}

// ---- pointer entries ----

int PointerEntries::AddEntry(PointerEvent event, const Component& receiver, std::string method,
                             MethodArg arg) {
    int token = nextToken_++;
    entries_.push_back({event, {token, receiver.Id(), std::move(method), std::move(arg), {}}});
    return token;
}

int PointerEntries::AddEntry(PointerEvent event, const Component& owner, std::function<void()> function) {
    int token = nextToken_++;
    entries_.push_back(
        {event, {token, owner.Id(), {}, {}, [f = std::move(function)](const MethodArg&) { f(); }}});
    return token;
}

void PointerEntries::RemoveEntry(int token) {
    std::erase_if(entries_, [token](const Entry& e) { return e.listener.token == token; });
}

size_t PointerEntries::LiveEntryCount(PointerEvent event) const {
    size_t n = 0;
    for (const Entry& e : entries_) {
        Component* c = Ref<Component>::FromId(e.listener.receiver).Get();
        if (e.event == event && c && !c->IsDestroyPending()) ++n;
    }
    return n;
}

bool PointerEntries::Raise(PointerEvent event) {
    if (!IsActiveAndEnabled() || IsDestroyPending()) return false;
    const Registry& registry = GetRuntime().Types();
    const auto boundNow = event == PointerEvent::Down ? _pointerDown : _pointerUp;
    const auto entriesNow = entries_;
    for (const MethodBinding& b : boundNow) CallBinding(registry, b, {});
    for (const Entry& e : entriesNow)
        if (e.event == event && !CallListener(registry, e.listener, {})) RemoveEntry(e.listener.token);
    return true;
}

// ---- pointer input on objects ----

namespace Ui {

bool Click(GameObject& object) {
    bool taken = false;
    // Components by handle: a click may add or remove components of this object.
    std::vector<HandleId> controls;
    for (auto& c : object.Components())
        if (dynamic_cast<Button*>(c.get()) || dynamic_cast<Toggle*>(c.get())) controls.push_back(c->Id());
    for (HandleId id : controls) {
        Component* c = Ref<Component>::FromId(id).Get();
        if (auto* button = dynamic_cast<Button*>(c)) taken = button->Click() || taken;
        if (auto* toggle = dynamic_cast<Toggle*>(c)) taken = toggle->Click() || taken;
    }
    return taken;
}

namespace {
template <class T, class F>
bool ForEach(GameObject& object, F&& f) {
    std::vector<Ref<T>> refs;
    for (T* t : object.GetComponents<T>()) refs.emplace_back(t);
    bool taken = false;
    for (auto& r : refs)
        if (T* t = r.Get()) taken = f(*t) || taken;
    return taken;
}
}  // namespace

bool PointerDown(GameObject& object) {
    return ForEach<PointerEntries>(object, [](PointerEntries& p) { return p.Raise(PointerEvent::Down); });
}

bool PointerUp(GameObject& object) {
    return ForEach<PointerEntries>(object, [](PointerEntries& p) { return p.Raise(PointerEvent::Up); });
}

bool Slide(GameObject& object, float value) {
    return ForEach<Slider>(object, [value](Slider& s) { return s.Slide(value); });
}

}  // namespace Ui

// ---- registration ----

void DescribeType(TypeBuilder<Image>& type) {
    type.Field("_color", &Image::_color)
        .Field("_fillAmount", &Image::_fillAmount)
        .Field("_sprite", &Image::_sprite);
}
void DescribeType(TypeBuilder<Toggle>& type) {
    type.Field("_isOn", &Toggle::_isOn).Field("_onValueChanged", &Toggle::_onValueChanged);
}
void DescribeType(TypeBuilder<Slider>& type) {
    type.Field("_minValue", &Slider::_minValue)
        .Field("_maxValue", &Slider::_maxValue)
        .Field("_value", &Slider::_value)
        .Field("_fillColor", &Slider::_fillColor)
        .Field("_onValueChanged", &Slider::_onValueChanged);
}
void DescribeType(TypeBuilder<ControlGroup>& type) {
    type.Field("_alpha", &ControlGroup::_alpha).Field("_interactable", &ControlGroup::_interactable);
}

namespace {
const RegisterType<UiRect> kUiRect(EngineTypes(), "UiRect", [](auto& type) {
    type.Field("_size", &UiRect::_size).Field("_anchor", &UiRect::_anchor).Field("_pivot", &UiRect::_pivot);
});
const RegisterType<Canvas> kCanvas(EngineTypes(), "Canvas", [](auto& type) {
    type.Field("_sortingOrder", &Canvas::_sortingOrder).Field("_camera", &Canvas::_camera);
});
const RegisterType<Text> kText(EngineTypes(), "Text", [](auto& type) {
    type.Field("_text", &Text::_text)
        .Field("_color", &Text::_color)
        .Field("_fontSize", &Text::_fontSize)
        .Field("_richText", &Text::_richText);
});
const RegisterType<Image> kImage(EngineTypes(), "Image", DescribeType);
const RegisterType<Control> kControl(EngineTypes(), "Control", [](auto& type) {
    type.Field("_interactable", &Control::_interactable);
});
const RegisterType<Button, Control> kButton(EngineTypes(), "Button",
                                            [](auto& type) { type.Field("_onClick", &Button::_onClick); });
const RegisterType<Toggle, Control> kToggle(EngineTypes(), "Toggle", DescribeType);
const RegisterType<Slider, Control> kSlider(EngineTypes(), "Slider", DescribeType);
const RegisterType<ScrollView> kScrollView(EngineTypes(), "ScrollView", [](auto& type) {
    type.Field("_content", &ScrollView::_content)
        .Field("_horizontal", &ScrollView::_horizontal)
        .Field("_vertical", &ScrollView::_vertical);
});
const RegisterType<ControlGroup> kControlGroup(EngineTypes(), "ControlGroup", DescribeType);
const RegisterType<PointerEntries> kPointerEntries(EngineTypes(), "PointerEntries", [](auto& type) {
    type.Field("_pointerDown", &PointerEntries::_pointerDown)
        .Field("_pointerUp", &PointerEntries::_pointerUp);
});
}  // namespace

}  // namespace engine
