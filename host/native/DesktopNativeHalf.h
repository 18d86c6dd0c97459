#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/native/NativeHost.h"

namespace Host::Native {

/// The screen as the native half reports it: the game screen's size in pixels, its density
/// (1 on a desktop of 96 dots per inch) and the safe-area insets.
struct DisplayInfo {
    int width = 1280;
    int height = 720;
    float density = 1.0f;
    int insetLeft = 0;
    int insetRight = 0;
    int insetTop = 0;
    int insetBottom = 0;
};

/// The framework's native half on a Linux desktop. It registers, in the interop's class table,
/// the three classes the framework calls:
///   "com.plexo.internal.CorvaneMessageBridge"  initialize(callback), call(tag, message)
///   "com.plexo.internal.CorvaneThread"         initialize(callback), isMainThread(),
///                                              runOnMainThread(), runOnMainThreadDelayed(key, delay)
///   "com.plexo.internal.CorvanePluginManager"  setActivity, initializePlugins, setLogLevel,
///                                              getActivity, addPlugin, removePlugin
/// and the engine's player class "com.ironvale.host.Player" (static field "currentActivity").
///
/// Behind the bridge it answers every "Platform_" device query with this machine's values and
/// hands the other tags to native plug-ins made by name (RegisterPlugin). Asynchronous requests run
/// on worker threads and answer through callCpp from there, as a phone's native half does; its
/// user-interface thread is a looper thread of its own.
///
/// Unknown tags, malformed asynchronous envelopes and unknown plug-in names are logged (once per
/// tag) and answered with the empty text. Install, Uninstall and the class calls come from the
/// main thread; RegisterPlugin and SetDisplaySource from any thread.
class DesktopNativeHalf {
public:
    struct Options {
        std::string applicationId = "com.ironvale.game";
        std::string applicationName = "Ironvale";
        std::string versionName = IRONVALE_VERSION;
        /// The install referrer text ("key=value&..."); a desktop install has none.
        std::string installReferrer;
        /// Port tried by the connectivity test when the host name carries none.
        int connectionPort = 443;
        int workerThreads = 4;
    };

    /// Installs a half (replacing an installed one) and starts its threads.
    static void Install(Options options);
    static void Install() { Install(Options()); }
    /// Unregisters the classes, drops the plug-ins and joins the threads; pending asynchronous
    /// requests are dropped unanswered.
    static void Uninstall();
    static bool IsInstalled();

    /// Makes plug-ins named `name` with `factory` from the next addPlugin on.
    static void RegisterPlugin(std::string name, NativePluginFactory factory);
    /// Where the screen queries read from; null goes back to the engine's screen (ScreenDisplay).
    static void SetDisplaySource(std::function<DisplayInfo()> source);
    /// The screen as the queries answer it now; main thread (the engine's screen is read there).
    static DisplayInfo Display();
    /// The engine's screen (Host::Render::Screen): 1280 x 720 until told otherwise, density
    /// dots-per-inch / 96, insets from its safe area.
    static DisplayInfo ScreenDisplay();

    /// The native calls of the framework's start-up and plug-in life seen since Install, in
    /// order: "setActivity", "initializePlugins 2.10.3", "bridge.initialize", "thread.initialize",
    /// "setLogLevel 4", "addPlugin AdMob", "removePlugin AdMob". Empty when not installed.
    static std::vector<std::string> Journal();
};

}  // namespace Host::Native
