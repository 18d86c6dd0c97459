/*
 * Builds the battle's dialogs on the scene's dialog canvas and its HUD widgets on the canvas that
 * holds the pause button. ShowBegin prepares the HUD first (booster bar, mercenary locks,
 * free-gems row) and then opens the begin dialog, whose closing starts the battle. The two offers
 * are built when first asked for and handed out behind small adapters. Widgets and shops are
 * remembered through Host::Ref, and callbacks that outlive a call test their refs before use.
 * ShowLevelComplete ends it all: it sets completed_, after which neither shop opens and no second
 * result is shown.
 */
#include "game/ui/ShellBattleDialogs.h"

#include "Runtime/Services/ServiceLocator.h"
#include "game/dialog/DialogBeginGame.h"
#include "game/dialog/DialogCoins.h"
#include "game/dialog/DialogDefeated.h"
#include "game/dialog/DialogGems.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/DialogPause.h"
#include "game/dialog/DialogReinforcements.h"
#include "game/dialog/DialogVictory.h"
#include "game/dialog/MenuDialogs.h"
#include "game/manager/IDialogCaching.h"
#include "game/ui/BattleHud.h"
#include "game/ui/BattleOffers.h"
#include "game/ui/BoosterContainer.h"
#include "game/ui/GameplayBanner.h"
#include "game/ui/LevelScene.h"
#include "game/ui/MercenaryCreateButton.h"
#include "game/utils/TaskExtensions.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/Template.h"
#include "host/tween/Tweens.h"
#include "host/ui/RectTransform.h"

