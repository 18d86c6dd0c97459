#pragma once

// A run of the game as far as the upgrade screen and the mercenary dialog need it: the stores,
// the shipped balance tables, the timing service, the dialog cache, the reminders, a dialog canvas
// and a scripted ads facade. Wall time moves with `clock`, game time with `driver`.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Services/ServiceLocator.h"
#include "engine/manager/IRecord.h"
#include "engine/strategy/booster/BoosterConfig.h"
#include "engine/strategy/level/EnemyStrategy.h"
#include "engine/strategy/skill/SkillConfigData.h"
#include "game/MercenaryManager.h"
#include "game/MercenaryUpgradeManager.h"
#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "engine/strategy/skill/DefaultSkillManager.h"
#include "engine/strategy/skill/SkillConfig.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/DialogUpgrade.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/AudioManager.h"
#include "game/manager/DefaultDialogCaching.h"
#include "game/manager/DefaultLevelStoreManager.h"
#include "game/manager/DefaultPreloadManager.h"
#include "game/manager/DefaultUpgradeManager.h"
#include "game/manager/DefaultUpgradeSkillsTimingManager.h"
#include "game/manager/IPreloadManager.h"
#include "game/manager/NotificationManager.h"
#include "game/manager/ShellBattleServices.h"
#include "game/ui/EntityUpgrade.h"
#include "game/ui/UIUpgradeMercenary.h"
#include "game/ui/UpgradeControl.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/notify/NotificationScheduler.h"
#include "host/render/Font.h"
#include "host/render/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/Press.h"
#include "host/ui/RectTransform.h"
#include "tests/game/manager/ShellTest.h"
#include "tests/game/shop/FakeAds.h"

namespace Ironvale::Testing {

/// The preload service as menus read it: the shipped skill tables and the selected empire's
/// creator table; no factories.
class MenuPreload final : public Manager::IPreloadManager {
public:
    // Keeps a reference to `config`, which must outlive this object. The skill tables are read
    // once here and stay the same for every empire; the creator table is null until Rebuild is
    // called.
    explicit MenuPreload(Manager::ConfigManager& config) : skills_(config), config_(config) {}

    // Puts a new table in place of the old one. Code that still holds the pointer from an earlier
    // CreatorConfig() call keeps the former empire's table and has to ask again.
    void Rebuild(const std::string& empire) {
        creator_ = Manager::DefaultPreloadManager::BuildCreatorConfig(config_, empire);
    }

    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void Destroy() override {}
    const Engine::Strategy::Skill::SkillConfigData& SkillConfigData() const override { return skills_; }
    const Engine::Strategy::Level::EnemyConfig& EnemyConfig() const override { return enemy_; }
    const Engine::Strategy::Booster::BoosterConfig& BoosterConfig() const override { return boosters_; }
    // Null here and in the next three: code run on this service must not try to build units or
    // weapons through it.
    std::shared_ptr<const EntityProviders> PlayerEntityProviders() const override { return nullptr; }
    std::shared_ptr<const EntityProviders> RomanEntityProviders() const override { return nullptr; }
    std::shared_ptr<const EntityProviders> EgyptEntityProviders() const override { return nullptr; }
    std::shared_ptr<const WeaponProviderMap> WeaponProviders() const override { return nullptr; }
    std::shared_ptr<const UI::CreatorConfig> CreatorConfig() const override { return creator_; }
    const std::map<std::string, EmpireDefinition>& EmpireDefinitions() const override { return empires_; }
    Host::Task<void> PreloadConfig() override { co_return; }
    // Rebuilds the creator table as the fixture's SelectEmpire does, but does not change the
    // selected empire's name.
    Host::Task<void> InitEmpire(std::string empire) override {
        Rebuild(empire);
        co_return;
    }

private:
    Engine::Strategy::Skill::SkillConfigData skills_;
    Manager::ConfigManager& config_;
    Engine::Strategy::Level::EnemyConfig enemy_;
    Engine::Strategy::Booster::BoosterConfig boosters_;
    std::map<std::string, EmpireDefinition> empires_;
    std::shared_ptr<const UI::CreatorConfig> creator_;
};

/// The audio service, counting the effects asked for.
class CountingAudio final : public Manager::AudioManager {
public:
    std::map<Manager::Audio, int> played;
    // Looks the effect up without adding it, so asking for a sound that was not played gives 0 and
    // leaves the map as it was.
    int Count(Manager::Audio audio) const {
        auto it = played.find(audio);
        return it == played.end() ? 0 : it->second;
    }

    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    bool MusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}
    bool SoundEnabled() const override { return true; }
    void SetSoundEnabled(bool) override {}
    void PlayMusic(Manager::Audio) override {}
    // Calls back at once, within the caller's own call, with no fade to wait for. An empty
    // callback is skipped.
    void StopMusic(std::function<void()> callback) override {
        if (callback) callback();
    }
    void ChangeMusic(Manager::Audio) override {}
    void PauseMusic() override {}
    void ResumeMusic() override {}
    void PlaySound(Manager::Audio audio, Host::Transform*) override { ++played[audio]; }
    // Counts into the same entry as the overload above, so a test need not know which of the two
    // the code under test uses.
    void PlaySound(Manager::Audio audio, Engine::Entities::EntityType, Host::Transform*) override { ++played[audio]; }
    // Loops are not counted, and the handle is -1 for each of them; StopLoopSound ignores what it
    // is given.
    int PlayLoopSound(Manager::Audio, Host::Transform*) override { return -1; }
    void StopLoopSound(int) override {}
};

