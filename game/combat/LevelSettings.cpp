/*
 * Applies a level's fog style and answers its trigger volumes. ApplyLevelSettings::Init looks up
 * the level's LevelSettings and hands its style to SetLighting, which turns it into a Look and
 * writes that to the camera and the global render settings. The triggers are independent of this:
 * each filters its collider through IsPlayer and then calls the game model or reloads the scene.
 */
#include "combat/LevelSettings.h"

#include "GameTypes.h"

#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace game {

namespace {

constexpr const char* kLevelSettingsType = "LevelSettings";

// Reads the tag of the collider's own object, so a collider on an untagged child of the player
// does not count.
bool IsPlayer(const engine::Collider& other) {
    return other.GetGameObject().CompareTag("Player");
}

// A new style needs a case here. A value without one falls through to null, on which SetLighting
// returns before it touches the camera or the fog.
const ApplyLevelSettings::Look* LookOf(LightingStyle style) {
    switch (style) {
        case LightingStyle::Default:
            return &ApplyLevelSettings::kDefaultLook;
        case LightingStyle::FogFar:
            return &ApplyLevelSettings::kFogFarLook;
        case LightingStyle::FogMedium:
            return &ApplyLevelSettings::kFogMediumLook;
    }
    return nullptr;
}

}  // namespace

// ---- ApplyLevelSettings ----

void ApplyLevelSettings::Init() {
    LevelSettings* settings = GetRuntime().FindComponent<LevelSettings>();
    engine::Log::Line("settings = " +
                      (settings ? settings->Name() + " (" + kLevelSettingsType + ")" : std::string()));
    SetLighting(settings ? settings->LightingStyle : LightingStyle::Default);
}

void ApplyLevelSettings::SetLighting(LightingStyle style) {
    engine::Log::Line("SetLighting = " + MemberName(style));
    const Look* look = LookOf(style);
    if (!look) return;
    // A missing camera costs only the view distance; the fog below is still set.
    if (engine::Camera* camera = _camera.Get())
        camera->SetFarClip(look->farClip);
    else
        engine::Log::Error("ApplyLevelSettings on " + Name() + ": no _camera to set the view distance of");
    engine::RenderSettings& render = engine::RenderSettings::Current();
    // Written for every known style, so Default also turns off fog that an earlier style left on.
    render.fog = look->fog;
    if (!look->fog) return;  // the mode and distances stay as they were
    render.fogMode = engine::FogMode::Linear;
    // In both fog looks the fog ends before the far clip, at 170 or 100 against 200, so geometry
    // is fully fogged before the camera cuts it off.
    render.fogStart = look->fogStart;
    render.fogEnd = look->fogEnd;
}

// ---- the trigger volumes ----

void GameFinishTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    engine::Log::Line("GameFinishTrigger " + Name() + ": the player reached the finish");
    GameModel::RaiseLevelFinished();
}

void GameHealthDecreaseTrigger::OnTriggerEnter(engine::Collider& other) {
    Harm(other);
}

void GameHealthDecreaseTrigger::OnTriggerStay(engine::Collider& other) {
    Harm(other);
}

// Passing the step length makes the harm a rate: steps of 0.02 seconds add up to 1 for each second
// spent inside.
void GameHealthDecreaseTrigger::Harm(const engine::Collider& other) {
    // Inside a physics step the frame time reads as the step length.
    if (IsPlayer(other)) GameModel::DamagePlayer(GetRuntime().DeltaTime());
}

void GameRestartTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    engine::Runtime& rt = GetRuntime();
    rt.LoadScene(rt.CurrentSceneName());
}

namespace {
// The type name is a shared constant because Init also prints it in its log line.
const GameType<LevelSettings> kLevelSettingsTypeReg(kLevelSettingsType, [](auto& type) {
    type.Field("LightingStyle", &LevelSettings::LightingStyle);
});

const GameType<ApplyLevelSettings> kApplyLevelSettingsType("ApplyLevelSettings", [](auto& type) {
    type.Field("_camera", &ApplyLevelSettings::_camera).Method("Init", &ApplyLevelSettings::Init);
});

const GameType<GameFinishTrigger> kGameFinishTriggerType("GameFinishTrigger");
const GameType<GameHealthDecreaseTrigger> kGameHealthDecreaseTriggerType("GameHealthDecreaseTrigger");
const GameType<GameRestartTrigger> kGameRestartTriggerType("GameRestartTrigger");
}  // namespace

}  // namespace game
