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
#include <QTreeWidget>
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

    void breakEntries() const
    {
        db::Connection c = shell.open();
        c.execute(QStringLiteral("drop table inandout"));
    }
};

inline void press(QWidget *w, const QString &key) { w->findChild<QAction *>(key)->trigger(); }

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

} // namespace statwin

