/*
 * Runs the menu scene from its loading to the start of a battle. LoadAndShow brings the scene up,
 * Awake resolves the services, and Start launches the opening routine, which shows a booster hub
 * whose callbacks lead back into MainMenu's methods. Work that spans frames sits in
 * MainMenuRoutines; its coroutines hold the menu through Host::Ref and test it again after a wait,
 * because the scene can go away meanwhile. Flags on the menu turn repeated presses away until the
 * dialog has closed or the battle load has failed. A battle start passes GoToPlay, then the
 * interstitial, then GoToLevelScene, where the coins are taken.
 */
#include "game/ui/MainMenu.h"

#include "Runtime/Services/ServiceLocator.h"
#include "Runtime/Services/Utils.h"
#include "engine/strategy/skill/DefaultSkillManager.h"
#include "game/Module.h"
#include "game/ModuleTracking.h"
#include "game/Record.h"
#include "game/dialog/DialogHourlyReward.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/DialogRate.h"
#include "game/dialog/DialogSubscriptionGift.h"
#include "game/dialog/DialogUpgrade.h"
#include "game/dialog/DialogWaiting.h"
#include "game/launcher/Loading.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/AudioManager.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/IDialogCaching.h"
#include "game/manager/IPreloadManager.h"
#include "game/manager/IUpgradeSkillsTimingManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/SceneLoader.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/StoreManager.h"
#include "game/manager/UpgradeManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/DialogBooster.h"
#include "game/ui/DialogEmpire.h"
#include "game/ui/UpgradeControl.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/SceneManager.h"

HOST_REGISTER_COMPONENT(MainMenu, "MainMenu");

using namespace Ironvale;
using namespace Ironvale::Manager;
using Ironvale::Dialog::DialogBooster;
using Ironvale::Dialog::DialogWaiting;

namespace {

constexpr const char* kCategory = "scene_menu";

// Both callers go on only inside `next`, so a flag they set before this call stays set at least
// until the ads controller runs it.
void PassStartGameInterstitial(std::function<void()> next) {
    AdsContoller::GetInstance().ShowStartGameInterstitial(kCategory, std::move(next));
}

// A missing ads manager counts as "not ready", which sends GoToPlay straight to the level without
// a cover.
bool IsInterstitialReady() {
    auto ads = PendingServices::TryResolve<Ironvale::Services::AdsManager>();
    return ads && ads->IsInterstitialReady();
}

}  // namespace

/// The menu's routines over frames; each takes what it needs by value.
struct MainMenuRoutines {
    // The order matters: the hub and the optional empire screen are shown before the loading
    // overlay goes down, so the player does not see a bare menu. `opened_` is set last and stays
    // false if the menu goes away during one of the waits.
    static Host::Task<void> Open(Host::Ref<MainMenu> menu) {
        Host::Time::SetTargetFrameRate(30);
        Host::Ref<Host::UI::Canvas> canvas = menu->canvasDialog;
        Host::Transform* parent = canvas ? canvas->transform() : nullptr;
        Host::Ref<DialogBooster> hub = co_await menu->CreateDialogBooster(parent);
        if (!menu) co_return;
        if (hub) hub->Show(canvas.Get(), false);
        menu->_audioManager->PlayMusic(Audio::MenuScene);
        if (menu->showEmpire) {
            Host::Ref<DialogEmpire> empire = co_await DialogEmpire::Create(canvas ? canvas->transform() : nullptr);
            if (!menu) co_return;
            if (empire) empire->Show(canvas.Get(), false);
        }
        if (::Loading* overlay = menu->_sceneLoader->Loading()) overlay->Hide();
        // The local shared pointer keeps the cache alive through the wait even if the menu is
        // destroyed. Caching comes after the overlay is hidden, so it does not delay the first
        // view of the hub.
        auto caching = menu->_dialogCaching;
        co_await caching->CacheOne<Ironvale::Dialog::DialogUpgrade>();
        if (!menu) co_return;
        // The count acts as a switch: a value of 2 still leads to one TakeBooster call. It is
        // cleared first, so the next opening of the menu does not take the booster again.
        if (Record::Tutorial2BoosterAmbushRetrack() > 0) {
            Record::SetTutorial2BoosterAmbushRetrack(0);
            menu->_boosterStoreManager->TakeBooster(Engine::Entities::BoosterType::Ambush);
        }
        menu->AutoUpgradeSkills();
        Module::Tracking().TrackPlayTime();
        menu->opened_ = true;
    }

