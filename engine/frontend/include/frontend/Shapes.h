// The shapes meshes are drawn with. Content names meshes and gives their bounds; there are no model files,
// so a mesh is drawn as the simple shape its name names, fitted to its bounding box:
//   "Cube"/"Box" a box; "Sphere"/"Ball" a sphere (an ellipsoid for unequal bounds); "Capsule" a capsule
//   standing on y (radius from the smaller of x and z; a sphere flattened to the bounds when not taller); "Cylinder" a cylinder on y; "Coin"/"Disc" a
//   cylinder on the bounds' thinnest axis; "Plane" a flat rectangle in x-z; "Quad" a flat rectangle in x-y;
//   anything else a box. Names are matched without regard to case, as a part of the name ("WallCube").
// Plane and quad are seen from both sides; the others are closed, and their faces wind so that the cross
// product of (b - a) and (c - a) points out of the shape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine::frontend {

enum class Shape { Box, Sphere, Capsule, Cylinder, Disc, Plane, Quad };

Shape ShapeOfMesh(const std::string& meshName);

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles
};

// The shape centred on the origin, filling `bounds`.
MeshGeometry BuildShape(Shape shape, Vector3 bounds);

}  // namespace engine::frontend
