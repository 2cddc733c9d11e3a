#pragma once
// Stand-in for the report designer's run time: banded tabular reports with
// named sections, controls placed in twips and a data source, shown in a
// modal print preview, sent to a printer or written as a PDF file.
//
// A page is A4 in the orientation of its job. From the top margin down it
// holds the page header (after the report header on the first page), then as
// many whole detail rows as fit above the page footer, which ends at the
// bottom margin. The report footer follows the last row, on a new page when
// it does not fit there.

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QPagedPaintDevice;

namespace db {
class Recordset;
}

namespace report {

enum class Align { Left, Center, Right };

// The font of a control unless it is given one: 宋体 9 pt.
QFont defaultFont();

struct Control {
    enum class Kind { Label, Field, Line };
    Kind kind = Kind::Label;
    QString name;
    // Twips, relative to the section's top left corner. A line runs from
    // (left, top) to (left + width, top + height).
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // A label's caption ("%d" today as yyyy-MM-dd, "%p" the page's number,
    // "%P" the number of pages) or the name of a field's column.
    QString text;
    // A field's format: "0", "0.0", "0.00", …: numbers (and texts that are
    // whole numbers) with that many decimals; other values as they are.
    QString format;
    Align align = Align::Left;
    QFont font = defaultFont();
};

class Section {
public:
    Section(const QString &name, int height) : m_name(name), m_height(height) {}
    QString name() const { return m_name; }
    int height() const { return m_height; }
    void setHeight(int twips) { m_height = twips; }

    Control &addLabel(const QString &name, const QString &caption, int left, int top, int width, int height,
                      Align align = Align::Left);
    Control &addField(const QString &name, const QString &column, int left, int top, int width, int height,
                      Align align = Align::Left, const QString &format = QString());
    Control &addLine(const QString &name, int left, int top, int width, int height);
    // By name, letter case ignored; nullptr when absent.
    Control *control(const QString &name);
    const QList<Control> &controls() const { return m_controls; }

private:
    QString m_name;
    int m_height;
    QList<Control> m_controls;
};

// The rows a report prints, addressed by row and column.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    // Column index by name, letter case ignored; -1 when absent.
    virtual int columnIndex(const QString &name) const = 0;
    virtual QVariant value(int row, int column) const = 0;
};

// A result read once; the report keeps it as the one copy of its rows.
class RecordsetSource : public DataSource {
public:
    explicit RecordsetSource(db::Recordset &&rows);
    ~RecordsetSource() override;
    int rowCount() const override;
    int columnIndex(const QString &name) const override;
    QVariant value(int row, int column) const override;

private:
    std::unique_ptr<db::Recordset> m_rows;
};

// The sections of the report designer's default names.
inline const QString kDetail = QStringLiteral("Section1");
inline const QString kPageHeader = QStringLiteral("Section2");
inline const QString kPageFooter = QStringLiteral("Section3");
inline const QString kReportHeader = QStringLiteral("Section4");
inline const QString kReportFooter = QStringLiteral("Section5");

class Report {
public:
    Report(const QString &name, const QString &caption) : m_name(name), m_caption(caption) {}

    QString name() const { return m_name; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    // Appends a section; the name is kept as given.
    Section &addSection(const QString &name, int height);
    // By name, letter case ignored; nullptr when absent.
    Section *section(const QString &name);
    const Section *section(const QString &name) const;
    const QList<Section> &sections() const { return m_sections; }

    // Margins in twips (1440 each until set).
    int leftMargin = 1440;
    int topMargin = 1440;
    int rightMargin = 1440;
    int bottomMargin = 1440;
    // Designed width in twips (informational).
    int width = 0;

    // The orientation of this report's jobs; without one, a job takes the
    // default orientation at its start.
    std::optional<QPageLayout::Orientation> orientation;

    void setDataSource(std::shared_ptr<const DataSource> source) { m_source = std::move(source); }
    const DataSource *dataSource() const { return m_source.get(); }

private:
    QString m_name;
    QString m_caption;
    QList<Section> m_sections;
    std::shared_ptr<const DataSource> m_source;
};

// How a report falls into pages in an orientation.
struct Pagination {
    double pageWidth = 0;  // twips
    double pageHeight = 0; // twips
    int rows = 0;
    int rowsPerPage = 0;   // rows of a page after the first (the first may hold fewer)
    int firstPageRows = 0;
    int pages = 1;
};
Pagination paginate(const Report &report, QPageLayout::Orientation orientation);

// The orientation of a job of the report.
QPageLayout::Orientation jobOrientation(const Report &report);
// The orientation jobs take when their report has none. Portrait at first.
void setDefaultOrientation(QPageLayout::Orientation orientation);
QPageLayout::Orientation defaultOrientation();

// The text a field shows for a value in a format.
QString formatValue(const QVariant &value, const QString &format);
// The longest start of the text that fits the width in the font's metrics.
QString clipText(const QString &text, const QFontMetricsF &metrics, double width);

// What stands in the way of printing the report (a field naming a column
// the data source lacks, no data source); empty when nothing does.
QString problem(const Report &report);

// Draws every page on the device, whose page layout must already be A4 in
// the job's orientation and whose painting starts at the paper's corner.
// False with the reason when the device cannot be painted on.
bool render(const Report &report, QPagedPaintDevice *device, QString *error = nullptr);

} // namespace report
