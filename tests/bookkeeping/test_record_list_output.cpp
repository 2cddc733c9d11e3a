/*
 * Each test drives the bookkeeping window through its actions: m_all lists, ksubprint prints and
 * ksubexcel exports. It then compares the rows held in four places, all read into one Rows shape:
 * the list, the scratch table inandout_excel, the preview's report data source and the exported
 * sheet. Dialogs are answered by handlers and answers queued through ui::testing before the action
 * is triggered, because the action runs its modal dialog before it returns. Messages the window
 * shows and its requests to open a workbook are recorded, so each test checks them after the
 * action. init clears these records, so every test sees only its own.
 */
#include "../support/OutputFiles.h"
#include "DayWindowFixture.h"
#include "bookkeeping/RecordListOutput.h"
#include "platform/report/Output.h"

#include <QHeaderView>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTreeView>
#include <QTemporaryDir>
#include <QtTest>

using namespace fixture;

// Printing and exporting the bookkeeping window's record list: exactly the
// rows the list shows, in its order, through the scratch table.
class RecordListOutputTest : public QObject {
    Q_OBJECT

    using Rows = QList<QStringList>;

    // Reads the first eight columns of each row as text, in the list's current order, so a header
    // sort changes the result.
    static Rows listRows(const DayWindow &d)
    {
        Rows rows;
        for (int i = 0; i < d.rowCount(); ++i) {
            QStringList r;
            // Eight columns, matching the eight fields scratchRows selects and the eight headings
            // the export writes.
            for (int c = 0; c < 8; ++c)
                r << d.row(i).text(c);
            rows << r;
        }
        return rows;
    }
    // Reads the scratch table in rowid order, its insertion order, so equality with listRows shows
    // the table was filled in list order.
    static Rows scratchRows(db::Connection &c)
    {
        Rows rows;
        // The eight fields are selected in the list's column order, so each QStringList lines up
        // with a listRows row.
        const db::Recordset rs = c.query(QStringLiteral(
            "select cw_date,inorout,father_project,sub_project,je,bz,glyh,glyh_dir from inandout_excel order by rowid"));
        for (const QVariantList &row : rs.rows()) {
            QStringList r;
            for (const QVariant &v : row)
                r << v.toString();
            rows << r;
        }
        return rows;
    }
    // Reads the report's rows by column index from its data source, the rows the preview and the
    // PDF are drawn from.
    static Rows reportRows(const report::Report &r)
    {
        Rows rows;
        const report::DataSource *s = r.dataSource();
        for (int i = 0; i < s->rowCount(); ++i) {
            QStringList row;
            for (int c = 0; c < 8; ++c)
                row << s->value(i, c).toString();
            rows << row;
        }
        return rows;
    }
    // The sheet's rows as the list shows them: the amount column (金额)
    // must hold numbers in the format "0.00", shown with two decimals.
    static Rows sheetRows(const output::Sheet &s, int records)
    {
        Rows rows;
        // Sheet row 1 holds the headings, so records start at row 2; with 3 records this reads
        // rows 2 to 4, the range the dimension A1:H4 covers.
        for (int r = 2; r < records + 2; ++r) {
            QStringList row;
            for (int c = 1; c <= 8; ++c) {
                const QString ref = output::cellRef(r, c);
                const QString value = s.cells.value(ref).value;
                // For column 5, a numeric cell is formatted with two decimals, so a stored 12.5
                // reads "12.50". Text is tagged instead, so the comparison fails and shows the raw
                // value.
                if (c == 5)
                    row << (s.isAmount(ref) ? QString::number(value.toDouble(), 'f', 2)
                                            : QStringLiteral("<not a number: %1>").arg(value));
                else
                    row << value;
            }
            rows << row;
        }
        return rows;
    }
    // Texts of the message boxes shown so far, in order; init empties the record before each test.
    static QStringList shownTexts()
    {
        QStringList t;
        for (const auto &m : ui::testing::shown())
            t << m.text;
        return t;
    }

