// The soldier player: the after-frame road (walking, turning, floor), the VR kit's pad and roll input
// under each comfort setting, the 17-ray aim and the hit tick, ammunition and the pistol fall-back, bullet
// marks, settings buttons, grenades, the hurt sound and the death (once, with or without a ragdoll), and
// the small components its body carries.
#include <gtest/gtest.h>

#include "TestAssets.h"

#include <cmath>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "TestTargetEnemy.h"
#include "combat/DuzoriraController.h"
#include "combat/DuzoriraSounds.h"
#include "combat/DuzoriraWeaponsView.h"
#include "combat/ObjectGroup.h"
#include "combat/SetHandsRotation.h"
#include "combat/TeamMaterialSetter.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/GameUIView.h"
#include "ui/GameUIViewLevels.h"
#include "ui/SettingsButtons.h"

using namespace game;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Stand-ins for the in-world settings buttons, which the aim reaches by their registered names. Used
// only while the game itself registers no such types.
class PressRecorder : public engine::Behaviour {
  public:
    // One static list for both derived types, so that presses landing on two components of the
    // same object are kept in the order they arrive. Being static it outlives a test, which is why
    // the fixture's constructor clears it.
    static inline std::vector<std::string> presses;
    // Records the name the type was registered under, not its C++ class name: a
    // ComfortButtonStandIn adds "ComfortSettingButton". Expected lists must therefore use the
    // registered names.
    void OnPress() { presses.push_back(Type()->name); }
};
// Two empty types instead of one with a flag, because each registered name is bound to a C++ type
// of its own and the recorded name comes from that type.
class ComfortButtonStandIn : public PressRecorder {};
class QualityButtonStandIn : public PressRecorder {};

// Filled in while Types() builds the registry and still false before that. Tests can rely on it
// because their fixture has already called Types() for its members.
bool gameHasSettingsButtons = false;

// The registry is built on the first call and shared from then on, so the database and the runtime
// of a fixture are given the same type descriptions.
const engine::Registry& Types() {
    static const engine::Registry reg = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        RegisterGameTypes(r);
        game_test::RegisterCombatTestTypes(r);
        // Has to come after RegisterGameTypes, or the lookup would miss the game's own buttons and
        // their names would be registered a second time. Finding either name is enough to leave
        // both recorders out.
        gameHasSettingsButtons = r.Find("ComfortSettingButton") || r.Find("QualitySettingButton");
        if (!gameHasSettingsButtons) {
            r.Register<ComfortButtonStandIn>("ComfortSettingButton")
                .Method<void>("OnPress", &ComfortButtonStandIn::OnPress);
            r.Register<QualityButtonStandIn>("QualitySettingButton")
                .Method<void>("OnPress", &QualityButtonStandIn::OnPress);
        }
        return r;
    }();
    return reg;
}

constexpr float kDt = 1.0f / 32;  // exact in binary: timers land exactly on their thresholds

engine::RuntimeOptions Frames(float dt) {
    engine::RuntimeOptions o;
    o.frameTime = dt;
    return o;
}

// Degrees about the vertical, from +z toward +x, in (-180, 180].
float Yaw(const GameObject* o) {
    // The sideways part goes first in atan2, which makes +z zero and +x positive: a forward of (1,
    // 0, 0) gives 90. Straight back can come out as 180 or -180 depending on the sign of a tiny x,
    // so a half turn has to be compared by its absolute value.
    Vector3 f = o->GetTransform().Forward();
    return std::atan2(f.x, f.z) * engine::kRadToDeg;
}

// A file-level counter, because the event is subscribed with a plain function that has no access
// to the fixture. It is reset in the fixture's constructor, and again by tests that go through
// several deaths.
int playerDiedCount = 0;
void CountPlayerDied() {
    ++playerDiedCount;
}
int weaponChangedCount = 0;
// Counts announcements and ignores which weapon was announced; the ammunition test uses it to tell
// a weapon handed out from a silent switch.
void CountWeaponChanged(WeaponType) {
    ++weaponChangedCount;
}

// The order ties this list to the fixture's `clips`: MakeSoldier registers clips[i] under
// kAnimationNames[i]. The word "shoot" also matters, since the constructor makes clips with it
// play once and the others loop.
const char* const kAnimationNames[] = {"handgun_combat_shoot", "handgun_combat_run",
                                       "handgun_combat_idle",  "infantry_combat_shoot",
                                       "infantry_combat_run",  "infantry_combat_idle"};

// The player as the template builds it, made in code so each test can leave out or change a part.
struct Soldier {
    // These are plain pointers to objects the runtime owns. Once the root is destroyed and a frame
    // has run, they must not be followed; tests that go on after a death assign a new Soldier or
    // hold engine::ObjectRef instead.
    DuzoriraController* controller = nullptr;
    // Carries the controller, the sounds, the material setter and the "Player" tag. It is the same
    // object as `body` unless MakeSoldier was asked for a child body.
    GameObject* root = nullptr;
    GameObject* body = nullptr;  // the object carrying the character controller
    GameObject* head = nullptr;
    GameObject* gun = nullptr;
    engine::Animation* top = nullptr;
    engine::Animator* arm = nullptr;
    engine::AudioSource* hurtSource = nullptr;
    engine::Renderer* renderer = nullptr;  // coloured by the team
};

class SoldierPlayerTest : public ::testing::Test {
  protected:
    SoldierPlayerTest() : SoldierPlayerTest(kDt) {}
    // The runtime receives the address of `db`, so `db` must be declared before `rt`: members are
    // built in declaration order and destroyed in reverse, which keeps the database alive for as
    // long as the runtime uses it.
    explicit SoldierPlayerTest(float dt) : rt(Types(), &db, Frames(dt)) {
        // The game model and the weapon data are process-wide, so values left by an earlier test,
        // such as team, health or ammunition, would otherwise reach this one.
        GameModel::ResetProcessState();
        WeaponData::ResetProcessState();
        engine::InstallEngineServices(rt);
        // Each clip lasts 0.3 s. The find() test on the next line is true for names without
        // "shoot", so run and idle loop while the two shoot clips end by themselves.
        for (const char* name : kAnimationNames)
            clips.push_back(AddClip(name, 0.3f, std::string(name).find("shoot") == std::string::npos));
        grenadeClip = AddClip("GrenadeArm", 0.8f, false);
        hurtClip = test_assets::AddSound(db, "Hurt", 0.5f);
        // The position in `materials` is the team number: team 2 is expected to show materials[2],
        // which is the asset "Team2".
        for (const char* name : {"Team0", "Team1", "Team2"}) {
            engine::Asset m;
            m.name = name;
            m.kind = engine::AssetKind::Material;
            materials.emplace_back(&db.AddAsset(m));
        }
        // Bare named objects are enough here, as the tests look only at which impact appears,
        // where and how it is turned. An instance of BloodImpact is then found under the name
        // "BloodImpact (Clone)".
        for (const char* name : {"BulletImpact", "BloodImpact", "ZombieBloodImpact"})
            AddTemplate(std::string("Game/") + name, std::string(R"({"name": ")") + name + R"("})");
        playerDiedCount = 0;
        weaponChangedCount = 0;
        PressRecorder::presses.clear();
    }
    // The body runs while `rt` and `db` still exist; they are destroyed after it. The controller's
    // comfort setting is a static of its own and is put back to 0 separately, so that a test that
    // chose another setting does not pass it on.
    ~SoldierPlayerTest() override {
        GameModel::ResetProcessState();
        WeaponData::ResetProcessState();
        DuzoriraController::_comfortSetting = 0;
    }

    engine::ClipRef AddClip(const std::string& name, float length, bool loop) {
        return test_assets::AddClip(db, name, length, loop);
    }
    // Returns void because the ASSERT macros need it. A failed assertion leaves this helper but
    // not the calling test, which carries on with the failure recorded. errors[0] is read only
    // when the list is not empty, as the message is built only on failure.
    void AddTemplate(const std::string& path, const std::string& json) {
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.AddTemplateText(path, json, errors));
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    }

