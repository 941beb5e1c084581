// The content loader and builder: what a content author gets wrong must be reported with file, object path
// and field, both by the off-line check and by a live build, and what they get right must arrive in live
// objects, with paths resolved inside the file (and inside each template copy) they were written in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace {

using namespace engine;

// Content writes these by the member names given in RegisterTestTypes, never by number.
enum class Mood { Calm, Angry };

class Marker : public Behaviour {};
// Derived from Marker so that a field of type Ref<Marker> can be filled by a component of a
// derived type.
class FancyMarker : public Marker {};

class Shape : public Behaviour {
  public:
    // Keeps Shape abstract: it can be registered but not built, which is the mistake two of the
    // cases make.
    virtual float Area() const = 0;
};

// Carries one field for each kind of value the loader reads. The members from woken on are not
// registered, so content cannot set them and they show only what the callbacks saw.
class Probe : public Behaviour {
  public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Mood mood = Mood::Calm;
    Vector2 size;
    Vector3 offset;
    // Content writes this as three Euler angles in degrees, not as four components: [0, 90, 0]
    // arrives as Quaternion::Euler(0, 90, 0).
    Quaternion turn;
    Color tint;
    ObjectRef target;
    Ref<Probe> peer;
    Ref<Marker> marker;
    std::vector<ObjectRef> targets;
    std::vector<int> numbers;
    TemplateRef spawn;
    ClipRef clip;
    SoundRef sound;
    MethodBinding onUse;

    bool woken = false;
    // Differs from count's default of 0, so a probe that never woke (-1) can be told from one that
    // woke before its fields were filled (0).
    int countAtWake = -1;
    GameObject* targetAtWake = nullptr;
    // Every callback of every probe; a check made off-line must leave it at zero.
    static inline int callbacks = 0;

    // Does nothing when called; the tests only need its name and its parameter type. The float
    // decides how a binding's argument is stored, so a written 3 arrives as a float.
    void Ring(float) {}

  protected:
    void OnWake() override {
        ++callbacks;
        woken = true;
        countAtWake = count;
        // Copied at this moment because a ref resolved only after wake-up would look right by the
        // time the test reads it.
        targetAtWake = target.Get();
    }
    void OnEnable() override { ++callbacks; }
    void OnCreate() override { ++callbacks; }
    void OnDisable() override { ++callbacks; }
};

void RegisterTestTypes(Registry& r) {
    r.RegisterEnum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}});
    r.Register<Marker>("Marker");
    // Naming the base here is what makes the relation known to the registry; the scene test then
    // finds a FancyMarker through a Ref<Marker>.
    r.Register<FancyMarker, Marker>("FancyMarker");
    // Registered although it cannot be built, so that content using it is told the type is
    // abstract and not that it is unknown.
    r.Register<Shape>("Shape");
    // The names given here are the keys content writes, and they appear in errors after the type
    // name, as in "Probe.count".
    r.Register<Probe>("Probe")
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("mood", &Probe::mood)
        .Field("size", &Probe::size)
        .Field("offset", &Probe::offset)
        .Field("turn", &Probe::turn)
        .Field("tint", &Probe::tint)
        .Field("target", &Probe::target)
        .Field("peer", &Probe::peer)
        .Field("marker", &Probe::marker)
        .Field("targets", &Probe::targets)
        .Field("numbers", &Probe::numbers)
        .Field("spawn", &Probe::spawn)
        .Field("clip", &Probe::clip)
        .Field("sound", &Probe::sound)
        .Field("onUse", &Probe::onUse)
        .Method("Ring", &Probe::Ring);
}

Asset MakeAsset(const std::string& name, AssetKind kind, float length) {
    Asset a;
    a.name = name;
    a.kind = kind;
    a.length = length;
    return a;
}

// The tests use "none" where all content is added as text, and "check" and "overflow" where it is
// read from files.
std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / name;
}

// A lamp whose references all point into itself: every copy must point into its own objects.
const char* kLamp = R"({
    "name": "Lamp", "tag": "Light",
    "components": [ { "type": "Probe", "count": 4, "target": ".", "peer": "Bulb", "targets": [".", "Bulb"] } ],
    "children": [ { "name": "Bulb", "components": [ { "type": "Probe", "target": "." } ] } ]
})";

class ContentTest : public ::testing::Test {
  protected:
    ContentTest() {
        RegisterTestTypes(types);
        // The counter is shared by all probes of the program, so without this the callbacks of an
        // earlier test would be counted in the next.
        Probe::callbacks = 0;
    }

    // In-memory content shared by the cases: a template and two assets of different kinds.
    void Fill(ContentDatabase& db) {
        std::vector<ContentError> errors;
        // ASSERT_TRUE returns from the function it stands in, which is why Fill returns void. A
        // failure here ends Fill, not the test that called it.
        ASSERT_TRUE(db.AddTemplateText("Props/Lamp", kLamp, errors));
        // A template that is itself a copy of another and changes only the scale. It gives no
        // name, so its copies take theirs from the path.
        ASSERT_TRUE(db.AddTemplateText("Props/BigLamp", R"({ "template": "Props/Lamp", "scale": [3, 3, 3] })",
                                       errors));
        db.AddAsset(MakeAsset("Open", AssetKind::Clip, 1));
        // "Click" exists as a sound only; asking for a clip of that name is the case of an asset
        // of another kind.
        db.AddAsset(MakeAsset("Click", AssetKind::Sound, 0.4f));
    }

    // Null both when there is no such object and when it has no Probe, so callers that go on to
    // use the result have to be sure of both.
    Probe* ProbeAt(Runtime& rt, const std::string& path) {
        GameObject* o = rt.FindByPath(path);
        return o ? o->GetComponent<Probe>() : nullptr;
    }

