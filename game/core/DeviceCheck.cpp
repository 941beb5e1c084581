/*
 * Turns the product name and model value reported by the headset runtime into the IsOculusGo flag
 * and a label text, through one delayed call set up at creation.
 */
#include "core/DeviceCheck.h"

#include "GameTypes.h"

#include "engine/Application.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

namespace game {

std::string DeviceCheck::ModelName(int model) {
    for (const auto& [name, value] : engine::Application::HeadsetModels())
        if (value == model) return name;
    return "None";
}

void DeviceCheck::OnCreate() {
    Invoke(&DeviceCheck::DetectHeadset, kDetectDelay);
}

void DeviceCheck::DetectHeadset() {
    engine::Application& app = GetRuntime().App();
    // A runtime without a product name (a desktop build) is no headset: the last answer stands.
    if (app.HeadsetProductName().empty()) return;
    // Set before the label is looked at, so a scene without a _debugText still records the answer.
    IsOculusGo = app.HeadsetModelValue() == kOculusGoModel;
    if (engine::Text* text = _debugText.Get()) text->SetText(ModelName(app.HeadsetModelValue()));
}

void DescribeType(engine::TypeBuilder<DeviceCheck>& type) {
    // DetectHeadset is private; it can be named here because DescribeType is a friend of the
    // class.
    type.Field("_debugText", &DeviceCheck::_debugText).Method("DetectHeadset", &DeviceCheck::DetectHeadset);
}

namespace {
const GameType<DeviceCheck> kDeviceCheckType("DeviceCheck", &DescribeType);
}  // namespace

}  // namespace game
