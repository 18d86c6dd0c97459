/*
 * Decides whether a switch held in a JSON object is on, falling back to a default text when the
 * remote one has the wrong shape. The two-argument IsOn fetches the remote text and picks the
 * default for the key, then hands both to the four-argument IsOn, which parses again at each call.
 * The one shared state is the set of texts already reported, which lasts until ResetReports
 * empties it.
 */
#include "game/services/AdsSettings.h"

#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "game/manager/ConfigDefaults.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/PendingServices.h"
#include "host/core/Log.h"
#include "host/json/Json.h"

namespace Ironvale::Services {
namespace {

using Host::Json::OrderedJson;

std::set<std::pair<std::string, std::string>>& Reported() {
    static std::set<std::pair<std::string, std::string>> reported;
    return reported;
}

// One line per key and remote text (a switch read every frame must not flood the log).
void ReportOnce(std::string_view key, const std::string& text, const std::string& what) {
    // The pair leaves out the member, so two bad members in one text give a single line, while a
    // changed text under the same key is reported again.
    if (!Reported().emplace(std::string(key), text).second) return;
    Host::Log::Warningf("[AdsSettings] the remote \"{}\" {}; the shipped value is used: {}", key, what,
                        Host::Json::Excerpt(text));
}

// A boolean counts as a number, so true switches on just as 1 does; null, texts, arrays and
// objects give no number.
std::optional<double> Number(const OrderedJson& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    return std::nullopt;
}

bool DefaultMemberIsOne(std::string_view defaultText, std::string_view member) {
    const std::optional<OrderedJson> json = Host::Json::TryParse(defaultText);
    if (!json || !json->is_object()) return false;
    auto it = json->find(std::string(member));
    if (it == json->end()) return false;
    const std::optional<double> n = Number(*it);
    return n && *n == 1.0;
}

}  // namespace

bool AdsSettings::IsOn(std::string_view key, const std::string& text, std::string_view member,
                       std::string_view defaultText) {
    std::optional<OrderedJson> json = Host::Json::TryParse(text);
    if (!json || !json->is_object()) {
        ReportOnce(key, text, json ? fmt::format("is a JSON {}, not an object", Host::Json::KindName(*json))
                                   : std::string("is not JSON"));
        return DefaultMemberIsOne(defaultText, member);
    }
    auto it = json->find(std::string(member));
    // Missing or null is a valid "off", not an error: nothing is logged, and a remote {} turns off
    // even a switch whose default is 1.
    if (it == json->end() || it->is_null()) return false;
    const std::optional<double> n = Number(*it);
    if (!n) {
        ReportOnce(key, text,
                   fmt::format("has \"{}\" as a JSON {}, not a number", member, Host::Json::KindName(*it)));
        return DefaultMemberIsOne(defaultText, member);
    }
    // Exact comparison: 1 and 1.0 are on, 2 and 0.5 are off.
    return *n == 1.0;
}

bool AdsSettings::IsOn(std::string_view key, std::string_view member) {
    auto config = Manager::PendingServices::TryResolve<Manager::ConfigManager>();
    if (!config) return false;
    // Stays empty for a key other than the two below.
    std::string_view defaultText;
    if (key == Manager::ConfigKey::AdsConfig) defaultText = Manager::ConfigDefaults::AdsConfig;
    else if (key == Manager::ConfigKey::OptionConfig) defaultText = Manager::ConfigDefaults::OptionConfig;
    return IsOn(key, config->GetString(key), member, defaultText);
}

void AdsSettings::ResetReports() { Reported().clear(); }

}  // namespace Ironvale::Services
