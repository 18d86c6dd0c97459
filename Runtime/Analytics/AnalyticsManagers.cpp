/*
 * Carries screens, events and log lines to Firebase, or writes them as log lines when the null
 * managers are used. Both Firebase managers and NullAnalyticsManager cache one start task and cap
 * the wait for it, so Initialize can finish while the SDK is still coming up. Until it is up, the
 * Firebase managers queue calls as closures that enter the same method again, and the start
 * replays them after raising _initialized. NullAnalyticsManager drops early calls instead.
 * DefaultAnalyticsManager stands in front of another manager and forwards whatever events its
 * parser yields for the one it was given.
 */
#include "Runtime/Analytics/AnalyticsManagers.h"

#include <filesystem>

#include "Runtime/Services/FirebaseManager.h"
#include "host/core/Log.h"
#include "host/firebase/Analytics.h"
#include "host/task/Scheduler.h"

namespace Plexo {
namespace Internal {
namespace {

constexpr float kStartCapSeconds = 1.0f;

// The first `count` characters of UTF-8 text, never splitting one.
std::string CutCharacters(const std::string& text, size_t count) {
    // Counts lead bytes, since UTF-8 continuation bytes have the form 10xxxxxx. With "aéb" and a
    // count of 2, the two bytes of "é" count once, and the cut falls at byte 3, before "b".
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == count) return text.substr(0, i);
            ++characters;
        }
    }
    // Reached when the text holds no more than count characters, so it is returned whole.
    return text;
}

// Races the start against the cap and answers true whichever ends first, so callers can't read
// from the answer whether the SDK came up. Nothing here cancels the inner task when the cap wins;
// a late start can still raise _initialized and replay the queue.
Host::Task<bool> Bounded(Host::Task<bool> inner) {
    std::vector<Host::Task<void>> racers{Host::Task<void>(inner), Host::Delay(kStartCapSeconds, true)};
    co_await Host::WhenAny(std::move(racers));
    co_return true;
}

// Turns a failed Firebase start into a logged warning and false, so the managers' start tasks have
// a single "not up" path and no exception to handle.
Host::Task<bool> FirebaseIsUp(const char* who) {
    bool up = false;
    try {
        up = co_await FirebaseManager::Initialize();
    } catch (...) {
        Host::Log::Warningf("[{}] Firebase is not available: {}", who, Host::Log::Describe(std::current_exception()));
    }
    co_return up;
}

// Takes a snapshot of the parameters that no longer depends on the event object, which lets a
// queued call outlive the event.
std::vector<IFirebaseAnalyticsImpl::Pair> PairsOf(const IAnalyticsEvent& analyticsEvent) {
    std::vector<IFirebaseAnalyticsImpl::Pair> pairs;
    for (const auto& [name, value] : analyticsEvent.Parameters()) pairs.emplace_back(name, value);
    return pairs;
}

}  // namespace

std::string FormatLogLine(const std::string& message, const std::string& memberName,
                          const std::string& sourceFilePath, int32_t sourceLineNumber) {
    const std::string file = std::filesystem::path(sourceFilePath).filename().string();
    std::string text = file + ":" + std::to_string(sourceLineNumber) + ": " + memberName;
    if (!message.empty()) text += ": " + message;
    return text;
}

void FirebaseAnalyticsImpl::LogEvent(const std::string& name) {
    // With a screen set, even a bare event needs a parameter, so it takes the overload that
    // appends the screen.
    if (_screenName && _parameterScreenName) {
        LogEvent(name, {});
        return;
    }
    Host::Firebase::Analytics::LogEvent(CutCharacters(name, kMaxNameLength));
}

void FirebaseAnalyticsImpl::LogEvent(const std::string& name, const std::vector<Pair>& parameters) {
    std::vector<Pair> all = parameters;
    // Appended to a copy, because the caller's list is const. The screen then goes through the
    // same conversion and length limits as the event's own parameters.
    if (_screenName && _parameterScreenName) all.emplace_back(*_parameterScreenName, *_screenName);
    std::vector<Host::Firebase::Parameter> converted;
    for (const auto& [key, value] : all) {
        const std::string cut = CutCharacters(key, kMaxNameLength);
        // The type is chosen at compile time for each alternative. An int32_t 7 is sent as a
        // 64-bit 7 and true as 1; an empty value matches no branch and adds nothing.
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>)
                    converted.emplace_back(cut, int64_t(v ? 1 : 0));
                else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t>)
                    converted.emplace_back(cut, int64_t(v));
                else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>)
                    converted.emplace_back(cut, double(v));
                else if constexpr (std::is_same_v<V, std::string>)
                    converted.emplace_back(cut, CutCharacters(v, kMaxTextLength));
                // anything else gives no parameter
            },
            value);
    }
    Host::Firebase::Analytics::LogEvent(CutCharacters(name, kMaxNameLength), converted);
}

