#pragma once

// What the tutorial tests share: a battle stand-in that records what the tutorials ask of it, a
// bare canvas with named HUD buttons, the stored preferences of a fresh player and frame helpers
// for dialogs.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/components/FactionComponent.h"
#include "engine/components/Health.h"
#include "engine/components/Updater.h"
#include "engine/entities/Soldier.h"
#include "game/Record.h"
#include "game/dialog/DialogCustom.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/ServiceLocator.h"
#include "game/ui/tutorial/TutorialBattle.h"
#include "game/ui/tutorial/TutorialButton.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/prefs/Preferences.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Press.h"
#include "host/ui/RectTransform.h"

namespace TutorialTest {

using Engine::Components::FactionType;
using Engine::Entities::EntityType;

/// The battle as the tutorials see it, driven by the test.
class FakeBattle : public Ironvale::Tutorial::TutorialBattle {
public:
    bool initialized = true;
    bool enemyAttacking = false;
    int quits = 0;
    int enemyAttackOrders = 0;
    int refreshes = 0;
    Engine::Components::Health* statue = nullptr;

    bool Initialized() const override { return initialized; }
    bool IsAttacked() const override { return enemyAttacking; }
    void OnQuit() override { ++quits; }
    void EnemyAttack() override { ++enemyAttackOrders; }
    Engine::Components::Health* AllyStatueHealth() const override { return statue; }
    void RefreshBoosters() override { ++refreshes; }
};

/// The level store as far as the tutorials read it.
class FakeLevelStore : public Ironvale::Manager::LevelStoreManager {
public:
    int32_t level = 1;
    Host::Task<bool> Initialize() override { co_return true; }
    int32_t GetLevelCost() override { return 0; }
    int32_t LowLevel() const override { return 25; }
    const std::vector<int32_t>& LevelsUnlock() const override { return unlocks_; }
    int32_t GetBackgroundIndex() const override { return 1; }
    int32_t GetLastLevel() const override { return level; }
    void FinishLevel(int32_t) override {}
    void StartGame() override {}
    void EndGame() override {}
    int32_t GetBonusCoins(bool) override { return 0; }
    bool HadWiner() const override { return false; }
    void Setlevel(int32_t l) override { level = l; }

private:
    std::vector<int32_t> unlocks_;
};

class FakeBoosters : public Ironvale::Manager::BoosterStoreManager {
public:
    Host::Task<bool> Initialize() override { co_return true; }
    int32_t GetBoosterValue(Engine::Entities::BoosterType t) const override {
        auto it = counts_.find(t);
        return it == counts_.end() ? 0 : it->second;
    }
    void AddBooster(Engine::Entities::BoosterType t) override { ++counts_[t]; }
    void TakeBooster(Engine::Entities::BoosterType t) override {
        if (counts_[t] > 0) --counts_[t];
    }
    const Ironvale::Manager::BoosterCounts& GetBoosters() const override { return counts_; }

private:
    Ironvale::Manager::BoosterCounts counts_;
};

/// A fresh player's preferences, English, the two stores registered, frames of 0.05 s.
class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Log::SetConsoleEnabled(false);
        ASSERT_TRUE(Host::Preferences::Open(dir / "prefs.db"));
        Host::I18n::Catalogue::SetLocale("en");
        Host::Time::SetTimeScale(1);
        Ironvale::Record::SetIsTrial(false);
        Ironvale::Manager::ServiceLocator::Register<Ironvale::Manager::LevelStoreManager>(levels);
        Ironvale::Manager::ServiceLocator::Register<Ironvale::Manager::BoosterStoreManager>(boosters);
    }
    void TearDown() override {
        Host::Time::SetTimeScale(1);
        Host::Preferences::Close();
        Host::I18n::Catalogue::SetLocale("en");
        Host::Log::SetConsoleEnabled(true);
    }

    /// Real frames of 0.05 s for `seconds`.
    void Run(float seconds) { driver.RunFrames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }

    Host::UI::Canvas* MakeCanvas(const std::string& name = "HUD") {
        auto* rt = Host::UI::CreateUIObject(name);
        rt->gameObject()->SetTag("LevelScene");
        rt->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        return rt->gameObject()->AddComponent<Host::UI::Canvas>();
    }

    /// A named HUD button at a spot of the canvas, under a panel of its own.
    TutorialButton* MakeButton(Host::UI::Canvas* canvas, const std::string& name, Host::Vector2 at,
                               Host::Vector2 size = {150, 90}) {
        auto* panel = Host::UI::CreateUIObject(name + "Panel", canvas->transform());
        panel->SetAnchors({0, 0}, {1, 1});
        panel->SetSizeDelta({0, 0});
        auto* rt = Host::UI::CreateUIObject(name, panel);
        rt->SetAnchoredPosition(at);
        rt->SetSizeDelta(size);
        auto* image = rt->gameObject()->AddComponent<Host::UI::Image>();
        image->SetSprite("UI/RoundedRect");
        image->SetColor({0.36f, 0.22f, 0.12f, 1});
        auto* button = rt->gameObject()->AddComponent<Host::UI::Button>();
        auto* named = rt->gameObject()->AddComponent<TutorialButton>();
        named->m_ButtonName = name;
        named->m_Button = button;
        return named;
    }

    /// The dialog now open (the newest), or null.
    static Ironvale::Dialog::DialogCustom* OpenDialog() {
        auto all = Host::Runtime::Current().FindObjectsOfType<Ironvale::Dialog::DialogCustom>();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (!(*it)->IsHiding() && !(*it)->IsDestroying()) return *it;
        return nullptr;
    }
    /// Presses the button labelled `label` of the open dialog; false when there is none.
    static bool Answer(const std::string& label) {
        Ironvale::Dialog::DialogCustom* dialog = OpenDialog();
        if (!dialog) return false;
        for (auto* b : dialog->gameObject()->GetComponentsInChildren<ButtonCustom>())
            if (b->Text() == label) return Host::UI::Press(b->m_Button.Get());
        return false;
    }
    /// Answers the open dialog and lets it hide.
    bool AnswerAndClose(const std::string& label) {
        Run(0.3f);  // its fade-in
        bool ok = Answer(label);
        Run(0.3f);
        return ok;
    }

    /// A fighting unit on the field with a side.
    static Engine::Entities::Soldier* MakeSoldier(FactionType side, EntityType type = EntityType::Sword) {
        auto* go = Host::GameObject::Create("Unit");
        go->AddComponent<Engine::Components::Updater>();
        auto* soldier = go->AddComponent<Engine::Entities::Soldier>();
        soldier->SetType(type);
        go->AddComponent<Engine::Components::FactionComponent>()->SetFaction(side);
        return soldier;
    }

    Host::Testing::TempDir dir;
    Host::HeadlessDriver driver;
    std::shared_ptr<FakeLevelStore> levels = std::make_shared<FakeLevelStore>();
    std::shared_ptr<FakeBoosters> boosters = std::make_shared<FakeBoosters>();
};

/// The centre of a UI object on screen, in pixels.
inline Host::Vector2 ScreenCentre(const Host::UI::RectTransform* rect) {
    Host::UI::Canvas* canvas = rect->gameObject()->GetComponentInParent<Host::UI::Canvas>()->rootCanvas();
    return canvas->CanvasToScreenPoint(rect->LocalToCanvas().Apply(rect->rect().Center()));
}

/// Where a UI object's pivot shows on screen, in pixels (the hand's fingertip).
inline Host::Vector2 ScreenPivot(const Host::UI::RectTransform* rect) {
    Host::UI::Canvas* canvas = rect->gameObject()->GetComponentInParent<Host::UI::Canvas>()->rootCanvas();
    return canvas->CanvasToScreenPoint(rect->LocalToCanvas().Apply({0, 0}));
}

}  // namespace TutorialTest
