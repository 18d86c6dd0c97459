/*
 * Checks how a JSON configuration turns the library's own analytics events into the events that
 * are sent on. Rules pair a condition on name and parameters with a template for the new event,
 * and lookup tables translate words. The tests feed a configuration and an event to the parser and
 * compare everything that comes out, in order. Broken configurations and failed lookups must
 * surface as exceptions of a fixed kind. The rest covers the naming helpers and events that
 * declare their own parameters.
 */
#include "Runtime/Analytics/AnalyticsConfig.h"

#include <gtest/gtest.h>

#include "Runtime/Analytics/AnalyticsEvents.h"
#include "Runtime/Analytics/AnalyticsUtils.h"

namespace Plexo::Internal {
namespace {

// Builds an event that counts as the library's, because its name carries the plexo_ prefix. Both
// values are stored as text, the only kind a rule's condition can match.
AnalyticsEventImpl Ad(const char* format, const char* result) {
    return AnalyticsEventImpl("plexo_ad", {{"format", std::string(format)}, {"result", std::string(result)}});
}

// A plain copy of an event, so that whole lists can be compared with ==. The output operator lets
// a failed comparison print readable events.
struct Produced {
    std::string name;
    AnalyticsParameters parameters;
    friend bool operator==(const Produced&, const Produced&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Produced& p) {
        out << p.name << " {";
        for (const auto& [k, v] : p.parameters) out << k << "=" << ToText(v) << " ";
        return out << "}";
    }
};

// Runs one event through a fresh parser and copies the results in the order they came. Errors in
// the configuration or the mapping pass straight to the caller.
std::vector<Produced> Map(const std::string& config, const IAnalyticsEvent& event) {
    std::vector<Produced> out;
    for (const auto& e : DefaultAnalyticsParser(config).Parse(event)) out.push_back({e->EventName(), e->Parameters()});
    return out;
}

// A rule names the event without its prefix, so "ad" matches plexo_ad, while {event.name} gives
// the full name. {mappers.fmt[event.parameters.format]} reads "rewarded" and looks it up in fmt,
// giving "rv". A token that is no known reference becomes its own text, so "{a}-{b}" gives "a-b".
// Every matching rule produces an event, not only the first.
TEST(AnalyticsConfigTest, TheRulesProduceExactlyTheEventsOfTheirTemplates) {
    const auto rewarded = Ad("rewarded", "completed");
    const auto canceled = Ad("interstitial", "canceled");
    const struct {
        const char* what;
        std::string config;
        // Points at one of the two events above, which outlive the table.
        const IAnalyticsEvent* event;
        std::vector<Produced> expected;
    } cases[] = {
        {"no rules: library events are dropped", "{}", &rewarded, {}},
        {"an empty from matches every library event", R"({"events":[{"from":{},"to":{"name":"any"}}]})", &rewarded,
         {{"any", {}}}},
        {"from.name ad matches plexo_ad", R"({"events":[{"from":{"name":"ad"},"to":{"name":"x"}}]})", &rewarded,
         {{"x", {}}}},
        {"from.name names another event", R"({"events":[{"from":{"name":"add"},"to":{"name":"x"}}]})", &rewarded, {}},
        {"a parameter condition that fails",
         R"({"events":[{"from":{"parameters":{"result":"completed"}},"to":{"name":"x"}}]})", &canceled, {}},
        {"the name template reads a parameter",
         R"({"events":[{"from":{"name":"ad"},"to":{"name":"ad_{event.parameters.format}"}}]})", &rewarded,
         {{"ad_rewarded", {}}}},
        {"a table lookup and the event's own name",
         R"({"mappers":{"fmt":{"rewarded":"rv"}},"events":[{"from":{},"to":{"name":"{event.name}",
             "parameters":{"kind":"{mappers.fmt[event.parameters.format]}","how":"{event.parameters.result}!"}}}]})",
         &rewarded, {{"plexo_ad", {{"kind", std::string("rv")}, {"how", std::string("completed!")}}}}},
        {"raw tokens and plain texts",
         R"({"events":[{"from":{},"to":{"name":"{unknown}","parameters":{"plain":"no braces","two":"{a}-{b}"}}}]})",
         &rewarded, {{"unknown", {{"plain", std::string("no braces")}, {"two", std::string("a-b")}}}}},
        {"two matching rules, in rule order",
         R"({"events":[{"from":{},"to":{"name":"first"}},{"from":{"name":"ad"},"to":{"name":"second"}}]})",
         &rewarded, {{"first", {}}, {"second", {}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Map(c.config, *c.event), c.expected) << c.what;
}

// The rules concern only names with the library's prefix. Other events pass with their parameters
// intact even when there are no rules, and the null parser makes the same split.
TEST(AnalyticsConfigTest, EventsThatAreNotTheLibrarysPassUnchanged) {
    const AnalyticsEventImpl game("track_play", {{"level", int32_t(3)}});
    EXPECT_EQ(Map("{}", game), (std::vector<Produced>{{"track_play", {{"level", int32_t(3)}}}}));
    NullAnalyticsParser null;
    EXPECT_EQ(null.Parse(game).size(), 1u);
    EXPECT_TRUE(null.Parse(Ad("rewarded", "completed")).empty());
}

// The number 5 does not match the text "5": values are not converted before they are compared.
TEST(AnalyticsConfigTest, AValueThatIsNotATextNeverMeetsACondition) {
    const AnalyticsEventImpl numeric("plexo_x", {{"n", int32_t(5)}});
    EXPECT_TRUE(Map(R"({"events":[{"from":{"parameters":{"n":"5"}},"to":{"name":"x"}}]})", numeric).empty());
}

// Missing and Range both arrive as std::out_of_range, so the test cannot tell them apart. The two
// labels only tell the reader which fault a row has.
enum class ParseFailure { Json, Type, Missing, Range };

// References to the event are checked while parsing, so a misspelt one fails here and not when the
// first event arrives. "[]" is sound JSON but not an object, which makes it a Type error.
TEST(AnalyticsConfigTest, ConfigurationsThatDoNotParse) {
    using enum ParseFailure;
    const struct {
        const char* config;
        ParseFailure error;
    } cases[] = {
        {"{", Json},
        {"[]", Type},
        {R"({"events":[{"to":{"name":"x"}}]})", Missing},
        {R"({"events":[{"from":{}}]})", Missing},
        {R"({"events":[{"from":{},"to":{}}]})", Missing},
        {R"({"mappers":{"t":{"k":1}}})", Type},
        {R"({"events":[{"from":{"parameters":{"p":1}},"to":{"name":"x"}}]})", Type},
        {R"({"events":[{"from":{},"to":{"name":7}}]})", Type},
        {R"({"events":{}})", Type},
        {R"({"events":[{"from":{},"to":{"name":"{event.params}"}}]})", Range},
        {R"({"events":[{"from":{},"to":{"name":"{event.paramXters.format}"}}]})", Type},
    };
    // An exception of any other kind passes all three handlers and fails the test.
    for (const auto& c : cases) {
        try {
            AnalyticsConfig::Parse(std::string_view(c.config));
            ADD_FAILURE() << "parsed: " << c.config;
        } catch (const Host::Json::ParseError&) {
            EXPECT_EQ(c.error, ParseFailure::Json) << c.config;
        } catch (const std::invalid_argument&) {
            EXPECT_EQ(c.error, ParseFailure::Type) << c.config;
        } catch (const std::out_of_range& e) {
            EXPECT_TRUE(c.error == ParseFailure::Missing || c.error == ParseFailure::Range) << c.config << e.what();
        }
    }
}

// The helper parses and maps in one call, so these checks fix the kind of exception but not the
// stage it comes from.
TEST(AnalyticsConfigTest, MappingFailuresReachTheCaller) {
    const auto ad = Ad("banner", "failed");
    const auto map = [&](const char* name) {
        return Map(std::string(R"({"mappers":{"fmt":{"rewarded":"rv"}},"events":[{"from":{},"to":{"name":")") + name +
                       R"("}}]})",
                   ad);
    };
    // The event's format is "banner" and the table holds only "rewarded". A lookup without an
    // entry throws and does not fall back to the original word.
    EXPECT_THROW(map("{mappers.fmt[event.parameters.format]}"), std::out_of_range) << "no key banner";
    EXPECT_THROW(map("{mappers.nope[event.parameters.format]}"), std::out_of_range);
    EXPECT_THROW(map("{event.parameters.missing}"), std::out_of_range);
    EXPECT_THROW(map("{mappers.fmt[format]}"), std::invalid_argument) << "no event reference";
    EXPECT_THROW(map("a}b"), std::invalid_argument);
    EXPECT_THROW(map("a{b"), std::invalid_argument);
    // A doubled brace stands for a literal one, while the single braces above are rejected.
    EXPECT_EQ(map("a}}b")[0].name, "a}b");
}

