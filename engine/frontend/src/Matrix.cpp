/*
 * Builds and applies the 4x4 matrices that place objects, move the world in front of a camera and
 * project it, for column vectors with the translation in column 3. The builders set only some
 * cells and rely on a fresh Mat4 being the identity for the rest. View keeps +z as the forward
 * axis, and Perspective counts on that.
 */
#include "frontend/Matrix.h"

#include <cmath>

namespace engine::frontend {

Mat4 Mat4::Trs(Vector3 position, const Quaternion& rotation, Vector3 scale) {
    Mat4 r;
    const Vector3 axes[3] = {rotation * Vector3::Right() * scale.x, rotation * Vector3::Up() * scale.y,
                             rotation * Vector3::Forward() * scale.z};
    for (int c = 0; c < 3; ++c) {
        r.At(0, c) = axes[c].x;
        r.At(1, c) = axes[c].y;
        r.At(2, c) = axes[c].z;
    }
    r.At(0, 3) = position.x;
    r.At(1, 3) = position.y;
    r.At(2, 3) = position.z;
    return r;
}

Mat4 Mat4::View(Vector3 position, const Quaternion& rotation) {
    // The inverse of a rotation then translation: the transposed rotation, then minus the position.
    Mat4 r;
    const Vector3 axes[3] = {rotation * Vector3::Right(), rotation * Vector3::Up(),
                             rotation * Vector3::Forward()};
    for (int row = 0; row < 3; ++row) {
        r.At(row, 0) = axes[row].x;
        r.At(row, 1) = axes[row].y;
        r.At(row, 2) = axes[row].z;
        r.At(row, 3) = -Dot(axes[row], position);
    }
    return r;
}

Mat4 Mat4::Perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
    Mat4 r;
    const float f = 1.0f / std::tan(fovDegrees * kDegToRad * 0.5f);
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    // Depth lands in -1 to 1 after the divide by w, which row 3 sets to z. With near 1 and far 3
    // this row gives 2z - 3, so z = 1 ends at -1 and z = 3 at 1.
    r.At(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    r.At(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
    r.At(3, 2) = 1;
    r.At(3, 3) = 0;
    return r;
}

// Maps (0, 0) to (-1, -1) and (width, height) to (1, 1), so y grows upward.
Mat4 Mat4::Ortho(float width, float height) {
    Mat4 r;
    r.At(0, 0) = 2.0f / width;
    r.At(1, 1) = 2.0f / height;
    r.At(2, 2) = -1;
    r.At(0, 3) = -1;
    r.At(1, 3) = -1;
    return r;
}

// The right-hand matrix acts on a point first, so projection * view applies the view before the
// projection.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, c);
            r.At(row, c) = sum;
        }
    return r;
}

Vector3 Mat4::TransformPoint(Vector3 p) const {
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = At(row, 0) * p.x + At(row, 1) * p.y + At(row, 2) * p.z + At(row, 3);
    // A w of 0 is replaced by 1 to keep the division finite.
    const float w = out[3] != 0 ? out[3] : 1.0f;
    return {out[0] / w, out[1] / w, out[2] / w};
}

float Mat4::Determinant3() const {
    return At(0, 0) * (At(1, 1) * At(2, 2) - At(1, 2) * At(2, 1)) -
           At(0, 1) * (At(1, 0) * At(2, 2) - At(1, 2) * At(2, 0)) +
           At(0, 2) * (At(1, 0) * At(2, 1) - At(1, 1) * At(2, 0));
}

}  // namespace engine::frontend
