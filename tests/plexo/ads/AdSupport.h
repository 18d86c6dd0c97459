/*
 * Replaces the device, the random numbers, analytics and the ad networks with fakes whose answers
 * a test scripts and whose calls it can count. AdsFixture installs the platform and the random
 * source globally before the test body and takes them out afterwards. The ad fakes end loads and
 * shows as an Ends value says, and operations left pending wait for FinishLoads or FinishShows.
 * Delayed results need frames, which Run and RunUntil step on the headless driver.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Ads/AdObservers.h"
#include "Runtime/Ads/AsyncHelper.h"
#include "Runtime/Analytics/AnalyticsManagers.h"
#include "Runtime/Services/Platform.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/task/Scheduler.h"

namespace Plexo::Testing {

/// Fixed device answers with a scriptable connectivity test and view height.
class FakePlatform final : public Internal::IPlatformImpl {
public:
    // Never leaves the returned task unfinished, which lets a test see what the caller does
    // without an answer.
    enum class Connection { Online, Offline, Never };

    // Questions with no script of their own go to the editor implementation held in base_.
    bool IsApplicationInstalled(const std::string& id) override { return base_.IsApplicationInstalled(id); }
    bool OpenApplication(const std::string& id) override { return base_.OpenApplication(id); }
    std::string GetApplicationId() override { return base_.GetApplicationId(); }
    std::string GetApplicationName() override { return base_.GetApplicationName(); }
    std::string GetVersionName() override { return base_.GetVersionName(); }
    std::string GetVersionCode() override { return base_.GetVersionCode(); }
    bool IsInstantApp() override { return false; }
    bool IsTablet() override { return false; }
    float GetDensity() override { return base_.GetDensity(); }
    // View and screen report the same pair, so changing viewHeight changes both answers.
    std::pair<int32_t, int32_t> GetViewSize() override { return {viewWidth, viewHeight}; }
    std::pair<int32_t, int32_t> GetScreenSize() override { return {viewWidth, viewHeight}; }
    Host::Task<std::string> GetDeviceId() override { return base_.GetDeviceId(); }
    SafeInset GetSafeInset() override { return {}; }
    bool SendMail(const std::string&, const std::string&, const std::string&) override { return false; }
    Host::Task<bool> TestConnection(const std::string& hostName, float timeOut) override {
        // The request is noted before the answer is chosen, so tests that get no answer are
        // counted too.
        tests.push_back({hostName, timeOut});
        switch (connection) {
            case Connection::Online:
                return Host::Task<bool>::FromResult(true);
            case Connection::Offline:
                return Host::Task<bool>::FromResult(false);
            case Connection::Never:
                break;
        }
        // The source stays in pending_ and nothing here completes it, so the task is still open
        // when the platform goes away.
        return pending_.emplace_back().Task();
    }
    Host::Task<InstallReferrer> GetInstallReferrer() override { return base_.GetInstallReferrer(); }
    Host::Task<AuthorizationStatus> RequestTrackingAuthorization() override {
        return base_.RequestTrackingAuthorization();
    }

    Connection connection = Connection::Online;
    int32_t viewWidth = 1080;
    int32_t viewHeight = 1920;
    std::vector<std::pair<std::string, float>> tests;

private:
    Internal::PlatformImplEditor base_;
    std::deque<Host::TaskCompletionSource<bool>> pending_;
};

/// The engine's random numbers, scripted: Range(int, int) gives the queued values in turn (taken
/// into the range), then the lower bound.
class ScriptedRandom final : public Host::Random {
public:
    ScriptedRandom() : Host::Random(1) {}
    // Range(2, 5) with 9 queued gives 4, with 0 queued gives 2, and with nothing queued gives 2.
    // For an empty range such as Range(3, 3) the inner max keeps the upper bound at 3, because
    // std::clamp requires bounds in order.
    int Range(int minInclusive, int maxExclusive) override {
        ++draws;
        if (queue.empty()) return minInclusive;
        const int value = queue.front();
        queue.pop_front();
        return std::clamp(value, minInclusive, std::max(minInclusive, maxExclusive - 1));
    }
    std::deque<int> queue;
    // Counts calls to the integer Range, including those that find the queue empty.
    int draws = 0;
};

/// Records the ad events it is given.
class RecordingAnalytics final : public IAnalyticsManager {
public:
    struct Event {
        AdFormat format;
        AdResult result;
        // Lets a test compare a whole list of events with an expected one.
        bool operator==(const Event&) const = default;
    };

    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void Destroy() override {}
    void PushScreen(const std::string&) override {}
    void PopScreen() override {}
    void PopAllScreens() override {}
    void LogEvent(const std::string& name) override { names.push_back(name); }
    // Names from both overloads land in one list in call order. An event that is an AdEvent is
    // also stored with its format and result, and for other types the cast gives null and events
    // stays as it was.
    void LogEvent(const IAnalyticsEvent& analyticsEvent) override {
        names.push_back(analyticsEvent.EventName());
        if (auto ad = dynamic_cast<const AdEvent*>(&analyticsEvent))
            events.push_back({ad->Format, ad->Result});
    }

    std::vector<std::string> names;
    std::vector<Event> events;
};

/// How a fake's operation ends: at once with a value, after a pause, when the test says so, by
/// throwing when called, or with a failed task.
enum class Ends { AtOnce, After, Pending, Throws, Faults };

/// The loading part of the fakes: counts loads and ends each as scripted.
class FakeLoads {
public:
    // These fields must be set before the load they are meant for, because DoLoad reads them when
    // it is called. The counters loadedReads and destroys are raised by the derived fakes.
    Ends loadEnds = Ends::AtOnce;
    bool loadResult = true;
    float loadSeconds = 0;
    int loads = 0;
    bool loaded = false;
    int loadedReads = 0;
    int destroys = 0;

    /// Ends the pending load(s) with `result`; a successful one leaves the ad loaded.
    void FinishLoads(bool result) {
        // The state changes before the tasks complete, since code waiting on a load may run inside
        // TrySetResult and ask IsLoaded at once.
        loaded = result;
        // The list is moved out first. A waiter that starts another pending load then adds to the
        // emptied member, not to the vector being looped over, and that new load stays pending.
        auto sources = std::move(pendingLoads_);
        pendingLoads_.clear();
        for (auto& s : sources) s.TrySetResult(result);
    }

protected:
    // Only an ending with a result touches loaded: AtOnce sets it here, After sets it when the
    // delay is over, and Pending leaves it to FinishLoads. Throws and Faults keep the earlier
    // value.
    Host::Task<bool> DoLoad() {
        ++loads;
        switch (loadEnds) {
            case Ends::AtOnce:
                loaded = loadResult;
                return Host::Task<bool>::FromResult(loadResult);
            case Ends::After:
                return LoadLater(this, loadSeconds, loadResult);
            case Ends::Pending:
                return pendingLoads_.emplace_back().Task();
            case Ends::Throws:
                // This leaves the call itself, so the caller gets no task. Faults instead returns
                // a task that already carries the exception, which exercises a different path in
                // the caller.
                throw std::runtime_error("load blew up");
            case Ends::Faults:
                return Failing<bool>();
        }
        return {};
    }

    template <typename T>
    static Host::Task<T> Failing() {
        Host::TaskCompletionSource<T> source;
        source.SetException(std::make_exception_ptr(std::runtime_error("task blew up")));
        return source.Task();
    }

private:
    // The seconds and the result are copied into the coroutine, so changing the script later does
    // not alter a load under way. The fake is held by plain pointer and must outlive the delay.
    static Host::Task<bool> LoadLater(FakeLoads* self, float seconds, bool result) {
        co_await Host::Delay(seconds, true);
        self->loaded = result;
        co_return result;
    }

    std::vector<Host::TaskCompletionSource<bool>> pendingLoads_;
};

/// A network's full-screen ad as the decorators see it.
class FakeFullScreenAd final : public AdObservers, public virtual IFullScreenAd, public FakeLoads {
public:
    Ends showEnds = Ends::AtOnce;
    AdResult showResult = AdResult::Completed;
    float showSeconds = 0;
    int shows = 0;

    void Destroy() override { ++destroys; }
    bool IsLoaded() override {
        ++loadedReads;
        return loaded;
    }
    Host::Task<bool> Load() override { return DoLoad(); }
    Host::Task<AdResult> Show() override {
        ++shows;
        // Showing uses up the ad as soon as it is called, whatever the outcome, even when the call
        // throws. Another show of a loaded ad needs a new load.
        loaded = false;
        switch (showEnds) {
            case Ends::AtOnce:
                return Host::Task<AdResult>::FromResult(showResult);
            case Ends::After:
                return ShowLater(showSeconds, showResult);
            case Ends::Pending:
                return pendingShows_.emplace_back().Task();
            case Ends::Throws:
                throw std::runtime_error("show blew up");
            case Ends::Faults:
                return Failing<AdResult>();
        }
        return {};
    }

    // Moves the sources out before completing them for the same reason as FinishLoads, so a show
    // started by a waiter stays pending. The loaded flag is left alone.
    void FinishShows(AdResult result) {
        auto sources = std::move(pendingShows_);
        pendingShows_.clear();
        for (auto& s : sources) s.TrySetResult(result);
    }
    // Load and Show dispatch nothing themselves, so observers hear just what a test sends through
    // these methods.
    void EmitLoaded() { DispatchLoaded(); }
    void EmitLoadResult(const AdLoadResult& result) { DispatchLoadResult(result); }
    void EmitClicked() { DispatchClicked(); }

private:
    // Works on copied values and does not touch the ad, so it needs no living fake when the delay
    // ends.
    static Host::Task<AdResult> ShowLater(float seconds, AdResult result) {
        co_await Host::Delay(seconds, true);
        co_return result;
    }

    std::vector<Host::TaskCompletionSource<AdResult>> pendingShows_;
};

/// A banner that stores what it is given and records every visibility it was set to.
class FakeBannerAd final : public AdObservers, public virtual IBannerAd, public FakeLoads {
public:
    void Destroy() override { ++destroys; }
    bool IsLoaded() override {
        ++loadedReads;
        return loaded;
    }
    Host::Task<bool> Load() override { return DoLoad(); }
    bool IsVisible() override { return visible; }
    // Repeated values are recorded as well, so a redundant call shows up in visibility although
    // visible does not change.
    void SetVisible(bool v) override {
        visible = v;
        visibility.push_back(v);
    }
    Host::Vector2 Anchor() override { return anchor; }
    void SetAnchor(Host::Vector2 a) override {
        anchor = a;
        ++anchorSets;
    }
    Host::Vector2 Position() override { return position; }
    void SetPosition(Host::Vector2 p) override {
        position = p;
        ++positionSets;
    }
    Host::Vector2 Size() override { return size; }
    void SetSize(Host::Vector2 s) override {
        size = s;
        ++sizeSets;
    }

    void EmitLoaded() { DispatchLoaded(); }
    void EmitClicked() { DispatchClicked(); }

    bool visible = false;
    std::vector<bool> visibility;
    Host::Vector2 anchor, position, size;
    // Counting the sets tells a value that was written again from one that was left alone.
    int anchorSets = 0, positionSets = 0, sizeSets = 0;
};

/// A native proxy's show: the show goes through a displayer and ends only when someone resolves
/// it, as the native close does.
class FakeProxyAd final : public AdObservers, public virtual IFullScreenAd {
public:
    explicit FakeProxyAd(std::shared_ptr<IAsyncHelper<AdResult>> displayer)
        : displayer_(std::move(displayer)) {}

    void Destroy() override {}
    bool IsLoaded() override { return loaded; }
    Host::Task<bool> Load() override { return Host::Task<bool>::FromResult(loaded); }
    Host::Task<AdResult> Show() override {
        // Both callbacks capture this, so the proxy must live until the displayer has made its
        // last call to them.
        return displayer_->Process([this] { ++started; }, [this](AdResult r) { finalized.push_back(r); });
    }

    bool loaded = true;
    int started = 0;
    std::vector<AdResult> finalized;

private:
    std::shared_ptr<IAsyncHelper<AdResult>> displayer_;
};

/// One headless runtime per test with a fake platform and scripted random numbers; the log's
/// console is quiet. Time moves only when the test steps it.
class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        Host::Log::SetConsoleEnabled(false);
        auto platform = std::make_unique<FakePlatform>();
        // The raw pointer is taken before ownership moves to Platform. It stays usable until the
        // destructor clears the implementation, or until a test installs another one.
        platform_ = platform.get();
        Platform::SetImpl(std::move(platform));
        random_ = std::make_shared<ScriptedRandom>();
        // SetDefault hands back the source it replaces, which the destructor needs to restore it
        // for later tests.
        previousRandom_ = Host::Random::SetDefault(random_);
    }
    ~AdsFixture() override {
        Platform::SetImpl(nullptr);
        Host::Random::SetDefault(previousRandom_);
        Host::Log::SetConsoleEnabled(true);
    }

    /// Unscaled seconds since the runtime started.
    static double Now() { return Host::Time::UnscaledTime(); }

    /// Steps frames of `step` seconds for `seconds`.
    void Run(double seconds, float step = 0.01f) {
        // Rounding matters because a float step is rarely exact: 0.3 / 0.1f is slightly below 3
        // and would be cut to 2 frames. A span under half a step runs no frame.
        const int frames = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i) driver_.Step(step);
    }

    /// Steps frames of `step` until `done` holds, at most `limit` seconds; whether it came to hold.
    bool RunUntil(const std::function<bool()>& done, double limit, float step = 0.01f) {
        const int frames = static_cast<int>(std::lround(limit / step));
        // The condition is tested before each step, so one that already holds costs no time. The
        // check after the loop catches one that comes true in the last frame.
        for (int i = 0; i < frames && !done(); ++i) driver_.Step(step);
        return done();
    }

    Host::HeadlessDriver driver_{0.01f};
    FakePlatform* platform_;
    std::shared_ptr<ScriptedRandom> random_;
    std::shared_ptr<Host::Random> previousRandom_;
};

// An empty optional means the task is still running, which keeps that apart from a finished task
// whose value is false or Failed.
template <typename T>
std::optional<T> ResultOf(const Host::Task<T>& task) {
    if (!task.IsCompleted()) return std::nullopt;
    return task.Result();
}

inline const char* Name(AdResult result) {
    switch (result) {
        case AdResult::Failed:
            return "Failed";
        case AdResult::Canceled:
            return "Canceled";
        case AdResult::Completed:
            return "Completed";
        case AdResult::NotInitialized:
            return "NotInitialized";
        case AdResult::NotConfigured:
            return "NotConfigured";
        case AdResult::Capped:
            return "Capped";
        case AdResult::NoInternet:
            return "NoInternet";
        case AdResult::NotLoaded:
            return "NotLoaded";
    }
    // Reached for a value outside the listed ones, so a failure message still has some text.
    return "?";
}

}  // namespace Plexo::Testing

namespace Plexo {
// GoogleTest finds PrintTo through the argument's namespace, so it has to be declared here and not
// in Testing.
inline void PrintTo(AdResult result, std::ostream* os) {
    *os << Testing::Name(result);
}
}  // namespace Plexo
