/*
 * Checks how a JSON text becomes ad networks and ad chains, and which texts are refused. The usual
 * path is Parse, then Initialize, which starts the networks in order, then CreateAd for a format,
 * and Describe turns the result into a short string to compare. Plug-ins are fakes steered and
 * recorded by PluginBook: initEnds must be set before Initialize, and calls keeps what the
 * networks were asked. Frames have to be stepped while a start waits on time. Refusals are checked
 * on Parse alone, so a bad text fails before a network is touched.
 */
#include "Runtime/Ads/AdsConfig.h"

#include <gtest/gtest.h>

#include "plexo/ads/FakePlugins.h"

namespace Plexo::Internal {
namespace {

using Testing::Ends;
using Testing::PluginBook;

// The fixture supplies the fake plug-ins and stepped time. Build covers the whole path for tests
// that just look at the chain, while the others call the steps themselves to look in between.
class AdsConfigTest : public Testing::PluginsFixture {
protected:
    /// Parses, starts the networks (they answer at once unless told otherwise) and builds `format`.
    std::string Build(const std::string& text, AdFormat format) {
        std::shared_ptr<AdsConfig> config = AdsConfig::Parse(text);
        Host::Task<void> started = config->Initialize();
        // Allows up to 60 seconds in half-second frames. A start that hangs comes back as text, so
        // the caller's comparison fails with a readable value instead of going on to CreateAd.
        if (!RunUntil([&] { return started.IsCompleted(); }, 60, 0.5f)) return "did not start";
        started.Result();
        return Describe(config->CreateAd(format));
    }
};

// In chain, full{...} wraps a full-screen ad and banner{...} a banner. C(30) is a capper with an
// interval of 30, L one that just locks, R(1,2,30) a retrier with its three numbers and - no
// retrier. The round brackets hold the instance as network:kind:id, or null-full or null-banner,
// and square brackets hold a waterfall.
struct AcceptCase {
    const char* name;
    const char* text;
    AdFormat format;
    const char* chain;
};

// Without this GoogleTest would print a parameter in its generic form, which says little about the
// row.
void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << c.name;
}

// An absent number and a null one differ: no load_interval gives L, while null gives C(0). Text is
// read as a number too, so "3e1" becomes 30. A format without an entry gives null, but an entry
// whose network is unknown, not configured or lacks the format still gives the full wrapper around
// a null ad. The number that ends a banner chain depends on the network as well as the format:
// rect is 3 for ad_mob and 2 for iron_source.
const AcceptCase kAcceptCases[] = {
    {"an empty object: no networks, no ads", "{}", AdFormat::Interstitial, "null"},
    {"a format without an entry", R"({"ads": [{"format": "rewarded", "instance": {"network": "ad_mob"}}]})",
     AdFormat::Banner, "null"},
    {"an interstitial with every number",
     R"({"networks": [{"network": "ad_mob"}], "ads": [{"format": "interstitial", "interval": 30, "load_interval": 5,
         "reload_params": [1, 2, 30], "instance": {"network": "ad_mob", "id": "a"}}]})",
     AdFormat::Interstitial, "full{display=C(30),load=C(5),retry=R(1,2,30)}(ad_mob:interstitial:a)"},
    {"without numbers: lock-only cappers and no retries",
     R"({"networks": [{"network": "ad_mob"}], "ads": [{"format": "app_open", "instance": {"network": "ad_mob", "id": "o"}}]})",
     AdFormat::AppOpen, "full{display=L,load=L,retry=-}(ad_mob:app_open:o)"},
    {"a rewarded entry ignores its interval",
     R"({"networks": [{"network": "ad_mob"}], "ads": [{"format": "rewarded", "interval": "abc", "load_interval": 2.5,
         "instance": {"network": "ad_mob", "id": "r"}}]})",
     AdFormat::Rewarded, "full{display=L,load=C(2.5),retry=-}(ad_mob:rewarded:r)"},
    {"numbers as text and null",
     R"({"ads": [{"format": "interstitial", "interval": " 2.5 ", "load_interval": null,
         "reload_params": ["1", "+2", "3e1"], "instance": {"network": null}}]})",
     AdFormat::Interstitial, "full{display=C(2.5),load=C(0),retry=R(1,2,30)}(null-full)"},
    {"reload_params of two items: no retries", R"({"ads": [{"format": "rewarded", "reload_params": [1, 2],
         "instance": {"network": "x"}}]})",
     AdFormat::Rewarded, "full{display=L,load=L,retry=-}(null-full)"},
    {"reload_params beyond three items: the rest is ignored", R"({"ads": [{"format": "rewarded",
         "reload_params": [1, 2, 30, "junk"], "instance": {"network": "x"}}]})",
     AdFormat::Rewarded, "full{display=L,load=L,retry=R(1,2,30)}(null-full)"},
    {"reload_params not an array: no retries", R"({"ads": [{"format": "rewarded", "reload_params": "1,2,3",
         "instance": {"network": "x"}}]})",
     AdFormat::Rewarded, "full{display=L,load=L,retry=-}(null-full)"},
    {"a misspelt network is the null network",
     R"({"networks": [{"network": "admob"}], "ads": [{"format": "banner", "instance": {"network": "admob", "id": "b"}}]})",
     AdFormat::Banner, "banner{load=L,retry=-}(null-banner)"},
    {"a network no entry configures gives a null ad of the kind",
     R"({"networks": [{"network": "ad_mob"}], "ads": [{"format": "interstitial", "instance": {"network": "iron_source", "id": "i"}}]})",
     AdFormat::Interstitial, "full{display=L,load=L,retry=-}(null-full)"},
    {"nested waterfalls",
     R"({"networks": [{"network": "ad_mob"}, {"network": "iron_source", "app_id": "k"}, {"network": "unity_ads", "app_id": "g"}],
         "ads": [{"format": "interstitial", "instance": [{"network": "ad_mob", "id": "a"},
           [{"network": "iron_source", "id": "b"}, {"network": "unity_ads", "id": "c"}]]}]})",
     AdFormat::Interstitial,
     "full{display=L,load=L,retry=-}([ad_mob:interstitial:a,[iron_source:interstitial:b,unity_ads:"
     "interstitial:c]])"},
    {"an empty waterfall", R"({"ads": [{"format": "rect", "instance": []}]})", AdFormat::Rectangle,
     "banner{load=L,retry=-}([])"},
    {"the first entry of a format is the one used",
     R"({"networks": [{"network": "ad_mob"}], "ads": [{"format": "interstitial", "instance": {"network": "ad_mob", "id": "first"}},
         {"format": "interstitial", "interval": 9, "instance": {"network": "ad_mob", "id": "second"}}]})",
     AdFormat::Interstitial, "full{display=L,load=L,retry=-}(ad_mob:interstitial:first)"},
    {"an unknown format is skipped without reading it", R"({"ads": [{"format": "video", "instance": 5},
         {"format": "banner", "instance": {"network": "x"}}]})",
     AdFormat::Banner, "banner{load=L,retry=-}(null-banner)"},
    {"banner sizes: ad_mob rectangle",
     R"({"networks": [{"network": "ad_mob"}], "ads": [{"format": "rect", "instance": {"network": "ad_mob", "id": "r"}}]})",
     AdFormat::Rectangle, "banner{load=L,retry=-}(ad_mob:banner:r:3)"},
    {"banner sizes: facebook_ads banner",
     R"({"networks": [{"network": "facebook_ads"}], "ads": [{"format": "banner", "instance": {"network": "facebook_ads", "id": "f"}}]})",
     AdFormat::Banner, "banner{load=L,retry=-}(facebook_ads:banner:f:0)"},
    {"banner sizes: iron_source rectangle",
     R"({"networks": [{"network": "iron_source", "app_id": "k"}], "ads": [{"format": "rect", "instance": {"network": "iron_source"}}]})",
     AdFormat::Rectangle, "banner{load=L,retry=-}(iron_source:banner::2)"},
    {"unity_ads has no rectangle",
     R"({"networks": [{"network": "unity_ads", "app_id": "g"}], "ads": [{"format": "rect", "instance": {"network": "unity_ads", "id": "u"}}]})",
     AdFormat::Rectangle, "banner{load=L,retry=-}(null-banner)"},
    {"facebook_ads has no app-open ad",
     R"({"networks": [{"network": "facebook_ads"}], "ads": [{"format": "app_open", "instance": {"network": "facebook_ads", "id": "f"}}]})",
     AdFormat::AppOpen, "full{display=L,load=L,retry=-}(null-full)"},
    {"iron_source has no rewarded interstitial",
     R"({"networks": [{"network": "iron_source", "app_id": "k"}], "ads": [{"format": "rewarded_interstitial",
         "instance": {"network": "iron_source", "id": "i"}}]})",
     AdFormat::RewardedInterstitial, "full{display=L,load=L,retry=-}(null-full)"},
    {"the ad_mob rewarded interstitial",
     R"({"networks": [{"network": "ad_mob"}], "ads": [{"format": "rewarded_interstitial",
         "instance": {"network": "ad_mob", "id": "ri"}}]})",
     AdFormat::RewardedInterstitial, "full{display=L,load=L,retry=-}(ad_mob:rewarded_interstitial:ri)"},
    {"a repeated key keeps its last value",
     R"({"ads": [{"format": "banner", "format": "rect", "instance": []}]})", AdFormat::Rectangle,
     "banner{load=L,retry=-}([])"},
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class AdsConfigAcceptTest : public AdsConfigTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(AdsConfigAcceptTest, BuildsTheChain) {
    const AcceptCase& c = GetParam();
    SCOPED_TRACE(c.name);
    // One comparison covers wrapper, cappers, retrier and instance together, so a change in
    // Describe's notation affects the whole table.
    EXPECT_EQ(Build(c.text, c.format), c.chain);
}

