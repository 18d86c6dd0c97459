/*
 * Checks how configuration values are found, converted and, on failure, replaced. The first tests
 * call ConfigMember directly, where a lookup or conversion that cannot succeed throws
 * ConfigReadError. The later ones go through NullConfigManager, filled with default texts by the
 * fixture, which handles the same failures by kind of read: a member read as a number falls back
 * to 0, one read as text gives nothing, and one read as a list throws. Reads of a whole key throw
 * as well, except the text read, which gives an empty text for an unknown key.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/manager/ConfigManager.h"
#include "game/manager/ConfigMember.h"
#include "game/manager/NullConfigManager.h"
#include "host/core/Log.h"

namespace Ironvale::Manager {
namespace {

using Host::Json::OrderedJson;

// Member lookup: the stored object first, the default object behind it.
TEST(ConfigMemberTest, StoredMemberWinsAndTheDefaultFillsWhatIsMissingOrNull) {
    // Each name covers one case: "a" is in both texts, "b" is null in the stored one, "c" is only
    // in the default and "x" only in the stored one.
    const std::optional<std::string> defaults = R"({"a":1,"b":2,"c":3})";
    const std::string stored = R"({"a":10,"b":null,"x":5})";
    EXPECT_EQ(ConfigMember::Find("k", stored, defaults, "a"), OrderedJson(10));
    EXPECT_EQ(ConfigMember::Find("k", stored, defaults, "b"), OrderedJson(2));
    EXPECT_EQ(ConfigMember::Find("k", stored, defaults, "c"), OrderedJson(3));
    EXPECT_EQ(ConfigMember::Find("k", stored, defaults, "x"), OrderedJson(5));
    // A member absent from both objects comes back as JSON null, not as an exception. Having no
    // default at all is the case that throws, as the next test shows.
    EXPECT_TRUE(ConfigMember::Find("k", stored, defaults, "nowhere").is_null());
    // Members are matched exactly.
    EXPECT_TRUE(ConfigMember::Find("k", R"({"A":1})", R"({})", "a").is_null());
}

TEST(ConfigMemberTest, LookupFailsOnAStoredTextThatIsNoObjectEvenWhenTheDefaultHasTheMember) {
    // The default does hold "a", so a lookup that quietly passed over a bad stored text would
    // return 1 here instead of throwing.
    const std::optional<std::string> defaults = R"({"a":1})";
    for (const char* stored : {"", "not json", "[1,2]", "7", "\"text\"", R"({"a":1)"})
        EXPECT_THROW(ConfigMember::Find("k", stored, defaults, "a"), ConfigReadError) << stored;
    // A default is needed only when the stored object lacks the member.
    EXPECT_EQ(ConfigMember::Find("k", R"({"a":4})", std::nullopt, "a"), OrderedJson(4));
    // Once the stored object lacks the member, the default has to be an object. No default and the
    // list "[1]" both throw.
    EXPECT_THROW(ConfigMember::Find("k", R"({})", std::nullopt, "a"), ConfigReadError);
    EXPECT_THROW(ConfigMember::Find("k", R"({})", std::string("[1]"), "a"), ConfigReadError);
}

TEST(ConfigMemberTest, ConversionsOfEachRead) {
    // In asText the outer optional tells whether the conversion succeeds and the inner one whether
    // there is a text, so "fails" and "succeeds with no text" stay apart.
    struct Case {
        const char* json;
        std::optional<int32_t> asInt;  // nothing: the conversion fails
        std::optional<float> asFloat;
        std::optional<std::optional<std::string>> asText;
    };
    // This typed empty value fills the outer optional with an empty inner one, meaning JSON null
    // reads as no text. A plain std::nullopt in that column would mean that the conversion throws.
    const std::optional<std::string> none;
    const Case cases[] = {
        {"7", 7, 7.0f, std::string("7")},
        {"-3", -3, -3.0f, std::string("-3")},
        {"2.4", 2, 2.4f, std::string("2.4")},
        {"2.5", 2, 2.5f, std::string("2.5")},  // halves round to even
        {"3.5", 4, 3.5f, std::string("3.5")},
        {"-2.5", -2, -2.5f, std::string("-2.5")},
        {"true", 1, 1.0f, std::string("true")},
        {"false", 0, 0.0f, std::string("false")},
        {"\" 12 \"", 12, 12.0f, std::string(" 12 ")},
        {"\"1.5\"", std::nullopt, 1.5f, std::string("1.5")},
        {"\"abc\"", std::nullopt, std::nullopt, std::string("abc")},
        {"\"\"", std::nullopt, std::nullopt, std::string("")},
        {"3000000000", std::nullopt, 3e9f, std::string("3000000000")},
        {"1e40", std::nullopt, std::nullopt, std::string("1e+40")},
        {"null", std::nullopt, std::nullopt, none},
        {"[1]", std::nullopt, std::nullopt, std::nullopt},
        {"{}", std::nullopt, std::nullopt, std::nullopt},
    };
    // Numbers are rounded for the integer read, but a text must itself be a whole number: 2.4
    // gives 2 while "1.5" in quotes throws. Values out of range throw instead of wrapping:
    // 3000000000 is above the 32-bit limit of 2147483647, and 1e40 is above the largest float,
    // about 3.4e38.
    for (const Case& c : cases) {
        const OrderedJson value = OrderedJson::parse(c.json);
        if (c.asInt)
            EXPECT_EQ(ConfigMember::ToInt("k.m", value), *c.asInt) << c.json;
        else
            EXPECT_THROW(ConfigMember::ToInt("k.m", value), ConfigReadError) << c.json;
        if (c.asFloat)
            EXPECT_FLOAT_EQ(ConfigMember::ToFloat("k.m", value), *c.asFloat) << c.json;
        else
            EXPECT_THROW(ConfigMember::ToFloat("k.m", value), ConfigReadError) << c.json;
        if (c.asText)
            EXPECT_EQ(ConfigMember::ToText("k.m", value), *c.asText) << c.json;
        else
            EXPECT_THROW(ConfigMember::ToText("k.m", value), ConfigReadError) << c.json;
    }
    // Elements convert by the same rules as a single integer read, so 2.5 becomes 2, the text "3"
    // becomes 3 and true becomes 1.
    EXPECT_EQ(ConfigMember::ToIntArray("k.m", OrderedJson::parse(R"([1, 2.5, "3", true])")),
              (std::vector<int32_t>{1, 2, 3, 1}));
    EXPECT_TRUE(ConfigMember::ToIntArray("k.m", OrderedJson::parse("[]")).empty());
    // One bad element fails the whole list: [1, "x"] throws and does not return the 1.
    for (const char* bad : {"null", "5", "\"1,2\"", R"([1, "x"])", "[[1]]", "{}"})
        EXPECT_THROW(ConfigMember::ToIntArray("k.m", OrderedJson::parse(bad)), ConfigReadError) << bad;
}

TEST(ConfigMemberTest, ErrorsNameTheKeyAndMember) {
    try {
        // The first argument serves only as the label for the error, and the message must contain
        // it. FAIL on the next line keeps a conversion that does not throw from passing unnoticed.
        ConfigMember::ToInt("general_config.begin_coins", OrderedJson("lots"));
        FAIL();
    } catch (const ConfigReadError& error) {
        EXPECT_NE(std::string(error.what()).find("general_config.begin_coins"), std::string::npos) << error.what();
    }
}

class NullConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The console switch is static and outlasts the fixture, so TearDown has to turn it on
        // again for the tests that follow.
        Host::Log::SetConsoleEnabled(false);
        config.SetDefaultString("obj", R"({"i":7,"f":2.5,"s":"text","a":[1,2],"n":null,"o":{"x":1}})");
        // The closing brace is left out on purpose, to give the reads a text that does not parse.
        config.SetDefaultString("broken", R"({"i":7)");
        config.SetDefaultString("list", "[1,2]");
        config.SetDefaultInt("count", 42);
        config.SetDefaultFloat("ratio", 0.3f);
        config.SetDefaultBool("flag", true);
    }
    void TearDown() override { Host::Log::SetConsoleEnabled(true); }

    // Declared before config, the capture is built first and destroyed last, so it stands for the
    // manager's whole life.
    Host::LogCapture log;
    NullConfigManager config;
};

// Each member read with its failure rule: numbers give 0, the text read nothing, the list read raises.
TEST_F(NullConfigManagerTest, MemberReadsApplyTheirFailureRules) {
    struct Case {
        const char* name;
        const char* keyConfig;
        const char* key;
        int32_t asInt;
        float asFloat;
        std::optional<std::string> asText;
        std::optional<std::vector<int32_t>> asList;  // nothing: raises
    };
    const Case cases[] = {
        {"present int", "obj", "i", 7, 7.0f, "7", std::nullopt},
        {"present float", "obj", "f", 2, 2.5f, "2.5", std::nullopt},
        {"present text", "obj", "s", 0, 0.0f, "text", std::nullopt},
        {"present list", "obj", "a", 0, 0.0f, std::nullopt, std::vector<int32_t>{1, 2}},
        {"null member", "obj", "n", 0, 0.0f, std::nullopt, std::nullopt},
        {"absent member", "obj", "missing", 0, 0.0f, std::nullopt, std::nullopt},
        {"wrong kind", "obj", "o", 0, 0.0f, std::nullopt, std::nullopt},
        {"malformed JSON", "broken", "i", 0, 0.0f, std::nullopt, std::nullopt},
        {"not an object", "list", "i", 0, 0.0f, std::nullopt, std::nullopt},
        {"no such key", "nowhere", "i", 0, 0.0f, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(config.GetIntFromKeyConfig(c.keyConfig, c.key), c.asInt);
        EXPECT_FLOAT_EQ(config.GetFloatFromKeyConfig(c.keyConfig, c.key), c.asFloat);
        EXPECT_EQ(config.GetStringFromKeyConfig(c.keyConfig, c.key), c.asText);
        if (c.asList)
            EXPECT_EQ(config.GetIntArrayFromKeyConfig(c.keyConfig, c.key), *c.asList);
        else
            EXPECT_THROW(config.GetIntArrayFromKeyConfig(c.keyConfig, c.key), ConfigReadError);
    }
    // Each fallback to 0 left one line naming what failed; a missing text member is no failure.
    EXPECT_EQ(log.Count("obj.missing"), 2);
    // The integer, float and text reads each log one line for the broken text, and the list read
    // throws instead. For obj.missing the text read stays silent, which leaves two.
    EXPECT_EQ(log.Count("broken.i"), 3);
}

TEST_F(NullConfigManagerTest, WholeReadsParseTheDefaultTexts) {
    // Defaults set with a type can also be read as text, which is why the flag reads as "True" and
    // the ratio as "0.3" below.
    EXPECT_EQ(config.GetInt("count"), 42);
    EXPECT_FLOAT_EQ(config.GetFloat("ratio"), 0.3f);
    EXPECT_TRUE(config.GetBool("flag"));
    EXPECT_EQ(config.GetString("flag"), "True");
    EXPECT_EQ(config.GetString("ratio"), "0.3");
    EXPECT_EQ(config.GetString("nowhere"), "");
    EXPECT_THROW(config.GetInt("nowhere"), ConfigReadError);
    // A whole read does not round: "0.3" is refused as an integer, though a member holding 2.5
    // reads as 2. In the same way 42 is no bool.
    EXPECT_THROW(config.GetInt("ratio"), ConfigReadError);
    EXPECT_THROW(config.GetBool("count"), ConfigReadError);
    EXPECT_THROW(config.GetFloat("obj"), ConfigReadError);
}

TEST_F(NullConfigManagerTest, ALaterDefaultReplacesTheEarlierOne) {
    // SetUp has already given both keys a value, so these are second writes, and the reads must
    // work from the newer text.
    config.SetDefaultInt("count", 5);
    EXPECT_EQ(config.GetInt("count"), 5);
    config.SetDefaultString("obj", R"({"i":8})");
    EXPECT_EQ(config.GetIntFromKeyConfig("obj", "i"), 8);
}

}  // namespace
}  // namespace Ironvale::Manager
