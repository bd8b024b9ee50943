/*
 * Swaps the process umask to 077, restoring the previous one on destruction.
 */
#include "store/ownerfiles.h"

#include <sys/stat.h>

namespace store {

OwnerOnlyFiles::OwnerOnlyFiles() : m_previous(::umask(077)) {}

OwnerOnlyFiles::~OwnerOnlyFiles()
{
    ::umask(m_previous);
}

} // namespace store
