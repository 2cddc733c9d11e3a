// What the statistics windows hand on: the summary by category as a workbook
// and as the printed 收支汇总表, the daily and monthly tables as workbooks,
// each from the list as it was computed.

#include "OutputFiles.h"
#include "StatisticsWindowFixture.h"
#include "platform/report/Output.h"
#include "platform/workbook/Workbook.h"

#include <QDir>
#include <QtTest>

using namespace statwin;

// Each test gets a fresh Run and its own output folder from init, and cleanup undoes both, so
// answers and handlers queued in one test cannot reach the next.
class StatisticsOutputTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Run> m_run;
    // Folder the workbooks are written to; init points workbook output here, so onlyWorkbook sees
    // only what the current test wrote.
    QString m_out;

    // Path of the single .xlsx in the output folder, or an empty string when there are none or
    // several, so a test that writes two files fails its non-empty check instead of reading
    // whichever came first.
    QString onlyWorkbook() const
    {
        const QStringList files = QDir(m_out).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        return files.size() == 1 ? QDir(m_out).filePath(files[0]) : QString();
    }

    // Texts of columns 1..columns of one row, with row and column 1-based as cellRef takes them;
    // the header checks compare the whole row at once.
    static QStringList sheetRow(const output::Sheet &s, int row, int columns)
    {
        QStringList cells;
        for (int c = 1; c <= columns; ++c)
            cells << s.cells.value(output::cellRef(row, c)).value;
        return cells;
    }

    // The value of an amount cell, which must be a number in the format
    // "0.00"; NaN otherwise.
    static double amount(const output::Sheet &s, int row, int column)
    {
        const QString ref = output::cellRef(row, column);
        // NaN fails any QCOMPARE against a number, and one NaN added into a column sum keeps the
        // total check in dailyToWorkbook from passing.
        return s.isAmount(ref) ? s.cells.value(ref).value.toDouble() : qQNaN();
    }

    // Every cell of the columns from..to in the rows below the names is a
    // number in the format "0.00" or empty text; the numbers' count.
    static int amountsOrBlanks(const output::Sheet &s, int rows, int from, int to)
    {
        int numbers = 0;
        // Row 1 holds the column names, so the scan starts at row 2; a single text cell returns
        // -1, which fails both the exact-count and the "> 0" checks.
        for (int r = 2; r <= rows; ++r) {
            for (int c = from; c <= to; ++c) {
                const QString ref = output::cellRef(r, c);
                if (s.isAmount(ref)) {
                    ++numbers;
                } else if (!s.cells.value(ref).value.trimmed().isEmpty()) {
                    // Names the offending cell and its text, since the caller only sees -1.
                    qWarning() << "not a number:" << ref << s.cells.value(ref).value;
                    return -1;
                }
            }
        }
        return numbers;
    }

