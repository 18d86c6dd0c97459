/*
 * Drives three in-battle tutorials as coroutines that wait frame by frame on flags and counters,
 * which callbacks on battle events and button clicks fill in. The first is started by a call to
 * Play and resumes from stored progress. The other two decide in Awake whether they run and start
 * in OnEnable, so Awake has to come first. In each, a started_ flag keeps a second start from
 * running the steps twice. Battle listeners are scoped to a block inside the coroutine, so what
 * happens before a step's block is entered does not count for that step.
 */
#include "game/ui/tutorial/TutorialLevels.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/entities/BoosterType.h"
#include "engine/entities/Entity.h"
#include "engine/entities/Soldier.h"
#include "game/Record.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "game/ui/BoosterContainer.h"
#include "game/ui/tutorial/TutorialWidgets.h"
#include "game/ui/tutorial/TutorialLift.h"
#include "game/ui/tutorial/TutorialProgress.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale {
namespace {

using Engine::Components::FactionType;
using Engine::Entities::EntityType;
using Tutorial::TutorialBattle;

/// A listener on one event of the battle that lives while its step runs: added when the step
/// begins, removed when it ends (or with the battle).
template <typename... Args>
class StepListener {
public:
    // Subscribes with the battle itself as the owner of the handler. If the battle is already
    // gone, nothing is subscribed and id_ stays -1.
    StepListener(Host::Ref<TutorialBattle> battle, Host::Event<Args...> TutorialBattle::*event,
                 std::function<void(Args...)> handler)
        : battle_(battle), event_(event) {
        if (TutorialBattle* b = battle_.Get()) id_ = (b->*event_).Subscribe(Host::Ref<Host::Object>(b), std::move(handler));
    }
    // A copy would hold the same id, and both destructors would unsubscribe it.
    StepListener(const StepListener&) = delete;
    StepListener& operator=(const StepListener&) = delete;
    // Runs at the end of the enclosing block, and also when a suspended coroutine is destroyed,
    // since that destroys its locals. The battle is looked up again because it may have gone since
    // the constructor ran.
    ~StepListener() {
        if (TutorialBattle* b = battle_.Get(); b && id_ >= 0) (b->*event_).Unsubscribe(id_);
    }

private:
    Host::Ref<TutorialBattle> battle_;
    Host::Event<Args...> TutorialBattle::*event_;
    // Negative means nothing was subscribed; 0 counts as a real id.
    int id_ = -1;
};

/// A flag set by an event of the battle while the listener lives.
std::shared_ptr<bool> Flag() { return std::make_shared<bool>(false); }

/// Shows or hides a step's widget; shown, it is drawn over the HUD parts made at run time
/// (the booster bar, the offers) that came after it.
void Show(const Host::Ref<Host::GameObject>& widget, bool shown) {
    Host::GameObject* w = widget.Get();
    if (!w) return;
    if (shown) w->transform()->SetAsLastSibling();
    w->SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The first battle.

HOST_REGISTER_COMPONENT(TutorialLevel1, "TutorialLevel1");

void TutorialLevel1::Reflect(Host::Fields<TutorialLevel1>& f) {
    f.Field("m_Canvas", &TutorialLevel1::m_Canvas)
        .Field("m_LevelScene", &TutorialLevel1::m_LevelScene)
        .Field("m_Step2Widget", &TutorialLevel1::m_Step2Widget)
        .Field("m_Step3Widget", &TutorialLevel1::m_Step3Widget)
        .Field("m_Step4Widget", &TutorialLevel1::m_Step4Widget);
}

// Hides all three widgets up front, so a run resumed at a later step does not leave the widgets of
// skipped steps on screen.
void TutorialLevel1::Awake() {
    SetShown(m_Step2Widget, false);
    SetShown(m_Step3Widget, false);
    SetShown(m_Step4Widget, false);
}

// Unlike Show, this leaves the widget's place among its siblings alone.
void TutorialLevel1::SetShown(const Host::Ref<Host::GameObject>& widget, bool shown) {
    if (Host::GameObject* w = widget.Get()) w->SetActive(shown);
}

// started_ is set before the checks, so a call that finds no battle or a finished tutorial also
// uses up the one start.
void TutorialLevel1::Play() {
    if (started_) return;
    started_ = true;
    if (!m_LevelScene) {
        // Nothing to follow: steps that wait for the battle would never end.
        Host::Log::Error("[Tutorial] the first battle's tutorial has no battle to follow; it does not run");
        return;
    }
    // A stored Done (4) or more returns here, with step_ still at its initial Done and playing_
    // still false.
    const int from = Tutorial::TutorialProgress::Load();
    if (from >= Done) return;
    // Steps are stored from 0 and logged from 1: a stored 2 (Troops) is logged as step 3.
    if (from > Welcome) Host::Log::Info("[Tutorial] resuming the first battle's tutorial at step " + std::to_string(from + 1));
    // Set before the coroutine starts, so that the clearing in Begin(Done) is the last write.
    playing_ = true;
    StartCoroutine(Run(from));
}

// Progress is saved when a step begins, not when it ends. A battle left after three of the four
// miners therefore resumes at Miners, with the count back at zero.
void TutorialLevel1::Begin(Step step) {
    step_ = step;
    Tutorial::TutorialProgress::Save(step);
    if (step == Done) playing_ = false;
}

// Each `from <=` test lets a run enter at the stored step and fall through to the later ones: from
// = 2 skips Welcome and Miners, then runs Troops and Attack. Attack needs no test, because Play
// passes only values below Done.
Host::Routine TutorialLevel1::Run(int from) {
    using Host::I18n::Catalogue;
    Host::Ref<TutorialBattle> battle = m_LevelScene;
    if (from <= Welcome) {
        Begin(Welcome);
        // Shared with the dialog's callbacks, which write the answer while this coroutine is
        // suspended.
        auto answer = std::make_shared<Tutorial::WelcomeAnswer>();
        Host::Routine ask = Tutorial::AskWelcome(m_Canvas, answer);
        // Resumes once the question has ended, so the answer read below is final.
        co_yield std::move(ask);
        if (answer->no) {
            // Done is stored before OnQuit, so the refusal is kept whatever quitting does to this
            // component.
            Begin(Done);
            if (TutorialBattle* b = battle.Get()) b->OnQuit();
            co_return;
        }
    }
    if (from <= Miners) {
        Begin(Miners);
        Host::Routine message = Tutorial::ShowMessage(m_Canvas, Catalogue::Get("tutorial_miners"));
        co_yield std::move(message);
        SetShown(m_Step2Widget, true);
        // On the heap, so that the handler and the test below share one count.
        auto miners = std::make_shared<int>(0);
        {
            // Counts orders, not miners on the field, and only from here on: those ordered while
            // the message was open are not included. The block ends the listener before the widget
            // is hidden.
            StepListener<EntityType, FactionType> orders(battle, &TutorialBattle::EventWillTraining,
                                                         [miners](EntityType type, FactionType side) {
                                                             // Other unit types and the enemy's own orders raise
                                                             // the same event and are ignored.
                                                             if (type == EntityType::Miner && side == FactionType::Ally)
                                                                 ++*miners;
                                                         });
            // Three orders keep the loop waiting and the fourth ends it. `>=` also covers several
            // orders arriving within one frame.
            auto enough = [miners] { return *miners >= kMiners; };
            while (!enough()) co_yield Host::WaitForNextFrame{};
        }
        SetShown(m_Step2Widget, false);
    }
    if (from <= Troops) {
        Begin(Troops);
        Host::Routine message = Tutorial::ShowMessage(m_Canvas, Catalogue::Get("tutorial_troops"));
        co_yield std::move(message);
        SetShown(m_Step3Widget, true);
        // Two counts, because an order and the soldier's appearance are separate events.
        auto ordered = std::make_shared<int>(0);
        auto arrived = std::make_shared<int>(0);
        {
            StepListener<EntityType, FactionType> orders(battle, &TutorialBattle::EventWillTraining,
                                                         [ordered](EntityType type, FactionType side) {
                                                             if (type == EntityType::Sword && side == FactionType::Ally)
                                                                 ++*ordered;
                                                         });
            // Listens from the start of the step, not after the eighth order: the first swordsmen
            // can appear while later ones are still being ordered, and their spawns would be
            // missed.
            StepListener<Engine::Entities::Soldier*, bool> spawns(
                battle, &TutorialBattle::EventSoldierSpawned, [arrived](Engine::Entities::Soldier* soldier, bool ally) {
                    // The count only goes up, so a swordsman who falls before the eighth appears
                    // still counts.
                    if (ally && soldier && soldier->Type() == EntityType::Sword) ++*arrived;
                });
            auto allOrdered = [ordered] { return *ordered >= kSwordsmen; };
            while (!allOrdered()) co_yield Host::WaitForNextFrame{};
            // The hint goes once all eight are ordered, while the step itself lasts until eight
            // have appeared.
            SetShown(m_Step3Widget, false);
            auto allArrived = [arrived] { return *arrived >= kSwordsmen; };
            while (!allArrived()) co_yield Host::WaitForNextFrame{};
        }
    }
    // Reached by every run that was not refused at the welcome, whichever step it began at.
    Begin(Attack);
    Host::Routine message = Tutorial::ShowMessage(m_Canvas, Catalogue::Get("tutorial_attack"));
    co_yield std::move(message);
    SetShown(m_Step4Widget, true);
    {
        auto attacked = Flag();
        // Added after the message has closed, so an attack ordered earlier does not end the step.
        StepListener<> attack(battle, &TutorialBattle::EventAttack, [attacked] { *attacked = true; });
        auto done = [attacked] { return *attacked; };
        while (!done()) co_yield Host::WaitForNextFrame{};
    }
    SetShown(m_Step4Widget, false);
    // Stores the end, which stops later battles from starting the steps, and clears playing_.
    Begin(Done);
}

// ---------------------------------------------------------------------------------------------
// Level 2: the lent Ambush booster.

HOST_REGISTER_COMPONENT(TutoroalLevel2, "TutoroalLevel2");

void TutoroalLevel2::Reflect(Host::Fields<TutoroalLevel2>& f) {
    f.Field("m_BoosterContainer", &TutoroalLevel2::m_BoosterContainer)
        .Field("m_LevelScene", &TutoroalLevel2::m_LevelScene)
        .Field("m_WidgetTutorialLevel2Step1", &TutoroalLevel2::m_WidgetTutorialLevel2Step1)
        .Field("m_WidgetTutorialLevel2Step2", &TutoroalLevel2::m_WidgetTutorialLevel2Step2)
        .Field("m_BoosterButton", &TutoroalLevel2::m_BoosterButton)
        .Field("m_AmbushButton", &TutoroalLevel2::m_AmbushButton);
}

// False as well when no LevelStoreManager can be resolved.
bool TutoroalLevel2::IsEnable() {
    auto store = Manager::PendingServices::TryResolve<Manager::LevelStoreManager>();
    return store && store->GetLastLevel() == 2;
}

// runs_ is settled here once; a later change of level does not alter it. The buttons are bound
// even when the tutorial does not run, and their clicks then only raise the two events.
void TutoroalLevel2::Awake() {
    runs_ = IsEnable() && !Record::IsTrial();
    BindButtons();
}

// Called from Awake and again after the bar is adopted. boundOpen_ and boundAmbush_ remember which
// button already has the handler, so the second call does not subscribe it twice and make one
// click raise the event twice. Empty button fields are skipped and can be bound by the later call.
void TutoroalLevel2::BindButtons() {
    Host::Ref<TutoroalLevel2> self(this);
    if (Host::UI::Button* b = m_BoosterButton.Get(); b && boundOpen_.Get() != b) {
        boundOpen_ = m_BoosterButton;
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnBoosterButtonClicked();
        });
    }
    if (Host::UI::Button* b = m_AmbushButton.Get(); b && boundAmbush_.Get() != b) {
        boundAmbush_ = m_AmbushButton;
        b->onClick.Subscribe(self, [self] {
            if (self) self->OnBoosterAmbushClicked();
        });
    }
}

