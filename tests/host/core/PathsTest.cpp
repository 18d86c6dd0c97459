/*
 * Checks where the program looks for its data and assets when a flag-style override, environment
 * variables and a default compete. Both the environment and the overrides in Paths are global to
 * the process, so every test holds an EnvGuard that undoes its changes. The data folder tests also
 * look at the disk, because asking for that folder creates it.
 */
#include "host/core/Paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "tests/host/core/TempDir.h"

namespace Host {
namespace {

// Sets environment variables for one test and puts every one back afterwards.
class EnvGuard {
public:
    // Restores the variables and then clears both overrides, which would otherwise leak into the
    // next test.
    ~EnvGuard() {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        Paths::SetDataDir({});
        Paths::SetAssetsDir({});
    }
    void Set(const std::string& name, const std::optional<std::string>& value) {
        // Saves a name just once. A second Set of the same variable would otherwise store the
        // test's own value as the original.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // Copies the text at once, because the pointer from getenv may become invalid when the
            // variable is changed.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    // An empty optional means the variable was not set before, so it is unset again instead of
    // being set to an empty string.
    std::map<std::string, std::optional<std::string>> saved_;
};

struct DataDirCase {
    const char* label;
    std::optional<std::string> home, xdg, env, flag;  // under the test folder; "" is a relative path
    std::string expected;
};

TEST(PathsTest, DataDirTakesTheFirstSetSourceAndCreatesIt) {
    const DataDirCase cases[] = {
        {"home only", "home", std::nullopt, std::nullopt, std::nullopt, "home/.local/share/ironvale"},
        {"xdg", "home", "xdg", std::nullopt, std::nullopt, "xdg/ironvale"},
        {"relative xdg is ignored", "home", "", std::nullopt, std::nullopt, "home/.local/share/ironvale"},
        {"env beats xdg", "home", "xdg", "env", std::nullopt, "env"},
        {"flag beats env", "home", "xdg", "env", "flag", "flag"},
    };
    for (const DataDirCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, so a directory left by an earlier case cannot pass for one
        // created here. The guard is declared after it and so restores the environment before the
        // folder goes.
        Testing::TempDir tmp;
        EnvGuard env;
        // Turns a case's entry into a value: nothing stays unset, "" becomes a relative path, and
        // "xdg" becomes an absolute path in the test folder.
        auto under = [&](const std::optional<std::string>& p) -> std::optional<std::string> {
            if (!p) return std::nullopt;
            return p->empty() ? std::string("relative/xdg") : (tmp.Path() / *p).string();
        };
        env.Set("HOME", under(c.home));
        env.Set("XDG_DATA_HOME", under(c.xdg));
        env.Set("IRONVALE_DATA_DIR", under(c.env));
        if (c.flag) Paths::SetDataDir(*under(c.flag));

        const std::filesystem::path dir = Paths::DataDir();
        EXPECT_EQ(dir, tmp.Path() / c.expected);
        ASSERT_TRUE(std::filesystem::is_directory(dir));
        struct stat info {};
        ASSERT_EQ(stat(dir.c_str(), &info), 0);
        // The mask keeps the permission bits and drops the file type, leaving read, write and
        // search for the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "player data is private to the user";
    }
}

TEST(PathsTest, UncreatableDataDirIsLoggedAndStillReturned) {
    Testing::TempDir tmp;
    EnvGuard env;
    // A regular file stands where a parent folder is needed, so creating the path fails whatever
    // rights the user has.
    std::ofstream(tmp / "file") << "x";
    const std::filesystem::path wanted = tmp / "file" / "data";
    Paths::SetDataDir(wanted);
    LogCapture log;
    Log::SetConsoleEnabled(false);
    EXPECT_EQ(Paths::DataDir(), wanted);
    Log::SetConsoleEnabled(true);
    // One error in total, and it names the wanted path.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(wanted.string()), 1);
}

TEST(PathsTest, AssetsDirPrefersOverrideThenEnvThenBuildFolder) {
    EnvGuard env;
    env.Set("IRONVALE_ASSETS_DIR", std::nullopt);
    // The macro is the path fixed at build time. It shares its name with the environment variable,
    // which is unset here so that the default shows.
    EXPECT_EQ(Paths::AssetsDir(), std::filesystem::path(IRONVALE_ASSETS_DIR));
    env.Set("IRONVALE_ASSETS_DIR", "/opt/ironvale/assets");
    EXPECT_EQ(Paths::AssetsDir(), std::filesystem::path("/opt/ironvale/assets"));
    Paths::SetAssetsDir("/elsewhere");
    EXPECT_EQ(Paths::AssetsDir(), std::filesystem::path("/elsewhere"));
    // An empty path removes the override, and the variable set earlier counts again.
    Paths::SetAssetsDir({});
    EXPECT_EQ(Paths::AssetsDir(), std::filesystem::path("/opt/ironvale/assets"));
}

}  // namespace
}  // namespace Host