    static Host::Task<void> OpenHub(Host::Ref<MainMenu> menu, Host::Ref<DialogWaiting> waiting) {
        Host::Ref<Host::UI::Canvas> canvas = menu->canvasDialog;
        Host::Ref<DialogBooster> hub = co_await menu->CreateDialogBooster(canvas ? canvas->transform() : nullptr);
        // Without a hub no hide event will ever come, so the cover and the Play flag have to be
        // released here. If the menu itself is gone, only the cover is left to hide.
        if (!menu || !hub) {
            if (waiting) waiting->Hide(true);
            if (menu) menu->_mPlayClicked = false;
            co_return;
        }
        // Handlers are attached before Show at the end, so none of the hub's show events can be
        // missed. Hiding the cover on "will show" keeps it up for as long as the hub is being
        // made.
        hub->OnWillShow([waiting] { if (waiting) waiting->Hide(true); });
        // The menu's Play works again once this hub has gone.
        hub->OnDidHide([menu] { if (menu) menu->_mPlayClicked = false; });
        // The check marks the session as asked when it returns true, so it is made only once a hub
        // exists to carry the rating dialog.
        if (menu->CheckToShowRating()) {
            hub->OnDidShow([menu, canvas] {
                if (!menu) return;
                auto* rate = menu->ShowRating();
                // Captures the canvas and not the menu, so the empire screen can follow the rating
                // even if the menu has gone by then.
                auto openEmpire = [canvas] {
                    Plexo::Utils::NoAwait([canvas] { return ShowEmpire(canvas); });
                };
                // The empire screen waits for the rating to close; if no rating dialog could be
                // made, it opens at once.
                if (rate)
                    rate->OnDidHide(openEmpire);
                else
                    openEmpire();
            });
        }
        hub->Show(canvas.Get(), false);
    }

    static Host::Task<void> ShowEmpire(Host::Ref<Host::UI::Canvas> canvas) {
        Host::Ref<DialogEmpire> empire = co_await DialogEmpire::Create(canvas ? canvas->transform() : nullptr);
        // The canvas is tested again because it may have been destroyed while the dialog was being
        // created.
        if (empire && canvas) empire->Show(canvas.Get(), false);
    }

    // Takes the cache and the parent as its own arguments, so neither is read from the menu after
    // the wait. If the menu has gone, the hub comes back unwired; the routines that call this test
    // the menu before using it.
    static Host::Task<Host::Ref<DialogBooster>> CreateHub(Host::Ref<MainMenu> menu, std::shared_ptr<IDialogCaching> caching,
                                                         Host::Ref<Host::Transform> parent) {
        Host::Ref<DialogBooster> hub = co_await caching->CreateDialog<DialogBooster>(parent.Get());
        if (!hub || !menu) co_return hub;
        // The hub may outlive the menu, so each callback holds a Host::Ref and does nothing once
        // the menu is gone.
        hub->SetOnGoToPlay([menu] { if (menu) menu->GoToPlay(); });
        hub->SetOnGoToUpgrade([menu] { if (menu) menu->ShowUpgradeDialog(); });
        hub->SetOnGoToHourlyGift([menu] { if (menu) menu->ShowHourlyGiftDialog(); });
        hub->SetOnGoToSubScriptionGift([menu] { if (menu) menu->ShowSubscriptionGiftDialog(); });
        hub->SetOnNotEnoughGems([menu](std::function<void()> next) { if (menu) menu->OnNotEnoughGems(std::move(next)); });
        hub->SetOnNotEnoughCoins([menu](std::function<void()> next) { if (menu) menu->OnNotEnoughCoins(std::move(next)); });
        auto audio = menu->_audioManager;
        // The hub's music and ambience start only when the old music has stopped. The loop's id
        // goes to the menu so that the hide handler or OnDestroy can end it; if the menu has gone
        // by then, nobody would hold the id, so the loop is stopped on the spot.
        hub->OnDidShow([menu, audio] {
            audio->StopMusic([menu, audio] {
                audio->PlayMusic(Audio::MenuBooster);
                const int loop = audio->PlayLoopSound(Audio::MarketAmbient, nullptr);
                if (menu) menu->_iLoopSound = loop;
                else if (loop >= 0) audio->StopLoopSound(loop);
            });
        });
        hub->OnDidHide([menu, audio] {
            // Ids from 0 up are running loops and -1 means none. Resetting it keeps OnDestroy from
            // stopping the same loop again.
            if (menu && menu->_iLoopSound >= 0) {
                audio->StopLoopSound(menu->_iLoopSound);
                menu->_iLoopSound = -1;
            }
            audio->ChangeMusic(Audio::MenuScene);
        });
        co_return hub;
    }

