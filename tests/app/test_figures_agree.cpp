// Amounts with more than two decimals (written by an older program, or a
// third decimal typed in) show as the same figure in every window: each
// entry counts rounded to cents, so the summary by category, its detail, the
// daily summary, the monthly table and the record list agree, and a parent
// shows the sum of what its children show. Amounts an older writer left as
// text ("1.005元") read everywhere as the record list reads them, the
// workbooks and the balances' detail list included.

#include "../statistics/StatisticsWindowFixture.h"
#include "OutputFiles.h"
#include "balances/DetailList.h"
#include "balances/DetailQuery.h"
#include "bookkeeping/Bookkeeping.h"
#include "bookkeeping/FrmDayAcount.h"
#include "platform/db/Cents.h"
#include "startup/AccountSetSums.h"
#include "startup/ExcelExport.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace statwin;

using Amounts = QStringList;

// Entries as an older program wrote them: each amount stored as it stands
// (a number, or a text).
void writeStored(const statwin::Run &run, const fixture::Node &leaf, const QVariantList &amounts, const QDate &day)
{
    db::Connection c = run.shell.open();
    for (const QVariant &amount : amounts) {
        const qlonglong num = c.scalar(QStringLiteral("select coalesce(max(num),0)+1 from inandout")).toLongLong();
        c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,ifvisible) "
                                 "values(?,?,'支出',?,?,?,'',2,1)"),
                  {num, day.toString(QStringLiteral("yyyy-MM-dd")), leaf.parentId, leaf.id, amount});
    }
}

// The amounts as numbers.
void write(const statwin::Run &run, const fixture::Node &leaf, const Amounts &amounts, const QDate &day)
{
    QVariantList values;
    for (const QString &amount : amounts)
        values << amount.toDouble();
    writeStored(run, leaf, values, day);
}

// The column of a list headed by the caption.
int columnOf(QTreeWidget *list, const QString &caption)
{
    for (int c = 0; c < list->columnCount(); ++c)
        if (list->headerItem()->text(c) == caption)
            return c;
    return -1;
}

void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->indexFromItem(item)).center());
}

void doubleClickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    const QPoint at = tree->visualRect(tree->indexFromItem(item)).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
}

// The workbook the last export wrote, as a reader sees it.
output::Sheet lastWorkbook()
{
    const QList<desktop::testing::Request> &opened = desktop::testing::requests();
    return opened.isEmpty() ? output::Sheet() : output::readSheet(opened.last().target);
}

// An amount cell's number as the format "0.00" shows it.
QString shownAmount(const output::Sheet &sheet, const QString &ref)
{
    return db::FormatCents(sheet.cells.value(ref).value.toDouble());
}

// The cell of a sheet in the row whose first cell reads rowLabel (blanks
// trimmed) and the column headed by caption: its number as shown when it is
// an amount cell in the format "0.00", else its text in angle brackets.
QString sheetFigure(const output::Sheet &sheet, const QString &rowLabel, const QString &caption)
{
    int row = 0, column = 0;
    for (int c = 1; c <= 40 && !column; ++c)
        if (sheet.cells.value(output::cellRef(1, c)).value == caption)
            column = c;
    for (int r = 2; r <= 200 && !row; ++r)
        if (sheet.cells.value(output::cellRef(r, 1)).value.trimmed() == rowLabel)
            row = r;
    const QString ref = output::cellRef(row, column);
    if (!row || !column || !sheet.isAmount(ref))
        return QStringLiteral("<%1>").arg(sheet.cells.value(ref).value);
    return shownAmount(sheet, ref);
}

const QDate kFirst(2023, 1, 1);
const QDate kLast(2024, 12, 31);

// The statistics window opened by its command and computed over both years.
template <typename W>
W *computedWindow(statwin::Run &p, const QString &command, const QString &name)
{
    auto *w = p.open<W>(command, name);
    // The monthly window spells its first picker otherwise.
    const QString from = w->template findChild<QDateEdit *>(QStringLiteral("DTp_from")) ? QStringLiteral("DTp_from")
                                                                                         : QStringLiteral("DTP_from");
    setPeriod(w, from, QStringLiteral("DTP_to"), kFirst, kLast);
    press(w, QStringLiteral("kfind"));
    return w;
}

