#include "ui/LevelButton.h"

#include "GameTypes.h"

#include "core/GameModel.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

namespace game {

void LevelButton::OnCreate() {
    int unlocked = GameModel::GetLevelUnlocked();
    engine::Image* image = GetGameObject().GetComponent<engine::Image>();
    if (unlocked < _levelIndex) {
        // The removal lands at the end of the frame; until then the button already refuses clicks.
        if (auto* button = GetGameObject().GetComponent<engine::Button>()) {
            button->SetInteractable(false);
            GetRuntime().Destroy(button);
        }
        if (image) image->SetColor(kLockedColor);
    } else if (unlocked == _levelIndex) {
        if (image) image->SetColor(kCurrentColor);
    }
}

namespace {
const GameType<LevelButton> kLevelButtonType("LevelButton", [](auto& type) {
    type.Field("_levelIndex", &LevelButton::_levelIndex);
});
}  // namespace

}  // namespace game