    // The box is 1 high around y = 3.5, so its top is at 4, the height at which MakeSoldier puts
    // the player. It reaches 200 units from the origin along x and z.
    GameObject* Ground() {
        GameObject* ground = rt.CreateObject("Ground");
        ground->GetTransform().SetPosition({0, 3.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->_size = {400, 1, 400};
        return ground;
    }

    // With `bodyOnChild` the character controller sits on a child object, as some scenes have it. The
    // weapon view carries a model for each of `weapons` and the four arm poses.
    Soldier MakeSoldier(bool bodyOnChild = false, const std::vector<std::string>& weapons = {}) {
        // Assembles the parts first and the controller last, then fills in the controller's
        // references. Nothing is stepped here: the caller must run a frame before reading what
        // creation publishes, such as GameModel::player, and must set the team or comfort setting
        // beforehand if creation is to pick it up.
        Soldier s;
        s.root = rt.CreateObject("Player");
        s.root->SetTag("Player");
        s.root->GetTransform().SetPosition({0, 4, 0});
        s.body = bodyOnChild ? rt.CreateObject("Body", s.root) : s.root;
        auto* cc = s.body->AddComponent<engine::CharacterController>();
        cc->_radius = 0.35f;
        cc->_height = 1.3f;  // below where grenades are let go, as in the template
        // Half of the height, so the capsule's lower end sits at the object's origin: with the
        // root at y = 4 the soldier starts on the ground box, neither sunk in nor falling.
        cc->_center = {0, 0.65f, 0};
        // Head and gun point are children of the body, so turning the body turns the view, the
        // walking direction and the aim together. In the child-body layout, turning the root
        // carries them along too.
        s.head = rt.CreateObject("Head", s.body);
        s.head->SetTag("MainCamera");
        s.head->GetTransform().SetLocalPosition({0, 1.7f, 0});
        auto* camera = s.head->AddComponent<engine::Camera>();
        s.gun = rt.CreateObject("GunForward", s.body);
        // With the root at y = 4 the gun point is near 5.35. The aim ray one unit lower, at 4.35,
        // still passes above the ground's top at 4.
        s.gun->GetTransform().SetLocalPosition({0.25f, 1.35f, 0.5f});
        GameObject* front = rt.CreateObject("FrontPoint", s.root);
        GameObject* upper = rt.CreateObject("Upper", s.body);
        s.top = upper->AddComponent<engine::Animation>();
        for (size_t i = 0; i < clips.size(); ++i) s.top->AddClip(clips[i], kAnimationNames[i]);
        GameObject* arm = rt.CreateObject("GrenadeArm", s.body);
        s.arm = arm->AddComponent<engine::Animator>();
        s.arm->AddState(grenadeClip);
        s.renderer = upper->AddComponent<engine::MeshRenderer>();
        auto* setter = s.root->AddComponent<TeamMaterialSetter>();
        setter->_materials = materials;
        setter->_renderers = {s.renderer};
        s.hurtSource = s.root->AddComponent<engine::AudioSource>();
        auto* sounds = s.root->AddComponent<DuzoriraSounds>();
        sounds->_getDamageAudioSource = s.hurtSource;
        sounds->_getDamageClips = {hurtClip};

        // Built switched off, so that its fields are in place when it is enabled, as content has them.
        GameObject* hands = rt.CreateObject("Hands", s.body);
        hands->SetActive(false);
        // Gives every name a carrier object with a child called "Model", and an ObjectGroup on the
        // carrier that lists that child. Visibility is therefore checked on paths like
        // Hands/Weapons/M16/Model. An empty name list yields a group with no entries, which is
        // enough for tests that do not look at weapon models.
        auto group = [&](const char* name, const std::vector<std::string>& names) {
            GameObject* g = rt.CreateObject(name, hands);
            auto* controller = g->AddComponent<ObjectGroupController>();
            for (const std::string& n : names) {
                GameObject* carrier = rt.CreateObject(n, g);
                GameObject* model = rt.CreateObject("Model", carrier);
                auto* og = carrier->AddComponent<ObjectGroup>();
                og->_objects = {model};
                controller->_objects.emplace_back(og);
            }
            return controller;
        };
        auto* view = hands->AddComponent<DuzoriraWeaponsView>();
        view->_weaponsGroup = group("Weapons", weapons);
        view->_armsGroup = group("Arms", {"ArmsNoWeapon", "ArmsMachineGun", "ArmsPistol", "ArmsRifle"});
        view->_isPlayer = true;
        // Switched on after both groups and the player flag are set, so the view finds them when
        // it is enabled.
        hands->SetActive(true);

        s.controller = s.root->AddComponent<DuzoriraController>();
        s.controller->_weaponsView = view;
        s.controller->_characterAnimationTop = s.top;
        s.controller->_grenadeArm = s.arm;
        s.controller->_sounds = sounds;
        s.controller->_camera = camera;
        s.controller->_gunForward = s.gun;
        s.controller->_materialSetter = setter;
        s.controller->_playerFrontPoint = front;
        return s;
    }

    // A standing box target in front of the gun, `offset` from the gun point (its centre), of `size`.
    game_test::TestTargetEnemy* MakeEnemy(const std::string& name, Vector3 at, Vector3 size,
                                          game::BloodType blood = game::BloodType::None) {
        // `at` is a world position for the middle of the box; callers usually get it from Ahead().
        // The "Enemy" tag, the collider and the enemy component all sit on this one object, unlike
        // the hit-zone layout built by hand in the aim test.
        GameObject* o = rt.CreateObject(name);
        o->SetTag("Enemy");
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->_size = size;
        auto* e = o->AddComponent<game_test::TestTargetEnemy>();
        e->BloodType = blood;
        // A single blood point a quarter unit above the centre leaves no choice of point, so a
        // test can compare the impact's position with BloodPoints[0].
        GameObject* point = rt.CreateObject("BloodPoint", o);
        point->GetTransform().SetLocalPosition({0, 0.25f, 0});
        e->BloodPoints = {point};
        return e;
    }
    GameObject* MakeBlock(const std::string& name, Vector3 at, Vector3 size, int layer = 0) {
        GameObject* o = rt.CreateObject(name);
        o->SetLayer(layer);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->_size = size;
        return o;
    }

    size_t CountRoots(const std::string& name) const {
        size_t n = 0;
        // Destruction takes effect later than the call, so objects already marked for it are left
        // out. Children are not counted: a clone parented to something else would not show up
        // here.
        for (GameObject* o : rt.RootObjects()) n += o->Name() == name && !o->IsDestroyPending();
        return n;
    }
    // Applies the same filter as CountRoots but returns the objects. Take the list before the next
    // step if one of them is about to be destroyed.
    std::vector<GameObject*> Roots(const std::string& name) const {
        std::vector<GameObject*> out;
        for (GameObject* o : rt.RootObjects())
            if (o->Name() == name && !o->IsDestroyPending()) out.push_back(o);
        return out;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt.Step();
    }
    engine::Input& In() { return rt.GetInput(); }

    // The folder does not exist on purpose: the database holds just what the fixture and the test
    // add, so results do not depend on shipped assets.
    engine::ContentDatabase db{"/nonexistent", Types()};
    engine::Runtime rt;
    std::vector<engine::ClipRef> clips;
    engine::ClipRef grenadeClip;
    engine::SoundRef hurtClip;
    std::vector<engine::MaterialRef> materials;
};

// ---- creation ----

TEST_F(SoldierPlayerTest, CreationPublishesThePlayerAndColoursItsSide) {
    // Set before the soldier's first frame, since creation is where the side's material is
    // applied. The default team would not tell a working setter from one that uses a fixed entry.
    GameModel::team = 2;
    Ground();
    // Opened before MakeSoldier so that messages from assembling and creating the player are
    // caught too. An empty log means the controller found each part it reports on.
    engine::LogCapture log;
    Soldier s = MakeSoldier();
    rt.Step();
    EXPECT_EQ(GameModel::player.Get(), s.controller);
    EXPECT_EQ(GameModel::playerTransform.Get(), s.root->GetTransform().Find("FrontPoint"));
    EXPECT_EQ(s.controller->Body(), s.root->GetComponent<engine::CharacterController>());
    ASSERT_EQ(s.renderer->SharedMaterial()->Source(), materials[2]);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

TEST_F(SoldierPlayerTest, ABareControllerReportsWhatIsMissingAndKeepsRunning) {
    engine::LogCapture log;
    GameObject* o = rt.CreateObject("Bare");
    auto* c = o->AddComponent<DuzoriraController>();
    rt.Step();
    for (const char* missing : {"character controller", "_camera", "_gunForward", "_characterAnimationTop",
                                "_grenadeArm", "_weaponsView", "_sounds", "_playerFrontPoint"})
        EXPECT_TRUE(log.Contains(std::string("DuzoriraController on Bare: no ") + missing)) << missing;
    // From here on the inputs reach for the parts that are absent: weapon view, gun point, camera,
    // character controller, arm, sounds. The test passes if the frames run through and the player
    // can still die.
    c->AddStartWeapon(WeaponType::Uzi);
    GameModel::grenades = 1;
    In().SetKey(engine::Key::Z, true);
    In().SetAxis("Vertical", 1);
    In().SetAxis("Horizontal", 1);
    In().SetPadTouch(true, {0.9f, 0});
    // 40 frames of 1/32 s make 1.25 s, long enough to get past the one-second wait of the axis
    // walk, so that the walking code runs without a character controller as well.
    Steps(40);
    c->OnGrenade();
    // Below zero, not at zero, because that is what kills. The player reference going empty after
    // the next frame shows that death completes without sounds, view or camera.
    GameModel::health = -1;
    GameModel::RaiseHealthLost(true);
    rt.Step();
    EXPECT_FALSE(GameModel::player);
}

// ---- the after-frame road: walking ----

TEST_F(SoldierPlayerTest, AxisWalkWaitsUntilASecondAfterTheLoad) {
    Ground();
    Soldier s = MakeSoldier();
    In().SetAxis("Vertical", 1);
    // Exactly 1 s is not past the wait.
    for (int frame = 1; frame <= 32; ++frame) {
        rt.Step();
        ASSERT_NEAR(s.root->GetTransform().Position().z, 0, 1e-4) << "frame " << frame;
    }
    // The axis already counts as moving during the wait, although the position has not changed;
    // the wait holds back the displacement and not this flag.
    EXPECT_TRUE(s.controller->IsMoving());
    rt.Step();
    // Walking speed is 10 units per second, so the first frame past the wait moves 10 / 32 =
    // 0.3125 units.
    EXPECT_NEAR(s.root->GetTransform().Position().z, 10 * kDt, 1e-3);
    // Walking follows the head's forward.
    s.controller->OnRotate(90);
    rt.Step();
    EXPECT_NEAR(s.root->GetTransform().Position().x, 10 * kDt, 1e-3);
}

// Separates two walks that can add up in one frame. The pad walk gives 0.4 per frame from the
// start; the axis walk adds 0.3125 later. Frame 33 ends at exactly 33/32 s, which equals the limit
// and does not pass it, so frame 34 is the first to move 0.7125.
TEST_F(SoldierPlayerTest, TouchPadWalksFromTheFirstFrameAndHoldsTheAxisWalkOneFrameLonger) {
    Ground();
    Soldier s = MakeSoldier();
    In().SetPadTouch(true, {0, 0});
    In().SetAxis("Vertical", 1);  // read by the pad walk too, and capped there at 0.4 per event
    float z = 0;
    for (int frame = 1; frame <= 34; ++frame) {
        rt.Step();
        float now = s.root->GetTransform().Position().z;
        // The axis walk waits until the time since load passes 1 s plus the last touch frame time (1/32).
        float expected = 0.4f + (frame >= 34 ? 10 * kDt : 0);
        ASSERT_NEAR(now - z, expected, 1e-3) << "frame " << frame;
        z = now;
    }
}

// The sideways pad position decides whether the forward position is used: at x = 0.65 a y of 1
// walks 0.4, at x = 0.75 the same y walks nothing. Values under the cap go through unchanged, as
// 0.25 does.
TEST_F(SoldierPlayerTest, TouchPadWalkReadsThePadOnlyInsideItsDeadZone) {
    struct Case {
        Vector2 pad;
        float step;
    };
    const std::vector<Case> cases = {
        {{0, 1}, 0.4f},  {{0.65f, 1}, 0.4f}, {{0, 0.25f}, 0.25f}, {{0, -1}, -0.4f},
        {{0.75f, 1}, 0}, {{-0.75f, 1}, 0},  // near the edges the pad turns instead; its y is not used
    };
    Ground();
    Soldier s = MakeSoldier();
    rt.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pad " << c.pad.x << ", " << c.pad.y);
        In().SetPadTouch(true, c.pad);
        float z = s.root->GetTransform().Position().z;
        float yaw = Yaw(s.body);
        rt.Step();
        EXPECT_NEAR(s.root->GetTransform().Position().z - z, c.step, 1e-3);
        // Lifting the finger for a frame makes the next case a new touch, which matters because an
        // edge turn happens once per touch.
        In().SetPadTouch(false);
        rt.Step();
        // Steps are measured along z, so the soldier has to face +z again before the next case;
        // with a heading left over, part of the movement would go into x.
        s.controller->OnRotate(-(Yaw(s.body) - yaw));  // undo any edge turn
    }
}

TEST_F(SoldierPlayerTest, FloorLiftsThePlayerWithinTheSameFrame) {
    struct Case {
        float height;
        float after;
    };
    // Heights below 3.9 are raised to 3.92, while 3.9 itself and greater heights stay. The last
    // case shows that the lift is a jump straight to 3.92 and not a gradual rise: -20 gets there
    // in one frame.
    const std::vector<Case> cases = {{3.5f, 3.92f}, {3.89f, 3.92f}, {3.9f, 3.9f}, {5, 5}, {-20, 3.92f}};
    Soldier s = MakeSoldier();
    s.controller->Body()->SetEnabled(false);  // out of the physics world: no gravity, nothing to stand on
    rt.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        s.root->GetTransform().SetPosition({2, c.height, -1});
        rt.Step();
        Vector3 p = s.root->GetTransform().Position();
        EXPECT_FLOAT_EQ(p.y, c.after);
        EXPECT_FLOAT_EQ(p.x, 2);
        EXPECT_FLOAT_EQ(p.z, -1);
    }
    // In the physics world with nothing below, the frame's fall comes after the lift.
    s.controller->Body()->SetEnabled(true);
    s.root->GetTransform().SetPosition({2, 3.5f, -1});
    rt.Step();
    // The fall in one frame is 9.81 / 32 = 0.307, which leaves 3.613. If the lift ran after the
    // fall, the result would be 3.92 instead.
    EXPECT_NEAR(s.root->GetTransform().Position().y, 3.92f - 9.81f * kDt, 1e-3);
}

// ---- turning ----

TEST_F(SoldierPlayerTest, StickTurnsByComfortSetting) {
    struct Case {
        int comfort;
        float h;
        int frames;
        float yaw;
    };
    // Setting 0 turns in proportion to time and stick. Settings 1 and 2 gather time and then turn
    // by a fixed step, 6.5 or 8 degrees at full stick, and start gathering again. For setting 2,
    // three frames are 0.094 s and do nothing, four are 0.125 s and give 8, eight give 16. Half a
    // stick halves the step of setting 1, as 3.25 shows.
    const std::vector<Case> cases = {
        {0, 1, 8, 8 * 50 * kDt},  // smooth: 50 degrees per second
        {0, -0.5f, 8, -0.5f * 8 * 50 * kDt},
        {1, 1, 2, 0},  // 0.0625 s gathered: not yet
        {1, 1, 3, 6.5f},
        {1, 1, 6, 13},
        {1, -1, 3, -6.5f},
        {1, 0.5f, 3, 3.25f},
        {1, 0.1f, 8, 0},  // inside the stick's dead zone
        {2, 1, 3, 0},
        {2, 1, 4, 8},  // more than 0.1 s gathered
        {2, 1, 8, 16},
        {3, 1, 8, 0},  // no such setting: no stick turning
    };
    Ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "comfort " << c.comfort << ", h " << c.h << ", " << c.frames << " frames");
        // Stored before MakeSoldier because the controller takes the setting at creation and
        // afterwards listens for the change event, which is not raised here.
        GameModel::SetComfortSetting(c.comfort);
        Soldier s = MakeSoldier();
        In().SetAxis("Horizontal", c.h);
        Steps(c.frames);
        EXPECT_NEAR(Yaw(s.body), c.yaw, 1e-3);
        In().SetAxis("Horizontal", 0);
        // A fresh soldier per case starts with no gathered time and a yaw of 0. The step after
        // Destroy lets the old one go before the next one reads the same input.
        rt.Destroy(s.root);
        rt.Step();
    }
}

