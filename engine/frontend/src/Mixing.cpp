/*
 * Turns the position of a sound relative to the listener into a volume and a left/right balance,
 * with loudness falling as one over distance between a near and a far limit.
 */
#include "frontend/Mixing.h"

#include <algorithm>
#include <cmath>

namespace engine::frontend {

float DistanceGain(float distance) {
    if (!(distance == distance)) return 0;  // NaN
    if (distance <= kNearDistance) return 1;
    if (distance >= kFarDistance) return 0;
    return kNearDistance / distance;
}

Heard HearFrom(Vector3 source, Vector3 listener, Vector3 listenerRight, float volume) {
    Heard h;
    const Vector3 to = source - listener;
    const float distance = to.Length();
    h.volume = std::clamp(volume, 0.0f, 1.0f) * DistanceGain(distance);
    // At the listener's own position there is no direction to divide out, so left and right keep
    // their defaults.
    if (distance > 1e-4f) {
        const float side = std::clamp(Dot(to / distance, listenerRight), -1.0f, 1.0f) * kMaxPan;
        h.left = std::min(1.0f, 1 - side);
        h.right = std::min(1.0f, 1 + side);
    }
    return h;
}

}  // namespace engine::frontend
