/*
 * Exercises the static Preferences store through its public calls against real files in a
 * temporary folder. The fixture opens a fresh database before a test and closes it afterwards,
 * with a fake wall clock installed so that the names given to damaged files can be predicted.
 * Tests typically write, close, optionally harm or copy the file, and open again, so that what
 * they read back came from disk. Since the store and the clock are process-wide state, a test that
 * changes files behind the store's back or forks closes the store first.
 */
#include "host/prefs/Preferences.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "host/core/Clock.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "tests/host/core/TempDir.h"

namespace Host {
namespace {

using namespace std::chrono;

// Reads in binary, so two results can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening with both in and out keeps the existing content and requires the file to exist, so only
// the given bytes change. With out alone the file would be truncated.
void WriteAt(const std::filesystem::path& path, std::streamoff offset, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);  // damage is reported on purpose here; LogCapture still sees it
        // The fixed time, 2024-01-02 03:04:05, is what appears as 20240102T030405Z in the file
        // names expected below. The clock goes in before the first Open so that no test stamps a
        // name with real time.
        clock_ = std::make_shared<FakeWallClock>(sys_days(2024y / January / 2) + 3h + 4min + 5s);
        previousClock_ = WallClock::SetCurrent(clock_);
        ASSERT_TRUE(Preferences::Open(path_));
    }
    void TearDown() override {
        Preferences::Close();
        WallClock::SetCurrent(previousClock_);
        // Clears the folder that the test of implicit opening sets, so it does not carry over into
        // later tests.
        Paths::SetDataDir({});
        Log::SetConsoleEnabled(true);
    }
    // An ASSERT in a helper returns from the helper only: if opening fails here, the failure is
    // recorded but the calling test runs on.
    void Reopen() {
        Preferences::Close();
        ASSERT_TRUE(Preferences::Open(path_));
    }

    Testing::TempDir tmp_;
    // Built from tmp_, so it must stay declared after it; members are initialised in declaration
    // order.
    std::filesystem::path path_ = tmp_ / "prefs.db";
    std::shared_ptr<FakeWallClock> clock_;
    std::shared_ptr<const WallClock> previousClock_;
};

TEST_F(PreferencesTest, KeyHoldsOneKindAndOtherKindsReadAsDefault) {
    Preferences::SetInt("coins", 250);
    EXPECT_EQ(Preferences::GetInt("coins", -1), 250);
    EXPECT_EQ(Preferences::GetFloat("coins", 1.5f), 1.5f);
    EXPECT_EQ(Preferences::GetString("coins", "none"), "none");
    EXPECT_TRUE(Preferences::HasKey("coins"));

    Preferences::SetString("coins", "many");  // a Set of another kind replaces the kind
    EXPECT_EQ(Preferences::GetInt("coins", -1), -1);
    EXPECT_EQ(Preferences::GetString("coins"), "many");

    Preferences::SetFloat("volume", 0.5f);
    EXPECT_EQ(Preferences::GetInt("volume", 3), 3);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.5f);

    EXPECT_FALSE(Preferences::HasKey("missing"));
    EXPECT_EQ(Preferences::GetInt("missing"), 0);
    EXPECT_EQ(Preferences::GetFloat("missing"), 0.0f);
    EXPECT_EQ(Preferences::GetString("missing"), "");
    EXPECT_EQ(Preferences::GetString("missing", "fallback"), "fallback");
}

