// Rendering state: cameras, fog and ambient light, lights, materials, renderers, meshes, sprites, quality
// and the screen. Headless runs keep these object models exactly; a window front end draws them.
//
// Per-runtime state. Render settings, the quality level, the screen and the shared materials belong to the
// running runtime (InstallEngineServices adds the service that holds them; a runtime without it gets one
// on first use), so every runtime, and therefore every test, starts from the defaults written here. The
// static accessors reach the current runtime; with no runtime at all they use one detached state.
//
// Render settings follow the scene: a replacing scene load sets them back to the defaults and then to the
// new scene's SceneLighting, if it has one; an added scene leaves them as they are. The reset runs after
// the new scene's objects have woken, so code that changes fog does it at creation or later.
//
// Materials. Material assets never change. Each runtime makes one shared Material per asset on first use;
// editing it shows on every renderer that shares it. GetMaterial gives a renderer its own copy on first
// call, so that an edit stays on that renderer.
//
// Visibility. A renderer is visible when it is active and enabled and its bounds reach into the view
// volume of at least one enabled camera on an active object. The view volume is the camera's frustum:
// vertical field of view, the screen's aspect, near and far clip. A mesh renderer's bounds are its mesh's
// bounding box (centred on the object, turned and scaled with it); every other renderer is a point at its
// object's position. A box counts as inside unless it lies wholly outside one of the six planes; points on
// a plane count as inside.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Registry;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class LightKind { Directional = 0, Point = 1, Spot = 2 };

// Fog and ambient light of the current runtime.
struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0;
    float fogEnd = 300;
    float fogDensity = 0.01f;  // the exponential modes
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};

    static RenderSettings& Current();
};

class QualitySettings {
  public:
    // Multisample anti-aliasing: 0 (off), 2, 4 or 8 samples; 0 at start. Other counts are refused with
    // one error line.
    static int AntiAliasing();
    static void SetAntiAliasing(int samples);
};

class Screen {
  public:
    // 1280 x 720, full screen, until set.
    static int Width();
    static int Height();
    static bool FullScreen();
    // Sizes below 1 pixel are refused with one error line.
    static void SetResolution(int width, int height, bool fullScreen);
};

class Material {
  public:
    static constexpr const char* kMainTexture = "_MainTex";

    Material() = default;
    // A copy of the asset's values (colour, main texture).
    explicit Material(const MaterialRef& source);
    // The current runtime's shared material of an asset; null for an empty reference.
    static Material* Shared(const MaterialRef& asset);

    const std::string& Name() const { return name_; }
    // The asset this material was made from (empty for one made from code).
    const MaterialRef& Source() const { return source_; }

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    // Textures by property name, as texture names; the main texture is the property "_MainTex". A property
    // never set has no texture (empty name) and an offset of (0, 0).
    std::string MainTexture() const { return Texture(kMainTexture); }
    void SetMainTexture(const std::string& texture) { SetTexture(kMainTexture, texture); }
    void SetMainTexture(const TextureRef& texture) {
        SetTexture(kMainTexture, texture ? texture.Name() : "");
    }
    std::string Texture(const std::string& property) const;
    void SetTexture(const std::string& property, const std::string& texture);
    Vector2 TextureOffset(const std::string& property = kMainTexture) const;
    void SetTextureOffset(Vector2 offset) { SetTextureOffset(kMainTexture, offset); }
    void SetTextureOffset(const std::string& property, Vector2 offset);

  private:
    std::string name_;
    MaterialRef source_;
    Color color_;
    std::map<std::string, std::string> textures_;
    std::map<std::string, Vector2> offsets_;
};

class Camera : public Component {
  public:
    Color _backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float _fieldOfView = 60;  // vertical, degrees
    float _nearClip = 0.3f;
    float _farClip = 1000;

    // The first enabled camera, in creation order, on an active object tagged "MainCamera"; null if none.
    static Camera* Main();

    Color BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(Color c) { _backgroundColor = c; }
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClip() const { return _nearClip; }
    void SetNearClip(float d) { _nearClip = d; }
    float FarClip() const { return _farClip; }
    void SetFarClip(float d) { _farClip = d; }
    // Screen width / height.
    float Aspect() const;

    // Whether a box (centre, half extents along the axes of `rotation`) reaches into the view volume; a
    // zero box is a point. A volume that cannot exist (fov outside (0, 180), near <= 0 or far <= near)
    // holds nothing.
    bool InView(Vector3 centre, Vector3 halfExtents = {}, const Quaternion& rotation = {}) const;
};

class Light : public Component {
  public:
    LightKind _kind = LightKind::Directional;
    Color _color;
    float _intensity = 1;

    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }
};

// Holds the mesh that a mesh renderer draws and that colliders fit themselves to.
class MeshFilter : public Component {
  public:
    MeshRef _mesh;

    const MeshRef& SharedMesh() const { return _mesh; }
    void SetSharedMesh(const MeshRef& mesh) { _mesh = mesh; }
};

class Renderer : public Component {
  public:
    // Content: the shared materials, read once when the renderer first uses them; set them from code
    // through SetSharedMaterials.
    std::vector<MaterialRef> _materials;
    int _sortingOrder = 0;

    // The first material as it is, shared or own; null when the renderer has none.
    Material* SharedMaterial();
    std::vector<Material*> SharedMaterials();
    // The first slot (made if the list is empty) takes the runtime's shared material of the asset; an own
    // copy there is dropped. An empty reference leaves the slot without a material.
    void SetSharedMaterial(const MaterialRef& material);
    void SetSharedMaterials(const std::vector<MaterialRef>& materials);
    // The renderer's own copy of its first material, made on the first call (from the shared one, or a
    // default material when it has none); never null.
    Material* GetMaterial();
    // Own copies of every material.
    std::vector<Material*> GetMaterials();

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    bool IsVisible() const;

  protected:
    Renderer() = default;
    // Size of the bounding box in the object's own space; zero for a point.
    virtual Vector3 LocalBoundsSize() const { return {}; }

  private:
    struct Slot {
        std::shared_ptr<Material> material;
        bool own = false;
    };
    void Resolve();
    Slot& MakeOwn(Slot& slot);

    std::vector<Slot> slots_;
    bool resolved_ = false;
};

class MeshRenderer : public Renderer {
  protected:
    Vector3 LocalBoundsSize() const override;
};

class SpriteRenderer : public Renderer {
  public:
    SpriteRef _sprite;
    Color _color;

    const SpriteRef& Sprite() const { return _sprite; }
    void SetSprite(const SpriteRef& sprite) { _sprite = sprite; }
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
};

// A scene's own fog and ambient light, applied when its scene replaces the current one (see the top).
class SceneLighting : public Component {
  public:
    bool _fog = false;
    FogMode _fogMode = FogMode::Linear;
    Color _fogColor{0.5f, 0.5f, 0.5f, 1};
    float _fogStart = 0;
    float _fogEnd = 300;
    float _fogDensity = 0.01f;
    Color _ambientLight{0.2f, 0.2f, 0.2f, 1};

    // Writes these values into the current render settings now.
    void Apply() const;

  protected:
    void OnWake() override;
};

}  // namespace engine
