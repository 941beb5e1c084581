// The content database: assets, object templates and scenes, read from a content folder.
//
//   <root>/assets.json                  clips, sounds, materials, meshes, sprites, textures by name
//   <root>/resources/<path>.json        one object template per resource path ("Game/Grenade")
//   <root>/scenes/<Name>.json           one scene per name
//
// Files are JSON with comments allowed. Duplicate keys, unknown component types, fields, templates and
// assets, and values of the wrong type are errors that name the file, the object path and the field; the
// loader reports them and goes on with the rest, never crashes. Templates and scenes are parsed once and
// cached.
//
// Scene file:    { "objects": [ OBJECT, ... ] }
// Template file: OBJECT (the template's root)
// OBJECT:        { "name": "...", "tag": "...", "layer": 0..31, "active": true,
//                  "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//                  "template": "resource/path"   (optional: a copy of that template, these keys override),
//                  "components": [ { "type": "Name", "enabled": true, "<field>": value, ... } ],
//                  "children": [ OBJECT, ... ] }
// Object and component fields name objects by path: in a scene from a root object ("Canvas/Panel"), in a
// template from the template's root ("." is the root itself, "Arms/Left" a descendant).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"

namespace engine {

class Registry;
struct SceneData;

struct ContentError {
    std::string file;
    std::string objectPath;
    std::string field;
    std::string message;
    std::string ToString() const;
};

class ContentDatabase {
  public:
    ContentDatabase(std::filesystem::path root, const Registry& registry);
    ~ContentDatabase();

    const std::filesystem::path& Root() const { return root_; }
    const Registry& Types() const { return registry_; }

    // Reads assets.json. Errors are appended; returns false when the file is missing or unreadable.
    bool LoadAssets(std::vector<ContentError>& errors);
    AssetRef FindAsset(AssetKind kind, const std::string& name) const;
    // Adds an asset from code (tests, generated content).
    const Asset& AddAsset(Asset asset);

    // A template by resource path, parsed once and cached. Missing or unreadable: empty; the errors go to
    // `errors` (or, without it, one line to the log).
    TemplateRef LoadTemplate(const std::string& path, std::vector<ContentError>* errors = nullptr);
    bool TemplateExists(const std::string& path) const;
    std::shared_ptr<const SceneData> LoadScene(const std::string& name,
                                               std::vector<ContentError>* errors = nullptr);
    bool SceneExists(const std::string& name) const;
    std::vector<std::string> SceneNames() const;
    std::vector<std::string> TemplatePaths() const;

    // Registers an in-memory scene or template from JSON text (tests build small scenes this way).
    bool AddSceneText(const std::string& name, const std::string& json, std::vector<ContentError>& errors);
    bool AddTemplateText(const std::string& path, const std::string& json, std::vector<ContentError>& errors);

    // Loads and checks every scene and template: parsing, types, fields, values, references. Nothing is
    // created in any runtime; components are made off-line and discarded.
    std::vector<ContentError> CheckAll();

  private:
    std::filesystem::path root_;
    const Registry& registry_;
    std::map<std::pair<int, std::string>, std::unique_ptr<Asset>> assets_;
    std::map<std::string, std::shared_ptr<const TemplateData>> templates_;
    std::map<std::string, std::shared_ptr<const SceneData>> scenes_;
    std::map<std::string, std::string> sceneTexts_;
    std::map<std::string, std::string> templateTexts_;
};

}  // namespace engine
