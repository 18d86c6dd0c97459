#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/manager/DataManager.h"
#include "host/json/Json.h"
#include "host/json/Record.h"

namespace Ironvale::Manager {

/// How a stored record's text was read.
enum class RecordState {
    FirstRun,    ///< the text was exactly "{}": the record's first run
    Loaded,      ///< the text was read into the record
    Unreadable,  ///< the text did not parse or bind; the record starts from its defaults
};

/// Reading and writing of the stored records: one compact JSON object per record under one key.
///
/// Outside data never stops the game: a stored text that is not JSON, or whose members have the
/// wrong kind, is written to the log once, kept under a backup key so that nothing stored is lost,
/// and the record starts from its defaults as on a first run. Each unreadable text gets a backup
/// key of its own (BackupKey(key), then BackupKey(key, 2), ...), so a later one never replaces an
/// earlier one; a text already kept is not kept again. Main thread only.
class StoredRecord {
public:
    /// The store the record lives in, as far as keeping a backup needs it.
    struct Keeper {
        /// The text under a key; nothing when the key holds none.
        std::function<std::optional<std::string>(const std::string& key)> find;
        std::function<void(const std::string& key, const std::string& text)> write;
    };
    /// Fills the record from parsed JSON; throws on a member of the wrong kind.
    using Binder = std::function<void(const Host::Json::OrderedJson& json)>;

    /// The record's keeper over a data manager, and over the engine's preferences.
    static Keeper In(DataManager& store);
    static Keeper InPreferences();

    /// The key under which the `n`-th distinct unreadable text of `key` is kept: "<key>.unreadable",
    /// then "<key>.unreadable-2" and so on.
    static std::string BackupKey(std::string_view key, int n = 1);

    /// Reads `text`, stored under `key`, through `bind`. On failure logs "[<source>] ..." and keeps
    /// the text through `keep` under a free backup key; `bind` has then not completed and the
    /// caller keeps its defaults.
    static RecordState Read(std::string_view source, std::string_view key, const std::string& text,
                            const Binder& bind, const Keeper& keep);

    /// Read for a record type of the binder (host/json/Record.h); `out` is left at T's defaults
    /// unless the text was read.
    template <typename T>
    static RecordState Read(std::string_view source, std::string_view key, const std::string& text, T& out,
                            const Keeper& keep) {
        out = Host::Json::Bind<T>(Host::Json::OrderedJson::object());
        if (text == "{}") return RecordState::FirstRun;
        return Read(
            source, key, text, [&](const Host::Json::OrderedJson& json) { out = Host::Json::Bind<T>(json, key); },
            keep);
    }

    /// After a read that had to mend parts of `text` (each in `problems`): one log line naming
    /// them (cut to 300 characters), and the text as it was kept under a backup key as Read keeps
    /// an unreadable one. Nothing happens without problems.
    static void ReportNormalised(std::string_view source, std::string_view key, const std::string& text,
                                 const std::vector<std::string>& problems, const Keeper& keep);

    /// The record's compact JSON text.
    template <typename T>
    static std::string Write(const T& value) {
        return Host::Json::Dump(Host::Json::ToJson(value));
    }
};

}  // namespace Ironvale::Manager
