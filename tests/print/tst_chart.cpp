// The chart layer: the model's rules, the axis, where the painter puts the bars, and the
// PNG and PDF files.

#include "print/chart.h"
#include "print/renderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include "tests/support/testdb.h"

using namespace print;

// These declarations let QTest::addColumn and QFETCH carry these types as data columns.
Q_DECLARE_METATYPE(std::vector<ChartEntry>)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(print::Chart)

namespace {

// Builds a chart with a fixed title, moving the given series in; every chart the paint tests use
// comes from here.
Chart bars(ChartKind kind, const QStringList &categories, std::vector<ChartSeries> series)
{
    Chart c;
    c.title = QStringLiteral("测试");
    c.kind = kind;
    c.categories = categories;
    c.series = std::move(series);
    return c;
}

// Labels are zero-padded to two digits and values are ten times the index, so numbered(12) runs
// from 单位01 worth 10 up to 单位12 worth 120.
std::vector<ChartEntry> numbered(int count)
{
    std::vector<ChartEntry> out;
    for (int i = 1; i <= count; ++i)
        out.push_back({QStringLiteral("单位%1").arg(i, 2, 10, QLatin1Char('0')), double(i * 10)});
    return out;
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT
private slots:
    // In the twelve-entry row, the top ten run from 120 down to 30, and the two smallest entries,
    // 20 and 10, are summed into "其他" as 30. With ten entries, all are kept and no "其他" bar is
    // added.
    void rankedChartKeepsTheLargestAndSumsTheRest_data()
    {
        QTest::addColumn<std::vector<ChartEntry>>("entries");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<std::vector<double>>("values");
        QTest::newRow("empty result") << std::vector<ChartEntry>{} << QStringList{} << std::vector<double>{};
        QTest::newRow("one category") << std::vector<ChartEntry>{{QStringLiteral("甲"), 12.5}} << QStringList{QStringLiteral("甲")}
                                      << std::vector<double>{12.5};
        QTest::newRow("ten: no 其他") << numbered(10)
                                     << QStringList{QStringLiteral("单位10"), QStringLiteral("单位09"), QStringLiteral("单位08"),
                                                    QStringLiteral("单位07"), QStringLiteral("单位06"), QStringLiteral("单位05"),
                                                    QStringLiteral("单位04"), QStringLiteral("单位03"), QStringLiteral("单位02"),
                                                    QStringLiteral("单位01")}
                                     << std::vector<double>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
        QTest::newRow("twelve: top 10 + 其他") << numbered(12)
                                             << QStringList{QStringLiteral("单位12"), QStringLiteral("单位11"), QStringLiteral("单位10"),
                                                            QStringLiteral("单位09"), QStringLiteral("单位08"), QStringLiteral("单位07"),
                                                            QStringLiteral("单位06"), QStringLiteral("单位05"), QStringLiteral("单位04"),
                                                            QStringLiteral("单位03"), QStringLiteral("其他")}
                                             << std::vector<double>{120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 30};
        // Negative values sort after the positives. The two entries worth 5 are expected in the
        // order 乙, 甲.
        QTest::newRow("negative values last, equal ones by label")
            << std::vector<ChartEntry>{{QStringLiteral("退货"), -30}, {QStringLiteral("乙"), 5}, {QStringLiteral("甲"), 5}}
            << QStringList{QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("退货")} << std::vector<double>{5, 5, -30};
        // Rows with the same label are summed before ranking: 甲 5 + 4 = 9 ranks above 乙 7.
        QTest::newRow("one label on two rows is one bar")
            << std::vector<ChartEntry>{{QStringLiteral("甲"), 5}, {QStringLiteral("乙"), 7}, {QStringLiteral("甲"), 4}}
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙")} << std::vector<double>{9, 7};
        // A null label and a blank one both fold into blankCategory(), adding up to 3 + 1 = 4.
        QTest::newRow("a blank label is named") << std::vector<ChartEntry>{{QString(), 3}, {QStringLiteral(" "), 1}}
                                                << QStringList{blankCategory()} << std::vector<double>{4};
    }
    void rankedChartKeepsTheLargestAndSumsTheRest()
    {
        QFETCH(std::vector<ChartEntry>, entries);
        QFETCH(QStringList, categories);
        QFETCH(std::vector<double>, values);
        // A ranked chart always has exactly one series, and it counts as empty exactly when no
        // category is left.
        const Chart c = rankedChart(QStringLiteral("前十位"), QStringLiteral("金额"), entries);
        QCOMPARE(c.categories, categories);
        QCOMPARE(c.series.size(), size_t(1));
        QCOMPARE(c.series[0].values, values);
        QCOMPARE(c.isEmpty(), categories.isEmpty());
    }

    void monthChartListsEveryMonthOfThePeriod()
    {
        // The period from 20 November to 3 February yields four months, including December, which
        // has no entry and shows 0. The two January entries sum to 7.5, and the March entry falls
        // outside the period and is dropped.
        const Chart c = monthChart(QStringLiteral("月趋势"), QStringLiteral("金额"), QDate(2026, 11, 20), QDate(2027, 2, 3),
                                   {{QStringLiteral("2026-11"), 10}, {QStringLiteral("2027-01"), 5}, {QStringLiteral("2027-01"), 2.5},
                                    {QStringLiteral("2027-03"), 99}});
        QCOMPARE(c.categories, (QStringList{QStringLiteral("2026-11"), QStringLiteral("2026-12"), QStringLiteral("2027-01"),
                                            QStringLiteral("2027-02")}));
        QCOMPARE(c.series[0].values, (std::vector<double>{10, 0, 7.5, 0}));
        // A period whose start lies after its end gives an empty chart.
        QVERIFY(monthChart({}, {}, QDate(2027, 2, 1), QDate(2027, 1, 1), {}).isEmpty());
    }

    void axisTicksAreRoundAndHoldZero_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        // The rows show the rounding: 0..9.3 becomes 0..10 in steps of 2, and 0..12345 becomes
        // 0..12500 in steps of 2500. In the mixed row, -120..480 widens to -200..600 in steps of
        // 200.
        QTest::newRow("small money") << 0.0 << 9.3 << 0.0 << 10.0 << 2.0;
        QTest::newRow("thousands") << 0.0 << 12345.0 << 0.0 << 12500.0 << 2500.0;
        QTest::newRow("negative and positive") << -120.0 << 480.0 << -200.0 << 600.0 << 200.0;
        // For all-negative data, the axis max is still 0, so the zero line stays on the axis. All
        // zeros still get a span of 0..1 in steps of 0.2.
        QTest::newRow("only negative") << -75.0 << -10.0 << -80.0 << 0.0 << 20.0;
        QTest::newRow("all zero") << 0.0 << 0.0 << 0.0 << 1.0 << 0.2;
    }
    void axisTicksAreRoundAndHoldZero()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        const ChartAxis a = chartAxis(low, high);
        QCOMPARE(a.min, min);
        QCOMPARE(a.max, max);
        QCOMPARE(a.step, step);
        // Whatever the rounding, the tick count must stay between 3 and 9.
        QVERIFY(a.ticks().size() >= 3 && a.ticks().size() <= 9);
    }

    // Bars stand on the zero line as tall as their values; the pixels inside carry ink and
    // the paper above a bar stays white.
    void barsAreWhereTheValuesSay_data()
    {
        QTest::addColumn<Chart>("chart");
        // The third bar is negative, so this row also checks a bar hanging below the zero line.
        QTest::newRow("bars") << bars(ChartKind::Bars, {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")},
                                      {{QStringLiteral("金额"), {400, 100, -50}}});
        QTest::newRow("two series") << bars(ChartKind::Bars, {QStringLiteral("一月"), QStringLiteral("二月")},
                                            {{QStringLiteral("入库"), {300, 120}}, {QStringLiteral("出库"), {80, 260}}});
        // The zero values in the stacked row give segments of zero height, which the ink check
        // skips because of its size limit.
        QTest::newRow("stacked") << bars(ChartKind::StackedBars, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                                         {{QStringLiteral("维修"), {100, 0, 250}}, {QStringLiteral("美容"), {60, 40, 0}}});
        QTest::newRow("line") << bars(ChartKind::Line, {QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月")},
                                      {{QStringLiteral("金额"), {10, 30, 20}}});
    }
    void barsAreWhereTheValuesSay()
    {
        QFETCH(Chart, chart);
        QImage image(1200, 800, QImage::Format_RGB32);
        // The image is tagged as 150 dots per inch: 150 / 0.0254 ≈ 5905.5, which rounds to 5906
        // dots per metre.
        image.setDotsPerMeterX(qRound(150 / 0.0254));
        image.setDotsPerMeterY(qRound(150 / 0.0254));
        image.fill(Qt::white);
        ChartGeometry g;
        {
            // The inner scope destroys the painter, and so ends painting, before any pixel is
            // read.
            QPainter p(&image);
            g = paintChart(p, QRectF(0, 0, 1200, 800), chart);
        }
        // Pixels per value unit; for example, a plot 600 px high over an axis from -200 to 600
        // gives 0.75 px per unit.
        const qreal perUnit = g.plot.height() / (g.axis.max - g.axis.min);
        QCOMPARE(g.legend.size(), chart.series.size());
        // For a line chart, each point of the first series must sit value × perUnit above zeroY,
        // within half a pixel.
        if (chart.kind == ChartKind::Line) {
            for (int c = 0; c < chart.categories.size(); ++c)
                QVERIFY(qAbs(g.zeroY - g.points[0][c].y() - chart.value(0, c) * perUnit) < 0.5);
            return;
        }
        for (int s = 0; s < int(chart.series.size()); ++s) {
            for (int c = 0; c < chart.categories.size(); ++c) {
                const QRectF bar = g.bars[s][c];
                const double v = chart.value(s, c);
                // Each bar's height must equal its absolute value in pixels, with the category
                // named in the failure text.
                QVERIFY2(qAbs(bar.height() - qAbs(v) * perUnit) < 0.5, qPrintable(chart.categories[c]));
                // A plain bar stands on the zero line when positive and hangs from it when
                // negative. A stacked segment of a later series, when positive, starts where the
                // first series' segment ends.
                if (chart.kind == ChartKind::Bars)
                    QVERIFY(qAbs((v >= 0 ? bar.bottom() : bar.top()) - g.zeroY) < 0.5);
                else if (s > 0 && v > 0)   // on top of the first series' segment
                    QVERIFY(qAbs(bar.bottom() - (g.zeroY - chart.value(0, c) * perUnit)) < 0.5);
                // Only bars larger than 6 px each way are probed, so a sample at the centre does
                // not land on a thin bar's edge.
                if (bar.height() > 6 && bar.width() > 6)
                    QVERIFY(image.pixelColor(bar.center().toPoint()) != QColor(Qt::white));
            }
        }
        // Paper above the tallest bar of the first series, under the plot's top, is blank
        // (a grid line may cross it, so look a little to the side of the ticks).
        const QRectF first = g.bars[0][0];
        // The blank check runs only when more than 40 px of paper lie between the first bar and
        // the plot's top.
        if (first.top() - g.plot.top() > 40) {
            const QPoint above(int(first.center().x()), int(g.plot.top() + (first.top() - g.plot.top()) / 2) + 3);
            // A lightness above 200 counts as blank paper.
            QCOMPARE(image.pixelColor(above).lightness() > 200, true);
        }
    }

    void valueLabelsShowTheGridsFormatWhereTheyFit()
    {
        const Chart c = bars(ChartKind::Bars, {QStringLiteral("甲"), QStringLiteral("乙")}, {{QStringLiteral("金额"), {1234.5, -20}}});
        const QImage image = renderChart(c, {1200, 800});
        QImage probe(1200, 800, QImage::Format_RGB32);
        // The probe copies the rendered image's resolution, so paintChart lays the labels out as
        // renderChart did.
        probe.setDotsPerMeterX(image.dotsPerMeterX());
        probe.setDotsPerMeterY(image.dotsPerMeterY());
        QPainter p(&probe);
        const ChartGeometry g = paintChart(p, QRectF(0, 0, 1200, 800), c);
        // Value labels use two decimals: 1234.5 is shown as "1234.50" and -20 as "-20.00".
        QCOMPARE(g.valueLabels, (QStringList{QStringLiteral("1234.50"), QStringLiteral("-20.00")}));
        // Thirty-one narrow days: the labels do not fit, and none is drawn rather than some.
        Chart days = bars(ChartKind::Bars, {}, {{QStringLiteral("金额"), {}}});
        // Thirty-one bars, each worth 123456.78, in a plot only 400 px wide.
        for (int d = 1; d <= 31; ++d) {
            days.categories << QString::number(d);
            days.series[0].values.push_back(123456.78);
        }
        QCOMPARE(paintChart(p, QRectF(0, 0, 400, 300), days).valueLabels, QStringList());
    }

    // A window squeezed to nothing, or a value that is no number: the chart paints what
    // it can place and returns.
    void placesNothingItCannotPlace()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        for (ChartKind kind : {ChartKind::Bars, ChartKind::StackedBars, ChartKind::Line}) {
            const Chart c = bars(kind, {QStringLiteral("甲"), QStringLiteral("乙")}, {{QStringLiteral("金额"), {5, 7}}});
            // At 40 × 30 px, and at zero size, none of the three kinds places a bar.
            QVERIFY(paintChart(p, QRectF(0, 0, 40, 30), c).bars.empty());
            QVERIFY(paintChart(p, QRectF(0, 0, 0, 0), c).bars.empty());
        }
        // An infinite top value must still give a bounded tick list, not an endless one.
        const ChartAxis a = chartAxis(0, std::numeric_limits<double>::infinity());
        QVERIFY(a.ticks().size() >= 2 && a.ticks().size() < 100);
    }

    void emptyChartPaintsNoBars()
    {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // A ranked chart built from no entries yields no bars, no points and no legend entries.
        const ChartGeometry g = paintChart(p, QRectF(0, 0, 600, 400), rankedChart(QStringLiteral("空"), QStringLiteral("金额"), {}));
        QVERIFY(g.bars.empty() && g.points.empty() && g.legend.empty());
    }

    void exportsWriteReadableFiles()
    {
        QTemporaryDir dir;
        const Chart c = bars(ChartKind::StackedBars, {QStringLiteral("1"), QStringLiteral("2")},
                             {{QStringLiteral("维修"), {100, 50}}, {QStringLiteral("美容"), {20, 70}}});
        QString error;
        const QString png = dir.filePath(QStringLiteral("图表.png"));
        QVERIFY2(writeChartPng(c, png, &error), qPrintable(error));
        const QImage read(png);
        // The PNG is read back at 1800 × 1100 px, whatever the chart holds.
        QCOMPARE(read.size(), QSize(1800, 1100));
        const QString pdf = dir.filePath(QStringLiteral("图表.pdf"));
        QVERIFY2(writeChartPdf(c, pdf, &error), qPrintable(error));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must start with the PDF signature and be larger than 2000 bytes.
        QCOMPARE(file.read(5), QByteArray("%PDF-"));
        QVERIFY(file.size() > 2000);
        // The page of the report layer holds the chart; the previewer paints it from there.
        const PageModel pages = chartPages(c);
        QCOMPARE(pages.pageCount(), 1);
        QCOMPARE(pages.pages[0].items.size(), size_t(1));
        QCOMPARE(pages.pages[0].items[0].kind, Item::Kind::Chart);
        // The page is rendered and sampled at every second pixel in each direction, so one sample
        // in four counts. More than 500 samples darker than lightness 200 must carry ink.
        const QImage page = renderPage(pages, 0, 50);
        int inked = 0;
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); x += 2)
                inked += page.pixelColor(x, y).lightness() < 200 ? 1 : 0;
        QVERIFY(inked > 500);
        // A folder that is not there: refused with the path, nothing written.
        error.clear();
        // The folder "无" does not exist inside the temporary directory, so both writes must fail.
        QVERIFY(!writeChartPng(c, dir.filePath(QStringLiteral("无/图表.png")), &error));
        QVERIFY(error.contains(QStringLiteral("图表.png")));
        QVERIFY(!writeChartPdf(c, dir.filePath(QStringLiteral("无/图表.pdf")), &error));
    }
};

JC_TEST_MAIN(TestChart)

#include "tst_chart.moc"
