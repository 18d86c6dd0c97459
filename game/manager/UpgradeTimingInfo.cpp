/*
 * Creates a timed upgrade, tells whether it has ended, and converts it to and from JSON. In memory
 * the times are UTC ticks; the Stored struct carries them as ISO text between the record binder
 * and StoredTime. A new upgrade computes its end from the duration, while a loaded one keeps the
 * end it was stored with.
 */
#include "game/manager/UpgradeTimingInfo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/json/Record.h"

namespace {

using Ironvale::Manager::StoredTime;

// The stored form: times as text.
struct Stored {
    Engine::Entities::EntityType entityType = Engine::Entities::EntityType::Unknown;
    int32_t skillIndex = 0;
    int32_t currentLevel = 0;
    std::string startTime;
    std::string endTime;
    float upgradeTime = 0;

    static auto JsonFields() {
        using namespace Host::Json;
        // These names are the keys in the saved JSON, so renaming one breaks the link to records
        // already stored.
        return Fields(Field("entityType", &Stored::entityType), Field("skillIndex", &Stored::skillIndex),
                      Field("currentLevel", &Stored::currentLevel), Field("startTime", &Stored::startTime),
                      Field("endTime", &Stored::endTime), Field("upgradeTime", &Stored::upgradeTime));
    }
};

StoredTime::Ticks ReadTime(const std::string& text, const char* member) {
    // An empty text also fails to parse and throws, so an upgrade is never built with a made-up
    // time.
    if (auto ticks = StoredTime::ParseIso(text)) return *ticks;
    throw std::runtime_error(std::string(member) + ": \"" + text + "\" is no ISO 8601 date-time");
}

}  // namespace

UpgradeTimingInfo::UpgradeTimingInfo(Engine::Entities::EntityType entityType, int32_t skillIndex,
                                     int32_t currentLevel, float upgradeTime)
    : entityType(entityType),
      skillIndex(skillIndex),
      currentLevel(currentLevel),
      startTime(StoredTime::Now()),
      endTime(startTime),
      upgradeTime(upgradeTime) {
    // Hours added to the nearest millisecond, as the date-time library of the stored data does.
    const double milliseconds = std::round(double(upgradeTime) * 3'600'000.0);
    // A millisecond is 10,000 ticks. Rounding removes the float's error: 0.1 hours widens to
    // slightly more than 0.1, rounds to 360,000 ms and adds 3,600,000,000 ticks.
    endTime = std::min(startTime + static_cast<Ticks>(milliseconds) * 10'000, StoredTime::MaxValue);
}

UpgradeTimingInfo::UpgradeTimingInfo(Engine::Entities::EntityType entityType, int32_t skillIndex,
                                     int32_t currentLevel, Ticks startTime, Ticks endTime, float upgradeTime)
    : entityType(entityType),
      skillIndex(skillIndex),
      currentLevel(currentLevel),
      startTime(startTime),
      endTime(endTime),
      upgradeTime(upgradeTime) {}

bool UpgradeTimingInfo::IsCompleted() const { return endTime <= StoredTime::Now(); }

UpgradeTimingInfo UpgradeTimingInfo::FromJson(const Host::Json::OrderedJson& json) {
    const Stored stored = Host::Json::Bind<Stored>(json);
    return UpgradeTimingInfo(stored.entityType, stored.skillIndex, stored.currentLevel,
                             ReadTime(stored.startTime, "startTime"), ReadTime(stored.endTime, "endTime"),
                             stored.upgradeTime);
}

Host::Json::OrderedJson UpgradeTimingInfo::ToJson() const {
    // The values follow the order of Stored's members. skillIndex and currentLevel have the same
    // type, so swapping them would still compile and would save them under each other's names.
    return Host::Json::ToJson(Stored{entityType, skillIndex, currentLevel, StoredTime::ToIso(startTime),
                                     StoredTime::ToIso(endTime), upgradeTime});
}
