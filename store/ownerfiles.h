#pragma once
// Files the shop writes out (backups, exports, printed notes) hold its customers: readable
// by their owner only from their first byte, not only once they are finished.
// While a guard lives, files created by this program get no group or other rights; it is
// held only around the opening of a file (the creation mask is the process's).
//
//   { store::OwnerOnlyFiles ownerOnly; file.open(QIODevice::WriteOnly); }

#include <sys/types.h>

namespace store {

class OwnerOnlyFiles {
public:
    OwnerOnlyFiles();
    ~OwnerOnlyFiles();
    OwnerOnlyFiles(const OwnerOnlyFiles &) = delete;
    OwnerOnlyFiles &operator=(const OwnerOnlyFiles &) = delete;

private:
    mode_t m_previous;
};

} // namespace store