// Each row becomes a test of its own with a new fixture, so plug-in state set up for one row does
// not come from another.
INSTANTIATE_TEST_SUITE_P(Table, AdsConfigAcceptTest, ::testing::ValuesIn(kAcceptCases));

// Json rows are texts the reader itself cannot parse, and Rule rows are well-formed JSON that
// breaks a rule of the configuration. The message gives the path to the bad value, and for two bad
// items in a waterfall it names the first, instance[0]. A time_out must be a whole number: 5.0,
// "5" and null are refused, and so is 9999999999, which does not fit 32 bits, whereas a smaller
// number out of range is accepted and clamped.
TEST_F(AdsConfigTest, RefusedTextsNameWhatIsWrong) {
    enum class Kind { Json, Rule };
    struct Case {
        const char* text;
        Kind kind;
        // Rows that give just a path leave the rest of the wording free to change.
        const char* where;  // part of the message
    } const cases[] = {
        {"", Kind::Json, "parse error"},
        {"{\"ads\": [", Kind::Json, "parse error"},
        {"not json", Kind::Json, "parse error"},
        {"[]", Kind::Rule, "(top level): expected an object, got array"},
        {"null", Kind::Rule, "(top level)"},
        {R"({"networks": {}})", Kind::Rule, "networks: expected an array"},
        {R"({"networks": null})", Kind::Rule, "networks: expected an array"},
        {R"({"ads": [1]})", Kind::Rule, "ads[0]: expected an object"},
        {R"({"ads": [null]})", Kind::Rule, "ads[0]: expected an object"},
        {R"({"networks": [{}]})", Kind::Rule, "networks[0].network: missing"},
        {R"({"networks": [{"network": 5}]})", Kind::Rule, "networks[0].network: expected a string or null"},
        {R"({"networks": [{"network": "iron_source"}]})", Kind::Rule, "networks[0].app_id: missing"},
        {R"({"networks": [{"network": "unity_ads", "app_id": true}]})", Kind::Rule, "networks[0].app_id"},
        {R"({"networks": [{"network": "unity_ads", "app_id": "g", "time_out": 5.0}]})", Kind::Rule,
         "time_out"},
        {R"({"networks": [{"network": "unity_ads", "app_id": "g", "time_out": null}]})", Kind::Rule,
         "time_out"},
        {R"({"networks": [{"network": "unity_ads", "app_id": "g", "time_out": "5"}]})", Kind::Rule,
         "time_out"},
        {R"({"networks": [{"network": "unity_ads", "app_id": "g", "time_out": 9999999999}]})", Kind::Rule,
         "time_out"},
        {R"({"ads": [{}]})", Kind::Rule, "ads[0].format: missing"},
        {R"({"ads": [{"format": ["banner"]}]})", Kind::Rule, "ads[0].format"},
        {R"({"ads": [{"format": "banner"}]})", Kind::Rule, "ads[0].instance: missing"},
        {R"({"ads": [{"format": "banner", "instance": null}]})", Kind::Rule,
         "ads[0].instance: expected an instance"},
        {R"({"ads": [{"format": "banner", "instance": "ad_mob"}]})", Kind::Rule, "ads[0].instance"},
        {R"({"ads": [{"format": "banner", "instance": {"id": "x"}}]})", Kind::Rule,
         "ads[0].instance.network: missing"},
        {R"({"ads": [{"format": "banner", "instance": [{}, {"network": 1}]}]})", Kind::Rule,
         "ads[0].instance[0].network"},
        {R"({"ads": [{"format": "banner", "instance": {"network": "x", "id": 7}}]})", Kind::Rule,
         "ads[0].instance.id"},
        {R"({"ads": [{"format": "interstitial", "load_interval": "abc", "instance": []}]})", Kind::Rule,
         "ads[0].load_interval: \"abc\" is not a number"},
        {R"({"ads": [{"format": "interstitial", "load_interval": "NaN", "instance": []}]})", Kind::Rule,
         "load_interval"},
        {R"({"ads": [{"format": "interstitial", "interval": true, "instance": []}]})", Kind::Rule,
         "ads[0].interval"},
        {R"({"ads": [{"format": "banner", "reload_params": [1, {}, 3], "instance": []}]})", Kind::Rule,
         "ads[0].reload_params[1]"},
    };
    for (const Case& c : cases) {
        // The rows share one test, so the trace is what tells which text a failure belongs to.
        SCOPED_TRACE(c.text);
        try {
            AdsConfig::Parse(c.text);
            // Getting here means Parse did not throw. The failure is recorded and the loop goes on
            // with the next text.
            ADD_FAILURE() << "accepted";
        } catch (const Host::Json::ParseError& e) {
            // The type of the exception shows which layer refused the text. Comparing it with the
            // row catches a refusal that has fitting words but comes from the wrong layer.
            EXPECT_EQ(c.kind, Kind::Json) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        } catch (const AdsConfigError& e) {
            EXPECT_EQ(c.kind, Kind::Rule) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

TEST_F(AdsConfigTest, DeepNestingIsRefusedByTheReader) {
    std::string deep = R"({"ads": [{"format": "banner", "instance": )";
    // The brackets balance and the text is valid JSON, so depth is the sole reason to refuse it.
    // The expected type is the reader's error, which means the configuration code does not get to
    // walk 5000 nested waterfalls.
    deep += std::string(5000, '[') + std::string(5000, ']') + "}]}";
    EXPECT_THROW(AdsConfig::Parse(deep), Host::Json::ParseError);
}

// Numbers out of range do not refuse the text but move to the nearest limit. Intervals are held to
// 0 to 86400, so -5 becomes 0 and 1e9 becomes 86400. The reload numbers have a lower limit of 1,
// so [0, 0.5, 0] gives R(1,1,1), and in [-3, 2, 1e7] the last is cut to 3600. Text too large for a
// double, such as "1e999", is clamped as well, unlike "NaN", which is refused.
TEST_F(AdsConfigTest, OutOfRangeNumbersAreClampedWithOneLogLine) {
    struct Case {
        const char* entry;  // an interstitial entry's numbers
        const char* chain;
    } const cases[] = {
        {R"("interval": -5, "load_interval": 1e9)", "full{display=C(0),load=C(86400),retry=-}(null-full)"},
        {R"("reload_params": [0, 0.5, 0])", "full{display=L,load=L,retry=R(1,1,1)}(null-full)"},
        {R"("reload_params": [-3, 2, 1e7])", "full{display=L,load=L,retry=R(1,2,3600)}(null-full)"},
        {R"("load_interval": "1e999", "interval": "-1e999")",
         "full{display=C(0),load=C(86400),retry=-}(null-full)"},
        {R"("load_interval": "1e-999")", "full{display=L,load=C(0),retry=-}(null-full)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A capture per row starts the count afresh, so lines from earlier rows are not included.
        Host::LogCapture log;
        const std::string text = std::string(R"({"ads": [{"format": "interstitial", )") + c.entry +
                                 R"(, "instance": {"network": "x"}}]})";
        EXPECT_EQ(Build(text, AdFormat::Interstitial), c.chain);
        // "1e-999" is too small for a double and reads as 0, which is within the range, so nothing
        // is clamped and no line is expected.
        const bool clamped = std::string(c.entry).find("1e-999") == std::string::npos;
        // The first row clamps two numbers and still expects one line, so the message belongs to
        // the entry and not to the single number.
        EXPECT_EQ(log.Count("clamped"), clamped ? 1 : 0);
    }
}

// A start left pending shows how long the wait lasts: 30 seconds without a time_out, 5 as given,
// -4 raised to 1 and 100000 cut to 300. Starts that end or fail at once take no time. In every row
// the whole start completes without an error and the next network follows.
TEST_F(AdsConfigTest, TheUnityAdsStartWaitsAtMostItsTimeOutAndAFailedStartIsNoError) {
    struct Case {
        const char* timeOut;  // the "time_out" member, or nothing
        Ends ends;
        double startedBy;
    } const cases[] = {
        {"", Ends::Pending, 30},
        {R"(, "time_out": 5)", Ends::Pending, 5},
        {R"(, "time_out": -4)", Ends::Pending, 1},
        {R"(, "time_out": 100000)", Ends::Pending, 300},
        {R"(, "time_out": 5)", Ends::Faults, 0},
        {R"(, "time_out": 5)", Ends::AtOnce, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timeOut) + (c.ends == Ends::Faults ? " failing" : ""));
        // The book is read when the network starts, so the ending has to be set before Initialize.
        // Setting it in every row also replaces the ending left by the row before.
        PluginBook::Get().initEnds["unity_ads"] = c.ends;
        auto config =
            AdsConfig::Parse(std::string(R"({"networks": [{"network": "unity_ads", "app_id": "game")") +
                             c.timeOut + "}, {\"network\": \"ad_mob\"}]}");
        const double start = Now();
        Host::Task<void> started = config->Initialize();
        // The limit of 400 seconds lies above the longest wait of 300. The expected times are
        // multiples of the half-second frame, so the elapsed time can be compared closely.
        ASSERT_TRUE(RunUntil([&] { return started.IsCompleted(); }, 400, 0.5f));
        // Running out of time and a failed plug-in start both count as an ordinary end here.
        EXPECT_FALSE(started.IsFaulted());
        EXPECT_NEAR(Now() - start, c.startedBy, 1e-3);
        // The list grows over all rows, so its last entry belongs to the current one.
        EXPECT_EQ(PluginBook::Get().calls.back(), "ad_mob.Initialize") << "the next network starts after it";
    }
    // The calls are not cleared between rows, so the first entry is still the one from the first
    // row.
    EXPECT_EQ(PluginBook::Get().calls.front(), "unity_ads.Initialize game live") << "test mode off";
}

// The first half holds back ad_mob to show that starts do not overlap, and the second makes a
// plug-in throw to show where the chain ends. No frames are stepped: each answer lets the
// following starts run inside SetResult.
TEST_F(AdsConfigTest, NetworksStartOneAfterAnotherAndAnErrorStopsThere) {
    PluginBook& book = PluginBook::Get();
    book.initEnds["ad_mob"] = Ends::Pending;
    auto config =
        AdsConfig::Parse(R"({"networks": [{"network": "ad_mob"}, {"network": "iron_source", "app_id": "key"},
        {"network": "ad_mob"}, {"network": "facebook_ads"}, {"network": "nothing"}]})");
    Host::Task<void> started = config->Initialize();
    // The call list is checked while ad_mob is still pending, so iron_source must not appear in it
    // yet.
    EXPECT_EQ(book.calls, std::vector<std::string>{"ad_mob.Initialize"});
    // A copy is taken because SetResult runs on to the second ad_mob entry, which adds another
    // source to this same list before it returns.
    Host::TaskCompletionSource<bool> firstStart = book.pendingInits["ad_mob"].back();
    firstStart.SetResult(false);  // its answer is not looked at
    EXPECT_EQ(book.calls, (std::vector<std::string>{"ad_mob.Initialize", "iron_source.Initialize key",
                                                    "ad_mob.Initialize"}));
    // By now the last source belongs to the second ad_mob entry, whose start is holding up
    // facebook_ads.
    Host::TaskCompletionSource<bool> secondStart = book.pendingInits["ad_mob"].back();
    secondStart.SetResult(true);
    ASSERT_TRUE(started.IsCompleted());
    EXPECT_FALSE(started.IsFaulted());
    // The entry after facebook_ads names an unknown network. It starts without a plug-in call and
    // without an error, so facebook_ads stays last.
    EXPECT_EQ(book.calls.back(), "facebook_ads.Initialize");
    EXPECT_EQ(Plugin<IAdMob>(), Plugin<IAdMob>()) << "one plug-in for both entries";

    // Clears the record of the first half, so the comparison below sees the failing start alone.
    book.calls.clear();
    book.initEnds["iron_source"] = Ends::Throws;
    auto failing = AdsConfig::Parse(
        R"({"networks": [{"network": "iron_source", "app_id": "k"}, {"network": "facebook_ads"}]})");
    Host::Task<void> stopped = failing->Initialize();
    // The plug-in throws out of its call, yet Initialize returns normally and the exception
    // arrives in the task. This differs from a failed unity_ads start, which the configuration
    // absorbs.
    ASSERT_TRUE(stopped.IsCompleted());
    EXPECT_TRUE(stopped.IsFaulted());
    (void)stopped.Exception();
    EXPECT_EQ(book.calls, std::vector<std::string>{"iron_source.Initialize k"})
        << "the networks after it do not start";
}

// Requests made before the start reach no plug-in and raise no error. Afterwards a test device
// goes to facebook_ads and ad_mob in the order of the configuration, while unity_ads, though
// started, gets no call for it. The test suite opens for ad_mob, and the same request for
// facebook_ads leaves no call.
TEST_F(AdsConfigTest, TestDevicesAndTheTestSuiteReachOnlyStartedNetworks) {
    auto config = AdsConfig::Parse(R"({"networks": [{"network": "facebook_ads"}, {"network": "ad_mob"},
        {"network": "unity_ads", "app_id": "g"}]})");
    config->AddTestDevice("before");
    config->OpenTestSuite(AdNetwork::AdMob);
    EXPECT_TRUE(PluginBook::Get().calls.empty()) << "no plug-in exists before the start";
    Host::Task<void> started = config->Initialize();
    ASSERT_TRUE(started.IsCompleted());
    // Drops the Initialize calls, so the exact comparison covers just the three requests that
    // follow.
    PluginBook::Get().calls.clear();
    config->AddTestDevice("hash");
    config->OpenTestSuite(AdNetwork::AdMob);
    config->OpenTestSuite(AdNetwork::FacebookAds);
    EXPECT_EQ(PluginBook::Get().calls,
              (std::vector<std::string>{"facebook_ads.AddTestDevice hash", "ad_mob.AddTestDevice hash",
                                        "ad_mob.OpenTestSuite"}));
}

