#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Host {

/// Severity of a log entry; Exception marks an entry written for a caught exception.
enum class LogLevel { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Exception = 5 };

/// One entry as it reaches a sink.
struct LogEntry {
    LogLevel level;
    std::string message;
};

/// The engine's log. Thread-safe: native callbacks and task continuations may write from any thread.
/// Sinks are called under the log's lock, so a sink must not write to the log itself.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    /// Writes one entry to every sink (stderr by default) when `level` is at or above the threshold.
    static void Write(LogLevel level, std::string_view message);

    static void Verbose(std::string_view message) { Write(LogLevel::Verbose, message); }
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    /// Writes one Exception entry with the exception's type-erased message.
    static void Exception(std::exception_ptr error);

    template <typename... Args>
    static void Infof(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warningf(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Errorf(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    /// Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Turns the default stderr sink on or off (tests keep their output quiet).
    static void SetConsoleEnabled(bool enabled);
    /// Entries below this level are dropped before reaching any sink.
    static void SetThreshold(LogLevel level);

    /// The message of an exception pointer, for log lines ("unknown exception" when not a std::exception).
    static std::string Describe(std::exception_ptr error);
};

/// Collects entries while alive; for tests that check what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    /// Number of entries whose message contains `needle` (any level when `level` is omitted).
    int Count(std::string_view needle) const;
    int Count(LogLevel level) const;
    void Clear();

private:
    int sinkId_;
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace Host
