#pragma once

// The records that travel between the ads' proxies and the native half, each as a compact JSON
// object with its members in the order below. Requests are written here and read by the native half
// (and by tests); answers and events are read here. Readers never throw: a text that is not the
// record gives nothing, and one warning per source and reason goes to the log.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/json/Json.h"

namespace Plexo::Internal {

/// A banner's top-left corner, native screen pixels.
struct SetPositionTopLeftRequest {
    int32_t x = 0;
    int32_t y = 0;

    std::string ToJson() const;
    static std::optional<SetPositionTopLeftRequest> FromJson(std::string_view text, std::string_view source);
    bool operator==(const SetPositionTopLeftRequest&) const = default;
};

/// A banner's width and height, native screen pixels.
struct SetSizeRequest {
    int32_t width = 0;
    int32_t height = 0;

    std::string ToJson() const;
    static std::optional<SetSizeRequest> FromJson(std::string_view text, std::string_view source);
    bool operator==(const SetSizeRequest&) const = default;
};

/// A banner of the plug-in's size value under an ad id.
struct CreateBannerAdRequest {
    std::string adId;
    int32_t adSize = 0;

    std::string ToJson() const;
    static std::optional<CreateBannerAdRequest> FromJson(std::string_view text, std::string_view source);
    bool operator==(const CreateBannerAdRequest&) const = default;
};

/// The native pixels of a banner size; neither may be negative.
struct GetBannerAdSizeResponse {
    int32_t width = 0;
    int32_t height = 0;

    std::string ToJson() const;
    static std::optional<GetBannerAdSizeResponse> FromJson(std::string_view text, std::string_view source);
    bool operator==(const GetBannerAdSizeResponse&) const = default;
};

/// `text` as a JSON object, or nothing (one warning per source and reason).
std::optional<Host::Json::OrderedJson> ReadJsonObject(std::string_view text, std::string_view source);
/// The member as a 32-bit integer, or nothing when it is missing or of another kind.
std::optional<int32_t> Int32Member(const Host::Json::OrderedJson& json, const char* name);
/// The member as a text, or nothing when it is missing or of another kind.
std::optional<std::string> TextMember(const Host::Json::OrderedJson& json, const char* name);
/// The member as a flag; missing or of another kind reads as false.
bool FlagMember(const Host::Json::OrderedJson& json, const char* name);

}  // namespace Plexo::Internal
