#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Plexo {

/// Thresholds of the framework's logger; also the value sent to the native setLogLevel.
enum class LogLevel : int32_t { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };

/// The framework's tagged, leveled logger, handed with the bridge to every native plug-in.
class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void Error(std::string_view message) = 0;
    virtual void Warn(std::string_view message) = 0;
    virtual void Debug(std::string_view message) = 0;
};

/// Writes "<tag>: <message>" as one line to the engine log: Error on its error channel, Warn on
/// its warning channel, Debug on its plain channel, each only when the threshold lets it through
/// (Error up to level Error, Warn up to Warning, Debug up to Debug). Thread-safe.
class Logger : public ILogger {
public:
    explicit Logger(std::string tag) : _tag(std::move(tag)) {}

    void Error(std::string_view message) override;
    void Warn(std::string_view message) override;
    void Debug(std::string_view message) override;

    ::Plexo::LogLevel LogLevel() const { return _logLevel; }
    void SetLogLevel(::Plexo::LogLevel level) { _logLevel = level; }

private:
    std::string _tag;
    ::Plexo::LogLevel _logLevel = ::Plexo::LogLevel::Verbose;
};

}  // namespace Plexo
