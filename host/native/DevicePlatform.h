#pragma once

#include <string>

#include "host/native/NativeHost.h"

namespace Host::Native {

/// The native answers to the framework's "Platform_" device queries on a desktop:
/// the application's identity from the build, the window's size and density, no safe-area
/// insets, the stored device id, a real connectivity test (a TCP connection to the asked host
/// within the asked time-out, on a worker thread), the configured install referrer, and no mail
/// composer. Flags travel as "true"/"false", numbers in the invariant form, records as compact JSON.
class DevicePlatform final : public NativePlugin {
public:
    struct Identity {
        std::string applicationId;
        std::string applicationName;
        std::string versionName;
        std::string installReferrer;
        int connectionPort = 443;
    };

    explicit DevicePlatform(Identity identity) : identity_(std::move(identity)) {}

    void Attach(NativeHost& host) override;
    void Detach(NativeHost& host) override;

    /// "1.2.3" -> "10203": major * 10000 + minor * 100 + patch; "0" when the text is no version.
    static std::string VersionCode(const std::string& versionName);

private:
    Identity identity_;
};

}  // namespace Host::Native
