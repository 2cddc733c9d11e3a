/*
 * Reads back what the program wrote by running command-line tools and parsing their standard
 * output. unzip pulls single members out of a workbook, and readSheet parses them into a Sheet;
 * pdftotext and pdfinfo give a PDF's page texts and facts. Every tool run goes through runTool, so
 * a missing tool, a failure or a timeout gives empty output. That empty output becomes an empty
 * page list, an empty map or a Sheet that is not valid. RecordedWorkbooks and fillToPages set up
 * the program's side before it writes.
 */
#pragma once
// Reading back what the program wrote: the sheet of a workbook (through
// unzip) and the text and page facts of a PDF (through pdftotext and
// pdfinfo).

#include "platform/db/Database.h"
#include "platform/desktop/Desktop.h"
#include "platform/report/Report.h"
#include "platform/workbook/Workbook.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace output {

// While it lives, new workbooks go to the folder and the desktop's opener is
// recorded instead of started, answering as told.
struct RecordedWorkbooks {
    // Stopping before starting gives a fresh recording even if one was still running, and clearing
    // the requests leaves only the opens made while this object lives.
    explicit RecordedWorkbooks(const QString &folder)
    {
        workbook::setOutputFolder(folder);
        desktop::testing::stopRecording();
        desktop::testing::startRecording();
        desktop::testing::requests().clear();
        desktop::testing::setAnswer(true);
    }
    // Puts back an empty output folder and a true answer and stops recording, so a test that
    // changed the answer does not pass it on.
    ~RecordedWorkbooks()
    {
        workbook::setOutputFolder(QString());
        desktop::testing::stopRecording();
        desktop::testing::setAnswer(true);
    }
};

// Standard output of a tool; empty when it failed.
inline QByteArray runTool(const QString &program, const QStringList &arguments)
{
    // Output is read only once the tool has finished. A tool that cannot start, runs past two
    // minutes, crashes or exits non-zero yields an empty array, so callers cannot tell a failure
    // from empty output.
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The member's bytes as unzip -p writes them to standard output; empty on any failure of unzip.
inline QByteArray zipMember(const QString &zip, const QString &member)
{
    return runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
}

// One page of text per element, in the physical layout.
inline QStringList pdfPages(const QString &pdf)
{
    // With "-" pdftotext writes to standard output, ending each page with a form feed.
    QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    QStringList pages = text.split(QLatin1Char('\f'));
    // "a\fb\f" splits into "a", "b" and ""; the empty last piece is dropped, leaving two pages. A
    // failed run splits into one empty piece and so leaves none.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The text of one page of a PDF, in the physical layout.
inline QString pdfPage(const QString &pdf, int page)
{
    // -f and -l are the first and last page to convert, both n, so only page n comes out;
    // pdftotext counts pages from 1.
    const QString n = QString::number(page);
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), n,
                                                                   QStringLiteral("-l"), n, pdf, QStringLiteral("-")}));
}

// Makes a report run to the given number of pages, one blank row a page:
// the detail section takes a whole page's room and its fields' columns hold
// nothing, so the page header and footer print as designed.
inline void fillToPages(report::Report &r, int pages)
{
    // The report must have a detail section, as it is used without a check.
    report::Section *detail = r.section(report::kDetail);
    const report::Pagination p = report::paginate(r, report::jobOrientation(r));
    // For example, a page height of 1100, margins of 50 and 50, a page header of 100, a page
    // footer of 50 and no report header leave 850; negative heights count as 0.
    int room = int(p.pageHeight) - r.topMargin - r.bottomMargin;
    for (const QString &name : {report::kPageHeader, report::kPageFooter, report::kReportHeader})
        if (const report::Section *s = r.section(name))
            room -= std::max(0, s->height());
    // One less than the room (849 in the example), so one detail row fits a page and a second does
    // not.
    detail->setHeight(room - 1);
    // The field controls' texts name the data source's columns, so every field finds its column.
    QStringList columns;
    for (const report::Control &c : detail->controls())
        if (c.kind == report::Control::Kind::Field)
            columns << c.text;
    // The recordset has pages rows, each holding columns.size() empty QVariants, so every field
    // prints nothing.
    r.setDataSource(std::make_shared<report::RecordsetSource>(
        db::Recordset(columns, QVector<QVariantList>(pages, QVariantList(columns.size())))));
}

// Each "Key: value" line becomes an entry with both sides trimmed, so "Pages:    3" gives Pages →
// 3. Only the first colon splits, so values may hold colons. Lines without a colon, or starting
// with one, are skipped, and a key seen twice keeps its last value.
inline QMap<QString, QString> pdfInfo(const QString &pdf)
{
    QMap<QString, QString> info;
    const QString text = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            info.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return info;
}

// The first worksheet of a workbook as a reader sees it.
struct Sheet {
    struct Cell {
        QString type; // "" (number), "inlineStr", "s", …
        QString value;
        // An index into styles; 0 when the cell has no s attribute, since an empty attribute
        // converts to 0.
        int style = 0;
    };
    struct Style {
        QString font;
        bool bold = false;
        bool thinBorders = false; // thin on all four sides
        bool anyBorder = false;
        QString numberFormat; // "General", "0.00", …
    };
    // The first sheet's name from workbook.xml; empty when that could not be read, which is what
    // valid() tests.
    QString name;
    QString dimension;
    QMap<QString, Cell> cells; // by reference, "A1"
    QMap<int, double> widths;  // by column, 1-based
    QString header;
    QString footer;
    // One entry per xf of cellXfs in document order, so a cell's style number indexes it.
    QList<Style> styles;

