// Reading content files: the asset list, object templates and scenes (Content.h describes the scene and
// template layout).
//
// assets.json lists every asset by kind, then by name; a name is unique within its kind:
//
//   {
//     "clips":     { "DoorOpen": { "length": 1.0, "loop": false,
//                                  "events": [ { "time": 0.5, "method": "OnOpened", "int": 3 } ] } },
//     "sounds":    { "Click": { "length": 0.4 } },
//     "materials": { "Red": { "color": [1, 0, 0, 1], "texture": "Bricks" } },
//     "meshes":    { "Crate": { "bounds": [1, 2, 1] } },
//     "sprites":   { "Arrow": {} },
//     "textures":  { "Bricks": {} }
//   }
//
// Every kind and every key is optional.
//   clips      "length" in seconds (>= 0), "loop", and "events": each has a "time" within the clip, the
//              "method" to call, and at most one argument: "int", "float" or "string". Events are kept in
//              time order.
//   sounds     "length" in seconds; "file": the sound file, relative to the content folder.
//   materials  "color": [r, g, b], [r, g, b, a] with 0..1 numbers, or "#RRGGBB" / "#RRGGBBAA"; "texture":
//              the name of a texture listed in the same file.
//   meshes     "bounds": the size of the bounding box.
//   textures   "file": the picture (PNG), relative to the content folder.
//   sprites    nothing yet; listing the name is what makes references to it valid (so for a texture
//              without a file).
// A "file" must lie inside the content folder (no absolute path, no "..") and exist there.
//
// Error locations: the file relative to the content folder ("scenes/Main.json", "resources/Game/Door.json",
// "assets.json", also for content registered from text), the object path within the file (in a template
// from the root's own name, "Door/Hinge"; in assets.json "clips/DoorOpen"), and the field: an object key,
// "components[2].type", or "Type.field" for component fields ("Type.field[3]" for a list element).
#include "engine/Content.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>
#include <variant>

#include "ContentData.h"
#include "engine/Log.h"
#include "engine/Registry.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
// Files are read keeping key order, so component fields are applied and errors are listed in the order the
// author wrote them; plain `json` (sorted keys) is what descriptions store.
using ojson = nlohmann::ordered_json;

// Templates copied inside templates: a chain this long is almost certainly a mistake, and the limit keeps a
// cycle that slips past the loading stack from recursing without end.
constexpr size_t kMaxTemplateNesting = 16;

// Templates being parsed right now, outermost first, per database. A template entry naming one of these is a
// cycle. Kept per thread because parsing recurses through the public LoadTemplate.
thread_local std::vector<std::pair<const ContentDatabase*, std::string>> tTemplatesLoading;

class LoadingGuard {
  public:
    LoadingGuard(const ContentDatabase* db, std::string path) {
        tTemplatesLoading.emplace_back(db, std::move(path));
    }
    ~LoadingGuard() { tTemplatesLoading.pop_back(); }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;
};

std::string SceneFile(const std::string& name) {
    return "scenes/" + name + ".json";
}
std::string TemplateFile(const std::string& path) {
    return "resources/" + path + ".json";
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Resource paths and scene names become file names; keep them inside the content folder.
bool UsableName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\\') != std::string::npos)
        return false;
    std::stringstream parts(name);
    for (std::string part; std::getline(parts, part, '/');)
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

enum class ReadResult { Ok, Missing, Unreadable };

ReadResult ReadFile(const fs::path& path, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return ReadResult::Missing;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::Unreadable;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return ReadResult::Unreadable;
    out = text.str();
    return ReadResult::Ok;
}

// The text of a scene or template: registered text wins over a file of the same name.
ReadResult ReadSource(const std::map<std::string, std::string>& texts, const std::string& key,
                      const fs::path& file, std::string& out) {
    if (auto it = texts.find(key); it != texts.end()) {
        out = it->second;
        return ReadResult::Ok;
    }
    return ReadFile(file, out);
}

void Flush(const std::vector<ContentError>& errors) {
    for (const ContentError& e : errors) Log::Error(e.ToString());
}

// ---- JSON text ----

using Token = std::variant<std::string, size_t>;
using Tokens = std::vector<Token>;

struct JsonText {
    ojson doc;
    std::vector<Tokens> duplicates;  // where each repeated key sits, ending with the key
};

// Where parsing stops, as " at line L, column C", or "" when it does not. The library's tree parser drops the
// position of some errors (a number overflow); its event parser hands over the byte.
std::string ErrorPlace(const std::string& text) {
    struct Locator {
        size_t at = std::string::npos;
        bool null() { return true; }
        bool boolean(bool) { return true; }
        bool number_integer(ojson::number_integer_t) { return true; }
        bool number_unsigned(ojson::number_unsigned_t) { return true; }
        bool number_float(ojson::number_float_t, const std::string&) { return true; }
        bool string(std::string&) { return true; }
        bool binary(ojson::binary_t&) { return true; }
        bool start_object(size_t) { return true; }
        bool key(std::string&) { return true; }
        bool end_object() { return true; }
        bool start_array(size_t) { return true; }
        bool end_array() { return true; }
        bool parse_error(size_t byte, const std::string&, const nlohmann::detail::exception&) {
            at = byte;
            return false;
        }
    } locator;
    ojson::sax_parse(text, &locator, ojson::input_format_t::json, /*strict*/ true, /*ignore_comments*/ true);
    if (locator.at == std::string::npos) return "";
    // The byte counted is the one after the offending token.
    const size_t end = std::min(locator.at, text.size());
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + end, '\n'));
    const size_t lineStart = text.rfind('\n', end == 0 ? 0 : end - 1);
    const size_t column = end - (lineStart == std::string::npos || lineStart >= end ? 0 : lineStart + 1);
    return " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Content nests a dozen levels or so. Values are copied, checked and described by recursive walks, so a file
