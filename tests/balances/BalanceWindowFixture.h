#pragma once
// Window tests of the balance windows: an account set with two users' books,
// the first logged in and the shared connection open.

#include "../posting/PostingFixture.h"
#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

class BalanceWindowRun {
public:
    BalanceWindowRun()
    {
        {
            fixture::Builder b(folder.accountSetPath());
            b.conn().beginTrans();
            b.addUser(2, QStringLiteral("甲"));
            b.addUser(3, QStringLiteral("乙"));
            u2 = b.addBooks(2, QStringLiteral("U2"));
            u3 = b.addBooks(3, QStringLiteral("U3"));
            // The second bank's running balance moved away from its opening.
            b.conn().execute(QStringLiteral("update qcjz set jcje=300.5 where id=? and userid=2"), {u2.banks[1].id});
            b.conn().commitTrans();
        }
        folder.loginAs(QStringLiteral("2"), QStringLiteral("甲"));
        ReopenSharedConnection();
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        ui::testing::clearModalHandlers();
    }
    ~BalanceWindowRun()
    {
        ui::testing::clearModalHandlers();
        SharedConnection.reset();
    }

    db::Connection open() const
    {
        db::Connection c;
        c.open(folder.accountSetPath(), DatabasePassword());
        return c;
    }

    TempProgramFolder folder;
    fixture::Books u2, u3;
};

// Runs press (the user's click on a command) while another program holds
// the set with BEGIN EXCLUSIVE, the boxes shown before it forgotten; with
// noIdleHandle the pool keeps no idle handle of the set either, so that a
// connection the command opens fails as it reads. The lock is given up
// afterwards. The test sets a short busy timeout before it opens the window.
template <typename Press>
void pressWhileAnotherProgramHoldsTheSet(const BalanceWindowRun &run, bool noIdleHandle, Press press)
{
    db::Connection other = run.open();
    other.execute(QStringLiteral("begin exclusive"));
    if (noIdleHandle)
        db::pool::closeFile(run.folder.accountSetPath());
    ui::testing::clearShown();
    press();
    other.execute(QStringLiteral("rollback"));
}

// The texts of a list's rows, one cell after another joined by "|".
inline QStringList listRows(QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The headings of a grid's columns.
inline QStringList headings(QTableView *grid)
{
    QStringList h;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        h << grid->model()->headerData(c, Qt::Horizontal).toString();
    return h;
}

inline QTreeWidgetItem *rowNamed(QTreeWidget *list, const QString &name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == name)
            return list->topLevelItem(i);
    }
    return nullptr;
}

// Clicks a list row as the user does.
inline void clickRow(QTreeWidget *list, QTreeWidgetItem *item)
{
    list->scrollToItem(item);
    const QRect r = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Types text key by key, also characters that have no key code of their own.
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Types a bank's name into the opening window's name box over what it
// holds, as the user does.
template <typename Window>
void typeBankName(Window &w, const QString &name)
{
    QTest::mouseClick(w.Txt_mc, Qt::LeftButton, {}, QPoint(10, w.Txt_mc->height() / 2));
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused == w.Txt_mc || focused == w.Txt_mc->lineEdit());
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    typeText(focused, name);
}
