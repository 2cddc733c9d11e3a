// The date fields of the balance detail (明细) and of the fund-check history
// typed as a user types them: 刷新 lists the typed range.

#include "BalanceWindowFixture.h"
#include "DateTyping.h"
#include "balances/F_jz_sub.h"
#include "balances/pdmx.h"

#include <QAction>
#include <QDialog>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace datetyping;

namespace {

// The remarks of the grid's rows, top to bottom.
QStringList remarks(QTableView *grid)
{
    const QAbstractItemModel *m = grid->model();
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("备注"))
            column = c;
    }
    QStringList texts;
    for (int r = 0; r < m->rowCount(); ++r)
        texts << m->index(r, column).data().toString();
    return texts;
}

} // namespace

class BalanceDateTypingTest : public QObject {
    Q_OBJECT

private slots:
    // The window shows another range; the user types January 2001 into its
    // two dates (the whole dates over the selected texts, or the years over
    // the clicked years) and clicks 刷新: the entry or check of January
    // shows, the one of February does not.
    void typedRangeIsListed_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("yearAlone");
        QTest::addColumn<QString>("typedTo");
        QTest::addColumn<QDate>("to");
        const QDate jan31(2001, 1, 31), feb1(2001, 2, 1);
        QTest::newRow("明细, whole dates") << false << false << "2001/1/31" << jan31;
        QTest::newRow("明细, years") << false << true << "2001" << jan31;
        QTest::newRow("盘点历史, whole dates") << true << false << "2001/1/31" << jan31;
        QTest::newRow("盘点历史, years") << true << true << "2001" << jan31;
        // The last date typed ends with a one-digit day, which could still
        // take a second digit; 刷新 takes no focus from the field.
        QTest::newRow("明细, a one-digit day typed last") << false << false << "2001-2-1" << feb1;
        QTest::newRow("盘点历史, a one-digit day typed last") << true << false << "2001-2-1" << feb1;
    }
    void typedRangeIsListed()
    {
        QFETCH(bool, history);
        QFETCH(bool, yearAlone);
        QFETCH(QString, typedTo);
        QFETCH(QDate, to);
        BalanceWindowRun run;
        std::unique_ptr<QDialog> w;
        {
            db::Connection c = run.open();
            if (history) {
                c.execute("insert into qcjz_盘点(project,qcje,jcje,jcje_new,bz,userid,rq_time,new_bz) values"
                          "('现金',0,10.4,10,'',2,'2001-01-05  10:00:00','一月'),"
                          "('现金',0,1,2,'',2,'2001-02-10  10:00:00','二月')");
                w = std::make_unique<pdmx>();
            } else {
                const auto &bank = run.u2.banks[0];
                c.execute("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,systembz,ifvisible)"
                          " values(1,'2001-01-05','银行存款',?,?,12.5,'一月',2,'',0),"
                          "(2,'2001-02-10','银行存款',?,?,3,'二月',2,'',0)",
                          {bank.id, bank.deposit.id, bank.id, bank.withdrawal.id});
                auto detail = std::make_unique<F_jz_sub>();
                detail->proId = QString::number(bank.id);
                detail->Pproject_f_jz_sub = bank.name;
                w = std::move(detail);
            }
        }
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const QString fromName = history ? QStringLiteral("DTp_from") : QStringLiteral("DTP_from");
        auto *from = w->findChild<QDateEdit *>(fromName);
        auto *toPicker = w->findChild<QDateEdit *>(QStringLiteral("DTP_to"));
        auto *grid = w->findChild<QTableView *>(QStringLiteral("DataGrid1"));
        auto *bar = w->findChild<QToolBar *>(QStringLiteral("Toolbar2"));
        from->setDate(yearAlone ? QDate(2031, 1, 1) : QDate(2026, 12, 15));
        toPicker->setDate(yearAlone ? QDate(2031, 1, 31) : QDate(2026, 12, 20));

        if (yearAlone) {
            typeYear(from, QStringLiteral("2001"));
            typeYear(toPicker, typedTo);
        } else {
            clickPart(from, 0);
            typeOverAll(QStringLiteral("2001-01-01"));
            clickPart(toPicker, 0);
            typeOverAll(typedTo);
        }
        QCOMPARE(shownText(from), QStringLiteral("2001-01-01"));
        QCOMPARE(shownText(toPicker), to.toString(QStringLiteral("yyyy-MM-dd")));
        QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction *>(QStringLiteral("kfind"))), Qt::LeftButton);
        QCOMPARE(from->date(), QDate(2001, 1, 1));
        QCOMPARE(toPicker->date(), to);
        QCOMPARE(remarks(grid), QStringList{QStringLiteral("一月")});
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }
};

QTEST_MAIN(BalanceDateTypingTest)
#include "test_balance_date_typing.moc"