    // Tests build their databases and runtimes from this as locals, so those are gone before the
    // fixture destroys the registry.
    Registry types;
};

// The transform may normalise what it is given.
void ExpectNear(const Quaternion& a, const Quaternion& b) {
    // Compares component by component, so a quaternion with all signs flipped would fail although
    // it stands for the same rotation.
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
    EXPECT_NEAR(a.w, b.w, 1e-5f);
}

// Starts each error on a new line of its own, so the result can be appended directly to a failure
// message.
std::string ErrorsText(const std::vector<ContentError>& errors) {
    std::string s;
    for (const ContentError& e : errors) s += "\n  " + e.ToString();
    return s;
}

// ---- mistakes, reported by the check and by a live build alike ----

struct FaultCase {
    const char* name;
    std::string scene;
    // The one error expected; no fragment: no error at all.
    std::string objectPath, field, fragment;
};

// Object "A" with a child "Plain" (no components) and one Probe with the given fields.
std::string WithProbe(const std::string& fields) {
    // The fields are spliced in after the type and a comma, so they must be at least one JSON
    // member and have no trailing comma. "A/Plain" is a path that exists but leads to no Probe.
    return R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", )" + fields +
           R"( } ], "children": [ { "name": "Plain" } ] } ] })";
}

TEST_F(ContentTest, EachMistakeIsReportedOnceWithFileObjectAndField) {
    // A place is given by position, as components[0].type for an unknown type or
    // components[0].count for a duplicate key, or by type, as Probe.count for a bad value. A row
    // with a fragment but neither object path nor field expects the file to be refused as a whole.
    const std::vector<FaultCase> cases = {
        {"comments are allowed", "// scene\n{ \"objects\": [ /* first */ { \"name\": \"A\" } ] }", "", "",
         ""},
        {"valid refs and values",
         WithProbe(R"("count": 3, "target": "A/Plain", "peer": "A", "spawn": "Props/Lamp",
                                               "clip": "Open", "sound": null, "tint": [0, 0.5, 1],
                                               "onUse": { "target": "A", "method": "Ring", "arg": 1 })"),
         "", "", ""},
        {"syntax error", R"({ "objects": [ { "name": "A", } ] })", "", "", "invalid JSON at byte"},
        {"duplicate field", WithProbe(R"("count": 1, "count": 2)"), "A", "components[0].count",
         "duplicate key"},
        {"duplicate key in a child",
         R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "tag": "x", "tag": "y" } ] } ] })",
         "A/B", "tag", "duplicate key"},
        {"fraction for an int", WithProbe(R"("count": 2.9)"), "A", "Probe.count", "2.9"},
        {"int out of range", WithProbe(R"("count": 3000000000)"), "A", "Probe.count", "out of range"},
        {"number for a bool", WithProbe(R"("flag": 1)"), "A", "Probe.flag", "true or false"},
        {"number for a string", WithProbe(R"("label": 7)"), "A", "Probe.label", "expected a string"},
        {"unknown type", R"({ "objects": [ { "name": "A", "components": [ { "type": "Prbe" } ] } ] })", "A",
         "components[0].type", "unknown component type \"Prbe\""},
        {"abstract type", R"({ "objects": [ { "name": "A", "components": [ { "type": "Shape" } ] } ] })", "A",
         "components[0].type", "abstract"},
        {"unknown field", WithProbe(R"("cuont": 1)"), "A", "Probe.cuont", "unknown field"},
        {"unknown object key", R"({ "objects": [ { "name": "A", "posiiton": [0, 0, 0] } ] })", "A",
         "posiiton", "unknown key"},
        {"layer out of range", R"({ "objects": [ { "name": "A", "layer": 40 } ] })", "A", "layer", "0..31"},
        {"slash in a name", R"({ "objects": [ { "name": "A/B" } ] })", "A/B", "name", "'/'"},
        {"missing template", R"({ "objects": [ { "name": "Copy", "template": "Props/Nowhere" } ] })", "Copy",
         "template", "no template \"Props/Nowhere\""},
        {"missing template in a field", WithProbe(R"("spawn": "Props/Nowhere")"), "A", "Probe.spawn",
         "Props/Nowhere"},
        {"missing asset", WithProbe(R"("clip": "Missing")"), "A", "Probe.clip", "no clip \"Missing\""},
        {"asset of another kind", WithProbe(R"("clip": "Click")"), "A", "Probe.clip", "is a sound"},
        {"unknown enum member", WithProbe(R"("mood": "Sleepy")"), "A", "Probe.mood", "Sleepy"},
        {"number for an enum", WithProbe(R"("mood": 1)"), "A", "Probe.mood", "member name"},
        {"colour out of range", WithProbe(R"("tint": [2, 0, 0])"), "A", "Probe.tint", "colour"},
        {"bad hex colour", WithProbe(R"("tint": "#GG0000")"), "A", "Probe.tint", "colour"},
        {"vector of two for three", WithProbe(R"("offset": [1, 2])"), "A", "Probe.offset", "[x, y, z]"},
        {"no such root", WithProbe(R"("target": "Nobody")"), "A", "Probe.target", "\"Nobody\""},
        {"no such child", WithProbe(R"("target": "A/Nope")"), "A", "Probe.target", "no child \"Nope\""},
        {"dot in a scene", WithProbe(R"("target": ".")"), "A", "Probe.target", "template's root"},
        {"object without the component", WithProbe(R"("peer": "A/Plain")"), "A", "Probe.peer", "no Probe"},
        {"bad list element", WithProbe(R"("targets": ["A", 3])"), "A", "Probe.targets[1]", "object path"},
        {"not a list", WithProbe(R"("numbers": 3)"), "A", "Probe.numbers", "expected a list"},
        {"binding to a missing method", WithProbe(R"("onUse": { "target": "A", "method": "Rnig" })"), "A",
         "Probe.onUse", "\"Rnig\""},
        // Beyond a double the library cannot even hold the number: the file is refused as a whole, and the
        // game goes on without it.
        {"number beyond a double in a field", WithProbe(R"("speed": 1e400)"), "", "", "number overflow"},
        {"negative number beyond a double",
         R"({ "objects": [ { "name": "A", "position": [0, -1e999, 0] } ] })", "", "", "number overflow"},
        {"number just beyond a double, deep", R"({ "objects": [ { "name": "A", "children": [
                { "name": "B", "components": [ { "type": "Probe", "offset": [1, 2, 1e309] } ] } ] } ] })",
         "", "", "number overflow"},
        // A double but beyond a float: that one value is refused.
        {"number beyond a float", WithProbe(R"("speed": -1e300)"), "A", "Probe.speed", "out of range"},
        {"binding argument beyond a float",
         WithProbe(R"("onUse": { "target": "A", "method": "Ring", "arg": 1e300 })"), "A", "Probe.onUse.arg",
         "out of range"},
        {"integer beyond 64 bits for a layer",
         R"({ "objects": [ { "name": "A", "layer": 18446744073709551615 } ] })", "A", "layer", "0..31"},
        {"nested without end",
         WithProbe(R"("numbers": )" + std::string(100000, '[') + std::string(100000, ']')), "", "",
         "nested more than 200 deep"},
        {"mistake deep in the tree",
         R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "children": [
                { "name": "C", "components": [ { "type": "Probe", "speed": "fast" } ] } ] } ] } ] })",
         "A/B/C", "Probe.speed", "expected a number"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Text added in memory is reported under the path it would have as a file: scene "S"
        // becomes scenes/S.json.
        const std::string file = "scenes/S.json";

        // The second half of the previous row built live probes, whose callbacks would otherwise
        // be held against this row's check.
        Probe::callbacks = 0;
        ContentDatabase checked(Fixture("none"), types);
        Fill(checked);
        std::vector<ContentError> ignored;
        // The errors of adding are set aside because CheckAll must report them itself. That holds
        // for text that cannot be parsed too: its single error is expected from CheckAll.
        checked.AddSceneText("S", c.scene, ignored);
        std::vector<ContentError> errors = checked.CheckAll();
        if (c.fragment.empty()) {
            EXPECT_TRUE(errors.empty()) << ErrorsText(errors);
        } else {
            // Exactly one error: a mistake must not cause follow-up errors elsewhere in the file.
            // It is an ASSERT because errors[0] is read next.
            ASSERT_EQ(errors.size(), 1u) << ErrorsText(errors);
            EXPECT_EQ(errors[0].file, file);
            EXPECT_EQ(errors[0].objectPath, c.objectPath);
            EXPECT_EQ(errors[0].field, c.field);
            // Only a fragment is compared, so a message can be reworded around it without touching
            // the table.
            EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
        }
        EXPECT_EQ(Probe::callbacks, 0) << "the check ran a component callback";

        // The same mistake, met while building live objects: one log line naming the same place.
        ContentDatabase live(Fixture("none"), types);
        Fill(live);
        live.AddSceneText("S", c.scene, ignored);
        Runtime rt(types, &live);
        // Started after the content was added and the runtime built, so only lines written by the
        // load itself are counted.
        LogCapture log;
        // The result is not looked at, since it differs by row: a file that cannot be read is
        // refused, while a single bad value does not stop the scene from loading.
        rt.LoadSceneNow("S");
        if (c.fragment.empty()) {
            EXPECT_EQ(log.Count("Error"), 0u) << ::testing::PrintToString(log.Lines());
        } else {
            // Built with ToString so that empty parts drop out as they do in the log:
            // "scenes/S.json: A: Probe.count: " for a bad field, just "scenes/S.json: " for a
            // refused file.
            std::string place = ContentError{file, c.objectPath, c.field, ""}.ToString() + ": ";
            EXPECT_EQ(log.Count(place), 1u) << place << ::testing::PrintToString(log.Lines());
            // Counted apart from the place, so the same mistake logged a second time under another
            // place would fail here.
            EXPECT_EQ(log.Count(c.fragment), 1u) << ::testing::PrintToString(log.Lines());
        }
    }
}

