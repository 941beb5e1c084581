// UI controls: canvases, rects, labels, images, sliders, toggles, buttons, scroll views, control groups
// and pointer entries. Headless runs keep these object models exactly; a window front end draws them and
// feeds pointer input through the Ui functions at the bottom, as tests and scripted input do.
//
// Who receives a pointer. A click, a pointer-down or -up and a slide reach the controls on the object
// named, and only those that are active and enabled. Buttons, toggles and sliders also need to be
// interactable: their own flag set and every enabled control group on their object and its ancestors
// interactable. Pointer entries are not controls and ignore control groups.
//
// What a control calls. Content binds methods by name (MethodBinding); code adds listeners that hold a
// weak handle to a component: a method by name on that component, or a function guarded by it. A
// receiver that is gone or being destroyed is skipped quietly, because a control may outlive what it was
// bound to: for a binding, its object, or every live component there (of the type it names) with a method
// of that name; for a code listener, its component, and the listener is then dropped. A receiver that is
// there but lacks the method with that argument is still reported. Calls run in order: content bindings
// first, then code listeners in the order they were added. A listener added during a call runs from the next
// event on.
//
// Change values. Toggles and sliders pass their new value to what they call: a binding or by-name
// listener with its own argument gets that argument; one without gets the new value (a toggle's state as
// the int 1 or 0, a slider's value as a float) when the receiver has a method of that name taking one,
// and otherwise the method without an argument. Setting a toggle or slider from code never calls
// anything; only pointer input does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Registry.h"
#include "engine/Rendering.h"

namespace engine {

class GameObject;

// A rect in canvas units (origin bottom left, y up).
struct UiBox {
    Vector2 min;
    Vector2 size;
    constexpr bool operator==(const UiBox&) const = default;
};

// The rect of a canvas object. Its position is the object's local position (x, y), so that moving the
// transform moves the rect: the pivot sits at that offset from the anchor point of the parent's rect
// (anchor and pivot as fractions of a rect, (0.5, 0.5) the centre). A rect whose parent has none is placed
// against a zero rect at the origin.
class UiRect : public Component {
  public:
    Vector2 _size{100, 100};
    Vector2 _anchor{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};

    Vector2 Position() const;
    void SetPosition(Vector2 position);
    Vector2 Size() const { return _size; }
    void SetSize(Vector2 size) { _size = size; }
    UiBox Box() const;
};

// Marks the root of a UI tree.
class Canvas : public Component {
  public:
    int _sortingOrder = 0;
    // The camera that a world-placed canvas takes pointer rays from; may be empty.
    Ref<Camera> _camera;

    Camera* EventCamera() const;
    void SetEventCamera(Camera* camera) { _camera = camera; }
};

// A piece of a label's text in one style. A field left at its default takes the label's own value.
struct TextRun {
    std::string text;
    bool hasColor = false;
    Color color;
    int fontSize = 0;  // 0: the label's size
    bool bold = false;
    bool italic = false;
    bool operator==(const TextRun&) const = default;
};

class Text : public Component {
  public:
    std::string _text;
    Color _color;
    int _fontSize = 14;
    // Rich-text labels read tags such as <b>, <i>, <color=#ff0000> and <size=20> in their text.
    bool _richText = false;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }
    // The text as read, tags removed when rich text is on.
    std::string PlainText() const;
    // The text as drawn: runs of one style each, in order; their texts joined are PlainText(). With rich
    // text, <b>, <i>, <color=#RRGGBB[AA]> (or red, green, blue, white, black, yellow, grey) and <size=N>
    // style what follows them up to their closing tag (</b>, </color>...), nested tags of a kind
    // ending innermost first; any other tag, and a closing tag with nothing open, is dropped. Without it,
    // one run of the whole text.
    std::vector<TextRun> StyledRuns() const;
};

class Image : public Component {
  public:
    Color _color;
    SpriteRef _sprite;

    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    const SpriteRef& Sprite() const { return _sprite; }
    void SetSprite(const SpriteRef& sprite) { _sprite = sprite; }
    // The part of the image drawn, 0..1; values outside are clamped, from content too.
    float FillAmount() const;
    void SetFillAmount(float amount);

  private:
    friend void DescribeType(TypeBuilder<Image>&);
    float _fillAmount = 1;
};

// A code listener of a control (see the top). Internal to the controls.
struct UiListener {
    int token = 0;
    HandleId receiver;
    std::string method;  // empty: `function` is called instead
    MethodArg arg;
    std::function<void(const MethodArg& value)> function;
};

// Common to buttons, toggles and sliders.
class Control : public Component {
  public:
    bool _interactable = true;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // Whether pointer input reaches it now (see the top).
    bool AcceptsInput() const;

    void RemoveListener(int token);

