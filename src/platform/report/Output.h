#pragma once
// The outputs of a report: a modal print preview, a printer, a PDF file.
// Each job lays the pages out as A4 in the job's orientation.

#include "platform/report/Report.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace report {

// The preview window of a report: objectName the report's name, title its
// caption. A test's modal handler reaches the report through report().
class PreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    PreviewDialog(Report &report, QPrinter *printer, QWidget *parent = nullptr);
    Report *report() const { return m_report; }
    QPageLayout::Orientation orientation() const;

private:
    Report *m_report;
};

// Shows the report in a modal preview from which the user prints. False with
// the reason when the report cannot be printed (nothing is shown then).
bool preview(Report &report, QWidget *parent = nullptr, QString *error = nullptr);
// Prints the report on the printer (its page set to A4 in the job's
// orientation first).
bool print(const Report &report, QPrinter *printer, QString *error = nullptr);
// Writes the report to a PDF file.
bool writePdf(const Report &report, const QString &path, QString *error = nullptr);

} // namespace report
