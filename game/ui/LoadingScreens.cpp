/*
 * Covers the view around scene changes: one cover stays hidden until it is switched on, directly
 * or through the shared Instance, and the other fades its image frame by frame and then destroys
 * its own object.
 */
#include "ui/LoadingScreens.h"

#include "GameTypes.h"

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

namespace game {

void BlackLoading::OnCreate() {
    if (auto* black = _black.Get()) black->SetActive(false);
    Instance = this;
}

void BlackLoading::SetBlack() {
    if (auto* black = _black.Get()) black->SetActive(true);
}

void BlackLoading::SetBlackIfAny() {
    if (auto* cover = Instance.Get()) cover->SetBlack();
}

void UILoading::OnCreate() {
    if (auto* image = _image.Get()) image->SetColor({0, 0, 1, 1});
}

// The image's alpha is the fade's only state: 0.5 less a frame of 0.1 s leaves 0.4.
void UILoading::OnFrame() {
    auto* image = _image.Get();
    if (!image) return;
    float a = image->GetColor().a - GetRuntime().DeltaTime();
    image->SetColor({1, 1, 1, a});
    if (a < 0) GetRuntime().Destroy(&GetGameObject());
}

namespace {
const GameType<BlackLoading> kBlackLoadingType("BlackLoading", [](auto& type) {
    type.Field("_black", &BlackLoading::_black).Method("SetBlack", &BlackLoading::SetBlack);
});

const GameType<UILoading> kUILoadingType("UILoading",
                                         [](auto& type) { type.Field("_image", &UILoading::_image); });
}  // namespace

}  // namespace game
