/*
 * Answers the framework's static calls on a desktop by routing them to one shared Half object.
 * Four thin class objects unpack arguments and forward to it; Half looks up a handler by tag, runs
 * synchronous ones on the calling thread and asynchronous ones on a worker, and sends answers back
 * through the stored bridge callback. Plug-ins are made by name from a process-wide registry that
 * outlives a half. Install starts the half before registering its classes, and Uninstall removes
 * the classes before stopping it, so a class found in the table has running threads behind it.
 */
#include "host/native/DesktopNativeHalf.h"

#include <map>
#include <mutex>
#include <set>

#include <fmt/format.h>

#include "host/core/Log.h"
#include "host/render/Screen.h"
#include "host/json/Json.h"
#include "host/native/AttributionPlugins.h"
#include "host/native/DeviceId.h"
#include "host/native/DevicePlatform.h"
#include "host/native/Interop.h"
#include "host/native/NativeThreads.h"
#include "host/native/SimulatedAds.h"

namespace Host::Native {
namespace {

constexpr const char* kBridgeClass = "com.plexo.internal.CorvaneMessageBridge";
constexpr const char* kThreadClass = "com.plexo.internal.CorvaneThread";
constexpr const char* kPluginManagerClass = "com.plexo.internal.CorvanePluginManager";
constexpr const char* kPlayerClass = "com.ironvale.host.Player";
// Once the journal is full, later entries are dropped and the first 1024 are kept, which preserves
// the start-up sequence.
constexpr size_t kJournalCapacity = 1024;

// ---- Process-wide settings that outlive one installed half -------------------------------------

struct Registry {
    std::mutex mutex;
    std::map<std::string, NativePluginFactory, std::less<>> plugins{
        {"AdColony", MakeAdColonyPlugin},
        {"Adjust", MakeAdjustPlugin},
        {"AppsFlyer", MakeAppsFlyerPlugin},
        {"AdMob", MakeAdMobPlugin},
        {"FacebookAds", MakeFacebookAdsPlugin},
        {"IronSource", MakeIronSourcePlugin},
        {"UnityAds", MakeUnityAdsPlugin},
    };
    std::function<DisplayInfo()> display;
};

Registry& Settings() {
    static Registry* registry = new Registry();  // read by worker threads until they are joined
    return *registry;
}

// Returns a copy, so the factory runs after the registry lock is released and may itself call
// RegisterPlugin. An unknown name gives an empty function, which AddPlugin tests for.
NativePluginFactory FindPluginFactory(std::string_view name) {
    Registry& r = Settings();
    std::lock_guard lock(r.mutex);
    auto it = r.plugins.find(name);
    return it == r.plugins.end() ? NativePluginFactory() : it->second;
}

// ---- One installed half -----------------------------------------------------------------------

class Half final : public NativeHost, public std::enable_shared_from_this<Half> {
public:
    explicit Half(DesktopNativeHalf::Options options) : options_(std::move(options)) {}

    void Start() {
        looper_.Start("native-ui");
        // A count of zero or less would leave asynchronous requests with nobody to run them, so at
        // least one worker is asked for.
        workers_.Start(options_.workerThreads > 0 ? options_.workerThreads : 1);
        platform_ = std::make_unique<DevicePlatform>(DevicePlatform::Identity{
            options_.applicationId, options_.applicationName, options_.versionName, options_.installReferrer,
            options_.connectionPort});
        // Registers the device tags first, so a plug-in added later under the same tag takes it
        // over through insert_or_assign.
        platform_->Attach(*this);
        activity_ = std::make_shared<PlainNativeObject>("com.ironvale.host.DesktopActivity");
    }

    // Takes the half down in order: handlers are unregistered first, then the threads are stopped,
    // and the callbacks are cleared last because work still running on a worker may call Send
    // until then. No lock is held while stopping, since that work may need mutex_.
    void Stop() {
        // Declared outside the block so the plug-in objects live until Stop returns, after the
        // workers have stopped; a handler still running may refer to its plug-in.
        std::map<std::string, std::unique_ptr<NativePlugin>, std::less<>> plugins;
        {
            std::lock_guard lock(mutex_);
            plugins = std::move(plugins_);
            plugins_.clear();
        }
        for (auto& [name, plugin] : plugins) plugin->Detach(*this);
        if (platform_) platform_->Detach(*this);
        workers_.Stop();
        looper_.Stop();
        std::lock_guard lock(mutex_);
        stopped_ = true;
        bridgeCallback_.reset();
        threadCallback_.reset();
        handlers_.clear();
    }

