#pragma once
// The main window with 王明 logged in on the statistics books, and helpers
// that drive the statistics windows by their controls' objectNames.

#include "../shell/ShellFixture.h"
#include "StatisticsFixture.h"
#include "statistics/F_count_all.h"
#include "statistics/F_showpicdata.h"
#include "statistics/F_tj.h"
#include "statistics/Statistics.h"

#include "platform/ui/BusyPointer.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QLabel>
#include <QPieSeries>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QXYSeries>
#include <QtTest>

#include <functional>

namespace statwin {

// The main window with 王明 logged in on the two users' books.
struct Run {
    ShellRun shell;
    std::unique_ptr<statfix::Books> books;
    MDIForm1 *main = nullptr;

    // moreRights and registerMore: the rights and the commands of windows of
    // other parts that a test also opens.
    explicit Run(const QStringList &moreRights = {}, const std::function<void()> &registerMore = {})
    {
        books = std::make_unique<statfix::Books>(shell.folder);
        {
            db::Connection c = shell.open();
            c.execute(QStringLiteral("update user1 set password1=? where id in (2,3)"),
                      {HashUserPassword(QStringLiteral("1"))});
            QStringList rights = {QStringLiteral("Bm_inorout"), QStringLiteral("Bm_everyday"),
                                  QStringLiteral("Bm_count"), QStringLiteral("Bm_chart")};
            rights << moreRights;
            for (const char *user : {"王明", "赵丽"}) {
                for (const QString &right : rights)
                    c.execute(QStringLiteral("insert into user_power(username1,power) values(?,?)"),
                              {QString::fromUtf8(user), right});
            }
        }
        RegisterStatistics();
        if (registerMore)
            registerMore();
        main = startAndLogin(QStringLiteral("王明"), QStringLiteral("1"));
        ui::testing::clearShown();
    }

    template <typename W>
    W *open(const QString &command, const QString &name)
    {
        main->runMenuCommand(command);
        return qobject_cast<W *>(main->childWindow(name));
    }

    // Opens the window by its command and computes November 2023 with a
    // click on its toolbar's 刷新 (开始查询).
    template <typename W>
    W *openOnNovember(const QString &command, const QString &name);

    void breakEntries() const
    {
        db::Connection c = shell.open();
        c.execute(QStringLiteral("drop table inandout"));
    }
};

inline void press(QWidget *w, const QString &key) { w->findChild<QAction *>(key)->trigger(); }

// A click of the mouse on the button of a window's toolbar.
inline void clickTool(QWidget *w, const QString &key)
{
    QAction *action = w->findChild<QAction *>(key);
    auto *bar = qobject_cast<QToolBar *>(action->parent());
    QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
}

// A double-click of the mouse on a row of a list, as a user gives it: on
// its first cell (a row may be wider than the view).
inline void doubleClickRow(QTreeWidget *list, QTreeWidgetItem *row)
{
    list->scrollToItem(row);
    const QPoint at = list->visualRect(list->indexFromItem(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// Another program holding the set (BEGIN EXCLUSIVE on a connection of its
// own) until release() or the end of the scope; a wait for its lock takes
// the whole busy timeout without the time passing.
struct HeldSet {
    db::Connection other;
    explicit HeldSet(const Run &run) : other(run.shell.open())
    {
        other.execute(QStringLiteral("begin exclusive"));
        db::testing::setLockWaitSleep([](int) {});
    }
    ~HeldSet() { release(); }
    void release()
    {
        if (other.inTransaction())
            other.execute(QStringLiteral("rollback"));
        db::testing::setLockWaitSleep({});
    }
};

// The cause a box gives for a set another program holds.
inline const QString kHeldCause = QStringLiteral("帐套正被其他程序使用，请稍后再试。");
// How a box of a command that found the set held begins: what could not be
// done, then why.
inline QString heldBox(const QString &what) { return what + QStringLiteral("\r\n") + kHeldCause; }

// The headings of a window's table before it computes (no bank columns).
inline QStringList emptyHeadings(const QString &window)
{
    if (window == QLatin1String("F_count_all"))
        return {"科目", "金额"};
    if (window == QLatin1String("F_tj"))
        return {"日期", "支出", "收入", "借出", "归还我方", "欠我方", "借入", "归还对方", "欠对方", "投资", "投资收益", "星期"};
    return {"月份", "支出", "收入", "投资", "投资收益", "借入款", "归还对方", "借出款", "归还我方"};
}

inline QStringList headings(const QTreeWidget *list)
{
    QStringList t;
    for (int c = 0; c < list->columnCount(); ++c)
        t << list->headerItem()->text(c);
    return t;
}

// The daily pane before it computes: a line for each column of the table
// after the day, with no figure.
inline const QStringList kEmptyPaneLines = {"支出|",           "收入|",           "应收帐款->借出|", "应收帐款->已收|",
                                            "应收帐款->未收|", "应付帐款->借入|", "应付帐款->已付|", "应付帐款->未付|",
                                            "投资|",           "投资收益|",       "星期|"};

// The pane's lines, each its caption and its figure joined by "|".
inline QStringList paneLines(const QTreeWidget *pane)
{
    QStringList t;
    for (int i = 0; i < pane->topLevelItemCount(); ++i)
        t << pane->topLevelItem(i)->text(0) + QLatin1Char('|') + pane->topLevelItem(i)->text(1);
    return t;
}

// The values the chart draws: bars, points and slices of all its series.
inline int chartValues(const QChart *chart)
{
    int n = 0;
    for (QAbstractSeries *s : chart->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(s)) {
            for (const QBarSet *set : bars->barSets())
                n += set->count();
        } else if (auto *xy = qobject_cast<QXYSeries *>(s)) {
            n += xy->count();
        } else if (auto *pie = qobject_cast<QPieSeries *>(s)) {
            n += pie->count();
        }
    }
    return n;
}

inline void setPeriod(QWidget *w, const QString &from, const QString &to, const QDate &a, const QDate &b)
{
    w->findChild<QDateEdit *>(from)->setDate(a);
    w->findChild<QDateEdit *>(to)->setDate(b);
}

inline QStringList rowTexts(const QTreeWidgetItem *item, int columns)
{
    QStringList t;
    for (int c = 0; c < columns; ++c)
        t << item->text(c);
    return t;
}

inline QTreeWidgetItem *rowWithKey(QTreeWidget *list, const QString &key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
            return list->topLevelItem(i);
    }
    return nullptr;
}

inline QString paneAmount(QTreeWidget *pane, const QString &key)
{
    QTreeWidgetItem *line = rowWithKey(pane, key);
    return line ? line->text(1) : QStringLiteral("<no line %1>").arg(key);
}

inline const QDate kFrom(2023, 11, 1);
inline const QDate kTo(2023, 11, 30);

template <typename W>
W *Run::openOnNovember(const QString &command, const QString &name)
{
    W *w = open<W>(command, name);
    setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
    clickTool(w, QStringLiteral("kfind"));
    return w;
}

} // namespace statwin

