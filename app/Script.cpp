/*
 * Turns a JSON timeline into checked actions and plays them into a running game through its input,
 * UI, objects and method calls. Load reads the text and hands it to Parse, which runs CheckAction
 * on each entry and stores a copy in actions_. ApplyDue is then to be called before each frame; it
 * picks out what has fallen due and passes it to Apply, which reads the stored JSON again by key.
 * Apply leans on the earlier checks, so a new action kind needs an entry in kKinds, a branch in
 * CheckAction and a branch in Apply.
 */
#include "Script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

namespace tarnvale {

using nlohmann::json;

// After Parse exactly one of frame and time is set, and ApplyDue relies on that when it reads time
// without testing it. The data member holds the whole JSON object, stamp included, so Apply can
// look up any further key.
struct ScriptAction {
    std::optional<long long> frame;
    std::optional<double> time;
    std::string kind;  // the action's key word
    json data;
    int index = 0;  // position in the file, for messages
};

// The special members are defined here, where ScriptAction is complete, because the vector of them
// cannot be destroyed or moved with only the header's forward declaration.
Script::Script() = default;
Script::~Script() = default;
Script::Script(Script&&) noexcept = default;
Script& Script::operator=(Script&&) noexcept = default;

// An empty script is finished from the start. Applied actions stay in the vector, so next_ reaches
// its size only when the last one has run.
bool Script::Finished() const {
    return next_ >= actions_.size();
}
size_t Script::Size() const {
    return actions_.size();
}

namespace {

// Parse looks for these words among an action's keys to find its kind. Companion keys such as
// "down" or "position" must stay out of the list, or an action using them would count as two
// kinds.
const char* const kKinds[] = {"key",     "button",    "axis",  "joystick",    "pad",       "orientation",
                              "touches", "mouse",     "click", "pointerDown", "pointerUp", "move",
                              "call",    "timeScale", "quit",  "expect"};

// Every number the script hands the game becomes a float; one beyond a float's range would not survive the
// conversion.
bool IsFloat(const json& v) {
    return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
}

// The length must match exactly, so [1, 2, 3] is refused where two numbers are wanted. Apply can
// therefore index the elements without checking.
bool IsNumberArray(const json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    return std::all_of(v.begin(), v.end(), IsFloat);
}

// Checks one action's own keys; returns an empty string when it is well formed.
std::string CheckAction(const std::string& kind, const json& a) {
    // Looks for the key before reading it, since at() throws on a missing one. An empty string
    // means the key passed.
    auto need = [&](const char* key, auto pred, const char* what) -> std::string {
        if (!a.contains(key)) return std::string("\"") + key + "\" is missing";
        if (!pred(a.at(key))) return std::string("\"") + key + "\" must be " + what;
        return {};
    };
    auto isBool = [](const json& v) { return v.is_boolean(); };
    auto isString = [](const json& v) { return v.is_string(); };
    auto isNumber = [](const json& v) { return IsFloat(v); };
    if (kind == "key") {
        // Apply dereferences the result of KeyFromName without a test, so a name it does not know
        // has to be refused here.
        if (!a.at("key").is_string() || !engine::KeyFromName(a.at("key").get<std::string>()))
            return "\"key\" names no known key";
        return need("down", isBool, "true or false");
    }
    if (kind == "button") {
        if (!a.at("button").is_string()) return "\"button\" must be a name";
        return need("down", isBool, "true or false");
    }
    if (kind == "axis") {
        if (!a.at("axis").is_string()) return "\"axis\" must be a name";
        return need("value", isNumber, "a number");
    }
    if (kind == "joystick" || kind == "mouse")
        return IsNumberArray(a.at(kind), 2) ? "" : "\"" + kind + "\" must be [x, y]";
    if (kind == "pad")
        return a.at("pad").is_null() || IsNumberArray(a.at("pad"), 2) ? "" : "\"pad\" must be [x, y] or null";
    if (kind == "orientation") return IsNumberArray(a.at(kind), 3) ? "" : "\"orientation\" must be [x, y, z]";
    // An empty list passes, because all_of is true of no elements; that is how a script lifts all
    // touches.
    if (kind == "touches") {
        const json& t = a.at("touches");
        if (!t.is_array() ||
            !std::all_of(t.begin(), t.end(), [](const json& e) { return IsNumberArray(e, 2); }))
            return "\"touches\" must be a list of [x, y]";
        return {};
    }
    if (kind == "click" || kind == "pointerDown" || kind == "pointerUp" || kind == "move" || kind == "call") {
        if (!a.at(kind).is_string()) return "\"" + kind + "\" must be an object path";
        if (kind == "move") {
            if (!a.contains("position") || !IsNumberArray(a.at("position"), 3))
                return "\"position\" must be [x, y, z]";
            if (a.contains("rotation") && !IsNumberArray(a.at("rotation"), 3))
                return "\"rotation\" must be [x, y, z]";
        }
        if (kind == "call") {
            if (auto e = need("method", isString, "a method name"); !e.empty()) return e;
            if (a.contains("component") && !a.at("component").is_string())
                return "\"component\" must be a type name";
            if (a.contains("arg") && !(a.at("arg").is_number() || a.at("arg").is_string()))
                return "\"arg\" must be a number or a text";
            if (a.contains("arg") && a.at("arg").is_number()) {
                const json& arg = a.at("arg");
                // Apply reads a whole number as int and any other number as float, so each is held
                // to its own range: 2147483648 is refused, while 2147483648.0 passes as a float.
                // The unsigned case is tested first because 18446744073709551615 read as long long
                // would turn into -1 and seem to fit.
                bool fits = !arg.is_number_integer() ? IsFloat(arg)
                            : arg.is_number_unsigned()
                                ? arg.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)
                                : arg.get<long long>() >= INT_MIN && arg.get<long long>() <= INT_MAX;
                if (!fits) return "\"arg\" is out of range (" + arg.dump() + ")";
            }
        }
        return {};
    }
    if (kind == "timeScale")
        return IsFloat(a.at(kind)) && a.at(kind).get<double>() >= 0 ? ""
                                                                    : "\"timeScale\" must be a number >= 0";
    if (kind == "quit") return isBool(a.at(kind)) ? "" : "\"quit\" must be true";
    if (kind == "expect") {
        if (!a.at(kind).is_string()) return "\"expect\" must be an object path";
        if (a.contains("exists") && !a.at("exists").is_boolean()) return "\"exists\" must be true or false";
        if (a.contains("active") && !a.at("active").is_boolean()) return "\"active\" must be true or false";
        if (a.contains("text") && !a.at("text").is_string()) return "\"text\" must be a text";
        // An expect with none of the three keys would check nothing and could never fail, so it is
        // refused.
        if (!a.contains("exists") && !a.contains("active") && !a.contains("text"))
            return "needs \"exists\", \"active\" or \"text\"";
        return {};
    }
    (void)isString;
    return "unknown action";
}

}  // namespace

