/*
 * Raises and lowers the curtain through tween sequences. Show fades the group in and plays the
 * emblem's clip; the clip's Complete event leads to OnAnimationComplete, which fades the caption
 * in and then runs the stored action. Hide fades everything out, disables the canvas and runs its
 * own callback. The two directions share hiding_, _sequence and captionTween_, and each kills the
 * other's running tweens before starting, so the latest call wins.
 */
#include "game/launcher/Loading.h"

#include "game/manager/PendingServices.h"
#include "host/core/GameObject.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"

HOST_REGISTER_COMPONENT(Loading, "Loading");

void Loading::Reflect(Host::Fields<Loading>& f) {
    f.Field("canvas", &Loading::canvas)
        .Field("canvasGroup", &Loading::canvasGroup)
        .Field("skeletonGraphic", &Loading::skeletonGraphic)
        .Field("loadingText", &Loading::loadingText);
}

// The names returned must exist in LoadingSkeleton's palette table, since SetSkin rejects others.
// Matching is exact: "roman" gives "lama0", while an empty or unknown identifier gives "Level0".
const char* Loading::SkinOf(const std::string& empire) {
    if (empire == "roman") return "lama0";
    if (empire == "viking") return "viking0";
    if (empire == "japan") return "japan0";
    if (empire == "egypt") return "egypt0";
    if (empire == "mongolia") return "mongolia0";
    return "Level0";
}

void Loading::Awake() {
    // Only the canvas is switched off; the object stays active and can still receive Show.
    if (auto* c = canvas.Get()) c->SetEnabled(false);
}

void Loading::Start() {
    // Hide may come before any Show (the menu hides a curtain the launcher never raised).
    if (subscribed_) return;
    // Show and Hide call Start as well as the engine, and a second subscription would run
    // OnAnimationComplete twice per clip. The flag is set even without an emblem, so one assigned
    // later is not subscribed.
    subscribed_ = true;
    if (auto* skeleton = skeletonGraphic.Get()) {
        Host::Ref<Loading> self(this);
        skeleton->Complete.Subscribe(self, [self](const std::string&) {
            if (self) self->OnAnimationComplete();
        });
    }
}

// True from the first moment of a Show, while the curtain is still fading in, and false as soon as
// a Hide begins, although it is still partly visible.
bool Loading::IsShown() const { return canvas && canvas->enabled() && !hiding_; }

// A missing group counts as fully opaque.
float Loading::GroupAlpha() const { return canvasGroup ? canvasGroup->alpha() : 1.0f; }

void Loading::SetGroupAlpha(float alpha) {
    if (auto* g = canvasGroup.Get()) g->SetAlpha(alpha);
}

float Loading::CaptionAlpha() const { return loadingText ? loadingText->color().a : 1.0f; }

void Loading::SetCaptionAlpha(float alpha) {
    if (auto* t = loadingText.Get()) t->SetAlpha(alpha);
}

void Loading::Show(std::function<void()> action) {
    Start();  // a Show in the frame the overlay was made still hears the clip's end
    // Cleared before the clip is played; otherwise OnAnimationComplete would return early and the
    // action would never run.
    hiding_ = false;
    if (auto* c = canvas.Get()) c->SetEnabled(true);
    if (auto* skeleton = skeletonGraphic.Get()) {
        // A finished Hide leaves the emblem inactive, so it has to be woken here.
        skeleton->gameObject()->SetActive(true);
        skeleton->SetSkin(SkinOf(Ironvale::Manager::PendingServices::SelectedEmpire()));
    }
    if (auto* t = loadingText.Get()) t->SetText(Host::I18n::Catalogue::Get("loading") + "...");
    _completedCallback = std::move(action);
    SetCaptionAlpha(0);
    captionTween_.Kill();
    // Stops a Hide still in progress, whose last step would otherwise disable the canvas under the
    // new Show. That Hide's callback is dropped with it.
    _sequence.Kill();

    Host::Ref<Loading> self(this);
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    _sequence = Host::Tweens::Sequence();
    // The fade starts from the current alpha, so a Show that interrupts a Hide at 0.4 rises from
    // 0.4 without a jump.
    _sequence.Append(Host::Tweens::To<float>([self] { return self ? self->GroupAlpha() : 1.0f; },
                                             [self](float a) { if (self) self->SetGroupAlpha(a); }, 1.0f, 0.5f)
                         .SetEase(Host::Ease::InOutSine));
    // The clip starts after the fade and does not loop, so it reports its end once.
    _sequence.AppendCallback([self] {
        if (!self) return;
        if (auto* skeleton = self->skeletonGraphic.Get())
            skeleton->SetAnimation(0, LoadingSkeleton::kLoadingClip, false);
        else
            self->OnAnimationComplete();  // no emblem: the curtain is up once it has faded in
    });
    _sequence.SetUpdate(true).SetTarget(Host::Ref<Host::Object>(this));
}

