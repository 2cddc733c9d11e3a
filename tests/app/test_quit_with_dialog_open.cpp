// The program told to end while a dialog runs (a logout or a desktop
// shutdown asks the application to quit; the main window closed from
// outside): the dialog goes, the windows below it go once their calls have
// returned, and the program ends with status 0, its books intact.
//
// Each case runs the program in a child process of this test, built as main()
// builds it and worked with real input; the dialogs run their own modal loops
// (no test hook answers them). A crash (a window or dialog freed under a
// running loop) shows as the child's status.

#include "ChildRun.h"
#include "../shell/ShellFixture.h"
#include "../statistics/StatisticsFixture.h"
#include "balances/Balances.h"
#include "platform/settings/Settings.h"
#include "bookkeeping/Bookkeeping.h"
#include "legacy/Legacy.h"
#include "statistics/Statistics.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <cstdlib>
#include <functional>

namespace {

using Step = std::function<void()>;

struct Scenario {
    const char *name;
    const char *user;
    const char *password;
    // Runs after the login; each step after the one before it has returned
    // or while the dialog it opened runs. The last opens the dialog named.
    QList<Step> steps;
    const char *dialog;
    // After the program has ended: what is wrong, or nothing.
    std::function<QString()> check = {};
};

MDIForm1 *mainWindow()
{
    MDIForm1 *main = MDIForm1::existing();
    if (!main)
        fail(QStringLiteral("no main window"));
    return main;
}

template <typename W = QWidget>
W *child(QObject *parent, const QString &name)
{
    W *w = parent ? parent->findChild<W *>(name) : nullptr;
    if (!w)
        fail(QStringLiteral("no control ") + name);
    return w;
}

QWidget *modal()
{
    QWidget *m = QApplication::activeModalWidget();
    if (!m)
        fail(QStringLiteral("no dialog open"));
    return m;
}

// The dialog that runs now has the object name (or class) given.
Step expectOpen(const QString &name)
{
    return [name] {
        QWidget *m = modal();
        const QString got = m->objectName().isEmpty() ? QString::fromLatin1(m->metaObject()->className()) : m->objectName();
        if (got != name)
            fail(QStringLiteral("open is %1, not %2").arg(got, name));
        say(QStringLiteral("open: ") + name);
    };
}

// Presses the tool button of the action, or triggers the action of a menu.
void press(QWidget *window, const QString &key)
{
    auto *action = child<QAction>(window, key);
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        if (QWidget *button = bar->widgetForAction(action); button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    if (!action->isEnabled())
        fail(QStringLiteral("action off: ") + key);
    action->trigger();
}

Step menuCommand(const QString &name)
{
    return [name] { press(mainWindow(), name); };
}

Step toolbarKey(const QString &key) { return menuCommand(key); }

QTreeWidgetItem *itemNamed(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItem *item : tree->findItems(text, Qt::MatchContains | Qt::MatchRecursive)) {
        if (item->text(0).trimmed() == text)
            return item;
    }
    fail(QStringLiteral("no item ") + text);
}

QPoint pointOf(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->expandAll();
    tree->scrollToItem(item);
    return tree->visualItemRect(item).center();
}

void clickItem(QTreeWidget *tree, QTreeWidgetItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(tree->viewport(), button, {}, pointOf(tree, item));
}

void doubleClickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    const QPoint at = pointOf(tree, item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

void chooseFromMenu(QMenu *menu, const QString &name)
{
    if (!menu->isVisible())
        fail(QStringLiteral("menu not shown: ") + menu->objectName());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(child<QAction>(menu, name)).center());
}

QWidget *workingWindow(const QString &name)
{
    QWidget *w = mainWindow()->childWindow(name);
    if (!w)
        fail(QStringLiteral("no window ") + name);
    return w;
}

// 记账's category tree: the right button on 饮食, then the item of its menu.
QList<Step> categoryDialog(const QString &item)
{
    return {menuCommand(QStringLiteral("Bm_jz")),
            [item] {
                QWidget *w = workingWindow(QStringLiteral("FrmDayAcount"));
                auto *tree = child<QTreeWidget>(w, QStringLiteral("Tvw_km"));
                QTreeWidgetItem *food = itemNamed(tree, QStringLiteral("饮食"));
                clickItem(tree, food);
                clickItem(tree, food, Qt::RightButton);
                chooseFromMenu(child<QMenu>(w, QStringLiteral("m_find")), item);
            }};
}

// 按科目统计汇总 over November 2023, then a double click on a row.
QList<Step> summaryRow(const QString &row)
{
    return {menuCommand(QStringLiteral("Bm_count")),
            [row] {
                QWidget *w = workingWindow(QStringLiteral("F_count_all"));
                child<QDateEdit>(w, QStringLiteral("DTp_from"))->setDate(QDate(2023, 11, 1));
                child<QDateEdit>(w, QStringLiteral("DTP_to"))->setDate(QDate(2023, 11, 30));
                press(w, QStringLiteral("kfind"));
                auto *list = child<QTreeWidget>(w, QStringLiteral("ListView1"));
                doubleClickItem(list, itemNamed(list, row));
            }};
}

// A balance list's 明细 on its first row.
Step balanceDetail()
{
    return [] {
        QWidget *list = modal();
        auto *rows = child<QTreeWidget>(list, QStringLiteral("Lvw_record"));
        if (rows->topLevelItemCount() == 0)
            fail(QStringLiteral("no balance rows"));
        clickItem(rows, rows->topLevelItem(0));
        press(list, QStringLiteral("kmx"));
    };
}

// The width in twips the user gave the first column of 期初建帐's balance
// list, and the width its settings hold.
int g_widenedTwips = 0;

// Drags the right edge of the first column of the balance list wider, as a
// user does on its header.
Step widenFirstBalanceColumn()
{
    return [] {
        auto *rows = child<QTreeWidget>(modal(), QStringLiteral("Lvw_record"));
        QHeaderView *header = rows->header();
        const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        const int y = header->height() / 2;
        const int before = header->sectionSize(0);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
        if (header->sectionSize(0) != before + 40)
            fail(QStringLiteral("column not widened: %1 -> %2").arg(before).arg(header->sectionSize(0)));
        g_widenedTwips = header->sectionSize(0) * 15;
    };
}

QString balanceWidthKept()
{
    const QString kept = settings::getSetting(QStringLiteral("yanlan"), QStringLiteral("F_jzLvw_record"),
                                              QStringLiteral("k1"));
    if (kept != QString::number(g_widenedTwips))
        return QStringLiteral("期初建帐's first column: %1 kept, %2 set").arg(kept).arg(g_widenedTwips);
    return QString();
}

// 用户管理: the right button on the user 王明, then the item of its menu.
Step userMenu(const QString &item)
{
    return [item] {
        QWidget *editor = modal();
        auto *users = child<QTreeWidget>(editor, QStringLiteral("TreeView1"));
        QTreeWidgetItem *user = itemNamed(users, QStringLiteral("王明"));
        clickItem(users, user);
        clickItem(users, user, Qt::RightButton);
        chooseFromMenu(child<QMenu>(editor, QStringLiteral("MENU")), item);
    };
}

const QList<Scenario> &scenarios()
{
    static const QList<Scenario> table = {
        {"记账 增加子科目", "王明", "1", categoryDialog(QStringLiteral("m_find_addkm")), "FrmDayAcount_sub"},
        {"记账 重命名当前科目", "王明", "1", categoryDialog(QStringLiteral("m_find_editkm")), "FrmDayAcount_edit"},
        {"记账 查看资金余额 明细", "王明", "1",
         {menuCommand(QStringLiteral("Bm_jz")),
          [] {
              QWidget *w = workingWindow(QStringLiteral("FrmDayAcount"));
              child<QAction>(w, QStringLiteral("Look_EmdMoney"))->trigger();
          },
          expectOpen(QStringLiteral("F_jz_same_sub")), balanceDetail()},
         "F_jz_sub"},
        {"按科目统计汇总 科目明细", "王明", "1", summaryRow(QStringLiteral("早餐")), "F_count_all_sub"},
        {"按科目统计汇总 提示", "王明", "1", summaryRow(QStringLiteral("饮食")), "QMessageBox"},
        {"期初建帐 明细", "王明", "1",
         {menuCommand(QStringLiteral("Bm_qcjz")), expectOpen(QStringLiteral("F_jz")), balanceDetail()}, "F_jz_sub"},
        // 期初建帐 closes as its 退出 closes it, two dialogs deep: the widths
        // the user gave its list are kept.
        {"期初建帐 列宽", "王明", "1",
         {menuCommand(QStringLiteral("Bm_qcjz")), expectOpen(QStringLiteral("F_jz")), widenFirstBalanceColumn(),
          balanceDetail()},
         "F_jz_sub", balanceWidthKept},
        {"用户管理 增加用户", "超级用户", "8",
         {menuCommand(QStringLiteral("AX003userqx")), expectOpen(QStringLiteral("POWERSZ_new")),
          userMenu(QStringLiteral("adduser"))},
         "passadd"},
        {"用户管理 更名", "超级用户", "8",
         {menuCommand(QStringLiteral("AX003userqx")), expectOpen(QStringLiteral("POWERSZ_new")),
          userMenu(QStringLiteral("m_editName"))},
         "FrmEditName"},
        {"修改密码", "王明", "1", {toolbarKey(QStringLiteral("kpassword"))}, "passxg"},
        {"切换用户", "王明", "1", {toolbarKey(QStringLiteral("kuser"))}, "pass"},
        {"退出确认", "王明", "1", {toolbarKey(QStringLiteral("kexit"))}, "frmMsgBox"},
        {"备份 选择文件", "超级用户", "8",
         {menuCommand(QStringLiteral("Dm_backup")), expectOpen(QStringLiteral("DataBackup")),
          [] { QTest::mouseClick(child<QPushButton>(modal(), QStringLiteral("Cmd_select")), Qt::LeftButton); }},
         "QFileDialog"},
    };
    return table;
}

// Steps run one after the other from the event loop: each is started by a
// timer that fires after the step before has returned or, when that step
// opened a dialog, inside the dialog's loop.
void play(QList<Step> steps)
{
    if (steps.isEmpty())
        return;
    QTimer::singleShot(0, qApp, [steps]() mutable {
        const Step step = steps.takeFirst();
        play(steps);
        step();
    });
}

struct BookCounts {
    qlonglong entries = 0;
    qlonglong categories = 0;
    QString integrity;
    bool operator==(const BookCounts &) const = default;
};

BookCounts countBooks(const ShellRun &shell)
{
    db::Connection c = shell.open();
    BookCounts n;
    n.entries = c.query(QStringLiteral("select count(*) from inandout")).value(0, 0).toLongLong();
    n.categories = c.query(QStringLiteral("select count(*) from project_IDtable")).value(0, 0).toLongLong();
    n.integrity = c.query(QStringLiteral("pragma integrity_check")).value(0, 0).toString();
    return n;
}

int runChild(int argc, char **argv, int index, const QString &how)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const Scenario &scenario = scenarios().at(index);
    int status = -1;
    BookCounts before, after;
    bool mainGone = false;
    {
        ShellRun shell;
        statfix::Books books(shell.folder);
        {
            db::Connection c = shell.open();
            c.execute(QStringLiteral("update user1 set password1=? where id in (2,3)"),
                      {HashUserPassword(QStringLiteral("1"))});
            for (const char *right : {"Bm_inorout", "Bm_jz", "Bm_everyday", "Bm_count", "Bm_chart", "Bm_qcjz"})
                c.execute(QStringLiteral("insert into user_power(username1,power) values(?,?)"),
                          {QStringLiteral("王明"), QString::fromLatin1(right)});
        }
        // The dialogs run as the user sees them: nothing answers them.
        ui::testing::stopRecording();
        SetProgramEndHandler([] { QCoreApplication::exit(0); });
        RegisterStatistics();
        RegisterBookkeeping();
        RegisterBalances();
        RegisterLegacy();
        before = countBooks(shell);

        if (!startAndLogin(QString::fromUtf8(scenario.user), QString::fromUtf8(scenario.password)))
            fail(QStringLiteral("no login"));
        QList<Step> steps = scenario.steps;
        steps << expectOpen(QString::fromLatin1(scenario.dialog));
        steps << [how] {
            say(QStringLiteral("quit: ") + how);
            if (how == QLatin1String("quit"))
                QCoreApplication::quit();
            else
                mainWindow()->close();
        };
        play(steps);
        status = app.exec();
        say(QStringLiteral("loop returned"));
        mainGone = !MDIForm1::existing();
        after = countBooks(shell);
        if (scenario.check) {
            const QString wrong = scenario.check();
            if (!wrong.isEmpty())
                fail(wrong);
        }
    }
    if (after != before)
        fail(QStringLiteral("books changed: %1 entries, %2 categories, %3")
                 .arg(after.entries)
                 .arg(after.categories)
                 .arg(after.integrity));
    if (after.integrity != QLatin1String("ok"))
        fail(after.integrity);
    say(mainGone ? QStringLiteral("main window gone") : QStringLiteral("main window left"));
    return status;
}

} // namespace

