/*
 * Drives the workbook export entry points against a temporary program folder, then checks three
 * things: the sheet read back from disk, the messages the program recorded, and the requests made
 * to the desktop's opener. Each test gets a fresh folder with an output directory in init, and
 * cleanup releases the recorder and then the folder. Rows are staged in the scratch table
 * inandout_excel, and kSql reads them back with one bound value that drops rows whose inorout
 * equals it. The cases cover row order and cell types, the empty and too-large results, failures,
 * a late verdict from the opener, and writing inside a caller's transaction.
 */
#include "../shell/FakeDesktop.h"
#include "OutputFiles.h"
#include "TestSupport.h"

#include "platform/desktop/Desktop.h"
#include "platform/workbook/Workbook.h"
#include "startup/Connections.h"
#include "startup/ExcelExport.h"
#include "startup/Startup.h"

#include <QDir>
#include <QtTest>

// Exporting a query or a held result to a workbook: the rows arrive in
// order, the outcome is told in the program's messages, and a failure leaves
// no file.
class ExcelExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    // The tmp directory inside the temporary program folder; workbooks() and onlyWorkbook() look
    // only here for exported files.
    QString m_out;
    std::unique_ptr<output::RecordedWorkbooks> m_recorded;

    // Only regular files ending in .xlsx are listed, so the plain blocker file made by a failure
    // test is never counted as a workbook.
    QStringList workbooks() const { return QDir(m_out).entryList({QStringLiteral("*.xlsx")}, QDir::Files); }
    QString onlyWorkbook() const
    {
        const QStringList files = workbooks();
        // Returns an empty path unless exactly one workbook exists, so the following non-empty
        // check fails both when nothing was written and when two files were.
        return files.size() == 1 ? QDir(m_out).filePath(files[0]) : QString();
    }

    // The table is emptied first, so each call leaves exactly the given rows. Each row needs four
    // strings in the order date, inorout, je, bz. The values are bound as parameters, so quotes in
    // them are stored as plain text.
    static void fillScratch(db::Connection &c, const QList<QStringList> &rows)
    {
        c.execute(QStringLiteral("delete from inandout_excel"));
        for (const QStringList &r : rows)
            c.execute(QStringLiteral("insert into inandout_excel(cw_date,inorout,je,bz) values(?,?,?,?)"),
                      {r[0], r[1], r[2], r[3]});
    }

    static ui::ShownMessage onlyMessage()
    {
        const auto shown = shownMessages();
        // With zero or several messages, this returns a placeholder whose text names the count,
        // e.g. "<2 messages>". The next comparison on text then fails with a readable value
        // instead of indexing an empty list.
        return shown.size() == 1 ? shown[0] : ui::ShownMessage{QStringLiteral("<%1 messages>").arg(shown.size())};
    }

    // The single parameter excludes rows whose inorout equals it. Binding an empty string keeps
    // every row with a non-empty inorout, which is how most tests keep all their rows.
    const QString kSql = QStringLiteral(
        "select cw_date  as 日期,inorout  as 收入或支出,je  as 金额,bz as 备注 from inandout_excel where inorout<>?");

