// UI controls: what a click, a pointer press or a slide reaches, what it calls by name, and that a control
// outliving what it calls stays quiet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// The list is a function-local static, built on first use and shared by both probe types and all
// the tests in the process. It outlives each fixture, so a test has to start by clearing it: the
// fixture does that in SetUp, and the content test at the end, which has no fixture, does it by
// hand.
Lines& Calls() {
    static Lines calls;
    return calls;
}

// Records every call as "<object>:<method>[:<argument>]".
class UiProbe : public Behaviour {
  public:
    // The object's name leads each record, so a test can tell which receiver was reached: "R:Ping"
    // from the fixture's object, "Zombie:Ping" from one made inside a test.
    void Ping() { Calls().push_back(Name() + ":Ping"); }
    void Take(int v) { Calls().push_back(Name() + ":Take:" + std::to_string(v)); }
    // std::to_string on a float prints six decimals, so 0.75 is recorded as "Level:0.750000".
    // Expected lines are built with the same function instead of being written out.
    void Level(float v) { Calls().push_back(Name() + ":Level:" + std::to_string(v)); }
};

// Registers the same method name as UiProbe but records "OtherPing", so when both sit on one
// object the record shows which of the two components a binding picked.
class OtherProbe : public Behaviour {
  public:
    void Ping() { Calls().push_back(Name() + ":OtherPing"); }
};

// The registry is filled once and then handed out by const reference, to the fixture's Runtime and
// to the content test's database and Runtime alike. The strings given to Register and Method are
// the names that bindings and scene text use, so renaming one here means changing those strings
// too.
const Registry& Types() {
    static Registry reg = [] {
        Registry r;
        RegisterEngineTypes(r);
        r.Register<UiProbe>("UiProbe")
            .Method("Ping", &UiProbe::Ping)
            .Method("Take", &UiProbe::Take)
            .Method("Level", &UiProbe::Level);
        r.Register<OtherProbe>("OtherProbe").Method("Ping", &OtherProbe::Ping);
        return r;
    }();
    return reg;
}

// The fields are filled in the order target, component, method, argument, while the parameters put
// the component last because most bindings leave it out. Omitting the argument means that no fixed
// value is bound, which lets a toggle supply its own state.
MethodBinding Bind(GameObject* target, std::string method, MethodArg arg = {}, std::string component = "") {
    return {target, std::move(component), std::move(method), std::move(arg)};
}

// Each test gets a new fixture, and so a fresh Runtime, holding the tree Canvas/Panel/Control. The
// receiver "R" stands outside that tree, so hiding or blocking a panel affects the controls
// without touching the object they call.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Calls().clear();
        InstallEngineServices(rt);
        receiver = rt.CreateObject("R");
        probe = receiver->AddComponent<UiProbe>();
        canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        panel = rt.CreateObject("Panel", canvas);
        control = rt.CreateObject("Control", panel);
    }
    // Returns the calls recorded since the last Take and empties the list, so each expectation
    // covers just the steps right before it. Reading Calls() directly would carry earlier calls
    // into the next check.
    Lines Take() {
        Lines c = Calls();
        Calls().clear();
        return c;
    }

    // The runtime creates the objects and components that the pointers below refer to. The fixture
    // borrows them and deletes none; a pointer to something that a test destroys must not be used
    // once the frame has been stepped.
    Runtime rt{Types()};
    GameObject* receiver = nullptr;
    UiProbe* probe = nullptr;
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* control = nullptr;
};

}  // namespace

