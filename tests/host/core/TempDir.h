#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace Host::Testing {

/// A fresh folder for one test under $IRONVALE_TEST_TMP (set by ctest) or /tmp, removed afterwards.
class TempDir {
public:
    TempDir() {
        const char* root = std::getenv("IRONVALE_TEST_TMP");
        std::filesystem::path base = root && *root ? root : "/tmp";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
        for (char& c : name)
            if (c == '/') c = '_';
        static std::atomic<int> counter{0};
        path_ =
            base / ("ironvale-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// The folder where tests leave what a person looks at afterwards (pictures): `sub` under
/// $IRONVALE_TEST_TMP (set by ctest), or under /tmp/ironvale-test; made when missing, never removed.
inline std::filesystem::path OutputDir(const std::string& sub = {}) {
    const char* root = std::getenv("IRONVALE_TEST_TMP");
    std::filesystem::path dir = root && *root ? root : std::filesystem::temp_directory_path() / "ironvale-test";
    if (!sub.empty()) dir /= sub;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace Host::Testing
