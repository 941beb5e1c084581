// The tutorial as the player walks it: spoken lessons that play once, the M16 handed over at the shooting
// lesson, the dummies woken by their volumes, shot and killed without paying anything, the finish door that
// stores the finished tutorial and opens the hub, and the back key that returns to the consent scene.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestAssets.h"
#include "combat/DuzoriraController.h"
#include "combat/TrainingEnemy.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "core/SceneNames.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "flow/Tutorial.h"
#include "ui/LoadingScreens.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

engine::RuntimeOptions Frames() {
    engine::RuntimeOptions o;
    o.frameTime = 1.0f / 50;
    return o;
}

std::vector<std::pair<std::string, std::string>> StoredEntries(engine::Runtime& rt) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : rt.Settings().All()) out.emplace_back(e.key, e.value);
    return out;
}

class TutorialTest : public ::testing::Test {
  protected:
    TutorialTest() {
        GameModel::ResetProcessState();
        BlackLoading::Instance.Reset();
        std::vector<engine::ContentError> errors;
        // The scenes the tutorial leaves for, reduced to a marker each.
        for (const char* scene : {scenes::kPrivacyPolicy, scenes::kMainMenu})
            EXPECT_TRUE(db.AddSceneText(scene, R"({ "objects": [ { "name": "Marker" } ] })", errors));
        EXPECT_TRUE(errors.empty());
        engine::InstallEngineServices(rt);
    }
    ~TutorialTest() override {
        GameModel::ResetProcessState();
        BlackLoading::Instance.Reset();
    }

    // A trigger volume two units wide at `x` carrying a T.
    template <class T>
    T* Volume(const std::string& name, float x) {
        GameObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition({x, 0, 0});
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->_isTrigger = true;
        box->_size = {2, 2, 2};
        return o->AddComponent<T>();
    }
    // A sound source on `owner` with its own clip, so each line's plays can be counted.
    engine::AudioSource* Line(GameObject& owner, const std::string& clip) {
        auto* source = owner.AddComponent<engine::AudioSource>();
        source->SetClip(test_assets::AddSound(db, clip, 1.0f));
        return source;
    }
    // A body far from every volume; Walk puts it somewhere and runs a frame.
    GameObject* Body(const std::string& tag) {
        GameObject* o = rt.CreateObject("Body " + tag);
        o->SetTag(tag);
        o->GetTransform().SetPosition({0, 50, 0});
        o->AddComponent<engine::BoxCollider>()->_size = {0.5f, 0.5f, 0.5f};
        return o;
    }
    void Walk(GameObject* body, float x) {
        body->GetTransform().SetPosition({x, 0, 0});
        rt.Step();
    }
    void RunFor(float seconds) {
        double end = rt.ScaledTime() + seconds;
        while (rt.ScaledTime() < end) rt.Step();
    }
    size_t Plays(const std::string& clip) { return rt.GetService<engine::AudioService>()->PlayCount(clip); }
    engine::Input& In() { return rt.GetInput(); }

    engine::ContentDatabase db{std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none",
                               game_test::GameTypes()};
    engine::Runtime rt{game_test::GameTypes(), &db, Frames()};
};

// ---- the lessons ----

TEST_F(TutorialTest, EachLessonSpeaksOnceWhateverEntersItAndHoweverOften) {
    auto* first = Volume<TutorialExcellent>("Lesson Walk", 0);
    first->_audio = Line(first->GetGameObject(), "Walk");
    auto* second = Volume<TutorialExcellent>("Lesson Excellent", 10);
    second->_audio = Line(second->GetGameObject(), "Excellent");
    auto* shoot = Volume<TutorialShootTrigger>("Lesson Shoot", 20);
    shoot->_audio = Line(shoot->GetGameObject(), "Shoot");
    rt.Step();

    // An untagged body sets each lesson off as the player would; coming back, and the player's own body
    // arriving later, replays nothing.
    GameObject* crate = Body("Untagged");
    GameObject* player = Body("Player");
    for (GameObject* body : {crate, player}) {
        for (float x : {0.0f, 5.0f, 10.0f, 15.0f, 20.0f, 15.0f, 10.0f, 5.0f, 0.0f}) Walk(body, x);
        Walk(body, 50);
        for (const char* clip : {"Walk", "Excellent", "Shoot"}) EXPECT_EQ(Plays(clip), 1u) << clip;
    }
    // A scene binding the lesson directly finds it spent too.
    first->PlayTutorial();
    shoot->PlayTutorial();
    EXPECT_EQ(Plays("Walk"), 1u);
    EXPECT_EQ(Plays("Shoot"), 1u);
}

