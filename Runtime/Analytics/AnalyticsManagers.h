#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include "host/core/SourceLocation.h"
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Analytics/AnalyticsConfig.h"
#include "Runtime/Analytics/AnalyticsEvents.h"
#include "Runtime/Services/IService.h"

namespace Plexo {

/// Screens and events for the analytics back end.
class IAnalyticsManager : public virtual IService {
public:
    static constexpr std::string_view ServiceName = "PlexoIAnalyticsManager";

    virtual void PushScreen(const std::string& screenName) = 0;
    virtual void PopScreen() = 0;
    virtual void PopAllScreens() = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const IAnalyticsEvent& analyticsEvent) = 0;
};

/// Source-located log lines.
class ILogManager : public virtual IService {
public:
    static constexpr std::string_view ServiceName = "PlexoILogManager";

    virtual void Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
                     int32_t sourceLineNumber) = 0;
    /// Log with the caller's file and line.
    void Log(const std::string& message, const std::string& memberName,
             Host::SourceLocation where = Host::SourceLocation::current()) {
        Log(message, memberName, where.file_name(), static_cast<int32_t>(where.line()));
    }
};

namespace Internal {

/// "{file name}:{line}: {member}", followed by ": {message}" when the message is not empty.
std::string FormatLogLine(const std::string& message, const std::string& memberName,
                          const std::string& sourceFilePath, int32_t sourceLineNumber);

/// What the analytics managers need of the SDK's analytics.
class IFirebaseAnalyticsImpl {
public:
    using Pair = std::pair<std::string, AnalyticsValue>;
    virtual ~IFirebaseAnalyticsImpl() = default;
    virtual void SetCurrentScreen(std::optional<std::string> screenName) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Pair>& parameters) = 0;
};

/// Over Host::Firebase::Analytics. The current screen travels as the SDK's screen parameter,
/// after the event's own. Names are cut to 40 characters, text values to 100; flags become 1 or
/// 0, integers 64-bit integers, floating numbers doubles; a value of no such kind is left out.
class FirebaseAnalyticsImpl final : public IFirebaseAnalyticsImpl {
public:
    static constexpr size_t kMaxNameLength = 40;
    static constexpr size_t kMaxTextLength = 100;

    void SetCurrentScreen(std::optional<std::string> screenName) override { _screenName = std::move(screenName); }
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<Pair>& parameters) override;

private:
    std::optional<std::string> _parameterScreenName = std::string("screen_name");
    std::optional<std::string> _screenName;
};

class IFirebaseCrashlyticsImpl {
public:
    virtual ~IFirebaseCrashlyticsImpl() = default;
    virtual void Log(const std::string& message) = 0;
};

/// Over Host::Firebase::Crashlytics; the text passes unchanged.
class FirebaseCrashlyticsImpl final : public IFirebaseCrashlyticsImpl {
public:
    void Log(const std::string& message) override;
};

/// Calls held back until the SDK is up, oldest first. Bounded: while the SDK stays down a long
/// run would otherwise keep every call; beyond kCapacity the oldest is dropped (logged once).
class PendingCalls {
public:
    static constexpr size_t kCapacity = 1024;
    void Push(std::function<void()> call);
    /// Runs them all, including calls they add.
    void RunAll();
    size_t size() const { return _calls.size(); }

private:
    std::deque<std::function<void()>> _calls;
    bool _warned = false;
};

}  // namespace Internal

