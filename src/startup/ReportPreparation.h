#pragma once
// Preparing a printed report before its preview: the orientation of the next
// print jobs and margins that let whole detail rows fill each page.

namespace report {
class Report;
}

// 1 portrait, 2 landscape: the orientation of the print jobs that follow
// (reports without an orientation of their own). The system's printer
// settings are never changed. Returns true.
bool SetDefaultPrinterOrientation(int orientation);

// Sets the report's margins: 5 mm (284 twips) on the left, top and right,
// and a bottom margin that is what remains of the height of an A4 page
// (297 mm, whatever the orientation) below the page header, page footer,
// report footer and two 5 mm margins, modulo the detail row's height. A
// missing section1, section2, section3 or section5, or a detail height of 0,
// shows the error's description (warning icon) and leaves the margins set up
// to then.
void FitReportToPage(report::Report &report);