// nested without end (a hand edit gone wrong) is refused before it can exhaust the stack.
constexpr size_t kMaxJsonDepth = 200;
struct TooDeep {};

// Parses with comments allowed. nlohmann silently keeps the last of two equal keys, so the callback keeps
// the keys seen so far in each open object and notes every repeat.
bool ParseJsonText(const std::string& text, const std::string& file, JsonText& out,
                   std::vector<ContentError>& errors) {
    struct Frame {
        bool object = false;
        Token at;  // this container's key or index in its parent
        std::set<std::string> keys;
        std::string key;
        size_t next = 0;
    };
    std::vector<Frame> stack;
    auto place = [&stack]() -> Token {
        if (stack.empty()) return Token{};
        Frame& f = stack.back();
        if (f.object) return f.key;
        return f.next++;
    };
    using Event = ojson::parse_event_t;
    ojson::parser_callback_t callback = [&](int, Event event, ojson& parsed) {
        switch (event) {
            case Event::object_start:
            case Event::array_start: {
                Frame f;
                f.object = event == Event::object_start;
                f.at = place();
                stack.push_back(std::move(f));
                if (stack.size() > kMaxJsonDepth) throw TooDeep{};
                break;
            }
            case Event::object_end:
            case Event::array_end:
                if (!stack.empty()) stack.pop_back();
                break;
            case Event::key: {
                if (stack.empty()) break;
                Frame& f = stack.back();
                f.key = parsed.get<std::string>();
                if (!f.keys.insert(f.key).second) {
                    Tokens where;
                    for (size_t i = 1; i < stack.size(); ++i) where.push_back(stack[i].at);
                    where.push_back(f.key);
                    out.duplicates.push_back(std::move(where));
                }
                break;
            }
            case Event::value:
                place();
                break;
        }
        return true;
    };
    try {
        out.doc = ojson::parse(text, callback, /*allow_exceptions*/ true, /*ignore_comments*/ true);
    } catch (const TooDeep&) {
        errors.push_back(
            {file, "", "",
             "invalid JSON: lists and objects nested more than " + std::to_string(kMaxJsonDepth) + " deep"});
        return false;
    } catch (const ojson::parse_error& e) {
        errors.push_back(
            {file, "", "", "invalid JSON at byte " + std::to_string(e.byte) + ": " + JsonMessage(e)});
        return false;
    } catch (const ojson::exception& e) {
        // A number too large for a double ("1e400") is not a parse error to the library but an out-of-range
        // one, thrown from the middle of parsing with no position; it is bad text all the same.
        errors.push_back({file, "", "", "invalid JSON" + ErrorPlace(text) + ": " + JsonMessage(e)});
        return false;
    }
    return true;
}

std::string TokensText(const Tokens& tokens, size_t from) {
    std::string s;
    for (size_t i = from; i < tokens.size(); ++i) {
        if (const std::string* key = std::get_if<std::string>(&tokens[i])) {
            if (!s.empty()) s += '.';
            s += *key;
        } else {
            s += "[" + std::to_string(std::get<size_t>(tokens[i])) + "]";
        }
    }
    return s;
}

const std::string* KeyAt(const Tokens& t, size_t i) {
    return i < t.size() ? std::get_if<std::string>(&t[i]) : nullptr;
}
const size_t* IndexAt(const Tokens& t, size_t i) {
    return i < t.size() ? std::get_if<size_t>(&t[i]) : nullptr;
}

std::string NodeName(const ojson& node, const std::string& fallback) {
    if (node.is_object())
        if (auto it = node.find("name"); it != node.end() && it->is_string()) return it->get<std::string>();
    return fallback;
}

enum class DocKind { Scene, Template, Assets };

