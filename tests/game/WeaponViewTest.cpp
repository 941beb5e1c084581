// The weapon view of a stickman body: named groups switched by exact object names, the weapon model and
// arm pose shown for each weapon, the player's view following the weapon-changed event, and the firing
// effects (muzzle flash, shells, the looping sound and its fade), with the distance and pause rules.
#include <gtest/gtest.h>

#include "TestAssets.h"

#include "GameTestTypes.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "TestTargetEnemy.h"
#include "combat/DuzoriraWeaponsView.h"
#include "combat/ObjectGroup.h"
#include "combat/WeaponData.h"
#include "combat/WeaponFiring.h"
#include "core/GameModel.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Runtime.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

engine::RuntimeOptions EighthSecondFrames() {
    engine::RuntimeOptions o;
    o.frameTime = 0.125f;  // exact in binary: the fade lands exactly on its steps
    return o;
}

// These become the object names of the weapon groups and must match the enum's member names
// exactly: MakeBody finds a model with MemberName(weapon), and a name missing from the map would
// give it a null model.
const char* const kWeaponNames[] = {"None",    "Pistol1", "Pistol2", "MachineGun", "Sniper",
                                    "Shotgun", "Ak47",    "Uzi",     "M16"};
const char* const kArmsNames[] = {"ArmsNoWeapon", "ArmsRifle", "ArmsMachineGun", "ArmsPistol"};

// One weapon model's firing effect, as the view sees it.
struct Effect {
    WeaponFiring* firing;
    engine::ParticleSystem* shells;
    GameObject* flash;
    // Null when the effect was made without a sound.
    engine::AudioSource* audio;

    // On and Off are not opposites: with the shells emitting and the flash hidden, both are false.
    // Tests therefore check for the state they want instead of negating the other one.
    bool On() const { return shells->EmissionEnabled() && flash->ActiveSelf(); }
    bool Off() const { return !shells->EmissionEnabled() && !flash->ActiveSelf(); }
};

// A stickman body built as the templates build it: a group carrier per arm pose and per weapon, each
// carrying one model, and firing effects on some weapon models.
struct Body {
    DuzoriraWeaponsView* view = nullptr;
    // One model per name, so groups that share a name leave just the last model here. The test
    // with two "M16" groups goes through the controller's own list for that reason.
    std::map<std::string, GameObject*> models;  // by group name
    std::vector<Effect> effects;                // in the view's order

    // The groups whose model shows.
    std::set<std::string> Shown() const {
        // Reads each model's own active flag, so a model counts as shown even while an object
        // above it is inactive.
        std::set<std::string> out;
        for (auto& [name, model] : models)
            if (model->ActiveSelf()) out.insert(name);
        return out;
    }
};

class WeaponViewTest : public ::testing::Test {
  protected:
    // The reset comes first so that no player or weapon from an earlier test is in place when
    // bodies are built. The audio service and the clip are ready before any test adds a sound
    // source.
    WeaponViewTest() {
        GameModel::ResetProcessState();
        WeaponData::ResetProcessState();
        rt.AddService(engine::CreateAudioService());
        gunLoop = test_assets::AddSound(db, "GunLoop", 0.5f);
    }
    // A destructor's body runs before the members are destroyed, so the static state is cleared
    // while the runtime and its objects still exist.
    ~WeaponViewTest() override {
        GameModel::ResetProcessState();
        WeaponData::ResetProcessState();
    }

    // Builds holder, then one carrier per group, then one model under each carrier. The carrier
    // holds the ObjectGroup and has the name the controller matches, while the model is what gets
    // switched, so hiding a group does not deactivate its own component. A null parent leaves the
    // holder at the top level.
    ObjectGroupController* MakeController(const char* name, GameObject* parent,
                                          const std::vector<std::string>& groups, Body& body) {
        GameObject* holder = rt.CreateObject(name, parent);
        auto* controller = holder->AddComponent<ObjectGroupController>();
        for (const std::string& group : groups) {
            GameObject* carrier = rt.CreateObject(group, holder);
            GameObject* model = rt.CreateObject(group + " model", carrier);
            auto* g = carrier->AddComponent<ObjectGroup>();
            g->_objects = {model};
            controller->_objects.emplace_back(g);
            body.models[group] = model;
        }
        return controller;
    }

