#pragma once
// Writes a one-sheet workbook (.xlsx) straight into its zip file, row after row: the sheet's
// XML is built in a byte buffer and deflated as it grows, so a sheet of any length needs
// little memory. Numbers carry a style per number format; texts are inline strings, with
// the characters XML cannot hold dropped and kept to the spreadsheet programs' 32,767
// characters. Archives past 4 GB (which would need ZIP64) are refused, not written damaged.
//
//   shell::WorkbookWriter w;
//   if (!w.open(path)) return w.error();
//   const int money = w.numberStyle("#,##0.00");
//   w.freezeTopRow(); w.setColumnWidth(0, 20);           // before the first row
//   w.beginRow(); w.addText(0, "名称", w.titleStyle()); w.endRow();
//   w.beginRow(); w.addText(0, "机油"); w.addNumber(1, 12.5, money); w.endRow();
//   w.setAutoFilter(2);                                    // the title row's first two columns
//   if (!w.finish()) return w.error();    // a failed workbook is removed

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QFile>
#include <string>
#include <string_view>
#include <vector>

typedef struct z_stream_s z_stream;

namespace shell {

class WorkbookWriter {
public:
    static constexpr int kMaxRows = 1048576;    // rows of a sheet, titles included
    static constexpr int kMaxColumns = 16384;
    static constexpr int kTextLimit = 32767;    // characters of a cell (UTF-16 units)

    // limit: the largest archive and part written (tests make it small).
    explicit WorkbookWriter(quint64 limit = 0xFFFFFFFFull);
    ~WorkbookWriter();   // an unfinished workbook is removed
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    bool open(const QString &path);
    // The style index of a number format ("0.00", "#,##0", "@"); 0 is the general style.
    int numberStyle(const QByteArray &format);
    // The style of a title cell: bold, general format.
    int titleStyle();
    // Formats a whole column (e.g. "@" for text); before the first row.
    void setColumnStyle(int column, int style);
    // A column's width in characters of the default font; before the first row.
    void setColumnWidth(int column, double characters);
    // The first row stays in view while the sheet scrolls; before the first row.
    void freezeTopRow() { if (!m_sheetDataStarted) m_freezeTopRow = true; }
    // Filter buttons on the first row's first `columns` cells, over every row written.
    void setAutoFilter(int columns) { m_filterColumns = qBound(0, columns, kMaxColumns); }

    // Rows are numbered from 1 in the order they are begun; cells of a row left to right.
    void beginRow();
    void addNumber(int column, double value, int style = 0);
    void addText(int column, std::string_view utf8, int style = 0);
    void addText(int column, QStringView text, int style = 0);
    void endRow();
    int rows() const { return m_row; }

    // Writes the rest of the workbook and closes the file. False (and error()) when
    // anything could not be written; the file is removed then.
    bool finish();
    // Stops and removes the file.
    void abandon();
    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }

private:
    struct Part {
        QByteArray name;
        quint32 crc = 0;
        quint64 packed = 0;
        quint64 size = 0;
        quint64 offset = 0;
        bool descriptor = false;
    };
    void fail(const QString &why);
    void writeRaw(const char *data, size_t size);
    void flushOut();
    void addPart(const QByteArray &name, const QByteArray &data);
    void beginStream(const QByteArray &name);
    void streamSheet(bool last);
    void endStream();
    void startSheetData();
    void cellStart(int column, int style, const char *type);

    quint64 m_limit;
    QFile m_file;
    QString m_path;
    QString m_error;
    bool m_open = false;
    std::vector<char> m_out;            // bytes for the file, written in large blocks
    quint64 m_written = 0;              // bytes of the file so far
    std::vector<Part> m_parts;
    z_stream *m_zs = nullptr;
    std::string m_xml;                  // sheet XML not yet deflated
    Part m_stream;
    struct CellStyle {
        QByteArray format;              // empty: general
        bool bold = false;
        bool operator==(const CellStyle &) const = default;
    };
    int styleOf(const CellStyle &style);
    std::vector<CellStyle> m_styles;    // style i + 1
    std::vector<std::pair<int, int>> m_columnStyles;
    std::vector<std::pair<int, double>> m_columnWidths;
    bool m_freezeTopRow = false;
    int m_filterColumns = 0;
    bool m_sheetDataStarted = false;
    int m_row = 0;
    std::vector<std::string> m_columnNames;
    std::string m_utf8;
};

} // namespace shell