// Turns where a repeated key sits into an object path and a field, as other errors give them.
ContentError DuplicateError(const ojson& doc, const Tokens& where, DocKind kind, const std::string& file,
                            const std::string& rootName) {
    ContentError e{file, "", "", ""};
    const std::string& key = std::get<std::string>(where.back());
    e.message = "duplicate key " + Quoted(key) + " (only the last one would count)";
    size_t i = 0;
    const ojson* node = &doc;
    if (kind == DocKind::Assets) {
        if (where.size() > 2 && KeyAt(where, 0) && KeyAt(where, 1)) {
            e.objectPath = *KeyAt(where, 0) + "/" + *KeyAt(where, 1);
            i = 2;
        }
        e.field = TokensText(where, i);
        return e;
    }
    if (kind == DocKind::Scene) {
        const size_t* index = IndexAt(where, 1);
        const std::string* top = KeyAt(where, 0);
        if (!top || *top != "objects" || !index || where.size() < 3) {
            e.field = TokensText(where, 0);
            return e;
        }
        node = &doc.at("objects").at(*index);
        e.objectPath = NodeName(*node, "Object");
        i = 2;
    } else {
        e.objectPath = NodeName(doc, rootName);
    }
    while (i + 2 < where.size() && KeyAt(where, i) && *KeyAt(where, i) == "children" &&
           IndexAt(where, i + 1)) {
        const ojson& children = node->at("children");
        node = &children.at(*IndexAt(where, i + 1));
        e.objectPath += "/" + NodeName(*node, "Object");
        i += 2;
    }
    e.field = TokensText(where, i);
    return e;
}

void ReportDuplicates(const JsonText& text, DocKind kind, const std::string& file,
                      const std::string& rootName, std::vector<ContentError>& errors) {
    for (const Tokens& where : text.duplicates) {
        try {
            errors.push_back(DuplicateError(text.doc, where, kind, file, rootName));
        } catch (const ojson::exception&) {
            // The path no longer matches the tree (a repeated container key replaced what was under it).
            errors.push_back({file, "", TokensText(where, 0), "duplicate key"});
        }
    }
}

// ---- object descriptions ----

class FileParser {
  public:
    FileParser(ContentDatabase& db, std::string file, std::vector<ContentError>& errors)
        : db_(db), types_(db.Types()), file_(std::move(file)), errors_(errors) {}

    // One OBJECT. `rootName` is given for a template's root: the name it has when the file gives none.
    bool Object(const ojson& j, const std::string& parentPath, ObjectDesc& out,
                const std::string& rootName = "") {
        if (!j.is_object()) {
            Error(parentPath, "", "expected an object, got " + Describe(j));
            return false;
        }
        // The template first: a copy is named after its template unless the entry names it.
        std::string templateProblem, templatePath;
        if (auto it = j.find("template"); it != j.end() && !it->is_null()) {
            if (it->is_string()) {
                templatePath = it->get<std::string>();
                templateProblem = LoadNested(templatePath, out.templateRef);
            } else
                templateProblem = "expected a template path, got " + Describe(*it);
        }
        auto name = j.find("name");
        if (name != j.end() && name->is_string()) {
            out.name = name->get<std::string>();
            out.hasName = true;
        } else if (!rootName.empty()) {
            out.name = rootName;
            out.hasName = true;  // a template's root is named after its file, also when it copies another one
        } else if (out.templateRef) {
            out.name = out.templateRef.Name();
        } else if (!templatePath.empty()) {
            out.name = BaseName(templatePath);  // the copy failed; still name it as it would have been
        }
        out.path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
        const std::string& path = out.path;
        if (!templateProblem.empty()) Error(path, "template", templateProblem);

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const ojson& v = it.value();
            // The readers below check kinds and ranges before they take a value; the guard keeps a reader
            // that slips from ending the load (and the game), and names where it happened.
            try {
                if (key == "name") {
                    if (!v.is_string())
                        Error(path, key, "expected a string, got " + Describe(v));
                    else if (out.name.find('/') != std::string::npos)
                        Error(path, key, "an object name cannot contain '/' (paths use it between names)");
                } else if (key == "tag") {
                    if (v.is_string()) {
                        out.tag = v.get<std::string>();
                        out.hasTag = true;
                    } else {
                        Error(path, key, "expected a string, got " + Describe(v));
                    }
                } else if (key == "layer") {
                    if (IntegerIn(json(v), 0, 31)) {
                        out.layer = v.get<int>();
                        out.hasLayer = true;
                    } else {
                        Error(path, key, "expected an integer 0..31, got " + Describe(v));
                    }
                } else if (key == "active") {
                    if (v.is_boolean()) {
                        out.active = v.get<bool>();
                        out.hasActive = true;
                    } else {
                        Error(path, key, "expected true or false, got " + Describe(v));
                    }
                } else if (key == "position" || key == "scale" || key == "rotation") {
                    float xyz[3];
                    std::string problem = ReadNumbers(json(v), 3, xyz);
                    if (!problem.empty()) {
                        Error(path, key, problem);
                    } else if (key == "position") {
                        out.position = {xyz[0], xyz[1], xyz[2]};
                        out.hasPosition = true;
                    } else if (key == "scale") {
                        out.scale = {xyz[0], xyz[1], xyz[2]};
                        out.hasScale = true;
                    } else {
                        out.rotation = Quaternion::Euler(xyz[0], xyz[1], xyz[2]);
                        out.hasRotation = true;
                    }
                } else if (key == "template") {
                    // read above
                } else if (key == "components") {
                    Components(v, out);
                } else if (key == "children") {
                    if (!v.is_array()) {
                        Error(path, key, "expected a list of objects, got " + Describe(v));
                        continue;
                    }
                    for (size_t i = 0; i < v.size(); ++i) {
                        ObjectDesc child;
                        if (!v[i].is_object()) {
                            Error(path, "children[" + std::to_string(i) + "]",
                                  "expected an object, got " + Describe(v[i]));
                            continue;
                        }
                        if (Object(v[i], path, child)) out.children.push_back(std::move(child));
                    }
                } else {
                    Error(path, key,
                          "unknown key (an object has name, tag, layer, active, position, rotation, scale, "
                          "template, "
                          "components, children)");
                }
            } catch (const ojson::exception& e) {
                Error(path, key, "cannot be read: " + JsonMessage(e));
            }
        }
        return true;
    }

  private:
    void Error(const std::string& path, const std::string& field, std::string message) {
        errors_.push_back({file_, path, field, std::move(message)});
    }
    static std::string Describe(const ojson& v) { return DescribeValue(json(v)); }

    // Loads the template a "template" entry copies; returns what is wrong, or "".
    std::string LoadNested(const std::string& path, TemplateRef& out) {
        std::vector<std::string> chain;
        for (const auto& [db, loading] : tTemplatesLoading)
            if (db == &db_) chain.push_back(loading);
        if (auto at = std::find(chain.begin(), chain.end(), path); at != chain.end()) {
            std::string cycle;
            for (auto it = at; it != chain.end(); ++it) cycle += *it + " -> ";
            return "template cycle: " + cycle + path;
        }
        if (chain.size() > kMaxTemplateNesting)
            return "templates copied inside templates more than " + std::to_string(kMaxTemplateNesting) +
                   " deep (" + path + ")";
        if (!db_.TemplateExists(path)) return "no template " + Quoted(path);
        // The template's own file problems are its own errors; they come along once, when it is first read.
        out = db_.LoadTemplate(path, &errors_);
        if (!out) return "template " + Quoted(path) + " could not be read";
        return "";
    }

    void Components(const ojson& list, ObjectDesc& out) {
        const std::string& path = out.path;
        if (!list.is_array()) {
            Error(path, "components", "expected a list of components, got " + Describe(list));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const ojson& c = list[i];
            std::string at = "components[" + std::to_string(i) + "]";
            if (!c.is_object()) {
                Error(path, at, "expected a component object, got " + Describe(c));
                continue;
            }
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) {
                Error(path, at + ".type",
                      type == c.end() ? "missing component type"
                                      : "expected a type name, got " + Describe(*type));
                continue;
            }
            ComponentDesc desc;
            desc.type = types_.Find(type->get<std::string>());
            if (!desc.type) {
                Error(path, at + ".type", "unknown component type " + Quoted(type->get<std::string>()));
                continue;
            }
            if (!desc.type->factory) {
                Error(path, at + ".type",
                      desc.type->name +
                          " is abstract and cannot be created; use a concrete type derived from it");
                continue;
            }
            for (auto it = c.begin(); it != c.end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") continue;
                if (key == "enabled") {
                    if (it->is_boolean())
                        desc.enabled = it->get<bool>();
                    else
                        Error(path, at + ".enabled", "expected true or false, got " + Describe(*it));
                    continue;
                }
                if (!desc.type->FindField(key)) {
                    Error(path, desc.type->name + "." + key, "unknown field of " + desc.type->name);
                    continue;
                }
                desc.fields.emplace_back(key, json(*it));
            }
            out.components.push_back(std::move(desc));
        }
    }

    ContentDatabase& db_;
    const Registry& types_;
    std::string file_;
    std::vector<ContentError>& errors_;
};

