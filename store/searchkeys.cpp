#include "store/searchkeys.h"
#include "store/cursorreader.h"
#include "store/pinyin.h"
#include "store/querymodel.h"
#include "store/rowinsert.h"
#include "store/serviceestimates.h"

#include "store/likepattern.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <iterator>

namespace store {

namespace {

// Where a kind's rows are: the table, the code the key goes by, the name, the searched columns.
struct KeySource {
    QString table, code, name;
    QStringList searched;
};

KeySource sourceOf(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Customer:
        return {QStringLiteral("客户信息表"), QStringLiteral("车牌号码"), QStringLiteral("客户姓名"),
                {QStringLiteral("车牌号码"), QStringLiteral("客户姓名"), QStringLiteral("联系电话"), QStringLiteral("手机号码")}};
    case SearchKind::Goods:
        return {QStringLiteral("物品信息表"), QStringLiteral("物品编号"), QStringLiteral("物品名称"),
                {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("条形码"), QStringLiteral("物品规格")}};
    case SearchKind::Supplier:
        return {QStringLiteral("供销商信息表"), QStringLiteral("供销商编号"), QStringLiteral("供销商名称"),
                {QStringLiteral("供销商编号"), QStringLiteral("供销商名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"),
                 QStringLiteral("手机号码")}};
    case SearchKind::ServiceItem:
        return {QStringLiteral("服务项目信息表"), QStringLiteral("服务项目名称"), QStringLiteral("服务项目名称"),
                {QStringLiteral("服务项目名称")}};
    }
    return {};
}

// The search text of the row t, without its initials: the searched columns in lower case,
// '|' between them. One expression for both backends, so every writer makes the same text.
QString searchTextOf(const KeySource &s)
{
    QStringList parts;
    for (const QString &c : s.searched)
        parts << QStringLiteral("COALESCE(t.%1, '')").arg(c);
    return QStringLiteral("lower(%1)").arg(parts.join(QStringLiteral(" || '|' || ")));
}

// The search text of a key row from its row (t), with its initials; the first row of a
// service item's name (every row of it gives the same text). The key's code and initials
// are the stored row's unless given (a key being inserted).
QString searchTextQuery(const Db &db, const KeySource &s, const QString &code = QStringLiteral("检索简拼表.编号"),
                        const QString &initials = QStringLiteral("检索简拼表.简拼"))
{
    return QStringLiteral("(SELECT %1 || '|' || COALESCE(%5, '') FROM %2 t WHERE t.%3 = %6%4)")
        .arg(searchTextOf(s), s.table, s.code, db.limitOne(), initials, code);
}

// Bound as text, never as NULL (a concatenation with NULL is NULL).
QString boundText(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The GIN index PostgreSQL keeps over the search texts.
const QString kSearchTrigramIndex = QStringLiteral("ix_检索简拼表_三元组");

// Trigrams need three characters: a shorter text is searched without them.
constexpr int kTrigramMinChars = 3;

// Figures read from a database once in a while and kept per database (statistics, counts):
// they only steer the choice between statements that give the same rows, so one a little
// stale costs time, never rows, and reading them at every keystroke would.
template <typename T>
class ReadNowAndThen {
public:
    explicit ReadNowAndThen(int seconds) : m_seconds(seconds) {}

    // The figure of `what` on this database, read by `read` when there is none or it is old.
    T get(Db &db, const QString &what, const std::function<T()> &read)
    {
        const QMutexLocker lock(&m_mutex);
        Kept &kept = m_kept[db.settings().describe() + QLatin1Char('|') + what];
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (!kept.read.isValid() || kept.read.secsTo(now) > m_seconds) {
            kept.value = read();
            kept.read = now;
        }
        return kept.value;
    }
    // Read again next time (the indexes were made: an upgrade, a restore).
    void forget(Db &db, const QString &what)
    {
        const QMutexLocker lock(&m_mutex);
        m_kept.remove(db.settings().describe() + QLatin1Char('|') + what);
    }

private:
    struct Kept {
        T value{};
        QDateTime read;
    };
    const int m_seconds;
    QMutex m_mutex;
    QHash<QString, Kept> m_kept;
};

// The FTS5 table is there (SQLite): made by the upgrade step or with a new database.
bool trigramTableHere(Db &db)
{
    return db.isSqlite()
           && db.one(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {kSearchTrigrams}).has_value();
}

// A text as one FTS5 phrase: between double quotes, its own doubled, so nothing typed is
// read as the query language.
QString ftsPhrase(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The FTS5 tables there are of the trigram table and of the texts less their first character:
// the writers keep whichever the database has (the second came with a later upgrade step).
struct TrigramTables {
    bool whole = false, later = false;
};

TrigramTables trigramTablesHere(Db &db)
{
    TrigramTables here;
    if (!db.isSqlite())
        return here;
    QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name IN (?, ?)"),
                          {kSearchTrigrams, kSearchLaterTrigrams});
    while (q.next())
        (q.value(0).toString() == kSearchTrigrams ? here.whole : here.later) = true;
    // The texts less their first character are kept beside the whole ones, row for row.
    here.later = here.later && here.whole;
    return here;
}

// The rows of the texts less their first character, made from every trigram row: each has
// the rowid of its row there, so it goes when that row goes.
void insertLaterTrigramRows(Db &db)
{
    db.execWrite(QStringLiteral("INSERT INTO %1 (rowid, 检索, 种类, 编号) SELECT rowid, substr(检索, 2), 种类, 编号 FROM 检索三元组")
                     .arg(kSearchLaterTrigrams));
}

// Each kind's rows of the FTS5 tables have rowids in a stretch of their own (the kind's place
// in kSearchKinds, plus one, times this), so a kind is asked for by a rowid range, which FTS5
// seeks in a trigram's list, and not by 种类, which it reads from each matching row's stored
// text (the goods holding "湘b7", a text in 10,000 customers' keys: 60 ms; by rowid under 1).
constexpr qint64 kTrigramKindRowids = qint64(1) << 40;

struct RowidRange {
    qint64 from = 0, to = 0;   // to: the first rowid past it
};

RowidRange trigramRowids(SearchKind kind)
{
    const qint64 at = std::find(std::begin(kSearchKinds), std::end(kSearchKinds), kind) - std::begin(kSearchKinds) + 1;
    return {at * kTrigramKindRowids, (at + 1) * kTrigramKindRowids};
}

// The trigram rows of the keys the condition picks, from the keys as stored: every writer of
// the rows goes through here, so each row's text ends the same way, and its rowid is in its
// kind's range, after the kind's last (rows of the texts less their first character: the same).
void insertTrigramRows(Db &db, const TrigramTables &tables, const QString &condition, const QVariantList &values)
{
    QStringList lastOfEach;
    QVariantList rangeValues;
    for (SearchKind kind : kSearchKinds) {
        const RowidRange r = trigramRowids(kind);
        lastOfEach << QStringLiteral("COALESCE((SELECT rowid FROM 检索三元组 WHERE rowid >= ? AND rowid < ? ORDER BY rowid DESC LIMIT 1), ?)");
        rangeValues << r.from << r.to << r.from;
    }
    const std::optional<QSqlRecord> last = db.one(QStringLiteral("SELECT ") + lastOfEach.join(QStringLiteral(", ")), rangeValues);
    QString rowid = QStringLiteral("CASE 种类");
    QVariantList rowidValues;
    int at = 0;
    for (SearchKind kind : kSearchKinds) {
        rowid += QStringLiteral(" WHEN ? THEN ?");
        rowidValues << searchKindName(kind) << last->value(at++).toLongLong();
    }
    rowid += QStringLiteral(" END + row_number() OVER (PARTITION BY 种类 ORDER BY 编号)");
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    db.execWrite(QStringLiteral("INSERT INTO 检索三元组 (rowid, 检索, 种类, 编号, 键) SELECT %1, 检索 || ?, 种类, 编号, 种类 || '|' || 编号 "
                                "FROM 检索简拼表%2").arg(rowid, where),
                 rowidValues + QVariantList{kSearchTrigramTextEnd} + values);
    if (tables.later)
        db.execWrite(QStringLiteral("INSERT INTO %1 (rowid, 检索, 种类, 编号) SELECT %2, substr(检索 || ?, 2), 种类, 编号 FROM 检索简拼表%3")
                         .arg(kSearchLaterTrigrams, rowid, where),
                     rowidValues + QVariantList{kSearchTrigramTextEnd} + values);
}

// The trigram rows the condition picks (on 检索三元组, its values bound), and their rows of
// the texts less their first character.
void deleteTrigramRows(Db &db, const TrigramTables &tables, const QString &condition, const QVariantList &values)
{
    if (tables.later)
        db.execWrite(QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM 检索三元组 WHERE %2)").arg(kSearchLaterTrigrams, condition),
                     values);
    db.execWrite(QStringLiteral("DELETE FROM 检索三元组 WHERE %1").arg(condition), values);
}

// The trigram row of one key made again from the key as now stored (none when it is gone).
void trigramsOfKey(Db &db, const QString &kind, const QString &code)
{
    const TrigramTables tables = trigramTablesHere(db);
    if (!tables.whole)
        return;
    const QString key = kind + QLatin1Char('|') + code;
    deleteTrigramRows(db, tables, QStringLiteral("键 MATCH ? AND 键 = ?"), {ftsPhrase(key), key});
    insertTrigramRows(db, tables, QStringLiteral("种类 = ? AND 编号 = ?"), {kind, code});
}

void trigramsOfKind(Db &db, const QString &kind)
{
    const TrigramTables tables = trigramTablesHere(db);
    if (!tables.whole)
        return;
    deleteTrigramRows(db, tables, QStringLiteral("种类 = ?"), {kind});
    insertTrigramRows(db, tables, QStringLiteral("种类 = ?"), {kind});
}

// A text the trigram table finds more often than this is looked for along the keys in code
// order instead: its matches lie close together, so the first screen comes after a short
// stretch of the index, sooner than all of them joined and sorted (a plate's "湘b7" among
// 200,000 customers: 146 ms through the table, 93 ms along the keys; "2924": 11 against 148).
constexpr int kTrigramFewRows = 2000;

// The vocabulary of the trigram table (SQLite), made with it since the texts end in
// kSearchTrigramTextEnd: without it the rows are of the older kind, without that end.
const QString kSearchTrigramTerms = QStringLiteral("检索三元组词");

// The vocabulary of the texts less their first character.
const QString kSearchLaterTrigramTerms = QStringLiteral("检索后三元组词");

bool trigramTermsHere(Db &db)
{
    return db.isSqlite()
           && db.one(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {kSearchTrigramTerms}).has_value();
}

// A text of one or two characters begins every trigram it is part of (the rows' texts end in
// two characters more), so the trigrams beginning with it find its rows. A bound on their OR:
// more than this (a Latin letter or a digit begins hundreds) and the keys in code order answer.
// (Ten years: a Chinese character in under 2,000 rows begins at most 40 trigrams; 1,749 goods
// rows through the table 19 ms, along the keys 2 ms; 62 customers 1 ms against 44.)
constexpr int kShortTextMostTrigrams = 400;

// The FTS5 query that finds the rows of a text of one or two characters: the OR of the
// trigrams beginning with it, read off the vocabulary (`terms`, of 检索三元组 or of the texts
// less their first character), each a phrase. Empty when they are in more rows than `mostRows`
// (their rows counted per trigram: at least the text's).
QString shortTextMatch(Db &db, const QString &typed, const QString &terms = kSearchTrigramTerms, int mostRows = kTrigramFewRows,
                       qint64 *rowsFound = nullptr)
{
    const QList<uint> chars = typed.toUcs4();
    // Every trigram beginning with the text sorts between it and it followed by the last
    // character there is, as often as a trigram has characters left.
    QString last = typed;
    for (qsizetype n = chars.size(); n < kTrigramMinChars; ++n)
        last += QString::fromUcs4(U"\U0010FFFF");
    QSqlQuery found = db.exec(QStringLiteral("SELECT term, doc FROM %1 WHERE term >= ? AND term <= ? AND col = ?").arg(terms),
                              {typed, last, QStringLiteral("检索")});
    QStringList phrases;
    qint64 rows = 0;
    while (found.next()) {
        rows += found.value(1).toLongLong();
        if (rows > mostRows || phrases.size() >= kShortTextMostTrigrams)
            return {};
        phrases << ftsPhrase(found.value(0).toString());
    }
    if (rowsFound)
        *rowsFound = rows;
    // Found nowhere: the text's own phrase, too short for a trigram, finds no row.
    return phrases.isEmpty() ? ftsPhrase(typed) : phrases.join(QStringLiteral(" OR "));
}

// A text held by this many of a kind's first kFirstKeysRead keys in code order (or by as many
// as the caller reads first) reaches those rows along the keys within a few thousand: the
// vocabulary is not read for it, which gathers every occurrence of the text up front ("湘",
// in every plate of ten years: 100 ms). Held by any of them, it is read from the first key:
// a bound could skip fewer keys than are worth it.
constexpr int kFirstKeysRead = 1000;
constexpr int kFoundAmongFirstKeys = 100;

int heldByFirstKeys(Db &db, SearchKind kind, const QString &typed)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 检索 FROM 检索简拼表 WHERE 种类 = ? ORDER BY 编号 LIMIT ?) s "
                                    "WHERE instr(s.检索, ?) > 0"),
                     {searchKindName(kind), kFirstKeysRead, typed})
        .toInt();
}