class UpgradeScreenTest : public ShellTest {
protected:
    using EntityType = Engine::Entities::EntityType;
    using DialogUpgrade = Dialog::DialogUpgrade;

    // The order matters: the base fixture comes first because `data`, `config` and `dir` are used
    // below, the empire is selected before the stores load, and the services are registered before
    // a screen can look for them.
    void SetUp() override {
        ShellTest::SetUp();
        Host::Time::SetTimeScale(1);
        Host::Render::Screen::Reset();
        Host::I18n::Catalogue::SetLocale("en");
        // Set before the scheduler component is added, so that it works with a file in the test's
        // own directory from the start.
        Host::Notify::NotificationScheduler::SetFile(dir / "notifications.json");
        auto* notifications = Host::GameObject::Create("Notifications");
        notifications->AddComponent<Host::Notify::NotificationScheduler>();
        notifications->AddComponent<NotificationManager>();

        Module::Empire().SetValue("base");
        Engine::Manager::IRecord::SetCurrent(&recordFlags);
        wallet = MakeWallet();
        upgrades = std::make_shared<Manager::DefaultUpgradeManager>(data);
        ASSERT_TRUE(upgrades->Initialize().Result());
        // Registered under the interface type, hence the cast: callers look for the interface, not
        // for this class. Stores and audio go to this locator; the preload, timing and caching
        // services go to the Plexo one below.
        Manager::ServiceLocator::Register(std::static_pointer_cast<Manager::UpgradeManager>(upgrades));
        levels = std::make_shared<Manager::DefaultLevelStoreManager>(data);
        ASSERT_TRUE(levels->Initialize().Result());
        Manager::ServiceLocator::Register(std::static_pointer_cast<Manager::LevelStoreManager>(levels));
        mercenaryUpgrades = std::make_unique<MercenaryUpgradeManager>(data);
        ASSERT_TRUE(mercenaryUpgrades->Initialize().Result());
        mercenaries = std::make_unique<MercenaryManager>();

        preload = std::make_shared<MenuPreload>(*config);
        // Built before the service is provided, so nobody gets a null creator table from it.
        preload->Rebuild("base");
        Plexo::ServiceLocator::Provide<Manager::IPreloadManager>(preload);
        timing = std::make_shared<Manager::DefaultUpgradeSkillsTimingManager>();
        ASSERT_TRUE(timing->Initialize().Result());
        Plexo::ServiceLocator::Provide<Manager::IUpgradeSkillsTimingManager>(timing);
        caching = std::make_shared<Manager::DefaultDialogCaching>();
        Plexo::ServiceLocator::Provide<Manager::IDialogCaching>(caching);

        audio = std::make_shared<CountingAudio>();
        Manager::ServiceLocator::Register(std::static_pointer_cast<Manager::AudioManager>(audio));
        ads = std::make_shared<FakeAds>();
        // The facade is global. The one in place before is kept for TearDown to put back.
        previousAds = Manager::AdsContoller::SetInstance(ads);

        auto* rt = Host::UI::CreateUIObject("DialogCanvas");
        rt->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        canvas = rt->gameObject()->AddComponent<Host::UI::Canvas>();
        // Lets the components just added start before a test uses them.
        driver.RunFrames(2);
    }