TEST_F(PreferencesTest, ValuesSurviveCloseAndOpenExactly) {
    const std::string big(300000, 'x');
    // The explicit length of 3 keeps the embedded NUL. Built from the literal alone, the string
    // would end after "a", and the test would not notice keys or values being cut there.
    const std::string withNul("a\0b", 3);
    Preferences::SetInt("min", INT32_MIN);
    Preferences::SetInt("max", INT32_MAX);
    Preferences::SetFloat("tenth", 0.1f);
    // The smallest subnormal float, which rounding or flushing to zero would lose. The comparisons
    // after reopening are exact, with no tolerance.
    Preferences::SetFloat("tiny", FLT_TRUE_MIN);
    Preferences::SetFloat("negative", -123456.78f);
    Preferences::SetString("unicode", "Ærø — 日本");
    Preferences::SetString("empty", "");
    Preferences::SetString("big", big);
    Preferences::SetString(withNul, withNul);
    Preferences::SetString("", "empty key");
    Preferences::SetInt("gone", 1);
    Preferences::DeleteKey("gone");
    Preferences::SetInt("changed", 1);
    Preferences::SetString("changed", "now text");

    Reopen();
    EXPECT_EQ(Preferences::GetInt("min"), INT32_MIN);
    EXPECT_EQ(Preferences::GetInt("max"), INT32_MAX);
    EXPECT_EQ(Preferences::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(Preferences::GetFloat("tiny"), FLT_TRUE_MIN);
    EXPECT_EQ(Preferences::GetFloat("negative"), -123456.78f);
    EXPECT_EQ(Preferences::GetString("unicode"), "Ærø — 日本");
    EXPECT_TRUE(Preferences::HasKey("empty"));
    // The non-empty default tells a stored empty string from a missing key, which would give
    // "default".
    EXPECT_EQ(Preferences::GetString("empty", "default"), "");
    EXPECT_EQ(Preferences::GetString("big"), big);
    EXPECT_EQ(Preferences::GetString(withNul), withNul);
    EXPECT_EQ(Preferences::GetString(""), "empty key");
    EXPECT_FALSE(Preferences::HasKey("gone"));
    EXPECT_EQ(Preferences::GetInt("changed", -1), -1);
    EXPECT_EQ(Preferences::GetString("changed"), "now text");

    Preferences::DeleteAll();
    Reopen();
    EXPECT_FALSE(Preferences::HasKey("min"));
    EXPECT_FALSE(Preferences::HasKey("big"));
}

TEST_F(PreferencesTest, WritesSurviveAKilledProcess) {
    Preferences::SetInt("old", 1);
    Preferences::Close();  // a connection must not cross fork()

    const struct {
        const char* label;
        std::function<void()> end;
    } endings[] = {
        {"_exit", [] { _exit(0); }},
        {"SIGKILL", [] { raise(SIGKILL); }},
    };
    // Makes each round's values differ: 41 and 0.25 in the first, 42 and 0.5 in the second. Values
    // left over from the first round therefore cannot satisfy the second.
    int round = 0;
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.label);
        ++round;
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            Log::SetConsoleEnabled(false);
            // The child opens its own connection and checks nothing itself; a failed open or write
            // shows up in the parent's reads.
            Preferences::Open(path_);
            Preferences::SetInt("coins", 40 + round);
            Preferences::SetString("name", ending.label);
            Preferences::SetFloat("volume", 0.25f * round);
            Preferences::DeleteKey("old");
            ending.end();  // no Close, no Save, no destructors
            // Reached only if the ending returns. It keeps the child from running on into the
            // parent's test code, and status 3 fails the checks below.
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Relies on the order of endings: round 1 is _exit, round 2 is SIGKILL.
        if (round == 1) {
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            ASSERT_EQ(WTERMSIG(status), SIGKILL);
        }

        ASSERT_TRUE(Preferences::Open(path_));
        EXPECT_EQ(Preferences::GetInt("coins"), 40 + round);
        EXPECT_EQ(Preferences::GetString("name"), ending.label);
        EXPECT_EQ(Preferences::GetFloat("volume"), 0.25f * round);
        EXPECT_FALSE(Preferences::HasKey("old"));
        Preferences::Close();
    }
}

TEST_F(PreferencesTest, SaveLeavesEverythingInTheDatabaseFileItself) {
    for (int i = 0; i < 50; ++i) Preferences::SetInt("key" + std::to_string(i), i);
    Preferences::Save();
    // Only the main file survives, as after a power cut that loses the log.
    const std::filesystem::path copy = tmp_ / "copy.db";
    // Copied while the store is still open, because closing merges the log too and would hide a
    // Save that had left data there.
    std::filesystem::copy_file(path_, copy);
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(copy));
    EXPECT_EQ(Preferences::GetInt("key0", -1), 0);
    EXPECT_EQ(Preferences::GetInt("key49", -1), 49);
}

// One way to harm a closed database file; the label names the case in failure messages.
struct Damage {
    const char* label;
    std::function<void(const std::filesystem::path&)> apply;
};

