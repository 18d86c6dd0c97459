#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace Host::Native {

/// Tells whether this machine reaches `host` (a name or an address, optionally ":port";
/// `defaultPort` otherwise) by opening a TCP connection, giving up after `timeout`. Blocks the
/// calling thread for up to about `timeout` (name resolution included), so native code calls it
/// from a worker thread. A name that does not resolve reads as unreachable.
bool ProbeConnection(std::string_view host, int defaultPort, std::chrono::milliseconds timeout);

}  // namespace Host::Native
