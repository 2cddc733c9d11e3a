// The opening-balance window and the read-only balance list, driven through
// their controls.

#include "BalanceWindowFixture.h"
#include "../posting/OtherProgram.h"
#include "FocusWays.h"
#include "StoredAmountCases.h"
#include "balances/AmountField.h"
#include "balances/F_jz.h"
#include "balances/F_jz_same_sub.h"
#include "balances/F_jz_sub.h"
#include "balances/BalanceEngine.h"
#include "balances/BalanceListView.h"
#include "balances/Balances.h"
#include "OutputFiles.h"
#include "platform/db/Cents.h"
#include "platform/desktop/Desktop.h"
#include "platform/workbook/Workbook.h"
#include "startup/Commands.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QDir>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Stands in for the bookkeeping window: Tag "rcjz", a bank combo and a
// category tree that its refresh procedures reload from the database.
class FakeDayAccount : public QWidget {
    Q_OBJECT
public:
    FakeDayAccount()
    {
        setProperty("Tag", QStringLiteral("rcjz"));
        Cmb_yh = new QComboBox(this);
        Cmb_yh->setObjectName(QStringLiteral("Cmb_yh"));
        Tvw_km = new QTreeWidget(this);
        Tvw_km->setObjectName(QStringLiteral("Tvw_km"));
    }
    Q_INVOKABLE void ShowTreeKm()
    {
        calls << QStringLiteral("ShowTreeKm");
        Tvw_km->clear();
        db::Connection c;
        c.open(AccountSetPath, DatabasePassword());
        for (const QVariantList &r : c.query(QStringLiteral("select project_name from project_IDtable where userid=?"),
                                             {CurrentUserId.toLongLong()})
                                         .rows())
            new QTreeWidgetItem(Tvw_km, {r.value(0).toString()});
    }
    Q_INVOKABLE void SetYH()
    {
        calls << QStringLiteral("SetYH");
        Cmb_yh->clear();
        db::Connection c;
        c.open(AccountSetPath, DatabasePassword());
        for (const QVariantList &r :
             c.query(QStringLiteral("select mc from myyh where userid=?"), {CurrentUserId.toLongLong()}).rows())
            Cmb_yh->addItem(r.value(0).toString());
    }
    Q_INVOKABLE void Pall()
    {
        calls << QStringLiteral("Pall");
        if (failPall)
            throw db::Error(QStringLiteral("列表无法刷新"));
    }
    bool failPall = false;

    QStringList treeTexts() const
    {
        QStringList t;
        for (int i = 0; i < Tvw_km->topLevelItemCount(); ++i)
            t << Tvw_km->topLevelItem(i)->text(0);
        return t;
    }

    QStringList calls;
    QComboBox *Cmb_yh = nullptr;
    QTreeWidget *Tvw_km = nullptr;
};

namespace {
// An amount in whole cents with two decimals, as the totals show it.
QString money(qint64 cents)
{
    const qint64 m = cents < 0 ? -cents : cents;
    return QString::asprintf("%s%lld.%02lld", cents < 0 ? "-" : "", m / 100, m % 100);
}

// Whole cents of a cell that shows two decimals ("-20.00").
qint64 cellCents(const QString &cell)
{
    QString digits = cell;
    digits.remove(QLatin1Char('.'));
    return digits.toLongLong();
}

// What a balance list has chosen: its current row and its selected rows,
// by name ("-" for none).
QString listChoice(QTreeWidget *list)
{
    const QModelIndex current = list->currentIndex();
    QStringList selected;
    for (const QTreeWidgetItem *item : list->selectedItems())
        selected << item->text(0);
    return QStringLiteral("current: %1, selected: %2")
        .arg(current.isValid() ? current.siblingAtColumn(0).data().toString() : QStringLiteral("-"),
             selected.isEmpty() ? QStringLiteral("-") : selected.join(QLatin1Char(',')));
}

// The choice a list shows when the row named (or none, when empty) is its
// current and selected row.
QString chosen(const QString &name)
{
    const QString shown = name.isEmpty() ? QStringLiteral("-") : name;
    return QStringLiteral("current: %1, selected: %1").arg(shown);
}

// The balance fields of 期初建帐: the opening amount and the remark, and
// whether they and 保存 take input.
QString balanceFields(F_jz &w)
{
    const bool save = w.findChild<QAction *>(QStringLiteral("ksave"))->isEnabled();
    return QStringLiteral("%1|%2|%3%4%5")
        .arg(w.txt_qcje->text(), w.txt_bz->toPlainText(),
             w.txt_qcje->isEnabled() ? QStringLiteral("open") : QStringLiteral("locked"),
             w.txt_bz->isEnabled() ? QString() : QStringLiteral(", remark locked"),
             save ? QString() : QStringLiteral(", 保存 off"));
}

// Shift+Tab from the opening amount into the balance list.
bool backTabIntoTheBalanceList(F_jz &w)
{
    QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
    return QApplication::focusWidget() == w.txt_qcje && focusways::tabTo(w.Lvw_record, Qt::Key_Backtab);
}

// Every balance row of user 2 and every entry, as the file holds them.
QStringList balancesAndEntries(const BalanceWindowRun &run)
{
    db::Connection c = run.open();
    return fixture::rowTexts(c.query(QStringLiteral("select id,project,quote(qcje),quote(jcje),bz from qcjz "
                                                    "where userid=2 order by id")))
           + fixture::rowTexts(c.query(QStringLiteral("select * from inandout order by num")));
}
} // namespace

class BalanceWindowsTest : public QObject {
    Q_OBJECT

    static QAction *action(QWidget *w, const QString &key) { return w->findChild<QAction *>(key); }
    static void pressSave(F_jz &w)
    {
        QTest::mouseClick(w.Toolbar1->widgetForAction(action(&w, QStringLiteral("ksave"))), Qt::LeftButton);
    }

private slots:
    void init() { ClearCommands(); }
    void cleanup() { balances::testing::beforeTransaction({}); }

