#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/ui/tutorial/TutorialBattle.h"
#include "game/ui/tutorial/TutorialButton.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/task/Routine.h"
#include "host/tween/Tween.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"

namespace Ironvale::Tutorial {

/// One step of the scene tutorial's list: the HUD button to press and the seconds between this
/// step's completion and the next step.
struct TutorialData {
    Host::Ref<Host::UI::Button> button;
    float timeNextStep = 0;

    static void Reflect(Host::Fields<TutorialData>& f) {
        f.Field("button", &TutorialData::button).Field("timeNextStep", &TutorialData::timeNextStep);
    }
};

/// A tutorial placed in a battle scene that walks the player through the HUD: it dims the screen,
/// lifts one button above the dim with the pointing hand on it, pauses the game and waits for the
/// press. Two ways in, both bound on the scene: the step list (`datas`, from Show) and the fixed
/// button walk (StartTutorial). Every fade runs on unscaled time, so it ends while the game is
/// paused; the layer lets no touch through while it shows and goes inactive once faded out.
class Tutorial : public Host::Component {
public:
    static void Reflect(Host::Fields<Tutorial>& f);

    /// Lifts a copy of the step's button; pressing the copy does what the real button does, then
    /// completes the step. Nothing for a step without a button.
    void Show(const TutorialData* data);
    /// Ends the current step and shows the next one, at once or after its delay in real time.
    void Complete(const TutorialData& data);
    /// Fades the dimmed layer in (then pauses the game) or out (resuming first).
    void ShowTutorialPanel(bool isShow);
    /// Starts the fixed button walk.
    void StartTutorial();
    /// Lifts the scene button itself above the dim and waits for it to be pressed, then puts it
    /// back where it was. Ends at once without a button.
    Host::Routine WaitButtonClicked(Host::Ref<TutorialButton> button);

    /// The button of m_TutorialButtons with that name, or null.
    TutorialButton* FindButton(const std::string& name) const;
    int CurrentStep() const { return currentStep; }

    /// The names the fixed walk lifts, in order, before and after the enemy is sent to attack.
    static const std::vector<std::string>& WalkNamesBeforeAttack();

    Host::Ref<Host::UI::Canvas> m_Canvas;
    Host::Ref<TutorialBattle> m_LevelScene;
    Host::Ref<Host::UI::RectTransform> frontTransform;
    Host::Ref<Host::UI::CanvasGroup> tutorialBG;
    Host::Ref<Host::UI::RectTransform> hand;
    std::vector<TutorialData> datas;
    std::vector<Host::Ref<TutorialButton>> m_TutorialButtons;
    int currentStep = 0;

private:
    Host::Routine Run();
    void FadePanel(float alpha, std::function<void()> done);
    void PointHandAt(Host::UI::RectTransform* target);

    Host::Tween fade_;
    Host::Tween next_;
};

}  // namespace Ironvale::Tutorial
