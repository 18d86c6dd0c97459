#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/native/NativeHost.h"

namespace Host::Native {

/// One call a simulated attribution or SDK plug-in received.
struct RecordedCall {
    std::string plugin;
    std::string tag;
    std::string message;
};

/// The native sides of the call-only plug-ins "AdColony", "Adjust" and "AppsFlyer" on a desktop:
/// there is no SDK behind them, so they record what they are sent (in memory only: the messages
/// carry keys and tokens) and answer as an SDK that works would: initialisation succeeds, the
/// identifier queries give identifiers derived from the device id, the rest answer "".
/// The record keeps the last kCapacity calls. Thread-safe.
class AttributionRecorder {
public:
    static constexpr size_t kCapacity = 256;

    static std::vector<RecordedCall> Calls();
    static void Clear();
    static void Record(RecordedCall call);
};

/// Factories for the three plug-ins, registered by DesktopNativeHalf under their names.
std::unique_ptr<NativePlugin> MakeAdColonyPlugin();
std::unique_ptr<NativePlugin> MakeAdjustPlugin();
std::unique_ptr<NativePlugin> MakeAppsFlyerPlugin();

}  // namespace Host::Native
