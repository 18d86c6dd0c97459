// libFuzzer target for what crosses the native bridge: incoming (tag, message) pairs delivered to
// the framework's bridge, native answers read by the device queries and plug-ins, and requests
// (asynchronous envelopes included) sent to the desktop native half.
//
// Build by hand (the "fuzz" preset builds every *_fuzz.cpp the same way):
//   cmake --preset fuzz && cmake --build --preset fuzz --target native_message_fuzz
//   ./build/fuzz/tests/fuzz/native_message_fuzz -max_total_time=60
//
// No input may crash or hang: bad answers read as the documented defaults, unknown tags fail
// with std::invalid_argument in the framework and are answered "" by the native half.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <unistd.h>

#include "Runtime/Plugins/AttributionPlugins.h"
#include "Runtime/Services/MessageBridge.h"
#include "Runtime/Services/Platform.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/native/Interop.h"

namespace {

/// Answers every request with the fuzzed text and keeps the last envelope.
class EchoImpl final : public Plexo::Internal::IMessageBridgeImpl {
public:
    std::string Call(const std::string&, const std::string& message) override {
        lastMessage = message;
        return answer;
    }
    std::string answer;
    std::string lastMessage;
};

struct Setup {
    Setup() {
        Host::Log::SetConsoleEnabled(false);
        const auto dir = std::filesystem::temp_directory_path() / ("native-message-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        Host::Paths::SetDataDir(dir);
        Host::Native::DesktopNativeHalf::Options options;
        options.workerThreads = 1;
        Host::Native::DesktopNativeHalf::Install(options);
        nativeBridge = Host::Native::Interop::FindClass("com.plexo.internal.CorvaneMessageBridge");
    }
    std::shared_ptr<Host::Native::NativeClass> nativeBridge;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size == 0) return 0;
    const int mode = data[0] % 4;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = rest.find('\0');
    const std::string tag(rest.substr(0, split));
    const std::string message(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));

    auto impl = std::make_unique<EchoImpl>();
    EchoImpl* echo = impl.get();
    auto bridge = std::make_shared<Plexo::Internal::MessageBridge>(std::move(impl));
    echo->answer = message;

    switch (mode) {
        case 0: {  // an incoming pair, with and without someone waiting for it
            Host::Task<std::string> pending = bridge->CallAsync("Platform_getDeviceId", tag);
            try {
                bridge->CallCpp(tag, message);
            } catch (const std::invalid_argument&) {
            }
            try {
                bridge->CallCpp("Platform_getDeviceId0", message);
            } catch (const std::invalid_argument&) {
            }
            if (!pending.IsCompleted() || pending.Result() != message) std::abort();
            break;
        }
        case 1: {  // native answers read by the synchronous device queries
            Plexo::Platform::Initialize(bridge);
            (void)Plexo::Platform::GetDensity();
            (void)Plexo::Platform::GetViewSize();
            (void)Plexo::Platform::GetScreenSize();
            (void)Plexo::Platform::GetSafeInset();
            (void)Plexo::Platform::IsTablet();
            const Plexo::InstallReferrer referrer = Plexo::Internal::PlatformImplNative::ParseInstallReferrer(message);
            if (referrer.raw != message) std::abort();
            break;
        }
        case 2: {  // asynchronous answers read by a plug-in
            Plexo::Internal::AdColony adColony(bridge, std::make_shared<Plexo::Logger>("Plexo"), [] {});
            Host::Task<bool> started = adColony.Initialize(tag, {message});
            bridge->CallCpp("AdColonyBridgeInitialize0", message);
            if (started.Result() != (message == "true")) std::abort();
            break;
        }
        case 3: {  // requests to the native half; the network test is kept off the fuzzer's path
            if (tag.find("testConnection") != std::string::npos) break;
            (void)Host::Native::AsString(setup.nativeBridge->CallStatic("call", {tag, message}), "call");
            break;
        }
    }
    return 0;
}
