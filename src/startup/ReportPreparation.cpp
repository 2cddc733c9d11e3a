#include "startup/ReportPreparation.h"

#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"

#include <cmath>

namespace {

// Twips per millimetre, as the page arithmetic has always used it.
constexpr double kTwipsPerMm = 56.7;
constexpr double kPageHeight = 297 * kTwipsPerMm; // 16839.9
constexpr double kMargin = 5 * kTwipsPerMm;       // 283.5

struct MissingSection {
    QString text;
};

int heightOf(report::Report &r, const QString &name)
{
    const report::Section *s = r.section(name);
    if (!s)
        throw MissingSection{QStringLiteral("下标越界：报表“%1”中没有节“%2”。").arg(r.name(), name)};
    return s->height();
}

} // namespace

bool SetDefaultPrinterOrientation(int orientation)
{
    report::setDefaultOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    return true;
}

void FitReportToPage(report::Report &report)
{
    try {
        report.bottomMargin = 284;
        const int margin = int(std::nearbyint(kMargin)); // halves to even: 284
        report.topMargin = margin;
        report.leftMargin = margin;
        report.rightMargin = margin;
        const int detail = heightOf(report, QStringLiteral("section1"));
        const int pageHeader = heightOf(report, QStringLiteral("section2"));
        const int pageFooter = heightOf(report, QStringLiteral("section3"));
        const int reportFooter = heightOf(report, QStringLiteral("section5"));
        if (detail == 0)
            throw MissingSection{QStringLiteral("除数为零：报表“%1”的明细节（section1）高度为 0。").arg(report.name())};
        const long room = std::lrint(kPageHeight - pageHeader - pageFooter - reportFooter - kMargin - kMargin);
        // Sections taller than the page leave no room at all: the rows then
        // get what the page has, with no bottom margin.
        report.bottomMargin = room < 0 ? 0 : int(room % std::abs(detail));
    } catch (const MissingSection &e) {
        ui::MsgBox(e.text, ui::Buttons::Ok, ui::Icon::Warning, ui::programName());
    }
}