    // Shells and flash are children of the weapon model, so hiding the model hides them too,
    // though their own flags keep their values. The sound source sits on the same object as the
    // WeaponFiring, which takes it from there when it is created.
    Effect AddEffect(GameObject* model, WeaponType weapon, bool withSound = true) {
        GameObject* shellsObject = rt.CreateObject("Shells", model);
        auto* shells = shellsObject->AddComponent<engine::ParticleSystem>();
        // Set so that the test of the starting state shows an effect being off even when its
        // shells are marked to play from the start.
        shells->SetPlayOnAwake(true);
        GameObject* flash = rt.CreateObject("MuzzleFlash", model);
        engine::AudioSource* audio = nullptr;
        if (withSound) {
            audio = model->AddComponent<engine::AudioSource>();
            audio->SetClip(gunLoop);
            audio->SetLoop(true);
        }
        auto* firing = model->AddComponent<WeaponFiring>();
        firing->_shells = shells;
        firing->_firingEffect = flash;
        // The field has the same name as its type. The view compares it with the fired weapon to
        // find the effects to start.
        firing->WeaponType = weapon;
        return {firing, shells, flash, audio};
    }

    // The view's own object is built inactive so that its flag is in place when it is first enabled, as
    // content does it. `withEffects` lists the weapons whose models carry a firing effect, in the view's
    // order (a weapon may come twice).
    Body MakeBody(const char* name, bool isPlayer, Vector3 position,
                  const std::vector<WeaponType>& withEffects = {WeaponType::Pistol1, WeaponType::M16}) {
        Body body;
        GameObject* root = rt.CreateObject(name);
        root->SetActive(false);
        root->GetTransform().SetPosition(position);
        auto* arms = MakeController("Arms", root, {std::begin(kArmsNames), std::end(kArmsNames)}, body);
        auto* weapons =
            MakeController("Weapons", root, {std::begin(kWeaponNames), std::end(kWeaponNames)}, body);
        body.view = root->AddComponent<DuzoriraWeaponsView>();
        body.view->_armsGroup = arms;
        body.view->_weaponsGroup = weapons;
        body.view->_isPlayer = isPlayer;
        // Effects go into the body and the view in the same order, so body.effects[i] is the
        // view's i-th effect. A weapon listed twice gets two effects on the same model.
        for (WeaponType weapon : withEffects) {
            body.effects.push_back(AddEffect(body.models[MemberName(weapon)], weapon));
            body.view->_weaponsFiringEffects.emplace_back(body.effects.back().firing);
        }
        // The view is enabled for the first time here, with its groups, effects and player flag
        // already set.
        root->SetActive(true);
        return body;
    }

    // Creates the groups (every model hidden), then shows every weapon model for one frame so that every
    // firing effect is created (it takes its sound source then), then shows `weapon`.
    void Arm(Body& body, WeaponType weapon) {
        // This step must come before the models are shown: creating a group applies its default
        // and hides its model, which would undo the next line.
        rt.Step();
        // A component on an inactive object is not created until that object becomes active, so
        // each model has to be active for one frame, even those that the chosen weapon hides
        // again.
        for (auto& [name, model] : body.models) model->SetActive(true);
        rt.Step();
        body.view->SetWeapon(weapon);
    }

    engine::AudioService& Audio() { return *rt.GetService<engine::AudioService>(); }

    // The database is declared before the runtime because the runtime is given a pointer to it.
    // Members are destroyed in reverse order, so the runtime goes first and the pointer stays
    // valid for as long as it is used.
    engine::ContentDatabase db{"/nonexistent", Types()};
    engine::SoundRef gunLoop;
    engine::Runtime rt{Types(), &db, EighthSecondFrames()};
};

// ---- groups ----

