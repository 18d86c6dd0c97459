/*
 * Turns a stored text into a record and keeps a copy of any text that could not be used as it
 * stood. Read hands the parsed text to the caller's binder; on failure, as in ReportNormalised,
 * the text goes through Keep to a backup key, and the log line then names that key. Stores are
 * reached only through a Keeper's two functions, so the same steps serve a data manager and the
 * preferences.
 */
#include "game/manager/StoredRecord.h"

#include <exception>

#include "host/core/Log.h"
#include "host/prefs/Preferences.h"

namespace Ironvale::Manager {
namespace {

// The first backup key that is free or already holds `text`.
std::string Keep(std::string_view key, const std::string& text, const StoredRecord::Keeper& keep) {
    // Ends at the first free number. With "a" under key 1 and "b" under key 2, keeping "b" returns
    // key 2 without a write, while "c" is written under key 3.
    for (int n = 1;; ++n) {
        std::string backup = StoredRecord::BackupKey(key, n);
        const std::optional<std::string> kept = keep.find(backup);
        if (kept == text) return backup;
        if (!kept) {
            keep.write(backup, text);
            return backup;
        }
    }
}

}  // namespace

StoredRecord::Keeper StoredRecord::In(DataManager& store) {
    return {[&store](const std::string& key) -> std::optional<std::string> {
                // The store has no presence test: a key is absent when it answers both defaults.
                std::string text = store.GetString(key, "0");
                // A key that really holds "0" fails this test but passes the next one, since it
                // answers "0" there too. An absent key answers "0" and then "1", which gives
                // nothing.
                if (text != "0") return text;
                text = store.GetString(key, "1");
                if (text != "1") return text;
                return std::nullopt;
            },
            [&store](const std::string& key, const std::string& text) { store.SetString(key, text); }};
}

StoredRecord::Keeper StoredRecord::InPreferences() {
    return {[](const std::string& key) -> std::optional<std::string> {
                if (!Host::Preferences::HasKey(key)) return std::nullopt;
                return Host::Preferences::GetString(key);
            },
            [](const std::string& key, const std::string& text) { Host::Preferences::SetString(key, text); }};
}

std::string StoredRecord::BackupKey(std::string_view key, int n) {
    std::string backup = std::string(key) + ".unreadable";
    if (n > 1) backup += "-" + std::to_string(n);
    return backup;
}

RecordState StoredRecord::Read(std::string_view source, std::string_view key, const std::string& text,
                               const Binder& bind, const Keeper& keep) {
    if (text == "{}") return RecordState::FirstRun;
    try {
        // Parsing and binding share one try block, so both kinds of failure end in the same
        // backup. Only exceptions derived from std::exception are caught; others reach the caller.
        bind(Host::Json::Parse(text));
        return RecordState::Loaded;
    } catch (const std::exception& error) {
        const std::string backup = Keep(key, text, keep);
        Host::Log::Errorf("[{}] The stored record \"{}\" is unreadable ({}); it starts from its defaults, "
                          "the old text is kept under \"{}\"",
                          source, key, Host::Json::Excerpt(error.what()), backup);
        return RecordState::Unreadable;
    }
}

void StoredRecord::ReportNormalised(std::string_view source, std::string_view key, const std::string& text,
                                    const std::vector<std::string>& problems, const Keeper& keep) {
    if (problems.empty()) return;
    constexpr size_t kShown = 300;
    std::string what;
    for (const auto& problem : problems) {
        if (!what.empty()) what += "; ";
        what += problem;
    }
    if (what.size() > kShown) what = what.substr(0, kShown) + "...";
    const std::string backup = Keep(key, text, keep);
    Host::Log::Errorf("[{}] The stored record \"{}\" was mended on load ({}); the old text is kept under \"{}\"",
                      source, key, what, backup);
}

}  // namespace Ironvale::Manager
