/*
 * Drives the first scene from a dark loading bar to a pressed Play button. Start launches the
 * StartUp coroutine, which runs StartUpSteps and turns an exception into an on-screen message. The
 * steps initialise modules and services in a fixed order while UpdateProgress moves the bar, then
 * slide the bar away and let ZoomOutMenuButtons reveal what Awake hid. Play then goes through
 * GoToMenuScene, either to the menu or, behind the Loading curtain, to the tutorial. Coroutines
 * and callbacks hold a Host::Ref and test it, because the launcher can be destroyed while they
 * wait.
 */
#include "game/launcher/Launcher.h"

#include <fmt/format.h>

#include "Runtime/Services/PluginManager.h"
#include "Runtime/Services/ServiceLocator.h"
#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/ModuleLanguage.h"
#include "game/ModuleRecord.h"
#include "game/ModuleUser.h"
#include "game/Record.h"
#include "game/dialog/DialogLangue.h"
#include "game/dialog/MenuDialogs.h"
#include "game/manager/AudioManager.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/IDialogCaching.h"
#include "game/manager/IPreloadManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/SceneLoader.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/ServiceUtils.h"
#include "game/manager/StoreManager.h"
#include "game/ui/LevelSceneTutorial.h"
#include "game/ui/MainMenu.h"
#include "game/utils/TaskExtensions.h"
#include "game/utils/Time.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/core/Utf8.h"
#include "host/i18n/Catalogue.h"
#include "host/prefs/Preferences.h"
#include "host/scene/ComponentRegistry.h"
#include "host/task/Scheduler.h"
#include "host/tween/Tweens.h"

HOST_REGISTER_COMPONENT(Launcher, "Launcher");

using namespace Ironvale;
using namespace Ironvale::Manager;

void Launcher::Reflect(Host::Fields<Launcher>& f) {
    f.Field("canvasDialog", &Launcher::canvasDialog)
        .Field("loading", &Launcher::loading)
        .Field("loadingBar", &Launcher::loadingBar)
        .Field("loadText", &Launcher::loadText)
        .Field("progress", &Launcher::progress)
        .Field("versionText", &Launcher::versionText)
        .Field("playBtn", &Launcher::playBtn)
        .Field("languageBtn", &Launcher::languageBtn)
        .Field("languageTxt", &Launcher::languageTxt)
        .Field("errorText", &Launcher::errorText);
}

float Launcher::ProgressWidth(int percent) {
    float width = static_cast<float>(percent) / 100.0f * kBarWidth;
    if (width > 0 && width < 20) width = 20;
    return width;
}

void Launcher::UpdateProgress(int percent) {
    Host::Log::Debug(fmt::format("[Launcher] progress {}", percent));
    // Stored before the image is looked up, so a failure report can name the percentage even in a
    // scene without a progress image.
    lastProgress_ = percent;
    if (auto* image = progress.Get()) {
        Host::UI::RectTransform* rt = image->rectTransform();
        // Only the width changes; the height is read back and kept.
        rt->SetSizeDelta({ProgressWidth(percent), rt->sizeDelta().y});
    }
}

std::string Launcher::LanguageName(const std::string& code) {
    static const std::pair<const char*, const char*> names[] = {
        {"de", "Deutsch"}, {"en", "English"},   {"fr", "Français"}, {"id", "Bahasa\nIndonesia"},
        {"it", "Italiano"}, {"ja", "日本語"},     {"ko", "한국어"},    {"pt", "Português"},
        {"ru", "Русский"},  {"tr", "Türkçe"},    {"vi", "Tiếng Việt"}, {"zh", "简体中文"}};
    // The match is exact and case-sensitive, so "EN" finds no entry and comes back as "EN".
    for (auto& [c, name] : names)
        if (code == c) return name;
    return code;
}

std::string Launcher::GetLanguageText() {
    return LanguageName(Host::Preferences::GetString(ModuleLanguage::Key, "en"));
}

void Launcher::Awake() {
    // The screen never sleeps on a phone; a desktop window has no sleep time-out to lift.
    Host::Time::SetTargetFrameRate(30);
    // The battle steps 2D physics by hand with gravity (0, -10): the physics layer is stepped by
    // script only, so nothing is to be switched here.
    Host::Tweens::SetCapacity(200, 125);
    // The buttons stay inactive until ZoomOutMenuButtons, so Play cannot be pressed while services
    // are still coming up.
    if (auto* b = playBtn.Get()) b->gameObject()->SetActive(false);
    if (auto* b = languageBtn.Get()) b->gameObject()->SetActive(false);
    if (auto* t = errorText.Get()) t->gameObject()->SetActive(false);
    Host::Ref<Launcher> self(this);
    if (auto* b = playBtn.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnPlayBtnClicked(); });
    if (auto* b = languageBtn.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnLanguageBtnClicked(); });
}

void Launcher::Start() {
    // The task is kept in a member so that StartUpTask can hand it out after Start has returned.
    startUp_ = StartUp(this);
    Ironvale::Utils::TaskExtensions::Forget(startUp_);
}