TEST_F(SoldierPlayerTest, ControllerRollTurnsByComfortSettingEitherWay) {
    struct Case {
        int comfort;
        float roll;  // radians, positive rolled left
        int frames;
        float yaw;
    };
    // Left roll is positive but turns left, which is a negative yaw, hence the opposite signs.
    // Setting 0 scales with the roll: 0.2 x 50 / 32 x 4 is 1.25 degrees. Setting 1 uses fixed
    // steps of 7 once the roll passes 0.18, and setting 2 steps of 60 once it passes 0.26 and more
    // than 0.5 s are gathered; 17 frames are 0.531 s.
    const std::vector<Case> cases = {
        {0, 0.2f, 4, -0.2f * 50 * kDt * 4},
        {0, -0.2f, 4, 0.2f * 50 * kDt * 4},
        {1, 0.2f, 2, 0},
        {1, 0.2f, 3, -7},  // more than 0.075 s gathered
        {1, 0.2f, 6, -14},
        {1, -0.2f, 3, 7},  // a right roll turns right
        {1, 0.15f, 9, 0},  // not past 0.18
        {2, 0.2f, 40, 0},  // not past 0.26
        {2, 0.3f, 16, 0},  // 0.5 s gathered: not yet
        {2, 0.3f, 17, -60},
        {2, -0.3f, 17, 60},
        {7, 0.5f, 40, 0},
    };
    Ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "comfort " << c.comfort << ", roll " << c.roll << ", " << c.frames << " frames");
        GameModel::SetComfortSetting(c.comfort);
        // The case gives radians while Euler takes degrees. Roll is the turn about z, so the other
        // two angles stay 0.
        In().SetControllerOrientation(engine::Quaternion::Euler(0, 0, c.roll * engine::kRadToDeg));
        Soldier s = MakeSoldier();
        Steps(c.frames);
        EXPECT_NEAR(Yaw(s.body), c.yaw, 1e-3);
        In().SetControllerOrientation({});
        rt.Destroy(s.root);
        rt.Step();
    }
}

TEST_F(SoldierPlayerTest, ComfortSettingFollowsSettingsChanged) {
    Ground();
    Soldier s = MakeSoldier();
    rt.Step();
    In().SetAxis("Horizontal", 1);
    // The old setting stays in force: four frames of smooth turning give 6.25 degrees, where
    // setting 2 would have turned by 8.
    GameModel::SetComfortSetting(2);  // stored, but not yet heard
    Steps(4);
    EXPECT_NEAR(Yaw(s.body), 4 * 50 * kDt, 1e-3);
    GameModel::RaiseSettingsChanged();
    float yaw = Yaw(s.body);
    Steps(4);
    // The same four frames now give one step of 8 degrees, measured from the yaw at the moment of
    // the event so that the earlier smooth turn does not count.
    EXPECT_NEAR(Yaw(s.body) - yaw, 8, 1e-3);
}

