#pragma once

#include <filesystem>

namespace Host {

/// Where the runtime reads and writes files. Thread-safe.
///
/// Data folder, first that is set: SetDataDir (the app's --data-dir), $IRONVALE_DATA_DIR,
/// $XDG_DATA_HOME/ironvale (absolute paths only, as the XDG rules say), ~/.local/share/ironvale.
/// Assets folder: SetAssetsDir, $IRONVALE_ASSETS_DIR, the folder the build was configured with.
class Paths {
public:
    /// The player's data folder; created (mode 0700) on first use. A folder that cannot be created
    /// is logged once and returned anyway, so whoever opens a file there reports the failure.
    static std::filesystem::path DataDir();
    /// Overrides the data folder for the rest of the run; an empty path goes back to the defaults.
    static void SetDataDir(const std::filesystem::path& dir);

    /// The shipped resources ("Configs/...", "Prefabs/..."); never created.
    static std::filesystem::path AssetsDir();
    /// Overrides the assets folder; an empty path goes back to the defaults.
    static void SetAssetsDir(const std::filesystem::path& dir);
};

}  // namespace Host