void Launcher::OnDestroy() {
    // The id stays at -1 until StartUpSteps subscribes, so a launcher destroyed earlier, or one
    // whose start-up failed before that step, has nothing to unsubscribe.
    if (languageSubscription_ >= 0) Module::Language().EventChanged().Unsubscribe(languageSubscription_);
}

// Static, with a Ref in place of `this`: the coroutine frame can outlive the component, and a Ref
// can be tested after a wait where a raw pointer could not.
Host::Task<void> Launcher::StartUp(Host::Ref<Launcher> self) {
    // A step that fails (a shipped table that does not read, say) would otherwise leave a bar that
    // never moves and nothing to say why.
    std::exception_ptr failure;
    try {
        co_await StartUpSteps(self);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) self->ShowStartUpError(Host::Log::Describe(failure));
}

void Launcher::ShowStartUpError(const std::string& reason) {
    // Cut: the reason may quote a whole damaged text.
    constexpr size_t kMaxReason = 300;
    // The limit counts bytes, not characters. A reason of exactly 300 bytes is kept whole; one of
    // 450 is cut to a prefix of at most 300 and given three dots.
    startUpError_ = reason.size() > kMaxReason ? std::string(Host::Utf8Prefix(reason, kMaxReason)) + "..." : reason;
    Host::Log::Errorf("[Launcher] start-up stopped at {}%: {}", lastProgress_, startUpError_);
    Host::UI::Text* caption = loadText.Get();
    if (Host::UI::Text* detail = errorText.Get()) {
        detail->SetText(startUpError_);
        detail->gameObject()->SetActive(true);
        if (caption) caption->SetText(kStartUpFailed);
    } else if (caption) {
        caption->SetText(fmt::format("{}: {}", kStartUpFailed, startUpError_));
    }
}

// After each co_await the Ref is tested before the launcher is touched again, since it may have
// been destroyed during the wait. A new waiting step needs the same test. An exception from a step
// ends the routine and is caught in StartUp, leaving startUpDone_ false.
Host::Task<void> Launcher::StartUpSteps(Host::Ref<Launcher> self) {
    // The locale is set before the first catalogue lookup, so that the "loading" caption below
    // already follows the stored language.
    Host::I18n::Catalogue::SetLocale(Host::Preferences::GetString(ModuleLanguage::Key, "en"));
    if (auto* t = self->loadText.Get()) t->SetText(Host::I18n::Catalogue::Get("loading"));
    if (auto* t = self->versionText.Get()) t->SetText(fmt::format("Version {0} - Build {1}", IRONVALE_VERSION, kVersionCode));
    Module::Empire().Initialize();
    Plexo::PluginManager::InitializePlugins();

    // Service initialisation reports its own percentages through this callback; the later steps
    // set 85, 90 and 95 by hand.
    co_await ServiceUtils::Initialize([self](int percent) {
        if (self) self->UpdateProgress(percent);
    });
    if (!self) co_return;

    Module::Record().Initialize();
    Module::User().Initialize();
    // The social SDK has no desktop half: nothing to initialise.

    if (Loading* overlay = self->loading.Get()) {
        overlay->gameObject()->SetName("loading");
        // The call is given the root of the overlay's hierarchy, so the curtain survives a scene
        // change together with its parents.
        Host::DontDestroyOnLoad(overlay->transform()->root()->gameObject());
        ServiceLocator::Resolve<SceneLoader>()->SetLoading(overlay);
    }

    co_await Host::NextFrame();
    if (!self) co_return;
    // Two locators are in use: preloading and dialog caching come from Plexo's, the scene loader
    // from the unqualified one.
    auto preload = Plexo::ServiceLocator::Resolve<IPreloadManager>();
    co_await preload->PreloadConfig();
    if (!self) co_return;
    self->UpdateProgress(85);
    // A copy held in the coroutine frame, so the string stays valid for as long as InitEmpire is
    // awaited.
    std::string empire = Module::Empire().Value();
    co_await preload->InitEmpire(empire);
    if (!self) co_return;
    self->UpdateProgress(90);

    auto caching = Plexo::ServiceLocator::Resolve<IDialogCaching>();
    // Caching of all dialogs is started but not awaited; only DialogBooster holds up the bar.
    // Other dialogs may therefore still be caching when the buttons appear.
    Ironvale::Utils::TaskExtensions::Forget(caching->CacheAll());
    co_await caching->CacheOne<Dialog::DialogBooster>();
    if (!self) co_return;
    self->UpdateProgress(95);

    Module::Tracking().TrackRetention();
    Host::Ref<Launcher> weak = self;
    self->languageSubscription_ =
        Module::Language().EventChanged().Subscribe(Host::Ref<Host::Object>(self.Get()), [weak] {
            if (weak) weak->OnLanguageChanged();
        });

    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    if (Host::UI::RectTransform* bar = self->loadingBar.Get()) {
        Host::Ref<Host::UI::RectTransform> barRef(bar);
        // The slide starts from the bar's current y and takes 0.5 s to reach -90, leaving x alone.
        // Its completion reveals the buttons; with no bar in the scene they are revealed at once.
        Host::Tweens::To<float>([barRef] { return barRef ? barRef->anchoredPosition().y : 0.0f; },
                                [barRef](float y) {
                                    if (barRef) barRef->SetAnchoredPosition({barRef->anchoredPosition().x, y});
                                },
                                -90.0f, 0.5f)
            .SetEase(Host::Ease::InOutCubic)
            .SetUpdate(true)
            .SetTarget(Host::Ref<Host::Object>(self.Get()))
            .OnComplete([weak] { if (weak) weak->ZoomOutMenuButtons(); });
    } else {
        self->ZoomOutMenuButtons();
    }
    // Set once the slide has been started, not when it ends, so StartUpDone can be true about half
    // a second before the buttons are active.
    self->startUpDone_ = true;
}