private slots:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_out = m_folder->path(QStringLiteral("tmp"));
        QDir().mkpath(m_out);
        m_recorded = std::make_unique<output::RecordedWorkbooks>(m_out);
    }
    void cleanup()
    {
        m_recorded.reset();
        m_folder.reset();
    }

    void queryRowsInOrderWithBoundValues()
    {
        ConnectionPtr c = OpenClientConnection();
        fillScratch(*c, {{"2024-01-05", "支出", "12.50", "午饭'便当"},
                         {"2024-01-01", "收入", "3000.00", ""},
                         {"2024-01-03", "' or '1'='1", "1.00", "x"},
                         {"2024-01-02", "支出", "0.00", "最后"}});
        // The bound value equals the third row's inorout, so only that row is dropped. The other
        // three come back in insertion order, giving the dates 2024-01-05, 2024-01-01 and
        // 2024-01-02.
        ExportQueryToExcel(kSql, *c, QStringLiteral("标题"), {QStringLiteral("' or '1'='1")});
        QVERIFY2(shownMessages().isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));
        const QString file = onlyWorkbook();
        QVERIFY(!file.isEmpty());
        // A successful export hands the written file to the desktop's opener exactly once.
        QCOMPARE(desktop::testing::requests().size(), 1);
        QCOMPARE(desktop::testing::requests()[0].target, file);
        const output::Sheet s = output::readSheet(file);
        // Sixteen cells: one header row plus three data rows, four columns each.
        QCOMPARE(s.cells.size(), 4 * 4);
        QCOMPARE(s.cells["B1"].value, QStringLiteral("收入或支出"));
        const QStringList dates = {s.cells["A2"].value, s.cells["A3"].value, s.cells["A4"].value};
        QCOMPARE(dates, (QStringList{"2024-01-05", "2024-01-01", "2024-01-02"}));
        QCOMPARE(s.cells["D2"].value, QStringLiteral("午饭'便当"));
        // Texts stay texts, as the scratch table holds them.
        QCOMPARE(s.cells["C3"].type, QStringLiteral("inlineStr"));
        // C3 is the amount of the second exported row. It is kept as an inline string because the
        // scratch table holds text.
        QCOMPARE(s.cells["C3"].value, QStringLiteral("3000.00"));
        // The page header centres the title in a fixed font: &C, then the font and style in
        // quotes, then the title.
        QCOMPARE(s.header, QStringLiteral("&C&\"楷体_GB2312,常规\"标题"));
    }

    void noRowsShowsTheBoxOnly()
    {
        ConnectionPtr c = OpenClientConnection();
        fillScratch(*c, {});
        ExportQueryToExcel(kSql, *c, QString(), {QStringLiteral("x")});
        const ui::ShownMessage m = onlyMessage();
        QCOMPARE(m.text, QStringLiteral("没有记录!"));
        QCOMPARE(m.icon, ui::Icon::None);
        QCOMPARE(m.buttons, ui::Buttons::Ok);
        QCOMPARE(m.title, ui::programName());
        // An empty result writes no file and asks the opener for nothing.
        QVERIFY(workbooks().isEmpty());
        QVERIFY(desktop::testing::requests().isEmpty());

        // An empty held result shows the same box, so two messages are recorded in this test.
        ExportRecordsetToExcel(db::Recordset({QStringLiteral("a")}, {}), QString());
        QCOMPARE(shownTexts().size(), 2);
        QCOMPARE(shownTexts().last(), QStringLiteral("没有记录!"));
        QVERIFY(workbooks().isEmpty());
    }

    // More records than a sheet holds are refused before anything is
    // written, by the engine's count.
    void tooManyRecordsAreRefusedFirst()
    {
        ConnectionPtr c = OpenClientConnection();
        // The recursive query yields kMaxRecords + 1 rows, one more than a sheet takes. The
        // refusal comes from the engine's count, before any file or opener request.
        ExportQueryToExcel(QStringLiteral("with recursive n(x) as (select 1 union all select x+1 from n where x<?) "
                                          "select x from n"),
                           *c, QString(), {workbook::kMaxRecords + 1});
        const ui::ShownMessage m = onlyMessage();
        QCOMPARE(m.text, QStringLiteral("你好，记录数超过EXCEL工作表的上限（1048575条），不能导出。"));
        QCOMPARE(m.icon, ui::Icon::Warning);
        QCOMPARE(m.title, QStringLiteral("警告！"));
        QVERIFY(workbooks().isEmpty());
        QVERIFY(desktop::testing::requests().isEmpty());
    }

    void failuresTellTheCauseAndLeaveNoFile()
    {
        ConnectionPtr c = OpenClientConnection();
        ExportQueryToExcel(QStringLiteral("select nosuch from inandout_excel"), *c, QString());
        ui::ShownMessage m = onlyMessage();
        // The text joins three parts with CR LF: the general failure line, the account-set cause,
        // and the engine's own error text.
        QCOMPARE(m.text, QStringLiteral("你好，导出到EXCEL失败。\r\n帐套的数据库操作失败（帐套的结构可能与本程序不符）。\r\nno such column: nosuch"));
        QCOMPARE(m.icon, ui::Icon::Warning);
        QCOMPARE(m.title, QStringLiteral("警告！"));

        // A temporary folder that cannot take the file.
        ui::testing::clearShown();
        // A plain file named blocker is made, and the output folder is then set to a path beneath
        // it. The folder cannot be created where a file already stands.
        QFile blocker(m_out + QStringLiteral("/blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = blocker.fileName() + QStringLiteral("/sub");
        workbook::setOutputFolder(folder);
        fillScratch(*c, {{"2024-01-01", "收入", "1", ""}});
        // The empty bound value keeps the one row, so this failure comes from writing the file,
        // not from an empty result.
        ExportQueryToExcel(kSql, *c, QString(), {QString()});
        m = onlyMessage();
        QVERIFY2(m.text.startsWith(QStringLiteral("你好，导出到EXCEL失败。\r\n")), qPrintable(m.text));
        QVERIFY2(m.text.contains(QDir::toNativeSeparators(folder)), qPrintable(m.text));
        QVERIFY(workbooks().isEmpty());
        QVERIFY(desktop::testing::requests().isEmpty());
    }

    void fileThatCannotBeOpenedIsNamed()
    {
        // The desktop answers that no program opens the file. The workbook stays on disk, and the
        // warning names it with native separators.
        desktop::testing::setAnswer(false);
        ConnectionPtr c = OpenClientConnection();
        fillScratch(*c, {{"2024-01-01", "收入", "1", ""}});
        ExportQueryToExcel(kSql, *c, QString(), {QString()});
        const QString file = onlyWorkbook();
        QVERIFY(!file.isEmpty());
        const ui::ShownMessage m = onlyMessage();
        QCOMPARE(m.text, QStringLiteral("你好，EXCEL文件已生成：\r\n") + QDir::toNativeSeparators(file)
                             + QStringLiteral("\r\n但没有找到可以打开它的程序。"));
        QCOMPARE(m.icon, ui::Icon::Warning);
        QCOMPARE(m.title, QStringLiteral("警告！"));
    }

    // The desktop's opener tells only after the export has returned that no
    // program took the workbook: the same box comes then, from the event
    // loop; once the program has been told to end, none comes.
    void notOpenedToldWhenTheOpenerFailsLater_data()
    {
        QTest::addColumn<bool>("programEnding");
        QTest::newRow("program running") << false;
        QTest::newRow("program ending") << true;
    }
    void notOpenedToldWhenTheOpenerFailsLater()
    {
        QFETCH(bool, programEnding);
        FakeDesktop desk;
        // The fake opener blocks until released and then exits with 3, and the export waits for it
        // only briefly (50). The failure therefore reaches the program after the export has
        // returned.
        desk.opener(desk.untilReleased() + "exit 3");
        desktop::testing::setOpenerWait(50);
        ConnectionPtr c = OpenClientConnection();
        fillScratch(*c, {{"2024-01-01", "收入", "1", ""}});
        ExportQueryToExcel(kSql, *c, QString(), {QString()});
        const QString file = onlyWorkbook();
        QVERIFY(!file.isEmpty());
        QVERIFY(desk.openerRan());
        QVERIFY(shownMessages().isEmpty());
        // The program is told to end before the opener fails, so the late verdict must produce no
        // box.
        if (programEnding)
            EndProgram();
        desk.release();
        // Waits for the opener process to finish; processEvents then delivers the queued verdict.
        // The ending state is cleared before the checks so that the next data row starts with the
        // program running.
        QTRY_COMPARE(desktop::testing::runningOpeners(), 0);
        QCoreApplication::processEvents();
        ResetProgramEnd();
        if (programEnding) {
            QVERIFY(shownMessages().isEmpty());
            return;
        }
        const ui::ShownMessage m = onlyMessage();
        QCOMPARE(m.text, QStringLiteral("你好，EXCEL文件已生成：\r\n") + QDir::toNativeSeparators(file)
                             + QStringLiteral("\r\n但没有找到可以打开它的程序。"));
        QCOMPARE(m.icon, ui::Icon::Warning);
        QCOMPARE(m.title, QStringLiteral("警告！"));
    }

    // Rows written inside the caller's transaction, shown after its commit.
    void writeInsideATransactionShowAfterwards()
    {
        ConnectionPtr c = OpenClientConnection();
        // WriteQueryToExcel writes the file without showing anything or opening it.
        // FinishExcelExport, called after the commit, does both.
        c->beginTrans();
        fillScratch(*c, {{"2024-01-01", "收入", "1.00", "a"}, {"2024-01-02", "支出", "2.00", "b"}});
        // Ordering by rowid fixes insertion order, so D3 holds the second row's remark "b".
        ExcelExportResult r = WriteQueryToExcel(kSql + QStringLiteral(" order by rowid"), *c, QString(), {QString()});
        QVERIFY(shownMessages().isEmpty());
        QVERIFY(desktop::testing::requests().isEmpty());
        QCOMPARE(int(r.outcome.status), int(workbook::Status::Written));
        QCOMPARE(r.outcome.records, 2);
        c->commitTrans();
        FinishExcelExport(r);
        QVERIFY(shownMessages().isEmpty());
        QCOMPARE(desktop::testing::requests().size(), 1);
        QCOMPARE(output::readSheet(r.outcome.path).cells["D3"].value, QStringLiteral("b"));

        // An empty result shows its box only when finished.
        c->beginTrans();
        fillScratch(*c, {});
        ExcelExportResult none = WriteQueryToExcel(kSql, *c, QString(), {QString()});
        c->commitTrans();
        // An empty result sets noRecords, and its box appears only once FinishExcelExport runs.
        // The single workbook counted afterwards is the one from the first export.
        QVERIFY(none.noRecords);
        QVERIFY(shownMessages().isEmpty());
        FinishExcelExport(none);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("没有记录!")});
        QCOMPARE(workbooks().size(), 1);
    }

    void heldResultKeepsNumbersAndEmptyCells()
    {
        // Two rows of three columns: null QVariants become empty cells, while 12.5 and the
        // qlonglong 40 become numbers.
        const db::Recordset rs({QStringLiteral("日期"), QStringLiteral("收入"), QStringLiteral("支出")},
                               {{QStringLiteral("2024-01-01"), 12.5, QVariant()},
                                {QStringLiteral("2024-01-02"), QVariant(), qlonglong(40)}});
        ExportRecordsetToExcel(rs, QStringLiteral("日期：从 2024-01-01 到 2024-01-02"));
        QVERIFY(shownMessages().isEmpty());
        const output::Sheet s = output::readSheet(onlyWorkbook());
        // Nine cells means the empty values C2 and B3 still occupy cells; C2 carries thin borders
        // like its neighbours.
        QCOMPARE(s.cells.size(), 9);
        // A numeric cell has no inline-string type, unlike the texts in the query export.
        QCOMPARE(s.cells["B2"].type, QString());
        QCOMPARE(s.cells["B2"].value.toDouble(), 12.5);
        QCOMPARE(s.cells["C2"].value, QString());
        QCOMPARE(s.cells["C3"].value.toDouble(), 40.0);
        QVERIFY(s.styleOf("C2").thinBorders);
        QCOMPARE(s.header, QStringLiteral("&C&\"楷体_GB2312,常规\"日期：从 2024-01-01 到 2024-01-02"));
        // The caller still holds its rows.
        QCOMPARE(rs.RecordCount(), 2);
    }
};

QTEST_MAIN(ExcelExportTest)
#include "test_excel_export.moc"
