/*
 * Turns pointer events into pressed and hovered flags, which Update eases into a tint and a scale
 * each frame. Button and Toggle build on this and check IsInteractable again when a click arrives.
 * A toggle that turns on tells its group, which turns the other members off through their own
 * setters, so their events are raised too.
 */
#include "host/ui/Selectable.h"

#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Canvas.h"

namespace Host::UI {

HOST_REGISTER_COMPONENT(Button, "Button");
HOST_REGISTER_COMPONENT(Toggle, "Toggle");
HOST_REGISTER_COMPONENT(ToggleGroup, "ToggleGroup");

// ---- Selectable ----

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && !IsDestroying() && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = targetGraphic_.Get()) return g;
    return GetComponent<Graphic>();
}

// The flags are recorded even while interaction is forbidden; Update and the click handlers decide
// whether they count.
void Selectable::OnPointerDown(const PointerEventData&) { pressed_ = true; }
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }
void Selectable::OnPointerEnter(const PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { hovered_ = false; }

void Selectable::OnDisable() {
    // Resets at once instead of easing, so the object comes back unpressed and at full scale.
    pressed_ = hovered_ = false;
    scale_ = 1;
    if (Graphic* g = targetGraphic()) g->SetTint(Color::White());
}

void Selectable::Update() {
    bool canAct = IsInteractable();
    bool tint = transition_ == Transition::ColorTint || transition_ == Transition::ColorTintAndScale;
    bool scale = transition_ == Transition::Scale || transition_ == Transition::ColorTintAndScale;
    // The order sets priority: disabled hides a press, and a press hides hovering.
    Color want = !canAct ? disabledColor_ : pressed_ ? pressedColor_ : hovered_ ? highlightedColor_ : normalColor_;
    float wantScale = canAct && pressed_ ? pressedScale_ : 1.0f;
    // Eased toward the state on real time, so it also moves while the game is paused.
    float k = 1 - std::exp(-Time::UnscaledDeltaTime() * 30.0f);
    // Starts from the graphic's present tint, so a change of state midway continues smoothly. At
    // 60 frames per second k is about 0.39, taking a pressed scale from 1 to about 0.98 in the
    // first frame.
    if (Graphic* g = targetGraphic(); g && tint) g->SetTint(Color::Lerp(g->tint(), want, k));
    scale_ = scale ? scale_ + (wantScale - scale_) * k : 1.0f;
}

// ---- Button ----

void Button::Reflect(Fields<Button>& f) { ReflectSelectable(f); }

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle ----

void Toggle::Reflect(Fields<Toggle>& f) {
    ReflectSelectable(f);
    // Writes the field directly, bypassing Set: no event, no group notice, and the graphic waits
    // for UpdateGraphic, which Awake calls.
    f.Property<bool>("isOn", [](const Toggle& t) { return t.isOn_; }, [](Toggle& t, bool v) { t.isOn_ = v; })
        .Property<Ref<Graphic>>("graphic", [](const Toggle& t) { return t.graphic_; },
                                [](Toggle& t, Ref<Graphic> g) { t.graphic_ = g; })
        .Property<Ref<ToggleGroup>>("group", [](const Toggle& t) { return t.group_; },
                                    [](Toggle& t, Ref<ToggleGroup> g) { t.group_ = g; });
}

void Toggle::Awake() { UpdateGraphic(); }

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
    group_ = g;
    // Joining while on makes this toggle the group's choice and turns the others off.
    if (g && isOn_) g->NotifyToggleOn(this);
}

void Toggle::Set(bool on, bool notify) {
    // Setting the same value stops here, so it raises no event and does not disturb the group.
    if (on == isOn_) return;
    isOn_ = on;
    UpdateGraphic();
    if (on)
        if (ToggleGroup* g = group_.Get()) g->NotifyToggleOn(this);
    // Raised last, when the group has settled: if B is turned on while A is on, A reports false
    // before B reports true. Suppressing notification silences this toggle but not the ones its
    // group turns off.
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    ToggleGroup* g = group_.Get();
    // Blocks clicks only; SetIsOn(false) can still leave the group with none on.
    if (isOn_ && g && !g->allowSwitchOff()) return;
    SetIsOn(!isOn_);
}

// ---- ToggleGroup ----

void ToggleGroup::Reflect(Fields<ToggleGroup>& f) { f.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff_); }

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    if (!Runtime::Exists()) return out;
    // Membership is searched for on each call, so toggles that change group need no list updated.
    for (Toggle* t : Runtime::Current().FindObjectsOfType<Toggle>(true))
        if (t->group() == this) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    for (Toggle* t : Toggles())
        if (t != toggle && t->isOn()) t->SetIsOn(false);
}

}  // namespace Host::UI