// The FTS5 query through which the trigram table answers the typed text, when it answers
// quicker than the keys in code order do; empty when not.
int keysBeginningWith(Db &db, SearchKind kind, const QString &typed, int atMost);

// More keys of any kind begin with the text than the vocabulary's rows may add up to: it
// would say so only after gathering every occurrence of its first trigram ("湘" in the search
// box, once for each kind: 100–150 ms on ten years; the codes counted: under a millisecond).
bool manyKeysOfAnyKindBeginWith(Db &db, const QString &typed)
{
    int keys = 0;
    for (SearchKind kind : kSearchKinds)
        if ((keys += keysBeginningWith(db, kind, typed, kTrigramFewRows + 1)) > kTrigramFewRows)
            return true;
    return false;
}

// Through the trigram table each row found is read from its stored text, joined to its key
// and its row, and sorted; along the keys in code order each key is tested where it lies and
// the reading stops at the first screen. A row found costs about as much as this many keys
// read. SQLite (ten years, 200,000 customers, load average 6): "hp", 1,567 rows through the
// table 44 ms; along the keys to its first screen, about 33,000 keys, 16 ms. PostgreSQL, the
// short pieces' index (a bitmap of the keys' heap pages, then sorted): "胡", 3,955 keys, 15 ms;
// along the keys, 12,700 to the first screen, 5 ms.
qint64 keysPerRowFound(const Db &db)
{
    return db.isSqlite() ? 56 : 10;
}

