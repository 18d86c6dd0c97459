/*
 * Runs the upgrade screen: it builds the rows of the chosen empire, shows one selected skill,
 * sells its next level for coins and unlocks soldiers. Awake finds the services, Start builds the
 * rows and calls Init, which connects them and makes the first selection. OnSkillClicked stores
 * the selection in entityChoice and skillChoice, which the price, the button state and the
 * purchase read. UpgradeControl starts a bought upgrade, and OnUpgradeCompleted raises the level
 * and redraws. The tables at the top decide which numbers the texts show for an empire and unit.
 */
#include "game/dialog/DialogUpgrade.h"

#include <algorithm>
#include <limits>

#include <fmt/args.h>
#include <fmt/format.h>

#include "Runtime/Services/ServiceLocator.h"
#include "Runtime/Services/Utils.h"
#include "engine/strategy/provider/EntityCreator.h"
#include "engine/strategy/skill/DefaultSkillManager.h"
#include "engine/strategy/skill/SkillConfig.h"
#include "game/Analytics/ConvertTotName.h"
#include "game/MercenaryManager.h"
#include "game/MercenaryUpgradeManager.h"
#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/Record.h"
#include "game/dialog/DialogCoins.h"
#include "game/dialog/DialogMercenary.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/MenuDialogs.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/AudioManager.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/IDialogCaching.h"
#include "game/manager/IPreloadManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/NotificationManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/StoreManager.h"
#include "game/manager/UpgradeManager.h"
#include "game/ui/CreatorConfig.h"
#include "game/ui/DialogUpgradeLayout.h"
#include "game/ui/EntityUpgrade.h"
#include "game/ui/GemBar.h"
#include "game/ui/UIUpgradeMercenary.h"
#include "game/ui/UpgradeControl.h"
#include "game/utils/TextFormat.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogUpgrade, "DialogUpgrade");

using Engine::Entities::EntityType;
using Engine::Strategy::Skill::EntitySkill;
using Engine::Strategy::Skill::Skill;