    void loadsBothListsWithTheTotalsRowLast()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("期初建帐 与 银行设置"));
        const QStringList rows = listRows(w.Lvw_record);
        QCOMPARE(rows.size(), 8);
        QVERIFY(rows.contains(QStringLiteral("现金|300.00|300.00|")));
        QVERIFY(rows.contains(QStringLiteral("U2建设银行|250.50|300.50|")));
        // 300 + 1000 + 250.5 opening, 300 + 1000 + 300.5 running.
        QCOMPARE(rows.last(), QStringLiteral("合计| 1550.50| 1600.50|盈亏:     50.00"));
        QCOMPARE(listRows(w.Lvw_yh).size(), 2);
        QVERIFY(w.txtMsg->toPlainText().startsWith(QStringLiteral("总资产:")));
        // No row is selected after loading; the fields start enabled.
        QVERIFY(w.Lvw_record->selectedItems().isEmpty());
        QVERIFY(w.Lvw_yh->selectedItems().isEmpty());
        QVERIFY(w.txt_qcje->isEnabled());
        QVERIFY(action(&w, QStringLiteral("ksave"))->isEnabled());
        QVERIFY(!action(&w, QStringLiteral("kadd"))->isVisible());
        QVERIFY(!action(&w, QStringLiteral("kdelete"))->isVisible());
    }

    void clicksLockAndUnlockAndArrowKeysCarryTheFields()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("应付帐款")));
        QVERIFY(!w.txt_qcje->isEnabled());
        QVERIFY(!w.txt_bz->isEnabled());
        QVERIFY(!action(&w, QStringLiteral("ksave"))->isEnabled());
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        QVERIFY(w.txt_qcje->isEnabled());
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("300.00"));
        QVERIFY(action(&w, QStringLiteral("ksave"))->isEnabled());
        // A keyboard move carries the fields and the lock with the row.
        const int cash = w.Lvw_record->indexOfTopLevelItem(rowNamed(w.Lvw_record, QStringLiteral("现金")));
        QTreeWidgetItem *below = w.Lvw_record->topLevelItem(cash + 1);
        w.Lvw_record->setFocus();
        QTest::keyClick(w.Lvw_record, Qt::Key_Down);
        QCOMPARE(w.Lvw_record->selectedItems().value(0), below);
        QCOMPARE(w.txt_qcje->text(), below->text(1));
        QCOMPARE(w.txt_qcje->isEnabled(), !balances::IsLockedBalanceId(balances::ItemKey(below).mid(1)));
        // The totals row, reached by the keyboard, locks and refuses 保存.
        QTest::keyClick(w.Lvw_record, Qt::Key_End);
        QCOMPARE(w.Lvw_record->selectedItems().value(0)->text(0), QStringLiteral("合计"));
        QVERIFY(!w.txt_qcje->isEnabled());
        w.Toolbar1_ButtonClick(QStringLiteral("ksave"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("只有现金和银行存款类科目可以设置期初金额!")});
        QCOMPARE(shownMessages().last().title, QStringLiteral("警告"));
    }

    // A click copies the row into the fields also when the row was already
    // the selected one: what was typed and not saved is put back.
    void aClickOnTheSelectedRowCopiesItAgain()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QTreeWidgetItem *cash = rowNamed(w.Lvw_record, QStringLiteral("现金"));
        clickRow(w.Lvw_record, cash);
        w.txt_qcje->setText(QStringLiteral("77"));
        w.txt_bz->setPlainText(QStringLiteral("不要了"));
        clickRow(w.Lvw_record, cash);
        QCOMPARE(w.Lvw_record->selectedItems().value(0), cash);
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("300.00"));
        QCOMPARE(w.lbl_jcje->text(), QStringLiteral("300.00"));
        QCOMPARE(w.txt_bz->toPlainText(), QString());
    }

    void typingIntoARowWhoseAmountsDifferIsRefusedPerKey()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("U2建设银行")));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("250.50"));
        ui::testing::clearShown();
        typeText(w.txt_qcje, QStringLiteral("12"));
        QTest::keyClick(w.txt_qcje, Qt::Key_Backspace);
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("250.50"));
        const QString refusal = QStringLiteral("您好，只有在期初金额和结存金额相等的情况下才可以调整期初金额！");
        QCOMPARE(shownTexts(), (QStringList{refusal, refusal, refusal}));
        QCOMPARE(int(shownMessages().first().icon), int(ui::Icon::Information));
        // A row whose amounts agree takes the keys.
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        ui::testing::clearShown();
        w.txt_qcje->clear();
        typeText(w.txt_qcje, QStringLiteral("12.5元"));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("12.5元"));
        QVERIFY(shownTexts().isEmpty());
    }

    // The user types a text that is no amount and presses 保存: refused, the
    // text stays to be put right and cash stays selected. Typed again as
    // 1000.005 with a remark and saved, the row, the fields, the totals row
    // and the asset summary show the figures as the set holds them, as the
    // window opened again shows them (1000.01, not the text typed); cash is
    // still the row the next save goes to.
    void aSavedRowShowsAsTheListReadsItBack()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.txt_qcje);
        typeText(QApplication::focusWidget(), QStringLiteral("12.5元"));
        const QStringList loaded = listRows(w.Lvw_record);
        pressSave(w);
        QCOMPARE(shownTexts(), QStringList{balances::AmountRefusalText()});
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("12.5元"));
        QCOMPARE(balances::SelectedItem(w.Lvw_record)->text(0), QStringLiteral("现金"));
        QCOMPARE(listRows(w.Lvw_record), loaded);

        ui::testing::clearShown();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), QStringLiteral("1000.005"));
        QTest::mouseClick(w.txt_bz->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.txt_bz);
        typeText(QApplication::focusWidget(), QStringLiteral("零钱"));
        pressSave(w);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(listRows(w.Lvw_record).filter(QStringLiteral("现金|")),
                 QStringList{QStringLiteral("现金|1000.01|1000.01|零钱")});
        // 1000.01 + 1000 + 250.50 opening, 1000.01 + 1000 + 300.50 running.
        QCOMPARE(listRows(w.Lvw_record).last(), QStringLiteral("合计| 2250.51| 2300.51|盈亏:     50.00"));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("1000.01"));
        QCOMPARE(w.lbl_jcje->text(), QStringLiteral("1000.01"));
        QCOMPARE(w.txt_bz->toPlainText(), QStringLiteral("零钱"));
        QCOMPARE(balances::SelectedItem(w.Lvw_record)->text(0), QStringLiteral("现金"));
        {
            db::Connection c = run.open();
            QCOMPARE(c.query("select qcje,jcje,bz from qcjz where id=0 and userid=2").rows().value(0),
                     (QVariantList{1000.005, 1000.005, QStringLiteral("零钱")}));
            QCOMPARE(c.scalar("select qcje from qcjz where id=0 and userid=3").toDouble(), 300.0);
        }
        {
            F_jz again;
            again.show();
            QCOMPARE(listRows(w.Lvw_record), listRows(again.Lvw_record));
            QCOMPARE(w.txtMsg->toPlainText(), again.txtMsg->toPlainText());
            again.close();
        }

        QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
        typeText(QApplication::focusWidget(), QStringLiteral("7"));
        pressSave(w);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(listRows(w.Lvw_record).filter(QStringLiteral("现金|")), QStringList{QStringLiteral("现金|7.00|7.00|零钱")});
        db::Connection c = run.open();
        QCOMPARE(c.query("select qcje,jcje from qcjz where id=0 and userid=2").rows().value(0), (QVariantList{7.0, 7.0}));
    }

    // The user types a new opening for cash and presses 保存; as the save
    // begins its transaction another program posts a transfer of 40 from
    // cash into the first bank and a cash expense of 5. The save is refused,
    // and every row, the totals row and the asset summary show what the set
    // holds, the bank that moved included, not only the refused row; cash
    // stays selected with the file's figures in the fields.
    void aRefusedSaveShowsEveryRowAsTheSetHoldsIt()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const fixture::Bank &bank = run.u2.banks[0];
        QVERIFY(listRows(w.Lvw_record).contains(bank.name + QStringLiteral("|1000.00|1000.00|")));
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
        typeText(QApplication::focusWidget(), QStringLiteral("500"));
        int hookRuns = 0;
        balances::testing::beforeTransaction([&] {
            ++hookRuns;
            const QString path = run.folder.accountSetPath();
            QVERIFY(runOther({QStringLiteral("post-one"), path, QStringLiteral("2"),
                              QString::number(run.u2.leaves[QStringLiteral("deposit")].id), QStringLiteral("40"),
                              QStringLiteral("转存")}));
            QVERIFY(runOther({QStringLiteral("post-one"), path, QStringLiteral("2"),
                              QString::number(run.u2.leaves[QStringLiteral("expense")].id), QStringLiteral("5"),
                              QStringLiteral("午饭")}));
        });
        pressSave(w);
        balances::testing::beforeTransaction({});
        QCOMPARE(hookRuns, 1);
        QCOMPARE(shownTexts(), QStringList{balances::OpeningLockedText()});
        {
            db::Connection c = run.open();
            QCOMPARE(c.query("select qcje,jcje from qcjz where id=0 and userid=2").rows().value(0),
                     (QVariantList{300.0, 255.0}));
            QCOMPARE(c.query("select qcje,jcje from qcjz where id=? and userid=2", {bank.id}).rows().value(0),
                     (QVariantList{1000.0, 1040.0}));
        }
        const QStringList rows = listRows(w.Lvw_record);
        QVERIFY2(rows.contains(QStringLiteral("现金|300.00|255.00|")), qPrintable(rows.join('\n')));
        QVERIFY2(rows.contains(bank.name + QStringLiteral("|1000.00|1040.00|")), qPrintable(rows.join('\n')));
        // Openings 300 + 1000 + 250.50, balances 255 + 1040 + 300.50.
        QCOMPARE(rows.last(), QStringLiteral("合计| 1550.50| 1595.50|盈亏:     45.00"));
        QCOMPARE(w.txtMsg->toPlainText().remove(QLatin1Char('\r')).split(QLatin1Char('\n')).value(6),
                 QString(13, QLatin1Char(' ')) + QStringLiteral("--实际: 1595.50"));
        QCOMPARE(balances::SelectedItem(w.Lvw_record)->text(0), QStringLiteral("现金"));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("300.00"));
        QCOMPARE(w.lbl_jcje->text(), QStringLiteral("255.00"));
        F_jz fresh;
        fresh.show();
        QCOMPARE(rows, listRows(fresh.Lvw_record));
        QCOMPARE(w.txtMsg->toPlainText(), fresh.txtMsg->toPlainText());
    }

    // Cash as an older writer stored it, moved by the posting engine: both
    // balance lists show the figures the engine moved from, with totals of
    // them, and the user's save of an opening of 50 is taken only where the
    // set holds opening and balance equal as the engine reads them. A
    // refused one writes nothing and keeps the expense in the balance.
    void storedFiguresShowAndSaveAsTheEngineReadsThem_data() { storedCashTable(); }
    void storedFiguresShowAndSaveAsTheEngineReadsThem()
    {
        BalanceWindowRun run;
        {
            db::Connection c = run.open();
            storeTableCash(c, run.u2);
        }
        if (QTest::currentTestFailed())
            return;
        QFETCH(QString, shown);
        QFETCH(bool, taken);
        // The other rows: the banks at 1000 | 1000 and 250.50 | 300.50.
        const qint64 openings = cellCents(shown.section(QLatin1Char('|'), 0, 0)) + 125050;
        const qint64 runnings = cellCents(shown.section(QLatin1Char('|'), 1, 1)) + 130050;
        {
            F_jz_same_sub list;
            list.show();
            QCOMPARE(listRows(list.Lvw_record).filter(QStringLiteral("现金|")), QStringList{"现金|" + shown + "|"});
            QCOMPARE(listRows(list.Lvw_record).last(), "合计|" + money(openings) + "|" + money(runnings) + "|差额:"
                                                           + money(runnings - openings));
            list.close();
        }
        F_jz w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(listRows(w.Lvw_record).filter(QStringLiteral("现金|")), QStringList{"现金|" + shown + "|"});
        QCOMPARE(listRows(w.Lvw_record).last(), "合计|" + money(openings).rightJustified(8) + "|"
                                                    + money(runnings).rightJustified(8) + "|盈亏:"
                                                    + money(runnings - openings).rightJustified(10));
        const QStringList before = balancesAndEntries(run);
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
        typeText(QApplication::focusWidget(), QStringLiteral("50"));
        pressSave(w);
        if (taken) {
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
            QCOMPARE(listRows(w.Lvw_record).filter(QStringLiteral("现金|")), QStringList{QStringLiteral("现金|50.00|50.00|")});
            db::Connection c = run.open();
            QCOMPARE(c.query("select qcje,jcje from qcjz where id=0 and userid=2").rows().value(0),
                     (QVariantList{50.0, 50.0}));
            return;
        }
        // Each key was refused, and so is the save.
        QVERIFY(!shownTexts().isEmpty());
        QCOMPARE(shownTexts(), QStringList(shownTexts().size(), balances::OpeningLockedText()));
        QCOMPARE(listRows(w.Lvw_record).filter(QStringLiteral("现金|")), QStringList{"现金|" + shown + "|"});
        QCOMPARE(balancesAndEntries(run), before);
    }

    // The user clicks 现金 (100 | 100), another program posts a cash expense
    // of 30, the user types 200 and presses 保存: the save is refused with
    // the window's own message, the row, the fields and the totals show what
    // the set holds, and the set keeps the expense in the balance.
    void aSaveAfterAnotherProgramsExpenseIsRefused()
    {
        BalanceWindowRun run;
        run.open().execute("update qcjz set qcje=100, jcje=100 where id=0 and userid=2");
        F_jz w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(listRows(w.Lvw_record).filter(QStringLiteral("现金|")), QStringList{QStringLiteral("现金|100.00|100.00|")});
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        QVERIFY(runOther({QStringLiteral("post-one"), run.folder.accountSetPath(), QStringLiteral("2"),
                          QString::number(run.u2.leaves[QStringLiteral("expense")].id), QStringLiteral("30"),
                          QStringLiteral("午饭")}));
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.txt_qcje);
        typeText(QApplication::focusWidget(), QStringLiteral("200"));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("200"));
        ui::testing::clearShown();
        QTest::mouseClick(w.Toolbar1->widgetForAction(action(&w, QStringLiteral("ksave"))), Qt::LeftButton);

        QCOMPARE(shownTexts(), QStringList{balances::OpeningLockedText()});
        QCOMPARE(int(shownMessages().last().icon), int(ui::Icon::Information));
        QCOMPARE(listRows(w.Lvw_record).filter(QStringLiteral("现金|")), QStringList{QStringLiteral("现金|100.00|70.00|")});
        // Openings 100 + 1000 + 250.50, balances 70 + 1000 + 300.50.
        QCOMPARE(listRows(w.Lvw_record).last(), QStringLiteral("合计| 1350.50| 1370.50|盈亏:     20.00"));
        QCOMPARE(w.txtMsg->toPlainText().remove(QLatin1Char('\r')).split(QLatin1Char('\n')).value(6),
                 QString(13, QLatin1Char(' ')) + QStringLiteral("--实际: 1370.50"));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("100.00"));
        QCOMPARE(w.lbl_jcje->text(), QStringLiteral("70.00"));
        db::Connection c = run.open();
        QCOMPARE(c.query("select qcje,jcje from qcjz where id=0 and userid=2").rows().value(0), (QVariantList{100.0, 70.0}));
        QCOMPARE(c.scalar("select count(*) from inandout where userid=2 and je=30").toInt(), 1);

        // The row now shows amounts that differ: typing is refused per key.
        ui::testing::clearShown();
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
        typeText(QApplication::focusWidget(), QStringLiteral("5"));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("100.00"));
        QCOMPARE(shownTexts(), QStringList{balances::OpeningLockedText()});
    }

    // The user picks a bank, types an opening and presses 保存. Meanwhile
    // another program renamed that bank and posted a cash expense. The save
    // is refused with what was found, and the list shows the set as it is
    // now, but the renamed row is not selected again under its new name: the
    // typed figure was meant for the row the user picked, and typed over
    // again it would go to a row the user never chose. The next 保存 asks
    // for a row and writes nothing.
    void aRowRenamedMeanwhileIsNotSelectedAgain()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const fixture::Bank &bank = run.u2.banks[0];
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, bank.name));
        QCOMPARE(balances::SelectedItem(w.Lvw_record)->text(0), bank.name);
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), QStringLiteral("12.5"));
        {
            db::Connection c = run.open();
            for (const char *sql : {"update qcjz set project='新名行' where id=? and userid=2",
                                    "update myyh set mc='新名行' where id=? and userid=2",
                                    "update project_IDtable set project_name='新名行' where sub_id=? and userid=2"})
                c.execute(QString::fromUtf8(sql), {bank.id});
        }
        QVERIFY(runOther({QStringLiteral("post-one"), run.folder.accountSetPath(), QStringLiteral("2"),
                          QString::number(run.u2.leaves[QStringLiteral("expense")].id), QStringLiteral("5"),
                          QStringLiteral("午饭")}));
        pressSave(w);
        QCOMPARE(shownTexts(), QStringList{balances::RowNotAsShownText(QStringLiteral("科目"), bank.name,
                                                                       QStringLiteral("新名行"))});
        const QStringList rows = listRows(w.Lvw_record);
        QVERIFY2(rows.contains(QStringLiteral("新名行|1000.00|1000.00|")), qPrintable(rows.join('\n')));
        QVERIFY2(rows.contains(QStringLiteral("现金|300.00|295.00|")), qPrintable(rows.join('\n')));
        QVERIFY(!rowNamed(w.Lvw_record, bank.name));
        QCOMPARE(balances::SelectedItem(w.Lvw_record), nullptr);
        {
            F_jz fresh;
            fresh.show();
            QCOMPARE(rows, listRows(fresh.Lvw_record));
            QCOMPARE(w.txtMsg->toPlainText(), fresh.txtMsg->toPlainText());
        }

        const QStringList before = balancesAndEntries(run);
        ui::testing::clearShown();
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), QStringLiteral("12.5"));
        pressSave(w);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您在左边了列表中选择一种科目！")});
        QCOMPARE(balancesAndEntries(run), before);
    }

    // The user types a new opening for a bank and presses 保存; as the save
    // begins its transaction another program posts a cash expense, and the
    // write fails with the database's error. Nothing is written; every row
    // and the totals show what the set holds (cash moved), the bank stays
    // selected with the figure as typed, to be saved again.
    void aSaveThatFailsShowsTheSetAsItIs()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const fixture::Bank &bank = run.u2.banks[0];
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, bank.name));
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), QStringLiteral("1200"));
        QStringList stored;
        balances::testing::beforeTransaction([&] {
            QVERIFY(runOther({QStringLiteral("post-one"), run.folder.accountSetPath(), QStringLiteral("2"),
                              QString::number(run.u2.leaves[QStringLiteral("expense")].id), QStringLiteral("5"),
                              QStringLiteral("午饭")}));
            db::Connection c = run.open();
            c.execute("create trigger refuse_opening before update of qcje on qcjz "
                      "begin select raise(abort,'fixture refuses'); end");
            stored = balancesAndEntries(run);
        });
        pressSave(w);
        balances::testing::beforeTransaction({});
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().contains(QStringLiteral("fixture refuses")), qPrintable(shownTexts().first()));
        QCOMPARE(balancesAndEntries(run), stored);
        const QStringList rows = listRows(w.Lvw_record);
        QVERIFY2(rows.contains(QStringLiteral("现金|300.00|295.00|")), qPrintable(rows.join('\n')));
        QVERIFY2(rows.contains(bank.name + QStringLiteral("|1000.00|1000.00|")), qPrintable(rows.join('\n')));
        {
            F_jz fresh;
            fresh.show();
            QCOMPARE(rows, listRows(fresh.Lvw_record));
            QCOMPARE(w.txtMsg->toPlainText(), fresh.txtMsg->toPlainText());
        }
        QCOMPARE(balances::SelectedItem(w.Lvw_record)->text(0), bank.name);
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("1200"));

        run.open().execute("drop trigger refuse_opening");
        ui::testing::clearShown();
        pressSave(w);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QVERIFY(listRows(w.Lvw_record).contains(bank.name + QStringLiteral("|1200.00|1200.00|")));
        QCOMPARE(run.open().query("select qcje,jcje from qcjz where id=? and userid=2", {bank.id}).rows().value(0),
                 (QVariantList{1200.0, 1200.0}));
    }

    // Another program holds the set (BEGIN EXCLUSIVE) while the user works
    // a command of 期初建帐 with the mouse: the one failure shows one box,
    // which names the lock, nothing is written and the lists stay as they
    // were. With idle handles in the pool, and with none, so that the
    // command's own connection fails as it opens.
    // The one box says in Chinese what could not be done, then why, the
    // engine's text last. The balance list, which cannot be read after the
    // failed save either, shows its headings without rows.
    void aLockedSetShowsOneBoxPerCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("noIdleHandle");
        QTest::addColumn<QString>("what");
        const QString task = QStringLiteral("本次任务执行失败！请参考：\r\n");
        const QList<QPair<const char *, QString>> commands = {
            {"保存", QStringLiteral("无法保存期初金额！")},
            {"增加", task + QStringLiteral("无法增加银行帐户！")},
            {"保存修改, a new name", task + QStringLiteral("无法修改银行帐户名称！")},
            {"保存修改, the account number", task + QStringLiteral("无法修改银行帐户！")},
            {"删除", task + QStringLiteral("无法删除银行帐户！")}};
        for (const auto &[command, what] : commands) {
            QTest::addRow("%s", command) << QString::fromUtf8(command) << false << what;
            QTest::addRow("%s, no idle handle", command) << QString::fromUtf8(command) << true << what;
        }
    }
    void aLockedSetShowsOneBoxPerCommand()
    {
        QFETCH(QString, command);
        QFETCH(bool, noIdleHandle);
        QFETCH(QString, what);
        BalanceWindowRun run;
        const auto restoreTimeout = qScopeGuard([timeout = db::busyTimeoutMs()] { db::setBusyTimeoutMs(timeout); });
        db::setBusyTimeoutMs(50);
        {
            F_jz w;
            w.show();
            QApplication::setActiveWindow(&w);
            QVERIFY(QTest::qWaitForWindowActive(&w));
            const fixture::Bank &bank = run.u2.banks[0];
            if (command == QStringLiteral("保存")) {
                clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
                QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
                QCOMPARE(QApplication::focusWidget(), w.txt_qcje);
                typeText(QApplication::focusWidget(), QStringLiteral("500"));
            } else if (command == QStringLiteral("增加")) {
                typeBankName(w, QStringLiteral("华夏二行"));
            } else {
                clickRow(w.Lvw_yh, rowNamed(w.Lvw_yh, bank.name));
                if (command.endsWith(QStringLiteral("a new name"))) {
                    typeBankName(w, QStringLiteral("华夏三行"));
                } else if (command.endsWith(QStringLiteral("account number"))) {
                    QTest::mouseClick(w.Txt_zh, Qt::LeftButton);
                    QCOMPARE(QApplication::focusWidget(), w.Txt_zh);
                    typeText(QApplication::focusWidget(), QStringLiteral("6222"));
                }
            }
            const auto stored = [&run] {
                db::Connection c = run.open();
                return balancesAndEntries(run)
                       + fixture::rowTexts(c.query(QStringLiteral("select * from myyh order by id")))
                       + fixture::rowTexts(c.query(QStringLiteral("select * from project_IDtable order by sub_id")));
            };
            const QStringList before = stored();
            const QStringList balanceList = listRows(w.Lvw_record);
            const QStringList bankList = listRows(w.Lvw_yh);
            const QString typed = w.txt_qcje->text();

            pressWhileAnotherProgramHoldsTheSet(run, noIdleHandle, [&] {
                if (command == QStringLiteral("保存"))
                    pressSave(w);
                else if (command == QStringLiteral("增加"))
                    QTest::mouseClick(w.Cmd_add, Qt::LeftButton);
                else if (command == QStringLiteral("删除"))
                    QTest::mouseClick(w.Cmd_delete, Qt::LeftButton);
                else
                    QTest::mouseClick(w.Cmd_edit, Qt::LeftButton);
            });

            QVERIFY2(shownTexts().size() == 1, qPrintable(shownTexts().join(QStringLiteral(" | "))));
            QVERIFY2(shownTexts().first().startsWith(what + QStringLiteral("\r\n") + db::causeText(5)
                                                     + QStringLiteral("\r\n")),
                     qPrintable(shownTexts().first()));
            QVERIFY2(shownTexts().first().endsWith(QStringLiteral("database is locked")), qPrintable(shownTexts().first()));
            QCOMPARE(stored(), before);
            QCOMPARE(listRows(w.Lvw_record), command == QStringLiteral("保存") ? QStringList() : balanceList);
            QCOMPARE(w.Lvw_record->headerItem()->text(1), QStringLiteral("期初金额"));
            QCOMPARE(listRows(w.Lvw_yh), bankList);
            QCOMPARE(w.txt_qcje->text(), typed);
        }
    }

    // Openings of 1000.005 and 2.675 show as 1000.01 and 2.68 after the save
    // and when the window is opened again. The totals row and the asset
    // summary read the same both times, the sum of the cells as shown, and
    // so do the read-only list's totals.
    void halfCentOpeningsTotalTheSameAfterASaveAndAfterReopening()
    {
        BalanceWindowRun run;
        run.open().execute("update qcjz set qcje=0, jcje=0 where userid=2");
        const QString bank = run.u2.banks[0].name;
        const QList<QPair<QString, QString>> typed = {{QStringLiteral("现金"), QStringLiteral("1000.005")},
                                                      {bank, QStringLiteral("2.675")}};
        // The totals row, and the sum of the opening cells as shown.
        const auto totals = [](QTreeWidget *list) {
            db::CentsTotal cells;
            for (int i = 0; i + 1 < list->topLevelItemCount(); ++i)
                cells.add(balances::CellNumber(list->topLevelItem(i)->text(1)));
            return QStringList{listRows(list).last(), cells.fixedText()};
        };
        const QStringList expected = {QStringLiteral("合计| 1002.69| 1002.69|盈亏:      0.00"), QStringLiteral("1002.69")};
        QString summary;
        {
            F_jz w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            for (const auto &[name, amount] : typed) {
                clickRow(w.Lvw_record, rowNamed(w.Lvw_record, name));
                QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
                typeText(QApplication::focusWidget(), amount);
                QTest::mouseClick(w.Toolbar1->widgetForAction(action(&w, QStringLiteral("ksave"))), Qt::LeftButton);
            }
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
            QCOMPARE(listRows(w.Lvw_record).filter(QStringLiteral("现金|")),
                     QStringList{QStringLiteral("现金|1000.01|1000.01|")});
            QCOMPARE(listRows(w.Lvw_record).filter(bank + QStringLiteral("|")),
                     QStringList{bank + QStringLiteral("|2.68|2.68|")});
            QCOMPARE(totals(w.Lvw_record), expected);
            summary = w.txtMsg->toPlainText();
            QVERIFY2(summary.contains(QStringLiteral("--实际: 1002.69")), qPrintable(summary));
            w.close();
        }
        F_jz again;
        again.show();
        QCOMPARE(listRows(again.Lvw_record).filter(QStringLiteral("现金|")), QStringList{QStringLiteral("现金|1000.01|1000.01|")});
        QCOMPARE(listRows(again.Lvw_record).filter(bank + QStringLiteral("|")), QStringList{bank + QStringLiteral("|2.68|2.68|")});
        QCOMPARE(totals(again.Lvw_record), expected);
        QCOMPARE(again.txtMsg->toPlainText(), summary);
        again.close();

        F_jz_same_sub list;
        list.show();
        QCOMPARE(listRows(list.Lvw_record).last(), QStringLiteral("合计|1002.69|1002.69|差额:0.00"));
    }

    void anApostropheIsDroppedWithoutABox()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        typeText(w.Txt_zh, QStringLiteral("a'b"));
        typeText(w.Txt_yhbz, QStringLiteral("c'd"));
        w.Txt_mc->lineEdit()->clear();
        typeText(w.Txt_mc->lineEdit(), QStringLiteral("g'h"));
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        w.txt_qcje->clear();
        typeText(w.txt_qcje, QStringLiteral("1'2"));
        typeText(w.txt_bz, QStringLiteral("e'f"));
        QCOMPARE(w.Txt_zh->text(), QStringLiteral("ab"));
        QCOMPARE(w.Txt_yhbz->toPlainText(), QStringLiteral("cd"));
        QCOMPARE(w.txt_bz->toPlainText(), QStringLiteral("ef"));
        QCOMPARE(w.Txt_mc->currentText(), QStringLiteral("gh"));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("12"));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }

    // The bank-name combo takes the keys itself and hands them on to its
    // line edit: the apostrophe typed into the combo is dropped too.
    void anApostropheTypedIntoTheBankNameComboIsDropped()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        w.Txt_mc->setEditText(QString());
        typeText(w.Txt_mc, QStringLiteral("g'h"));
        QCOMPARE(w.Txt_mc->currentText(), QStringLiteral("gh"));
        QInputMethodEvent ime;
        ime.setCommitString(QStringLiteral("中'国"));
        QApplication::sendEvent(w.Txt_mc, &ime);
        QVERIFY2(!w.Txt_mc->currentText().contains(QLatin1Char('\'')), qPrintable(w.Txt_mc->currentText()));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }

    void accountNumberStopsAtFiftyBytes()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        typeText(w.Txt_zh, QString(24, QChar(0x4E2D)) + QStringLiteral("12"));
        QCOMPARE(w.Txt_zh->text(), QString(24, QChar(0x4E2D)) + QStringLiteral("12"));
        typeText(w.Txt_zh, QStringLiteral("3"));
        QCOMPARE(w.Txt_zh->text().size(), 26);
    }

    void aBankAddedWhileTheBookkeepingWindowIsOpenReachesIt()
    {
        BalanceWindowRun run;
        FakeDayAccount day;
        F_jz w;
        w.show();
        w.Txt_mc->setEditText(QStringLiteral("华夏银行"));
        w.Txt_zh->setText(QStringLiteral("6222"));
        w.Cmd_add->click();
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(day.calls, (QStringList{"ShowTreeKm", "SetYH", "Pall"}));
        QVERIFY(day.Cmb_yh->findText(QStringLiteral("华夏银行")) >= 0);
        QVERIFY(day.treeTexts().contains(QStringLiteral("华夏银行")));
        QCOMPARE(listRows(w.Lvw_yh).last(), QStringLiteral("华夏银行|6222|"));
        QVERIFY(listRows(w.Lvw_record).contains(QStringLiteral("华夏银行|0.00|0.00|")));
        QCOMPARE(listRows(w.Lvw_record).last().left(3), QStringLiteral("合计|"));
        QVERIFY(w.Txt_mc->currentText().isEmpty() && w.Txt_zh->text().isEmpty());

        // An account number alone refreshes nothing and asks nothing.
        day.calls.clear();
        clickRow(w.Lvw_yh, w.Lvw_yh->topLevelItem(w.Lvw_yh->topLevelItemCount() - 1));
        QCOMPARE(w.Txt_mc->currentText(), QStringLiteral("华夏银行"));
        w.Txt_zh->setText(QStringLiteral("7777"));
        w.Cmd_edit->click();
        QVERIFY(day.calls.isEmpty());
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(listRows(w.Lvw_yh).last(), QStringLiteral("华夏银行|7777|"));

        // A rename asks, refreshes once and renames the balance row.
        w.Txt_mc->setEditText(QStringLiteral("华夏二行"));
        ui::testing::queueAnswer(ui::Answer::Yes);
        w.Cmd_edit->click();
        QCOMPARE(day.calls, (QStringList{"ShowTreeKm", "SetYH", "Pall"}));
        QCOMPARE(shownTexts().last(), QStringLiteral("修改完毕！"));
        QVERIFY(day.Cmb_yh->findText(QStringLiteral("华夏二行")) >= 0);
        QVERIFY(rowNamed(w.Lvw_record, QStringLiteral("华夏二行")));

        // A delete removes it from both lists and from the other window.
        day.calls.clear();
        ui::testing::queueAnswer(ui::Answer::Yes);
        w.Cmd_delete->click();
        QCOMPARE(day.calls, (QStringList{"ShowTreeKm", "SetYH", "Pall"}));
        QCOMPARE(day.Cmb_yh->findText(QStringLiteral("华夏二行")), -1);
        QVERIFY(!rowNamed(w.Lvw_record, QStringLiteral("华夏二行")));
        QVERIFY(!rowNamed(w.Lvw_yh, QStringLiteral("华夏二行")));
    }

    // The user types the start of an offered bank name (中国 of 中国银行,
    // 工商 of 工商银行) over the name and presses 增加 with the mouse, in
    // some rows after Enter: the bank is added under the name as typed, and
    // the name's drop-down list keeps its five names.
    void aBankNameIsAddedAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::newRow("中国") << QStringLiteral("中国") << false;
        QTest::newRow("中国, Enter") << QStringLiteral("中国") << true;
        QTest::newRow("工商, Enter") << QStringLiteral("工商") << true;
    }
    void aBankNameIsAddedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        typeBankName(w, typed);
        if (enter)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.Txt_mc->currentText(), typed);
        QTest::mouseClick(w.Cmd_add, Qt::LeftButton);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(listRows(w.Lvw_yh).last(), typed + QStringLiteral("||"));
        QVERIFY(rowNamed(w.Lvw_record, typed));
        QCOMPARE(run.open().scalar("select count(*) from myyh where mc=? and userid=2", {typed}).toInt(), 1);
        QCOMPARE(w.Txt_mc->count(), 5);
    }

    // The user picks cash and types an amount for it, then adds a bank by
    // typing its name and pressing 增加 with the mouse, and renames or
    // deletes it the same way, in some rows right after another program
    // posted a cash expense, or has the add refused or failing: the balance
    // list (a new bank's row with the 0.00 and 0.00 the set holds), its
    // totals and the asset summary read as in the window opened again, and
    // cash stays picked with the amount typed. A new bank's row picked and
    // given an amount before its rename stays picked under its new name.
    void theBalanceListShowsABankChangeAsTheWindowOpenedAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("otherPosts"); // right before the last click
        QTest::addColumn<QString>("row");     // the bank's row afterwards; empty: none
        const QString added = QStringLiteral("华夏二行|0.00|0.00|");
        const QString renamed = QStringLiteral("华夏三行|0.00|0.00|");
        QTest::newRow("added") << "add" << false << added;
        QTest::newRow("added after another program's expense") << "add" << true << added;
        QTest::newRow("added and renamed") << "rename" << false << renamed;
        QTest::newRow("added and renamed after another program's expense") << "rename" << true << renamed;
        QTest::newRow("added, picked and renamed") << "rename, its row picked" << false << renamed;
        QTest::newRow("added and deleted") << "delete" << false << QString();
        QTest::newRow("added and deleted after another program's expense") << "delete" << true << QString();
        QTest::newRow("add refused") << "refused" << false << QString();
        QTest::newRow("add failed") << "failed" << false << QString();
    }
    void theBalanceListShowsABankChangeAsTheWindowOpenedAgain()
    {
        QFETCH(QString, change);
        QFETCH(bool, otherPosts);
        QFETCH(QString, row);
        BalanceWindowRun run;
        if (change == QLatin1String("failed"))
            run.open().execute("create trigger refuse_bank before insert on qcjz "
                               "begin select raise(abort,'fixture refuses'); end");
        const auto otherProgramsExpense = [&run] {
            QVERIFY(runOther({QStringLiteral("post-one"), run.folder.accountSetPath(), QStringLiteral("2"),
                              QString::number(run.u2.leaves[QStringLiteral("expense")].id), QStringLiteral("5"),
                              QStringLiteral("午饭")}));
        };
        F_jz w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
        typeText(QApplication::focusWidget(), QStringLiteral("77"));
        const QStringList loaded = listRows(w.Lvw_record);

        typeBankName(w, change == QLatin1String("refused") ? run.u2.banks[0].name : QStringLiteral("华夏二行"));
        if (otherPosts && change == QLatin1String("add"))
            otherProgramsExpense();
        QTest::mouseClick(w.Cmd_add, Qt::LeftButton);
        const bool bankPicked = change == QLatin1String("rename, its row picked");
        if (bankPicked) {
            change = QStringLiteral("rename");
            clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("华夏二行")));
            QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
            typeText(QApplication::focusWidget(), QStringLiteral("88"));
        }
        if (change == QLatin1String("rename") || change == QLatin1String("delete")) {
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
            clickRow(w.Lvw_yh, rowNamed(w.Lvw_yh, QStringLiteral("华夏二行")));
            if (change == QLatin1String("rename"))
                typeBankName(w, QStringLiteral("华夏三行"));
            if (otherPosts)
                otherProgramsExpense();
            ui::testing::queueAnswer(ui::Answer::Yes);
            if (change == QLatin1String("rename")) {
                QTest::mouseClick(w.Cmd_edit, Qt::LeftButton);
                QCOMPARE(shownTexts().size(), 2); // the question, then:
                QCOMPARE(shownTexts().last(), QStringLiteral("修改完毕！"));
            } else {
                QTest::mouseClick(w.Cmd_delete, Qt::LeftButton);
                QCOMPARE(shownTexts().size(), 1); // the question
            }
        } else if (change == QLatin1String("add")) {
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        } else {
            QCOMPARE(shownTexts().size(), 1);
        }

        const QStringList rows = listRows(w.Lvw_record);
        QCOMPARE(rows.size(), loaded.size() + (row.isEmpty() ? 0 : 1));
        if (!row.isEmpty())
            QVERIFY2(rows.contains(row), qPrintable(rows.join('\n')));
        const QString cash = otherPosts ? QStringLiteral("现金|300.00|295.00|") : QStringLiteral("现金|300.00|300.00|");
        QVERIFY2(rows.contains(cash), qPrintable(rows.join('\n')));
        if (!otherPosts)
            QCOMPARE(rows.last(), loaded.last());
        {
            F_jz fresh;
            fresh.show();
            QCOMPARE(rows, listRows(fresh.Lvw_record));
            QCOMPARE(w.txtMsg->toPlainText(), fresh.txtMsg->toPlainText());
        }
        QVERIFY(balances::SelectedItem(w.Lvw_record));
        QCOMPARE(balances::SelectedItem(w.Lvw_record)->text(0), bankPicked ? QStringLiteral("华夏三行") : QStringLiteral("现金"));
        QCOMPARE(w.txt_qcje->text(), bankPicked ? QStringLiteral("88") : QStringLiteral("77"));
    }

    // Another program gives the selected bank's id another name while the
    // question is open (the set was overwritten with an older copy and the
    // id drawn again): nothing is written, both lists and the bookkeeping
    // window read the set again, and the window says why.
    void aBankNotAsShownIsReadAgain_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("delete") << true;
        QTest::newRow("rename") << false;
    }
    void aBankNotAsShownIsReadAgain()
    {
        QFETCH(bool, deleting);
        BalanceWindowRun run;
        FakeDayAccount day;
        F_jz w;
        w.show();
        const fixture::Bank bank = run.u2.banks[0];
        clickRow(w.Lvw_yh, rowNamed(w.Lvw_yh, bank.name));
        if (!deleting)
            w.Txt_mc->setEditText(QStringLiteral("新银行"));
        QStringList before;
        const auto everyBankRow = [&] {
            db::Connection c = run.open();
            QStringList t;
            for (const QString sql : {"select id,mc,zh,bz,userid from myyh order by id,userid",
                                      "select id,project,qcje,jcje,userid from qcjz order by id,userid",
                                      "select sub_id,parentid,project_name,userid from project_IDtable order by 4,1"})
                for (const QVariantList &r : c.query(sql).rows()) {
                    QStringList cells;
                    for (const QVariant &v : r)
                        cells << v.toString();
                    t << cells.join('|');
                }
            return t;
        };
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            db::Connection other = run.open();
            other.execute("update myyh set mc='别家银行' where id=? and userid=2", {bank.id});
            other.execute("update qcjz set project='别家银行' where id=? and userid=2", {bank.id});
            before = everyBankRow();
            return ui::Answer::Yes;
        });
        (deleting ? w.Cmd_delete : w.Cmd_edit)->click();
        QVERIFY(!before.isEmpty());
        QCOMPARE(everyBankRow(), before);
        QVERIFY(!shownMessages().isEmpty());
        QCOMPARE(shownTexts().last(), balances::RowNotAsShownText(QStringLiteral("银行"), bank.name, QStringLiteral("别家银行")));
        QCOMPARE(int(shownMessages().last().icon), int(ui::Icon::Warning));
        QCOMPARE(day.calls, (QStringList{"ShowTreeKm", "SetYH", "Pall"}));
        QVERIFY(rowNamed(w.Lvw_yh, QStringLiteral("别家银行")));
        QVERIFY(rowNamed(w.Lvw_record, QStringLiteral("别家银行")));
        QVERIFY(!rowNamed(w.Lvw_yh, bank.name));
        QVERIFY(w.Lvw_yh->selectedItems().isEmpty());
        QCOMPARE(listRows(w.Lvw_record).last().left(3), QStringLiteral("合计|"));
    }

    // The banks 招商银行 and 工商银行 follow the two of the fixture. The user
    // clicks one of them (招商银行 between 建设银行 and 工商银行, or the
    // first or the last bank) and deletes it with the mouse: no other bank
    // becomes selected or current in its place and the fields keep what
    // they showed, so that 删除 or 保存修改 pressed next asks the user to
    // choose a bank and changes nothing.
    void aDeletedBankLeavesNoBankChosen_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("deleteAgain"); // else 保存修改
        const QStringList banks = {QStringLiteral("招商银行"), QStringLiteral("U2工商银行"), QStringLiteral("工商银行")};
        const QStringList accounts = {QStringLiteral("6225880001"), QString(), QStringLiteral("6222020002")};
        for (int i = 0; i < banks.size(); ++i) {
            QTest::addRow("%s, then 删除", qPrintable(banks[i])) << banks[i] << accounts[i] << true;
            QTest::addRow("%s, then 保存修改", qPrintable(banks[i])) << banks[i] << accounts[i] << false;
        }
    }
    void aDeletedBankLeavesNoBankChosen()
    {
        QFETCH(QString, bank);
        QFETCH(QString, account);
        QFETCH(bool, deleteAgain);
        BalanceWindowRun run;
        {
            fixture::Builder b(run.folder.accountSetPath());
            const QList<QPair<QString, QString>> banks = {{QStringLiteral("招商银行"), QStringLiteral("6225880001")},
                                                          {QStringLiteral("工商银行"), QStringLiteral("6222020002")}};
            for (const auto &[name, zh] : banks)
                b.conn().execute(QStringLiteral("update myyh set zh=? where id=?"), {zh, b.addBank(2, name, 0.0).id});
        }
        F_jz w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(listRows(w.Lvw_yh), (QStringList{QStringLiteral("U2工商银行||"), QStringLiteral("U2建设银行||"),
                                                  QStringLiteral("招商银行|6225880001|"),
                                                  QStringLiteral("工商银行|6222020002|")}));

        clickRow(w.Lvw_yh, rowNamed(w.Lvw_yh, bank));
        QCOMPARE(w.Txt_mc->currentText(), bank);
        QCOMPARE(w.Txt_zh->text(), account);
        ui::testing::queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(w.Cmd_delete, Qt::LeftButton);
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().startsWith(QStringLiteral("银行【") + bank + QStringLiteral("】将被删除!")),
                 qPrintable(shownTexts().first()));
        QVERIFY(!rowNamed(w.Lvw_yh, bank));
        QCOMPARE(w.Lvw_yh->topLevelItemCount(), 3);
        QVERIFY(w.Lvw_yh->selectedItems().isEmpty());
        QVERIFY(!w.Lvw_yh->currentItem());
        QCOMPARE(w.Txt_mc->currentText(), bank);
        QCOMPARE(w.Txt_zh->text(), account);

        const auto bankRows = [&run] {
            db::Connection c = run.open();
            return fixture::rowTexts(c.query(QStringLiteral("select id,mc,zh,bz from myyh where userid=2 order by id")))
                   + fixture::rowTexts(c.query(QStringLiteral("select id,project from qcjz where userid=2 order by id")))
                   + fixture::rowTexts(c.query(
                       QStringLiteral("select sub_id,parentid,project_name from project_IDtable where userid=2 order by 1")));
        };
        const QStringList stored = bankRows();
        const QStringList shown = listRows(w.Lvw_yh);
        ui::testing::clearShown();
        QTest::mouseClick(deleteAgain ? w.Cmd_delete : w.Cmd_edit, Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{deleteAgain ? QStringLiteral("请您选择要删除的银行！")
                                                       : QStringLiteral("请您选择要修改的银行！")});
        QCOMPARE(bankRows(), stored);
        QCOMPARE(listRows(w.Lvw_yh), shown);
        QVERIFY(w.Lvw_yh->selectedItems().isEmpty());
    }

    // The bank 招商银行 (an opening of 500) follows the two of the fixture,
    // its balance row the last above 合计. The user clicks a bank's balance
    // row (the first bank's, one whose amounts differ, or 招商银行's), in
    // some rows types an opening over it, and deletes the bank with the
    // mouse: its balance row goes, and no other row becomes current or
    // selected in its place, 合计 neither, nor is copied into the fields,
    // which keep what they showed. Tab into the list, or the window coming
    // back to the front with the list focused, chooses no row either; 保存
    // pressed next asks the user to choose a row and writes nothing.
    void aDeletedBanksBalanceRowLeavesNoRowChosen_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("typed"); // empty: nothing typed
        QTest::addColumn<QString>("then");  // "tab", "window" or nothing
        QTest::newRow("the first bank's row") << QStringLiteral("U2工商银行") << QString() << QString();
        QTest::newRow("a row whose amounts differ, then Tab")
            << QStringLiteral("U2建设银行") << QString() << QStringLiteral("tab");
        QTest::newRow("the row above 合计, an opening typed")
            << QStringLiteral("招商银行") << QStringLiteral("66") << QString();
        QTest::newRow("the row above 合计, then Tab") << QStringLiteral("招商银行") << QString() << QStringLiteral("tab");
        QTest::newRow("the row above 合计, an opening typed, the window back")
            << QStringLiteral("招商银行") << QStringLiteral("66") << QStringLiteral("window");
    }
    void aDeletedBanksBalanceRowLeavesNoRowChosen()
    {
        QFETCH(QString, bank);
        QFETCH(QString, typed);
        QFETCH(QString, then);
        BalanceWindowRun run;
        fixture::Builder(run.folder.accountSetPath()).addBank(2, QStringLiteral("招商银行"), 500.0);
        F_jz w;
        w.show();
        QVERIFY(focusways::bringToFront(&w));
        QTreeWidgetItem *row = rowNamed(w.Lvw_record, bank);
        QVERIFY(row);
        const QString opening = row->text(1);
        clickRow(w.Lvw_record, row);
        QCOMPARE(listChoice(w.Lvw_record), chosen(bank));
        QCOMPARE(w.txt_qcje->text(), opening);
        if (!typed.isEmpty()) {
            QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            typeText(QApplication::focusWidget(), typed);
            QCOMPARE(w.txt_qcje->text(), typed);
        }
        const QString fields = balanceFields(w);

        clickRow(w.Lvw_yh, rowNamed(w.Lvw_yh, bank));
        ui::testing::queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(w.Cmd_delete, Qt::LeftButton);
        QCOMPARE(shownTexts().size(), 1); // the question
        QVERIFY(!rowNamed(w.Lvw_record, bank));
        QCOMPARE(listRows(w.Lvw_record).last().left(3), QStringLiteral("合计|"));
        QCOMPARE(listChoice(w.Lvw_record), chosen(QString()));
        QCOMPARE(balanceFields(w), fields);

        if (!then.isEmpty()) {
            QVERIFY(backTabIntoTheBalanceList(w));
            if (then == QLatin1String("window"))
                QVERIFY(focusways::leaveAndComeBack(&w));
            QCOMPARE(QApplication::focusWidget(), w.Lvw_record);
            QCOMPARE(listChoice(w.Lvw_record), chosen(QString()));
            QCOMPARE(balanceFields(w), fields);
        }

        const QStringList stored = balancesAndEntries(run);
        const QStringList shown = listRows(w.Lvw_record);
        ui::testing::clearShown();
        pressSave(w);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您在左边了列表中选择一种科目！")});
        QCOMPARE(balancesAndEntries(run), stored);
        QCOMPARE(listRows(w.Lvw_record), shown);
        QCOMPARE(listChoice(w.Lvw_record), chosen(QString()));
        QCOMPARE(balanceFields(w), fields);
    }

    // 合计 becomes current or selected only by the user's own click or key
    // on it. A click on it locks the amount fields and 保存, so that no
    // save reaches it. The window's rebuilds of the list (a saved opening, a
    // bank added, renamed or deleted) keep the row the user picked, and make
    // 合计 neither current nor selected; when the user had picked 合计
    // itself, the rebuilt 合计 (a row of new figures) is chosen by nobody,
    // and the fields stay locked as they were. The next Down key in the list
    // goes on from the row the user picked, or to the first row when none
    // is.
    void theTotalsRowIsChosenOnlyByTheUser_data()
    {
        QTest::addColumn<QString>("picked"); // the row clicked first; empty: none
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("after"); // the row chosen afterwards; empty: none
        const QString cash = QStringLiteral("现金");
        const QString totals = QStringLiteral("合计");
        QTest::newRow("现金, its opening saved") << cash << "save" << cash;
        QTest::newRow("现金, a bank added") << cash << "add" << cash;
        QTest::newRow("现金, a bank deleted") << cash << "delete" << cash;
        QTest::newRow("现金, Shift+Tab back into the list") << cash << "tab" << cash;
        QTest::newRow("nothing, 保存") << QString() << "save" << QString();
        QTest::newRow("nothing, a bank added") << QString() << "add" << QString();
        QTest::newRow("nothing, a bank renamed") << QString() << "rename" << QString();
        QTest::newRow("nothing, a bank deleted") << QString() << "delete" << QString();
        QTest::newRow("合计, a bank added") << totals << "add" << QString();
        QTest::newRow("合计, a bank renamed") << totals << "rename" << QString();
        QTest::newRow("合计, a bank deleted") << totals << "delete" << QString();
        QTest::newRow("合计, the window back to the front") << totals << "window" << totals;
    }
    void theTotalsRowIsChosenOnlyByTheUser()
    {
        QFETCH(QString, picked);
        QFETCH(QString, act);
        QFETCH(QString, after);
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QVERIFY(focusways::bringToFront(&w));
        if (!picked.isEmpty()) {
            QTreeWidgetItem *row = rowNamed(w.Lvw_record, picked);
            clickRow(w.Lvw_record, row);
            QCOMPARE(listChoice(w.Lvw_record), chosen(picked));
            if (picked == QLatin1String("合计")) {
                QCOMPARE(balanceFields(w), row->text(1) + QLatin1Char('|') + row->text(3)
                                               + QStringLiteral("|locked, remark locked, 保存 off"));
                const QStringList stored = balancesAndEntries(run);
                pressSave(w);
                QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
                QCOMPARE(balancesAndEntries(run), stored);
            } else {
                QTest::mouseClick(w.txt_qcje, Qt::LeftButton);
                typeText(QApplication::focusWidget(), QStringLiteral("77"));
            }
        }
        const QString fields = balanceFields(w);

        const QString bank = run.u2.banks[1].name;
        if (act == QLatin1String("save")) {
            pressSave(w);
            QCOMPARE(shownTexts(), picked.isEmpty() ? QStringList{QStringLiteral("请您在左边了列表中选择一种科目！")}
                                                    : QStringList());
        } else if (act == QLatin1String("add")) {
            typeBankName(w, QStringLiteral("华夏银行"));
            QTest::mouseClick(w.Cmd_add, Qt::LeftButton);
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
            QVERIFY(rowNamed(w.Lvw_record, QStringLiteral("华夏银行")));
        } else if (act == QLatin1String("rename") || act == QLatin1String("delete")) {
            clickRow(w.Lvw_yh, rowNamed(w.Lvw_yh, bank));
            ui::testing::queueAnswer(ui::Answer::Yes);
            if (act == QLatin1String("rename")) {
                typeBankName(w, QStringLiteral("华夏三行"));
                QTest::mouseClick(w.Cmd_edit, Qt::LeftButton);
                QCOMPARE(shownTexts().last(), QStringLiteral("修改完毕！"));
                QVERIFY(rowNamed(w.Lvw_record, QStringLiteral("华夏三行")));
            } else {
                QTest::mouseClick(w.Cmd_delete, Qt::LeftButton);
                QCOMPARE(shownTexts().size(), 1); // the question
            }
            QVERIFY(!rowNamed(w.Lvw_record, bank));
        } else if (act == QLatin1String("tab")) {
            QVERIFY(backTabIntoTheBalanceList(w));
        } else {
            QCOMPARE(QApplication::focusWidget(), w.Lvw_record);
            QVERIFY(focusways::leaveAndComeBack(&w));
        }
        QCOMPARE(listRows(w.Lvw_record).last().left(3), QStringLiteral("合计|"));
        QCOMPARE(listChoice(w.Lvw_record), chosen(after));
        if (act == QLatin1String("save") && !picked.isEmpty())
            QCOMPARE(balanceFields(w), QStringLiteral("77.00||open"));
        else
            QCOMPARE(balanceFields(w), fields);

        // The next Down key, with the focus brought into the list by the
        // keyboard where a click left it elsewhere.
        if (QApplication::focusWidget() != w.Lvw_record) {
            if (w.txt_qcje->isEnabled())
                QVERIFY(backTabIntoTheBalanceList(w));
            else
                QVERIFY(focusways::tabTo(w.Lvw_record));
        }
        QCOMPARE(listChoice(w.Lvw_record), chosen(after));
        const int from = after.isEmpty() ? -1 : w.Lvw_record->indexOfTopLevelItem(rowNamed(w.Lvw_record, after));
        QTreeWidgetItem *next = w.Lvw_record->topLevelItem(qMin(from + 1, w.Lvw_record->topLevelItemCount() - 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(listChoice(w.Lvw_record), chosen(next->text(0)));
        QCOMPARE(w.txt_qcje->text(), next->text(1));
    }

    // A list of 期初建帐 or of 科目余额 getting the focus chooses no row:
    // Shift+Tab into it, the window opening with the focus on it, or the
    // window coming back to the front with the list focused. The user's
    // first Down key then chooses the first row.
    void aListGettingTheFocusChoosesNoRow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("from"); // the control Shift+Tab starts from; empty: the window's first focus
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("期初建帐's balance list, Shift+Tab") << "F_jz" << "Lvw_record" << "txt_qcje" << false;
        QTest::newRow("期初建帐's balance list, the window back")
            << "F_jz" << "Lvw_record" << "txt_qcje" << true;
        QTest::newRow("期初建帐's bank list, Shift+Tab") << "F_jz" << "Lvw_yh" << "Txt_mc" << false;
        QTest::newRow("期初建帐's bank list, the window back") << "F_jz" << "Lvw_yh" << "Txt_mc" << true;
        QTest::newRow("科目余额, opened") << "F_jz_same_sub" << "Lvw_record" << "" << false;
        QTest::newRow("科目余额, the window back") << "F_jz_same_sub" << "Lvw_record" << "" << true;
    }
    void aListGettingTheFocusChoosesNoRow()
    {
        QFETCH(QString, window);
        QFETCH(QString, list);
        QFETCH(QString, from);
        QFETCH(bool, comesBack);
        BalanceWindowRun run;
        std::unique_ptr<QDialog> w(window == QLatin1String("F_jz") ? static_cast<QDialog *>(new F_jz)
                                                                   : new F_jz_same_sub);
        w->show();
        QVERIFY(focusways::bringToFront(w.get()));
        auto *view = w->findChild<QTreeWidget *>(list);
        QVERIFY(view);
        if (!from.isEmpty()) {
            auto *start = w->findChild<QWidget *>(from);
            QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(10, start->height() / 2));
            QVERIFY(QApplication::focusWidget());
            QVERIFY(QApplication::focusWidget() == start || QApplication::focusWidget()->parentWidget() == start);
            QVERIFY(focusways::tabTo(view, Qt::Key_Backtab));
        }
        if (comesBack)
            QVERIFY(focusways::leaveAndComeBack(w.get()));
        QCOMPARE(QApplication::focusWidget(), view);
        QCOMPARE(listChoice(view), chosen(QString()));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(listChoice(view), chosen(view->topLevelItem(0)->text(0)));
    }

    void aFailingRefreshKeepsTheCommittedBank()
    {
        BalanceWindowRun run;
        FakeDayAccount day;
        day.failPall = true;
        F_jz w;
        w.show();
        w.Txt_mc->setEditText(QStringLiteral("华夏银行"));
        w.Cmd_add->click();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("本次任务执行失败！请参考：\r\n无法刷新记帐窗口！\r\n列表无法刷新")});
        QVERIFY(rowNamed(w.Lvw_yh, QStringLiteral("华夏银行")));
        db::Connection c = run.open();
        QCOMPARE(c.scalar("select count(*) from myyh where mc='华夏银行' and userid=2").toInt(), 1);
    }

    void widthsSurviveTheCloseBox()
    {
        BalanceWindowRun run;
        {
            F_jz w;
            w.show();
            w.Lvw_record->setColumnWidth(1, 123);
            w.Lvw_yh->setColumnWidth(2, 77);
            w.close();
        }
        F_jz again;
        QCOMPARE(again.Lvw_record->columnWidth(1), 123);
        QCOMPARE(again.Lvw_yh->columnWidth(2), 77);
        QCOMPARE(again.Lvw_record->columnWidth(3), 100); // 1500 twips, nothing saved before
    }

    void hiddenDeleteKeepsBaseRowsAndRowsWithEntries_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("base row") << "投资"
                                  << "银行存款\r\n现金\r\n应收帐款\r\n应付帐款\r\n投资\r\n投资收益\r\n\r\n以上为系统基本科目，不可删除！"
                                  << false;
        QTest::newRow("row with entries") << "旧科目"
                                          << "您好！科目【旧科目】已经发生收支业务！您不可直接删除该科目！" << false;
        QTest::newRow("plain row") << "空科目" << "科目【空科目】将被移除！是否继续？" << true;
    }
    void hiddenDeleteKeepsBaseRowsAndRowsWithEntries()
    {
        QFETCH(QString, row);
        QFETCH(QString, text);
        QFETCH(bool, deleted);
        BalanceWindowRun run;
        {
            db::Connection c = run.open();
            c.execute("insert into qcjz(id,project,userid) values(801,'旧科目',2),(802,'空科目',2),(802,'空科目',3)");
            c.execute("insert into inandout(num,cw_date,inorout,je,userid) values(1,'2024-01-01','旧科目',1,2)");
        }
        F_jz w;
        w.show();
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, row));
        const QString fields = balanceFields(w);
        ui::testing::queueAnswer(ui::Answer::Yes);
        w.Toolbar1_ButtonClick(QStringLiteral("kdelete"));
        QCOMPARE(shownTexts(), QStringList{text});
        QCOMPARE(rowNamed(w.Lvw_record, row) == nullptr, deleted);
        // The row deleted (the last above 合计) leaves no other chosen, nor
        // copied into the fields.
        QCOMPARE(listChoice(w.Lvw_record), chosen(deleted ? QString() : row));
        QCOMPARE(balanceFields(w), fields);
        db::Connection c = run.open();
        QCOMPARE(c.scalar("select count(*) from qcjz where project=? and userid=2", {row}).toInt(), deleted ? 0 : 1);
        QCOMPARE(c.scalar("select count(*) from qcjz where userid=3 and id=802").toInt(), 1);
    }

    // Another program renames or deletes the row while the hidden 删除's
    // question is open: nothing is deleted, the window says what it found
    // (no silent success) and shows the list as the set holds it.
    void hiddenDeleteOfARowChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("storedName");
        QTest::newRow("renamed") << "update qcjz set project='别的科目' where id=802 and userid=2" << "别的科目";
        QTest::newRow("gone") << "delete from qcjz where id=802 and userid=2" << "";
    }
    void hiddenDeleteOfARowChangedMeanwhile()
    {
        QFETCH(QString, change);
        QFETCH(QString, storedName);
        BalanceWindowRun run;
        {
            db::Connection c = run.open();
            c.execute("insert into qcjz(id,project,userid) values(802,'空科目',2),(802,'空科目',3)");
        }
        F_jz w;
        w.show();
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, "空科目"));
        QStringList changed;
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            db::Connection c = run.open();
            c.execute(change);
            changed = QStringList{c.scalar("select count(*) from qcjz").toString()};
            return ui::Answer::Yes;
        });
        w.Toolbar1_ButtonClick(QStringLiteral("kdelete"));
        QCOMPARE(shownTexts(), (QStringList{"科目【空科目】将被移除！是否继续？",
                                            balances::RowNotAsShownText("科目", "空科目", storedName)}));
        QCOMPARE(shownMessages()[1].icon, ui::Icon::Warning);
        QVERIFY(!rowNamed(w.Lvw_record, "空科目"));
        QCOMPARE(rowNamed(w.Lvw_record, "别的科目") != nullptr, !storedName.isEmpty());
        QCOMPARE(listChoice(w.Lvw_record), chosen(QString()));
        db::Connection c = run.open();
        QCOMPARE(QStringList{c.scalar("select count(*) from qcjz").toString()}, changed);
        QCOMPARE(c.scalar("select count(*) from qcjz where userid=3 and id=802").toInt(), 1);
    }

    void detailFromTheOpeningWindow()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        w.Toolbar1_ButtonClick(QStringLiteral("kmx"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您选择科目")});
        QString id, name;
        ui::testing::queueModalHandler([&](QDialog *d) {
            id = static_cast<F_jz_sub *>(d)->proId;
            name = static_cast<F_jz_sub *>(d)->Lbl_KM->text();
        });
        const fixture::Bank &bank = run.u2.banks[1];
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, bank.name));
        w.Toolbar1_ButtonClick(QStringLiteral("kmx"));
        QCOMPARE(id, QString::number(bank.id));
        QCOMPARE(name, bank.name);
        ui::testing::modalsRun().clear();
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("合计")));
        w.Toolbar1_ButtonClick(QStringLiteral("kmx"));
        QVERIFY(ui::testing::modalsRun().isEmpty());
    }

    void anAccountSetThatCannotOpenLeavesEmptyLists()
    {
        BalanceWindowRun run;
        AccountSetConnectionString = BuildConnectionString(run.folder.path(QStringLiteral("data/gone.dll")),
                                                           DatabasePassword());
        F_jz w;
        // One box for the one failure: what could not be read, and why.
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().startsWith(QStringLiteral("无法读取科目余额！\r\n")), qPrintable(shownTexts().first()));
        QCOMPARE(int(shownMessages().first().icon), int(ui::Exclamation));
        QCOMPARE(w.Lvw_record->topLevelItemCount(), 0);
        QCOMPARE(w.Lvw_yh->topLevelItemCount(), 0);
        w.Cmd_add->click(); // nothing to write on; no crash
        w.close();
        QVERIFY(!w.isVisible());
    }

    void menuAndToolbarShowTheWindow()
    {
        BalanceWindowRun run;
        RegisterBalances();
        QStringList titles;
        ui::testing::queueModalHandler([&](QDialog *d) { titles << d->windowTitle(); });
        RunCommand(QStringLiteral("Bm_qcjz"));
        QCOMPARE(ui::testing::modalsRun(), QStringList{QStringLiteral("F_jz")});
        QCOMPARE(titles, QStringList{QStringLiteral("期初建帐 与 银行设置")});
    }

    // ------------------------------------------------------- read-only list

    void readOnlyListFromTheBookkeepingWindowsCommand()
    {
        BalanceWindowRun run;
        RegisterBalances();
        QStringList detailRows;
        QString detailCaption;
        ui::testing::queueModalHandler([&](QDialog *d) {
            auto *list = d->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
            QCOMPARE(d->windowTitle(), QStringLiteral("科目余额"));
            // With receivables, payables subtracted: 300+1000+250.5 and 300+1000+300.5.
            QCOMPARE(listRows(list).last(), QStringLiteral("合计|1550.50|1600.50|差额:50.00"));
            const QStringList before = listRows(list);
            auto *dialog = static_cast<F_jz_same_sub *>(d);
            dialog->Toolbar1_ButtonClick(QStringLiteral("kmx")); // nothing selected
            QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您选择科目")});
            dialog->Toolbar1_ButtonClick(QStringLiteral("kinit"));
            QCOMPARE(listRows(list), before);
            clickRow(list, list->topLevelItem(list->topLevelItemCount() - 1));
            dialog->Toolbar1_ButtonClick(QStringLiteral("kmx"));
            QCOMPARE(ui::testing::modalsRun(), QStringList{QStringLiteral("F_jz_same_sub")});
            clickRow(list, rowNamed(list, QStringLiteral("现金")));
            dialog->Toolbar1_ButtonClick(QStringLiteral("kmx"));
        });
        ui::testing::queueModalHandler([&](QDialog *d) {
            auto *detail = static_cast<F_jz_sub *>(d);
            detailCaption = detail->Lbl_KM->text();
            QCOMPARE(detail->proId, QStringLiteral("0"));
        });
        RunCommand(QStringLiteral("F_jz_same_sub"));
        QCOMPARE(ui::testing::modalsRun(), (QStringList{QStringLiteral("F_jz_same_sub"), QStringLiteral("F_jz_sub")}));
        QCOMPARE(detailCaption, QStringLiteral("现金"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您选择科目")});
    }

    // Enter in each one-line field, with a row of the balance list chosen by
    // a click and text typed: nothing is written, no bank is added and the
    // name drop-down keeps its items.
    void enterInAOneLineFieldWritesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("txt_qcje") << QStringLiteral("txt_qcje") << QStringLiteral("100");
        QTest::newRow("Txt_zh") << QStringLiteral("Txt_zh") << QStringLiteral("6222");
        QTest::newRow("Txt_mc") << QStringLiteral("Txt_mc") << QStringLiteral("abc");
    }
    void enterInAOneLineFieldWritesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        BalanceWindowRun run;
        const auto tables = [&run] {
            db::Connection c = run.open();
            QStringList all;
            for (const char *t : {"myyh", "qcjz", "project_IDtable", "inandout"}) {
                for (const QVariantList &row :
                     c.query(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(t))).rows()) {
                    QStringList cells;
                    for (const QVariant &v : row)
                        cells << v.toString();
                    all << QLatin1String(t) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
                }
            }
            return all;
        };
        const QStringList before = tables();
        F_jz w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTreeWidgetItem *cash = w.Lvw_record->findItems(QStringLiteral("现金"), Qt::MatchExactly).value(0);
        QVERIFY(cash);
        QTest::mouseClick(w.Lvw_record->viewport(), Qt::LeftButton, {}, w.Lvw_record->visualItemRect(cash).center());
        QCOMPARE(w.Lvw_record->currentItem(), cash);
        auto *target = w.findChild<QWidget *>(field);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, target->height() / 2));
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused == target || focused->parentWidget() == target);
        QTest::keyClicks(focused, typed);
        QTest::keyClick(focused, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QVERIFY(w.isVisible());
        QCOMPARE(w.Lvw_yh->topLevelItemCount(), 2);
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("Txt_mc"))->count(), 5);
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(tables(), before);
    }

    // A bank's long account number shows whole in the bank list, as loaded
    // and as typed in for a new bank.
    void theBankListShowsTheAccountNumberWhole()
    {
        BalanceWindowRun run;
        const QString number = QStringLiteral("6222021001122334455");
        {
            db::Connection c = run.open();
            c.execute(QStringLiteral("update myyh set zh=? where id=?"), {number, run.u2.banks[0].id});
        }
        F_jz w;
        w.show();
        const auto shownWhole = [&w](const QString &text) {
            QTreeWidgetItem *row = w.Lvw_yh->findItems(text, Qt::MatchExactly, 1).value(0);
            if (!row)
                return false;
            const QRect cell = w.Lvw_yh->visualRect(w.Lvw_yh->indexFromItem(row, 1));
            return w.Lvw_yh->fontMetrics().horizontalAdvance(text) + 6 <= cell.width();
        };
        QVERIFY(shownWhole(number));
        const QString longer = QStringLiteral("62220210011223344556677");
        w.Txt_mc->setCurrentText(QStringLiteral("华夏银行"));
        auto *account = w.findChild<QLineEdit *>(QStringLiteral("Txt_zh"));
        account->setFocus();
        QTest::keyClicks(account, longer);
        ui::testing::queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Cmd_add")), Qt::LeftButton);
        QCOMPARE(w.Lvw_yh->topLevelItemCount(), 3);
        QVERIFY(shownWhole(longer));
    }

    // The user picks a bank in the read-only list and presses 明细: the
    // detail lists the bank's entries of this month from its model, the
    // amount right-aligned in the format "0.00"; 导出 writes those rows in
    // the order shown.
    void detailOfTheRowTheMousePicked()
    {
        BalanceWindowRun run;
        const fixture::Bank &bank = run.u2.banks[0];
        const QDate today = QDate::currentDate();
        const QString first = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
        const QString before = QDate(today.year(), today.month(), 1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        {
            db::Connection c = run.open();
            const QString insert = QStringLiteral(
                "insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir,systembz,ifvisible)"
                " values(?,?,'银行存款',?,?,?,?,?,?,?,?,0)");
            const auto row = [&](int num, const QString &day, const fixture::Node &leaf, const QVariant &amount,
                                 const QVariant &remark, int user, const QVariant &system) {
                c.execute(insert, {num, day, bank.id, leaf.id, amount, remark, user, QVariant(), QVariant(), system});
            };
            row(1, first, bank.deposit, 12.5, QStringLiteral("本月"), 2, QString());
            row(2, first, bank.withdrawal, 1.005, QVariant(), 2, QStringLiteral("对冲"));
            row(3, first, bank.deposit, QVariant(), QString(), 2, QString());
            row(4, before, bank.deposit, 99, QStringLiteral("上月"), 2, QString());
            row(5, first, bank.deposit, 7, QStringLiteral("别人的"), 3, QString());
        }
        const QString out = run.folder.path(QStringLiteral("tmp"));
        QDir().mkpath(out);
        workbook::setOutputFolder(out);
        desktop::testing::startRecording();
        desktop::testing::requests().clear();

        QStringList shown, days;
        QStringList exported;
        int alignment = 0;
        QString rowHeights;
        ui::testing::queueModalHandler([&](QDialog *d) {
            auto *grid = d->findChild<QTableView *>(QStringLiteral("DataGrid1"));
            QVERIFY(grid);
            const QAbstractItemModel *m = grid->model();
            const int amount = 2;
            QCOMPARE(m->headerData(amount, Qt::Horizontal).toString(), QStringLiteral("金额"));
            for (int r = 0; r < m->rowCount(); ++r) {
                days << m->index(r, 0).data().toString();
                shown << QStringList{m->index(r, 1).data().toString(), m->index(r, 2).data().toString(),
                                     m->index(r, 3).data().toString(), m->index(r, 6).data().toString()}
                             .join(QLatin1Char('|'));
            }
            alignment = m->index(0, amount).data(Qt::TextAlignmentRole).toInt();
            rowHeights = QStringLiteral("%1,%2").arg(grid->rowHeight(0)).arg(grid->rowHeight(m->rowCount() - 1));
            // 导出, pressed as the user does.
            auto *bar = d->findChild<QToolBar *>(QStringLiteral("Toolbar2"));
            QTest::mouseClick(bar->widgetForAction(d->findChild<QAction *>(QStringLiteral("kexcel"))), Qt::LeftButton);
            const QStringList files = QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
            QCOMPARE(files.size(), 1);
            const output::Sheet sheet = output::readSheet(QDir(out).filePath(files[0]));
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < m->columnCount(); ++c) {
                    const QString v = sheet.cells.value(output::cellRef(r + 2, c + 1)).value;
                    cells << (c == amount && !v.isEmpty() ? db::FormatCents(v.toDouble()) : v);
                }
                QStringList view;
                for (int c = 0; c < m->columnCount(); ++c)
                    view << m->index(r, c).data().toString();
                QCOMPARE(cells, view);
                exported << cells.join(QLatin1Char('|'));
            }
            QVERIFY(!sheet.cells.contains(output::cellRef(m->rowCount() + 2, 1)));
        });

        F_jz_same_sub w;
        w.show();
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, bank.name));
        QTest::mouseClick(w.Toolbar1->widgetForAction(w.findChild<QAction *>(QStringLiteral("kmx"))), Qt::LeftButton);
        QCOMPARE(ui::testing::modalsRun(), QStringList{QStringLiteral("F_jz_sub")});
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));

        QCOMPARE(days, QStringList(3, first));
        std::sort(shown.begin(), shown.end());
        // An amount that rounds half away from zero; an entry without amount shows none.
        QCOMPARE(shown, (QStringList{"取款|1.01||对冲", "存款|12.50|本月|", "存款|||"}));
        QCOMPARE(alignment, int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(rowHeights, QStringLiteral("18,18"));
        QCOMPARE(exported.size(), 3);
        workbook::setOutputFolder(QString());
        desktop::testing::stopRecording();
    }

    void readOnlyWidthsSurviveTheCloseBox()
    {
        BalanceWindowRun run;
        {
            F_jz_same_sub w;
            w.show();
            w.Lvw_record->setColumnWidth(2, 88);
            w.close();
        }
        F_jz_same_sub again;
        QCOMPARE(again.Lvw_record->columnWidth(2), 88);
    }
};

QTEST_MAIN(BalanceWindowsTest)
#include "test_balance_windows.moc"