TEST_F(SoldierPlayerTest, PadEdgeTurnsOncePerTouchWhateverTheComfortSetting) {
    struct Case {
        Vector2 pad;
        float yaw;
    };
    const std::vector<Case> cases = {
        {{0.8f, 0.3f}, 60}, {{0.8f, 0.5f}, 0},       {{0.6f, 0}, 0},
        {{-0.8f, 0}, -60},  {{-0.75f, -0.39f}, -60}, {{0.8f, -0.4f}, 0},  // the edge band is open at 0.4
        {{0.7f, 0}, 0},                                                   // the dead zone is open at 0.7
    };
    Ground();
    // One smooth and one stepped setting with identical expectations: the pad's edge turn must not
    // depend on the choice made for the stick.
    for (int comfort : {0, 2}) {
        GameModel::SetComfortSetting(comfort);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "comfort " << comfort << ", pad " << c.pad.x << ", " << c.pad.y);
            Soldier s = MakeSoldier();
            In().SetPadTouch(true, c.pad);
            // Three frames with the finger held still. A turn repeated per frame would end at 180
            // degrees and not at 60, so the count shows that a touch is used up by its first turn.
            Steps(3);
            EXPECT_NEAR(Yaw(s.body), c.yaw, 1e-3);
            In().SetPadTouch(false);
            rt.Destroy(s.root);
            rt.Step();
        }
    }
}

TEST_F(SoldierPlayerTest, TurnKeyTurnsTheControllerObjectWhileTheStickTurnsTheBody) {
    Ground();
    GameModel::SetComfortSetting(1);
    // Root and body are separate objects here, which is what makes it visible that the key turns
    // one and the stick the other. In the usual layout both turns would add up on the same
    // transform.
    Soldier s = MakeSoldier(/*bodyOnChild=*/true);
    rt.Step();
    In().SetButton("Fire3", true);
    In().SetAxis("Horizontal", 1);
    Steps(3);
    // The absolute value is needed because a half turn may be reported as either 180 or -180.
    EXPECT_NEAR(std::fabs(Yaw(s.root)), 180, 1e-3);
    // Read as a local angle so that the root's half turn does not enter into it: 6.5 degrees is
    // one step of setting 1, reached after three frames.
    EXPECT_NEAR(s.body->GetTransform().LocalEulerAngles().y, 6.5f, 1e-3);
}

TEST_F(SoldierPlayerTest, DragTurnsByTheLeftTouchOrElseTheMouse) {
    Ground();
    Soldier s = MakeSoldier();
    const float width = static_cast<float>(engine::Screen::Width());
    In().SetMousePosition({0.25f * width, 100});
    rt.Step();
    // Marks where the drag starts, with the mouse at a quarter of the width. Moving by 0.05 of the
    // width turns 20 degrees, so a full width would be 400.
    s.controller->OnBeginPressLR();
    In().SetMousePosition({0.3f * width, 100});
    rt.Step();
    EXPECT_NEAR(Yaw(s.root), 20, 1e-2);
    // A touch on the left half wins over the mouse; one on the right half does not count.
    In().SetTouches({{0, {0.8f * width, 10}}, {1, {0.2f * width, 10}}});
    rt.Step();
    // The left touch at 0.2 lies 0.05 of the width to the left of the starting point, which gives
    // -20 in all. Had the right touch at 0.8 been used, the turn would have been far larger and
    // the other way.
    EXPECT_NEAR(Yaw(s.root), -20, 1e-2);
    // After the end of the press the touches go away and the mouse is still at 0.3. If the drag
    // were still active, that position would bring the yaw back to +20.
    s.controller->OnEndPressLR();
    In().SetTouches({});
    rt.Step();
    EXPECT_NEAR(Yaw(s.root), -20, 1e-2);
}

// ---- firing ----

class SoldierFiringTest : public SoldierPlayerTest {
  protected:
    // Runs before each test body and leaves an unarmed soldier who has already been created; tests
    // choose the weapon themselves through Give.
    void SetUp() override {
        Ground();
        s = MakeSoldier();
        Steps(2);  // settled on the ground
        // Taken once and used by Ahead(), so it holds only while the soldier stands in place and
        // faces +z. A test that turns the soldier must work from the gun's current transform
        // instead.
        gunPoint = s.gun->GetTransform().Position();
    }
    // A point `up` whole units above (or below) the gun point, `ahead` units in front of it.
    Vector3 Ahead(float ahead, float up) const { return gunPoint + Vector3{0, up, ahead}; }
    // Goes through the controller and not the model, so that the weapon view, the ammunition and
    // the display are brought up to date as well.
    void Give(WeaponType weapon) { s.controller->AddStartWeapon(weapon); }
    // The key stays down until ReleaseFire. Weapons that stop by themselves need a release and a
    // step before another press counts as new.
    void HoldFire() { In().SetKey(engine::Key::Z, true); }
    void ReleaseFire() { In().SetKey(engine::Key::Z, false); }

    Soldier s;
    Vector3 gunPoint;
};

TEST_F(SoldierFiringTest, WithoutAWeaponTheTriggerDoesNothing) {
    // Placed straight in the line of fire, so that the lack of damage can only come from having no
    // weapon and not from a poor aim.
    auto* enemy = MakeEnemy("Target", Ahead(10, 0), {1, 1, 1});
    HoldFire();
    Steps(8);
    EXPECT_FALSE(s.controller->IsShooting());
    EXPECT_EQ(enemy->Count("OnGetDamage(True)"), 0u);
}