TEST(AnalyticsUtilsTest, LibraryNamesAndAdWords) {
    EXPECT_EQ(AnalyticsUtils::MakeLibraryEvent("ad"), "plexo_ad");
    EXPECT_TRUE(AnalyticsUtils::IsLibraryEvent("plexo_ad"));
    EXPECT_FALSE(AnalyticsUtils::IsLibraryEvent("track_ad"));
    // Formats without a word of their own give the text "null", as does the unnamed result value
    // further down.
    const std::pair<AdFormat, const char*> formats[] = {
        {AdFormat::AppOpen, "app_open"}, {AdFormat::Interstitial, "interstitial"},
        {AdFormat::RewardedInterstitial, "rewarded_interstitial"}, {AdFormat::Rewarded, "rewarded"},
        {AdFormat::Banner, "null"}, {AdFormat::Rectangle, "null"}, {AdFormat::Null, "null"}};
    for (const auto& [f, word] : formats) EXPECT_EQ(AnalyticsUtils::ParseAdFormat(f), word);
    const std::pair<AdResult, const char*> results[] = {
        {AdResult::Failed, "failed"}, {AdResult::Canceled, "canceled"}, {AdResult::Completed, "completed"},
        {AdResult::NotInitialized, "not_initialized"}, {AdResult::NotConfigured, "not_configured"},
        {AdResult::Capped, "capped"}, {AdResult::NoInternet, "no_internet"}, {AdResult::NotLoaded, "not_loaded"},
        {static_cast<AdResult>(8), "null"}};
    for (const auto& [r, word] : results) EXPECT_EQ(AnalyticsUtils::ParseAdResult(r), word);
}

// Declares the key level_id twice, to show what happens when two members share a name.
class LevelEvent final : public DynamicAnalyticsEvent {
public:
    std::string EventName() const override { return "level"; }
    void DeclareParameters(AnalyticsParameterList& p) const override {
        p.Add(AnalyticsParameterAttribute("level_id"), "Level", Level);
        // Without a name in the attribute, the member name is used as the key.
        p.Add({}, "Empire", Empire);
        p.Add(AnalyticsParameterAttribute("level_id"), "Again", int32_t(99));
    }
    int32_t Level = 4;
    std::string Empire = "roman";
};

// The second level_id replaces the value 4 with 99 but keeps the first one's place ahead of
// Empire.
TEST(AnalyticsUtilsTest, DeclaredMembersBecomeParametersInOrder) {
    EXPECT_EQ(LevelEvent().Parameters(),
              (AnalyticsParameters{{"level_id", int32_t(99)}, {"Empire", std::string("roman")}}));
}

}  // namespace
}  // namespace Plexo::Internal
