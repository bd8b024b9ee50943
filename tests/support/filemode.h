#pragma once
// The permission bits of a file as the system holds them (QFile's permissions mix in what the
// current user may do), for checks such as "owner-only from its first byte".

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace testsupport {

// 0600, 0700, ...; -1 when the file is not there.
inline int fileMode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace testsupport