    void TearDown() override {
        Manager::AdsContoller::SetInstance(previousAds);
        timing->Destroy();
        // Clears the current record only if it is still this fixture's. The flags are a member and
        // go away with the fixture, so the global must not keep pointing to them.
        if (&Engine::Manager::IRecord::Current() == &recordFlags) Engine::Manager::IRecord::SetCurrent(nullptr);
        // Takes the scheduler off the test's file before the base fixture is torn down.
        Host::Notify::NotificationScheduler::SetFile({});
        Host::I18n::Catalogue::SetLocale("en");
        Host::Time::SetTimeScale(1);
        Host::Render::Fonts::Shutdown();
        ShellTest::TearDown();
    }

    /// Coins and gems the player holds, and the level the next battle plays.
    void Give(int32_t coins, int32_t gems = 0, int32_t level = 1) {
        // Sets the amounts and does not add to them. The defaults count too: Give(1000) also sets
        // the gems to 0 and the level to 1.
        wallet->SetCoins(coins);
        wallet->SetGems(gems);
        levels->Setlevel(level);
    }

    /// Selects `empire` the way the empire screen does: the stores and the tables follow.
    void SelectEmpire(const std::string& empire) {
        Module::Empire().SetValue(empire);
        // Must follow the change of name in tests that need prices; setting the name alone leaves
        // the creator table of the former empire.
        preload->Rebuild(empire);
    }

    /// The upgrade screen shown on the canvas, its fade done and its first frame run.
    DialogUpgrade* Open() {
        DialogUpgrade* screen = DialogUpgrade::Create();
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        // The callbacks replace the screen's ways out to other dialogs with counters, and the
        // follow-up is kept for the test to call. They capture the fixture, so the screen must not
        // use them after the test.
        screen->SetOnNotEnough([this](std::function<void()> followUp) {
            ++notEnough;
            lastFollowUp = std::move(followUp);
        });
        screen->SetOnGoToPlay([this] { ++goToPlay; });
        screen->Show(canvas, false);
        // 8 frames of 0.05 s make 0.4 s of game time; the wall clock stands still.
        driver.RunFrames(8, 0.05f);
        return screen;
    }
    /// Closes the screen and lets it go.
    void Close(DialogUpgrade* screen) {
        if (!screen) return;
        screen->HideImmediately();
        // Two frames let the hiding finish. The caller's pointer must not be used afterwards.
        driver.RunFrames(2);
    }

    /// `seconds` of wall time pass and the screen's once-a-second work runs as often.
    void Wait(std::chrono::seconds seconds) {
        for (int64_t i = 0; i < seconds.count(); ++i) {
            // The clock moves first, so the work done in the frames below sees the new second. The
            // four frames of 0.25 s then make one second of game time; Wait(119s) runs 476 of
            // them.
            clock->Advance(std::chrono::seconds(1));
            driver.RunFrames(4, 0.25f);
        }
    }
    /// Wall time jumps (the game closed, or the device clock moved) and one second of game time runs.
    void Jump(std::chrono::system_clock::duration by) {
        // However long the jump, four frames follow, so the once-a-second work runs about once and
        // has to cope with the whole gap in one go.
        clock->Advance(by);
        driver.RunFrames(4, 0.25f);
    }

