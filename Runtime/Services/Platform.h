#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Runtime/Services/MessageBridge.h"
#include "host/task/Task.h"

namespace Plexo {

/// Safe-area insets of the screen, in pixels.
struct SafeInset {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    friend bool operator==(const SafeInset&, const SafeInset&) = default;
};

/// The install referrer as the store gave it, and its campaign parameters.
struct InstallReferrer {
    std::string raw;
    std::string utm_source;
    std::string utm_medium;
    std::string utm_term;
    std::string utm_content;
    std::string utm_campaign;
    friend bool operator==(const InstallReferrer&, const InstallReferrer&) = default;
};

enum class AuthorizationStatus : int32_t { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Other = 4 };

namespace Internal {

/// The device and app queries.
class IPlatformImpl {
public:
    virtual ~IPlatformImpl() = default;
    virtual bool IsApplicationInstalled(const std::string& applicationId) = 0;
    virtual bool OpenApplication(const std::string& applicationId) = 0;
    virtual std::string GetApplicationId() = 0;
    virtual std::string GetApplicationName() = 0;
    virtual std::string GetVersionName() = 0;
    virtual std::string GetVersionCode() = 0;
    virtual bool IsInstantApp() = 0;
    virtual bool IsTablet() = 0;
    virtual float GetDensity() = 0;
    virtual std::pair<int32_t, int32_t> GetViewSize() = 0;
    virtual std::pair<int32_t, int32_t> GetScreenSize() = 0;
    virtual Host::Task<std::string> GetDeviceId() = 0;
    virtual SafeInset GetSafeInset() = 0;
    virtual bool SendMail(const std::string& recipient, const std::string& subject, const std::string& body) = 0;
    virtual Host::Task<bool> TestConnection(const std::string& hostName, float timeOut) = 0;
    virtual Host::Task<InstallReferrer> GetInstallReferrer() = 0;
    virtual Host::Task<AuthorizationStatus> RequestTrackingAuthorization() = 0;
};

/// The queries as messages to the native half, one "Platform_" tag each. Flag answers are true only
/// for "true". Answers the native half gets wrong never fail the caller: a density that is not a
/// number gives 0 and a size or inset answer that is not a JSON object gives zeros (each logged);
/// a member that is missing or not a whole number reads 0.
class PlatformImplNative final : public IPlatformImpl {
public:
    static constexpr const char* kPrefix = "Platform_";
    static constexpr const char* kIsApplicationInstalled = "Platform_isApplicationInstalled";
    static constexpr const char* kOpenApplication = "Platform_openApplication";
    static constexpr const char* kGetApplicationId = "Platform_getApplicationId";
    static constexpr const char* kGetApplicationName = "Platform_getApplicationName";
    static constexpr const char* kGetVersionName = "Platform_getVersionName";
    static constexpr const char* kGetVersionCode = "Platform_getVersionCode";
    static constexpr const char* kIsInstantApp = "Platform_isInstantApp";
    static constexpr const char* kIsTablet = "Platform_isTablet";
    static constexpr const char* kGetDensity = "Platform_getDensity";
    static constexpr const char* kGetViewSize = "Platform_getViewSize";
    static constexpr const char* kGetScreenSize = "Platform_getScreenSize";
    static constexpr const char* kGetDeviceId = "Platform_getDeviceId";
    static constexpr const char* kGetSafeInset = "Platform_getSafeInset";
    static constexpr const char* kSendMail = "Platform_sendMail";
    static constexpr const char* kTestConnection = "Platform_testConnection";
    static constexpr const char* kRequestTrackingAuthorization = "Platform_requestTrackingAuthorization";
    static constexpr const char* kShowInstallPrompt = "Platform_showInstallPrompt";
    static constexpr const char* kGetInstallReferrer = "Platform_getInstallReferrer";

    explicit PlatformImplNative(std::shared_ptr<IMessageBridge> bridge) : _bridge(std::move(bridge)) {}

