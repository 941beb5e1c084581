/*
 * Turns key presses and body contacts in the tutorial into speech, a weapon and scene changes.
 * Each trigger passes its contact to a public method, which scene data can also reach by name, so
 * the guards sit in those methods and not in the contact handlers. The lessons share no state:
 * each keeps its own played flag. The exits pass their result on through GameModel, written before
 * the next scene is asked for.
 */
#include "flow/Tutorial.h"

#include <string>

#include "GameTypes.h"
#include "combat/DuzoriraController.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "core/SceneNames.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "ui/LoadingScreens.h"

namespace game {

namespace {
// A lesson without its line stays silent but is still spent, so the walk through the scene goes on.
void PlayLine(const engine::Ref<engine::AudioSource>& audio, const char* who, const engine::GameObject& on) {
    if (auto* source = audio.Get())
        source->Play();
    else
        engine::Log::Error(std::string(who) + " on " + on.Name() + ": no _audio to play");
}
}  // namespace

void TutorialMainController::OnFrame() {
    engine::Runtime& rt = GetRuntime();
    if (!rt.GetInput().GetKeyDown(engine::Key::Escape)) return;
    // Set before the load, because the consent scene decides by this flag whether to stay with the
    // quit confirmation or to pass on along the road.
    GameModel::backToPolicy = true;
    rt.LoadScene(scenes::kPrivacyPolicy);
}

void TutorialExcellent::PlayTutorial() {
    if (played) return;
    PlayLine(_audio, "TutorialExcellent", GetGameObject());
    played = true;
}

void TutorialExcellent::OnTriggerEnter(engine::Collider& /*other*/) {
    PlayTutorial();
}

void TutorialShootTrigger::PlayTutorial() {
    if (played) return;
    PlayLine(_audio, "TutorialShootTrigger", GetGameObject());
    // The weapon data is initialised before the delayed GiveMenuWeapon asks the player for an M16.
    WeaponData::Init();
    Invoke(&TutorialShootTrigger::GiveMenuWeapon, 0.1f);
    played = true;
}

// Runs 0.1 s after the lesson starts. It looks at no played flag, so a call by name reaches the
// player again. The player is resolved here and not when the call is scheduled, so one that is
// gone by then ends in the error line.
void TutorialShootTrigger::GiveMenuWeapon() {
    auto* player = _duzorira.Get();
    if (!player) {
        engine::Log::Error("TutorialShootTrigger on " + GetGameObject().Name() + ": no _duzorira to arm");
        return;
    }
    // The M16 is handed over first; TryAddStartWeapon names no weapon itself and works on what was
    // added before it.
    player->AddStartWeapon(WeaponType::M16);
    player->TryAddStartWeapon();
}

void TutorialShootTrigger::OnTriggerEnter(engine::Collider& /*other*/) {
    PlayTutorial();
}

// The finished mark is stored before the load, so the hub and later runs already see it. There is
// no guard against repeats: a second contact before the scene goes runs all the steps again.
void TutorialFinishDoor::OnEnterDoor() {
    GameModel::SetTutorialFinished();
    // A tutorial scene without a cover simply loads.
    BlackLoading::SetBlackIfAny();
    // The hub must never open paused, whatever stopped the clock here.
    GetRuntime().SetTimeScale(1);
    GetRuntime().LoadScene(scenes::kMainMenu);
}

void TutorialFinishDoor::OnTriggerEnter(engine::Collider& /*other*/) {
    OnEnterDoor();
}

namespace {
const GameType<TutorialMainController> kTutorialMainControllerType("TutorialMainController");

const GameType<TutorialExcellent> kTutorialExcellentType("TutorialExcellent", [](auto& type) {
    type.Field("_audio", &TutorialExcellent::_audio).Method("PlayTutorial", &TutorialExcellent::PlayTutorial);
});

const GameType<TutorialShootTrigger> kTutorialShootTriggerType("TutorialShootTrigger", [](auto& type) {
    type.Field("_duzorira", &TutorialShootTrigger::_duzorira)
        .Field("_audio", &TutorialShootTrigger::_audio)
        .Method("PlayTutorial", &TutorialShootTrigger::PlayTutorial)
        .Method("GiveMenuWeapon", &TutorialShootTrigger::GiveMenuWeapon);
});

const GameType<TutorialFinishDoor> kTutorialFinishDoorType("TutorialFinishDoor", [](auto& type) {
    type.Method("OnEnterDoor", &TutorialFinishDoor::OnEnterDoor);
});
}  // namespace

}  // namespace game
