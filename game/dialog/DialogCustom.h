#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/dialog/Dialog.h"
#include "host/scene/Fields.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

/// One button of DialogCustom: a label and a click that acts once (a double press runs its
/// action once).
class ButtonCustom : public Host::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/ButtonCustom";
    static void Reflect(Host::Fields<ButtonCustom>& f);

    std::string Text() const;
    void SetText(const std::string& text);
    /// Raised on the first click only.
    Host::Event<>& onClick() { return clicked_; }

    Host::Ref<Host::UI::Text> m_Text;
    Host::Ref<Host::UI::Button> m_Button;

protected:
    void Awake() override;

private:
    Host::Event<> clicked_;
    bool fired_ = false;
};

namespace Ironvale::Dialog {

/// A message with buttons the caller defines.
class DialogCustom : public Dialog<DialogCustom> {
public:
    using ButtonSpec = std::pair<std::string, std::function<void()>>;

    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogCustom";
    static void Reflect(Host::Fields<DialogCustom>& f);

    using Dialog<DialogCustom>::Create;
    /// The dialog with `message` and one button per (label, action), in order.
    static DialogCustom* Create(const std::string& message, const std::vector<ButtonSpec>& buttons);
    /// The dialog with `message` and the given button objects moved into its button row.
    static DialogCustom* Create(const std::string& message, const std::vector<Host::Transform*>& buttons);

    void Initialize(const std::string& message, const std::vector<ButtonSpec>& buttons);
    void Initialize(const std::string& message, const std::vector<Host::Transform*>& buttons);

    std::string Message() const;
    void SetMessage(const std::string& message);

    Host::Ref<Host::Transform> m_ButtonContainer;
    Host::TemplateRef m_ButtonCustom{ButtonCustom::TemplatePath};
    Host::Ref<Host::UI::Text> m_Message;
};

}  // namespace Ironvale::Dialog