    // NativeHost --------------------------------------------------------------------------------

    void RegisterCall(std::string tag, CallHandler handler) override {
        std::lock_guard lock(mutex_);
        // The last registration of a tag wins and replaces the whole Handler, so a tag is either
        // synchronous or asynchronous, not both.
        handlers_.insert_or_assign(std::move(tag), Handler{std::move(handler), {}});
    }

    void RegisterAsyncCall(std::string tag, AsyncHandler handler) override {
        std::lock_guard lock(mutex_);
        handlers_.insert_or_assign(std::move(tag), Handler{{}, std::move(handler)});
    }

    void Unregister(std::string_view tag) override {
        Handler dropped;  // released after the lock
        std::lock_guard lock(mutex_);
        auto it = handlers_.find(tag);
        if (it == handlers_.end()) return;
        dropped = std::move(it->second);
        handlers_.erase(it);
    }

    // Delivers an event or an answer on whichever thread calls it. The callback is copied under
    // the lock and invoked outside it, so callCpp may call into the bridge again. Exceptions from
    // the callback end here and are logged, so they do not unwind into the sender.
    void Send(const std::string& tag, const std::string& message) override {
        ObjectRef callback;
        {
            std::lock_guard lock(mutex_);
            callback = bridgeCallback_;
        }
        if (!callback) {
            Log::Warningf("[native] event '{}' dropped: the bridge has no callback yet", tag);
            return;
        }
        try {
            callback->Invoke("callCpp", {tag, message});
        } catch (...) {
            Log::Errorf("[native] callCpp('{}') failed: {}", tag, Log::Describe(std::current_exception()));
        }
    }

    void Post(std::function<void()> work, double delaySeconds) override {
        // Zero, negative and NaN delays fail the comparison and become 0, which makes the work due
        // at once.
        const auto delay = std::chrono::duration_cast<LooperThread::Clock::duration>(
            std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0));
        looper_.Post(std::move(work), delay);
    }

    void RunInBackground(std::function<void()> work) override {
        if (!workers_.Submit(std::move(work))) Log::Warning("[native] background work dropped: the half is stopping");
    }

    std::string DeviceId() override { return deviceIds_.Get(); }

    // CorvaneMessageBridge ----------------------------------------------------------------------

    void BridgeInitialize(ObjectRef callback) {
        std::lock_guard lock(mutex_);
        bridgeCallback_ = std::move(callback);
        JournalLocked("bridge.initialize");
    }

    // Copies the handler under the lock and runs it outside, so it may register or unregister
    // tags, its own included. A synchronous handler gets the raw message and its result is the
    // return value. For an asynchronous one the return value is empty and the answer comes later:
    // {"callback_tag":"T","message":"M"} hands "M" to the handler, and reply("ok") becomes
    // callCpp("T", "ok").
    std::string BridgeCall(const std::string& tag, const std::string& message) {
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            auto it = handlers_.find(tag);
            if (it != handlers_.end()) handler = it->second;
        }
        if (handler.call) return handler.call(message);

        // An asynchronous request carries its callback tag in an envelope.
        std::string callbackTag, inner, error;
        // Read before the handler check, since even a tag without a handler needs its callback tag
        // to end the caller's wait.
        const bool envelope = ReadEnvelope(message, callbackTag, inner, error);
        if (!handler.async) {
            WarnOnce(tag, fmt::format("[native] no native handler for '{}'; answered with the empty text", tag));
            if (envelope) Reply(callbackTag, {});  // nobody would answer: end the wait instead
            return {};
        }
        if (!envelope) {
            Log::Warningf("[native] '{}': malformed asynchronous request ({}); dropped", tag, error);
            return {};
        }
        // A handler may keep its reply beyond the half's life. The weak pointer turns a late
        // answer into a no-op, where a shared one would keep the half alive.
        std::weak_ptr<Half> weak = weak_from_this();
        auto reply = [weak, callbackTag](std::string answer) {
            if (auto self = weak.lock()) self->Send(callbackTag, answer);
        };
        // Captures the handler by value, so unregistering the tag before the worker runs does not
        // pull it away.
        RunInBackground([handler = handler.async, inner = std::move(inner), reply]() { handler(inner, reply); });
        return {};
    }

