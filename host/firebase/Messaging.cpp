/*
 * Gives out the configured token one frame after it is asked for, to awaiting callers and to
 * subscribed handlers. Both kinds of subscription share one id counter and one handler map, so
 * Unsubscribe serves either; only a token subscription starts a delivery.
 */
#include "host/firebase/Messaging.h"

#include <map>

#include "host/firebase/Firebase.h"
#include "host/task/Scheduler.h"

namespace Host::Firebase {
namespace {

struct Subscribers {
    std::map<int, Messaging::Handler> handlers;
    int next = 1;
};

Subscribers& State() {
    static Subscribers* s = new Subscribers();
    return *s;
}

Host::Task<std::string> TokenAfterAFrame() {
    co_await Host::NextFrame();
    co_return Messaging::IsPresent() ? CurrentSettings().messagingToken : std::string();
}

Host::Task<void> DeliverAfterAFrame(int id) {
    co_await Host::NextFrame();
    auto& handlers = State().handlers;
    auto it = handlers.find(id);
    // The handler is looked up by id after the wait, so unsubscribing within that frame cancels
    // the delivery.
    if (it == handlers.end() || !Messaging::IsPresent()) co_return;
    // Copied because the handler may unsubscribe itself, which would destroy the stored function
    // while it runs.
    Messaging::Handler handler = it->second;
    handler(CurrentSettings().messagingToken);
}

}  // namespace

bool Messaging::IsPresent() { return CurrentSettings().app && CurrentSettings().messaging; }

Host::Task<std::string> Messaging::GetTokenAsync() { return TokenAfterAFrame(); }

int Messaging::SubscribeTokenReceived(Handler handler) {
    const int id = State().next++;
    State().handlers.emplace(id, std::move(handler));
    DeliverAfterAFrame(id);
    return id;
}

int Messaging::SubscribeMessageReceived(Handler handler) {
    const int id = State().next++;
    State().handlers.emplace(id, std::move(handler));
    return id;
}

void Messaging::Unsubscribe(int id) { State().handlers.erase(id); }

}  // namespace Host::Firebase
