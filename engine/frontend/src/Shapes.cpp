#include "frontend/Shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine::frontend {

namespace {

constexpr int kRings = 12;     // latitude steps of round shapes
constexpr int kSegments = 24;  // steps around

bool Contains(const std::string& lower, const char* part) {
    return lower.find(part) != std::string::npos;
}

Vector3 Pos(const MeshVertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}

MeshVertex Vertex(Vector3 p, Vector3 n, float u, float v) {
    n = n.Normalized();
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}};
}

void Triangle(MeshGeometry& g, size_t a, size_t b, size_t c) {
    g.indices.push_back(static_cast<uint16_t>(a));
    g.indices.push_back(static_cast<uint16_t>(b));
    g.indices.push_back(static_cast<uint16_t>(c));
}

// Turns every triangle of a convex shape around the origin to face outward (its vertex normals tell out
// from in where a face passes through the centre, as a flat cap's triangles do not).
void FaceOutward(MeshGeometry& g) {
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const MeshVertex &a = g.vertices[g.indices[i]], &b = g.vertices[g.indices[i + 1]],
                         &c = g.vertices[g.indices[i + 2]];
        const Vector3 face = Cross(Pos(b) - Pos(a), Pos(c) - Pos(a));
        const Vector3 normal{a.normal[0] + b.normal[0] + c.normal[0], a.normal[1] + b.normal[1] + c.normal[1],
                             a.normal[2] + b.normal[2] + c.normal[2]};
        if (Dot(face, normal) < 0) std::swap(g.indices[i + 1], g.indices[i + 2]);
    }
}

MeshGeometry Box(Vector3 b) {
    MeshGeometry g;
    const Vector3 h = b * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes across the face, u x v = n.
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        const Vector3 v = Cross(n, u);
        const size_t base = g.vertices.size();
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            const Vector3 p = Scale(n + u * c[0] + v * c[1], h);
            g.vertices.push_back(Vertex(p, n, (c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f));
        }
        Triangle(g, base, base + 1, base + 2);
        Triangle(g, base, base + 2, base + 3);
    }
    FaceOutward(g);
    return g;
}

// A sphere of radius 0.5 whose upper half is lifted by `lift` and lower half lowered by it (a capsule when
// lift > 0), then scaled by `scale`.
MeshGeometry RoundShape(float lift, Vector3 scale) {
    MeshGeometry g;
    for (int r = 0; r <= kRings; ++r) {
        const float lat = -kPi / 2 + kPi * static_cast<float>(r) / kRings;
        for (int s = 0; s <= kSegments; ++s) {
            const float lon = 2 * kPi * static_cast<float>(s) / kSegments;
            const Vector3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            Vector3 p = n * 0.5f;
            p.y += n.y >= 0 ? lift : -lift;
            // The normal of a scaled surface is the unit normal divided by the scale.
            const Vector3 sn{n.x / scale.x, n.y / scale.y, n.z / scale.z};
            g.vertices.push_back(Vertex(Scale(p, scale), sn, static_cast<float>(s) / kSegments,
                                        static_cast<float>(r) / kRings));
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const size_t a = static_cast<size_t>(r * (kSegments + 1) + s), b = a + kSegments + 1;
            Triangle(g, a, a + 1, b + 1);
            Triangle(g, a, b + 1, b);
        }
    FaceOutward(g);
    return g;
}

// A cylinder on y filling `b`.
MeshGeometry Cylinder(Vector3 b) {
    MeshGeometry g;
    const Vector3 h = b * 0.5f;
    for (int side = 0; side < 2; ++side) {  // the wall: a bottom and a top ring
        for (int s = 0; s <= kSegments; ++s) {
            const float lon = 2 * kPi * static_cast<float>(s) / kSegments;
            const Vector3 n{std::cos(lon), 0, std::sin(lon)};
            g.vertices.push_back(Vertex({n.x * h.x, side ? h.y : -h.y, n.z * h.z}, {n.x / h.x, 0, n.z / h.z},
                                        static_cast<float>(s) / kSegments, static_cast<float>(side)));
        }
    }
    for (int s = 0; s < kSegments; ++s) {
        const size_t a = static_cast<size_t>(s), b2 = a + kSegments + 1;
        Triangle(g, a, a + 1, b2 + 1);
        Triangle(g, a, b2 + 1, b2);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const Vector3 n{0, cap ? 1.0f : -1.0f, 0};
        const size_t centre = g.vertices.size();
        g.vertices.push_back(Vertex({0, n.y * h.y, 0}, n, 0.5f, 0.5f));
        for (int s = 0; s <= kSegments; ++s) {
            const float lon = 2 * kPi * static_cast<float>(s) / kSegments;
            g.vertices.push_back(Vertex({std::cos(lon) * h.x, n.y * h.y, std::sin(lon) * h.z}, n,
                                        0.5f + 0.5f * std::cos(lon), 0.5f + 0.5f * std::sin(lon)));
        }
        for (int s = 0; s < kSegments; ++s) Triangle(g, centre, centre + 1 + s, centre + 2 + s);
    }
    FaceOutward(g);
    return g;
}

// A flat rectangle through the origin across axes u and v, with both faces.
MeshGeometry Flat(Vector3 u, Vector3 v) {
    MeshGeometry g;
    const Vector3 n = Cross(u, v).Normalized();
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int face = 0; face < 2; ++face) {
        const Vector3 fn = face ? -n : n;
        const size_t base = g.vertices.size();
        for (const auto& c : corners)
            g.vertices.push_back(Vertex(u * c[0] + v * c[1], fn, c[0] + 0.5f, c[1] + 0.5f));
        if (face) {
            Triangle(g, base, base + 2, base + 1);
            Triangle(g, base, base + 3, base + 2);
        } else {
            Triangle(g, base, base + 1, base + 2);
            Triangle(g, base, base + 2, base + 3);
        }
    }
    return g;
}

}  // namespace