    // One of the menu's large dialogs, behind a waiting cover; `opening` keeps a second press from
    // opening a second one before the first is up.
    template <typename T, typename Wire>
    static Host::Task<void> OpenDialog(Host::Ref<MainMenu> menu, bool MainMenu::*opening, Host::Ref<DialogWaiting> waiting,
                                       Wire wire) {
        Host::Ref<Host::UI::Canvas> canvas = menu->canvasDialog;
        auto caching = menu->_dialogCaching;
        Host::Ref<T> dialog = co_await caching->template CreateDialog<T>(canvas ? canvas->transform() : nullptr);
        if (!dialog || !menu) {
            if (waiting) waiting->Hide(true);
            // `opening` names one of the menu's flags, for example &MainMenu::hourlyOpening_.
            // Clearing it on failure lets the player press again.
            if (menu) menu.Get()->*opening = false;
            co_return;
        }
        // The caller's callbacks go in before Show, so they are in place by the time the player
        // can press anything.
        wire(*dialog);
        dialog->OnWillShow([waiting] { if (waiting) waiting->Hide(true); });
        // The flag is cleared on hide and not on show, so further presses are also ignored while
        // the dialog is open.
        dialog->OnDidHide([menu, opening] { if (menu) menu.Get()->*opening = false; });
        dialog->Show(canvas.Get(), false);
    }
};

void MainMenu::Reflect(Host::Fields<MainMenu>& f) {
    f.Field("showEmpire", &MainMenu::showEmpire)
        .Field("canvasDialog", &MainMenu::canvasDialog)
        .Field("playButton", &MainMenu::playButton);
}

Host::Task<void> MainMenu::LoadAndShow(bool showLoading, bool showEmpire) {
    auto loader = ServiceLocator::Resolve<SceneLoader>();
    if (showLoading) {
        if (::Loading* overlay = loader->Loading()) {
            // Turns the overlay's callback into something to await: the scene load below starts
            // only once the overlay reports itself shown. Without an overlay the load starts
            // directly.
            Host::TaskCompletionSource<void> shown;
            overlay->Show([shown]() mutable { shown.TrySetResult(); });
            co_await shown.Task();
        }
    }
    Host::Ref<MainMenu> menu = co_await loader->LoadScene<MainMenu>("MainMenu");
    if (menu) menu->showEmpire = showEmpire;
}

// The interfaces come from Plexo's locator and the concrete managers from the game's own.
// Everything must be resolved here, because the opening routine begun in Start uses these members
// without testing them.
void MainMenu::Awake() {
    _dialogCaching = Plexo::ServiceLocator::Resolve<IDialogCaching>();
    _sceneLoader = ServiceLocator::Resolve<SceneLoader>();
    _audioManager = ServiceLocator::Resolve<AudioManager>();
    _boosterStoreManager = ServiceLocator::Resolve<BoosterStoreManager>();
    _timingManager = Plexo::ServiceLocator::Resolve<IUpgradeSkillsTimingManager>();
    _upgradeManager = ServiceLocator::Resolve<UpgradeManager>();
    Host::Ref<MainMenu> self(this);
    if (auto* b = playButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnPlayButtonClicked(); });
}

void MainMenu::Start() {
    // After LoadAndShow has set showEmpire on the loaded menu.
    Plexo::Utils::NoAwait([self = Host::Ref<MainMenu>(this)] { return MainMenuRoutines::Open(self); });
}

void MainMenu::OnDestroy() {
    // Covers a scene that goes away while the hub is open: the hub's hide handler then finds no
    // menu and cannot reach the id. The manager is tested in case Awake never ran.
    if (_iLoopSound >= 0 && _audioManager) _audioManager->StopLoopSound(_iLoopSound);
    _iLoopSound = -1;
}

Host::Task<Host::Ref<DialogBooster>> MainMenu::CreateDialogBooster(Host::Transform* parent) {
    return MainMenuRoutines::CreateHub(Host::Ref<MainMenu>(this), _dialogCaching, Host::Ref<Host::Transform>(parent));
}

