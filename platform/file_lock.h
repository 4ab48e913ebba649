#pragma once

#include <chrono>
#include <filesystem>

// An advisory lock, held while the object lives, on a file kept for nothing
// else: flock on POSIX, LockFileEx on Windows. It stops only those who ask for
// the same lock (other processes, and other FileLocks in this one); the file
// is created when missing and never removed, since removing it would let two
// lockers each hold a file of the same name.
class FileLock {
  public:
    enum class Outcome {
        Held,
        Busy,         // someone else held it for all of the wait
        Failed,       // the file could not be opened; error() says why
        Unsupported,  // the file system keeps no locks: not held, nothing stops
    };

    // Takes the lock on `path`, trying again until `wait` has passed (a wait
    // of zero tries once).
    FileLock(const std::filesystem::path& path, std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Outcome outcome() const { return outcome_; }
    // The system's error number when Failed.
    int error() const { return error_; }

  private:
    int descriptor_ = -1;
    Outcome outcome_ = Outcome::Failed;
    int error_ = 0;
};
