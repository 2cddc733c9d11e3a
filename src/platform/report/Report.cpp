/*
 * Holds the report model (sections of controls plus a data source), splits rows into pages and
 * paints them on a paged device. paginate derives the A4 page size in twips for an orientation and
 * counts rows per page from the band heights; render checks problem, paginates, then a Painter
 * draws page by page: report header, page header, detail rows, report footer, page footer. The
 * Painter identifies controls by a flat index, sections in order and controls in order within
 * each, shared by its metrics, columns, shift and widen lists. The default orientation is one
 * file-level value read when a job starts.
 */
#include "platform/report/Report.h"

#include "platform/db/Cents.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPageSize>
#include <QRegularExpression>

#include <cmath>

namespace report {

namespace {

// One value for the whole program, read by jobOrientation for reports that set no orientation of
// their own.
QPageLayout::Orientation g_defaultOrientation = QPageLayout::Portrait;

// 1440 twips per inch over 25.4 mm per inch, about 56.69 twips per millimetre; A4's 210 mm width
// comes to about 11906 twips.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

// A missing band and a negative height both count as 0, so pagination never adds space by
// subtracting a negative height.
int sectionHeight(const Report &r, const QString &name)
{
    const Section *s = r.section(name);
    return s ? std::max(0, s->height()) : 0;
}

Control &append(std::deque<Control> &controls, Control c)
{
    controls.push_back(std::move(c));
    return controls.back();
}

} // namespace

QFont defaultFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(9);
    return f;
}

// ---------------------------------------------------------------- model

Control &Section::addLabel(const QString &name, const QString &caption, int left, int top, int width, int height,
                           Align align)
{
    Control c;
    c.kind = Control::Kind::Label;
    c.name = name;
    c.text = caption;
    c.left = left, c.top = top, c.width = width, c.height = height;
    c.align = align;
    return append(m_controls, std::move(c));
}

Control &Section::addField(const QString &name, const QString &column, int left, int top, int width, int height,
                           Align align, const QString &format)
{
    // Built through addLabel to share the placement setup; the column name stays in text, which
    // problem and the Painter look up in the data source.
    Control &c = addLabel(name, column, left, top, width, height, align);
    c.kind = Control::Kind::Field;
    c.format = format;
    return c;
}

Control &Section::addLine(const QString &name, int left, int top, int width, int height)
{
    Control &c = addLabel(name, QString(), left, top, width, height);
    c.kind = Control::Kind::Line;
    return c;
}

