// The start-up sequence of ServiceUtils (the remote-configuration defaults are in ServiceUtils.cpp).
#include <memory>
#include <vector>

#include "Runtime/Plugins/IAppsFlyer.h"
#include "Runtime/Services/PluginManager.h"
#include "Runtime/Services/ServiceLocator.h"
#include "game/MercenaryManager.h"
#include "game/MercenaryUpgradeManager.h"
#include "game/manager/BonusManager.h"
#include "game/manager/DefaultAudioManager.h"
#include "game/manager/DefaultBoosterStoreManager.h"
#include "game/manager/DefaultDataManager.h"
#include "game/manager/DefaultDialogCaching.h"
#include "game/manager/DefaultPreloadManager.h"
#include "game/manager/DefaultLevelStoreManager.h"
#include "game/manager/DefaultStoreManager.h"
#include "game/manager/DefaultUpgradeManager.h"
#include "game/manager/DefaultUpgradeSkillsTimingManager.h"
#include "game/manager/FreeDataManager.h"
#include "game/manager/GameDifficultManager.h"
#include "game/manager/HourlyDataManager.h"
#include "game/manager/LocalDataStorage.h"
#include "game/manager/FirebaseConfigManager.h"
#include "game/manager/SceneLoader.h"
#include "game/manager/ShellBattleServices.h"
#include "game/manager/ShellBattleSettings.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/ServiceUtils.h"
#include "game/ui/LevelScene.h"
#include "game/ui/ShellBattleDialogs.h"
#include "game/manager/VipDataManager.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/FirebaseManager.h"
#include "game/services/FunctionLogger.h"
#include "game/services/MessagingManager.h"
#include "host/core/Log.h"

