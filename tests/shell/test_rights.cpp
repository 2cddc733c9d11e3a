// Menu rights: the editor's rights tree and saving, and the own-rights view.

#include "TestSupport.h"
#include "LockWaits.h"
#include "UsersTestHelpers.h"

#include "shell/POWERSZ_new.h"
#include "shell/USER_POWER.h"
#include "shell/UserCommands.h"
#include "shell/UserAdmin.h"
#include "platform/ui/Modal.h"
#include "startup/AccountSet.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace userstest;

namespace {
const QStringList kInOutCommands{QStringLiteral("Bm_chart"), QStringLiteral("Bm_count"), QStringLiteral("Bm_everyday"),
                                 QStringLiteral("Bm_jz"), QStringLiteral("Bm_qcjz")};

// The editor shown on the screen, with its two trees.
struct ShownEditor {
    ShownEditor() { editor.show(); }
    // Clicks the node of the user with that id as the user does.
    void clickUser(const QString &id)
    {
        QTreeWidgetItem *node = nodeByKey(users, QStringLiteral("k") + id);
        QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, users->visualItemRect(node).center());
    }

    POWERSZ_new editor;
    QTreeWidget *users = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    QTreeWidget *rights = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView2"));
};

QStringList storedRights(const QString &name)
{
    return rows(QStringLiteral("select power from user_power where username1=? order by power"), {name});
}
} // namespace