std::shared_ptr<TemplateData> ParseTemplateText(ContentDatabase& db, const std::string& path,
                                                const std::string& text, std::vector<ContentError>& errors) {
    LoadingGuard guard(&db, path);
    std::string file = TemplateFile(path);
    JsonText parsed;
    if (!ParseJsonText(text, file, parsed, errors)) return nullptr;
    ReportDuplicates(parsed, DocKind::Template, file, BaseName(path), errors);
    if (!parsed.doc.is_object()) {
        errors.push_back(
            {file, "", "", "a template file holds one object, got " + DescribeValue(json(parsed.doc))});
        return nullptr;
    }
    auto data = std::make_shared<TemplateData>();
    data->file = file;
    data->resourcePath = path;
    FileParser(db, file, errors).Object(parsed.doc, "", data->root, BaseName(path));
    return data;
}

std::shared_ptr<SceneData> ParseSceneText(ContentDatabase& db, const std::string& name,
                                          const std::string& text, std::vector<ContentError>& errors) {
    std::string file = SceneFile(name);
    JsonText parsed;
    if (!ParseJsonText(text, file, parsed, errors)) return nullptr;
    ReportDuplicates(parsed, DocKind::Scene, file, "", errors);
    if (!parsed.doc.is_object()) {
        errors.push_back(
            {file, "", "",
             "a scene file holds { \"objects\": [...] }, got " + DescribeValue(json(parsed.doc))});
        return nullptr;
    }
    auto scene = std::make_shared<SceneData>();
    scene->file = file;
    scene->name = name;
    FileParser parser(db, file, errors);
    for (auto it = parsed.doc.begin(); it != parsed.doc.end(); ++it) {
        if (it.key() != "objects") {
            errors.push_back({file, "", it.key(), "unknown key (a scene file has only \"objects\")"});
            continue;
        }
        if (!it->is_array()) {
            errors.push_back(
                {file, "", "objects", "expected a list of objects, got " + DescribeValue(json(*it))});
            continue;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const ojson& o = (*it)[i];
            if (!o.is_object()) {
                errors.push_back({file, "", "objects[" + std::to_string(i) + "]",
                                  "expected an object, got " + DescribeValue(json(o))});
                continue;
            }
            ObjectDesc desc;
            if (parser.Object(o, "", desc)) scene->objects.push_back(std::move(desc));
        }
    }
    return scene;
}

