/*
 * Checks reading JSON text into an ordered value, writing it back, and cutting long text for
 * messages. Bad text has two ways out: Parse throws ParseError, while TryParse returns an empty
 * optional and fills an error string that the caller may leave out. Several texts are built from
 * kMaxDepth and kExcerptChars, so they land exactly on a limit or just past it.
 */
#include "host/json/Json.h"

#include <string>

#include <gtest/gtest.h>

namespace Host::Json {
namespace {

// A repeated key keeps the place where it first stood but takes the last value: in
// {"a":1,"b":2,"a":3}, a still comes before b and is 3. The kinds of the two values need not
// match, and the rule holds in nested objects too.
TEST(JsonTest, RepeatedKeyKeepsItsLastValueAndKeysAreCaseSensitive) {
    const struct {
        const char* text;
        const char* dumped;
    } cases[] = {
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {R"({"x":{"k":[1],"k":{"deep":true}},"x":{"k":null,"k":"last"}})", R"({"x":{"k":"last"}})"},
        {R"({"Key":1,"key":2,"KEY":3})", R"({"Key":1,"key":2,"KEY":3})"},
        {R"([{"a":1,"a":2},{"a":3}])", R"([{"a":2},{"a":3}])"},
    };
    for (const auto& c : cases) EXPECT_EQ(Dump(Parse(c.text)), c.dumped) << c.text;
}

TEST(JsonTest, NumbersAreReadAsInt32Int64OrDouble) {
    const struct {
        const char* text;
        Kind kind;
    } cases[] = {
        {"5", Kind::Int32},
        {"-0", Kind::Int32},
        {"2147483647", Kind::Int32},
        {"-2147483648", Kind::Int32},
        {"2147483648", Kind::Int64},
        {"-2147483649", Kind::Int64},
        {"9223372036854775807", Kind::Int64},
        {"-9223372036854775808", Kind::Int64},
        {"18446744073709551615", Kind::Double},  // too large for 64 bits
        {"1.0", Kind::Double},
        {"1e2", Kind::Double},
        {"-2.5E-3", Kind::Double},
        {"true", Kind::Boolean},
        {"null", Kind::Null},
        {R"("7")", Kind::String},
        {"[]", Kind::Array},
        {"{}", Kind::Object},
    };
    for (const auto& c : cases) EXPECT_EQ(KindOf(Parse(c.text)), c.kind) << c.text;
    // Whole numbers are stored signed however they were written, so equal values compare equal.
    EXPECT_TRUE(Parse("7").is_number_integer() && !Parse("7").is_number_unsigned());
    EXPECT_EQ(Parse("[7]"), OrderedJson::array({int64_t(7)}));
}

// Lines and columns count from 1. In {"a":} the closing brace is the sixth character, hence column
// 6. Text that ends too early is reported one past its end: "[1,2" has four characters and gives
// column 5.
TEST(JsonTest, BadTextGivesAnErrorWithItsPlace) {
    const struct {
        const char* text;
        const char* place;
    } cases[] = {
        {"", "line 1, column 1"},
        {R"({"a":})", "line 1, column 6"},
        {"[1,2", "line 1, column 5"},
        {"{\n  \"gold\": 10,\n  \"gems\": 1x\n}", "line 3, column 12"},
        {"{\"a\":\"\xff\"}", "line 1, column 7"},
        {"[1] [2]", "line 1, column 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const ParseError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the very start, so this is a
            // starts-with check.
            EXPECT_EQ(message.rfind("JSON parse error at ", 0), 0u) << message;
            EXPECT_NE(message.find(c.place), std::string::npos) << message;
        }
        std::string error;
        EXPECT_FALSE(TryParse(c.text, &error).has_value());
        EXPECT_NE(error.find(c.place), std::string::npos) << error;
    }
}

TEST(JsonTest, NumberOverflowAndDeepNestingAreRefused) {
    // A number too large for a double is refused like any other bad text.
    std::string overflow;
    // The largest double is about 1.8e308. This message carries no line or column, unlike those
    // for bad syntax.
    EXPECT_FALSE(TryParse("[1e400]", &overflow));
    EXPECT_EQ(overflow, "JSON parse error: number overflow parsing '1e400'");

    // A depth of 3 gives [[[]]].
    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    EXPECT_NO_THROW(Parse(nested(kMaxDepth)));
    std::string error;
    EXPECT_FALSE(TryParse(nested(kMaxDepth + 1), &error));
    EXPECT_NE(error.find("nesting"), std::string::npos) << error;
    EXPECT_FALSE(TryParse(nested(200000)));
}

TEST(JsonTest, NestingIsBoundedWhileReadingWithOrWithoutASibling) {
    // An ordered object copies its members when it grows: deep text before a sibling member used
    // to overflow the stack before any limit was checked.
    auto nested = [](int depth, const char* sibling) {
        // The outer pair counts as one of the levels: depth 3 with ",0" gives [[[]],0].
        return "[" + std::string(size_t(depth - 1), '[') + std::string(size_t(depth - 1), ']') + sibling + "]";
    };
    for (const char* sibling : {"", ",0", ",{\"b\":[1]}"}) {
        SCOPED_TRACE(sibling);
        EXPECT_NO_THROW(Parse(nested(kMaxDepth, sibling)));
        std::string error;
        EXPECT_FALSE(TryParse(nested(kMaxDepth + 1, sibling), &error));
        EXPECT_EQ(error, "JSON parse error: nesting deeper than 512 levels");
    }
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    for (const std::string& text : {"{\"a\":" + deep + ",\"b\":0}", "[" + deep + ",{\"b\":0}]"})
        EXPECT_FALSE(TryParse(text));
}

TEST(JsonTest, ExcerptsAreShortAndNeverSplitACharacter) {
    EXPECT_EQ(Excerpt("short"), "short");
    EXPECT_EQ(Excerpt(std::string(kExcerptChars, 'a')), std::string(kExcerptChars, 'a'));
    // 2 << 20 is 2097152: the note gives the length of the whole text, not of the part shown.
    EXPECT_EQ(Excerpt(std::string(2 << 20, 'a')), std::string(kExcerptChars, 'a') + "... (2097152 bytes)");
    // Two-byte characters from an odd offset: the cut falls before the one it would split.
    std::string accents = "x";
    for (int i = 0; i < 500; ++i) accents += "\xC3\xA9";
    const std::string cut = Excerpt(accents);
    // The characters start at offsets 1, 3, 5 and so on, so an even kExcerptChars would split one
    // and the cut moves back by one byte. With an odd kExcerptChars nothing would be split and
    // these expectations would have to change.
    EXPECT_EQ(cut.substr(0, kExcerptChars - 1), accents.substr(0, kExcerptChars - 1));
    EXPECT_EQ(cut.substr(kExcerptChars - 1, 4), "... ");
    // A parse error quotes the last token read, cut the same way.
    std::string error;
    EXPECT_FALSE(TryParse("{\"a\":\"" + std::string(2 << 20, 'x'), &error));
    // The 100 extra bytes leave room for the place and the wording around the quoted token.
    EXPECT_LT(error.size(), kExcerptChars + 100) << error.substr(0, 200);
}

TEST(JsonTest, DumpIsCompactKeepsOrderAndNeverThrows) {
    EXPECT_EQ(Dump(Parse(R"( { "z" : [ 1 , 2.5 , "x" ] , "a" : { } } )")), R"({"z":[1,2.5,"x"],"a":{}})");
    OrderedJson bad = std::string("ok\xff");
    // The byte FF is not valid UTF-8. The value was built directly, since Parse refuses such text,
    // and Dump writes the replacement character U+FFFD (EF BF BD) instead of throwing.
    EXPECT_EQ(Dump(bad), "\"ok\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace Host::Json
