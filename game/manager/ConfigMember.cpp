/*
 * Turns one member of a JSON configuration object into a C++ value. Find picks the member from the
 * stored object or the default one, and a To... function converts it. Failures on the way end in
 * Fail, which throws ConfigReadError with the place and the reason, so the caller decides whether
 * to log, fall back or pass the error on. The functions keep no state between calls.
 */
#include "game/manager/ConfigMember.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "game/manager/ConfigManager.h"

namespace Ironvale::Manager {
namespace {

using Host::Json::OrderedJson;

// noreturn lets the converters end in a Fail call without a return statement after it.
[[noreturn]] void Fail(std::string_view where, std::string_view why) {
    throw ConfigReadError(fmt::format("{}: {}", where, why));
}

// A value as error messages quote it: remote values can be of any length.
std::string Quote(const OrderedJson& value) { return Host::Json::Excerpt(Host::Json::Dump(value)); }

std::string_view Trim(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    // For " 42\n" the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The argument what is "stored" or "default" and tells the reader of the error which of the two
// texts is broken.
OrderedJson ParseObject(std::string_view where, std::string_view text, std::string_view what) {
    std::string error;
    std::optional<OrderedJson> parsed = Host::Json::TryParse(text, &error);
    if (!parsed) Fail(where, fmt::format("the {} text is no JSON ({})", what, error));
    if (!parsed->is_object()) Fail(where, fmt::format("the {} text is a JSON {}, not an object", what,
                                                      Host::Json::KindName(*parsed)));
    return std::move(*parsed);
}

int32_t CheckedInt(std::string_view where, long double value, const OrderedJson& original) {
    // The range is checked before the cast because casting an out-of-range floating value to an
    // integer is undefined. 2147483647 passes and 2147483648 fails.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        Fail(where, fmt::format("{} is outside the 32-bit range", Quote(original)));
    return static_cast<int32_t>(value);
}

}  // namespace

OrderedJson ConfigMember::Find(std::string_view keyConfig, std::string_view text,
                               const std::optional<std::string>& defaultText, std::string_view key) {
    const std::string where = fmt::format("{}.{}", keyConfig, key);
    const OrderedJson stored = ParseObject(where, text, "stored");
    // A stored null counts as absent, but 0, false and an empty text are real values and hide the
    // default.
    if (auto it = stored.find(std::string(key)); it != stored.end() && !it->is_null()) return *it;
    if (!defaultText) Fail(where, "the key has no default");
    // The default is parsed only when needed, so a broken default goes unnoticed while the stored
    // object has the member.
    const OrderedJson fallback = ParseObject(where, *defaultText, "default");
    if (auto it = fallback.find(std::string(key)); it != fallback.end()) return *it;
    // A member absent from both objects is returned as null rather than thrown, which lets ToText
    // answer with nothing while the other converters raise "the member is missing".
    return nullptr;
}

int32_t ConfigMember::ToInt(std::string_view where, const OrderedJson& value) {
    // Unsigned values are tested first because they also count as integers. Read as int64_t,
    // 18446744073709551615 would wrap to -1 and pass the range check.
    if (value.is_number_unsigned()) return CheckedInt(where, value.get<uint64_t>(), value);
    if (value.is_number_integer()) return CheckedInt(where, value.get<int64_t>(), value);
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // NaN compares false with both limits, so CheckedInt would let it through to the cast.
        if (!std::isfinite(number)) Fail(where, "not a finite number");
        // nearbyint under the default rounding mode rounds halves to even.
        return CheckedInt(where, std::nearbyint(number), value);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        std::string_view text = Trim(value.get_ref<const std::string&>());
        // from_chars accepts a leading minus but no plus, so the plus is removed by hand.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        int64_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // Parsing has to use up the whole text: "12abc" stops after 12 and "1.5" stops at the
        // point, so both fail instead of giving 12 and 1.
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            Fail(where, fmt::format("the text {} holds no whole number", Quote(value)));
        return CheckedInt(where, number, value);
    }
    if (value.is_null()) Fail(where, "the member is missing");
    Fail(where, fmt::format("expected a number, got {}", Host::Json::KindName(value)));
}

float ConfigMember::ToFloat(std::string_view where, const OrderedJson& value) {
    double number = 0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_boolean()) {
        number = value.get<bool>() ? 1 : 0;
    } else if (value.is_string()) {
        std::string_view text = Trim(value.get_ref<const std::string&>());
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            Fail(where, fmt::format("the text {} holds no number", Quote(value)));
    } else if (value.is_null()) {
        Fail(where, "the member is missing");
    } else {
        Fail(where, fmt::format("expected a number, got {}", Host::Json::KindName(value)));
    }
    // from_chars also accepts texts such as "inf" and "nan", and a double such as 1e39 does not
    // fit a float; both are rejected before the narrowing cast.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        Fail(where, fmt::format("{} is outside the range of float", Quote(value)));
    return static_cast<float>(number);
}

std::optional<std::string> ConfigMember::ToText(std::string_view where, const OrderedJson& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.get<std::string>();
    if (value.is_array() || value.is_object())
        Fail(where, fmt::format("expected a text, got {}", Host::Json::KindName(value)));
    return Host::Json::Dump(value);
}

std::vector<int32_t> ConfigMember::ToIntArray(std::string_view where, const OrderedJson& value) {
    if (!value.is_array()) {
        if (value.is_null()) Fail(where, "the member is missing");
        Fail(where, fmt::format("expected an array, got {}", Host::Json::KindName(value)));
    }
    std::vector<int32_t> result;
    result.reserve(value.size());
    // One element that does not convert fails the whole list, and the index in the message points
    // to it, as in "general_config.threshold_levels[2]".
    for (size_t i = 0; i < value.size(); ++i) result.push_back(ToInt(fmt::format("{}[{}]", where, i), value[i]));
    return result;
}

}  // namespace Ironvale::Manager