TEST_F(WeaponViewTest, SetObjectActiveSwitchesGroupsByTheExactNameOfTheirObject) {
    // Near misses sit beside the two real matches: a trailing space, a lower-case letter and a
    // shorter prefix. Matching that trimmed, ignored case or compared prefixes would switch one of
    // them on.
    const std::vector<std::string> names = {"Pistol1", "M16", "M16", "M16 ", "m16", "M1"};
    struct Case {
        const char* name;
        bool enableOnlyOne;
        std::vector<bool> before;
        const char* switchTo;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {"every exact match goes on, the rest off",
         true,
         {true, false, false, true, true, true},
         "M16",
         {false, true, true, false, false, false}},
        {"no match leaves all off",
         true,
         {true, true, true, true, true, true},
         "Sniper",
         {false, false, false, false, false, false}},
        {"an empty name matches nothing",
         true,
         {true, false, false, false, false, false},
         "",
         {false, false, false, false, false, false}},
        {"without only-one the others stay as they were",
         false,
         {true, false, false, true, false, false},
         "M16",
         {true, true, true, true, false, false}},
        {"without only-one no match changes nothing",
         false,
         {true, false, true, false, true, false},
         "Uzi",
         {true, false, true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Body body;
        auto* controller = MakeController("Weapons", nullptr, names, body);
        controller->_enableOnlyOne = c.enableOnlyOne;
        std::vector<ObjectGroup*> groups;
        for (auto& ref : controller->_objects) groups.push_back(ref.Get());
        // The starting states are set directly and the runtime is not stepped in this test, so no
        // group's default gets applied over them.
        for (size_t i = 0; i < groups.size(); ++i) groups[i]->SetObjectGroupEnabled(c.before[i]);

        controller->SetObjectActive(c.switchTo);

        for (size_t i = 0; i < groups.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(groups[i]->IsGroupEnabled(), c.after[i]);
            // The group's flag and its object are checked separately, since one could change
            // without the other.
            EXPECT_EQ(groups[i]->_objects[0].Get()->ActiveSelf(), c.after[i]);
        }
    }
}

TEST_F(WeaponViewTest, AGroupAppliesItsDefaultAtCreationAndSwitchesAllItsObjectsPassingOverGoneOnes) {
    GameObject* carrier = rt.CreateObject("Lights");
    GameObject* a = rt.CreateObject("A");
    GameObject* b = rt.CreateObject("B");
    GameObject* gone = rt.CreateObject("Gone");
    auto* group = carrier->AddComponent<ObjectGroup>();
    // The object to be destroyed stands between the two that remain, so a walk that ended at the
    // gone one would leave `b` unswitched and fail the checks on it.
    group->_objects = {a, gone, b};
    group->_onByDefault = false;
    rt.Destroy(gone);
    rt.Step();
    EXPECT_FALSE(group->IsGroupEnabled());
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());

    group->SetObjectGroupEnabled(true);
    EXPECT_TRUE(group->IsGroupEnabled());
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
}

TEST_F(WeaponViewTest, AControllerPassesOverGroupsThatAreGone) {
    Body body;
    auto* controller = MakeController("Weapons", nullptr, {"Uzi", "M16"}, body);
    // Destroys the carrier, and the group component with it, while the controller still lists it.
    // It is the first entry, so the controller has to get past it to reach M16.
    rt.Destroy(&controller->_objects[0].Get()->GetGameObject());
    rt.Step();
    controller->SetObjectActive("M16");
    EXPECT_TRUE(body.models["M16"]->ActiveSelf());
}

// ---- weapon and arm pose ----

TEST_F(WeaponViewTest, SetWeaponShowsTheWeaponsModelAndItsArmPose) {
    struct Case {
        WeaponType weapon;
        std::set<std::string> shown;
    };
    const Case cases[] = {
        {WeaponType::Sniper, {"ArmsRifle", "Sniper"}},
        {WeaponType::None, {"ArmsNoWeapon", "None"}},  // a group named None is shown like any other
        {WeaponType::Pistol1, {"ArmsPistol", "Pistol1"}},
        {WeaponType::Pistol2, {"ArmsPistol", "Pistol2"}},
        {WeaponType::Shotgun, {"ArmsRifle", "Shotgun"}},
        {WeaponType::MachineGun, {"ArmsMachineGun", "MachineGun"}},
        {WeaponType::Ak47, {"ArmsMachineGun", "Ak47"}},
        {WeaponType::Uzi, {"ArmsMachineGun", "Uzi"}},
        {WeaponType::M16, {"ArmsMachineGun", "M16"}},
    };
    Body body = MakeBody("Stickman", false, {});
    // Creates the groups, which hides every model, so the first case starts from an empty set.
    rt.Step();
    EXPECT_TRUE(body.Shown().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(MemberName(c.weapon));
        // There is no reset between the cases, so each call must also hide the model and the pose
        // of the case before. The fixture has reset WeaponData and the test does not call its
        // Init, so the poses have to be available without the test's help.
        body.view->SetWeapon(c.weapon);
        EXPECT_EQ(body.Shown(), c.shown);
    }
}

TEST_F(WeaponViewTest, SetWeaponNoneWithoutAGroupNamedNoneShowsNoWeaponAndTheEmptyArms) {
    Body body;
    GameObject* root = rt.CreateObject("Stickman");
    auto* view = root->AddComponent<DuzoriraWeaponsView>();
    view->_armsGroup = MakeController("Arms", root, {std::begin(kArmsNames), std::end(kArmsNames)}, body);
    // This body has no group for None, unlike the ones from MakeBody. M16 is shown first, so the
    // test proves that choosing None hides a visible weapon rather than finding it hidden already.
    view->_weaponsGroup = MakeController("Weapons", root, {"Pistol1", "M16"}, body);
    rt.Step();
    view->SetWeapon(WeaponType::M16);
    view->SetWeapon(WeaponType::None);
    EXPECT_EQ(body.Shown(), std::set<std::string>{"ArmsNoWeapon"});
}

TEST_F(WeaponViewTest, OnlyThePlayersViewFollowsTheWeaponChangedEventAndOnlyWhileEnabled) {
    Body player = MakeBody("Player", true, {});
    Body enemy = MakeBody("Enemy", false, {});
    rt.Step();
    // The weapon is changed on the model, not on a view, so what shows on the player arrived
    // through the event. The enemy has the same groups and differs just in its flag.
    GameModel::SetWeapon(WeaponType::Uzi);
    EXPECT_EQ(player.Shown(), (std::set<std::string>{"ArmsMachineGun", "Uzi"}));
    EXPECT_TRUE(enemy.Shown().empty());

    // While the view is disabled, the change to Pistol2 must not reach it, so it keeps showing Uzi
    // with its machine gun pose.
    player.view->SetEnabled(false);
    GameModel::SetWeapon(WeaponType::Pistol2);
    EXPECT_EQ(player.Shown(), (std::set<std::string>{"ArmsMachineGun", "Uzi"}));

    // Enabling has to subscribe again: the change to Sniper comes afterwards and must show.
    player.view->SetEnabled(true);
    GameModel::SetWeapon(WeaponType::Sniper);
    EXPECT_EQ(player.Shown(), (std::set<std::string>{"ArmsRifle", "Sniper"}));
}

// ---- firing effects ----

TEST_F(WeaponViewTest, AFiringEffectStartsSwitchedOffAndSilent) {
    Body body = MakeBody("Stickman", false, {});
    Arm(body, WeaponType::M16);
    for (const Effect& e : body.effects) {
        EXPECT_TRUE(e.Off());
        EXPECT_EQ(e.firing->Audio(), e.audio);
        EXPECT_FALSE(e.audio->IsPlaying());
    }
    // Each model was active for a frame inside Arm, with a looping source on it, and still no
    // sound may have started.
    EXPECT_EQ(Audio().PlayCount("GunLoop"), 0u);
}

TEST_F(WeaponViewTest, FiringSwitchesTheWeaponsEffectOnAndTheLastOneOff) {
    Body body = MakeBody("Stickman", false, {});
    Arm(body, WeaponType::M16);
    const Effect& pistol = body.effects[0];
    const Effect& m16 = body.effects[1];

    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    EXPECT_TRUE(m16.On());
    EXPECT_TRUE(m16.audio->IsPlaying());
    EXPECT_FLOAT_EQ(m16.audio->Volume(), 0.75f);
    EXPECT_TRUE(pistol.Off());
    EXPECT_EQ(body.view->ActiveFiringEffect(), m16.firing);

    // Pistol1 is started without stopping M16 first; the view turns off the effect it remembers as
    // active before it starts the new one.
    body.view->SetWeaponFiring(true, false, WeaponType::Pistol1);
    EXPECT_TRUE(m16.Off());
    EXPECT_TRUE(pistol.On());

    // A weapon without an effect on this body only stops the last one; it stays the active one.
    body.view->SetWeaponFiring(true, true, WeaponType::Ak47);
    EXPECT_TRUE(pistol.Off());
    EXPECT_TRUE(m16.Off());
    EXPECT_EQ(body.view->ActiveFiringEffect(), pistol.firing);

    // M16 becomes the remembered effect again, so the stop that follows ends it even though the
    // call names Pistol1.
    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    body.view->SetWeaponFiring(false, true, WeaponType::Pistol1);  // the weapon does not matter when off
    EXPECT_TRUE(m16.Off());
}

TEST_F(WeaponViewTest, SeveralEffectsOfOneWeaponAllStartAndOnlyTheLastIsStoppedLater) {
    // Effects 0 and 2 both belong to M16, with the pistol's between them. Starting M16 turns both
    // on, but the view remembers one active effect, and the later match replaces the earlier.
    Body body = MakeBody("Stickman", false, {}, {WeaponType::M16, WeaponType::Pistol1, WeaponType::M16});
    Arm(body, WeaponType::M16);
    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    EXPECT_TRUE(body.effects[0].On());
    EXPECT_TRUE(body.effects[2].On());
    EXPECT_EQ(body.view->ActiveFiringEffect(), body.effects[2].firing);
    body.view->SetWeaponFiring(false, true, WeaponType::M16);
    // Effect 0 is no longer remembered by the view, so the stop passes it by and it keeps firing.
    EXPECT_TRUE(body.effects[0].On());
    EXPECT_TRUE(body.effects[2].Off());
}

TEST_F(WeaponViewTest, SetWeaponLeavesTheFiringEffectsAsTheyAre) {
    Body body = MakeBody("Stickman", false, {});
    Arm(body, WeaponType::M16);
    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    // Hides the M16 model, while the flags of its shells and flash stay on. The checks below read
    // those flags, not whether anything is visible on screen.
    body.view->SetWeapon(WeaponType::Pistol1);
    const Effect& m16 = body.effects[1];
    EXPECT_TRUE(m16.shells->EmissionEnabled());
    EXPECT_TRUE(m16.flash->ActiveSelf());
    EXPECT_TRUE(body.effects[0].Off());
}

TEST_F(WeaponViewTest, BodiesFartherThan150FromTheSoldierKeepTheirEffectsAsTheyAre) {
    struct Case {
        const char* name;
        bool soldier;
        bool zombie;
        float distance;
        bool switched;
    };
    const Case cases[] = {
        {"exactly 150 is switched", true, false, 150, true},
        {"151 is not", true, false, 151, false},
        {"near", true, false, 3, true},
        {"without a soldier every body is switched", false, true, 1000, true},
        {"a zombie-side player does not limit it", false, true, 1000, true},
        {"without any player", false, false, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the player of the case before, so that the first start below runs without one.
        // The runtime is kept, so bodies from earlier cases are still in it.
        GameModel::ResetProcessState();
        Body body = MakeBody("Stickman", false, {c.distance, 0, 0});
        Arm(body, WeaponType::M16);
        const Effect& m16 = body.effects[1];
        body.view->SetWeaponFiring(true, true, WeaponType::M16);  // no player yet: switched on
        ASSERT_TRUE(m16.On());
        // The soldier stands at the origin and the body at x = distance, so x is the distance
        // itself. The soldier appears after the first start because otherwise a body at 151 could
        // not be brought into the firing state.
        if (c.soldier) game_test::MakeSoldierPlayer(rt, {});
        if (c.zombie) game_test::MakeZombiePlayer(rt, {});

        // At 150 the stop goes through and M16 turns off. At 151 the call is ignored, so M16 stays
        // on.
        body.view->SetWeaponFiring(false, true, WeaponType::M16);  // stop
        EXPECT_EQ(m16.Off(), c.switched);
        // At 150 the pistol starts and M16 remains off. At 151 this call is ignored as well, so
        // the pistol stays off and M16 is still firing.
        body.view->SetWeaponFiring(true, true, WeaponType::Pistol1);  // start another
        EXPECT_EQ(body.effects[0].On(), c.switched);
        EXPECT_EQ(m16.On(), !c.switched);
    }
}

TEST_F(WeaponViewTest, NothingIsSwitchedWhileThePauseHoldsTheTimeScaleAtZero) {
    Body body = MakeBody("Stickman", false, {});
    Arm(body, WeaponType::M16);
    const Effect& m16 = body.effects[1];
    // The first half covers a start during the pause, the second half a stop during it. Both
    // requests are dropped, so a burst that was on when the pause began stays on.
    rt.SetTimeScale(0);
    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    EXPECT_TRUE(m16.Off());
    rt.SetTimeScale(1);
    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    rt.SetTimeScale(0);
    body.view->SetWeaponFiring(false, true, WeaponType::M16);
    EXPECT_TRUE(m16.On());
}

TEST_F(WeaponViewTest, StoppingFadesTheLoopToSilenceIn0375SecondsAndTheNextBurstResumesIt) {
    Body body = MakeBody("Stickman", false, {});
    Arm(body, WeaponType::M16);
    engine::AudioSource* sound = body.effects[1].audio;
    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    // A frame passes while firing, to show that the volume falls because of the stop and not
    // merely with time.
    rt.Step();
    EXPECT_FLOAT_EQ(sound->Volume(), 0.75f);  // holds while firing

    body.view->SetWeaponFiring(false, true, WeaponType::M16);
    std::vector<float> volumes;
    // Each frame of 0.125 s takes 0.25 off the volume: 0.75, 0.5, 0.25, 0, so three frames or
    // 0.375 s to silence. The two further frames show that it stays at zero and does not go
    // negative.
    for (int frame = 0; frame < 5; ++frame) {
        rt.Step();
        volumes.push_back(sound->Volume());
        EXPECT_TRUE(sound->IsPlaying());  // silenced, never stopped
    }
    // The volumes are compared exactly, which works because the frame time and each of these steps
    // can be held in binary without rounding.
    EXPECT_EQ(volumes, (std::vector<float>{0.5f, 0.25f, 0.0f, 0.0f, 0.0f}));

    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    EXPECT_FLOAT_EQ(sound->Volume(), 0.75f);
    rt.Step();
    EXPECT_FLOAT_EQ(sound->Volume(), 0.75f);      // the fade no longer runs
    EXPECT_EQ(Audio().PlayCount("GunLoop"), 1u);  // resumed, not restarted
}

TEST_F(WeaponViewTest, ABurstThatResumesMidFadeRestoresTheVolumeAndStopsTheFade) {
    Body body = MakeBody("Stickman", false, {});
    Arm(body, WeaponType::M16);
    engine::AudioSource* sound = body.effects[1].audio;
    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    body.view->SetWeaponFiring(false, true, WeaponType::M16);
    rt.Step();
    EXPECT_FLOAT_EQ(sound->Volume(), 0.5f);
    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    // Two frames are enough to expose a fade that kept running: it would have brought the restored
    // 0.75 down to 0.25.
    rt.Step();
    rt.Step();
    EXPECT_FLOAT_EQ(sound->Volume(), 0.75f);
    EXPECT_EQ(Audio().PlayCount("GunLoop"), 1u);
}

TEST_F(WeaponViewTest, AStoppedSoundStartsAgainOnTheNextBurst) {
    Body body = MakeBody("Stickman", false, {});
    Arm(body, WeaponType::M16);
    engine::AudioSource* sound = body.effects[1].audio;
    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    // The source is stopped directly, without telling the firing effect. The next start must
    // therefore look at whether the sound is playing; one that just restored the volume, as after
    // a fade, would leave it silent.
    sound->Stop();
    body.view->SetWeaponFiring(true, true, WeaponType::M16);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(Audio().PlayCount("GunLoop"), 2u);
}

TEST_F(WeaponViewTest, AnEffectWithoutASoundOrParts) {
    // The effect is used without a view and has neither shells nor a sound source, just a flash.
    GameObject* model = rt.CreateObject("Silent");
    auto* firing = model->AddComponent<WeaponFiring>();
    GameObject* flash = rt.CreateObject("Flash", model);
    firing->_firingEffect = flash;
    // The capture must begin before the step, because the line about the shells is logged while
    // the component is being created.
    engine::LogCapture log;
    rt.Step();  // created: one line for the missing shells
    EXPECT_EQ(log.Count("no _shells"), 1u);
    EXPECT_EQ(firing->Audio(), nullptr);
    firing->SetFiringEnabled(true);
    EXPECT_TRUE(flash->ActiveSelf());
    firing->SetFiringEnabled(false);
    // Runs a frame after the stop, when a fade would be at work, to show that updating without a
    // sound source does no harm.
    rt.Step();
    EXPECT_FALSE(flash->ActiveSelf());
}

}  // namespace
