#pragma once

#include <string>
#include <string_view>

namespace Engine::Manager {

/// The remote-configuration texts the balance tables are read from, one whole text per key (the
/// default text when nothing was fetched). Declared with the battle and implemented by the game's
/// configuration service. Main thread only.
class IConfigTexts {
public:
    virtual ~IConfigTexts() = default;
    /// The whole text under `key`; empty when the key has no value at all.
    virtual std::string GetString(std::string_view key) = 0;
};

}  // namespace Engine::Manager
