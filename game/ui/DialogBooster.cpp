/*
 * Runs the booster shop hub: the list of boosters, the purchase for gems, the play button and the
 * ways to other dialogs. A ShopBoosterButton raises EventClicked, DialogBooster stores the type in
 * boosterChoice and fills the detail panel, and the buy button later acts on that choice. Awake
 * binds the buttons, while Start waits for the opener's settings before it resolves the stores and
 * fills the texts. Leaving the hub goes through callbacks given by the opener; dialogs opened here
 * are remembered by reference so that a second press does not open another. TimeCounter is a
 * separate clock that shows elapsed time.
 */
#include "game/ui/DialogBooster.h"

#include <fmt/format.h>

#include "Runtime/Services/ServiceLocator.h"
#include "Runtime/Services/Utils.h"
#include "game/Analytics/ConvertTotName.h"
#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/ModuleLanguage.h"
#include "game/dialog/DialogCoins.h"
#include "game/dialog/DialogGems.h"
#include "game/dialog/DialogSettings.h"
#include "game/dialog/DialogWaiting.h"
#include "game/manager/AnalyticsController.h"
#include "game/manager/AudioManager.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/IDialogCaching.h"
#include "game/manager/IPreloadManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/StoreManager.h"
#include "game/ui/DialogEmpire.h"
#include "game/ui/GemBar.h"
#include "game/ui/MenuArt.h"
#include "game/utils/TextFormat.h"
#include "game/utils/Time.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/TweenShortcuts.h"

HOST_REGISTER_COMPONENT(Engine::UI::ShopBoosterButton, "ShopBoosterButton");
HOST_REGISTER_COMPONENT(TimeCounter, "TimeCounter");

using Engine::Entities::BoosterType;

// ---- ShopBoosterButton

namespace Engine::UI {

void ShopBoosterButton::Reflect(Host::Fields<ShopBoosterButton>& f) {
    f.Field("ball", &ShopBoosterButton::ball)
        .Field("m_BoosterType", &ShopBoosterButton::m_BoosterType)
        .Field("m_Price", &ShopBoosterButton::m_Price)
        .Field("highlight", &ShopBoosterButton::highlight)
        .Field("icon", &ShopBoosterButton::icon)
        .Field("ValueText", &ShopBoosterButton::ValueText)
        .Field("button", &ShopBoosterButton::button);
}

void ShopBoosterButton::Awake() {
    Ironvale::UI::RegisterMenuArt();
    Host::Ref<ShopBoosterButton> self(this);
    if (auto* b = button.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnButtonClicked(); });
    if (auto* i = icon.Get()) position = i->transform()->localPosition();
    // The same booster that DialogBooster::Init selects, so the button looks right before the
    // dialog has set it.
    Highlight(m_BoosterType == BoosterType::MinerHarder);
}

// Both sequences loop without end, so they have to be killed with the button whose images they
// change.
void ShopBoosterButton::OnDestroy() {
    fading.Kill();
    floating.Kill();
}

void ShopBoosterButton::SetPrice(int32_t price) {
    if (auto* t = m_Price.Get()) t->SetText(fmt::format("{}", price));
}

void ShopBoosterButton::SetValue(int32_t value) {
    if (auto* t = ValueText.Get()) t->SetText(fmt::format("{}", value));
}

// Swaps the two animations: the chosen button's icon floats at 1.3 times its size, while the ball
// of a button not chosen pulses. Repeating the same value is harmless, because each start leaves a
// running sequence as it is.
void ShopBoosterButton::Highlight(bool value) {
    highlighted_ = value;
    if (value) {
        StopFading();
        StartFloating();
    } else {
        StartFading();
        StopFloating();
    }
    if (auto* i = icon.Get()) i->transform()->SetLocalScale(value ? Host::Vector3{1.3f, 1.3f, 1.3f} : Host::Vector3{1, 1, 1});
    if (auto* h = highlight.Get()) h->SetActive(value);
}

