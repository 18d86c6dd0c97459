#pragma once

#include <cstdint>

#include "host/core/Component.h"

namespace Engine::Manager {

/// The local player's seat in an online match.
enum class PlayerID : int32_t { NONE = 0, PLAYER1 = 1, PLAYER2 = 2 };

/// What the battle core asks of the online battle view: that it exists (the battle is online) and
/// which seat the local player holds. The online scene's level view implements it.
class IOnlineLevelView : public Host::Component {
public:
    IOnlineLevelView();
    ~IOnlineLevelView() override;

    virtual PlayerID Seat() const = 0;

    /// The online level view of the running battle (the first made of those active and not being
    /// destroyed), or null offline. Does not walk the scene: each view is listed while it lives.
    static IOnlineLevelView* Find();
};

}  // namespace Engine::Manager
