/*
 * Lets the player choose a language from a set of toggles, each named after the language it stands
 * for. Create passes the stored language to OnCreate, which switches on the matching toggle and
 * then starts listening; after that, a toggle switched on stores its object name as the language.
 */
#include "game/dialog/DialogLangue.h"

#include "game/manager/PendingServices.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogLangue, "DialogLangue");

void DialogLangue::Reflect(Host::Fields<DialogLangue>& f) {
    ReflectDialog(f);
    f.Field("m_Toggles", &DialogLangue::m_Toggles);
}

DialogLangue* DialogLangue::Create() {
    DialogLangue* dialog = CreateFrom(TemplatePath);
    if (dialog) dialog->OnCreate(Manager::PendingServices::StoredLanguage());
    return dialog;
}

void DialogLangue::Awake() {
    DialogBase::Awake();
    // The toggles share one group (their parent's) and show their "Selected" child while on; set
    // here because the template cannot name references of the toggles' own properties.
    for (auto& toggle : m_Toggles) {
        if (!toggle) continue;
        Host::Transform* parent = toggle->transform()->parent();
        // A toggle with no parent, or whose parent has no ToggleGroup, keeps the group it had.
        if (auto* group = parent ? parent->gameObject()->GetComponent<Host::UI::ToggleGroup>() : nullptr)
            toggle->SetGroup(group);
        if (Host::Transform* selected = toggle->transform()->Find("Selected"))
            toggle->SetGraphic(selected->gameObject()->GetComponent<Host::UI::Graphic>());
    }
}

void DialogLangue::OnCreate(const std::string& language) {
    for (auto& toggle : m_Toggles)
        if (toggle && toggle->gameObject()->name() == language) {
            // On the first call this runs before the subscriptions below, so showing the stored
            // language does not store it again.
            toggle->SetIsOn(true);
            break;
        }
    // A repeated call may move the selection but must not subscribe a second time.
    if (listening_) return;
    listening_ = true;
    for (auto& toggle : m_Toggles) {
        if (!toggle) continue;
        Host::Ref<Host::UI::Toggle> ref = toggle;
        toggle->onValueChanged.Subscribe(Host::Ref<Host::Object>(this), [ref](bool on) {
            // A switch can report one toggle going off and another going on; only the latter names
            // the new language.
            if (on && ref) Manager::PendingServices::SetLanguage(ref->gameObject()->name());
        });
    }
}

}  // namespace Ironvale::Dialog
