#include "game/manager/StoredRecord.h"

#include <exception>

#include "host/core/Log.h"

namespace Ironvale::Manager {

std::string StoredRecord::BackupKey(std::string_view key) { return std::string(key) + ".unreadable"; }

RecordState StoredRecord::Read(std::string_view source, std::string_view key, const std::string& text,
                               const Binder& bind, const Keeper& keep) {
    if (text == "{}") return RecordState::FirstRun;
    try {
        bind(Host::Json::Parse(text));
        return RecordState::Loaded;
    } catch (const std::exception& error) {
        const std::string backup = BackupKey(key);
        Host::Log::Errorf("[{}] The stored record \"{}\" is unreadable ({}); it starts from its defaults, "
                          "the old text is kept under \"{}\"",
                          source, key, error.what(), backup);
        if (keep) keep(backup, text);
        return RecordState::Unreadable;
    }
}

}  // namespace Ironvale::Manager
