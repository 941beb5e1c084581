// Assets and templates as content refers to them.
//
// Assets (clips, sounds, materials, meshes, sprites, textures) are described once in content/assets.json
// and live, unchanged, for as long as the content database does, which outlives every runtime that uses
// it; an AssetRef may therefore be kept. Templates are object descriptions stored under a resource path
// (content/resources/<path>.json); a TemplateRef shares the parsed description.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class AssetKind { Clip, Sound, Material, Mesh, Sprite, Texture };
const char* AssetKindName(AssetKind kind);

struct AnimationEventInfo {
    float time = 0;
    std::string method;
    // At most one argument; `argKind` says which of these holds it.
    int argKind = 0;  // 0 none, 1 int, 2 float, 3 string
    int intArg = 0;
    float floatArg = 0;
    std::string stringArg;
};

struct Asset {
    std::string name;
    AssetKind kind = AssetKind::Clip;
    float length = 0;                        // clips and sounds, seconds
    bool loop = false;                       // clips
    std::vector<AnimationEventInfo> events;  // clips
    Color color;                             // materials
    std::string texture;                     // materials: main texture name
    Vector3 bounds = Vector3::One();         // meshes: size of the bounding box
    // Sounds and textures: the file that holds the sound or picture, relative to the content folder
    // ("sounds/Pistol.ogg"); empty when there is none (headless runs need none; a front end shows a
    // stand-in). The content check makes sure the file is there.
    std::string file;
};

class AssetRef {
  public:
    AssetRef() = default;
    explicit AssetRef(const Asset* asset) : asset_(asset) {}
    const Asset* Get() const { return asset_; }
    const Asset* operator->() const { return asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    const std::string& Name() const;
    bool operator==(const AssetRef& o) const { return asset_ == o.asset_; }

  private:
    const Asset* asset_ = nullptr;
};

// Typed asset references; content fields of these types name an asset of that kind.
template <AssetKind K>
class TypedAssetRef : public AssetRef {
  public:
    static constexpr AssetKind kKind = K;
    TypedAssetRef() = default;
    explicit TypedAssetRef(const Asset* a) : AssetRef(a) {}
    TypedAssetRef(const AssetRef& a) : AssetRef(a.Get() && a->kind == K ? a.Get() : nullptr) {}  // NOLINT
};
using ClipRef = TypedAssetRef<AssetKind::Clip>;
using SoundRef = TypedAssetRef<AssetKind::Sound>;
using MaterialRef = TypedAssetRef<AssetKind::Material>;
using MeshRef = TypedAssetRef<AssetKind::Mesh>;
using SpriteRef = TypedAssetRef<AssetKind::Sprite>;
using TextureRef = TypedAssetRef<AssetKind::Texture>;

struct TemplateData;  // the parsed object description; engine-internal

class TemplateRef {
  public:
    TemplateRef() = default;
    TemplateRef(std::shared_ptr<const TemplateData> data, std::string path)
        : data_(std::move(data)), path_(std::move(path)) {}
    explicit operator bool() const { return data_ != nullptr; }
    const std::string& Path() const { return path_; }
    // The name of the template's root object.
    const std::string& Name() const;
    const std::shared_ptr<const TemplateData>& Data() const { return data_; }

  private:
    std::shared_ptr<const TemplateData> data_;
    std::string path_;
};

}  // namespace engine
