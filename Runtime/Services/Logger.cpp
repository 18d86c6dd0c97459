#include "Runtime/Services/Logger.h"

#include <fmt/format.h>

#include "host/core/Log.h"

namespace Plexo {

void Logger::Error(std::string_view message) {
    if (_logLevel <= ::Plexo::LogLevel::Error) Host::Log::Error(fmt::format("{}: {}", _tag, message));
}

void Logger::Warn(std::string_view message) {
    if (_logLevel <= ::Plexo::LogLevel::Warning) Host::Log::Warning(fmt::format("{}: {}", _tag, message));
}

void Logger::Debug(std::string_view message) {
    // Debug lines belong to levels Verbose and Debug only; higher thresholds silence them.
    if (_logLevel <= ::Plexo::LogLevel::Debug) Host::Log::Info(fmt::format("{}: {}", _tag, message));
}

}  // namespace Plexo
