/*
 * Builds a message dialog around buttons the caller supplies, either as label and action pairs or
 * as ready objects. The pair form instantiates the button template for each pair, then passes the
 * results to the other Initialize, which sets the message and fills the container. ButtonCustom
 * stands between the host button and the action and forwards one click. A press does not hide the
 * dialog by itself; that is left to the action.
 */
#include "game/dialog/DialogCustom.h"

#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"

HOST_REGISTER_COMPONENT(ButtonCustom, "ButtonCustom");

void ButtonCustom::Reflect(Host::Fields<ButtonCustom>& f) {
    f.Field("m_Text", &ButtonCustom::m_Text).Field("m_Button", &ButtonCustom::m_Button);
}

void ButtonCustom::Awake() {
    Host::Ref<ButtonCustom> self(this);
    if (auto* button = m_Button.Get())
        button->onClick.Subscribe(self, [self] {
            // The latch is set before the event is raised, so a press that arrives while the
            // action runs is already ignored.
            if (!self || self->fired_) return;
            self->fired_ = true;
            self->clicked_.Invoke();
        });
}

std::string ButtonCustom::Text() const { return m_Text ? m_Text->text() : std::string(); }

void ButtonCustom::SetText(const std::string& text) {
    if (auto* label = m_Text.Get()) label->SetText(text);
}

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogCustom, "DialogCustom");

void DialogCustom::Reflect(Host::Fields<DialogCustom>& f) {
    ReflectDialog(f);
    f.Field("m_ButtonContainer", &DialogCustom::m_ButtonContainer)
        .Field("m_ButtonCustom", &DialogCustom::m_ButtonCustom)
        .Field("m_Message", &DialogCustom::m_Message);
}

DialogCustom* DialogCustom::Create(const std::string& message, const std::vector<ButtonSpec>& buttons) {
    DialogCustom* dialog = Create();
    // A failed Create is passed on as null, so callers must test the result.
    if (dialog) dialog->Initialize(message, buttons);
    return dialog;
}

DialogCustom* DialogCustom::Create(const std::string& message, const std::vector<Host::Transform*>& buttons) {
    DialogCustom* dialog = Create();
    if (dialog) dialog->Initialize(message, buttons);
    return dialog;
}

void DialogCustom::Initialize(const std::string& message, const std::vector<ButtonSpec>& buttons) {
    std::vector<Host::Transform*> made;
    std::shared_ptr<const Host::Template> t = m_ButtonCustom.Get();
    for (const auto& [label, action] : buttons) {
        // A missing template is logged for each button left out; the message is still shown.
        if (!t) {
            Host::Log::Error("[DialogCustom] no button template; the button '" + label + "' is left out");
            continue;
        }
        Host::GameObject* object = Host::Instantiate(*t);
        auto* button = object->GetComponent<ButtonCustom>();
        if (!button) {
            Host::Log::Error("[DialogCustom] the button template has no ButtonCustom");
            // The new object has no place in the dialog yet, so it is destroyed here rather than
            // left behind.
            Host::Destroy(object);
            continue;
        }
        button->SetText(label);
        // A button with an empty action is still shown, but its click does nothing.
        if (action) button->onClick().Subscribe(Host::Ref<Host::Object>(button), action);
        made.push_back(object->transform());
    }
    Initialize(message, made);
}

void DialogCustom::Initialize(const std::string& message, const std::vector<Host::Transform*>& buttons) {
    SetMessage(message);
    Host::Transform* container = m_ButtonContainer.Get();
    // Null entries are skipped, and without a container the buttons keep their current parent.
    for (Host::Transform* button : buttons)
        if (button && container) button->SetParent(container, true);
}

std::string DialogCustom::Message() const { return m_Message ? m_Message->text() : std::string(); }

void DialogCustom::SetMessage(const std::string& message) {
    if (auto* label = m_Message.Get()) label->SetText(message);
}

}  // namespace Ironvale::Dialog
