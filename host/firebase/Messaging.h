#pragma once

#include <functional>
#include <string>

#include "host/task/Task.h"

namespace Host::Firebase {

/// Cloud messaging on a desktop: registration gives the fixed token of the settings; no message
/// ever arrives. Main thread only.
class Messaging {
public:
    using Handler = std::function<void(const std::string&)>;

    static bool IsPresent();
    /// The registration token, at the next frame (registration is never instant on the SDK);
    /// an empty text when the part is absent.
    static Host::Task<std::string> GetTokenAsync();
    /// `handler` receives the token at the next frame, as a new registration does. Returns an id
    /// for Unsubscribe; nothing is delivered when the part is absent.
    static int SubscribeTokenReceived(Handler handler);
    /// Messages never arrive on a desktop; the handler is kept for symmetry.
    static int SubscribeMessageReceived(Handler handler);
    static void Unsubscribe(int id);
};

}  // namespace Host::Firebase
