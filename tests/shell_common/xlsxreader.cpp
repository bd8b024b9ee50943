/*
 * Reads back, through the program's own zip reader, what a workbook holds, so tests can check
 * written files independently of the writer. Each helper loads the whole file and pulls one part
 * out of it. readFirstSheet turns the cells of xl/worksheets/sheet1.xml into a grid of SheetCell
 * (text, a numeric flag and a style index), resolving shared strings from xl/sharedStrings.xml.
 * readCellFormats lists one format code per cellXfs entry, so a cell's style index picks its
 * format out of that list.
 */
#include "tests/shell_common/xlsxreader.h"
#include "shell/core/workbookzip.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace sample {

namespace {

// One part of the workbook, through the program's own zip reader.
QByteArray entry(const QString &path, const QString &name)
{
    // Any failure (file not readable, archive not opened, part absent) gives an empty array, so
    // callers treat a missing part the same as an empty one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    shell::zip::Archive archive;
    QByteArray out;
    if (!archive.open(zip) || !archive.read(name, &out))
        return {};
    return out;
}

// Letters are read as a base-26 number with A=1 and stop at the first non-letter; "AB12" gives 1,
// then 1*26+2=28, and returns 27 because the result is zero-based.
int columnIndex(const QString &ref)
{
    int col = 0;
    for (QChar c : ref) {
        if (!c.isLetter()) break;
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

// The row is whatever follows the letters, made zero-based: "AB12" gives 11. A reference with no
// digits reads as 0 and returns -1.
int rowIndex(const QString &ref)
{
    int i = 0;
    while (i < ref.size() && ref[i].isLetter()) ++i;
    return ref.mid(i).toInt() - 1;
}

// Every <t> inside one <si> is appended to the same string, so rich-text runs come back joined. An
// item's position in the list is its shared-string index. A missing part gives an empty parser and
// an empty list.
QStringList sharedStrings(const QString &path)
{
    QStringList strings;
    QXmlStreamReader xml(entry(path, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) { inSi = true; current.clear(); }
        else if (xml.isStartElement() && xml.name() == QLatin1String("t") && inSi) current += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == QLatin1String("si")) { inSi = false; strings.append(current); }
    }
    return strings;
}

} // namespace

QList<QList<SheetCell>> readFirstSheet(const QString &path)
{
    // Always the part named sheet1.xml, not the first sheet by the workbook's own list.
    const QByteArray sheet = entry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheet.isEmpty())
        return {};
    const QStringList shared = sharedStrings(path);
    QList<QList<SheetCell>> rows;
    QXmlStreamReader xml(sheet);
    int row = 0, col = 0, style = 0;
    QString type;
    // Pads with default cells up to the target position, so skipped columns and rows read back as
    // default SheetCell values rather than being absent.
    auto put = [&](const SheetCell &cell) {
        while (rows.size() <= row) rows.append(QList<SheetCell>());
        while (rows[row].size() <= col) rows[row].append(SheetCell());
        rows[row][col] = cell;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Row, column, type and style from a <c> stay in force for the <v> or inline <t> that
        // follows, until the next <c>. A missing s attribute gives style 0.
        if (xml.name() == QLatin1String("c")) {
            const QString ref = xml.attributes().value(QLatin1String("r")).toString();
            row = rowIndex(ref);
            col = columnIndex(ref);
            type = xml.attributes().value(QLatin1String("t")).toString();
            style = xml.attributes().value(QLatin1String("s")).toInt();
        } else if (xml.name() == QLatin1String("v")) {
            const QString v = xml.readElementText();
            // For type "s" the value is an index into the shared strings. An index out of range
            // yields an empty text through value().
            if (type == QLatin1String("s"))
                put({shared.value(v.toInt()), false, style});
            else
                put({v, type.isEmpty() || type == QLatin1String("n"), style});
        } else if (xml.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            put({xml.readElementText(), false, style});
        }
    }
    return rows;
}

// Keeps only each cell's text, dropping the numeric flag and the style.
QList<QStringList> readFirstSheetTexts(const QString &path)
{
    QList<QStringList> out;
    for (const auto &row : readFirstSheet(path)) {
        QStringList texts;
        for (const SheetCell &c : row) texts.append(c.text);
        out.append(texts);
    }
    return out;
}

QStringList readCellFormats(const QString &path)
{
    // numFmt definitions are collected wherever they appear. Only <xf> inside cellXfs is listed,
    // so an entry's list position matches the s index a cell carries.
    QXmlStreamReader xml(entry(path, QStringLiteral("xl/styles.xml")));
    QHash<int, QString> numFmts;
    QStringList formats;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
            numFmts.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                           xml.attributes().value(QLatin1String("formatCode")).toString());
        else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
            // Built-in ids 1 to 4 are spelled out here. Any other id, including 0, takes the code
            // from the numFmt list, or an empty string when none is defined.
            const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
            formats.append(id == 2 ? QStringLiteral("0.00") : id == 4 ? QStringLiteral("#,##0.00")
                           : id == 1 ? QStringLiteral("0") : id == 3 ? QStringLiteral("#,##0") : numFmts.value(id));
        }
    }
    return formats;
}

} // namespace sample
