/*
 * Animates the objective dialog as it opens and routes its own closing paths into one latch. Start
 * moves the paper and hands to a starting pose and tweens them back on unscaled time, while
 * DoClose and an outside touch after DoOpen share `closing`, so together they start one Hide.
 */
#include "game/dialog/DialogBeginGame.h"

#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogBeginGame, "DialogBeginGame");

void DialogBeginGame::Reflect(Host::Fields<DialogBeginGame>& f) {
    ReflectDialog(f);
    f.Field("title", &DialogBeginGame::title)
        .Field("description", &DialogBeginGame::description)
        .Field("paper", &DialogBeginGame::paper)
        .Field("leftHand", &DialogBeginGame::leftHand)
        .Field("rightHand", &DialogBeginGame::rightHand);
}

DialogBeginGame* DialogBeginGame::SetTitle(const std::string& text) {
    if (auto* t = title.Get()) t->SetText(text);
    return this;
}

DialogBeginGame* DialogBeginGame::SetDescription(const std::string& text) {
    if (auto* t = description.Get()) t->SetText(text);
    return this;
}

void DialogBeginGame::Start() {
    // The paper unrolls from the hands while the dialog fades in; unscaled, as the game is paused.
    if (auto* p = paper.Get()) {
        p->SetLocalScale({1, 0.2f, 1});
        Host::UI::ScaleTo(p, 1.0f, 0.35f).SetEase(Host::Ease::OutBack).SetUpdate(true);
    }
    for (Host::UI::RectTransform* hand : {leftHand.Get(), rightHand.Get()})
        if (hand) {
            // The resting position is read before the hand moves because it is the tween's target:
            // a hand at y 100 jumps to 160, then eases back to 100.
            const Host::Vector3 at = hand->localPosition();
            hand->SetLocalPosition({at.x, at.y + 60, at.z});
            Host::UI::LocalMoveTo(hand, at, 0.35f).SetEase(Host::Ease::OutBack).SetUpdate(true);
        }
}

void DialogBeginGame::DoClose() {
    if (closing) return;
    closing = true;
    Hide(true);
}

void DialogBeginGame::OnClickOutSide() {
    // Before DoOpen a touch is dropped, not remembered for later.
    if (didOpen) DoClose();
}

}  // namespace Ironvale::Dialog