Shape ShapeOfMesh(const std::string& meshName) {
    std::string lower = meshName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (Contains(lower, "capsule")) return Shape::Capsule;
    if (Contains(lower, "sphere") || Contains(lower, "ball")) return Shape::Sphere;
    if (Contains(lower, "cylinder")) return Shape::Cylinder;
    if (Contains(lower, "coin") || Contains(lower, "disc")) return Shape::Disc;
    if (Contains(lower, "plane")) return Shape::Plane;
    if (Contains(lower, "quad")) return Shape::Quad;
    return Shape::Box;
}

MeshGeometry BuildShape(Shape shape, Vector3 b) {
    // A zero extent would make normals of zero length: keep every shape a hair thick.
    const Vector3 safe{std::max(b.x, 1e-4f), std::max(b.y, 1e-4f), std::max(b.z, 1e-4f)};
    switch (shape) {
        case Shape::Sphere:
            return RoundShape(0, safe);
        case Shape::Capsule: {
            const float across = std::min(safe.x, safe.z);
            if (safe.y <= across) return RoundShape(0, safe);  // too low for a capsule: a flattened sphere
            const float height = safe.y;
            // A capsule of diameter 1 and height `height / across`, then scaled to the bounds across.
            const float lift = (height / across - 1) * 0.5f;
            return RoundShape(lift, {safe.x, across, safe.z});
        }
        case Shape::Cylinder:
            return Cylinder(safe);
        case Shape::Disc: {
            // Built on y, then the y axis turned onto the thinnest one.
            const int thin = safe.x <= safe.y && safe.x <= safe.z ? 0 : (safe.y <= safe.z ? 1 : 2);
            if (thin == 1) return Cylinder(safe);
            MeshGeometry g =
                Cylinder(thin == 0 ? Vector3{safe.y, safe.x, safe.z} : Vector3{safe.x, safe.z, safe.y});
            for (MeshVertex& v : g.vertices)
                for (float* a : {v.position, v.normal}) std::swap(a[1], a[thin]);
            // Swapping two axes mirrors the shape: turn every face back outward.
            for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
                std::swap(g.indices[i + 1], g.indices[i + 2]);
            return g;
        }
        case Shape::Plane:
            return Flat({safe.x, 0, 0}, {0, 0, safe.z});
        case Shape::Quad:
            return Flat({safe.x, 0, 0}, {0, safe.y, 0});
        case Shape::Box:
            break;
    }
    return Box(safe);
}

}  // namespace engine::frontend
