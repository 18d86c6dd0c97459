#pragma once

#include <optional>
#include <string_view>

#include "game/UserMetadata.h"

namespace Ironvale {

/// Holds the user record, stored as compact JSON under "UserMetadata". Reached as
/// Module::Record(); main thread only.
class ModuleRecord {
public:
    static constexpr std::string_view Key = "UserMetadata";

    /// Reads the stored record: absent or empty text gives none; text that cannot be read gives
    /// none too, with a log line, and is kept under "UserMetadata.unreadable".
    void Initialize();

    const std::optional<UserMetadata>& User() const { return m_User; }
    /// Keeps and stores the record.
    void SetUser(const UserMetadata& user);

private:
    std::optional<UserMetadata> m_User;
};

}  // namespace Ironvale
