#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Host {

/// The player's key-value preferences: a static facade over one store, an SQLite database
/// (default DataDir()/prefs.db, opened on first use; Open picks another file).
///
/// Kinds: a key holds one kind (int, float or string); Set of another kind replaces it, and
/// reading a key as a kind it does not hold gives the default, as for a missing key.
///
/// Durability: every Set, DeleteKey and DeleteAll is one committed transaction in the database's
/// write-ahead log before it returns, so a killed or crashed process loses nothing that was set.
/// The log is synced at checkpoints, so after a power cut the file is intact but may miss the
/// writes since the last Save(); Save() moves the log into the synced database file.
/// Reads are served from a copy in memory loaded at Open.
///
/// Damage: a file that is not a database, fails SQLite's quick_check or has a schema this code
/// cannot read is renamed to "<file>.<UTC yyyymmddThhmmssZ>.corrupt" (never overwritten or
/// deleted), one error line is logged, and a fresh database starts. A file that cannot be opened
/// at all (permissions, I/O) is left alone and the run continues on memory only, also logged.
///
/// Thread-safe; values are copied in and out.
class Preferences {
public:
    /// Opens (or creates) the store at `path`, closing any open one. Returns false when the run
    /// continues on memory only because the file could not be used.
    static bool Open(const std::filesystem::path& path);
    /// Closes the store; the next call opens the default file again.
    static void Close();
    /// File of the open store (empty when closed or on memory only).
    static std::filesystem::path FilePath();

    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);

    /// True when the key holds a value of any kind.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Makes every earlier write durable against power loss too (a checkpoint of the log).
    static void Save();
};

}  // namespace Host
