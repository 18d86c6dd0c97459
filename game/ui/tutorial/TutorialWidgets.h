#pragma once

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/task/Routine.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

namespace Ironvale {

/// A highlight over one real HUD button: whenever the widget becomes active, and whenever
/// ApplySafeArea() is called (after the HUD moved), the highlight goes onto the real button.
class HighlightWidget : public Host::Component {
public:
    void ApplySafeArea();
    /// For a real button made at run time: the highlight goes onto it from now on (at once when
    /// the widget shows).
    void SetOriginal(Host::UI::RectTransform* original);

    Host::UI::RectTransform* Highlight() const { return highlight_.Get(); }
    Host::UI::RectTransform* Original() const { return original_.Get(); }

protected:
    template <typename T>
    static void ReflectHighlight(Host::Fields<T>& f, const char* highlight, const char* original) {
        f.template Field<Host::Ref<Host::UI::RectTransform>>(
             highlight, static_cast<Host::Ref<Host::UI::RectTransform> T::*>(&HighlightWidget::highlight_))
            .template Field<Host::Ref<Host::UI::RectTransform>>(
                original, static_cast<Host::Ref<Host::UI::RectTransform> T::*>(&HighlightWidget::original_));
    }
    void OnEnable() override { ApplySafeArea(); }

    Host::Ref<Host::UI::RectTransform> highlight_;
    Host::Ref<Host::UI::RectTransform> original_;
};

#define IRONVALE_HIGHLIGHT_WIDGET(Name)                  \
    class Name : public HighlightWidget {                \
    public:                                              \
        static void Reflect(Host::Fields<Name>& f);      \
    };

IRONVALE_HIGHLIGHT_WIDGET(WidgetTutorialLevel1Step2)
IRONVALE_HIGHLIGHT_WIDGET(WidgetTutorialLevel1Step3)
IRONVALE_HIGHLIGHT_WIDGET(WidgetTutorialLevel1Step4)
IRONVALE_HIGHLIGHT_WIDGET(WidgetTutorialLevel2Step1)
IRONVALE_HIGHLIGHT_WIDGET(WidgetTutorialLevel3Step1)
IRONVALE_HIGHLIGHT_WIDGET(WidgetTutorialLevel3Step3)

#undef IRONVALE_HIGHLIGHT_WIDGET

/// The level-2 widget over the Ambush booster: on its first activation it hides its centre, waits
/// one second of game time, then puts the clone over the real Ambush button, lets the blocker show
/// through at 100/255 and shows the centre.
class WidgetTutorialLevel2Step2 : public Host::Component {
public:
    static void Reflect(Host::Fields<WidgetTutorialLevel2Step2>& f);

    void ApplySafeArea();

    Host::Ref<Host::UI::RectTransform> m_AmbushClone;
    Host::Ref<Host::UI::RectTransform> m_AmbushOriginal;
    Host::Ref<Host::UI::Image> m_Blocker;
    Host::Ref<Host::GameObject> m_Center;

protected:
    void OnEnable() override;

private:
    Host::Routine Reveal();
    bool started_ = false;
};

}  // namespace Ironvale
