// libFuzzer target for the enemy plans: any text either reads as a checked plan table or fails
// with ParseError or BindError; the level manager then finds a plan for every level, past the end
// of a short table too.
//
//   cmake --preset fuzz && cmake --build --preset fuzz -- -j6 enemy_strategy_fuzz
//   mkdir -p build/fuzz/corpus/enemy_strategy
//   ./build/fuzz/tests/fuzz/enemy_strategy_fuzz -max_total_time=60 build/fuzz/corpus/enemy_strategy tests/fuzz/corpus/enemy_strategy

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/manager/DefaultLevelManager.h"
#include "engine/manager/IPreloadManager.h"
#include "host/core/Log.h"
#include "host/json/Record.h"

namespace {

struct Preload : Engine::Manager::IPreloadManager {
    Engine::Strategy::Skill::SkillConfigData skills;
    Engine::Strategy::Level::EnemyConfig plans;
    Engine::Strategy::Booster::BoosterConfig boosters;
    std::shared_ptr<EntityProviders> none = std::make_shared<EntityProviders>();
    std::shared_ptr<WeaponProviderMap> weapons = std::make_shared<WeaponProviderMap>();
    const Engine::Strategy::Skill::SkillConfigData& SkillConfigData() const override { return skills; }
    const Engine::Strategy::Level::EnemyConfig& EnemyConfig() const override { return plans; }
    const Engine::Strategy::Booster::BoosterConfig& BoosterConfig() const override { return boosters; }
    std::shared_ptr<const EntityProviders> PlayerEntityProviders() const override { return none; }
    std::shared_ptr<const EntityProviders> RomanEntityProviders() const override { return none; }
    std::shared_ptr<const EntityProviders> EgyptEntityProviders() const override { return none; }
    std::shared_ptr<const WeaponProviderMap> WeaponProviders() const override { return weapons; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Host::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    Preload preload;
    try {
        preload.plans = Engine::Strategy::Level::EnemyConfig::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Host::Json::ParseError&) {
        return 0;
    } catch (const Host::Json::BindError&) {
        return 0;
    }
    if (preload.plans.LevelEnenyStrategys().empty()) std::abort();
    for (int32_t level : {1, 2, 10, 120, 121, 100000}) {
        Engine::Manager::DefaultLevelManager manager(nullptr, preload, {}, level);
        const auto& plan = manager.GetEnemyStrategy(0);
        if (plan.Soldiers().size() < 6 || plan.Skills().size() > 7 || plan.AttackTime() < 0) std::abort();
        (void)plan.IsHadReinforcement();
    }
    return 0;
}