namespace Ironvale::Manager {
namespace {

// Settings of the build for the attribution service; never logged.
constexpr const char* kAppsFlyerDevKey = "IronvaleDesktopBuild0";
constexpr const char* kAppsFlyerIosAppId = "0";

// State of the one start-up run. It owns the objects that the engine receives as raw pointers, so
// an object must stay here for as long as it is installed there.
struct Run {
    bool initialized = false;
    Host::Task<void> task;
    // Objects that hold themselves as their class's instance; they live until the process ends.
    std::shared_ptr<MercenaryUpgradeManager> mercenaryUpgrades;
    std::unique_ptr<MercenaryManager> mercenaries;
    std::unique_ptr<ShellBattleServices> battleServices;
    std::unique_ptr<ShellBattleSettings> battleSettings;
    ShellRecordFlags recordFlags;
    // Installed as the engine's view of the balance data; also held by the framework's registry.
    std::shared_ptr<DefaultPreloadManager> preload;
};

// Built on the first call and shared by Initialize, RunStartUp, InitNewServices and ResetForTests,
// so all of them see the same flag, task and owned objects.
Run& TheRun() {
    static Run run;
    return run;
}

std::shared_ptr<ConfigManager> ConstructConfigManager(std::shared_ptr<DataManager> dataManager) {
    // The config manager starts the SDK through the framework; it does not use the game's manager.
    return std::make_shared<FirebaseConfigManager>(nullptr, std::move(dataManager));
}

// Awaits a service's initialisation; its answer is not looked at, so a service that answers
// false does not stop start-up.
template <typename S>
Host::Task<void> Init(const std::shared_ptr<S>& service) {
    if (!service) co_return;
    // Only the answer is dropped. An exception from the service passes through co_await, ends
    // RunStartUp and becomes the failure of the start-up task.
    bool ok = co_await service->Initialize();
    (void)ok;
}

// Builds the whole object graph first, then initialises it in steps, then publishes it to the
// registry and the engine. A throw on the way ends the sequence there, so the later steps do not
// run. Each reported number marks the start of the step after it, except 80, which comes when all
// is done.
Host::Task<void> RunStartUp(std::function<void(int)> progress) {
    // Capturing progress by reference works across suspensions because a coroutine keeps its
    // parameters in its own frame until it ends. An empty function is allowed and reports nothing.
    auto report = [&progress](int percent) {
        if (progress) progress(percent);
    };

    // 1-21: construction, in the order of the wiring between them.
    auto firstDataManager = std::make_shared<DefaultDataManager>(std::make_shared<LocalDataStorage>());
    // Two data managers, each with its own storage object. The first serves mercenary upgrades,
    // VIP, hourly, free data and bonus; the second serves configuration, audio, levels, upgrades,
    // boosters and the store. Moving a service from one to the other changes the object it reads
    // and writes through.
    auto secondDataManager = std::make_shared<DefaultDataManager>(std::make_shared<LocalDataStorage>());
    auto firebaseManager = std::make_shared<Services::FirebaseManager>();
    // Declared as the abstract type because the analytics constructor and the registration below
    // both take it in that form.
    std::shared_ptr<Services::MessagingManager> messagingManager = std::make_shared<Services::NullMessagingManager>();
    std::shared_ptr<ConfigManager> configManager = ConstructConfigManager(secondDataManager);
    std::shared_ptr<Services::AnalyticsManager> analyticsManager =
        std::make_shared<Services::MultiAnalyticsManager>(firebaseManager, messagingManager);
    auto adsManager = std::make_shared<Services::MultiAdsManager>(configManager);
    std::shared_ptr<Services::FunctionLogger> functionLogger = std::make_shared<Services::MultiFunctionLogger>(
        std::vector<std::shared_ptr<Services::FunctionLogger>>{
            std::make_shared<Services::DefaultFunctionLogger>(),
            std::make_shared<Services::FirebaseFunctionLogger>(firebaseManager)});
    auto audioManager = std::make_shared<DefaultAudioManager>(secondDataManager);
    auto levelStore = std::make_shared<DefaultLevelStoreManager>(secondDataManager);
    auto upgradeManager = std::make_shared<DefaultUpgradeManager>(secondDataManager);
    auto mercenaryUpgrades = std::make_shared<MercenaryUpgradeManager>(firstDataManager);
    auto boosterStore = std::make_shared<DefaultBoosterStoreManager>(secondDataManager);
    auto sceneLoader = std::make_shared<DefaultSceneLoader>();
    auto difficulty = std::make_shared<GameDifficultManager>();
    auto vip = std::make_shared<VipDataManager>(firstDataManager);
    auto hourly = std::make_shared<HourlyDataManager>(firstDataManager);
    auto freeData = std::make_shared<FreeDataManager>(firstDataManager);
    auto store = std::make_shared<DefaultStoreManager>(secondDataManager, configManager);
    auto bonus = std::make_shared<BonusManager>(firstDataManager);
    Run& run = TheRun();
    // Kept in Run because this manager is not registered with the locator:
    // ShellBattleServices::GetSkills reaches it through MercenaryUpgradeManager::Instance().
    run.mercenaryUpgrades = mercenaryUpgrades;
    run.mercenaries = std::make_unique<MercenaryManager>();

    report(5);
    // Both data managers come first because the services initialised later were built on them.
    co_await Init(firstDataManager);
    co_await Init(secondDataManager);

    report(10);
    // The defaults go in before the manager initialises. A missing or malformed resource throws
    // here, before anything has been registered.
    ServiceUtils::InitConfigManager(*configManager);
    co_await Init(configManager);

    report(15);
    co_await Init(audioManager);
    co_await Init(levelStore);
    co_await Init(sceneLoader);

    report(20);
    co_await Init(upgradeManager);
    co_await Init(mercenaryUpgrades);
    co_await Init(boosterStore);
    co_await Init(difficulty);

    report(25);
    co_await Init(vip);
    co_await Init(hourly);
    co_await Init(freeData);

    report(30);
    co_await Init(firebaseManager);

    report(35);
    co_await Init(store);
    co_await Init(bonus);

    // No work lies between 40 and 45, so the callback gets both in a row. Callers still see the
    // full rising series in steps of five.
    report(40);
    report(45);
    co_await Init(adsManager);
    report(50);
    co_await Init(messagingManager);
    report(55);
    co_await Init(analyticsManager);
    report(60);
    co_await Init(functionLogger);

    report(65);
    // Registration waits until the initialisations above have ended, so Resolve cannot hand out
    // one of these services half-way through its own. In a first run, a service that resolves one
    // of them during its Initialize gets the locator's exception instead.
    ServiceLocator::Register(firstDataManager);
    ServiceLocator::Register(secondDataManager);  // both are "DataManager": the second stays
    ServiceLocator::Register(audioManager);
    ServiceLocator::Register(store);
    ServiceLocator::Register(levelStore);
    // The cast makes T the abstract class, so the name is looked up for SceneLoader and not for
    // DefaultSceneLoader. The ads manager below is treated the same way.
    ServiceLocator::Register(std::static_pointer_cast<SceneLoader>(sceneLoader));
    ServiceLocator::Register(upgradeManager);
    ServiceLocator::Register(boosterStore);
    ServiceLocator::Register(difficulty);
    ServiceLocator::Register(vip);
    ServiceLocator::Register(hourly);
    ServiceLocator::Register(freeData);
    ServiceLocator::Register(bonus);
    ServiceLocator::Register(std::static_pointer_cast<Services::AdsManager>(adsManager));
    ServiceLocator::Register(firebaseManager);
    ServiceLocator::Register(configManager);
    ServiceLocator::Register(functionLogger);
    ServiceLocator::Register(messagingManager);
    ServiceLocator::Register(analyticsManager);
    // The adapter gets the same objects that were just registered. Replacing a service in the
    // locator later does not change the one the battle uses.
    run.battleServices = std::make_unique<ShellBattleServices>(audioManager, bonus, difficulty, upgradeManager,
                                                              configManager);
    // The engine gets a bare pointer and Run keeps the ownership, so the object is stored in Run
    // first. The battle settings below follow the same order.
    Engine::Manager::IBattleServices::SetCurrent(run.battleServices.get());
    // The factory makes a new dialogs object on each call and captures nothing, so it does not
    // depend on this coroutine's frame.
    UI::LevelScene::DialogsFactory() = [] { return std::make_shared<UI::ShellBattleDialogs>(); };
    run.battleSettings = std::make_unique<ShellBattleSettings>(configManager, audioManager);
    Engine::Manager::IBattleSettings::SetCurrent(run.battleSettings.get());
    // The flags are a plain member of the static Run, so their address stays valid without
    // separate ownership.
    Engine::Manager::IRecord::SetCurrent(&run.recordFlags);

    report(70);
    ServiceUtils::InitAppsFlyer();

    report(75);
    // Awaited before 80 is reported, so the preload manager is installed in the engine by the time
    // the callback sees the last number.
    co_await ServiceUtils::InitNewServices(configManager);

    report(80);
}

}  // namespace

Host::Task<void> ServiceUtils::Initialize(std::function<void(int)> progress) {
    Run& run = TheRun();
    // The stored task is returned even when it has failed, so start-up is not retried in the same
    // process. The progress function of a repeated call is dropped.
    if (run.initialized) return run.task;
    // Set before any work: a call made while this one runs gets the same task.
    run.initialized = true;
    run.task = RunStartUp(std::move(progress));
    return run.task;
}

Host::Task<void> ServiceUtils::InitNewServices(std::shared_ptr<ConfigManager> configManager) {
    auto preload = std::make_shared<DefaultPreloadManager>(configManager);
    auto timing = std::make_shared<DefaultUpgradeSkillsTimingManager>();
    auto caching = std::make_shared<DefaultDialogCaching>();
    // All three are initialised before the first is provided, so a throw from any of them leaves
    // the framework's registry without the new set.
    co_await Init(preload);
    co_await Init(timing);
    co_await Init(caching);
    Plexo::ServiceLocator::Provide<IPreloadManager>(preload);
    Plexo::ServiceLocator::Provide<IUpgradeSkillsTimingManager>(timing);
    Plexo::ServiceLocator::Provide<IDialogCaching>(caching);
    // Run takes its share before the engine gets the raw pointer, and ResetForTests later compares
    // against this same pointer.
    TheRun().preload = preload;
    Engine::Manager::IPreloadManager::SetCurrent(preload.get());
}

// Attribution is optional: a failure to create the plug-in is logged and a null one is skipped
// quietly, and start-up goes on in both cases.
void ServiceUtils::InitAppsFlyer() {
    std::shared_ptr<Plexo::IAppsFlyer> appsFlyer;
    try {
        appsFlyer = Plexo::PluginManager::CreatePlugin<Plexo::IAppsFlyer>();
    } catch (const std::exception& e) {
        Host::Log::Error(std::string("[ServiceUtils] no attribution plug-in: ") + e.what());
        return;
    }
    if (!appsFlyer) return;
    // The keys are handed over before tracking starts, because tracking reports under them.
    appsFlyer->Initialize(kAppsFlyerDevKey, kAppsFlyerIosAppId);
    appsFlyer->StartTracking();
#ifndef NDEBUG
    // Debug output of the attribution service can carry device identifiers: debug builds only.
    appsFlyer->SetDebugEnabled(true);
#endif
}

// Undoes what start-up installed so that Initialize can run again. The services in both registries
// stay; the next run registers its own under the same names.
void ServiceUtils::ResetForTests() {
    Run& run = TheRun();
    run.initialized = false;
    run.task = {};
    run.mercenaryUpgrades.reset();
    run.mercenaries.reset();
    // The engine's pointer is cleared before its owner is reset, or it would dangle. The
    // comparison leaves alone an object that a test has installed in its place.
    if (run.battleServices && &Engine::Manager::IBattleServices::Current() == run.battleServices.get())
        Engine::Manager::IBattleServices::SetCurrent(nullptr);
    run.battleServices.reset();
    UI::LevelScene::DialogsFactory() = nullptr;
    if (run.battleSettings && &Engine::Manager::IBattleSettings::Current() == run.battleSettings.get())
        Engine::Manager::IBattleSettings::SetCurrent(nullptr);
    run.battleSettings.reset();
    // The flags live inside Run and are not destroyed here, so only the engine's pointer to them
    // is taken back.
    if (&Engine::Manager::IRecord::Current() == &run.recordFlags) Engine::Manager::IRecord::SetCurrent(nullptr);
    if (run.preload && Engine::Manager::IPreloadManager::Current() == run.preload.get())
        Engine::Manager::IPreloadManager::SetCurrent(nullptr);
    run.preload.reset();
}

}  // namespace Ironvale::Manager
