// The menu model: its rebuild from the main window's menus, the menu tree,
// and the rights that Menu_Ini applies (failing closed on a broken model).

#include "ShellFixture.h"
#include "shell/F_menu_reset.h"
#include "shell/MenuModel.h"

#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
using Row = QStringList; // m_name, m_caption, rank, is_dis, showorder

// Reads menu_bak ordered by m_name and turns each row's five columns into strings in the Row
// layout, for a direct comparison with expectedModel.
QList<Row> modelRows(db::Connection &c)
{
    QList<Row> rows;
    const db::Recordset rs =
        c.query(QStringLiteral("select m_name,m_caption,rank,is_dis,showorder from menu_bak order by m_name"));
    for (int r = 0; r < rs.RecordCount(); ++r)
        rows << Row{rs.value(r, 0).toString(), rs.value(r, 1).toString(), rs.value(r, 2).toString(),
                    rs.value(r, 3).toString(), rs.value(r, 4).toString()};
    return rows;
}

// The menu model of a fresh account set: 5 top menus and 23 items.
QList<Row> expectedModel()
{
    // Each entry is a name, a caption and a parent rank; an empty rank marks a top menu. The 28
    // entries are 5 top menus and 23 items.
    const char *const rows[][3] = {
        {"Asystem", "系统管理", ""},           {"Bm_inorout", "收支管理", ""},
        {"CMenu_txgl", "提醒管理", ""},        {"Ddata_backup", "帐套管理", ""},
        {"Emenu_help", "帮助", ""},            {"AX001exchange_user", "更换用户", "Asystem"},
        {"AMENU_set", "菜单设置", "Asystem"},  {"AX002modify_password", "修改密码", "Asystem"},
        {"AX003userqx", "用户管理", "Asystem"}, {"Bm_qcjz", "期初建帐", "Bm_inorout"},
        {"Bm_jz", "收支记帐", "Bm_inorout"},   {"Bm_everyday", "每日收支情况", "Bm_inorout"},
        {"Bm_count", "按科目统计汇总", "Bm_inorout"}, {"Bm_chart", "图形显示每月收支情况", "Bm_inorout"},
        {"CMENU_lxrlb", "客户或联系人类别", "CMenu_txgl"}, {"CMENU_lxrzl", "客户或联系人资料", "CMenu_txgl"},
        {"CMenu_cytx", "常用提醒", "CMenu_txgl"}, {"CMenu_txsz", "提醒设置", "CMenu_txgl"},
        {"CMenu_jrtx", "今日提醒", "CMenu_txgl"}, {"dataClear", "数据清空", "Ddata_backup"},
        {"Dm_backup", "备份帐套", "Ddata_backup"}, {"DM_restore", "恢复帐套", "Ddata_backup"},
        {"DM_createDatabase", "创建新帐套", "Ddata_backup"}, {"Dm_setDefaultDatabase", "设置默认帐套", "Ddata_backup"},
        {"dataempty", "数据清空", "Ddata_backup"}, {"Em_help", "系统帮助(F1)", "Emenu_help"},
        {"Emenu_note", "计事本", "Emenu_help"},  {"Eabout", "关于", "Emenu_help"},
    };
    const QStringList tops = {"Asystem", "Bm_inorout", "CMenu_txgl", "Ddata_backup", "Emenu_help"};
    QList<Row> out;
    for (const auto &r : rows) {
        const QString name = QString::fromUtf8(r[0]);
        const QString rank = QString::fromUtf8(r[2]);
        // showorder is the top menu's place in tops plus 1, and an item takes its parent's: Bm_jz
        // under Bm_inorout (index 1) gets 2, and Eabout under Emenu_help (index 4) gets 5. Every
        // row gets is_dis 'y'.
        const int order = tops.indexOf(rank.isEmpty() ? name : rank) + 1;
        out << Row{name, QString::fromUtf8(r[1]), rank, QStringLiteral("y"), QString::number(order)};
    }
    // A case-insensitive sort by name, so the list can line up with the query's m_name order; for
    // example, dataClear comes before DM_restore.
    std::sort(out.begin(), out.end(), [](const Row &a, const Row &b) {
        return a[0].compare(b[0], Qt::CaseInsensitive) < 0;
    });
    return out;
}

// Collects the names of enabled model items in menuControls order. Top menus, separators (caption
// "-") and X005exit are skipped, so only model items remain.
QStringList enabledItems(MDIForm1 *main)
{
    QStringList out;
    for (const MenuControl &c : main->menuControls()) {
        // 退出 is outside the model and always enabled.
        if (IsTopMenuName(c.name) || c.caption == QLatin1String("-") || c.name == QLatin1String("X005exit"))
            continue;
        if (main->isItemEnabled(c.name))
            out << c.name;
    }
    return out;
}
} // namespace

