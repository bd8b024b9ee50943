/*
 * Turns a Report and its rows into a PageModel, and reads the texts back from it. PageBuilder
 * makes one pass over the rows. For each row it places the footers of the groups whose keys
 * changed, innermost first, then the new group headers, then the detail band; after the last row
 * come the trailing group footers and the summary. The builder keeps a running y inside the
 * content area, bounded by m_bodyTop and m_bodyBottom. m_pageFirstRow and m_lastRow give the page
 * bands their row scope. Page tokens are replaced only after the last page closes, when the page
 * count is known.
 */
#include "print/pagemodel.h"
#include "print/rowsource.h"
#include "store/displayformat.h"

namespace print {

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem &item : items)
        if (item.kind == Item::Kind::Text && !item.text.isEmpty())
            out << item.text;
    return out;
}

QStringList Page::texts(BandKind band) const
{
    QStringList out;
    for (const PageItem &item : items)
        if (item.band == band && item.kind == Item::Kind::Text && !item.text.isEmpty())
            out << item.text;
    return out;
}

QStringList PageModel::texts() const
{
    QStringList out;
    for (const Page &p : pages)
        out << p.texts();
    return out;
}

namespace {
// Tolerance for millimetre comparisons, so a band that fills the body exactly does not force a new
// page.
const qreal kEpsilon = 1e-6;

// Used for reports with no detail rows: a count of 0 and null for every value.
class NoRows : public RowSource {
public:
    int count() const override { return 0; }
    QVariant value(int, const QString &) const override { return {}; }
};
} // namespace

// Places the bands top to bottom, opening a new page when the next band does not fit
// above the page footer. A band taller than a whole page is placed anyway and clipped.
class PageBuilder {
public:
    PageBuilder(const Report &report, const RowSource &rows, const QVariantMap &values)
        : m_report(report), m_rows(rows), m_values(values), m_count(rows.count())
    {
        m_model.name = report.name;
        m_model.page = report.page;
        // Example: a 277 mm content height with an 8 mm page footer leaves a body ending at 269
        // mm.
        m_bodyBottom = report.page.contentHeight() - report.pageFooter.extent();
    }

    PageModel run()
    {
        // An empty result has no pages, so isEmpty() is true and writePdf refuses it.
        if (m_count == 0 && !m_report.printWhenEmpty)
            return m_model;
        const int groupCount = int(m_report.groups.size());
        std::vector<int> groupStart(groupCount, 0);
        openPage(true);
        for (int row = 0; row < m_count; ++row) {
            // The first row opens every group (level 0); later rows reopen from the first level
            // whose key changed, along with all levels inside it.
            const int level = row == 0 ? 0 : changedGroupLevel(row);
            // Closes the finished groups innermost first, each scoped from its start row to the
            // current row, with the previous row as the current one.
            if (row > 0)
                for (int g = groupCount - 1; g >= level; --g)
                    placeBand(m_report.groups[g].footer, BandKind::GroupFooter, context(row - 1, groupStart[g], row), 0, true);
            for (int g = level; g < groupCount; ++g) {
                groupStart[g] = row;
                // The header asks for room for one detail band as well, so it does not sit alone
                // at the foot of a page.
                placeBand(m_report.groups[g].header, BandKind::GroupHeader, context(row, row, groupEnd(g, row)),
                     m_report.detail.extent(), true);
            }
            placeBand(m_report.detail, BandKind::Detail, context(row, 0, m_count), 0, true);
            m_lastRow = row;
        }
        // With no rows, there are no groups to close.
        for (int g = groupCount - 1; g >= 0 && m_count > 0; --g)
            placeBand(m_report.groups[g].footer, BandKind::GroupFooter, context(m_count - 1, groupStart[g], m_count), 0, true);
        // The summary sees row m_count − 1, which is −1 when there are no rows. Passing false
        // means a page break here opens without the column header.
        placeBand(m_report.summary, BandKind::Summary, context(m_count - 1, 0, m_count), 0, false);
        closePage();
        // Runs after the last closePage, so "{pages}" gets the final count.
        replacePageTokens();
        return std::move(m_model);
    }

private:
    Context context(int row, int scopeBegin, int scopeEnd) const
    {
        Context c;
        c.m_rows = &m_rows;
        c.m_values = &m_values;
        c.m_row = row;
        c.m_scopeBegin = scopeBegin;
        c.m_scopeEnd = scopeEnd;
        // The number of pages opened so far, which is the current page's 1-based number once a
        // page is open.
        c.m_page = int(m_model.pages.size());
        return c;
    }

    // Keys are compared as strings, so 1 and "1" are the same key.
    QString key(int row, int group) const
    {
        return m_rows.value(row, m_report.groups[group].key).toString();
    }

    int changedGroupLevel(int row) const
    {
        for (int g = 0; g < int(m_report.groups.size()); ++g)
            if (key(row, g) != key(row - 1, g))
                return g;
        return int(m_report.groups.size());
    }

    // Returns the end of the group, exclusive: the group runs while this level's key and the keys
    // of all outer levels match the first row's. With keys A, A, B, groupEnd(0, 0) is 2.
    int groupEnd(int group, int first) const
    {
        int end = first + 1;
        while (end < m_count) {
            bool same = true;
            for (int g = 0; g <= group && same; ++g)
                same = key(end, g) == key(first, g);
            if (!same) break;
            ++end;
        }
        return end;
    }

