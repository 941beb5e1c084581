/*
 * Shows a weapon's model with its arm pose and switches the firing effects belonging to a weapon,
 * along two separate paths. The first builds object names from enum members, so the names in both
 * groups must match those members. The second remembers the effect it switched on last and turns
 * that one off before starting another.
 */
#include "combat/DuzoriraWeaponsView.h"

#include "GameTypes.h"

#include <string>

#include "combat/PlayerBody.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Runtime.h"

namespace game {

namespace {
// Subscribing and unsubscribing both build their listener here, so the two name the same method
// and view and the removal matches what was added.
WeaponEvent WeaponListener(const DuzoriraWeaponsView* view) {
    return WeaponEvent::Bind<&DuzoriraWeaponsView::SetWeapon>(view);
}
}  // namespace

void DuzoriraWeaponsView::OnCreate() {
    WeaponData::Init();
    if (!_armsGroup) engine::Log::Error("DuzoriraWeaponsView on " + Name() + ": no _armsGroup");
    if (!_weaponsGroup) engine::Log::Error("DuzoriraWeaponsView on " + Name() + ": no _weaponsGroup");
}

void DuzoriraWeaponsView::OnEnable() {
    if (_isPlayer) GameModel::SubscribeWeaponChanged(WeaponListener(this));
}

void DuzoriraWeaponsView::OnDisable() {
    // Unconditional: removing a listener that was never added changes nothing, and a view whose flag was
    // cleared while enabled still leaves the event.
    GameModel::UnsubscribeWeaponChanged(WeaponListener(this));
}

void DuzoriraWeaponsView::SetWeapon(WeaponType weapon) {
    if (auto* weapons = _weaponsGroup.Get()) weapons->SetObjectActive(MemberName(weapon));
    if (auto* arms = _armsGroup.Get())
        arms->SetObjectActive(std::string(ArmsPrefix) + MemberName(WeaponData::armsPose[weapon]));
}

void DuzoriraWeaponsView::SetWeaponFiring(bool on, bool /*standing*/, WeaponType weapon) {
    if (engine::GameObject* player = PlayerBody::Soldier())
        if (engine::Distance(GetTransform().Position(), player->GetTransform().Position()) >
            kFiringViewDistance)
            return;
    // A call made while time stands still is dropped, not kept for later, so a caller that still
    // wants the change has to repeat it.
    if (GetRuntime().TimeScale() == 0) return;
    if (auto* active = _activeFiringEffect.Get()) active->SetFiringEnabled(false);
    if (!on) return;
    // Null entries and effects of other weapons are passed over; a weapon without an effect leaves
    // everything off after the line above.
    for (const engine::Ref<WeaponFiring>& ref : _weaponsFiringEffects) {
        WeaponFiring* effect = ref.Get();
        if (!effect || effect->WeaponType != weapon) continue;
        effect->SetFiringEnabled(true);
        _activeFiringEffect = effect;
    }
}

namespace {
const GameType<DuzoriraWeaponsView> kDuzoriraWeaponsViewType("DuzoriraWeaponsView", [](auto& type) {
    type.Field("_armsGroup", &DuzoriraWeaponsView::_armsGroup)
        .Field("_weaponsGroup", &DuzoriraWeaponsView::_weaponsGroup)
        .Field("_weaponsFiringEffects", &DuzoriraWeaponsView::_weaponsFiringEffects)
        .Field("_isPlayer", &DuzoriraWeaponsView::_isPlayer);
});
}  // namespace

}  // namespace game