void FirebaseCrashlyticsImpl::Log(const std::string& message) { Host::Firebase::Crashlytics::Log(message); }

void PendingCalls::Push(std::function<void()> call) {
    // Makes room before adding, so the queue never exceeds kCapacity: the 1025th waiting call
    // pushes out the first. _warned is not reset, so one queue warns at most once.
    if (_calls.size() >= kCapacity) {
        _calls.pop_front();
        if (!_warned) {
            _warned = true;
            Host::Log::Warningf("[Plexo] more than {} analytics calls wait for Firebase; the oldest are dropped",
                                kCapacity);
        }
    }
    _calls.push_back(std::move(call));
}

void PendingCalls::RunAll() {
    // Each call is moved out and removed before it runs, because it may push onto this same deque.
    // Testing for empty on every pass picks up such additions.
    while (!_calls.empty()) {
        std::function<void()> call = std::move(_calls.front());
        _calls.pop_front();
        call();
    }
}

}  // namespace Internal

// ---- FirebaseAnalyticsManager -------------------------------------------------------------------

FirebaseAnalyticsManager::FirebaseAnalyticsManager(std::unique_ptr<Internal::IFirebaseAnalyticsImpl> impl)
    : _impl(impl ? std::move(impl) : std::make_unique<Internal::FirebaseAnalyticsImpl>()) {}

Host::Task<bool> FirebaseAnalyticsManager::Initialize() {
    // The first call starts the work and later calls share its task, so the start runs once, and a
    // start that failed is not tried again. The locked pointer is empty if no shared_ptr owns the
    // manager.
    if (!_initializer.IsValid()) _initializer = Internal::Bounded(InnerStart(weak_from_this().lock()));
    return _initializer;
}

// The self parameter is not read; it lives in the coroutine frame and keeps the manager alive
// while the start is suspended.
Host::Task<bool> FirebaseAnalyticsManager::InnerStart(std::shared_ptr<FirebaseAnalyticsManager> self) {
    const bool up = co_await Internal::FirebaseIsUp("FirebaseAnalyticsManager");
    // The queue is left as it is, and later calls keep joining it up to its capacity.
    if (!up) co_return false;
    // Must come before RunAll: a replayed call that still saw false would queue itself again, and
    // the loop would never end.
    _initialized = true;
    _pendingActions.RunAll();
    co_return true;
}

void FirebaseAnalyticsManager::PushScreen(const std::string& screenName) {
    // Capturing this is enough because the queue is a member of the same object; the name is
    // copied since the reference may not last.
    if (!_initialized) return _pendingActions.Push([this, screenName] { PushScreen(screenName); });
    _screens.push_back(screenName);
    _impl->SetCurrentScreen(screenName);
}

void FirebaseAnalyticsManager::PopScreen() {
    if (!_initialized) return _pendingActions.Push([this] { PopScreen(); });
    // An unmatched pop changes nothing and reports nothing. After pushing "menu" and "shop", the
    // first pop reports "menu", the second reports no screen and a third stops here.
    if (_screens.empty()) return;
    _screens.pop_back();
    _impl->SetCurrentScreen(_screens.empty() ? std::nullopt : std::optional<std::string>(_screens.back()));
}

void FirebaseAnalyticsManager::PopAllScreens() {
    if (!_initialized) return _pendingActions.Push([this] { PopAllScreens(); });
    _screens.clear();
    _impl->SetCurrentScreen(std::nullopt);
}

void FirebaseAnalyticsManager::LogEvent(const std::string& name) {
    if (!_initialized) return _pendingActions.Push([this, name] { LogEvent(name); });
    _impl->LogEvent(name);
}

// Reads the name and parameters before knowing whether the SDK is up, so a queued event keeps the
// values it had at the time of the call.
void FirebaseAnalyticsManager::LogEvent(const IAnalyticsEvent& analyticsEvent) {
    LogPairs(analyticsEvent.EventName(), Internal::PairsOf(analyticsEvent));
}

void FirebaseAnalyticsManager::LogPairs(const std::string& name, std::vector<Internal::IFirebaseAnalyticsImpl::Pair> pairs) {
    // The lambda is mutable so that the replay can move the captured pairs on; in a const closure
    // the move would be a copy.
    if (!_initialized)
        return _pendingActions.Push([this, name, pairs = std::move(pairs)]() mutable { LogPairs(name, std::move(pairs)); });
    _impl->LogEvent(name, pairs);
}

