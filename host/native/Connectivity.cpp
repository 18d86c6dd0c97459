/*
 * Checks reachability by opening a TCP connection and closing it again without sending data. The
 * text is split into host and port, the name is resolved to a list of addresses, and these are
 * tried in order until one accepts or time runs out. One deadline, fixed before resolution, is
 * shared by the attempts, so a slow early address leaves less time for later ones.
 */
#include "host/native/Connectivity.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Host::Native {
namespace {

using Clock = std::chrono::steady_clock;

struct Target {
    std::string host;
    std::string port;
};

// "name", "name:port", "[v6]:port" or a bare v6 address.
Target Split(std::string_view text, int defaultPort) {
    // Text that fits no form below keeps these defaults: "db:70000" has a port out of range, so
    // the whole text stays the host.
    Target t{std::string(text), std::to_string(defaultPort)};
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close != std::string_view::npos) {
            t.host = std::string(text.substr(1, close - 1));
            if (close + 1 < text.size() && text[close + 1] == ':') t.port = std::string(text.substr(close + 2));
        }
        return t;
    }
    const size_t colon = text.rfind(':');
    // Exactly one colon marks "name:port"; "::1" has several and stays whole as an address.
    if (colon != std::string_view::npos && text.find(':') == colon) {
        int port = 0;
        const auto digits = text.substr(colon + 1);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (ec == std::errc() && end == digits.data() + digits.size() && port > 0 && port < 65536) {
            t.host = std::string(text.substr(0, colon));
            t.port = std::to_string(port);
        }
    }
    return t;
}

bool TryConnect(const addrinfo& address, Clock::time_point deadline) {
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol);
    if (fd < 0) return false;
    bool connected = false;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        while (true) {
            // Time left is recomputed on each pass, so a signal that interrupts poll does not
            // prolong the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            // A wake-up means the attempt has ended, not that it worked: a refused connection also
            // wakes poll, and SO_ERROR tells the two apart.
            int error = 0;
            socklen_t length = sizeof error;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            break;
        }
    }
    ::close(fd);
    return connected;
}

}  // namespace

bool ProbeConnection(std::string_view host, int defaultPort, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    const Target target = Split(host, defaultPort);
    if (target.host.empty()) return false;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &found) != 0 || !found) return false;
    bool reached = false;
    for (const addrinfo* a = found; a && !reached && Clock::now() < deadline; a = a->ai_next)
        reached = TryConnect(*a, deadline);
    ::freeaddrinfo(found);
    return reached;
}

}  // namespace Host::Native