TEST_F(ContentTest, ErrorTextLeavesOutEmptyParts) {
    // The extra parentheses are needed: braces do not shield commas from the preprocessor, which
    // would split the initializer into several macro arguments.
    EXPECT_EQ((ContentError{"scenes/Main.json", "Door/Hinge", "Probe.count", "bad"}.ToString()),
              "scenes/Main.json: Door/Hinge: Probe.count: bad");
    EXPECT_EQ((ContentError{"scenes/Main.json", "", "", "invalid JSON"}.ToString()),
              "scenes/Main.json: invalid JSON");
    EXPECT_EQ((ContentError{"assets.json", "", "clipz", "unknown"}.ToString()),
              "assets.json: clipz: unknown");
}

TEST_F(ContentTest, BadValueIsLoggedAndTheRestStillLoads) {
    ContentDatabase db(Fixture("none"), types);
    std::vector<ContentError> errors;
    db.AddSceneText("S", R"({ "objects": [
        { "name": "A", "components": [ { "type": "Probe", "count": 2.9, "speed": 1.5, "label": "kept" } ] },
        { "name": "B", "components": [ { "type": "Probe", "count": 2 } ] } ] })",
                    errors);
    Runtime rt(types, &db);
    LogCapture log;
    // A refused value does not fail the load. The field keeps its default, and the fields after it
    // and the next object are still filled.
    ASSERT_TRUE(rt.LoadSceneNow("S"));
    EXPECT_EQ(log.Count("scenes/S.json: A: Probe.count: "), 1u);
    Probe* a = ProbeAt(rt, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 0);  // never truncated to 2
    EXPECT_FLOAT_EQ(a->speed, 1.5f);
    EXPECT_EQ(a->label, "kept");
    ASSERT_NE(ProbeAt(rt, "B"), nullptr);
    EXPECT_EQ(ProbeAt(rt, "B")->count, 2);
}