  protected:
    Control() = default;
    int AddListener(const Component& receiver, std::string method, MethodArg arg,
                    std::function<void(const MethodArg&)> function);
    // Runs the bindings, then the listeners, with a change value (monostate: none).
    void Notify(const std::vector<MethodBinding>& bindings, const MethodArg& value);

  private:
    std::vector<UiListener> listeners_;
    int nextToken_ = 1;
};

class Button : public Control {
  public:
    std::vector<MethodBinding> _onClick;

    int AddListener(const Component& owner, std::function<void()> function);
    int AddListener(const Component& receiver, std::string method, MethodArg arg = {});
    // A click: calls everything bound when the button accepts input. Returns whether it did.
    bool Click();
};

class Toggle : public Control {
  public:
    std::vector<MethodBinding> _onValueChanged;

    bool IsOn() const { return _isOn; }
    // Sets the state without calling anything.
    void SetIsOn(bool on) { _isOn = on; }
    int AddListener(const Component& owner, std::function<void(bool)> function);
    int AddListener(const Component& receiver, std::string method, MethodArg arg = {});
    // A click: flips the state and calls everything bound with the new state, when the toggle accepts
    // input. Returns whether it did.
    bool Click();

  private:
    friend void DescribeType(TypeBuilder<Toggle>&);
    bool _isOn = false;
};

class Slider : public Control {
  public:
    std::vector<MethodBinding> _onValueChanged;
    Color _fillColor;

    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    // A range set with max below min is empty at min.
    void SetRange(float minValue, float maxValue);
    // The value, clamped to the range (from content too).
    float Value() const;
    // Sets the value (clamped) without calling anything.
    void SetValue(float value);
    // Where the value sits in the range, 0..1 (0 for an empty range).
    float NormalizedValue() const;
    Color FillColor() const { return _fillColor; }
    void SetFillColor(Color c) { _fillColor = c; }
    int AddListener(const Component& owner, std::function<void(float)> function);
    int AddListener(const Component& receiver, std::string method, MethodArg arg = {});
    // The user drags it to a value: sets it (clamped) and, when it changed, calls everything bound with it.
    // Returns whether the slider accepted the input.
    bool Slide(float value);

  private:
    friend void DescribeType(TypeBuilder<Slider>&);
    float Clamped(float v) const;
    float _minValue = 0;
    float _maxValue = 1;
    float _value = 0;
};

class ScrollView : public Component {
  public:
    ObjectRef _content;
    bool _horizontal = true;
    bool _vertical = true;

    GameObject* Content() const { return _content.Get(); }
    // The content's local position (x, y); moving the content transform scrolls.
    Vector2 ScrollPosition() const;
    void SetScrollPosition(Vector2 position);
    // The user scrolls by a delta, along the enabled axes only. Returns whether the view accepted it.
    bool Scroll(Vector2 delta);
};

// Transparency and interactivity of everything on its object and below it.
class ControlGroup : public Component {
  public:
    bool _interactable = true;

    // 0 (invisible) .. 1 (opaque); values outside are clamped, from content too.
    float Alpha() const;
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    // Over the enabled groups on an object and its ancestors: whether all allow interaction, and the
    // product of their transparencies (what a front end draws with).
    static bool AllowsInteraction(const GameObject& object);
    static float EffectiveAlpha(const GameObject& object);

  private:
    friend void DescribeType(TypeBuilder<ControlGroup>&);
    float _alpha = 1;
};

enum class PointerEvent { Down, Up };

// Pointer-down and pointer-up entries, bound in content or added from code.
class PointerEntries : public Component {
  public:
    std::vector<MethodBinding> _pointerDown;
    std::vector<MethodBinding> _pointerUp;

    // A method by name on `receiver` (with an optional fixed argument), or a function that runs only while
    // `owner` exists. Return a token for RemoveEntry.
    int AddEntry(PointerEvent event, const Component& receiver, std::string method, MethodArg arg = {});
    int AddEntry(PointerEvent event, const Component& owner, std::function<void()> function);
    void RemoveEntry(int token);
    // Code entries whose component still exists.
    size_t LiveEntryCount(PointerEvent event) const;

    // Runs the entries of an event when this component is active and enabled. Returns whether it was.
    bool Raise(PointerEvent event);

  private:
    struct Entry {
        PointerEvent event;
        UiListener listener;
    };
    std::vector<Entry> entries_;
    int nextToken_ = 1;
};

// Pointer input on an object, from a front end, scripted input or tests (find the object by path with
// Runtime::FindByPath). Each returns whether anything on the object took the input.
namespace Ui {
// Clicks every button and flips every toggle on the object, in component order.
bool Click(GameObject& object);
bool PointerDown(GameObject& object);
bool PointerUp(GameObject& object);
// Drags every slider on the object to a value.
bool Slide(GameObject& object, float value);
}  // namespace Ui

}  // namespace engine