/// Analytics to the SDK. Every call made before the SDK is up is held back and replayed, in order,
/// right after it comes up; Initialize answers true within one second either way. Keep it in a
/// shared_ptr. Main thread only.
class FirebaseAnalyticsManager : public IAnalyticsManager,
                                 public std::enable_shared_from_this<FirebaseAnalyticsManager> {
public:
    explicit FirebaseAnalyticsManager(std::unique_ptr<Internal::IFirebaseAnalyticsImpl> impl = nullptr);

    Host::Task<bool> Initialize() override;
    void Destroy() override {}
    void PushScreen(const std::string& screenName) override;
    void PopScreen() override;
    void PopAllScreens() override;
    void LogEvent(const std::string& name) override;
    /// The parameters are read once, now.
    void LogEvent(const IAnalyticsEvent& analyticsEvent) override;

private:
    Host::Task<bool> InnerStart(std::shared_ptr<FirebaseAnalyticsManager> self);
    void LogPairs(const std::string& name, std::vector<Internal::IFirebaseAnalyticsImpl::Pair> pairs);

    std::unique_ptr<Internal::IFirebaseAnalyticsImpl> _impl;
    std::vector<std::string> _screens;
    Internal::PendingCalls _pendingActions;
    Host::Task<bool> _initializer;
    bool _initialized = false;
};

/// Log lines to the SDK's crash reports, held back until it is up like FirebaseAnalyticsManager.
class FirebaseLogManager : public ILogManager, public std::enable_shared_from_this<FirebaseLogManager> {
public:
    explicit FirebaseLogManager(std::unique_ptr<Internal::IFirebaseCrashlyticsImpl> impl = nullptr);

    Host::Task<bool> Initialize() override;
    void Destroy() override {}
    using ILogManager::Log;
    void Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
             int32_t sourceLineNumber) override;

private:
    Host::Task<bool> InnerStart(std::shared_ptr<FirebaseLogManager> self);

    std::unique_ptr<Internal::IFirebaseCrashlyticsImpl> _impl;
    Internal::PendingCalls _pendingActions;
    Host::Task<bool> _initializer;
    bool _initialized = false;
};

/// Log lines to the engine log at the ordinary level, at once.
class NullLogManager : public ILogManager {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void Destroy() override {}
    using ILogManager::Log;
    void Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
             int32_t sourceLineNumber) override;
};

/// Analytics as log lines through a log manager (not owned). Silent until its own Initialize has
/// seen the log manager start; calls before that are dropped, not held back.
class NullAnalyticsManager : public IAnalyticsManager, public std::enable_shared_from_this<NullAnalyticsManager> {
public:
    explicit NullAnalyticsManager(std::shared_ptr<ILogManager> logManager) : _logManager(std::move(logManager)) {}

    Host::Task<bool> Initialize() override;
    void Destroy() override {}
    void PushScreen(const std::string& screenName) override;
    void PopScreen() override;
    void PopAllScreens() override;
    void LogEvent(const std::string& name) override;
    /// "[name] [p1=v1] [p2=v2]".
    void LogEvent(const IAnalyticsEvent& analyticsEvent) override;

private:
    Host::Task<bool> InnerStart(std::shared_ptr<NullAnalyticsManager> self);

    std::shared_ptr<ILogManager> _logManager;
    std::vector<std::string> _screens;
    Host::Task<bool> _initializer;
    bool _initialized = false;
};

/// The event mapping in front of another analytics manager, which it owns: library events go
/// through the mapping configuration (unmatched ones are dropped), the others pass unchanged.
class DefaultAnalyticsManager : public IAnalyticsManager {
public:
    /// Throws as AnalyticsConfig::Parse does.
    DefaultAnalyticsManager(std::shared_ptr<IAnalyticsManager> analyticsManager, std::string_view configJson);

    Host::Task<bool> Initialize() override { return _analyticsManager->Initialize(); }
    void Destroy() override { _analyticsManager->Destroy(); }
    void PushScreen(const std::string& screenName) override { _analyticsManager->PushScreen(screenName); }
    void PopScreen() override { _analyticsManager->PopScreen(); }
    void PopAllScreens() override { _analyticsManager->PopAllScreens(); }
    void LogEvent(const std::string& name) override { _analyticsManager->LogEvent(name); }
    void LogEvent(const IAnalyticsEvent& analyticsEvent) override;

private:
    std::shared_ptr<IAnalyticsManager> _analyticsManager;
    std::unique_ptr<Internal::IAnalyticsParser> _parser;
};

}  // namespace Plexo