// The order of the CreateAd calls decides who gets an ad: the first format to ask keeps it and a
// later one receives a null ad in its place. The test holds on to none of the ads, and they still
// count as used. For ad_mob the clash is over a shared id, while for iron_source even the
// different ids b1 and b2 clash, as there is one native banner.
TEST_F(AdsConfigTest, AnAdThePlugInAlreadyGaveIsNotHandedOutTwice) {
    Host::LogCapture log;
    auto config =
        AdsConfig::Parse(R"({"networks": [{"network": "ad_mob"}, {"network": "iron_source", "app_id": "k"}],
        "ads": [{"format": "interstitial", "instance": {"network": "ad_mob", "id": "same"}},
                {"format": "rewarded", "instance": [{"network": "ad_mob", "id": "same"}, {"network": "ad_mob", "id": "r"}]},
                {"format": "banner", "instance": {"network": "iron_source", "id": "b1"}},
                {"format": "rect", "instance": {"network": "iron_source", "id": "b2"}}]})");
    Host::Task<void> started = config->Initialize();
    ASSERT_TRUE(started.IsCompleted());
    EXPECT_EQ(Describe(config->CreateAd(AdFormat::Interstitial)),
              "full{display=L,load=L,retry=-}(ad_mob:interstitial:same)");
    // The null ad fills the place of the refused one, so the waterfall keeps its length and its
    // second ad still works.
    EXPECT_EQ(Describe(config->CreateAd(AdFormat::Rewarded)),
              "full{display=L,load=L,retry=-}([null-full,ad_mob:rewarded:r])")
        << "the interstitial behind the same id does not become a rewarded ad";
    EXPECT_EQ(Describe(config->CreateAd(AdFormat::Banner)),
              "banner{load=L,retry=-}(iron_source:banner:b1:0)");
    EXPECT_EQ(Describe(config->CreateAd(AdFormat::Rectangle)), "banner{load=L,retry=-}(null-banner)")
        << "one native banner does not sit behind two slots";
    // One line for the refused rewarded ad and one for the refused rectangle. The unaffected
    // member of the waterfall logs nothing.
    EXPECT_EQ(log.Count("already in use"), 2);
}