bool Script::Load(const std::string& file, Script& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file, out, error);
}

// Stops at the first problem and reports it in error. Until the outer shape has been accepted, out
// is untouched; after that it is reset and filled as actions pass, so its content counts as a
// script only when true is returned.
bool Script::Parse(const std::string& text, const std::string& file, Script& out, std::string& error) {
    // Actions nest two or three levels; a file nested without end is refused before the copies and checks
    // below, which recurse, can exhaust the stack.
    constexpr int kMaxDepth = 64;
    // Not derived from the library's exceptions, so it passes by their handlers and gets its own
    // message below.
    struct TooDeep {};
    int depth = 0;
    // Depth counts open objects and lists together. A touches action reaches 5: the document, the
    // actions list, the action, the touches list and one [x, y]. The 65th level throws while
    // parsing is still under way.
    json::parser_callback_t limitDepth = [&depth](int, json::parse_event_t event, json&) {
        if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) {
            if (++depth > kMaxDepth) throw TooDeep{};
        } else if (event == json::parse_event_t::object_end || event == json::parse_event_t::array_end) {
            --depth;
        }
        // Returning true keeps the value; false would make the parser drop it from the document.
        return true;
    };
    json doc;
    try {
        // The last two arguments turn on exceptions, which the handlers below depend on, and let
        // the parser skip comments in the file.
        doc = json::parse(text, limitDepth, true, true);
    } catch (const TooDeep&) {
        error = file + ": not valid JSON: lists and objects nested more than " + std::to_string(kMaxDepth) +
                " deep";
        return false;
    } catch (const json::parse_error& e) {
        error = file + ": not valid JSON: " + e.what();
        return false;
    } catch (const json::exception& e) {
        // A number too large for a double ("1e400") is the library's out-of-range error, not a parse error.
        error = file + ": not valid JSON: " + e.what();
        return false;
    }
    if (!doc.is_object() || !doc.contains("actions") || !doc.at("actions").is_array()) {
        error = file + ": expected an object with an \"actions\" list";
        return false;
    }
    // Assigning a new Script also clears next_ and failedChecks_, so an object that has already
    // run can be loaded again and starts from its first action.
    out = Script{};
    out.file_ = file;
    int index = 0;
    for (const json& a : doc.at("actions")) {
        std::string where = file + ": action " + std::to_string(index);
        if (!a.is_object()) {
            error = where + ": must be an object";
            return false;
        }
        ScriptAction act;
        // The number is the position in the file counted from 0, and it stays with the action when
        // ApplyDue reorders the list.
        act.index = index++;
        if (a.contains("frame")) {
            const json& f = a.at("frame");
            // The test goes by how the number is written: 1 is accepted, 1.0 is a floating value
            // and is refused.
            if (!f.is_number_integer() || f.get<long long>() < 1 ||
                (f.is_number_unsigned() && f.get<unsigned long long>() > LLONG_MAX)) {
                error = where + ": \"frame\" must be a whole number from 1";
                return false;
            }
            act.frame = a.at("frame").get<long long>();
        }
        if (a.contains("time")) {
            if (!a.at("time").is_number() || a.at("time").get<double>() < 0) {
                error = where + ": \"time\" must be a number >= 0";
                return false;
            }
            act.time = a.at("time").get<double>();
        }
        // Equal answers mean both stamps are present or neither is.
        if (act.frame.has_value() == act.time.has_value()) {
            error = where + ": needs exactly one of \"frame\" and \"time\"";
            return false;
        }
        int kinds = 0;
        for (const char* k : kKinds)
            if (a.contains(k)) {
                act.kind = k;
                ++kinds;
            }
        if (kinds != 1) {
            error = where + (kinds == 0 ? ": names no action" : ": names more than one action");
            return false;
        }
        if (std::string e = CheckAction(act.kind, a); !e.empty()) {
            error = where + " (" + act.kind + "): " + e;
            return false;
        }
        // Copied because doc is gone once Parse returns.
        act.data = a;
        out.actions_.push_back(std::move(act));
    }
    return true;
}

