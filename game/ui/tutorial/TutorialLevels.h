#pragma once

#include <memory>

#include "game/ui/tutorial/TutorialBattle.h"
#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/scene/Fields.h"
#include "host/task/Routine.h"
#include "host/ui/Canvas.h"
#include "host/ui/Selectable.h"

namespace Ironvale {

/// The tutorial of the first battle: welcome, train four miners, train eight swordsmen and see
/// them on the field, attack. Each step waits for what the player does in the real battle and
/// never stops it; only its message dialogs pause the game while they are open. How far the
/// player got is stored (Tutorial::TutorialProgress): a run begins at the stored step, and a
/// tutorial that is over does not run again.
class TutorialLevel1 : public Host::Component {
public:
    enum Step { Welcome = 0, Miners = 1, Troops = 2, Attack = 3, Done = 4 };

    static void Reflect(Host::Fields<TutorialLevel1>& f);

    /// Starts the steps (once; later calls do nothing).
    void Play();
    /// The step running now (Done once over, also before Play).
    Step CurrentStep() const { return step_; }
    bool IsPlaying() const { return playing_; }

    static constexpr int kMiners = 4;
    static constexpr int kSwordsmen = 8;

    Host::Ref<Host::UI::Canvas> m_Canvas;
    Host::Ref<Tutorial::TutorialBattle> m_LevelScene;
    Host::Ref<Host::GameObject> m_Step2Widget;
    Host::Ref<Host::GameObject> m_Step3Widget;
    Host::Ref<Host::GameObject> m_Step4Widget;

protected:
    void Awake() override;

private:
    Host::Routine Run(int from);
    void Begin(Step step);
    static void SetShown(const Host::Ref<Host::GameObject>& widget, bool shown);

    Step step_ = Done;
    bool playing_ = false;
    bool started_ = false;
};

/// The tutorial of the player's level 2: once either side has attacked, one Ambush booster is lent
/// and the player is shown the booster bar, then the Ambush button. Runs only at level 2 outside
/// a trial battle. The two events are raised by the buttons named in m_BoosterButton and
/// m_AmbushButton (the real HUD buttons), or by whatever the scene binds to the two handlers.
/// The battle's booster bar is made at run time: when the scene names none, the bar the battle
/// makes is taken as it appears (hidden until the loan, its fold and Ambush buttons as the two
/// buttons, the two widgets pointing at them).
class TutoroalLevel2 : public Host::Component {
public:
    static void Reflect(Host::Fields<TutoroalLevel2>& f);

    Host::Event<> EventBoosterButtonClicked;
    Host::Event<> EventBoosterAmbushClicked;
    void OnBoosterButtonClicked() { EventBoosterButtonClicked.Invoke(); }
    void OnBoosterAmbushClicked() { EventBoosterAmbushClicked.Invoke(); }

    /// The current empire's last level is 2.
    static bool IsEnable();
    /// Whether this battle runs the tutorial (decided when the component is created).
    bool Runs() const { return runs_; }
    /// 0 waiting to begin, 1 waiting for an attack, 2 the booster bar, 3 the Ambush button, 4 over.
    int Stage() const { return stage_; }

    Host::Ref<Host::GameObject> m_BoosterContainer;
    Host::Ref<Tutorial::TutorialBattle> m_LevelScene;
    Host::Ref<Host::GameObject> m_WidgetTutorialLevel2Step1;
    Host::Ref<Host::GameObject> m_WidgetTutorialLevel2Step2;
    Host::Ref<Host::UI::Button> m_BoosterButton;
    Host::Ref<Host::UI::Button> m_AmbushButton;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    Host::Routine Run();
    void BindButtons();
    void AdoptBoosterBar();

    bool runs_ = false;
    bool started_ = false;
    bool adopted_ = false;
    int stage_ = 0;
    Host::Ref<Host::UI::Button> boundOpen_, boundAmbush_;
};

/// The tutorial of the player's level 3: when the enemy attacks, retreat; hold until two of the
/// enemy units then on the field have fallen; counter-attack. Runs only at level 3 outside a trial
/// battle. (The widget fields carry the level-2 names.)
class TutoroalLevel3 : public Host::Component {
public:
    static void Reflect(Host::Fields<TutoroalLevel3>& f);

    static constexpr int kDeaths = 2;

    bool Runs() const { return runs_; }
    /// 0 waiting to begin, 1 waiting for the enemy's attack, 2 retreat, 3 hold, 4 counter-attack, 5 over.
    int Stage() const { return stage_; }

    Host::Ref<Tutorial::TutorialBattle> m_LevelScene;
    Host::Ref<Host::GameObject> m_WidgetTutorialLevel2Step1;
    Host::Ref<Host::GameObject> m_WidgetTutorialLevel2Step3;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Host::Routine Run();

    bool runs_ = false;
    bool started_ = false;
    int stage_ = 0;
};

}  // namespace Ironvale