// ---- FirebaseLogManager -------------------------------------------------------------------------

FirebaseLogManager::FirebaseLogManager(std::unique_ptr<Internal::IFirebaseCrashlyticsImpl> impl)
    : _impl(impl ? std::move(impl) : std::make_unique<Internal::FirebaseCrashlyticsImpl>()) {}

Host::Task<bool> FirebaseLogManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = Internal::Bounded(InnerStart(weak_from_this().lock()));
    return _initializer;
}

Host::Task<bool> FirebaseLogManager::InnerStart(std::shared_ptr<FirebaseLogManager> self) {
    const bool up = co_await Internal::FirebaseIsUp("FirebaseLogManager");
    if (!up) co_return false;
    _initialized = true;
    // Follows the flag for the same reason as in FirebaseAnalyticsManager: replayed lines must
    // reach the SDK, not the queue.
    _pendingActions.RunAll();
    co_return true;
}

void FirebaseLogManager::Log(const std::string& message, const std::string& memberName,
                             const std::string& sourceFilePath, int32_t sourceLineNumber) {
    // The location is captured along with the message, so a replayed line still names the original
    // caller.
    if (!_initialized)
        return _pendingActions.Push([this, message, memberName, sourceFilePath, sourceLineNumber] {
            Log(message, memberName, sourceFilePath, sourceLineNumber);
        });
    _impl->Log(Internal::FormatLogLine(message, memberName, sourceFilePath, sourceLineNumber));
}

// ---- Null managers ------------------------------------------------------------------------------

void NullLogManager::Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
                         int32_t sourceLineNumber) {
    Host::Log::Info(Internal::FormatLogLine(message, memberName, sourceFilePath, sourceLineNumber));
}

Host::Task<bool> NullAnalyticsManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = Internal::Bounded(InnerStart(weak_from_this().lock()));
    return _initializer;
}

Host::Task<bool> NullAnalyticsManager::InnerStart(std::shared_ptr<NullAnalyticsManager> self) {
    // Only completion is awaited; the log manager's answer is not looked at.
    co_await _logManager->Initialize();
    _initialized = true;
    co_return true;
}

void NullAnalyticsManager::PushScreen(const std::string& screenName) {
    if (!_initialized) return;
    _screens.push_back(screenName);
    // The two-argument Log records this call's own position, so these lines point here and not at
    // the code that pushed the screen.
    _logManager->Log("current_screen = " + screenName, "PushScreen");
}

void NullAnalyticsManager::PopScreen() {
    if (!_initialized || _screens.empty()) return;
    _screens.pop_back();
    // The inner parentheses matter, since + binds tighter than the conditional operator.
    _logManager->Log("current_screen = " + (_screens.empty() ? std::string("null") : _screens.back()), "PopScreen");
}

void NullAnalyticsManager::PopAllScreens() {
    if (!_initialized) return;
    _screens.clear();
    _logManager->Log("current_screen = null", "PopAllScreens");
}

void NullAnalyticsManager::LogEvent(const std::string& name) {
    if (!_initialized) return;
    _logManager->Log("[" + name + "]", "LogEvent");
}

void NullAnalyticsManager::LogEvent(const IAnalyticsEvent& analyticsEvent) {
    if (!_initialized) return;
    std::string message = "[" + analyticsEvent.EventName() + "]";
    // ToText also renders empty values, so a parameter that FirebaseAnalyticsImpl leaves out
    // appears here as "null".
    for (const auto& [name, value] : analyticsEvent.Parameters()) message += " [" + name + "=" + ToText(value) + "]";
    _logManager->Log(message, "LogEvent");
}

// ---- DefaultAnalyticsManager --------------------------------------------------------------------

DefaultAnalyticsManager::DefaultAnalyticsManager(std::shared_ptr<IAnalyticsManager> analyticsManager,
                                                 std::string_view configJson)
    : _analyticsManager(std::move(analyticsManager)),
      _parser(std::make_unique<Internal::DefaultAnalyticsParser>(configJson)) {}

// One event may yield several or none, and an empty result means nothing is logged. Events logged
// by name alone bypass the parser.
void DefaultAnalyticsManager::LogEvent(const IAnalyticsEvent& analyticsEvent) {
    for (const auto& produced : _parser->Parse(analyticsEvent)) _analyticsManager->LogEvent(*produced);
}

}  // namespace Plexo
