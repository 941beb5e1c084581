/*
 * Enters the combat enums and components into the engine's type registry, so that code and content
 * can reach them by name. One function does all of it: each statement opens the entry of one type
 * and chains its fields and methods onto it, as pairs of a string and a member pointer. The
 * compiler checks the pointer but not the string. A member renamed in its class therefore stops
 * the build here, while a mistyped string builds and answers to the wrong name.
 */
#include "GameTypes.h"

#include "combat/DuzoriraController.h"
#include "combat/DuzoriraControllerZombie.h"
#include "combat/DuzoriraSounds.h"
#include "combat/DuzoriraWeaponsView.h"
#include "combat/EnemyBase.h"
#include "combat/EnemyDuzorira.h"
#include "combat/EnemyDuzoriraZombie.h"
#include "combat/EnemySpawner.h"
#include "combat/ObjectGroup.h"
#include "combat/PickupSpawner.h"
#include "combat/Pickups.h"
#include "combat/SetHandsRotation.h"
#include "combat/TeamMaterialSetter.h"
#include "combat/TestTargetEnemy.h"
#include "combat/WeaponFiring.h"
#include "combat/ZombieIdleSounds.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Particles.h"
#include "engine/Registry.h"
#include "engine/Rendering.h"
#include "ui/GameUIViewLevels.h"

