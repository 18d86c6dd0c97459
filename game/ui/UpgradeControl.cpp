#include "game/ui/UpgradeControl.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Runtime/Services/ServiceLocator.h"
#include "engine/strategy/skill/DefaultSkillManager.h"
#include "engine/strategy/skill/SkillConfig.h"
#include "game/Analytics/ConvertTotName.h"
#include "game/MercenaryUpgradeManager.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/DialogUpgrade.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/AudioManager.h"
#include "game/manager/IPreloadManager.h"
#include "game/manager/IUpgradeSkillsTimingManager.h"
#include "game/manager/NotificationManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/StoreManager.h"
#include "game/manager/StoredTime.h"
#include "game/manager/UpgradeManager.h"
#include "game/manager/UpgradeTimingInfo.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Selectable.h"

HOST_REGISTER_COMPONENT(UpgradeControl, "UpgradeControl");

using Engine::Entities::EntityType;
using Ironvale::Manager::StoredTime;
using Ironvale::Manager::UpgradeManager;
using Ironvale::Utils::TimeSpan;

namespace {

constexpr int kQueueSize = 2;
constexpr const char* kCategory = "dialog_shop_upgrade";

const char* NameOf(EntityType type) {
    for (const auto& [value, name] : Host::EnumNames<EntityType>::values)
        if (value == type) return name;
    return "Unknown";
}

// The reminder of a skill's upgrade: "Sword2" for the swordsman's third skill.
int32_t ReminderId(EntityType type, int32_t skillIndex) {
    return NotificationManager::HashString(std::string(NameOf(type)) + std::to_string(skillIndex));
}

void SetActive(const Host::Ref<Host::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

bool IsActive(const Host::Ref<Host::GameObject>& object) {
    auto* o = object.Get();
    return o && o->activeSelf();
}

void PlayTap() {
    if (auto audio = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Manager::AudioManager>())
        audio->PlaySound(Ironvale::Manager::Audio::Tap);
}

TimeSpan Remaining(const UpgradeTimingInfo& info) { return TimeSpan(info.endTime - StoredTime::Now()); }

const Engine::Strategy::Skill::Skill* SkillOf(const Engine::Strategy::Skill::ISkillManager& skills, EntityType type,
                                                int32_t index) {
    const Engine::Strategy::Skill::EntitySkill* entity = skills.GetEntitySkill(type);
    if (!entity || index < 0 || index >= static_cast<int32_t>(entity->Skills().size())) return nullptr;
    return &entity->Skills()[static_cast<size_t>(index)];
}

int32_t LevelIn(UpgradeManager* store, EntityType type, int32_t index) {
    if (!store || index < 0) return 0;
    const auto& levels = store->GetSkills();
    auto it = levels.find(type);
    if (it == levels.end() || index >= static_cast<int32_t>(it->second.size())) return 0;
    return it->second[static_cast<size_t>(index)];
}

// Completes due records of one list, last first; each leaves the list before its level rises, so
// a refresh that the rise triggers no longer sees it.
template <typename Complete, typename Running>
bool CompleteDue(std::vector<UpgradeTimingInfo>& list, Complete complete, Running running) {
    bool any = false;
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;
        if (list[i].IsCompleted()) {
            const UpgradeTimingInfo done = list[i];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            complete(done);
            any = true;
        } else {
            running(list[i]);
        }
    }
    return any;
}

}  // namespace

void UpgradeControl::Reflect(Host::Fields<UpgradeControl>& f) {
    f.Field("timingText", &UpgradeControl::timingText)
        .Field("timingPanel", &UpgradeControl::timingPanel)
        .Field("skipByAdsPanel", &UpgradeControl::skipByAdsPanel)
        .Field("skipByGemsPanel", &UpgradeControl::skipByGemsPanel)
        .Field("skipFreePanel", &UpgradeControl::skipFreePanel)
        .Field("fullQueuePanel", &UpgradeControl::fullQueuePanel)
        .Field("gemsText", &UpgradeControl::gemsText)
        .Field("dialogUpgrade", &UpgradeControl::dialogUpgrade);
}

bool UpgradeControl::IsMercenary(EntityType type) {
    return type == EntityType::Minotaur || type == EntityType::Troll || type == EntityType::Werewolf;
}

UpgradeManager* UpgradeControl::StoreOf(EntityType type, UpgradeManager* regular) {
    if (IsMercenary(type)) return Ironvale::MercenaryUpgradeManager::Instance();
    return regular;
}

std::string UpgradeControl::ConvertTimeSpanToString(TimeSpan timeSpan) {
    using namespace Ironvale::Utils;
    if (HoursOf(timeSpan) > 0)
        return fmt::format("{}:{}:{}s", HoursOf(timeSpan), MinutesOf(timeSpan), SecondsOf(timeSpan));
    if (MinutesOf(timeSpan) > 0) return fmt::format("{}:{}s", MinutesOf(timeSpan), SecondsOf(timeSpan));
    return fmt::format("{}s", SecondsOf(timeSpan));
}