    // A day's entries: one with a bank link and a remark, one with an empty
    // remark, and the hidden counter-entry of a deposit, which is not listed.
    static void addEntries(DayWindow &d)
    {
        // Entries fall on the 4th, 5th and 2nd of the month, so date order lists entry 3 first,
        // then 1, then 2 (checked as {3, 1, 2}).
        const QDate day(2011, 3, 4);
        Entry linked = d.entry(1, day, QStringLiteral("income"), 12.5);
        // The quote in the remark has to reach the scratch table and both outputs unchanged,
        // because every comparison includes this column.
        linked.remark = QStringLiteral("工资 'x'");
        linked.bank = QStringLiteral("工行");
        linked.direction = QStringLiteral("存入");
        d.add(linked);
        d.add(d.entry(2, day.addDays(1), QStringLiteral("expense"), 3));
        d.add(d.entry(3, day.addDays(-2), QStringLiteral("expense"), 1000));
        Entry hidden = d.entry(4, day, QStringLiteral("income"), 7);
        // visible = 0 keeps entry 4 out of the list, so exactly three rows are listed.
        hidden.visible = 0;
        d.add(hidden);
    }

    static void sortByColumn(DayWindow &d, int column)
    {
        QHeaderView *h = d.list()->header();
        // Clicks 5 pixels into the column's header section, the way a user sorts, so the sort goes
        // through the header view's own handling.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, 5));
    }

private slots:
    // The largest page count of a long list shows whole in the footer of
    // every page, the last of 1,209 pages included.
    void footerShowsFourDigitPageNumbersWhole()
    {
        QTemporaryDir dir;
        auto r = bookkeeping::MakeRecordListReport();
        r->orientation = QPageLayout::Landscape;
        // Fills the report until it paginates to 1,209 landscape pages; the next line confirms
        // that count before the PDF is written.
        output::fillToPages(*r, 1209);
        QCOMPARE(report::paginate(*r, QPageLayout::Landscape).pages, 1209);
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        QString error;
        QVERIFY2(report::writePdf(*r, pdf, &error), qPrintable(error));
        // Whitespace is allowed between every part, so the footer matches however the extracted
        // PDF text spaces its glyphs; the capture is the page's own number.
        const QRegularExpression footer(QStringLiteral("共\\s*1209\\s*页\\s*第\\s*(\\d+)\\s*页"));
        // Page 1 has a one-digit own number, and page 1209 has four digits on both sides of the
        // footer.
        for (int page : {1, 1209}) {
            const QRegularExpressionMatch m = footer.match(output::pdfPage(pdf, page));
            QVERIFY2(m.hasMatch(), qPrintable(output::pdfPage(pdf, page)));
            QCOMPARE(m.captured(1).toInt(), page);
        }
    }

    // Keeps waits on a locked database short, so a lock held by the window makes a statement fail
    // quickly instead of stalling the test.
    void initTestCase() { db::setBusyTimeoutMs(200); }
    void init()
    {
        // Without these, messages or unused handlers from an earlier test would count against this
        // one.
        ui::testing::clearShown();
        ui::testing::clearModalHandlers();
    }

