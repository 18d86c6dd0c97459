/*
 * Gives the native tests a callback that records its calls, a fixture with the desktop half
 * installed, and a TCP port to connect to. The fixture looks up the message bridge, and tests send
 * their requests through it. Calls on a recording callback may come from another thread, so they
 * are kept under a mutex and a test waits for a number of them.
 */
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/core/Paths.h"
#include "host/core/TempDir.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/native/Interop.h"

namespace Host::Native::Testing {

/// A callback object that records every call it gets, from any thread.
class RecordingCallback final : public NativeObject {
public:
    struct Call {
        std::string method;
        Args args;
        std::thread::id thread;
    };

    explicit RecordingCallback(std::string className = "Test$Callback") : className_(std::move(className)) {}

    std::string_view ClassName() const override { return className_; }
    Value Invoke(std::string_view method, const Args& args) override {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({std::string(method), args, std::this_thread::get_id()});
        }
        // Notified after the lock is released, so a woken waiter does not block at once on the
        // mutex.
        changed_.notify_all();
        return {};
    }

    /// Waits until `count` calls arrived; the bound only keeps a broken test from hanging.
    std::vector<Call> WaitFor(size_t count) {
        // Hands back a copy of all calls so far, which may be more than `count` or, once ten
        // seconds have passed, fewer: check the size before indexing.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_.size() >= count; });
        return calls_;
    }
    std::vector<Call> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::string className_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};

/// A fresh data folder and an installed desktop half for one test.
class NativeHalfFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir_.Path());
        DesktopNativeHalf::Install();
        bridge_ = Interop::FindClass("com.plexo.internal.CorvaneMessageBridge");
    }
    // Resets process-wide settings. `dir_` is a member and outlives this call, so the folder is
    // still there while the half is uninstalled.
    void TearDown() override {
        DesktopNativeHalf::Uninstall();
        DesktopNativeHalf::SetDisplaySource(nullptr);
        Paths::SetDataDir({});
    }

    std::string Call(const std::string& tag, const std::string& message = "") {
        return AsString(bridge_->CallStatic("call", {tag, message}), "call");
    }

    Host::Testing::TempDir dir_;
    std::shared_ptr<NativeClass> bridge_;
};

/// A loopback TCP listener on a free port (accepting is left to the kernel's backlog).
class LoopbackListener {
public:
    LoopbackListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port stays 0 and the kernel picks a free one at bind; getsockname below
        // reads back which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 8);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() { Close(); }
    // Forgets the descriptor once closed, so the destructor does not close a number the process
    // has since reused.
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace Host::Native::Testing
