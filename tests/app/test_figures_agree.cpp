// Amounts with more than two decimals (written by an older program, or a
// third decimal typed in) show as the same figure in every window: each
// entry counts rounded to cents, so the summary by category, its detail, the
// daily summary, the monthly table and the record list agree, and a parent
// shows the sum of what its children show.

#include "../statistics/StatisticsWindowFixture.h"
#include "bookkeeping/Bookkeeping.h"
#include "bookkeeping/FrmDayAcount.h"
#include "startup/AccountSetSums.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace statwin;

using Amounts = QStringList;

// Entries as an older program wrote them: the amount as it stands.
void write(const statwin::Run &run, const fixture::Node &leaf, const Amounts &amounts, const QDate &day)
{
    db::Connection c = run.shell.open();
    for (const QString &amount : amounts) {
        const qlonglong num = c.scalar(QStringLiteral("select coalesce(max(num),0)+1 from inandout")).toLongLong();
        c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,ifvisible) "
                                 "values(?,?,'支出',?,?,?,'',2,1)"),
                  {num, day.toString(QStringLiteral("yyyy-MM-dd")), leaf.parentId, leaf.id, amount.toDouble()});
    }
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

const QDate kFirst(2023, 1, 1);
const QDate kLast(2024, 12, 31);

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
        auto *summary = p.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        auto *list = summary->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        setPeriod(summary, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFirst, kLast);
        press(summary, QStringLiteral("kfind"));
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
        auto *daily = p.open<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        auto *days = daily->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        setPeriod(daily, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFirst, kLast);
        press(daily, QStringLiteral("kfind"));
        QTreeWidgetItem *dayTotals = days->topLevelItem(days->topLevelItemCount() - 1);
        QCOMPARE(dayTotals->text(0), QStringLiteral("合计"));
        QCOMPARE(dayTotals->text(columnOf(days, QStringLiteral("支出"))), expense);

        // 月统计汇总图表: the totals row's 支出 over both years.
        auto *monthly = p.open<F_showpicdata>(QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"));
        auto *months = monthly->findChild<QTreeWidget *>(QStringLiteral("Lvw1"));
        setPeriod(monthly, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), kFirst, kLast);
        press(monthly, QStringLiteral("kfind"));
        QTreeWidgetItem *monthTotals = months->topLevelItem(months->topLevelItemCount() - 1);
        QCOMPARE(monthTotals->text(0), QStringLiteral("合计"));
        QCOMPARE(monthTotals->text(columnOf(months, QStringLiteral("支出"))), expense);

        // 记账: the record list of the leaf, of the parent and of 支出.
        auto *book = p.open<FrmDayAcount>(QStringLiteral("Bm_jz"), QStringLiteral("FrmDayAcount"));
        QVERIFY(book);
        auto *tree = book->findChild<QTreeWidget *>(QStringLiteral("Tvw_km"));
        auto *sum = book->findChild<QLabel *>(QStringLiteral("Lbl_sum"));
        const QList<QPair<QString, QString>> nodes = {{kLeaf, leaf}, {kParent, parent}, {QStringLiteral("k7"), expense}};
        for (const auto &[key, figure] : nodes) {
            QTreeWidgetItem *node = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it && !node; ++it)
                if ((*it)->data(0, FrmDayAcount::KeyRole).toString() == key)
                    node = *it;
            QVERIFY2(node, qPrintable(key));
            clickItem(tree, node);
            // 查询帐簿 ▸ the selected category (a top-level one too).
            press(book, QStringLiteral("m_km"));
            QCOMPARE(sum->text(), figure);
        }
    }
};

QTEST_MAIN(FiguresAgreeTest)
#include "test_figures_agree.moc"
