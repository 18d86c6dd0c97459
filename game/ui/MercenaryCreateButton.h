#pragma once

#include "host/core/Component.h"
#include "host/task/Routine.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"

namespace Ironvale {

/// Sits on the selected mercenary's train button and locks it for 60 s of play each time the
/// button's object becomes active; a dark radial cover shows the time left.
class MercenaryCreateButton : public Host::Component {
public:
    static constexpr float Duration = 60.0f;
    static void Reflect(Host::Fields<MercenaryCreateButton>& f);

    /// Starts the lock over (for a lock added to a button already shown).
    void Restart();
    /// Seconds of the lock left; 0 once the button is usable.
    float Remaining() const { return remaining; }

    Host::Ref<Host::UI::Button> m_Button;
    Host::Ref<Host::UI::Image> m_Shadow;
    Host::Ref<Host::GameObject> m_Text;

protected:
    void OnEnable() override;

private:
    static Host::Routine CountdownAsync(Host::Ref<MercenaryCreateButton> self, float duration);
    void SetLocked(bool locked);

    float remaining = 0;
};

}  // namespace Ironvale
