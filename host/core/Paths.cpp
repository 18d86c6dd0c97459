/*
 * Resolves the data and assets folders by trying an override, then the environment, then a
 * fallback. The choice is made again on each call, so a changed override or variable takes effect
 * at the next one. One mutex guards the overrides and the record of the created folder.
 */
#include "host/core/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include "host/core/Log.h"

namespace Host {
namespace {

struct PathState {
    std::mutex mutex;
    std::filesystem::path dataOverride;
    std::filesystem::path assetsOverride;
    std::filesystem::path createdDataDir;  // the folder already made, so each is created once
};

PathState& State() {
    static PathState* state = new PathState();  // never destroyed: paths may be asked for during exit
    return *state;
}

std::filesystem::path FromEnv(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so the caller moves on to its next
    // choice.
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path HomeDir() {
    if (auto home = FromEnv("HOME"); !home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // pw_dir points into buffer; the returned path copies the text before buffer is freed.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

std::filesystem::path DefaultDataDir() {
    if (auto dir = FromEnv("IRONVALE_DATA_DIR"); !dir.empty()) return dir;
    // An empty path is not absolute either, so this one test covers both an unset and a relative
    // value.
    if (auto xdg = FromEnv("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "ironvale";
    return HomeDir() / ".local" / "share" / "ironvale";
}

void CreateOnce(PathState& s, const std::filesystem::path& dir) {
    // Remembers one folder only: after switching from A to B and back, A is checked on disk again.
    if (s.createdDataDir == dir) return;
    std::error_code error;
    bool existed = std::filesystem::is_directory(dir, error);
    // An existing folder keeps the permissions it has; just a newly made one is restricted.
    if (!existed) {
        std::filesystem::create_directories(dir, error);
        if (error) {
            Log::Errorf("[Paths] Cannot create the data folder {}: {}", dir.string(), error.message());
            return;
        }
        // Player data is private to the user.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    s.createdDataDir = dir;
}

}  // namespace

std::filesystem::path Paths::DataDir() {
    PathState& s = State();
    // Held through the creation too, so concurrent first calls don't race to make the folder.
    std::lock_guard lock(s.mutex);
    std::filesystem::path dir = s.dataOverride.empty() ? DefaultDataDir() : s.dataOverride;
    CreateOnce(s, dir);
    return dir;
}

void Paths::SetDataDir(const std::filesystem::path& dir) {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    s.dataOverride = dir;
}

std::filesystem::path Paths::AssetsDir() {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.assetsOverride.empty()) return s.assetsOverride;
    if (auto dir = FromEnv("IRONVALE_ASSETS_DIR"); !dir.empty()) return dir;
    return IRONVALE_ASSETS_DIR;
}

void Paths::SetAssetsDir(const std::filesystem::path& dir) {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    s.assetsOverride = dir;
}

}  // namespace Host
