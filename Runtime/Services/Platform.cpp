/*
 * Answers device and app queries by turning them into text messages on a bridge and parsing the
 * text that comes back. The static facade at the bottom forwards to one implementation kept in a
 * single slot, which Initialize or SetImpl must fill first. The native implementation sends
 * synchronous queries through Call and parses them at once; asynchronous ones go to small
 * coroutines that hold their own reference to the bridge. Malformed numbers, sizes and insets
 * degrade to zeros, so callers cannot tell such an answer from a real zero.
 */
#include "Runtime/Services/Platform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "Runtime/Services/Utils.h"
#include "host/core/Log.h"
#include "host/json/Json.h"
#include "host/task/Scheduler.h"

namespace Plexo {
namespace Internal {
namespace {

// A member that is there and a whole number in range, else 0.
int32_t IntMember(const Host::Json::OrderedJson& json, const char* name) {
    auto it = json.find(name);
    // The JSON type must be integer: 12.0 and "12" both read 0, because nothing is converted here.
    if (it == json.end() || !it->is_number_integer()) return 0;
    const int64_t value = it->get<int64_t>();
    // The range is checked at 64 bits, before narrowing: 3000000000 gives 0 instead of wrapping to
    // -1294967296.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(value);
}

// Separates an unusable answer (nullopt, logged with the tag) from an object whose members may
// still be missing. The two failures log differently: text that does not parse shows the parser's
// error, while valid JSON such as [1,2] shows "not an object".
std::optional<Host::Json::OrderedJson> ReadObject(const std::string& answer, const char* tag) {
    std::string error;
    auto json = Host::Json::TryParse(answer, &error);
    if (!json || !json->is_object()) {
        Host::Log::Warningf("[Platform] {}: the answer is not a JSON object ({}); reading zeros", tag,
                            json ? "not an object" : error);
        return std::nullopt;
    }
    return json;
}

// The members are read independently, so {"width":1280} gives {1280, 0} without a warning; only an
// answer that is no object is logged.
std::pair<int32_t, int32_t> ReadSize(const std::string& answer, const char* tag) {
    auto json = ReadObject(answer, tag);
    if (!json) return {0, 0};
    return {IntMember(*json, "width"), IntMember(*json, "height")};
}

// The losing side of a race: it never yields true, so a time-out looks the same to the caller as a
// negative answer. Delay takes seconds, hence the division: 2500 becomes 2.5.
Host::Task<bool> FalseAfter(int milliseconds) {
    co_await Host::Delay(static_cast<float>(milliseconds) / 1000.0f, true);
    co_return false;
}

// The bridge and request are taken by value because a coroutine outlives the call that starts it;
// references could dangle by the time it resumes.
Host::Task<bool> AskConnection(std::shared_ptr<IMessageBridge> bridge, std::string request) {
    const std::string answer = co_await bridge->CallAsync(PlatformImplNative::kTestConnection, request);
    co_return Utils::ToBool(answer);
}

Host::Task<bool> RaceConnection(std::shared_ptr<IMessageBridge> bridge, std::string request, int milliseconds) {
    // The timer is listed first so that it wins when both have already finished.
    Host::Task<bool> timer = FalseAfter(milliseconds);
    // Both tasks are started before either is awaited, so the time spent waiting for the answer
    // counts against the timer.
    Host::Task<bool> query = AskConnection(std::move(bridge), std::move(request));
    std::vector<Host::Task<bool>> racers{timer, query};
    // The winner comes back as a task, not a value, so a failed query can be examined without
    // throwing. The loser is not cancelled here.
    Host::Task<bool> winner = co_await Host::WhenAny(std::move(racers));
    // A query that fails before the timer ends counts as no connection: it is logged and gives
    // false. If the timer wins first, a later failure is not reported here.
    if (winner.IsFaulted()) {
        Host::Log::Warningf("[Platform] testConnection failed: {}", Host::Log::Describe(winner.Exception()));
        co_return false;
    }
    co_return winner.Result();
}

// Keeps only the pointer to the tag across the suspension, so pass a string with static lifetime,
// such as the k constants. Unlike in RaceConnection, a failed call is not caught and reaches
// whoever awaits the task.
Host::Task<std::string> AskText(std::shared_ptr<IMessageBridge> bridge, const char* tag) {
    co_return co_await bridge->CallAsync(tag, "");
}

Host::Task<InstallReferrer> AskReferrer(std::shared_ptr<IMessageBridge> bridge) {
    const std::string answer = co_await bridge->CallAsync(PlatformImplNative::kGetInstallReferrer, "");
    co_return PlatformImplNative::ParseInstallReferrer(answer);
}

}  // namespace

bool PlatformImplNative::IsApplicationInstalled(const std::string& applicationId) {
    return Utils::ToBool(_bridge->Call(kIsApplicationInstalled, applicationId));
}

bool PlatformImplNative::OpenApplication(const std::string& applicationId) {
    return Utils::ToBool(_bridge->Call(kOpenApplication, applicationId));
}

std::string PlatformImplNative::GetApplicationId() { return _bridge->Call(kGetApplicationId, ""); }
std::string PlatformImplNative::GetApplicationName() { return _bridge->Call(kGetApplicationName, ""); }
std::string PlatformImplNative::GetVersionName() { return _bridge->Call(kGetVersionName, ""); }
std::string PlatformImplNative::GetVersionCode() { return _bridge->Call(kGetVersionCode, ""); }
bool PlatformImplNative::IsInstantApp() { return Utils::ToBool(_bridge->Call(kIsInstantApp, "")); }
bool PlatformImplNative::IsTablet() { return Utils::ToBool(_bridge->Call(kIsTablet, "")); }

// Accepts the answer only when the whole text is one finite number. "2.5" gives 2.5, while "2.5x",
// " 2.5" and an empty answer give 0, since from_chars skips no leading space and the end pointer
// is compared. It also ignores the locale, so the decimal separator is always a point.
float PlatformImplNative::GetDensity() {
    const std::string answer = _bridge->Call(kGetDensity, "");
    float density = 0;
    const char* end = answer.data() + answer.size();
    const auto [last, ec] = std::from_chars(answer.data(), end, density);
    // The finiteness test is needed because from_chars accepts "inf" and "nan" as valid input.
    if (ec != std::errc() || last != end || !std::isfinite(density)) {
        Host::Log::Warningf("[Platform] {}: '{}' is not a number; reading 0", kGetDensity, Host::Json::Excerpt(answer));
        return 0;
    }
    return density;
}

std::pair<int32_t, int32_t> PlatformImplNative::GetViewSize() {
    return ReadSize(_bridge->Call(kGetViewSize, ""), kGetViewSize);
}

std::pair<int32_t, int32_t> PlatformImplNative::GetScreenSize() {
    return ReadSize(_bridge->Call(kGetScreenSize, ""), kGetScreenSize);
}

Host::Task<std::string> PlatformImplNative::GetDeviceId() { return AskText(_bridge, kGetDeviceId); }

SafeInset PlatformImplNative::GetSafeInset() {
    auto json = ReadObject(_bridge->Call(kGetSafeInset, ""), kGetSafeInset);
    if (!json) return {};
    return {IntMember(*json, "left"), IntMember(*json, "right"), IntMember(*json, "top"), IntMember(*json, "bottom")};
}

// Building the request as JSON lets quotes and line breaks in the mail text travel intact. The
// result is only the native half's flag.
bool PlatformImplNative::SendMail(const std::string& recipient, const std::string& subject, const std::string& body) {
    Host::Json::OrderedJson request;
    request["recipient"] = recipient;
    request["subject"] = subject;
    request["body"] = body;
    return Utils::ToBool(_bridge->Call(kSendMail, Host::Json::Dump(request)));
}

// Not a coroutine itself: the request text and the deadline are computed before it returns, so the
// reference to hostName is not needed afterwards.
Host::Task<bool> PlatformImplNative::TestConnection(const std::string& hostName, float timeOut) {
    Host::Json::OrderedJson request;
    request["host_name"] = hostName;
    // The float's shortest form (0.2, not 0.20000000298...); a time-out that is no number is 0.
    request["time_out"] = std::isfinite(timeOut) ? Host::Json::Parse(fmt::format("{}", timeOut)) : Host::Json::OrderedJson(0);
    // The product is computed in double and then truncated, so the float 0.7, stored slightly
    // below 0.7, gives 699 ms, and 2.5 gives 2500.
    const double ms = std::isfinite(timeOut) ? static_cast<double>(timeOut) * 1000.0 : 0.0;
    // Clamping must come before the cast, as converting an out-of-range double to int is
    // undefined. A negative time-out becomes 0 ms and 3000000 seconds becomes 2147483647 ms.
    const int milliseconds = static_cast<int>(std::clamp(ms, 0.0, double(std::numeric_limits<int>::max())));
    return RaceConnection(_bridge, Host::Json::Dump(request), milliseconds);
}

Host::Task<InstallReferrer> PlatformImplNative::GetInstallReferrer() { return AskReferrer(_bridge); }

Host::Task<AuthorizationStatus> PlatformImplNative::RequestTrackingAuthorization() {
    return Host::Task<AuthorizationStatus>::FromResult(AuthorizationStatus::Other);
}

InstallReferrer PlatformImplNative::ParseInstallReferrer(const std::string& text) {
    std::map<std::string, std::string> pairs;
    size_t start = 0;
    // For "utm_source=a&utm_medium=b" (25 characters) the pieces start at 0 and 13; the last sets
    // start to 26, which ends the loop. Empty text makes one pass over an empty piece and stores
    // nothing.
    while (start <= text.size()) {
        const size_t amp = std::min(text.find('&', start), text.size());
        const std::string piece = text.substr(start, amp - start);
        const size_t eq = piece.find('=');
        // A piece without "=" is skipped, so a bare word appears only in raw.
        if (eq != std::string::npos) {
            const size_t next = piece.find('=', eq + 1);  // text after a second "=" is dropped
            // For "utm_term=a=b", eq is 8 and next is 10, so the value is the one character "a".
            pairs[piece.substr(0, eq)] = piece.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
        }
        start = amp + 1;
    }
    // A missing key and a key with no value both give an empty string.
    auto value = [&](const char* key) {
        auto it = pairs.find(key);
        return it == pairs.end() ? std::string() : it->second;
    };
    // Positional initialisation: the order here must match the field order of InstallReferrer, or
    // values land in the wrong fields unnoticed, as all are strings.
    return {text, value("utm_source"), value("utm_medium"), value("utm_term"), value("utm_content"),
            value("utm_campaign")};
}

std::string PlatformImplEditor::GetApplicationId() { return "com.ironvale.game"; }
std::string PlatformImplEditor::GetApplicationName() { return "Ironvale"; }
std::string PlatformImplEditor::GetVersionName() { return IRONVALE_VERSION; }

Host::Task<std::string> PlatformImplEditor::GetDeviceId() { return Host::Task<std::string>::FromResult({}); }

Host::Task<bool> PlatformImplEditor::TestConnection(const std::string&, float) {
    return Host::Task<bool>::FromResult(true);
}

Host::Task<InstallReferrer> PlatformImplEditor::GetInstallReferrer() {
    return Host::Task<InstallReferrer>::FromResult({});
}

Host::Task<AuthorizationStatus> PlatformImplEditor::RequestTrackingAuthorization() {
    return Host::Task<AuthorizationStatus>::FromResult(AuthorizationStatus::Other);
}

}  // namespace Internal

namespace {

// The slot is built on first use and returned by reference, so the same function serves for
// reading and replacing. It is null until filled.
std::unique_ptr<Internal::IPlatformImpl>& ImplSlot() {
    static std::unique_ptr<Internal::IPlatformImpl> impl;
    return impl;
}

}  // namespace

// Destroys the previous implementation. Requests already running keep their own reference to the
// old bridge and finish on it.
void Platform::Initialize(std::shared_ptr<IMessageBridge> bridge) {
    ImplSlot() = std::make_unique<Internal::PlatformImplNative>(std::move(bridge));
}

void Platform::SetImpl(std::unique_ptr<Internal::IPlatformImpl> impl) { ImplSlot() = std::move(impl); }

// The reference is valid only until the next Initialize or SetImpl. Passing null to SetImpl brings
// the exception back.
Internal::IPlatformImpl& Platform::Impl() {
    if (!ImplSlot()) throw std::logic_error("Plexo::Platform used before Initialize");
    return *ImplSlot();
}

bool Platform::IsApplicationInstalled(const std::string& id) { return Impl().IsApplicationInstalled(id); }
bool Platform::OpenApplication(const std::string& id) { return Impl().OpenApplication(id); }
std::string Platform::GetApplicationId() { return Impl().GetApplicationId(); }
std::string Platform::GetApplicationName() { return Impl().GetApplicationName(); }
std::string Platform::GetVersionName() { return Impl().GetVersionName(); }
std::string Platform::GetVersionCode() { return Impl().GetVersionCode(); }
bool Platform::IsInstantApp() { return Impl().IsInstantApp(); }
bool Platform::IsTablet() { return Impl().IsTablet(); }
float Platform::GetDensity() { return Impl().GetDensity(); }
std::pair<int32_t, int32_t> Platform::GetViewSize() { return Impl().GetViewSize(); }
std::pair<int32_t, int32_t> Platform::GetScreenSize() { return Impl().GetScreenSize(); }
// When the slot is empty, the asynchronous queries throw straight from the call too, rather than
// returning a failed task.
Host::Task<std::string> Platform::GetDeviceId() { return Impl().GetDeviceId(); }
SafeInset Platform::GetSafeInset() { return Impl().GetSafeInset(); }
bool Platform::SendMail(const std::string& recipient, const std::string& subject, const std::string& body) {
    return Impl().SendMail(recipient, subject, body);
}
Host::Task<bool> Platform::TestConnection(const std::string& hostName, float timeOut) {
    return Impl().TestConnection(hostName, timeOut);
}
Host::Task<InstallReferrer> Platform::GetInstallReferrer() { return Impl().GetInstallReferrer(); }
Host::Task<AuthorizationStatus> Platform::RequestTrackingAuthorization() {
    return Impl().RequestTrackingAuthorization();
}

}  // namespace Plexo