// ---- assets ----

struct KindKey {
    const char* key;
    AssetKind kind;
};
constexpr KindKey kAssetKinds[] = {{"clips", AssetKind::Clip},         {"sounds", AssetKind::Sound},
                                   {"materials", AssetKind::Material}, {"meshes", AssetKind::Mesh},
                                   {"sprites", AssetKind::Sprite},     {"textures", AssetKind::Texture}};

class AssetParser {
  public:
    explicit AssetParser(std::vector<ContentError>& errors) : errors_(errors) {}

    bool Parse(const std::string& section, const std::string& name, AssetKind kind, const ojson& j,
               Asset& out) {
        path_ = section + "/" + name;
        out.name = name;
        out.kind = kind;
        if (!j.is_object()) {
            Error("", "expected an object, got " + DescribeValue(json(j)));
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            // As for objects: a reader that slips is reported with its key, not allowed to end the load.
            try {
                const json v(it.value());
                bool known = true;
                switch (kind) {
                    case AssetKind::Clip:
                        if (key == "length")
                            Length(v, out.length);
                        else if (key == "loop")
                            Bool(key, v, out.loop);
                        else if (key == "events")
                            Events(it.value(), out.events);
                        else
                            known = false;
                        break;
                    case AssetKind::Sound:
                        if (key == "length")
                            Length(v, out.length);
                        else if (key == "file")
                            File(v, out.file);
                        else
                            known = false;
                        break;
                    case AssetKind::Material:
                        if (key == "color") {
                            std::string problem = ReadColorValue(v, out.color);
                            if (!problem.empty()) Error(key, problem);
                        } else if (key == "texture") {
                            if (v.is_string())
                                out.texture = v.get<std::string>();
                            else
                                Error(key, "expected a texture name, got " + DescribeValue(v));
                        } else {
                            known = false;
                        }
                        break;
                    case AssetKind::Mesh:
                        if (key == "bounds") {
                            float b[3];
                            std::string problem = ReadNumbers(v, 3, b);
                            if (problem.empty() && (b[0] < 0 || b[1] < 0 || b[2] < 0))
                                problem = "a bounding box size cannot be negative";
                            if (problem.empty())
                                out.bounds = {b[0], b[1], b[2]};
                            else
                                Error(key, problem);
                        } else {
                            known = false;
                        }
                        break;
                    case AssetKind::Sprite:
                        known = false;
                        break;
                    case AssetKind::Texture:
                        if (key == "file")
                            File(v, out.file);
                        else
                            known = false;
                        break;
                }
                if (!known) Error(key, std::string("unknown key for a ") + AssetKindName(kind));
            } catch (const ojson::exception& e) {
                Error(key, "cannot be read: " + JsonMessage(e));
            }
        }
        for (size_t i = 0; i < out.events.size(); ++i)
            if (out.events[i].time > out.length)
                Error("events[" + std::to_string(i) + "].time",
                      "the event comes after the clip's end (" + std::to_string(out.length) + " s)");
        std::stable_sort(
            out.events.begin(), out.events.end(),
            [](const AnimationEventInfo& a, const AnimationEventInfo& b) { return a.time < b.time; });
        return true;
    }

