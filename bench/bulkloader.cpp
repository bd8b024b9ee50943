/*
 * Buffers rows per table in TableWriter objects and writes them through BulkLoader's one
 * connection and transaction. TableWriter::add collects values and reports each row to
 * BulkLoader::counted, which commits and begins a new transaction every commitEvery rows. Rows
 * still buffered at that moment go into the next transaction. flush sends the buffer either as a
 * CSV file read by a server-side COPY (PostgreSQL only, while the temporary folder is usable) or
 * as prepared multi-row INSERTs. The order of calls is dropSecondaryIndexes, table/add, finish,
 * then buildSecondaryIndexes.
 */
#include "bench/bulkloader.h"
#include "store/schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

namespace bench {

namespace {
// Bound values per statement: far below the limits of both servers (SQLite 32766),
// large enough that a statement carries dozens of rows.
constexpr int kValuesPerStatement = 2000;
// Rows per COPY: a file of a few megabytes.
constexpr int kRowsPerCopy = 20000;

// One value as a CSV field PostgreSQL's COPY reads back as the same value: a NULL is an
// empty unquoted field, every text is quoted (so an empty text stays empty).
void appendCsvField(QString &out, const QVariant &value)
{
    // An invalid or null value appends nothing, which COPY reads as NULL.
    if (!value.isValid() || value.isNull())
        return;
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        out += QLatin1Char('"');
        // Quotes inside the text are doubled, so a"b is written as "a""b".
        out += value.toString().replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out += QLatin1Char('"');
        return;
    }
    case QMetaType::Double:
        // The shortest form that reads back as the same double, so 0.1 is written as 0.1 rather
        // than with seventeen digits.
        out += QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::QDate:
        out += value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return;
    case QMetaType::QDateTime:
        out += value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return;
    default:
        // Integers, booleans and other types are written unquoted through toString.
        out += value.toString();
    }
}
} // namespace