TEST_F(PreferencesTest, DamagedFileIsMovedAsideAndAFreshOneStarts) {
    const Damage damages[] = {
        {"not a database",
         [](const std::filesystem::path& p) {
             std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(2000, 'z') << " not sqlite";
         }},
        {"overwritten header",
         [](const std::filesystem::path& p) { WriteAt(p, 0, std::string(16, '\x7f')); }},
        {"broken table pages",
         [](const std::filesystem::path& p) {
             const auto size = std::streamoff(std::filesystem::file_size(p));
             // Starts at 4096 to leave the first page, with the header and schema, intact. A file
             // of 12288 bytes is hit at 4096 and 8192, 64 bytes each.
             for (std::streamoff page = 4096; page + 4096 <= size; page += 4096)
                 WriteAt(p, page, std::string(64, '\xa5'));
         }},
        // The schema version lives at byte 60 of the header, big-endian.
        {"unknown schema version",
         [](const std::filesystem::path& p) { WriteAt(p, 60, std::string("\0\0\0\7", 4)); }},
        {"tables of something else",
         [](const std::filesystem::path& p) { WriteAt(p, 60, std::string(4, '\0')); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.label);
        // Also removes the previous round's .corrupt file. The clock stands still, so with that
        // file present the next one would get a "-2" name.
        std::filesystem::remove_all(tmp_.Path());
        std::filesystem::create_directories(tmp_.Path());
        ASSERT_TRUE(Preferences::Open(path_));
        // About 20000 bytes of values, too much for one 4096-byte page, so the page-breaking case
        // has pages to hit.
        for (int i = 0; i < 100; ++i)
            Preferences::SetString("key" + std::to_string(i), std::string(200, 'v'));
        Preferences::Close();
        ASSERT_FALSE(std::filesystem::exists(path_.string() + "-wal")) << "closing merges the log";
        damage.apply(path_);
        const std::string damaged = ReadFile(path_);

        LogCapture log;
        EXPECT_TRUE(Preferences::Open(path_));
        EXPECT_FALSE(Preferences::HasKey("key0"));
        const std::filesystem::path expected = path_.string() + ".20240102T030405Z.corrupt";
        ASSERT_TRUE(std::filesystem::exists(expected));
        EXPECT_EQ(ReadFile(expected), damaged) << "the damaged file is kept as it was";
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(expected.string()), 1);

        // Shows that the replacement is a working file on disk and not just a store in memory.
        Preferences::SetInt("fresh", 7);
        Reopen();
        EXPECT_EQ(Preferences::GetInt("fresh"), 7);
        Preferences::Close();
    }
}

TEST_F(PreferencesTest, SecondDamageInTheSameSecondGetsItsOwnName) {
    Preferences::Close();
    for (int n = 0; n < 3; ++n) {
        // Replaces the fresh database left by the previous round with new junk. The letters a, b
        // and c tell which round each kept file came from.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << std::string(1000, char('a' + n));
        ASSERT_TRUE(Preferences::Open(path_));
        Preferences::Close();
    }
    const std::string base = path_.string() + ".20240102T030405Z";
    EXPECT_EQ(ReadFile(base + ".corrupt"), std::string(1000, 'a'));
    EXPECT_EQ(ReadFile(base + "-2.corrupt"), std::string(1000, 'b'));
    EXPECT_EQ(ReadFile(base + "-3.corrupt"), std::string(1000, 'c'));
}

TEST_F(PreferencesTest, UnusableFileIsLeftAloneAndTheRunGoesOnInMemory) {
    Preferences::Close();
    std::filesystem::remove(path_);
    std::filesystem::create_directories(path_ / "inside");  // a folder where the file should be

    LogCapture log;
    // False means that nothing will be kept on disk, yet Set and Get still work for this run.
    // Damage differs: there Open returns true on a fresh file.
    EXPECT_FALSE(Preferences::Open(path_));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count("memory only"), 1);
    Preferences::SetInt("coins", 12);
    EXPECT_EQ(Preferences::GetInt("coins"), 12);
    EXPECT_TRUE(std::filesystem::is_directory(path_ / "inside"));
    // A path that cannot be used must not be treated as damage, so nothing may have been moved
    // aside.
    for (const auto& entry : std::filesystem::directory_iterator(tmp_.Path()))
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
}

TEST_F(PreferencesTest, FirstUseWithoutOpenUsesTheDataFolder) {
    Preferences::Close();
    Paths::SetDataDir(tmp_ / "data");
    Preferences::SetInt("launches", 1);
    EXPECT_EQ(Preferences::FilePath(), tmp_ / "data" / "prefs.db");
    Preferences::Close();
    EXPECT_TRUE(std::filesystem::exists(tmp_ / "data" / "prefs.db"));
    // The store was closed just above, so this read opens it again by itself and finds the value
    // on disk.
    EXPECT_EQ(Preferences::GetInt("launches"), 1);
}

}  // namespace
}  // namespace Host
