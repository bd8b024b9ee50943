#include "shell/core/globalsearch.h"
#include "shell/core/commandtable.h"
#include "store/pinyin.h"
#include "store/searchkeys.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <QSet>
#include <QSqlQuery>

namespace shell {

namespace {

// A kind of note: where its numbers are, what its line shows, the query whose right lets an
// operator see it and the form that displays one.
struct NoteSource {
    const char *title, *table, *number, *party, *date, *command, *display;
};

const NoteSource kNoteSources[] = {
    {"托修单", "托修单主表", "托修单编号", "车牌号码", "接车时间", "托修单查询", "TShowProduNoteForm"},
    {"结算单", "结算单主表", "结算单编号", "车牌号码", "完工时间", "结算单查询", "TShowPayNoteForm"},
    {"美容单", "美容单主表", "美容单编号", "车牌号码", "服务时间", "美容单查询", "TFindMeiYongNoteForm"},
    // Decoration notes have no query of their own: the fee query is where they are opened.
    {"装璜单", "装簧单主表", "装簧单编号", "车牌号码", "接收时间", "收费查询", "TListRepairInfoForm"},
    {"会员卡", "洗车卡信息表", "洗车卡号", "车牌号码", "开卡日期", "会员卡查询", "TFindMemberCardForm"},
    {"入库单", "入库单主表", "入库单编号", "交货单位", "入库日期", "入库单查询", "TListInLIbInfoForm"},
    {"出库单", "出库单主表", "出库单编号", "领料部门", "出库日期", "出库单查询", "TListOutLIbInfoForm"},
    {"盘盈损单", "盘盈损单主表", "盘点单编号", "仓库", "盘点日期", "盘盈损查询", "TShowSubNoteForm"},
};

QString foundName(const char *s) { return QString::fromUtf8(s); }

QString foundDate(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString().left(10);
}

QString foundLine(const QStringList &parts)
{
    QStringList shown;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            shown << p.trimmed();
    return shown.join(QStringLiteral("  "));
}

// The digits-only prefix after `prefix` among texts of the same length: "00019" -> "00020";
// empty when there is none ("999"). Digits order alike under every collation, so the range
// [prefix, next) holds exactly the numbers that begin with the prefix and reads the index.
QString nextDigitPrefix(QString prefix)
{
    for (int i = int(prefix.size()) - 1; i >= 0; --i) {
        if (prefix[i] != QLatin1Char('9')) {
            prefix[i] = QChar(prefix[i].unicode() + 1);
            return prefix;
        }
        prefix[i] = QLatin1Char('0');
    }
    return {};
}

bool isDigitRun(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A note number is typed whole or by its beginning (at least the department and two digits
// of the counter); shorter digit runs are phones' ends and codes, not note numbers.
constexpr int kNumberPrefixMin = 6;

FoundGroup foundNotes(store::Db &db, const NoteSource &s, const QString &typed, int perKind)
{
    const QString number = foundName(s.number);
    QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE ").arg(number, foundName(s.party), foundName(s.date), foundName(s.table));
    QVariantList params;
    if (isDigitRun(typed) && typed.size() >= kNumberPrefixMin) {
        sql += QStringLiteral("%1 >= ? AND substr(%1, 1, ?) = ?").arg(number);
        params << typed << int(typed.size()) << typed;
        if (const QString next = nextDigitPrefix(typed); !next.isEmpty()) {
            sql += QStringLiteral(" AND %1 < ?").arg(number);
            params << next;
        }
    } else {
        sql += QStringLiteral("%1 = ?").arg(number);
        params << typed;
    }
    sql += QStringLiteral(" ORDER BY %1 LIMIT ?").arg(number);
    params << perKind * 2;   // a card's number repeats on its renewals
    FoundGroup g{foundName(s.title), {}};
    QSet<QString> seen;
    QSqlQuery q = db.exec(sql, params);
    while (q.next() && g.items.size() < perKind) {
        const QString key = q.value(0).toString().trimmed();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        g.items.append({FoundKind::Note, key, foundLine({key, q.value(1).toString(), foundDate(q.value(2))}), foundName(s.command),
                        foundName(s.display)});
    }
    return g;
}

FoundGroup foundTyped(store::Db &db, store::SearchKind kind, const QString &text, const QString &columns, int perKind,
                     const std::function<FoundItem(const QSqlQuery &)> &item)
{
    store::ListQuery l = store::typedList(db, kind, text, columns, {}, {}, {}, perKind);
    l.sql += QStringLiteral(" LIMIT ?");
    l.params << perKind;
    FoundGroup g{store::searchKindName(kind), {}};
    QSqlQuery q = db.exec(l.sql, l.params);
    while (q.next())
        g.items.append(item(q));
    return g;
}

// The initials of the commands' captions, made once (ICU transliterates each in turn).
const QHash<QString, QString> &commandInitials()
{
    static const QHash<QString, QString> initials = [] {
        QHash<QString, QString> h;
        for (const Command &c : commands())
            h.insert(c.caption, store::pinyinInitials(c.caption));
        return h;
    }();
    return initials;
}

FoundGroup foundCommands(const QString &text, const std::function<bool(const Command &)> &available, int perKind)
{
    FoundGroup g{QStringLiteral("功能"), {}};
    const QString lower = store::foldedSearchText(text);
    QSet<QString> seen;
    for (const Command &c : commands()) {
        if (g.items.size() >= perKind)
            break;
        if (seen.contains(c.caption) || (available && !available(c)))
            continue;
        const bool found = c.caption.contains(text, Qt::CaseInsensitive)
                           || (!c.function.isEmpty() && c.function.contains(text, Qt::CaseInsensitive))
                           || commandInitials().value(c.caption).contains(lower);
        if (!found)
            continue;
        seen.insert(c.caption);
        g.items.append({FoundKind::Command, c.caption, c.caption, c.caption, {}});
    }
    return g;
}

} // namespace

QList<FoundGroup> findEverywhere(store::Db &db, const QString &text, const std::function<bool(const Command &)> &available,
                                 int perKind)
{
    const QString typed = text.trimmed();
    QList<FoundGroup> groups;
    if (typed.isEmpty())
        return groups;
    auto keep = [&groups](FoundGroup g) {
        if (!g.items.isEmpty())
            groups.append(std::move(g));
    };
    keep(foundTyped(db, store::SearchKind::Customer, typed, QStringLiteral("t.车牌号码, t.客户姓名, t.手机号码, t.联系电话"), perKind,
                   [](const QSqlQuery &q) {
                       const QString plate = q.value(0).toString().trimmed();
                       return FoundItem{FoundKind::Customer, plate,
                                        foundLine({plate, q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}),
                                        QStringLiteral("客户信息查询"), {}};
                   }));
    for (const NoteSource &s : kNoteSources)
        keep(foundNotes(db, s, typed, perKind));
    keep(foundTyped(db, store::SearchKind::Goods, typed, QStringLiteral("t.物品编号, t.物品名称, t.物品规格, t.条形码"), perKind,
                   [](const QSqlQuery &q) {
                       const QString code = q.value(0).toString().trimmed();
                       return FoundItem{FoundKind::Goods, code,
                                        foundLine({code, q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}),
                                        QStringLiteral("物品查询"), {}};
                   }));
    keep(foundCommands(typed, available, perKind));
    return groups;
}

} // namespace shell