    void printAndExportCarryTheListedRows_data()
    {
        QTest::addColumn<int>("sortColumn");
        // -1 leaves the list in date order; 4 sorts by the amount column, the fifth heading.
        QTest::newRow("as listed") << -1;
        QTest::newRow("after a header sort") << 4;
    }
    void printAndExportCarryTheListedRows()
    {
        QFETCH(int, sortColumn);
        DayWindow d;
        addEntries(d);
        d.open();
        d.action("m_all")->trigger();
        QCOMPARE(d.listed(), (QList<qlonglong>{3, 1, 2}));
        if (sortColumn >= 0)
            sortByColumn(d, sortColumn);
        const Rows listed = listRows(d);
        QCOMPARE(listed.size(), 3);
        if (sortColumn >= 0)
            QVERIFY(d.listed() != (QList<qlonglong>{3, 1, 2})); // no longer in date order
        const QList<qlonglong> order = d.listed();

        // Print: the preview of 收支存明细 over the list's rows; nothing of
        // the scratch table's transaction is open while it shows.
        Rows printed;
        bool otherWriterPassed = false;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        // Runs while the preview is modal. It reads the printed rows and orientation, then writes
        // to the scratch table. otherWriterPassed is set only after both statements return, which
        // needs no transaction to be holding the table while the preview shows.
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            auto *preview = qobject_cast<report::PreviewDialog *>(dialog);
            QVERIFY(preview);
            QCOMPARE(preview->objectName(), QStringLiteral("Drp_qx1"));
            QCOMPARE(preview->windowTitle(), QStringLiteral("收支存明细"));
            QCOMPARE(preview->report()->bottomMargin, 58);
            orientation = preview->orientation();
            printed = reportRows(*preview->report());
            // The insert is undone at once, so the scratch table still holds only the printed rows
            // for the check after the preview closes.
            d.conn.execute(QStringLiteral("insert into inandout_excel(cw_date) values('x')"));
            d.conn.execute(QStringLiteral("delete from inandout_excel where cw_date='x'"));
            otherWriterPassed = true;
        });
        d.action("ksubprint")->trigger();
        // Zero pending handlers shows the preview really opened and consumed the queued handler.
        QCOMPARE(ui::testing::pendingModalHandlers(), 0);
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(printed, listed);
        QVERIFY(otherWriterPassed);
        QCOMPARE(orientation, QPageLayout::Landscape);
        // After printing, the scratch table keeps the rows it was filled with, in list order.
        QCOMPARE(scratchRows(d.conn), listed);

        // Export: the question, then a workbook with the same rows.
        QTemporaryDir dir;
        // Workbooks the export produces are written under dir, and the window's request to open
        // one is recorded; its target is read back below as a sheet.
        output::RecordedWorkbooks recorded(dir.path());
        // Answers Yes to the confirmation question the export asks before writing anything.
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.action("ksubexcel")->trigger();
        QCOMPARE(ui::testing::shown().size(), 1);
        const ui::ShownMessage &question = ui::testing::shown()[0];
        QCOMPARE(question.text, QStringLiteral("当前查询信息将被导出到EXCEL中!\r\n\r\n是否继续？"));
        QCOMPARE(question.icon, ui::Icon::Question);
        QCOMPARE(question.buttons, ui::Buttons::YesNo);
        QCOMPARE(question.title, ui::programName());
        QCOMPARE(desktop::testing::requests().size(), 1);
        const output::Sheet sheet = output::readSheet(desktop::testing::requests()[0].target);
        QVERIFY(sheet.valid());
        QStringList titles;
        for (int c = 1; c <= 8; ++c)
            titles << sheet.cells.value(output::cellRef(1, c)).value;
        QCOMPARE(titles, (QStringList{QStringLiteral("日期"), QStringLiteral("收入或支出"), QStringLiteral("父科目"),
                                      QStringLiteral("子科目"), QStringLiteral("金额"), QStringLiteral("备注"),
                                      QStringLiteral("关联银行"), QStringLiteral("关联方向")}));
        // Eight columns (A to H) and four rows: the heading row plus the three listed rows.
        QCOMPARE(sheet.dimension, QStringLiteral("A1:H4"));
        QCOMPARE(sheetRows(sheet, 3), listed);
        QCOMPARE(scratchRows(d.conn), listed);

        // The list itself is unchanged.
        QCOMPARE(listRows(d), listed);
        // The outputs must not re-sort or refill the list, so both its texts and its entry order
        // match the values taken before printing.
        QCOMPARE(d.listed(), order);
    }

    void answeringNoWritesNothing()
    {
        DayWindow d;
        addEntries(d);
        // A leftover scratch row. It is still the only row after No, which shows the export asked
        // before clearing or refilling the table.
        d.conn.execute(QStringLiteral("insert into inandout_excel(cw_date,bz) values('旧','留着')"));
        d.open();
        d.action("m_all")->trigger();
        QTemporaryDir dir;
        output::RecordedWorkbooks recorded(dir.path());
        ui::testing::queueAnswer(ui::Answer::No);
        d.action("ksubexcel")->trigger();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("当前查询信息将被导出到EXCEL中!\r\n\r\n是否继续？")});
        QCOMPARE(scratchRows(d.conn).size(), 1);
        QCOMPARE(scratchRows(d.conn)[0].mid(0, 1), QStringList{QStringLiteral("旧")});
        // No request to open a workbook and no file in the folder: declining leaves nothing
        // behind.
        QVERIFY(desktop::testing::requests().isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void anEmptyListPrintsHeadingsAndExportsNothing()
    {
        DayWindow d;
        // The stale row must be gone after printing an empty list, which shows printing empties
        // the table even when it has nothing to copy.
        d.conn.execute(QStringLiteral("insert into inandout_excel(cw_date) values('旧')"));
        d.open();
        QCOMPARE(d.rowCount(), 0);
        int printedRows = -1;
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            // The preview still opens with zero data rows, so an empty list prints only its
            // headings.
            printedRows = static_cast<report::PreviewDialog *>(dialog)->report()->dataSource()->rowCount();
        });
        d.action("ksubprint")->trigger();
        QCOMPARE(printedRows, 0);
        QCOMPARE(scratchRows(d.conn), Rows());

        QTemporaryDir dir;
        output::RecordedWorkbooks recorded(dir.path());
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.action("ksubexcel")->trigger();
        // After Yes, the export shows a second message for the empty list instead of writing a
        // workbook.
        QCOMPARE(shownTexts(), (QStringList{QStringLiteral("当前查询信息将被导出到EXCEL中!\r\n\r\n是否继续？"),
                                            QStringLiteral("没有记录!")}));
        QVERIFY(desktop::testing::requests().isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // A failing statement: the task's failure box with the cause, and the
    // scratch table as it was (the transaction rolled back).
    void aFailingStatementShowsTheTaskFailure_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("sabotage");
        QTest::addColumn<QString>("cause");
        // The trigger aborts the insert of any row whose remark is 坏 with the text 坏行. Dropping
        // the table fails at the table's name. Each cause is text the failure message must
        // contain.
        const QString trigger = QStringLiteral(
            "create trigger refuse before insert on inandout_excel when new.bz='坏' begin select raise(abort,'坏行'); end");
        QTest::newRow("print, a refused row") << QStringLiteral("ksubprint") << trigger << QStringLiteral("坏行");
        QTest::newRow("export, a refused row") << QStringLiteral("ksubexcel") << trigger << QStringLiteral("坏行");
        QTest::newRow("print, no table") << QStringLiteral("ksubprint")
                                         << QStringLiteral("drop table inandout_excel")
                                         << QStringLiteral("inandout_excel");
        QTest::newRow("export, no table") << QStringLiteral("ksubexcel")
                                          << QStringLiteral("drop table inandout_excel")
                                          << QStringLiteral("inandout_excel");
    }
    void aFailingStatementShowsTheTaskFailure()
    {
        QFETCH(QString, command);
        QFETCH(QString, sabotage);
        QFETCH(QString, cause);
        DayWindow d;
        addEntries(d);
        // Entry 9 is dated before the others, so it is listed and copied first; its remark trips
        // the trigger while the scratch table is being filled.
        Entry bad = d.entry(9, QDate(2011, 3, 3), QStringLiteral("expense"), 2);
        bad.remark = QStringLiteral("坏");
        d.add(bad);
        // The seeded row is the scratch table's state before the action; a rollback leaves exactly
        // this one row.
        d.conn.execute(QStringLiteral("insert into inandout_excel(cw_date) values('旧')"));
        d.open();
        d.action("m_all")->trigger();
        const Rows listed = listRows(d);
        // Sabotage comes after the list is made, so only the copy into the scratch table fails,
        // not the listing.
        d.conn.execute(sabotage);
        QTemporaryDir dir;
        output::RecordedWorkbooks recorded(dir.path());
        ui::testing::queueAnswer(ui::Answer::Yes);
        // Looks the action up by object name under the window itself, the same action d.action
        // would return.
        d.w->findChild<QAction *>(command)->trigger();
        QCOMPARE(ui::testing::pendingModalHandlers(), 0);
        const ui::ShownMessage failure = ui::testing::shown().last();
        QVERIFY2(failure.text.startsWith(QStringLiteral("本次任务执行失败！详细请参考：")), qPrintable(failure.text));
        QVERIFY2(failure.text.contains(cause), qPrintable(failure.text));
        QCOMPARE(failure.icon, ui::Exclamation);
        QCOMPARE(failure.title, ui::programName());
        // No modal ran, so a failed print never reaches its preview.
        QVERIFY(ui::testing::modalsRun().isEmpty());
        QVERIFY(desktop::testing::requests().isEmpty());
        // When the table was dropped there is no row count to check.
        if (d.conn.hasTable(QStringLiteral("inandout_excel")))
            QCOMPARE(scratchRows(d.conn).size(), 1);
        QCOMPARE(listRows(d), listed);
    }

    // Another program renames categories and a bank while the window is
    // open (its own connection, as the opening-balance window of another
    // program writes a bank's new name): every list made afterwards, and
    // the print and the workbook made from it, show the names as stored.
    void listsAndTheirOutputShowNamesAsStoredWhenMade_data()
    {
        QTest::addColumn<QString>("how");
        // The five ways the window makes a list: all entries, a picked day, the next day, a leaf
        // category and a category with children.
        QTest::newRow("全部") << "all";
        QTest::newRow("a picked day") << "day";
        QTest::newRow("下一天") << "next";
        QTest::newRow("a leaf") << "leaf";
        QTest::newRow("a category with children") << "node";
    }
    void listsAndTheirOutputShowNamesAsStoredWhenMade()
    {
        QFETCH(QString, how);
        DayWindow d;
        const QDate day(2011, 3, 4);
        const Bank &bank = d.books->a.banks[0];
        Entry linked = d.entry(1, day, QStringLiteral("expense"), 12.5);
        linked.bank = bank.name;
        linked.direction = QStringLiteral("-");
        d.add(linked);
        d.add(d.entry(2, day, QStringLiteral("deposit"), 30));
        d.add(d.entry(3, day, QStringLiteral("income"), 7));
        d.open();
        const Node expense = d.books->a.leaves.value(QStringLiteral("expense"));
        const auto list = [&] {
            if (how == QLatin1String("all")) {
                d.action("m_all")->trigger();
            } else if (how == QLatin1String("day")) {
                // Moving to the next day and back makes the picker report a change to the wanted
                // day, even if it already showed that day.
                d.get<QDateEdit>("DTPicker1")->setDate(day.addDays(1));
                d.get<QDateEdit>("DTPicker1")->setDate(day);
            } else if (how == QLatin1String("next")) {
                // Starts one day earlier so m_next steps forward onto the day of the entries.
                d.get<QDateEdit>("DTPicker1")->setDate(day.addDays(-1));
                d.action("m_next")->trigger();
            } else {
                // A leaf lists only its own entries; the parent lists entries of all its children.
                d.clickNode(how == QLatin1String("leaf") ? expense.id : expense.parentId);
                d.action("m_km")->trigger();
            }
        };
        list();
        // Before the renames the list shows the old names, so the checks after the renames test a
        // change.
        QVERIFY(d.column(2).contains(QStringLiteral("日常")));
        QVERIFY(d.column(3).contains(QStringLiteral("餐饮")));
        QVERIFY(d.column(6).contains(bank.name));

        // The renames, written as the other program writes them.
        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        other.beginTrans();
        const QString newBank = QStringLiteral("A招商银行");
        // A bank's name is stored in several tables: myyh, qcjz, project_IDtable, and glyh in
        // inandout, which holds the name itself. All of them are rewritten in one transaction.
        other.execute(QStringLiteral("update myyh set mc=? where id=?"), {newBank, bank.id});
        other.execute(QStringLiteral("update qcjz set project=? where id=?"), {newBank, bank.id});
        other.execute(QStringLiteral("update project_IDtable set project_name=? where sub_id=?"), {newBank, bank.id});
        other.execute(QStringLiteral("update inandout set glyh=? where glyh=?"), {newBank, bank.name});
        // Categories are renamed only in project_IDtable by sub_id; entries refer to them by id,
        // so the list must join to pick up the new names.
        other.execute(QStringLiteral("update project_IDtable set project_name='外出就餐' where sub_id=?"), {expense.id});
        other.execute(QStringLiteral("update project_IDtable set project_name='日用' where sub_id=?"), {expense.parentId});
        other.execute(QStringLiteral("update project_IDtable set project_name='薪水' where sub_id=?"),
                      {d.books->a.leaves.value(QStringLiteral("income")).id});
        other.commitTrans();
        other.close();

        // Lists again the same way; only this list must carry the new names.
        list();
        QVERIFY(d.rowCount() > 0);
        // Each row's names as the joined statement reads them now.
        for (int i = 0; i < d.rowCount(); ++i) {
            // Row i's entry number comes from the window's order. The query joins the sub category
            // (b) and the parent (c) of that entry and reads its stored bank name.
            const qlonglong num = d.listed()[i];
            const QVariantList stored =
                d.conn
                    .query(QStringLiteral("select c.project_name, b.project_name, a.glyh from inandout a, "
                                          "project_idtable b, project_idtable c where a.subid=b.sub_id and "
                                          "a.parentid=c.sub_id and a.num=?"),
                           {num})
                    .rows()
                    .value(0);
            QCOMPARE(d.row(i).text(2), stored.value(0).toString());
            QCOMPARE(d.row(i).text(3), stored.value(1).toString());
            QCOMPARE(d.row(i).text(6), stored.value(2).toString());
        }
        const QStringList names = d.column(2) + d.column(3) + d.column(6);
        QVERIFY2(names.contains(QStringLiteral("外出就餐")) && names.contains(QStringLiteral("日用"))
                     && names.contains(newBank),
                 qPrintable(names.join(QLatin1Char(' '))));
        // Each old name, the income leaf's included, must have disappeared from every parent,
        // child and bank column.
        for (const QString &old : {QStringLiteral("日常"), QStringLiteral("餐饮"), QStringLiteral("工资"), bank.name})
            QVERIFY2(!names.contains(old), qPrintable(old));

        // The print and the workbook carry the list's rows, new names and all.
        const Rows listed = listRows(d);
        Rows printed;
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            printed = reportRows(*static_cast<report::PreviewDialog *>(dialog)->report());
        });
        d.action("ksubprint")->trigger();
        QCOMPARE(printed, listed);
        QTemporaryDir dir;
        output::RecordedWorkbooks recorded(dir.path());
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.action("ksubexcel")->trigger();
        QCOMPARE(desktop::testing::requests().size(), 1);
        // The list shows amounts as stored, while the sheet formats them with two decimals, so the
        // expected rows are formatted the same way, as in sheetRows.
        Rows inSheet = listed; // the workbook's amounts are numbers shown with two decimals
        for (QStringList &r : inSheet)
            r[4] = QString::number(r[4].toDouble(), 'f', 2);
        QCOMPARE(sheetRows(output::readSheet(desktop::testing::requests()[0].target), int(listed.size())), inSheet);
    }

    // While the print preview is open over the window, the list keeps its
    // look: its rows paint in the same font and height, pixel for pixel, as
    // before the preview drew its pages in the printer's resolution, and
    // after the preview closed.
    void theListKeepsItsLookWhileThePreviewIsOpen()
    {
        DayWindow d;
        addEntries(d);
        d.conn.beginTrans();
        // 1,000 entries, three per day, in one transaction. That is enough for the list to scroll
        // and for the preview to run to more than 30 pages.
        for (int i = 0; i < 1000; ++i)
            d.add(d.entry(i + 10, QDate(2012, 1, 1).addDays(i / 3),
                          i % 2 ? QStringLiteral("income") : QStringLiteral("expense"), i + 1));
        d.conn.commitTrans();
        d.open();
        QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
        d.action("m_all")->trigger();
        QTreeView *list = d.list();
        // Waits until the scroll bar is visible, so the list has its full layout before its look
        // is taken.
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QCoreApplication::processEvents();
        const QFont font = list->font();
        // Height of the first row's visual rectangle, compared later to catch any change of font
        // metrics in the list.
        const int rowHeight = list->visualRect(d.row(0).index()).height();
        const QImage before = list->viewport()->grab().toImage();

        int pages = 0;
        QFont fontDuring;
        int rowHeightDuring = 0;
        QImage during;
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            auto *preview = qobject_cast<report::PreviewDialog *>(dialog);
            QVERIFY(preview);
            QVERIFY(QTest::qWaitForWindowExposed(preview));
            // The preview paints its pages, then the list paints anew.
            preview->grab();
            pages = preview->findChild<QPrintPreviewWidget *>()->pageCount();
            // Repaints the list while the preview is still open, so the capture shows how it
            // paints now and not a cached look.
            list->viewport()->update();
            QCoreApplication::processEvents();
            fontDuring = list->font();
            rowHeightDuring = list->visualRect(d.row(0).index()).height();
            during = list->viewport()->grab().toImage();
        });
        d.action("ksubprint")->trigger();
        QCOMPARE(ui::testing::pendingModalHandlers(), 0);
        QCOMPARE(shownTexts(), QStringList());
        QVERIFY(pages > 30);
        QCOMPARE(fontDuring, font);
        QCOMPARE(rowHeightDuring, rowHeight);
        QVERIFY2(during == before, "the list painted otherwise while the preview was open");
        QCoreApplication::processEvents();
        // Processing events after the preview closed lets any pending repaint run before the
        // second comparison.
        QVERIFY2(list->viewport()->grab().toImage() == before, "the list painted otherwise after the preview");
    }

    // A hundred rows print on four landscape pages of 28, 28, 28 and 16.
    void aHundredRowsPrintOnFourLandscapePages()
    {
        DayWindow d;
        const QDate first(2010, 1, 1);
        // One entry per day from 1 January 2010, alternating expense and income, with amount i +
        // 1, so dates are unique and each row's amount is its index plus one.
        for (int i = 0; i < 100; ++i)
            d.add(d.entry(i + 1, first.addDays(i), i % 2 ? QStringLiteral("income") : QStringLiteral("expense"),
                          i + 1));
        d.open();
        d.action("m_all")->trigger();
        QCOMPARE(d.rowCount(), 100);
        // Builds the report from the window's records directly, without opening the preview.
        std::unique_ptr<report::Report> r = bookkeeping::PrepareRecordListReport(d.conn, d.w->records());
        QCOMPARE(r->bottomMargin, 58);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        QString why;
        QVERIFY2(report::writePdf(*r, pdf, &why), qPrintable(why));
        const auto info = output::pdfInfo(pdf);
        QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("4"));
        const QStringList size = info.value(QStringLiteral("Page size")).split(QLatin1Char(' '));
        // The page size reads as width, separator, height, so fields 0 and 2 are compared; width
        // greater than height means landscape.
        QVERIFY(size.size() >= 3 && size[0].toDouble() > size[2].toDouble());
        const QStringList pages = output::pdfPages(pdf);
        QCOMPARE(pages.size(), 4);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // 28 × 3 + 16 = 100, every row printed exactly once.
        const int perPage[] = {28, 28, 28, 16};
        int day = 0;
        for (int p = 0; p < 4; ++p) {
            const QString &text = pages[p];
            for (const char *heading : {"收支存明细", "打印日期：", "日期", "收/支/存/取", "父科目", "子科目", "金额(元)",
                                        "备注", "关联银行", "方向"})
                QVERIFY2(text.contains(QString::fromUtf8(heading)), heading);
            QVERIFY(text.contains(today));
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("共\\s*4\\s*页\\s*第\\s*%1\\s*页").arg(p + 1))),
                     qPrintable(text.right(200)));
            int rows = 0;
            // Dates are unique, so counting the dates found on a page counts its rows.
            for (int i = 0; i < 100; ++i)
                if (text.contains(first.addDays(i).toString(QStringLiteral("yyyy-MM-dd"))))
                    ++rows;
            QCOMPARE(rows, perPage[p]);
            // The first row of the page, in list order, with its amount as 0.00.
            QVERIFY(text.contains(first.addDays(day).toString(QStringLiteral("yyyy-MM-dd"))));
            // day is the index of the page's first row: 0, 28, 56, 84. Page 2 starts on 2010-01-29
            // with amount 29.00.
            QVERIFY(text.contains(QStringLiteral("%1.00").arg(day + 1)));
            day += perPage[p];
        }
    }
};

QTEST_MAIN(RecordListOutputTest)
#include "test_record_list_output.moc"
