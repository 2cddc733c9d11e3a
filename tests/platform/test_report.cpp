/*
 * Tests the report layer: building reports from named sections and controls, splitting rows into
 * pages, formatting field values, and the three outputs of PDF file, modal preview and printer.
 * The helper simple builds one fixed layout, with optional report header and footer heights, over
 * a two-column recordset; pdfOf writes a report into the shared temporary directory. PDF results
 * are read back through output::pdfInfo for document properties and output::pdfPages for the text
 * of each page. Modal dialogs are answered by handlers queued before the call that opens them.
 * cleanup drops unused handlers and puts the process-wide default orientation back to portrait.
 */
#include "OutputFiles.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"

#include <QDate>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QtTest>

// The report layer: pages, texts, and the three outputs.
class ReportTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Page header 1000, page footer 500, detail 300, margins 500 all round.
    static report::Report simple(int rows, int reportHeader = 0, int reportFooter = 0)
    {
        // The first name becomes the preview dialog's object name and the name quoted in error
        // texts; the second becomes the PDF and window title.
        report::Report r(QStringLiteral("Drp_simple"), QStringLiteral("简单报表"));
        r.leftMargin = r.topMargin = r.rightMargin = r.bottomMargin = 500;
        // A height of 0 leaves this report header out of the page arithmetic, as the pagination
        // rows with reportHeader 0 show.
        r.addSection(QStringLiteral("Section4"), reportHeader)
            .addLabel(QStringLiteral("rh"), QStringLiteral("报表开头"), 0, 0, 3000, 300);
        r.addSection(QStringLiteral("Section2"), 1000)
            .addLabel(QStringLiteral("ph"), QStringLiteral("页眉 %d"), 0, 0, 4000, 300);
        report::Section &d = r.addSection(QStringLiteral("Section1"), 300);
        d.addField(QStringLiteral("f1"), QStringLiteral("NAME"), 0, 0, 3000, 280);
        // Right-aligned and formatted with two decimals through formatValue.
        d.addField(QStringLiteral("f2"), QStringLiteral("amount"), 3000, 0, 1500, 280, report::Align::Right,
                   QStringLiteral("0.00"));
        r.addSection(QStringLiteral("Section3"), 500)
            .addLabel(QStringLiteral("pf"), QStringLiteral("第%p页/共%P页"), 0, 0, 4000, 300);
        r.addSection(QStringLiteral("Section5"), reportFooter)
            .addLabel(QStringLiteral("rf"), QStringLiteral("报表结尾"), 0, 0, 3000, 300);
        QVector<QVariantList> data;
        for (int i = 1; i <= rows; ++i)
            data.append({QStringLiteral("行%1").arg(i), i * 1.25});
        r.setDataSource(std::make_shared<report::RecordsetSource>(
            db::Recordset({QStringLiteral("name"), QStringLiteral("amount")}, data)));
        return r;
    }

    QString pdfOf(const report::Report &r, const QString &name)
    {
        // A failure is only logged and the path is returned anyway, so callers see it through
        // their checks on the file.
        const QString path = m_dir.filePath(name);
        QString error;
        if (!report::writePdf(r, path, &error))
            qWarning() << error;
        return path;
    }

