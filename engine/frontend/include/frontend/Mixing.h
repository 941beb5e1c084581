// How loud a sound is heard and from which side, from its source's place relative to the listener (the
// view camera).
//
// Volume: the source's volume (times the one-shot's scale) times the listener volume times the distance
// gain: full within kNearDistance, then falling as kNearDistance / distance, silent beyond kFarDistance.
// Side: the source's direction across the listener's right axis pans it, at most kMaxPan of the way to
// one ear, so a sound beside the player is still heard in both.
#pragma once

#include "engine/Math.h"

namespace engine::frontend {

constexpr float kNearDistance = 2;
constexpr float kFarDistance = 80;
constexpr float kMaxPan = 0.7f;

float DistanceGain(float distance);

struct Heard {
    float volume = 0;  // 0..1
    float left = 1;    // 0..1 each ear
    float right = 1;
};

// `listenerRight` is a unit vector.
Heard HearFrom(Vector3 source, Vector3 listener, Vector3 listenerRight, float volume);

}  // namespace engine::frontend
