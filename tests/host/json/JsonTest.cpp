#include "host/json/Json.h"

#include <string>

#include <gtest/gtest.h>

namespace Host::Json {
namespace {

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
    EXPECT_FALSE(TryParse("[1e400]", &overflow));
    EXPECT_EQ(overflow, "JSON parse error: number overflow parsing '1e400'");

    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    EXPECT_NO_THROW(Parse(nested(kMaxDepth)));
    std::string error;
    EXPECT_FALSE(TryParse(nested(kMaxDepth + 1), &error));
    EXPECT_NE(error.find("nesting"), std::string::npos) << error;
    EXPECT_FALSE(TryParse(nested(200000)));
}

TEST(JsonTest, DumpIsCompactKeepsOrderAndNeverThrows) {
    EXPECT_EQ(Dump(Parse(R"( { "z" : [ 1 , 2.5 , "x" ] , "a" : { } } )")), R"({"z":[1,2.5,"x"],"a":{}})");
    OrderedJson bad = std::string("ok\xff");
    EXPECT_EQ(Dump(bad), "\"ok\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace Host::Json
