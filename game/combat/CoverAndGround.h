// Cover points on an obstacle, and the height of bodies over uneven ground.
//
// CrouchCover holds the cover points on each side of an obstacle with a taken flag per point; the points
// of a side are taken in order from the first, so a side is full once its last flag is set.
// MoveUpOnMound keeps a body's visual part raised while the body stands on an object tagged "Mound" and
// lowered elsewhere, by the object its trigger volume touched last. MoveUpOnStep lifts its object once by
// a small step when, during its first 0.35 s, it overlaps an item with the given tag.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class CrouchCover : public engine::Behaviour {
  public:
    std::vector<engine::ObjectRef> CoverPointsToAssign;  // spares; nothing uses them
    std::vector<engine::ObjectRef> CoverPointsL;
    std::vector<engine::ObjectRef> CoverPointsR;
    std::vector<bool> CoverPointsTakenL;  // one per left point
    std::vector<bool> CoverPointsTakenR;  // one per right point
    bool _assignLRPointsAtStart = false;  // nothing uses it

    // Neither side's last point is taken. A side with no point that has a flag counts as full (one line
    // says so, once).
    bool CoverPointsAvailable() const;
    // Where `requester` should shelter. While points are free: the first free point of the side facing
    // it (the left points when the requester lies at a greater x, else the right ones), which is then
    // marked taken. Otherwise, or when that side has no point to give: a spot beside the cover, 2 to 3
    // units off along x on the requester's side and 2 to 4 units along z.
    engine::Vector3 GetCoverPoint(const engine::GameObject& requester, const engine::GameObject* unused);

  private:
    engine::Vector3 SpotBeside(const engine::GameObject& requester) const;

    mutable bool reportedEmptySide = false;
};

class MoveUpOnMound : public engine::Behaviour {
  public:
    engine::ObjectRef _transform;  // the visual part to place
    bool _isOnMound = false;       // the latest result

    static constexpr const char* kMoundTag = "Mound";
    static constexpr float kOnMoundHeight = -0.7f;
    static constexpr float kOffMoundHeight = -0.95f;

    // The repeating call by name: places the visual part by the object touched last (nothing when there
    // is none, or it is gone).
    void Process();
    void Process(engine::Collider& other);

    const engine::ObjectRef& OtherObject() const { return otherObject; }

  protected:
    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

  private:
    void Place(const engine::GameObject& touched);

    engine::ObjectRef otherObject;  // the object last touched
};

class MoveUpOnStep : public engine::Behaviour {
  public:
    std::string _tagName = "RoadItem";

    static constexpr float kStep = 0.3f;
    static constexpr float kActiveTime = 0.35f;

    void Process(engine::Collider& other);
    // Delayed call by name: removes this component.
    void RemoveSelf();
    bool Done() const { return done; }

  protected:
    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override { Process(other); }
    void OnTriggerStay(engine::Collider& other) override { Process(other); }

  private:
    bool done = false;
};

}  // namespace game