// The first press sets the flag and later ones return at once. OpenHub clears it when that hub has
// hidden or could not be made.
void MainMenu::OnPlayButtonClicked() {
    if (_mPlayClicked) return;
    _mPlayClicked = true;
    PendingServices::TrackEventClick(kCategory, "Play Button");
    _audioManager->PlaySound(Audio::Tap);
    Host::Ref<MainMenu> self(this);
    PassStartGameInterstitial([self] { if (self) self->OnShopButtonClicked(); });
}

// Shows the cover first and then makes the hub behind it. The Play flag is neither tested nor set
// here; that belongs to OnPlayButtonClicked, and other callers come in without the interstitial.
void MainMenu::OnShopButtonClicked() {
    _audioManager->PlaySound(Audio::Tap);
    auto* waiting = DialogWaiting::Create();
    if (waiting) waiting->Show(canvasDialog.Get(), false);
    Plexo::Utils::NoAwait([self = Host::Ref<MainMenu>(this), waiting = Host::Ref<DialogWaiting>(waiting)] {
        return MainMenuRoutines::OpenHub(self, waiting);
    });
}

// Session 1 needs a last level of at least 3 and a win: level 2 gives false, level 3 with a win
// gives true. Sessions 2 and 3 need neither, and session 4 is too late. A true answer marks the
// session, so a second call in it returns false.
bool MainMenu::CheckToShowRating() {
    auto store = ServiceLocator::Resolve<StoreManager>();
    auto levels = ServiceLocator::Resolve<LevelStoreManager>();
    if (store->IsHadRating() || store->IsThisSessionHadShowRating() || store->Session() > 3) return false;
    if (store->Session() == 1 && (levels->GetLastLevel() < 3 || !levels->HadWiner())) return false;
    store->SetIsThisSessionHadShowRating(true);
    return true;
}

// Null means that no dialog was made; OpenHub relies on this to go straight to the empire screen.
Ironvale::Dialog::DialogRate* MainMenu::ShowRating() {
    auto* rate = Ironvale::Dialog::DialogRate::Create();
    if (rate) rate->Show(canvasDialog.Get(), false);
    return rate;
}

void MainMenu::GoToPlay() {
    // Also a press while the interstitial gate is open: one gate, one payment.
    if (starting_ || gating_) return;
    // Done ahead of both paths, so the battle starts at normal speed even if a dialog had slowed
    // or paused game time.
    Host::Time::SetTimeScale(1);
    if (!IsInterstitialReady()) {
        GoToLevelScene();
        return;
    }
    // The cover stays until the battle's scene replaces the menu's.
    if (auto* waiting = DialogWaiting::Create()) {
        waiting->Show(canvasDialog.Get(), false);
        // Kept so that GoToLevelScene can take the cover down if the battle fails to load.
        waitingForBattle_ = Host::Ref<DialogWaiting>(waiting);
    }
    // Set before the call, so a callback that runs inside it still clears the flag afterwards.
    gating_ = true;
    Host::Ref<MainMenu> self(this);
    PassStartGameInterstitial([self] {
        if (!self) return;
        // GoToLevelScene sets `starting_` in the same pass, so no press can slip in between the
        // two flags.
        self->gating_ = false;
        self->GoToLevelScene();
    });
}

void MainMenu::GoToLevelScene() {
    // Two presses before the overlay covers the screen must pay once and load once.
    if (starting_) return;
    starting_ = true;
    auto store = ServiceLocator::Resolve<StoreManager>();
    auto levels = ServiceLocator::Resolve<LevelStoreManager>();
    // The cost is read once and carried into the callback, so the refund equals the payment even
    // if the level cost changes meanwhile. With 500 coins and a cost of 120 the balance becomes
    // 380. The caller must have made sure that the coins suffice.
    const int32_t cost = levels->GetLevelCost();
    store->SetCoins(store->Coins() - cost);
    Host::Ref<MainMenu> self(this);
    // Holds the store and the cost itself, so the refund does not depend on the menu still being
    // there.
    auto load = [self, store, cost] {
        Host::SceneManager::LoadSceneAsync("LevelScene", [self, store, cost](bool loaded) {
            // On success `starting_` stays true, so this menu starts no second battle.
            if (loaded) return;
            // No battle: the cost goes back and the menu stays usable.
            Host::Log::Error("[MainMenu] the battle scene did not load; the level cost is refunded");
            // Adds to the present balance instead of restoring the old one: if 50 coins came in
            // meanwhile, 430 becomes 550 and they are kept.
            store->SetCoins(store->Coins() + cost);
            if (auto loader = PendingServices::TryResolve<SceneLoader>())
                if (::Loading* overlay = loader->Loading()) overlay->Hide();
            if (!self) return;
            self->starting_ = false;
            // Empty when no interstitial was ready, since GoToPlay then put up no cover.
            if (auto* waiting = self->waitingForBattle_.Get()) waiting->Hide(true);
        });
    };
    // The load runs from the overlay's callback, so the change of scene happens behind it.
    if (::Loading* overlay = _sceneLoader->Loading())
        overlay->Show(load);
    else
        load();
}

