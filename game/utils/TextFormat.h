#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "host/i18n/Catalogue.h"

namespace Ironvale::Utils {

/// Writes the one log line of a pattern that does not fit its arguments (pattern cut to 200 chars).
void LogBadPattern(std::string_view pattern, const char* problem);

/// `pattern` with its "{0}", "{1}", ... replaced by the arguments. Patterns come from data
/// (translations, remote tables): one that does not fit the arguments is logged and given back
/// unformatted, never thrown.
template <typename... Args>
std::string FormatText(std::string_view pattern, const Args&... args) {
    try {
        return fmt::vformat(pattern, fmt::make_format_args(args...));
    } catch (const fmt::format_error& error) {
        LogBadPattern(pattern, error.what());
        return std::string(pattern);
    }
}

/// The translation of `key` in the current language, formatted with the arguments.
template <typename... Args>
std::string Translate(const std::string& key, const Args&... args) {
    return FormatText(Host::I18n::Catalogue::Get(key), args...);
}

/// A whole number with thousands separators ("N0"): 12345 is "12,345".
std::string FormatN0(long long value);

}  // namespace Ironvale::Utils
