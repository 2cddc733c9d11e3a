#pragma once
// Stand-in for the spreadsheet program's automation: writes a formatted
// .xlsx workbook from column names and a forward source of rows, then opens
// it with the desktop's program for the type.
//
// The sheet "sheet1" holds the column names in row 1 (font 黑体, bold) and
// one row per record below; every cell from (1,1) to (n+1,f) has a thin
// border and no other cell has one; each column is as wide as its widest
// text plus 2 (a double-width character counts 2; at most 255). The page
// carries the title in the centre header and 制表人：, 制表日期： and the
// page count in the footers. Rows are written in constant-memory mode, one
// at a time: the export keeps no copy of the rows.
//
// A column the caller declares to hold amounts writes each of its cells that
// holds a number, or a text that reads as one, as a number in the format
// "0.00" (83.6 shows 83.60 and a sum over the column adds it up); its blank
// cells and other texts stay as they are.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace db {
class ForwardReader;
}

namespace workbook {

enum class CellKind { Empty, Text, Number };

// What a column holds, as the caller knows it.
enum class ColumnKind { General, Amount };
// One kind per column, in order; a column without one is General.
using ColumnKinds = QVector<ColumnKind>;

// Rows in order, one at a time.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Moves to the next row; false after the last.
    virtual bool next() = 0;
    virtual CellKind kind(int column) const = 0;
    // The text of a text cell, UTF-8.
    virtual QByteArray text(int column) const = 0;
    virtual double number(int column) const = 0;
};

// Rows held by the caller as values: invalid or null values are empty cells,
// numeric values numbers, everything else text. The rows are not copied.
class VariantRows : public RowSource {
public:
    explicit VariantRows(const QVector<QVariantList> &rows) : m_rows(rows) {}
    bool next() override { return ++m_pos < m_rows.size(); }
    CellKind kind(int column) const override;
    QByteArray text(int column) const override;
    double number(int column) const override;

private:
    const QVariant &cell(int column) const;
    const QVector<QVariantList> &m_rows;
    qsizetype m_pos = -1;
};

// Rows of an open forward-only reader, read as they are written.
class ReaderRows : public RowSource {
public:
    explicit ReaderRows(db::ForwardReader &reader) : m_reader(reader) {}
    bool next() override;
    CellKind kind(int column) const override;
    QByteArray text(int column) const override;
    double number(int column) const override;

private:
    db::ForwardReader &m_reader;
};

// The most records a sheet holds below its row of names.
constexpr qint64 kMaxRecords = 1048575;

enum class Status {
    Written,         // written, not yet handed to the desktop
    Opened,          // written and handed to the desktop's program
    NotOpened,       // written, but the desktop found no program for it
    TooManyRecords,  // more than kMaxRecords records; no file is left
    Failed,          // anything else; no file is left, cause tells why
};

struct Outcome {
    Status status = Status::Failed;
    QString path;    // the workbook written (Written, Opened, NotOpened)
    QString cause;   // the real cause of a failure, naming the file
    qint64 records = 0;
};

// Writes a new workbook in the temporary folder, named with the date and
// time, and opens it: writeNewWorkbook, then openWorkbook. The caller's
// source is read once, from its current position.
Outcome exportRows(const QStringList &columns, RowSource &rows, const QString &title,
                   const ColumnKinds &kinds = {});

// The two halves, for callers that must finish reading their rows before
// anything is shown: a new workbook in the temporary folder (Written), then
// handing a written one to the desktop (Opened or NotOpened; any other
// outcome is left as it is). The desktop may tell only afterwards that no
// program took an Opened one: notOpenedLater runs then, from the event loop
// (desktop::openDocument).
Outcome writeNewWorkbook(const QStringList &columns, RowSource &rows, const QString &title,
                         const ColumnKinds &kinds = {});
void openWorkbook(Outcome &outcome, std::function<void()> notOpenedLater = {});

// Writes the workbook to the given file (Written). A failure removes the file.
Outcome writeWorkbook(const QString &path, const QStringList &columns, RowSource &rows, const QString &title,
                      const ColumnKinds &kinds = {});

// The number format of the cells of an amount column.
inline constexpr const char *kAmountFormat = "0.00";
// The number an amount column's text stands for: the text, blanks around it
// ignored, is a finite decimal number. False for blank and other texts.
bool amountValue(const QByteArray &utf8, double *value);

// The header and footer codes of the page set-up, as written.
QString centreHeader(const QString &title);
QString footerCodes();

// Display width of a text in a column: a double-width (East Asian wide or
// full-width) character counts 2, any other 1.
int displayWidth(const QByteArray &utf8);

// The folder new workbooks go to: the user's temporary folder unless a test
// set another (empty = the user's temporary folder again).
QString outputFolder();
void setOutputFolder(const QString &folder);

} // namespace workbook