class TestRights : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_folder->loginAs(QStringLiteral("1"), SuperUserName());
        m_userId = UserAdmin::AddUser(QStringLiteral("王五"), QString());
    }
    void cleanup()
    {
        m_folder.reset();
        ui::testing::stopRecording();
    }

    void rightsTreeShowsTheMenuModel()
    {
        POWERSZ_new editor;
        auto *rights = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView2"));
        QCOMPARE(rights->topLevelItemCount(), 5);
        QCOMPARE(rights->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("Asystem"));
        QCOMPARE(rights->topLevelItem(0)->text(0), QStringLiteral("系统管理"));
        QVERIFY(rights->topLevelItem(0)->isExpanded());
        QTreeWidgetItem *inOut = nodeByKey(rights, QStringLiteral("Bm_inorout"));
        QCOMPARE(inOut->childCount(), 5);
        QCOMPARE(nodeByKey(rights, QStringLiteral("dataempty"))->parent(), nodeByKey(rights, QStringLiteral("Ddata_backup")));
        QVERIFY(tickedKeys(rights).isEmpty());
    }

    void tickingAMenuAndSavingGivesExactlyItsCommands()
    {
        UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), {QStringLiteral("Eabout")});
        POWERSZ_new editor;
        auto *users = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        auto *rights = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView2"));
        users->setCurrentItem(nodeByKey(users, QStringLiteral("k") + m_userId));
        QVERIFY(editor.findChild<QGroupBox *>(QStringLiteral("Frame1"))->isEnabled());
        QCOMPARE(editor.findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(), QStringLiteral("权限设置  用户：王五"));
        QCOMPARE(tickedKeys(rights), QStringList{QStringLiteral("Eabout")});

        nodeByKey(rights, QStringLiteral("Eabout"))->setCheckState(0, Qt::Unchecked);
        nodeByKey(rights, QStringLiteral("Bm_inorout"))->setCheckState(0, Qt::Checked);
        editor.findChild<QPushButton *>(QStringLiteral("CmdSave"))->click();
        QCOMPARE(storedRights(QStringLiteral("王五")), kInOutCommands);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("OK！")});
    }

    void untickingACommandLeavesItsMenuTicked()
    {
        POWERSZ_new editor;
        auto *users = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        auto *rights = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView2"));
        users->setCurrentItem(nodeByKey(users, QStringLiteral("k") + m_userId));
        nodeByKey(rights, QStringLiteral("Bm_inorout"))->setCheckState(0, Qt::Checked);
        nodeByKey(rights, QStringLiteral("Bm_jz"))->setCheckState(0, Qt::Unchecked);
        QCOMPARE(nodeByKey(rights, QStringLiteral("Bm_inorout"))->checkState(0), Qt::Checked);
        editor.findChild<QPushButton *>(QStringLiteral("CmdSave"))->click();
        QStringList expected = kInOutCommands;
        expected.removeAll(QStringLiteral("Bm_jz"));
        QCOMPARE(storedRights(QStringLiteral("王五")), expected);
    }

    void selectAllAndNoneThenSave_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("stored");
        QTest::newRow("all") << QStringLiteral("Opt_all") << 23;
        QTest::newRow("none") << QStringLiteral("Opt_cancel") << 0;
    }
    void selectAllAndNoneThenSave()
    {
        QFETCH(QString, option);
        QFETCH(int, stored);
        UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), {QStringLiteral("Bm_jz")});
        POWERSZ_new editor;
        auto *users = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        users->setCurrentItem(nodeByKey(users, QStringLiteral("k") + m_userId));
        editor.findChild<QRadioButton *>(option)->click();
        editor.findChild<QPushButton *>(QStringLiteral("CmdSave"))->click();
        // Top menus are never stored, only the commands.
        QCOMPARE(storedRights(QStringLiteral("王五")).size(), stored);
        QCOMPARE(count(QStringLiteral("select count(*) from user_power a inner join menu_bak b on a.power=b.m_name "
                                      "where b.rank=''")),
                 0);
    }

    void failedSaveKeepsTheOldRights()
    {
        UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), {QStringLiteral("Eabout"), QStringLiteral("Em_help")});
        exec(QStringLiteral("create trigger no_chart before insert on user_power when new.power='Bm_chart' "
                            "begin select raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(db::Error, UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), kInOutCommands));
        QCOMPARE(storedRights(QStringLiteral("王五")), (QStringList{QStringLiteral("Eabout"), QStringLiteral("Em_help")}));
    }

    // The user clicks 王五, another program deletes him (or renames him, or
    // deletes him and adds another 王五 under a new id), the user ticks
    // 收支管理 and presses 保存: nothing is stored, the box says the user was
    // changed by another program, and the user list is read again.
    void savingRightsOfAUserNotAsShownIsRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("usersAfter"); // the user nodes' texts after the refusal
        QTest::newRow("deleted") << QStringLiteral("delete from user1 where id=2; delete from user_power where username1='王五'")
                                 << QStringList();
        QTest::newRow("renamed") << QStringLiteral("update user1 set username1='别人' where id=2")
                                 << QStringList{QStringLiteral("别人")};
        QTest::newRow("another 王五") << QStringLiteral("delete from user1 where id=2; delete from user_power where username1='王五'; "
                                                      "insert into user1(id,username1,password1) values(9,'王五','')")
                                       << QStringList{QStringLiteral("王五")};
    }
    void savingRightsOfAUserNotAsShownIsRefused()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, usersAfter);
        QCOMPARE(m_userId, QStringLiteral("2"));
        ShownEditor shown;
        POWERSZ_new &editor = shown.editor;
        QTreeWidget *users = shown.users;
        QTreeWidget *rights = shown.rights;
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        shown.clickUser(m_userId);
        QCOMPARE(users->currentItem(), nodeByKey(users, QStringLiteral("k") + m_userId));

        // Another program changes the set.
        for (const QString &statement : change.split(QStringLiteral("; ")))
            exec(statement);
        const QStringList powersBefore = rows(QStringLiteral("select username1,power from user_power order by 1,2"));

        // The user ticks 收支管理 (a click on it, then the space bar on its
        // check box) and presses 保存.
        QTreeWidgetItem *inOut = nodeByKey(rights, QStringLiteral("Bm_inorout"));
        rights->scrollToItem(inOut);
        QTest::mouseClick(rights->viewport(), Qt::LeftButton, {}, rights->visualItemRect(inOut).center());
        QTest::keyClick(rights, Qt::Key_Space);
        QCOMPARE(inOut->checkState(0), Qt::Checked);
        QCOMPARE(tickedKeys(rights).size(), 6);
        ui::testing::clearShown();
        QTest::mouseClick(editor.findChild<QPushButton *>(QStringLiteral("CmdSave")), Qt::LeftButton);

        QCOMPARE(shownTexts(), QStringList{QStringLiteral("该用户已被其他程序修改或删除，用户列表已重新读取，请核对后重新操作！")});
        QCOMPARE(shownMessages().first().icon, ui::Icon::Warning);
        QCOMPARE(rows(QStringLiteral("select username1,power from user_power order by 1,2")), powersBefore);
        QCOMPARE(count(QStringLiteral("select count(*) from user_power where power='Bm_jz'")), 0);
        // The list as the set holds it now, no user chosen, no ticks.
        QStringList shownUsers;
        for (int i = 0; i < users->topLevelItem(0)->childCount(); ++i)
            shownUsers << users->topLevelItem(0)->child(i)->text(0);
        QCOMPARE(shownUsers, usersAfter);
        QVERIFY(!users->currentItem());
        QVERIFY(tickedKeys(rights).isEmpty());
        QVERIFY(!editor.findChild<QGroupBox *>(QStringLiteral("Frame1"))->isEnabled());
    }

    // Another program holds the set while the user opens the users and
    // rights editor, or his own rights: the opening waits once (all its
    // reads share one busy timeout), says why in one box and shows its
    // trees without a node read before or in part. Opened from the menu, the
    // window is not shown at all: neither when the set cannot be opened
    // again, nor when its handle stayed open and the window's own reads
    // failed.
    void openingOnAHeldSetWaitsOnceAndSaysSoOnce_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how"); // "menu, set not opened", "menu, its reads" or "alone"
        QTest::addColumn<QString>("what");
        const QString cannotOpen = QStringLiteral("无法打开帐套文件！\r\n");
        const QString noUsers = QStringLiteral("无法读取用户列表！\r\n");
        const QString noMenus = QStringLiteral("无法读取菜单权限！\r\n");
        QTest::newRow("users and rights") << QStringLiteral("POWERSZ_new") << "menu, set not opened" << cannotOpen;
        QTest::newRow("own rights") << QStringLiteral("USER_POWER") << "menu, set not opened" << cannotOpen;
        QTest::newRow("users and rights, from the menu, its reads")
            << QStringLiteral("POWERSZ_new") << "menu, its reads" << noUsers;
        QTest::newRow("own rights, from the menu, its reads")
            << QStringLiteral("USER_POWER") << "menu, its reads" << noMenus;
        QTest::newRow("users and rights, its reads alone") << QStringLiteral("POWERSZ_new") << "alone" << noUsers;
        QTest::newRow("own rights, its reads alone") << QStringLiteral("USER_POWER") << "alone" << noMenus;
    }
    void openingOnAHeldSetWaitsOnceAndSaysSoOnce()
    {
        QFETCH(QString, window);
        QFETCH(QString, how);
        QFETCH(QString, what);
        const bool fromMenu = how.startsWith(QLatin1String("menu"));
        UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), {QStringLiteral("Bm_jz")});
        if (window == QLatin1String("USER_POWER"))
            m_folder->loginAs(m_userId, QStringLiteral("王五"));
        // The window's shared connection is open already when it is made on
        // its own, and its handle stays in the pool when it is opened from
        // the menu for its reads: only the window's reads meet the lock.
        // Otherwise the connection is opened afresh with no idle handle of
        // the set in the pool: the opening meets the lock first.
        SharedReadConnection();
        db::Connection other = open();
        other.execute(QStringLiteral("begin exclusive"));
        if (how == QLatin1String("menu, set not opened")) {
            SharedConnection.reset();
            db::pool::closeFile(AccountSetPath);
        }
        CountedLockWaits waits;
        QStringList shownNodes;
        bool opened = false;
        const auto look = [&](QDialog *d) {
            opened = d->objectName() == window;
            for (QTreeWidget *tree : d->findChildren<QTreeWidget *>())
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    shownNodes << tree->topLevelItem(i)->text(0);
            QVERIFY(!ui::isBusyPointer());
        };
        ui::testing::clearShown();
        if (fromMenu) {
            ui::testing::queueModalHandler(look);
            if (window == QLatin1String("POWERSZ_new"))
                ShowUserEditor(nullptr);
            else
                ShowOwnRights(nullptr);
        } else if (window == QLatin1String("POWERSZ_new")) {
            POWERSZ_new editor;
            look(&editor);
        } else {
            USER_POWER view;
            look(&view);
        }
        waits.stop();
        other.execute(QStringLiteral("rollback"));

        // Opened from the menu, a window whose opening failed is not shown.
        QCOMPARE(opened, !fromMenu);
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY2(shownTexts().first().startsWith(what), qPrintable(shownTexts().first()));
        QVERIFY2(shownTexts().first().contains(QStringLiteral("帐套正被其他程序使用")), qPrintable(shownTexts().first()));
        QVERIFY2(waits.waitedOnce(), qPrintable(QString::number(waits.slept)));
        QCOMPARE(shownNodes, QStringList());
        QVERIFY(!ui::isBusyPointer());
        if (!fromMenu)
            return;
        // Asked again once the set is free, the window opens with its trees.
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        ui::testing::queueModalHandler(look);
        if (window == QLatin1String("POWERSZ_new"))
            ShowUserEditor(nullptr);
        else
            ShowOwnRights(nullptr);
        QVERIFY(opened);
        QVERIFY(!shownNodes.isEmpty());
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }

    // The user clicks 王五 while another program holds the set: one box after
    // one wait; no tick shows and the rights cannot be changed, so 保存
    // pressed after the set is free stores no ticks that were never his.
    void rightsThatCouldNotBeReadAreNeitherShownNorSaved()
    {
        UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), {QStringLiteral("Bm_jz"), QStringLiteral("Eabout")});
        ShownEditor shown;
        POWERSZ_new &editor = shown.editor;
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        db::Connection other = open();
        other.execute(QStringLiteral("begin exclusive"));
        CountedLockWaits waits;
        ui::testing::clearShown();
        shown.clickUser(m_userId);
        waits.stop();
        other.execute(QStringLiteral("rollback"));
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY2(shownTexts().first().startsWith(QStringLiteral("无法读取用户的权限！\r\n")), qPrintable(shownTexts().first()));
        QVERIFY2(waits.waitedOnce(), qPrintable(QString::number(waits.slept)));
        QVERIFY(tickedKeys(shown.rights).isEmpty());
        QVERIFY(!editor.findChild<QGroupBox *>(QStringLiteral("Frame1"))->isEnabled());

        ui::testing::clearShown();
        QTest::mouseClick(editor.findChild<QPushButton *>(QStringLiteral("CmdSave")), Qt::LeftButton);
        QVERIFY(shownTexts().isEmpty());
        QCOMPARE(storedRights(QStringLiteral("王五")), (QStringList{QStringLiteral("Bm_jz"), QStringLiteral("Eabout")}));
    }

    void nothingIsSavedForTheRootOrAfterADeletion()
    {
        const QString other = UserAdmin::AddUser(QStringLiteral("赵六"), QString());
        UserAdmin::SaveRights(other, QStringLiteral("赵六"), {QStringLiteral("Bm_jz")});
        POWERSZ_new editor;
        auto *users = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        auto *rights = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView2"));
        users->setCurrentItem(nodeByKey(users, QStringLiteral("k") + other));
        editor.findChild<QRadioButton *>(QStringLiteral("Opt_all"))->click();
        editor.findChild<QAction *>(QStringLiteral("del"))->trigger(); // every question answered Yes
        QVERIFY(tickedKeys(rights).isEmpty());
        // No node is chosen after the deletion: 保存 does nothing.
        QVERIFY(!users->currentItem());
        ui::testing::clearShown();
        editor.findChild<QPushButton *>(QStringLiteral("CmdSave"))->click();
        QVERIFY(shownTexts().isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from user_power")), 0);
        // The root chosen stores nothing either.
        users->setCurrentItem(users->topLevelItem(0));
        editor.findChild<QPushButton *>(QStringLiteral("CmdSave"))->click();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("OK！")});
        QCOMPARE(count(QStringLiteral("select count(*) from user_power")), 0);
    }

    void saveWithNoUserInTheTreeShowsNothing()
    {
        exec(QStringLiteral("delete from user1 where id<>1"));
        exec(QStringLiteral("insert into user_power(username1,power) values('用户列表','Bm_jz')"));
        POWERSZ_new editor;
        auto *users = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        users->setCurrentItem(users->topLevelItem(0));
        ui::testing::clearShown();
        editor.findChild<QPushButton *>(QStringLiteral("CmdSave"))->click();
        QVERIFY(shownTexts().isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from user_power")), 1);
    }

    void clickingTheSelectedUserAgainShowsHisStoredRights()
    {
        UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), {QStringLiteral("Bm_jz")});
        POWERSZ_new editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        auto *users = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        auto *rights = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView2"));
        auto *all = editor.findChild<QRadioButton *>(QStringLiteral("Opt_all"));
        QTreeWidgetItem *node = nodeByKey(users, QStringLiteral("k") + m_userId);
        const QPoint at = users->visualItemRect(node).center();
        QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(users->currentItem(), node);
        QCOMPARE(tickedKeys(rights), QStringList{QStringLiteral("Bm_jz")});
        all->click();
        QVERIFY(all->isChecked());
        QCOMPARE(tickedKeys(rights).size(), 28);
        // The unsaved ticks go; the stored rights show again.
        QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!all->isChecked());
        QCOMPARE(tickedKeys(rights), QStringList{QStringLiteral("Bm_jz")});
        QVERIFY(shownTexts().isEmpty());
    }

    void aRightOutsideTheModelIsNotShown()
    {
        UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), {QStringLiteral("m_wypd"), QStringLiteral("Bm_jz")});
        POWERSZ_new editor;
        auto *users = editor.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        users->setCurrentItem(nodeByKey(users, QStringLiteral("k") + m_userId));
        QCOMPARE(tickedKeys(editor.findChild<QTreeWidget *>(QStringLiteral("TreeView2"))),
                 QStringList{QStringLiteral("Bm_jz")});
        QVERIFY(shownTexts().isEmpty());
    }

    void ownRightsViewTicksTheLoggedInUsersRights_data()
    {
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QStringList>("ticked");
        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("two") << QStringList{QStringLiteral("Bm_jz"), QStringLiteral("Dm_backup")}
                             << QStringList{QStringLiteral("Bm_jz"), QStringLiteral("Dm_backup")};
        QTest::newRow("retired item") << QStringList{QStringLiteral("m_pdsl"), QStringLiteral("Eabout")}
                                      << QStringList{QStringLiteral("Eabout")};
    }
    void ownRightsViewTicksTheLoggedInUsersRights()
    {
        QFETCH(QStringList, granted);
        QFETCH(QStringList, ticked);
        UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), granted);
        UserAdmin::SaveRights(QStringLiteral("1"), QStringLiteral("超级用户"), {QStringLiteral("Eabout"), QStringLiteral("Bm_count")});
        m_folder->loginAs(m_userId, QStringLiteral("王五"));
        USER_POWER view;
        QCOMPARE(view.findChild<QLineEdit *>(QStringLiteral("Txt_user"))->text(), QStringLiteral("王五"));
        auto *tree = view.findChild<QTreeWidget *>(QStringLiteral("TreeView2"));
        QCOMPARE(tree->topLevelItemCount(), 5);
        QCOMPARE(shownTexts().join("/"), QString());
        QCOMPARE(tickedKeys(tree), ticked);
    }

    // A fault of the menu model: a row whose parent is no node (the right
    // exists in menu_bak but the tree has no node for it), or a row whose key
    // another row holds already (the loader stops at it). The set was read:
    // the box names the fault, and the window opens (from its command too)
    // with the nodes and the rights ticked before it.
    void ownRightsViewReportsARightWithoutANode_data()
    {
        QTest::addColumn<bool>("fromCommand");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("box");
        const QString orphan = QStringLiteral("insert into menu_bak values('Zorphan','孤立','Znone','y',9)");
        const QString twice = QStringLiteral("insert into menu_bak values('Bm_jz','收支记帐','Emenu_help','y',5)");
        const QString noNode = QStringLiteral("找不到元素：Zorphan");
        const QString notUnique = QStringLiteral("无法读取菜单权限！\r\n集合中的关键字不唯一");
        QTest::newRow("made") << false << orphan << noNode;
        QTest::newRow("opened by its command") << true << orphan << noNode;
        QTest::newRow("a key twice, made") << false << twice << notUnique;
        QTest::newRow("a key twice, opened by its command") << true << twice << notUnique;
    }
    void ownRightsViewReportsARightWithoutANode()
    {
        QFETCH(bool, fromCommand);
        QFETCH(QString, fault);
        QFETCH(QString, box);
        exec(fault);
        UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), {QStringLiteral("Bm_jz"), QStringLiteral("Zorphan")});
        m_folder->loginAs(m_userId, QStringLiteral("王五"));
        QStringList ticked;
        bool opened = false;
        const auto look = [&](QDialog *d) {
            opened = d->objectName() == QLatin1String("USER_POWER");
            ticked = tickedKeys(d->findChild<QTreeWidget *>(QStringLiteral("TreeView2")));
        };
        ui::testing::clearShown();
        if (fromCommand) {
            ui::testing::queueModalHandler(look);
            ShowOwnRights(nullptr);
        } else {
            USER_POWER view;
            look(&view);
        }
        QVERIFY(opened);
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages().first().icon, ui::Exclamation);
        QCOMPARE(shownTexts().first(), box);
        QCOMPARE(ticked, QStringList{QStringLiteral("Bm_jz")});
    }

    void renamedUserSeesHisRightsUnderTheNewName()
    {
        UserAdmin::SaveRights(m_userId, QStringLiteral("王五"), {QStringLiteral("Bm_jz")});
        UserAdmin::RenameUser(m_userId, QStringLiteral("王五"), QStringLiteral("王小五"));
        m_folder->loginAs(m_userId, QStringLiteral("王小五"));
        USER_POWER view;
        QCOMPARE(tickedKeys(view.findChild<QTreeWidget *>(QStringLiteral("TreeView2"))),
                 QStringList{QStringLiteral("Bm_jz")});
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    QString m_userId;
};

QTEST_MAIN(TestRights)
#include "test_rights.moc"
