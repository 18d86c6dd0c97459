/*
 * Checks cutting UTF-8 text to a byte limit and decoding it to code points. The cut gives up bytes
 * rather than end on part of a character, while decoding marks broken input with U+FFFD. Both
 * tests walk a table whose case names appear in a failure.
 */
#include "host/core/Utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Utf8Test, APrefixNeverSplitsACharacter) {
    struct Case {
        const char* name;
        std::string text;
        size_t maxBytes;
        std::string expected;
    };
    const std::string e = "\xC3\xA9";           // two bytes
    const std::string kana = "\xE3\x81\x82";    // three bytes
    const std::string emoji = "\xF0\x9F\x98\x80";  // four bytes
    const Case cases[] = {
        {"short enough", "abc", 5, "abc"},
        {"exactly the size", "abcde", 5, "abcde"},
        {"ascii cut", "abcdef", 4, "abcd"},
        {"cut after a whole two-byte letter", "a" + e + e, 3, "a" + e},
        {"cut inside a two-byte letter", e + e, 3, e},
        {"cut after the first of three bytes", "x" + kana, 2, "x"},
        {"cut after the second of three bytes", "x" + kana, 3, "x"},
        {"three-byte letter whole", "x" + kana + "y", 4, "x" + kana},
        {"inside a four-byte letter", emoji + emoji, 7, emoji},
        {"nothing fits", emoji, 3, ""},
        {"no room", "abc", 0, ""},
        {"empty", "", 3, ""},
        {"only continuation bytes", "\x80\x80\x80\x80", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two emoji cut at 7 bytes keep 4, because the second would need all 8. Text of
        // continuation bytes alone has no character start to keep, so the result is empty.
        EXPECT_EQ(std::string(Host::Utf8Prefix(c.text, c.maxBytes)), c.expected);
    }
}

TEST(Utf8Test, CodePointsDecodeEachLengthAndTurnBadBytesIntoReplacements) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string expected;
    };
    // A broken sequence gives one U+FFFD however many bytes it had, and the letter after it
    // survives. The literal before "b" is split because b would otherwise be read as another hex
    // digit.
    const Case cases[] = {
        {"ascii", "ab", U"ab"},
        {"two, three and four bytes", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", U"\u00E9\u3042\U0001F600"},
        {"a stray continuation byte", "a\x80" "b", U"a\uFFFDb"},
        {"a sequence cut by the end", "a\xE3\x81", U"a\uFFFD"},
        {"a sequence cut by a new letter", "\xE3\x81z", U"\uFFFDz"},
        {"empty", "", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(Host::CodePoints(c.text), c.expected) << c.name;
}

}  // namespace