// The keys of a kind, counted once an hour per database (200,000 customers: 15–30 ms).
qint64 keysOfKind(Db &db, SearchKind kind)
{
    static ReadNowAndThen<qint64> counts(3600);
    return counts.get(db, searchKindName(kind), [&db, kind] {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM 检索简拼表 WHERE 种类 = ?"), {searchKindName(kind)}).toLongLong();
    });
}

// Whether the trigram table gives the first `firstRows` of `rows` found (at least the kind's)
// sooner than the kind's keys read in code order do, the rows spread among them alike.
bool tableAnswersSooner(Db &db, SearchKind kind, qint64 rows, int firstRows)
{
    if (rows == 0)
        return true;
    const qint64 keys = keysOfKind(db, kind);
    const qint64 along = rows > firstRows ? firstRows * keys / rows : keys;
    return rows * keysPerRowFound(db) <= along;
}

QString trigramMatch(Db &db, SearchKind kind, const QString &typed, int firstRows)
{
    const qsizetype chars = typed.toUcs4().size();
    if (chars == 0 || !trigramTableHere(db))
        return {};
    if (chars < kTrigramMinChars) {
        if (!trigramTermsHere(db) || manyKeysOfAnyKindBeginWith(db, typed))
            return {};
        qint64 rows = 0;
        const QString match = shortTextMatch(db, typed, kSearchTrigramTerms, kTrigramFewRows, &rows);
        return !match.isEmpty() && tableAnswersSooner(db, kind, rows, firstRows) ? match : QString();
    }
    const RowidRange r = trigramRowids(kind);
    const int found = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM 检索三元组 WHERE 检索 MATCH ? AND rowid >= ? AND rowid < ? LIMIT ?)"),
                                {ftsPhrase(typed), r.from, r.to, kTrigramFewRows + 1})
                          .toInt();
    return found <= kTrigramFewRows && tableAnswersSooner(db, kind, found, firstRows) ? ftsPhrase(typed) : QString();
}

// PostgreSQL: the one- and two-character pieces of each search text (an IMMUTABLE function
// of the text) in a GIN index, for the texts too short for the trigram index.
const QString kShortPieces = QStringLiteral("检索短片");
const QString kShortPiecesIndex = QStringLiteral("ix_检索简拼表_短片");
// The same pieces of each text less its first character: the keys holding a text anywhere but
// at their start, where a code's own beginning is (lateMatchBound).
const QString kLaterPiecesIndex = QStringLiteral("ix_检索简拼表_后片");