// Eight frames after the key goes down, the three single-shot weapons have ended their shot
// although the key is still held, while the M16 and the Uzi go on until the release.
TEST_F(SoldierFiringTest, SingleShotWeaponsStopThemselvesAfterAFifthOfASecond) {
    struct Case {
        WeaponType weapon;
        bool stillShooting;
    };
    const std::vector<Case> cases = {{WeaponType::Pistol1, false},
                                     {WeaponType::Pistol2, false},
                                     {WeaponType::Shotgun, false},
                                     {WeaponType::M16, true},
                                     {WeaponType::Uzi, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(MemberName(c.weapon));
        Give(c.weapon);
        HoldFire();
        rt.Step();
        EXPECT_TRUE(s.controller->IsShooting());
        EXPECT_TRUE(s.top->IsPlaying("infantry_combat_shoot") || s.top->IsPlaying("handgun_combat_shoot"));
        Steps(7);  // 0.25 s after the press
        EXPECT_EQ(s.controller->IsShooting(), c.stillShooting);
        ReleaseFire();
        rt.Step();
        EXPECT_FALSE(s.controller->IsShooting());
    }
}

TEST_F(SoldierFiringTest, TickDamageFollowsTheFrameTimeNotTheTickInterval) {
    struct Case {
        float dt;
        int frames;  // one second
        size_t ticks;
    };
    // At most one tick per frame, and only once more than 0.05 s have passed since the last one.
    const std::vector<Case> cases = {
        {1.0f / 32, 32, 16}, {1.0f / 16, 16, 16}, {1.0f / 64, 64, 16}, {0.25f, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        rt.SetFrameTime(c.dt);
        auto* enemy = MakeEnemy("Target", Ahead(10, 0), {1, 1, 1});
        // High enough to outlast a second of fire, so that the damage of the whole run can be read
        // from what is left.
        enemy->SetHealth(10);
        Give(WeaponType::M16);
        HoldFire();
        Steps(c.frames);
        ReleaseFire();
        rt.Step();
        EXPECT_EQ(enemy->Count("OnGetDamage(True)"), c.ticks);
        // Damage is scaled by the length of the frame the tick falls in. With the same 16 ticks,
        // 1/16 s frames deal twice the damage of 1/32 s frames. A change that scales by the tick
        // interval would break this table.
        const float perTick = WeaponData::damage[WeaponType::M16] * 0.5f * c.dt;
        EXPECT_NEAR(enemy->Health(), 10 - static_cast<float>(c.ticks) * perTick, 1e-4);
        rt.Destroy(&enemy->GetGameObject());
        rt.Step();
    }
}

TEST_F(SoldierFiringTest, AFreshPressTicksInTheSameFrame) {
    auto* enemy = MakeEnemy("Target", Ahead(10, 0), {1, 1, 1});
    Give(WeaponType::M16);
    HoldFire();
    rt.Step();  // the last tick was at 0, more than 0.05 s ago
    EXPECT_EQ(enemy->Count("OnGetDamage(True)"), 1u);
    // The time of the tick is the scene time of the frame it ran in, and the next tick is measured
    // from there.
    EXPECT_FLOAT_EQ(s.controller->LastHitTime(), rt.TimeSinceSceneLoad());
}

// The aim: 17 horizontal rays at whole-unit heights from 9 below to 7 above the gun point, lowest first.
TEST_F(SoldierFiringTest, AimFanFindsTheFirstEnemyOnTheLowestRay) {
    // Positions are relative to the gun point. `up` and `height` decide which whole-unit rays meet
    // the box: up 0.5 with height 2 covers -0.5 to 1.5 and so meets rays 0 and 1.
    struct Thing {
        const char* name;
        const char*
            kind;  // "enemy", "disabled", "block", "sensor", "hitzone", "tagged" (Enemy tag, no enemy)
        float ahead;
        float up;      // centre height over the gun point
        float height;  // size along the vertical
    };
    struct Case {
        const char* what;
        std::vector<Thing> things;
        const char* hit;  // the enemy damaged, or "" for none
    };
    // The sizes are chosen against the ray heights. "Between" spans 0.2 to 0.8 and "Above" 7.35 to
    // 7.85, so no ray meets them. The wall in front of "Tall" spans -0.5 to 0.5 and stops ray 0,
    // but ray 1 passes over it. "Off" is met at -1 before "On" at 2 and ends the scan, whereas the
    // tag without an enemy at -1 does not.
    const std::vector<Case> cases = {
        {"the lowest ray wins over a nearer enemy higher up",
         {{"High", "enemy", 10, 5, 0.5f}, {"Low", "enemy", 20, -6, 0.5f}},
         "Low"},
        {"the lowest ray is 9 below", {{"Deep", "enemy", 10, -9, 0.5f}}, "Deep"},
        {"the highest ray is 7 above", {{"Top", "enemy", 10, 7, 0.5f}}, "Top"},
        {"above the fan", {{"Above", "enemy", 10, 7.6f, 0.5f}}, ""},
        {"between two ray heights", {{"Between", "enemy", 10, 0.5f, 0.6f}}, ""},
        {"a nearer object hides the enemy from its rays",
         {{"Wall", "block", 5, 0, 1}, {"Hidden", "enemy", 10, 0, 1}},
         ""},
        {"a nearer object hides only the rays it stops",
         {{"Wall", "block", 5, 0, 1}, {"Tall", "enemy", 10, 0.5f, 2}},
         "Tall"},
        {"a sensor on layer 2 hides nothing",
         {{"Sensor", "sensor", 5, 0, 3}, {"Behind", "enemy", 10, 0, 1}},
         "Behind"},
        {"a disabled enemy ends the scan with none",
         {{"Off", "disabled", 10, -1, 0.5f}, {"On", "enemy", 10, 2, 0.5f}},
         ""},
        {"a hit zone stands for the enemy above it", {{"Zoned", "hitzone", 10, 0, 1}}, "Zoned"},
        {"an Enemy tag without an enemy lets the scan go on",
         {{"Dummy", "tagged", 10, -1, 0.5f}, {"Real", "enemy", 10, 1, 0.5f}},
         "Real"},
    };
    Give(WeaponType::M16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> made;
        // Holds just the objects with an enemy component, by name, so the check below covers the
        // ones that must stay unharmed as well as the expected one.
        std::vector<std::pair<std::string, game_test::TestTargetEnemy*>> enemies;
        for (const Thing& t : c.things) {
            const std::string kind = t.kind;
            const Vector3 at = Ahead(t.ahead, t.up);
            const Vector3 size{1, t.height, 0.5f};
            if (kind == "enemy" || kind == "disabled") {
                auto* e = MakeEnemy(t.name, at, size);
                if (kind == "disabled") e->SetEnabled(false);
                enemies.emplace_back(t.name, e);
                made.push_back(&e->GetGameObject());
            } else if (kind == "hitzone") {
                GameObject* o = rt.CreateObject(t.name);
                // The enemy itself is placed 5 units higher and has neither collider nor tag.
                // Damage can only reach it through the tagged zone, by looking up from the child
                // that was hit.
                o->GetTransform().SetPosition(at + Vector3{0, 5, 0});
                auto* e = o->AddComponent<game_test::TestTargetEnemy>();
                GameObject* zone = MakeBlock("Zone", at, size);
                zone->GetTransform().SetParent(o);
                zone->SetTag("EnemyHitZone");
                enemies.emplace_back(t.name, e);
                made.push_back(o);
            } else {
                // Layer 2 and the trigger flag go together for a sensor; a plain block or a tagged
                // dummy stays on layer 0 and is solid for the rays.
                GameObject* o = MakeBlock(t.name, at, size, kind == "sensor" ? 2 : 0);
                if (kind == "sensor") o->GetComponent<engine::BoxCollider>()->_isTrigger = true;
                if (kind == "tagged") o->SetTag("Enemy");
                made.push_back(o);
            }
        }
        HoldFire();
        rt.Step();  // one tick
        ReleaseFire();
        rt.Step();
        for (auto& [name, enemy] : enemies)
            EXPECT_EQ(enemy->Count("OnGetDamage(True)"), name == c.hit ? 1u : 0u) << name;
        for (GameObject* o : made) rt.Destroy(o);
        // Together with the release frame this makes 0.125 s, more than the 0.05 s a new tick
        // needs, so the next case's first frame fires. It also lets the destroyed objects leave
        // the physics world.
        Steps(3);  // past the tick interval
    }
}

TEST_F(SoldierFiringTest, EnemyHitsShowTheImpactOfTheirBloodAtABloodPoint) {
    struct Case {
        game::BloodType blood;
        const char* impact;
    };
    const std::vector<Case> cases = {{game::BloodType::RedBlood, "BloodImpact (Clone)"},
                                     {game::BloodType::ZombieBlood, "ZombieBloodImpact (Clone)"},
                                     {game::BloodType::None, "BulletImpact (Clone)"}};
    Give(WeaponType::M16);
    // Turned away from the world axes so that the rotation check means something: an impact left
    // unrotated would match a soldier facing +z by accident.
    s.controller->OnRotate(30);
    rt.Step();
    const Vector3 gun = s.gun->GetTransform().Position();
    // Built from the gun's present forward because gunPoint and Ahead() still describe the heading
    // before the turn.
    const Vector3 ahead = gun + s.gun->GetTransform().Forward() * 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.impact);
        auto* enemy = MakeEnemy("Target", ahead, {1, 1, 1}, c.blood);
        HoldFire();
        rt.Step();
        ReleaseFire();
        std::vector<GameObject*> impacts = Roots(c.impact);
        ASSERT_EQ(impacts.size(), 1u);
        const Vector3 point = enemy->BloodPoints[0]->GetTransform().Position();
        EXPECT_NEAR(engine::Distance(impacts[0]->GetTransform().Position(), point), 0, 1e-4);
        EXPECT_NEAR(engine::Angle(impacts[0]->GetTransform().Rotation(), s.root->GetTransform().Rotation()),
                    0, 1e-2);
        // The sum over the three kinds must be 1, which rules out a blood impact appearing
        // together with the ordinary bullet mark.
        EXPECT_EQ(CountRoots("BulletImpact (Clone)") + CountRoots("BloodImpact (Clone)") +
                      CountRoots("ZombieBloodImpact (Clone)"),
                  1u);
        rt.Destroy(&enemy->GetGameObject());
        for (GameObject* o : impacts) rt.Destroy(o);
        Steps(3);
    }
}

// The wall is 1 high around the gun's height, so ray 0 meets it. Marks depend on both layer and
// tag: layer 5 takes one, layers 10 and 2 do not, and a settings button takes none even on layer
// 0.
TEST_F(SoldierFiringTest, BulletMarksOnSceneryButNotOnLayersTenAndTwoNorOnButtons) {
    struct Case {
        int layer;
        const char* tag;
        size_t marks;
    };
    const std::vector<Case> cases = {{0, "Untagged", 1},
                                     {5, "Untagged", 1},
                                     {10, "Untagged", 0},
                                     {2, "Untagged", 0},
                                     {0, "VRComfortButton", 0}};
    Give(WeaponType::M16);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << ", " << c.tag);
        GameObject* wall = MakeBlock("Wall", Ahead(10, 0), {4, 1, 0.5f}, c.layer);
        wall->SetTag(c.tag);
        HoldFire();
        rt.Step();
        ReleaseFire();
        std::vector<GameObject*> marks = Roots("BulletImpact (Clone)");
        ASSERT_EQ(marks.size(), c.marks);
        if (!marks.empty()) {
            // On the wall's face, turned back toward the shooter.
            EXPECT_NEAR(marks[0]->GetTransform().Position().z, Ahead(10, 0).z - 0.25f, 0.05f);
            EXPECT_NEAR(marks[0]->GetTransform().Forward().z, -1, 1e-3);
        }
        rt.Destroy(wall);
        for (GameObject* o : marks) rt.Destroy(o);
        Steps(3);
    }
    // Nothing within 400 units: no mark.
    GameObject* far = MakeBlock("Far", Ahead(401, 0), {4, 1, 0.5f});
    HoldFire();
    rt.Step();
    EXPECT_EQ(CountRoots("BulletImpact (Clone)"), 0u);
    rt.Destroy(far);
}

TEST_F(SoldierFiringTest, ShootingASettingsButtonPressesItsButtonsOnEveryTick) {
    // Where the game registers its own button types, the recorders are not in the registry and
    // cannot be added, so the test is skipped. The next test has the opposite condition, and one
    // of the two runs.
    if (gameHasSettingsButtons) GTEST_SKIP() << "the game's own settings buttons are tested with them";
    GameObject* button = MakeBlock("Button", Ahead(10, 0), {1, 1, 0.2f});
    button->SetTag("VRComfortButton");
    // Added in the reverse of the expected order: the presses arrive as comfort, then quality,
    // which shows that the order comes from the shooter and not from the object's component list.
    button->AddComponent<QualityButtonStandIn>();
    button->AddComponent<ComfortButtonStandIn>();
    Give(WeaponType::M16);
    HoldFire();
    Steps(4);  // ticks in frames 1 and 3
    EXPECT_EQ(PressRecorder::presses,
              (std::vector<std::string>{"ComfortSettingButton", "QualitySettingButton",
                                        "ComfortSettingButton", "QualitySettingButton"}));
    // An enemy in sight takes the tick instead.
    MakeEnemy("Target", Ahead(5, 2), {1, 1, 1});  // the lowest ray with an enemy wins
    // The enemy's box covers heights 1.5 to 2.5 and leaves the ray to the button free. An empty
    // list after two more ticks therefore means that having a target takes precedence, not that
    // the button was hidden.
    PressRecorder::presses.clear();
    Steps(4);
    EXPECT_TRUE(PressRecorder::presses.empty());
}

