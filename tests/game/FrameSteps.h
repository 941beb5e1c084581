// What the tests of small scene behaviours share: frames of a quarter second, exact in binary so that
// summed frame times land exactly on the limits (positions are compared with GameTestTypes.h's ExpectNear).
#pragma once

#include <gtest/gtest.h>

#include "GameTestTypes.h"  // ExpectNear
#include "engine/Math.h"
#include "engine/Runtime.h"

namespace game_test {

inline engine::RuntimeOptions QuarterSecondFrames() {
    engine::RuntimeOptions o;
    o.frameTime = 0.25f;  // four frames are one second
    o.maxFrameTime = 1.0f;
    return o;
}

}  // namespace game_test