// Each of the three large dialogs has its own flag, so an open one blocks only itself. OpenDialog
// clears the flag on hide or failure.
void MainMenu::ShowUpgradeDialog() {
    if (upgradeOpening_) return;
    upgradeOpening_ = true;
    auto* waiting = DialogWaiting::Create();
    if (waiting) waiting->Show(canvasDialog.Get(), false);
    Host::Ref<MainMenu> self(this);
    Plexo::Utils::NoAwait([self, waiting = Host::Ref<DialogWaiting>(waiting)] {
        return MainMenuRoutines::OpenDialog<Ironvale::Dialog::DialogUpgrade>(
            self, &MainMenu::upgradeOpening_, waiting, [self](Ironvale::Dialog::DialogUpgrade& screen) {
                // Leads to the same GoToPlay as the hub, so one pair of flags guards both ways
                // into a battle.
                screen.SetOnGoToPlay([self] { if (self) self->GoToPlay(); });
                screen.SetOnNotEnough([self](std::function<void()> next) { if (self) self->OnNotEnoughCoins(std::move(next)); });
            });
    });
}

void MainMenu::ShowHourlyGiftDialog() {
    if (hourlyOpening_) return;
    hourlyOpening_ = true;
    auto* waiting = DialogWaiting::Create();
    if (waiting) waiting->Show(canvasDialog.Get(), false);
    Plexo::Utils::NoAwait([self = Host::Ref<MainMenu>(this), waiting = Host::Ref<DialogWaiting>(waiting)] {
        // This dialog needs nothing from the menu, hence the empty wiring function.
        return MainMenuRoutines::OpenDialog<Ironvale::Dialog::DialogHourlyReward>(
            self, &MainMenu::hourlyOpening_, waiting, [](Ironvale::Dialog::DialogHourlyReward&) {});
    });
}

void MainMenu::ShowSubscriptionGiftDialog() {
    if (giftOpening_) return;
    giftOpening_ = true;
    auto* waiting = DialogWaiting::Create();
    if (waiting) waiting->Show(canvasDialog.Get(), false);
    Plexo::Utils::NoAwait([self = Host::Ref<MainMenu>(this), waiting = Host::Ref<DialogWaiting>(waiting)] {
        return MainMenuRoutines::OpenDialog<Ironvale::Dialog::DialogSubscriptionGift>(
            self, &MainMenu::giftOpening_, waiting, [](Ironvale::Dialog::DialogSubscriptionGift&) {});
    });
}

void MainMenu::OnNotEnoughCoins(NotEnoughFollowUp callback) {
    // The notice resumes the game when it closes: the menu's timed work runs on game time.
    auto* notice = Ironvale::Dialog::DialogNotEnough::ShowNotice(canvasDialog.Get(), Host::I18n::Catalogue::Get("not_enough_coins"));
    // The follow-up runs when the notice has closed. An empty callback is not attached, and
    // without a notice the follow-up is not run.
    if (notice && callback) notice->OnDidHide(std::move(callback));
}

// Works like OnNotEnoughCoins; only the text key differs.
void MainMenu::OnNotEnoughGems(NotEnoughFollowUp callback) {
    // The notice resumes the game when it closes: the menu's timed work runs on game time.
    auto* notice = Ironvale::Dialog::DialogNotEnough::ShowNotice(canvasDialog.Get(), Host::I18n::Catalogue::Get("not_enough_gems"));
    if (notice && callback) notice->OnDidHide(std::move(callback));
}

void MainMenu::AutoUpgradeSkills() {
    // The skill manager is built on a reference to the preload manager, so this shared pointer is
    // held until the upgrades are completed.
    auto preload = Plexo::ServiceLocator::Resolve<IPreloadManager>();
    Engine::Strategy::Skill::DefaultSkillManager skills(*preload);
    UpgradeControl::CompleteDueUpgrades(*_timingManager, skills, _upgradeManager.get());
}