TEST_F(TutorialTest, ShootingLessonHandsOverTheM16ATenthOfASecondLaterAndOnlyOnce) {
    // The controller's object is kept inactive: only its weapon hand-over is under test.
    GameObject* soldier = rt.CreateObject("Soldier");
    soldier->SetActive(false);
    auto* controller = soldier->AddComponent<DuzoriraController>();
    GameModel::currentWeapon = WeaponType::Pistol1;

    auto* shoot = Volume<TutorialShootTrigger>("Lesson Shoot", 0);
    shoot->_duzorira = controller;
    shoot->_audio = Line(shoot->GetGameObject(), "Shoot");
    GameObject* player = Body("Player");
    rt.Step();

    Walk(player, 0);
    EXPECT_TRUE(WeaponData::IsInitialized());
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::Pistol1);
    RunFor(0.06f);
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::Pistol1);
    RunFor(0.06f);
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::M16);

    // Spent: walking back in after switching weapons keeps the switch.
    GameModel::currentWeapon = WeaponType::Pistol1;
    Walk(player, 50);
    Walk(player, 0);
    RunFor(0.5f);
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::Pistol1);
}

// ---- the dummies ----

class TrainingDummyTest : public TutorialTest {
  protected:
    // A dummy with its animator and hit box, and the volume at `x` that wakes it, after one frame.
    void Build(float x) {
        GameObject* o = rt.CreateObject("Dummy");
        o->GetTransform().SetPosition({x, 0, 5});
        o->SetTag("Enemy");
        animator = o->AddComponent<engine::Animator>();
        if (clips.empty())
            for (const char* state : {"Idle", "Start", "Death"})
                clips.push_back(test_assets::AddClip(db, state, 1.0f, false));
        for (const auto& clip : clips) animator->AddState(clip);
        animator->SetDefaultState("Idle");
        hitBox = o->AddComponent<engine::BoxCollider>();
        dummy = o->AddComponent<TrainingEnemy>();
        dummy->_animator = animator;
        dummy->_colliderHit = hitBox;
        trigger = Volume<TrainingEnemyActivateTrigger>("Wake Dummy", x);
        trigger->enemy = dummy;
        trigger->_colliderHit = hitBox;
        rt.Step();
    }
    void Wake(float x) {
        Walk(Body("Untagged"), x);
        ASSERT_TRUE(dummy->IsActiveAndEnabled());
    }

    std::vector<engine::ClipRef> clips;
    engine::Animator* animator = nullptr;
    engine::BoxCollider* hitBox = nullptr;
    TrainingEnemy* dummy = nullptr;
    TrainingEnemyActivateTrigger* trigger = nullptr;
};

TEST_F(TrainingDummyTest, SleepsUntilAnyBodyEntersItsVolumeWhichWakesItOnce) {
    Build(10);
    engine::ObjectRef volumeRef = &trigger->GetGameObject();
    // Asleep: the player's aim skips a disabled enemy, and the hit box is off.
    EXPECT_FALSE(dummy->IsActiveAndEnabled());
    EXPECT_FALSE(hitBox->Enabled());
    RunFor(1.0f);
    EXPECT_FALSE(dummy->IsActiveAndEnabled());

    Wake(10);
    EXPECT_TRUE(hitBox->Enabled());
    EXPECT_TRUE(animator->IsInState("Start"));
    EXPECT_FLOAT_EQ(dummy->Health(), TrainingEnemy::kHealth);
    EXPECT_FALSE(volumeRef.Get()) << "the volume goes once it has fired";
    // A dummy is not one of the match's enemies.
    EXPECT_FALSE(GameModel::enemies && !GameModel::enemies->empty());
}

TEST_F(TrainingDummyTest, DiesOnlyBelowZeroPlaysItsDeathAndPaysNothing) {
    struct Case {
        const char* name;
        std::vector<float> hits;  // all in one frame
        bool dies;
    };
    const Case cases[] = {
        {"exactly its health at once", {0.2f}, false},
        {"exactly its health in two hits", {0.1f, 0.1f}, false},
        {"a hair more", {0.2f, 0.0001f}, true},
        {"one big hit", {0.5f}, true},
        {"more hits in the frame of death", {0.5f, 0.5f, 0.5f}, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10;
        Build(x);
        Wake(x);
        auto before = StoredEntries(rt);
        engine::ObjectRef body = &dummy->GetGameObject();
        engine::Ref<TrainingEnemy> ref = dummy;
        for (float h : c.hits) dummy->GetDamage(h, true);
        rt.Step();
        ASSERT_TRUE(body.Get()) << "the object stays with its animation";
        EXPECT_EQ(!ref.Get(), c.dies) << "only the dummy component goes";
        EXPECT_EQ(animator->IsInState("Death"), c.dies);
        EXPECT_EQ(hitBox->Enabled(), !c.dies);
        EXPECT_EQ(StoredEntries(rt), before) << "no experience, kills or coins";
        EXPECT_FALSE(GameModel::enemies && !GameModel::enemies->empty());
    }
}

// ---- leaving the tutorial ----

TEST_F(TutorialTest, FinishDoorStoresTheTutorialAsDoneAndOpensTheHub) {
    GameObject* cover = rt.CreateObject("Cover");
    GameObject* black = rt.CreateObject("Black", cover);
    cover->AddComponent<BlackLoading>()->_black = black;
    auto* door = Volume<TutorialFinishDoor>("Finish Door", 0);
    rt.Step();
    ASSERT_FALSE(black->ActiveSelf());

    // Bound directly, the door covers the view at once and the hub loads at the frame's end.
    door->OnEnterDoor();
    EXPECT_TRUE(black->ActiveSelf());
    EXPECT_TRUE(GameModel::IsTutorialFinished());
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), scenes::kMainMenu);
    EXPECT_FALSE(GameModel::backToPolicy);
}

