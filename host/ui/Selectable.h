#pragma once

#include "host/core/Event.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"

namespace Host::UI {

/// Base of the widgets the player presses. Shows its state on its target graphic (by default the
/// graphic on its own object): tinted darker while pressed and greyed while not interactable,
/// and a little smaller while pressed. Interactable only when `interactable` is set, the object is
/// active and no CanvasGroup above it forbids interaction.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint, Scale, ColorTintAndScale };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    /// True when a press would act now.
    bool IsInteractable() const;
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }
    Transition transition() const { return transition_; }
    void SetTransition(Transition t) { transition_ = t; }

    /// Scale the canvas draws the object at (the press effect).
    float VisualScale() const { return scale_; }
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

protected:
    template <typename T>
    static void ReflectSelectable(Fields<T>& f) {
        f.template Property<bool>("interactable", [](const T& s) { return s.interactable_; },
                                  [](T& s, bool v) { s.interactable_ = v; })
            .template Property<Ref<Graphic>>("targetGraphic", [](const T& s) { return s.targetGraphic_; },
                                             [](T& s, Ref<Graphic> g) { s.targetGraphic_ = g; })
            .template Property<Transition>("transition", [](const T& s) { return s.transition_; },
                                           [](T& s, Transition t) { s.transition_ = t; })
            .template Property<Color>("normalColor", [](const T& s) { return s.normalColor_; },
                                      [](T& s, Color c) { s.normalColor_ = c; })
            .template Property<Color>("highlightedColor", [](const T& s) { return s.highlightedColor_; },
                                      [](T& s, Color c) { s.highlightedColor_ = c; })
            .template Property<Color>("pressedColor", [](const T& s) { return s.pressedColor_; },
                                      [](T& s, Color c) { s.pressedColor_ = c; })
            .template Property<Color>("disabledColor", [](const T& s) { return s.disabledColor_; },
                                      [](T& s, Color c) { s.disabledColor_ = c; })
            .template Property<float>("pressedScale", [](const T& s) { return s.pressedScale_; },
                                      [](T& s, float v) { s.pressedScale_ = v; });
    }
    void Update() override;
    void OnDisable() override;

private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    Transition transition_ = Transition::ColorTintAndScale;
    Color normalColor_ = Color::White();
    Color highlightedColor_{0.95f, 0.95f, 0.95f, 1};
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor_{0.62f, 0.62f, 0.62f, 0.6f};
    float pressedScale_ = 0.95f;

    // Pointer state, set by the event system.
    bool pressed_ = false;
    bool hovered_ = false;
    float scale_ = 1;
};

/// A push button. onClick is raised by a click on it (or Press), once per click, only while
/// interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    static void Reflect(Fields<Button>& f);

    Event<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
};

/// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
public:
    static void Reflect(Fields<ToggleGroup>& f);

    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }
    /// Called by a toggle that turned on: every other toggle of the group turns off.
    void NotifyToggleOn(class Toggle* toggle);
    /// Toggles whose group is this one.
    std::vector<class Toggle*> Toggles() const;

private:
    bool allowSwitchOff_ = false;
};

/// A switch. A click flips isOn (in a group that allows no switching off, an on toggle stays on);
/// onValueChanged is raised with the new value whenever it changes. `graphic` (the check mark)
/// is shown only while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    static void Reflect(Fields<Toggle>& f);

    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the value; raises onValueChanged when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return graphic_.Get(); }
    void SetGraphic(Graphic* g) { graphic_ = g; UpdateGraphic(); }
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(const PointerEventData& e) override;

protected:
    void Awake() override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

}  // namespace Host::UI

template <>
struct Host::EnumNames<Host::UI::Selectable::Transition> {
    using T = Host::UI::Selectable::Transition;
    static constexpr std::pair<T, const char*> values[] = {
        {T::None, "None"}, {T::ColorTint, "ColorTint"}, {T::Scale, "Scale"}, {T::ColorTintAndScale, "ColorTintAndScale"}};
};
