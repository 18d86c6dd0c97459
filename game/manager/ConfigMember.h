#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/json/Json.h"

namespace Ironvale::Manager {

/// The member reads that every ConfigManager shares: lookup of a member with the default object
/// behind it, and the conversions of the member to what the read gives. Each operation throws
/// ConfigReadError ("<keyConfig>.<key>: <why>"); the manager applies its read's failure rule.
class ConfigMember {
public:
    /// Member `key` of the JSON object in `text` when it is there and not null, else member `key`
    /// of the JSON object in `defaultText` (null when absent there too). Throws when `text` is no
    /// JSON object, or when the default is needed and is absent or no JSON object.
    static Host::Json::OrderedJson Find(std::string_view keyConfig, std::string_view text,
                                        const std::optional<std::string>& defaultText, std::string_view key);

    /// Whole numbers as they are, fractions rounded to the nearest integer (halves to even), texts
    /// holding a whole number parsed, flags as 1 or 0; throws for null, other kinds or out of range.
    static int32_t ToInt(std::string_view where, const Host::Json::OrderedJson& value);
    /// Numbers, texts holding a number and flags; throws for null, other kinds or out of range.
    static float ToFloat(std::string_view where, const Host::Json::OrderedJson& value);
    /// Texts as they are, numbers and flags as their JSON text, null as nothing; throws for
    /// arrays and objects.
    static std::optional<std::string> ToText(std::string_view where, const Host::Json::OrderedJson& value);
    /// Each element of an array by ToInt; throws for anything else.
    static std::vector<int32_t> ToIntArray(std::string_view where, const Host::Json::OrderedJson& value);
};

}  // namespace Ironvale::Manager
