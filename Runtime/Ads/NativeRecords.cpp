/*
 * Translates the bridge's request and response records to JSON text and back. Reading goes through
 * one parser that accepts only objects, then through member readers that check the type, and ends
 * in a complete record or nothing. Refusals are reported through WarnOnce, so a repeated bad
 * answer does not flood the log.
 */
#include "Runtime/Ads/NativeRecords.h"

#include "Runtime/Ads/NativeAds.h"

namespace Plexo::Internal {
namespace {

/// Two whole members of a record, or nothing (one warning naming `reason`).
template <typename Record>
std::optional<Record> ReadPair(std::string_view text, std::string_view source, const char* first, const char* second,
                               std::string_view reason, bool notNegative = false) {
    auto json = ReadJsonObject(text, source);
    // No warning here, because ReadJsonObject has already logged the reason.
    if (!json) return std::nullopt;
    auto a = Int32Member(*json, first);
    auto b = Int32Member(*json, second);
    // With notNegative set, 0 passes but a height of -1 refuses the whole record.
    if (!a || !b || (notNegative && (*a < 0 || *b < 0))) {
        WarnOnce(source, reason, text);
        return std::nullopt;
    }
    // Filled by position, so `first` must name the record's first field and `second` its second.
    return Record{*a, *b};
}

}  // namespace

std::optional<Host::Json::OrderedJson> ReadJsonObject(std::string_view text, std::string_view source) {
    std::string error;
    auto json = Host::Json::TryParse(text, &error);
    if (!json) {
        // The parser's error travels as detail, so different syntax errors from one source still
        // count as the same warning.
        WarnOnce(source, "not JSON", text, "(" + error + ")");
        return std::nullopt;
    }
    // Valid JSON such as [1, 2] or 5 parses but has no named members to read.
    if (!json->is_object()) {
        WarnOnce(source, "not a JSON object", text);
        return std::nullopt;
    }
    return json;
}

// A missing member and one of another kind look the same to the caller, and neither is converted.
std::optional<int32_t> Int32Member(const Host::Json::OrderedJson& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end() || Host::Json::KindOf(*it) != Host::Json::Kind::Int32) return std::nullopt;
    return it->get<int32_t>();
}

// An empty string is accepted as present; only a missing or non-text member gives nothing.
std::optional<std::string> TextMember(const Host::Json::OrderedJson& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Strict and silent: a missing member, the number 1 and the text "true" all read as false, without
// a warning.
bool FlagMember(const Host::Json::OrderedJson& json, const char* name) {
    auto it = json.find(name);
    return it != json.end() && it->is_boolean() && it->get<bool>();
}

std::string SetPositionTopLeftRequest::ToJson() const {
    return Host::Json::Dump(Host::Json::OrderedJson::object({{"x", x}, {"y", y}}));
}

std::optional<SetPositionTopLeftRequest> SetPositionTopLeftRequest::FromJson(std::string_view text,
                                                                             std::string_view source) {
    // Negative values are allowed, since an anchored banner's corner can lie left of or above the
    // screen's origin.
    return ReadPair<SetPositionTopLeftRequest>(text, source, "x", "y", "a position needs whole \"x\" and \"y\"");
}

std::string SetSizeRequest::ToJson() const {
    return Host::Json::Dump(Host::Json::OrderedJson::object({{"width", width}, {"height", height}}));
}

std::optional<SetSizeRequest> SetSizeRequest::FromJson(std::string_view text, std::string_view source) {
    return ReadPair<SetSizeRequest>(text, source, "width", "height", "a size needs whole \"width\" and \"height\"");
}

std::string CreateBannerAdRequest::ToJson() const {
    return Host::Json::Dump(Host::Json::OrderedJson::object({{"adId", adId}, {"adSize", adSize}}));
}

std::optional<CreateBannerAdRequest> CreateBannerAdRequest::FromJson(std::string_view text, std::string_view source) {
    auto json = ReadJsonObject(text, source);
    if (!json) return std::nullopt;
    auto adId = TextMember(*json, "adId");
    auto adSize = Int32Member(*json, "adSize");
    // One warning covers either member or both being unusable.
    if (!adId || !adSize) {
        WarnOnce(source, "a banner request needs a text \"adId\" and a whole \"adSize\"", text);
        return std::nullopt;
    }
    return CreateBannerAdRequest{std::move(*adId), *adSize};
}

std::string GetBannerAdSizeResponse::ToJson() const {
    return Host::Json::Dump(Host::Json::OrderedJson::object({{"width", width}, {"height", height}}));
}

std::optional<GetBannerAdSizeResponse> GetBannerAdSizeResponse::FromJson(std::string_view text,
                                                                         std::string_view source) {
    // The final argument refuses negative sizes, a check that SetSizeRequest does not make.
    return ReadPair<GetBannerAdSizeResponse>(text, source, "width", "height",
                                             "a size needs whole \"width\" and \"height\" of at least 0", true);
}

}  // namespace Plexo::Internal
