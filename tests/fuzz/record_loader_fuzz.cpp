// Stored records and the remote-configuration member reads fed arbitrary text: every loader must
// start from its defaults (or read the text) without crashing, and every read must either answer
// or raise its documented error. A second launch over what the first left behind must read every
// record the first one rewrote, and must not keep an unreadable text a second time.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target record_loader_fuzz
//   ./build/fuzz/tests/fuzz/record_loader_fuzz -max_len=262144 <scratch folder>
//   tests/fuzz/corpus/record_loader

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "game/MercenaryManager.h"
#include "game/MercenaryUpgradeManager.h"
#include "game/Module.h"
#include "game/ModuleRecord.h"
#include "game/manager/BonusManager.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/ConfigMember.h"
#include "game/manager/DefaultBoosterStoreManager.h"
#include "game/manager/DefaultDataManager.h"
#include "game/manager/DefaultLevelStoreManager.h"
#include "game/manager/DefaultStoreManager.h"
#include "game/manager/DefaultUpgradeManager.h"
#include "game/manager/DefaultUpgradeSkillsTimingManager.h"
#include "game/manager/FreeDataManager.h"
#include "game/manager/GameDifficultManager.h"
#include "game/manager/HourlyDataManager.h"
#include "game/manager/NullConfigManager.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/ServiceUtils.h"
#include "game/manager/StoredTime.h"
#include "game/manager/UpgradeTimingInfo.h"
#include "game/manager/VipDataManager.h"
#include "host/core/Log.h"
#include "host/json/Json.h"
#include "host/prefs/Preferences.h"

namespace {

using namespace Ironvale::Manager;

class MemoryStorage final : public IDataStorage {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
        auto it = ints.find(std::string(key));
        return it == ints.end() ? defaultValue : it->second;
    }
    float GetFloat(std::string_view, float defaultValue) const override { return defaultValue; }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        auto it = texts.find(std::string(key));
        return it == texts.end() ? std::string(defaultValue) : it->second;
    }
    void SetInt(std::string_view key, int32_t value) override { ints[std::string(key)] = value; }
    void SetFloat(std::string_view, float) override {}
    void SetString(std::string_view key, std::string_view value) override {
        texts[std::string(key)] = std::string(value);
    }

    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> texts;
};

std::shared_ptr<NullConfigManager> g_config;

template <typename T>
std::shared_ptr<T> Load(const std::shared_ptr<DataManager>& data) {
    auto service = std::make_shared<T>(data);
    (void)service->Initialize().Result();
    return service;
}

// One key per reader (the other empires' keys take the same path): through the data manager, and
// straight in the preferences.
constexpr const char* kDataKeys[] = {
    "store_manager",   "level_manager",    "upgrade_manager", "mercenary-upgrade-manager",
    "booster_manager", "bonus_manager_v2", "bonus_manager",   "vip_manager",
    "free_manager",    "hourly_manager"};
constexpr const char* kPreferenceKeys[] = {"difficult_save", "upgrade_info", "mercenary-upgrade-info",
                                           "unlocked-mercenaries", "UserMetadata"};

// One launch: every store over `data` and the preferences.
void Launch(const std::shared_ptr<DefaultDataManager>& data) {
    auto wallet = std::make_shared<DefaultStoreManager>(data, g_config);
    (void)wallet->Initialize().Result();
    (void)Load<DefaultLevelStoreManager>(data)->GetLevelCost();
    (void)Load<DefaultUpgradeManager>(data)->GetTotalSkill(Engine::Entities::EntityType::Sword);
    Load<DefaultBoosterStoreManager>(data)->TakeBooster(Engine::Entities::BoosterType::Ambush);
    (void)Load<BonusManager>(data)->BonusMiner();
    (void)Load<VipDataManager>(data)->CheckToResetData();
    (void)Load<FreeDataManager>(data)->FreeGemsAds();
    (void)Load<HourlyDataManager>(data)->SaveData();
    Ironvale::MercenaryUpgradeManager mercenaries(data);
    (void)mercenaries.Initialize().Result();
    GameDifficultManager difficulty;
    (void)difficulty.Initialize().Result();
    {
        DefaultUpgradeSkillsTimingManager timed;
        (void)timed.Initialize().Result();
        (void)timed.GetCurrentUpgradeSkills();
        timed.Destroy();
    }
    Ironvale::MercenaryManager unlocked;
    (void)unlocked.UnlockedMercenaries();
    Ironvale::Module::Record().Initialize();
}

// The key a "stored record is unreadable" line names.
std::string KeyOf(const std::string& line) {
    const std::string open = "stored record \"";
    const size_t start = line.find(open);
    if (start == std::string::npos) return {};
    const size_t end = line.find("\" is unreadable", start + open.size());
    return end == std::string::npos ? std::string()
                                    : line.substr(start + open.size(), end - start - open.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Log::SetConsoleEnabled(false);
    const auto file = std::filesystem::temp_directory_path() / ("ironvale-record-fuzz-" + std::to_string(getpid()) + ".db");
    Host::Preferences::Open(file);
    g_config = std::make_shared<NullConfigManager>();
    ServiceUtils::InitConfigManager(*g_config);
    ServiceLocator::Register(g_config);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    Host::Preferences::DeleteAll();
    auto storage = std::make_shared<MemoryStorage>();
    for (const char* key : kDataKeys) storage->texts[key] = text;
    for (const char* key : kPreferenceKeys) Host::Preferences::SetString(key, text);
    auto data = std::make_shared<DefaultDataManager>(storage);
    Launch(data);

    // The next launch reads what this one left: a record a store rewrote must read back, and a
    // text already kept is not kept again.
    Host::LogCapture log;
    Launch(data);
    for (const Host::LogEntry& entry : log.Entries()) {
        const std::string key = KeyOf(entry.message);
        if (key.empty()) continue;
        const bool untouched = storage->texts.count(key) ? storage->texts[key] == text
                                                         : Host::Preferences::GetString(key) == text;
        if (!untouched) std::abort();
        if (storage->texts.count(key + ".unreadable-2") || Host::Preferences::HasKey(key + ".unreadable-2"))
            std::abort();
    }

    (void)StoredTime::ParseIso(text);
    (void)StoredTime::ParseCodeText(text);
    if (auto json = Host::Json::TryParse(text); json && json->is_array())
        for (const auto& element : *json) try {
                (void)UpgradeTimingInfo::FromJson(element);
            } catch (const std::exception&) {
            }

    // The text as a stored remote value in front of a real default, and as a default.
    const std::string general(g_config->GetString("general_config"));
    for (const char* member : {"begin_coins", "levelcosts", "nowhere"}) {
        try {
            const auto value = ConfigMember::Find("general_config", text, general, member);
            try { (void)ConfigMember::ToInt("m", value); } catch (const ConfigReadError&) {}
            try { (void)ConfigMember::ToFloat("m", value); } catch (const ConfigReadError&) {}
            try { (void)ConfigMember::ToText("m", value); } catch (const ConfigReadError&) {}
            try { (void)ConfigMember::ToIntArray("m", value); } catch (const ConfigReadError&) {}
        } catch (const ConfigReadError&) {
        }
        try {
            (void)ConfigMember::Find("general_config", "{}", text, member);
        } catch (const ConfigReadError&) {
        }
    }
    return 0;
}
