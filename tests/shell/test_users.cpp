// Adding, deleting and renaming users: the logic and the editor's commands.

#include "LockWaits.h"
#include "TestSupport.h"
#include "UsersTestHelpers.h"

#include "platform/ui/Modal.h"
#include "posting/PostingEngine.h"
#include "shell/FrmEditName.h"
#include "shell/POWERSZ_new.h"
#include "shell/UserAdmin.h"
#include "shell/UserCommands.h"
#include "shell/passadd.h"
#include "startup/AccountSet.h"
#include "startup/UserCommand.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <optional>

using namespace userstest;

namespace {

// Fires an editor action by its object name without any mouse input. If the action is missing,
// QVERIFY records the failure and returns before trigger is called.
void triggerMenu(POWERSZ_new &editor, const QString &name)
{
    auto *action = editor.findChild<QAction *>(name);
    QVERIFY(action);
    action->trigger();
}

// TreeView1 is the users tree; every helper and case reaches it through this object name.
QTreeWidget *usersTree(POWERSZ_new &editor) { return editor.findChild<QTreeWidget *>(QStringLiteral("TreeView1")); }

// Clicks a node of the users tree as the user does.
void clickNode(POWERSZ_new &editor, QTreeWidgetItem *node)
{
    // scrollToItem comes first so that visualItemRect gives an on-screen rectangle; the click then
    // lands on the centre of the node in viewport coordinates, which sets both the current item
    // and the selection.
    QTreeWidget *tree = usersTree(editor);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

// Chooses a command of the users tree's pop-up menu as the user does: the
// right button on the tree below its nodes, then a click on the command.
void chooseFromMenu(POWERSZ_new &editor, const QString &name)
{
    QTreeWidget *tree = usersTree(editor);
    // A point five pixels above the bottom edge of the viewport lies below the nodes of these
    // small trees, so the right button hits empty space instead of another node.
    const QPoint below(5, tree->viewport()->height() - 5);
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, below);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, below);
    // MENU is the editor's pop-up menu; it must be showing after the right click, or the command
    // cannot be chosen from it.
    auto *menu = editor.findChild<QMenu *>(QStringLiteral("MENU"));
    QVERIFY(menu->isVisible());
    auto *command = editor.findChild<QAction *>(name);
    QVERIFY(command);
    // The mouse moves onto the action first so the menu highlights it, and then the click chooses
    // it; the menu closing afterwards shows that the choice was taken.
    const QPoint at = menu->actionGeometry(command).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QVERIFY(!menu->isVisible());
}

// Every row a user owns in the seven tables that a deletion clears.
int ownedRows(const QString &id, const QString &name)
{
    // user_power is keyed by user name and the other six tables by the numeric id, so both are
    // passed. The sum includes the user1 row itself, so it reaches zero only when that row is gone
    // too. For a user from AddUser given giveRows, it is 1 + 5 + 7 + 3 = 16, or 17 with the entry.
    const qlonglong uid = id.toLongLong();
    return count(QStringLiteral("select count(*) from user1 where id=?"), {uid})
           + count(QStringLiteral("select count(*) from qcjz where userid=?"), {uid})
           + count(QStringLiteral("select count(*) from user_power where username1=?"), {name})
           + count(QStringLiteral("select count(*) from inandout where userid=?"), {uid})
           + count(QStringLiteral("select count(*) from usernote where userid=?"), {uid})
           + count(QStringLiteral("select count(*) from myyh where userid=?"), {uid})
           + count(QStringLiteral("select count(*) from project_IDtable where userid=?"), {uid});
}

// Gives the user one row in each per-user table (an entry only when asked).
void giveRows(const QString &id, const QString &name, bool withEntry)
{
    // These rows put something into each table that a deletion clears. The inandout row is what
    // turns a deletion into three questions in deleteAsksAndRemovesEverything.
    const qlonglong uid = id.toLongLong();
    exec(QStringLiteral("insert into user_power(username1,power) values(?,'Bm_jz')"), {name});
    exec(QStringLiteral("insert into usernote(userid,dt,bz) values(?,'2024-03-07','note')"), {uid});
    exec(QStringLiteral("insert into myyh(id,mc,zh,bz,userid) values(500,'工行','1','',?)"), {uid});
    if (withEntry)
        exec(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                            "values(1,'2024-03-07','支出',7,7,12.5,?)"),
             {uid});
}

// Every row of the tables a user deletion or rename writes, one text a row.
QStringList everyUserRow()
{
    // Each table's rows follow a header line "table:", so a row that moves between tables still
    // changes the list. "order by 1,2" makes the snapshot independent of storage order. System_log
    // is included, so a command that only writes a log row is caught as well.
    QStringList all;
    for (const QString table : {"user1", "qcjz", "user_power", "inandout", "usernote", "myyh", "project_IDtable",
                                "System_log"})
        all << table + QStringLiteral(":") << rows(QStringLiteral("select * from %1 order by 1,2").arg(table));
    return all;
}

// Another program changes the user row under the id: "another user" (after
// an older copy of the set was written over it in place, the id can be drawn
// again for another user) or "gone".
void changeUserRow(const QString &id, const QString &change)
{
    // An empty change, or any other text, leaves the row as it is; that is the unchanged case in
    // aUserNotAsShownIsLeftAlone. "another user" keeps the id but renames the row to 别人.
    if (change == QLatin1String("another user"))
        exec(QStringLiteral("update user1 set username1='别人' where id=?"), {id.toLongLong()});
    else if (change == QLatin1String("gone"))
        exec(QStringLiteral("delete from user1 where id=?"), {id.toLongLong()});
}

} // namespace