bool UpgradeControl::RaiseLevel(const Engine::Strategy::Skill::ISkillManager& skills, UpgradeManager* regular,
                                EntityType type, int32_t skillIndex) {
    UpgradeManager* store = StoreOf(type, regular);
    const Engine::Strategy::Skill::Skill* skill = SkillOf(skills, type, skillIndex);
    if (!store || !skill || skillIndex > 3) {
        Host::Log::Error(fmt::format("[UpgradeControl] no skill {} of {} to raise", skillIndex, NameOf(type)));
        return false;
    }
    const int32_t level = LevelIn(store, type, skillIndex);
    if (level >= skill->max) {
        Host::Log::Error(fmt::format("[UpgradeControl] skill {} of {} is at its maximum {}; not raised", skillIndex,
                                     NameOf(type), skill->max));
        return false;
    }
    store->UpgradeSkill(type, skillIndex);
    return true;
}

bool UpgradeControl::MoveMercenaryRecords(Ironvale::Manager::IUpgradeSkillsTimingManager& timing) {
    auto& regular = timing.GetCurrentUpgradeSkills();
    auto& mercenary = timing.GetMercenaryUpgradeSkills();
    bool moved = false;
    for (auto it = regular.begin(); it != regular.end();) {
        if (!IsMercenary(it->entityType)) {
            ++it;
            continue;
        }
        mercenary.push_back(*it);
        it = regular.erase(it);
        moved = true;
    }
    return moved;
}

int UpgradeControl::CompleteDueUpgrades(Ironvale::Manager::IUpgradeSkillsTimingManager& timing,
                                        const Engine::Strategy::Skill::ISkillManager& skills, UpgradeManager* regular) {
    const bool moved = MoveMercenaryRecords(timing);
    int completed = 0;
    auto complete = [&](const UpgradeTimingInfo& done) {
        RaiseLevel(skills, regular, done.entityType, done.skillIndex);
        ++completed;
    };
    auto running = [](const UpgradeTimingInfo&) {};
    CompleteDue(timing.GetCurrentUpgradeSkills(), complete, running);
    CompleteDue(timing.GetMercenaryUpgradeSkills(), complete, running);
    if (completed > 0 || moved) timing.Save();
    return completed;
}

void UpgradeControl::Awake() {
    _upgradeManager = Ironvale::Manager::ServiceLocator::Resolve<UpgradeManager>();
    _storeManager = Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::StoreManager>();
    _preloadManager = Plexo::ServiceLocator::Resolve<Ironvale::Manager::IPreloadManager>();
    _upgradeSkillsTimingManager = Plexo::ServiceLocator::Resolve<Ironvale::Manager::IUpgradeSkillsTimingManager>();

    Host::Ref<UpgradeControl> self(this);
    auto bind = [&](const Host::Ref<Host::GameObject>& panel, void (UpgradeControl::*handler)()) {
        auto* object = panel.Get();
        auto* button = object ? object->GetComponentInChildren<Host::UI::Button>(true) : nullptr;
        if (button) button->onClick.Subscribe(self, [self, handler] { if (self) (self.Get()->*handler)(); });
    };
    bind(skipFreePanel, &UpgradeControl::OnSkipFreeButtonClick);
    bind(skipByAdsPanel, &UpgradeControl::OnSkipByAdsButtonClick);
    bind(skipByGemsPanel, &UpgradeControl::OnSkipByGemButtonClick);
}

void UpgradeControl::Begin() {
    if (begun_ || !_preloadManager || !_upgradeSkillsTimingManager) return;
    begun_ = true;
    _skillManager = std::make_unique<Engine::Strategy::Skill::DefaultSkillManager>(*_preloadManager);
    if (MoveMercenaryRecords(*_upgradeSkillsTimingManager)) _upgradeSkillsTimingManager->Save();
    CheckUpgradeCompleted(false);
}

void UpgradeControl::Start() {
    Begin();
    StartCoroutine(EverySecond(Host::Ref<UpgradeControl>(this)));
}

Host::Routine UpgradeControl::EverySecond(Host::Ref<UpgradeControl> self) {
    while (self) {
        self->CheckUpgradeCompleted(true);
        if (self && IsActive(self->timingPanel)) {
            self->UpdateTimingText();
            self->UpdateSkipPanel();
            if (self->_timingRemain < TimeSpan::zero()) SetActive(self->timingPanel, false);
        }
        co_yield Host::WaitForSeconds{1};
    }
}

