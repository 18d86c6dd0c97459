/*
 * Tests the folder lock between real processes, because its purpose is to keep a second process
 * out of a folder. Forked children try, hold or inherit the lock and report back through an exit
 * code or a pipe, while the parent compares the status it gets itself. The lock lasts as long as
 * its object or its process, so scopes and waits decide when a folder is expected to be free
 * again.
 */
#include "host/core/FolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "host/core/TempDir.h"

namespace Host {
namespace {

using Status = FolderLock::Status;

/// The status another process gets when it tries the lock on `folder`.
Status StatusInAnotherProcess(const std::filesystem::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        const FolderLock lock = FolderLock::TryAcquire(folder);
        // The status travels as the exit code. _Exit skips the destructors and exit handlers
        // copied from the parent, so the child does not run the test program's cleanup.
        std::_Exit(static_cast<int>(lock.status()));
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    return static_cast<Status>(WEXITSTATUS(status));
}

TEST(FolderLockTest, OneHolderPerFolderAcrossProcesses) {
    Testing::TempDir dir;
    Testing::TempDir other;
    {
        FolderLock first = FolderLock::TryAcquire(dir.Path());
        ASSERT_EQ(first.status(), Status::Held) << first.error();
        EXPECT_EQ(StatusInAnotherProcess(dir.Path()), Status::Busy);
        EXPECT_EQ(StatusInAnotherProcess(other.Path()), Status::Held);  // only that folder is taken
        // A second holder in the same process is refused too: two games in one process share nothing.
        EXPECT_EQ(FolderLock::TryAcquire(dir.Path()).status(), Status::Busy);

        // Moving the lock keeps it held.
        FolderLock moved = std::move(first);
        // The moved-from object must report not held, and the folder must stay busy for others, so
        // the move neither copies nor drops the lock.
        EXPECT_TRUE(moved.held());
        EXPECT_FALSE(first.held());
        EXPECT_EQ(StatusInAnotherProcess(dir.Path()), Status::Busy);
    }
    // Released with its object.
    EXPECT_EQ(StatusInAnotherProcess(dir.Path()), Status::Held);
    EXPECT_TRUE(std::filesystem::exists(dir / FolderLock::kFileName));
}

TEST(FolderLockTest, AProcessThatDiesReleasesItsLock) {
    Testing::TempDir dir;
    // The pipe makes the parent wait until the child has tried the lock; without it the Busy check
    // could run too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const FolderLock lock = FolderLock::TryAcquire(dir.Path());
        char held = lock.held() ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause();  // until killed
        std::_Exit(0);
    }
    // With the parent's write end closed, a child that dies before writing makes read return 0
    // instead of blocking forever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(FolderLock::TryAcquire(dir.Path()).status(), Status::Busy);

    kill(holder, SIGKILL);
    int status = 0;
    // kill only sends the signal. Waiting for the child makes sure it has ended and its
    // descriptors are closed before the lock is tried again.
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_EQ(FolderLock::TryAcquire(dir.Path()).status(), Status::Held);
}

TEST(FolderLockTest, AFolderWithoutRoomForTheLockFileIsReportedNotBusy) {
    Testing::TempDir dir;
    struct Case {
        const char* what;
        std::function<std::filesystem::path()> folder;
    };
    const Case cases[] = {
        {"missing folder", [&] { return dir / "missing"; }},
        {"lock file is a folder", [&] {
             // A directory under the lock file's name cannot be opened for writing as a file.
             std::filesystem::create_directories(dir / "taken" / FolderLock::kFileName);
             return dir / "taken";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FolderLock lock = FolderLock::TryAcquire(c.folder());
        EXPECT_EQ(lock.status(), Status::Unlockable);
        EXPECT_NE(lock.error().find(FolderLock::kFileName), std::string::npos) << lock.error();
    }
}

TEST(FolderLockTest, AChildProgramDoesNotInheritTheLock) {
    Testing::TempDir dir;
    const FolderLock lock = FolderLock::TryAcquire(dir.Path());
    ASSERT_TRUE(lock.held());
    // Every descriptor open in a started program shows in /proc/<pid>/fd; the lock file's must not.
    const pid_t child = fork();
    if (child == 0) {
        // A fork alone copies open descriptors, so the check needs exec, where close-on-exec takes
        // effect. The shell lists its own descriptors through $$ and exits with 1 if the lock file
        // is among them, 0 if not; 2 means the shell could not be started.
        execl("/bin/sh", "sh", "-c", "ls -l /proc/$$/fd | grep -qF /ironvale.lock && exit 1; exit 0",
              static_cast<char*>(nullptr));
        std::_Exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the lock file is open in the started program";
}

}  // namespace
}  // namespace Host