namespace Ironvale::UI {

namespace {

using Host::I18n::Catalogue;

/// Instantiates `path` under `parent`; null (logged) when the template is missing or broken.
template <typename T>
T* Spawn(const char* path, Host::UI::Canvas* parent) {
    // A null parent gives null before anything is loaded, and without a log line, so callers can
    // pass HudCanvas() in unchecked.
    if (!parent) return nullptr;
    auto t = Host::Resources::LoadTemplate(path);
    if (!t) return nullptr;
    try {
        Host::GameObject* object = Host::Instantiate(*t);
        object->transform()->SetParent(parent->transform(), false);
        if (auto* component = object->GetComponent<T>()) return component;
        Host::Log::Errorf("[BattleDialogs] {} has no {} on its root", path, typeid(T).name());
        // The instance already stands under the canvas, so without this a widget that nobody holds
        // would stay on the HUD.
        Host::Destroy(object);
    } catch (const std::exception& e) {
        // An exception while building ends as null too, so a caller needs just the one null check.
        Host::Log::Errorf("[BattleDialogs] cannot build {}: {}", path, e.what());
    }
    return nullptr;
}

}  // namespace

/// The ad-soldiers widget behind the scene's offer interface.
class ShellBattleDialogs::SoldiersOffer final : public IAdSoldiersOffer {
public:
    // The scene keeps a pointer to this adapter, not to the widget. Once the ref gives null, the
    // calls quietly do nothing.
    explicit SoldiersOffer(AdSoldiers* offer) : offer_(offer) {}
    void Show(std::function<void(Engine::Entities::EntityType, int32_t)> reward) override {
        if (auto* o = offer_.Get()) o->Show(std::move(reward));
    }
    void Show() override {
        if (auto* o = offer_.Get()) o->Show();
    }
    void Hide() override {
        if (auto* o = offer_.Get()) o->Hide();
    }
    AdSoldiers* Get() const { return offer_.Get(); }

private:
    Host::Ref<AdSoldiers> offer_;
};

/// The reinforcement widget behind the scene's offer interface.
class ShellBattleDialogs::ReinforcementsOffer final : public IReinforcementOffer {
public:
    explicit ReinforcementsOffer(ReforcementButton* offer) : offer_(offer) {}
    void InitReforcement(Engine::Components::Health* statueHealth, std::function<void()> call,
                         std::function<void()> hideAdSoldiers) override {
        auto* o = offer_.Get();
        if (!o) return;
        ReinforcementCallback callback;
        // The scene's callback takes no arguments, so the wrapper drops the list of infos. An
        // empty call leaves CallReinforments unset, as a wrapper around it would throw
        // std::bad_function_call when run.
        if (call) callback.CallReinforments = [call](const std::vector<ReforcementInfo>&) { call(); };
        callback.HideAdsButton = std::move(hideAdSoldiers);
        o->InitReforcement(statueHealth, std::move(callback));
    }
    // A widget that is gone counts as not showing.
    bool IsShowing() const override {
        auto* o = offer_.Get();
        return o && o->IsShowing();
    }
    void Hide() override {
        if (auto* o = offer_.Get()) o->HideButton();
    }
    ReforcementButton* Get() const { return offer_.Get(); }

private:
    Host::Ref<ReforcementButton> offer_;
};

// Defaulted here and not in the header: soldiers_ and reinforcements_ are unique_ptrs to nested
// classes whose definitions stand in this file, and destroying them needs the complete types. The
// same holds for the destructor.
ShellBattleDialogs::ShellBattleDialogs() = default;

// Null until ShowBegin has made the row; BoosterBar alone does not make it.
GemShopFreeGamePlay* ShellBattleDialogs::FreeGems() const {
    return freeGems_.Get();
}
ShellBattleDialogs::~ShellBattleDialogs() = default;

Host::UI::Canvas* ShellBattleDialogs::DialogCanvas(LevelScene& scene) {
    return scene.canvasDialog.Get();
}

Host::UI::Canvas* ShellBattleDialogs::HudCanvas() {
    LevelScene* scene = LevelScene::Instance();
    if (!scene) return nullptr;
    // The HUD's canvas is the one holding the pause button; the dialogs have their own.
    if (auto* pause = scene->pauseButton.Get())
        if (auto* canvas = pause->GetComponentInParent<Host::UI::Canvas>()) return canvas;
    // Without a pause button, or with one outside any canvas, the widgets share the dialogs'
    // canvas.
    return scene->canvasDialog.Get();
}

// Returns the bar made earlier or builds and wires a new one. A failed build is not remembered, so
// the next call tries again.
Engine::UI::BoosterContainer* ShellBattleDialogs::BoosterBar() {
    if (auto* bar = bar_.Get()) return bar;
    LevelScene* scene = LevelScene::Instance();
    auto* bar = Spawn<Engine::UI::BoosterContainer>(kBoosterBar, HudCanvas());
    if (!bar || !scene) return bar;
    bar_ = bar;
    Host::Ref<LevelScene> owner(scene);
    Host::Ref<Engine::UI::BoosterContainer> barRef(bar);
    // The bar keeps this handler, so it holds a ref to the scene and tests it on each press.
    // Presses after the battle is completed are dropped.
    bar->SetOnBoosterClicked([owner](Engine::Entities::BoosterType type) {
        if (owner && !owner->Completed()) owner->OnBoosterClicked(type);
    });
    bar->SetOnShopCallback([owner, barRef] {
        if (!owner || owner->Completed()) return;
        // The booster shop pauses the battle; what was bought shows on the bar when it closes.
        if (auto* shop = Dialog::DialogBooster::Create()) {
            shop->SetIsGamePlay(true);
            // Short of gems: the notice, then the gem shop the hub leads to.
            shop->SetOnNotEnoughGems([owner](std::function<void()> gemShop) {
                if (owner) owner->Dialogs().ShowNotEnough(*owner.Get(), "not_enough_gems", std::move(gemShop));
            });
            // The banner goes off as the shop is about to show and comes back when it has hidden.
            // Both handlers are set before Show, so neither event can be missed.
            shop->OnWillShow([owner] {
                if (owner) owner->SetGameplayBannerActive(false);
            });
            shop->OnDidHide([barRef, owner] {
                if (barRef) barRef->UpdateBoosterValue();
                if (owner) owner->SetGameplayBannerActive(true);
            });
            shop->Show(owner->canvasDialog.Get(), true);
        }
    });
    return bar;
}

// Finds the mercenary buttons by their entity type and gives each a cover and a lock component. It
// runs at every ShowBegin, so it must be harmless to repeat.
void ShellBattleDialogs::LockMercenaries(LevelScene& scene) {
    using Engine::Entities::EntityType;
    for (CreateButton* button : scene.CreateButtons()) {
        const EntityType type = button->EntityType();
        if (type != EntityType::Minotaur && type != EntityType::Troll && type != EntityType::Werewolf)
            continue;
        // A button that has its lock keeps it; otherwise a second cover would lie on the first and
        // darken it further.
        if (button->gameObject()->GetComponent<MercenaryCreateButton>()) continue;
        auto* rt = dynamic_cast<Host::UI::RectTransform*>(button->transform());
        if (!rt) continue;
        // A dark cover over the whole button, emptying clockwise as the minute runs.
        auto* cover = Host::UI::CreateUIObject("MercenaryLock", rt);
        // Anchors at opposite corners with a zero size delta stretch the cover to the button's own
        // size, whatever that is.
        cover->SetAnchorMin({0, 0});
        cover->SetAnchorMax({1, 1});
        cover->SetSizeDelta({0, 0});
        auto* shadow = cover->gameObject()->AddComponent<Host::UI::Image>();
        shadow->SetSprite("UI/Circle");
        shadow->SetColor({0, 0, 0, 0.6f});
        shadow->SetType(Host::UI::Image::Type::Filled);
        shadow->SetFillMethod(Host::UI::Image::FillMethod::Radial360);
        // The cover is only a picture and must not catch presses itself.
        shadow->SetRaycastTarget(false);
        auto* lock = button->gameObject()->AddComponent<MercenaryCreateButton>();
        lock->m_Button = button->button;
        lock->m_Shadow = shadow;
        if (auto* cost = button->costText.Get()) lock->m_Text = cost->gameObject();
        // Restart comes after the refs are set, as a countdown begun earlier would have no button
        // or cover to work on.
        lock->Restart();
    }
}

// Sets up the HUD and then shows the begin dialog. The HUD steps come first so that they are done
// even when the dialog cannot be made. `start` runs when the dialog has hidden, not when it opens.
void ShellBattleDialogs::ShowBegin(LevelScene& scene, const std::string& title,
                                   const std::string& description, std::function<void()> start) {
    BoosterBar();
    LockMercenaries(scene);
    // The row is made once; a later ShowBegin finds the ref set and leaves the row and the
    // banner's link to it alone.
    if (!freeGems_) {
        if (auto* row = Spawn<GemShopFreeGamePlay>(kFreeGems, HudCanvas())) {
            row->canvasDialog = scene.canvasDialog;
            freeGems_ = row;
            // The offer stands where the bottom banner would.
            if (auto* banner = scene.m_GameplayBanner.Get()) banner->m_GemShopFree = row;
        }
    }
    Dialog::DialogBeginGame* begin = Dialog::DialogBeginGame::Create();
    if (!begin) {
        // No dialog means no hide event, so the battle is started directly or it would never
        // begin.
        if (start) start();
        return;
    }
    begin->SetTitle(Catalogue::Get(title))->SetDescription(Catalogue::Get(description));
    begin->OnDidShow([begin] { begin->DoOpen(); });
    if (start) begin->OnDidHide(std::move(start));
    begin->Show(DialogCanvas(scene), true);
}

void ShellBattleDialogs::ShowPause(LevelScene& scene, std::function<void()> resume,
                                   std::function<void()> restart, std::function<void()> quit) {
    Dialog::DialogPause* pause = Dialog::DialogPause::Create();
    if (!pause) {
        // Without a dialog there would be no button to leave the pause with, so the battle resumes
        // at once.
        if (resume) resume();
        return;
    }
    // The callbacks are moved only after the null check, because the fallback above still needs
    // resume. Their order here is resume, restart, quit.
    pause->SetCallback({std::move(resume), std::move(restart), std::move(quit)});
    pause->ShowWithBanner(DialogCanvas(scene));
}

void ShellBattleDialogs::ShowReinforcement(LevelScene& scene) {
    Dialog::DialogReinforcements* notice = Dialog::DialogReinforcements::Create();
    // Leaves before the banner is switched off, since without a notice no hide event would switch
    // it on again.
    if (!notice) return;
    scene.SetGameplayBannerActive(false);
    Host::Ref<LevelScene> owner(&scene);
    notice->OnDidHide([owner] {
        if (owner) owner->SetGameplayBannerActive(true);
    });
    Host::Ref<Dialog::DialogReinforcements> ref(notice);
    // Shown over the running battle for a second.
    notice->OnDidShow([ref] {
        // The second counts from the end of the opening, not from the call to Show. The ref is
        // tested again when it is over, as the notice may be gone by then.
        Host::Tweens::DelayedCall(1.0f, [ref] {
            if (ref) ref->Hide(false);
        }).SetTarget(Host::Ref<Host::Object>(ref.Get()));
    });
    notice->Show(DialogCanvas(scene), false);
}

// `key` is a catalogue key, such as "not_enough_gems" from the booster shop. `closed` runs when
// the notice has hidden, or at once when there is none, so a step that follows it, like opening
// the gem shop, is not lost.
void ShellBattleDialogs::ShowNotEnough(LevelScene& scene, const std::string& key,
                                       std::function<void()> closed) {
    Dialog::DialogNotEnough* notice =
        Dialog::DialogNotEnough::ShowNotice(DialogCanvas(scene), Catalogue::Get(key));
    if (!notice) {
        if (closed) closed();
        return;
    }
    if (closed) notice->OnDidHide(std::move(closed));
}

// Clears the HUD widgets away and shows the victory or defeat dialog. `next` serves both outcomes:
// it becomes the next-level callback after a win and the retry callback after a loss, and is
// called directly when the dialog cannot be made.
void ShellBattleDialogs::ShowLevelComplete(LevelScene& scene, const LevelResult& result,
                                           std::function<void()> next) {
    if (completed_) {
        Host::Log::Warning("[BattleDialogs] a second result for one battle; ignored");
        return;
    }
    // Set before any dialog is made, so a repeated report is turned away even if this one showed
    // nothing. ShowGemShop and ShowCoinShop test the same flag.
    completed_ = true;
    if (soldiers_) soldiers_->Hide();
    if (reinforcements_) reinforcements_->Hide();
    if (auto* bar = bar_.Get()) bar->gameObject()->SetActive(false);
    if (auto* row = freeGems_.Get()) row->gameObject()->SetActive(false);
    Host::UI::Canvas* canvas = DialogCanvas(scene);
    if (result.win) {
        Dialog::DialogVictory* victory = Dialog::DialogVictory::Create();
        if (!victory) {
            if (next) next();
            return;
        }
        victory->SetOnNextLevelCallback(std::move(next));
        // The second argument is a start time worked back from the clock: at 500 s since startup
        // with 120 s elapsed it is 380.
        victory->UpdateInfo(result.coins, Host::Time::RealtimeSinceStartup() - result.elapsedSeconds);
        victory->ShowWithBanner(canvas);
        return;
    }
    Dialog::DialogDefeated* defeat = Dialog::DialogDefeated::Create();
    if (!defeat) {
        if (next) next();
        return;
    }
    defeat->SetOnRetryCallback(std::move(next));
    defeat->ShowCanvasDefeated(canvas);
}

// The returned pointer belongs to this object and must not be kept longer than it. A failed build
// gives null and is tried again at the next call.
IAdSoldiersOffer* ShellBattleDialogs::AdSoldiersOffer() {
    if (!soldiers_) {
        auto* offer = Spawn<AdSoldiers>(kAdSoldiers, HudCanvas());
        if (!offer) return nullptr;
        if (LevelScene* scene = LevelScene::Instance()) offer->canvasDialog = scene->canvasDialog;
        // Starts inactive, so that nothing is seen on the HUD before the scene asks for the offer
        // to be shown.
        offer->gameObject()->SetActive(false);
        soldiers_ = std::make_unique<SoldiersOffer>(offer);
    }
    return soldiers_.get();
}

IReinforcementOffer* ShellBattleDialogs::ReinforcementOffer() {
    if (!reinforcements_) {
        auto* offer = Spawn<ReforcementButton>(kReinforcement, HudCanvas());
        if (!offer) return nullptr;
        // The offer needs the scene's dialog canvas, gem bar and banner, so they are filled in
        // before the adapter is handed out.
        if (LevelScene* scene = LevelScene::Instance()) {
            offer->canvasDialog = scene->canvasDialog;
            offer->gemBar = scene->gemBar;
            if (auto* banner = scene->m_GameplayBanner.Get()) offer->gameplayBanner = banner->gameObject();
        }
        reinforcements_ = std::make_unique<ReinforcementsOffer>(offer);
    }
    return reinforcements_.get();
}

void ShellBattleDialogs::UpdateBoosterProcess(int32_t boosterType, float value) {
    // Checked before the cast and before BoosterBar(), so a value such as -1 or 10 neither reaches
    // the bar nor causes one to be built.
    if (boosterType < 0 || boosterType > 9) return;
    if (auto* bar = BoosterBar())
        bar->UpdateProcess(static_cast<Engine::Entities::BoosterType>(boosterType), value);
}

namespace {

std::shared_ptr<Manager::IDialogCaching> DialogCaching() {
    try {
        return Plexo::ServiceLocator::Resolve<Manager::IDialogCaching>();
    } catch (const std::exception&) {
        return nullptr;  // a battle without the launcher's services makes its dialogs itself
    }
}

// A shop that is being destroyed counts as closed, so a new one can be opened without waiting for
// the old object to go.
bool Open(const Host::Ref<Host::Object>& shop) {
    auto* c = dynamic_cast<Host::Component*>(shop.Get());
    return c && !c->IsDestroying();
}

// Makes the gem dialog, through the cache when there is one, and shows it. The parameters are
// taken by value because the coroutine can go on after its caller has returned, when references
// would dangle.
Host::Task<void> OpenGemShop(std::shared_ptr<Manager::IDialogCaching> caching, Host::Ref<LevelScene> scene,
                             std::weak_ptr<ShellBattleDialogs*> owner,
                             std::function<void(Dialog::DialogGems*)> opened) {
    Host::UI::Canvas* canvas = scene ? scene->canvasDialog.Get() : nullptr;
    Host::Ref<Host::UI::Canvas> canvasRef(canvas);
    Host::Ref<Dialog::DialogGems> gems;
    if (caching) gems = co_await caching->CreateDialog<Dialog::DialogGems>(canvas ? canvas->transform() : nullptr);
    else gems = Host::Ref<Dialog::DialogGems>(Dialog::DialogGems::Create());
    // The battle may have gone during the wait. This test must come before opened(), which uses
    // the ShellBattleDialogs through a raw pointer; the unwanted dialog is destroyed here as
    // nobody else will hold it.
    if (owner.expired() || !scene) {
        if (gems) Host::Destroy(gems->gameObject());
        co_return;
    }
    // Called with null as well when no dialog was made, because it clears gemShopOpening_;
    // otherwise no later press could open the shop.
    opened(gems.Get());
    if (gems) gems->Show(canvasRef.Get(), true);
}

}  // namespace

void ShellBattleDialogs::ShowGemShop(LevelScene& scene) {
    if (completed_ || gemShopOpening_ || Open(gemShop_)) return;
    // gemShop_ stays empty until the dialog is made, so this flag is what stops a second press in
    // the meantime.
    gemShopOpening_ = true;
    Host::Ref<LevelScene> owner(&scene);
    // The callback below captures a raw this; OpenGemShop runs it only while this weak pointer has
    // not expired.
    std::weak_ptr<ShellBattleDialogs*> alive = alive_;
    Utils::TaskExtensions::Forget(
        OpenGemShop(DialogCaching(), owner, alive, [this, owner](Dialog::DialogGems* gems) {
            gemShopOpening_ = false;
            gemShop_ = Host::Ref<Host::Object>(gems);
            if (gems) gems->SetOnChangeToCoins([owner] {
                if (owner) owner->Dialogs().ShowCoinShop(*owner.Get());
            });
        }));
}

// The dialog is made within the call, so the ref alone is enough to keep a second one away and no
// opening flag is needed. The two shops lead to each other through the scene's Dialogs().
void ShellBattleDialogs::ShowCoinShop(LevelScene& scene) {
    if (completed_ || Open(coinShop_)) return;
    Dialog::DialogCoins* coins = Dialog::DialogCoins::Create();
    if (!coins) return;
    coinShop_ = Host::Ref<Host::Object>(coins);
    Host::Ref<LevelScene> owner(&scene);
    coins->SetOnChangeToGems([owner] {
        if (owner) owner->Dialogs().ShowGemShop(*owner.Get());
    });
    coins->Show(scene.canvasDialog.Get(), true);
}

}  // namespace Ironvale::UI