void addShortPieces(Db &db)
{
    // Each character, and each pair of neighbours. Every key written runs it once for each
    // pieces' index: a loop over the characters takes 21 µs a key of 48 characters where the
    // SQL body of two regexp_matches subqueries took 35 (a goods import writes 20,000 keys).
    // The pieces are the same, so an index made with the older body stays as it is.
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1(t text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS "
                           "$$DECLARE c text[] = string_to_array(t, NULL); r text[] = c; "
                           "BEGIN FOR i IN 1 .. cardinality(c) - 1 LOOP r = r || (c[i] || c[i + 1]); END LOOP; RETURN r; END$$")
                .arg(kShortPieces));
    if (!db.exists(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"), {kShortPiecesIndex})) {
        db.exec(QStringLiteral("CREATE INDEX %1 ON 检索简拼表 USING gin (%2(检索))").arg(kShortPiecesIndex, kShortPieces));
        // The frequencies of the pieces, which decide whether the index is read.
        db.exec(QStringLiteral("ANALYZE 检索简拼表"));
    }
    if (!db.exists(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"), {kLaterPiecesIndex})) {
        db.exec(QStringLiteral("CREATE INDEX %1 ON 检索简拼表 USING gin (%2(substr(检索, 2)))").arg(kLaterPiecesIndex, kShortPieces));
        db.exec(QStringLiteral("ANALYZE 检索简拼表"));
    }
}

// A piece in more keys than this is looked for along the keys in code order: the first
// screen comes sooner than all of its keys gathered and sorted (ten years, 200,000 keys,
// load average 3.5–5, a cursor's first page: "胡" in 3,955 keys 35–65 ms along the keys,
// 16–26 from the index; "zq" in 3,644: 43–60 against 21–28; "29" in 33,240: 4–9 against
// 120–150; "hp" in 1,567: 100–116 against 14–25).
constexpr int kShortPiecesFewRows = 6000;

// The keys holding each of the most common pieces, from the server's statistics, and how many
// hold any other piece: half the least of those, as the server's planner reckons it (the least
// itself put "湘b", in no key, over the later pieces' limit after one ANALYZE of ten years:
// 0.33 % of 420,000 keys). Read once in five minutes per database and index, since they change
// with ANALYZE only and pg_stats takes 4–16 ms to answer, a keystroke's budget.
struct PieceCounts {
    QHash<QString, double> keys;
    double otherKeys = -1;   // no statistics yet: every piece counts as rare
    bool indexHere = false;  // asked with them: a keystroke asked the catalogue each time, a round trip
};

ReadNowAndThen<PieceCounts> &pieceCounts()
{
    static ReadNowAndThen<PieceCounts> counts(300);
    return counts;
}

// Read again at the next keystroke: the indexes were made (an upgrade, a restore).
void forgetPieceCounts(Db &db)
{
    for (const QString &index : {kShortPiecesIndex, kLaterPiecesIndex})
        pieceCounts().forget(db, index);
}

// The keys holding a piece after the index's statistics, or no value where the index is not
// there (an older database, a restore in progress).
std::optional<double> keysWithPiece(Db &db, const QString &piece, const QString &index = kShortPiecesIndex)
{
    const PieceCounts counts = pieceCounts().get(db, index, [&db, &index] {
        PieceCounts read;
        read.indexHere = db.exists(QStringLiteral("SELECT 1 FROM pg_class WHERE relname = ? AND relnamespace = to_regnamespace(current_schema())"),
                                   {index});
        // After the common pieces' frequencies come the least and the greatest of them.
        QSqlQuery q = db.exec(QStringLiteral("SELECT e.v, e.f * c.reltuples FROM pg_stats s CROSS JOIN LATERAL "
                                             "unnest(s.most_common_elems::text::text[], s.most_common_elem_freqs) WITH ORDINALITY AS e(v, f, n) "
                                             "CROSS JOIN pg_class c WHERE s.schemaname = current_schema() AND s.tablename = ? "
                                             "AND c.oid = to_regclass(?) ORDER BY e.n"),
                              {index, kSearchKeys});
        while (q.next()) {
            if (!q.value(0).isNull())
                read.keys.insert(q.value(0).toString(), q.value(1).toDouble());
            else if (read.otherKeys < 0)
                read.otherKeys = q.value(1).toDouble() / 2;
        }
        return read;
    });
    if (!counts.indexHere)
        return std::nullopt;
    return counts.keys.value(piece, counts.otherKeys);
}

// Whether the pieces' index answers a text of one or two characters quicker than the keys in
// code order do: it is there, and the statistics put the text in few keys, few enough for the
// caller's first rows.
bool shortPiecesAnswer(Db &db, SearchKind kind, const QString &typed, int firstRows)
{
    const std::optional<double> keys = keysWithPiece(db, typed);
    return keys && *keys <= kShortPiecesFewRows && tableAnswersSooner(db, kind, qint64(*keys), firstRows);
}

// A frequent text whose matches all lie late in code order (a plate's "湘b" when the first
// 100,000 plates are 湘A) read every key before them one by one: 30–140 ms on ten years. Every
// search text begins with its code in lower case (searchTextOf), so a key whose text begins
// with the typed text has a code from that text's least upper-case form on; where no key holds
// the text anywhere else before that code, the keys are read from there, and the rows are the
// same. The bound is taken only where it skips this many keys at least.
constexpr int kKeysWorthSkipping = 1000;
// PostgreSQL: the least code of the keys holding a piece after their first character is read
// from their index up to this many keys (ten years: "湘b" in none, 0.1 ms; "胡" in 3,955 keys
// spread over 2,169 pages, 24 ms); more, and the keys are read from the first.
constexpr int kLaterPiecesFewKeys = 1000;

// The least code whose lower case begins with the text (up to the first '|', where the code
// ends): its ASCII letters in upper case. Lower case comes only from those and from other
// cased letters, so the text stops at its first character with another case than ASCII's.
// Codes compare by code point here (SQLite's BINARY; a PostgreSQL database in C order).
QString leastCodeBeginning(const QString &typed)
{
    QString least;
    for (char32_t c : typed.toUcs4()) {
        if (c == U'|')
            break;
        if (c < 0x80) {
            least += QChar(char16_t(c >= U'a' && c <= U'z' ? c - 0x20 : c));
            continue;
        }
        const bool caseless = QChar::toUpper(c) == c && QChar::toLower(c) == c
                              && (!QChar::isLetter(c) || QChar::category(c) == QChar::Letter_Other);
        if (!caseless)
            break;
        least += QString::fromUcs4(&c, 1);
    }
    return least;
}

// Whether codes compare by code point on this connection, as leastCodeBeginning needs.
bool codesInCodePointOrder(Db &db)
{
    if (db.isSqlite())
        return true;
    static QMutex mutex;
    static QHash<QString, bool> byDatabase;
    const QMutexLocker lock(&mutex);
    const QString key = db.settings().describe();
    auto it = byDatabase.find(key);
    if (it == byDatabase.end()) {
        const QString collation = db.scalar(QStringLiteral("SELECT COALESCE(c.collname, d.datcollate) FROM pg_attribute a "
                                                           "LEFT JOIN pg_collation c ON c.oid = a.attcollation AND c.collname <> 'default' "
                                                           "CROSS JOIN pg_database d WHERE d.datname = current_database() "
                                                           "AND a.attrelid = to_regclass(?) AND a.attname = ?"),
                                              {kSearchKeys, QStringLiteral("编号")})
                                      .toString();
        static const QStringList codePointOrders{QStringLiteral("C"), QStringLiteral("POSIX"), QStringLiteral("C.UTF-8"),
                                                 QStringLiteral("C.utf8"), QStringLiteral("ucs_basic")};
        it = byDatabase.insert(key, codePointOrders.contains(collation));
    }
    return *it;
}

// The text with its last character the next one: the end of the codes beginning with it.
// Empty where there is none.
QString afterAllBeginning(const QString &text)
{
    QList<uint> chars = text.toUcs4();
    if (chars.isEmpty() || chars.last() >= 0x10FFFF || chars.last() == 0xD7FF)
        return {};
    ++chars.last();
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), chars.size());
}

