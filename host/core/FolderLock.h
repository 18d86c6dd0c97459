#pragma once

#include <filesystem>
#include <string>

namespace Host {

/// An exclusive lock on a folder, so that one process at a time works in it: an advisory lock
/// (flock) on the file "ironvale.lock" inside it, released when the object goes or the process
/// ends, however it ends. Child processes do not inherit it.
class FolderLock {
public:
    enum class Status {
        Held,       // this object holds the lock
        Busy,       // another holder has it: another process, or another FolderLock here
        Unlockable  // the lock file cannot be opened or locked (see error())
    };

    static constexpr const char* kFileName = "ironvale.lock";

    /// Tries once, without waiting. The folder must exist.
    static FolderLock TryAcquire(const std::filesystem::path& folder);

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    Status status() const { return status_; }
    bool held() const { return status_ == Status::Held; }
    /// Why the lock file could not be used (Unlockable only).
    const std::string& error() const { return error_; }

private:
    void Release();

    int fd_ = -1;
    Status status_ = Status::Unlockable;
    std::string error_;
};

}  // namespace Host
