/*
 * Hides the tip's panel on creation and publishes the tip through Instance, so that other code can
 * show it later.
 */
#include "ui/ZombieTip.h"

#include "GameTypes.h"

#include "engine/Log.h"
#include "engine/Object.h"

namespace game {

void ZombieTip::OnCreate() {
    if (engine::GameObject* visuals = _visuals.Get())
        visuals->SetActive(false);
    else
        engine::Log::Error("ZombieTip on \"" + Name() + "\" has no _visuals: the tip cannot show");
    // Set even without a panel, so callers may find a tip whose ShowTip does nothing.
    Instance = this;
}

void ZombieTip::ShowTip() {
    if (engine::GameObject* visuals = _visuals.Get()) visuals->SetActive(true);
}

namespace {
const GameType<ZombieTip> kZombieTipType("ZombieTip", [](auto& type) {
    type.Field("_visuals", &ZombieTip::_visuals).Method("ShowTip", &ZombieTip::ShowTip);
});
}  // namespace

}  // namespace game