TEST_F(UiTest, ButtonClickCallsEachBoundMethodByNameInOrder) {
    // UiProbe was added in SetUp, so it comes before this component. Both answer to "Ping", which
    // is what makes the named and unnamed component rows below give different results.
    receiver->AddComponent<OtherProbe>();
    struct Case {
        const char* name;
        std::vector<MethodBinding> bindings;
        Lines expected;
    };
    const Case cases[] = {
        {"no argument", {Bind(receiver, "Ping")}, {"R:Ping"}},
        {"int argument", {Bind(receiver, "Take", 3)}, {"R:Take:3"}},
        {"named component", {Bind(receiver, "Ping", {}, "OtherProbe")}, {"R:OtherPing"}},
        {"unnamed component: the first with the method", {Bind(receiver, "Ping")}, {"R:Ping"}},
        {"two bindings", {Bind(receiver, "Take", 5), Bind(receiver, "Ping")}, {"R:Take:5", "R:Ping"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps the bindings of earlier rows out of the click under
        // test.
        GameObject* o = rt.CreateObject(c.name, panel);
        o->AddComponent<Button>()->_onClick = c.bindings;
        EXPECT_TRUE(Ui::Click(*o));
        EXPECT_EQ(Take(), c.expected);
    }
}

TEST_F(UiTest, ClickReachesOnlyInteractableButtonsThatTheirGroupsAllow) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // whatever a row needs to change is passed in as a parameter.
        void (*setUp)(GameObject& control, GameObject& panel, Button& button, Runtime& rt);
        bool taken;
    };
    const Case cases[] = {
        {"plain", [](GameObject&, GameObject&, Button&, Runtime&) {}, true},
        {"not interactable", [](GameObject&, GameObject&, Button& b, Runtime&) { b.SetInteractable(false); },
         false},
        {"own group not interactable",
         [](GameObject& c, GameObject&, Button&, Runtime&) {
             c.AddComponent<ControlGroup>()->SetInteractable(false);
         },
         false},
        {"ancestor's group not interactable",
         [](GameObject&, GameObject& p, Button&, Runtime&) {
             p.AddComponent<ControlGroup>()->SetInteractable(false);
         },
         false},
        {"disabled group does not count",
         [](GameObject&, GameObject& p, Button&, Runtime&) {
             // This is the same blocking group as in the row before, then disabled. The click must
             // go through again, which shows that a disabled group is skipped and does not still
             // block with its last setting.
             auto* g = p.AddComponent<ControlGroup>();
             g->SetInteractable(false);
             g->SetEnabled(false);
         },
         true},
        {"transparent group still allows",
         [](GameObject&, GameObject& p, Button&, Runtime&) { p.AddComponent<ControlGroup>()->SetAlpha(0); },
         true},
        {"button disabled", [](GameObject&, GameObject&, Button& b, Runtime&) { b.SetEnabled(false); },
         false},
        {"panel hidden", [](GameObject&, GameObject& p, Button&, Runtime&) { p.SetActive(false); }, false},
        {"button removed",
         [](GameObject&, GameObject&, Button& b, Runtime& rt) {
             // Destroy followed by Step completes the removal before the click. The next row
             // leaves out the Step, so there the button is still waiting to be removed, and it
             // must refuse the click all the same.
             rt.Destroy(&b);
             rt.Step();
         },
         false},
        {"button being removed", [](GameObject&, GameObject&, Button& b, Runtime& rt) { rt.Destroy(&b); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel is new for each row as well as the button, since several rows add a group to
        // it or hide it and that would otherwise block the rows that follow.
        GameObject* p = rt.CreateObject("P", canvas);
        GameObject* o = rt.CreateObject("B", p);
        auto* button = o->AddComponent<Button>();
        button->_onClick = {Bind(receiver, "Ping")};
        c.setUp(*o, *p, *button, rt);
        // The result and the recorded calls are checked together: a refused click must return
        // false and also leave the binding uncalled.
        EXPECT_EQ(Ui::Click(*o), c.taken);
        EXPECT_EQ(Take(), c.taken ? Lines{"R:Ping"} : Lines{});
    }
}

// A binding without an argument receives the new state as an int when its method takes one, 1 for
// on and 0 for off. A method without parameters is called plainly, and a bound argument such as 9
// replaces the state on both clicks.
TEST_F(UiTest, ToggleSetFromCodeCallsNothingAndAClickFlipsAndPassesTheNewState) {
    struct Case {
        const char* name;
        MethodBinding binding;
        Lines firstClick, secondClick;
    };
    const Case cases[] = {
        {"int receiver gets 1 then 0", Bind(receiver, "Take"), {"R:Take:1"}, {"R:Take:0"}},
        {"receiver without argument", Bind(receiver, "Ping"), {"R:Ping"}, {"R:Ping"}},
        {"fixed argument wins", Bind(receiver, "Take", 9), {"R:Take:9"}, {"R:Take:9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = rt.CreateObject("T", panel);
        auto* toggle = o->AddComponent<Toggle>();
        toggle->_onValueChanged = {c.binding};
        // Setting on and then off covers both directions and leaves the toggle off, so the first
        // click below turns it on and the second turns it off.
        toggle->SetIsOn(true);
        toggle->SetIsOn(false);
        EXPECT_TRUE(Take().empty()) << "setting from code called the binding";
        EXPECT_TRUE(Ui::Click(*o));
        EXPECT_TRUE(toggle->IsOn());
        EXPECT_EQ(Take(), c.firstClick);
        EXPECT_TRUE(Ui::Click(*o));
        EXPECT_FALSE(toggle->IsOn());
        EXPECT_EQ(Take(), c.secondClick);
    }
}

TEST_F(UiTest, ToggleCodeListenerGetsTheStateAndANonInteractableToggleStaysPut) {
    auto* toggle = control->AddComponent<Toggle>();
    std::vector<bool> seen;
    // The first argument is the component the listener belongs to. The lambda holds a reference to
    // the local vector, so the toggle must not be clicked after this test body ends.
    toggle->AddListener(*probe, [&seen](bool on) { seen.push_back(on); });
    Ui::Click(*control);
    toggle->SetIsOn(false);
    Ui::Click(*control);
    // Each click turned the toggle on, because the code set it back to off in between. Had SetIsOn
    // called the listener, a false would stand between the two values.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    toggle->SetInteractable(false);
    EXPECT_FALSE(Ui::Click(*control));
    EXPECT_TRUE(toggle->IsOn());
}

// The normalized value is the distance from the minimum divided by the length of the range: 15 in
// 10..20 gives 5 / 10 = 0.5. The 5..5 range has no length, and it must give 0 instead of dividing
// by zero.
TEST_F(UiTest, SliderValueIsClampedToItsRange) {
    struct Case {
        float min, max, set, expected, normalized;
    };
    const Case cases[] = {
        {0, 1, 0.25f, 0.25f, 0.25f}, {0, 1, -3, 0, 0}, {0, 1, 7, 1, 1}, {10, 20, 15, 15, 0.5f},
        {10, 20, 0, 10, 0},          {5, 5, 9, 5, 0},  {3, 1, 2, 3, 0},  // a reversed range is empty at its
                                                                         // minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " set " << c.set);
        auto* s = rt.CreateObject("S", panel)->AddComponent<Slider>();
        // The range has to be set before the value, because the value is clamped to the range in
        // force at that moment. With the default upper end of 1, setting 15 first would store 1,
        // and the later range 10..20 would then pull it to 10.
        s->SetRange(c.min, c.max);
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->Value(), c.expected);
        EXPECT_FLOAT_EQ(s->NormalizedValue(), c.normalized);
    }
}

TEST_F(UiTest, SliderCallsItsBindingsOnlyWhenTheUserMovesIt) {
    auto* s = control->AddComponent<Slider>();
    s->_onValueChanged = {Bind(receiver, "Level")};
    s->SetValue(0.5f);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Ui::Slide(*control, 0.75f));
    EXPECT_EQ(Take(), (Lines{"R:Level:" + std::to_string(0.75f)}));
    EXPECT_TRUE(Ui::Slide(*control, 4));  // clamped to 1: a change
    EXPECT_TRUE(Ui::Slide(*control, 9));  // still 1: no change, no call
    // Two slides are covered by this one record. Slide returns true when the control takes the
    // input, whether or not the value changes, so its result cannot be used to detect a change.
    EXPECT_EQ(Take(), (Lines{"R:Level:" + std::to_string(1.0f)}));
    s->SetRange(0, 0.5f);  // shrinking the range pulls the value in, silently
    EXPECT_FLOAT_EQ(s->Value(), 0.5f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(UiTest, FillAmountAndTransparencyAreClamped) {
    struct Case {
        float set, expected;
    };
    // Both properties share the range 0 to 1. The rows hold a value beyond each end, both ends
    // themselves, which must be kept, and one value between that must pass through unchanged.
    for (const Case& c : {Case{-0.5f, 0}, Case{0, 0}, Case{0.3f, 0.3f}, Case{1, 1}, Case{1.7f, 1}}) {
        SCOPED_TRACE(c.set);
        auto* image = rt.CreateObject("I", panel)->AddComponent<Image>();
        image->SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image->FillAmount(), c.expected);
        auto* group = rt.CreateObject("G", panel)->AddComponent<ControlGroup>();
        group->SetAlpha(c.set);
        EXPECT_FLOAT_EQ(group->Alpha(), c.expected);
    }
}

TEST_F(UiTest, NestedGroupsMultiplyTheirTransparency) {
    panel->AddComponent<ControlGroup>()->SetAlpha(0.5f);
    control->AddComponent<ControlGroup>()->SetAlpha(0.5f);
    // A second group on the same object, fully transparent but disabled. If it were counted, the
    // product for the control would be 0.
    auto* off = control->AddComponent<ControlGroup>();
    off->SetAlpha(0);
    off->SetEnabled(false);
    // The control's own 0.5 times the panel's 0.5 gives 0.25. The panel below stays at 0.5, since
    // the product runs up through the ancestors and takes nothing from children.
    EXPECT_FLOAT_EQ(ControlGroup::EffectiveAlpha(*control), 0.25f);
    EXPECT_FLOAT_EQ(ControlGroup::EffectiveAlpha(*panel), 0.5f);
}

// An entry is tied to the component it was added for. Once the destruction of that component has
// been asked for, the entry must stop running, even before the frame ends.
TEST_F(UiTest, RunTimePointerEntriesDoNothingOnceTheirComponentIsGone) {
    struct Case {
        const char* name;
        bool byName;
        bool endFrame;  // destroyed for good, or only asked for this frame
    };
    const Case cases[] = {
        {"by name, destroyed", true, true},
        {"by name, being destroyed", true, false},
        {"function, destroyed", false, true},
        {"function, being destroyed", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* button = rt.CreateObject("Shoot", canvas);
        auto* entries = button->AddComponent<PointerEntries>();
        GameObject* owner = rt.CreateObject("Zombie");
        auto* ownerProbe = owner->AddComponent<UiProbe>();
        if (c.byName) {
            entries->AddEntry(PointerEvent::Down, *ownerProbe, "Take", 4);
        } else {
            // The lambda follows the reference without checking it, so it relies on the entry
            // being skipped once its owner is destroyed. The owner passed to AddEntry decides
            // that, not the captured reference.
            Ref<UiProbe> weak = ownerProbe;
            entries->AddEntry(PointerEvent::Down, *ownerProbe, [weak] { weak->Ping(); });
        }
        EXPECT_TRUE(Ui::PointerDown(*button));
        EXPECT_EQ(Take(), c.byName ? Lines{"Zombie:Take:4"} : Lines{"Zombie:Ping"});

        // The whole object is destroyed, not the probe itself, so the entry has to notice that its
        // component goes away along with the object that carries it.
        rt.Destroy(owner);
        if (c.endFrame) rt.Step();
        EXPECT_TRUE(Ui::PointerDown(*button)) << "the entries component itself is still there";
        EXPECT_TRUE(Take().empty());
        // The count must already be 0 in the rows without a Step, so an entry whose owner is still
        // waiting to be removed does not count as live.
        EXPECT_EQ(entries->LiveEntryCount(PointerEvent::Down), 0u);
    }
}

// Entries in the serialized fields run before those added at run time: pressing gives "R:Take:1"
// and then "R:Ping". The two events keep separate lists, so a press runs nothing that was added
// for the release.
TEST_F(UiTest, PointerDownAndUpRunOnlyTheirOwnEntriesContentFirst) {
    auto* entries = control->AddComponent<PointerEntries>();
    entries->_pointerDown = {Bind(receiver, "Take", 1)};
    entries->_pointerUp = {Bind(receiver, "Take", 2)};
    entries->AddEntry(PointerEvent::Down, *probe, "Ping");
    // AddEntry returns a token that RemoveEntry takes later to drop this one entry. The binding in
    // _pointerUp has no token and keeps running after the removal.
    int token = entries->AddEntry(PointerEvent::Up, *probe, [] { Calls().push_back("up-fn"); });
    EXPECT_TRUE(Ui::PointerDown(*control));
    EXPECT_EQ(Take(), (Lines{"R:Take:1", "R:Ping"}));
    EXPECT_TRUE(Ui::PointerUp(*control));
    EXPECT_EQ(Take(), (Lines{"R:Take:2", "up-fn"}));
    entries->RemoveEntry(token);
    Ui::PointerUp(*control);
    EXPECT_EQ(Take(), (Lines{"R:Take:2"}));
    entries->SetEnabled(false);
    // A disabled component refuses the press outright. That differs from an enabled one whose
    // entries are all dead, which still returns true.
    EXPECT_FALSE(Ui::PointerDown(*control));
    EXPECT_TRUE(Take().empty());
}

TEST_F(UiTest, BindingsWhoseReceiverIsGoneAreQuiet) {
    struct Case {
        const char* name;
        // One row destroys the whole target and the other just its probe, leaving an object
        // without the method. A binding must stay quiet in both cases.
        void (*remove)(Runtime& rt, GameObject& target);
    };
    const Case cases[] = {
        {"object destroyed", [](Runtime& rt, GameObject& t) { rt.Destroy(&t); }},
        {"component removed", [](Runtime& rt, GameObject& t) { rt.Destroy(t.GetComponent<UiProbe>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* target = rt.CreateObject("Gone");
        target->AddComponent<UiProbe>();
        GameObject* o = rt.CreateObject("B", panel);
        // The dead target is bound once without and once with a component name, so both ways of
        // finding the method are tried. The live receiver comes last to show that dead bindings do
        // not stop the list.
        o->AddComponent<Button>()->_onClick = {Bind(target, "Ping"), Bind(target, "Take", 1, "UiProbe"),
                                               Bind(receiver, "Ping")};
        o->AddComponent<PointerEntries>()->_pointerDown = {Bind(target, "Ping")};
        c.remove(rt, *target);
        rt.Step();
        // The capture starts after the Step, so the log check covers the click and the press, not
        // the removal itself.
        LogCapture log;
        EXPECT_TRUE(Ui::Click(*o));
        Ui::PointerDown(*o);
        EXPECT_EQ(Take(), (Lines{"R:Ping"})) << "the live receiver after the gone ones still runs";
        EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
    }
}

// Silence is kept for receivers that are gone. Here the receiver exists but a button click has no
// value to pass, so Take is not called and one error is logged. The same binding on a toggle
// works, because the toggle supplies 1 or 0.
TEST_F(UiTest, BindingToAMethodWithTheWrongArgumentIsStillReported) {
    control->AddComponent<Button>()->_onClick = {Bind(receiver, "Take")};  // Take needs an int
    LogCapture log;
    Ui::Click(*control);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(log.Count("Error"), 1u) << ::testing::PrintToString(log.Lines());
}

TEST_F(UiTest, AClickMayRemoveTheButtonAndItsListenersSafely) {
    auto* button = control->AddComponent<Button>();
    Ref<Button> weak = button;
    Runtime* runtime = &rt;
    // The first listener destroys the button while its click is still being handled. The listener
    // after it must still run, so the list has to stay usable until the click is finished.
    button->AddListener(*probe, [weak, runtime] { runtime->Destroy(weak.Get()); });
    button->AddListener(*probe, "Ping");
    EXPECT_TRUE(Ui::Click(*control));
    EXPECT_EQ(Take(), (Lines{"R:Ping"}));
    EXPECT_FALSE(Ui::Click(*control)) << "a button being removed takes no clicks";
    // The step completes the removal, so the raw button pointer must not be used from here on. The
    // control object itself remains and can still be asked to take a click.
    rt.Step();
    EXPECT_FALSE(Ui::Click(*control));
}

TEST_F(UiTest, ScrollMovesTheContentAlongTheEnabledAxes) {
    GameObject* content = rt.CreateObject("Content", control);
    content->GetTransform().SetLocalPosition({1, 2, 3});
    auto* view = control->AddComponent<ScrollView>();
    view->_content = content;
    view->_horizontal = false;
    // Horizontal scrolling is off, so the 10 is dropped and x stays 1, while y becomes 2 + 25 =
    // 27. The depth of 3 must be left as it was.
    EXPECT_TRUE(view->Scroll({10, 25}));
    EXPECT_EQ(view->ScrollPosition(), (Vector2{1, 27}));
    EXPECT_EQ(content->GetTransform().LocalPosition(), (Vector3{1, 27, 3}));
    content->GetTransform().Translate({0, 5, 0});  // moving the content is scrolling
    // The content's transform was moved directly, from 27 to 32, and the view reports that. The
    // scroll position therefore has to be read from the content and not from a copy kept by the
    // view.
    EXPECT_EQ(view->ScrollPosition(), (Vector2{1, 32}));
}

// The lower corner of a box is the parent's corner plus anchor times parent size, plus the
// position, minus pivot times own size. In the third row x is 1280 - 10 - 200 = 1070 and y is 720
// - 10 - 100 = 610.
TEST_F(UiTest, RectSitsAtItsPositionFromTheParentsAnchorPoint) {
    auto* root = canvas->AddComponent<UiRect>();
    root->_size = {1280, 720};
    // A zero pivot puts the root's lower corner at the origin, so the expected boxes can be worked
    // out from its size alone.
    root->_pivot = {0, 0};
    struct Case {
        Vector2 anchor, pivot, position, size;
        UiBox expected;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{590, 335}, {100, 50}}},
        {{0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {100, 50}}},
        {{1, 1}, {1, 1}, {-10, -10}, {200, 100}, {{1070, 610}, {200, 100}}},
        {{0.5f, 1}, {0.5f, 1}, {0, -40}, {300, 60}, {{490, 620}, {300, 60}}},
    };
    for (const Case& c : cases) {
        GameObject* o = rt.CreateObject("Rect", canvas);
        auto* rect = o->AddComponent<UiRect>();
        rect->_anchor = c.anchor;
        rect->_pivot = c.pivot;
        rect->SetSize(c.size);
        rect->SetPosition(c.position);
        EXPECT_EQ(rect->Box(), c.expected);
        // Position gives back the offset from the anchor point that was set, not the corner of the
        // box: the first row has position 0, 0 while its box starts at 590, 335.
        EXPECT_EQ(rect->Position(), c.position);
    }
}

TEST_F(UiTest, RichTextLabelsReadWithoutTheirTags) {
    struct Case {
        const char* text;
        bool rich;
        const char* plain;
    };
    // A "<" by itself does not start a tag: "<3" and "< b >" stay in the text as written. With
    // rich text off, even a well-formed tag is kept.
    const Case cases[] = {
        {"<b>Kill</b> Confirmed", true, "Kill Confirmed"},
        {"<color=#ff0000>RED</color>:7", true, "RED:7"},
        {"<size=20>x</size>12", true, "x12"},
        {"I <3 a < b > c", true, "I <3 a < b > c"},
        {"<b>bold</b>", false, "<b>bold</b>"},
    };
    for (const Case& c : cases) {
        auto* t = rt.CreateObject("L", panel)->AddComponent<Text>();
        t->SetText(c.text);
        t->_richText = c.rich;
        EXPECT_EQ(t->PlainText(), c.plain) << c.text;
    }
}

TEST_F(UiTest, RichTextLabelsDrawInStyledRuns) {
    // The second colour matches #0000ff80 in the table, whose last two digits are the alpha: 0x80
    // is 128, and 128 / 255 is about 0.5.
    const Color red{1, 0, 0, 1}, half{0, 0, 1, 0x80 / 255.0f};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    auto run = [](const char* text, bool hasColor = false, Color color = {}, int size = 0,
                  bool bold = false) {
        // No row sets the last field, so it is fixed at false here and left out of the helper's
        // parameters.
        TextRun r{text, hasColor, color, size, bold, false};
        return r;
    };
    // Closing an inner colour brings back the outer one, so "c" is red again. A closing tag with
    // nothing open is dropped, and so are an unknown tag and a size that is not a number; since
    // these leave the style unchanged, "x" and "y" join into one run.
    const Case cases[] = {
        {"<b>Kill</b> Confirmed", {run("Kill", false, {}, 0, true), run(" Confirmed")}},
        {"<color=#ff0000>RED</color>:7", {run("RED", true, red), run(":7")}},
        {"<color=red>a<color=#0000ff80>b</color>c</color>",
         {run("a", true, red), run("b", true, half), run("c", true, red)}},
        {"<size=20>x</size>12</size>", {run("x", false, {}, 20), run("12")}},
        {"<size=big>x<wave>y</wave>", {run("xy")}},
        {"I <3 a < b > c", {run("I <3 a < b > c")}},
    };
    for (const Case& c : cases) {
        auto* t = rt.CreateObject("L", panel)->AddComponent<Text>();
        t->SetText(c.text);
        t->_richText = true;
        EXPECT_EQ(t->StyledRuns(), c.runs) << c.text;
        std::string joined;
        for (const TextRun& r : t->StyledRuns()) joined += r.text;
        // PlainText and StyledRuns must agree on what counts as a tag, so the texts of the runs
        // put together have to equal the plain text.
        EXPECT_EQ(joined, t->PlainText()) << c.text;
    }
    auto* plain = rt.CreateObject("P", panel)->AddComponent<Text>();
    plain->SetText("<b>as is</b>");
    EXPECT_EQ(plain->StyledRuns(), (std::vector<TextRun>{run("<b>as is</b>")}));
}

// Runs the same controls from scene text, where the keys are the names of the serialized fields
// and a binding's target is given by object name. It has no fixture, so it builds its own database
// and runtime.
TEST(UiContentTest, ControlsBuiltFromContentClickByPathAndClampTheirValues) {
    ContentDatabase db(std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none", Types());
    std::vector<ContentError> errors;
    // A failed parse ends the test here, because the steps below dereference objects that exist
    // only if the scene was loaded.
    ASSERT_TRUE(db.AddSceneText("Menu", R"({ "objects": [
        { "name": "View", "components": [ { "type": "UiProbe" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "UiRect", "_size": [1280, 720], "_pivot": [0, 0] } ],
          "children": [
            { "name": "Play", "components": [
                { "type": "UiRect", "_size": [200, 80], "_anchor": [0.5, 0] },
                { "type": "Image", "_fillAmount": 1.5, "_color": [1, 0, 0, 0.5] },
                { "type": "Button", "_onClick": [ { "target": "View", "method": "Take", "arg": 2 } ] },
                { "type": "PointerEntries", "_pointerDown": [ { "target": "View", "method": "Ping" } ] } ] },
            { "name": "Music", "components": [
                { "type": "Toggle", "_isOn": true, "_onValueChanged": [ { "target": "View", "method": "Ping" } ] } ] },
            { "name": "Volume", "components": [
                { "type": "Slider", "_minValue": 0, "_maxValue": 10, "_value": 12 } ] },
            { "name": "Label", "components": [
                { "type": "Text", "_text": "<b>Go</b>", "_fontSize": 80, "_richText": true } ] }
          ] }
    ] })",
                                errors));
    Runtime rt(Types(), &db);
    InstallEngineServices(rt);
    // Capturing starts before the scene is loaded, so an unknown type, field or target reported as
    // an error during loading would show up in the count.
    LogCapture log;
    ASSERT_TRUE(rt.LoadSceneNow("Menu"));
    EXPECT_EQ(log.Count("Error"), 0u) << ::testing::PrintToString(log.Lines());
    Calls().clear();

    GameObject* play = rt.FindByPath("Canvas/Play");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(Ui::Click(*play));
    EXPECT_TRUE(Ui::PointerDown(*play));
    EXPECT_TRUE(Ui::Click(*rt.FindByPath("Canvas/Music")));
    // The scene starts this toggle as on, so one click turns it off. Its Ping takes no argument,
    // so the record does not carry the state.
    EXPECT_FALSE(rt.FindByPath("Canvas/Music")->GetComponent<Toggle>()->IsOn());
    EXPECT_EQ(Calls(), (Lines{"View:Take:2", "View:Ping", "View:Ping"}));
    // Loaded values must end up clamped just like values set from code: the fill of 1.5 reads as
    // 1, and further down the slider's 12 reads as 10, its maximum.
    EXPECT_FLOAT_EQ(play->GetComponent<Image>()->FillAmount(), 1);
    // The scene gives no pivot for this rect, and the result shows that it defaults to the centre:
    // x is 0.5 * 1280 - 100 = 540 and y is 0 - 40 = -40.
    EXPECT_EQ(play->GetComponent<UiRect>()->Box(), (UiBox{{540, -40}, {200, 80}}));
    EXPECT_FLOAT_EQ(rt.FindByPath("Canvas/Volume")->GetComponent<Slider>()->Value(), 10);
    auto* label = rt.FindByPath("Canvas/Label")->GetComponent<Text>();
    EXPECT_EQ(label->PlainText(), "Go");
    EXPECT_EQ(label->FontSize(), 80);
}