    bool valid() const { return !name.isEmpty(); }
    // A reference with no cell reads as a default Cell and so gets style 0.
    const Style &styleOf(const QString &ref) const { return styles.at(cells.value(ref).style); }
    // A number cell shown in the format "0.00".
    bool isAmount(const QString &ref) const
    {
        // An empty type is SpreadsheetML's default, a number. A style index past the list gives a
        // default Style, whose empty format fails the test.
        const Cell c = cells.value(ref);
        return cells.contains(ref) && c.type.isEmpty() && !c.value.isEmpty()
            && styles.value(c.style).numberFormat == QLatin1String("0.00");
    }
};

// Column 28: (27 % 26) gives B, then c becomes 1 and (0 % 26) gives A, making cellRef(3, 28)
// "AB3". Column 26 gives Z and 27 gives AA. A column of 0 or less leaves only the row number.
inline QString cellRef(int row, int column) // 1-based
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

inline Sheet readSheet(const QString &xlsx)
{
    Sheet sheet;
    {
        QXmlStreamReader x(zipMember(xlsx, QStringLiteral("xl/workbook.xml")));
        // Stops at the first sheet element, so later sheets are never named.
        while (!x.atEnd() && sheet.name.isEmpty()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                sheet.name = x.attributes().value(QLatin1String("name")).toString();
        }
    }
    {
        QXmlStreamReader x(zipMember(xlsx, QStringLiteral("xl/styles.xml")));
        QList<QPair<QString, bool>> fonts;
        QList<QPair<bool, bool>> borders; // thin all, any
        // The built-in number formats a writer refers to by number alone.
        QMap<int, QString> numberFormats = {{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                                            {2, QStringLiteral("0.00")},     {3, QStringLiteral("#,##0")},
                                            {4, QStringLiteral("#,##0.00")}};
        // The container last opened. xf appears under both cellStyleXfs and cellXfs, and this
        // keeps the former's entries out of styles so its indexes match the cells' s attribute.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const auto n = x.name();
            if (n == QLatin1String("fonts") || n == QLatin1String("borders") || n == QLatin1String("cellXfs")
                || n == QLatin1String("cellStyleXfs") || n == QLatin1String("numFmts")) {
                section = n.toString();
            } else if (section == QLatin1String("numFmts") && n == QLatin1String("numFmt")) {
                // A custom format is added, or replaces an earlier one with the same id.
                numberFormats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                     x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (section == QLatin1String("fonts") && n == QLatin1String("font")) {
                // Fonts and borders are kept in order of appearance, as fontId and borderId count
                // them. styles.xml lists them before cellXfs, so they are complete when xf
                // elements are resolved.
                fonts.append({QString(), false});
            } else if (section == QLatin1String("fonts") && n == QLatin1String("b")) {
                fonts.last().second = true;
            } else if (section == QLatin1String("fonts") && n == QLatin1String("name")) {
                fonts.last().first = x.attributes().value(QLatin1String("val")).toString();
            } else if (section == QLatin1String("borders") && n == QLatin1String("border")) {
                // A border starts as all thin and none set; each side can only clear the first
                // flag or set the second.
                borders.append({true, false});
            } else if (section == QLatin1String("borders")
                       && (n == QLatin1String("left") || n == QLatin1String("right") || n == QLatin1String("top")
                           || n == QLatin1String("bottom"))) {
                // With left, right and top thin and bottom without a style, thinBorders ends false
                // and anyBorder true.
                const QString style = x.attributes().value(QLatin1String("style")).toString();
                if (style != QLatin1String("thin"))
                    borders.last().first = false;
                if (!style.isEmpty())
                    borders.last().second = true;
            } else if (section == QLatin1String("cellXfs") && n == QLatin1String("xf")) {
                Sheet::Style s;
                // An unknown id gives a default pair: no font name, not bold.
                const auto f = fonts.value(x.attributes().value(QLatin1String("fontId")).toInt());
                s.font = f.first;
                s.bold = f.second;
                const auto b = borders.value(x.attributes().value(QLatin1String("borderId")).toInt());
                s.thinBorders = b.first;
                s.anyBorder = b.second;
                // An id neither built in nor listed gives an empty format.
                s.numberFormat = numberFormats.value(x.attributes().value(QLatin1String("numFmtId")).toInt());
                sheet.styles.append(s);
            }
        }
    }
    QXmlStreamReader x(zipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Holds the reference of the last c element, so the v or t read next lands on that cell.
    QString ref;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == QLatin1String("dimension")) {
            sheet.dimension = a.value(QLatin1String("ref")).toString();
        } else if (n == QLatin1String("col")) {
            // For min 2, max 4 and width 12, columns 2, 3 and 4 each get 12.
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                sheet.widths[c] = a.value(QLatin1String("width")).toDouble();
        } else if (n == QLatin1String("c")) {
            ref = a.value(QLatin1String("r")).toString();
            Sheet::Cell cell;
            cell.type = a.value(QLatin1String("t")).toString();
            cell.style = a.value(QLatin1String("s")).toInt();
            sheet.cells.insert(ref, cell);
        } else if (n == QLatin1String("v") || n == QLatin1String("t")) {
            // v holds a number or a shared-string index, and t holds an inline string's text.
            sheet.cells[ref].value = x.readElementText();
        } else if (n == QLatin1String("oddHeader")) {
            // The header and footer are kept as raw text, formatting codes included.
            sheet.header = x.readElementText();
        } else if (n == QLatin1String("oddFooter")) {
            sheet.footer = x.readElementText();
        }
    }
    return sheet;
}

} // namespace output