    bool IsApplicationInstalled(const std::string& applicationId) override;
    bool OpenApplication(const std::string& applicationId) override;
    std::string GetApplicationId() override;
    std::string GetApplicationName() override;
    std::string GetVersionName() override;
    std::string GetVersionCode() override;
    bool IsInstantApp() override;
    bool IsTablet() override;
    float GetDensity() override;
    std::pair<int32_t, int32_t> GetViewSize() override;
    std::pair<int32_t, int32_t> GetScreenSize() override;
    Host::Task<std::string> GetDeviceId() override;
    SafeInset GetSafeInset() override;
    bool SendMail(const std::string& recipient, const std::string& subject, const std::string& body) override;
    /// The native answer, or false when a timer of timeOut x 1000 whole milliseconds (unscaled
    /// time) ends first; the timer wins a tie. A late answer still completes its request.
    Host::Task<bool> TestConnection(const std::string& hostName, float timeOut) override;
    /// The answer split at "&" into key=value pairs (no unescaping; a later key wins).
    Host::Task<InstallReferrer> GetInstallReferrer() override;
    /// Other, at once; nothing is sent.
    Host::Task<AuthorizationStatus> RequestTrackingAuthorization() override;

    /// The referrer text as GetInstallReferrer reads it.
    static InstallReferrer ParseInstallReferrer(const std::string& text);

private:
    std::shared_ptr<IMessageBridge> _bridge;
};

/// Fixed answers, for running without a native half: nothing installed or openable, this build's
/// identity, 96 dots per inch, a 1280 x 720 screen, no insets, an empty device id and referrer,
/// no mail, and a connection that is always there.
class PlatformImplEditor final : public IPlatformImpl {
public:
    bool IsApplicationInstalled(const std::string&) override { return false; }
    bool OpenApplication(const std::string&) override { return false; }
    std::string GetApplicationId() override;
    std::string GetApplicationName() override;
    std::string GetVersionName() override;
    std::string GetVersionCode() override { return {}; }
    bool IsInstantApp() override { return false; }
    bool IsTablet() override { return false; }
    float GetDensity() override { return 96.0f; }
    std::pair<int32_t, int32_t> GetViewSize() override { return GetScreenSize(); }
    std::pair<int32_t, int32_t> GetScreenSize() override { return {1280, 720}; }
    Host::Task<std::string> GetDeviceId() override;
    SafeInset GetSafeInset() override { return {}; }
    bool SendMail(const std::string&, const std::string&, const std::string&) override { return false; }
    Host::Task<bool> TestConnection(const std::string&, float) override;
    Host::Task<InstallReferrer> GetInstallReferrer() override;
    Host::Task<AuthorizationStatus> RequestTrackingAuthorization() override;
};

}  // namespace Internal

/// Device and app queries, answered by the native half (see Internal::PlatformImplNative).
/// Main thread only; the asynchronous answers complete there.
class Platform {
public:
    /// Answers from now on through `bridge`; framework start-up calls it once.
    static void Initialize(std::shared_ptr<IMessageBridge> bridge);
    /// Answers through `impl` instead (tests that want fixed answers give PlatformImplEditor).
    static void SetImpl(std::unique_ptr<Internal::IPlatformImpl> impl);

    static bool IsApplicationInstalled(const std::string& applicationId);
    static bool OpenApplication(const std::string& applicationId);
    static std::string GetApplicationId();
    static std::string GetApplicationName();
    static std::string GetVersionName();
    static std::string GetVersionCode();
    static bool IsInstantApp();
    static bool IsTablet();
    static float GetDensity();
    static std::pair<int32_t, int32_t> GetViewSize();
    static std::pair<int32_t, int32_t> GetScreenSize();
    static Host::Task<std::string> GetDeviceId();
    static SafeInset GetSafeInset();
    static bool SendMail(const std::string& recipient, const std::string& subject, const std::string& body);
    static Host::Task<bool> TestConnection(const std::string& hostName, float timeOut);
    static Host::Task<InstallReferrer> GetInstallReferrer();
    static Host::Task<AuthorizationStatus> RequestTrackingAuthorization();

private:
    static Internal::IPlatformImpl& Impl();
};

}  // namespace Plexo