TEST_F(ContentTest, UnreadableNumbersNameTheFileAndLine) {
    struct Case {
        const char* name;
        std::string scene, templ, assets;  // the one file that holds the number
        std::string file, line;
    };
    // 401 digits without an exponent, far above a double's largest value of about 1.8e308, so
    // plain whole numbers are covered as well.
    const std::string huge = "1" + std::string(400, '0');
    const std::vector<Case> cases = {
        {"scene", "{ \"objects\": [\n  { \"name\": \"A\",\n    \"scale\": [1e400, 1, 1] } ] }", "", "",
         "scenes/S.json", "line 3"},
        {"template", "", "{ \"name\": \"T\",\n \"position\": [0, 0, -1e999] }", "", "resources/Props/T.json",
         "line 2"},
        {"assets.json", "", "", "{ \"sounds\": { \"Click\": { \"length\": 1e309 } } }", "assets.json",
         "line 1"},
        {"a whole number of 401 digits", "{ \"objects\": [ { \"name\": \"A\", \"layer\": " + huge + " } ] }",
         "", "", "scenes/S.json", "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "tarnvale-numbers";
        // Rows share one folder. An assets.json left by an earlier row or run would add an error
        // of its own to a row that expects exactly one.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk before the database looks at it.
        if (!c.assets.empty()) std::ofstream(folder / "assets.json") << c.assets;
        ContentDatabase db(folder, types);
        std::vector<ContentError> ignored;
        if (!c.scene.empty()) db.AddSceneText("S", c.scene, ignored);
        if (!c.templ.empty()) db.AddTemplateText("Props/T", c.templ, ignored);

        std::vector<ContentError> errors = db.CheckAll();
        ASSERT_EQ(errors.size(), 1u) << ErrorsText(errors);
        EXPECT_EQ(errors[0].file, c.file);
        EXPECT_NE(errors[0].message.find("number overflow"), std::string::npos) << errors[0].message;
        EXPECT_NE(errors[0].message.find(c.line), std::string::npos) << errors[0].message;
    }
}

TEST_F(ContentTest, AssetNumbersBeyondTheirTypeAreRefused) {
    struct Case {
        const char* name;
        std::string clip;  // the clip "C"
        std::string field, fragment;
    };
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the number
    // parses and is refused only when it is read as a time.
    const std::vector<Case> cases = {
        {"length beyond a float", R"({ "length": 1e300 })", "length", "length in seconds"},
        {"event time beyond a float", R"({ "length": 1, "events": [ { "time": 1e39, "method": "M" } ] })",
         "events[0].time", "time in seconds"},
        // The library keeps this one unsigned; read as signed it would pass as -1.
        {"event int beyond 64 bits",
         R"({ "length": 1, "events": [ { "time": 0, "method": "M", "int": 18446744073709551615 } ] })",
         "events[0].int", "an integer"},
        {"event float beyond a float",
         R"({ "length": 1, "events": [ { "time": 0, "method": "M", "float": -1e300 } ] })", "events[0].float",
         "a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "tarnvale-assets";
        std::filesystem::create_directories(folder);
        // The folder is kept between rows, so each row replaces the file left by the one before.
        // The closing braces for "clips" and the file are added after the clip's own text.
        std::ofstream(folder / "assets.json", std::ios::trunc) << R"({ "clips": { "C": )" << c.clip << " } }";
        ContentDatabase db(folder, types);
        std::vector<ContentError> errors;
        // True although an error is reported: the file was read, and only one value in it was
        // refused.
        ASSERT_TRUE(db.LoadAssets(errors));
        ASSERT_EQ(errors.size(), 1u) << ErrorsText(errors);
        // rfind with start position 0 can match only at the very beginning, so this tests a prefix
        // such as "assets.json: clips/C: events[0].time: ".
        EXPECT_EQ(errors[0].ToString().rfind("assets.json: clips/C: " + c.field + ": ", 0), 0u)
            << errors[0].ToString();
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
        ASSERT_TRUE(db.FindAsset(AssetKind::Clip, "C"));
        // The clip itself stays usable, but an event with a refused value is left out entirely and
        // not kept with a default in its place. In the length row there was no event to begin
        // with.
        EXPECT_TRUE(db.FindAsset(AssetKind::Clip, "C")->events.empty());
    }
}

TEST_F(ContentTest, AssetFilesMustLieInsideTheContentFolderAndExist) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "tarnvale-asset-files";
    std::filesystem::create_directories(folder / "sounds");
    // One byte is enough, since the loader is only asked whether the file exists and does not
    // decode it.
    std::ofstream(folder / "sounds" / "Shot.ogg") << "x";
    // Shot is written with a redundant "./" and must be accepted, as must Stone, which names no
    // file at all. The other four sounds fail for a missing file, a path leading out of the
    // folder, an absolute path and a value that is no string.
    std::ofstream(folder / "assets.json", std::ios::trunc) << R"({
        "sounds": { "Shot": { "length": 0.5, "file": "sounds/./Shot.ogg" }, "Gone": { "file": "sounds/Gone.ogg" },
                    "Up": { "file": "../Shot.ogg" }, "Abs": { "file": "/etc/passwd" }, "Num": { "file": 3 } },
        "textures": { "Stone": {}, "Grass": { "file": "sounds/Shot.ogg" } } })";
    ContentDatabase db(folder, types);
    std::vector<ContentError> errors;
    ASSERT_TRUE(db.LoadAssets(errors));
    std::vector<std::string> lines;
    for (const auto& e : errors) lines.push_back(e.objectPath + " " + e.field);
    // The order counts: errors come in the order the sounds are written in the file, not sorted by
    // name.
    EXPECT_EQ(lines, (std::vector<std::string>{"sounds/Gone file", "sounds/Up file", "sounds/Abs file",
                                               "sounds/Num file"}))
        << ErrorsText(errors);
    // The stored path is the normalised one, without the "./" that was written.
    EXPECT_EQ(db.FindAsset(AssetKind::Sound, "Shot")->file, "sounds/Shot.ogg");
    EXPECT_EQ(db.FindAsset(AssetKind::Texture, "Grass")->file, "sounds/Shot.ogg");
    EXPECT_EQ(db.FindAsset(AssetKind::Sound, "Gone")->file, "") << "a missing file is not handed on";
    EXPECT_EQ(db.FindAsset(AssetKind::Texture, "Stone")->file, "");
}

