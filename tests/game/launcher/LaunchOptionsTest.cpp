/*
 * Checks how command-line words become an action, options and an error message, without starting
 * the game. One test runs a table of word lists and compares the action and the message; the other
 * checks that the values given arrive in the options and that an empty command line leaves the
 * defaults.
 */
#include "game/launcher/LaunchOptions.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/TempDir.h"

namespace Ironvale {
namespace {

using Action = ParsedCommandLine::Action;

// The views point into `words`, which may be a temporary that dies with the caller's statement.
// The tests read the result after that, so it must not hold views of these words.
ParsedCommandLine Parse(const std::vector<std::string>& words) {
    const std::vector<std::string_view> args(words.begin(), words.end());
    return ParseCommandLine(args);
}

TEST(LaunchOptionsTest, ReadsEachOptionAndRefusesWhatItCannotRead) {
    Host::Testing::TempDir dir;
    const std::string folder = dir.Path().string();
    // This folder is never created: parsing a data folder that does not exist has to succeed
    // without it.
    const std::string missing = (dir / "missing").string();
    struct Case {
        std::vector<std::string> args;
        Action action;
        // A refusing row needs a text here, because an empty part is found in every message and
        // would check nothing.
        std::string errorPart;  // part of the refusal's message
    };
    // Help wins as soon as it is read, so the unknown word after it goes unreported. For the
    // numbers, 2147483647 is the largest 32-bit signed value, the next one must be refused, and
    // the twenty nines exceed even 64 bits. A word such as '-1' after --frames is read as a bad
    // value, while '--headless' after --data-dir means that the value is missing.
    const Case cases[] = {
        {{}, Action::Run, ""},
        {{"--headless", "--frames", "5"}, Action::Run, ""},
        {{"--frames", "2147483647"}, Action::Run, ""},
        {{"--help"}, Action::Help, ""},
        {{"-h"}, Action::Help, ""},
        {{"--headless", "--help", "--bogus"}, Action::Help, ""},
        // Numbers: the whole word, at least one frame, no wrapping.
        {{"--frames", "abc"}, Action::Refuse, "--frames needs a whole number from 1 to 2147483647, not 'abc'"},
        {{"--frames", "5x"}, Action::Refuse, "not '5x'"},
        {{"--frames", "-1"}, Action::Refuse, "not '-1'"},
        {{"--frames", "0"}, Action::Refuse, "not '0'"},
        {{"--frames", "2147483648"}, Action::Refuse, "not '2147483648'"},
        {{"--frames", "99999999999999999999"}, Action::Refuse, "not '99999999999999999999'"},
        {{"--frames", " 5"}, Action::Refuse, "not ' 5'"},
        {{"--frames", "+5"}, Action::Refuse, "not '+5'"},
        {{"--frames", "5.0"}, Action::Refuse, "not '5.0'"},
        // Values that are missing, empty, or another option.
        {{"--frames"}, Action::Refuse, "--frames needs a value"},
        {{"--data-dir"}, Action::Refuse, "--data-dir needs a value"},
        {{"--data-dir", "--headless"}, Action::Refuse, "--data-dir needs a value"},
        {{"--screenshot", ""}, Action::Refuse, "--screenshot needs a value, not an empty one"},
        {{"--data-dir", ""}, Action::Refuse, "--data-dir needs a value, not an empty one"},
        // Unknown words are named.
        {{"--bogus"}, Action::Refuse, "unknown option '--bogus'"},
        {{"--headless", "-x"}, Action::Refuse, "unknown option '-x'"},
        {{"--frames=5"}, Action::Refuse, "unknown option '--frames=5'"},
        {{"scene"}, Action::Refuse, "unexpected argument 'scene'"},
        // Folders: the data folder may be new, the others must exist.
        {{"--data-dir", missing}, Action::Run, ""},
        {{"--assets-dir", folder}, Action::Run, ""},
        {{"--assets-dir", missing}, Action::Refuse, "--assets-dir: there is no folder '" + missing + "'"},
        {{"--screenshot", (dir / "a.png").string()}, Action::Run, ""},
        {{"--screenshot", "a.png"}, Action::Run, ""},
        {{"--screenshot", missing + "/a.png"}, Action::Refuse,
         "--screenshot: there is no folder '" + missing + "' to write 'a.png' into"},
        {{"--screenshot", folder}, Action::Refuse, "'" + folder + "' is a folder"},
    };
    for (const Case& c : cases) {
        std::string line;
        // The brackets make empty words and blanks visible in a failure: the words --frames and '
        // 5' are shown as [--frames] [ 5].
        for (const auto& a : c.args) line += "[" + a + "] ";
        SCOPED_TRACE(line);
        const ParsedCommandLine parsed = Parse(c.args);
        EXPECT_EQ(parsed.action, c.action) << parsed.error;
        // Refusals are matched by a part of their message; the other actions must leave the
        // message empty.
        if (c.action == Action::Refuse)
            EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos) << parsed.error;
        else
            EXPECT_EQ(parsed.error, "");
    }
}

TEST(LaunchOptionsTest, KeepsTheValuesGiven) {
    Host::Testing::TempDir dir;
    // --frames is given twice, 12 and then 7, with other options between them, to show that a
    // repeat is accepted and replaces the earlier value.
    const ParsedCommandLine parsed = Parse({"--data-dir", (dir / "data").string(), "--assets-dir", dir.Path().string(),
                                            "--frames", "12", "--headless", "--screenshot", (dir / "shot.png").string(),
                                            "--frames", "7"});
    ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
    EXPECT_EQ(parsed.options.dataDir, dir / "data");
    EXPECT_EQ(parsed.options.assetsDir, dir.Path());
    EXPECT_EQ(parsed.options.screenshot, dir / "shot.png");
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.frames, 7);  // the last one given

    const ParsedCommandLine none = Parse({});
    EXPECT_FALSE(none.options.headless);
    // No frame count is distinct from any number, so an absent option cannot be mistaken for a
    // given one.
    EXPECT_FALSE(none.options.frames.has_value());
    EXPECT_TRUE(none.options.dataDir.empty());
    EXPECT_TRUE(none.options.screenshot.empty());
}

}  // namespace
}  // namespace Ironvale