// Each slot builds its own ShellRun. Several change menu_bak or user_power first through
// run.open() inside a block, so that connection is gone before the program starts.
class TestShellMenu : public QObject {
    Q_OBJECT
private slots:
    void rebuildGivesTheModelAndDropsStaleRights();
    void freshSetModelEqualsRebuild();
    void rightsOfOrdinaryUser_data();
    void rightsOfOrdinaryUser();
    void disNRowLeavesItemAndBackupStaysOff();
    void brokenModelFailsClosed_data();
    void brokenModelFailsClosed();
    void superUserKeepsAllWithBrokenModel();
    void treeStopsAtARowThatStandsTwice();
    void menuSettingsOnlyForDODezi_data();
    void menuSettingsOnlyForDODezi();
};

void TestShellMenu::rebuildGivesTheModelAndDropsStaleRights()
{
    ShellRun run;
    // m_wypd is not in the model; the rebuild is expected to drop that right and keep Bm_jz.
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), {QStringLiteral("Bm_jz"), QStringLiteral("m_wypd")});
    {
        db::Connection c = run.open();
        // The model is cut down to one stale item, so the rebuild has to restore all of it.
        c.execute(QStringLiteral("delete from menu_bak"));
        c.execute(QStringLiteral("insert into menu_bak values('m_old','旧','Bm_inorout','y',2)"));
    }
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    // The messages from the login are cleared, so the last check sees only the one from the
    // rebuild.
    ui::testing::clearShown();
    QTreeWidget *tree = nullptr;
    int topNodes = 0, allNodes = 0;
    // F_menu_reset is modal; the handler counts its tree's nodes, checks that the first top node
    // is expanded, and confirms.
    ui::testing::queueModalHandler([&](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("F_menu_reset"));
        tree = d->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        topNodes = tree->topLevelItemCount();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++allNodes;
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        d->findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
    });
    main->runMenuCommand(QStringLiteral("AMENU_set"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(topNodes, 5);
    // Five top nodes and 28 in all: the 5 top menus plus their 23 items.
    QCOMPARE(allNodes, 28);
    db::Connection c = run.open();
    QCOMPARE(modelRows(c), expectedModel());
    // After confirming, menu_bak equals the fresh model and menu_mdiform1 is empty.
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from menu_mdiform1")).toInt(), 0);
    const db::Recordset rights = c.query(QStringLiteral("select power from user_power where username1='张三'"));
    QCOMPARE(rights.RecordCount(), 1);
    QCOMPARE(rights.value(0, 0).toString(), QStringLiteral("Bm_jz"));
    // 确定 ends the program.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("岱屿账房 自动关闭，请重新开启！")});
    // Confirming ends the program, and the main window is gone.
    QVERIFY(ProgramEndRequested());
    QVERIFY(!MDIForm1::existing());
}

void TestShellMenu::freshSetModelEqualsRebuild()
{
    ShellRun run;
    db::Connection c = run.open();
    // A new account set already holds exactly the model a rebuild writes.
    QCOMPARE(modelRows(c), expectedModel());
}

void TestShellMenu::rightsOfOrdinaryUser_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::newRow("none") << QStringList{};
    // DM_BACKUP differs in case from the model's Dm_backup; the expected names come from
    // menuItem(r)->objectName(), so the comparison uses the control's own name.
    QTest::newRow("bookkeeping and backup") << QStringList{"Bm_jz", "DM_BACKUP"};
    QTest::newRow("findsystem ignored") << QStringList{"findsystem", "Eabout"};
}

void TestShellMenu::rightsOfOrdinaryUser()
{
    QFETCH(QStringList, rights);
    ShellRun run;
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), rights);
    MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
    QVERIFY(main);
    QStringList expected;
    for (const QString &r : rights) {
        // findsystem is held as a right but enables no item, so it is left out of the expected
        // list.
        if (r != QLatin1String("findsystem"))
            expected << main->menuItem(r)->objectName();
    }
    QStringList got = enabledItems(main);
    // Both lists are sorted because enabledItems follows control order while the rights follow the
    // order they were given.
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
    // Outside the model: the top menus and 退出 stay enabled.
    QVERIFY(main->menuItem(QStringLiteral("X005exit"))->isEnabled());
    for (const TopMenu &t : TopMenus())
        QVERIFY2(main->isItemEnabled(t.name), qPrintable(t.name));
    // None of these right sets raises a message.
    QVERIFY(shownTexts().isEmpty());
}

void TestShellMenu::disNRowLeavesItemAndBackupStaysOff()
{
    ShellRun run;
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"));
    {
        db::Connection c = run.open();
        // Upper-case 'N' for Eabout and Dm_backup and a null is_dis for Bm_jz; 张三 holds no rights
        // at all.
        c.execute(QStringLiteral("update menu_bak set is_dis='N' where m_name in('Eabout','Dm_backup')"));
        c.execute(QStringLiteral("update menu_bak set is_dis=null where m_name='Bm_jz'"));
    }
    MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
    QVERIFY(main);
    // Eabout is expected to be enabled without a right, while Dm_backup stays off and the null row
    // leaves Bm_jz off.
    QVERIFY(main->isItemEnabled(QStringLiteral("Eabout")));
    QVERIFY(!main->isItemEnabled(QStringLiteral("Dm_backup")));
    QVERIFY(!main->isItemEnabled(QStringLiteral("Bm_jz")));
}