private slots:
    void cleanup()
    {
        // Without this reset, a landscape default set by one test would change the pagination of
        // the tests after it.
        report::setDefaultOrientation(QPageLayout::Portrait);
        // Drops handlers a test queued but never used, such as the one in reportsThatCannotPrint.
        ui::testing::clearModalHandlers();
    }

    void sectionsByNameWhateverTheCase()
    {
        // Sections and controls added later leave earlier references valid.
        report::Report built(QStringLiteral("Drp_built"), QString());
        // This reference is used after 40 more sections and 40 more controls are added; the reads
        // below show the label edit and the height change reached the stored objects.
        report::Section &first = built.addSection(QStringLiteral("Section2"), 100);
        report::Control &label = first.addLabel(QStringLiteral("l1"), QStringLiteral("一"), 0, 0, 10, 10);
        for (int i = 0; i < 40; ++i) {
            built.addSection(QStringLiteral("Extra%1").arg(i), i);
            first.addLine(QStringLiteral("x%1").arg(i), 0, 0, 1, 0);
        }
        label.text = QStringLiteral("二");
        first.setHeight(200);
        QCOMPARE(built.section(QStringLiteral("section2"))->height(), 200);
        QCOMPARE(built.section(QStringLiteral("section2"))->control(QStringLiteral("L1"))->text, QStringLiteral("二"));

        // simple(0) still has every section even though it has no rows.
        report::Report r = simple(0);
        QVERIFY(r.section(QStringLiteral("section1")));
        QCOMPARE(r.section(QStringLiteral("SECTION3"))->height(), 500);
        // An unknown section name gives a null pointer.
        QVERIFY(!r.section(QStringLiteral("Section6")));
        QCOMPARE(r.section(QStringLiteral("section1"))->control(QStringLiteral("F2"))->format, QStringLiteral("0.00"));
    }

    // Portrait A4 is 16837.8 twips high; landscape 11905.5.
    void pagination_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("reportHeader");
        QTest::addColumn<int>("reportFooter");
        QTest::addColumn<int>("firstPageRows");
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<int>("pages");
        // (16837.8 - 1000 - 1500) / 300 = 47.79 -> 47 rows a page.
        QTest::newRow("no rows") << 0 << false << 0 << 0 << 47 << 47 << 1;
        QTest::newRow("one page exactly") << 47 << false << 0 << 0 << 47 << 47 << 1;
        QTest::newRow("one row over") << 48 << false << 0 << 0 << 47 << 47 << 2;
        // (11905.5 - 2500) / 300 = 31.35 -> 31.
        QTest::newRow("landscape") << 100 << true << 0 << 0 << 31 << 31 << 4;
        // The 600-twip header leaves (14337.8 - 600) / 300 = 45.79 -> 45 rows on the first page,
        // so 47 rows need a second page.
        QTest::newRow("report header on the first page") << 47 << false << 600 << 0 << 45 << 47 << 2;
        // 47 rows leave 237.8 twips: too little for a report footer of 300.
        QTest::newRow("report footer on a new page") << 47 << false << 0 << 300 << 47 << 47 << 2;
        // 46 rows use 13800 of the 14337.8 twips, leaving 537.8, room enough for a footer of 100
        // on the first page.
        QTest::newRow("report footer fits") << 46 << false << 0 << 100 << 47 << 47 << 1;
    }
    void pagination()
    {
        QFETCH(int, rows);
        QFETCH(bool, landscape);
        QFETCH(int, reportHeader);
        QFETCH(int, reportFooter);
        QFETCH(int, firstPageRows);
        QFETCH(int, rowsPerPage);
        QFETCH(int, pages);
        const report::Report r = simple(rows, reportHeader, reportFooter);
        const report::Pagination p =
            report::paginate(r, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QCOMPARE(p.firstPageRows, firstPageRows);
        QCOMPARE(p.rowsPerPage, rowsPerPage);
        QCOMPARE(p.pages, pages);
    }

    void rowTallerThanThePageStillPrints()
    {
        report::Report r = simple(3);
        // 20000 twips is taller than a portrait page, yet each page still takes one row, so 3 rows
        // give 3 pages.
        r.section(QStringLiteral("Section1"))->setHeight(20000);
        const report::Pagination p = report::paginate(r, QPageLayout::Portrait);
        QCOMPARE(p.rowsPerPage, 1);
        QCOMPARE(p.pages, 3);
    }

    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << QVariant(12.345) << "0.00" << "12.35";
        QTest::newRow("integer") << QVariant(qlonglong(7)) << "0.00" << "7.00";
        // Text that reads as a number once trimmed is formatted like a number.
        QTest::newRow("amount text") << QVariant(QStringLiteral(" 3.5 ")) << "0.00" << "3.50";
        QTest::newRow("zero text") << QVariant(QStringLiteral("0")) << "0.00" << "0.00";
        // -0.001 rounds to zero and prints without a minus sign.
        QTest::newRow("negative zero") << QVariant(-0.001) << "0.00" << "0.00";
        // Two decimals round as every amount does: half a cent away from
        // zero on the amount's decimal text, not on its binary value.
        QTest::newRow("half cent up") << QVariant(1.005) << "0.00" << "1.01";
        QTest::newRow("half cent down") << QVariant(-2.675) << "0.00" << "-2.68";
        QTest::newRow("half cent text") << QVariant(QStringLiteral("1.005")) << "0.00" << "1.01";
        QTest::newRow("negative") << QVariant(-2.5) << "0.0" << "-2.5";
        // Text that does not read as a number passes through unchanged.
        QTest::newRow("other text") << QVariant(QStringLiteral("12元")) << "0.00" << "12元";
        QTest::newRow("null") << QVariant() << "0.00" << "";
        QTest::newRow("no format") << QVariant(1.5) << "" << "1.5";
        // With no format, CRLF and LF line breaks alike each become one space.
        QTest::newRow("line breaks") << QVariant(QStringLiteral("a\r\nb\nc")) << "" << "a b c";
    }
    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(report::formatValue(value, format), text);
    }

    void pdfPagesAndTexts()
    {
        // With the 600 header, page one holds 45 rows; the other 3 rows and the 100 footer fit on
        // page two.
        const report::Report r = simple(48, 600, 100);
        const QString pdf = pdfOf(r, QStringLiteral("simple.pdf"));
        QCOMPARE(output::pdfInfo(pdf).value(QStringLiteral("Pages")), QStringLiteral("2"));
        QCOMPARE(output::pdfInfo(pdf).value(QStringLiteral("Title")), QStringLiteral("简单报表"));
        const QStringList pages = output::pdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        // The %d label prints the current date in this form.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY(pages[0].contains(QStringLiteral("报表开头")));
        QVERIFY(!pages[1].contains(QStringLiteral("报表开头")));
        QVERIFY(!pages[0].contains(QStringLiteral("报表结尾")));
        QVERIFY(pages[1].contains(QStringLiteral("报表结尾")));
        for (int p = 0; p < 2; ++p) {
            QVERIFY(pages[p].contains(QStringLiteral("页眉 ") + today));
            QVERIFY(pages[p].contains(QStringLiteral("第%1页/共2页").arg(p + 1)));
        }
        // Row 45 is the last on page one, two rows short of 47 because of the report header.
        QVERIFY(pages[0].contains(QStringLiteral("行45")));
        QVERIFY(!pages[0].contains(QStringLiteral("行46")));
        QVERIFY(pages[1].contains(QStringLiteral("行46")));
        QVERIFY(pages[1].contains(QStringLiteral("60.00"))); // 48 * 1.25
    }

    void textsAreClippedToTheirBox()
    {
        report::Report r = simple(1);
        // A name field 500 twips wide cannot hold 26 letters, so only the start of the name is
        // drawn.
        r.section(QStringLiteral("Section1"))->control(QStringLiteral("f1"))->width = 500;
        r.setDataSource(std::make_shared<report::RecordsetSource>(db::Recordset(
            {QStringLiteral("name"), QStringLiteral("amount")}, {{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 1}})));
        const QString text = output::pdfPages(pdfOf(r, QStringLiteral("clip.pdf"))).value(0);
        QVERIFY2(text.contains(QStringLiteral("ABC")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("XYZ")));

        const QFontMetricsF m(report::defaultFont());
        // A width just over the first two characters keeps exactly those two; the next line shows
        // that a width of zero keeps nothing.
        const QString cut = report::clipText(QStringLiteral("收支存明细"), m, m.horizontalAdvance(QStringLiteral("收支")) + 0.1);
        QCOMPARE(cut, QStringLiteral("收支"));
        QCOMPARE(report::clipText(QStringLiteral("ab"), m, 0), QString());
    }

    void previewIsModalWithItsReport()
    {
        report::Report r = simple(40);
        // Set after the report is built: the default in force when preview starts is the one that
        // applies.
        report::setDefaultOrientation(QPageLayout::Landscape);
        QString name, title;
        report::Report *seen = nullptr;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        int previewPages = 0;
        // Runs when preview opens its modal dialog, instead of waiting for the user, and records
        // what the dialog shows for the checks made after preview returns.
        ui::testing::queueModalHandler([&](QDialog *d) {
            name = d->objectName();
            title = d->windowTitle();
            auto *preview = qobject_cast<report::PreviewDialog *>(d);
            QVERIFY(preview);
            seen = preview->report();
            orientation = preview->orientation();
            // The preview has drawn the report's pages: 40 rows at 31 a
            // landscape page.
            auto *pages = d->findChild<QPrintPreviewWidget *>();
            QVERIFY(pages);
            pages->updatePreview();
            // 40 rows at 31 a landscape page give 2 pages.
            previewPages = pages->pageCount();
        });
        QString error;
        QVERIFY2(report::preview(r, nullptr, &error), qPrintable(error));
        // No handler is left pending, which proves a dialog was shown and answered.
        QCOMPARE(ui::testing::pendingModalHandlers(), 0);
        QCOMPARE(name, QStringLiteral("Drp_simple"));
        QCOMPARE(title, QStringLiteral("简单报表"));
        // The dialog refers to the caller's report object itself.
        QCOMPARE(seen, &r);
        QCOMPARE(orientation, QPageLayout::Landscape);
        QCOMPARE(previewPages, 2);

        // The next job takes the orientation in force then; a report's own
        // orientation wins.
        report::setDefaultOrientation(QPageLayout::Portrait);
        ui::testing::queueModalHandler([&](QDialog *d) { orientation = static_cast<report::PreviewDialog *>(d)->orientation(); });
        QVERIFY(report::preview(r));
        QCOMPARE(orientation, QPageLayout::Portrait);
        r.orientation = QPageLayout::Landscape;
        ui::testing::queueModalHandler([&](QDialog *d) { orientation = static_cast<report::PreviewDialog *>(d)->orientation(); });
        QVERIFY(report::preview(r));
        QCOMPARE(orientation, QPageLayout::Landscape);
    }

    void printerGetsEveryPage()
    {
        const report::Report r = simple(48);
        report::setDefaultOrientation(QPageLayout::Landscape);
        // Printing to a PDF file lets the test count the printed pages and measure their size.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath(QStringLiteral("printer.pdf"));
        printer.setOutputFileName(pdf);
        QVERIFY(report::print(r, &printer));
        // 48 rows at 31 a landscape page.
        const auto info = output::pdfInfo(pdf);
        QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("2"));
        const QStringList size = info.value(QStringLiteral("Page size")).split(QLatin1Char(' '));
        // Landscape A4 in points is about 842 by 595; the size text is split on spaces, and fields
        // 0 and 2 are read as width and height.
        QVERIFY2(size.size() >= 3 && qRound(size[0].toDouble()) == 842 && qRound(size[2].toDouble()) == 595,
                 qPrintable(info.value(QStringLiteral("Page size"))));
    }

    void reportsThatCannotPrint()
    {
        report::Report r = simple(1);
        // Points the amount field at a column that the recordset does not have.
        r.section(QStringLiteral("Section1"))->control(QStringLiteral("f2"))->text = QStringLiteral("nosuch");
        QString error;
        ui::testing::queueModalHandler([](QDialog *) {});
        QVERIFY(!report::preview(r, nullptr, &error));
        QCOMPARE(error, QStringLiteral("报表“Drp_simple”的字段“f2”在数据源中找不到列“nosuch”。"));
        // The queued handler is still pending because preview failed before it showed any dialog.
        QCOMPARE(ui::testing::pendingModalHandlers(), 1); // nothing was shown
        QVERIFY(!report::writePdf(r, m_dir.filePath(QStringLiteral("no.pdf")), &error));
        // A failed PDF write leaves no file behind.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("no.pdf"))));

        report::Report noData(QStringLiteral("Drp_none"), QString());
        QVERIFY(!report::writePdf(noData, m_dir.filePath(QStringLiteral("none.pdf")), &error));
        QCOMPARE(error, QStringLiteral("报表“Drp_none”没有数据源。"));

        // simple.pdf is made a plain file just below, so no file can be created under it, and the
        // error text must name the target path.
        const QString blocked = m_dir.filePath(QStringLiteral("simple.pdf/x.pdf"));
        QFile(m_dir.filePath(QStringLiteral("simple.pdf"))).open(QIODevice::WriteOnly);
        QVERIFY(!report::writePdf(simple(1), blocked, &error));
        QVERIFY2(error.contains(blocked), qPrintable(error));
    }
};

QTEST_MAIN(ReportTest)
#include "test_report.moc"