    // CorvaneThread -----------------------------------------------------------------------------

    void ThreadInitialize(ObjectRef callback) {
        std::lock_guard lock(mutex_);
        threadCallback_ = std::move(callback);
        JournalLocked("thread.initialize");
    }

    bool IsUiThread() const { return looper_.IsCurrent(); }

    bool RunOnUiThread() {
        looper_.Post([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->CallThread("runOnMainThreadCallback", {});
        });
        return true;
    }

    void RunOnUiThreadDelayed(int key, float delay) {
        Post([weak = weak_from_this(), key] {
            if (auto self = weak.lock()) self->CallThread("runOnMainThreadDelayedCallback", {key});
        }, delay);
    }

    // CorvanePluginManager ----------------------------------------------------------------------

    void SetActivity(ObjectRef activity) {
        std::lock_guard lock(mutex_);
        activity_ = std::move(activity);
        JournalLocked("setActivity");
    }

    ObjectRef Activity() const {
        std::lock_guard lock(mutex_);
        return activity_;
    }

    void Journal(std::string entry) {
        std::lock_guard lock(mutex_);
        JournalLocked(std::move(entry));
    }

    std::vector<std::string> JournalCopy() const {
        std::lock_guard lock(mutex_);
        return journal_;
    }

    // Attaches the new plug-in before storing it and without mutex_, because registering tags
    // takes that lock. The request is journaled first, so a name with no factory still shows up in
    // the journal.
    void AddPlugin(const std::string& name) {
        Journal("addPlugin " + name);
        NativePluginFactory factory = FindPluginFactory(name);
        if (!factory) {
            WarnOnce("plugin:" + name, fmt::format("[native] no desktop plug-in named '{}'; its tags go unanswered", name));
            return;
        }
        std::unique_ptr<NativePlugin> plugin = factory();
        plugin->Attach(*this);
        // Declared before the lock, so it is destroyed after the lock is released: locals go in
        // reverse order. The old plug-in's destructor then runs without mutex_ held.
        std::unique_ptr<NativePlugin> replaced;
        std::lock_guard lock(mutex_);
        replaced = std::exchange(plugins_[name], std::move(plugin));
        // A replaced plug-in's tags were just re-registered by its successor; it keeps no others.
    }

    // Moves the plug-in out under the lock, then detaches it unlocked so it can unregister its
    // tags. It is destroyed on return; a name that was not added is ignored apart from the journal
    // entry.
    void RemovePlugin(const std::string& name) {
        Journal("removePlugin " + name);
        std::unique_ptr<NativePlugin> plugin;
        {
            std::lock_guard lock(mutex_);
            auto it = plugins_.find(name);
            if (it == plugins_.end()) return;
            plugin = std::move(it->second);
            plugins_.erase(it);
        }
        plugin->Detach(*this);
    }

private:
    struct Handler {
        CallHandler call;
        AsyncHandler async;
    };

    // Fills callbackTag and message only on success; on failure error says why. Both fields must
    // be strings, so a numeric callback_tag is refused rather than converted.
    static bool ReadEnvelope(const std::string& text, std::string& callbackTag, std::string& message,
                             std::string& error) {
        const auto json = Json::TryParse(text, &error);
        if (!json) return false;
        if (!json->is_object()) {
            error = "not a JSON object";
            return false;
        }
        const auto tag = json->find("callback_tag");
        const auto inner = json->find("message");
        if (tag == json->end() || !tag->is_string() || inner == json->end() || !inner->is_string()) {
            error = "callback_tag and message must be strings";
            return false;
        }
        callbackTag = tag->get<std::string>();
        message = inner->get<std::string>();
        return true;
    }

    // Sends from a worker, as asynchronous handlers do, so callCpp is not entered on the caller's
    // own stack, inside BridgeCall.
    void Reply(const std::string& callbackTag, const std::string& answer) {
        RunInBackground([weak = weak_from_this(), callbackTag, answer] {
            if (auto self = weak.lock()) self->Send(callbackTag, answer);
        });
    }