  private:
    void Error(const std::string& field, std::string message) {
        errors_.push_back({"assets.json", path_, field, std::move(message)});
    }
    void Length(const json& v, float& out) {
        if (FloatIn(v, 0, kFloatMax))
            out = v.get<float>();
        else
            Error("length", "expected a length in seconds (>= 0), got " + DescribeValue(v));
    }
    // A file of the content folder: relative, without "..", and there. The folder is not known here; the
    // caller checks that the file exists.
    void File(const json& v, std::string& out) {
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
            Error("file", "expected a file name relative to the content folder, got " + DescribeValue(v));
            return;
        }
        const std::filesystem::path p(v.get<std::string>());
        bool inside = p.is_relative();
        for (const auto& part : p)
            if (part == "..") inside = false;
        if (!inside) {
            Error("file", "must name a file inside the content folder, got " + DescribeValue(v));
            return;
        }
        out = p.lexically_normal().string();
    }
    void Bool(const std::string& key, const json& v, bool& out) {
        if (v.is_boolean())
            out = v.get<bool>();
        else
            Error(key, "expected true or false, got " + DescribeValue(v));
    }
    void Events(const ojson& list, std::vector<AnimationEventInfo>& out) {
        if (!list.is_array()) {
            Error("events", "expected a list of events, got " + DescribeValue(json(list)));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            std::string at = "events[" + std::to_string(i) + "]";
            const ojson& e = list[i];
            if (!e.is_object()) {
                Error(at, "expected an event object, got " + DescribeValue(json(e)));
                continue;
            }
            AnimationEventInfo info;
            bool ok = true, timeOk = false;
            for (auto it = e.begin(); it != e.end(); ++it) {
                const std::string& key = it.key();
                const json v(it.value());
                std::string field = at + "." + key;
                if (key == "time") {
                    timeOk = FloatIn(v, 0, kFloatMax);
                    if (timeOk)
                        info.time = v.get<float>();
                    else
                        Error(field, "expected a time in seconds (>= 0), got " + DescribeValue(v));
                } else if (key == "method") {
                    if (v.is_string() && !v.get<std::string>().empty())
                        info.method = v.get<std::string>();
                    else
                        Error(field, "expected a method name, got " + DescribeValue(v));
                } else if (key == "int" || key == "float" || key == "string") {
                    if (info.argKind != 0) {
                        Error(field, "an event takes at most one argument");
                        ok = false;
                    } else if (key == "int" && IntegerIn(v, INT32_MIN, INT32_MAX)) {
                        info.argKind = 1;
                        info.intArg = v.get<int>();
                    } else if (key == "float" && FloatIn(v, -kFloatMax, kFloatMax)) {
                        info.argKind = 2;
                        info.floatArg = v.get<float>();
                    } else if (key == "string" && v.is_string()) {
                        info.argKind = 3;
                        info.stringArg = v.get<std::string>();
                    } else {
                        Error(field, "expected " +
                                         std::string(key == "int"     ? "an integer"
                                                     : key == "float" ? "a number"
                                                                      : "a string") +
                                         ", got " + DescribeValue(v));
                        ok = false;
                    }
                } else {
                    Error(field, "unknown key (an event has time, method and one of int, float, string)");
                }
            }
            if (e.find("time") == e.end()) Error(at, "missing \"time\"");
            if (e.find("method") == e.end()) Error(at, "missing \"method\"");
            if (ok && timeOk && !info.method.empty()) out.push_back(std::move(info));
        }
    }

    std::vector<ContentError>& errors_;
    std::string path_;
};

}  // namespace

// ---- shared value readers ----

// what() reads "[json.exception.parse_error.101] parse error at line 3, column 7: ..."; the tag is noise to
// a content author.
std::string JsonMessage(const std::exception& e) {
    std::string what = e.what();
    if (size_t close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        what.erase(0, close + 2);
    return what;
}

bool IntegerIn(const json& v, int64_t lo, int64_t hi) {
    if (!v.is_number_integer()) return false;
    // Unsigned is how the library keeps integers above INT64_MAX (and some below); compare without the
    // wrap a signed read would give them.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return hi >= 0 && u <= static_cast<uint64_t>(hi) && (lo <= 0 || u >= static_cast<uint64_t>(lo));
    }
    int64_t i = v.get<int64_t>();
    return i >= lo && i <= hi;
}

bool FloatIn(const json& v, double lo, double hi) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return d >= lo && d <= hi;  // false for NaN
}

std::string DescribeValue(const json& v) {
    switch (v.type()) {
        case json::value_t::array:
            return "a list of " + std::to_string(v.size()) + (v.size() == 1 ? " value" : " values");
        case json::value_t::object:
            return "an object";
        case json::value_t::null:
            return "null";
        default: {
            std::string text = v.dump();
            if (text.size() > 40) text = text.substr(0, 37) + "...";
            return text;
        }
    }
}

std::string ReadNumbers(const json& v, size_t count, float* out) {
    static const char* const kShapes[] = {"[]", "[x]", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
    std::string shape = count < 5 ? kShapes[count] : std::to_string(count) + " numbers";
    if (!v.is_array() || v.size() != count) return "expected " + shape + ", got " + DescribeValue(v);
    for (size_t i = 0; i < count; ++i) {
        if (!v[i].is_number()) return "expected " + shape + ", got " + DescribeValue(v[i]) + " in it";
        double d = v[i].get<double>();
        if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
            return "number out of range: " + v[i].dump();
        out[i] = static_cast<float>(d);
    }
    return "";
}

std::string ReadColorValue(const json& v, Color& out) {
    static const std::string kExpected =
        "expected a colour: [r, g, b] or [r, g, b, a] with numbers 0..1, or \"#RRGGBB\" / \"#RRGGBBAA\"";
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (!ParseHexColor(s.data(), s.size(), out)) return kExpected + ", got " + DescribeValue(v);
        return "";
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return kExpected + ", got " + DescribeValue(v);
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number() || v[i].get<double>() < 0 || v[i].get<double>() > 1)
            return kExpected + ", got " + DescribeValue(v[i]) + " in it";
        c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return "";
}

// ---- small pieces of the public headers ----

std::string ContentError::ToString() const {
    std::string s;
    for (const std::string* part : {&file, &objectPath, &field, &message}) {
        if (part->empty()) continue;
        if (!s.empty()) s += ": ";
        s += *part;
    }
    return s;
}

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Clip:
            return "clip";
        case AssetKind::Sound:
            return "sound";
        case AssetKind::Material:
            return "material";
        case AssetKind::Mesh:
            return "mesh";
        case AssetKind::Sprite:
            return "sprite";
        case AssetKind::Texture:
            return "texture";
    }
    return "asset";
}

