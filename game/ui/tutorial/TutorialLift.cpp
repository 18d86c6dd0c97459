/*
 * Places UI rectangles over or onto others across canvases, saves and restores a rectangle's
 * placement, and runs the two tutorial dialogs as routines. Placement goes from the target's local
 * space to its root canvas, through screen pixels when the root canvases differ, and into the
 * local space of the new parent. The dialogs share state with their button callbacks, and each
 * routine polls it every frame until its dialog has hidden or is gone.
 */
#include "game/ui/tutorial/TutorialLift.h"

#include <cmath>
#include <utility>
#include <vector>

#include "game/dialog/DialogCustom.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/i18n/Catalogue.h"

namespace Ironvale::Tutorial {
namespace {

// Goes up to the root canvas, so objects in nested canvases under one root compare as equal. Null
// for a null transform or one outside any canvas.
Host::UI::Canvas* RootCanvasOf(const Host::Transform* t) {
    Host::UI::Canvas* canvas = t ? t->gameObject()->GetComponentInParent<Host::UI::Canvas>() : nullptr;
    return canvas ? canvas->rootCanvas() : nullptr;
}

/// A canvas-space point of `from`'s root canvas, in the local space of `into` (a point on screen
/// stays on screen).
Host::Vector2 ScreenPointInto(Host::Vector2 canvasPoint, const Host::Transform* from, const Host::UI::RectTransform* into) {
    Host::UI::Canvas* src = RootCanvasOf(from);
    Host::UI::Canvas* dst = RootCanvasOf(into);
    Host::Vector2 p = canvasPoint;
    // Under the same root both already share canvas space. Otherwise screen pixels are the common
    // ground between canvases of different scales.
    if (src && dst && src != dst) p = dst->ScreenToCanvasPoint(src->CanvasToScreenPoint(p));
    return into->LocalToCanvas().Inverse().Apply(p);
}

/// Screen pixels per canvas unit of the object's root canvas (1 outside any canvas).
float PixelsPerUnit(const Host::Transform* t) {
    Host::UI::Canvas* canvas = RootCanvasOf(t);
    return canvas ? canvas->scaleFactor() : 1.0f;
}

// With both anchors in the parent's middle, the anchored position is an offset from the parent's
// centre: a local point (30, 10) in a parent centred at (50, 0) gives (-20, 10). Without a
// RectTransform parent there is nothing to be relative to, so the canvas point is used as the
// position.
void CentreAt(Host::UI::RectTransform* rect, Host::Vector2 canvasPoint, const Host::Transform* from) {
    auto* parent = dynamic_cast<Host::UI::RectTransform*>(rect->parent());
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (!parent) {
        rect->SetPosition({canvasPoint.x, canvasPoint.y, 0});
        return;
    }
    const Host::Vector2 local = ScreenPointInto(canvasPoint, from, parent);
    const Host::Vector2 centre = parent->rect().Center();
    rect->SetAnchoredPosition({local.x - centre.x, local.y - centre.y});
}

}  // namespace

// Works out the size that looks the same under the new parent. Say the original is drawn at scale
// 1.5 with 2 pixels per unit and the new canvas has 1: the factor is 3. A parent scale of 2 brings
// it to 1.5, and an own scale of 0.5 back to 3, so a width of 100 becomes 300, and both are drawn
// 300 pixels wide.
void PlaceOver(Host::UI::RectTransform* rect, const Host::UI::RectTransform* original) {
    if (!rect || !original) return;
    const Host::Render::Affine2 toCanvas = original->LocalToCanvas();
    const Host::Rect r = original->rect();
    const Host::Vector2 centre = toCanvas.Apply(r.Center());
    // Drawn size in screen pixels, then in the units of the new parent.
    float scale = toCanvas.UniformScale() * PixelsPerUnit(original) / PixelsPerUnit(rect);
    if (auto* parent = dynamic_cast<Host::UI::RectTransform*>(rect->parent())) {
        const float parentScale = parent->LocalToCanvas().UniformScale();
        // A scale near zero is left out of the sum instead of being divided by.
        if (parentScale > 1e-6f) scale /= parentScale;
    }
    const Host::Vector3 own = rect->localScale();
    // One figure for both axes, their geometric mean: 2 by 0.5 gives 1. The absolute value lets a
    // mirrored axis through the root.
    const float ownScale = std::sqrt(std::fabs(own.x * own.y));
    if (ownScale > 1e-6f) scale /= ownScale;
    // The pivot has to be in the middle before CentreAt, which places the pivot on the given
    // point.
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({r.width * scale, r.height * scale});
    CentreAt(rect, centre, original);
}

void PointAt(Host::UI::RectTransform* pointer, const Host::UI::RectTransform* target) {
    if (!pointer || !target) return;
    const Host::Vector2 centre = target->LocalToCanvas().Apply(target->rect().Center());
    // The anchored position places the pivot, so the pointer's pivot lands on the centre.
    CentreAt(pointer, centre, target);
}

// Has to be taken before the object is moved, and `rect` must not be null. A rect without a parent
// saves an empty one, and Restore then leaves the parent unchanged.
SavedPlacement SavedPlacement::Of(Host::UI::RectTransform* rect) {
    SavedPlacement s;
    s.parent = Host::Ref<Host::Transform>(rect->parent());
    s.siblingIndex = rect->GetSiblingIndex();
    s.active = rect->gameObject()->activeSelf();
    s.anchorMin = rect->anchorMin();
    s.anchorMax = rect->anchorMax();
    s.pivot = rect->pivot();
    s.anchoredPosition = rect->anchoredPosition();
    s.sizeDelta = rect->sizeDelta();
    s.localScale = rect->localScale();
    s.localRotation = rect->localRotation();
    return s;
}

void SavedPlacement::Restore(Host::UI::RectTransform* rect) const {
    if (!rect) return;
    if (Host::Transform* p = parent.Get()) {
        // The parent comes first, as the sibling index counts within it. The placement values
        // follow and overwrite whatever the move left.
        rect->SetParent(p, false);
        rect->SetSiblingIndex(siblingIndex);
    }
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(sizeDelta);
    rect->SetAnchoredPosition(anchoredPosition);
    rect->SetLocalScale(localScale);
    rect->SetLocalRotation(localRotation);
    // Last, so an object that was active does not come back before it is in place.
    rect->gameObject()->SetActive(active);
}

Host::Routine AskWelcome(Host::Ref<Host::UI::Canvas> canvas, std::shared_ptr<WelcomeAnswer> answer) {
    using Ironvale::Dialog::DialogCustom;
    DialogCustom* dialog = DialogCustom::Create();
    if (!dialog) {
        Host::Log::Error("[Tutorial] no welcome dialog; the tutorial goes on");
        // `no` stays false, so the caller carries on as if "Yes" had been chosen.
        answer->closed = true;
        co_return;
    }
    Host::Ref<DialogCustom> ref(dialog);
    // Built one by one: g++ 12 destroys a braced list's elements twice inside a coroutine.
    std::vector<DialogCustom::ButtonSpec> buttons;
    // "Yes" writes nothing, since going on is the default. The callbacks hold a Ref because the
    // dialog may be gone when they run.
    buttons.emplace_back(Host::I18n::Catalogue::Get("tutorial_yes"), [ref] {
        if (auto* d = ref.Get()) d->Hide(true);
    });
    buttons.emplace_back(Host::I18n::Catalogue::Get("tutorial_no"), [ref, answer] {
        // Written before hiding, so the answer is there by the time the dialog reports itself
        // hidden.
        answer->no = true;
        if (auto* d = ref.Get()) d->Hide(true);
    });
    dialog->Initialize(Host::I18n::Catalogue::Get("tutorial_welcome"), buttons);
    dialog->OnDidHide([answer] { answer->closed = true; });
    dialog->Show(canvas.Get(), true);
    // The second test ends the wait when the dialog is destroyed without having reported that it
    // hid.
    auto done = [ref, answer] { return answer->closed || !ref; };
    while (!done()) co_yield Host::WaitForNextFrame{};
    answer->closed = true;
}

// Waits the same way as AskWelcome but reports no result. If the dialog cannot be made it ends at
// once, and the caller's step goes on without the message.
Host::Routine ShowMessage(Host::Ref<Host::UI::Canvas> canvas, std::string message) {
    using Ironvale::Dialog::DialogCustom;
    DialogCustom* dialog = DialogCustom::Create();
    if (!dialog) {
        Host::Log::Error("[Tutorial] no message dialog for \"" + message + "\"");
        co_return;
    }
    Host::Ref<DialogCustom> ref(dialog);
    auto hidden = std::make_shared<bool>(false);
    std::vector<DialogCustom::ButtonSpec> buttons;
    buttons.emplace_back(Host::I18n::Catalogue::Get("ok"), [ref] {
        if (auto* d = ref.Get()) d->Hide(true);
    });
    dialog->Initialize(message, buttons);
    dialog->OnDidHide([hidden] { *hidden = true; });
    dialog->Show(canvas.Get(), true);
    auto done = [ref, hidden] { return *hidden || !ref; };
    while (!done()) co_yield Host::WaitForNextFrame{};
}

}  // namespace Ironvale::Tutorial
