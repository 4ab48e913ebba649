#pragma once

#include <sys/types.h>

// Root reads a file whatever its mode. While one of these lives, this thread's
// file access is checked as the user nobody instead (Linux keeps the
// filesystem ids per thread, and root's override of file modes goes with a
// nonzero one); zptool runs in-process on this thread. Does nothing for
// another user. A test still checks that access is refused, and skips where
// it is not.
class FileAccessAsNobody {
  public:
    FileAccessAsNobody();
    ~FileAccessAsNobody();
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;

  private:
    static constexpr uid_t kNobody = 65534;
    bool root_;
};
