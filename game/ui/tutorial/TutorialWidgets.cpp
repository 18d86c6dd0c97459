/*
 * Places highlights over real HUD buttons for the tutorial's widgets. Most of them share the
 * behaviour of HighlightWidget and differ only in the field names that Reflect binds to the same
 * two references. The Ambush widget instead places its clone from a coroutine that starts once and
 * waits first. Both kinds force a canvas update before they place anything, because positions read
 * while a layout is pending could be out of date.
 */
#include "game/ui/tutorial/TutorialWidgets.h"

#include "game/ui/tutorial/TutorialLift.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale {

void HighlightWidget::ApplySafeArea() {
    Host::UI::RectTransform* h = highlight_.Get();
    Host::UI::RectTransform* o = original_.Get();
    // Without both ends there is nothing to align, so the highlight stays where it is.
    if (!h || !o) return;
    Host::UI::Canvas::ForceUpdateCanvases();
    Ironvale::Tutorial::PointAt(h, o);
}

void HighlightWidget::SetOriginal(Host::UI::RectTransform* original) {
    original_ = Host::Ref<Host::UI::RectTransform>(original);
    // While the widget is inactive the new button is only remembered; OnEnable places the
    // highlight at the next activation.
    if (gameObject()->activeInHierarchy()) ApplySafeArea();
}

// Each class is registered under its own name, and the two strings are the names its fields are
// bound by. A new widget also needs its class declared with the header's macro.
#define IRONVALE_REFLECT_HIGHLIGHT(Name, highlight, original)                                      \
    void Name::Reflect(Host::Fields<Name>& f) { ReflectHighlight(f, highlight, original); }        \
    HOST_REGISTER_COMPONENT(Name, #Name);

IRONVALE_REFLECT_HIGHLIGHT(WidgetTutorialLevel1Step2, "m_MinerButton", "m_MinerButtonOriginal")
IRONVALE_REFLECT_HIGHLIGHT(WidgetTutorialLevel1Step3, "m_SwordsmanButton", "m_SwordsmanButtonOriginal")
IRONVALE_REFLECT_HIGHLIGHT(WidgetTutorialLevel1Step4, "m_AttackButton", "m_AttackButtonOriginal")
IRONVALE_REFLECT_HIGHLIGHT(WidgetTutorialLevel2Step1, "m_BoosterButton", "m_BoosterButtonOriginal")
IRONVALE_REFLECT_HIGHLIGHT(WidgetTutorialLevel3Step1, "m_RetreatButton", "m_RetreatButtonOriginal")
IRONVALE_REFLECT_HIGHLIGHT(WidgetTutorialLevel3Step3, "m_AttackButton", "m_AttackButtonOriginal")

#undef IRONVALE_REFLECT_HIGHLIGHT

HOST_REGISTER_COMPONENT(WidgetTutorialLevel2Step2, "WidgetTutorialLevel2Step2");

void WidgetTutorialLevel2Step2::Reflect(Host::Fields<WidgetTutorialLevel2Step2>& f) {
    f.Field("m_AmbushClone", &WidgetTutorialLevel2Step2::m_AmbushClone)
        .Field("m_AmbushOriginal", &WidgetTutorialLevel2Step2::m_AmbushOriginal)
        .Field("m_Blocker", &WidgetTutorialLevel2Step2::m_Blocker)
        .Field("m_Center", &WidgetTutorialLevel2Step2::m_Center);
}

void WidgetTutorialLevel2Step2::OnEnable() {
    // OnEnable runs at each activation, so without this flag a later one would hide the centre and
    // wait again.
    if (started_) return;
    started_ = true;
    StartCoroutine(Reveal());
}

Host::Routine WidgetTutorialLevel2Step2::Reveal() {
    if (Host::GameObject* centre = m_Center.Get()) centre->SetActive(false);
    co_yield Host::WaitForSeconds{1};
    Host::UI::Canvas::ForceUpdateCanvases();
    Ironvale::Tutorial::PlaceOver(m_AmbushClone.Get(), m_AmbushOriginal.Get());
    if (Host::UI::Image* blocker = m_Blocker.Get()) blocker->SetAlpha(100.0f / 255.0f);
    // Looked up again because the object may have been destroyed during the wait.
    if (Host::GameObject* centre = m_Center.Get()) centre->SetActive(true);
}

// Moves the clone with PointAt, as the highlight widgets do, whereas Reveal uses PlaceOver.
void WidgetTutorialLevel2Step2::ApplySafeArea() {
    Host::UI::RectTransform* clone = m_AmbushClone.Get();
    Host::UI::RectTransform* original = m_AmbushOriginal.Get();
    if (!clone || !original) return;
    Host::UI::Canvas::ForceUpdateCanvases();
    Ironvale::Tutorial::PointAt(clone, original);
}

}  // namespace Ironvale
