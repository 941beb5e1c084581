// The floating kill text: a short animated line over a cartoon explosion when the player kills an enemy.
//
// `TextEffectParams` is one effect's look: the text colour, the explosion's fill and outline colours and
// the lines to draw from. `GameTextsEffects` listens to the game model's `enemyKilled` event (raised for
// the player's kills only) while it is enabled; the K key calls the same listener, once per press. Three
// kills in ten, on average, show effect 0 (entry 0 of `TextParams`, the kill effect); nothing shows during
// the first kQuietAfterLoad seconds after a scene load. A showing picks one of the two explosion pictures,
// colours it, sets the line and restarts the "TextEffect" state of `TextAnimator`, whose object is the
// effect's root; that animation decides how long the text stays and how it leaves.
//
// Streaks of kills (entries 1 to 4 of `TextParams`) have their state here but nothing starts them: no
// effect is ever marked in progress and the time since the last kill never grows, so every kill takes
// the single-kill road above.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace game {

class TextEffectParams : public engine::Behaviour {
  public:
    engine::Color TextColor;
    engine::Color ExplBackground;  // the explosion's fill images
    engine::Color ExplOutline;     // the explosion's outline images
    std::vector<std::string> Texts;

    // A random entry of Texts. With no lines (a content fault) an empty line, after one error line.
    std::string GetRandomText() const;

  private:
    mutable bool noTextsReported = false;
};

class GameTextsEffects : public engine::Behaviour {
  public:
    // Set in the scene.
    engine::ObjectRef ToonExpl0;  // the two alternative explosion pictures
    engine::ObjectRef ToonExpl1;
    engine::Ref<engine::Image> OutlineImage0;
    engine::Ref<engine::Image> OutlineImage1;
    engine::Ref<engine::Image> ExplImage0;
    engine::Ref<engine::Image> ExplImage1;
    std::vector<engine::Ref<TextEffectParams>> TextParams;  // entry 0 is the kill effect
    engine::Ref<engine::Animator> TextAnimator;
    engine::Ref<engine::Text> Text;

    // The last one created; nothing calls it.
    static inline engine::Ref<GameTextsEffects> Instance;

    static constexpr float kQuietAfterLoad = 0.5f;  // seconds after a scene load with no effect
    static constexpr float kShowAbove = 0.7f;       // a kill's random draw above this shows effect 0
    static constexpr float kStreakWindow = 9.0f;    // kills closer than this would add to a streak
    static constexpr int kStreakEntries = 5;        // entries 0..4 of TextParams
    static constexpr const char* kTextEffectState = "TextEffect";

    // The enemyKilled listener.
    void OnKillEvent();
    // Shows entry `index` of TextParams. A missing entry is a content fault: one error line, no showing.
    void ShowEffect(int index);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    bool QuietAfterLoad() const;
    // Effect 0 with its 3-in-10 chance.
    void MaybeShowKillEffect();

    // The streak road (see the top).
    int pendingKills = 0;  // kills waiting for an effect
    int streakIndex = 0;   // the entry of the next showing, 0..4
    float timeSinceKill = 0;
    bool activeEffect = false;

    bool missingEntryReported = false;
};

}  // namespace game
