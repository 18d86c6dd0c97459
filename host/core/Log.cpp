/*
 * Filters log entries by level and passes them to stderr and the registered sinks, all under one
 * mutex that also guards the settings and the sink list. The convenience writers and Exception end
 * in Write, so filtering happens in one place. LogCapture registers a sink that stores copies of
 * entries under its own mutex, taken while the log's lock is held.
 */
#include "host/core/Log.h"

#include <cstdio>
#include <map>
#include <typeinfo>

namespace Host {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 0;
    bool console = true;
    LogLevel threshold = LogLevel::Verbose;
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging may happen during exit
    return *state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Verbose: return "verbose";
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // With the threshold at Warning (3), an Info entry (2) is dropped and a Warning (3) passes.
    if (level < s.threshold) return;
    LogEntry entry{level, std::string(message)};
    if (s.console) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
    }
    for (auto& [id, sink] : s.sinks) sink(entry);
}

std::string Log::Describe(std::exception_ptr error) {
    if (!error) return "no exception";
    try {
        // An exception_ptr cannot be inspected directly, so it is rethrown and caught here to
        // reach its message.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void Log::Exception(std::exception_ptr error) { Write(LogLevel::Exception, Describe(error)); }

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not reused after removal, so an old id cannot remove a newer sink.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetConsoleEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Log::SetThreshold(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.threshold = level;
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

// RemoveSink waits for the log's lock, so a Write in progress finishes with this sink before the
// members it uses are destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Counts entries, not occurrences: a message containing the needle twice adds one, and an empty
// needle matches every entry.
int LogCapture::Count(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_)
        if (e.message.find(needle) != std::string::npos) ++n;
    return n;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_)
        if (e.level == level) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace Host