namespace {

// Besides the logs, this name goes into the notification id that OnUpgradeCompleted removes, so
// renaming an enum value changes that id too.
const char* NameOf(EntityType type) {
    for (const auto& [value, name] : Host::EnumNames<EntityType>::values)
        if (value == type) return name;
    return "Unknown";
}

void PlaySound(Manager::Audio audio) {
    if (auto service = Manager::PendingServices::TryResolve<Manager::AudioManager>()) service->PlaySound(audio);
}

void ReportClick(const std::string& button) { Manager::PendingServices::TrackEventClick(DialogUpgrade::kCategory, button); }

void SetActive(const Host::Ref<Host::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

void SetText(const Host::Ref<Host::UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

const Skill* SkillAt(const EntitySkill* entity, int32_t index) {
    if (!entity || index < 0 || index >= static_cast<int32_t>(entity->Skills().size())) return nullptr;
    return &entity->Skills()[static_cast<size_t>(index)];
}

// An effect's amount; 0 for an effect the record does not have.
int32_t Amount(const Skill& skill, size_t k) { return k < skill.elements.size() ? skill.elements[k].amount : 0; }

// The level of a skill in a store; nothing when the store has no levels for the type.
std::optional<int32_t> StoredLevel(Manager::UpgradeManager* store, EntityType type, int32_t index) {
    if (!store) return std::nullopt;
    const auto& levels = store->GetSkills();
    auto it = levels.find(type);
    if (it == levels.end()) return std::nullopt;
    // A known type without an entry for this index counts as level 0; nothing is returned just for
    // a missing store or type.
    if (index < 0 || index >= static_cast<int32_t>(it->second.size())) return 0;
    return it->second[static_cast<size_t>(index)];
}

// ---- Descriptions: which values a skill's description text is given.

enum class Arg { LA0, LA1, LA2, T };
using Args = std::vector<Arg>;
// One list for each skill index 0 to 3, in the order of the placeholders: {LA0, LA1} puts the
// level times the first amount into {0} and the level times the second into {1}. At level 3 with
// amounts 10 and 2 that is 30 and 6. T stands for the training time at the current level.
struct DescriptionRow {
    Args skill[4];
};

// Rows shared by the empires that have none of their own. A type that is not listed gives null,
// and GetDescription then returns an empty text.
const DescriptionRow* BasicDescription(EntityType type) {
    using enum Arg;
    static const DescriptionRow minerSpear{{{LA0}, {LA0}, {LA0}, {T}}};
    static const DescriptionRow sword{{{LA0, LA1}, {LA0}, {T}, {LA0}}};
    static const DescriptionRow archer{{{LA0}, {T}, {LA0}, {LA0}}};
    // The first text takes the third amount before the second. The wizard's row in BasicBonus has
    // the same order, 0, 2, 1, so the two texts line up.
    static const DescriptionRow wizard{{{LA0, LA2, LA1}, {LA0}, {T}, {LA0}}};
    static const DescriptionRow giant{{{LA0}, {LA0}, {T}, {LA0}}};
    static const DescriptionRow statue{{{LA0}, {LA0}, {LA0}, {LA0}}};
    switch (type) {
        case EntityType::Miner:
        case EntityType::Spear: return &minerSpear;
        case EntityType::Sword: return &sword;
        case EntityType::Archer: return &archer;
        case EntityType::Wizard: return &wizard;
        case EntityType::Giant:
        case EntityType::Minotaur:
        case EntityType::Troll:
        case EntityType::Werewolf: return &giant;
        case EntityType::Statue: return &statue;
        default: return nullptr;
    }
}

// Against the common rows, the training time moves to the fourth skill for the sword and to the
// second for the wizard, and Catapult gets a row. Giant returns null itself, since the default
// would hand it the common row.
const DescriptionRow* RomanDescription(EntityType type) {
    using enum Arg;
    static const DescriptionRow minerLike{{{LA0}, {LA0}, {LA0}, {T}}};
    static const DescriptionRow sword{{{LA0, LA1}, {LA0}, {LA0}, {T}}};
    static const DescriptionRow archerWizard{{{LA0}, {T}, {LA0}, {LA0}}};
    switch (type) {
        case EntityType::Miner:
        case EntityType::Spear:
        case EntityType::Catapult: return &minerLike;
        case EntityType::Sword: return &sword;
        case EntityType::Archer:
        case EntityType::Wizard: return &archerWizard;
        case EntityType::Giant: return nullptr;
        default: return BasicDescription(type);
    }
}

// Viking archers show two totals in the second skill, where the common row shows the training
// time.
const DescriptionRow* VikingDescription(EntityType type) {
    using enum Arg;
    static const DescriptionRow archer{{{LA0}, {LA0, LA1}, {LA0}, {LA0}}};
    return type == EntityType::Archer ? &archer : BasicDescription(type);
}

// ---- Bonuses: the gain of the next level, one format per value.

struct Piece {
    // Takes one value as {0}: the amount of the effect numbered by element, for one level and not
    // multiplied by the current level.
    const char* format;
    size_t element;
};
using Pieces = std::vector<Piece>;
// The pieces of a skill are joined in order without a separator, so spaces and line breaks have to
// be part of the formats.
struct BonusRow {
    Pieces skill[4];
};

constexpr const char* kPlus = " +{0}";
constexpr const char* kPercent = " +{0}%";
constexpr const char* kMs = " {0}ms";
constexpr const char* kPlusMs = " +{0}ms";
constexpr const char* kPlain = " {0}";
// Ends the line for a further piece: this format with 10, followed by kPercent with 2, gives +10
// on one line and +2% on the next.
constexpr const char* kPlusLine = " +{0}\n";

// The places of kMs match the T entries in BasicDescription: the fourth skill for Miner and Spear,
// the third for Sword, Wizard and Giant, the second for Archer. Moving one without the other would
// give a description and a bonus that speak of different things.
const BonusRow* BasicBonus(EntityType type) {
    static const BonusRow miner{{{{kPlus, 0}}, {{kPercent, 0}}, {{kPercent, 0}}, {{kMs, 0}}}};
    static const BonusRow sword{{{{kPlusLine, 0}, {kPercent, 1}}, {{kPlus, 0}}, {{kMs, 0}}, {{kPlus, 0}}}};
    static const BonusRow archer{{{{kPlus, 0}}, {{kMs, 0}}, {{kPlus, 0}}, {{kPlus, 0}}}};
    static const BonusRow spear{{{{kPlus, 0}}, {{kPercent, 0}}, {{kPlus, 0}}, {{kMs, 0}}}};
    static const BonusRow wizard{
        {{{kPlusLine, 0}, {kPlusLine, 2}, {kPlus, 1}}, {{kPlus, 0}}, {{kMs, 0}}, {{kPlus, 0}}}};
    static const BonusRow giant{{{{kPlus, 0}}, {{kPlus, 0}}, {{kMs, 0}}, {{kPlus, 0}}}};
    static const BonusRow statue{{{{kPlus, 0}}, {{kPlus, 0}}, {{kPlus, 0}}, {{kPlus, 0}}}};
    switch (type) {
        case EntityType::Miner: return &miner;
        case EntityType::Sword: return &sword;
        case EntityType::Archer: return &archer;
        case EntityType::Spear: return &spear;
        case EntityType::Wizard: return &wizard;
        case EntityType::Giant: return &giant;
        case EntityType::Statue: return &statue;
        default: return nullptr;
    }
}

const BonusRow* RomanBonus(EntityType type) {
    static const BonusRow sword{{{{kPlusLine, 0}, {kPercent, 1}}, {{kPlus, 0}}, {{kPlus, 0}}, {{kMs, 0}}}};
    // The second skill reads effect 1 rather than 0, so a record with a single effect shows 0
    // here.
    static const BonusRow archer{{{{kPlusMs, 0}}, {{kPlain, 1}}, {{kPlusMs, 0}}, {{kPlusMs, 0}}}};
    static const BonusRow wizard{{{{kPlus, 0}}, {{kMs, 0}}, {{kPlus, 0}}, {{kPlus, 0}}}};
    static const BonusRow catapult{{{{kPlus, 0}}, {{kPlus, 0}}, {{kPlus, 0}}, {{kMs, 0}}}};
    switch (type) {
        case EntityType::Sword: return &sword;
        case EntityType::Archer: return &archer;
        case EntityType::Wizard: return &wizard;
        case EntityType::Catapult: return &catapult;
        default: return BasicBonus(type);
    }
}

// The wizard has two effects here, in the order 0, 1, like the two values of the fixed minion text
// in GetDescription.
const BonusRow* JapanBonus(EntityType type) {
    static const BonusRow wizard{{{{kPlusLine, 0}, {kPlus, 1}}, {{kPlus, 0}}, {{kMs, 0}}, {{kPlus, 0}}}};
    return type == EntityType::Wizard ? &wizard : BasicBonus(type);
}

// Falls back to the Japan rows and not straight to the common ones, so a Mongolian wizard gets the
// Japan wizard's bonus.
const BonusRow* MongoliaBonus(EntityType type) {
    static const BonusRow archer{{{{kPlus, 0}}, {{kPlus, 0}}, {{kMs, 0}}, {{kMs, 0}}}};
    return type == EntityType::Archer ? &archer : JapanBonus(type);
}

// The screen whose bar last took the wallet's upgrade slot: only it may clear the slot.
Host::Ref<DialogUpgrade>& SlotHolder() {
    static Host::Ref<DialogUpgrade> holder;
    return holder;
}

// The parameters are taken by value because the coroutine may go on after the caller has returned
// and the screen is gone. A canvas that no longer exists gives a null parent.
Host::Task<void> OpenGems(std::shared_ptr<Manager::IDialogCaching> caching, Host::Ref<Host::UI::Canvas> canvas,
                          Host::Ref<DialogUpgrade> screen) {
    Host::Ref<DialogGems> gems = co_await caching->CreateDialog<DialogGems>(canvas ? canvas->transform() : nullptr);
    if (!gems) co_return;
    gems->SetOnChangeToCoins([screen] { if (screen) screen->OnCoinButtonClicked(); });
    gems->Show(canvas.Get(), true);
}

// The new screen takes over the callbacks of the old one; without them its play button and its
// not-enough path would lead nowhere. They are set before Show, so no click can come first.
Host::Task<void> OpenUpgrade(std::shared_ptr<Manager::IDialogCaching> caching, Host::Ref<Host::UI::Canvas> canvas,
                             std::function<void()> goToPlay, DialogUpgrade::NotEnoughCallback notEnough) {
    Host::Ref<DialogUpgrade> fresh =
        co_await caching->CreateDialog<DialogUpgrade>(canvas ? canvas->transform() : nullptr);
    if (!fresh) co_return;
    fresh->SetOnGoToPlay(std::move(goToPlay));
    fresh->SetOnNotEnough(std::move(notEnough));
    fresh->Show(canvas.Get(), false);
}

Host::Task<void> OpenEmpireSelection(std::shared_ptr<Manager::IDialogCaching> caching,
                                     Host::Ref<Host::UI::Canvas> canvas, std::function<void()> goToPlay,
                                     DialogUpgrade::NotEnoughCallback notEnough) {
    Host::Ref<DialogEmpireSelection> carousel =
        co_await caching->CreateDialog<DialogEmpireSelection>(canvas ? canvas->transform() : nullptr);
    if (!carousel) co_return;
    // The upgrade screen opens when the carousel starts to hide, however it was closed. It is a
    // new screen, so its Awake reads the empire again and the matching layout is built. The inner
    // lambda copies the values because it outlasts this handler's call.
    carousel->OnWillHide([caching, canvas, goToPlay, notEnough] {
        Plexo::Utils::NoAwait([caching, canvas, goToPlay, notEnough] {
            return OpenUpgrade(caching, canvas, goToPlay, notEnough);
        });
    });
    carousel->Show(canvas.Get(), false);
}

}  // namespace

void DialogUpgrade::Reflect(Host::Fields<DialogUpgrade>& f) {
    ReflectDialog(f);
    f.Field("gemBar", &DialogUpgrade::gemBar)
        .Field("skillTitle", &DialogUpgrade::skillTitle)
        .Field("skillIcon", &DialogUpgrade::skillIcon)
        .Field("skillDescription", &DialogUpgrade::skillDescription)
        .Field("skillDescriptionBonus", &DialogUpgrade::skillDescriptionBonus)
        .Field("skillLevelText", &DialogUpgrade::skillLevelText)
        .Field("skillPriceText", &DialogUpgrade::skillPriceText)
        .Field("SkillPrice", &DialogUpgrade::SkillPrice)
        .Field("SkillMax", &DialogUpgrade::SkillMax)
        .Field("upgradeButton", &DialogUpgrade::upgradeButton)
        .Field("entityLayoutContainer", &DialogUpgrade::entityLayoutContainer)
        .Field("entityLayoutBase", &DialogUpgrade::entityLayoutBase)
        .Field("entityLayoutRoman", &DialogUpgrade::entityLayoutRoman)
        .Field("entityLayoutViking", &DialogUpgrade::entityLayoutViking)
        .Field("entityLayoutJapan", &DialogUpgrade::entityLayoutJapan)
        .Field("entityLayoutEgypt", &DialogUpgrade::entityLayoutEgypt)
        .Field("entityLayoutMongolia", &DialogUpgrade::entityLayoutMongolia)
        .Field("m_Level", &DialogUpgrade::m_Level)
        .Field("m_PlayCost", &DialogUpgrade::m_PlayCost)
        .Field("m_SoldierLayout", &DialogUpgrade::m_SoldierLayout)
        .Field("m_SoldierTitle", &DialogUpgrade::m_SoldierTitle)
        .Field("m_SoldierText", &DialogUpgrade::m_SoldierText)
        .Field("m_UnlockSoldier", &DialogUpgrade::m_UnlockSoldier)
        .Field("m_UnlockSoldierByAd", &DialogUpgrade::m_UnlockSoldierByAd)
        .Field("upgradeControl", &DialogUpgrade::upgradeControl)
        .Field("m_SkipButton", &DialogUpgrade::m_SkipButton)
        .Field("playButton", &DialogUpgrade::playButton)
        .Field("backButton", &DialogUpgrade::backButton)
        .Field("empireButton", &DialogUpgrade::empireButton);
}

// ---- Life.

void DialogUpgrade::Awake() {
    DialogBase::Awake();
    // Init uses the preload, store and level services without testing them, so they have to be
    // registered before the screen wakes.
    _dialogCaching = Plexo::ServiceLocator::Resolve<Manager::IDialogCaching>();
    _preloadManager = Plexo::ServiceLocator::Resolve<Manager::IPreloadManager>();
    _configManager = Manager::ServiceLocator::Resolve<Manager::ConfigManager>();
    upgradeManager = Manager::ServiceLocator::Resolve<Manager::UpgradeManager>();
    storeManager = Manager::ServiceLocator::Resolve<Manager::StoreManager>();
    levelStoreManager = Manager::ServiceLocator::Resolve<Manager::LevelStoreManager>();

    // Read once: InstantiateLayout picks the rows by this value, so a change of empire needs a new
    // screen, which is what OnEmpireButtonClicked leads to.
    _selectedEmpireName = Module::Empire().Value();
    SetActive(m_SoldierLayout, false);

    Host::Ref<DialogUpgrade> self(this);
    // These events do not belong to the screen, so the subscriptions are kept and taken back in
    // OnDestroy. They can also fire before Init, which is why UpdateAllRedDot tests skillManager.
    if (MercenaryManager* mercenaries = MercenaryManager::Instance()) {
        unlockedUiSubscription_ =
            mercenaries->EventMercenaryUnlockedUI().Subscribe(self, [self] { if (self) self->UpdateAllRedDot(); });
        selectChangeSubscription_ =
            mercenaries->EventMercenarySelectChange().Subscribe(self, [self] { if (self) self->OnChangeMercenary(); });
    }
    coinSubscription_ = Record::EventCoinChanged().Subscribe(self, [self](int32_t) {
        if (self) self->UpdateButtonUnlock();
    });

    auto bind = [&](const Host::Ref<Host::UI::Button>& button, void (DialogUpgrade::*handler)()) {
        if (auto* b = button.Get()) b->onClick.Subscribe(self, [self, handler] { if (self) (self.Get()->*handler)(); });
    };
    bind(upgradeButton, &DialogUpgrade::OnUpgradeButtonClicked);
    bind(playButton, &DialogUpgrade::OnPlayButtonClicked);
    bind(backButton, &DialogUpgrade::OnBackButtonClicked);
    bind(empireButton, &DialogUpgrade::OnEmpireButtonClicked);
    bind(m_UnlockSoldier, &DialogUpgrade::OnButtonUnlockSoldierClicked);
    bind(m_UnlockSoldierByAd, &DialogUpgrade::OnButtonUnlockSoldierByAdClicked);
}

void DialogUpgrade::Start() {
    // Upgrades that ended while the screen was closed complete before the rows read their levels.
    if (auto* control = upgradeControl.Get()) control->Begin();
    InstantiateLayout();
    Init();
}

void DialogUpgrade::OnDestroy() {
    DialogBase::OnDestroy();
    if (MercenaryManager* mercenaries = MercenaryManager::Instance()) {
        mercenaries->EventMercenaryUnlockedUI().Unsubscribe(unlockedUiSubscription_);
        mercenaries->EventMercenarySelectChange().Unsubscribe(selectChangeSubscription_);
    }
    Record::EventCoinChanged().Unsubscribe(coinSubscription_);
    // A newer screen may hold the slot already (opened while this one faded out).
    if (SlotHolder().Get() == this) {
        if (auto* bar = gemBar.Get()) bar->RemoveOnGemsCoinsChanged(Manager::StoreDialog::DialogUpgrade);
        SlotHolder() = Host::Ref<DialogUpgrade>();
    }
}

// An empire name without a layout of its own gets the base one. On a failure the screen stays up
// without rows: _entities is empty and _mercenary unset, and Init passes over both.
void DialogUpgrade::InstantiateLayout() {
    const Host::TemplateRef* chosen = &entityLayoutBase;
    if (_selectedEmpireName == ModuleEmpire::Roman) chosen = &entityLayoutRoman;
    else if (_selectedEmpireName == ModuleEmpire::Viking) chosen = &entityLayoutViking;
    else if (_selectedEmpireName == ModuleEmpire::Japan) chosen = &entityLayoutJapan;
    else if (_selectedEmpireName == ModuleEmpire::Egypt) chosen = &entityLayoutEgypt;
    else if (_selectedEmpireName == ModuleEmpire::Mongolia) chosen = &entityLayoutMongolia;
    std::shared_ptr<const Host::Template> layout = Host::Resources::LoadTemplate(chosen->path());
    if (!layout) {
        Host::Log::Error("[DialogUpgrade] no layout template \"" + chosen->path() + "\"");
        return;
    }
    Host::GameObject* object = nullptr;
    try {
        object = Host::Instantiate(*layout, entityLayoutContainer.Get());
    } catch (const std::exception& error) {
        Host::Log::Error(std::string("[DialogUpgrade] cannot build the layout: ") + error.what());
        return;
    }
    _upgradeLayout = object->GetComponent<DialogUpgradeLayout>();
    if (!_upgradeLayout) {
        Host::Log::Error("[DialogUpgrade] the layout \"" + chosen->path() + "\" has no DialogUpgradeLayout");
        return;
    }
    _entities.clear();
    for (auto* row : _upgradeLayout->GetEntitiesUpgrade()) _entities.emplace_back(row);
    _mercenary = _upgradeLayout->mercenary;
}

// skillManager has to exist before the last two calls: without it UpdateAllRedDot returns at once
// and OnSkillClicked shows empty texts. Meant to run once for a screen, since another run would
// subscribe to the rows again.
void DialogUpgrade::Init() {
    skillManager = std::make_unique<Engine::Strategy::Skill::DefaultSkillManager>(*_preloadManager);
    Host::Ref<DialogUpgrade> self(this);

    if (auto* bar = gemBar.Get()) {
        bar->SetCoins(storeManager->Coins());
        bar->SetOnCoinsClicked([self] { if (self) self->OnCoinButtonClicked(); });
        bar->SetGems(storeManager->Gems());
        bar->SetOnGemsClicked([self] { if (self) self->OnGemsButtonClicked(); });
        bar->SetOnGemsCoinsChanged(Manager::StoreDialog::DialogUpgrade);
        bar->SetOnCoinsChanged([self] { if (self) self->UpdateAllRedDot(); });
        SlotHolder() = self;
    }
    _creatorConfig = _preloadManager->CreatorConfig();
    SetText(m_Level, Utils::Translate("level", levelStoreManager->GetLastLevel()));
    SetText(m_PlayCost, std::to_string(levelStoreManager->GetLevelCost()));

    for (auto& ref : _entities) {
        Engine::UI::EntityUpgrade* row = ref.Get();
        if (!row) continue;
        row->SetEntityName(Host::I18n::Catalogue::Get(Convert(row->EntityType())));
        row->EventClicked.Subscribe(self, [self](EntityType type, int32_t index, const Host::Render::SpriteRef& icon) {
            if (self) self->OnSkillClicked(type, index, icon);
        });
        // Hands over the handler for clicks on a locked soldier; OnSoldierUnlocked repeats the
        // call with null, as the row then needs none.
        row->Initialize([self](Engine::UI::EntityUpgrade* entity) { if (self) self->OnLockedSoldierClicked(entity); });
    }
    if (auto* panel = _mercenary.Get()) {
        panel->EventClicked.Subscribe(self, [self](EntityType type, int32_t index, const Host::Render::SpriteRef& icon) {
            if (self) self->OnSkillClicked(type, index, icon);
        });
        panel->Init([self](UIUpgradeMercenary*) {
            if (!self) return;
            if (DialogMercenary* dialog = DialogMercenary::Create()) dialog->Show(self->Canvas(), true);
        });
    }
    UpdateAllRedDot();
    // The first selection takes the same path as a click, so the panel, the price and the button
    // are filled in one place. The empty icon keeps the picture of the template.
    OnSkillClicked(EntityType::Statue, 0, Host::Render::SpriteRef());
}

// ---- Lookups.

Manager::UpgradeManager* DialogUpgrade::UpgradeManager() const {
    return UpgradeControl::StoreOf(entityChoice, upgradeManager.get());
}

UIUpgradeMercenary* DialogUpgrade::Mercenary() const { return _mercenary.Get(); }
DialogUpgradeLayout* DialogUpgrade::Layout() const { return _upgradeLayout.Get(); }
::UpgradeControl* DialogUpgrade::Control() const { return upgradeControl.Get(); }
Engine::UI::EntityUpgrade* DialogUpgrade::SelectedEntity() const { return m_SelectedEntity.Get(); }

// Null for a unit without a row in this layout. OnSkillClicked and OnUpgradeCompleted then turn to
// the mercenary panel, while ShowUpgradingSkill does nothing.
Engine::UI::EntityUpgrade* DialogUpgrade::RowOf(EntityType type) const {
    for (auto& ref : _entities)
        if (ref && ref->EntityType() == type) return ref.Get();
    return nullptr;
}

std::string DialogUpgrade::Convert(EntityType type) {
    switch (type) {
        case EntityType::Miner: return "miner";
        case EntityType::Sword: return "sword";
        case EntityType::Archer: return "archer";
        case EntityType::Spear: return "spear";
        case EntityType::Wizard: return "wizard";
        case EntityType::Giant: return "giant";
        case EntityType::Statue: return "statue";
        case EntityType::Catapult: return "catapult";
        case EntityType::Minotaur: return "minotaur";
        default:
            Host::Log::Error(std::string("[DialogUpgrade] no name for the unit type ") + NameOf(type));
            return "";
    }
}

int32_t DialogUpgrade::GetUpgradeCost(const Engine::Strategy::Skill::ISkillManager& skillManager,
                                      Manager::UpgradeManager& upgradeManager, EntityType entityType, int32_t index) {
    const Skill* skill = SkillAt(skillManager.GetEntitySkill(entityType), index);
    // An unknown skill costs the largest number, so the coin check turns it down instead of giving
    // it away.
    if (!skill) return std::numeric_limits<int32_t>::max();
    Manager::UpgradeManager* store = UpgradeControl::StoreOf(entityType, &upgradeManager);
    const int64_t level = StoredLevel(store, entityType, index).value_or(0);
    // Each level already reached adds 500: a price of 1000 at level 3 gives 2500. The sum is
    // formed in 64 bits and clamped between 0 and the int32 maximum, so a large price cannot wrap
    // into a negative one.
    const int64_t cost = static_cast<int64_t>(skill->price) + 500 * level;
    return static_cast<int32_t>(std::clamp<int64_t>(cost, 0, std::numeric_limits<int32_t>::max()));
}

// Price of the selected skill, so entityChoice and skillChoice must be set first. Without a
// skillManager it is the same maximum as for an unknown skill.
int32_t DialogUpgrade::GetUpgradeCost() {
    const EntitySkill* entity = skillManager ? skillManager->GetEntitySkill(entityChoice) : nullptr;
    Host::Log::Debug(fmt::format("[DialogUpgrade] {}: {}/{}", NameOf(entityChoice), skillChoice,
                                 entity ? entity->Skills().size() : 0));
    if (Manager::UpgradeManager* store = UpgradeManager()) {
        const auto& levels = store->GetSkills();
        if (auto it = levels.find(entityChoice); it != levels.end())
            Host::Log::Debug(fmt::format("[DialogUpgrade] 2 {}: {}/{}", NameOf(entityChoice), skillChoice,
                                         it->second.size()));
    }
    if (!skillManager) return std::numeric_limits<int32_t>::max();
    return GetUpgradeCost(*skillManager, *upgradeManager, entityChoice, skillChoice);
}

int32_t DialogUpgrade::GetCurrentLevel(EntityType type, int32_t index) {
    return StoredLevel(UpgradeControl::StoreOf(type, upgradeManager.get()), type, index).value_or(0);
}

// Starts from the creator's time, or from 0 without a creator, and takes off 0.1 for each level of
// this skill: 5.0 at level 3 gives 4.7. The index therefore has to be the skill that shortens
// training, which the T entries of the tables mark.
float DialogUpgrade::GetTrainingTime(EntityType type, int32_t index) {
    const Engine::Strategy::Provider::IEntityCreator* creator =
        _creatorConfig ? _creatorConfig->GetEntityCreator(type) : nullptr;
    float time = creator ? creator->Time() : 0.0f;
    if (auto level = StoredLevel(UpgradeControl::StoreOf(type, upgradeManager.get()), type, index))
        time += static_cast<float>(*level) * -0.1f;
    return time;
}

// Picks the row for the current empire, turns its entries into numbers and puts them into the
// translated text. The amounts are totals for the current level, so at level 0 they are 0. A row
// has four lists, hence the limit of index 3.
std::string DialogUpgrade::GetDescription(const EntitySkill& entitySkill, int32_t index) {
    const Skill* skill = SkillAt(&entitySkill, index);
    if (!skill || index > 3) return "";
    const EntityType type = entitySkill.Type();
    const int32_t level = GetCurrentLevel(type, index);
    const DescriptionRow* row = nullptr;
    if (Record::IsRoman()) {
        row = RomanDescription(type);
    } else if (Record::IsViking()) {
        row = VikingDescription(type);
    } else if (Module::Empire().IsJapan() || Record::IsMongolia()) {
        // The mage of both shows its minions and darts in fixed texts.
        if (type == EntityType::Wizard && index == 0)
            return Utils::FormatText("Minion HP: {0}\nMinion damage: {1}", level * Amount(*skill, 0),
                                     level * Amount(*skill, 1));
        if (type == EntityType::Wizard && index == 1) return Utils::FormatText("Damage: {0}", level * Amount(*skill, 0));
        static const DescriptionRow wizard{{{Arg::LA0}, {Arg::LA0}, {Arg::LA0}, {Arg::LA0}}};
        // Used for Mongolia when the empire is not also Japan. The training time stands in the
        // third and fourth skill, where MongoliaBonus has its milliseconds.
        static const DescriptionRow mongolArcher{{{Arg::LA0}, {Arg::LA0}, {Arg::T}, {Arg::T}}};
        if (type == EntityType::Wizard) row = &wizard;
        else if (type == EntityType::Archer && Record::IsMongolia() && !Module::Empire().IsJapan()) row = &mongolArcher;
        else row = BasicDescription(type);
    } else {
        row = BasicDescription(type);
    }
    if (!row) return "";

    fmt::dynamic_format_arg_store<fmt::format_context> args;
    for (Arg arg : row->skill[index]) {
        switch (arg) {
            case Arg::LA0: args.push_back(level * Amount(*skill, 0)); break;
            case Arg::LA1: args.push_back(level * Amount(*skill, 1)); break;
            case Arg::LA2: args.push_back(level * Amount(*skill, 2)); break;
            case Arg::T: args.push_back(GetTrainingTime(type, index)); break;
        }
    }
    const std::string pattern = Host::I18n::Catalogue::Get(skill->description);
    // The pattern is translated text, so a bad placeholder shows up at run time: a {2} with just
    // two values throws. The raw pattern is then logged and shown, so the panel is not left empty.
    try {
        return fmt::vformat(pattern, args);
    } catch (const fmt::format_error& error) {
        Utils::LogBadPattern(pattern, error.what());
        return pattern;
    }
}

// Unlike the description, this gives the gain of a single level, so the current level plays no
// part. Viking has no branch here and uses the common rows; Japan is asked before Mongolia, which
// agrees with GetDescription.
std::string DialogUpgrade::GetBonus(const EntitySkill& entitySkill, int32_t index) {
    const Skill* skill = SkillAt(&entitySkill, index);
    if (!skill || index > 3) return "";
    const EntityType type = entitySkill.Type();
    const BonusRow* row = nullptr;
    if (Record::IsRoman()) row = RomanBonus(type);
    else if (Module::Empire().IsJapan()) row = JapanBonus(type);
    else if (Record::IsMongolia()) row = MongoliaBonus(type);
    else row = BasicBonus(type);
    if (!row) return "";
    std::string text;
    // With amounts 5, 3 and 7, the common wizard's first skill gives +5, +7 and +3 on three lines.
    for (const Piece& piece : row->skill[index]) text += Utils::FormatText(piece.format, Amount(*skill, piece.element));
    return text;
}

// ---- The selected skill.

void DialogUpgrade::OnSkillClicked(EntityType entityType, int32_t index, const Host::Render::SpriteRef& icon) {
    // Init and OnUpgradeCompleted call this too, without a click, so their selections are reported
    // as well when the skill has a name.
    if (auto name = Analytics::ConvertTotName::ConvertToUpgradeName(entityType, index)) ReportClick(*name + " Button");

    for (auto& ref : _entities)
        if (auto* row = ref.Get()) {
            row->SetOn(false);
            row->ClearAllHighlight();
        }
    if (auto* panel = _mercenary.Get()) panel->ClearAllHighlight();
    SetActive(m_SoldierLayout, false);

    if (auto* row = RowOf(entityType)) row->OnGotFocus(index);
    else if (auto* panel = _mercenary.Get()) panel->OnGotFocus(index);

    // Has to precede the lines below: GetUpgradeCost, UpgradeManager and UpdateButtonUpgrade take
    // the selection from these members, not from the arguments, and would otherwise answer for the
    // former skill.
    entityChoice = entityType;
    skillChoice = index;

    const EntitySkill* entity = skillManager ? skillManager->GetEntitySkill(entityType) : nullptr;
    const Skill* skill = SkillAt(entity, index);
    SetText(skillTitle, skill ? Host::I18n::Catalogue::Get(skill->name) : "");
    SetText(skillDescription, skill ? GetDescription(*entity, index) : "");
    SetText(skillDescriptionBonus, skill ? GetBonus(*entity, index) : "");
    SetText(skillPriceText, skill ? std::to_string(GetUpgradeCost()) : "");

    bool canBuy = false;
    // With a maximum of 5, level 4 can be bought and level 5 cannot. A unit without stored levels
    // is treated as level 0.
    if (auto level = StoredLevel(UpgradeManager(), entityType, index)) {
        SetText(skillLevelText, Utils::FormatText("Level {0}", *level));
        canBuy = skill && *level < skill->max;
    } else {
        SetText(skillLevelText, Utils::FormatText("Level {0}", 0));
        canBuy = skill && skill->max > 0;
    }
    UpdateButtonUpgrade(canBuy);

    // An empty icon means keep the present picture; Init and OnUpgradeCompleted have none to give.
    if (!icon.empty())
        if (auto* image = skillIcon.Get()) image->SetSprite(icon);
    if (auto* control = upgradeControl.Get()) control->OnSkillClick(entityType, index);
}

// canBuy speaks of the maximum alone and decides between price with bonus and the SkillMax object.
// A running upgrade blocks just the button, so the price stays in view.
void DialogUpgrade::UpdateButtonUpgrade(bool canBuy) {
    // A skill whose timed upgrade runs is not bought again (its level would rise twice).
    const auto* control = upgradeControl.Get();
    const bool upgrading = control && control->IsUpgrading(entityChoice, skillChoice);
    if (auto* button = upgradeButton.Get()) button->SetInteractable(canBuy && !upgrading);
    SetActive(SkillPrice, canBuy);
    if (auto* bonus = skillDescriptionBonus.Get()) bonus->gameObject()->SetActive(canBuy);
    SetActive(SkillMax, !canBuy);
}

void DialogUpgrade::OnUpgradeButtonClicked() {
    ReportClick("Buy Upgrade Button");
    const EntityType type = entityChoice;
    const int32_t index = skillChoice;
    const int32_t cost = GetUpgradeCost();
    const auto upgradeName = Analytics::ConvertTotName::ConvertToUpgradeName(type, index);
    // Tested before the other conditions, so a player short of coins gets the not-enough path
    // first, from which the callback can open the coin dialog.
    if (storeManager->Coins() < cost) {
        if (upgradeName) Manager::PendingServices::TrackEventNotEnoughCoins(kCategory, *upgradeName);
        PlaySound(Manager::Audio::Tap);
        Host::Ref<DialogUpgrade> self(this);
        if (OnNotEnoughCallback) OnNotEnoughCallback([self] { if (self) self->OnCoinButtonClicked(); });
        return;
    }
    ::UpgradeControl* control = upgradeControl.Get();
    if (!control || !control->CanStartUpgrade(type)) return;
    // Checked before paying: a skill already upgrading, at its maximum or unknown is not sold.
    const Skill* skill = skillManager ? SkillAt(skillManager->GetEntitySkill(type), index) : nullptr;
    if (!skill || control->IsUpgrading(type, index) || GetCurrentLevel(type, index) >= skill->max) return;

    if (upgradeName) Manager::PendingServices::TrackEventCoinBuyUpgrade(kCategory, *upgradeName, cost, 1);
    PlaySound(Manager::Audio::BuySkill);
    // The coins leave before the start. The refund below uses the same cost, worked out before the
    // level could change, so a failed start restores the exact sum.
    storeManager->SetCoins(storeManager->Coins() - cost);
    if (!control->OnUpgradeButtonClick(type, index)) {
        // Nothing started although every check passed: the coins go back.
        Host::Log::Error(fmt::format("[DialogUpgrade] the upgrade of {} skill {} did not start; refunded",
                                     NameOf(type), index));
        storeManager->SetCoins(storeManager->Coins() + cost);
    }
    // The level is read again in case the upgrade is already complete; while it still runs, the
    // button goes off through IsUpgrading.
    UpdateButtonUpgrade(GetCurrentLevel(type, index) < skill->max);
}

// Switches the running display of a skill and hands its row the time left; OnUpgradeCompleted
// passes false and zero to end it. A unit without a row is passed over.
void DialogUpgrade::ShowUpgradingSkill(EntityType entityType, int32_t skillIndex, TimeSpan timeSpan, bool isShow) {
    Engine::UI::EntityUpgrade* row = RowOf(entityType);
    if (!row) return;
    row->ShowUpgrading(skillIndex, isShow);
    row->StartCountDown(skillIndex, timeSpan);
}

// The stored level is raised first, because the steps after it read it again. The unit may have a
// row, be the one in the mercenary panel, or be on neither; the level is raised in each of these
// cases.
void DialogUpgrade::OnUpgradeCompleted(EntityType type, int32_t skillIndex) {
    if (skillManager) UpgradeControl::RaiseLevel(*skillManager, upgradeManager.get(), type, skillIndex);
    const int32_t level = GetCurrentLevel(type, skillIndex);
    Engine::UI::EntityUpgrade* row = RowOf(type);
    UIUpgradeMercenary* panel = !row && _mercenary && _mercenary->EntityType() == type ? _mercenary.Get() : nullptr;
    if (row) row->SetSkill(skillIndex, level);
    if (panel) panel->SetSkill(skillIndex, level);

    const bool selected = type == entityChoice && skillIndex == skillChoice;
    if (selected) {
        const Skill* skill = skillManager ? SkillAt(skillManager->GetEntitySkill(type), skillIndex) : nullptr;
        SetText(skillLevelText, Utils::FormatText("Level {0}", level));
        UpdateButtonUpgrade(skill && level < skill->max);
    }
    Manager::UpgradeManager* store = UpgradeControl::StoreOf(type, upgradeManager.get());
    // The skin follows from the total over the unit's skills, so a level in one skill can change
    // the look of the whole unit.
    const int32_t total = store ? store->GetTotalSkill(type) : 0;
    if (row) row->SetSkin(total);
    if (panel) panel->SetSkin(total);
    ShowUpgradingSkill(type, skillIndex, TimeSpan::zero(), false);
    // The id is the hash of the type's name followed by the skill index, so the code that
    // schedules the notification must build the same string.
    NotificationManager::RemoveNotification(
        NotificationManager::HashString(std::string(NameOf(type)) + std::to_string(skillIndex)));
    // Selecting the skill again renews its description and price for the new level, so it has to
    // come after the raise. It also closes the soldier panel if that is open.
    if (selected) OnSkillClicked(type, skillIndex, Host::Render::SpriteRef());
    UpdateAllRedDot();
}

// ---- Red dots and the mercenary selection.

void DialogUpgrade::UpdateAllRedDot() {
    if (!skillManager) return;
    for (auto& ref : _entities)
        if (auto* row = ref.Get()) row->UpdateAllRedDot(*skillManager, *upgradeManager);
    UpdateMercenaryRedDot();
}

void DialogUpgrade::UpdateMercenaryRedDot() {
    if (skillManager)
        if (auto* panel = _mercenary.Get()) panel->UpdateAllRedDot(*skillManager);
}

// entityChoice and skillChoice still name the former skill after the texts are emptied, so the
// button is switched off to keep that skill from being bought unseen.
void DialogUpgrade::OnChangeMercenary() {
    for (auto* text : {&skillTitle, &skillDescription, &skillDescriptionBonus, &skillPriceText}) SetText(*text, "");
    if (auto* control = upgradeControl.Get()) control->OnClearUI();
    if (auto* button = upgradeButton.Get()) button->SetInteractable(false);
}

// ---- Unlocking soldiers.

bool DialogUpgrade::CanUnlock(Engine::UI::EntityUpgrade* entity) {
    if (!entity) return false;
    if (entity->UnlockRequiredSoldier().empty()) return true;
    return Module::Empire().IsSoldierUnlocked(entity->UnlockRequiredSoldier());
}

// Marks this row alone as on and makes it the target of both unlock buttons. m_SelectedEntity has
// to be set before UpdateButtonUnlock, which reads it.
void DialogUpgrade::OnLockedSoldierClicked(Engine::UI::EntityUpgrade* entity) {
    if (!entity) return;
    SetActive(m_SoldierLayout, true);
    for (auto& ref : _entities)
        if (auto* row = ref.Get()) row->SetOn(row == entity);
    if (auto* t = m_SoldierText.Get()) t->SetTranslationKey(entity->SoldierDescription());
    if (auto* t = m_SoldierTitle.Get()) t->SetTranslationKey(entity->SoldierTitle());
    m_SelectedEntity = entity;
    UpdateButtonUnlock();
}

// Runs on selection and on coin changes, so the coin button follows the balance while the panel is
// open. More than UnlockPrice - 1 means at least UnlockPrice: a price of 100 is met by 100 coins
// and not by 99. The ad button needs no coins.
void DialogUpgrade::UpdateButtonUnlock() {
    const bool can = CanUnlock(m_SelectedEntity.Get());
    if (auto* b = m_UnlockSoldier.Get()) b->SetInteractable(storeManager && storeManager->Coins() > UnlockPrice - 1 && can);
    if (auto* b = m_UnlockSoldierByAd.Get()) b->SetInteractable(can);
}

// m_SelectedEntity is not cleared after an unlock, so without the test for an unlocked soldier a
// further call would charge the price again.
void DialogUpgrade::OnButtonUnlockSoldierClicked() {
    PlaySound(Manager::Audio::Tap);
    Engine::UI::EntityUpgrade* entity = m_SelectedEntity.Get();
    // Nothing to sell: no row, a requirement not met, or a soldier already unlocked.
    if (!CanUnlock(entity) || Module::Empire().IsSoldierUnlocked(entity->EntityTypeS())) return;
    if (storeManager->Coins() < UnlockPrice) {
        Host::Ref<DialogUpgrade> self(this);
        if (OnNotEnoughCallback) OnNotEnoughCallback([self] { if (self) self->OnCoinButtonClicked(); });
        return;
    }
    storeManager->SetCoins(storeManager->Coins() - UnlockPrice);
    OnSoldierUnlocked();
}

void DialogUpgrade::OnButtonUnlockSoldierByAdClicked() {
    Engine::UI::EntityUpgrade* entity = m_SelectedEntity.Get();
    if (!CanUnlock(entity) || Module::Empire().IsSoldierUnlocked(entity->EntityTypeS())) return;
    Host::Ref<DialogUpgrade> self(this);
    Host::Ref<Engine::UI::EntityUpgrade> row(entity);
    auto notice = [self](const char* key) {
        if (self) DialogNotEnough::ShowNotice(self->Canvas(), Host::I18n::Catalogue::Get(key));
    };
    // The callbacks stand, in order, for no video, reward and cancelled. They may run after the
    // screen has closed, so they hold references; the first and last just show a notice, and the
    // middle one alone unlocks.
    Manager::AdsContoller::GetInstance().ShowRewardedAd(
        Canvas(), "reward_gem_gameplay_scene", [notice] { notice("no_video"); },
        [self, row] {
            // The reward unlocks the row it was asked for, if the screen still shows it.
            if (!self || !row || self->m_SelectedEntity.Get() != row.Get()) return;
            self->OnSoldierUnlocked();
            Host::Time::SetTimeScale(1);
        },
        [notice] { notice("cancel_video"); });
}

// Common end of the coin and the ad path, so the payment must be settled before. The unlock is
// stored first and the row initialised after it, so that the row can pick up its new state.
void DialogUpgrade::OnSoldierUnlocked() {
    Engine::UI::EntityUpgrade* entity = m_SelectedEntity.Get();
    if (!entity) return;
    if (!Module::Empire().IsSoldierUnlocked(entity->EntityTypeS())) Module::Empire().UnlockSoldier(entity->EntityTypeS());
    entity->SetOn(false);
    entity->Initialize(nullptr);
    SetActive(m_SoldierLayout, false);
}

// ---- Other buttons.

void DialogUpgrade::OnPlayButtonClicked() {
    ReportClick("Play Button");
    PlaySound(Manager::Audio::Tap);
    // The level cost is just tested here and not taken; starting the game is left to the callback.
    if (storeManager->Coins() < levelStoreManager->GetLevelCost()) {
        Manager::PendingServices::TrackEventNotEnoughCoins(kCategory, "Play Game");
        Host::Ref<DialogUpgrade> self(this);
        if (OnNotEnoughCallback) OnNotEnoughCallback([self] { if (self) self->OnCoinButtonClicked(); });
        return;
    }
    Manager::PendingServices::TrackEventPlay("play_start");
    if (OnGoToPlayCallback) OnGoToPlayCallback();
}

void DialogUpgrade::OnBackButtonClicked() {
    ReportClick("btn_back");
    PlaySound(Manager::Audio::Tap);
    Hide(true);
}

// The coins and gems dialogs lead to each other through this screen: each gets a callback to the
// other's handler here, and the reference turns it into nothing once the screen is gone.
void DialogUpgrade::OnCoinButtonClicked() {
    ReportClick("Coins Button");
    PlaySound(Manager::Audio::Tap);
    DialogCoins* coins = DialogCoins::Create();
    if (!coins) return;
    Host::Ref<DialogUpgrade> self(this);
    coins->SetOnChangeToGems([self] { if (self) self->OnGemsButtonClicked(); });
    coins->Show(Canvas(), true);
}

// What the coroutine needs is copied into the lambda, so it does not depend on this screen, which
// may close while the dialog loads.
void DialogUpgrade::OnGemsButtonClicked() {
    ReportClick("Gems Button");
    PlaySound(Manager::Audio::Tap);
    Plexo::Utils::NoAwait([caching = _dialogCaching, canvas = Host::Ref<Host::UI::Canvas>(Canvas()),
                           screen = Host::Ref<DialogUpgrade>(this)] { return OpenGems(caching, canvas, screen); });
}

// This screen hides and the carousel takes its place; a new upgrade screen follows when the
// carousel hides. Both callbacks are copied now, because this object may be destroyed before they
// are needed.
void DialogUpgrade::OnEmpireButtonClicked() {
    PlaySound(Manager::Audio::Tap);
    Hide(true);
    Plexo::Utils::NoAwait([caching = _dialogCaching, canvas = Host::Ref<Host::UI::Canvas>(Canvas()),
                           goToPlay = OnGoToPlayCallback, notEnough = OnNotEnoughCallback] {
        return OpenEmpireSelection(caching, canvas, goToPlay, notEnough);
    });
}

}  // namespace Ironvale::Dialog