// Looks for the bar every frame until it has been adopted.
void TutoroalLevel2::Update() {
    if (runs_ && !adopted_) AdoptBoosterBar();
}

// Fills only the fields that are still empty, so what the scene names wins over the battle's bar.
// With no battle or no bar yet it returns before setting adopted_, which lets the next frame try
// again.
void TutoroalLevel2::AdoptBoosterBar() {
    TutorialBattle* battle = m_LevelScene.Get();
    Engine::UI::BoosterContainer* bar = battle ? battle->BoosterBar() : nullptr;
    if (!bar) return;
    adopted_ = true;
    if (!m_BoosterContainer) {
        m_BoosterContainer = Host::Ref<Host::GameObject>(bar->gameObject());
        // Out of sight until the loan, as a bar named by the scene is.
        if (stage_ < 2) bar->gameObject()->SetActive(false);
    }
    // May be null when the bar has no Ambush button; m_AmbushButton then keeps what it had.
    Engine::UI::BoosterButton* ambush = bar->ButtonOf(Engine::Entities::BoosterType::Ambush);
    if (!m_BoosterButton) m_BoosterButton = bar->foldButton;
    if (!m_AmbushButton && ambush)
        m_AmbushButton = Host::Ref<Host::UI::Button>(ambush->gameObject()->GetComponent<Host::UI::Button>());
    // The button fields may have just been filled, after the binding in Awake had found them
    // empty.
    BindButtons();
    // The widgets point at the bar's buttons.
    auto* foldRect = bar->foldButton ? dynamic_cast<Host::UI::RectTransform*>(bar->foldButton->transform()) : nullptr;
    auto* ambushRect = ambush ? dynamic_cast<Host::UI::RectTransform*>(ambush->transform()) : nullptr;
    // Both widgets are asked for both components, so it does not matter which widget carries
    // which. A target that is already set is kept.
    for (Host::GameObject* w : {m_WidgetTutorialLevel2Step1.Get(), m_WidgetTutorialLevel2Step2.Get()}) {
        if (!w) continue;
        if (auto* highlight = w->GetComponent<WidgetTutorialLevel2Step1>(); highlight && !highlight->Original())
            highlight->SetOriginal(foldRect);
        if (auto* clone = w->GetComponent<WidgetTutorialLevel2Step2>(); clone && !clone->m_AmbushOriginal)
            clone->m_AmbushOriginal = Host::Ref<Host::UI::RectTransform>(ambushRect);
    }
}

