#include "customers/calllist.h"
#include "customers/customerservice.h"
#include "customers/mileagereminders.h"

#include <QSqlQuery>
#include <algorithm>

namespace customers {

namespace {
const QString kByMileage = QStringLiteral("按里程保养到期");
}

QList<CallListEntry> callList(store::Db &db, const QDate &from, const QDate &to, int intervalKm)
{
    QList<CallListEntry> entries;
    for (const ReminderKindInfo &k : reminderKinds()) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT 客户姓名, 车牌号码, 联系电话, 手机号码, %1 FROM 客户信息表 "
                                             "WHERE %1 >= ? AND %1 < ?").arg(k.column),
                              {from, to.addDays(1)});
        while (q.next())
            entries << CallListEntry{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toString(),  k.radio,              store::toDate(q.value(4)), 0};
    }
    for (const MileageDue &d : mileageDue(db, intervalKm, from, to))
        entries << CallListEntry{d.name, d.plate, d.phone, d.mobile, kByMileage, d.estimate.dueDate, d.estimate.dueKm};
    std::stable_sort(entries.begin(), entries.end(), [](const CallListEntry &a, const CallListEntry &b) {
        if (a.when != b.when)
            return a.when < b.when;
        return a.plate < b.plate;
    });
    return entries;
}

QStringList callListTitles()
{
    return {QStringLiteral("客户姓名"), QStringLiteral("车牌号码"), QStringLiteral("联系电话"), QStringLiteral("手机号码"),
            QStringLiteral("到期事项"), QStringLiteral("到期日期"), QStringLiteral("到期里程")};
}

QList<QStringList> callListRows(const QList<CallListEntry> &entries)
{
    QList<QStringList> rows;
    for (const CallListEntry &e : entries)
        rows << QStringList{e.name, e.plate, e.phone, e.mobile, e.due, e.when.toString(QStringLiteral("yyyy-MM-dd")),
                            e.dueKm > 0 ? QString::number(e.dueKm) : QString()};
    return rows;
}

namespace {
// A spreadsheet opening the file reads a field beginning with one of these as a formula
// (a name typed as "=HYPERLINK(...)" would run): the apostrophe keeps it text.
QString notAFormula(const QString &field)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !field.isEmpty() && starts.contains(field.front()) ? u'\'' + field : field;
}
} // namespace

QByteArray csvBytes(const QStringList &titles, const QList<QStringList> &rows)
{
    const auto line = [](const QStringList &fields) {
        QStringList out;
        for (const QString &text : fields) {
            const QString f = notAFormula(text);
            const bool quote = f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r');
            out << (quote ? u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"' : f);
        }
        return out.join(u',').toUtf8() + "\r\n";
    };
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += line(titles);
    for (const QStringList &r : rows)
        bytes += line(r);
    return bytes;
}

} // namespace customers
