/*
 * Picks shelter spots around an obstacle and corrects the height of bodies on mounds and steps. A
 * request for cover first checks that both sides still have room, then takes a point by setting
 * its flag, and falls back to a random spot beside the obstacle; no method here clears a flag
 * again. The two height components are driven by trigger contacts together with a timer started at
 * creation.
 */
#include "combat/CoverAndGround.h"

#include "GameTypes.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace game {

namespace {
// Points of a side that have a flag: the content should keep the two lists equally long.
size_t UsablePoints(const std::vector<engine::ObjectRef>& points, const std::vector<bool>& taken) {
    // With three points and two flags this gives 2: the third point is never offered, and both
    // lists can be indexed safely below the result.
    return std::min(points.size(), taken.size());
}

bool LastFree(const std::vector<engine::ObjectRef>& points, const std::vector<bool>& taken) {
    // The test for zero must come first, because n is unsigned and n - 1 would wrap round to a
    // huge index on an empty side.
    size_t n = UsablePoints(points, taken);
    return n > 0 && !taken[n - 1];
}
}  // namespace

// ---- CrouchCover ----

bool CrouchCover::CoverPointsAvailable() const {
    if (UsablePoints(CoverPointsL, CoverPointsTakenL) == 0 ||
        UsablePoints(CoverPointsR, CoverPointsTakenR) == 0) {
        if (!reportedEmptySide)
            engine::Log::Error("CrouchCover on \"" + Name() + "\" has a side without cover points and flags");
        reportedEmptySide = true;
        return false;
    }
    // One full side closes the whole cover: with the right side full, a requester on the left gets
    // a spot beside it even if left points are free.
    return LastFree(CoverPointsL, CoverPointsTakenL) && LastFree(CoverPointsR, CoverPointsTakenR);
}

engine::Vector3 CrouchCover::GetCoverPoint(const engine::GameObject& requester, const engine::GameObject*) {
    if (!CoverPointsAvailable()) return SpotBeside(requester);
    bool left = GetTransform().Position().x < requester.GetTransform().Position().x;
    const std::vector<engine::ObjectRef>& points = left ? CoverPointsL : CoverPointsR;
    // A reference, so that setting the flag below changes the component's own list and the next
    // requester gets the next point.
    std::vector<bool>& taken = left ? CoverPointsTakenL : CoverPointsTakenR;
    for (size_t i = 0; i < UsablePoints(points, taken); ++i) {
        engine::GameObject* point = points[i].Get();
        if (taken[i] || !point) continue;
        taken[i] = true;
        return point->GetTransform().Position();
    }
    return SpotBeside(requester);
}

// With the cover at x 10, the requester at x 4 and both draws 0.5, the spot is at x 7.5, 3 units
// further along z, at the cover's height.
engine::Vector3 CrouchCover::SpotBeside(const engine::GameObject& requester) const {
    engine::Vector3 cover = GetTransform().Position();
    float off = 2 + engine::Random::Value();
    float back = 2 + 2 * engine::Random::Value();
    bool coverAhead = cover.x > requester.GetTransform().Position().x;
    return {coverAhead ? cover.x - off : cover.x + off, cover.y, cover.z + back};
}

// ---- MoveUpOnMound ----

void MoveUpOnMound::OnCreate() {
    // Each body keeps its own rhythm, so that a crowd does not place itself in the same frame.
    float interval = 0.03f + 0.1f * engine::Random::Value();
    InvokeRepeating(static_cast<void (MoveUpOnMound::*)()>(&MoveUpOnMound::Process), 0, interval);
}

// Entering places the visual part at once; staying just records the object, and the repeating call
// applies it.
void MoveUpOnMound::OnTriggerEnter(engine::Collider& other) {
    Process(other);
    otherObject = &other.GetGameObject();
}

void MoveUpOnMound::OnTriggerStay(engine::Collider& other) {
    otherObject = &other.GetGameObject();
}

void MoveUpOnMound::Process() {
    if (engine::GameObject* touched = otherObject.Get()) Place(*touched);
}

void MoveUpOnMound::Process(engine::Collider& other) {
    Place(other.GetGameObject());
}

void MoveUpOnMound::Place(const engine::GameObject& touched) {
    _isOnMound = touched.CompareTag(kMoundTag);
    if (engine::GameObject* visual = _transform.Get())
        visual->GetTransform().SetLocalPosition({0, _isOnMound ? kOnMoundHeight : kOffMoundHeight, 0});
}

// ---- MoveUpOnStep ----

void MoveUpOnStep::OnCreate() {
    Invoke(&MoveUpOnStep::RemoveSelf, kActiveTime);
}

void MoveUpOnStep::Process(engine::Collider& other) {
    // The removal takes effect at the end of the frame; further contacts in the meantime find it done.
    if (done || !other.GetGameObject().CompareTag(_tagName)) return;
    GetTransform().Translate({0, kStep, 0}, engine::Space::Self);
    done = true;
    GetRuntime().Destroy(this);
}

void MoveUpOnStep::RemoveSelf() {
    GetRuntime().Destroy(this);
}

namespace {
const GameType<CrouchCover> kCrouchCoverType("CrouchCover", [](auto& type) {
    type.Field("CoverPointsToAssign", &CrouchCover::CoverPointsToAssign)
        .Field("CoverPointsL", &CrouchCover::CoverPointsL)
        .Field("CoverPointsR", &CrouchCover::CoverPointsR)
        .Field("CoverPointsTakenL", &CrouchCover::CoverPointsTakenL)
        .Field("CoverPointsTakenR", &CrouchCover::CoverPointsTakenR)
        .Field("_assignLRPointsAtStart", &CrouchCover::_assignLRPointsAtStart);
});

const GameType<MoveUpOnMound> kMoveUpOnMoundType("MoveUpOnMound", [](auto& type) {
    // Process is overloaded, so the cast selects the version without arguments.
    type.Field("_transform", &MoveUpOnMound::_transform)
        .Field("_isOnMound", &MoveUpOnMound::_isOnMound)
        .Method("Process", static_cast<void (MoveUpOnMound::*)()>(&MoveUpOnMound::Process));
});

const GameType<MoveUpOnStep> kMoveUpOnStepType("MoveUpOnStep", [](auto& type) {
    type.Field("_tagName", &MoveUpOnStep::_tagName).Method("RemoveSelf", &MoveUpOnStep::RemoveSelf);
});
}  // namespace

}  // namespace game
