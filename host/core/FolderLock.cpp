#include "host/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Host {

FolderLock FolderLock::TryAcquire(const std::filesystem::path& folder) {
    FolderLock lock;
    const std::filesystem::path file = folder / kFileName;
    // Close-on-exec: a child that outlived the game (a browser opened from it) would keep the lock.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        lock.error_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return lock;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            lock.status_ = Status::Busy;
        } else {
            lock.error_ = "cannot lock " + file.string() + ": " + std::strerror(error);
        }
        return lock;
    }
    lock.fd_ = fd;
    lock.status_ = Status::Held;
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(std::exchange(other.status_, Status::Unlockable)),
      error_(std::move(other.error_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        status_ = std::exchange(other.status_, Status::Unlockable);
        error_ = std::move(other.error_);
    }
    return *this;
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
    // Closing the only descriptor of the open file releases the flock. The file stays: removing it
    // would let a third process lock a new file while a second still waits on the old one.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (status_ == Status::Held) status_ = Status::Unlockable;
}

}  // namespace Host
