/*
 * Implements rotations as quaternions, with conversions from and to Euler angles and axes, plus
 * angle measures and hex colour parsing. Angles are in degrees at the interface and in radians
 * inside. A product applies its right factor first, and Euler, EulerAngles and FromBasis all
 * depend on that same convention.
 */
#include "engine/Math.h"

#include <algorithm>

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Rolls about Z first, then pitches about X, then turns about Y. EulerAngles undoes exactly this
// order, so the two must change together.
Quaternion Quaternion::Euler(Vector3 d) {
    return AngleAxis(d.y, Vector3::Up()) * AngleAxis(d.x, Vector3::Right()) *
           AngleAxis(d.z, Vector3::Forward());
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Gives the same result as q * v * inverse(q) with fewer multiplications, but only for a unit
// quaternion.
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative remainder can round to 360 itself, which must become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// The axes must be of unit length and perpendicular to each other.
Quaternion FromBasis(Vector3 xa, Vector3 ya, Vector3 za) {
    // Columns of the rotation matrix are the rotated axes.
    float m00 = xa.x, m01 = ya.x, m02 = za.x;
    float m10 = xa.y, m11 = ya.y, m12 = za.y;
    float m20 = xa.z, m21 = ya.z, m22 = za.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times one component, chosen so that it is not near zero. A half
    // turn about Y has trace -1 and m11 = 1, so the third branch gets s = 4 and the result (0, 1,
    // 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.Normalized();
    if (z.SqrLength() == 0) return Identity();
    Vector3 x = Cross(up, z);
    if (x.SqrLength() < 1e-12f) {
        // Forward is parallel to up: pick any perpendicular right axis.
        x = Cross(std::fabs(z.y) < 0.9f ? Vector3::Up() : Vector3::Forward(), z);
    }
    x = x.Normalized();
    // Up is only a hint: the real up axis is rebuilt here, perpendicular to both others.
    Vector3 y = Cross(z, x);
    return FromBasis(x, y, z);
}

Vector3 Quaternion::EulerAngles() const {
    float m12 = 2 * (y * z - w * x);
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ax, ay, az;
    // Pitched straight up or down, yaw and roll turn about the same axis and can't be told apart,
    // so yaw takes it all: Euler angles (90, 50, 20) read back as about (90, 30, 0).
    if (std::fabs(sx) > 0.99999f) {
        ax = std::asin(sx);
        float m20 = 2 * (x * z - w * y), m00 = 1 - 2 * (y * y + z * z);
        ay = std::atan2(-m20, m00);
        az = 0;
    } else {
        ax = std::asin(sx);
        float m02 = 2 * (x * z + w * y), m22 = 1 - 2 * (x * x + y * y);
        float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    }
    return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // From the relative rotation's half-angle by atan2: acos of a dot product near 1 loses small angles.
    Quaternion r = a.Inverse() * b;
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // q and -q are the same rotation; the absolute value of w picks the shorter way, so the result
    // stays within 0 to 180.
    return 2.0f * std::atan2(v, std::fabs(r.w)) * kRadToDeg;
}

// From (0, 0, 1) to (1, 0, 0) about (0, 1, 0) is +90, and the reverse is -90.
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    Vector3 f = from.Normalized(), t = to.Normalized();
    // Rounding can push the dot product just past 1, where acos gives NaN.
    float unsignedAngle = std::acos(std::clamp(Dot(f, t), -1.0f, 1.0f)) * kRadToDeg;
    float sign = Dot(axis, Cross(f, t)) < 0 ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

// Takes # with six or eight digits; alpha stays 1 with six, so #FF8000 gives (1, 0.502, 0, 1). On
// failure out is left untouched.
bool ParseHexColor(const char* text, size_t length, Color& out) {
    if ((length != 7 && length != 9) || text[0] != '#') return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < length; ++i) {
        const int hi = digit(text[1 + i * 2]), lo = digit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace engine
