// Parsed content: object descriptions as they come out of a scene or template file. Engine-internal.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Content.h"
#include "engine/Math.h"

namespace engine {

struct TypeInfo;
class ContentDatabase;
class GameObject;
class Runtime;

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    // Field name -> value, in file order, already checked to exist on the type.
    std::vector<std::pair<std::string, nlohmann::json>> fields;
};

struct ObjectDesc {
    std::string name = "Object";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
    // Set when this entry is a copy of a template; the keys given in the file override the template's.
    TemplateRef templateRef;
    bool hasName = false, hasTag = false, hasLayer = false, hasActive = false, hasPosition = false,
         hasRotation = false, hasScale = false;
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    std::string path;  // object path within its file, for error messages
};

struct TemplateData {
    std::string file;
    std::string resourcePath;
    ObjectDesc root;
};

struct SceneData {
    std::string file;
    std::string name;
    std::vector<ObjectDesc> objects;
};

// Builds live objects from descriptions into a runtime: objects and components first, then every field
// (object and component references resolved against the built tree), then wake-up and enable for the
// active ones. Errors (bad values, unresolved paths) go to the log, naming file, object path and field.
struct ContentBuilder {
    // A scene's objects into the runtime's current scene. Returns the roots.
    static std::vector<GameObject*> BuildScene(Runtime& runtime, const SceneData& scene);
    // A template copy, not yet woken: the runtime sets its name and pose first, then wakes it.
    static GameObject* BuildTemplate(Runtime& runtime, const TemplateData& data, GameObject* parent);

    // Checks every field value of the components a scene or template describes itself, off-line: each
    // component is made with its type's factory and never attached to a runtime, and object and component
    // references are resolved against the descriptions. Copies of other templates are left to the check of
    // those templates.
    static void CheckScene(ContentDatabase& db, const SceneData& scene, std::vector<ContentError>& errors);
    static void CheckTemplate(ContentDatabase& db, const TemplateData& data,
                              std::vector<ContentError>& errors);
};

// Whether a value is an integer within [lo, hi], or a number within [lo, hi]; the one range check before a
// number becomes an int or a float, so no conversion can overflow.
inline constexpr double kFloatMax = std::numeric_limits<float>::max();
bool IntegerIn(const nlohmann::json& value, int64_t lo, int64_t hi);
bool FloatIn(const nlohmann::json& value, double lo, double hi);

// Value readers shared by the file parser and the builder. Each returns what is wrong with the value, or an
// empty string when it fits.
std::string ReadNumbers(const nlohmann::json& value, size_t count, float* out);
std::string ReadColorValue(const nlohmann::json& value, Color& out);
// A library error's message without its "[json.exception...]" tag.
std::string JsonMessage(const std::exception& e);
// A short description of a value for error messages: the value itself when short, else its kind.
std::string DescribeValue(const nlohmann::json& value);

}  // namespace engine