TEST_F(ContentTest, UnreadableSceneLoadedDuringAGameLeavesTheCurrentScene) {
    ContentDatabase db(Fixture("overflow"), types);
    Runtime rt(types, &db);
    ASSERT_TRUE(rt.LoadSceneNow("Start"));
    // Begins after the first scene has loaded, so the one error counted below belongs to the
    // broken scene.
    LogCapture log;
    // No result comes back from this call, so the outcome is read from the scene name, the objects
    // and the log after two frames.
    rt.LoadScene("Broken");
    rt.Step();
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Start");
    // The new scene has to prove readable before anything of the current one is destroyed;
    // clearing first would leave the game with no scene.
    ASSERT_NE(ProbeAt(rt, "Keeper"), nullptr) << "the current scene's objects must stay";
    EXPECT_EQ(ProbeAt(rt, "Keeper")->count, 5);
    ASSERT_EQ(log.Count("Error"), 1u) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("scenes/Broken.json: invalid JSON at line 4"), 1u)
        << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(rt.FindByPath("Intruder"), nullptr);
}

// ---- what arrives in live objects ----

TEST_F(ContentTest, SceneFieldsAndRefsArriveBeforeWakeUp) {
    ContentDatabase db(Fixture("none"), types);
    Fill(db);
    std::vector<ContentError> errors;
    // Door refers to its own child and to Sign, which is written after it. Such refs can be
    // resolved only once all objects of the scene exist, and wake-up has to wait for that.
    db.AddSceneText("Hall", R"({ "objects": [
      { "name": "Door", "tag": "Exit", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "components": [ { "type": "Probe", "count": 7, "speed": 2.5, "flag": true, "label": "oak", "mood": "Angry",
            "size": [1, 2], "offset": [4, 5, 6], "turn": [0, 90, 0], "tint": "#FF000080",
            "target": "Door/Hinge", "peer": "Door/Hinge", "marker": "Sign", "targets": ["Sign", "Door", null],
            "numbers": [1, 2, 3], "spawn": "Props/Lamp", "clip": "Open", "sound": null,
            "onUse": { "target": "Sign", "method": "Ring", "arg": 3 } } ],
        "children": [ { "name": "Hinge", "components": [ { "type": "Probe", "enabled": false } ] } ] },
      { "name": "Sign", "active": false, "components": [ { "type": "FancyMarker" }, { "type": "Probe" } ] }
    ] })",
                    errors);
    ASSERT_TRUE(errors.empty()) << ErrorsText(errors);
    Runtime rt(types, &db);
    LogCapture log;
    ASSERT_TRUE(rt.LoadSceneNow("Hall"));
    EXPECT_EQ(log.Count("Error"), 0u) << ::testing::PrintToString(log.Lines());

    GameObject* door = rt.FindByPath("Door");
    GameObject* hinge = rt.FindByPath("Door/Hinge");
    GameObject* sign = nullptr;
    // The list of roots includes inactive objects, which is how Sign is found.
    for (GameObject* root : rt.RootObjects())
        if (root->Name() == "Sign") sign = root;
    ASSERT_TRUE(door && hinge && sign);

    EXPECT_EQ(door->Tag(), "Exit");
    EXPECT_EQ(door->Layer(), 5);
    EXPECT_EQ(door->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    ExpectNear(door->GetTransform().LocalRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(door->GetTransform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(sign->ActiveSelf());

    Probe* p = door->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "oak");
    EXPECT_EQ(p->mood, Mood::Angry);
    EXPECT_EQ(p->size, Vector2(1, 2));
    EXPECT_EQ(p->offset, Vector3(4, 5, 6));
    // Compared exactly, unlike the transform's rotation above: a plain field must hold just what
    // Euler returns.
    EXPECT_EQ(p->turn, Quaternion::Euler(0, 90, 0));
    EXPECT_FLOAT_EQ(p->tint.r, 1);
    EXPECT_FLOAT_EQ(p->tint.g, 0);
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
    EXPECT_FLOAT_EQ(p->tint.a, 128.0f / 255.0f);
    EXPECT_EQ(p->target.Get(), hinge);
    EXPECT_EQ(p->peer.Get(), hinge->GetComponent<Probe>());
    EXPECT_EQ(p->marker.Get(), sign->GetComponent<FancyMarker>());  // found through its base type
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[0].Get(), sign);
    EXPECT_EQ(p->targets[1].Get(), door);
    // A null in a list keeps its place as an empty ref, so the positions of the others do not
    // shift.
    EXPECT_FALSE(p->targets[2]);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->spawn.Path(), "Props/Lamp");
    // A template's name is the last part of its path.
    EXPECT_EQ(p->spawn.Name(), "Lamp");
    EXPECT_EQ(p->clip.Name(), "Open");
    EXPECT_FALSE(p->sound);
    EXPECT_EQ(p->onUse.target.Get(), sign);
    // Sign carries a FancyMarker as its first component and a Probe as its second. The method
    // exists on the Probe alone, so the search cannot stop at the first component.
    EXPECT_EQ(p->onUse.method, "Ring");
    ASSERT_TRUE(std::holds_alternative<float>(p->onUse.arg));  // Ring takes a float; 3 was written
    EXPECT_FLOAT_EQ(std::get<float>(p->onUse.arg), 3.0f);

    // Fields and refs were in place when wake-up ran; the inactive object was not woken.
    EXPECT_TRUE(p->woken);
    EXPECT_EQ(p->countAtWake, 7);
    EXPECT_EQ(p->targetAtWake, hinge);
    // "enabled" is not among Probe's registered fields, yet a component entry accepts it beside
    // them.
    EXPECT_FALSE(hinge->GetComponent<Probe>()->Enabled());
    EXPECT_FALSE(sign->GetComponent<Probe>()->woken);
}