    // Places a band, first opening a new page when it (and `keepWith` more) does not fit.
    void placeBand(const Band &band, BandKind kind, const Context &ctx, qreal keepWith, bool continuesDetail)
    {
        if (band.isEmpty() || (band.when && !band.when(ctx)))
            return;
        const qreal needed = band.extent() + keepWith;
        // Breaks only when something already sits in the body; on a fresh page, a band taller than
        // the body is placed anyway instead of opening pages without end.
        if (m_y + needed > m_bodyBottom + kEpsilon && m_y > m_bodyTop + kEpsilon) {
            closePage();
            openPage(continuesDetail);
        }
        Context placed = ctx;
        // Recomputed because a page break above may have opened a new page.
        placed.m_page = int(m_model.pages.size());
        place(band, kind, placed);
    }

    void openPage(bool withColumnHeader)
    {
        m_model.pages.emplace_back();
        // Pages of a long report hold about as many items as the one before: no regrowth.
        if (m_model.pages.size() > 1)
            m_model.pages.back().items.reserve(m_model.pages[m_model.pages.size() - 2].items.size());
        m_y = 0;
        // The page header sees the first row that will be placed on this page.
        m_pageFirstRow = m_lastRow + 1;
        // Past the last row it falls back to the last row, or to −1 when there are no rows.
        const int next = m_pageFirstRow < m_count ? m_pageFirstRow : m_count - 1;
        placeIfWanted(m_report.pageHeader, BandKind::PageHeader, context(next, 0, m_count));
        // The title is placed on the first page only, below the page header.
        if (m_model.pages.size() == 1)
            placeIfWanted(m_report.title, BandKind::Title, context(next, 0, m_count));
        if (withColumnHeader)
            placeIfWanted(m_report.columnHeader, BandKind::ColumnHeader, context(next, 0, m_count));
        m_bodyTop = m_y;
    }

    void closePage()
    {
        // The footer sits at the foot of the content area, however full the page is.
        m_y = m_report.page.contentHeight() - m_report.pageFooter.extent();
        placeIfWanted(m_report.pageFooter, BandKind::PageFooter, context(m_lastRow, m_pageFirstRow, m_lastRow + 1));
    }

    void placeIfWanted(const Band &band, BandKind kind, const Context &ctx)
    {
        if (!band.isEmpty() && (!band.when || band.when(ctx)))
            place(band, kind, ctx);
    }

    void place(const Band &band, BandKind kind, const Context &ctx)
    {
        Page &page = m_model.pages.back();
        // Band item rects are relative to the band; the margins and the running y move them onto
        // the paper.
        const QPointF origin(m_report.page.margins.left(), m_report.page.margins.top() + m_y);
        for (const Item &item : band.items) {
            if (item.when && !item.when(ctx))
                continue;
            PageItem out;
            out.kind = item.kind;
            out.band = kind;
            // A line's rect holds its two end points, and each is moved by the origin.
            out.rect = item.kind == Item::Kind::Line
                           ? QRectF(item.rect.topLeft() + origin, item.rect.bottomRight() + origin)
                           : item.rect.translated(origin);
            out.style = item.style;
            // An item with no font family takes the report's font.
            if (out.style.family.isEmpty())
                out.style.family = m_report.fontFamily;
            out.pen = item.pen;
            out.chart = item.chart;
            if (item.kind == Item::Kind::Text) {
                out.text = textOf(item, ctx);
                // An empty text with no borders is dropped; a bordered cell stays so its sides are
                // drawn.
                if (out.text.isEmpty() && item.style.sides == NoSides)
                    continue;
                // Only literal texts are checked for tokens. The index recorded is the position
                // this item is about to take on the page.
                if (item.source == Item::Source::Literal && out.text.contains(QLatin1String("{page")))
                    m_tokenItems.push_back({int(m_model.pages.size()) - 1, int(page.items.size())});
            }
            page.items.push_back(std::move(out));
        }
        m_y += band.extent();
    }

    QString textOf(const Item &item, const Context &ctx) const
    {
        switch (item.source) {
        case Item::Source::Literal: return item.text;
        case Item::Source::Field: return store::formatValue(ctx.field(item.text), item.mask);
        case Item::Source::Value: return store::formatValue(ctx.value(item.text), item.mask);
        case Item::Source::Sum: return store::formatValue(ctx.sum(item.text), item.mask);
        case Item::Source::Computed: return item.compute ? item.compute(ctx) : QString();
        }
        return {};
    }

    void replacePageTokens()
    {
        const QString pages = QString::number(m_model.pages.size());
        // Example: in a 3-page report, "{page}/{pages}" on the second page becomes "2/3".
        for (const auto &[pageIndex, itemIndex] : m_tokenItems) {
            QString &text = m_model.pages[pageIndex].items[itemIndex].text;
            text.replace(QLatin1String("{pages}"), pages);
            text.replace(QLatin1String("{page}"), QString::number(pageIndex + 1));
        }
    }

    const Report &m_report;
    const RowSource &m_rows;
    const QVariantMap &m_values;
    const int m_count;
    PageModel m_model;
    qreal m_y = 0;
    qreal m_bodyTop = 0;
    qreal m_bodyBottom = 0;
    int m_pageFirstRow = 0;
    int m_lastRow = -1;
    std::vector<std::pair<int, int>> m_tokenItems;
};

PageModel buildPages(const Report &report, const RowSource &rows, const QVariantMap &values)
{
    // Each call uses a new builder, since run() moves the model out.
    return PageBuilder(report, rows, values).run();
}

PageModel buildPages(const Report &report, const QVariantMap &values)
{
    return buildPages(report, NoRows(), values);
}

} // namespace print
