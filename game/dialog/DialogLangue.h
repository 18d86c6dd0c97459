#pragma once

#include <string>
#include <vector>

#include "game/dialog/Dialog.h"
#include "host/ui/Selectable.h"

namespace Ironvale::Dialog {

/// The language choice: one toggle per language, each named by its language code. Turning a
/// toggle on changes the language at once; the dialog closes through the close button or a touch
/// outside.
class DialogLangue : public Dialog<DialogLangue> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogLanguage";
    static void Reflect(Host::Fields<DialogLangue>& f);

    /// The dialog with the stored language ("langue", default "en") switched on.
    static DialogLangue* Create();
    /// Switches on the first toggle named `language` (none when no toggle has that name), then
    /// listens to every toggle; so opening the dialog changes nothing.
    void OnCreate(const std::string& language);

    std::vector<Host::Ref<Host::UI::Toggle>> m_Toggles;

protected:
    void Awake() override;

private:
    bool listening_ = false;
};

}  // namespace Ironvale::Dialog