std::vector<UpgradeTimingInfo>& UpgradeControl::ListOf(EntityType type) const {
    return IsMercenary(type) ? _upgradeSkillsTimingManager->GetMercenaryUpgradeSkills()
                             : _upgradeSkillsTimingManager->GetCurrentUpgradeSkills();
}

const UpgradeTimingInfo* UpgradeControl::Find(EntityType type, int32_t skillIndex) const {
    if (!_upgradeSkillsTimingManager) return nullptr;
    for (const auto& info : ListOf(type))
        if (info.entityType == type && info.skillIndex == skillIndex) return &info;
    return nullptr;
}

void UpgradeControl::CheckUpgradeCompleted(bool withAnimation) {
    if (!_upgradeSkillsTimingManager) return;
    Host::Ref<UpgradeControl> self(this);
    auto complete = [&](const UpgradeTimingInfo& done) {
        if (self) UpgradeSkill(done.entityType, done.skillIndex, withAnimation);
    };
    auto running = [&](const UpgradeTimingInfo& info) {
        if (auto* dialog = dialogUpgrade.Get()) dialog->ShowUpgradingSkill(info.entityType, info.skillIndex, Remaining(info), true);
    };
    // One walk per list; a completion may not touch the other list.
    const bool regular = CompleteDue(_upgradeSkillsTimingManager->GetCurrentUpgradeSkills(), complete, running);
    const bool mercenary = CompleteDue(_upgradeSkillsTimingManager->GetMercenaryUpgradeSkills(), complete, running);
    if (regular || mercenary) _upgradeSkillsTimingManager->Save();
}

bool UpgradeControl::CanStartUpgrade(EntityType) const {
    if (!_upgradeSkillsTimingManager) return false;
    const size_t running = _upgradeSkillsTimingManager->GetMercenaryUpgradeSkills().size() +
                           _upgradeSkillsTimingManager->GetCurrentUpgradeSkills().size();
    return running < static_cast<size_t>(kQueueSize);
}

bool UpgradeControl::IsUpgrading(EntityType type, int32_t skillIndex) const {
    return _upgradeSkillsTimingManager && Find(type, skillIndex) != nullptr;
}

bool UpgradeControl::OnUpgradeButtonClick(EntityType type, int32_t skillIndex) {
    if (!CanStartUpgrade(type) || IsUpgrading(type, skillIndex)) return false;
    if (!StartUpgrade(type, skillIndex)) return false;
    OnSkillClick(type, skillIndex);
    return true;
}

bool UpgradeControl::StartUpgrade(EntityType type, int32_t skillIndex) {
    if (!_upgradeSkillsTimingManager || skillIndex < 0 || skillIndex > 3) return false;
    const int32_t current = LevelIn(StoreOf(type, _upgradeManager.get()), type, skillIndex);
    const float hours = static_cast<float>(current + 1) * 120.0f / 3600.0f;
    UpgradeTimingInfo info(type, skillIndex, current, hours);
    if (auto* dialog = dialogUpgrade.Get()) dialog->ShowUpgradingSkill(type, skillIndex, Remaining(info), true);
    ListOf(type).push_back(info);
    _upgradeSkillsTimingManager->Save();
    NotificationManager::AddUpgradeNotification(ReminderId(type, skillIndex), hours);
    return true;
}

void UpgradeControl::UpgradeSkill(EntityType type, int32_t skillIndex, bool withAnimation) {
    // Without its screen the level still rises: the record it came from is gone already.
    if (auto* dialog = dialogUpgrade.Get(); withAnimation && dialog) {
        dialog->OnUpgradeCompleted(type, skillIndex);
        SetActive(fullQueuePanel, false);
        return;
    }
    if (!_skillManager && _preloadManager)
        _skillManager = std::make_unique<Engine::Strategy::Skill::DefaultSkillManager>(*_preloadManager);
    if (_skillManager) RaiseLevel(*_skillManager, _upgradeManager.get(), type, skillIndex);
}

void UpgradeControl::RemoveFromQueue(EntityType type, int32_t skillIndex) {
    if (!_upgradeSkillsTimingManager) return;
    for (auto* list : {&_upgradeSkillsTimingManager->GetCurrentUpgradeSkills(),
                       &_upgradeSkillsTimingManager->GetMercenaryUpgradeSkills()})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const UpgradeTimingInfo& info) {
                                       return info.entityType == type && info.skillIndex == skillIndex;
                                   }),
                    list->end());
    _upgradeSkillsTimingManager->Save();
}

void UpgradeControl::OnSkillClick(EntityType type, int32_t skillIndex) {
    OnClearUI();
    if (!_upgradeSkillsTimingManager) return;
    if (const UpgradeTimingInfo* info = Find(type, skillIndex)) {
        _timingRemain = Remaining(*info) + std::chrono::seconds(2);
        UpdateTimingText();
        UpdateSkipPanel();
        SetActive(timingPanel, true);
        return;
    }
    SetActive(fullQueuePanel, !CanStartUpgrade(type));
}