void ShopBoosterButton::StartFloating() {
    Host::UI::Image* i = icon.Get();
    // Without the test for a running sequence, a second call would take a height in the middle of
    // the float as the resting position, and the icon would creep upwards.
    if (!i || floating.IsActive()) return;
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    Host::Transform* t = i->transform();
    position = t->localPosition();
    // The icon rises 20 units in half a second and returns in another half, so one loop takes a
    // second and ends where it began.
    const Host::Vector3 up{position.x, position.y + 20, position.z};
    floating = Host::Tweens::Sequence();
    floating.Append(Host::UI::LocalMoveTo(t, up, 0.5f).SetEase(Host::Ease::OutSine));
    floating.Append(Host::UI::LocalMoveTo(t, position, 0.5f).SetEase(Host::Ease::InSine));
    floating.SetLoops(-1).SetUpdate(true).SetTarget(Host::Ref<Host::Object>(this));
}

void ShopBoosterButton::StopFloating() {
    // Returns when no float was started, so the icon is not moved for nothing.
    if (!floating.IsValid()) return;
    floating.Kill();
    floating = {};
    // The kill can stop the icon at any height, so it is put back at the position StartFloating
    // stored.
    if (auto* i = icon.Get()) i->transform()->SetLocalPosition(position);
}

void ShopBoosterButton::StartFading() {
    Host::UI::Image* b = ball.Get();
    if (!b || fading.IsActive()) return;
    fading = Host::Tweens::Sequence();
    // The ball's alpha goes down to 0.8 and back to 1 once a second.
    fading.Append(Host::UI::FadeTo(b, 0.8f, 0.5f));
    fading.Append(Host::UI::FadeTo(b, 1.0f, 0.5f));
    fading.SetLoops(-1).SetUpdate(true).SetTarget(Host::Ref<Host::Object>(this));
}

void ShopBoosterButton::StopFading() {
    if (!fading.IsValid()) return;
    fading.Kill();
    fading = {};
    // The pulse may have been stopped at a lower alpha, so the ball is made opaque again.
    if (auto* b = ball.Get()) b->SetAlpha(1);
}

void ShopBoosterButton::OnButtonClicked() {
    if (auto audio = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::AudioManager>())
        audio->PlaySound(Ironvale::Manager::Audio::Tap);
    // A button without an icon sends an empty sprite, which DialogBooster::OnBoosterClicked takes
    // as a sign to keep the picture it has.
    EventClicked.Invoke(m_BoosterType, icon ? icon->sprite() : Host::Render::SpriteRef());
}

}  // namespace Engine::UI

// ---- TimeCounter

void TimeCounter::Reflect(Host::Fields<TimeCounter>& f) { f.Field("timeText", &TimeCounter::timeText); }

namespace {

// Ticks before the first wait, then once a second until the counter is gone. The parameters are
// taken by value because the coroutine's frame outlives the call that started it.
Host::Routine CountUp(Host::Ref<TimeCounter> counter, std::function<void()> tick) {
    while (counter) {
        tick();
        co_yield Host::WaitForSeconds{1};
    }
}

}  // namespace

void TimeCounter::Start() {
    seconds_ = 0;
    Host::Ref<TimeCounter> self(this);
    StartCoroutine(CountUp(self, [self] {
        if (!self) return;
        // The count is raised before it is written, so the first text is 00:00:01s.
        ++self->seconds_;
        const int64_t s = self->seconds_;
        // 3725 seconds gives 01:02:05s: 3725 / 3600 is 1, 62 % 60 is 2 and 3725 % 60 is 5.
        if (auto* t = self->timeText.Get()) t->SetText(fmt::format("{:02}:{:02}:{:02}s", s / 3600, s / 60 % 60, s % 60));
    }));
}

// ---- DialogBooster

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogBooster, "DialogBooster");

using Manager::PendingServices;