// Due actions are gathered at the front, with next_ as the border. With A at frame 5, then B and C
// at frame 1, the first frame applies B and gives B A C, then applies C and gives B C A with next_
// at 2. A later stamp early in the file thus does not hold back the actions after it.
void Script::ApplyDue(engine::Runtime& runtime) {
    const long long frame = static_cast<long long>(runtime.FrameCount()) + 1;
    const double now = runtime.UnscaledTime();
    // Actions are applied in file order as they fall due; an action is due once its frame or time is
    // reached, whichever stamp it has.
    for (size_t i = next_; i < actions_.size(); ++i) {
        const ScriptAction& a = actions_[i];
        // The small allowance absorbs rounding in a summed clock: ten steps of 0.1 add up to
        // 0.9999999999999999, and an action at time 1 is still due then.
        bool due = a.frame ? *a.frame <= frame : *a.time <= now + 1e-9;
        if (!due) continue;
        // Load checked every key Apply reads; the guard keeps a slip from ending the run.
        try {
            Apply(runtime, a);
        } catch (const json::exception& e) {
            engine::Log::Error(file_ + ": action " + std::to_string(a.index) + " (" + a.kind +
                               "): " + e.what());
        }
        // Mark as done by moving it before next_ while keeping the rest in order.
        std::rotate(actions_.begin() + next_, actions_.begin() + i, actions_.begin() + i + 1);
        // Reached after a caught exception too, so a failing action is reported once and not tried
        // again on the next frame.
        ++next_;
    }
}