// SQLite: the least code of the keys of a kind holding the text after their first character,
// from the FTS5 table of those texts (a null value where none does), when they are at most
// kLaterPiecesFewKeys; no value where they are more, or the table is not there. (Ten years:
// "湘b" in no key after its first character, under a millisecond; it counted the codes
// beginning with it and read its 100,000 occurrences from the vocabulary: 90–120 ms.)
std::optional<QVariant> leastCodeHoldingLater(Db &db, SearchKind kind, const QString &typed)
{
    if (!trigramTablesHere(db).later)
        return std::nullopt;
    const QString match = typed.toUcs4().size() < kTrigramMinChars
                              ? shortTextMatch(db, typed, kSearchLaterTrigramTerms, kLaterPiecesFewKeys)
                              : ftsPhrase(typed);
    if (match.isEmpty())
        return std::nullopt;
    const std::optional<QSqlRecord> found =
        db.one(QStringLiteral("SELECT COUNT(*), MIN(编号) FROM (SELECT 编号 FROM %1 WHERE 检索 MATCH ? AND rowid >= ? AND rowid < ? LIMIT ?) s")
                   .arg(kSearchLaterTrigrams),
               {match, trigramRowids(kind).from, trigramRowids(kind).to, kLaterPiecesFewKeys + 1});
    if (!found || found->value(0).toInt() > kLaterPiecesFewKeys)
        return std::nullopt;
    return found->value(1);
}

// Whether code a comes before code b, by code point.
bool beforeByCodePoint(const QString &a, const QString &b)
{
    return a.toUcs4() < b.toUcs4();
}

// How many keys of the kind begin with the whole typed text, up to `atMost`, counted along
// the codes (every text begins with its code in lower case); 0 where the text goes on past
// what a code's beginning tells (a '|', a cased letter other than ASCII's).
int keysBeginningWith(Db &db, SearchKind kind, const QString &typed, int atMost)
{
    const QString least = leastCodeBeginning(typed);
    const QString end = afterAllBeginning(least);
    if (end.isEmpty() || least.toUcs4().size() != typed.toUcs4().size() || !codesInCodePointOrder(db))
        return 0;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM 检索简拼表 WHERE 种类 = ? AND 编号 >= ? AND 编号 < ? LIMIT ?) s"),
                     {searchKindName(kind), least, end, atMost})
        .toInt();
}

// The least code the keys of a kind holding the typed text can have, when the text is found
// often and that skips many keys; empty when not (the keys are read from the first).
QString lateMatchBound(Db &db, SearchKind kind, const QString &typed)
{
    const QString least = leastCodeBeginning(typed);
    if (least.isEmpty() || !codesInCodePointOrder(db))
        return {};
    const QList<uint> chars = typed.toUcs4();
    const auto firstChars = [&chars](qsizetype n) {
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), qMin(chars.size(), n));
    };
    // PostgreSQL: the keys holding the text's first one or two characters after their own
    // first, from their index, where the statistics put them in few keys.
    const QString piece = firstChars(2);
    if (!db.isSqlite()) {
        const std::optional<double> keys = keysWithPiece(db, piece, kLaterPiecesIndex);
        if (!keys || *keys > kLaterPiecesFewKeys)
            return {};
    }
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM 检索简拼表 WHERE 种类 = ? AND 编号 < ? LIMIT ?) s"),
                  {searchKindName(kind), least, kKeysWorthSkipping})
            .toInt()
        < kKeysWorthSkipping)
        return {};
    // SQLite: the keys holding the text elsewhere than at their start, from their table.
    if (db.isSqlite()) {
        const std::optional<QVariant> later = leastCodeHoldingLater(db, kind, typed);
        if (!later)
            return {};
        return !later->isNull() && beforeByCodePoint(later->toString(), least) ? later->toString() : least;
    }
    // A text found seldom is answered by its index (the short pieces', the trigrams') as before,
    // unless it begins a screen of codes: read from the bound, those are the first keys read
    // ("湘b77", 1,000 plates: 220–290 ms through the trigram index in a cursor, 5–10 from the bound).
    const auto seldom = [&] {
        if (chars.size() < kTrigramMinChars)
            return shortPiecesAnswer(db, kind, typed, kListFirstPage);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM 检索简拼表 WHERE 种类 = ? AND 检索 LIKE ? ESCAPE '\\' LIMIT ?) s"),
                         {searchKindName(kind), containsPattern(typed), kTrigramFewRows + 1})
                   .toInt()
               <= kTrigramFewRows;
    };
    if (keysBeginningWith(db, kind, typed, kListFirstPage) < kListFirstPage && seldom())
        return {};
    // OFFSET 0: the keys gathered from the index, not the least code sought along the keys.
    const QVariant later = db.scalar(QStringLiteral("SELECT MIN(编号) FROM (SELECT 编号 FROM 检索简拼表 WHERE 种类 = ? "
                                                    "AND %1(substr(检索, 2)) @> ARRAY[CAST(? AS text)] OFFSET 0) s")
                                         .arg(kShortPieces),
                                     {searchKindName(kind), piece});
    if (later.isNull())
        return least;
    return beforeByCodePoint(later.toString(), least) ? later.toString() : least;
}

} // namespace

QString searchKindName(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Customer: return QStringLiteral("客户");
    case SearchKind::Goods: return QStringLiteral("物品");
    case SearchKind::Supplier: return QStringLiteral("供销商");
    case SearchKind::ServiceItem: return QStringLiteral("服务项目");
    }
    return {};
}

QString foldedSearchText(const QString &text)
{
    QString out;
    for (QChar c : text.trimmed()) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)   // full-width forms of ASCII
            c = QChar(char16_t(c.unicode() - 0xFEE0));
        out += c.unicode() < 0x80 ? c.toLower() : c;
    }
    return out;
}

