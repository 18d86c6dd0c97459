/*
 * Registers plug-in types, creates each on demand and keeps it cached until its destroyer runs,
 * mirroring additions and removals to a native manager class. Registration fills a table that
 * survives start-up; InitializePlugins then resets the cache and builds the logger and bridge
 * which CreatePlugin hands to the factories. It must therefore run before plug-ins are created, or
 * the factories receive null for both. Everything shared sits in one unlocked state object.
 */
#include "Runtime/Services/PluginManager.h"

#include "Runtime/Services/Platform.h"
#include "Runtime/Services/Thread.h"
#include "Runtime/Services/TypeName.h"
#include "host/core/Log.h"
#include "host/native/DesktopNativeHalf.h"

namespace Plexo {
namespace Internal {

constexpr const char* kPluginManagerClass = "com.plexo.internal.CorvanePluginManager";
namespace {

constexpr const char* kPlayerClass = "com.ironvale.host.Player";

}  // namespace

// The class is looked up once, here, so the object stays tied to whatever native half was
// installed at construction.
PluginManagerImplNative::PluginManagerImplNative()
    : _clazz(Host::Native::Interop::FindClass(kPluginManagerClass)) {}

void PluginManagerImplNative::InitializePlugins(const std::string& version) {
    Host::Native::ObjectRef activity = Host::Native::AsObject(
        Host::Native::Interop::FindClass(kPlayerClass)->GetStaticField("currentActivity"), "Player.currentActivity");
    _clazz->CallStatic("setActivity", {activity});
    _clazz->CallStatic("initializePlugins", {version});
}

void PluginManagerImplNative::SetLogLevel(LogLevel level) {
    // The level crosses as its number, so the values of LogLevel are a contract with the native
    // class.
    _clazz->CallStatic("setLogLevel", {static_cast<int32_t>(level)});
}

Host::Native::ObjectRef PluginManagerImplNative::GetActivity() {
    return Host::Native::AsObject(_clazz->CallStatic("getActivity", {}), "CorvanePluginManager.getActivity");
}

void PluginManagerImplNative::SetActivity(Host::Native::ObjectRef activity) {
    _clazz->CallStatic("setActivity", {std::move(activity)});
}

void PluginManagerImplNative::AddPlugin(const std::string& name) { _clazz->CallStatic("addPlugin", {name}); }

void PluginManagerImplNative::RemovePlugin(const std::string& name) { _clazz->CallStatic("removePlugin", {name}); }

}  // namespace Internal

namespace {

struct Row {
    std::string name;
    PluginManager::Factory device;
    PluginManager::Factory editor;
};

struct ManagerState {
    std::map<std::type_index, Row> pluginInfo;
    std::shared_ptr<Internal::IPluginManagerImpl> impl;
    std::map<std::type_index, std::shared_ptr<IPlugin>> plugins;
    std::shared_ptr<Logger> logger;
    std::shared_ptr<IMessageBridge> bridge;
    // Bumped by every start-up, so a destroyer of a plug-in from an earlier one does nothing.
    int generation = 0;
};

// The state is never deleted, so code running during program exit can still reach it.
ManagerState& State() {
    static ManagerState* state = new ManagerState();  // rows are added from static initialisers
    return *state;
}

// Makes the native side on demand, so SetLogLevel or SetActivity also work before start-up,
// provided the native class can be found.
Internal::IPluginManagerImpl& Impl() {
    ManagerState& s = State();
    if (!s.impl) s.impl = std::make_shared<Internal::PluginManagerImplNative>();
    return *s.impl;
}

}  // namespace

void PluginManager::InitializePlugins() {
    ManagerState& s = State();
    // The native half is loaded with the framework, as its library would be: the desktop one
    // unless another (a test's) is already there.
    if (!Host::Native::Interop::HasClass(Internal::kPluginManagerClass)) Host::Native::DesktopNativeHalf::Install();
    // Raised before the cache is cleared: if dropping a plug-in runs its destroyer, that call sees
    // an outdated generation and leaves the map alone while it is being emptied. No removePlugin
    // is sent for the dropped ones.
    ++s.generation;
    s.plugins.clear();
    s.logger = std::make_shared<Logger>("Plexo");
    // A fresh native side, so a native half installed since the last start-up is the one woken.
    if (!s.impl || dynamic_cast<Internal::PluginManagerImplNative*>(s.impl.get()))
        s.impl = std::make_shared<Internal::PluginManagerImplNative>();
    Impl().InitializePlugins(kFrameworkVersion);
    s.bridge = std::make_shared<Internal::MessageBridge>();
    Thread::Initialize();
    // Platform shares the bridge that plug-ins and GetBridge receive.
    Platform::Initialize(s.bridge);
}

std::shared_ptr<IPlugin> PluginManager::CreatePlugin(const std::type_info& info) {
    const std::type_index type(info);
    ManagerState& s = State();
    if (auto it = s.plugins.find(type); it != s.plugins.end()) return it->second;
    auto row = s.pluginInfo.find(type);
    if (row == s.pluginInfo.end())
        throw std::out_of_range("The plug-in table has no row for " + Internal::SimpleTypeName(info));
    // Copied because the destroyer keeps the name and a later registration may replace the row.
    const std::string name = row->second.name;
    Impl().AddPlugin(name);

    // Each plug-in's destroyer acts once, and only on the entry that still holds that plug-in, so a
    // stale plug-in destroyed late neither removes its successor nor tells the native half twice.
    auto self = std::make_shared<std::weak_ptr<IPlugin>>();
    // The flag and the weak pointer live in shared boxes because copying a std::function copies
    // its captures; this way all copies of one destroyer agree. The pointer is filled in after the
    // factory returns, and is weak so that a plug-in holding its destroyer does not keep itself
    // alive.
    auto done = std::make_shared<bool>(false);
    const int generation = s.generation;
    Destroyer destroyer = [type, name, self, done, generation] {
        if (*done) return;
        *done = true;
        ManagerState& state = State();
        if (state.generation != generation) return;
        Impl().RemovePlugin(name);
        // Erasing comes last: it may free the plug-in and, with it, the destroyer now running, so
        // no capture may be read afterwards.
        auto it = state.plugins.find(type);
        if (it != state.plugins.end() && it->second == self->lock()) state.plugins.erase(it);
    };
    std::shared_ptr<IPlugin> plugin = row->second.device(s.bridge, s.logger, destroyer);
    if (!plugin) throw std::logic_error("The plug-in factory of " + name + " made nothing");
    *self = plugin;
    // The cache holds a strong reference, so a plug-in stays alive even when callers drop theirs.
    s.plugins[type] = plugin;
    return plugin;
}

// Registering a type again replaces its row, but an already cached plug-in stays in use.
void PluginManager::AddRow(std::type_index type, std::string name, Factory device, Factory editor) {
    State().pluginInfo.insert_or_assign(type, Row{std::move(name), std::move(device), std::move(editor)});
}

void PluginManager::SetLogLevel(LogLevel level) {
    ManagerState& s = State();
    // There is no logger before start-up, and each start-up makes a new one, so a level set
    // earlier does not carry over to it.
    if (s.logger) s.logger->SetLogLevel(level);
    Impl().SetLogLevel(level);
}

Host::Native::ObjectRef PluginManager::GetActivity() { return Impl().GetActivity(); }

void PluginManager::SetActivity(Host::Native::ObjectRef activity) { Impl().SetActivity(std::move(activity)); }

std::shared_ptr<ILogger> PluginManager::GetLogger() { return State().logger; }

std::shared_ptr<IMessageBridge> PluginManager::GetBridge() { return State().bridge; }

// Start-up keeps an implementation of another type but replaces a PluginManagerImplNative with a
// fresh one. After null, the next use makes a native one.
void PluginManager::SetImpl(std::unique_ptr<Internal::IPluginManagerImpl> impl) { State().impl = std::move(impl); }

}  // namespace Plexo