const std::string& AssetRef::Name() const {
    static const std::string kNone;
    return asset_ ? asset_->name : kNone;
}

const std::string& TemplateRef::Name() const {
    static const std::string kNone;
    return data_ ? data_->root.name : kNone;
}

// ---- the database ----

ContentDatabase::ContentDatabase(std::filesystem::path root, const Registry& registry)
    : root_(std::move(root)), registry_(registry) {}

ContentDatabase::~ContentDatabase() = default;

bool ContentDatabase::LoadAssets(std::vector<ContentError>& errors) {
    const std::string file = "assets.json";
    std::string text;
    switch (ReadFile(root_ / file, text)) {
        case ReadResult::Ok:
            break;
        case ReadResult::Missing:
            errors.push_back({file, "", "", "missing (looked in " + root_.string() + ")"});
            return false;
        case ReadResult::Unreadable:
            errors.push_back({file, "", "", std::string("cannot be read: ") + std::strerror(errno)});
            return false;
    }
    JsonText parsed;
    if (!ParseJsonText(text, file, parsed, errors)) return false;
    ReportDuplicates(parsed, DocKind::Assets, file, "", errors);
    if (!parsed.doc.is_object()) {
        errors.push_back(
            {file, "", "", "expected an object of asset kinds, got " + DescribeValue(json(parsed.doc))});
        return false;
    }
    AssetParser parser(errors);
    std::vector<std::pair<std::string, std::string>> materialTextures;  // material path, texture name
    for (auto section = parsed.doc.begin(); section != parsed.doc.end(); ++section) {
        const KindKey* kind = nullptr;
        for (const KindKey& k : kAssetKinds)
            if (section.key() == k.key) kind = &k;
        if (!kind) {
            errors.push_back(
                {file, "", section.key(),
                 "unknown asset kind (expected clips, sounds, materials, meshes, sprites, textures)"});
            continue;
        }
        if (!section->is_object()) {
            errors.push_back({file, "", section.key(),
                              "expected an object of assets by name, got " + DescribeValue(json(*section))});
            continue;
        }
        for (auto entry = section->begin(); entry != section->end(); ++entry) {
            Asset asset;
            if (!parser.Parse(section.key(), entry.key(), kind->kind, entry.value(), asset)) continue;
            if (kind->kind == AssetKind::Material && !asset.texture.empty())
                materialTextures.emplace_back(section.key() + "/" + entry.key(), asset.texture);
            if (!asset.file.empty()) {
                std::error_code ec;
                if (!std::filesystem::is_regular_file(root_ / asset.file, ec)) {
                    errors.push_back({file, section.key() + "/" + entry.key(), "file",
                                      "no file " + Quoted(asset.file) + " in " + Quoted(root_.string())});
                    asset.file.clear();
                }
            }
            // References already handed out point at the first copy; a second load keeps it.
            auto key = std::make_pair(static_cast<int>(asset.kind), asset.name);
            if (!assets_.count(key)) assets_[key] = std::make_unique<Asset>(std::move(asset));
        }
    }
    for (const auto& [material, texture] : materialTextures)
        if (!FindAsset(AssetKind::Texture, texture))
            errors.push_back(
                {file, material, "texture", "no texture " + Quoted(texture) + " in assets.json"});
    return true;
}

AssetRef ContentDatabase::FindAsset(AssetKind kind, const std::string& name) const {
    auto it = assets_.find({static_cast<int>(kind), name});
    return it == assets_.end() ? AssetRef() : AssetRef(it->second.get());
}

const Asset& ContentDatabase::AddAsset(Asset asset) {
    auto key = std::make_pair(static_cast<int>(asset.kind), asset.name);
    if (auto it = assets_.find(key); it != assets_.end()) {
        // Replacing it would leave every reference handed out so far dangling.
        Log::Error(std::string("asset ") + AssetKindName(asset.kind) + " " + Quoted(asset.name) +
                   " already exists; keeping the first");
        return *it->second;
    }
    auto& slot = assets_[key];
    slot = std::make_unique<Asset>(std::move(asset));
    return *slot;
}

TemplateRef ContentDatabase::LoadTemplate(const std::string& path, std::vector<ContentError>* errors) {
    if (auto it = templates_.find(path); it != templates_.end()) return TemplateRef(it->second, path);
    std::vector<ContentError> local;
    std::vector<ContentError>& errs = errors ? *errors : local;
    const std::string file = TemplateFile(path);
    std::string text;
    ReadResult read = UsableName(path)
                          ? ReadSource(templateTexts_, path, root_ / "resources" / (path + ".json"), text)
                          : ReadResult::Missing;
    if (read != ReadResult::Ok) {
        errs.push_back({file, "", "",
                        read == ReadResult::Missing ? "template " + Quoted(path) + " not found"
                                                    : "template " + Quoted(path) + " cannot be read"});
        if (!errors) Flush(local);
        return {};
    }
    std::shared_ptr<const TemplateData> data = ParseTemplateText(*this, path, text, errs);
    if (!errors) Flush(local);
    if (!data) return {};
    templates_[path] = data;
    return TemplateRef(data, path);
}