// Cappers and retriers belong to one ad, so two ads made from the same entry must not share them,
// or a show or load of one would hold back the other.
TEST_F(AdsConfigTest, EveryCreateMakesNewCappersAndRetriers) {
    auto config = AdsConfig::Parse(R"({"ads": [{"format": "interstitial", "interval": 3, "load_interval": 4,
        "reload_params": [1, 2, 3], "instance": {"network": "x"}}]})");
    // Network x is unknown and gives a null ad, so CreateAd works here without Initialize. The
    // cast is needed to reach the three parts, and it gives null for another type, which the
    // assertion catches before they are used.
    auto first = std::dynamic_pointer_cast<GenericFullScreenAd>(config->CreateAd(AdFormat::Interstitial));
    auto second = std::dynamic_pointer_cast<GenericFullScreenAd>(config->CreateAd(AdFormat::Interstitial));
    ASSERT_TRUE(first && second);
    // Both ads are alive during the comparison, so different pointers mean different objects and
    // not memory used again.
    EXPECT_NE(first->DisplayCapper(), second->DisplayCapper());
    EXPECT_NE(first->LoadCapper(), second->LoadCapper());
    EXPECT_NE(first->LoadRetrier(), second->LoadRetrier());
}

// Matching is by exact spelling and case: AD_MOB and Banner are unknown, and the rectangle format
// is written rect, not rectangle. Unknown, empty and absent names all become the Null value rather
// than an error, which is why a misspelt network in the table above gives a null ad.
TEST_F(AdsConfigTest, NameTablesAreExact) {
    const std::pair<const char*, AdNetwork> networks[] = {
        {"ad_mob", AdNetwork::AdMob},
        {"facebook_ads", AdNetwork::FacebookAds},
        {"iron_source", AdNetwork::IronSource},
        {"unity_ads", AdNetwork::UnityAds},
        {"AD_MOB", AdNetwork::Null},
        {"admob", AdNetwork::Null},
        {"", AdNetwork::Null},
    };
    for (auto [text, network] : networks)
        EXPECT_EQ(AdsConfigUtils::ParseNetwork(std::string(text)), network) << text;
    EXPECT_EQ(AdsConfigUtils::ParseNetwork(std::nullopt), AdNetwork::Null);
    const std::pair<const char*, AdFormat> formats[] = {
        {"banner", AdFormat::Banner},
        {"rect", AdFormat::Rectangle},
        {"app_open", AdFormat::AppOpen},
        {"interstitial", AdFormat::Interstitial},
        {"rewarded_interstitial", AdFormat::RewardedInterstitial},
        {"rewarded", AdFormat::Rewarded},
        {"Banner", AdFormat::Null},
        {"rectangle", AdFormat::Null},
    };
    for (auto [text, format] : formats)
        EXPECT_EQ(AdsConfigUtils::ParseFormat(std::string(text)), format) << text;
    // An absent name is a separate input from an empty string, and both parsers must accept it.
    EXPECT_EQ(AdsConfigUtils::ParseFormat(std::nullopt), AdFormat::Null);
}

}  // namespace
}  // namespace Plexo::Internal