TEST_F(SoldierFiringTest, HoldingFireOnTheHubButtonsSelectsComfortAndTogglesQualityOncePerSecond) {
    if (!gameHasSettingsButtons) GTEST_SKIP() << "stand-ins in place of the game's settings buttons";
    GameObject* button = MakeBlock("Button", Ahead(10, 0), {1, 1, 0.2f});
    button->SetTag("VRComfortButton");
    button->AddComponent<ComfortSettingButton>()->_index = 2;
    button->AddComponent<QualitySettingButton>();
    Give(WeaponType::M16);
    HoldFire();
    std::vector<float> toggles;
    bool antiAliasing = GameModel::IsAntiAliasing();
    // 2.5 s leave room for two toggles, each more than a second after the previous one or after
    // the load; a third would need more than 3 s. The comfort button is pressed on the same ticks,
    // but repeating its choice changes nothing.
    while (rt.TimeSinceSceneLoad() < 2.5f) {
        Steps(1);
        if (GameModel::IsAntiAliasing() == antiAliasing) continue;
        antiAliasing = !antiAliasing;
        toggles.push_back(rt.TimeSinceSceneLoad());
    }
    EXPECT_EQ(GameModel::GetComfortSetting(), 2);
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_GT(toggles[0], 1.0f);
    EXPECT_GT(toggles[1] - toggles[0], 1.0f);
}

// ---- ammunition ----

class SoldierAmmoTest : public SoldierFiringTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp, whose settling frames already use it. The display must
        // likewise exist before the base class creates the soldier, or the soldier would find none
        // to take.
        rt.SetFrameTime(0.125f);  // exact in binary: 7 x 0.125 = 0.875 per frame
        // The arena display comes first: the player takes its single instance at creation.
        GameObject* display = rt.CreateObject("Display");
        ammoBar = rt.CreateObject("AmmoBar", display);
        display->AddComponent<GameUIView>()->_ammoBar = ammoBar->AddComponent<engine::Slider>();
        SoldierFiringTest::SetUp();
    }
    // Looks below the current soldier and answers false both for a hidden model and for one that
    // was not built. A check that something is hidden is only meaningful if MakeSoldier was given
    // that name.
    bool Shown(const std::string& path) const {
        GameObject* o = s.root->GetTransform().Find(path);
        return o && o->ActiveInHierarchy();
    }

    GameObject* ammoBar = nullptr;
};

TEST_F(SoldierAmmoTest, M16FallsBackToTheStoredPistolAfterAbout57Seconds) {
    GameModel::SetActivePistol(WeaponType::Pistol2);
    // The soldier from SetUp has no weapon models, so he is replaced by one who carries both
    // models this test follows. The step between completes the destruction before the new player
    // registers himself.
    rt.Destroy(s.root);
    rt.Step();
    s = MakeSoldier(false, {"M16", "Pistol2"});
    rt.Step();
    ASSERT_FALSE(ammoBar->ActiveSelf());

    GameModel::SubscribeWeaponChanged(WeaponEvent::Function(&CountWeaponChanged));
    s.controller->TryAddStartWeapon();
    rt.Step();
    ASSERT_EQ(GameModel::ammo, 400);
    EXPECT_TRUE(Shown("Hands/Weapons/M16/Model"));
    EXPECT_TRUE(ammoBar->ActiveSelf());
    HoldFire();
    int frames = 0;
    // The frame limit only keeps a failure from looping forever; the expected end is well below
    // it.
    while (GameModel::currentWeapon == WeaponType::M16 && frames < 1000) {
        rt.Step();
        ++frames;
    }
    // 400 / 0.875 = 457.1: below zero in frame 458, at 57.25 s of firing.
    EXPECT_EQ(frames, 458);
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::Pistol2);
    // Frame 457 has spent 399.875 and leaves 0.125, still not below zero. Frame 458 takes another
    // 0.875 and ends at -0.75. The remainder is not reset by the fall-back.
    EXPECT_FLOAT_EQ(GameModel::ammo, -0.75f);
    EXPECT_TRUE(s.controller->IsShooting());
    EXPECT_TRUE(Shown("Hands/Weapons/Pistol2/Model"));
    EXPECT_FALSE(Shown("Hands/Weapons/M16/Model"));
    EXPECT_TRUE(Shown("Hands/Arms/ArmsPistol/Model"));
    EXPECT_FALSE(ammoBar->ActiveSelf());
    EXPECT_EQ(weaponChangedCount, 1);  // only the start weapon's; the fall-back is silent
    // Firing goes on with the pistol, and the pistol spends nothing.
    Steps(8);
    EXPECT_FLOAT_EQ(GameModel::ammo, -0.75f);
}

// The Sniper starts with 0, so its first frame goes to -0.875 and triggers the fall-back at once.
// Spending and switching come before the tick within a frame; the other order would deal the
// Sniper's damage here.
TEST_F(SoldierAmmoTest, SniperFallsBackInItsFirstFrameBeforeThatFramesTick) {
    auto* enemy = MakeEnemy("Target", Ahead(10, 0), {1, 1, 1});
    Give(WeaponType::Sniper);
    ASSERT_EQ(GameModel::ammo, 0);
    HoldFire();
    rt.Step();
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::Pistol1);
    EXPECT_FLOAT_EQ(GameModel::ammo, -0.875f);
    // The tick of that frame already deals the pistol's damage, not the Sniper's 0.
    EXPECT_FLOAT_EQ(enemy->Health(), 1 - WeaponData::damage[WeaponType::Pistol1] * 0.5f * 0.125f);
}

// The level mode's soldier is a copy of the shared template, which its scene cannot hand the level display:
// he takes the scene's own, whose ammunition bar then goes with the fall-back as the arena's does.
TEST_F(SoldierAmmoTest, WithoutALevelDisplaySetTheSoldierTakesTheScenesOne) {
    GameObject* display = rt.CreateObject("LevelDisplay");
    GameObject* bar = rt.CreateObject("LevelAmmoBar", display);
    auto* levels = display->AddComponent<GameUIViewLevels>();
    levels->_ammoBar = bar->AddComponent<engine::Slider>();
    // The existing soldier was created before the level display was there, and the display is
    // picked up at creation, so a new soldier has to be made.
    rt.Destroy(s.root);
    rt.Step();
    s = MakeSoldier();
    rt.Step();
    EXPECT_EQ(s.controller->_gameViewLevels.Get(), levels);
    Give(WeaponType::Sniper);
    // Checked without a step in between: handing out the weapon shows the bar immediately.
    EXPECT_TRUE(bar->ActiveSelf());
    HoldFire();
    rt.Step();
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::Pistol1);
    EXPECT_FALSE(bar->ActiveSelf());
}

TEST_F(SoldierAmmoTest, PistolsNeverSpendAmmunition) {
    struct Case {
        WeaponType weapon;
        float after;
    };
    // A shot lasts until its stop 0.2 s after the press: two frames of 0.125 s here.
    const std::vector<Case> cases = {
        {WeaponType::Pistol1, 5}, {WeaponType::Pistol2, 5}, {WeaponType::Shotgun, 5 - 2 * 0.875f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(MemberName(c.weapon));
        // Weapon and ammunition are written directly into the model instead of through Give, so
        // that each case starts from exactly 5.
        GameModel::currentWeapon = c.weapon;
        GameModel::ammo = 5;
        HoldFire();
        Steps(6);
        ReleaseFire();
        // The shotgun ends at 5 - 1.75 = 3.25. The key is held for six frames, yet four of them
        // come after the shot has stopped by itself and cost nothing.
        rt.Step();
        EXPECT_FLOAT_EQ(GameModel::ammo, c.after);
    }
}

// ---- grenades ----

TEST_F(SoldierFiringTest, GrenadeIsThrownOnlyWhenThePlayerHoldsOne) {
    AddTemplate(
        "Game/Grenade",
        R"({"name": "Grenade", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "_radius": 0.1}]})");
    // Asking for a grenade with none in hand must leave no trace: no object, no arm movement, and
    // a count that stays at 0 instead of going negative.
    s.controller->OnGrenade();
    rt.Step();
    EXPECT_EQ(CountRoots("Grenade (Clone)"), 0u);
    EXPECT_EQ(GameModel::grenades, 0);
    EXPECT_EQ(s.arm->CurrentStateName(), "");

    GameModel::grenades = 2;
    s.controller->OnRotate(90);  // thrown the way the player faces
    rt.Step();
    const Vector3 from = s.root->GetTransform().Position();
    s.controller->OnGrenade();
    std::vector<GameObject*> grenades = Roots("Grenade (Clone)");
    ASSERT_EQ(grenades.size(), 1u);
    // Measured before a frame has run, so physics has not moved the grenade yet. The release point
    // at 1.5 is above the capsule's top at 1.3 even with the grenade's radius of 0.1 taken off,
    // which keeps it from hitting the thrower.
    EXPECT_NEAR(engine::Distance(grenades[0]->GetTransform().Position(), from + Vector3{0, 1.5f, 0}), 0,
                1e-4);
    EXPECT_EQ(GameModel::grenades, 1);
    rt.Step();
    EXPECT_EQ(s.arm->CurrentStateName(), "GrenadeArm");
    Vector3 velocity = grenades[0]->GetComponent<engine::Rigidbody>()->Velocity();
    // A yaw of 90 degrees faces +x, so the speed has to appear in x, with nothing in z. A throw
    // along the world's forward would fail both checks.
    EXPECT_GT(velocity.x, 10);
    EXPECT_NEAR(velocity.z, 0, 1e-3);
}

TEST_F(SoldierFiringTest, GrenadeWithoutARigidBodyIsDroppedNotThrown) {
    AddTemplate("Game/Grenade", R"({"name": "Grenade"})");
    GameModel::grenades = 1;
    engine::LogCapture log;
    // The missing rigid body costs only the speed: the grenade is still created and deducted and
    // the arm still moves, and the log names the template to correct.
    s.controller->OnGrenade();
    rt.Step();
    EXPECT_EQ(CountRoots("Grenade (Clone)"), 1u);
    EXPECT_EQ(GameModel::grenades, 0);
    EXPECT_EQ(s.arm->CurrentStateName(), "GrenadeArm");
    EXPECT_TRUE(log.Contains("Game/Grenade has no rigid body"));
}

// ---- damage and death ----

class SoldierDamageTest : public SoldierFiringTest {
  protected:
    void SetUp() override {
        SoldierFiringTest::SetUp();
        // Subscribed after the base SetUp, which first builds the soldier. The counter it feeds
        // starts at 0 from the fixture's constructor.
        GameModel::SubscribePlayerDied(PlainEvent::Function(&CountPlayerDied));
    }
    // Puts the template's JSON together from pieces. With the setter, the ragdoll gets a
    // TeamMaterialSetter pointing at the renderer of its child "Body"; without it, the same
    // ragdoll exists but cannot be coloured.
    void AddRagdoll(bool withSetter) {
        const std::string setter =
            R"(, {"type": "TeamMaterialSetter", "_materials": ["Team0", "Team1", "Team2"],
                                          "_renderers": ["Body"]})";
        AddTemplate("Game/Ragdoll",
                    R"({"name": "Ragdoll", "components": [{"type": "Rigidbody"})" +
                        (withSetter ? setter : std::string()) +
                        R"(], "children": [{"name": "Body", "components": [{"type": "MeshRenderer"}]}]})");
    }
    // Plays since the start of the test or the last ClearPlayed, counted by the name of the clip.
    size_t HurtPlays() const { return rt.GetService<engine::AudioService>()->PlayCount("Hurt"); }
};