void Launcher::ZoomOutMenuButtons() {
    Host::UI::Button* play = playBtn.Get();
    Host::UI::Button* language = languageBtn.Get();
    if (play) play->gameObject()->SetActive(true);
    if (language) language->gameObject()->SetActive(true);
    // Builds a uniform scale tween: x is read as the starting scale for both axes, and z is held
    // at 1.
    auto scaleTo = [](Host::UI::Button* b, float to, float seconds) {
        Host::Ref<Host::Transform> t(b->transform());
        return Host::Tweens::To<float>([t] { return t ? t->localScale().x : 1.0f; },
                                       [t](float s) { if (t) t->SetLocalScale({s, s, 1}); }, to, seconds)
            .SetEase(Host::Ease::InOutSine);
    };
    // Either button is shown on its own, but the pulse needs both.
    if (!play || !language) return;
    Host::Sequence zoom = Host::Tweens::Sequence();
    // Join runs the Language tween alongside the Play tween, so both grow to 1.1 in 0.5 s and
    // settle back to 1.0 in 0.2 s, 0.7 s in all.
    zoom.Append(scaleTo(play, 1.1f, 0.5f)).Join(scaleTo(language, 1.1f, 0.5f));
    zoom.Append(scaleTo(play, 1.0f, 0.2f)).Join(scaleTo(language, 1.0f, 0.2f));
    zoom.SetTarget(Host::Ref<Host::Object>(this));
}

void Launcher::OnPlayBtnClicked() {
    // Once only: a second press would start a second scene load.
    if (playPressed_) return;
    // Never cleared again, so it holds for the life of this launcher.
    playPressed_ = true;
    PendingServices::TrackEventClick("scene_menu", "Play Button");
    if (auto audio = PendingServices::TryResolve<AudioManager>()) audio->PlaySound(Audio::Tap);
    GoToMenuScene();
}

void Launcher::GoToMenuScene() {
    auto store = ServiceLocator::Resolve<StoreManager>();
    // The stored counter is zeroed before the booster call, so the next visit does not repeat it.
    // Any value above 0 leads to a single TakeBooster call.
    if (Record::Tutorial2BoosterAmbushRetrack() > 0) {
        Record::SetTutorial2BoosterAmbushRetrack(0);
        ServiceLocator::Resolve<BoosterStoreManager>()->TakeBooster(Engine::Entities::BoosterType::Ambush);
    }
    // Only session 1 goes on to the tutorial; any other number opens the menu and returns here.
    if (store->Session() != 1) {
        Ironvale::Utils::TaskExtensions::Forget(MainMenu::LoadAndShow(false, false));
        return;
    }
    PendingServices::TrackEventSoftCurrency("scene_menu", fmt::format("{0}", Ironvale::Utils::Time::Instance().Milliseconds()),
                                            "sink_free", "source_coin", 5000, "FTUE_soft_currency");
    Host::Ref<Launcher> self(this);
    if (Loading* overlay = loading.Get()) {
        // The load starts from the curtain's callback, so the scene change begins behind a raised
        // curtain. A Hide before that point drops the callback and the load with it.
        overlay->Show([self] {
            // The launcher may be gone by now; the load itself needs only the loader.
            Launcher* launcher = self.Get();
            Ironvale::Utils::TaskExtensions::Forget(launcher ? launcher->LoadTutorial() : Host::CompletedTask());
        });
    }
}

// Finishes as soon as the load has been started; awaiting this task does not wait for the tutorial
// scene.
Host::Task<void> Launcher::LoadTutorial() {
    auto loader = ServiceLocator::Resolve<SceneLoader>();
    Ironvale::Utils::TaskExtensions::Forget(loader->LoadScene<LevelSceneTutorial>("LevelSceneTutorial"));
    co_return;
}

void Launcher::OnLanguageBtnClicked() {
    auto dialog = Dialog::DialogLangue::Create();
    if (dialog) dialog->Show(canvasDialog.Get(), false);
}

void Launcher::OnLanguageChanged() {
    // The name is read from the stored preference, not from the event, so the new code must
    // already be stored when the event is raised.
    if (auto* t = languageTxt.Get()) t->SetText(GetLanguageText());
}