TableWriter::TableWriter(BulkLoader &loader, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_loader(loader), m_table(table), m_columns(columns), m_rowsPerStatement(rowsPerStatement)
{
    // Room for one full statement of values.
    m_pending.reserve(rowsPerStatement * columns.size());
}

QString TableWriter::statement(int rowCount) const
{
    // One group of placeholders per row; with 3 columns and rowCount 2 the VALUES part is
    // (?,?,?),(?,?,?).
    QString one = QStringLiteral("(") + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList rows(rowCount, one);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(m_table, m_columns.join(QLatin1Char(',')), rows.join(QLatin1Char(',')));
}

void TableWriter::add(std::initializer_list<QVariant> values)
{
    if (int(values.size()) != m_columns.size())
        throw store::DbError(QStringLiteral("%1: %2 values for %3 columns").arg(m_table).arg(values.size()).arg(m_columns.size()));
    for (const QVariant &v : values)
        m_pending.append(v);
    ++m_rows;
    // Checked in values, not rows: with 7 columns and 285 rows per statement, the flush happens at
    // 1995 values.
    if (m_pending.size() >= m_rowsPerStatement * m_columns.size())
        flush(false);
    // Counted after the flush, so a commit in counted can leave rows of this writer buffered;
    // those go into the following transaction.
    m_loader.counted(1);
}

// Writes the pending rows to a CSV file and COPYs it; false when COPY cannot be used.
bool TableWriter::copyPending()
{
    const QString folder = m_loader.copyFolder();
    if (folder.isEmpty())
        return false;
    const int perRow = m_columns.size();
    QString text;
    // A guess of about twelve characters per field, to spare reallocations.
    text.reserve(m_pending.size() * 12);
    for (int i = 0; i < m_pending.size(); ++i) {
        appendCsvField(text, m_loader.m_db.toBindable(m_pending.at(i)));
        // A newline follows the last column of each row: with 3 columns that is after values 2, 5,
        // 8, and a comma follows every other value.
        text += (i % perRow == perRow - 1) ? QLatin1Char('\n') : QLatin1Char(',');
    }
    // The counter belongs to the loader, so writers of different tables never write to the same
    // file name.
    const QString path = QStringLiteral("%1/%2.csv").arg(folder, QString::number(m_loader.m_copyFiles++));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        throw store::DbError(QStringLiteral("%1: cannot write %2").arg(m_table, path));
    f.close();
    // The server reads the file as another user, so it must be readable by others.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString sql = QStringLiteral("COPY %1 (%2) FROM '%3' WITH (FORMAT csv, ENCODING 'UTF8')")
                            .arg(m_table, m_columns.join(QLatin1Char(',')), path);
    if (!m_loader.m_copyTried) {
        // The first COPY tells whether the server may read our files; inside a savepoint
        // so a refusal leaves the load's transaction usable.
        m_loader.m_copyTried = true;
        m_loader.m_db.exec(QStringLiteral("SAVEPOINT bulk_copy"));
        QSqlQuery q(m_loader.m_db.handle());
        if (!q.exec(sql)) {
            m_loader.m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT bulk_copy"));
            // Dropping the folder makes copyFolder empty and every later flush of any writer fall
            // through to the INSERT path; the pending rows stay buffered for that path.
            m_loader.m_copyDir.reset();
            QFile::remove(path);
            return false;
        }
        m_loader.m_db.exec(QStringLiteral("RELEASE SAVEPOINT bulk_copy"));
    } else {
        // Once the first COPY has worked, later ones run without a savepoint.
        m_loader.m_db.exec(sql);
    }
    QFile::remove(path);
    // The buffer is cleared only after a COPY succeeded.
    m_pending.clear();
    return true;
}

void TableWriter::flush(bool all)
{
    // COPY is tried for a final flush, or once kRowsPerCopy rows are pending; a failed copyPending
    // continues to the INSERTs below.
    if (m_loader.m_copyDir && !m_pending.isEmpty() && (all || m_pending.size() >= kRowsPerCopy * m_columns.size())
        && copyPending())
        return;
    // With COPY available, a non-final flush only lets rows accumulate until there are enough for
    // a COPY.
    if (m_loader.m_copyDir && !all)
        return;   // collecting for the next COPY
    const int perRow = m_columns.size();
    const int full = m_rowsPerStatement * perRow;
    int offset = 0;
    // Only full statements here, all with the same text, so the prepared query is reused; with 600
    // rows of 7 columns, two statements of 285 rows are sent.
    while (m_pending.size() - offset >= full) {
        QSqlQuery &q = m_loader.m_db.prepared(statement(m_rowsPerStatement));
        m_loader.m_db.run(q, m_pending.mid(offset, full));
        offset += full;
    }
    // On the final flush the remainder goes in one shorter statement: 30 rows in the example
    // above.
    if (all && m_pending.size() > offset) {
        const int rest = (m_pending.size() - offset) / perRow;
        QSqlQuery &q = m_loader.m_db.prepared(statement(rest));
        m_loader.m_db.run(q, m_pending.mid(offset));
        offset = m_pending.size();
    }
    // Only the values written are removed; a partial statement's worth stays buffered for the next
    // add.
    m_pending.remove(0, offset);
}

BulkLoader::BulkLoader(store::Db &db, qint64 commitEvery) : m_db(db), m_commitEvery(commitEvery)
{
    m_timer.start();
    if (m_db.isSqlite()) {
        // A migration may trade durability for speed: a crash mid-load means loading again.
        m_db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        // A negative cache_size is in KiB, so this asks for 128 MiB of page cache.
        m_db.exec(QStringLiteral("PRAGMA cache_size=-131072"));
    } else {
        m_db.exec(QStringLiteral("SET synchronous_commit TO off"));
        // The folder is under /tmp so that a server on this machine can reach the files by path.
        m_copyDir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/juncheng-bulk-XXXXXX"));
        // The folder is opened to group and others (read and search) so the server's user can
        // enter it; an invalid folder disables COPY.
        if (m_copyDir->isValid())   // the server runs as another user
            QFile::setPermissions(m_copyDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        else
            m_copyDir.reset();
    }
    // The first batch's transaction; counted and finish commit it.
    m_db.begin();
}

BulkLoader::~BulkLoader()
{
    // Only the uncommitted last batch is lost; batches committed by counted stay.
    if (m_db.inTransaction())
        m_db.rollback();
}

TableWriter &BulkLoader::table(const QString &table, const QStringList &columns)
{
    // Linear search by table and column list; the same table with a different column list gets a
    // writer of its own.
    for (auto &w : m_writers)
        if (w->m_table == table && w->m_columns == columns)
            return *w;
    // Rows per statement keep a statement near 2000 values: 7 columns give 285 rows, and more than
    // 2000 columns still give 1.
    const int rowsPerStatement = qMax(1, kValuesPerStatement / int(columns.size()));
    m_writers.emplace_back(new TableWriter(*this, table, columns, rowsPerStatement));
    return *m_writers.back();
}

QString BulkLoader::copyFolder()
{
    return m_copyDir ? m_copyDir->path() : QString();
}

void BulkLoader::counted(int rows)
{
    m_rows += rows;
    m_sinceCommit += rows;
    if (m_sinceCommit >= m_commitEvery) {
        m_db.commit();
        m_db.begin();
        m_sinceCommit = 0;
    }
}

void BulkLoader::dropSecondaryIndexes()
{
    // Captures the index name from DDL that starts with CREATE INDEX or CREATE UNIQUE INDEX.
    static const QRegularExpression indexName(QStringLiteral("^CREATE (?:UNIQUE )?INDEX (\\S+) ON"));
    for (const QString &ddl : store::Schema::instance().ddl(m_db.backend())) {
        const auto m = indexName.match(ddl);
        if (!m.hasMatch())
            continue;
        m_db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(m.captured(1)));
        // Kept so that buildSecondaryIndexes runs the same DDL again.
        m_droppedIndexDdl << ddl;
    }
}

void BulkLoader::finish()
{
    // Final flushes write every buffered row, by COPY or INSERT, before the last commit.
    for (auto &w : m_writers)
        w->flush(true);
    if (m_db.inTransaction())
        m_db.commit();
}

double BulkLoader::buildSecondaryIndexes()
{
    QElapsedTimer t;
    t.start();
    for (const QString &ddl : m_droppedIndexDdl)
        m_db.exec(ddl);
    // Cleared, so a second call builds nothing and reports about zero seconds.
    m_droppedIndexDdl.clear();
    return t.elapsed() / 1000.0;
}

QMap<QString, qint64> BulkLoader::rowsPerTable() const
{
    QMap<QString, qint64> out;
    // Writers of one table with different column lists are summed under that table.
    for (const auto &w : m_writers)
        out[w->m_table] += w->m_rows;
    return out;
}

} // namespace bench