private slots:
    // The desktop answer true is the normal case here; the pointer test sets it to false to reach
    // the box that says no program opened the workbook.
    void init()
    {
        m_run = std::make_unique<Run>();
        m_out = m_run->shell.folder.path(QStringLiteral("out"));
        QDir().mkpath(m_out);
        workbook::setOutputFolder(m_out);
        desktop::testing::setAnswer(true);
    }
    // Clears the output folder and the queued modal handlers before the Run is destroyed, so
    // nothing carries into the next test.
    void cleanup()
    {
        workbook::setOutputFolder(QString());
        ui::testing::clearModalHandlers();
        m_run.reset();
    }

    void summaryToWorkbook()
    {
        auto *w = m_run->open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(w, QStringLiteral("kfind"));
        // kexcel on the summary asks a question first; the queued Yes answers it, and the count
        // below shows no other box followed.
        ui::testing::queueAnswer(ui::Answer::Yes);
        press(w, QStringLiteral("kexcel"));
        QCOMPARE(shownMessages().size(), 1); // the question alone
        const QString file = onlyWorkbook();
        QVERIFY(!file.isEmpty());
        const output::Sheet s = output::readSheet(file);
        QCOMPARE(sheetRow(s, 1, 2), (QStringList{"科目", "金额"}));
        // The names keep their indentation; the amounts are numbers.
        QCOMPARE(s.cells.value(QStringLiteral("A2")).value, QStringLiteral("银行存款"));
        // The bank's own row and its 招行 row carry different totals, -1000 and -1200, so the check
        // also catches a parent row that copies its first child.
        QCOMPARE(amount(s, 2, 2), -1000.0);
        QCOMPARE(s.cells.value(QStringLiteral("A3")).value, QStringLiteral("    招行"));
        QCOMPARE(amount(s, 3, 2), -1200.0);
        QCOMPARE(sheetRow(s, 8, 2), (QStringList{"        取款", ""})); // 0.00 goes out empty
        QVERIFY(!s.isAmount(QStringLiteral("B8")));
        QCOMPARE(s.cells.value(QStringLiteral("A30")).value, QStringLiteral("        亏损"));
        QCOMPARE(amount(s, 30, 2), 10.25);
        // More than ten numbers in column B, and no stray text anywhere in rows 2..30.
        QVERIFY(amountsOrBlanks(s, 30, 2, 2) > 10);
        // The names column stays in General format, unlike the "0.00" amounts.
        QCOMPARE(s.styleOf(QStringLiteral("A2")).numberFormat, QStringLiteral("General"));
        // Row 30 is the last row of the list; an empty A31 shows nothing is written after it.
        QVERIFY(s.cells.value(QStringLiteral("A31")).value.isEmpty());
    }

    void kindsWithoutAmountsExportEmpty()
    {
        // User 3 over December 2023 has no amount in rows 2..16, so every amount cell there must
        // be empty while the kind names, such as 应付帐款 in row 10, are still written.
        CurrentUserId = QStringLiteral("3");
        CurrentUserName = QStringLiteral("赵丽");
        auto *w = m_run->open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), QDate(2023, 12, 1), QDate(2023, 12, 31));
        press(w, QStringLiteral("kfind"));
        ui::testing::queueAnswer(ui::Answer::Yes);
        press(w, QStringLiteral("kexcel"));
        const output::Sheet s = output::readSheet(onlyWorkbook());
        for (int r = 2; r <= 16; ++r)
            QVERIFY2(s.cells.value(output::cellRef(r, 2)).value.isEmpty(), qPrintable(QString::number(r)));
        QCOMPARE(s.cells.value(QStringLiteral("A10")).value, QStringLiteral("应付帐款"));
    }

    void summaryPrintsThePeriodOfItsList()
    {
        auto *w = m_run->open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(w, QStringLiteral("kfind"));
        // Pickers changed without 刷新: the paper keeps the list's period.
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), QDate(2024, 1, 1), QDate(2024, 1, 31));
        const QString pdf = m_run->shell.folder.path(QStringLiteral("out/summary.pdf"));
        QString name, caption, error;
        // Starts as Landscape so the Portrait check below passes only if the preview really
        // reports Portrait.
        QPageLayout::Orientation orientation = QPageLayout::Landscape;
        bool written = false;
        // A Landscape default proves the summary prints Portrait on its own rather than inheriting
        // the default; it is put back to Portrait right after the print.
        report::setDefaultOrientation(QPageLayout::Landscape);
        // Runs when the modal preview opens, records its name, caption and orientation, and writes
        // the PDF from its report while the dialog is still up.
        ui::testing::queueModalHandler([&](QDialog *d) {
            name = d->objectName();
            caption = d->windowTitle();
            auto *preview = qobject_cast<report::PreviewDialog *>(d);
            orientation = preview->orientation();
            written = report::writePdf(*preview->report(), pdf, &error);
        });
        press(w, QStringLiteral("kprint"));
        report::setDefaultOrientation(QPageLayout::Portrait);
        QVERIFY2(shownMessages().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(name, QStringLiteral("Drp_project"));
        QCOMPARE(caption, QStringLiteral("收支汇总表"));
        QCOMPARE(orientation, QPageLayout::Portrait);
        QCOMPARE(report::defaultOrientation(), QPageLayout::Portrait);
        QVERIFY2(written, qPrintable(error));
        const QStringList pages = output::pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QString text = pages[0];
        QVERIFY(text.contains(QStringLiteral("收支汇总表")));
        QVERIFY(text.contains(QStringLiteral("2023年11月1日")));
        QVERIFY(text.contains(QStringLiteral("2023年11月30日")));
        QVERIFY(!text.contains(QStringLiteral("2024年")));
        QVERIFY(text.contains(QStringLiteral("科目")));
        // Each text is searched from where the previous one was found, so the rows must appear in
        // this order; indexOf gives -1 for a missing text, which fails next >= at.
        int at = 0;
        for (const QString &row : {QStringLiteral("银行存款"), QStringLiteral("-1200.00"), QStringLiteral("应收帐款"),
                                   QStringLiteral("薪水"), QStringLiteral("1504.70"), QStringLiteral("投资收益"),
                                   QStringLiteral("10.25")}) {
            const int next = text.indexOf(row, at);
            QVERIFY2(next >= at, qPrintable(row));
            at = next;
        }
        // "\\s*" lets the footer match however the PDF text spaces its digits and characters.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("共\\s*1\\s*页\\s*第\\s*1\\s*页"))));
    }

    // The summary's footer holds the largest page count whole: the paper's
    // own footer on a run of 1,209 pages.
    void summaryFooterShowsFourDigitPageNumbersWhole()
    {
        auto *w = m_run->open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(w, QStringLiteral("kfind"));
        const QString pdf = m_run->shell.folder.path(QStringLiteral("out/long.pdf"));
        QString error;
        bool written = false;
        ui::testing::queueModalHandler([&](QDialog *d) {
            report::Report *r = qobject_cast<report::PreviewDialog *>(d)->report();
            // Pads the report to 1,209 pages before writing, so the footer has to fit four-digit
            // numbers.
            output::fillToPages(*r, 1209);
            written = report::writePdf(*r, pdf, &error);
        });
        press(w, QStringLiteral("kprint"));
        QVERIFY2(written, qPrintable(error));
        const QRegularExpression footer(QStringLiteral("共\\s*1209\\s*页\\s*第\\s*(\\d+)\\s*页"));
        // The first and last pages both have to show 共 1209 页 and their own number, 1 and 1209.
        for (int page : {1, 1209}) {
            const QString text = output::pdfPage(pdf, page);
            const QRegularExpressionMatch m = footer.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            QCOMPARE(m.captured(1).toInt(), page);
        }
    }

    void dailyToWorkbook()
    {
        auto *w = m_run->open<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(w, QStringLiteral("kfind"));
        // The pickers move to January 2024 after the query; the header checked at the end must
        // still give November 2023.
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), QDate(2024, 1, 1), QDate(2024, 1, 31));
        press(w, QStringLiteral("Kexcel"));
        QVERIFY2(shownMessages().isEmpty(), qPrintable(shownTexts().join('|')));
        const output::Sheet s = output::readSheet(onlyWorkbook());
        QCOMPARE(s.cells.value(QStringLiteral("A1")).value, QStringLiteral("日期"));
        QCOMPARE(s.cells.value(QStringLiteral("F1")).value, QStringLiteral("交通 银行【存款】"));
        QCOMPARE(s.cells.value(QStringLiteral("P1")).value, QStringLiteral("星期"));
        // Rows 2..5 are the days and row 6 their totals; its weekday cell P6 stays empty.
        QCOMPARE(s.cells.value(QStringLiteral("A6")).value, QStringLiteral("合计"));
        QCOMPARE(amount(s, 6, 2), 1504.70);
        QVERIFY(s.cells.value(QStringLiteral("P6")).value.isEmpty());
        // Every column between the day and its weekday holds numbers that add
        // up to the totals row; the days and weekdays stay texts.
        QCOMPARE(amountsOrBlanks(s, 6, 2, 15), 5 * 14);
        for (int c = 2; c <= 15; ++c) {
            double sum = 0;
            for (int r = 2; r <= 5; ++r)
                sum += amount(s, r, c);
            // A tolerance of half a cent absorbs rounding of the two-place amounts; the message
            // names the failing column.
            QVERIFY2(qAbs(sum - amount(s, 6, c)) < 0.005, qPrintable(s.cells.value(output::cellRef(1, c)).value));
        }
        // The date and weekday cells are written as inline strings, not numbers.
        QCOMPARE(s.cells.value(QStringLiteral("A2")).type, QStringLiteral("inlineStr"));
        QCOMPARE(s.cells.value(QStringLiteral("P2")).type, QStringLiteral("inlineStr"));
        QVERIFY(s.header.endsWith(QStringLiteral("日期：从 2023-11-01 到 2023-11-30")));
    }

    void monthlyToWorkbook()
    {
        auto *w = m_run->open<F_showpicdata>(QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"));
        setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2023, 1, 1), QDate(2023, 1, 1));
        press(w, QStringLiteral("kfind"));
        // The pickers move to 2020..2021 after the query; the header must keep the computed year
        // 2023.
        setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2020, 1, 1), QDate(2021, 1, 1));
        press(w, QStringLiteral("ToExcel"));
        QVERIFY2(shownMessages().isEmpty(), qPrintable(shownTexts().join('|')));
        const output::Sheet s = output::readSheet(onlyWorkbook());
        QCOMPARE(s.cells.value(QStringLiteral("A1")).value, QStringLiteral("月份"));
        QCOMPARE(s.cells.value(QStringLiteral("A12")).value, QStringLiteral("202311月"));
        QCOMPARE(amount(s, 12, 2), 1504.70);
        QCOMPARE(s.cells.value(QStringLiteral("A14")).value, QStringLiteral("合计"));
        // The totals row, 1511.70, exceeds November's 1504.70, so other months carry amounts too.
        QCOMPARE(amount(s, 14, 2), 1511.70);
        QCOMPARE(s.cells.value(QStringLiteral("A12")).type, QStringLiteral("inlineStr"));
        // Every month column holds numbers or blanks, and some numbers.
        QVERIFY(amountsOrBlanks(s, 14, 2, 13) > 0);
        QVERIFY(s.header.endsWith(QStringLiteral("记账年份：从 2023 到 2023")));
    }

    // A workbook written that no program of the desktop opens: the box that
    // gives its path waits for 确定 under the normal pointer (the writing is
    // done), and nothing is said of a failure.
    void theBoxOfAnUnopenedWorkbookShowsTheNormalPointer_data()
    {
        // The menu command that opens each window, the window's name, and the key of its export
        // button.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("by category") << "Bm_count" << "F_count_all" << "kexcel";
        QTest::newRow("daily") << "Bm_everyday" << "F_tj" << "Kexcel";
        QTest::newRow("monthly") << "Bm_chart" << "F_showpicdata" << "ToExcel";
    }
    void theBoxOfAnUnopenedWorkbookShowsTheNormalPointer()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, key);
        // Opens the window through the menu command, then looks it up by name.
        m_run->main->runMenuCommand(command);
        QWidget *w = m_run->main->childWindow(name);
        // The monthly window has its own picker names and is queried for 2023 only; the other two
        // take the usual period.
        if (name == QLatin1String("F_showpicdata"))
            setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2023, 1, 1), QDate(2023, 1, 1));
        else
            setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(w, QStringLiteral("kfind"));
        // Clears the boxes of the query so only those of the export are counted.
        ui::testing::clearShown();
        desktop::testing::setAnswer(false);
        QStringList pointers;
        // Records whether a busy pointer or an override cursor is up while each box is shown, and
        // answers Yes to a Yes/No question and Ok otherwise.
        const auto recordPointer = [&](const ui::ShownMessage &m) {
            const bool busy = ui::isBusyPointer() || QApplication::overrideCursor();
            pointers << (busy ? QStringLiteral("busy") : QStringLiteral("normal"));
            return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
        };
        // The summary asks its question before the path box, so it shows two boxes; the other
        // windows show one.
        const int boxes = name == QLatin1String("F_count_all") ? 2 : 1; // the question first
        for (int i = 0; i < boxes; ++i)
            ui::testing::queueHandler(recordPointer);
        clickTool(w, key);
        QCOMPARE(shownMessages().size(), boxes);
        const ui::ShownMessage box = shownMessages().last();
        QVERIFY2(box.text.startsWith(QStringLiteral("你好，EXCEL文件已生成：")), qPrintable(box.text));
        QVERIFY2(box.text.endsWith(QStringLiteral("但没有找到可以打开它的程序。")), qPrintable(box.text));
        // Every box, the question included, has to appear under the normal pointer.
        QCOMPARE(pointers, QStringList(boxes, QStringLiteral("normal")));
        QVERIFY(!onlyWorkbook().isEmpty());
        // The busy pointer must be cleared once the export is done, not only while the boxes show.
        QVERIFY(!ui::isBusyPointer());
    }
};

QTEST_MAIN(StatisticsOutputTest)
#include "test_statistics_output.moc"