    /// The skill's level in the store that holds it.
    int32_t Level(EntityType type, int index) {
        // Mercenaries have a store of their own, shared by the empires. StoreOf picks it or the
        // empire's store by the unit type.
        Manager::UpgradeManager* store = ::UpgradeControl::StoreOf(type, upgrades.get());
        const auto& all = store->GetSkills();
        auto it = all.find(type);
        // A type with no entry has not been upgraded and counts as level 0. An index outside the
        // entry throws rather than reading past it.
        return it == all.end() ? 0 : it->second.at(static_cast<size_t>(index));
    }

    static Engine::UI::EntityUpgrade* Row(DialogUpgrade* screen, EntityType type) {
        for (auto& row : screen->Entities())
            if (row && row->EntityType() == type) return row.Get();
        // No row for the type. PressSkill relies on this null to go on to the mercenary panel.
        return nullptr;
    }
    static bool Active(DialogUpgrade* screen, const std::string& path) {
        Host::Transform* t = screen->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        // True only when the parents are active as well, so a panel inside a hidden one counts as
        // hidden. A missing path fails the test and gives false.
        return t && t->gameObject()->activeInHierarchy();
    }
    static std::string TextAt(DialogUpgrade* screen, const std::string& path) {
        Host::Transform* t = screen->transform()->Find(path);
        auto* text = t ? t->gameObject()->GetComponent<Host::UI::Text>() : nullptr;
        EXPECT_NE(text, nullptr) << path;
        // A missing text also fails the test, so the empty string returned here is not mistaken
        // for an empty label.
        return text ? text->text() : "";
    }
    static bool Interactable(DialogUpgrade* screen, const std::string& path) {
        Host::Transform* t = screen->transform()->Find(path);
        auto* button = t ? t->gameObject()->GetComponent<Host::UI::Button>() : nullptr;
        EXPECT_NE(button, nullptr) << path;
        return button && button->IsInteractable();
    }
    /// Presses a button of the screen by its path under the screen.
    bool PressOn(DialogUpgrade* screen, const std::string& path) {
        Host::Transform* t = screen->transform()->Find(path);
        auto* button = t ? t->gameObject()->GetComponent<Host::UI::Button>() : nullptr;
        EXPECT_NE(button, nullptr) << path;
        // False when the path leads to no button, and otherwise what Press reports.
        return button && Host::UI::Press(button);
    }
    /// Presses a skill button of a row (or of the mercenary panel).
    bool PressSkill(DialogUpgrade* screen, EntityType type, int index) {
        Engine::UI::ButtonSkill* button = nullptr;
        // The rows are tried first. The mercenary panel is used only when it shows the wanted
        // type, so a mercenary that is not hired ends in a failed expectation.
        if (auto* row = Row(screen, type)) button = row->Skill(index);
        else if (auto* panel = screen->Mercenary(); panel && panel->EntityType() == type) button = panel->Skill(index);
        EXPECT_NE(button, nullptr);
        return button && Host::UI::Press(button->gameObject()->GetComponent<Host::UI::Button>());
    }
    /// Selects a skill and buys it with the Buy button.
    bool Buy(DialogUpgrade* screen, EntityType type, int index) {
        // The purchase applies to the selected skill, so a failed selection stops before Buy is
        // pressed. True means that both presses went through, not that the upgrade began: with a
        // full queue the presses work and nothing starts.
        return PressSkill(screen, type, index) && PressOn(screen, "Frame/Skill/Buy/Upgrade");
    }

