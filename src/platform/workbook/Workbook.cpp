/*
 * Writes rows from a RowSource into a new .xlsx file through libxlsxwriter, using constant-memory
 * mode, and can then hand the file to the desktop. The file is written in a fixed order: names in
 * row 0, then each record in turn, then column widths, header and footer, then the close.
 * displayWidth and amountValue feed column widths and amount cells during the row pass. Book owns
 * the workbook until workbook_close takes it, so every early return frees it without writing.
 * writeNewWorkbook picks a free name in outputFolder(), and exportRows chains it with
 * openWorkbook.
 */
#include "platform/workbook/Workbook.h"

#include "platform/db/ForwardReader.h"
#include "platform/desktop/Desktop.h"

#include <xlsxwriter.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <vector>

namespace workbook {

namespace {

// Empty until setOutputFolder stores a folder; outputFolder reads it at each call.
QString g_outputFolder;

const QString kFontCode = QStringLiteral("&\"楷体_GB2312,常规\"");

// Code points in these ranges count as two columns in displayWidth; all others count as one.
bool isWide(uint cp)
{
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F)
        || (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F)
        || (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// The text a number shows in a cell of the general format.
QByteArray numberText(double v) { return QByteArray::number(v, 'g', 15); }

QString lxwText(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

// The workbook being written; freed (without writing) unless closed.
struct Book {
    // Set to null once workbook_close has taken ownership, so the destructor does not free it a
    // second time.
    lxw_workbook *wb = nullptr;
    ~Book()
    {
        if (wb)
            lxw_workbook_free(wb);
    }
};

} // namespace

// ---------------------------------------------------------------- sources

const QVariant &VariantRows::cell(int column) const
{
    // Returned for a column past the row's end, so a short row reads as empty cells. The row index
    // m_pos is valid only after next() has returned true.
    static const QVariant empty;
    const QVariantList &row = m_rows[m_pos];
    return column >= 0 && column < row.size() ? row[column] : empty;
}

// Only the listed numeric meta types become Number cells. Any other valid, non-null type, such as
// a bool or a date, is written as its toString() text.
CellKind VariantRows::kind(int column) const
{
    const QVariant &v = cell(column);
    if (!v.isValid() || v.isNull())
        return CellKind::Empty;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return CellKind::Number;
    default:
        return CellKind::Text;
    }
}

QByteArray VariantRows::text(int column) const { return cell(column).toString().toUtf8(); }
double VariantRows::number(int column) const { return cell(column).toDouble(); }

bool ReaderRows::next() { return m_reader.next(); }

CellKind ReaderRows::kind(int column) const
{
    if (m_reader.isNull(column))
        return CellKind::Empty;
    return m_reader.isNumber(column) ? CellKind::Number : CellKind::Text;
}

QByteArray ReaderRows::text(int column) const { return m_reader.utf8(column); }
double ReaderRows::number(int column) const { return m_reader.number(column); }

// ---------------------------------------------------------------- layout

int displayWidth(const QByteArray &utf8)
{
    // Decodes UTF-8 by its lead byte and sums 1 or 2 per code point. A stray or invalid lead byte
    // counts as one narrow character. A sequence cut short at the end still counts once, because p
    // moves past end and the loop stops.
    int width = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.constData());
    const auto *end = p + utf8.size();
    while (p < end) {
        const unsigned char c = *p;
        uint cp;
        int len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            cp = 0xFFFD;
            len = 1;
        }
        for (int i = 1; i < len && p + i < end; ++i)
            cp = (cp << 6) | (p[i] & 0x3F);
        p += len;
        width += isWide(cp) ? 2 : 1;
    }
    return width;
}

QString centreHeader(const QString &title)
{
    QString t = title;
    // In header codes, a single & starts a control code, so a literal & in the title is doubled.
    t.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&C") + kFontCode + t;
}

QString footerCodes()
{
    return QStringLiteral("&L") + kFontCode + QStringLiteral("&10制表人：") + QStringLiteral("&C") + kFontCode
        + QStringLiteral("&10制表日期：") + QStringLiteral("&R") + kFontCode + QStringLiteral("&10第&P页 共&N页");
}

QString outputFolder()
{
    return g_outputFolder.isEmpty() ? QDir::tempPath() : g_outputFolder;
}

void setOutputFolder(const QString &folder) { g_outputFolder = folder; }

// ---------------------------------------------------------------- writing