void TestShellMenu::brokenModelFailsClosed_data()
{
    QTest::addColumn<QString>("breakage");
    // Three breakages: no model rows at all, a model row m_wypd the main window does not know, and
    // a user right m_pdsl the model does not know.
    QTest::newRow("empty model") << "delete from menu_bak";
    QTest::newRow("unknown item") << "insert into menu_bak values('m_wypd','盘点','Bm_inorout','y',2)";
    QTest::newRow("unknown right") << "insert into user_power values('张三','m_pdsl')";
}

void TestShellMenu::brokenModelFailsClosed()
{
    QFETCH(QString, breakage);
    ShellRun run;
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), {QStringLiteral("Bm_jz")});
    {
        db::Connection c = run.open();
        c.execute(breakage);
    }
    MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
    QVERIFY(main);
    // Each breakage gives one Information message that starts with the restart request, and no
    // item is enabled for 张三, though the user label is still set.
    QCOMPARE(shownTexts().size(), 1);
    QVERIFY(shownTexts()[0].startsWith(QStringLiteral("发生错误！请重新启动程序\r\n")));
    QCOMPARE(shownMessages()[0].icon, ui::Icon::Information);
    QVERIFY(enabledItems(main).isEmpty());
    QCOMPARE(main->findChild<QLabel *>(QStringLiteral("lblUsername"))->text(), QStringLiteral("【张三】"));
    // The retired items' rows are cleaned away, so the next call works again.
    db::Connection c = run.open();
    // Both stray names are gone from menu_bak and from user_power.
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from menu_bak where m_name in('m_wypd','m_pdsl')")).toInt(), 0);
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from user_power where power in('m_wypd','m_pdsl')")).toInt(), 0);
    // With an empty model nothing can come back, so the retry runs only for the other two cases;
    // there a second Menu_Ini raises no message and enables Bm_jz alone.
    if (!breakage.startsWith(QLatin1String("delete"))) {
        ui::testing::clearShown();
        main->Menu_Ini();
        QVERIFY(shownTexts().isEmpty());
        QCOMPARE(enabledItems(main), QStringList{QStringLiteral("Bm_jz")});
    }
}

void TestShellMenu::superUserKeepsAllWithBrokenModel()
{
    ShellRun run;
    {
        db::Connection c = run.open();
        c.execute(QStringLiteral("delete from menu_bak"));
    }
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    QCOMPARE(shownTexts().size(), 1);
    // With no model rows, the super user still gets all 23 items, though one message is shown.
    QCOMPARE(enabledItems(main).size(), 23);
}

void TestShellMenu::treeStopsAtARowThatStandsTwice()
{
    ShellRun run;
    {
        db::Connection c = run.open();
        // A second Bm_jz row under another parent, so the name stands twice.
        c.execute(QStringLiteral("insert into menu_bak values('Bm_jz','收支记帐','Emenu_help','y',5)"));
    }
    // LoadMenuTree is called directly, without a login, so the connection string to the account
    // set is set by hand first.
    AccountSetConnectionString = BuildConnectionString(run.folder.accountSetPath(), DatabasePassword());
    QTreeWidget tree;
    LoadMenuTree(&tree);
    QCOMPARE(shownTexts().size(), 1);
    QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
    int nodes = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        ++nodes;
    QVERIFY(nodes > 0);
    // Building stops at the duplicate with one warning: some nodes exist, but fewer than the 29
    // rows now in menu_bak.
    QVERIFY(nodes < 29);
}

void TestShellMenu::menuSettingsOnlyForDODezi_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("visible");
    QTest::newRow("DODezi") << "DODezi" << true;
    // The match is case-sensitive: only exactly DODezi sees AMENU_set.
    QTest::newRow("dodezi") << "dodezi" << false;
    QTest::newRow("other") << "张三" << false;
}

void TestShellMenu::menuSettingsOnlyForDODezi()
{
    QFETCH(QString, user);
    QFETCH(bool, visible);
    ShellRun run;
    run.addUser(2, user, QStringLiteral("1"));
    MDIForm1 *main = startAndLogin(user, QStringLiteral("1"));
    QVERIFY(main);
    QCOMPARE(main->menuItem(QStringLiteral("AMENU_set"))->isVisible(), visible);
    // For every user, the CMenu_txgl top menu, DM_createDatabase and dataempty stay hidden.
    QVERIFY(!main->topMenu(QStringLiteral("CMenu_txgl"))->menuAction()->isVisible());
    QVERIFY(!main->menuItem(QStringLiteral("DM_createDatabase"))->isVisible());
    QVERIFY(!main->menuItem(QStringLiteral("dataempty"))->isVisible());
}

QTEST_MAIN(TestShellMenu)
#include "test_shell_menu.moc"