// Linear search; when names repeat, the first control added wins.
Control *Section::control(const QString &name)
{
    for (Control &c : m_controls)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Section &Report::addSection(const QString &name, int height)
{
    m_sections.emplace_back(name, height);
    return m_sections.back();
}

// When names repeat, the first section wins, so paginate and drawAll use only the first section of
// each band name.
Section *Report::section(const QString &name)
{
    for (Section &s : m_sections)
        if (s.name().compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// The cast only lets the const overload share the lookup; nothing is modified.
const Section *Report::section(const QString &name) const { return const_cast<Report *>(this)->section(name); }

RecordsetSource::RecordsetSource(db::Recordset &&rows) : m_rows(std::make_unique<db::Recordset>(std::move(rows))) {}
RecordsetSource::~RecordsetSource() = default;
int RecordsetSource::rowCount() const { return m_rows->RecordCount(); }
int RecordsetSource::columnIndex(const QString &name) const { return m_rows->columnIndex(name); }
// No range check: row must be below rowCount and column an index from columnIndex.
QVariant RecordsetSource::value(int row, int column) const { return m_rows->rows()[row].value(column); }

void setDefaultOrientation(QPageLayout::Orientation o) { g_defaultOrientation = o; }
QPageLayout::Orientation defaultOrientation() { return g_defaultOrientation; }

QPageLayout::Orientation jobOrientation(const Report &report)
{
    return report.orientation.value_or(g_defaultOrientation);
}

// ---------------------------------------------------------------- paging

Pagination paginate(const Report &report, QPageLayout::Orientation orientation)
{
    Pagination p;
    const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const QSizeF portrait(mm.width() * kTwipsPerMm, mm.height() * kTwipsPerMm);
    // Landscape swaps the portrait sides; e.g. portrait A4 is about 11906 by 16838 twips.
    p.pageWidth = orientation == QPageLayout::Landscape ? portrait.height() : portrait.width();
    p.pageHeight = orientation == QPageLayout::Landscape ? portrait.width() : portrait.height();

    const DataSource *src = report.dataSource();
    p.rows = src ? src->rowCount() : 0;
    const int detail = sectionHeight(report, kDetail);
    const double room = p.pageHeight - report.topMargin - report.bottomMargin - sectionHeight(report, kPageHeader)
        - sectionHeight(report, kPageFooter);
    // Only the first page also carries the report header. Example: default margins, page header
    // and footer 500 each, report header 1000: room = 16838 − 2880 − 1000 = 12958, firstRoom =
    // 11958.
    const double firstRoom = room - sectionHeight(report, kReportHeader);
    // A row taller than the page still gets a page of its own; rows of no
    // height all fit.
    auto fit = [&](double space) {
        // Without detail height every row fits on one page; at least 1 also keeps rowsPerPage
        // nonzero as the divisor below.
        if (detail <= 0)
            return std::max(p.rows, 1);
        return std::max(1, int(std::floor(space / detail)));
    };
    p.firstPageRows = fit(firstRoom);
    // Continuing the example with detail 300: firstPageRows = floor(11958/300) = 39, rowsPerPage =
    // floor(12958/300) = 43.
    p.rowsPerPage = fit(room);

    int rest = std::max(0, p.rows - p.firstPageRows);
    // Ceiling division of the rows after the first page: 100 rows leave rest 61, so pages = 1 +
    // (61 + 42) / 43 = 3.
    p.pages = 1 + (rest + p.rowsPerPage - 1) / p.rowsPerPage;
    // The report footer follows the last row when it fits there.
    const int lastRows = rest == 0 ? p.rows : rest - (p.pages - 2) * p.rowsPerPage;
    const double lastRoom = (p.pages == 1 ? firstRoom : room) - double(lastRows) * std::max(detail, 0);
    const int footer = sectionHeight(report, kReportFooter);
    // The half-twip allowance keeps a footer that fits exactly, up to rounding of the fractional
    // page height, on the last page instead of adding one.
    if (footer > 0 && footer > lastRoom + 0.5)
        ++p.pages;
    return p;
}

// ---------------------------------------------------------------- texts

QString formatValue(const QVariant &value, const QString &format)
{
    // Invalid and null values both print as empty text.
    if (!value.isValid() || value.isNull())
        return QString();
    // Matches "0", "0.0", "0.00" and so on; capture 2 is the run of zeros after the point, so its
    // length is the number of decimals. Any other format falls through to plain text.
    static const QRegularExpression fixed(QStringLiteral("^0(\\.(0+))?$"));
    const QRegularExpressionMatch m = fixed.match(format);
    if (m.hasMatch()) {
        bool ok = false;
        // Strings are trimmed and parsed with the C locale (point as separator), so " 12.5 "
        // formats as a number; a string that does not parse falls through and prints as stored.
        const double d = value.metaType().id() == QMetaType::QString
            ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
            : (ok = value.canConvert<double>(), value.toDouble());
        if (ok) {
            const int decimals = int(m.capturedLength(2));
            // Amounts round to cents as everywhere else (1.005 gives 1.01).
            if (decimals == 2)
                return db::FormatCents(d);
            const QString s = QString::number(d, 'f', decimals);
            const QString zero = QString::number(0.0, 'f', decimals);
            // e.g. −0.001 with "0.0" gives "-0.0", returned as "0.0".
            return s == QLatin1Char('-') + zero ? zero : s; // never "-0.00"
        }
    }
    QString t = value.toString();
    // CRLF is replaced first so it becomes one space, not two; the text is drawn on a single line.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t;
}

QString clipText(const QString &text, const QFontMetricsF &metrics, double width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Binary search for the longest prefix whose advance fits: mid rounds up so lo always moves
    // and the loop ends with lo == hi, the prefix length; it relies on the advance growing with
    // the prefix.
    int lo = 0, hi = text.size();
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Never cut a surrogate pair in two.
    if (lo > 0 && text[lo - 1].isHighSurrogate())
        --lo;
    return text.left(lo);
}

// Checks the data source first, then returns the first field, in section and control order, whose
// column is missing; labels and lines are not checked.
QString problem(const Report &report)
{
    const DataSource *src = report.dataSource();
    if (!src)
        return QStringLiteral("报表“%1”没有数据源。").arg(report.name());
    for (const Section &s : report.sections())
        for (const Control &c : s.controls())
            if (c.kind == Control::Kind::Field && src->columnIndex(c.text) < 0)
                return QStringLiteral("报表“%1”的字段“%2”在数据源中找不到列“%3”。").arg(report.name(), c.name, c.text);
    return QString();
}

// ---------------------------------------------------------------- drawing

namespace {

class Painter {
public:
    // m_today is taken once, so every page of a job shows the same date even across midnight.
    Painter(const Report &report, QPagedPaintDevice *device, const Pagination &pages)
        : m_report(report), m_device(device), m_pages(pages), m_today(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
    {
        // Device units per twip: a 1200 dpi PDF gives 1200 / 1440 ≈ 0.833, so a control 1440 twips
        // wide spans 1200 units.
        m_sx = device->logicalDpiX() / 1440.0;
        m_sy = device->logicalDpiY() / 1440.0;
        const DataSource *src = report.dataSource();
        for (const Section &s : report.sections())
            for (const Control &c : s.controls()) {
                m_metrics.append(QFontMetricsF(c.font, device));
                // -1 marks a control with no column: labels, lines, and every control when there
                // is no source.
                m_columns.append(c.kind == Control::Kind::Field && src ? src->columnIndex(c.text) : -1);
            }
        // Needs m_metrics filled above and the page count from pagination.
        widenPageNumbers();
    }

    bool begin(QString *error)
    {
        if (!m_painter.begin(m_device)) {
            if (error)
                *error = QStringLiteral("不能开始打印报表“%1”。").arg(m_report.name());
            return false;
        }
        QPen pen(Qt::black);
        // 15 twips is about 0.26 mm whatever the device resolution.
        pen.setWidthF(15 * m_sx);
        m_painter.setPen(pen);
        return true;
    }

    void drawAll()
    {
        const Section *detail = m_report.section(kDetail);
        const Section *pageHeader = m_report.section(kPageHeader);
        const Section *pageFooter = m_report.section(kPageFooter);
        const Section *reportHeader = m_report.section(kReportHeader);
        const Section *reportFooter = m_report.section(kReportFooter);
        const int detailHeight = detail ? std::max(0, detail->height()) : 0;
        int row = 0;
        for (int page = 1; page <= m_pages.pages; ++page) {
            // Each page after the first starts a new device page; the first page is already open
            // after begin.
            if (page > 1)
                m_device->newPage();
            double y = m_report.topMargin;
            if (page == 1)
                y = draw(reportHeader, y, page, -1);
            y = draw(pageHeader, y, page, -1);
            // Clamped to the rows left, so a page added only for the report footer takes none.
            const int take = std::min(page == 1 ? m_pages.firstPageRows : m_pages.rowsPerPage, m_pages.rows - row);
            for (int i = 0; i < take; ++i, ++row)
                y = detail ? draw(detail, y, page, row) : y + detailHeight;
            // The report footer goes right after the last row drawn; on a page added for it, right
            // below the page header.
            if (page == m_pages.pages)
                draw(reportFooter, y, page, -1);
            // The page footer is anchored to the bottom margin, not to where the rows end.
            if (pageFooter)
                draw(pageFooter, m_pages.pageHeight - m_report.bottomMargin - std::max(0, pageFooter->height()), page,
                     -1);
        }
        // Ending the painter finishes the job on the device; render returns true without checking
        // the result.
        m_painter.end();
    }

private:
    // A label showing a page number ("%p", "%P") is as wide as the report's
    // largest number needs, on every page alike: where its box is narrower
    // it widens, and the controls to its right on its line move right by as
    // much (the footer's "页" after the count, "第 … 页" after that).
    void widenPageNumbers()
    {
        m_shift.fill(0.0, m_metrics.size());
        m_widen.fill(0.0, m_metrics.size());
        // Each page-number label is measured with %p and %P both replaced by the page count and %d
        // by today, the widest text it can show in this job.
        const QString largest = QString::number(m_pages.pages);
        int base = 0;
        for (const Section &s : m_report.sections()) {
            const std::deque<Control> &controls = s.controls();
            for (size_t i = 0; i < controls.size(); ++i) {
                const Control &c = controls[i];
                if (c.kind != Control::Kind::Label
                    || !(c.text.contains(QLatin1String("%p")) || c.text.contains(QLatin1String("%P"))))
                    continue;
                QString text = c.text;
                text.replace(QLatin1String("%d"), m_today);
                text.replace(QLatin1String("%p"), largest);
                text.replace(QLatin1String("%P"), largest);
                // A little room on either side keeps the number off its
                // neighbours.
                constexpr double padding = 45;
                // Metrics are in device units, so dividing by m_sx gives twips: text 600 twips
                // wide in a 500-twip box gives extra = 600 + 90 − 500 = 190.
                const double extra = m_metrics[base + int(i)].horizontalAdvance(text) / m_sx + 2 * padding - c.width;
                if (extra <= 0)
                    continue;
                m_widen[base + int(i)] += extra;
                for (size_t j = 0; j < controls.size(); ++j) {
                    const Control &o = controls[j];
                    // Moves controls that start at or beyond the label's right edge and overlap
                    // its rows; lines stay put, and shifts add up when several labels widen on one
                    // line.
                    if (j != i && o.kind != Control::Kind::Line && o.left >= c.left + c.width
                        && o.top < c.top + c.height && c.top < o.top + o.height)
                        m_shift[base + int(j)] += extra;
                }
            }
            // Advances the flat index past this section, matching the order the constructor filled
            // the lists.
            base += int(controls.size());
        }
    }

    // Draws a section with its top at y (twips); returns the y below it.
    double draw(const Section *section, double y, int page, int row)
    {
        if (!section)
            return y;
        // Finds the section's first flat index by its address among the report's sections, so
        // section must come from this report.
        int index = 0;
        for (const Section &s : m_report.sections()) {
            if (&s == section)
                break;
            index += int(s.controls().size());
        }
        for (const Control &c : section->controls()) {
            const int k = index++;
            const double x0 = (m_report.leftMargin + c.left + m_shift[k]) * m_sx;
            const double y0 = (y + c.top) * m_sy;
            if (c.kind == Control::Kind::Line) {
                m_painter.drawLine(QPointF(x0, y0), QPointF(x0 + c.width * m_sx, y0 + c.height * m_sy));
                continue;
            }
            QString text;
            if (c.kind == Control::Kind::Field) {
                // Fields show values only in detail rows (row ≥ 0); in other bands they draw
                // nothing.
                if (row >= 0 && m_columns[k] >= 0)
                    text = formatValue(m_report.dataSource()->value(row, m_columns[k]), c.format);
            } else {
                text = c.text;
                text.replace(QLatin1String("%d"), m_today);
                text.replace(QLatin1String("%p"), QString::number(page));
                text.replace(QLatin1String("%P"), QString::number(m_pages.pages));
            }
            if (text.isEmpty())
                continue;
            // The box takes the widening, while x0 above already includes the shift.
            const QRectF box(x0, y0, (c.width + m_widen[k]) * m_sx, c.height * m_sy);
            text = clipText(text, m_metrics[k], box.width());
            if (text.isEmpty())
                continue;
            m_painter.setFont(c.font);
            // Vertical alignment is always top and text a single line, so clipText is the only
            // guard against overflow.
            const int h = c.align == Align::Right ? Qt::AlignRight : c.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
            m_painter.drawText(box, h | Qt::AlignTop | Qt::TextSingleLine, text);
        }
        // The next band starts at the section height, not below its controls, so controls reaching
        // lower overlap the next band.
        return y + std::max(0, section->height());
    }

    const Report &m_report;
    QPagedPaintDevice *m_device;
    const Pagination &m_pages;
    QPainter m_painter;
    QString m_today;
    double m_sx = 1;
    double m_sy = 1;
    QList<QFontMetricsF> m_metrics;
    QList<int> m_columns;
    // Twips each control moves right and widens (page-number labels).
    QList<double> m_shift;
    QList<double> m_widen;
};

} // namespace

bool render(const Report &report, QPagedPaintDevice *device, QString *error)
{
    const QString why = problem(report);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // Uses the same orientation as the device's layout set in Output, so page sizes agree.
    const Pagination pages = paginate(report, jobOrientation(report));
    Painter painter(report, device, pages);
    if (!painter.begin(error))
        return false;
    painter.drawAll();
    return true;
}

} // namespace report