void keepSearchKey(Db &db, SearchKind kind, const QString &code, const QString &name)
{
    const KeySource s = sourceOf(kind);
    const QString k = searchKindName(kind);
    const QString initials = pinyinInitials(name);
    db.execLater(QStringLiteral("DELETE FROM 检索简拼表 WHERE 种类 = ? AND 编号 = ?"), {k, code});
    // Service items share a key per name: one row however many categories hold it.
    db.execLater(QStringLiteral("INSERT INTO 检索简拼表 (种类, 编号, 名称, 简拼, 检索) SELECT ?, ?, ?, ?, %1 || '|' || ? "
                                "FROM %2 t WHERE t.%3 = ?%4")
                     .arg(searchTextOf(s), s.table, s.code, db.limitOne()),
                 {k, code, boundText(name), boundText(initials), boundText(initials), code});
    // A customer inserted (or renamed): its plate's estimate has a customer now.
    if (kind == SearchKind::Customer)
        refreshEstimatesWithoutCustomer(db, {code});
    trigramsOfKey(db, k, code);
}

void refreshSearchText(Db &db, SearchKind kind, const QString &code)
{
    db.execLater(QStringLiteral("UPDATE 检索简拼表 SET 检索 = %1 WHERE 种类 = ? AND 编号 = ?").arg(searchTextQuery(db, sourceOf(kind))),
                 {searchKindName(kind), code});
    trigramsOfKey(db, searchKindName(kind), code);
}

namespace {
// The keys of rows just inserted, and nothing else (syncSearchKeys brings the rest in step itself).
void insertSearchKeys(Db &db, SearchKind kind, const QList<QPair<QString, QString>> &codesAndNames)
{
    if (codesAndNames.isEmpty())
        return;
    Transaction tx(db);
    const KeySource s = sourceOf(kind);
    const QString k = searchKindName(kind);
    // Names repeat (a customer's several cars): each is transliterated once.
    QHash<QString, QString> initials;
    QList<QVariantList> rows;
    rows.reserve(codesAndNames.size());
    for (const auto &[code, name] : codesAndNames) {
        auto it = initials.find(name);
        if (it == initials.end())
            it = initials.insert(name, pinyinInitials(name));
        rows.append({k, code, boundText(name), boundText(*it)});
    }
    // Each key goes in with its search text made from its row: an update after the insert
    // wrote every key twice, its trigram index entries too (PostgreSQL).
    const QString made = searchTextQuery(db, s, QStringLiteral("v.column2"), QStringLiteral("v.column4"));
    const int perSet = rowsPerSet(db, 4);
    for (qsizetype at = 0; at < rows.size(); at += perSet) {
        const RowSet set = rowSet(db, QStringList(4, QStringLiteral("VARCHAR")), rows, at, qMin(rows.size(), at + perSet));
        db.execLater(QStringLiteral("INSERT INTO %1 (种类, 编号, 名称, 简拼, 检索) SELECT v.column1, v.column2, v.column3, v.column4, %2 FROM %3")
                         .arg(kSearchKeys, made, set.sql),
                     set.params);
    }
    // New keys have no trigram rows yet (SQLite): theirs are added by their codes.
    if (const TrigramTables tables = trigramTablesHere(db); tables.whole) {
        const int perStatement = qMax(1, rowsPerStatement(db, 1) - 1);
        for (qsizetype at = 0; at < codesAndNames.size(); at += perStatement) {
            QVariantList params{k};
            const qsizetype end = qMin(codesAndNames.size(), at + perStatement);
            for (qsizetype i = at; i < end; ++i)
                params.append(codesAndNames[i].first);
            insertTrigramRows(db, tables, QStringLiteral("种类 = ? AND 编号 IN (%1)").arg(QStringList(end - at, QStringLiteral("?")).join(QLatin1Char(','))),
                              params);
        }
    }
    tx.commit();
}
} // namespace

void addSearchKeys(Db &db, SearchKind kind, const QList<QPair<QString, QString>> &codesAndNames)
{
    Transaction tx(db);
    insertSearchKeys(db, kind, codesAndNames);
    // Customers inserted together (an import, holding their plates' locks): their estimates.
    if (kind == SearchKind::Customer) {
        QStringList plates;
        for (const auto &codeAndName : codesAndNames)
            plates << codeAndName.first;
        refreshEstimatesWithoutCustomer(db, plates, false);
    }
    tx.commit();
}

void dropSearchKey(Db &db, SearchKind kind, const QString &code)
{
    const KeySource s = sourceOf(kind);
    db.execLater(QStringLiteral("DELETE FROM 检索简拼表 WHERE 种类 = ? AND 编号 = ? AND NOT EXISTS "
                                "(SELECT 1 FROM %1 WHERE %2 = ?)").arg(s.table, s.code),
                 {searchKindName(kind), code, code});
    if (kind == SearchKind::Customer)
        refreshEstimatesWithoutCustomer(db, {code});
    trigramsOfKey(db, searchKindName(kind), code);
}

int syncSearchKeys(Db &db, SearchKind kind)
{
    const KeySource s = sourceOf(kind);
    const QString k = searchKindName(kind);
    Transaction tx(db);
    // Keys whose row is gone or renamed (a null name is held as the empty text).
    int changed = db.execWrite(QStringLiteral("DELETE FROM 检索简拼表 WHERE 种类 = ? AND NOT EXISTS (SELECT 1 FROM %1 t "
                                "WHERE t.%2 = 检索简拼表.编号 AND COALESCE(t.%3, '') = 检索简拼表.名称)")
                     .arg(s.table, s.code, s.name),
                 {k});
    QSqlQuery missing = db.exec(QStringLiteral("SELECT DISTINCT t.%1, COALESCE(t.%2, '') FROM %3 t WHERE t.%1 IS NOT NULL "
                                               "AND NOT EXISTS (SELECT 1 FROM 检索简拼表 k WHERE k.种类 = ? AND k.编号 = t.%1)")
                                    .arg(s.code, s.name, s.table),
                                {k});
    QList<QPair<QString, QString>> rows;
    while (missing.next())
        rows.append({missing.value(0).toString(), missing.value(1).toString()});
    missing.finish();
    insertSearchKeys(db, kind, rows);
    // Searched columns written behind the keys' back (an older program, a bulk load).
    const QString made = searchTextQuery(db, s);
    changed += int(rows.size());
    changed += db.execWrite(QStringLiteral("UPDATE 检索简拼表 SET 检索 = %1 WHERE 种类 = ? AND (检索 IS NULL OR 检索 <> %1)").arg(made), {k});
    if (changed > 0)
        trigramsOfKind(db, k);
    // Customers written or removed in bulk (initialisation, an older program): their estimates.
    if (kind == SearchKind::Customer)
        rebuildEstimatesWithoutCustomer(db);
    tx.commit();
    return int(rows.size());
}

