// Axes and rotations: y up, z forward, x right; a positive yaw turns +z toward +x, a positive pitch looks
// down; Euler angles apply z, then x, then y.
#include <gtest/gtest.h>

#include "engine/Math.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}
}  // namespace

TEST(MathTest, EulerRotationsTurnTheAxesAsDocumented) {
    struct Case {
        Vector3 euler;
        Vector3 forward;
        Vector3 right;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, "identity"},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, "yaw right"},
        {{0, -60, 0}, {-0.8660254f, 0, 0.5f}, {0.5f, 0, 0.8660254f}, "yaw left 60"},
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, "pitch down"},
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, "roll left"},
        {{30, 90, 0}, {0.8660254f, -0.5f, 0}, {0, 0, -1}, "yaw about world up after pitch"},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        ExpectNear(q * Vector3::Forward(), c.forward, c.what);
        ExpectNear(q * Vector3::Right(), c.right, c.what);
        // Euler angles read back to the same rotation (to float precision, which is coarsest at +-90 pitch).
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Angle(q, back), 0.05f) << c.what;
    }
}

TEST(MathTest, LookRotationAndSignedAngle) {
    Quaternion q = Quaternion::LookRotation({1, 0, 0});
    ExpectNear(q * Vector3::Forward(), {1, 0, 0}, "look right");
    ExpectNear(q * Vector3::Up(), {0, 1, 0}, "stays upright");
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, Vector3::Up()), 90.0f, 1e-4);
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {-1, 0, 0}, Vector3::Up()), -90.0f, 1e-4);
    EXPECT_NEAR(Quaternion::Euler(0, 350, 0).EulerAngles().y, 350.0f, 1e-3);
}
