/*
 * Answers the framework's device queries by registering one handler per tag with a NativeHost.
 * Handlers take their values from a copy of the application's identity, from the current display
 * or from the host, and reply in text: "true" or "false", a plain value or a small JSON object.
 * The device id and the connection test, which may touch the disk or wait for the network, are
 * asynchronous. Attach and Detach must cover the same tags.
 */
#include "host/native/DevicePlatform.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "host/core/Log.h"
#include "host/json/Json.h"
#include "host/native/Connectivity.h"
#include "host/native/DesktopNativeHalf.h"

namespace Host::Native {
namespace {

// Detach walks this list, so a tag registered in Attach but absent here would keep its handler
// after detaching.
constexpr const char* kTags[] = {
    "Platform_isApplicationInstalled", "Platform_openApplication", "Platform_getApplicationId",
    "Platform_getApplicationName",     "Platform_getVersionName",  "Platform_getVersionCode",
    "Platform_isInstantApp",           "Platform_isTablet",        "Platform_getDensity",
    "Platform_getViewSize",            "Platform_getScreenSize",   "Platform_getDeviceId",
    "Platform_getSafeInset",           "Platform_sendMail",        "Platform_testConnection",
    "Platform_getInstallReferrer",
};

std::string Flag(bool value) { return value ? "true" : "false"; }

std::string Size(int width, int height) {
    Json::OrderedJson j;
    j["width"] = width;
    j["height"] = height;
    return Json::Dump(j);
}

// Time-outs outside this range are a caller's mistake; a probe must neither be skipped nor hang.
constexpr double kMinTimeOut = 0.01;
constexpr double kMaxTimeOut = 30.0;

}  // namespace

// Packs up to three dot-separated numbers into one, two decimal digits for each of the last two:
// "2.10.3" gives 2 * 10000 + 10 * 100 + 3 = 21003, and "1.2" gives 10200. Missing parts count as
// 0, and text after the third number is ignored.
std::string DevicePlatform::VersionCode(const std::string& versionName) {
    int parts[3] = {0, 0, 0};
    const char* p = versionName.data();
    const char* end = p + versionName.size();
    for (int i = 0; i < 3 && p < end; ++i) {
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        // A minor or patch number above 99 would spill into the field before it and break the
        // ordering, so the whole code becomes "0"; a part that is not a number does the same.
        if (ec != std::errc() || parts[i] < 0 || parts[i] > 99) return "0";
        p = next;
        if (p < end && *p == '.') ++p;
    }
    return std::to_string(parts[0] * 10000 + parts[1] * 100 + parts[2]);
}

void DevicePlatform::Attach(NativeHost& host) {
    // Copied into the handlers, so they do not depend on this object staying alive.
    const Identity id = identity_;
    host.RegisterCall("Platform_isApplicationInstalled",
                      [id](const std::string& appId) { return Flag(appId == id.applicationId); });
    // Only this application can be "opened" on a desktop: it is already running.
    host.RegisterCall("Platform_openApplication",
                      [id](const std::string& appId) { return Flag(appId == id.applicationId); });
    host.RegisterCall("Platform_getApplicationId", [id](const std::string&) { return id.applicationId; });
    host.RegisterCall("Platform_getApplicationName", [id](const std::string&) { return id.applicationName; });
    host.RegisterCall("Platform_getVersionName", [id](const std::string&) { return id.versionName; });
    host.RegisterCall("Platform_getVersionCode",
                      [id](const std::string&) { return VersionCode(id.versionName); });
    host.RegisterCall("Platform_isInstantApp", [](const std::string&) { return Flag(false); });
    host.RegisterCall("Platform_isTablet", [](const std::string&) { return Flag(false); });
    host.RegisterCall("Platform_getDensity", [](const std::string&) {
        // Read on each query, so a changed display shows up; a density that is zero, negative,
        // infinite or NaN is reported as 1.
        const float density = DesktopNativeHalf::Display().density;
        return fmt::format("{}", std::isfinite(density) && density > 0 ? density : 1.0f);
    });
    host.RegisterCall("Platform_getViewSize", [](const std::string&) {
        const DisplayInfo d = DesktopNativeHalf::Display();
        return Size(d.width, d.height);
    });
    // The game's screen on a desktop is its window.
    host.RegisterCall("Platform_getScreenSize", [](const std::string&) {
        const DisplayInfo d = DesktopNativeHalf::Display();
        return Size(d.width, d.height);
    });
    host.RegisterCall("Platform_getSafeInset", [](const std::string&) {
        const DisplayInfo d = DesktopNativeHalf::Display();
        Json::OrderedJson j;
        j["left"] = d.insetLeft;
        j["right"] = d.insetRight;
        j["top"] = d.insetTop;
        j["bottom"] = d.insetBottom;
        return Json::Dump(j);
    });
    host.RegisterCall("Platform_sendMail", [](const std::string&) {
        Log::Info("[native] sendMail: no mail composer on this desktop");
        return Flag(false);
    });

    // A raw pointer: the host must outlive the handlers that hold it. Half stops its workers in
    // Stop, before it is destroyed.
    NativeHost* h = &host;
    host.RegisterAsyncCall("Platform_getDeviceId",
                           [h](const std::string&, Reply reply) { reply(h->DeviceId()); });
    host.RegisterAsyncCall("Platform_getInstallReferrer",
                           [id](const std::string&, Reply reply) { reply(id.installReferrer); });
    // Each path replies once, bad requests with "false", so the framework's wait ends. The message
    // is the inner text of the envelope and must be a JSON object itself.
    host.RegisterAsyncCall("Platform_testConnection", [id](const std::string& message, Reply reply) {
        std::string error;
        const auto request = Json::TryParse(message, &error);
        if (!request || !request->is_object()) {
            Log::Warningf("[native] testConnection: the request is not a JSON object ({})", error);
            reply(Flag(false));
            return;
        }
        const auto host = request->find("host_name");
        const auto timeOut = request->find("time_out");
        if (host == request->end() || !host->is_string() || timeOut == request->end() || !timeOut->is_number()) {
            Log::Warning("[native] testConnection: the request lacks host_name or time_out");
            reply(Flag(false));
            return;
        }
        // A time_out of 2.5 becomes 2500 ms, 0 is raised to 10 ms and 60 is cut to 30000 ms. The
        // probe blocks the worker that runs this handler.
        const double seconds = std::clamp(timeOut->get<double>(), kMinTimeOut, kMaxTimeOut);
        const auto timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
        reply(Flag(ProbeConnection(host->get<std::string>(), id.connectionPort, timeout)));
    });
}

void DevicePlatform::Detach(NativeHost& host) {
    for (const char* tag : kTags) host.Unregister(tag);
}

}  // namespace Host::Native