namespace game {

// EnemyBase is entered before the three types that name it as their base, so its entry already
// exists when theirs are made; keep new enemy types below it. A lookup by name can come back empty
// for a type that was never entered: DuzoriraController::PressSettingsButtons tests the result of
// Find for null and moves on.
void RegisterCombatTypes(engine::Registry& registry) {
    // The components of game/combat register here.
    registry.RegisterEnum<BloodType>(EnumMembers<BloodType>::kTypeName, EnumMembers<BloodType>::List());
    // The type name and the member list both come from EnumMembers, so neither is spelled out
    // here. A new enum member reaches the registry through List(), with no change to this line.
    registry.RegisterEnum<EnemyType>(EnumMembers<EnemyType>::kTypeName, EnumMembers<EnemyType>::List());
    registry.Register<ObjectGroup>("ObjectGroup")
        .Field("_objects", &ObjectGroup::_objects)
        .Field("_onByDefault", &ObjectGroup::_onByDefault);
    registry.Register<ObjectGroupController>("ObjectGroupController")
        .Field("_objects", &ObjectGroupController::_objects)
        .Field("_enableOnlyOne", &ObjectGroupController::_enableOnlyOne)
        .Method("SetObjectActive", &ObjectGroupController::SetObjectActive);
    // The member WeaponType shares its name with the enum WeaponType. Qualified by the class, the
    // expression means the data member; unqualified, in this function, the name means the enum.
    registry.Register<WeaponFiring>("WeaponFiring")
        .Field("_shells", &WeaponFiring::_shells)
        .Field("_firingEffect", &WeaponFiring::_firingEffect)
        .Field("WeaponType", &WeaponFiring::WeaponType);
    // Fields alone are entered. SetWeapon and SetWeaponFiring are called by DuzoriraController
    // straight through its _weaponsView reference, so they need no name here.
    registry.Register<DuzoriraWeaponsView>("DuzoriraWeaponsView")
        .Field("_armsGroup", &DuzoriraWeaponsView::_armsGroup)
        .Field("_weaponsGroup", &DuzoriraWeaponsView::_weaponsGroup)
        .Field("_weaponsFiringEffects", &DuzoriraWeaponsView::_weaponsFiringEffects)
        .Field("_isPlayer", &DuzoriraWeaponsView::_isPlayer);
    // BloodType is both an enum, registered above, and a member of this class. The member decides
    // the mark a hit leaves in DuzoriraController::RunHitTick: RedBlood spawns the blood impact,
    // ZombieBlood the zombie blood impact, and other values the plain bullet impact.
    registry.Register<EnemyBase>("EnemyBase")
        .Field("BloodPoints", &EnemyBase::BloodPoints)
        .Field("BloodType", &EnemyBase::BloodType)
        .Field("_minDetectDist", &EnemyBase::_minDetectDist)
        .Field("Team", &EnemyBase::Team)
        .Method("FindClosestTarget", &EnemyBase::FindClosestTarget)
        .Method("SetMinDetectDist", &EnemyBase::SetMinDetectDist);
    // The second template argument names the base, so the entry lists just what the zombie adds;
    // BloodPoints, BloodType, _minDetectDist and Team stand in the entry of EnemyBase.
    // ATTACK_NAMES, MOVE and IDLE are registered in capitals exactly as the members are spelled,
    // and a lookup has to use the same spelling.
    registry.Register<EnemyDuzoriraZombie, EnemyBase>("EnemyDuzoriraZombie")
        .Field("_audioSourceAttack", &EnemyDuzoriraZombie::_audioSourceAttack)
        .Field("_clipsAttack", &EnemyDuzoriraZombie::_clipsAttack)
        .Field("_agent", &EnemyDuzoriraZombie::_agent)
        .Field("_characterAnimation", &EnemyDuzoriraZombie::_characterAnimation)
        .Field("ATTACK_NAMES", &EnemyDuzoriraZombie::ATTACK_NAMES)
        .Field("MOVE", &EnemyDuzoriraZombie::MOVE)
        .Field("IDLE", &EnemyDuzoriraZombie::IDLE)
        .Field("_zombieNotificationName", &EnemyDuzoriraZombie::_zombieNotificationName)
        .Field("_zombieHealth", &EnemyDuzoriraZombie::_zombieHealth)
        .Field("_zombieAttackDamage", &EnemyDuzoriraZombie::_zombieAttackDamage)
        .Field("_ragdollPrefab", &EnemyDuzoriraZombie::_ragdollPrefab)
        .Field("_maxLootIndex", &EnemyDuzoriraZombie::_maxLootIndex)
        .Method("Init", &EnemyDuzoriraZombie::Init)
        .Method("ChooseMoveDestination", &EnemyDuzoriraZombie::ChooseMoveDestination)
        .Method("UpdateMovingFlag", &EnemyDuzoriraZombie::UpdateMovingFlag)
        .Method("DespawnIfFar", &EnemyDuzoriraZombie::DespawnIfFar)
        .Method("Strike", &EnemyDuzoriraZombie::Strike)
        .Method("OnDieNoRagdoll", &EnemyDuzoriraZombie::OnDieNoRagdoll)
        .Method("ShootAttack", &EnemyDuzoriraZombie::ShootAttack)
        .Method("PauseFiring", &EnemyDuzoriraZombie::PauseFiring);
    registry.Register<ZombieIdleSounds>("ZombieIdleSounds")
        .Field("_audioSource", &ZombieIdleSounds::_audioSource)
        .Field("_clips", &ZombieIdleSounds::_clips);
    // The soldier player and the small components its body carries. AddStartWeapon takes a weapon and is
    // called from code only; TryAddStartWeapon is the start weapon by name.
    registry.Register<DuzoriraController>("DuzoriraController")
        .Field("_characterAnimationTop", &DuzoriraController::_characterAnimationTop)
        .Field("_grenadeArm", &DuzoriraController::_grenadeArm)
        .Field("_weaponsView", &DuzoriraController::_weaponsView)
        .Field("_gameViewLevels", &DuzoriraController::_gameViewLevels)
        .Field("_sounds", &DuzoriraController::_sounds)
        .Field("_camera", &DuzoriraController::_camera)
        .Field("_gunForward", &DuzoriraController::_gunForward)
        .Field("_materialSetter", &DuzoriraController::_materialSetter)
        .Field("_playerFrontPoint", &DuzoriraController::_playerFrontPoint)
        .Method("OnRotate", &DuzoriraController::OnRotate)
        .Method("OnRotateLeftS", &DuzoriraController::OnRotateLeftS)
        .Method("OnRotateRightS", &DuzoriraController::OnRotateRightS)
        .Method("OnRotateLeft", &DuzoriraController::OnRotateLeft)
        .Method("OnRotateRight", &DuzoriraController::OnRotateRight)
        .Method("OnRotate180", &DuzoriraController::OnRotate180)
        .Method("OnBeginPressLR", &DuzoriraController::OnBeginPressLR)
        .Method("OnEndPressLR", &DuzoriraController::OnEndPressLR)
        .Method("ShootShart", &DuzoriraController::ShootShart)
        .Method("ShootStop", &DuzoriraController::ShootStop)
        .Method("OnGrenade", &DuzoriraController::OnGrenade)
        .Method("TryAddStartWeapon", &DuzoriraController::TryAddStartWeapon);
    // PlayGetDamage is what the player's controller runs when a health loss arrives flagged as a
    // hit. The weapon sounds go through PlaySound, which takes the weapon and is called directly,
    // so it has no name here.
    registry.Register<DuzoriraSounds>("DuzoriraSounds")
        .Field("_getDamageAudioSource", &DuzoriraSounds::_getDamageAudioSource)
        .Field("_getDamageClips", &DuzoriraSounds::_getDamageClips)
        .Method("PlayGetDamage", &DuzoriraSounds::PlayGetDamage);
    // SetTeam is applied twice in a soldier's life: DuzoriraController calls it on its own body at
    // creation and, at death, on the ragdoll that replaces it, both times with GameModel::team, so
    // the fallen body matches the living one.
    registry.Register<TeamMaterialSetter>("TeamMaterialSetter")
        .Field("_materials", &TeamMaterialSetter::_materials)
        .Field("_renderers", &TeamMaterialSetter::_renderers)
        .Method("SetTeam", &TeamMaterialSetter::SetTeam);
    registry.Register<SetHandsRotation>("SetHandsRotation").Field("_target", &SetHandsRotation::_target);
    // The shooting range's targets.
    registry.Register<TestTargetEnemy, EnemyBase>("TestTargetEnemy")
        .Field("_startHealth", &TestTargetEnemy::_startHealth);
    // The gun stickman of the team match.
    registry.Register<EnemyDuzorira, EnemyBase>("EnemyDuzorira")
        .Field("_agent", &EnemyDuzorira::_agent)
        .Field("_playerRadiusShoot", &EnemyDuzorira::_playerRadiusShoot)
        .Field("_characterAnimationTop", &EnemyDuzorira::_characterAnimationTop)
        .Field("_weapon", &EnemyDuzorira::_weapon)
        .Field("_weaponsView", &EnemyDuzorira::_weaponsView)
        .Field("_sounds", &EnemyDuzorira::_sounds)
        .Field("_weaponDropPos", &EnemyDuzorira::_weaponDropPos)
        .Field("_enemyHitZone", &EnemyDuzorira::_enemyHitZone)
        .Field("_friendSpeechAnimator", &EnemyDuzorira::_friendSpeechAnimator)
        .Field("_headRenderer", &EnemyDuzorira::_headRenderer)
        .Method("Init", &EnemyDuzorira::Init)
        .Method("EnableAgent", &EnemyDuzorira::EnableAgent)
        .Method("ChooseMoveDestination", &EnemyDuzorira::ChooseMoveDestination)
        .Method("PauseFiring", &EnemyDuzorira::PauseFiring)
        .Method("ShootStop", &EnemyDuzorira::ShootStop)
        .Method("OnPlayersFriendlySpeech", &EnemyDuzorira::OnPlayersFriendlySpeech);
    // Each spawn area is a field of its own, not an entry of a list, so a further area needs a new
    // member and a new line here.
    registry.Register<EnemySpawner>("EnemySpawner")
        .Field("_positions", &EnemySpawner::_positions)
        .Field("_camera", &EnemySpawner::_camera)
        .Field("_spawnAreaRed1", &EnemySpawner::_spawnAreaRed1)
        .Field("_spawnAreaRed2", &EnemySpawner::_spawnAreaRed2)
        .Field("_spawnAreaBlue1", &EnemySpawner::_spawnAreaBlue1)
        .Field("_spawnAreaBlue2", &EnemySpawner::_spawnAreaBlue2)
        .Method("StartSpawn", &EnemySpawner::StartSpawn)
        .Method("SpawnInitialWave", &EnemySpawner::SpawnInitialWave)
        .Method("PruneEnemies", &EnemySpawner::PruneEnemies);
    // This entry names no base, although six of its methods carry the same names as methods of
    // DuzoriraController. The two lists are independent, and a name added to one must be added to
    // the other if callers expect it on both. Here cc is a registered field, whereas
    // DuzoriraController leaves cc out of its entry and finds the character controller itself in
    // FindBody.
    registry.Register<DuzoriraControllerZombie>("DuzoriraControllerZombie")
        .Field("cc", &DuzoriraControllerZombie::cc)
        .Field("_characterAnimationTop", &DuzoriraControllerZombie::_characterAnimationTop)
        .Field("_characterAnimationLegs", &DuzoriraControllerZombie::_characterAnimationLegs)
        .Field("_sounds", &DuzoriraControllerZombie::_sounds)
        .Field("_camera", &DuzoriraControllerZombie::_camera)
        .Field("_gameView", &DuzoriraControllerZombie::_gameView)
        .Field("_spine", &DuzoriraControllerZombie::_spine)
        .Field("_weaponsView", &DuzoriraControllerZombie::_weaponsView)
        .Field("_bulletImpact", &DuzoriraControllerZombie::_bulletImpact)
        .Field("_gameViewLevels", &DuzoriraControllerZombie::_gameViewLevels)
        .Field("_materialSetter", &DuzoriraControllerZombie::_materialSetter)
        .Method("ShootShart", &DuzoriraControllerZombie::ShootShart)
        .Method("ShootStop", &DuzoriraControllerZombie::ShootStop)
        .Method("OnRotate180", &DuzoriraControllerZombie::OnRotate180)
        .Method("OnBeginPressLR", &DuzoriraControllerZombie::OnBeginPressLR)
        .Method("OnEndPressLR", &DuzoriraControllerZombie::OnEndPressLR)
        .Method("TryAddStartWeapon", &DuzoriraControllerZombie::TryAddStartWeapon)
        .Method("OnShootButtonDown", &DuzoriraControllerZombie::OnShootButtonDown)
        .Method("OnShootButtonUp", &DuzoriraControllerZombie::OnShootButtonUp)
        .Method("OnTurnButtonDown", &DuzoriraControllerZombie::OnTurnButtonDown)
        .Method("PlayTopAnimation", &DuzoriraControllerZombie::PlayTopAnimation)
        .Method("PlayLegsAnimation", &DuzoriraControllerZombie::PlayLegsAnimation);
    // The pickups and the spots that bring them back. The spawners' StartEmpty is their shared base's
    // method, named with its return type so that it binds as a method of each spawner.
    registry.Register<FoodPickup>("FoodPickup");
    registry.Register<CoinsPickup>("CoinsPickup")
        .Field("_coins", &CoinsPickup::_coins)
        .Field("_name", &CoinsPickup::_name)
        .Field("_spriteImage", &CoinsPickup::_spriteImage);
    // The armor, health and grenade pickups use the same two field names, but each entry binds
    // them to its own class. A field renamed in one leaves the other two as they were.
    registry.Register<ArmorPickup>("ArmorPickup")
        .Field("_heart", &ArmorPickup::_heart)
        .Field("_spriteImage", &ArmorPickup::_spriteImage);
    registry.Register<HealthPickup>("HealthPickup")
        .Field("_heart", &HealthPickup::_heart)
        .Field("_spriteImage", &HealthPickup::_spriteImage);
    registry.Register<GrenadePickup>("GrenadePickup")
        .Field("_heart", &GrenadePickup::_heart)
        .Field("_spriteImage", &GrenadePickup::_spriteImage);
    registry.Register<AmmoPickup>("AmmoPickup").Field("_spriteImage", &AmmoPickup::_spriteImage);
    registry.Register<WeaponPickup>("WeaponPickup").Field("_weaponType", &WeaponPickup::_weaponType);
    // In C++, &FoodSpawner::StartEmpty has the type of a pointer to a member of the class that
    // declares StartEmpty, here the shared base, and not of FoodSpawner. Stating void lets the
    // pointer convert to the spawner's own type instead of having the class deduced from it.
    // SpawnPickup binds without this help.
    registry.Register<FoodSpawner>("FoodSpawner")
        .Method<void>("StartEmpty", &FoodSpawner::StartEmpty)
        .Method("SpawnPickup", &FoodSpawner::SpawnPickup);
    registry.Register<AmmoSpawner>("AmmoSpawner")
        .Method<void>("StartEmpty", &AmmoSpawner::StartEmpty)
        .Method("SpawnPickup", &AmmoSpawner::SpawnPickup);
    registry.Register<WeaponSpawner>("WeaponSpawner")
        .Field("_allowPistols", &WeaponSpawner::_allowPistols)
        .Method<void>("StartEmpty", &WeaponSpawner::StartEmpty)
        .Method("SpawnPickup", &WeaponSpawner::SpawnPickup);
    // The method is ShowPickup here and in ArmorSpawner, but SpawnPickup in the food, ammo and
    // weapon spawners. A call by name that treats all five spawners alike can rely on StartEmpty
    // alone.
    registry.Register<HealthSpawner>("HealthSpawner")
        .Field("_health", &HealthSpawner::_health)
        .Method<void>("StartEmpty", &HealthSpawner::StartEmpty)
        .Method("ShowPickup", &HealthSpawner::ShowPickup);
    // The field is named _health here too, so the same key in content fills a different class
    // depending on which spawner it belongs to.
    registry.Register<ArmorSpawner>("ArmorSpawner")
        .Field("_health", &ArmorSpawner::_health)
        .Method<void>("StartEmpty", &ArmorSpawner::StartEmpty)
        .Method("ShowPickup", &ArmorSpawner::ShowPickup);
}

}  // namespace game