class TestUsers : public QObject {
    Q_OBJECT

private slots:
    // Each case gets a new program folder and is logged in as id 1 under the super user's name.
    // The log rows and the in-use checks below depend on that login.
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_folder->loginAs(QStringLiteral("1"), SuperUserName());
    }
    void cleanup()
    {
        m_folder.reset();
        ui::testing::stopRecording(); // drops answers a case left unused
    }

    void addUserWritesTheSuperUsersStartingRowsAndNoRights()
    {
        // The name and password carry blanks. The stored name is trimmed, and the password is
        // verified as "abc", matching the trimmed, lower-cased form in which the login keeps a
        // typed password.
        const QString id = UserAdmin::AddUser(QStringLiteral("  张三 "), QStringLiteral(" Abc "));
        // The super user holds id 1, so the first added user gets 2.
        QCOMPARE(id, QStringLiteral("2"));
        QCOMPARE(rows(QStringLiteral("select username1 from user1 where id=2")), QStringList{QStringLiteral("张三")});
        const QString hash = rows(QStringLiteral("select password1 from user1 where id=2")).value(0);
        // The stored value must not contain the password in any letter case.
        QVERIFY(!hash.contains(QLatin1String("Abc"), Qt::CaseInsensitive));
        QVERIFY(VerifyUserPassword(hash, QStringLiteral("abc")));

        // Exactly the rows a fresh set gives its super user, under the new id.
        const QString balances = QStringLiteral("select id,project,qcje,jcje,bz from qcjz where userid=? order by id");
        // The new user's opening balances and tree rows equal the super user's, compared with the
        // ids of the rows included.
        QCOMPARE(rows(balances, {2}), rows(balances, {1}));
        QCOMPARE(rows(balances, {2}).size(), 5);
        const QString tree = QStringLiteral("select sub_id,parentid,project_name,tag,order1,glyh from project_IDtable "
                                            "where userid=? order by sub_id");
        QCOMPARE(rows(tree, {2}), rows(tree, {1}));
        QCOMPARE(rows(tree, {2}).size(), 7);
        QCOMPARE(count(QStringLiteral("select count(*) from project_IDtable where userid=2 and sub_id=0")), 0);
        // Nothing is written to user_power, so a new user starts with no rights.
        QCOMPARE(count(QStringLiteral("select count(*) from user_power")), 0);
        // Aid's maxid for user1 records the highest id handed out so far, here 2.
        QCOMPARE(count(QStringLiteral("select maxid from Aid where tablename='user1'")), 2);
    }

    void failedAddWritesNothingAndItsIdIsNeverReused()
    {
        // With project_IDtable renamed away, AddUser fails when it comes to the tree rows.
        exec(QStringLiteral("alter table project_IDtable rename to project_hidden"));
        QVERIFY_THROWS_EXCEPTION(db::Error, UserAdmin::AddUser(QStringLiteral("李四"), QString()));
        // Only the super user's user row remains, and no balances were copied, so the failed add
        // left none of its rows behind.
        QCOMPARE(count(QStringLiteral("select count(*) from user1")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from qcjz where userid<>1")), 0);
        exec(QStringLiteral("alter table project_hidden rename to project_IDtable"));
        // The next add gets 3 and not 2: the id drawn by the failed add stays used, and the
        // restored table lets the add succeed.
        QCOMPARE(UserAdmin::AddUser(QStringLiteral("李四"), QString()), QStringLiteral("3"));
    }

    void addDialogAddsTheUserAndHisNode()
    {
        POWERSZ_new editor;
        // The handler fills passadd when the editor runs it modally, with a name padded by blanks
        // and an empty password, and then presses the kadd toolbar button. The dialog must be
        // closed by the time the press returns.
        ui::testing::queueModalHandler([](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral(" 李四 "));
            d->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QString());
            pressToolbar(d, QStringLiteral("kadd"));
            QVERIFY(!d->isVisible());
        });
        triggerMenu(editor, QStringLiteral("adduser"));
        QCOMPARE(ui::testing::modalsRun(), QStringList{QStringLiteral("passadd")});
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("增加完毕！")});
        // Nodes are keyed "k" plus the user id, so user 2 is "k2", and its parent node carries
        // "root" as its UserRole data.
        QTreeWidgetItem *node = nodeByKey(usersTree(editor), QStringLiteral("k2"));
        QVERIFY(node);
        QCOMPARE(node->text(0), QStringLiteral("李四"));
        QCOMPARE(node->parent()->data(0, Qt::UserRole).toString(), QStringLiteral("root"));
        // An empty password is accepted: the user logs in with an empty one.
        const QString hash = rows(QStringLiteral("select password1 from user1 where username1='李四'")).value(0);
        QVERIFY(VerifyUserPassword(hash, QString()));
    }

    // An older set holds rights under 王五, a user it no longer has (another
    // program deleted his user row and kept them). A user added as 王五
    // through the editor starts with no rights: the editor ticks none, and
    // the set holds none under his name; another user's rights stay.
    void aNewUserStartsWithNoRightsWhateverTheSetHeldUnderHisName()
    {
        // Three rights are left under 王五, who has no user1 row, and one under 赵六, which must
        // survive the add.
        exec(QStringLiteral("insert into user_power(username1,power) values('王五','Bm_jz'),('王五','Dm_backup'),"
                            "('王五','Eabout'),('赵六','Bm_jz')"));
        POWERSZ_new editor;
        // The editor is shown and exposed so that real mouse events reach its tree and its pop-up
        // menu.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        ui::testing::queueModalHandler([](QDialog *d) {
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("Text1"));
            name->setFocus();
            // typeText sends keystrokes instead of calling setText, so the name goes through the
            // same input path as a user's typing.
            typeText(name, QStringLiteral("王五"));
            pressToolbar(d, QStringLiteral("kadd"));
        });
        chooseFromMenu(editor, QStringLiteral("adduser"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("增加完毕！")});
        QTreeWidgetItem *node = nodeByKey(usersTree(editor), QStringLiteral("k2"));
        QVERIFY(node);
        clickNode(editor, node);
        // Clicking the new node enables the rights frame, and TreeView2, the rights tree, shows
        // nothing ticked.
        QVERIFY(editor.findChild<QGroupBox *>(QStringLiteral("Frame1"))->isEnabled());
        QVERIFY(tickedKeys(editor.findChild<QTreeWidget *>(QStringLiteral("TreeView2"))).isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from user_power where username1='王五'")), 0);
        // Only 赵六's row is left: the old rights under 王五 were removed from the set, not just shown
        // unticked.
        QCOMPARE(rows(QStringLiteral("select username1,power from user_power")), QStringList{QStringLiteral("赵六|Bm_jz")});
    }

    void addDialogRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << QStringLiteral("用户名不能为空！");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("用户名不能为空！");
        // "TOM" and " tom  " clash with Tom, added in the test body, so names are compared trimmed
        // and without letter case.
        QTest::newRow("other letter case") << QStringLiteral("TOM") << QStringLiteral("此用户已存在！");
        QTest::newRow("blanks around") << QStringLiteral(" tom  ") << QStringLiteral("此用户已存在！");
        QTest::newRow("super user") << SuperUserName() << QStringLiteral("此用户已存在！");
    }
    void addDialogRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Tom exists before every row, and his add's message is cleared so that only the refusal
        // is recorded.
        UserAdmin::AddUser(QStringLiteral("Tom"), QStringLiteral("x"));
        ui::testing::clearShown();
        // maxid is read before the attempt so the case can show that a refused add draws no id.
        const int maxId = count(QStringLiteral("select maxid from Aid where tablename='user1'"));
        // passadd is built and shown directly, not run modally, so it stays open after the refusal
        // and isVisible can be checked.
        passadd dialog(nullptr);
        dialog.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(name);
        dialog.show();
        pressToolbar(&dialog, QStringLiteral("kadd"));
        QCOMPARE(shownTexts(), QStringList{message});
        QCOMPARE(shownMessages().first().title, QStringLiteral("警告"));
        QVERIFY(dialog.isVisible());
        // Still two user rows, the super user and Tom, and the id counter has not moved.
        QCOMPARE(count(QStringLiteral("select count(*) from user1")), 2);
        QCOMPARE(count(QStringLiteral("select maxid from Aid where tablename='user1'")), maxId);
    }

    void editorListsEveryUserButTheSuperUser()
    {
        // A set with only the super user gives the root 用户列表 with no children: the super user is
        // never listed.
        POWERSZ_new empty;
        QTreeWidget *tree = usersTree(empty);
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("用户列表"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);

        UserAdmin::AddUser(QStringLiteral("甲"), QString());
        UserAdmin::AddUser(QStringLiteral("乙"), QString());
        POWERSZ_new editor;
        QTreeWidgetItem *root = usersTree(editor)->topLevelItem(0);
        // Both added users appear under the root, which is expanded, keyed by their ids 2 and 3.
        QCOMPARE(root->childCount(), 2);
        QVERIFY(root->isExpanded());
        QCOMPARE(nodeByKey(usersTree(editor), QStringLiteral("k2"))->text(0), QStringLiteral("甲"));
        QCOMPARE(nodeByKey(usersTree(editor), QStringLiteral("k3"))->text(0), QStringLiteral("乙"));
        // No user is chosen yet, so the rights frame starts disabled.
        QVERIFY(!editor.findChild<QGroupBox *>(QStringLiteral("Frame1"))->isEnabled());
    }

    void deleteAsksAndRemovesEverything_data()
    {
        QTest::addColumn<bool>("withEntry");
        QTest::addColumn<int>("yesAnswers"); // Yes to this many questions, then No
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("deleted");
        // Without entries only the first question is asked; with entries two more follow. Any No
        // stops the deletion and removes nothing.
        QTest::newRow("no entries, yes") << false << 1 << 1 << true;
        QTest::newRow("no entries, no") << false << 0 << 1 << false;
        QTest::newRow("entries, three yes") << true << 3 << 3 << true;
        // A No at the second question means yesAnswers 1 and questions 2, and the third question
        // is never asked.
        QTest::newRow("entries, no at second") << true << 1 << 2 << false;
        QTest::newRow("entries, no at third") << true << 2 << 3 << false;
    }
    void deleteAsksAndRemovesEverything()
    {
        QFETCH(bool, withEntry);
        QFETCH(int, yesAnswers);
        QFETCH(int, questions);
        QFETCH(bool, deleted);
        const QString id = UserAdmin::AddUser(QStringLiteral("王五"), QString());
        // 赵六 also has rows, including an entry, so the case can show that deleting 王五 leaves
        // another user's rows untouched.
        const QString other = UserAdmin::AddUser(QStringLiteral("赵六"), QString());
        giveRows(id, QStringLiteral("王五"), withEntry);
        giveRows(other, QStringLiteral("赵六"), true);
        const int otherRows = ownedRows(other, QStringLiteral("赵六"));

        POWERSZ_new editor;
        // setCurrentItem chooses the node without mouse events, which is enough for a command
        // fired through triggerMenu.
        usersTree(editor)->setCurrentItem(nodeByKey(usersTree(editor), QStringLiteral("k") + id));
        ui::testing::clearShown();
        // Answers are queued in order, and the i-th question gets Yes while i < yesAnswers; for
        // example, yesAnswers 2 and questions 3 queue Yes, Yes, No.
        for (int i = 0; i < questions; ++i)
            ui::testing::queueAnswer(i < yesAnswers ? ui::Answer::Yes : ui::Answer::No);
        triggerMenu(editor, QStringLiteral("del"));

        const QList<ui::ShownMessage> shown = shownMessages();
        // Exactly as many boxes as questions: no confirmation or error box follows them.
        QCOMPARE(shown.size(), questions);
        QCOMPARE(shown[0].text, QStringLiteral("用户'王五'将被删除！！\r\n是否继续？"));
        QCOMPARE(shown[0].title, QStringLiteral("警告！"));
        QCOMPARE(shown[0].icon, ui::Icon::Warning);
        QCOMPARE(shown[0].buttons, ui::Buttons::YesNo);
        if (questions > 1) {
            QCOMPARE(shown[1].text, QStringLiteral("用户【王五】已经记录过一定 数量的收支信息！！！删除该用户后其相关的收支信息也会被删除！！！"
                                                   "\r\n\r\n您确实要删除该用户吗！？"));
            QCOMPARE(shown[1].title, QStringLiteral("温馨提示"));
            QCOMPARE(shown[1].icon, ui::Icon::Question);
            QCOMPARE(shown[1].buttons, ui::Buttons::YesNo);
        }
        if (questions > 2) {
            QCOMPARE(shown[2].text, QStringLiteral("用户【王五】删除后,其相关的收支信息也会被删除！！！而且不可恢复！！！"
                                                   "\r\n\r\n您确实要删除该用户吗！？"));
            QCOMPARE(shown[2].title, QStringLiteral("温馨提示"));
            QCOMPARE(shown[2].icon, ui::Icon::Question);
        }

        QCOMPARE(ownedRows(other, QStringLiteral("赵六")), otherRows);
        const QStringList log = rows(QStringLiteral("select username,module_name,operation from System_log"));
        if (deleted) {
            QCOMPARE(ownedRows(id, QStringLiteral("王五")), 0);
            // One log row names the acting user 超级用户, logged in by init, and the deleted user.
            QCOMPARE(log, QStringList{QStringLiteral("超级用户|删除用户|[王五 ]被超级用户删除")});
            QVERIFY(!nodeByKey(usersTree(editor), QStringLiteral("k") + id));
            // With the chosen node gone, the rights frame is disabled again.
            QVERIFY(!editor.findChild<QGroupBox *>(QStringLiteral("Frame1"))->isEnabled());
        } else {
            // At least 12 of the user's rows remain. AddUser's 13 rows and giveRows' 3 or 4 give
            // 16 or 17, so nothing was removed, and no log row was written.
            QVERIFY(ownedRows(id, QStringLiteral("王五")) >= 12);
            QVERIFY(log.isEmpty());
            QVERIFY(nodeByKey(usersTree(editor), QStringLiteral("k") + id));
        }
    }

    // The user clicks a user and deletes him from the pop-up menu: the first
    // of three, the one between two others, the last, or the only user.
    // Neither a neighbour nor the root becomes the chosen node in his place:
    // 保存, 删除用户 and 修改用户名称 pressed next act on no node.
    void aDeletedUserLeavesNoNodeChosen_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("deleted");
        const QStringList three = {QStringLiteral("王五"), QStringLiteral("赵六"), QStringLiteral("孙七")};
        QTest::newRow("the first") << three << QStringLiteral("王五");
        QTest::newRow("between two") << three << QStringLiteral("赵六");
        QTest::newRow("the last") << three << QStringLiteral("孙七");
        QTest::newRow("the only one") << QStringList{QStringLiteral("王五")} << QStringLiteral("王五");
    }
    void aDeletedUserLeavesNoNodeChosen()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, deleted);
        QString deletedId;
        for (const QString &name : names) {
            const QString id = UserAdmin::AddUser(name, QString());
            // Each user gets a right, so a save against a wrongly chosen node would change
            // user_power and show up in everyUserRow.
            UserAdmin::SaveRights(id, name, {QStringLiteral("Bm_jz")});
            if (name == deleted)
                deletedId = id;
        }
        POWERSZ_new editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTreeWidget *tree = usersTree(editor);
        auto *rightsFrame = editor.findChild<QGroupBox *>(QStringLiteral("Frame1"));
        // The node is clicked instead of set, so the tree's selection and current item are both
        // set as a user would set them.
        clickNode(editor, nodeByKey(tree, QStringLiteral("k") + deletedId));
        QVERIFY(rightsFrame->isEnabled());
        ui::testing::clearShown();
        // One Yes answers the only question, since these users have no entries.
        ui::testing::queueAnswer(ui::Answer::Yes);
        chooseFromMenu(editor, QStringLiteral("del"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("用户'") + deleted + QStringLiteral("'将被删除！！\r\n是否继续？")});
        QVERIFY(!nodeByKey(tree, QStringLiteral("k") + deletedId));
        // Neither a current item nor a selection is left, and the rights frame is disabled.
        QVERIFY(!tree->currentItem());
        QVERIFY(tree->selectedItems().isEmpty());
        QVERIFY(!rightsFrame->isEnabled());

        // This snapshot after the deletion is what the following commands must leave unchanged.
        const QStringList stored = everyUserRow();
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        auto *save = editor.findChild<QPushButton *>(QStringLiteral("CmdSave"));
        // Save, delete and rename, pressed with no node chosen, must show no box, run no dialog
        // and write nothing.
        QTest::mouseClick(save, Qt::LeftButton);
        chooseFromMenu(editor, QStringLiteral("del"));
        chooseFromMenu(editor, QStringLiteral("m_editName"));
        QVERIFY(shownTexts().isEmpty());
        QVERIFY(ui::testing::modalsRun().isEmpty());
        QCOMPARE(everyUserRow(), stored);
        // The tree still lists the remaining users, one fewer than were added.
        QCOMPARE(tree->topLevelItem(0)->childCount(), names.size() - 1);
        QVERIFY(!tree->currentItem());
    }

    void failedDeleteKeepsEveryRow()
    {
        const QString id = UserAdmin::AddUser(QStringLiteral("王五"), QString());
        giveRows(id, QStringLiteral("王五"), true);
        // The count before the attempt is compared afterwards, so the check holds whatever AddUser
        // and giveRows wrote.
        const int before = ownedRows(id, QStringLiteral("王五"));
        // The last of the seven deletes fails: the six before it are undone.
        exec(QStringLiteral("create trigger no_tree_delete before delete on project_IDtable "
                            "begin select raise(abort, 'tree locked'); end"));
        POWERSZ_new editor;
        usersTree(editor)->setCurrentItem(nodeByKey(usersTree(editor), QStringLiteral("k") + id));
        ui::testing::clearShown();
        triggerMenu(editor, QStringLiteral("del"));
        QCOMPARE(ownedRows(id, QStringLiteral("王五")), before);
        // The failure box carries the trigger's raise text after the general message.
        QCOMPARE(shownTexts().last(), QStringLiteral("本次任务操作失败！错误信息：\r\n数据重复或不符合帐套的约束，没有写入。\r\ntree locked"));
        // No log row is written for a failed deletion, and the node stays in the tree.
        QCOMPARE(count(QStringLiteral("select count(*) from System_log")), 0);
        QVERIFY(nodeByKey(usersTree(editor), QStringLiteral("k") + id));
    }

    void loggedInUserIsNeitherDeletedNorRenamed_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete") << QStringLiteral("del") << QStringLiteral("用户【管理员】正在使用中，不可删除！");
        QTest::newRow("rename") << QStringLiteral("m_editName")
                                << QStringLiteral("用户【管理员】正在使用中，不可修改用户名称！");
    }
    void loggedInUserIsNeitherDeletedNorRenamed()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        // Logging in as the added user makes him the user in use, so the editor refuses both
        // commands on his node.
        const QString id = UserAdmin::AddUser(QStringLiteral("管理员"), QString());
        m_folder->loginAs(id, QStringLiteral("管理员"));
        POWERSZ_new editor;
        usersTree(editor)->setCurrentItem(nodeByKey(usersTree(editor), QStringLiteral("k") + id));
        ui::testing::clearShown();
        triggerMenu(editor, command);
        QCOMPARE(shownTexts(), QStringList{message});
        // No dialog ran (for the rename, not even the name dialog), and the user row keeps its
        // name.
        QVERIFY(ui::testing::modalsRun().isEmpty());
        QCOMPARE(rows(QStringLiteral("select username1 from user1 where id=?"), {id.toLongLong()}),
                 QStringList{QStringLiteral("管理员")});
    }

    void renameMovesNameAndRightsAndLogs()
    {
        const QString id = UserAdmin::AddUser(QStringLiteral("王五"), QStringLiteral("pw"));
        // Other is a second user whose rows must not change when 王五 is renamed.
        UserAdmin::AddUser(QStringLiteral("Other"), QString());
        UserAdmin::SaveRights(id, QStringLiteral("王五"), {QStringLiteral("Bm_jz"), QStringLiteral("Bm_count")});
        POWERSZ_new editor;
        usersTree(editor)->setCurrentItem(nodeByKey(usersTree(editor), QStringLiteral("k") + id));
        ui::testing::clearShown();
        // The rename dialog carries the old name in its title and opens with that name filled in
        // and selected, so typing replaces it. The new name has blanks around it.
        ui::testing::queueModalHandler([](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("将用户[王五]修改为"));
            auto *text = d->findChild<QLineEdit *>(QStringLiteral("Text1"));
            QCOMPARE(text->text(), QStringLiteral("王五"));
            QCOMPARE(text->selectedText(), QStringLiteral("王五"));
            text->setText(QStringLiteral(" 王小五 "));
            d->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        triggerMenu(editor, QStringLiteral("m_editName"));
        // The question quotes the trimmed new name. The rename goes ahead after it, though no
        // answer was queued for it.
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("用户名[王五]将被修改为 [王小五]!\r\n   是否继续？")});
        QCOMPARE(shownMessages().first().title, QStringLiteral("提示"));
        QCOMPARE(shownMessages().first().icon, ui::Icon::Question);
        QCOMPARE(rows(QStringLiteral("select username1 from user1 where id=?"), {id.toLongLong()}),
                 QStringList{QStringLiteral("王小五")});
        // Both rights moved to the new name, and none stayed under the old one.
        QCOMPARE(rows(QStringLiteral("select power from user_power where username1='王小五' order by power")),
                 (QStringList{QStringLiteral("Bm_count"), QStringLiteral("Bm_jz")}));
        QCOMPARE(count(QStringLiteral("select count(*) from user_power where username1='王五'")), 0);
        // The log row under module 用户 records the old name, the acting user and the new name.
        QCOMPARE(rows(QStringLiteral("select module_name,operation from System_log")),
                 QStringList{QStringLiteral("用户|[王五 ]被超级用户修改为[王小五]")});
        QCOMPARE(nodeByKey(usersTree(editor), QStringLiteral("k") + id)->text(0), QStringLiteral("王小五"));
        // His data stays his: the password still works under the new name.
        QVERIFY(VerifyUserPassword(rows(QStringLiteral("select password1 from user1 where username1='王小五'")).value(0),
                                   QStringLiteral("pw")));
    }

    void renameDialogChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("empty") << QString() << QStringLiteral("请输入新的用户名！");
        QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("请输入新的用户名！");
        // "other" clashes with Other when letter case is ignored.
        QTest::newRow("another user") << QStringLiteral("other") << QStringLiteral("此用户已存在！");
        QTest::newRow("super user") << SuperUserName() << QStringLiteral("此用户已存在！");
        // Bob's own name in another case is accepted, so a rename that changes only the letter
        // case is possible.
        QTest::newRow("own name other case") << QStringLiteral("BOB") << QString();
        QTest::newRow("own name") << QStringLiteral("Bob") << QString();
    }
    void renameDialogChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        UserAdmin::AddUser(QStringLiteral("Bob"), QString());
        UserAdmin::AddUser(QStringLiteral("Other"), QString());
        // The shared connection is dropped first, so the dialog's name check runs with no shared
        // connection open.
        SharedConnection.reset();
        FrmEditName dialog;
        // "x" is no user's id, so accepting Bob's own name can only rest on the current name Bob
        // given here.
        dialog.prepare(QStringLiteral("x"), QStringLiteral("Bob"));
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(typed);
        ui::testing::clearShown();
        dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        if (message.isEmpty()) {
            QVERIFY(shownTexts().isEmpty());
            // Once the dialog accepts, NewName holds the typed text, trimmed, and the dialog is
            // closed.
            QCOMPARE(dialog.NewName, typed.trimmed());
            QVERIFY(!dialog.isVisible());
        } else {
            QCOMPARE(shownTexts(), QStringList{message});
            QVERIFY(dialog.isVisible());
            // Command2 cancels the dialog and leaves NewName empty.
            dialog.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
            QVERIFY(dialog.NewName.isEmpty());
        }
    }

    void renameToOwnNameInOtherCaseUpdatesBothTables()
    {
        const QString bob = UserAdmin::AddUser(QStringLiteral("Bob"), QString());
        UserAdmin::SaveRights(bob, QStringLiteral("Bob"), {QStringLiteral("Bm_jz")});
        // user1 and user_power both change, so a rename that differs only in letter case is not
        // skipped as the same name.
        UserAdmin::RenameUser(bob, QStringLiteral("Bob"), QStringLiteral("BOB"));
        QCOMPARE(rows(QStringLiteral("select username1 from user1 where id=2")), QStringList{QStringLiteral("BOB")});
        QCOMPARE(rows(QStringLiteral("select username1 from user_power")), QStringList{QStringLiteral("BOB")});
    }

    void renameToTakenNameIsRefusedInsideTheTransaction()
    {
        const QString bob = UserAdmin::AddUser(QStringLiteral("Bob"), QString());
        UserAdmin::AddUser(QStringLiteral("Ann"), QString());
        // "ann" is taken by Ann when case is ignored. The refusal is thrown as db::Error from
        // inside the transaction, so Bob keeps his name and no log row is written.
        QVERIFY_THROWS_EXCEPTION(db::Error, UserAdmin::RenameUser(bob, QStringLiteral("Bob"), QStringLiteral("ann")));
        QCOMPARE(count(QStringLiteral("select count(*) from user1 where username1='Bob'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from System_log")), 0);
    }

    // The delete and the rename check inside their transaction that the id
    // still carries the name the editor showed; otherwise nothing is written.
    void aUserNotAsShownIsLeftAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("change"); // "", "another user" or "gone"
        // Six rows: each command with the row unchanged, the id given to another user, or the row
        // gone.
        for (const QString command : {"delete", "rename"})
            for (const QString change : {"", "another user", "gone"})
                QTest::newRow(qPrintable(command + ": " + (change.isEmpty() ? QStringLiteral("unchanged") : change)))
                    << command << change;
    }
    void aUserNotAsShownIsLeftAlone()
    {
        QFETCH(QString, command);
        QFETCH(QString, change);
        const QString id = UserAdmin::AddUser(QStringLiteral("王五"), QString());
        giveRows(id, QStringLiteral("王五"), true);
        // The change comes before the snapshot, so "changed" is the state the command must leave
        // untouched.
        changeUserRow(id, change);
        const QStringList changed = everyUserRow();
        const auto run = [&] {
            if (command == "delete")
                UserAdmin::DeleteUser(id, QStringLiteral("王五"));
            else
                UserAdmin::RenameUser(id, QStringLiteral("王五"), QStringLiteral("王小五"));
        };
        // With no change the command does write, which shows that the refusal rows do not pass
        // merely because nothing is ever written.
        if (change.isEmpty()) {
            run();
            QVERIFY(everyUserRow() != changed);
            return;
        }
        QString refusal;
        try {
            run();
        } catch (const UserNotAsShown &e) {
            refusal = e.description();
        }
        QCOMPARE(refusal, QStringLiteral("该用户已被其他程序修改或删除，用户列表已重新读取，请核对后重新操作！"));
        QCOMPARE(everyUserRow(), changed);
    }

    // In the editor: the user row changes while the first question is open;
    // the command writes nothing, reads the user tree again and then says
    // why, over the tree as read again.
    void theEditorReadsItsUsersAgainWhenOneIsNotAsShown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("change");
        // The reading after the refusal fails too (a table of the rights
        // tree gone, or the set held by another program as it is read):
        // the refusal is still the one box, over trees without rows.
        QTest::addColumn<QString>("readingFails"); // "", "unreadable" or "held"
        // Twelve rows: two commands, times two changes, times three ways the reading can go.
        for (const QString command : {"del", "m_editName"})
            for (const QString change : {"another user", "gone"})
                for (const QString reading : {"", "unreadable", "held"})
                    QTest::newRow(qPrintable(command + ": " + change
                                             + (reading.isEmpty() ? QString()
                                                : reading == "held" ? QStringLiteral(", the set held as it is read")
                                                                    : QStringLiteral(", reading fails"))))
                        << command << change << reading;
    }
    void theEditorReadsItsUsersAgainWhenOneIsNotAsShown()
    {
        QFETCH(QString, command);
        QFETCH(QString, change);
        QFETCH(QString, readingFails);
        const QString id = UserAdmin::AddUser(QStringLiteral("王五"), QString());
        // No entry is given, so the deletion asks a single question before it checks the user.
        giveRows(id, QStringLiteral("王五"), false);
        POWERSZ_new editor;
        usersTree(editor)->setCurrentItem(nodeByKey(usersTree(editor), QStringLiteral("k") + id));
        ui::testing::clearShown();
        QStringList changed;
        // The first question's handler changes the user row while the box is open. For
        // "unreadable" it also drops menu_bak, so reading the trees again fails. It takes the
        // snapshot only after these changes.
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            changeUserRow(id, change);
            if (readingFails == "unreadable")
                exec(QStringLiteral("drop table menu_bak"));
            changed = everyUserRow();
            return ui::Answer::Yes;
        });
        db::Connection holder = open();
        // For "held", a second connection takes an exclusive lock just before the editor reads
        // again, so that reading has to wait and then fails.
        if (readingFails == "held")
            usercommand::testing::beforeReadingAgain([&] { holder.execute(QStringLiteral("begin exclusive")); });
        // What the tree shows under the refusal's box.
        const auto shownUser = [&] {
            // "no tree" means the users tree has no top-level node at all, which is how a failed
            // reading leaves it.
            if (usersTree(editor)->topLevelItemCount() == 0)
                return QStringLiteral("no tree");
            QTreeWidgetItem *node = nodeByKey(usersTree(editor), QStringLiteral("k") + id);
            return node ? node->text(0) : QStringLiteral("no user");
        };
        QString underTheBox;
        // The rename first opens its dialog; the handler types the new name and confirms it, and
        // then the question follows.
        if (command == "m_editName")
            ui::testing::queueModalHandler([](QDialog *d) {
                d->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("王小五"));
                d->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
            });
        // The refusal box's handler records what the tree shows while the box is open, so the case
        // can show that the tree was read again before the box appeared.
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            underTheBox = shownUser();
            return ui::Answer::Ok;
        });
        // Lock waits are counted only while the command runs.
        CountedLockWaits waits;
        triggerMenu(editor, command);
        waits.stop();
        // The hook is cleared and any lock is released so that neither reaches the following rows.
        usercommand::testing::beforeReadingAgain({});
        if (holder.inTransaction())
            holder.execute(QStringLiteral("rollback"));
        // A non-empty snapshot shows that the question was asked; the rows must still equal it, so
        // the command wrote nothing.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(everyUserRow(), changed);
        // Two boxes in all: the question and the refusal.
        QCOMPARE(shownMessages().size(), 2);
        QCOMPARE(shownMessages().last().text, QStringLiteral("该用户已被其他程序修改或删除，用户列表已重新读取，请核对后重新操作！"));
        QCOMPARE(shownMessages().last().icon, ui::Icon::Warning);
        // Expected tree: "no tree" when the reading failed, "no user" when the row is gone, and
        // otherwise 别人, the name that changeUserRow wrote.
        const QString expected = !readingFails.isEmpty() ? QStringLiteral("no tree")
                                 : change == "gone"     ? QStringLiteral("no user")
                                                        : QStringLiteral("别人");
        QCOMPARE(shownUser(), expected);
        QCOMPARE(underTheBox, expected);
        if (readingFails == "held")
            QVERIFY(waits.waitedOnce());
        QVERIFY(!editor.findChild<QGroupBox *>(QStringLiteral("Frame1"))->isEnabled());
    }

    // Another program holds the set as the user gives a command of the
    // editor: its questions come first; then it waits once, under the busy
    // pointer, at most one busy timeout, says in one box what could not be
    // done and why, and writes nothing.
    void aCommandOnAHeldSetWaitsOnceAndSaysSoOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("failure");
        // Adding and saving ask no question before they reach the set; the deletion asks its first
        // question before it counts the user's entries.
        QTest::newRow("增加用户") << QStringLiteral("adduser") << QStringList() << QStringLiteral("无法检查用户名！\r\n");
        QTest::newRow("保存") << QStringLiteral("CmdSave") << QStringList() << QStringLiteral("无法保存用户的权限！\r\n");
        QTest::newRow("删除用户") << QStringLiteral("del") << QStringList{QStringLiteral("用户'王五'将被删除！！\r\n是否继续？")}
                              << QStringLiteral("无法读取用户的收支信息！\r\n");
    }
    void aCommandOnAHeldSetWaitsOnceAndSaysSoOnce()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, questions);
        QFETCH(QString, failure);
        const QString id = UserAdmin::AddUser(QStringLiteral("王五"), QString());
        giveRows(id, QStringLiteral("王五"), true);
        POWERSZ_new editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        clickNode(editor, nodeByKey(usersTree(editor), QStringLiteral("k") + id));
        // The snapshot is taken before the set is locked, and the rows must match it after the
        // rollback.
        const QStringList stored = everyUserRow();

        db::Connection other = open();
        // The exclusive transaction on a second connection keeps the editor from reading or
        // writing the set until the rollback.
        other.execute(QStringLiteral("begin exclusive"));
        CountedLockWaits waits;
        QList<bool> busyAtBox;
        // One handler per expected box (the questions plus the failure box); each records whether
        // the busy pointer is shown while its box is open.
        for (int i = 0; i < questions.size() + 1; ++i)
            ui::testing::queueHandler([&](const ui::ShownMessage &) {
                busyAtBox << ui::isBusyPointer();
                return ui::Answer::Yes;
            });
        ui::testing::clearShown();
        if (command == QLatin1String("adduser")) {
            ui::testing::queueModalHandler([](QDialog *d) {
                auto *name = d->findChild<QLineEdit *>(QStringLiteral("Text1"));
                name->setFocus();
                typeText(name, QStringLiteral("李四"));
                pressToolbar(d, QStringLiteral("kadd"));
            });
            chooseFromMenu(editor, command);
        } else if (command == QLatin1String("CmdSave")) {
            QTest::mouseClick(editor.findChild<QPushButton *>(command), Qt::LeftButton);
        } else {
            chooseFromMenu(editor, command);
        }
        waits.stop();
        other.execute(QStringLiteral("rollback"));

        // The questions come first and in order, and then exactly one failure box follows.
        QCOMPARE(shownTexts().mid(0, questions.size()), questions);
        QCOMPARE(shownTexts().size(), questions.size() + 1);
        QVERIFY2(shownTexts().last().startsWith(failure), qPrintable(shownTexts().last()));
        QVERIFY2(shownTexts().last().contains(QStringLiteral("帐套正被其他程序使用")), qPrintable(shownTexts().last()));
        // No box was shown under the busy pointer.
        QVERIFY(!busyAtBox.contains(true));
        // Exactly one wait; on failure the time slept is printed.
        QVERIFY2(waits.waitedOnce(), qPrintable(QString::number(waits.slept)));
        // The busy pointer is gone once the command has ended.
        QVERIFY(!ui::isBusyPointer());
        QCOMPARE(everyUserRow(), stored);
    }

    // 删除用户 of a user with entries: each count is a command of its own
    // that has ended before its question is asked; the deletion is a
    // command made after the last answer. The other program takes the set
    // while the last question is open: the deletion waits once, says so in
    // one box and deletes nothing.
    void deleteAsksOutsideAnyCommandThenWaitsOnce()
    {
        const QString id = UserAdmin::AddUser(QStringLiteral("王五"), QString());
        giveRows(id, QStringLiteral("王五"), true);
        POWERSZ_new editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        clickNode(editor, nodeByKey(usersTree(editor), QStringLiteral("k") + id));
        const QStringList stored = everyUserRow();

        db::Connection other = open();
        std::optional<CountedLockWaits> waits;
        QList<bool> commandAtBox;
        // Four boxes: three questions and then the failure. The third question's handler (i == 2)
        // takes the lock and only then starts counting waits, so only the deletion's wait is
        // counted.
        for (int i = 0; i < 4; ++i)
            ui::testing::queueHandler([&, i](const ui::ShownMessage &) {
                // UserCommand::current() is null while a question is open exactly when no command
                // is running at that moment.
                commandAtBox << (UserCommand::current() != nullptr);
                if (i == 2) {
                    other.execute(QStringLiteral("begin exclusive"));
                    waits.emplace();
                }
                return ui::Answer::Yes;
            });
        ui::testing::clearShown();
        chooseFromMenu(editor, QStringLiteral("del"));
        // waits being set shows that the third question was asked.
        QVERIFY(waits);
        waits->stop();
        other.execute(QStringLiteral("rollback"));

        QCOMPARE(shownTexts().size(), 4);
        // None of the three questions was asked inside a command; the fourth box, the failure, is
        // not checked here.
        QCOMPARE(commandAtBox.mid(0, 3), (QList<bool>{false, false, false}));
        QVERIFY2(shownTexts().last().startsWith(QStringLiteral("本次任务操作失败！错误信息：")),
                 qPrintable(shownTexts().last()));
        QVERIFY2(shownTexts().last().contains(QStringLiteral("帐套正被其他程序使用")), qPrintable(shownTexts().last()));
        QVERIFY2(waits->waitedOnce(), qPrintable(QString::number(waits->slept)));
        QVERIFY(!ui::isBusyPointer());
        QCOMPARE(everyUserRow(), stored);
    }

    void userManagementShowsTheRightWindow_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typedPassword"); // as the login keeps it: trimmed, lower-cased
        QTest::addColumn<QString>("window");
        QTest::newRow("super user") << SuperUserName() << QStringLiteral("8") << QStringLiteral("POWERSZ_new");
        // With this row's password, 王五 gets the full editor POWERSZ_new like the super user; with
        // "pw" he gets USER_POWER.
        QTest::newRow("administrator code") << QStringLiteral("王五") << QStringLiteral("tovrak")
                                            << QStringLiteral("POWERSZ_new");
        QTest::newRow("other user") << QStringLiteral("王五") << QStringLiteral("pw") << QStringLiteral("USER_POWER");
    }
    void userManagementShowsTheRightWindow()
    {
        QFETCH(QString, user);
        QFETCH(QString, typedPassword);
        QFETCH(QString, window);
        // The login is set directly: user id 2 under the row's name, the typed password in
        // LoginPassword, and no shared connection.
        m_folder->loginAs(QStringLiteral("2"), user);
        LoginPassword = typedPassword;
        SharedConnection.reset();
        ShowUserManagement(nullptr);
        ShowChangePassword(nullptr);
        // Both windows ran modally in call order: the management window, then passxg.
        QCOMPARE(ui::testing::modalsRun(), (QStringList{window, QStringLiteral("passxg")}));
        // After these calls the shared connection is open again.
        QVERIFY(SharedConnection && SharedConnection->isOpen());
    }

    void rightClickOpensTheMenuAndKeepsTheSelection()
    {
        UserAdmin::AddUser(QStringLiteral("甲"), QString());
        POWERSZ_new editor;
        editor.show();
        QTreeWidget *tree = usersTree(editor);
        QTreeWidgetItem *user = nodeByKey(tree, QStringLiteral("k2"));
        tree->setCurrentItem(user);
        // The right press lands on the root node, yet the user's node stays current, so the menu's
        // commands act on the node chosen before.
        const QPoint rootPos = tree->visualItemRect(tree->topLevelItem(0)).center();
        QTest::mousePress(tree->viewport(), Qt::RightButton, Qt::NoModifier, rootPos);
        QCOMPARE(tree->currentItem(), user);
        auto *menu = editor.findChild<QMenu *>(QStringLiteral("MENU"));
        QVERIFY(menu->isVisible());
        // The menu is hidden so it does not stay open after the case.
        menu->hide();
    }

    void apostropheCannotBeTypedIntoTheNewName()
    {
        FrmEditName dialog;
        dialog.prepare(QStringLiteral("x"), QString());
        dialog.show();
        auto *text = dialog.findChild<QLineEdit *>(QStringLiteral("Text1"));
        // Typing a'b drops the apostrophe, keeps the letters around it and shows a single warning.
        QTest::keyClicks(text, QStringLiteral("a'b"));
        QCOMPARE(text->text(), QStringLiteral("ab"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("'---非法字符 ！")});
    }

private:
    // Created in init and released in cleanup, so each case starts in a new folder.
    std::unique_ptr<TempProgramFolder> m_folder;
};

QTEST_MAIN(TestUsers)
#include "test_users.moc"