struct DoorCase {
    const char* name;
    bool byContact;
    float timeScale;
};

class FinishDoorTest : public TutorialTest, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(FinishDoorTest, WorksForAnyBodyWithoutACoverAndNeverOpensTheHubPaused) {
    auto* door = Volume<TutorialFinishDoor>("Finish Door", 0);
    GameObject* crate = Body("Untagged");
    rt.Step();
    ASSERT_FALSE(GameModel::IsTutorialFinished());
    rt.SetTimeScale(GetParam().timeScale);
    if (GetParam().byContact) {
        Walk(crate, 0);
    } else {
        door->OnEnterDoor();
        rt.Step();
    }
    EXPECT_TRUE(GameModel::IsTutorialFinished());
    EXPECT_EQ(rt.CurrentSceneName(), scenes::kMainMenu);
    EXPECT_EQ(rt.TimeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Doors, FinishDoorTest,
                         ::testing::Values(DoorCase{"WalkedInto", true, 1},
                                           DoorCase{"BoundWhilePaused", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, BackKeyReturnsToConsentWithoutFinishingTheTutorial) {
    GameObject* o = rt.CreateObject("Tutorial");
    o->AddComponent<TutorialMainController>();
    RunFor(0.5f);
    EXPECT_FALSE(GameModel::backToPolicy) << "nothing happens without the key";
    EXPECT_EQ(rt.CurrentSceneName(), "");

    In().SetKey(engine::Key::Escape, true);
    rt.Step();
    EXPECT_TRUE(GameModel::backToPolicy);
    EXPECT_EQ(rt.CurrentSceneName(), scenes::kPrivacyPolicy);
    EXPECT_FALSE(GameModel::IsTutorialFinished());
    EXPECT_TRUE(StoredEntries(rt).empty());
}

// Required references left empty cost one line each and skip only their own step: the lesson is still
// spent, the volume still goes, the door still leaves.
TEST_F(TutorialTest, MissingReferencesSkipOnlyTheirStep) {
    engine::LogCapture log;
    auto* silent = Volume<TutorialExcellent>("Silent Lesson", 0);
    auto* unarmed = Volume<TutorialShootTrigger>("Unarmed Lesson", 5);
    auto* empty = Volume<TrainingEnemyActivateTrigger>("Empty Wake", 10);
    engine::ObjectRef emptyRef = &empty->GetGameObject();
    GameObject* lone = rt.CreateObject("Lone Dummy");
    auto* dummy = lone->AddComponent<TrainingEnemy>();
    rt.Step();
    EXPECT_TRUE(log.Contains("TrainingEnemyActivateTrigger on Empty Wake: no enemy to wake"));

    GameModel::currentWeapon = WeaponType::Pistol1;
    for (float x : {0.0f, 5.0f, 10.0f}) Walk(Body("Untagged"), x);
    RunFor(0.2f);
    EXPECT_EQ(log.Count("TutorialExcellent on Silent Lesson: no _audio to play"), 1u);
    EXPECT_EQ(log.Count("TutorialShootTrigger on Unarmed Lesson: no _audio to play"), 1u);
    EXPECT_EQ(log.Count("TutorialShootTrigger on Unarmed Lesson: no _duzorira to arm"), 1u);
    EXPECT_EQ(GameModel::currentWeapon, WeaponType::Pistol1);
    EXPECT_FALSE(emptyRef.Get());
    silent->PlayTutorial();
    unarmed->PlayTutorial();
    RunFor(0.2f);
    EXPECT_EQ(log.Count("no _audio to play"), 2u) << "spent even when silent";

    engine::Ref<TrainingEnemy> dummyRef = dummy;
    dummy->OnActivate();
    dummy->GetDamage(1, true);
    rt.Step();
    EXPECT_FALSE(dummyRef.Get());
    EXPECT_TRUE(lone->ActiveSelf());
    EXPECT_TRUE(log.Contains("TrainingEnemy on Lone Dummy: no _animator to play \"Death\""));
}

}  // namespace
