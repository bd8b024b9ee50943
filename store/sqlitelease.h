#pragma once
// Every connection to a SQLite database holds a shared lock on a small file beside it
// ("<database>-lease"). A restore swaps the database file only while it holds that lock
// alone: another program or connection still on the file would go on writing into the
// old file after the swap, and its saves would be lost although reported done.
// The kernel drops the lock of a program that ends or crashes, so a lease is never left
// behind by a dead program.

#include <QString>

namespace store {

class SqliteLease {
public:
    // Takes the shared lease of the database file; waits while a restore holds it alone.
    // Throws DbError when the lease file cannot be made (a folder the user cannot write
    // in cannot hold a database in write-ahead-log mode either).
    explicit SqliteLease(const QString &databaseFile);
    ~SqliteLease();
    SqliteLease(const SqliteLease &) = delete;
    SqliteLease &operator=(const SqliteLease &) = delete;

    // Turns this lease into the only one; false (the shared lease kept) when any other
    // connection holds one.
    bool tryHoldAlone();
    // Back to a shared lease after tryHoldAlone().
    void share();

    static QString leaseFile(const QString &databaseFile);
    // Whether any connection (of any program) holds the database's lease now: a restore
    // asks before it copies anything.
    static bool inUse(const QString &databaseFile);

private:
    int m_fd = -1;
};

} // namespace store
