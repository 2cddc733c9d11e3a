/*
 * Sends a report to one of three outputs, each laid out by jobLayout as A4 with zero margins in
 * the report's job orientation. preview and writePdf call problem first and return its reason
 * without showing or creating anything; print leaves that check to render. The preview dialog
 * paints through render each time it asks for pages. writePdf renders into the opened file, closes
 * it, and deletes it when any step fails.
 */
#include "platform/report/Output.h"

#include "platform/ui/Modal.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPdfWriter>

namespace report {

namespace {

QPageLayout jobLayout(const Report &report)
{
    return QPageLayout(QPageSize(QPageSize::A4), jobOrientation(report), QMarginsF(0, 0, 0, 0));
}

void preparePrinter(const Report &report, QPrinter *printer)
{
    // Full-page mode and zero margins make painting start at the paper's corner, which render
    // requires because controls are placed from the report's own twip margins.
    printer->setFullPage(true);
    printer->setPageLayout(jobLayout(report));
    printer->setDocName(report.caption());
}

} // namespace

PreviewDialog::PreviewDialog(Report &report, QPrinter *printer, QWidget *parent)
    : QPrintPreviewDialog(printer, parent), m_report(&report)
{
    setObjectName(report.name());
    setWindowTitle(report.caption());
    // The dialog asks for pages when it opens and whenever its layout changes; each request
    // renders the whole report onto the printer it passes.
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { report::render(*m_report, p); });
}

// printer() is a non-const member of QPrintPreviewDialog, hence the cast; only the layout is read.
QPageLayout::Orientation PreviewDialog::orientation() const { return const_cast<PreviewDialog *>(this)->printer()->pageLayout().orientation(); }

bool preview(Report &report, QWidget *parent, QString *error)
{
    const QString why = problem(report);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(report, &printer);
    ui::ModalDialog<PreviewDialog> dialog(report, &printer, parent);
    ui::runModal(dialog);
    return true;
}

bool print(const Report &report, QPrinter *printer, QString *error)
{
    preparePrinter(report, printer);
    return render(report, printer, error);
}

bool writePdf(const Report &report, const QString &path, QString *error)
{
    const QString why = problem(report);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("不能写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // The QPdfWriter lives only inside the braces, so it is destroyed, finishing its output into
    // the file, before the file is closed and its error checked.
    bool ok;
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(report.caption());
        pdf.setCreator(report.name());
        pdf.setResolution(1200);
        pdf.setPageLayout(jobLayout(report));
        ok = render(report, &pdf, error);
    }
    file.close();
    // A write error can surface only at close, so a successful render still fails here.
    if (ok && file.error() != QFileDevice::NoError) {
        ok = false;
        if (error)
            *error = QStringLiteral("不能写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString());
    }
    // A failed job leaves no partial PDF behind.
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace report
