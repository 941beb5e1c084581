// Which headset the game runs on. DeviceCheck is the only component that talks to the headset runtime: a
// hundredth of a second after its creation it asks for the product name and, when one comes back, for
// the headset model; IsOculusGo records whether that model is the Oculus Go, and the scene's debug label
// shows the model's name. Every scene that carries one detects again; between detections (and in scenes
// without one) the flag keeps the answer of the last detection of the process, false before any.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Text;
}

namespace game {

class DeviceCheck : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> _debugText;  // shows the model's name

    // Read by the headset-specific visuals; only a detection writes it.
    static inline bool IsOculusGo = false;

    // The model value the headset runtime reports for the Oculus Go.
    static constexpr int kOculusGoModel = 7;
    static constexpr float kDetectDelay = 0.01f;

    // The name the headset runtime's table gives a model value ("Oculus_Go"); "None" for a value it does
    // not list.
    static std::string ModelName(int model);

  protected:
    void OnCreate() override;

  private:
    friend void DescribeType(engine::TypeBuilder<DeviceCheck>& type);

    // A delayed call by name only.
    void DetectHeadset();
};

}  // namespace game
