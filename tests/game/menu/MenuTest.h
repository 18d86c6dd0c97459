#pragma once

// The menu as a player meets it: the services of the upgrade screens plus the booster store, the
// scene loader with its loading overlay, the shipped booster and empire tables, and a MainMenu on
// the dialog canvas. A battle scene stand-in ("LevelScene" in a copy of the assets) records what
// the player record and the wallet held when the battle was asked for.

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/strategy/booster/BoosterConfig.h"
#include "game/Record.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/launcher/Loading.h"
#include "game/manager/DefaultBoosterStoreManager.h"
#include "game/manager/FreeDataManager.h"
#include "game/manager/HourlyDataManager.h"
#include "game/manager/VipDataManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/manager/SceneLoader.h"
#include "game/ui/DialogBooster.h"
#include "game/ui/DialogEmpire.h"
#include "game/ui/MainMenu.h"
#include "host/core/Paths.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "tests/game/dialog/BattleDialogsTest.h"
#include "tests/game/ui/UpgradeScreenTest.h"

namespace Ironvale::Testing {

/// What the battle scene stand-in saw when it was built.
struct BattleStart {
    int32_t coins = 0;
    bool trial = false;
    std::string trialEmpire, selectedEmpire, storedEmpire;
    int32_t ambush = 0;
};
std::optional<BattleStart>& LastBattleStart();

/// The preload service of the menu: the upgrade screens' tables, the shipped booster table and
/// the shipped empires.
class MenuScenePreload final : public Manager::IPreloadManager {
public:
    explicit MenuScenePreload(std::shared_ptr<MenuPreload> inner) : inner_(std::move(inner)) {
        auto text = Host::Resources::LoadText("Configs/entity_booster_lang");
        boosters_ = Engine::Strategy::Booster::BoosterConfig::Read(text.value_or("{\"boosters\":[]}"));
        for (const char* e : {"roman", "viking", "japan", "egypt", "mongolia"}) empires_[e] = EmpireDefinition{};
    }
    void SetBoosters(Engine::Strategy::Booster::BoosterConfig config) { boosters_ = std::move(config); }

    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void Destroy() override {}
    const Engine::Strategy::Skill::SkillConfigData& SkillConfigData() const override { return inner_->SkillConfigData(); }
    const Engine::Strategy::Level::EnemyConfig& EnemyConfig() const override { return inner_->EnemyConfig(); }
    const Engine::Strategy::Booster::BoosterConfig& BoosterConfig() const override { return boosters_; }
    std::shared_ptr<const EntityProviders> PlayerEntityProviders() const override { return nullptr; }
    std::shared_ptr<const EntityProviders> RomanEntityProviders() const override { return nullptr; }
    std::shared_ptr<const EntityProviders> EgyptEntityProviders() const override { return nullptr; }
    std::shared_ptr<const WeaponProviderMap> WeaponProviders() const override { return nullptr; }
    std::shared_ptr<const UI::CreatorConfig> CreatorConfig() const override { return inner_->CreatorConfig(); }
    const std::map<std::string, EmpireDefinition>& EmpireDefinitions() const override { return empires_; }
    Host::Task<void> PreloadConfig() override { co_return; }
    Host::Task<void> InitEmpire(std::string empire) override { return inner_->InitEmpire(std::move(empire)); }

private:
    std::shared_ptr<MenuPreload> inner_;
    Engine::Strategy::Booster::BoosterConfig boosters_;
    std::map<std::string, EmpireDefinition> empires_;
};

class MenuTest : public UpgradeScreenTest {
protected:
    using BoosterType = Engine::Entities::BoosterType;
    using DialogBooster = Dialog::DialogBooster;

    void SetUp() override {
        UpgradeScreenTest::SetUp();
        // The shipped assets, with a battle scene stand-in beside the shipped scenes.
        namespace fs = std::filesystem;
        shipped = Host::Paths::AssetsDir();
        const fs::path root = assetsDir.Path();
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "Scenes") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        fs::create_directory(root / "Scenes");
        for (const auto& entry : fs::directory_iterator(shipped / "Scenes"))
            if (entry.path().filename() != "LevelScene.json")
                fs::create_symlink(entry.path(), root / "Scenes" / entry.path().filename());
        Host::Paths::SetAssetsDir(root);
        LastBattleStart().reset();

