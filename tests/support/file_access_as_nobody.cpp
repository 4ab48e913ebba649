/*
 * Moves the calling thread's filesystem group and user ids to nobody for root, and back to 0 on
 * destruction.
 */
#include "support/file_access_as_nobody.h"

#include <sys/fsuid.h>
#include <unistd.h>

FileAccessAsNobody::FileAccessAsNobody() : root_(geteuid() == 0) {
    if (!root_) return;
    setfsgid(kNobody);
    setfsuid(kNobody);
}

FileAccessAsNobody::~FileAccessAsNobody() {
    if (!root_) return;
    setfsuid(0);
    setfsgid(0);
}
