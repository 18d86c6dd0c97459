#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/Module.h"
#include "game/Record.h"
#include "game/manager/DefaultDataManager.h"
#include "game/manager/DefaultStoreManager.h"
#include "game/manager/LocalDataStorage.h"
#include "game/manager/NullConfigManager.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/ServiceUtils.h"
#include "game/manager/StoredTime.h"
#include "host/core/Clock.h"
#include "host/core/Log.h"
#include "host/core/TempDir.h"
#include "host/prefs/Preferences.h"

namespace Ironvale::Testing {

using namespace std::chrono_literals;

/// 2024-03-10 12:00:00 UTC, the fake clock's start.
inline const Host::WallClock::TimePoint kStart = std::chrono::sys_days(std::chrono::year(2024) / 3 / 10) + 12h;

/// A fresh preferences file, a fake wall clock at kStart two hours east of UTC, the remote
/// configuration's defaults (offline manager) registered, and the player record reset.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Log::SetConsoleEnabled(false);
        ASSERT_TRUE(Host::Preferences::Open(dir / "prefs.db"));
        clock = std::make_shared<Host::FakeWallClock>(kStart, 2h);
        previousClock = Host::WallClock::SetCurrent(clock);
        Record::SetIsTrial(false);
        Record::SetTrialEmpire("");
        Record::SetIsEnemyRoman(false);
        Record::SetIsEnemyViking(false);
        Record::SetIsEnemyJapan(false);
        Record::SetIsEnemyEgypt(false);
        Record::SetIsEnemyMongolia(false);
        config = std::make_shared<Manager::NullConfigManager>();
        Manager::ServiceUtils::InitConfigManager(*config);
        Manager::ServiceLocator::Register(config);
        data = std::make_shared<Manager::DefaultDataManager>(std::make_shared<Manager::LocalDataStorage>());
        Module::Record().Initialize();
    }

    void TearDown() override {
        Host::WallClock::SetCurrent(previousClock);
        Host::Preferences::Close();
        Host::Log::SetConsoleEnabled(true);
    }

    /// A store of type T over the current preferences, initialised.
    template <typename T>
    std::shared_ptr<T> Make() {
        auto service = std::make_shared<T>(data);
        EXPECT_TRUE(service->Initialize().Result());
        return service;
    }

    /// A store made as Make does and registered under its service name.
    template <typename T>
    std::shared_ptr<T> MakeStore() {
        auto service = Make<T>();
        Manager::ServiceLocator::Register(service);
        return service;
    }

    /// A wallet initialised over the current preferences and registered as "StoreManager".
    std::shared_ptr<Manager::DefaultStoreManager> MakeWallet() {
        auto wallet = std::make_shared<Manager::DefaultStoreManager>(data, config);
        EXPECT_TRUE(wallet->Initialize().Result());
        Manager::ServiceLocator::Register(wallet);
        return wallet;
    }

    static std::string Stored(std::string_view key) { return Host::Preferences::GetString(key, "<absent>"); }

    /// Instant of the fake clock's now.
    Manager::StoredTime::Ticks Now() const { return Manager::StoredTime::FromTimePoint(clock->UtcNow()); }

    Host::Testing::TempDir dir;
    std::shared_ptr<Host::FakeWallClock> clock;
    std::shared_ptr<const Host::WallClock> previousClock;
    std::shared_ptr<Manager::NullConfigManager> config;
    std::shared_ptr<Manager::DefaultDataManager> data;
};

}  // namespace Ironvale::Testing
