/*
 * Runs two separate walkthroughs over the same dim layer and hand. In the list walk Show presents
 * a copy of a button, the click on it calls Complete, and Complete advances currentStep and leads
 * back to Show until datas runs out. In the fixed walk Run awaits WaitButtonClicked for one name
 * after another, and that routine moves the real button and puts it back. Both change the global
 * time scale, so a path that pauses the game needs its matching resume.
 */
#include "game/ui/tutorial/SceneTutorial.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/components/Health.h"
#include "game/ui/tutorial/TutorialLift.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

namespace Ironvale::Tutorial {

HOST_REGISTER_COMPONENT(Tutorial, "Tutorial.Tutorial");

void Tutorial::Reflect(Host::Fields<Tutorial>& f) {
    f.Field("m_Canvas", &Tutorial::m_Canvas)
        .Field("m_LevelScene", &Tutorial::m_LevelScene)
        .Field("frontTransform", &Tutorial::frontTransform)
        .Field("tutorialBG", &Tutorial::tutorialBG)
        .Field("hand", &Tutorial::hand)
        .Field("datas", &Tutorial::datas)
        .Field("m_TutorialButtons", &Tutorial::m_TutorialButtons)
        .Field("currentStep", &Tutorial::currentStep);
}

const std::vector<std::string>& Tutorial::WalkNamesBeforeAttack() {
    static const std::vector<std::string> names = {"Miner", "Swordman", "Archer", "Bag", "Attack"};
    return names;
}

TutorialButton* Tutorial::FindButton(const std::string& name) const {
    // Empty references are skipped, and the first match wins when two buttons share a name.
    for (const auto& b : m_TutorialButtons)
        if (b && b->Name() == name) return b.Get();
    return nullptr;
}

void Tutorial::FadePanel(float alpha, std::function<void()> done) {
    // One fade at a time: a fade-in and a fade-out running together would both drive the layer's
    // alpha.
    fade_.Kill();
    Host::UI::CanvasGroup* bg = tutorialBG.Get();
    // Without a layer there is nothing to fade, but the callback still runs, because callers put
    // pausing and resuming in it.
    if (!bg) {
        if (done) done();
        return;
    }
    // Unscaled whatever the tweens' default: the game is paused while the layer shows.
    fade_ = Host::UI::FadeTo(bg, alpha, kFadeSeconds).SetUpdate(true);
    if (done) fade_.OnComplete(std::move(done));
}

void Tutorial::ShowTutorialPanel(bool isShow) {
    Host::UI::CanvasGroup* bg = tutorialBG.Get();
    if (isShow) {
        if (bg) bg->gameObject()->SetActive(true);
        // The pause comes when the fade-in ends, so the game still runs while the layer appears.
        FadePanel(1, [] { Host::Time::SetTimeScale(0); });
        return;
    }
    Host::Time::SetTimeScale(1);
    Host::Ref<Host::UI::CanvasGroup> ref(bg);
    FadePanel(0, [ref] {
        if (auto* g = ref.Get()) g->gameObject()->SetActive(false);
    });
}

void Tutorial::PointHandAt(Host::UI::RectTransform* target) {
    Host::UI::RectTransform* h = hand.Get();
    if (!h || !target) return;
    h->gameObject()->SetActive(true);
    PointAt(h, target);
    // Last among its siblings, the hand is drawn over the button it points at.
    h->SetAsLastSibling();
}

void Tutorial::Show(const TutorialData* data) {
    if (!data) return;
    Host::UI::Button* real = data->button.Get();
    if (!real) {
        Host::Log::Error("[Tutorial] step " + std::to_string(currentStep) + " has no button; skipped");
        // Skipping still goes through Complete, so the walk does not stall. With no delay Complete
        // calls Show directly, and several steps without buttons are passed in one nested run of
        // calls.
        Complete(*data);
        return;
    }
    ShowTutorialPanel(true);
    Host::Transform* front = frontTransform.Get();
    Host::GameObject* copy = Host::Instantiate(real->gameObject(), front ? front : transform());
    copy->SetActive(true);
    if (auto* copyRect = dynamic_cast<Host::UI::RectTransform*>(copy->transform())) {
        // Layout is brought up to date first, since the placement below reads the real button's
        // current rectangle.
        Host::UI::Canvas::ForceUpdateCanvases();
        PlaceOver(copyRect, dynamic_cast<Host::UI::RectTransform*>(real->transform()));
        PointHandAt(copyRect);
    }
    // A fresh press behaviour: none of the real button's listeners came with the copy, and none
    // that the copy's own components added either.
    auto* button = copy->GetComponent<Host::UI::Button>();
    button->onClick.Clear();
    Host::Ref<Tutorial> self(this);
    Host::Ref<Host::UI::Button> realRef(real);
    Host::Ref<Host::GameObject> copyRef(copy);
    // Kept by value, because the click comes long after this call and data may point into datas,
    // which can change meanwhile.
    const TutorialData step = *data;
    // Shared with the handler so that a second click before the copy is gone neither presses the
    // real button again nor advances two steps.
    auto pressed = std::make_shared<bool>(false);
    button->onClick.Subscribe(Host::Ref<Host::Object>(copy), [self, realRef, copyRef, pressed, step] {
        if (*pressed) return;
        *pressed = true;
        // The real button's listeners run first, while the step is still current; then the step
        // completes, and the copy is removed last.
        if (Host::UI::Button* r = realRef.Get()) r->onClick.Invoke();
        if (Tutorial* t = self.Get()) t->Complete(step);
        if (Host::GameObject* c = copyRef.Get()) Host::Destroy(c);
    });
}

void Tutorial::Complete(const TutorialData& data) {
    currentStep += 1;
    ShowTutorialPanel(false);
    // With three steps, completing index 2 makes currentStep 3 and the walk ends here with the
    // layer fading out. The negative test matters because currentStep is a bound field, and a
    // negative value cast to size_t would look huge.
    if (currentStep < 0 || currentStep >= static_cast<int>(datas.size())) return;
    const int step = currentStep;
    next_.Kill();
    // A delay of practically zero shows the next step in this same call, whose fade-in replaces
    // the fade-out just begun.
    if (std::fabs(data.timeNextStep) < 1e-5f) {
        Show(&datas[step]);
        return;
    }
    Host::Ref<Tutorial> self(this);
    next_ = Host::Tweens::DelayedCall(data.timeNextStep, [self, step] {
                Tutorial* t = self.Get();
                // The index is checked again and the address taken only now, since datas may have
                // changed during the delay.
                if (t && step < static_cast<int>(t->datas.size())) t->Show(&t->datas[step]);
            })
                .SetUpdate(true)
                .SetTarget(Host::Ref<Host::Object>(this));
}

void Tutorial::StartTutorial() { StartCoroutine(Run()); }

Host::Routine Tutorial::WaitButtonClicked(Host::Ref<TutorialButton> button) {
    TutorialButton* named = button.Get();
    auto* rect = named ? dynamic_cast<Host::UI::RectTransform*>(named->transform()) : nullptr;
    Host::UI::CanvasGroup* bg = tutorialBG.Get();
    // Run relies on this early end: a name without a usable button is passed over at once, before
    // anything is moved or paused.
    if (!rect || !bg || !named->onClick()) co_return;
    // Taken before the button is moved, as Restore needs the original placement at the end.
    const SavedPlacement saved = SavedPlacement::Of(rect);
    Host::UI::Canvas::ForceUpdateCanvases();
    // Where it shows now, kept in a stand-in while the button itself moves above the dim.
    Host::UI::RectTransform* marker = Host::UI::CreateUIObject("LiftedFrom", bg->transform());
    PlaceOver(marker, rect);
    Host::Time::SetTimeScale(0);
    // A new parent can change where the button lands, so it is placed again from the marker, which
    // already lives under the dim layer.
    rect->SetParent(bg->transform(), false);
    PlaceOver(rect, marker);
    Host::Destroy(marker->gameObject());
    rect->gameObject()->SetActive(true);
    bg->gameObject()->SetActive(true);
    PointHandAt(rect);
    FadePanel(1, nullptr);

    auto done = std::make_shared<bool>(false);
    // The handler must remove itself by an id that exists only once Subscribe has returned, hence
    // the shared slot filled in afterwards.
    auto id = std::make_shared<int>(-1);
    Host::Ref<TutorialButton> ref(named);
    *id = named->onClick()->Subscribe(Host::Ref<Host::Object>(this), [done, id, ref] {
        *done = true;
        if (TutorialButton* b = ref.Get())
            if (Host::Event<>* e = b->onClick()) e->Unsubscribe(*id);
    });
    // The wait also ends when the named component or its button is destroyed; otherwise the walk
    // would hang with the game paused.
    auto pressedOrGone = [done, ref] { return *done || !ref || !ref->onClick(); };
    while (!pressedOrGone()) co_yield Host::WaitForNextFrame{};

    if (TutorialButton* b = ref.Get())
        if (auto* r = dynamic_cast<Host::UI::RectTransform*>(b->transform())) saved.Restore(r);
    Host::Ref<Host::UI::CanvasGroup> bgRef(bg);
    // Unlike ShowTutorialPanel, the game resumes only when the fade-out has ended.
    FadePanel(0, [bgRef] {
        Host::Time::SetTimeScale(1);
        if (auto* g = bgRef.Get()) g->gameObject()->SetActive(false);
    });
    co_yield Host::WaitForSeconds{2};
}

Host::Routine Tutorial::Run() {
    co_yield Host::WaitForSeconds{3};
    auto answer = std::make_shared<WelcomeAnswer>();
    Host::Routine ask = AskWelcome(m_Canvas, answer);
    co_yield std::move(ask);
    // Declining leaves the battle before any button is lifted.
    if (answer->no) {
        if (TutorialBattle* battle = m_LevelScene.Get()) battle->OnQuit();
        co_return;
    }
    for (const std::string& name : WalkNamesBeforeAttack()) {
        Host::Routine lift = WaitButtonClicked(Host::Ref<TutorialButton>(FindButton(name)));
        co_yield std::move(lift);
    }
    if (TutorialBattle* battle = m_LevelScene.Get()) battle->EnemyAttack();
    Host::Routine retreat = WaitButtonClicked(Host::Ref<TutorialButton>(FindButton("Retreat")));
    co_yield std::move(retreat);
    Host::Ref<TutorialBattle> battleRef = m_LevelScene;
    // Exactly half is not enough: with a maximum of 100, health 50 keeps waiting and 49 goes on. A
    // missing battle also ends the wait.
    auto statueBelowHalf = [battleRef] {
        TutorialBattle* battle = battleRef.Get();
        Engine::Components::Health* health = battle ? battle->AllyStatueHealth() : nullptr;
        // A statue that is gone has no health left to keep.
        return !health || health->GetCurrentHealth() < health->GetMaxHealth() / 2;
    };
    while (!statueBelowHalf()) co_yield Host::WaitForNextFrame{};
    Host::Routine reinforce = WaitButtonClicked(Host::Ref<TutorialButton>(FindButton("Reforcement")));
    co_yield std::move(reinforce);
    if (TutorialBattle* battle = m_LevelScene.Get()) battle->OnQuit();
}

}  // namespace Ironvale::Tutorial