// Enabling the component again does not start a second run. A bar named by the scene is hidden
// here, while one made by the battle is hidden when it is adopted.
void TutoroalLevel2::OnEnable() {
    if (!runs_ || started_) return;
    started_ = true;
    if (Host::GameObject* bar = m_BoosterContainer.Get()) bar->SetActive(false);
    StartCoroutine(Run());
}

Host::Routine TutoroalLevel2::Run() {
    Host::Ref<TutorialBattle> battle = m_LevelScene;
    // The attack checks below begin only after the battle has been initialized.
    auto ready = [battle] { return !battle || battle->Initialized(); };
    while (!ready()) co_yield Host::WaitForNextFrame{};
    stage_ = 1;
    {
        auto attacked = Flag();
        StepListener<> attack(battle, &TutorialBattle::EventAttack, [attacked] { *attacked = true; });
        // One side's attack arrives as an event and is remembered in the flag; the other is read
        // as a state of the battle, so it counts even if it began before this line.
        auto eitherAttacks = [attacked, battle] { return *attacked || (battle && battle->IsAttacked()); };
        while (!eitherAttacks()) co_yield Host::WaitForNextFrame{};
    }
    // Set before adopting, because AdoptBoosterBar hides a bar it takes at a stage below 2 and
    // this one is about to be shown.
    stage_ = 2;
    if (!adopted_) AdoptBoosterBar();
    if (!m_BoosterContainer && !m_BoosterButton) {
        // Nothing to show the loan on: lending it would hand out a booster nobody is taught.
        Host::Log::Warning("[Tutorial] the level-2 tutorial has no booster bar to show; it ends without the loan");
        stage_ = 4;
        co_return;
    }
    // One booster on loan at a time: a loan still owed (a replay of level 2 before the next start
    // took it back) is not lent again.
    if (Record::Tutorial2BoosterAmbushRetrack() <= 0) {
        // The loan is recorded before the booster is added, so none is handed out without a
        // record. With the record at 0 both happen; at 1 both are skipped and the earlier loan
        // serves this run.
        Record::SetTutorial2BoosterAmbushRetrack(1);
        if (auto boosters = Manager::PendingServices::TryResolve<Manager::BoosterStoreManager>())
            boosters->AddBooster(Engine::Entities::BoosterType::Ambush);
    }
    if (Host::GameObject* bar = m_BoosterContainer.Get()) bar->SetActive(true);
    // Comes after AddBooster, so the refresh happens with the loan already made.
    if (TutorialBattle* b = battle.Get()) b->RefreshBoosters();
    Show(m_WidgetTutorialLevel2Step1, true);
    {
        auto opened = Flag();
        // StepListener takes only events of the battle, so this component's own event is
        // subscribed and unsubscribed by hand. A click on the fold button before this point does
        // not count.
        int id = EventBoosterButtonClicked.Subscribe([opened] { *opened = true; });
        auto done = [opened] { return *opened; };
        while (!done()) co_yield Host::WaitForNextFrame{};
        EventBoosterButtonClicked.Unsubscribe(id);
    }
    Show(m_WidgetTutorialLevel2Step1, false);
    stage_ = 3;
    Show(m_WidgetTutorialLevel2Step2, true);
    {
        auto used = Flag();
        int id = EventBoosterAmbushClicked.Subscribe([used] { *used = true; });
        auto done = [used] { return *used; };
        while (!done()) co_yield Host::WaitForNextFrame{};
        EventBoosterAmbushClicked.Unsubscribe(id);
    }
    // The loan is settled only once the Ambush button has been clicked. If the battle is left
    // earlier, the record stays at 1 and the loan is still owed.
    Record::SetTutorial2BoosterAmbushRetrack(0);
    Show(m_WidgetTutorialLevel2Step2, false);
    stage_ = 4;
}

