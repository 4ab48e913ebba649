/*
 * Takes an exclusive advisory lock on a file, with one set of helpers for Windows and one for
 * POSIX behind the same three functions. The constructor opens the file and then tries the lock
 * without blocking, sleeping between tries until it is held, refused or out of time. Helpers
 * report failure through errno, which the constructor stores; the destructor releases whatever was
 * opened.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// How long to sleep between two tries while waiting for the lock.
constexpr std::chrono::milliseconds kLockRetryStep{20};

enum class LockTry { Held, Busy, Unsupported, Failed };

#ifdef _WIN32

int openLockFile(const std::filesystem::path& path) {
    int descriptor = -1;
    // The path is wide here: every name the system holds is reached.
    if (_wsopen_s(&descriptor, path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) {
        return -1;
    }
    return descriptor;
}

HANDLE lockHandle(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

// Locks one byte at offset 0, the position given by the zeroed OVERLAPPED; unlockAndClose must
// name the same range.
LockTry tryLock(int descriptor) {
    OVERLAPPED start{};
    if (LockFileEx(lockHandle(descriptor), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   1, 0, &start)) {
        return LockTry::Held;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockTry::Busy;
    if (error == ERROR_NOT_SUPPORTED) return LockTry::Unsupported;
    errno = EIO;  // no closer errno for a lock the system refused
    return LockTry::Failed;
}

void unlockAndClose(int descriptor, bool held) {
    if (held) {
        OVERLAPPED start{};
        UnlockFileEx(lockHandle(descriptor), 0, 1, 0, &start);
    }
    _close(descriptor);
}

#else

int openLockFile(const std::filesystem::path& path) {
    // O_NOFOLLOW refuses a symbolic link as the last path component. O_CLOEXEC matters because a
    // flock lasts while any copy of the descriptor is open, so a program started by exec could
    // otherwise keep it held.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
}

LockTry tryLock(int descriptor) {
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // A signal interrupted the call, which says nothing about the lock, so it is tried again
        // at once.
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return LockTry::Busy;
        return errno == ENOLCK || errno == EOPNOTSUPP ? LockTry::Unsupported : LockTry::Failed;
    }
    return LockTry::Held;
}

// Closing the descriptor lets the lock go.
void unlockAndClose(int descriptor, bool /*held*/) { ::close(descriptor); }

#endif

}  // namespace

FileLock::FileLock(const std::filesystem::path& path, std::chrono::milliseconds wait) {
    descriptor_ = openLockFile(path);
    if (descriptor_ < 0) {
        error_ = errno;
        return;
    }
    // The steady clock keeps the wait right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const LockTry attempt = tryLock(descriptor_);
        if (attempt == LockTry::Held) {
            outcome_ = Outcome::Held;
            return;
        }
        if (attempt == LockTry::Unsupported) {
            outcome_ = Outcome::Unsupported;
            return;
        }
        // outcome_ is still its initial Failed here, as it is when the open fails.
        if (attempt == LockTry::Failed) {
            error_ = errno;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            outcome_ = Outcome::Busy;
            return;
        }
        // The last sleep is cut to the time left: a wait of 50 ms sleeps about 20, 20 and 10 ms,
        // then tries once more.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kLockRetryStep, deadline - now));
    }
}

// The descriptor stays open after a Busy, Unsupported or refused try, so it is closed here whether
// or not the lock was held.
FileLock::~FileLock() {
    if (descriptor_ >= 0) unlockAndClose(descriptor_, outcome_ == Outcome::Held);
}
