/*
 * Builds a tutorial overlay from a template and runs a script routine on it, destroying the
 * overlay when the script ends. The script can wait on a button: a copy of it is laid over the
 * original on a dimmed background, with a hand pointing at it, while the game's time scale is 0.
 * Pressing the copy ends the wait, and the end of the fade-out sets time running again.
 */
#include "game/ui/tutorial/TutorialOverlay.h"

#include <memory>
#include <utility>

#include "game/ui/tutorial/TutorialLift.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"
#include "host/ui/TweenShortcuts.h"

namespace Ironvale::UI {

HOST_REGISTER_COMPONENT(Tutorial, "UI.Tutorial");

void Tutorial::Reflect(Host::Fields<Tutorial>& f) {
    f.Field("m_Canvas", &Tutorial::m_Canvas)
        .Field("m_Background", &Tutorial::m_Background)
        .Field("m_Hand", &Tutorial::m_Hand)
        .Field("TutorialButtons", &Tutorial::TutorialButtons);
}

// Returns null, after logging, when the template is missing, cannot be built or has no overlay on
// its root; in the last case the built object is destroyed. The background starts transparent, so
// the first fade has something to fade from.
Tutorial* Tutorial::Create() {
    std::shared_ptr<const Host::Template> t = Host::Resources::LoadTemplate(TemplatePath);
    if (!t) {
        Host::Log::Error(std::string("[Tutorial] missing overlay template ") + TemplatePath);
        return nullptr;
    }
    Host::GameObject* object = nullptr;
    try {
        object = Host::Instantiate(*t);
    } catch (const std::exception& e) {
        Host::Log::Error(std::string("[Tutorial] cannot build ") + TemplatePath + ": " + e.what());
        return nullptr;
    }
    auto* overlay = object->GetComponent<Tutorial>();
    if (!overlay) {
        Host::Log::Error(std::string("[Tutorial] the template ") + TemplatePath + " has no overlay on its root");
        Host::Destroy(object);
        return nullptr;
    }
    if (auto* bg = overlay->m_Background.Get()) bg->SetAlpha(0);
    return overlay;
}

void Tutorial::Play(Host::Routine script) { StartCoroutine(Run(std::move(script))); }

// The yield returns only when the whole script has ended, so the overlay outlives each wait inside
// it.
Host::Routine Tutorial::Run(Host::Routine script) {
    co_yield std::move(script);
    Host::Destroy(gameObject());
}

// The running fade is killed first, so that two do not drive the same alpha. Without a background
// there is nothing to fade, and `done` is called at once so the caller's follow-up still happens.
void Tutorial::FadeBackground(float alpha, std::function<void()> done) {
    Host::UI::CanvasGroup* bg = m_Background.Get();
    fade_.Kill();
    if (!bg) {
        if (done) done();
        return;
    }
    // Set to ignore the time scale here, whatever the tweens' default: the game is paused.
    fade_ = Host::UI::FadeTo(bg, alpha, Ironvale::Tutorial::kFadeSeconds).SetUpdate(true);
    if (done) fade_.OnComplete(std::move(done));
}

// The first button with the name wins and empty entries are skipped. An unknown name is logged and
// the script goes on without waiting.
Host::Routine Tutorial::WaitButtonClicked(std::string buttonName) {
    for (const auto& button : TutorialButtons)
        if (button && button->Name() == buttonName) {
            Host::Routine lift = WaitButtonClicked(button);
            co_yield std::move(lift);
            co_return;
        }
    Host::Log::Error("[Tutorial] no tutorial button named \"" + buttonName.substr(0, 200) + "\"");
}

// The original is left untouched; only its copy is moved and pressed. A missing button or
// background ends the routine before time is stopped, so there is nothing to undo.
Host::Routine Tutorial::WaitButtonClicked(Host::Ref<TutorialButton> buttonOriginal) {
    TutorialButton* original = buttonOriginal.Get();
    Host::UI::CanvasGroup* bg = m_Background.Get();
    if (!original || !bg) co_return;
    auto* originalRect = dynamic_cast<Host::UI::RectTransform*>(original->transform());
    Host::GameObject* copy = Host::Instantiate(original->gameObject(), transform());
    Host::Ref<Host::GameObject> copyRef(copy);
    Host::Time::SetTimeScale(0);
    auto* copyRect = dynamic_cast<Host::UI::RectTransform*>(copy->transform());
    if (copyRect) {
        copyRect->SetParent(bg->transform(), false);
        // Brings the layout up to date first, because PlaceOver reads the rectangles and scales of
        // both objects.
        Host::UI::Canvas::ForceUpdateCanvases();
        Ironvale::Tutorial::PlaceOver(copyRect, originalRect);
    } else {
        copy->transform()->SetParent(bg->transform(), true);
    }
    copy->SetActive(true);
    if (Host::UI::RectTransform* hand = m_Hand.Get()) {
        hand->gameObject()->SetActive(true);
        // Does nothing when the copy has no RectTransform; the hand then shows where it last was.
        Ironvale::Tutorial::PointAt(hand, copyRect);
        hand->SetAsLastSibling();
    }
    bg->gameObject()->SetActive(true);
    FadeBackground(1, nullptr);

    // The copy's own button: the copy's TutorialButton names one inside the copy, else the first
    // button found in it.
    Host::UI::Button* pressed = nullptr;
    // The named button is taken only if it lies inside the copy. Were it the original's, the Clear
    // below would strip the real button of its handlers.
    if (auto* named = copy->GetComponent<TutorialButton>())
        if (Host::UI::Button* b = named->Button(); b && b->transform()->IsChildOf(copy->transform())) pressed = b;
    if (!pressed) pressed = copy->GetComponentInChildren<Host::UI::Button>(true);
    auto done = std::make_shared<bool>(false);
    if (pressed) {
        pressed->onClick.Clear();  // a copy acts for the tutorial only
        pressed->onClick.Subscribe(Host::Ref<Host::Object>(this), [done, copyRef] {
            // A second click that arrives before the copy is gone is ignored.
            if (*done) return;
            *done = true;
            if (Host::GameObject* c = copyRef.Get()) Host::Destroy(c);
        });
    } else {
        Host::Log::Error("[Tutorial] the button \"" + original->Name() + "\" has nothing to press; not waiting");
        *done = true;
        Host::Destroy(copy);
    }
    // Also ends when something else destroys the copy, so the game does not stay paused waiting
    // for a press that cannot come.
    auto pressedOrGone = [done, copyRef] { return *done || !copyRef; };
    while (!pressedOrGone()) co_yield Host::WaitForNextFrame{};

    Host::Ref<Tutorial> self(this);
    FadeBackground(0, [self] {
        // Time resumes when the fade-out completes, even if the overlay itself has gone by then;
        // only hiding the background needs it.
        Host::Time::SetTimeScale(1);
        if (Tutorial* t = self.Get())
            if (Host::UI::CanvasGroup* group = t->m_Background.Get()) group->gameObject()->SetActive(false);
    });
    // Holds the script well past the 0.2-second fade. If this is its last step, Run destroys the
    // overlay right after, and the fade needs to have finished by then.
    co_yield Host::WaitForSeconds{2};
}

}  // namespace Ironvale::UI