// ---------------------------------------------------------------------------------------------
// Level 3: retreat, hold, counter-attack.

HOST_REGISTER_COMPONENT(TutoroalLevel3, "TutoroalLevel3");

void TutoroalLevel3::Reflect(Host::Fields<TutoroalLevel3>& f) {
    f.Field("m_LevelScene", &TutoroalLevel3::m_LevelScene)
        .Field("m_WidgetTutorialLevel2Step1", &TutoroalLevel3::m_WidgetTutorialLevel2Step1)
        .Field("m_WidgetTutorialLevel2Step3", &TutoroalLevel3::m_WidgetTutorialLevel2Step3);
}

// runs_ stays false when no level store can be resolved, at any level but 3, and in a trial
// battle.
void TutoroalLevel3::Awake() {
    auto store = Manager::PendingServices::TryResolve<Manager::LevelStoreManager>();
    runs_ = store && store->GetLastLevel() == 3 && !Record::IsTrial();
}

// Relies on runs_ from Awake; started_ keeps a second enabling from starting the steps again.
void TutoroalLevel3::OnEnable() {
    if (!runs_ || started_) return;
    started_ = true;
    StartCoroutine(Run());
}

// The stages run strictly in order, each with its own wait, and stage_ is raised before the wait
// it describes.
Host::Routine TutoroalLevel3::Run() {
    Host::Ref<TutorialBattle> battle = m_LevelScene;
    auto ready = [battle] { return !battle || battle->Initialized(); };
    while (!ready()) co_yield Host::WaitForNextFrame{};
    stage_ = 1;
    // Reads a state instead of listening for an event, so an attack that began before this line is
    // still noticed.
    auto enemyAttacks = [battle] { return battle && battle->IsAttacked(); };
    while (!enemyAttacks()) co_yield Host::WaitForNextFrame{};

    stage_ = 2;
    Show(m_WidgetTutorialLevel2Step1, true);
    {
        auto retreated = Flag();
        // Only a retreat ordered while the hint is up ends the stage.
        StepListener<> retreat(battle, &TutorialBattle::EventRetreat, [retreated] { *retreated = true; });
        auto done = [retreated] { return *retreated; };
        while (!done()) co_yield Host::WaitForNextFrame{};
    }
    Show(m_WidgetTutorialLevel2Step1, false);

    stage_ = 3;
    // Only the enemies on the field now are watched; later ones do not count.
    auto deaths = std::make_shared<int>(0);
    // Each enemy is kept with the id of its subscription, as a Ref so that one destroyed during
    // the wait can be recognised below.
    std::vector<std::pair<Host::Ref<Engine::Entities::Entity>, int>> watched;
    for (Engine::Entities::Entity* enemy : TutorialBattle::EnemySoldiersOnField())
        watched.emplace_back(Host::Ref<Engine::Entities::Entity>(enemy),
                             enemy->onDie.Subscribe(Host::Ref<Host::Object>(this), [deaths](EntityType) { ++*deaths; }));
    // With five enemies watched, the second death ends the wait, whichever two they are. Two
    // deaths in the same frame do as well.
    auto held = [deaths] { return *deaths >= kDeaths; };
    while (!held()) co_yield Host::WaitForNextFrame{};
    // Takes the handler off the survivors, so their later deaths no longer reach the counter.
    // Enemies that no longer exist are skipped.
    for (auto& [enemy, id] : watched)
        if (Engine::Entities::Entity* e = enemy.Get()) e->onDie.Unsubscribe(id);

    stage_ = 4;
    Show(m_WidgetTutorialLevel2Step3, true);
    {
        auto attacked = Flag();
        // Subscribed only now, so attacks ordered during the retreat or the hold do not end this
        // stage.
        StepListener<> attack(battle, &TutorialBattle::EventAttack, [attacked] { *attacked = true; });
        auto done = [attacked] { return *attacked; };
        while (!done()) co_yield Host::WaitForNextFrame{};
    }
    Show(m_WidgetTutorialLevel2Step3, false);
    stage_ = 5;
}

}  // namespace Ironvale