bool amountValue(const QByteArray &utf8, double *value)
{
    // Worked examples: "+12.5" gives 12.5; "1.2.3" fails, because the second point makes points
    // equal 2 and then falls to the sign test; "-" fails because it has no digit; "1-2" fails
    // because a sign is allowed only at index 0.
    const QByteArray t = utf8.trimmed();
    if (t.isEmpty())
        return false;
    // Digits with one optional sign and decimal point: a text such as "1e3",
    // "inf" or "0x10" is no amount a list shows.
    bool digits = false;
    for (qsizetype i = 0, points = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && ++points == 1)
            continue;
        else if (!((c == '-' || c == '+') && i == 0))
            return false;
    }
    if (!digits)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// On every path except a refused reservation, a failure goes through fail, which removes the file
// and sets the cause. A refused reservation removes nothing, because the existing file is not
// ours, and keeps the default Failed status.
Outcome writeWorkbook(const QString &path, const QStringList &columns, RowSource &rows, const QString &title,
                      const ColumnKinds &kinds)
{
    Outcome out;
    out.path = path;
    auto fail = [&](const QString &cause) {
        QFile::remove(path);
        out.status = Status::Failed;
        out.cause = cause;
        return out;
    };
    const QString nativePath = QDir::toNativeSeparators(path);

    // Creating the file first proves that the folder takes it and keeps the
    // name from being taken meanwhile.
    {
        QFile reserve(path);
        // NewOnly fails if the name exists, so an existing file is never overwritten. This also
        // covers a race after writeNewWorkbook's existence check.
        if (!reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            out.cause = QStringLiteral("不能创建文件“%1”：%2").arg(nativePath, reserve.errorString());
            return out;
        }
    }

    const QByteArray file = QFile::encodeName(path);
    // libxlsxwriter keeps its constant-memory temporary files in the target's folder. tmpdir must
    // outlive workbook_close, because options only points into it.
    QByteArray tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options = {};
    // In constant-memory mode libxlsxwriter flushes a row once a later row is started. Cells must
    // therefore go in ascending row order: names first, then records one by one.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    Book book;
    book.wb = workbook_new_opt(file.constData(), &options);
    if (!book.wb)
        return fail(QStringLiteral("不能建立工作簿“%1”。").arg(nativePath));
    lxw_worksheet *ws = workbook_add_worksheet(book.wb, "sheet1");
    if (!ws)
        return fail(QStringLiteral("不能在文件夹“%1”中建立工作表的临时文件。")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));

    lxw_format *head = workbook_add_format(book.wb);
    format_set_font_name(head, "黑体");
    format_set_bold(head);
    format_set_border(head, LXW_BORDER_THIN);
    lxw_format *body = workbook_add_format(book.wb);
    format_set_border(body, LXW_BORDER_THIN);
    lxw_format *amount = workbook_add_format(book.wb);
    format_set_border(amount, LXW_BORDER_THIN);
    format_set_num_format(amount, kAmountFormat);

    // A row source may have more cells than columns; only the first f are read. kinds shorter than
    // columns leaves the rest General.
    const int f = columns.size();
    std::vector<int> widths(f, 0);
    std::vector<bool> amounts(f, false);
    for (int c = 0; c < f && c < kinds.size(); ++c)
        amounts[c] = kinds[c] == ColumnKind::Amount;
    // An amount as a number cell in the format "0.00", as wide as it shows.
    auto writeAmount = [&](lxw_row_t r, int c, double v) {
        // Width is the text "%.2f" would show. For example, 83.6 shows "83.60", which is 5
        // characters and gives a column width of 7.
        widths[c] = std::max(widths[c], int(QByteArray::number(v, 'f', 2).size()));
        return worksheet_write_number(ws, r, lxw_col_t(c), v, amount);
    };
    auto writeFailed = [&](lxw_error e) {
        return fail(QStringLiteral("写入文件“%1”时出错：%2").arg(nativePath, lxwText(e)));
    };

    for (int c = 0; c < f; ++c) {
        const QByteArray name = columns[c].toUtf8();
        // The header text sets the starting width. For example, a two-character CJK name gives 4.
        widths[c] = displayWidth(name);
        if (lxw_error e = worksheet_write_string(ws, 0, lxw_col_t(c), name.constData(), head))
            return writeFailed(e);
    }

    qint64 n = 0;
    try {
        while (rows.next()) {
            // The check runs before writing, so the record after kMaxRecords (the 1048576th) stops
            // the export. In that case records reports kMaxRecords + 1.
            if (++n > kMaxRecords) {
                QFile::remove(path);
                out.status = Status::TooManyRecords;
                out.records = n;
                return out;
            }
            // Row 0 holds the names, so record n goes to sheet row n.
            const lxw_row_t r = lxw_row_t(n);
            for (int c = 0; c < f; ++c) {
                lxw_error e = LXW_NO_ERROR;
                switch (rows.kind(c)) {
                case CellKind::Empty:
                    e = worksheet_write_blank(ws, r, lxw_col_t(c), body);
                    break;
                case CellKind::Number: {
                    const double v = rows.number(c);
                    // A non-finite number in an amount column is not written as an amount. It
                    // falls through to the general path, which stores its text.
                    if (amounts[c] && std::isfinite(v)) {
                        e = writeAmount(r, c, v);
                        break;
                    }
                    const QByteArray shown = numberText(v);
                    widths[c] = std::max(widths[c], int(shown.size()));
                    // A value that is no finite number cannot stand in a
                    // number cell; it keeps its text.
                    e = std::isfinite(v) ? worksheet_write_number(ws, r, lxw_col_t(c), v, body)
                                         : worksheet_write_string(ws, r, lxw_col_t(c), shown.constData(), body);
                    break;
                }
                case CellKind::Text: {
                    const QByteArray t = rows.text(c);
                    double v = 0;
                    if (amounts[c] && amountValue(t, &v)) {
                        e = writeAmount(r, c, v);
                        break;
                    }
                    // A text in an amount column that amountValue rejects, such as "abc", stays a
                    // text cell and widens the column by its display width.
                    widths[c] = std::max(widths[c], displayWidth(t));
                    e = worksheet_write_string(ws, r, lxw_col_t(c), t.constData(), body);
                    break;
                }
                }
                if (e)
                    return writeFailed(e);
            }
        }
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    out.records = n;

    for (int c = 0; c < f; ++c) {
        // Adds 2 for padding and caps at 255. The format argument is null, so the column keeps
        // each cell's own format.
        const double width = std::min(widths[c] + 2, 255);
        if (lxw_error e = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, nullptr))
            return writeFailed(e);
    }
    if (lxw_error e = worksheet_set_header(ws, centreHeader(title).toUtf8().constData()))
        return fail(QStringLiteral("不能设置文件“%1”的页眉：%2").arg(nativePath, lxwText(e)));
    if (lxw_error e = worksheet_set_footer(ws, footerCodes().toUtf8().constData()))
        return fail(QStringLiteral("不能设置文件“%1”的页脚：%2").arg(nativePath, lxwText(e)));

    lxw_workbook *wb = book.wb;
    book.wb = nullptr; // workbook_close frees it, also on failure
    if (lxw_error e = workbook_close(wb))
        return fail(QStringLiteral("不能写入文件“%1”：%2").arg(nativePath, lxwText(e)));
    out.status = Status::Written;
    return out;
}