bool ContentDatabase::TemplateExists(const std::string& path) const {
    if (templateTexts_.count(path) || templates_.count(path)) return true;
    std::error_code ec;
    return UsableName(path) && fs::is_regular_file(root_ / "resources" / (path + ".json"), ec);
}

std::shared_ptr<const SceneData> ContentDatabase::LoadScene(const std::string& name,
                                                            std::vector<ContentError>* errors) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    std::vector<ContentError> local;
    std::vector<ContentError>& errs = errors ? *errors : local;
    const std::string file = SceneFile(name);
    std::string text;
    ReadResult read = UsableName(name)
                          ? ReadSource(sceneTexts_, name, root_ / "scenes" / (name + ".json"), text)
                          : ReadResult::Missing;
    if (read != ReadResult::Ok) {
        errs.push_back({file, "", "",
                        read == ReadResult::Missing ? "scene " + Quoted(name) + " not found"
                                                    : "scene " + Quoted(name) + " cannot be read"});
        if (!errors) Flush(local);
        return nullptr;
    }
    std::shared_ptr<const SceneData> scene = ParseSceneText(*this, name, text, errs);
    if (!errors) Flush(local);
    if (scene) scenes_[name] = scene;
    return scene;
}

bool ContentDatabase::SceneExists(const std::string& name) const {
    if (sceneTexts_.count(name) || scenes_.count(name)) return true;
    std::error_code ec;
    return UsableName(name) && fs::is_regular_file(root_ / "scenes" / (name + ".json"), ec);
}

std::vector<std::string> ContentDatabase::SceneNames() const {
    std::set<std::string> names;
    for (const auto& [name, text] : sceneTexts_) names.insert(name);
    std::error_code ec;
    for (fs::directory_iterator it(root_ / "scenes", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec))
            names.insert(it->path().stem().string());
    return {names.begin(), names.end()};
}

std::vector<std::string> ContentDatabase::TemplatePaths() const {
    std::set<std::string> paths;
    for (const auto& [path, text] : templateTexts_) paths.insert(path);
    const fs::path resources = root_ / "resources";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(resources, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
        fs::path relative = it->path().lexically_relative(resources);
        relative.replace_extension();
        paths.insert(relative.generic_string());
    }
    return {paths.begin(), paths.end()};
}

// Registered text is read when the scene or template is first loaded, so content can be registered in any
// order (a scene before the templates it copies). Only the JSON itself is checked here; returns false when
// it does not parse or repeats a key.
bool ContentDatabase::AddSceneText(const std::string& name, const std::string& text,
                                   std::vector<ContentError>& errors) {
    sceneTexts_[name] = text;
    scenes_.erase(name);
    JsonText parsed;
    if (!ParseJsonText(text, SceneFile(name), parsed, errors)) return false;
    ReportDuplicates(parsed, DocKind::Scene, SceneFile(name), "", errors);
    return parsed.duplicates.empty();
}

bool ContentDatabase::AddTemplateText(const std::string& path, const std::string& text,
                                      std::vector<ContentError>& errors) {
    templateTexts_[path] = text;
    templates_.erase(path);
    JsonText parsed;
    if (!ParseJsonText(text, TemplateFile(path), parsed, errors)) return false;
    ReportDuplicates(parsed, DocKind::Template, TemplateFile(path), BaseName(path), errors);
    return parsed.duplicates.empty();
}

std::vector<ContentError> ContentDatabase::CheckAll() {
    std::vector<ContentError> errors;
    std::error_code ec;
    if (fs::exists(root_ / "assets.json", ec)) LoadAssets(errors);

    // Every file is parsed afresh, so errors of content cached earlier are reported too; a template copied
    // by others is also reached through the cache, and the repeats are dropped at the end.
    for (const std::string& path : TemplatePaths()) {
        std::string text;
        if (ReadSource(templateTexts_, path, root_ / "resources" / (path + ".json"), text) !=
            ReadResult::Ok) {
            errors.push_back({TemplateFile(path), "", "", "cannot be read"});
            continue;
        }
        std::shared_ptr<TemplateData> data = ParseTemplateText(*this, path, text, errors);
        if (!data) continue;
        ContentBuilder::CheckTemplate(*this, *data, errors);
        templates_.emplace(path, data);
    }
    for (const std::string& name : SceneNames()) {
        std::string text;
        if (ReadSource(sceneTexts_, name, root_ / "scenes" / (name + ".json"), text) != ReadResult::Ok) {
            errors.push_back({SceneFile(name), "", "", "cannot be read"});
            continue;
        }
        std::shared_ptr<SceneData> scene = ParseSceneText(*this, name, text, errors);
        if (!scene) continue;
        ContentBuilder::CheckScene(*this, *scene, errors);
        scenes_.emplace(name, scene);
    }

    std::set<std::string> seen;
    std::vector<ContentError> unique;
    for (ContentError& e : errors)
        if (seen.insert(e.ToString()).second) unique.push_back(std::move(e));
    return unique;
}

}  // namespace engine
