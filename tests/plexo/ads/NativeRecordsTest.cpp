/*
 * Checks the JSON records exchanged with the native half in both directions. The first test writes
 * each sample, compares the text with the wire form and reads it back to an equal record. The
 * second feeds the readers text that is malformed, incomplete or of the wrong type and checks
 * which of it they accept. The record types share no base that the tables could use, so their
 * readers are wrapped in functions from text to bool and sit side by side in one table.
 */
#include "Runtime/Ads/NativeRecords.h"

#include <functional>

#include <gtest/gtest.h>

#include "Runtime/Plugins/AttributionPlugins.h"
#include "Runtime/Plugins/UnityAdsPlugin.h"
#include "host/core/Log.h"

namespace Plexo::Internal {
namespace {

// One table row with the record's type erased: the record survives as its written text and as a
// function that compares against a copy of it.
struct RecordCase {
    const char* name;
    std::string written;  // what ToJson gives
    std::string wire;     // what the native half expects, byte for byte
    std::function<bool(std::string_view)> readsBack;
};

// Turns a record into a row. The type needs ToJson, a static FromJson that returns something like
// an optional, and equality.
template <typename Record>
RecordCase Row(const char* name, Record record, std::string wire) {
    // The record is captured by value, because the row is used after the argument is gone.
    return {name, record.ToJson(), std::move(wire), [record](std::string_view text) {
                auto read = Record::FromJson(text, "test");
                // A failed read counts as false, so a refused record and one read back with other
                // values both fail the same check.
                return read && *read == record;
            }};
}

TEST(NativeRecords, EachIsWrittenInItsWireFormAndReadsBackAsItself) {
    // The lower bound is written as a subtraction because 2147483648 does not fit a 32-bit int.
    // The samples also fix finer points of the wire form: quotes and backslashes are escaped but ü
    // is written as it is, zone ids keep the order given and are not sorted, and an absent token
    // is written as null with its key kept.
    const RecordCase cases[] = {
        Row("position", SetPositionTopLeftRequest{120, 0}, R"({"x":120,"y":0})"),
        Row("position at the bounds", SetPositionTopLeftRequest{-2147483647 - 1, 2147483647},
            R"({"x":-2147483648,"y":2147483647})"),
        Row("size", SetSizeRequest{320, 50}, R"({"width":320,"height":50})"),
        Row("banner request", CreateBannerAdRequest{"ca-app/1", 3}, R"({"adId":"ca-app/1","adSize":3})"),
        Row("banner request, quoted id", CreateBannerAdRequest{"a\"b\\ü", 0}, R"({"adId":"a\"b\\ü","adSize":0})"),
        Row("banner size", GetBannerAdSizeResponse{320, 50}, R"({"width":320,"height":50})"),
        Row("unity initialise", UnityAds::InitializeRequest{"g1", true}, R"({"gameId":"g1","testModeEnabled":true})"),
        Row("unity show failure", UnityAds::OnFailedToShowResponse{"u", "no fill"},
            R"({"ad_id":"u","message":"no fill"})"),
        Row("unity close", UnityAds::OnClosedResponse{"u", false}, R"({"ad_id":"u","rewarded":false})"),
        Row("colony initialise", AdColony::InitializeRequest{"app", {"z2", "z1"}},
            R"({"appId":"app","zoneIds":["z2","z1"]})"),
        Row("colony initialise, no zones", AdColony::InitializeRequest{"app", {}}, R"({"appId":"app","zoneIds":[]})"),
        Row("adjust initialise, no token", Adjust::InitializeRequest{std::nullopt, 1, 0, false},
            R"({"token":null,"environment":1,"logLevel":0,"eventBufferingEnabled":false})"),
        Row("adjust initialise", Adjust::InitializeRequest{"t0k", 0, 6, true},
            R"({"token":"t0k","environment":0,"logLevel":6,"eventBufferingEnabled":true})"),
        Row("flyer initialise", AppsFlyer::InitializeRequest{"key", "id1"}, R"({"devKey":"key","iosAppId":"id1"})"),
    };
    for (const RecordCase& c : cases) {
        // A comparison of text, not of parsed values, so the order of the keys and the absence of
        // spaces are part of what is checked.
        EXPECT_EQ(c.written, c.wire) << c.name;
        EXPECT_TRUE(c.readsBack(c.written)) << c.name;
    }
}

TEST(NativeRecords, ReadersRefuseWhatIsNotTheirRecordAndFillWhatMayBeLeftOut) {
    Host::Log::SetConsoleEnabled(false);
    struct Case {
        const char* text;
        std::function<bool(std::string_view)> read;
        bool ok;
    };
    // Each of these reduces one record's reader to whether it accepted the text, since the values
    // do not matter for the table below.
    auto size = [](std::string_view t) { return GetBannerAdSizeResponse::FromJson(t, "test").has_value(); };
    auto position = [](std::string_view t) { return SetPositionTopLeftRequest::FromJson(t, "test").has_value(); };
    auto banner = [](std::string_view t) { return CreateBannerAdRequest::FromJson(t, "test").has_value(); };
    auto closed = [](std::string_view t) { return UnityAds::OnClosedResponse::FromJson(t, "test").has_value(); };
    auto colony = [](std::string_view t) { return AdColony::InitializeRequest::FromJson(t, "test").has_value(); };
    // Key order is free. A width of -1 is refused while a y of -1 is accepted, because a position
    // can lie off the top or left edge. A single non-text zone id refuses the whole list instead
    // of being skipped, and a close without an ad id is refused because it could not be matched to
    // an ad.
    const Case cases[] = {
        {R"({"height":50,"width":320})", size, true},
        {R"({"width":-1,"height":50})", size, false},
        {R"({"width":320.5,"height":50})", size, false},
        {R"({"width":320})", size, false},
        {R"([320,50])", size, false},
        {R"({"x":1,"y":-1})", position, true},
        {R"({"x":"1","y":2})", position, false},
        {R"({"adId":7,"adSize":0})", banner, false},
        {R"({"adId":"b","adSize":4294967296})", banner, false},
        {R"({"rewarded":true})", closed, false},
        {R"({"ad_id":null,"rewarded":true})", closed, false},
        {"closed", closed, false},
        {R"({"appId":"a","zoneIds":["z",1]})", colony, false},
        {R"({"appId":"a","zoneIds":"z"})", colony, false},
        {"", colony, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(c.text), c.ok) << c.text;

    // A flag of the wrong type does not refuse the record: the close must still be delivered so
    // that the show can end, but without a reward.
    auto textFlag = UnityAds::OnClosedResponse::FromJson(R"({"ad_id":"u","rewarded":"true"})", "test");
    ASSERT_TRUE(textFlag);
    EXPECT_FALSE(textFlag->rewarded) << "only a JSON true rewards";
    // The message may be left out and becomes an empty text, unlike the ad id, whose absence
    // refuses a record.
    auto failure = UnityAds::OnFailedToShowResponse::FromJson(R"({"ad_id":"u"})", "test");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "");
    Host::Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace Plexo::Internal
