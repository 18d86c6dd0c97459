#pragma once

#include <cstdint>

#if __has_include(<source_location>)
#include <source_location>
#endif

namespace Host {

/// The caller's file, line and function, as a default argument: `SourceLocation where =
/// SourceLocation::current()`. std::source_location where the library has it; the compiler builtins
/// otherwise (clang 14 with libstdc++ 12, which the fuzz build uses).
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
struct SourceLocation {
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                            uint_least32_t line = __builtin_LINE()) noexcept {
        SourceLocation s;
        s.file_ = file;
        s.function_ = function;
        s.line_ = line;
        return s;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr uint_least32_t line() const noexcept { return line_; }
    constexpr uint_least32_t column() const noexcept { return 0; }

private:
    const char* file_ = "";
    const char* function_ = "";
    uint_least32_t line_ = 0;
};
#endif

}  // namespace Host
