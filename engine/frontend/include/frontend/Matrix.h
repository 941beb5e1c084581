// 4 x 4 matrices for drawing, column-major as OpenGL reads them, in the engine's axes (y up, z forward,
// x right: a left-handed frame). Cameras look along their +z.
#pragma once

#include "engine/Math.h"

namespace engine::frontend {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }

    // Position, rotation and scale: what Transform describes.
    static Mat4 Trs(Vector3 position, const Quaternion& rotation, Vector3 scale);
    // World to camera for a camera at `position` turned by `rotation`.
    static Mat4 View(Vector3 position, const Quaternion& rotation);
    // Camera to clip space: vertical field of view in degrees; depth from near (-1) to far (+1).
    static Mat4 Perspective(float fovDegrees, float aspect, float nearClip, float farClip);
    // Pixels (origin bottom left) to clip space.
    static Mat4 Ortho(float width, float height);

    Mat4 operator*(const Mat4& o) const;
    Vector3 TransformPoint(Vector3 p) const;  // with the perspective divide
    float Determinant3() const;               // of the upper 3 x 3: negative for a mirrored transform
};

}  // namespace engine::frontend
