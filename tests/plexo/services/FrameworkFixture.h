#pragma once

#include <chrono>
#include <deque>
#include <thread>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Services/MessageBridge.h"
#include "Runtime/Services/Thread.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/prefs/Preferences.h"
#include "host/native/DesktopNativeHalf.h"

namespace Plexo::Testing {

/// A platform side for the bridge that answers by tag, records what was sent and lets a test
/// deliver incoming pairs itself (bridge->CallCpp).
class ScriptedBridgeImpl final : public Internal::IMessageBridgeImpl {
public:
    struct Sent {
        std::string tag;
        std::string message;
    };

    std::string Call(const std::string& tag, const std::string& message) override {
        sent.push_back({tag, message});
        if (onCall) onCall(tag, message);
        auto it = answers.find(tag);
        return it == answers.end() ? std::string() : it->second;
    }

    std::map<std::string, std::string> answers;
    std::vector<Sent> sent;
    std::function<void(const std::string&, const std::string&)> onCall;
};

/// A runtime with a headless driver and a fresh data folder; the log's console is quiet.
class RuntimeFixture : public ::testing::Test {
protected:
    RuntimeFixture() { Host::Log::SetConsoleEnabled(false); }
    ~RuntimeFixture() override {
        Host::Preferences::Close();
        Host::Paths::SetDataDir({});
        Host::Log::SetConsoleEnabled(true);
    }
    void SetUp() override {
        Host::Paths::SetDataDir(dir_.Path());
        Host::Preferences::Open(dir_ / "prefs.db");
    }

    /// Steps frames until `done` holds, giving native threads real time to answer between frames;
    /// the bound only keeps a broken test from hanging.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            driver_.Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    Host::Testing::TempDir dir_;
    Host::HeadlessDriver driver_{0.1f};
};

/// RuntimeFixture plus the desktop native half and the framework's thread layer.
class NativeFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Host::Native::DesktopNativeHalf::Install();
        Thread::SetImpl(nullptr);
        Thread::Initialize();
    }
    void TearDown() override { Host::Native::DesktopNativeHalf::Uninstall(); }
};

}  // namespace Plexo::Testing