    void CallThread(const char* method, Args args) {
        ObjectRef callback;
        {
            std::lock_guard lock(mutex_);
            callback = threadCallback_;
        }
        if (!callback) {
            Log::Warningf("[native] {} dropped: the thread class has no callback", method);
            return;
        }
        callback->Invoke(method, args);
    }

    void WarnOnce(const std::string& key, const std::string& line) {
        {
            std::lock_guard lock(mutex_);
            // insert tells whether the key is new, so the check and the marking are one step under
            // the lock and two threads cannot both log it.
            if (!warned_.insert(key).second) return;
        }
        Log::Warning(line);
    }

    // The caller must hold mutex_; locking it again here would deadlock. Entries that arrive after
    // Stop are ignored.
    void JournalLocked(std::string entry) {
        if (stopped_) return;
        if (journal_.size() < kJournalCapacity) journal_.push_back(std::move(entry));
    }

    const DesktopNativeHalf::Options options_;

    // Guarded by mutex_.
    mutable std::mutex mutex_;
    std::map<std::string, Handler, std::less<>> handlers_;
    std::map<std::string, std::unique_ptr<NativePlugin>, std::less<>> plugins_;
    // Holds bridge tags and "plugin:" names together; the prefix keeps a plug-in's warning from
    // silencing a tag of the same name.
    std::set<std::string> warned_;
    std::vector<std::string> journal_;
    ObjectRef bridgeCallback_;
    ObjectRef threadCallback_;
    ObjectRef activity_;
    bool stopped_ = false;

    // Threads and stores; thread-safe on their own.
    LooperThread looper_;
    WorkerPool workers_;
    DeviceIdStore deviceIds_;
    std::unique_ptr<DevicePlatform> platform_;
};

// ---- The classes the framework finds ----------------------------------------------------------

class BridgeClass final : public NativeClass {
public:
    explicit BridgeClass(std::shared_ptr<Half> half) : half_(std::move(half)) {}
    Value CallStatic(std::string_view method, const Args& args) override {
        if (method == "initialize") {
            half_->BridgeInitialize(ArgObject(args, 0, method));
            return {};
        }
        if (method == "call") return half_->BridgeCall(ArgString(args, 0, method), ArgString(args, 1, method));
        throw NativeException(fmt::format("{} has no method {}", kBridgeClass, method));
    }

private:
    std::shared_ptr<Half> half_;
};

class ThreadClass final : public NativeClass {
public:
    explicit ThreadClass(std::shared_ptr<Half> half) : half_(std::move(half)) {}
    Value CallStatic(std::string_view method, const Args& args) override {
        if (method == "initialize") {
            half_->ThreadInitialize(ArgObject(args, 0, method));
            return {};
        }
        if (method == "isMainThread") return half_->IsUiThread();
        if (method == "runOnMainThread") return half_->RunOnUiThread();
        if (method == "runOnMainThreadDelayed") {
            half_->RunOnUiThreadDelayed(ArgInt(args, 0, method), ArgFloat(args, 1, method));
            return {};
        }
        throw NativeException(fmt::format("{} has no method {}", kThreadClass, method));
    }

private:
    std::shared_ptr<Half> half_;
};

class PluginManagerClass final : public NativeClass {
public:
    explicit PluginManagerClass(std::shared_ptr<Half> half) : half_(std::move(half)) {}
    Value CallStatic(std::string_view method, const Args& args) override {
        if (method == "setActivity") {
            half_->SetActivity(ArgObject(args, 0, method));
            return {};
        }
        if (method == "initializePlugins") {
            // This call and setLogLevel change no setting here; they are only recorded in the
            // journal.
            half_->Journal("initializePlugins " + ArgString(args, 0, method));
            return {};
        }
        if (method == "setLogLevel") {
            half_->Journal(fmt::format("setLogLevel {}", ArgInt(args, 0, method)));
            return {};
        }
        if (method == "getActivity") return half_->Activity();
        if (method == "addPlugin") {
            half_->AddPlugin(ArgString(args, 0, method));
            return {};
        }
        if (method == "removePlugin") {
            half_->RemovePlugin(ArgString(args, 0, method));
            return {};
        }
        throw NativeException(fmt::format("{} has no method {}", kPluginManagerClass, method));
    }

private:
    std::shared_ptr<Half> half_;
};