int remakeSearchKeysHolding(Db &db, const QString &characters)
{
    Transaction tx(db);
    for (char32_t c : characters.toUcs4())
        db.execWrite(QStringLiteral("DELETE FROM 检索简拼表 WHERE 名称 LIKE ? ESCAPE '\\'"),
                     {containsPattern(QString::fromUcs4(&c, 1))});
    const int made = syncAllSearchKeys(db);
    tx.commit();
    return made;
}

int syncAllSearchKeys(Db &db)
{
    int written = 0;
    for (SearchKind kind : kSearchKinds)
        written += syncSearchKeys(db, kind);
    return written;
}

ListQuery typedList(Db &db, SearchKind kind, const QString &text, const QString &columns, const QString &table,
                    const QString &condition, const QVariantList &values, int firstRows)
{
    const KeySource s = sourceOf(kind);
    const QString typed = foldedSearchText(text);
    const qsizetype chars = typed.toUcs4().size();
    // The key rows are read in code order from their covering index and joined to their rows:
    // a text found often ends at the first screen, one found seldom reads the narrow index.
    // Where the trigram table finds the text seldom, the keys it holds the text's trigrams of
    // are read instead (the table first: a CROSS JOIN keeps SQLite to that order), and the
    // same test as without it decides, so the rows are the same.
    // Read along the keys: from the first code that can hold a frequent text, where that skips
    // many. SQLite: a text beginning a screen of codes is read from there before the trigram
    // table is asked (its first screen is those keys), and one beginning more codes than the
    // table answers for is not looked up there (its vocabulary would gather every occurrence
    // of a short text first: "湘b", in 100,000 plates).
    QString bound, match;
    bool boundSought = false;
    if (db.isSqlite() && !typed.isEmpty()) {
        const int atStart = keysBeginningWith(db, kind, typed, kTrigramFewRows + 1);
        if (atStart >= kListFirstPage) {
            bound = lateMatchBound(db, kind, typed);
            boundSought = true;
        }
        // A short text held among the first keys is read from the first: those rows come soon,
        // and a bound would skip too few keys to be worth it.
        const int amongFirst = bound.isEmpty() && chars < kTrigramMinChars ? heldByFirstKeys(db, kind, typed) : 0;
        boundSought = boundSought || amongFirst > 0;
        if (bound.isEmpty() && atStart <= kTrigramFewRows && amongFirst < qMin(firstRows, kFoundAmongFirstKeys))
            match = trigramMatch(db, kind, typed, firstRows);
    }
    const bool viaTable = !match.isEmpty();
    if (!viaTable && !boundSought && !typed.isEmpty())
        bound = lateMatchBound(db, kind, typed);
    // The conditions on the keys, then on their rows.
    QStringList keyConditions{QStringLiteral("k.种类 = ?")}, rowConditions;
    QVariantList keyValues{searchKindName(kind)}, rowValues;
    if (!typed.isEmpty()) {
        keyConditions << (db.isSqlite() ? QStringLiteral("instr(k.检索, ?) > 0") : QStringLiteral("strpos(k.检索, ?) > 0"));
        keyValues << typed;
    }
    // PostgreSQL: a LIKE its trigram index answers (the planner takes it where it pays);
    // it holds for exactly the rows strpos does, so without the index nothing changes.
    // Not beside a bound: the text is frequent there, and the two conditions together
    // would count it rare, so that the planner gathers workers for a screen that is a
    // millisecond's reading (150 ms on a loaded machine).
    if (chars >= kTrigramMinChars && !db.isSqlite() && bound.isEmpty()) {
        keyConditions << QStringLiteral("k.检索 LIKE ? ESCAPE '\\'");
        keyValues << containsPattern(typed);
    }
    // PostgreSQL: a shorter text found seldom, from its pieces' index; every key holding the
    // text holds it as a piece, so nothing changes but the speed. Those keys are gathered and
    // sorted apart (OFFSET 0) and joined to their rows a page at a time: a cursor's plan joined
    // every one of them before sorting ("hp", 1,567 customers: 50–110 ms on the loaded
    // machine, 14–25 ms so).
    const bool viaPieces = !db.isSqlite() && chars > 0 && chars < kTrigramMinChars && bound.isEmpty() && shortPiecesAnswer(db, kind, typed, firstRows);
    if (viaPieces) {
        keyConditions << QStringLiteral("%1(k.检索) @> ARRAY[CAST(? AS text)]").arg(kShortPieces);
        keyValues << typed;
    }
    // On the row's own code as well: a list read through a cursor (PostgreSQL) is planned
    // as a merge join of both in code order, and the rows' side began at the first row
    // (the 100,000 湘A customers: 480 ms, against 1 ms from the bound).
    if (!bound.isEmpty()) {
        keyConditions << QStringLiteral("k.编号 >= ?");
        keyValues << bound;
        rowConditions << QStringLiteral("t.%1 >= ?").arg(s.code);
        rowValues << bound;
    }
    if (!condition.isEmpty()) {
        rowConditions << QStringLiteral("(%1)").arg(condition);
        rowValues << values;
    }
    const QString rows = QStringLiteral("JOIN %1 t ON t.%2 = k.编号").arg(table.isEmpty() ? s.table : table, s.code);
    const QString and_ = QStringLiteral(" AND ");
    QString from;
    QStringList where;
    QVariantList params;
    if (viaTable) {
        from = QStringLiteral("检索三元组 f CROSS JOIN 检索简拼表 k ON k.种类 = f.种类 AND k.编号 = f.编号 ") + rows;
        where << QStringLiteral("f.检索 MATCH ?") << QStringLiteral("f.rowid >= ?") << QStringLiteral("f.rowid < ?") << keyConditions;
        params << match << trigramRowids(kind).from << trigramRowids(kind).to << keyValues;
    } else if (viaPieces) {
        from = QStringLiteral("(SELECT k.编号 FROM 检索简拼表 k WHERE %1 ORDER BY k.编号 OFFSET 0) k ").arg(keyConditions.join(and_)) + rows;
        params << keyValues;
    } else {
        from = QStringLiteral("检索简拼表 k ") + rows;
        where << keyConditions;
        params << keyValues;
    }
    where << rowConditions;
    params << rowValues;
    // A list shows its first screen and the clerk types on: planned for that (PostgreSQL's cursor).
    QString sql = kPlanForFirstRows + QStringLiteral("SELECT %1 FROM %2").arg(columns, from);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(and_);
    sql += QStringLiteral(" ORDER BY k.编号");
    return {sql, params};
}

