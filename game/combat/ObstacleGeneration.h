// The arena's obstacle set: generators under one root lay out rows of obstacles from the templates the
// set supplies, and four small components tidy the result.
//
// A generator fills a strip that starts at its own position and runs along the world x axis (z when
// flipped): a main row of `Count` obstacles, scattered across a strip `ZDistMax` wide or on a straight
// line, and optionally ten more behind it, toward negative x. Its object survives scene loads, and a new
// layout is made only when the player's stored rank differs from the rank of the current one, so a
// returning player meets the same arena until the next rank. The draws from the engine's random stream
// come in a fixed order per obstacle (the template, the place, the heights, the turn), so a seed repeats a
// layout exactly.
//
// The tidy-ups act during an obstacle's first moments only: DestroyOverlapping removes tagged items (and
// walls ahead) that overlap its object for 0.4 s, DestroyOverlappingForward removes tagged items just ahead
// of it, DestroyRandom removes half of the objects that carry it, and DestroyTriggersOnStart strips the
// trigger volumes that the other three work through.
#pragma once

#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Collider;
}

namespace game {

// The root of an obstacle set, made by the arena's background chooser for one background variant.
//
// The set outlives scene loads so that a returning player meets the same arena, but it stands only where
// the arena's chooser is: after a scene load without one (the hub, the menus, the levels) it hides itself
// on its first frame there and waits, kept, until the chooser of the next arena shows it again.
class ObstacleGeneratorRoot : public engine::Behaviour {
  public:
    // The variant the set was made for; the background chooser sets and compares it.
    game::BackgroundType BackgroundType = game::BackgroundType::A;

    // The root created last, shown or hidden; empty once it is destroyed.
    static inline engine::Ref<ObstacleGeneratorRoot> Instance;

    // Init of every scattered generator on this object and its active descendants. Line generators lay
    // out their row once, at their own creation, and are left alone here.
    void Init();
    // Shows the set in the scene just loaded (the arena's chooser calls it).
    void StandHere();

  protected:
    void OnWake() override;
    void OnFrame() override;

  private:
    size_t sceneLoadsWhenShown = 0;  // the runtime's count of scene loads when it was last shown
};

// What both generators share: the fields, the rank test, and the whole layout but the main row's place
// and small height change.
class ObstacleRowGenerator : public engine::Behaviour {
  public:
    int Count = 60;     // obstacles in the main row
    int ZDistMax = 60;  // width of the strip across the row
    std::vector<engine::TemplateRef> _obstaclesPrefabs;
    bool _translateRandomY = false;  // sink each obstacle by 2 to 4 units
    bool _random90Degree = false;    // turn half of them by 90 degrees
    int generatedForLevel = -1;      // the rank the current layout was made for
    bool _translateSmallY = false;   // a small random height change
    float _spacing = 4;              // fixed step along the row
    float _spacingFactor = 10;       // random (scattered) or extra fixed (line) step along the row
    float _delayTime = 0.01f;        // seconds from Init to the layout
    bool _backAlgo = true;           // also ten obstacles behind the generator
    bool _usePavement = false;       // the pavement band's height rule
    float _pavementMin = 1.8f;
    float _pavementMax = 23.3f;
    bool _flipAll90 = false;  // the row along the z axis instead of x

    static constexpr int kBackCount = 10;
    // The absolute height the pavement rule puts the main row at.
    static constexpr float kPavementHeight = 0.25f;

    // A new layout after _delayTime when the stored rank differs from the current layout's.
    void Init();
    // Delayed call by name: the current children go, and the rows are laid out afresh.
    void Generate();

  protected:
    void OnCreate() override;

    // The main row's i-th place before its height, drawing what it needs after the template's draw.
    virtual engine::Vector3 MainRowPlace(int i, engine::Vector3 origin) = 0;
    // The small random lift of a main-row obstacle.
    virtual float SmallLift() = 0;

  private:
    // A random index into _obstaclesPrefabs (the list is not empty here).
    int PickTemplate() const;
    // The rule both rows share: sunk by 2 to 4 units when asked.
    float SinkRandomly() const;
    // Creates template k at `place`, unturned, as a child of the generator; then the random turn.
    void Place(int k, engine::Vector3 place);
};

// Scattered: obstacle i lies between _spacing x i and (_spacing + _spacingFactor) x i along the row, at a
// random place across the strip.
class ObstaclesGenerator : public ObstacleRowGenerator {
  protected:
    engine::Vector3 MainRowPlace(int i, engine::Vector3 origin) override;
    float SmallLift() override;
};

// On a line: obstacle i exactly (_spacing + _spacingFactor) x i along the row, at the generator's own z
// (x when flipped).
class ObstaclesGeneratorLines : public ObstacleRowGenerator {
  protected:
    engine::Vector3 MainRowPlace(int i, engine::Vector3 origin) override;
    float SmallLift() override;
};

// For its first 0.4 s: destroys an overlapping object tagged `_tagName`, and, with both flags set, an
// overlapping "Wall" that lies ahead (at a greater x).
class DestroyOverlapping : public engine::Behaviour {
  public:
    std::string _tagName = "RoadItem";
    bool _destroyForwardRoadItems = true;
    bool _destroysWalls = true;

    static constexpr float kActiveTime = 0.4f;
    static constexpr const char* kWallTag = "Wall";

    void Process(engine::Collider& other);
    // Delayed call by name: removes this component.
    void RemoveSelf();

  protected:
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override { Process(other); }
    void OnTriggerStay(engine::Collider& other) override { Process(other); }
};

// Destroys an overlapping object tagged `_tagName` that lies ahead (at a greater z), and with
// `_useMinDist` only one closer than `_minDistToDestroy`. It stays on its object.
class DestroyOverlappingForward : public engine::Behaviour {
  public:
    std::string _tagName = "RoadItem";
    float _minDistToDestroy = 1;
    bool _useMinDist = true;

    void Process(engine::Collider& other);

  protected:
    void OnTriggerEnter(engine::Collider& other) override { Process(other); }
    void OnTriggerStay(engine::Collider& other) override { Process(other); }
};

// At creation, on one coin flip: gone, together with the objects of `_additional`. Either way the
// component itself goes 0.23 s later.
class DestroyRandom : public engine::Behaviour {
  public:
    std::vector<engine::ObjectRef> _additional;  // may be empty; entries that are gone are passed over

    static constexpr float kRemoveDelay = 0.23f;

    // Delayed call by name: removes this component.
    void RemoveSelf();

  protected:
    void OnCreate() override;
};

// 0.33 s after its creation: every trigger volume on its object and its active descendants goes, and so
// does this component.
class DestroyTriggersOnStart : public engine::Behaviour {
  public:
    static constexpr float kDelay = 0.33f;

    // Delayed call by name.
    void RemoveTriggers();

  protected:
    void OnCreate() override;
};

}  // namespace game