void UpgradeControl::OnClearUI() {
    for (auto* panel : {&timingPanel, &fullQueuePanel, &skipByAdsPanel, &skipByGemsPanel, &skipFreePanel})
        SetActive(*panel, false);
}

void UpgradeControl::UpdateTimingText() {
    _timingRemain -= std::chrono::seconds(1);
    if (_timingRemain > TimeSpan::zero())
        if (auto* t = timingText.Get()) t->SetText(ConvertTimeSpanToString(_timingRemain));
}

void UpgradeControl::UpdateSkipPanel() {
    auto* dialog = dialogUpgrade.Get();
    if (!dialog || !_upgradeSkillsTimingManager) return;
    const UpgradeTimingInfo* info = Find(dialog->EntityChoice(), dialog->SkillChoice());
    if (info && info->currentLevel < 2) {
        SetActive(skipFreePanel, true);
        return;
    }
    const double minutes = Ironvale::Utils::TotalMinutes(_timingRemain);
    SetActive(skipByAdsPanel, minutes <= 10.0);
    SetActive(skipByGemsPanel, minutes > 10.0);
    if (minutes > 10.0) {
        _gemsSkipCost = static_cast<int32_t>(minutes);
        if (auto* t = gemsText.Get()) t->SetText(std::to_string(_gemsSkipCost));
    }
}

void UpgradeControl::FinishSelected(EntityType type, int32_t skillIndex) {
    // The record goes first: the screen's refresh then shows the skill as not upgrading.
    RemoveFromQueue(type, skillIndex);
    UpgradeSkill(type, skillIndex, true);
    SetActive(timingPanel, false);
}

void UpgradeControl::OnSkipFreeButtonClick() {
    auto* dialog = dialogUpgrade.Get();
    if (!dialog) return;
    const EntityType type = dialog->EntityChoice();
    const int32_t index = dialog->SkillChoice();
    const UpgradeTimingInfo* info = Find(type, index);
    if (!info || info->currentLevel >= 2) return;  // nothing running, or not a free one
    FinishSelected(type, index);
}

void UpgradeControl::OnSkipByAdsButtonClick() {
    auto* dialog = dialogUpgrade.Get();
    if (_lockAdsButton || !dialog) return;
    const EntityType type = dialog->EntityChoice();
    const int32_t index = dialog->SkillChoice();
    if (!Find(type, index)) return;
    _lockAdsButton = true;
    Host::Ref<UpgradeControl> self(this);
    Ironvale::Manager::AdsContoller::GetInstance().ShowRewardedAd(
        dialog->Canvas(), kCategory,
        [self] { if (self) self->ShowNoVideoDialog(Host::I18n::Catalogue::Get("no_video")); },
        [self, type, index] { if (self) self->OnWatchRewardVideoSuccess(type, index); },
        [self] { if (self) self->ShowNoVideoDialog(Host::I18n::Catalogue::Get("cancel_video")); });
}

void UpgradeControl::OnWatchRewardVideoSuccess(EntityType type, int32_t skillIndex) {
    _lockAdsButton = false;
    // The upgrade may have ended while the ad played: then there is nothing left to skip.
    if (Find(type, skillIndex)) FinishSelected(type, skillIndex);
}

void UpgradeControl::ShowNoVideoDialog(const std::string& text) {
    _lockAdsButton = false;
    auto* dialog = dialogUpgrade.Get();
    Ironvale::Dialog::DialogNotEnough::ShowNotice(dialog ? dialog->Canvas() : nullptr, text);
}

void UpgradeControl::OnSkipByGemButtonClick() {
    auto* dialog = dialogUpgrade.Get();
    if (!dialog || !_storeManager) return;
    const EntityType type = dialog->EntityChoice();
    const int32_t index = dialog->SkillChoice();
    if (!Find(type, index) || _gemsSkipCost <= 0) return;
    if (_storeManager->Gems() < _gemsSkipCost) {
        if (auto name = Ironvale::Analytics::ConvertTotName::ConvertToUpgradeName(type, index))
            Ironvale::Manager::PendingServices::TrackEventNotEnoughGems(kCategory, *name);
        PlayTap();
        auto* notice = Ironvale::Dialog::DialogNotEnough::Create();
        if (!notice) return;
        notice->SetDiscription(Host::I18n::Catalogue::Get("not_enough_gems"));
        Host::Ref<Ironvale::Dialog::DialogUpgrade> screen(dialog);
        notice->OnDidHide([screen] { if (screen) screen->OnGemsButtonClicked(); });
        notice->Show(dialog->Canvas(), true);
        return;
    }
    _storeManager->SetGems(_storeManager->Gems() - _gemsSkipCost);
    FinishSelected(type, index);
    _gemsSkipCost = 0;
}
