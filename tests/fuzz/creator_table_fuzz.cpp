// libFuzzer target for the creator tables: the input as a remote empire table and as the remote
// mercenary table, read, checked and merged by the preload service, and merged straight into the
// shipped table. Reading never throws (a table that does not read gives way to the shipped one),
// and every record that comes out holds a damage range of two values.
//
//   cmake --preset fuzz && cmake --build --preset fuzz -- -j6 creator_table_fuzz
//   mkdir -p build/fuzz/corpus/creator_table
//   ./build/fuzz/tests/fuzz/creator_table_fuzz -max_total_time=60 build/fuzz/corpus/creator_table tests/fuzz/corpus/creator_table

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/manager/DefaultPreloadManager.h"
#include "game/manager/NullConfigManager.h"
#include "game/manager/ServiceUtils.h"
#include "host/core/Log.h"
#include "host/json/Json.h"

using Engine::Entities::EntityType;
using Ironvale::Manager::DefaultPreloadManager;

namespace {

void Expect(bool ok) {
    if (!ok) std::abort();
}

void CheckRecords(const Ironvale::UI::CreatorConfig& config) {
    for (int t = 0; t <= 17; ++t)
        if (const auto* record = config.GetEntityCreator(EntityType(t))) Expect(record->Damage().size() == 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Ironvale::Manager::NullConfigManager* config = [] {
        Host::Log::SetConsoleEnabled(false);
        auto* c = new Ironvale::Manager::NullConfigManager();
        Ironvale::Manager::ServiceUtils::InitConfigManager(*c);
        return c;
    }();
    static const std::string shippedEmpire = config->GetString("entity_creator_rome");
    static const std::string shippedMercenary = config->GetString("entity_creator_mercenary");
    const std::string text(reinterpret_cast<const char*>(data), size);

    config->SetDefaultString("entity_creator_rome", text);
    auto remoteEmpire = DefaultPreloadManager::BuildCreatorConfig(*config, "roman");
    Expect(remoteEmpire->sword.has_value() && remoteEmpire->catapult.has_value() && remoteEmpire->troll.has_value());
    CheckRecords(*remoteEmpire);
    config->SetDefaultString("entity_creator_rome", shippedEmpire);

    config->SetDefaultString("entity_creator_mercenary", text);
    auto remoteMercenary = DefaultPreloadManager::BuildCreatorConfig(*config, "roman");
    Expect(remoteMercenary->minotaur.has_value() && remoteMercenary->werewolf.has_value());
    CheckRecords(*remoteMercenary);
    config->SetDefaultString("entity_creator_mercenary", shippedMercenary);

    // The merge itself on any JSON: the bound result either reads or names its field.
    if (auto json = Host::Json::TryParse(text)) {
        Host::Json::OrderedJson merged = Host::Json::Parse(shippedEmpire);
        DefaultPreloadManager::MergeConfig(merged, *json);
        std::vector<EntityType> types;
        for (const auto& [type, path] : Engine::Strategy::Provider::EntityProvider::entityPath_Rome()) types.push_back(type);
        try {
            const auto bound = Ironvale::UI::CreatorConfig::Bind(merged);
            bound.Check(types, true);
            CheckRecords(bound);
        } catch (const Host::Json::BindError&) {
        }
    }
    return 0;
}