TEST_F(SoldierDamageTest, OnlyHealthBelowZeroKillsAndOnlyHitsHurt) {
    struct Case {
        float health;
        bool hit;
        bool dies;
    };
    // The two columns are independent: health decides about death, the flag about the cry. Exactly
    // 0 survives in both forms, and a drain to -0.001 kills silently.
    const std::vector<Case> cases = {{0.5f, true, false},  {0, true, false},  {-0.001f, true, true},
                                     {0.5f, false, false}, {0, false, false}, {-0.001f, false, true}};
    AddRagdoll(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "health " << c.health << (c.hit ? ", hit" : ", drain"));
        engine::LogCapture log;
        // Logs, plays and the death counter start fresh in each case, since the fixture itself is
        // shared by all of them.
        rt.GetService<engine::AudioService>()->ClearPlayed();
        playerDiedCount = 0;
        GameModel::health = c.health;
        GameModel::RaiseHealthLost(c.hit);
        rt.Step();
        EXPECT_EQ(HurtPlays(), c.hit ? 1u : 0u);
        EXPECT_EQ(static_cast<bool>(GameModel::player), !c.dies);
        EXPECT_EQ(log.Count("Died"), c.dies ? 1u : 0u);
        EXPECT_EQ(playerDiedCount, c.dies ? 1 : 0);
        if (c.dies) {
            // Death leaves the ragdoll and the detached head with its camera in the scene. They
            // are removed together with the soldier's remains so that the next case starts with
            // one player and one camera.
            for (GameObject* o : rt.RootObjects())
                if (o->Name() != "Ground") rt.Destroy(o);
            rt.Step();
            s = MakeSoldier();
            Steps(2);
        } else {
            // 20 frames are 0.625 s, longer than the 0.5 s clip. A cry still playing would
            // suppress the next case's and make its count 0.
            Steps(20);  // the hurt clip ends
        }
    }
}

TEST_F(SoldierDamageTest, DeathLeavesAColouredRagdollAndTheViewInPlace) {
    AddRagdoll(true);
    // Set after the soldier was created, so the ragdoll's colour must come from the team at the
    // time of death.
    GameModel::team = 2;
    s.controller->OnRotate(40);
    rt.Step();
    const Vector3 at = s.root->GetTransform().Position();
    const engine::Quaternion facing = s.root->GetTransform().Rotation();
    const Vector3 view = s.head->GetTransform().Position();
    // References that turn empty when their object is destroyed. The plain pointers in `s` could
    // not be tested after the step that removes the root.
    engine::ObjectRef root = s.root;
    engine::ObjectRef head = s.head;
    GameModel::health = -0.5f;
    GameModel::RaiseHealthLost(true);
    // The ragdoll appears during the event itself, while the root goes away with the next step;
    // the head must be detached before that or it would be destroyed with its parent.
    std::vector<GameObject*> ragdolls = Roots("Ragdoll (Clone)");
    ASSERT_EQ(ragdolls.size(), 1u);
    EXPECT_NEAR(engine::Distance(ragdolls[0]->GetTransform().Position(), at), 0, 1e-4);
    EXPECT_NEAR(engine::Angle(ragdolls[0]->GetTransform().Rotation(), facing), 0, 1e-2);
    EXPECT_EQ(ragdolls[0]
                  ->GetTransform()
                  .Find("Body")
                  ->GetComponent<engine::Renderer>()
                  ->SharedMaterial()
                  ->Source(),
              materials[2]);
    rt.Step();
    EXPECT_FALSE(root);
    ASSERT_TRUE(head);
    // With no parent left, the head has to keep its world position, so that the player's view does
    // not jump at the moment of death.
    EXPECT_EQ(head->GetTransform().Parent(), nullptr);
    EXPECT_NEAR(engine::Distance(head->GetTransform().Position(), view), 0, 1e-4);
    EXPECT_FALSE(GameModel::player);
}

TEST_F(SoldierDamageTest, DeathRunsOnceWhenLossesArriveBeforeTheDestruction) {
    AddRagdoll(true);
    engine::LogCapture log;
    GameModel::health = -1;
    GameModel::RaiseHealthLost(true);
    // More losses reach the controller while its destruction is still pending. The death must be
    // remembered, otherwise each of them would add a log line, an event and a ragdoll.
    GameModel::RaiseHealthLost(false);
    GameModel::DamagePlayer(0.5f);
    rt.Step();
    EXPECT_EQ(log.Count("Died"), 1u);
    EXPECT_EQ(playerDiedCount, 1);
    EXPECT_EQ(CountRoots("Ragdoll (Clone)"), 1u);
}

TEST_F(SoldierDamageTest, DeathWithoutAUsableRagdollStillEndsThePlayer) {
    // The order matters, as a template stays in the database once added: the pass without one has
    // to come first.
    for (bool templatePresent : {false, true}) {
        SCOPED_TRACE(templatePresent ? "ragdoll without a material setter" : "no ragdoll template");
        if (templatePresent) AddRagdoll(false);
        engine::LogCapture log;
        playerDiedCount = 0;
        GameModel::health = -1;
        GameModel::RaiseHealthLost(true);
        rt.Step();
        EXPECT_EQ(log.Count("Died"), 1u);
        EXPECT_EQ(playerDiedCount, 1);
        EXPECT_FALSE(GameModel::player);
        EXPECT_EQ(CountRoots("Ragdoll (Clone)"), templatePresent ? 1u : 0u);
        // Each pass expects its own message: the template's path when nothing could be created,
        // the missing component when the ragdoll is there but stays uncoloured.
        EXPECT_TRUE(log.Contains(templatePresent ? "no TeamMaterialSetter" : "Game/Ragdoll"));
        s = MakeSoldier();
        Steps(2);
    }
}

TEST_F(SoldierDamageTest, DevelopmentRunsCannotDie) {
    AddRagdoll(true);
    // Protects from death alone. The hit is still processed, as the single cry below shows, and
    // health stays below zero.
    rt.App().SetDevelopmentRun(true);
    GameModel::health = -1;
    GameModel::RaiseHealthLost(true);
    rt.Step();
    EXPECT_TRUE(GameModel::player);
    EXPECT_EQ(playerDiedCount, 0);
    EXPECT_EQ(HurtPlays(), 1u);
}

TEST_F(SoldierDamageTest, ADisabledPlayerHearsNoDamage) {
    AddRagdoll(true);
    // A disabled controller takes no part in the health event at all, so there is no cry either,
    // in contrast to the development run above.
    s.controller->SetEnabled(false);
    GameModel::health = -1;
    GameModel::RaiseHealthLost(true);
    rt.Step();
    EXPECT_EQ(playerDiedCount, 0);
    EXPECT_EQ(HurtPlays(), 0u);
}

// ---- the body's small components ----

TEST_F(SoldierPlayerTest, HurtSoundWaitsForTheLastCryToEnd) {
    Soldier s = MakeSoldier();
    auto* sounds = s.root->GetComponent<DuzoriraSounds>();
    rt.Step();
    sounds->PlayGetDamage();
    sounds->PlayGetDamage();
    EXPECT_EQ(rt.GetService<engine::AudioService>()->PlayCount("Hurt"), 1u);
    // 17 frames are 0.531 s. The second call above came while the clip was playing and was
    // dropped, not queued, so the count stood at 1 until the next request.
    Steps(17);  // past the clip's 0.5 s
    sounds->PlayGetDamage();
    EXPECT_EQ(rt.GetService<engine::AudioService>()->PlayCount("Hurt"), 2u);
}

