// A workstation that only saves: stock-in notes of the given goods, one after another,
// until it is killed. After each save returns, the note's number is appended to the log
// and the log is flushed to disk, so the parent knows which notes were reported saved.
//
//   jc_saving_child DBFILE LOGFILE GOODSCODE...

#include "stock/goodsservice.h"
#include "stock/stockin/stockinservice.h"
#include "store/blankdb.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    store::ConnectionSettings s;
    s.sqliteFile = args[1];
    store::Db db(s);
    const int log = ::open(QFile::encodeName(args[2]).constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (log < 0)
        return 3;
    QList<stock::Goods> goods;
    for (const QString &code : args.mid(3))
        goods << *stock::goodsByCode(db, code);
    for (int i = 0;; ++i) {
        stock::StockInHeader h;
        h.date = QDate(2024, 5, 20).addDays(i % 30);
        h.supplier = QStringLiteral("华通配件");
        h.warehouse = store::kHeadOfficeName;
        h.inType = stock::kPurchaseIn;
        h.handler = QStringLiteral("张三");
        QList<stock::StockInLine> lines;
        for (int g = 0; g < goods.size(); ++g)
            lines << stock::lineForGoods(goods[g], 4, 1 + (i + g) % 3);
        const QByteArray record = (stock::enterStockInNote(db, h, lines, QStringLiteral("管理员")) + QLatin1Char('\n')).toUtf8();
        if (::write(log, record.constData(), size_t(record.size())) != record.size() || ::fsync(log) != 0)
            return 4;
    }
}
