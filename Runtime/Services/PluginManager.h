#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "Runtime/Services/Logger.h"
#include "Runtime/Services/MessageBridge.h"
#include "host/native/Interop.h"

namespace Plexo {

/// A native plug-in's framework side; it lives until its Destroy().
class IPlugin {
public:
    virtual ~IPlugin() = default;
    virtual void Destroy() = 0;
};

namespace Internal {

/// The native side of the plug-in manager.
class IPluginManagerImpl {
public:
    virtual ~IPluginManagerImpl() = default;
    virtual void InitializePlugins(const std::string& version) = 0;
    virtual void SetLogLevel(LogLevel level) = 0;
    virtual Host::Native::ObjectRef GetActivity() = 0;
    virtual void SetActivity(Host::Native::ObjectRef activity) = 0;
    virtual void AddPlugin(const std::string& name) = 0;
    virtual void RemovePlugin(const std::string& name) = 0;
};

/// Over the native class "com.plexo.internal.CorvanePluginManager". InitializePlugins first hands
/// it the current activity, read from the engine's player class "com.ironvale.host.Player".
class PluginManagerImplNative final : public IPluginManagerImpl {
public:
    PluginManagerImplNative();

    void InitializePlugins(const std::string& version) override;
    void SetLogLevel(LogLevel level) override;
    Host::Native::ObjectRef GetActivity() override;
    void SetActivity(Host::Native::ObjectRef activity) override;
    void AddPlugin(const std::string& name) override;
    void RemovePlugin(const std::string& name) override;

private:
    std::shared_ptr<Host::Native::NativeClass> _clazz;
};

/// Without a native half: every operation does nothing; there is no activity.
class PluginManagerImplEditor final : public IPluginManagerImpl {
public:
    void InitializePlugins(const std::string&) override {}
    void SetLogLevel(LogLevel) override {}
    Host::Native::ObjectRef GetActivity() override { return nullptr; }
    void SetActivity(Host::Native::ObjectRef) override {}
    void AddPlugin(const std::string&) override {}
    void RemovePlugin(const std::string&) override {}
};

}  // namespace Internal

/// Starts the framework and hands out its native plug-ins.
///
/// InitializePlugins is the framework's start-up: the launcher calls it once on the main thread,
/// before anything else of the framework. It loads the desktop native half when no native half is
/// installed yet (Host::Native::DesktopNativeHalf). In order it makes the logger (tag "Plexo", level
/// Verbose), wakes the native plug-in manager (setActivity, then initializePlugins "2.10.3"),
/// makes the one MessageBridge (its native initialize), runs Thread::Initialize (the dispatcher and
/// the native thread class's initialize) and Platform::Initialize with the bridge.
///
/// CreatePlugin<T>() makes the plug-in of interface T on first request (telling the native half
/// addPlugin with its name first) over the shared bridge and logger, and keeps it until its
/// Destroy(), which tells the native half removePlugin. Plug-in interfaces are made known with
/// RegisterPlugin, from the plug-ins' own sources. Main thread only.
class PluginManager {
public:
    using Destroyer = std::function<void()>;
    using Factory = std::function<std::shared_ptr<IPlugin>(std::shared_ptr<IMessageBridge> bridge,
                                                           std::shared_ptr<ILogger> logger, Destroyer destroyer)>;

    /// The framework's start-up (see above). Calling it again (tests) starts over: a new logger,
    /// bridge and dispatcher, and an empty plug-in cache.
    static void InitializePlugins();

    /// The cached plug-in of T, made on first request. Throws std::out_of_range when T has no
    /// row in the plug-in table (nothing is sent to the native half then).
    template <typename T>
    static std::shared_ptr<T> CreatePlugin() {
        return std::dynamic_pointer_cast<T>(CreatePlugin(typeid(T)));
    }

    /// Adds the row of plug-in interface T: its native plug-in name and the factories of its
    /// device and editor sides. Plug-ins call it from a static initialiser in their source.
    template <typename T>
    static bool RegisterPlugin(std::string name, Factory device, Factory editor) {
        AddRow(typeid(T), std::move(name), std::move(device), std::move(editor));
        return true;
    }
    /// RegisterPlugin with the usual factories: `Device` over the bridge, logger and destroyer,
    /// and `Editor` made without them.
    template <typename T, typename Device, typename Editor>
    static bool RegisterPlugin(std::string name) {
        return RegisterPlugin<T>(
            std::move(name),
            [](std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, Destroyer destroyer)
                -> std::shared_ptr<IPlugin> {
                return std::make_shared<Device>(std::move(bridge), std::move(logger), std::move(destroyer));
            },
            [](std::shared_ptr<IMessageBridge>, std::shared_ptr<ILogger>, Destroyer) -> std::shared_ptr<IPlugin> {
                return std::make_shared<Editor>();
            });
    }

    static void SetLogLevel(LogLevel level);
    static Host::Native::ObjectRef GetActivity();
    static void SetActivity(Host::Native::ObjectRef activity);

    /// The logger and bridge made by InitializePlugins (null before).
    static std::shared_ptr<ILogger> GetLogger();
    static std::shared_ptr<IMessageBridge> GetBridge();

    /// Replaces the native side (tests); the next InitializePlugins uses it.
    static void SetImpl(std::unique_ptr<Internal::IPluginManagerImpl> impl);

private:
    static std::shared_ptr<IPlugin> CreatePlugin(const std::type_info& type);
    static void AddRow(std::type_index type, std::string name, Factory device, Factory editor);
};

/// The framework's version, sent to the native plug-in manager at start-up.
inline constexpr const char* kFrameworkVersion = "2.10.3";

}  // namespace Plexo