void rebuildSearchTrigrams(Db &db)
{
    const TrigramTables tables = trigramTablesHere(db);
    if (!tables.whole)
        return;
    Transaction tx(db);
    if (tables.later)
        db.execWrite(QStringLiteral("DELETE FROM %1").arg(kSearchLaterTrigrams));
    db.execWrite(QStringLiteral("DELETE FROM 检索三元组"));
    insertTrigramRows(db, tables, {}, {});
    tx.commit();
}

void remakeSearchTrigrams(Db &db)
{
    if (!db.isSqlite())
        return;
    for (const QString &table : {kSearchLaterTrigramTerms, kSearchLaterTrigrams, kSearchTrigramTerms, kSearchTrigrams})
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    addSearchTrigrams(db);
}

void addSearchTrigrams(Db &db)
{
    if (db.isSqlite()) {
        // A table of the older kind (its texts without their end, trigrams without case) is
        // made again: the vocabulary of short texts would miss rows in it.
        const bool older = trigramTableHere(db) && !trigramTermsHere(db);
        if (older)
            db.exec(QStringLiteral("DROP TABLE 检索三元组"));
        const TrigramTables here = trigramTablesHere(db);
        // With case: the typed text and the keys are folded alike already, and the
        // vocabulary's terms must be the texts' own characters.
        if (!here.whole) {
            db.exec(QStringLiteral("CREATE VIRTUAL TABLE 检索三元组 USING fts5(检索, 种类 UNINDEXED, 编号 UNINDEXED, 键, "
                                   "tokenize = 'trigram case_sensitive 1')"));
            db.exec(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5vocab(检索三元组, 'col')").arg(kSearchTrigramTerms));
        }
        // Its rows hold the rowids of the whole texts' rows, which go by those.
        if (!here.later) {
            db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kSearchLaterTrigrams));
            db.exec(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(检索, 种类 UNINDEXED, 编号 UNINDEXED, "
                                   "tokenize = 'trigram case_sensitive 1')").arg(kSearchLaterTrigrams));
            db.exec(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5vocab(%2, 'col')").arg(kSearchLaterTrigramTerms, kSearchLaterTrigrams));
        }
        if (!here.whole)
            rebuildSearchTrigrams(db);
        else if (!here.later)
            insertLaterTrigramRows(db);
        return;
    }
    addShortPieces(db);
    forgetPieceCounts(db);
    // pg_trgm is a trusted extension: the database's owner may make it. Where it cannot be
    // made the statements run without it; the step still goes through.
    db.exec(QStringLiteral("SAVEPOINT search_trigrams"));
    try {
        db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON 检索简拼表 USING gin (检索 gin_trgm_ops)").arg(kSearchTrigramIndex));
        db.exec(QStringLiteral("RELEASE SAVEPOINT search_trigrams"));
    } catch (const DbError &e) {
        db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT search_trigrams"));
        qWarning("the trigram index of the search keys was not made, searches run without it: %s", qPrintable(e.message()));
    }
}

bool hasSearchTrigrams(Db &db)
{
    if (db.isSqlite())
        return trigramTableHere(db);
    return db.one(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"),
                  {kSearchTrigramIndex}).has_value();
}

bool isSearchTrigramDumpEntry(const QString &line)
{
    if (line.contains(QLatin1String(" EXTENSION - pg_trgm")) || line.contains(QLatin1String(" COMMENT - EXTENSION pg_trgm")))
        return true;
    // "<id>; <oid> <oid> INDEX public <name> <owner>", the owner perhaps empty; the short
    // pieces' function, which their index needs, as "FUNCTION public <name>(text) <owner>"
    for (const QString &object : {QStringLiteral(" INDEX public ") + kSearchTrigramIndex, QStringLiteral(" INDEX public ") + kShortPiecesIndex,
                                  QStringLiteral(" INDEX public ") + kLaterPiecesIndex,
                                  QStringLiteral(" FUNCTION public ") + kShortPieces + QStringLiteral("(text)")}) {
        const qsizetype at = line.indexOf(object);
        if (at >= 0 && (at + object.size() == line.size() || line.at(at + object.size()) == QLatin1Char(' ')))
            return true;
    }
    return false;
}

qint64 searchTrigramMismatches(Db &db)
{
    const TrigramTables tables = trigramTablesHere(db);
    if (!tables.whole)
        return 0;
    const auto bothWays = [&db](const QString &one, const QString &other, const QVariantList &values) {
        return db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM (%1 EXCEPT %2) a) + (SELECT COUNT(*) FROM (%2 EXCEPT %1) b)").arg(one, other),
                         values + values)
            .toLongLong();
    };
    qint64 wrong = bothWays(QStringLiteral("SELECT 种类, 编号, 检索 || ?, 种类 || '|' || 编号 FROM 检索简拼表"),
                            QStringLiteral("SELECT 种类, 编号, 检索, 键 FROM 检索三元组"), {kSearchTrigramTextEnd});
    // Each row in its kind's range of rowids.
    QString inItsRange = QStringLiteral("CASE 种类");
    QVariantList ranges;
    for (SearchKind kind : kSearchKinds) {
        inItsRange += QStringLiteral(" WHEN ? THEN rowid >= ? AND rowid < ?");
        ranges << searchKindName(kind) << trigramRowids(kind).from << trigramRowids(kind).to;
    }
    wrong += db.scalar(QStringLiteral("SELECT COUNT(*) FROM 检索三元组 WHERE NOT (%1 ELSE 0 END)").arg(inItsRange), ranges).toLongLong();
    if (tables.later)
        wrong += bothWays(QStringLiteral("SELECT rowid, 种类, 编号, substr(检索, 2) FROM 检索三元组"),
                          QStringLiteral("SELECT rowid, 种类, 编号, 检索 FROM %1").arg(kSearchLaterTrigrams), {});
    return wrong;
}

QStringList searchTrigramTables()
{
    QStringList names{kSearchTrigrams, kSearchTrigramTerms, kSearchLaterTrigrams, kSearchLaterTrigramTerms};
    for (const QString &table : {kSearchTrigrams, kSearchLaterTrigrams})
        for (const char *shadow : {"_data", "_idx", "_content", "_docsize", "_config"})
            names << table + QLatin1String(shadow);
    return names;
}

} // namespace store
