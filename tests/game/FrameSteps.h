// What the tests of small scene behaviours share: frames of a quarter second, exact in binary so that
// summed frame times land exactly on the limits, and positions compared to a tenth of a thousandth.
#pragma once

#include <gtest/gtest.h>

#include "engine/Math.h"
#include "engine/Runtime.h"

namespace game_test {

inline engine::RuntimeOptions QuarterSecondFrames() {
    engine::RuntimeOptions o;
    o.frameTime = 0.25f;  // four frames are one second
    o.maxFrameTime = 1.0f;
    return o;
}

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace game_test
