/*
 * Drives the empire screens: a carousel of cards leads to a detail dialog where an empire is
 * unlocked, tried in a battle or made current. A tapped card's id travels through the dialog cache
 * into the detail dialog as its selected name; the tabs then change that name, and layouts and
 * buttons are redrawn from it and the empire module's state. The module holds the current empire,
 * which the carousel and the select labels read again after a change. In both dialogs Awake
 * resolves services and wires buttons before Start picks the first tab or card. Callbacks that run
 * later hold a Ref and test it before use.
 */
#include "game/ui/DialogEmpire.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "Runtime/Services/ServiceLocator.h"
#include "Runtime/Services/Utils.h"
#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/ModuleUser.h"
#include "game/Record.h"
#include "game/dialog/DialogCoins.h"
#include "game/dialog/DialogGems.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/launcher/Loading.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/AnalyticsController.h"
#include "game/manager/AudioManager.h"
#include "game/manager/IDialogCaching.h"
#include "game/manager/IPreloadManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/SceneLoader.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/StoreManager.h"
#include "game/ui/GemBar.h"
#include "game/ui/MenuArt.h"
#include "game/utils/Time.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

namespace Ironvale {

HOST_REGISTER_COMPONENT(DialogEmpire, "DialogEmpire");
HOST_REGISTER_COMPONENT(DialogEmpireSelection, "DialogEmpireSelection");
HOST_REGISTER_COMPONENT(UIEmpireSelectionToggle, "UIEmpireSelectionToggle");
HOST_REGISTER_COMPONENT(UIEmpireSelectionSelect, "UIEmpireSelectionSelect");
HOST_REGISTER_COMPONENT(UILayoutEmpire, "UILayoutEmpire");
HOST_REGISTER_COMPONENT(DialogEmpireTalentEntry, "DialogEmpireTalentEntry");
HOST_REGISTER_COMPONENT(DialogEmpireTroopEntry, "DialogEmpireTroopEntry");

namespace D = ::Ironvale::Dialog;

namespace {

// The lookup may yield nothing, and then the tap is simply silent; the handlers do not depend on
// audio being present.
void PlayTapSound() {
    if (auto audio = Manager::PendingServices::TryResolve<Manager::AudioManager>()) audio->PlaySound(Manager::Audio::Tap);
}

std::string Lower(std::string s) {
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Current() { return Module::Empire().Value(); }

// The basic army has two spellings, an empty string and "base", so comparing with only one of them
// would miss the other.
bool IsBase(const std::string& empire) { return empire.empty() || empire == "base"; }

// The optional level selects the analytics overload: nullopt sends an event without a level, and a
// value is passed on as the level argument.
void TrackEmpire(std::optional<int32_t> level, const std::string& empire, const std::string& result, int value) {
    auto& analytics = Manager::AnalyticsController::GetInstance();
    if (level)
        analytics.TrackEventEmpire(DialogEmpire::kCategory, *level, empire, result, value);
    else
        analytics.TrackEventEmpire(DialogEmpire::kCategory, empire, result, value);
}

// The parameters are taken by value because the coroutine suspends while the dialog is being made,
// and its frame must own what it uses afterwards.
Host::Task<Host::Ref<DialogEmpire>> MakeEmpire(std::shared_ptr<Manager::IDialogCaching> caching,
                                               Host::Ref<Host::Transform> parent, std::string empire) {
    Host::Ref<DialogEmpire> dialog = co_await caching->CreateDialog<DialogEmpire>(parent.Get());
    // Awake fills the name with the current empire, so this assignment has to come after Awake and
    // before Start, which chooses the tab from it. In the other order the requested empire would
    // be overwritten or ignored.
    if (dialog) dialog->SetSelectedEmpireName(empire);
    co_return dialog;
}

// Finishes once the gem shop has been told to show, not when the player closes it. A failed
// creation ends quietly, leaving the caller to clear its own flag.
Host::Task<void> OpenGems(std::shared_ptr<Manager::IDialogCaching> caching, Host::Ref<Host::UI::Canvas> canvas,
                          Host::Ref<DialogEmpire> owner) {
    Host::Ref<D::DialogGems> gems =
        co_await caching->CreateDialog<D::DialogGems>(canvas ? canvas->transform() : nullptr);
    if (!gems) co_return;
    // The two shops link to each other through the owning dialog: gems leads to
    // OnCoinButtonClicked, whose coin dialog leads back to OnGemsButtonClicked. The link does
    // nothing once the owner is gone.
    gems->SetOnChangeToCoins([owner] { if (owner) owner->OnCoinButtonClicked(); });
    gems->Show(canvas.Get(), true);
}

// The trial battle did not load: the trial ends before it began and the menu stays.
void AbandonTrial(const std::string& why) {
    Host::Log::Error("[DialogEmpire] the trial battle cannot start: " + why);
    Record::SetIsTrial(false);
    Record::ResetEmpire();
    // GetTryReward may have put the loading overlay up before the load began; without this the
    // menu would stay behind it.
    if (auto loader = Manager::PendingServices::TryResolve<Manager::SceneLoader>())
        if (auto* overlay = loader->Loading()) overlay->Hide();
}

// Nobody awaits this task, so a load failure is handled here, where the trial state can still be
// undone. The loader is a by-value parameter and stays alive in the coroutine frame after the
// dialog has hidden.
Host::Task<void> LoadTrial(std::shared_ptr<Manager::SceneLoader> loader) {
    try {
        co_await loader->LoadScene<Host::Component>("LevelScene");
    } catch (const std::exception& e) {
        AbandonTrial(e.what());
    }
}

}  // namespace

// ---- DialogEmpire

void DialogEmpire::Reflect(Host::Fields<DialogEmpire>& f) {
    ReflectDialog(f);
    f.Field("m_ButtonBack", &DialogEmpire::m_ButtonBack)
        .Field("m_ButtonFree", &DialogEmpire::m_ButtonFree)
        .Field("m_ButtonSelect", &DialogEmpire::m_ButtonSelect)
        .Field("m_ButtonTrial", &DialogEmpire::m_ButtonTrial)
        .Field("m_ButtonUnlock", &DialogEmpire::m_ButtonUnlock)
        .Field("m_LayoutEmpire", &DialogEmpire::m_LayoutEmpire)
        .Field("m_Toggles", &DialogEmpire::m_Toggles)
        .Field("gemBar", &DialogEmpire::gemBar);
}

Host::Task<Host::Ref<DialogEmpire>> DialogEmpire::Create(Host::Transform* parent) { return Create(parent, Current()); }

Host::Task<Host::Ref<DialogEmpire>> DialogEmpire::Create(Host::Transform* parent, std::string empire) {
    return MakeEmpire(Plexo::ServiceLocator::Resolve<Manager::IDialogCaching>(), Host::Ref<Host::Transform>(parent),
                      std::move(empire));
}

// The selected name starts as the current empire, and a caller of Create with another empire
// replaces it afterwards. Missing buttons or a missing gem bar are skipped, so a template may
// leave them out.
void DialogEmpire::Awake() {
    DialogBase::Awake();
    UI::RegisterMenuArt();
    _dialogCaching = Plexo::ServiceLocator::Resolve<Manager::IDialogCaching>();
    _preloadManager = Plexo::ServiceLocator::Resolve<Manager::IPreloadManager>();
    _sceneLoader = Manager::ServiceLocator::Resolve<Manager::SceneLoader>();
    _selectedEmpireName = Current();
    Host::Ref<DialogEmpire> self(this);
    // One helper wires the handlers by member pointer. The dialog is passed as the subscription's
    // owner and also tested inside the callback, which therefore does nothing on a dialog that no
    // longer exists.
    auto bind = [&](const Host::Ref<Host::UI::Button>& button, void (DialogEmpire::*handler)()) {
        if (auto* b = button.Get()) b->onClick.Subscribe(self, [self, handler] { if (self) (self.Get()->*handler)(); });
    };
    bind(m_ButtonBack, &DialogEmpire::OnButtonBackClicked);
    bind(m_ButtonFree, &DialogEmpire::OnButtonFreeClicked);
    bind(m_ButtonSelect, &DialogEmpire::OnButtonSelectClicked);
    bind(m_ButtonTrial, &DialogEmpire::OnTryButtonClicked);
    bind(m_ButtonUnlock, &DialogEmpire::OnButtonUnlockClicked);
    if (auto* bar = gemBar.Get()) {
        bar->SetOnGemsClicked([self] { if (self) self->OnGemsButtonClicked(); });
        bar->SetOnCoinsClicked([self] { if (self) self->OnCoinButtonClicked(); });
    }
}

// Decides the opening state from the number of unlocked empires. At zero the Free button shows and
// the first tab is hidden; otherwise it is the reverse, which assumes that the first entry of
// m_Toggles is the basic army's tab.
void DialogEmpire::Start() {
    if (auto wallet = Manager::PendingServices::TryResolve<Manager::StoreManager>())
        if (auto* bar = gemBar.Get()) {
            bar->SetGems(wallet->Gems());
            bar->SetCoins(wallet->Coins());
        }
    const int32_t count = Module::User().UnlockedEmpireCount();
    if (auto* free = m_ButtonFree.Get()) free->gameObject()->SetActive(count == 0);
    if (!m_Toggles.empty())
        if (auto* first = m_Toggles.front().Get()) first->gameObject()->SetActive(count != 0);
    // The free choice is one of the five other empires.
    if (count == 0 && IsBase(_selectedEmpireName)) _selectedEmpireName = "roman";
    // The tab is switched on before the change handlers are subscribed below, so this does not
    // reach OnToggleClicked; the layouts, buttons and tab sizes are therefore refreshed by hand.
    Host::UI::Toggle* on = UpdateToggle(_selectedEmpireName);
    UpdateUI();
    UpdateTab(on);
    Host::Ref<DialogEmpire> self(this);
    for (auto& ref : m_Toggles)
        if (auto* tab = ref.Get()) {
            // The tab is captured as a Ref of its own, because the handler needs to know which tab
            // changed and a raw pointer could outlive it.
            Host::Ref<Host::UI::Toggle> tabRef(tab);
            tab->onValueChanged.Subscribe(self, [self, tabRef](bool value) {
                if (self && tabRef) self->OnToggleClicked(value, tabRef.Get());
            });
        }
}

// Finds the tab by its object name in lower case, so `empire` must already be lower case: "roman"
// matches a tab named "Roman", but "Roman" matches nothing. An empty name means the first tab.
// Returns null, and switches nothing on, when no tab fits.
Host::UI::Toggle* DialogEmpire::UpdateToggle(const std::string& empire) {
    Host::UI::Toggle* found = nullptr;
    if (empire.empty()) {
        if (!m_Toggles.empty()) found = m_Toggles.front().Get();
    } else {
        for (auto& ref : m_Toggles)
            if (auto* tab = ref.Get(); tab && Lower(tab->gameObject()->name()) == empire) {
                found = tab;
                break;
            }
    }
    if (found) found->SetIsOn(true);
    return found;
}

void DialogEmpire::OnToggleClicked(bool value, Host::UI::Toggle* tab) {
    // Moving between tabs can report one tab going off as well as one going on; reacting to the
    // off report would select the empire being left.
    if (!value || !tab) return;
    const std::string name = Lower(tab->gameObject()->name());
    // An empire without a loaded definition cannot be selected, and the previous selection stays.
    // The basic army is let through without that lookup.
    if (name != "base" && !_preloadManager->EmpireDefinitions().count(name)) return;
    _selectedEmpireName = name;
    UpdateUI();
    UpdateTab(tab);
}

// Shows the layout whose object name equals the selected name and hides the others. Unlike the tab
// lookup, this comparison does not ignore case, so layout objects need lower-case names such as
// "viking".
void DialogEmpire::UpdateUI() {
    if (auto* layouts = m_LayoutEmpire.Get())
        for (int i = 0; i < layouts->childCount(); ++i) {
            Host::GameObject* child = layouts->GetChild(i)->gameObject();
            child->SetActive(child->name() == _selectedEmpireName);
        }
    UpdateButton();
}

// Enlarges the given tab to 198 by 198 and sets the others to 153 by 153. The match is by pointer,
// so a null toggle leaves them all small.
void DialogEmpire::UpdateTab(Host::UI::Toggle* toggle) {
    for (auto& ref : m_Toggles)
        if (auto* tab = ref.Get())
            if (auto* rect = dynamic_cast<Host::UI::RectTransform*>(tab->transform()))
                rect->SetSizeDelta(tab == toggle ? Host::Vector2{198, 198} : Host::Vector2{153, 153});
}

void DialogEmpire::UpdateButton() {
    const bool unlocked = Module::Empire().IsEmpireUnlocked(_selectedEmpireName);
    auto show = [](const Host::Ref<Host::UI::Button>& b, bool on) {
        if (auto* button = b.Get()) button->gameObject()->SetActive(on);
    };
    // Select is for an unlocked empire that is not yet current, while Trial and Unlock appear
    // together for a locked one. With roman unlocked and current, its tab shows none of the three;
    // an unlocked viking shows Select alone.
    show(m_ButtonSelect, unlocked && _selectedEmpireName != Current());
    show(m_ButtonTrial, !unlocked);
    show(m_ButtonUnlock, !unlocked);
}

// The buttons are read from the module again right after the unlock, so Trial and Unlock give way
// to Select without a tab change.
void DialogEmpire::UnlockEmpire(const std::string& empire) {
    Module::Empire().UnlockEmpire(empire);
    UpdateButton();
}

void DialogEmpire::OnButtonBackClicked() {
    PlayTapSound();
    TrackClick(kCategory, "btn_back");
    Hide(true);
}

void DialogEmpire::OnButtonFreeClicked() {
    PlayTapSound();
    // The count is checked again at the press and not just in Start, since an unlock bought with
    // gems while the dialog is open also uses up the free choice.
    if (Module::User().UnlockedEmpireCount() != 0 || IsBase(_selectedEmpireName)) return;
    TrackEmpire(std::nullopt, _selectedEmpireName, "empire_rewarded", 1);
    if (auto* free = m_ButtonFree.Get()) free->gameObject()->SetActive(false);
    UnlockEmpire(_selectedEmpireName);
    // Start hid the basic army's tab while nothing was unlocked; with an empire unlocked there is
    // a choice to make, so the tab returns.
    if (!m_Toggles.empty())
        if (auto* first = m_Toggles.front().Get()) first->gameObject()->SetActive(true);
}

void DialogEmpire::OnButtonSelectClicked() {
    PlayTapSound();
    // The dialog hides with an animation flag and may still receive presses meanwhile; IsHiding
    // stops a second press from tracking and setting the empire again.
    if (IsHiding() || !Module::Empire().IsEmpireUnlocked(_selectedEmpireName)) return;
    TrackEmpire(std::nullopt, _selectedEmpireName, "empire_selected", 1);
    Module::Empire().SetValue(_selectedEmpireName);
    Hide(true);
}

// Unlocks the selected empire for kUnlockGems. The unlocked check precedes the payment, so a
// repeated press cannot spend another 150 gems, and the unlock follows only when TrySpendGem has
// returned true.
void DialogEmpire::OnButtonUnlockClicked() {
    PlayTapSound();
    if (Module::Empire().IsEmpireUnlocked(_selectedEmpireName)) return;
    if (Record::TrySpendGem(kUnlockGems)) {
        TrackEmpire(1, _selectedEmpireName, "empire_buy_done", 1);
        Manager::PendingServices::TrackEventSoftCurrency(kCategory, fmt::format("{}", Utils::Time::Instance().Milliseconds()),
                                                         "sink_gem", "source_empire", kUnlockGems,
                                                         "empire_by_hard_currency");
        UnlockEmpire(_selectedEmpireName);
        return;
    }
    auto* notice = D::DialogNotEnough::ShowNotice(Canvas(), Host::I18n::Catalogue::Get("not_enough_gems"));
    Host::Ref<DialogEmpire> self(this);
    // The gem shop opens after the notice has gone, so the two do not overlap. ShowNotice may
    // return null, in which case the shop is not offered.
    if (notice) notice->OnDidHide([self] { if (self) self->OnGemsButtonClicked(); });
}

// Offers a trial battle in exchange for a rewarded ad. trialStarted_ goes up before the ad is
// requested, so a second press cannot start another; the no-video and cancel paths lower it to
// allow a retry, while the reward path leaves it up because the dialog is closing.
void DialogEmpire::OnTryButtonClicked() {
    if (trialStarted_ || Module::Empire().IsEmpireUnlocked(_selectedEmpireName)) return;
    trialStarted_ = true;
    Host::Ref<DialogEmpire> self(this);
    auto again = [self] { if (self) self->trialStarted_ = false; };
    Manager::AdsContoller::GetInstance().ShowRewardedAd(
        Canvas(), "dialog_level_completed",
        [self, again] {
            again();
            if (self) self->ShowNoVideoDialog("no_video");
        },
        [self] { if (self) self->GetTryReward(); },
        [self, again] {
            again();
            if (self) self->ShowNoVideoDialog("cancel_video");
        });
}

void DialogEmpire::GetTryReward() {
    // The empire is saved before the trial one is selected, because AbandonTrial relies on
    // ResetEmpire to undo the choice if the battle scene fails to load.
    Record::SaveEmpire();
    Record::SetTrialEmpire(_selectedEmpireName);
    Record::SetIsTrial(true);
    Record::SetSelectedEmpire(_selectedEmpireName);
    Record::SetIsTrial(true);
    // The callback owns a copy of the loader rather than the dialog, since Hide runs at the end of
    // this method and the load may start or finish after the dialog is gone.
    std::shared_ptr<Manager::SceneLoader> loader = _sceneLoader;
    auto load = [loader] { Plexo::Utils::NoAwait([loader] { return LoadTrial(loader); }); };
    // With an overlay the load is handed to Show as its callback, so the overlay decides when it
    // begins; without one it starts at once.
    if (auto* overlay = loader->Loading())
        overlay->Show(load);
    else
        load();
    Hide(true);
}

void DialogEmpire::ShowNoVideoDialog(const std::string& text) {
    D::DialogNotEnough::ShowNotice(Canvas(), Host::I18n::Catalogue::Get(text));
}

void DialogEmpire::OnGemsButtonClicked() {
    TrackClick("dialog_shop_upgrade", "Gems Button");
    // Creating the shop takes time, and more presses meanwhile would stack several shops. The flag
    // covers the creation alone and drops again once OpenGems returns, even if no shop could be
    // made.
    if (shopOpening_) return;
    shopOpening_ = true;
    Host::Ref<DialogEmpire> self(this);
    Plexo::Utils::NoAwait([caching = _dialogCaching, canvas = Host::Ref<Host::UI::Canvas>(Canvas()), self]() -> Host::Task<void> {
        // The captures live in the outer lambda object, not in a coroutine frame, and could be
        // destroyed while the task is suspended. Passing them as by-value arguments to a lambda
        // without captures moves them into the frame.
        return [](std::shared_ptr<Manager::IDialogCaching> caching, Host::Ref<Host::UI::Canvas> canvas,
                  Host::Ref<DialogEmpire> owner) -> Host::Task<void> {
            co_await OpenGems(caching, canvas, owner);
            if (owner) owner->shopOpening_ = false;
        }(caching, canvas, self);
    });
}

// The coin dialog is returned directly instead of through a task, so there is no opening flag here
// as there is for gems.
void DialogEmpire::OnCoinButtonClicked() {
    TrackClick("dialog_shop_upgrade", "Coins Button");
    auto* coins = D::DialogCoins::Create();
    if (!coins) return;
    Host::Ref<DialogEmpire> self(this);
    coins->SetOnChangeToGems([self] { if (self) self->OnGemsButtonClicked(); });
    coins->Show(Canvas(), true);
}

// ---- UIEmpireSelectionToggle

void UIEmpireSelectionToggle::Reflect(Host::Fields<UIEmpireSelectionToggle>& f) {
    f.Field("m_Graphic", &UIEmpireSelectionToggle::m_Graphic)
        .Field("m_Layout", &UIEmpireSelectionToggle::m_Layout)
        .Field("m_GraphicTransform", &UIEmpireSelectionToggle::m_GraphicTransform)
        .Field("m_Transform", &UIEmpireSelectionToggle::m_Transform)
        .Field("toggle", &UIEmpireSelectionToggle::toggle)
        .Field("button", &UIEmpireSelectionToggle::button)
        .Field("m_Id", &UIEmpireSelectionToggle::m_Id);
}

void UIEmpireSelectionToggle::Awake() {
    Host::Ref<UIEmpireSelectionToggle> self(this);
    if (auto* t = toggle.Get()) t->onValueChanged.Subscribe(self, [self](bool v) { if (self) self->OnValueChanged(v); });
}

bool UIEmpireSelectionToggle::Value() const { return toggle && toggle->isOn(); }

void UIEmpireSelectionToggle::SetValue(bool value) {
    if (auto* t = toggle.Get()) t->SetIsOn(value);
}

// Applies the look of the on or off state, then reports the card's background when it goes on. The
// report is skipped while Init has not supplied a callback; going off reports nothing, so the
// carousel follows the newly chosen card.
void UIEmpireSelectionToggle::OnValueChanged(bool value) {
    if (auto* g = m_Graphic.Get()) g->SetColor(value ? Host::Color{1, 1, 1, 1} : Host::Color{0.72f, 0.72f, 0.72f, 1});
    if (auto* rect = m_Transform.Get()) rect->SetSizeDelta(value ? Host::Vector2{199, 180} : Host::Vector2{160, 144});
    if (value && _onFocused) _onFocused(m_GraphicTransform.Get());
}

// ---- DialogEmpireSelection

void DialogEmpireSelection::Reflect(Host::Fields<DialogEmpireSelection>& f) {
    ReflectDialog(f);
    f.Field("empireBaseToggle", &DialogEmpireSelection::empireBaseToggle)
        .Field("empireRomanToggle", &DialogEmpireSelection::empireRomanToggle)
        .Field("empireVikingToggle", &DialogEmpireSelection::empireVikingToggle)
        .Field("empireJapanToggle", &DialogEmpireSelection::empireJapanToggle)
        .Field("empireEgyptToggle", &DialogEmpireSelection::empireEgyptToggle)
        .Field("empireMongoliaToggle", &DialogEmpireSelection::empireMongoliaToggle)
        .Field("scrollRect", &DialogEmpireSelection::scrollRect)
        .Field("frameImg", &DialogEmpireSelection::frameImg)
        .Field("scrollSpeed", &DialogEmpireSelection::scrollSpeed)
        .Field("backButton", &DialogEmpireSelection::backButton);
}

// An unset card comes back as a null entry rather than being left out, so callers must test each
// pointer.
std::vector<UIEmpireSelectionToggle*> DialogEmpireSelection::Cards() const {
    std::vector<UIEmpireSelectionToggle*> cards;
    for (auto* ref : {&empireBaseToggle, &empireRomanToggle, &empireVikingToggle, &empireJapanToggle, &empireEgyptToggle,
                      &empireMongoliaToggle})
        cards.push_back(ref->Get());
    return cards;
}

UIEmpireSelectionToggle* DialogEmpireSelection::Card(const std::string& empire) const {
    for (auto* card : Cards())
        if (card && card->EmpireId() == empire) return card;
    return nullptr;
}

Host::UI::RectTransform* DialogEmpireSelection::Content() const { return scrollRect ? scrollRect->content.Get() : nullptr; }

void DialogEmpireSelection::Awake() {
    DialogBase::Awake();
    UI::RegisterMenuArt();
    _dialogCaching = Plexo::ServiceLocator::Resolve<Manager::IDialogCaching>();
    Host::Ref<DialogEmpireSelection> self(this);
    if (auto* b = backButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnButtonBackClicked(); });
    for (auto* card : Cards()) {
        if (!card) continue;
        // Turning a card on snaps the carousel to it, whether the change came from the player or
        // from ToggleCurrentEmpire.
        card->Init([self](Host::UI::RectTransform* target) { if (self) self->SnapScrollTo(target); });
        // The id is copied into the click handler, which then needs nothing from the card when it
        // runs.
        const std::string id = card->EmpireId();
        if (auto* b = card->button.Get()) b->onClick.Subscribe(self, [self, id] { if (self) self->OnEmpireClicked(id); });
    }
}

void DialogEmpireSelection::Start() {
    ToggleCurrentEmpire();
    // The detail dialog is requested from the cache ahead of the first tap. The task is not
    // awaited, so the carousel is usable in the meantime.
    Plexo::Utils::NoAwait([caching = _dialogCaching] { return caching->CacheOne<DialogEmpire>(); });
}

// The running scroll and the frame tween are ended before the base class tears down, so neither
// keeps working on a carousel that is being destroyed.
void DialogEmpireSelection::OnDestroy() {
    StopScroll();
    frameTween_.Kill();
    DialogBase::OnDestroy();
}

void DialogEmpireSelection::ToggleCurrentEmpire() {
    std::string empire = Current();
    // An empty or unknown current empire falls back to the basic army's card, so the carousel
    // still has something to focus.
    if (empire != "roman" && empire != "viking" && empire != "japan" && empire != "egypt" && empire != "mongolia")
        empire = "base";
    UIEmpireSelectionToggle* card = Card(empire);
    if (!card) return;
    card->SetValue(true);
    // The snap is made explicitly because a card that was already on may report no change, and the
    // content would then stay where it was.
    SnapScrollTo(card->Background());
}

// Moves left one card width per index, but no further than the middle index. With six children the
// left limit is -40 - 502 * 2 = -1044: index 1 gives -542, while index 3 would give -1546 and is
// held at -1044. For zero or more siblings the limit does not exceed MinX, as std::clamp requires.
float DialogEmpireSelection::CalcSnapTo(int index, int siblings) {
    const float a = MinX - ChildWidth * static_cast<float>(index);
    const float b = MinX - ChildWidth * static_cast<float>((siblings - 1) / 2);
    return std::clamp(a, b, MinX);
}

// Takes the first child whose resting x lies left of the release point, so a release between two
// cards goes on to the further one: x = -300 lies between -40 and -542 and gives 1. Beyond the
// last card the last index is returned, and with no children 0.
int DialogEmpireSelection::DragTarget(float x, int siblings) {
    for (int i = 0; i < siblings; ++i)
        if (x > MinX - ChildWidth * static_cast<float>(i)) return i;
    return std::max(0, siblings - 1);
}

// Jumps to a card without animation, cancelling any scroll in progress. Index and count come from
// the target's own parent, so the target must be a direct child of the content for the position to
// agree with what OnEndDrag computes.
void DialogEmpireSelection::SnapScrollTo(Host::UI::RectTransform* targetChild) {
    StopScroll();
    if (auto* frame = frameImg.Get()) frame->gameObject()->SetActive(true);
    Host::UI::RectTransform* content = Content();
    if (!content || !targetChild || !targetChild->parent()) return;
    content->SetAnchoredPosition({CalcSnapTo(targetChild->GetSiblingIndex(), targetChild->parent()->childCount()), 0});
}

void DialogEmpireSelection::OnBeginDrag() {
    frameTween_.Kill();
    if (auto* frame = frameImg.Get()) frame->SetColor({1.0f / 255, 1.0f / 255, 1.0f / 255, 0});
    // A snap that is interrupted by a new drag must stop, or Update would pull the content away
    // from the finger. Its completion callback is dropped too, so the frame stays invisible until
    // a later snap ends.
    StopScroll();
}

// Starts the glide to the card nearest in the release rule; Update does the moving. It changes the
// position alone: no card is switched on, so dragging does not alter which one is focused.
void DialogEmpireSelection::OnEndDrag() {
    Host::UI::RectTransform* content = Content();
    if (!content) return;
    // Leftover inertia in the scroll view would otherwise work against the steps made in Update.
    if (auto* s = scrollRect.Get()) s->StopMovement();
    const int siblings = content->childCount();
    const int target = DragTarget(content->anchoredPosition().x, siblings);
    scrollTarget_ = CalcSnapTo(target, siblings);
    scrolling_ = true;
    Host::Ref<DialogEmpireSelection> self(this);
    // Fades the frame back in over 0.3 seconds once the content has arrived. It runs from Update,
    // and the tween is kept in frameTween_ so that a new drag or OnDestroy can kill it.
    scrollDone_ = [self] {
        if (!self || !self->frameImg) return;
        self->frameTween_ = Host::UI::ColorTo(self->frameImg.Get(), Host::Color{1, 1, 1, 1}, 0.3f);
        self->frameTween_.SetUpdate(true).SetTarget(Host::Ref<Host::Object>(self.Get()));
    };
}

void DialogEmpireSelection::StopScroll() {
    scrolling_ = false;
    scrollDone_ = nullptr;
}

void DialogEmpireSelection::Update() {
    // The scroll view reports no drag events of its own: its dragging state is watched instead.
    if (auto* s = scrollRect.Get()) {
        const bool dragging = s->IsDragging();
        // Comparing with the previous frame turns the state into single events: begin on the first
        // dragging frame, end on the first frame after it.
        if (dragging && !wasDragging_) OnBeginDrag();
        if (!dragging && wasDragging_) OnEndDrag();
        wasDragging_ = dragging;
    }
    if (!scrolling_) return;
    Host::UI::RectTransform* content = Content();
    if (!content) {
        StopScroll();
        return;
    }
    const float x = content->anchoredPosition().x;
    // Arrival is checked before moving, so the callback comes on the frame after the last step. It
    // is moved out first because StopScroll clears scrollDone_, and it runs last so that it finds
    // the scroll already stopped.
    if (std::fabs(x - scrollTarget_) <= 1.0f) {
        auto done = std::move(scrollDone_);
        StopScroll();
        if (done) done();
        return;
    }
    const float step = scrollSpeed * Host::Time::DeltaTime();
    // Moves by at most one step and lands on the target instead of passing it. At speed 700 and a
    // 0.02 second frame the step is 14: from -300 towards -542 the next x is -314, and from -535
    // it is exactly -542. scrollSpeed must be positive for the content to arrive.
    const float next = std::fabs(scrollTarget_ - x) <= step ? scrollTarget_ : x + (scrollTarget_ > x ? step : -step);
    content->SetAnchoredPosition({next, 0});
}

void DialogEmpireSelection::OnEmpireClicked(const std::string& empire) {
    PlayTapSound();
    // Guards the time between the tap and the finished dialog, during which further taps on this
    // or another card would open a second one.
    if (opening_ || IsHiding()) return;
    opening_ = true;
    Host::Ref<DialogEmpireSelection> self(this);
    Host::Ref<Host::UI::Canvas> canvas(Canvas());
    Plexo::Utils::NoAwait([self, canvas, empire]() -> Host::Task<void> {
        return [](Host::Ref<DialogEmpireSelection> carousel, Host::Ref<Host::UI::Canvas> canvas,
                  std::string empire) -> Host::Task<void> {
            Host::Ref<DialogEmpire> dialog = co_await DialogEmpire::Create(canvas ? canvas->transform() : nullptr, empire);
            // Cleared before the null test, so a failed creation leaves the cards usable.
            if (carousel) carousel->opening_ = false;
            if (!dialog) co_return;
            // The carousel steps aside while the empire is open and comes back after: it is only
            // deactivated, since a hidden dialog is gone.
            dialog->OnWillShow([carousel] { if (carousel) carousel->gameObject()->SetActive(false); });
            dialog->OnDidHide([carousel] {
                if (!carousel) return;
                carousel->gameObject()->SetActive(true);
                // The player may have chosen another empire in the dialog, so the carousel focuses
                // the current one again. Both callbacks are attached before Show, which could
                // otherwise run past them.
                carousel->ToggleCurrentEmpire();
            });
            dialog->Show(canvas.Get(), false);
        }(self, canvas, empire);
    });
}

void DialogEmpireSelection::OnButtonBackClicked() {
    PlayTapSound();
    Hide(true);
}

// ---- UIEmpireSelectionSelect

void UIEmpireSelectionSelect::Reflect(Host::Fields<UIEmpireSelectionSelect>& f) {
    f.Field("m_Id", &UIEmpireSelectionSelect::m_Id).Field("m_Text", &UIEmpireSelectionSelect::m_Text);
}

void UIEmpireSelectionSelect::Awake() {
    Host::Ref<UIEmpireSelectionSelect> self(this);
    Module::Empire().EventChanged().Subscribe(self, [self] { if (self) self->Refresh(); });
    // The subscription covers later changes only, so the label's first text is set here.
    Refresh();
}

void UIEmpireSelectionSelect::Refresh() {
    if (auto* t = m_Text.Get()) t->SetText(Host::I18n::Catalogue::Get(Current() == m_Id ? "selected" : "select"));
}

// ---- UILayoutEmpire

void DialogEmpireTalentEntry::Reflect(Host::Fields<DialogEmpireTalentEntry>& f) {
    f.Field("m_Icon", &DialogEmpireTalentEntry::m_Icon)
        .Field("m_HeaderText", &DialogEmpireTalentEntry::m_HeaderText)
        .Field("m_Text", &DialogEmpireTalentEntry::m_Text);
}

void DialogEmpireTalentEntry::Set(const std::string& iconPath, const std::string& header, const std::string& text) {
    if (auto* icon = m_Icon.Get()) icon->SetSprite(iconPath);
    if (auto* h = m_HeaderText.Get()) h->SetText(header);
    if (auto* t = m_Text.Get()) t->SetText(text);
}

void DialogEmpireTroopEntry::Reflect(Host::Fields<DialogEmpireTroopEntry>& f) {
    f.Field("m_Icon", &DialogEmpireTroopEntry::m_Icon).Field("m_Text", &DialogEmpireTroopEntry::m_Text);
}

void DialogEmpireTroopEntry::Set(const std::string& iconPath, const std::string& text) {
    if (auto* icon = m_Icon.Get()) icon->SetSprite(iconPath);
    if (auto* t = m_Text.Get()) t->SetText(text);
}

void UILayoutEmpire::Reflect(Host::Fields<UILayoutEmpire>& f) {
    f.Field("m_LayoutSoldier", &UILayoutEmpire::m_LayoutSoldier)
        .Field("m_Soldier", &UILayoutEmpire::m_Soldier)
        .Field("nextButton", &UILayoutEmpire::nextButton)
        .Field("prevButton", &UILayoutEmpire::prevButton);
}

void UILayoutEmpire::Awake() {
    Host::Ref<UILayoutEmpire> self(this);
    if (auto* b = nextButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnNextSoldier(); });
    if (auto* b = prevButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnPrevSoldier(); });
    // Applying the template's starting index through Show leaves one soldier active and wraps an
    // index that is out of range.
    Show(m_Soldier);
}

void UILayoutEmpire::Show(int index) {
    Host::Transform* soldiers = m_LayoutSoldier.Get();
    if (!soldiers || soldiers->childCount() == 0) return;
    const int n = soldiers->childCount();
    // The second modulo makes stepping wrap in both directions, because % keeps the sign of a
    // negative index. With four soldiers, -1 becomes (-1 + 4) % 4 = 3 and 4 becomes 0. An empty
    // layout has returned above, so n is not zero here.
    m_Soldier = ((index % n) + n) % n;
    for (int i = 0; i < n; ++i) soldiers->GetChild(i)->gameObject()->SetActive(i == m_Soldier);
}

void UILayoutEmpire::OnNextSoldier() { Show(m_Soldier + 1); }
void UILayoutEmpire::OnPrevSoldier() { Show(m_Soldier - 1); }

}  // namespace Ironvale