TEST_F(SoldierPlayerTest, ShotSoundsAreObjectsOnlyForTheSingleShotWeapons) {
    struct Case {
        WeaponType weapon;
        const char* sound;  // "" for none
    };
    const std::vector<Case> cases = {{WeaponType::Pistol1, "Pistol (Clone)"},
                                     {WeaponType::Pistol2, "Pistol (Clone)"},
                                     {WeaponType::Shotgun, "Shotgun (Clone)"},
                                     {WeaponType::M16, ""},
                                     {WeaponType::Sniper, ""}};
    AddTemplate("Sounds/Pistol", R"({"name": "Pistol"})");
    AddTemplate("Sounds/Shotgun", R"({"name": "Shotgun"})");
    GameObject* o = rt.CreateObject("Stickman");
    o->GetTransform().SetPosition({3, 1, 2});
    auto* sounds = o->AddComponent<DuzoriraSounds>();
    for (const Case& c : cases) {
        SCOPED_TRACE(MemberName(c.weapon));
        // Counting objects in the whole runtime also catches a sound object created under an
        // unexpected name for a weapon that should have none.
        size_t before = rt.ObjectCount();
        sounds->PlaySound(c.weapon);
        // Reading the first character tells an empty name from a real one: it is the terminating
        // zero for the weapons without a sound object.
        ASSERT_EQ(rt.ObjectCount() - before, *c.sound ? 1u : 0u);
        if (*c.sound) {
            std::vector<GameObject*> made = Roots(c.sound);
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0]->GetTransform().Position(), (Vector3{3, 1, 2}));
            rt.Destroy(made[0]);
            rt.Step();
        }
    }
}

TEST_F(SoldierPlayerTest, TeamMaterialSetterColoursEveryRendererOrReportsAMissingTeam) {
    GameObject* o = rt.CreateObject("Stickman");
    auto* setter = o->AddComponent<TeamMaterialSetter>();
    std::vector<engine::Renderer*> renderers;
    for (const char* part : {"Torso", "Arms"}) {
        auto* r = rt.CreateObject(part, o)->AddComponent<engine::MeshRenderer>();
        renderers.push_back(r);
        setter->_renderers.emplace_back(r);
    }
    setter->_materials = materials;
    setter->SetTeam(2);
    for (engine::Renderer* r : renderers) EXPECT_EQ(r->SharedMaterial()->Source(), materials[2]);
    engine::LogCapture log;
    // Three materials allow teams 0 to 2, so 3 is just past the end and -1 just before the start.
    // Both are reported, and the renderers keep the colour they had.
    setter->SetTeam(3);
    setter->SetTeam(-1);
    EXPECT_EQ(log.Count("no material for team"), 2u);
    for (engine::Renderer* r : renderers) EXPECT_EQ(r->SharedMaterial()->Source(), materials[2]);
}

TEST_F(SoldierPlayerTest, HandsFollowOnlyTheTargetsYaw) {
    GameObject* head = rt.CreateObject("Head");
    head->GetTransform().SetEulerAngles({30, 70, 10});
    GameObject* hands = rt.CreateObject("Hands");
    // A pitch of its own shows what must survive: the hands keep their 5 degrees and take only the
    // 70 from the head, not its 30 or 10.
    hands->GetTransform().SetEulerAngles({5, 0, 0});
    hands->AddComponent<SetHandsRotation>()->_target = head;
    rt.Step();
    Vector3 e = hands->GetTransform().EulerAngles();
    EXPECT_NEAR(e.x, 5, 1e-3);
    EXPECT_NEAR(e.y, 70, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
}

}  // namespace

namespace {

// The shipped player in the shooting range: the template's wiring as the controller relies on it.
class SoldierTemplateTest : public ::testing::Test {
  protected:
    // Uses the real content folder, unlike the tests above, and fills the database after the
    // runtime has been given its address but before a scene is loaded. A failed assertion here
    // makes the framework skip the test body.
    void SetUp() override {
        GameModel::ResetProcessState();
        WeaponData::ResetProcessState();
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        engine::InstallEngineServices(rt);
    }
    void TearDown() override {
        GameModel::ResetProcessState();
        WeaponData::ResetProcessState();
    }
    // False for a path that does not exist as well as for an inactive object, so a renamed part
    // shows up in the checks that expect something to be visible.
    bool Active(const std::string& path) const {
        GameObject* o = rt.FindByPath(path);
        return o && o->ActiveInHierarchy();
    }

    engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
    engine::Runtime rt{Types(), &db, Frames(1.0f / 72)};
};

TEST_F(SoldierTemplateTest, TheShippedPlayerIsWiredForWalkingFiringThrowingAndDying) {
    engine::LogCapture log;
    // One long pass through a single loaded scene: references first, then the start weapon,
    // firing, a grenade and finally death. The order is needed, since later stages use the weapon
    // handed out earlier and nothing can follow the death.
    ASSERT_TRUE(rt.LoadSceneNow("TestRange"));
    rt.Step();
    DuzoriraController* player = GameModel::player.Get();
    ASSERT_NE(player, nullptr);
    GameObject& body = player->GetGameObject();
    EXPECT_EQ(body.Name(), "Player");
    EXPECT_EQ(body.Tag(), "Player");  // enemies aim at the controller's own object
    EXPECT_EQ(player->Body(), body.GetComponent<engine::CharacterController>());
    ASSERT_NE(engine::Camera::Main(), nullptr);
    EXPECT_EQ(engine::Camera::Main(), player->_camera.Get());
    EXPECT_EQ(GameModel::playerTransform.Get(), rt.FindByPath("Player/FrontPoint"));

    engine::Animation* top = player->_characterAnimationTop.Get();
    ASSERT_NE(top, nullptr);
    for (WeaponType weapon : {WeaponType::None, WeaponType::M16}) {
        const WeaponAnimationNames& names = player->WeaponsAnimationDictionary.Get(weapon);
        for (const std::string* name : {&names.shootAnimation, &names.runAnimation, &names.idleAnimation})
            EXPECT_TRUE(top->HasClip(*name)) << *name;
        // Stops here if the clip is missing, because the next line reads its loop flag through the
        // reference.
        ASSERT_TRUE(top->GetClip(names.shootAnimation));
        EXPECT_FALSE(top->GetClip(names.shootAnimation)->loop) << "shots play once";
    }
    ASSERT_NE(player->_grenadeArm.Get(), nullptr);
    EXPECT_TRUE(player->_grenadeArm->HasState("GrenadeArm"));

    player->TryAddStartWeapon();
    rt.Step();
    // Exactly one of the eight models may show. The comparison with the name covers both
    // directions: M16 must be visible, the other seven hidden.
    for (const char* weapon : {"Pistol1", "Pistol2", "MachineGun", "Sniper", "Shotgun", "Ak47", "Uzi", "M16"})
        EXPECT_EQ(Active(std::string("Player/Hands/Weapons/") + weapon + "/Model"),
                  std::string(weapon) == "M16")
            << weapon;
    for (const char* arms : {"ArmsNoWeapon", "ArmsRifle", "ArmsMachineGun", "ArmsPistol"})
        EXPECT_EQ(Active(std::string("Player/Hands/Arms/") + arms + "/Model"),
                  std::string(arms) == "ArmsMachineGun")
            << arms;
    ASSERT_TRUE(GameUIView::Instance);
    EXPECT_TRUE(GameUIView::Instance->_ammoBar &&
                GameUIView::Instance->_ammoBar->GetGameObject().ActiveInHierarchy());

    rt.GetInput().SetKey(engine::Key::Z, true);
    rt.Run(3);
    EXPECT_TRUE(Active("Player/Hands/Weapons/M16/Model/MuzzleFlash"));
    rt.GetInput().SetKey(engine::Key::Z, false);
    rt.Run(2);
    EXPECT_FALSE(Active("Player/Hands/Weapons/M16/Model/MuzzleFlash"));

    GameModel::grenades = 1;
    const Vector3 from = body.GetTransform().Position();
    player->OnGrenade();
    rt.Run(10);
    GameObject* grenade = rt.Find("Grenade (Clone)");
    ASSERT_NE(grenade, nullptr);
    // Ten frames of 1/72 s are about 0.14 s, so covering more than one unit takes an average of
    // over 7.2 units per second, which a merely dropped grenade would not reach.
    EXPECT_GT(grenade->GetTransform().Position().z, from.z + 1) << "thrown forward, clear of the thrower";

    GameModel::health = -1;
    GameModel::RaiseHealthLost(true);
    rt.Step();
    EXPECT_FALSE(GameModel::player);
    EXPECT_NE(rt.Find("Ragdoll (Clone)"), nullptr);
    EXPECT_EQ(log.Count("Died"), 1u);
    // Goes through what the whole run logged, from loading the scene to the death, so that a
    // wiring error fails the test even if no check above touched the part concerned.
    for (const std::string& line : log.Lines()) {
        // The shipped ragdoll's colouring is its own template's business.
        if (line.find("no TeamMaterialSetter") == std::string::npos) {
            EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        }
    }
}

}  // namespace
