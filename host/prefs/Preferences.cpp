/*
 * Keeps typed key-value settings in an SQLite file and answers reads from a map in memory. Each
 * static Preferences call forwards to one process-wide PreferenceStore, whose public methods take
 * the mutex and then call private helpers that expect it to be held. Opening runs TryOpen, which
 * checks the file, creates or verifies the schema, prepares the write statements and lets Load
 * fill the map. Writes go to the database first and then to the map. If the file cannot be used,
 * the connection stays null and the map alone serves the run.
 */
#include "host/prefs/Preferences.h"

#include <sqlite3.h>

#include <ctime>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <variant>

#include "host/core/Clock.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"

namespace Host {
namespace {

// Version of the layout below, kept in PRAGMA user_version.
constexpr int kSchemaVersion = 1;

// One transaction creates the table and sets the version, so an interrupted first run leaves
// version 0 and no table, which TryOpen treats as a new file. The number here must stay equal to
// kSchemaVersion.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
    "  value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// Index of each alternative is the `kind` stored with it.
using Value = std::variant<int32_t, float, std::string>;

// Together with std::equal_to<> this lets the map look up a string_view without building a
// std::string. The standard guarantees that equal text hashes alike in both types.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Why an open attempt failed: damage means the file is moved aside, anything else leaves it alone.
struct OpenFailure {
    bool damaged = false;
    std::string reason;
};

// Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff gives 11, SQLITE_CORRUPT.
bool IsDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string UtcStamp() {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(WallClock::Current().UtcNow());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Owns one prepared statement and finalizes it on destruction. Copying is deleted because two
// owners would finalize the same handle twice.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Finalize(); }

    // Drops an earlier statement first, so preparing again does not leak. On failure SQLite sets
    // the handle to null, which Finalize accepts.
    int Prepare(sqlite3* db, const char* sql) {
        Finalize();
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    }
    void Finalize() {
        if (stmt_) sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    sqlite3_stmt* Get() const { return stmt_; }
    /// Clears bindings and state so the next use starts fresh, also after a failed step.
    void Done() {
        // Binding to a statement that was stepped but not reset fails with SQLITE_MISUSE, so this
        // must run before the next use.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The mutex is not recursive: public methods must not call each other, and the private helpers
// never lock.
class PreferenceStore {
public:
    ~PreferenceStore() { CloseLocked(); }

    bool Open(const std::filesystem::path& path) {
        std::lock_guard lock(mutex_);
        return OpenLocked(path);
    }

    void Close() {
        std::lock_guard lock(mutex_);
        CloseLocked();
    }

    std::filesystem::path FilePath() {
        std::lock_guard lock(mutex_);
        // In memory-only mode path_ still holds the requested file for log messages, so db_
        // decides what is reported.
        return db_ ? path_ : std::filesystem::path();
    }

    // T must be one of the alternatives of Value. The result is copied out while the lock is held,
    // so a later Set cannot change it.
    template <typename T>
    T Get(std::string_view key, T fallback) {
        std::lock_guard lock(mutex_);
        EnsureOpen();
        auto it = cache_.find(key);
        if (it == cache_.end()) return fallback;
        // No conversion between kinds takes place: a key holding the int 3 and read as float gives
        // the fallback.
        if (const T* value = std::get_if<T>(&it->second)) return *value;
        return fallback;
    }

    bool Has(std::string_view key) {
        std::lock_guard lock(mutex_);
        EnsureOpen();
        return cache_.find(key) != cache_.end();
    }

    // A failed write is logged and the map is updated anyway, so the rest of the run sees the new
    // value even though the file lacks it.
    void Set(std::string_view key, Value value) {
        std::lock_guard lock(mutex_);
        EnsureOpen();
        if (db_) {
            sqlite3_stmt* s = set_.Get();
            // The length is passed because a string_view need not end in a zero byte, and
            // SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            // Stores 0 for int, 1 for float and 2 for string, the numbers Load tests for.
            // Reordering the alternatives of Value would misread existing files.
            sqlite3_bind_int(s, 2, int(value.index()));
            if (auto* i = std::get_if<int32_t>(&value)) sqlite3_bind_int(s, 3, *i);
            // Every finite float fits a double exactly, so narrowing it again in Load gives back
            // the same number.
            if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(s, 3, double(*f));
            if (auto* t = std::get_if<std::string>(&value))
                sqlite3_bind_text(s, 3, t->data(), int(t->size()), SQLITE_TRANSIENT);
            Step(set_, "save", key);
        }
        // Looking up by view first means a key string is built only when the entry is new.
        auto it = cache_.find(key);
        if (it != cache_.end())
            it->second = std::move(value);
        else
            cache_.emplace(std::string(key), std::move(value));
    }

    // Deleting a missing key is no error: the SQL matches no row and still ends with SQLITE_DONE.
    void Delete(std::string_view key) {
        std::lock_guard lock(mutex_);
        EnsureOpen();
        if (db_) {
            sqlite3_bind_text(delete_.Get(), 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            Step(delete_, "delete", key);
        }
        auto it = cache_.find(key);
        if (it != cache_.end()) cache_.erase(it);
    }

    void DeleteAll() {
        std::lock_guard lock(mutex_);
        EnsureOpen();
        if (db_) Step(deleteAll_, "delete all keys", {});
        cache_.clear();
    }

    void Save() {
        std::lock_guard lock(mutex_);
        // Save does not open the store; without a connection there is no log to move.
        if (!db_) return;
        int logFrames = 0, moved = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &moved);
        if (rc != SQLITE_OK)
            Log::Warningf("[Preferences] Checkpoint of {} failed: {}", path_.string(), sqlite3_errmsg(db_));
    }

private:
    void EnsureOpen() {
        // Tests open_ rather than db_, so after a failed open the store stays in memory instead of
        // retrying on each call.
        if (!open_) OpenLocked(Paths::DataDir() / "prefs.db");
    }

    // Tries the file once and, if it is damaged, once more after moving it aside. A second failure
    // of any sort ends in memory-only mode, so this cannot loop.
    bool OpenLocked(const std::filesystem::path& path) {
        CloseLocked();
        open_ = true;
        path_ = path;
        // A directory that could not be created shows up as an open failure in TryOpen, which
        // reports it.
        std::error_code ignored;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);

        std::optional<OpenFailure> failure = TryOpen();
        if (failure && failure->damaged) {
            std::string reason = failure->reason;
            // quick_check reports over several lines; the log gets one.
            for (char& c : reason)
                if (c == '\n') c = ' ';
            // The connection has to let go of the file and its log before MoveAside renames them.
            CloseDatabase();
            if (auto aside = MoveAside()) {
                Log::Errorf("[Preferences] {} is damaged ({}); moved it to {} and started a fresh one",
                            path_.string(), reason, aside->string());
                failure = TryOpen();
            } else {
                failure = OpenFailure{false, reason + "; it could not be moved aside"};
            }
        }
        // A failed open can still leave a connection handle, and a read error in Load can leave
        // part of the entries in the map; both are dropped here.
        if (failure) {
            CloseDatabase();
            cache_.clear();
            Log::Errorf("[Preferences] Cannot use {} ({}); preferences of this run are kept in memory only",
                        path_.string(), failure->reason);
            return false;
        }
        return true;
    }

    // Clearing open_ is what makes the next read or write open the default file.
    void CloseLocked() {
        CloseDatabase();
        cache_.clear();
        open_ = false;
        path_.clear();
    }

    // Statements are finalized before their connection, since sqlite3_close_v2 keeps a connection
    // alive while statements remain. Repeated calls do nothing.
    void CloseDatabase() {
        set_.Finalize();
        delete_.Finalize();
        deleteAll_.Finalize();
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // Call this right after the failing call, because sqlite3_errmsg describes the latest one on
    // the connection. With no connection the text comes from the code alone.
    OpenFailure Failure(int code, std::string_view what) const {
        std::string reason(what);
        reason += ": ";
        reason += db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return OpenFailure{IsDamageCode(code), std::move(reason)};
    }

    // Runs `sql`, giving the first column of its first row as text (empty when none).
    int QueryText(const char* sql, std::string& text) {
        Statement query;
        int rc = query.Prepare(db_, sql);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(query.Get());
        if (rc == SQLITE_ROW) {
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(query.Get(), 0));
            text = data ? data : "";
            return SQLITE_OK;
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    std::optional<OpenFailure> TryOpen() {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
        int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) return Failure(rc, "open");
        sqlite3_extended_result_codes(db_, 1);
        // Waits up to two seconds for another connection's lock before giving SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 2000);

        std::string text;
        // SQLite reads the file lazily, so one that is no database usually gets past the open call
        // and fails here with SQLITE_NOTADB.
        if ((rc = QueryText("PRAGMA journal_mode = WAL", text)) != SQLITE_OK)
            return Failure(rc, "journal mode");
        // This setting belongs to the connection and is not stored in the file, so each open
        // repeats it.
        if ((rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return Failure(rc, "synchronous mode");
        if ((rc = QueryText("PRAGMA quick_check(1)", text)) != SQLITE_OK) return Failure(rc, "quick_check");
        // quick_check reports problems as a result row, not as an error code, so the damage flag
        // is set by hand.
        if (text != "ok") return OpenFailure{true, "quick_check: " + text};

        if ((rc = QueryText("PRAGMA user_version", text)) != SQLITE_OK) return Failure(rc, "schema version");
        const int version = std::atoi(text.c_str());
        if (version == 0) {
            // A new file has no tables; tables without our version mark belong to something else.
            if ((rc = QueryText("SELECT count(*) FROM sqlite_schema", text)) != SQLITE_OK)
                return Failure(rc, "schema");
            if (text != "0") return OpenFailure{true, "not a preferences database"};
            if ((rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
                // The message is captured before ROLLBACK, which would replace it. The rollback
                // ends the transaction that a failing statement may have left open.
                OpenFailure failure = Failure(rc, "create schema");
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return failure;
            }
        } else if (version != kSchemaVersion) {
            return OpenFailure{true, "unknown schema version " + std::to_string(version)};
        }

        // A table that lacks these columns fails to prepare: that is an unreadable schema.
        if ((rc = set_.Prepare(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)")) ||
            (rc = delete_.Prepare(db_, "DELETE FROM prefs WHERE key = ?1")) ||
            (rc = deleteAll_.Prepare(db_, "DELETE FROM prefs"))) {
            // The chain stops at the first failure, so rc holds the code of the statement that did
            // not prepare.
            OpenFailure failure = Failure(rc, "unreadable schema");
            // A missing table or column gives plain SQLITE_ERROR, which IsDamageCode does not
            // count. Other codes, such as a busy database, leave the file in place.
            if ((rc & 0xff) == SQLITE_ERROR) failure.damaged = true;
            return failure;
        }
        return Load();
    }

    // Rows that do not fit their kind are skipped and counted, while a failing read fails the
    // whole open.
    std::optional<OpenFailure> Load() {
        Statement all;
        int rc = all.Prepare(db_, "SELECT key, kind, value FROM prefs");
        if (rc != SQLITE_OK) {
            OpenFailure failure = Failure(rc, "unreadable schema");
            if ((rc & 0xff) == SQLITE_ERROR) failure.damaged = true;
            return failure;
        }
        cache_.clear();
        int skipped = 0;
        sqlite3_stmt* s = all.Get();
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            // The byte count sets the length, so a zero byte inside a key or text survives the
            // round trip.
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            size_t(sqlite3_column_bytes(s, 0)));
            const int kind = sqlite3_column_int(s, 1);
            const int type = sqlite3_column_type(s, 2);
            if (kind == 0 && type == SQLITE_INTEGER) {
                const sqlite3_int64 number = sqlite3_column_int64(s, 2);
                // SQLite integers have 64 bits: 3000000000 is skipped here instead of wrapping to
                // a negative number.
                if (number >= INT32_MIN && number <= INT32_MAX) {
                    cache_.emplace(std::move(key), Value(int32_t(number)));
                    continue;
                }
            } else if (kind == 1 && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
                // A whole number stored as INTEGER is accepted as a float too.
                cache_.emplace(std::move(key), Value(float(sqlite3_column_double(s, 2))));
                continue;
            } else if (kind == 2 && type == SQLITE_TEXT) {
                std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                                 size_t(sqlite3_column_bytes(s, 2)));
                cache_.emplace(std::move(key), Value(std::move(text)));
                continue;
            }
            // Reached when kind and storage type disagree or the integer is out of range. The row
            // stays in the file until its key is set or deleted.
            ++skipped;
        }
        if (rc != SQLITE_DONE) return Failure(rc, "read");
        if (skipped > 0)
            Log::Warningf("[Preferences] Ignored {} unreadable entries in {}", skipped, path_.string());
        return std::nullopt;
    }

    // Renames the damaged file (and its logs) to a name that is not taken yet.
    std::optional<std::filesystem::path> MoveAside() {
        const std::string base = path_.string() + "." + UtcStamp();
        std::filesystem::path target = base + ".corrupt";
        std::error_code error;
        // Tries base.corrupt, base-2.corrupt, base-3.corrupt and so on. The log name is checked as
        // well, because a rename would replace an existing file.
        for (int n = 2; std::filesystem::exists(target, error) ||
                        std::filesystem::exists(target.string() + "-wal", error);
             ++n)
            target = base + "-" + std::to_string(n) + ".corrupt";
        // The database moves first; if that fails, its logs are still beside it and the caller
        // turns to memory.
        std::filesystem::rename(path_, target, error);
        if (error) return std::nullopt;
        // SQLite finds a log by the database name plus suffix, so the pair stays together, and a
        // log left behind could be taken for the fresh database's own.
        for (const char* suffix : {"-wal", "-journal"}) {
            const std::filesystem::path log = path_.string() + suffix;
            if (std::filesystem::exists(log, error))
                std::filesystem::rename(log, target.string() + suffix, error);
        }
        // The shared-memory file is just an index of the log, which SQLite rebuilds.
        std::filesystem::remove(path_.string() + "-shm", error);
        return target;
    }

    // Runs one write outside any explicit transaction, so it commits by itself. Errors are logged
    // and not returned, and parameters must be bound beforehand.
    void Step(Statement& statement, std::string_view what, std::string_view key) {
        const int rc = sqlite3_step(statement.Get());
        if (rc != SQLITE_DONE)
            Log::Errorf("[Preferences] Could not {} {} in {}: {}", what, key, path_.string(),
                        sqlite3_errmsg(db_));
        statement.Done();
    }

    std::mutex mutex_;
    // Connection and its statements; db_ is null when closed or when running on memory only.
    sqlite3* db_ = nullptr;
    Statement set_, delete_, deleteAll_;
    std::filesystem::path path_;
    // True with a null db_ means memory-only mode; false means the next read or write opens the
    // default file.
    bool open_ = false;
    // Every stored entry, so reads never touch the file.
    std::unordered_map<std::string, Value, StringHash, std::equal_to<>> cache_;
};

// C++ runs this initialisation once, even when several threads make the first call together.
PreferenceStore& Store() {
    static auto* store = new PreferenceStore();  // never destroyed: preferences may be read during exit
    return *store;
}

}  // namespace

bool Preferences::Open(const std::filesystem::path& path) {
    return Store().Open(path);
}
void Preferences::Close() {
    Store().Close();
}
std::filesystem::path Preferences::FilePath() {
    return Store().FilePath();
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().Get<std::string>(key, std::string(defaultValue));
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    // Value has no string_view alternative, so the text is copied into a std::string first.
    Store().Set(key, std::string(value));
}
int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) {
    // The type of the default selects T, and with it the kind that is looked up.
    return Store().Get(key, defaultValue);
}
void Preferences::SetInt(std::string_view key, int32_t value) {
    Store().Set(key, value);
}
float Preferences::GetFloat(std::string_view key, float defaultValue) {
    return Store().Get(key, defaultValue);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Store().Set(key, value);
}

bool Preferences::HasKey(std::string_view key) {
    return Store().Has(key);
}
void Preferences::DeleteKey(std::string_view key) {
    Store().Delete(key);
}
void Preferences::DeleteAll() {
    Store().DeleteAll();
}
void Preferences::Save() {
    Store().Save();
}

}  // namespace Host
