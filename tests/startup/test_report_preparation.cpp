/*
 * Checks FitReportToPage, which sets a report's margins so that a whole number of detail rows
 * fills the room left on a page, and then the printing that follows through writePdf. The helpers
 * build the inputs: sections makes bare named sections of given heights, recordListReport lays out
 * a full list, and listRows fills it with numbered rows. The margin tests fit a report and then
 * compare either the four margins or the single warning box a broken report shows. The print tests
 * also set the default printer orientation, and cleanup puts it back to portrait.
 */
#include "OutputFiles.h"
#include "TestSupport.h"

#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "startup/ReportPreparation.h"

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Preparing a report before printing: the margins that let whole rows fill
// a page, and the pages that come out of it.
class ReportPreparationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;

    // Sections are added in the order given and keep the letter case given, which lets margins
    // check that lookup ignores case.
    static report::Report sections(const QList<QPair<QString, int>> &heights)
    {
        report::Report r(QStringLiteral("Drp_test"), QStringLiteral("测试"));
        for (const auto &[name, height] : heights)
            r.addSection(name, height);
        return r;
    }

    // Top, left and right come out as 284 in every case here, even when the fit fails.
    static void checkMargins(const report::Report &r, int bottom)
    {
        QCOMPARE(r.topMargin, 284);
        QCOMPARE(r.leftMargin, 284);
        QCOMPARE(r.rightMargin, 284);
        QCOMPARE(r.bottomMargin, bottom);
    }

    // A report laid out as the record list prints: landscape, a ruled page
    // header with the title, the print date and eight headings, a ruled
    // detail row of eight fields and a footer with the page count.
    static report::Report recordListReport()
    {
        report::Report r(QStringLiteral("Drp_qx1"), QStringLiteral("收支存明细"));
        r.width = 15120;
        // The zero-height Section4 and Section5 carry nothing. Section2 is the page header,
        // Section1 the detail row and Section3 the page footer, matching the columns of the
        // margins rows.
        r.addSection(QStringLiteral("Section4"), 0);
        report::Section &head = r.addSection(QStringLiteral("Section2"), 1185);
        report::Control &title = head.addLabel(QStringLiteral("lbl_szcmx"), QStringLiteral("收支存明细"), 5100, 0, 2835, 570);
        title.font.setPointSizeF(18);
        title.font.setBold(true);
        head.addLabel(QStringLiteral("Label1"), QStringLiteral("打印日期："), 10950, 375, 945, 285);
        head.addLabel(QStringLiteral("Label2"), QStringLiteral("%d"), 11925, 375, 1440, 285);
        // Each heading becomes a label named "h" plus its text, at top 855 with height 285, using
        // the left and width given here.
        const QList<std::tuple<QString, int, int>> headings = {
            {"日期", 375, 780},     {"收/支/存/取", 1320, 1305}, {"父科目", 2835, 795},  {"子科目", 4215, 795},
            {"金额(元)", 5685, 960}, {"备注", 8850, 1230},       {"关联银行", 12525, 1140}, {"方向", 14400, 630}};
        for (const auto &[text, left, width] : headings)
            head.addLabel(QStringLiteral("h") + text, text, left, 855, width, 285);
        head.addLine(QStringLiteral("LineT"), 4230, 600, 4665, 0);
        head.addLine(QStringLiteral("LineA"), 15, 795, 15060, 0);
        head.addLine(QStringLiteral("LineB"), 15, 1180, 15060, 0);
        report::Section &detail = r.addSection(QStringLiteral("Section1"), 360);
        const QList<std::tuple<QString, int, int>> fields = {
            {"cw_date", 60, 1215},       {"inorout", 1335, 1320}, {"father_project", 2730, 1005},
            {"sub_project", 3840, 1695}, {"je", 5610, 1080},      {"bz", 6750, 5250},
            {"glyh", 12060, 2220},       {"glyh_dir", 14430, 615}};
        // Fields are named "t" plus their column. Only je is right-aligned and formatted "0.00",
        // which the print test checks as "0.00", "2.50" and "100.50".
        for (const auto &[column, left, width] : fields)
            detail.addField(QStringLiteral("t") + column, column, left, 45, width, 270,
                            column == QLatin1String("je") ? report::Align::Right : report::Align::Left,
                            column == QLatin1String("je") ? QStringLiteral("0.00") : QString());
        detail.addLine(QStringLiteral("LineR"), 15, 340, 15060, 0);
        // Vertical rules at the column boundaries, 340 tall so they meet the row's bottom rule
        // LineR.
        for (int left : {10, 1290, 2685, 3780, 5565, 6720, 12030, 14355, 15060})
            detail.addLine(QStringLiteral("V%1").arg(left), left, 0, 0, 340);
        report::Section &foot = r.addSection(QStringLiteral("Section3"), 270);
        // %P prints the page count and %p the page number; the print tests find them as "共 4 页 第 n
        // 页".
        const QList<std::pair<QString, int>> footer = {{"共", 10575}, {"%P", 10950}, {"页", 11385},
                                                       {"第", 12210}, {"%p", 12510}, {"页", 13020}};
        for (const auto &[text, left] : footer)
            foot.addLabel(QStringLiteral("f%1").arg(left), text, left, 15, 360, 255);
        r.addSection(QStringLiteral("Section5"), 0);
        return r;
    }

    static db::Recordset listRows(int n)
    {
        QVector<QVariantList> rows;
        // Row i is dated day i % 28 + 1, so i = 27 gives "2024-01-28" and i = 28 gives
        // "2024-01-01". je is "0" for row 1 and "i.5" otherwise. Each bz "备注i号" is unique, and the
        // trailing 号 keeps row 1 from matching inside row 10.
        for (int i = 1; i <= n; ++i)
            rows.append({QStringLiteral("2024-01-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                         i % 2 ? QStringLiteral("支出") : QStringLiteral("收入"), QStringLiteral("日常"),
                         QStringLiteral("伙食"), i == 1 ? QStringLiteral("0") : QStringLiteral("%1.5").arg(i),
                         QStringLiteral("备注%1号").arg(i), QString(), QString()});
        return db::Recordset({"cw_date", "inorout", "father_project", "sub_project", "je", "bz", "glyh", "glyh_dir"},
                             rows);
    }

private slots:
    void init() { m_folder = std::make_unique<TempProgramFolder>(false); }
    void cleanup()
    {
        // A print test's orientation would otherwise carry over into the next test. 1 means
        // portrait, as orientationIsPerJob shows.
        SetDefaultPrinterOrientation(1);
        m_folder.reset();
    }

    void margins_data()
    {
        QTest::addColumn<int>("pageHeader");
        QTest::addColumn<int>("pageFooter");
        QTest::addColumn<int>("reportFooter");
        QTest::addColumn<int>("detail");
        QTest::addColumn<int>("bottom");
        // 16839.9 - 1000 - 500 - 0 - 567 = 14772.9 -> 14773; 14773 mod 300 = 73.
        QTest::newRow("example") << 1000 << 500 << 0 << 300 << 73;
        // 14773 = 11 * 1343: rows fill the page exactly.
        QTest::newRow("exact fit") << 1000 << 500 << 0 << 1343 << 0;
        // 16839.9 - 1000 - 500 - 299 - 567 = 14473.9 -> 14474; 14474 mod 300 = 74.
        QTest::newRow("report footer counts") << 1000 << 500 << 299 << 300 << 74;
        // 16839.9 - 1185 - 270 - 567 = 14817.9 -> 14818; 14818 mod 360 = 58.
        QTest::newRow("record list") << 1185 << 270 << 0 << 360 << 58;
        // 16839.9 - 1520 - 255 - 567 = 14497.9 -> 14498; 14498 mod 345 = 8.
        QTest::newRow("category summary") << 1520 << 255 << 0 << 345 << 8;
        // Rows taller than the room: the room itself is left over.
        QTest::newRow("row taller than the room") << 5000 << 0 << 0 << 100000 << 11273;
    }
    void margins()
    {
        QFETCH(int, pageHeader);
        QFETCH(int, pageFooter);
        QFETCH(int, reportFooter);
        QFETCH(int, detail);
        QFETCH(int, bottom);
        // Section names are found whatever their letter case.
        report::Report r = sections({{"Section4", 0}, {"SECTION2", pageHeader}, {"section1", detail},
                                     {"Section3", pageFooter}, {"sectioN5", reportFooter}});
        FitReportToPage(r);
        // A sound report shows no box; on failure, the texts of any boxes are joined into the
        // message.
        QVERIFY2(shownMessages().isEmpty(), qPrintable(shownTexts().join('|')));
        checkMargins(r, bottom);
    }

    void brokenReportsShowTheBox_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("detail");
        QTest::addColumn<QString>("text");
        // The missing section is named in lower case whatever its spelling. With no sections at
        // all the box names section1, so the detail section is looked up before the others.
        QTest::newRow("no report footer") << QStringList{"Section1", "Section2", "Section3"} << 300
                                          << QStringLiteral("下标越界：报表“Drp_test”中没有节“section5”。");
        QTest::newRow("no detail") << QStringList{"Section2", "Section3", "Section5"} << 300
                                   << QStringLiteral("下标越界：报表“Drp_test”中没有节“section1”。");
        QTest::newRow("no sections") << QStringList{} << 300
                                     << QStringLiteral("下标越界：报表“Drp_test”中没有节“section1”。");
        // A zero-height detail section gets its own division-by-zero box rather than a remainder.
        QTest::newRow("detail of height 0") << QStringList{"Section1", "Section2", "Section3", "Section5"} << 0
                                            << QStringLiteral("除数为零：报表“Drp_test”的明细节（section1）高度为 0。");
    }
    void brokenReportsShowTheBox()
    {
        QFETCH(QStringList, names);
        QFETCH(int, detail);
        QFETCH(QString, text);
        QList<QPair<QString, int>> heights;
        for (const QString &n : names)
            heights.append({n, n == QLatin1String("Section1") ? detail : 200});
        report::Report r = sections(heights);
        // Set away from 284, so finding 284 after the failure shows the bottom margin was reset
        // before the lookup failed.
        r.bottomMargin = 1440;
        FitReportToPage(r);
        const auto shown = shownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, text);
        QCOMPARE(shown[0].icon, ui::Icon::Warning);
        QCOMPARE(shown[0].buttons, ui::Buttons::Ok);
        QCOMPARE(shown[0].title, ui::programName());
        // The margins set before the failure stay.
        checkMargins(r, 284);
    }

    void sectionsTallerThanThePageLeaveNoBottomMargin()
    {
        // 16839.9 - 17000 - 567 is below zero, so the bottom margin is 0 rather than a negative
        // remainder.
        report::Report r = sections({{"Section1", 300}, {"Section2", 17000}, {"Section3", 0}, {"Section5", 0}});
        FitReportToPage(r);
        QVERIFY(shownMessages().isEmpty());
        checkMargins(r, 0);
    }

    void orientationIsPerJob()
    {
        report::Report r = sections({});
        // The job's orientation follows the default printer's at the moment it is asked: 2 gives
        // landscape and 1 gives portrait.
        QVERIFY(SetDefaultPrinterOrientation(2));
        QCOMPARE(report::jobOrientation(r), QPageLayout::Landscape);
        QVERIFY(SetDefaultPrinterOrientation(1));
        QCOMPARE(report::jobOrientation(r), QPageLayout::Portrait);
    }

    // 100 rows at 28 a page: four landscape A4 pages, each with the title,
    // the headings, today's date and "共 4 页 第 n 页".
    void recordListPrintsWholeRowsPerPage()
    {
        report::Report r = recordListReport();
        r.setDataSource(std::make_shared<report::RecordsetSource>(listRows(100)));
        SetDefaultPrinterOrientation(2);
        FitReportToPage(r);
        // This is the same 58 as the record-list row of margins, so the landscape setting does not
        // change the fit.
        QCOMPARE(r.bottomMargin, 58);
        const QString pdf = m_folder->path(QStringLiteral("list.pdf"));
        QString error;
        QVERIFY2(report::writePdf(r, pdf, &error), qPrintable(error));

        const auto info = output::pdfInfo(pdf);
        QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("4"));
        const QStringList size = info.value(QStringLiteral("Page size")).split(' ');
        // The first and third fields are taken as width and height, so a wider-than-tall page
        // means landscape, 842 points across.
        QVERIFY2(size.size() >= 3 && size[0].toDouble() > size[2].toDouble(), qPrintable(info.value("Page size")));
        QCOMPARE(qRound(size[0].toDouble()), 842);

        const QStringList pages = output::pdfPages(pdf);
        QCOMPARE(pages.size(), 4);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        int row = 0;
        for (int p = 0; p < 4; ++p) {
            const QString &t = pages[p];
            for (const char *heading : {"收支存明细", "打印日期：", "日期", "收/支/存/取", "父科目", "子科目",
                                        "金额(元)", "备注", "关联银行", "方向"})
                QVERIFY2(t.contains(QString::fromUtf8(heading)), heading);
            QVERIFY(t.contains(today));
            QVERIFY2(QRegularExpression(QStringLiteral("共\\s*4\\s*页\\s*第\\s*%1\\s*页").arg(p + 1)).match(t).hasMatch(),
                     qPrintable(t.right(300)));
            // 28 + 28 + 28 + 16 = 100. The row count carries over from page to page.
            const int expected = p < 3 ? 28 : 16;
            for (int i = 0; i < expected; ++i) {
                ++row;
                QVERIFY2(t.contains(QStringLiteral("备注%1号").arg(row)), qPrintable(QString::number(row)));
            }
            // The next row's note is absent, so each page ends exactly where the next one begins.
            QVERIFY(!t.contains(QStringLiteral("备注%1号").arg(row + 1)));
        }
        // Amounts in the format "0.00".
        QVERIFY(pages[0].contains(QStringLiteral("0.00")));
        // Row 2's "2.5" prints as "2.50", and on the last page row 100's "100.5" prints as
        // "100.50".
        QVERIFY(pages[0].contains(QStringLiteral("2.50")));
        QVERIFY(pages[3].contains(QStringLiteral("100.50")));
    }

    void emptyListPrintsHeadings()
    {
        report::Report r = recordListReport();
        r.setDataSource(std::make_shared<report::RecordsetSource>(listRows(0)));
        SetDefaultPrinterOrientation(2);
        FitReportToPage(r);
        const QString pdf = m_folder->path(QStringLiteral("empty.pdf"));
        QVERIFY(report::writePdf(r, pdf));
        // With no rows there is still one page, carrying the headings and the footer.
        QCOMPARE(output::pdfInfo(pdf).value(QStringLiteral("Pages")), QStringLiteral("1"));
        const QStringList pages = output::pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(QStringLiteral("收支存明细")));
        QVERIFY(pages[0].contains(QStringLiteral("金额(元)")));
        QVERIFY(QRegularExpression(QStringLiteral("共\\s*1\\s*页\\s*第\\s*1\\s*页")).match(pages[0]).hasMatch());
        QVERIFY(!pages[0].contains(QStringLiteral("备注1号")));
    }
};

// Builds a main that runs every private slot. The moc include serves the Q_OBJECT class defined
// here.
QTEST_MAIN(ReportPreparationTest)
#include "test_report_preparation.moc"
