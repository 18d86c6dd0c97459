/*
 * Reports text patterns that do not fit their arguments and writes whole numbers with commas
 * between groups of three digits.
 */
#include "game/utils/TextFormat.h"

#include <cstdlib>

#include "host/core/Log.h"

namespace Ironvale::Utils {

void LogBadPattern(std::string_view pattern, const char* problem) {
    constexpr size_t kShown = 200;
    std::string shown(pattern.substr(0, kShown));
    if (pattern.size() > kShown) shown += "...";
    Host::Log::Error(fmt::format("[Text] \"{}\" does not fit its arguments ({}); shown unformatted", shown, problem));
}

std::string FormatN0(long long value) {
    // Adding 1 before negating keeps the smallest long long from overflowing; the 1 is restored in
    // unsigned arithmetic.
    std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : static_cast<unsigned long long>(value));
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // For 12345 the comma comes at i = 2, where three digits are left.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace Ironvale::Utils