void Script::Apply(engine::Runtime& runtime, const ScriptAction& action) {
    const json& a = action.data;
    const std::string& k = action.kind;
    engine::Input& input = runtime.GetInput();
    auto where = [&] { return file_ + ": action " + std::to_string(action.index) + " (" + k + ")"; };
    // For the kinds whose value is a path, the kind's word is also the key to look up. A missing
    // object is logged here and the action skipped, without adding to failedChecks_.
    auto object = [&](const std::string& key) -> engine::GameObject* {
        std::string path = a.at(key).get<std::string>();
        engine::GameObject* o = runtime.FindByPath(path);
        if (!o) engine::Log::Error(where() + ": no object at \"" + path + "\"");
        return o;
    };
    auto vec3 = [](const json& v) {
        return engine::Vector3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    };
    auto vec2 = [](const json& v) { return engine::Vector2{v[0].get<float>(), v[1].get<float>()}; };

    if (k == "key") {
        input.SetKey(*engine::KeyFromName(a.at("key").get<std::string>()), a.at("down").get<bool>());
    } else if (k == "button") {
        input.SetButton(a.at("button").get<std::string>(), a.at("down").get<bool>());
    } else if (k == "axis") {
        input.SetAxis(a.at("axis").get<std::string>(), a.at("value").get<float>());
    } else if (k == "joystick") {
        engine::Vector2 v = vec2(a.at(k));
        input.SetJoystick(v.x, v.y);
    } else if (k == "pad") {
        if (a.at(k).is_null())
            input.SetPadTouch(false);
        else
            input.SetPadTouch(true, vec2(a.at(k)));
    } else if (k == "orientation") {
        input.SetControllerOrientation(engine::Quaternion::Euler(vec3(a.at(k))));
    } else if (k == "touches") {
        std::vector<engine::Touch> touches;
        int id = 0;
        // Touches are numbered from 0 by their place in the list, so a finger keeps its number
        // across actions only if it keeps its place.
        for (const json& t : a.at(k)) touches.push_back({id++, vec2(t)});
        input.SetTouches(std::move(touches));
    } else if (k == "mouse") {
        input.SetMousePosition(vec2(a.at(k)));
    } else if (k == "click") {
        if (auto* o = object(k)) engine::Ui::Click(*o);
    } else if (k == "pointerDown") {
        if (auto* o = object(k)) engine::Ui::PointerDown(*o);
    } else if (k == "pointerUp") {
        if (auto* o = object(k)) engine::Ui::PointerUp(*o);
    } else if (k == "move") {
        if (auto* o = object(k)) {
            o->GetTransform().SetPosition(vec3(a.at("position")));
            // Without "rotation" the object keeps the rotation it had.
            if (a.contains("rotation")) o->GetTransform().SetEulerAngles(vec3(a.at("rotation")));
        }
    } else if (k == "call") {
        engine::GameObject* o = object(k);
        if (!o) return;
        engine::MethodBinding b;
        b.target = o;
        b.method = a.at("method").get<std::string>();
        if (a.contains("component")) b.component = a.at("component").get<std::string>();
        if (a.contains("arg")) {
            const json& arg = a.at("arg");
            // Whole numbers are asked for first because is_number is true of them as well: 2 is
            // passed as an int, 2.0 as a float.
            if (arg.is_number_integer())
                b.arg = arg.get<int>();
            else if (arg.is_number())
                b.arg = arg.get<float>();
            else
                b.arg = arg.get<std::string>();
        }
        runtime.Types().Invoke(b);
    } else if (k == "timeScale") {
        runtime.SetTimeScale(a.at(k).get<float>());
    } else if (k == "quit") {
        if (a.at(k).get<bool>()) runtime.App().Quit();
    } else if (k == "expect") {
        std::string path = a.at(k).get<std::string>();
        // Looked up directly and not through the object helper, since a missing object may be just
        // what "exists": false wants.
        engine::GameObject* o = runtime.FindByPath(path);
        // Each of the three keys is judged on its own, so one action can add up to three failures:
        // a missing object with "exists": true, "active": true and a "text" adds 3.
        auto fail = [&](const std::string& what) {
            ++failedChecks_;
            engine::Log::Error(where() + ": \"" + path + "\" " + what);
        };
        if (a.contains("exists") && a.at("exists").get<bool>() != (o != nullptr))
            fail(o ? "exists" : "does not exist");
        // A missing object fails this check even when "active" is false; "exists": false is the
        // way to ask for absence.
        if (a.contains("active") && (!o || o->ActiveInHierarchy() != a.at("active").get<bool>()))
            fail(!o ? "does not exist" : (o->ActiveInHierarchy() ? "is active" : "is not active"));
        if (a.contains("text")) {
            auto* label = o ? o->GetComponent<engine::Text>() : nullptr;
            std::string want = a.at("text").get<std::string>();
            if (!label)
                fail("has no text label");
            else if (label->_text != want)
                fail("shows \"" + label->_text + "\", not \"" + want + "\"");
        }
    }
}

}  // namespace tarnvale