namespace {

// A type without an analytics name gives an empty string, so the callers need no test of their
// own.
std::string BoosterName(BoosterType type) { return Analytics::ConvertTotName::ConvertToBoosterName(type).value_or(""); }

void PlaySound(Manager::Audio audio) {
    if (auto service = Manager::PendingServices::TryResolve<Manager::AudioManager>()) service->PlaySound(audio);
}

void SetText(const Host::Ref<Host::UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

// The hub whose bar last took the wallet's hub slot: only it may clear the slot.
Host::Ref<DialogBooster>& SlotHolder() {
    static Host::Ref<DialogBooster> holder;
    return holder;
}


Host::Task<void> OpenGems(std::shared_ptr<Manager::IDialogCaching> caching, Host::Ref<DialogBooster> hub) {
    Host::UI::Canvas* canvas = hub ? hub->Canvas() : nullptr;
    // The canvas can be destroyed while the dialog is being created, so a reference is carried
    // across the co_await instead of the raw pointer.
    Host::Ref<Host::UI::Canvas> canvasRef(canvas);
    Host::Ref<DialogGems> gems = co_await caching->CreateDialog<DialogGems>(canvas ? canvas->transform() : nullptr);
    if (!gems) co_return;
    // The switch to coins goes back through the hub's own handler, which keeps its guard against a
    // second coins dialog.
    gems->SetOnChangeToCoins([hub] { if (hub) hub->OnCoinButtonClicked(); });
    gems->Show(canvasRef.Get(), true);
}

// Creates the empire carousel while a waiting dialog covers the hub. The arguments are passed by
// value, so the coroutine's frame holds its own references and can test them after the co_await.
Host::Task<void> OpenEmpireSelection(std::shared_ptr<Manager::IDialogCaching> caching, Host::Ref<Host::UI::Canvas> canvas,
                                     Host::Ref<DialogWaiting> waiting) {
    Host::Ref<DialogEmpireSelection> carousel =
        co_await caching->CreateDialog<DialogEmpireSelection>(canvas ? canvas->transform() : nullptr);
    // Without this the waiting dialog would stay up for good when the carousel cannot be created.
    if (!carousel) {
        if (waiting) waiting->Hide(true);
        co_return;
    }
    // The waiting dialog goes only when the carousel is about to show, so the hub is not uncovered
    // in between.
    carousel->OnWillShow([waiting] { if (waiting) waiting->Hide(true); });
    carousel->Show(canvas.Get(), false);
}

}  // namespace

void DialogBooster::Reflect(Host::Fields<DialogBooster>& f) {
    ReflectDialog(f);
    f.Field("gemBar", &DialogBooster::gemBar)
        .Field("levelText", &DialogBooster::levelText)
        .Field("playCostText", &DialogBooster::playCostText)
        .Field("hourlyGiftText", &DialogBooster::hourlyGiftText)
        .Field("hourlyGiftNotify", &DialogBooster::hourlyGiftNotify)
        .Field("m_Boosters", &DialogBooster::m_Boosters)
        .Field("boosterTitle", &DialogBooster::boosterTitle)
        .Field("boosterIcon", &DialogBooster::boosterIcon)
        .Field("boosterDescription", &DialogBooster::boosterDescription)
        .Field("boosterPrice", &DialogBooster::boosterPrice)
        .Field("m_LayoutGameplay", &DialogBooster::m_LayoutGameplay)
        .Field("m_LayoutHome", &DialogBooster::m_LayoutHome)
        .Field("playButton", &DialogBooster::playButton)
        .Field("buyButton", &DialogBooster::buyButton)
        .Field("upgradeButton", &DialogBooster::upgradeButton)
        .Field("hourlyGiftButton", &DialogBooster::hourlyGiftButton)
        .Field("subscriptionGiftButton", &DialogBooster::subscriptionGiftButton)
        .Field("empireButton", &DialogBooster::empireButton)
        .Field("settingsButton", &DialogBooster::settingsButton)
        .Field("likeButton", &DialogBooster::likeButton)
        .Field("backButton", &DialogBooster::backButton);
}

void DialogBooster::Awake() {
    DialogBase::Awake();
    UI::RegisterMenuArt();
    _dialogCaching = Plexo::ServiceLocator::Resolve<Manager::IDialogCaching>();
    Host::Ref<DialogBooster> self(this);
    // Ties a button to a member function. A button the template does not set is skipped, so a
    // layout may leave some out.
    auto bind = [&](const Host::Ref<Host::UI::Button>& button, void (DialogBooster::*handler)()) {
        if (auto* b = button.Get()) b->onClick.Subscribe(self, [self, handler] { if (self) (self.Get()->*handler)(); });
    };
    bind(playButton, &DialogBooster::OnPlayButtonClicked);
    bind(buyButton, &DialogBooster::OnBuyBoosterClicked);
    bind(upgradeButton, &DialogBooster::OnUpgradeButtonClicked);
    bind(hourlyGiftButton, &DialogBooster::OnHourlyGiftButtonClicked);
    bind(subscriptionGiftButton, &DialogBooster::OnSubscriptionGiftButtonClicked);
    bind(empireButton, &DialogBooster::OnButtonEmpireClicked);
    bind(settingsButton, &DialogBooster::OnButtonSettingsClicked);
    bind(likeButton, &DialogBooster::OnButtonLikeClicked);
    bind(backButton, &DialogBooster::OnButtonBackClicked);
}

void DialogBooster::Start() {
    // The opener sets IsGamePlay between creation and the first frame.
    started_ = true;
    Host::Ref<DialogBooster> self(this);
    Module::Language().EventChanged().Subscribe(self, [self] { if (self) self->OnLangueChanged(); });
    Module::Empire().EventChanged().Subscribe(self, [self] { if (self) self->RefreshLevel(); });
    // The layouts are applied here with the value the opener chose; from now on SetIsGamePlay
    // applies a change itself.
    ApplyLayouts();
    Init();
}

void DialogBooster::OnDestroy() {
    // A newer hub may have taken the slot in its Init. If hub B opened after hub A, destroying A
    // must leave B's registration in place, so only the current holder removes it.
    if (SlotHolder().Get() == this) {
        if (auto* bar = gemBar.Get()) bar->RemoveOnGemsCoinsChanged(Manager::StoreDialog::DialogBooster);
        SlotHolder() = {};
    }
    DialogBase::OnDestroy();
}

UI::GemBar* DialogBooster::GemBar() const { return gemBar.Get(); }

// Before Start the value is only stored, and Start applies it.
void DialogBooster::SetIsGamePlay(bool value) {
    isGamePlay_ = value;
    if (started_) ApplyLayouts();
}

void DialogBooster::ApplyLayouts() {
    for (auto& o : m_LayoutHome)
        if (auto* g = o.Get()) g->SetActive(!isGamePlay_);
    // This loop runs second, so an object listed in both layouts ends up in the state of the
    // gameplay one.
    for (auto& o : m_LayoutGameplay)
        if (auto* g = o.Get()) g->SetActive(isGamePlay_);
}

// Resolves the stores first, because the steps below read them: the wallet fills the bar, the
// level store the level and cost, and the booster store the counts.
void DialogBooster::Init() {
    storeManager = Manager::ServiceLocator::Resolve<Manager::StoreManager>();
    boosterStoreManager = Manager::ServiceLocator::Resolve<Manager::BoosterStoreManager>();
    levelStoreManager = Manager::ServiceLocator::Resolve<Manager::LevelStoreManager>();
    boosterConfig_ = Plexo::ServiceLocator::Resolve<Manager::IPreloadManager>()->BoosterConfig();

    Host::Ref<DialogBooster> self(this);
    if (auto* bar = gemBar.Get()) {
        bar->SetGems(storeManager->Gems());
        bar->SetOnGemsClicked([self] { if (self) self->OnGemsButtonClicked(); });
        bar->SetCoins(storeManager->Coins());
        bar->SetOnCoinsClicked([self] { if (self) self->OnCoinButtonClicked(); });
        bar->SetOnGemsCoinsChanged(Manager::StoreDialog::DialogBooster);
        // Recorded together with the registration above it, so that OnDestroy knows whether the
        // slot still belongs to this hub.
        SlotHolder() = self;
    }
    RefreshLevel();
    SetText(hourlyGiftText, Host::I18n::Catalogue::Get("hourly_gift"));
    for (auto& ref : m_Boosters) {
        Engine::UI::ShopBoosterButton* b = ref.Get();
        if (!b) continue;
        b->EventClicked.Subscribe(self, [self](BoosterType type, Host::Render::SpriteRef icon) {
            if (self) self->OnBoosterClicked(type, icon);
        });
        // The count is written by looking the button up again through its type, so it relies on
        // the list order that Button expects.
        RefreshButton(b->Type());
        const auto* record = Record(b->Type());
        // A booster missing from the table shows a price of 0; OnBuyBoosterClicked does not sell
        // it.
        b->SetPrice(record ? record->Price() : 0);
    }
    HighlighButton(BoosterType::MinerHarder);
    // The first selection uses the click handler to fill the title, description and price, which
    // also sends its click event. The empty sprite keeps the icon from the template.
    OnBoosterClicked(BoosterType::MinerHarder, {});
}

void DialogBooster::RefreshLevel() {
    // Start subscribes to the empire's event before Init resolves the store, so a change may find
    // it still null.
    if (!levelStoreManager) return;
    SetText(levelText, Utils::Translate("level", levelStoreManager->GetLastLevel()));
    SetText(playCostText, fmt::format("{}", levelStoreManager->GetLevelCost()));
}

// Rewrites the texts that depend on the language. The price of the chosen booster is a number and
// is left as it is.
void DialogBooster::OnLangueChanged() {
    RefreshLevel();
    SetText(hourlyGiftText, Host::I18n::Catalogue::Get("hourly_gift"));
    if (const auto* record = Record(boosterChoice)) {
        SetText(boosterTitle, Host::I18n::Catalogue::Get(record->Name()));
        SetText(boosterDescription, GetDescription(*record));
    }
}

const Engine::Strategy::Booster::EntityBooster* DialogBooster::Record(BoosterType type) const {
    return boosterConfig_.Find(type);
}

// Uses the type's number as the position in m_Boosters, so the template has to list the buttons in
// the order of BoosterType. A short list or an empty slot gives null. HighlighButton compares
// types instead and does not depend on the order.
Engine::UI::ShopBoosterButton* DialogBooster::Button(BoosterType type) const {
    const int index = ConvertToIndex(type);
    if (index < 0 || index >= static_cast<int>(m_Boosters.size())) return nullptr;
    return m_Boosters[static_cast<size_t>(index)].Get();
}

void DialogBooster::RefreshButton(BoosterType type) {
    // Writes 0 while the booster store is not resolved.
    if (auto* b = Button(type)) b->SetValue(boosterStoreManager ? boosterStoreManager->GetBoosterValue(type) : 0);
}

void DialogBooster::OnBoosterClicked(BoosterType type, const Host::Render::SpriteRef& icon) {
    TrackClick(kCategory, BoosterName(type) + " Button");
    // Stored before the table is asked, so a type without a record is still the choice. The
    // purchase then stops at its own test for a record.
    boosterChoice = type;
    HighlighButton(type);
    if (const auto* record = Record(type)) {
        SetText(boosterTitle, Host::I18n::Catalogue::Get(record->Name()));
        SetText(boosterDescription, GetDescription(*record));
        SetText(boosterPrice, Utils::FormatN0(record->Price()));
    } else {
        Host::Log::Warning(fmt::format("[DialogBooster] the booster table has no {}", BoosterName(type)));
    }
    // An empty sprite means the sender has no picture; the one on display stays.
    if (!icon.empty())
        if (auto* i = boosterIcon.Get()) i->SetSprite(icon);
}

void DialogBooster::HighlighButton(BoosterType type) {
    for (auto& ref : m_Boosters)
        if (auto* b = ref.Get()) b->Highlight(b->Type() == type);
}

// Fills the translated text with the numbers that the booster's type calls for. The record
// supplies the translation key, and the switch decides which effect each number is taken from, so
// a text with other placeholders needs a change here too.
std::string DialogBooster::GetDescription(const Engine::Strategy::Booster::EntityBooster& boosterInfo) {
    const auto& e = boosterInfo.Elements();
    // A remote record may have fewer effects than its type shows: the missing values read as 0.
    auto amount = [&](size_t i) { return i < e.size() ? e[i].amount : 0; };
    auto time = [&](size_t i) { return i < e.size() ? e[i].time_effect : 0; };
    const std::string& key = boosterInfo.Description();
    switch (boosterInfo.Type()) {
        case BoosterType::MinerHarder:
        case BoosterType::Healer: return Utils::Translate(key, time(0));
        case BoosterType::SwordRage:
        case BoosterType::RainArrow:
        case BoosterType::Training: return Utils::Translate(key, amount(0), time(0));
        case BoosterType::SpearMadness:
        // These two take the amount from the first effect and the time from the second: effects of
        // (50, 0) and (0, 10) give 50 and 10.
        case BoosterType::StatueTurret: return Utils::Translate(key, amount(0), time(1));
        case BoosterType::GoldenSpear:
        case BoosterType::Griffon: return Utils::Translate(key);
        case BoosterType::Ambush: return Utils::Translate(key, amount(0));
    }
    // Reached only by a value that none of the cases names; the description is then empty.
    return {};
}

// Gives -1 for a value outside the table, which Button turns into null.
int DialogBooster::ConvertToIndex(BoosterType boosterType) {
    const int i = static_cast<int>(boosterType);
    return i >= 0 && i < kBoosterCount ? i : -1;
}

void DialogBooster::OnBuyBoosterClicked() {
    // The latch is set before the other checks, so a press that buys nothing also holds the button
    // for kBuyRearmSeconds. This keeps a double tap from paying twice.
    if (buyLatched_) return;
    buyLatched_ = true;
    Host::Ref<DialogBooster> self(this);
    Host::Tweens::DelayedCall(kBuyRearmSeconds, [self] { if (self) self->buyLatched_ = false; })
        .SetUpdate(true)
        .SetTarget(Host::Ref<Host::Object>(this));

    TrackClick(kCategory, "Buy Booster Button");
    const auto* record = Record(boosterChoice);
    if (!record || !storeManager || !boosterStoreManager) return;
    const int32_t price = record->Price();
    // An exact amount is enough: 50 gems buy a booster priced at 50 and leave 0.
    if (storeManager->Gems() >= price) {
        Manager::AnalyticsController::GetInstance().TrackEventGemsBuyBooster(kCategory, BoosterName(boosterChoice), price, 1,
                                                                            "booster_by_hard_currency");
        PlaySound(Manager::Audio::BuyBooster);
        storeManager->SetGems(storeManager->Gems() - price);
        boosterStoreManager->AddBooster(boosterChoice);
        // Only the bought type's count has changed, so one button is rewritten.
        RefreshButton(boosterChoice);
    } else {
        PendingServices::TrackEventNotEnoughGems(kCategory, BoosterName(boosterChoice));
        PlaySound(Manager::Audio::Tap);
        // The opener receives a continuation that opens the gems dialog, and decides itself when
        // to run it. The reference is tested then, as the hub may be gone.
        if (OnNotEnoughGemsCallback) OnNotEnoughGemsCallback([self] { if (self) self->OnGemsButtonClicked(); });
    }
}

// Checks and reports the cost but does not take the coins; that is left to the opener behind
// OnGoToPlayCallback.
void DialogBooster::OnPlayButtonClicked() {
    if (playHandedOver_) return;
    TrackClick(kCategory, "Play Button");
    PlaySound(Manager::Audio::Tap);
    if (!storeManager || !levelStoreManager) return;
    const int32_t cost = levelStoreManager->GetLevelCost();
    // A refusal returns before the latch is set, so the player can press again at once after
    // getting coins.
    if (storeManager->Coins() < cost) {
        PendingServices::TrackEventNotEnoughCoins(kCategory, "Play Game");
        Host::Ref<DialogBooster> self(this);
        if (OnNotEnoughCoinsCallback) OnNotEnoughCoinsCallback([self] { if (self) self->OnCoinButtonClicked(); });
        return;
    }
    PendingServices::TrackEventSoftCurrency(kCategory, fmt::format("{}", Utils::Time::Instance().Milliseconds()),
                                            "sink_coin", "source_play", cost, "play_by_soft_currency");
    PendingServices::TrackEventPlay("play_start");
    // A double press reports and hands over once; the opener pays once whatever comes.
    playHandedOver_ = true;
    Host::Ref<DialogBooster> self(this);
    // Releases the latch after a delay, so a hub that stays open can start another game.
    Host::Tweens::DelayedCall(kBuyRearmSeconds, [self] { if (self) self->playHandedOver_ = false; })
        .SetUpdate(true)
        .SetTarget(Host::Ref<Host::Object>(this));
    if (OnGoToPlayCallback) OnGoToPlayCallback();
}

// Tells whether a dialog of one kind may be opened: yes when none was stored or the stored one is
// being destroyed. It also clears the reference in that case, and the caller stores the new dialog
// after creating it.
bool DialogBooster::MayOpen(Host::Ref<Host::Component>& opened) {
    if (auto* o = opened.Get(); o && !o->IsDestroying()) return false;
    opened = {};
    return true;
}

void DialogBooster::OnUpgradeButtonClicked() {
    TrackClick(kCategory, "Upgrade Button");
    PlaySound(Manager::Audio::Tap);
    // The upgrade, hourly gift and subscription handlers open nothing themselves; without a
    // callback a press is only reported and heard.
    if (OnGoToUpgradeCallback) OnGoToUpgradeCallback();
}

void DialogBooster::OnHourlyGiftButtonClicked() {
    TrackClick(kCategory, "Hourly Gift Button");
    PlaySound(Manager::Audio::Tap);
    if (OnGoToHourlyGiftCallback) OnGoToHourlyGiftCallback();
}

void DialogBooster::OnSubscriptionGiftButtonClicked() {
    TrackClick(kCategory, "Subscription Gift Button");
    PlaySound(Manager::Audio::Tap);
    if (OnGoToSubscriptionGiftCallback) OnGoToSubscriptionGiftCallback();
}

void DialogBooster::OnButtonSettingsClicked() {
    TrackClick(kCategory, "Settings Button");
    PlaySound(Manager::Audio::Tap);
    // Tested after the report and the sound, so a press is still counted while the settings are
    // open.
    if (!MayOpen(settingsOpen_)) return;
    auto* settings = DialogSettings::Create();
    if (!settings) return;
    settingsOpen_ = Host::Ref<Host::Component>(settings);
    settings->ShowWithBanner(Canvas(), false);
}

void DialogBooster::OnButtonBackClicked() {
    TrackClick(kCategory, "btn_back");
    PlaySound(Manager::Audio::Tap);
    Hide(true);
}

// Also reached from the gems dialog and from the offer made when coins run short, so those ways
// count as a click on the coins button too.
void DialogBooster::OnCoinButtonClicked() {
    TrackClick(kCategory, "Coins Button");
    PlaySound(Manager::Audio::Tap);
    if (!MayOpen(coinsOpen_)) return;
    auto* coins = DialogCoins::Create();
    if (!coins) return;
    coinsOpen_ = Host::Ref<Host::Component>(coins);
    Host::Ref<DialogBooster> self(this);
    // Coins and gems lead to each other through the hub, and each way passes the guard of the
    // dialog it opens.
    coins->SetOnChangeToGems([self] { if (self) self->OnGemsButtonClicked(); });
    coins->Show(Canvas(), true);
}

void DialogBooster::OnGemsButtonClicked() {
    TrackClick(kCategory, "Gems Button");
    PlaySound(Manager::Audio::Tap);
    // Two guards are needed because creation is asynchronous: gemsOpening_ covers the time before
    // a dialog exists, and gemsOpen_ the time after.
    if (gemsOpening_ || !MayOpen(gemsOpen_)) return;
    gemsOpening_ = true;
    Host::Ref<DialogBooster> self(this);
    Plexo::Utils::NoAwait([caching = _dialogCaching, self]() -> Host::Task<void> {
        // The captures are handed on as parameters because a coroutine lambda reads its captures
        // from the closure object, which may be gone after the first suspension. Parameters are
        // kept in the coroutine's frame.
        return [](std::shared_ptr<Manager::IDialogCaching> caching, Host::Ref<DialogBooster> hub) -> Host::Task<void> {
            co_await OpenGems(caching, hub);
            if (hub) {
                // Cleared even when no dialog was created, so that a later press can try again.
                hub->gemsOpening_ = false;
                if (auto* canvas = hub->Canvas()) {
                    Host::Transform* root = canvas->transform();
                    // OpenGems does not return its dialog, so it is looked for among the canvas's
                    // children. The search runs from the last child, which finds the latest one
                    // first.
                    for (int i = root->childCount() - 1; i >= 0; --i)
                        if (auto* g = root->GetChild(i)->gameObject()->GetComponent<DialogGems>()) {
                            hub->gemsOpen_ = Host::Ref<Host::Component>(g);
                            break;
                        }
                }
            }
        }(caching, self);
    });
}

void DialogBooster::OnButtonEmpireClicked() {
    if (!MayOpen(empireOpen_)) return;
    auto* waiting = DialogWaiting::Create();
    Host::Ref<DialogWaiting> waitingRef(waiting);
    if (waiting) waiting->Show(Canvas(), false);
    // The reference holds the waiting dialog, so a second press is refused for as long as that one
    // exists.
    empireOpen_ = Host::Ref<Host::Component>(waiting);
    // The canvas travels as a reference, since it may be destroyed before the carousel is ready.
    Plexo::Utils::NoAwait([caching = _dialogCaching, canvas = Host::Ref<Host::UI::Canvas>(Canvas()), waitingRef] {
        return OpenEmpireSelection(caching, canvas, waitingRef);
    });
}

void DialogBooster::OnButtonLikeClicked() {
    Plexo::Utils::NoAwait([]() -> Host::Task<void> {
        return []() -> Host::Task<void> {
            const bool online = co_await PendingServices::TestConnection(1.0f);
            // The like is recorded only when the connection test succeeds, but the page is opened
            // with either result.
            if (online) PendingServices::SetHadLike(true);
            PendingServices::OpenURL(DialogSettings::kFanPage);
        }();
    });
}

void DialogBooster::OnAddBooster(BoosterType type, int count) {
    // May be called before Init has resolved the store, so it is fetched here when needed.
    if (!boosterStoreManager) boosterStoreManager = Manager::ServiceLocator::Resolve<Manager::BoosterStoreManager>();
    // AddBooster is called once for each unit; a count of 0 or less adds nothing and only rewrites
    // the number shown.
    for (int i = 0; i < count; ++i) boosterStoreManager->AddBooster(type);
    RefreshButton(type);
}

}  // namespace Ironvale::Dialog
