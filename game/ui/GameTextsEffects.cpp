/*
 * Turns the player's kills into a comic text over an explosion. A kill event passes the quiet-time
 * check and a random draw, and ShowEffect then takes the look from a TextEffectParams entry,
 * prepares pictures, colours and text, and starts the animation last. The listener is attached
 * only between OnEnable and OnDisable. Unset scene references are skipped one by one, while
 * missing content is reported once per object, so that frequent kills don't flood the log.
 */
#include "ui/GameTextsEffects.h"

#include <algorithm>

#include "GameTypes.h"

#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

namespace game {

namespace {
// An unset or vanished reference is skipped, so a scene may leave out a picture without stopping
// the rest of the showing.
void SetShown(const engine::ObjectRef& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}
void Paint(const engine::Ref<engine::Image>& image, engine::Color color) {
    if (engine::Image* i = image.Get()) i->SetColor(color);
}
}  // namespace

std::string TextEffectParams::GetRandomText() const {
    if (Texts.empty()) {
        // The flag is mutable because reporting is the one thing this const method changes; it
        // keeps the error to one line per object.
        if (!noTextsReported) {
            noTextsReported = true;
            engine::Log::Error("TextEffectParams on \"" + Name() +
                               "\": Texts is empty, the effect shows no line");
        }
        return {};
    }
    // Relies on Range leaving out its upper bound: with three lines the index is 0, 1 or 2.
    return Texts[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Texts.size())))];
}

void GameTextsEffects::OnCreate() {
    Instance = this;
}

void GameTextsEffects::OnEnable() {
    GameModel::SubscribeEnemyKilled(PlainEvent::Bind<&GameTextsEffects::OnKillEvent>(this));
}

void GameTextsEffects::OnDisable() {
    // Bound from the same method and object as in OnEnable, so that it names the same listener.
    // Without this a disabled object would still be called on kills.
    GameModel::UnsubscribeEnemyKilled(PlainEvent::Bind<&GameTextsEffects::OnKillEvent>(this));
}

void GameTextsEffects::OnFrame() {
    if (GetRuntime().GetInput().GetKeyDown(engine::Key::K)) OnKillEvent();

    if (pendingKills > 0 && !activeEffect) {
        if (streakIndex == 0)
            MaybeShowKillEffect();
        else
            ShowEffect(streakIndex);
        if (++streakIndex >= pendingKills) streakIndex = pendingKills = 0;
    }
}

// The limit itself is no longer quiet: 0.49 s after the load nothing shows, at 0.5 s an effect
// can.
bool GameTextsEffects::QuietAfterLoad() const {
    return GetRuntime().TimeSinceSceneLoad() < kQuietAfterLoad;
}

void GameTextsEffects::OnKillEvent() {
    // A kill in the quiet time is dropped, not kept for later.
    if (QuietAfterLoad()) return;
    if (activeEffect || pendingKills > 0) {
        // At most one pending kill per streak entry, so the streak never runs past the last one.
        if (timeSinceKill < kStreakWindow) pendingKills = std::min(pendingKills + 1, kStreakEntries);
        return;
    }
    MaybeShowKillEffect();
}

void GameTextsEffects::MaybeShowKillEffect() {
    // The comparison is strict: a draw of 0.70 shows nothing, 0.71 shows entry 0.
    if (engine::Random::Value() > kShowAbove) ShowEffect(0);
}

void GameTextsEffects::ShowEffect(int index) {
    // Checked again here because ShowEffect is registered by name and can be called without
    // passing through OnKillEvent.
    if (QuietAfterLoad()) return;
    // A negative index, one past the end and an entry whose reference is empty all become null and
    // share the error branch. With one entry in the list, index 1 gives null.
    const TextEffectParams* params = index >= 0 && index < static_cast<int>(TextParams.size())
                                         ? TextParams[static_cast<size_t>(index)].Get()
                                         : nullptr;
    if (!params) {
        // One flag serves all indices, so after the first missing entry another missing one stays
        // unreported.
        if (!missingEntryReported) {
            missingEntryReported = true;
            engine::Log::Error("GameTextsEffects on \"" + Name() + "\": no TextParams entry " +
                               std::to_string(index) + ", the effect is not shown");
        }
        return;
    }

    engine::Animator* animator = TextAnimator.Get();
    // The effect's root is switched on before the rest is set, so that the Play at the end meets
    // an active object.
    if (animator) animator->GetGameObject().SetActive(true);
    const bool second = engine::Random::Range(0, 2) == 1;
    // Both pictures go off before one comes on; otherwise the picture of the previous showing
    // could stay beside the new one.
    SetShown(ToonExpl0, false);
    SetShown(ToonExpl1, false);
    SetShown(second ? ToonExpl1 : ToonExpl0, true);
    // Both pictures are coloured, though only one is visible, so this part needn't know which was
    // drawn.
    Paint(OutlineImage0, params->ExplOutline);
    Paint(OutlineImage1, params->ExplOutline);
    Paint(ExplImage0, params->ExplBackground);
    Paint(ExplImage1, params->ExplBackground);
    if (engine::Text* label = Text.Get()) {
        // An entry without lines sets an empty text here; the explosion still plays.
        label->SetText(params->GetRandomText());
        label->SetColor(params->TextColor);
    }
    // Started last, when text and colours are in place. The zeros make it begin from the start, so
    // a new kill during a running effect restarts it.
    if (animator) animator->Play(kTextEffectState, 0, 0);
}

namespace {
const GameType<TextEffectParams> kTextEffectParamsType("TextEffectParams", [](auto& type) {
    type.Field("TextColor", &TextEffectParams::TextColor)
        .Field("ExplBackground", &TextEffectParams::ExplBackground)
        .Field("ExplOutline", &TextEffectParams::ExplOutline)
        .Field("Texts", &TextEffectParams::Texts);
});

const GameType<GameTextsEffects> kGameTextsEffectsType("GameTextsEffects", [](auto& type) {
    type.Field("ToonExpl0", &GameTextsEffects::ToonExpl0)
        .Field("ToonExpl1", &GameTextsEffects::ToonExpl1)
        .Field("OutlineImage0", &GameTextsEffects::OutlineImage0)
        .Field("OutlineImage1", &GameTextsEffects::OutlineImage1)
        .Field("ExplImage0", &GameTextsEffects::ExplImage0)
        .Field("ExplImage1", &GameTextsEffects::ExplImage1)
        .Field("TextParams", &GameTextsEffects::TextParams)
        .Field("TextAnimator", &GameTextsEffects::TextAnimator)
        .Field("Text", &GameTextsEffects::Text)
        .Method("OnKillEvent", &GameTextsEffects::OnKillEvent)
        .Method("ShowEffect", &GameTextsEffects::ShowEffect);
});
}  // namespace

}  // namespace game