        menuPreload = std::make_shared<MenuScenePreload>(preload);
        Plexo::ServiceLocator::Provide<Manager::IPreloadManager>(menuPreload);
        boosters = std::make_shared<Manager::DefaultBoosterStoreManager>(data);
        ASSERT_TRUE(boosters->Initialize().Result());
        Manager::ServiceLocator::Register(std::static_pointer_cast<Manager::BoosterStoreManager>(boosters));
        MakeStore<Manager::FreeDataManager>();
        MakeStore<Manager::HourlyDataManager>();
        MakeStore<Manager::VipDataManager>();
        analytics = std::make_shared<RecordingAnalytics>();
        Manager::ServiceLocator::Register(std::static_pointer_cast<Services::AnalyticsManager>(analytics));
        loader = std::make_shared<Manager::DefaultSceneLoader>();
        Manager::ServiceLocator::Register(std::static_pointer_cast<Manager::SceneLoader>(loader));
        if (auto t = Host::Resources::LoadTemplate("Prefabs/Loading")) {
            Host::GameObject* overlay = Host::Instantiate(*t);
            Host::DontDestroyOnLoad(overlay);
            loader->SetLoading(overlay->GetComponent<::Loading>());
        }
    }

    void TearDown() override {
        Host::Paths::SetAssetsDir(shipped);
        UpgradeScreenTest::TearDown();
    }

    /// Runs frames until `task` ends and gives its result.
    template <typename T>
    T Await(Host::Task<T> task) {
        for (int i = 0; i < 100 && !task.IsCompleted(); ++i) driver.RunFrames(1, 0.05f);
        EXPECT_TRUE(task.IsCompleted());
        return task.IsCompleted() ? task.Result() : T{};
    }

    /// Puts the battle scene stand-in in place of the battle.
    void WithBattleScene() const {
        std::ofstream(assetsDir.Path() / "Scenes" / "LevelScene.json")
            << R"({"name": "LevelScene", "objects": [{"name": "Probe", "components": [{"type": "BattleStartProbe"}]}]})";
    }

    /// A menu started on the dialog canvas, its opening run.
    MainMenu* OpenMenu(bool showEmpire = false) {
        auto* object = Host::GameObject::Create("MainMenu");
        auto* menu = object->AddComponent<MainMenu>();
        menu->canvasDialog = canvas;
        menu->showEmpire = showEmpire;
        driver.RunFrames(20, 0.05f);
        EXPECT_TRUE(menu->Opened());
        return menu;
    }

    /// The dialogs of type T open on the canvas (not hiding).
    template <typename T>
    std::vector<T*> Open() const {
        std::vector<T*> found;
        Host::Transform* root = canvas->transform();
        for (int i = 0; i < root->childCount(); ++i)
            if (auto* d = root->GetChild(i)->gameObject()->GetComponent<T>())
                if (!d->IsDestroying() && !d->IsHiding()) found.push_back(d);
        return found;
    }
    template <typename T>
    T* Top() const {
        auto all = Open<T>();
        return all.empty() ? nullptr : all.back();
    }
    /// Presses a button by its path under `root`.
    static bool PressAt(Host::Component* root, const std::string& path) {
        Host::Transform* t = root->transform()->Find(path);
        auto* button = t ? t->gameObject()->GetComponent<Host::UI::Button>() : nullptr;
        EXPECT_NE(button, nullptr) << path;
        return button && Host::UI::Press(button);
    }
    static std::string TextOf(Host::Component* root, const std::string& path) {
        Host::Transform* t = root->transform()->Find(path);
        auto* text = t ? t->gameObject()->GetComponent<Host::UI::Text>() : nullptr;
        EXPECT_NE(text, nullptr) << path;
        return text ? text->text() : "";
    }
    static bool ActiveAt(Host::Component* root, const std::string& path) {
        Host::Transform* t = root->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t && t->gameObject()->activeInHierarchy();
    }
    /// Closes every notice on the canvas with its OK button.
    void CloseNotices() {
        for (auto* notice : Open<Dialog::DialogNotEnough>()) notice->OnOkButtonClicked();
        driver.RunFrames(10, 0.05f);
    }

    Host::Testing::TempDir assetsDir;
    std::filesystem::path shipped;
    std::shared_ptr<MenuScenePreload> menuPreload;
    std::shared_ptr<Manager::DefaultBoosterStoreManager> boosters;
    std::shared_ptr<Manager::DefaultSceneLoader> loader;
    std::shared_ptr<RecordingAnalytics> analytics;
};

}  // namespace Ironvale::Testing
