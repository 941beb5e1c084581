// What one frame of the 3-D view draws, gathered from the runtime's per-type component lists (never a walk
// of the whole scene) into batches that a single instanced draw each can show.
//
// Who is drawn. Mesh renderers that are active and enabled, with a mesh, and inside the main camera's view
// volume (Camera::InView on the mesh's bounds); sprite renderers likewise (a sprite is a unit quad in its
// object's x-y plane, facing along its forward, seen from both sides); the particles of ParticleField.
// The main camera is Camera::Main(), else the first enabled camera; without one nothing is drawn.
//
// Colour. A mesh renderer shows its first material's colour (white without one) and main texture with its
// offset; a sprite shows its colour times its sprite's stand-in colour (sprites have no pictures yet,
// SpriteTint). Lit by the first active directional light (its forward is the light's direction, colour
// times intensity) and the ambient light; sprites and particles are unlit. Fog as RenderSettings say.
//
// Order. Opaque batches by mesh, texture and facing; anything whose alpha is below 1 goes into the
// see-through list, drawn after, by sorting order, then farthest first; consecutive instances that share a
// batch key share a draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/Rendering.h"
#include "frontend/Matrix.h"

namespace engine {
class Runtime;
}

namespace engine::frontend {

class ParticleField;

// One instance as the vertex shader reads it.
struct InstanceData {
    float model[12];  // rows of the 3 x 4 object-to-world matrix
    float normal[9];  // rows of the 3 x 3 normal matrix (inverse transpose)
    float color[4];
    float uvOffset[2];
};

// The quad sprites and particles are drawn with (a mesh asset of its own).
const Asset& SpriteQuadMesh();

struct DrawBatch {
    const Asset* mesh = nullptr;
    std::string texture;    // the texture name; empty: none
    bool mirrored = false;  // a transform with negative scale: its faces wind the other way
    bool unlit = false;
    std::vector<InstanceData> instances;
};

struct SceneFrame {
    bool hasCamera = false;
    Mat4 view, projection;
    Vector3 cameraPosition;
    Quaternion cameraRotation;
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 1;
    Color background{0, 0, 0, 1};
    Vector3 lightDirection{0, -1, 0};  // where the light travels
    Color lightColor{0, 0, 0, 1};
    Color ambient;
    RenderSettings fog;
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> seeThrough;
    size_t culled = 0;  // renderers outside the view volume
    size_t Instances() const;
};

// The camera a frame is seen through.
Camera* ViewCamera(Runtime& runtime);

// The direction, in the world, of the camera's ray through a point of the picture given from -1 to 1
// across and up.
Vector3 RayDirection(const SceneFrame& frame, Vector2 picturePoint);

// `aspect` is the width over the height of the picture drawn.
SceneFrame CollectScene(Runtime& runtime, float aspect, const ParticleField* particles);

// The colour a sprite stands in with until sprites have pictures: fixed per name, light, and different for
// different names (so "SettingOn" and "SettingOff" look different).
Color SpriteTint(const std::string& spriteName);

}  // namespace engine::frontend
