#pragma once

#include <string>
#include <vector>

#include "game/ui/tutorial/TutorialButton.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/task/Routine.h"
#include "host/tween/Tween.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace Ironvale::UI {

/// An overlay made from its template that runs a script handed to it: each wait of the script
/// dims the screen, lifts a copy of a HUD button above the dim with the pointing hand on it,
/// pauses the game and waits for the copy to be pressed. The overlay destroys itself when the
/// script has finished. The fades run on unscaled time, so they end while the game is paused.
class Tutorial : public Host::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/UI/Tutorial";
    static void Reflect(Host::Fields<Tutorial>& f);

    /// A new overlay from its template with its dimmed layer fully transparent; null (logged)
    /// when the template is missing or broken.
    static Tutorial* Create();

    /// Runs `script` on the overlay; when it has finished the overlay's object is destroyed.
    void Play(Host::Routine script);
    /// The first of TutorialButtons named `buttonName`, lifted and waited for. A name that is not
    /// there is logged and the wait ends at once.
    Host::Routine WaitButtonClicked(std::string buttonName);
    /// Lifts a copy of `buttonOriginal` and waits until the copy is pressed; ends at once without
    /// a button.
    Host::Routine WaitButtonClicked(Host::Ref<TutorialButton> buttonOriginal);

    Host::UI::Canvas* Canvas() const { return m_Canvas.Get(); }

    Host::Ref<Host::UI::Canvas> m_Canvas;
    Host::Ref<Host::UI::CanvasGroup> m_Background;
    Host::Ref<Host::UI::RectTransform> m_Hand;
    /// Set by the caller.
    std::vector<Host::Ref<TutorialButton>> TutorialButtons;

private:
    Host::Routine Run(Host::Routine script);
    void FadeBackground(float alpha, std::function<void()> done);

    Host::Tween fade_;
};

}  // namespace Ironvale::UI
