#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace Host::Native {

/// The device identifier of this installation: 32 lower-case hex digits, made once and kept in
/// "device_id" in the data folder, so it stays the same across runs. A file that does not hold
/// such an identifier is replaced (logged); when the file cannot be written the identifier lives
/// for this run only (logged). Thread-safe.
class DeviceIdStore {
public:
    /// Reads the file under Paths::DataDir() on first use.
    DeviceIdStore() = default;
    /// Keeps the file in `folder` instead.
    explicit DeviceIdStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::string Get();

    static bool IsValid(const std::string& id);

private:
    std::mutex mutex_;
    std::filesystem::path folder_;
    std::string id_;
};

}  // namespace Host::Native