// The timestamp has one-second resolution. Two exports in the same second get suffixes _2, _3 and
// so on, chosen by the first free name.
Outcome writeNewWorkbook(const QStringList &columns, RowSource &rows, const QString &title,
                         const ColumnKinds &kinds)
{
    const QString folder = outputFolder();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = QDir(folder).filePath(QStringLiteral("导出_%1.xlsx").arg(stamp));
    for (int i = 2; QFileInfo::exists(path); ++i)
        path = QDir(folder).filePath(QStringLiteral("导出_%1_%2.xlsx").arg(stamp).arg(i));
    return writeWorkbook(path, columns, rows, title, kinds);
}

void openWorkbook(Outcome &outcome, std::function<void()> notOpenedLater)
{
    // Outcomes other than Written, such as Failed or TooManyRecords, pass through unchanged, so
    // callers may call this without checking first.
    if (outcome.status == Status::Written)
        outcome.status =
            desktop::openDocument(outcome.path, std::move(notOpenedLater)) ? Status::Opened : Status::NotOpened;
}

Outcome exportRows(const QStringList &columns, RowSource &rows, const QString &title,
                   const ColumnKinds &kinds)
{
    Outcome out = writeNewWorkbook(columns, rows, title, kinds);
    // No notOpenedLater callback is passed, so a later report that no program took the file is not
    // acted on here.
    openWorkbook(out);
    return out;
}

} // namespace workbook