TEST_F(ContentTest, TemplateCopiesTakeOverridesAndKeepTheirRefsInside) {
    ContentDatabase db(Fixture("none"), types);
    Fill(db);
    std::vector<ContentError> errors;
    // Four kinds of copy: one that overrides the object's own keys, one that adds a component and
    // a child, one left as it is, and one of a template built on another.
    db.AddSceneText("Room", R"({ "objects": [
      { "template": "Props/Lamp", "name": "Left", "tag": "Lit", "layer": 3, "active": false,
        "position": [-1, 0, 0], "rotation": [0, 45, 0], "scale": [2, 2, 2] },
      { "template": "Props/Lamp", "name": "Right",
        "components": [ { "type": "Probe", "target": "Left/Bulb", "peer": "Right/Bulb" } ],
        "children": [ { "name": "Shade" } ] },
      { "template": "Props/Lamp" },
      { "template": "Props/BigLamp", "position": [0, 5, 0] }
    ] })",
                    errors);
    Runtime rt(types, &db);
    LogCapture log;
    ASSERT_TRUE(rt.LoadSceneNow("Room"));
    EXPECT_EQ(log.Count("Error"), 0u) << ::testing::PrintToString(log.Lines());

    std::vector<GameObject*> roots = rt.RootObjects();
    ASSERT_EQ(roots.size(), 4u);
    // Relies on the roots keeping the order in which the scene lists them.
    GameObject *left = roots[0], *right = roots[1], *plain = roots[2], *big = roots[3];

    EXPECT_EQ(left->Name(), "Left");
    EXPECT_EQ(left->Tag(), "Lit");
    EXPECT_EQ(left->Layer(), 3);
    EXPECT_FALSE(left->ActiveSelf());
    EXPECT_EQ(left->GetTransform().LocalPosition(), Vector3(-1, 0, 0));
    ExpectNear(left->GetTransform().LocalRotation(), Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(left->GetTransform().LocalScale(), Vector3(2, 2, 2));
    // Without a name in the scene the copy takes the one written in the template.
    EXPECT_EQ(plain->Name(), "Lamp");
    EXPECT_EQ(plain->Tag(), "Light");
    // BigLamp's text gives no name, so the path's last part wins over "Lamp", the name written in
    // the template it copies.
    EXPECT_EQ(big->Name(), "BigLamp");
    // Overrides add up through the levels: the scale comes from BigLamp, the position from the
    // scene.
    EXPECT_EQ(big->GetTransform().LocalScale(), Vector3(3, 3, 3));
    EXPECT_EQ(big->GetTransform().LocalPosition(), Vector3(0, 5, 0));

    // Each copy's "." and "Bulb" are its own.
    for (GameObject* copy : {left, right, plain, big}) {
        SCOPED_TRACE(copy->Name());
        GameObject* bulb = copy->GetTransform().Find("Bulb");
        ASSERT_NE(bulb, nullptr);
        // Returns the first Probe. On Right that is the template's own and not the one the scene
        // added, so the same expectations hold for all four copies.
        Probe* p = copy->GetComponent<Probe>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->target.Get(), copy);
        EXPECT_EQ(p->peer.Get(), bulb->GetComponent<Probe>());
        ASSERT_EQ(p->targets.size(), 2u);
        EXPECT_EQ(p->targets[0].Get(), copy);
        EXPECT_EQ(p->targets[1].Get(), bulb);
        EXPECT_EQ(bulb->GetComponent<Probe>()->target.Get(), copy)
            << "\".\" is the template's root wherever it is written";
    }

    // What the scene adds to a copy follows the copy's own; its paths are the scene's and reach into copies.
    std::vector<Probe*> probes = right->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    // The added component's paths start at the scene's roots, so it can point into another copy,
    // whereas the template's own "Bulb" is looked up inside its copy.
    EXPECT_EQ(probes[1]->target.Get(), left->GetTransform().Find("Bulb"));
    EXPECT_EQ(probes[1]->peer.Get(), right->GetTransform().Find("Bulb")->GetComponent<Probe>());
    ASSERT_EQ(right->GetTransform().ChildCount(), 2u);
    EXPECT_EQ(right->GetTransform().Child(0)->Name(), "Bulb");
    EXPECT_EQ(right->GetTransform().Child(1)->Name(), "Shade");

    // The scene's "active": false must be applied before wake-up; applied afterwards, the
    // template's probe would already have run OnWake.
    EXPECT_FALSE(left->GetComponent<Probe>()->woken);
    EXPECT_TRUE(right->GetComponent<Probe>()->woken);
}