// 记账 lists the category of the key (查询帐簿 ▸ the selected category, a
// top-level one too); false when its tree lacks the category.
bool listCategory(FrmDayAcount *book, const QString &key)
{
    auto *tree = book->findChild<QTreeWidget *>(QStringLiteral("Tvw_km"));
    QTreeWidgetItem *node = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !node; ++it)
        if ((*it)->data(0, FrmDayAcount::KeyRole).toString() == key)
            node = *it;
    if (!node)
        return false;
    clickItem(tree, node);
    press(book, QStringLiteral("m_km"));
    return true;
}

// 按科目统计汇总's list shows 早餐 and 饮食 (早餐 alone below it) with the
// leaf's figure, and 支出 with the expense's.
void summaryShows(F_count_all *summary, const statfix::WangMing &m, const QString &leaf, const QString &expense)
{
    auto *list = summary->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    QCOMPARE(rowWithKey(list, QStringLiteral("k%1").arg(m.breakfast.id))->text(1).trimmed(), leaf);
    QCOMPARE(rowWithKey(list, QStringLiteral("k%1").arg(m.food.id))->text(1).trimmed(), leaf);
    QCOMPARE(rowWithKey(list, QStringLiteral("k7"))->text(1).trimmed(), expense);
}

} // namespace

class FiguresAgreeTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ui::testing::clearModalHandlers(); }

    void everyWindowShowsTheSameFigure_data()
    {
        QTest::addColumn<Amounts>("breakfast"); // written on 早餐 in March 2024
        QTest::addColumn<Amounts>("rent");      // written on 房租 the next day
        QTest::addColumn<QString>("leaf");      // 早餐 with what it held
        QTest::addColumn<QString>("parent");    // 饮食
        QTest::addColumn<QString>("expense");   // 支出
        QTest::newRow("two half cents") << Amounts{"0.005", "0.005", "244.97"} << Amounts{} << "256.69"
                                        << "256.69" << "1756.69";
        QTest::newRow("half cents on both leaves")
            << Amounts{"0.005", "0.005"} << Amounts{"3507.915", "0.005"} << "11.72" << "11.72" << "5019.65";
        QTest::newRow("no exact binary value") << Amounts{"1.005", "2.675"} << Amounts{"0.125"} << "15.39"
                                               << "15.39" << "1515.52";
        QTest::newRow("negative half cents") << Amounts{"-0.005", "-0.005"} << Amounts{"-1.005"} << "11.68"
                                             << "11.68" << "1510.67";
        QTest::newRow("an older writer's fourth decimal")
            << Amounts{"0.0049", "0.0051", "9.9951"} << Amounts{"0.0050"} << "21.71" << "21.71" << "1521.72";
    }

    void everyWindowShowsTheSameFigure()
    {
        QFETCH(Amounts, breakfast);
        QFETCH(Amounts, rent);
        QFETCH(QString, leaf);
        QFETCH(QString, parent);
        QFETCH(QString, expense);
        // 王明's books: 支出 > 饮食 > 早餐 and 支出 > 房租 (with 4.70 and 7.00 on
        // 早餐 and 1500.00 on 房租 already), and his 记账 window.
        statwin::Run p({QStringLiteral("Bm_jz")}, [] { RegisterBookkeeping(); });
        p.main->resize(1280, 900);
        const statfix::WangMing &m = p.books->w;
        write(p, m.breakfast, breakfast, QDate(2024, 3, 10));
        write(p, m.rent, rent, QDate(2024, 3, 11));
        {
            // The monthly window reads the sums the set keeps.
            db::Connection c = p.shell.open();
            QVERIFY(HasMonthSums(c));
        }
        const QString kLeaf = QStringLiteral("k%1").arg(m.breakfast.id);
        const QString kParent = QStringLiteral("k%1").arg(m.food.id);

        // 按科目统计汇总: leaf, parent, 支出, and the leaf's detail.
        auto *summary = computedWindow<F_count_all>(p, QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        auto *list = summary->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QCOMPARE(rowWithKey(list, kLeaf)->text(1).trimmed(), leaf);
        QCOMPARE(rowWithKey(list, kParent)->text(1).trimmed(), parent);
        QCOMPARE(rowWithKey(list, QStringLiteral("k7"))->text(1).trimmed(), expense);
        const double children = rowWithKey(list, kParent)->text(1).toDouble() +
                                rowWithKey(list, QStringLiteral("k%1").arg(m.rent.id))->text(1).toDouble();
        QCOMPARE(QString::number(children, 'f', 2), expense);
        QString detailTotal;
        ui::testing::queueModalHandler([&](QDialog *d) {
            auto *grid = d->findChild<QTableWidget *>(QStringLiteral("DataGrid1"));
            detailTotal = grid->item(grid->rowCount() - 1, 2)->text();
        });
        doubleClickItem(list, rowWithKey(list, kLeaf));
        QCOMPARE(detailTotal, leaf);

        // 每日统计汇总: the totals row's 支出.
        auto *daily = computedWindow<F_tj>(p, QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        auto *days = daily->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        QTreeWidgetItem *dayTotals = days->topLevelItem(days->topLevelItemCount() - 1);
        QCOMPARE(dayTotals->text(0), QStringLiteral("合计"));
        QCOMPARE(dayTotals->text(columnOf(days, QStringLiteral("支出"))), expense);

        // 月统计汇总图表: the totals row's 支出 over both years.
        auto *monthly = computedWindow<F_showpicdata>(p, QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"));
        auto *months = monthly->findChild<QTreeWidget *>(QStringLiteral("Lvw1"));
        QTreeWidgetItem *monthTotals = months->topLevelItem(months->topLevelItemCount() - 1);
        QCOMPARE(monthTotals->text(0), QStringLiteral("合计"));
        QCOMPARE(monthTotals->text(columnOf(months, QStringLiteral("支出"))), expense);

        // 记账: the record list of the leaf, of the parent and of 支出.
        auto *book = p.open<FrmDayAcount>(QStringLiteral("Bm_jz"), QStringLiteral("FrmDayAcount"));
        QVERIFY(book);
        auto *sum = book->findChild<QLabel *>(QStringLiteral("Lbl_sum"));
        const QList<QPair<QString, QString>> nodes = {{kLeaf, leaf}, {kParent, parent}, {QStringLiteral("k7"), expense}};
        for (const auto &[key, figure] : nodes) {
            QVERIFY2(listCategory(book, key), qPrintable(key));
            QCOMPARE(sum->text(), figure);
        }
    }

    // Amounts another tool stored past whole cents' range keep their sign and
    // their first 15 digits in every window and workbook, as the record list
    // shows them: the three statistics windows, their workbooks and the
    // record list's total give the same figure.
    void amountsPastWholeCentsKeepTheirSign_data()
    {
        QTest::addColumn<QVariantList>("stored"); // on 早餐 in March 2024
        QTest::addColumn<QString>("leaf");        // 早餐 and 饮食, with the 11.70 they held
        QTest::addColumn<QString>("expense");     // 支出, with 1500.00 on 房租
        QTest::newRow("9.3e16") << QVariantList{9.3e16} << "93000000000000000.00" << "93000000000001500.00";
        QTest::newRow("-9.3e16") << QVariantList{-9.3e16} << "-93000000000000000.00" << "-92999999999998500.00";
        QTest::newRow("1e20") << QVariantList{1e20} << "100000000000000000000.00" << "100000000000000000000.00";
        QTest::newRow("ten of 9.9e15, past the 64-bit integer in cents together")
            << QVariantList(10, 9.9e15) << "99000000000000000.00" << "99000000000001500.00";
    }
    void amountsPastWholeCentsKeepTheirSign()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QString, leaf);
        QFETCH(QString, expense);
        statwin::Run p({QStringLiteral("Bm_jz")}, [] { RegisterBookkeeping(); });
        p.main->resize(1280, 900);
        QTemporaryDir out;
        output::RecordedWorkbooks workbooks(out.path());
        const statfix::WangMing &m = p.books->w;
        writeStored(p, m.breakfast, stored, QDate(2024, 3, 10));
        const QString kLeaf = QStringLiteral("k%1").arg(m.breakfast.id);

        auto *summary = computedWindow<F_count_all>(p, QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        summaryShows(summary, m, leaf, expense);
        if (QTest::currentTestFailed())
            return;
        ui::testing::queueAnswer(ui::Answer::Yes);
        press(summary, QStringLiteral("kexcel"));
        QCOMPARE(sheetFigure(lastWorkbook(), QStringLiteral("早餐"), QStringLiteral("金额")), leaf);
        QCOMPARE(sheetFigure(lastWorkbook(), QStringLiteral("支出"), QStringLiteral("金额")), expense);

        // The totals row (the last) of the daily and the monthly list, and of
        // the workbook each exports.
        const auto totalsShow = [&](QWidget *window, const QString &listName, const QString &exportButton) {
            auto *rows = window->findChild<QTreeWidget *>(listName);
            const int column = columnOf(rows, QStringLiteral("支出"));
            QCOMPARE(rows->topLevelItem(rows->topLevelItemCount() - 1)->text(column), expense);
            press(window, exportButton);
            QCOMPARE(sheetFigure(lastWorkbook(), QStringLiteral("合计"), QStringLiteral("支出")), expense);
        };
        totalsShow(computedWindow<F_tj>(p, QStringLiteral("Bm_everyday"), QStringLiteral("F_tj")),
                   QStringLiteral("Lvw_record"), QStringLiteral("Kexcel"));
        totalsShow(computedWindow<F_showpicdata>(p, QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata")),
                   QStringLiteral("Lvw1"), QStringLiteral("ToExcel"));

        // The record list's total.
        auto *book = p.open<FrmDayAcount>(QStringLiteral("Bm_jz"), QStringLiteral("FrmDayAcount"));
        QVERIFY(book);
        auto *sum = book->findChild<QLabel *>(QStringLiteral("Lbl_sum"));
        for (const auto &[key, figure] : QList<QPair<QString, QString>>{{kLeaf, leaf}, {QStringLiteral("k7"), expense}}) {
            QVERIFY2(listCategory(book, key), qPrintable(key));
            QCOMPARE(sum->text(), figure);
        }
    }

    // Amounts an older writer stored as text read as the record list reads
    // them, each the number it begins with to cents: 1.005元 is 1.01, 0.145元
    // 0.15 and 12.345abc 12.35, 13.51 together, in every window, in the
    // balances' detail list and in every workbook.
    void storedTextsReadAsTheRecordListReadsThem()
    {
        statwin::Run p({QStringLiteral("Bm_jz")}, [] { RegisterBookkeeping(); });
        p.main->resize(1280, 900);
        QTemporaryDir out;
        output::RecordedWorkbooks workbooks(out.path());
        const statfix::WangMing &m = p.books->w;
        // 早餐 holds 2.35, 2.35 and 7.00 already; the texts go on a day of May
        // 2024, a plain number on 房租 in June.
        const QDate day(2024, 5, 10);
        writeStored(p, m.breakfast, {QStringLiteral("1.005元"), QStringLiteral("0.145元"), QStringLiteral("12.345abc")},
                    day);
        writeStored(p, m.rent, {20.0}, QDate(2024, 6, 11));
        const QString leaf = QStringLiteral("25.21");     // 早餐 over both years
        const QString expense = QStringLiteral("1545.21"); // 支出 over both years
        const QString may = QStringLiteral("13.51");       // the texts' day and month
        const QStringList rows = {QStringLiteral("1.01"), QStringLiteral("0.15"), QStringLiteral("12.35")};
        const QString kLeaf = QStringLiteral("k%1").arg(m.breakfast.id);

        // 按科目统计汇总: 早餐, 饮食 and 支出, the detail of 早餐, the workbook.
        auto *summary = computedWindow<F_count_all>(p, QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        summaryShows(summary, m, leaf, expense);
        if (QTest::currentTestFailed())
            return;
        auto *list = summary->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QStringList detail;
        ui::testing::queueModalHandler([&](QDialog *d) {
            auto *grid = d->findChild<QTableWidget *>(QStringLiteral("DataGrid1"));
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == day.toString(QStringLiteral("yyyy-MM-dd"))
                    || grid->item(r, 1)->text() == QStringLiteral("合计"))
                    detail << grid->item(r, 2)->text();
        });
        doubleClickItem(list, rowWithKey(list, kLeaf));
        QCOMPARE(detail, rows + QStringList{leaf});
        ui::testing::queueAnswer(ui::Answer::Yes);
        press(summary, QStringLiteral("kexcel"));
        QCOMPARE(sheetFigure(lastWorkbook(), QStringLiteral("早餐"), QStringLiteral("金额")), leaf);
        QCOMPARE(sheetFigure(lastWorkbook(), QStringLiteral("支出"), QStringLiteral("金额")), expense);

        // 每日统计汇总: the day's 支出 and the totals row's, on screen and in
        // the workbook.
        auto *daily = computedWindow<F_tj>(p, QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        auto *days = daily->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        const int dayExpense = columnOf(days, QStringLiteral("支出"));
        QTreeWidgetItem *dayRow = nullptr;
        for (int i = 0; i < days->topLevelItemCount() && !dayRow; ++i)
            if (days->topLevelItem(i)->text(0) == day.toString(QStringLiteral("yyyy-MM-dd")))
                dayRow = days->topLevelItem(i);
        QVERIFY(dayRow);
        QCOMPARE(dayRow->text(dayExpense), may);
        // The day's entries, shown under the list on a double click.
        doubleClickItem(days, dayRow);
        auto *entries = daily->findChild<QTableWidget *>(QStringLiteral("DataGrid1"));
        QVERIFY(entries->isVisible());
        QStringList entryFigures;
        for (int r = 0; r < entries->rowCount(); ++r)
            entryFigures << entries->item(r, 4)->text();
        QCOMPARE(entryFigures, rows);
        QCOMPARE(days->topLevelItem(days->topLevelItemCount() - 1)->text(dayExpense), expense);
        press(daily, QStringLiteral("Kexcel"));
        QCOMPARE(sheetFigure(lastWorkbook(), day.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("支出")), may);
        QCOMPARE(sheetFigure(lastWorkbook(), QStringLiteral("合计"), QStringLiteral("支出")), expense);

        // 月统计汇总图表: May's 支出, through the monthly sums the set keeps,
        // on screen and in the workbook.
        {
            db::Connection c = p.shell.open();
            QVERIFY(HasMonthSums(c));
        }
        auto *monthly = computedWindow<F_showpicdata>(p, QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"));
        auto *months = monthly->findChild<QTreeWidget *>(QStringLiteral("Lvw1"));
        QString monthFigure;
        for (int i = 0; i < months->topLevelItemCount(); ++i)
            if (months->topLevelItem(i)->text(0) == QStringLiteral("202405月"))
                monthFigure = months->topLevelItem(i)->text(columnOf(months, QStringLiteral("支出")));
        QCOMPARE(monthFigure, may);
        press(monthly, QStringLiteral("ToExcel"));
        QCOMPARE(sheetFigure(lastWorkbook(), QStringLiteral("202405月"), QStringLiteral("支出")), may);
        QCOMPARE(sheetFigure(lastWorkbook(), QStringLiteral("合计"), QStringLiteral("支出")), expense);

        // 记账: the record list of 早餐, its total and its workbook.
        auto *book = p.open<FrmDayAcount>(QStringLiteral("Bm_jz"), QStringLiteral("FrmDayAcount"));
        QVERIFY(book);
        QVERIFY(listCategory(book, kLeaf));
        QCOMPARE(book->findChild<QLabel *>(QStringLiteral("Lbl_sum"))->text(), leaf);
        ui::testing::queueAnswer(ui::Answer::Yes);
        press(book, QStringLiteral("ksubexcel"));
        {
            const output::Sheet sheet = lastWorkbook();
            QStringList listed;
            db::CentsTotal total;
            for (int r = 2; sheet.cells.contains(output::cellRef(r, 1)); ++r) {
                const QString ref = output::cellRef(r, 5);
                QVERIFY(sheet.isAmount(ref));
                total.add(shownAmount(sheet, ref).toDouble());
                if (sheet.cells.value(output::cellRef(r, 1)).value == day.toString(QStringLiteral("yyyy-MM-dd")))
                    listed << shownAmount(sheet, ref);
            }
            QCOMPARE(listed, rows);
            QCOMPARE(total.fixedText(), leaf);
        }

        // The balances' detail list of 现金 over May, and its workbook.
        db::Connection c = p.shell.open();
        const balances::DetailRows cash = balances::ReadDetailRows(
            c, balances::BuildDetailQuery(QStringLiteral("现金"), QString(), 2, QDate(2024, 5, 1), QDate(2024, 5, 31)));
        QStringList cashRows;
        for (const balances::DetailRow &r : cash.rows)
            cashRows << r.amountText();
        QCOMPARE(cashRows, rows);
        balances::DetailWorkbookRows source(cash);
        ExportRowsToExcel(cash.columns, source, cash.rows.size(), QString(),
                          {workbook::ColumnKind::General, workbook::ColumnKind::General, workbook::ColumnKind::Amount});
        const output::Sheet sheet = lastWorkbook();
        QStringList cashCells;
        for (int r = 2; r <= 4; ++r)
            cashCells << (sheet.isAmount(output::cellRef(r, 3)) ? shownAmount(sheet, output::cellRef(r, 3))
                                                                : sheet.cells.value(output::cellRef(r, 3)).value);
        QCOMPARE(cashCells, rows);
        QVERIFY(!sheet.cells.contains(output::cellRef(5, 1)));
    }
};

QTEST_MAIN(FiguresAgreeTest)
#include "test_figures_agree.moc"
