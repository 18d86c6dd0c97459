#pragma once

#include <cstdint>

#include "host/json/Record.h"

namespace Ironvale {

/// The small user record stored as JSON under "UserMetadata".
struct UserMetadata {
    /// Empires unlocked so far.
    int32_t UnlockedEmpireCount = 0;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("show-dialog-empire-count", &UserMetadata::UnlockedEmpireCount));
    }
};

}  // namespace Ironvale