class PlayerClass final : public NativeClass {
public:
    explicit PlayerClass(std::shared_ptr<Half> half) : half_(std::move(half)) {}
    Value CallStatic(std::string_view method, const Args&) override {
        throw NativeException(fmt::format("{} has no method {}", kPlayerClass, method));
    }
    Value GetStaticField(std::string_view field) override {
        if (field == "currentActivity") return half_->Activity();
        return NativeClass::GetStaticField(field);
    }

private:
    std::shared_ptr<Half> half_;
};

// Allocated once and never freed, like the pointer in Installed, so neither is destroyed at exit
// while a thread may still use it.
std::mutex& InstallMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::shared_ptr<Half>& Installed() {
    static std::shared_ptr<Half>* half = new std::shared_ptr<Half>();
    return *half;
}

}  // namespace

// Replaces a running half by uninstalling it first, as both would claim the same class names. The
// new one is published last, so IsInstalled stays false until its classes are registered.
void DesktopNativeHalf::Install(Options options) {
    Uninstall();
    auto half = std::make_shared<Half>(std::move(options));
    half->Start();
    Interop::RegisterClass(kBridgeClass, std::make_shared<BridgeClass>(half));
    Interop::RegisterClass(kThreadClass, std::make_shared<ThreadClass>(half));
    Interop::RegisterClass(kPluginManagerClass, std::make_shared<PluginManagerClass>(half));
    Interop::RegisterClass(kPlayerClass, std::make_shared<PlayerClass>(half));
    std::lock_guard lock(InstallMutex());
    Installed() = std::move(half);
}

// Taking the pointer out under the lock lets one caller do the teardown and makes a second call
// return at once. Stop runs unlocked, so a thread it waits for can still call Journal or
// IsInstalled.
void DesktopNativeHalf::Uninstall() {
    std::shared_ptr<Half> half;
    {
        std::lock_guard lock(InstallMutex());
        half = std::move(Installed());
        Installed().reset();
    }
    if (!half) return;
    for (const char* name : {kBridgeClass, kThreadClass, kPluginManagerClass, kPlayerClass})
        Interop::UnregisterClass(name);
    half->Stop();
}

bool DesktopNativeHalf::IsInstalled() {
    std::lock_guard lock(InstallMutex());
    return Installed() != nullptr;
}

void DesktopNativeHalf::RegisterPlugin(std::string name, NativePluginFactory factory) {
    Registry& r = Settings();
    std::lock_guard lock(r.mutex);
    r.plugins.insert_or_assign(std::move(name), std::move(factory));
}

void DesktopNativeHalf::SetDisplaySource(std::function<DisplayInfo()> source) {
    Registry& r = Settings();
    std::lock_guard lock(r.mutex);
    r.display = std::move(source);
}

DisplayInfo DesktopNativeHalf::Display() {
    std::function<DisplayInfo()> source;
    {
        Registry& r = Settings();
        std::lock_guard lock(r.mutex);
        source = r.display;
    }
    return source ? source() : ScreenDisplay();
}

DisplayInfo DesktopNativeHalf::ScreenDisplay() {
    using Host::Render::Screen;
    // A dpi of 192 gives a density of 2; a dpi of zero or less gives 1 instead of a useless scale.
    DisplayInfo d;
    d.width = static_cast<int>(Screen::width());
    d.height = static_cast<int>(Screen::height());
    // A desktop's 96 dots per inch is the density of 1 the framework's layouts are made for.
    d.density = Screen::dpi() > 0 ? Screen::dpi() / 96.0f : 1.0f;
    const Rect safe = Screen::safeArea();
    // The safe area's y counts from the bottom edge, so it is the bottom inset. With a 1280 x 720
    // screen and a safe area at (40, 20) of 1200 x 680, left and right are 40, top and bottom 20.
    d.insetLeft = static_cast<int>(safe.x);
    d.insetBottom = static_cast<int>(safe.y);
    d.insetRight = static_cast<int>(Screen::width() - safe.x - safe.width);
    d.insetTop = static_cast<int>(Screen::height() - safe.y - safe.height);
    return d;
}

std::vector<std::string> DesktopNativeHalf::Journal() {
    std::shared_ptr<Half> half;
    {
        std::lock_guard lock(InstallMutex());
        half = Installed();
    }
    return half ? half->JournalCopy() : std::vector<std::string>{};
}

}  // namespace Host::Native