TEST_F(ContentTest, InstantiatedCopiesPointIntoThemselves) {
    ContentDatabase db(Fixture("none"), types);
    Fill(db);
    Runtime rt(types, &db);
    TemplateRef lamp = db.LoadTemplate("Props/Lamp");
    ASSERT_TRUE(lamp);
    GameObject* a = rt.Instantiate(lamp);
    // Both copies are alive at once and hold objects of the same names, so a lookup by name over
    // the whole scene would give the second copy the first one's Bulb.
    GameObject* b = rt.Instantiate(lamp);
    ASSERT_TRUE(a && b);
    for (GameObject* copy : {a, b}) {
        Probe* p = copy->GetComponent<Probe>();
        EXPECT_EQ(p->target.Get(), copy);
        EXPECT_EQ(p->peer.Get(), copy->GetTransform().Find("Bulb")->GetComponent<Probe>());
        // Already 4 although no frame has run: Instantiate fills the fields and wakes the copy
        // before it returns.
        EXPECT_EQ(p->countAtWake, 4);
    }
}

// ---- templates: loading, caching, cycles ----

TEST_F(ContentTest, MissingTemplateIsOneLogLineAndAnEmptyRef) {
    ContentDatabase db(Fixture("none"), types);
    {
        LogCapture log;
        // Called without an error list, so the mistake goes to the log; with a list, as further
        // down, it goes there and nowhere else.
        TemplateRef t = db.LoadTemplate("Props/Nowhere");
        EXPECT_FALSE(t);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("Props/Nowhere"));
    }
    // A fresh capture: the first one ended with its block, so its line cannot disturb the check
    // for an empty log.
    LogCapture log;
    std::vector<ContentError> errors;
    EXPECT_FALSE(db.LoadTemplate("Props/Nowhere", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("Props/Nowhere"), std::string::npos);
    EXPECT_TRUE(log.Lines().empty()) << "errors asked for must not also go to the log";
}

TEST_F(ContentTest, TemplatesAndScenesAreParsedOnce) {
    ContentDatabase db(Fixture("check"), types);
    TemplateRef a = db.LoadTemplate("Props/Crate");
    ASSERT_TRUE(a);
    // Compares the data's address, not its content, so an equal template parsed a second time
    // would fail.
    EXPECT_EQ(db.LoadTemplate("Props/Crate").Data(), a.Data());
    std::vector<ContentError> errors;
    auto scene = db.LoadScene("Good", &errors);
    ASSERT_NE(scene, nullptr);
    // The same pointer has to come back, which shows that the second call returns the stored
    // scene.
    EXPECT_EQ(db.LoadScene("Good"), scene);
}

TEST_F(ContentTest, TemplateCyclesAndDeepChainsAreReportedNotFollowed) {
    struct Cycle {
        const char* name;
        std::vector<std::pair<std::string, std::string>> templates;  // path, text
        std::string file, fragment;
    };
    // Each of T0 to T19 holds a child copied from the next one. Starting at T0, the copy of T17
    // asked for in T16 is the first beyond 16 levels, so T16's file is the one named.
    std::vector<std::pair<std::string, std::string>> chain;
    for (int i = 0; i < 20; ++i)
        chain.emplace_back("Deep/T" + std::to_string(i),
                           R"({ "children": [ { "template": "Deep/T)" + std::to_string(i + 1) + R"(" } ] })");
    // Gives the chain a proper end, so that depth is the only mistake and no missing template is
    // reported.
    chain.emplace_back("Deep/T20", "{}");
    const std::vector<Cycle> cases = {
        {"itself",
         {{"Cycle/A", R"({ "children": [ { "template": "Cycle/A" } ] })"}},
         "resources/Cycle/A.json",
         "template cycle: Cycle/A -> Cycle/A"},
        {"through another",
         {{"Cycle/A", R"({ "children": [ { "template": "Cycle/B" } ] })"},
          {"Cycle/B", R"({ "children": [ { "template": "Cycle/A" } ] })"}},
         "resources/Cycle/B.json",
         "template cycle: Cycle/A -> Cycle/B -> Cycle/A"},
        {"too deep", chain, "resources/Deep/T16.json", "more than 16 deep"},
    };
    for (const Cycle& c : cases) {
        SCOPED_TRACE(c.name);
        ContentDatabase db(Fixture("none"), types);
        std::vector<ContentError> errors;
        // Cycle/A is accepted while the Cycle/B it names is not there yet: links between templates
        // are not judged when text is added but when a template is loaded.
        for (const auto& [path, text] : c.templates) ASSERT_TRUE(db.AddTemplateText(path, text, errors));
        // Loading starts at the first entry. The error names the file whose link closes the
        // circle: for A to B and back to A that is B's file.
        TemplateRef root = db.LoadTemplate(c.templates.front().first, &errors);
        EXPECT_TRUE(root) << "the template itself still loads";
        // One error also shows that loading stopped at the bad link; following it further would
        // report the same cycle again and again.
        ASSERT_EQ(errors.size(), 1u) << ErrorsText(errors);
        EXPECT_EQ(errors[0].file, c.file);
        EXPECT_EQ(errors[0].field, "template");
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
    }
}

// ---- the whole-folder check ----

