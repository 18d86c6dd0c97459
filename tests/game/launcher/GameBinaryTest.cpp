// The built game, run as a player or a script would run it.
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/launcher/AssetsCopy.h"
#include "host/core/FolderLock.h"
#include "host/core/TempDir.h"

// POSIX leaves it to the program to declare this variable. RunGame passes it to posix_spawn so
// that the game runs with the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// What one run left behind. The exit code stays -1 when the game could not be started, a value
// that RunGame gives for no run that ended.
struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Runs the game with `args` and waits for it to end.
Outcome RunGame(const std::vector<std::string>& args, const fs::path& scratch) {
    const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child opens both files as its descriptors 1 and 2 before the game begins. Files, unlike
    // pipes, cannot fill up and block the game while the parent sits in waitpid. O_TRUNC matters
    // because the cases share one scratch folder: without it the tail of a longer earlier output
    // could remain.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The array borrows the characters of `args`, so those strings must stay unchanged until the
    // spawn returns. The first entry is the program itself, and a null pointer has to end the
    // list.
    std::vector<char*> argv{const_cast<char*>(IRONVALE_GAME_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome outcome;
    const int rc = posix_spawn(&pid, IRONVALE_GAME_BINARY, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(rc, 0) << "cannot start " << IRONVALE_GAME_BINARY;
    if (rc != 0) return outcome;
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    // A game killed by a signal has no exit status of its own, so it gets 128 plus the signal
    // number, as in a shell: signal 11 gives 139.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadAll(out);
    outcome.err = ReadAll(err);
    return outcome;
}

TEST(GameBinaryTest, AnswersItsCommandLineAndStartsOnceADataFolder) {
    Host::Testing::TempDir dir;
    const std::string data = (dir / "data").string();
    const std::string locked = (dir / "locked").string();
    const std::string broken = (dir / "broken-data").string();
    fs::create_directories(dir / "locked");
    fs::create_directories(dir / "assets");
    Ironvale::Testing::AssetsCopy assets(dir / "assets");
    // The object is never closed, so the table cannot be parsed; the last case needs this to fail
    // at start-up.
    assets.Replace("empire.json", "{\"base\": ");
    // Another game holds this data folder while the table runs.
    const Host::FolderLock otherGame = Host::FolderLock::TryAcquire(dir / "locked");
    // Without the lock the case on the locked folder would prove nothing, so the test ends here.
    ASSERT_TRUE(otherGame.held()) << otherGame.error();

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> out, err;  // parts each stream must hold
    };
    const Case cases[] = {
        {{"--help"}, 0, {"usage: ironvale", "--screenshot FILE.png"}, {}},
        {{"--headless", "--frames", "5x"}, 2, {}, {"ironvale: --frames needs a whole number", "not '5x'", "usage:"}},
        {{"--frames", "-1", "--screenshot", (dir / "x.png").string()}, 2, {}, {"not '-1'"}},
        {{"--bogus"}, 2, {}, {"unknown option '--bogus'"}},
        {{"--screenshot", (dir / "missing" / "shot.png").string()}, 2, {}, {"there is no folder"}},
        {{"--headless", "--data-dir", data}, 0, {"scene 'Launcher' ready after"}, {}},
        {{"--headless", "--data-dir", locked}, 1, {}, {"the game is already running with the data folder " + locked}},
        {{"--headless", "--data-dir", broken, "--assets-dir", assets.root().string()}, 1, {},
         {"ironvale: The game could not start: The text resource \"Configs/empire\" is no JSON"}},
    };
    for (const Case& c : cases) {
        std::string line = "ironvale";
        for (const auto& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        const Outcome run = RunGame(c.args, dir.Path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        for (const auto& part : c.out) EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nin: " << run.out;
        for (const auto& part : c.err) EXPECT_NE(run.err.find(part), std::string::npos) << part << "\nin: " << run.err;
    }
    // Refused, so nothing was made: not the screenshot's folder, not the locked folder's records.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_FALSE(fs::exists(dir / "locked" / "prefs.db"));
    // The accepted run did make its records, which gives the absence checked above its meaning.
    EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.db"));
}

}  // namespace