    /// The selected empire's (or the mercenaries') table entry of a skill.
    const Engine::Strategy::Skill::Skill& TableSkill(EntityType type, int index) {
        // Made anew on each call, so after SelectEmpire it reads the tables of the new empire.
        Engine::Strategy::Skill::DefaultSkillManager skills(*preload);
        const Engine::Strategy::Skill::EntitySkill* entity = skills.GetEntitySkill(type);
        EXPECT_NE(entity, nullptr);
        return entity->Skills().at(static_cast<size_t>(index));
    }
    /// Raises a skill to `level` in the store that holds it.
    void SetLevel(EntityType type, int index, int level) {
        // Raises the level straight in the store, with no coins, waiting or timing record. A skill
        // already at or above `level` is left alone. The loop ends only when the level is reached,
        // so `level` must be one the store can get to.
        Manager::UpgradeManager* store = ::UpgradeControl::StoreOf(type, upgrades.get());
        while (Level(type, index) < level) store->UpgradeSkill(type, index);
    }
    /// The texts of the notices open on the canvas, oldest first.
    std::vector<std::string> Notices() const {
        std::vector<std::string> texts;
        Host::Transform* root = canvas->transform();
        // Looks at the canvas's direct children in their order. Notices already on their way out
        // are skipped, so one that was just closed is not counted again.
        for (int i = 0; i < root->childCount(); ++i)
            if (auto* notice = root->GetChild(i)->gameObject()->GetComponent<Dialog::DialogNotEnough>())
                if (!notice->IsDestroying() && notice->Description) texts.push_back(notice->Description->text());
        return texts;
    }
    /// Unlocks and selects a mercenary and reaches level 10, where the panel shows it.
    void HireMercenary(const std::string& id) {
        mercenaries->UnlockMercenary(id);
        mercenaries->SetSelectedMercenary(id);
        // Raises the level to 10 when it is lower, so a higher level set earlier with Give is
        // kept.
        if (levels->GetLastLevel() < 10) levels->Setlevel(10);
    }

    // Counts the selected empire's list and the mercenaries' list together.
    size_t Running() const { return timing->GetCurrentUpgradeSkills().size() + timing->GetMercenaryUpgradeSkills().size(); }

    /// The reminders scheduled now, by id.
    static std::vector<int> Reminders() {
        // Stays empty when there is no scheduler. Entries without an id are left out, as they
        // could not be matched with a name.
        std::vector<int> ids;
        if (auto* scheduler = NotificationManager::Manager())
            for (const auto& entry : scheduler->Schedule()->Pending())
                if (entry.notification.id) ids.push_back(*entry.notification.id);
        return ids;
    }

    Host::HeadlessDriver driver{0.05f};
    // SetUp makes this the current record by its address, so it has to live until TearDown has
    // cleared that.
    Manager::ShellRecordFlags recordFlags;
    std::shared_ptr<Manager::DefaultStoreManager> wallet;
    std::shared_ptr<Manager::DefaultUpgradeManager> upgrades;
    std::shared_ptr<Manager::DefaultLevelStoreManager> levels;
    std::unique_ptr<MercenaryUpgradeManager> mercenaryUpgrades;
    std::unique_ptr<MercenaryManager> mercenaries;
    std::shared_ptr<MenuPreload> preload;
    std::shared_ptr<Manager::DefaultUpgradeSkillsTimingManager> timing;
    std::shared_ptr<Manager::DefaultDialogCaching> caching;
    std::shared_ptr<CountingAudio> audio;
    std::shared_ptr<FakeAds> ads;
    std::shared_ptr<Manager::AdsContoller> previousAds;
    // Not owned: the canvas belongs to its game object.
    Host::UI::Canvas* canvas = nullptr;
    // Both counters run over the whole test and are not reset when another screen opens.
    int notEnough = 0;
    int goToPlay = 0;
    // The follow-up from the latest shortage; it does not run unless the test calls it.
    std::function<void()> lastFollowUp;
};

}  // namespace Ironvale::Testing