TEST_F(ContentTest, CheckAllReportsEveryMistakeInAFolderAndNothingElse) {
    struct Expected {
        std::string file, objectPath, field, fragment;
    };
    // Loop/A and Loop/B lie on the same cycle, yet it is listed once, at the link in B that leads
    // back to A.
    const std::vector<Expected> expected = {
        {"assets.json", "clips/Late", "events[0].time", "after the clip's end"},
        {"assets.json", "materials/Ghost", "texture", "no texture \"Nope\""},
        {"resources/Loop/B.json", "B/A", "template", "template cycle: Loop/A -> Loop/B -> Loop/A"},
        {"resources/Props/Broken.json", "Broken", "Probe.count", "2.9"},
        {"resources/Props/Broken.json", "Broken", "Probe.target", "no child \"Lid\""},
        {"scenes/Bad.json", "Panel", "components[0].type", "abstract"},
        {"scenes/Bad.json", "Panel", "Probe.clip", "no clip \"Missing\""},
        {"scenes/Bad.json", "Panel", "Probe.tint", "colour"},
        {"scenes/Bad.json", "Panel", "Probe.target", "\"Nobody\""},
        {"scenes/Bad.json", "Panel", "Probe.peer", "no Probe"},
        {"scenes/Bad.json", "Panel", "Probe.mood", "\"Sleepy\""},
        {"scenes/Bad.json", "Shelf", "template", "no template \"Props/Nowhere\""},
    };
    ContentDatabase db(Fixture("check"), types);
    std::vector<ContentError> errors = db.CheckAll();
    // The equal count and the search below together rule out extra errors, because no two expected
    // rows share a place and so cannot both match one error.
    EXPECT_EQ(errors.size(), expected.size()) << ErrorsText(errors);
    for (const Expected& e : expected) {
        // Searched and not compared by index, so the order in which the folder is checked does not
        // matter here.
        auto found = std::find_if(errors.begin(), errors.end(), [&](const ContentError& got) {
            return got.file == e.file && got.objectPath == e.objectPath && got.field == e.field &&
                   got.message.find(e.fragment) != std::string::npos;
        });
        EXPECT_NE(found, errors.end()) << "missing: " << e.file << ": " << e.objectPath << ": " << e.field
                                       << ": " << e.fragment << ErrorsText(errors);
    }
    EXPECT_EQ(Probe::callbacks, 0) << "the check ran a component callback";
}

TEST_F(ContentTest, NamesCoverFilesAndRegisteredText) {
    ContentDatabase db(Fixture("check"), types);
    std::vector<ContentError> errors;
    db.AddSceneText("Extra", R"({ "objects": [] })", errors);
    db.AddTemplateText("Mem/Thing", R"({})", errors);
    // Scenes from files and from added text are merged into one sorted list: "Extra" lands between
    // the two that come from files. Nothing has to be loaded first.
    EXPECT_EQ(db.SceneNames(), (std::vector<std::string>{"Bad", "Extra", "Good"}));
    EXPECT_EQ(db.TemplatePaths(),
              (std::vector<std::string>{"Loop/A", "Loop/B", "Mem/Thing", "Props/Broken", "Props/Crate"}));
    EXPECT_TRUE(db.SceneExists("Good"));
    EXPECT_TRUE(db.SceneExists("Extra"));
    EXPECT_FALSE(db.SceneExists("Nope"));
    // A name that climbs out of the scenes folder is not a scene name.
    EXPECT_FALSE(db.SceneExists("../check/scenes/Good"));
    EXPECT_TRUE(db.TemplateExists("Mem/Thing"));
    EXPECT_TRUE(db.TemplateExists("Props/Crate"));
    EXPECT_FALSE(db.TemplateExists("Props/Nowhere"));
}

// ---- assets.json ----

TEST_F(ContentTest, AssetsFileIsReadAndReloadingKeepsRefsValid) {
    ContentDatabase db(Fixture("check"), types);
    std::vector<ContentError> errors;
    ASSERT_TRUE(db.LoadAssets(errors));
    EXPECT_EQ(errors.size(), 2u) << ErrorsText(errors);  // the two mistakes the check test names

    AssetRef open = db.FindAsset(AssetKind::Clip, "Open");
    ASSERT_TRUE(open);
    EXPECT_FLOAT_EQ(open->length, 1.0f);
    ASSERT_EQ(open->events.size(), 1u);
    EXPECT_EQ(open->events[0].method, "OnOpened");
    EXPECT_EQ(open->events[0].argKind, 1);
    EXPECT_EQ(open->events[0].intArg, 3);
    AssetRef red = db.FindAsset(AssetKind::Material, "Red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->color, Color(1, 0, 0, 1));
    EXPECT_EQ(red->texture, "Bricks");
    EXPECT_EQ(db.FindAsset(AssetKind::Mesh, "Crate")->bounds, Vector3(1, 2, 1));
    EXPECT_TRUE(db.FindAsset(AssetKind::Sprite, "Arrow"));
    // "Open" was found as a clip just above; the same name under another kind must find nothing.
    EXPECT_FALSE(db.FindAsset(AssetKind::Sound, "Open")) << "names are per kind";

    errors.clear();
    // The ref taken before this second load is still held, so assets have to be updated where they
    // are and not built anew.
    ASSERT_TRUE(db.LoadAssets(errors));
    EXPECT_EQ(db.FindAsset(AssetKind::Clip, "Open").Get(), open.Get()) << "a reload must not move assets";

    ContentDatabase empty(Fixture("none"), types);
    errors.clear();
    // Here there is nothing to load, which gives false and one error, unlike a file with bad
    // entries, which gives true. CheckAll does not count this as a mistake: valid scenes pass it
    // with the same folder.
    EXPECT_FALSE(empty.LoadAssets(errors));
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