class QuitWithDialogOpenTest : public QObject {
    Q_OBJECT
private slots:
    void endsCleanly_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("how");
        for (int i = 0; i < scenarios().size(); ++i) {
            for (const char *how : {"quit", "close"}) {
                const QString row = QString::fromUtf8(scenarios()[i].name) + QLatin1Char(' ') + QLatin1String(how);
                QTest::newRow(row.toUtf8().constData()) << i << QString::fromLatin1(how);
            }
        }
    }

    void endsCleanly()
    {
        QFETCH(int, index);
        QFETCH(QString, how);
        QByteArray bytes;
        runChildCase({QString::number(index), how}, bytes);
        if (QTest::currentTestFailed())
            return;
        const QString output = QString::fromLocal8Bit(bytes);
        const auto show = [&bytes] { return bytes.constData(); };
        // The case's dialog was open when the program was told to end, and
        // the main window went with the program.
        QVERIFY2(output.contains(QStringLiteral("open: %1\nquit: %2").arg(QString::fromLatin1(scenarios()[index].dialog), how)),
                 show());
        QVERIFY2(output.contains(QStringLiteral("main window gone")), show());
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, std::atoi(argv[2]), QString::fromLatin1(argv[3]));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QuitWithDialogOpenTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_quit_with_dialog_open.moc"