void Loading::OnAnimationComplete() {
    // The replay at the start of a Hide ends too; only a Show waits for it.
    if (hiding_) return;
    Host::Ref<Loading> self(this);
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    captionTween_.Kill();
    captionTween_ = Host::Tweens::To<float>([self] { return self ? self->CaptionAlpha() : 1.0f; },
                                            [self](float a) { if (self) self->SetCaptionAlpha(a); }, 1.0f, 0.5f)
                        .SetEase(Host::Ease::InOutSine)
                        .SetUpdate(true)
                        .SetTarget(Host::Ref<Host::Object>(this))
                        .OnComplete([self] {
                            if (!self || self->hiding_) return;
                            // The action is taken out of the member before it runs, so it can call
                            // Show and store a new one without losing it. The explicit null is
                            // needed because a moved-from std::function has an unspecified value.
                            std::function<void()> callback = std::move(self->_completedCallback);
                            self->_completedCallback = nullptr;
                            if (callback) callback();
                        });
}

void Loading::Hide(std::function<void()> callback) {
    Start();
    // Set before the clip is replayed, so that the end of the replay is ignored.
    hiding_ = true;
    _completedCallback = nullptr;
    captionTween_.Kill();
    // After a completed Hide the emblem is inactive, and a repeated Hide skips the replay.
    if (auto* skeleton = skeletonGraphic.Get())
        if (skeleton->gameObject()->activeInHierarchy()) skeleton->SetAnimation(0, LoadingSkeleton::kLoadingClip, false);
    _sequence.Kill();

    Host::Ref<Loading> self(this);
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    _sequence = Host::Tweens::Sequence();
    _sequence.Append(Host::Tweens::To<float>([self] { return self ? self->CaptionAlpha() : 0.0f; },
                                             [self](float a) { if (self) self->SetCaptionAlpha(a); }, 0.0f, 0.2f)
                         .SetEase(Host::Ease::InOutSine));
    // Joined to the caption fade, so both start together: the caption is gone after 0.2 s, the
    // group after 0.5 s, and the callback below follows the longer one.
    _sequence.Join(Host::Tweens::To<float>([self] { return self ? self->GroupAlpha() : 0.0f; },
                                           [self](float a) { if (self) self->SetGroupAlpha(a); }, 0.0f, 0.5f)
                       .SetEase(Host::Ease::InOutSine));
    // The callback is captured by value because the sequence runs on after Hide has returned. It
    // comes last, once the canvas is off and hiding_ is cleared, so it may call Show straight
    // away.
    _sequence.AppendCallback([self, callback] {
        if (!self) return;
        if (auto* c = self->canvas.Get()) c->SetEnabled(false);
        if (auto* skeleton = self->skeletonGraphic.Get()) skeleton->gameObject()->SetActive(false);
        self->hiding_ = false;
        if (callback) callback();
    });
    _sequence.SetUpdate(true).SetTarget(Host::Ref<Host::Object>(this));
}
