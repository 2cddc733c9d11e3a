/*
 * Tests the tree menu's add, rename and delete category commands in the bookkeeping window. Each
 * test builds books through the fixture and Builder, opens the window, clicks a node, then queues
 * the answer to the question and a handler for the category dialog before triggering the action,
 * since both run inside the command. Each test then checks the tree, the path above the panel, the
 * entry list and its total, the boxes shown, and the rows of project_IDtable. The last test has a
 * second connection rename the category while the command runs, optionally with an exclusive lock
 * held while the tree is read again.
 */
#include "DayWindowFixture.h"
#include "LockWaits.h"
#include "posting/PostingEngine.h"
#include "startup/UserCommand.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>

using namespace fixture;

// 增加子科目, 重命名当前科目 and 删除当前科目 from the window's menu 查询, on
// the category selected in the tree.
class DayWindowCategoriesTest : public QObject {
    Q_OBJECT

    static QStringList childTexts(QTreeWidgetItem *node)
    {
        QStringList t;
        // A null node gives an empty list.
        for (int i = 0; node && i < node->childCount(); ++i)
            t << node->child(i)->text(0);
        return t;
    }
    static QTreeWidgetItem *childNamed(QTreeWidgetItem *node, const QString &text)
    {
        // Returns null when the node is null or no child has this text.
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0) == text)
                return node->child(i);
        return nullptr;
    }
    static QStringList categoryRows(db::Connection &c)
    {
        QStringList t;
        // Every category row, sorted by userid and sub_id and joined with '|'. Comparing two such
        // lists shows whether any row changed.
        for (const QVariantList &r :
             c.query("select userid,sub_id,parentid,project_name from project_IDtable order by userid,sub_id").rows())
            t << r.value(0).toString() + '|' + r.value(1).toString() + '|' + r.value(2).toString() + '|' +
                     r.value(3).toString();
        return t;
    }
    static int nodeCount(QTreeWidget *t)
    {
        int n = 0;
        // The iterator walks every item at every depth, not only the top level.
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            ++n;
        return n;
    }

private slots:
    // Clears the boxes, the modal runs and the handlers, so a handler left by a failed test does
    // not answer the next one.
    void init()
    {
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        ui::testing::clearModalHandlers();
    }

    // A category renamed from the tree's menu: its node, the path above the
    // panel and the file hold the new name, and it stays the category
    // chosen, also when the tree is read again for an investment's twin. The
    // list is emptied, and its total with it.
    void aRenamedCategoryShowsItsNewNameInThePath_data()
    {
        QTest::addColumn<QString>("chosen"); // "bonus", or a leaf of the books and ":parent" for its parent
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("path");
        QTest::newRow("a category under 收入") << "bonus" << "年终奖" << QStringList{"收入", "年终奖"};
        QTest::newRow("a category with children") << "income:parent" << "固定收入" << QStringList{"收入", "固定收入"};
        QTest::newRow("an investment with its twin") << "increase:parent" << "债券" << QStringList{"投资", "债券"};
    }
    void aRenamedCategoryShowsItsNewNameInThePath()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QFETCH(QStringList, path);
        DayWindow d;
        Node bonus;
        {
            Builder b(d.folder->accountSetPath());
            // The 2 is the same value the queries below use as userid.
            bonus = b.addCategory(2, b.top("收入"), "奖金");
        }
        d.add(d.entry(1, QDate(2024, 5, 1), "income", 100));
        const Node leaf = d.books->a.leaves.value(chosen.section(':', 0, 0));
        // Example: "increase:parent" looks up the leaf "increase" and takes its parentId, so the
        // investment itself is renamed.
        const qlonglong id = chosen == "bonus" ? bonus.id : chosen.endsWith(":parent") ? leaf.parentId : leaf.id;
        d.open();
        d.clickNode(id);
        QCOMPARE(d.pathTexts().size(), 2);
        // Lists every entry so the total is 100, which lets the test see the rename empty the
        // list.
        d.chooseFromTreeMenu("m_find_all");
        QCOMPARE(d.sum(), QStringLiteral("100"));
        ui::testing::clearShown();

        // Both the Yes and the name are queued before the menu item, because the question and the
        // dialog run inside the command.
        ui::testing::queueAnswer(ui::Answer::Yes);
        answerCategoryDialog(name);
        d.chooseFromTreeMenu("m_find_editkm");
        QCOMPARE(shownTexts().last(), QStringLiteral("修改完毕！"));
        QCOMPARE(d.conn.scalar("select project_name from project_IDtable where sub_id=? and userid=2", {id}).toString(),
                 name);
        QCOMPARE(d.node(id)->text(0), name);
        QCOMPARE(d.pathTexts(), path);
        // The path keeps the node's key, "k" followed by the id.
        QCOMPARE(d.pathEndKey(), QStringLiteral("k%1").arg(id));
        QCOMPARE(d.tree()->currentItem(), d.node(id));
        QVERIFY(d.node(id)->isSelected());
        QCOMPARE(d.tree()->selectedItems().size(), 1);
        QCOMPARE(d.rowCount(), 0);
        QCOMPARE(d.sum().toDouble(), 0.0);
        // Renaming an investment also renames the parent of its profit leaf.
        if (chosen == "increase:parent")
            QCOMPARE(d.node(d.books->a.leaves.value("profit").parentId)->text(0), name);

        // The path is the one a click on the node shows.
        d.clickNode(d.tree()->topLevelItem(0)->data(0, FrmDayAcount::KeyRole).toString().mid(1).toLongLong());
        d.clickNode(id);
        QCOMPARE(d.pathTexts(), path);
    }

    // A category deleted from the tree's menu: the path shows the tree's
    // next choice, never the category deleted.
    void aDeletedCategoryLeavesItsPath_data()
    {
        QTest::addColumn<QString>("chosen"); // "bonus", or a leaf of the books whose parent is deleted
        QTest::newRow("a category under 收入") << "bonus";
        QTest::newRow("a person with its children") << "lend";
        QTest::newRow("an investment with its twin") << "increase";
    }
    void aDeletedCategoryLeavesItsPath()
    {
        QFETCH(QString, chosen);
        DayWindow d;
        Node bonus;
        {
            Builder b(d.folder->accountSetPath());
            bonus = b.addCategory(2, b.top("收入"), "奖金");
        }
        // For "lend" and "increase", the leaf's parent is the category deleted, with its children.
        const qlonglong id = chosen == "bonus" ? bonus.id : d.books->a.leaves.value(chosen).parentId;
        d.open();
        d.clickNode(id);
        const QString name = d.node(id)->text(0);
        QCOMPARE(d.pathTexts().size(), 2);
        QCOMPARE(d.pathTexts().last(), name);
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.chooseFromTreeMenu("m_find_deletekm");
        QVERIFY2(shownTexts().last().endsWith("】成功删除!"), qPrintable(shownTexts().last()));
        QVERIFY(!d.node(id));
        QVERIFY(!d.pathTexts().contains(name));
        QTreeWidgetItem *now = d.tree()->currentItem();
        // The tree may have no current item after the delete, or one that is not selected. The
        // path is checked only when one is selected.
        if (now && now->isSelected())
            QCOMPARE(d.pathTexts().last(), now->text(0));
    }

    // A rename refused or failed changes neither the tree, the path nor the
    // list.
    void aRenameRefusedOrFailedLeavesThePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer"); // to the question, when asked
        QTest::addColumn<QString>("said");   // the beginning of the last box
        // No question is asked for the first two rows, so no answer is queued for them.
        QTest::newRow("a sibling's name") << "奖金" << "" << "抱歉！【奖金】科目已经存在!请您使用其他名称!";
        QTest::newRow("a reserved name") << "收入" << "" << "您输入的名称无效！";
        QTest::newRow("no to the question") << "薪水" << "no" << "科目【工资】将被修改为【薪水】！";
        QTest::newRow("the write fails") << "薪水" << "yes" << "修改失败！\r\n错误信息：\r\n磁盘已满";
    }
    void aRenameRefusedOrFailedLeavesThePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, answer);
        QFETCH(QString, said);
        DayWindow d;
        const Node income = d.books->a.leaves.value("income");
        {
            Builder b(d.folder->accountSetPath());
            Node parent;
            parent.id = income.parentId;
            b.addCategory(2, parent, "奖金");
        }
        d.add(d.entry(1, QDate(2024, 5, 1), "income", 100));
        // The trigger aborts every update of project_IDtable with the text that the "the write
        // fails" row expects in its box.
        d.conn.executeScript("create trigger boom before update on project_IDtable "
                             "begin select raise(abort,'磁盘已满'); end;");
        d.open();
        d.clickNode(income.id);
        // kfind fills the list, whose total must survive the refused rename unchanged.
        d.pressButton("kfind");
        const QStringList path = d.pathTexts();
        QCOMPARE(path.last(), QStringLiteral("工资"));
        QCOMPARE(d.sum(), QStringLiteral("100.00"));
        // Taken before the command, to prove below that no row changed.
        const QStringList rows = categoryRows(d.conn);
        ui::testing::clearShown();

        if (answer == "no")
            ui::testing::queueAnswer(ui::Answer::No);
        else if (answer == "yes")
            ui::testing::queueAnswer(ui::Answer::Yes);
        answerCategoryDialog(name);
        d.chooseFromTreeMenu("m_find_editkm");
        QVERIFY(!shownTexts().isEmpty());
        QVERIFY2(shownTexts().last().startsWith(said), qPrintable(shownTexts().last()));
        QCOMPARE(categoryRows(d.conn), rows);
        QCOMPARE(d.node(income.id)->text(0), QStringLiteral("工资"));
        QCOMPARE(d.pathTexts(), path);
        QCOMPARE(d.pathEndKey(), QStringLiteral("k%1").arg(income.id));
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(d.sum(), QStringLiteral("100.00"));
    }

    void addsTwoPersonsInOneDialog()
    {
        DayWindow d;
        d.open();
        // The node with id 6 is the top category the persons go under.
        d.clickNode(6); // 应收帐款
        QStringList seen;
        // After each CmdAdd the field is cleared and the dialog stays open, which gives the "", ""
        // and "1" expected in seen.
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            seen << dialog->windowTitle() << dialog->findChild<QLabel *>("Lbl_father")->text();
            auto *field = dialog->findChild<QLineEdit *>("Txt_km");
            // The spaces around the first name are trimmed in the tree.
            for (const QString &name : {QStringLiteral(" 王五 "), QStringLiteral("赵六")}) {
                field->setText(name);
                dialog->findChild<QPushButton *>("CmdAdd")->click();
                seen << field->text();
            }
            seen << QString::number(dialog->isVisible());
            dialog->findChild<QPushButton *>("Cmd_exit")->click();
        });
        d.action("m_find_addkm")->trigger();
        QCOMPARE(seen, (QStringList{"〖增加〗收支科目", "应收帐款", "", "", "1"}));
        // One box for each name added.
        QCOMPARE(shownTexts(), (QStringList{"OK! ", "OK! "}));
        QTreeWidgetItem *top = d.node(6);
        QCOMPARE(childTexts(top).mid(childTexts(top).size() - 2), (QStringList{"王五", "赵六"}));
        // A person is added with two child categories.
        QCOMPARE(childTexts(childNamed(top, "王五")), (QStringList{"借出", "归还我方"}));
        QCOMPARE(childNamed(childNamed(top, "王五"), "借出")->data(0, FrmDayAcount::TagRole).toString(),
                 QStringLiteral("借出"));
        // The tree's node is the row written.
        const QString key = childNamed(top, "赵六")->data(0, FrmDayAcount::KeyRole).toString();
        // The key with its "k" dropped is the sub_id of the row written.
        QCOMPARE(d.conn.scalar("select project_name from project_IDtable where sub_id=? and parentid=6 and userid=2",
                               {key.mid(1).toLongLong()})
                     .toString(),
                 QStringLiteral("赵六"));
        // The selection stays where it was.
        QCOMPARE(d.tree()->currentItem(), top);
    }

    void aFailedAddLeavesTheTree()
    {
        DayWindow d;
        d.open();
        // The abort fires only for a row named 亏损, not for the typed 债券. The failure therefore
        // comes from a row the add writes besides the typed one, and the tree gains none of them.
        d.conn.executeScript("create trigger boom before insert on project_IDtable when new.project_name='亏损' "
                             "begin select raise(abort,'磁盘已满'); end;");
        d.clickNode(1); // 投资
        const int before = nodeCount(d.tree());
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("Txt_km")->setText("债券");
            dialog->findChild<QPushButton *>("CmdAdd")->click();
            // The dialog stays open after the failed add.
            QVERIFY(dialog->isVisible());
        });
        d.action("m_find_addkm")->trigger();
        QCOMPARE(nodeCount(d.tree()), before);
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY(shownTexts().first().startsWith("操作失败! 原因如下:\r\n\r\n"));
    }

    void aFailedCheckOpensNoDialog()
    {
        DayWindow d;
        d.open();
        d.clickNode(d.books->a.leaves.value("income").id);
        // Without inandout the check before the dialog fails. One exclamation box names the table,
        // and no modal runs.
        d.conn.execute("drop table inandout");
        d.action("m_find_addkm")->trigger();
        QVERIFY(ui::testing::modalsRun().isEmpty());
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages().first().icon, ui::Exclamation);
        QVERIFY(shownTexts().first().contains("inandout"));
    }

    void renamingAnInvestmentShowsTheTwinsNewName()
    {
        DayWindow d;
        // Gives the opened list a row, so the rename can be seen to empty it.
        d.add(d.entry(1, QDate::currentDate(), "income", 10));
        d.open();
        QVERIFY(d.rowCount() > 0);
        const Node increase = d.books->a.leaves.value("increase");
        const Node profit = d.books->a.leaves.value("profit");
        d.clickNode(increase.parentId);
        QString shownName;
        ui::testing::queueAnswer(ui::Answer::Yes);
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            shownName = dialog->findChild<QLineEdit *>("Txt_km")->text();
            // The spaces around the new name are trimmed.
            dialog->findChild<QLineEdit *>("Txt_km")->setText(" 债券 ");
            dialog->findChild<QPushButton *>("CmdAdd")->click();
            QVERIFY(!dialog->isVisible());
        });
        d.action("m_find_editkm")->trigger();
        // The dialog opens with the current name filled in.
        QCOMPARE(shownName, QStringLiteral("A基金"));
        QCOMPARE(shownTexts().last(), QStringLiteral("修改完毕！"));
        QCOMPARE(d.node(increase.parentId)->text(0), QStringLiteral("债券"));
        // The twin under the profit leaf's parent gets the same name.
        QCOMPARE(d.node(profit.parentId)->text(0), QStringLiteral("债券"));
        QCOMPARE(d.rowCount(), 0);
    }

    void deletingAPersonRemovesItsNodes()
    {
        DayWindow d;
        d.open();
        const Node lend = d.books->a.leaves.value("lend");
        d.clickNode(lend.parentId);
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.action("m_find_deletekm")->trigger();
        QCOMPARE(shownTexts().last(), QStringLiteral("科目【A张三】成功删除!"));
        QVERIFY(!d.node(lend.parentId));
        QVERIFY(!d.node(lend.id));
        // Only the person is gone; the top category with id 6 stays.
        QVERIFY(d.node(6));
        // No row remains with the person's id, either as its own sub_id or as a parent.
        QCOMPARE(d.conn.scalar("select count(*) from project_IDtable where sub_id=? or parentid=?",
                               {lend.parentId, lend.parentId})
                     .toInt(),
                 0);
    }

    void theNameFieldDropsTheApostrophe()
    {
        DayWindow d;
        d.open();
        d.clickNode(d.books->a.leaves.value("income").id);
        QString typed;
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("〖修改〗收支科目"));
            auto *field = dialog->findChild<QLineEdit *>("Txt_km");
            field->clear();
            // The field drops each apostrophe typed.
            QTest::keyClicks(field, "a'b'");
            typed = field->text();
            // Cmd_exit closes the dialog without writing, so no box is shown and the name stays.
            dialog->findChild<QPushButton *>("Cmd_exit")->click();
        });
        d.action("m_find_editkm")->trigger();
        QCOMPARE(typed, QStringLiteral("ab"));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.node(d.books->a.leaves.value("income").id)->text(0), QStringLiteral("工资"));
    }

    void noKeepsTheCategory()
    {
        DayWindow d;
        d.open();
        const Node income = d.books->a.leaves.value("income");
        d.clickNode(income.id);
        // Answering No to the delete question keeps both the node and its row.
        ui::testing::queueAnswer(ui::Answer::No);
        d.action("m_find_deletekm")->trigger();
        QVERIFY(d.node(income.id));
        QCOMPARE(d.conn.scalar("select count(*) from project_IDtable where sub_id=?", {income.id}).toInt(), 1);
    }

    // Another program gives the shown category's id another name while the
    // command is under way (the set was overwritten with an older copy and
    // the id drawn again): nothing is written, the dialog closes, the tree is
    // read again and the window says why. When the other program holds the
    // set as the tree is read again, the refusal is still the one box, shown
    // over a tree without nodes.
    void aCategoryNotAsShownIsReadAgain_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("held");
        for (const bool held : {false, true}) {
            const char *how = held ? ", the set held as it is read again" : "";
            QTest::addRow("add%s", how) << "m_find_addkm" << held;
            QTest::addRow("rename%s", how) << "m_find_editkm" << held;
            QTest::addRow("delete%s", how) << "m_find_deletekm" << held;
        }
    }
    void aCategoryNotAsShownIsReadAgain()
    {
        QFETCH(QString, command);
        QFETCH(bool, held);
        DayWindow d;
        d.open();
        const Node income = d.books->a.leaves.value("income");
        d.clickNode(income.id);
        QStringList before;
        // Renames the income row through a second connection, then takes its own snapshot of the
        // rows that the window's rows must equal afterwards.
        const auto otherProgram = [&] {
            db::Connection other;
            other.open(d.folder->accountSetPath(), DatabasePassword());
            other.execute("update project_IDtable set project_name='别人的科目' where sub_id=? and userid=2", {income.id});
            before = categoryRows(other);
        };
        bool dialogOpen = false;
        // Delete makes the change while its question is answered. Rename queues the same for the
        // question asked after its dialog. Add makes the change inside the dialog, just before
        // CmdAdd.
        if (command == "m_find_deletekm") {
            ui::testing::queueHandler([&](const ui::ShownMessage &) {
                otherProgram();
                return ui::Answer::Yes;
            });
        } else {
            if (command == "m_find_editkm")
                ui::testing::queueHandler([&](const ui::ShownMessage &) {
                    otherProgram();
                    return ui::Answer::Yes;
                });
            ui::testing::queueModalHandler([&](QDialog *dialog) {
                dialog->findChild<QLineEdit *>("Txt_km")->setText("奖金");
                if (command == "m_find_addkm")
                    otherProgram();
                dialog->findChild<QPushButton *>("CmdAdd")->click();
                dialogOpen = dialog->isVisible();
            });
        }
        db::Connection holder;
        holder.open(d.folder->accountSetPath(), DatabasePassword());
        // The hook runs just before the tree is read again. It takes the exclusive lock, so that
        // read has to wait.
        if (held)
            usercommand::testing::beforeReadingAgain([&] { holder.execute(QStringLiteral("begin exclusive")); });
        int nodesUnderTheBox = -1;
        // Answers the refusal box and records how many nodes the tree has while the box is up.
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            nodesUnderTheBox = nodeCount(d.tree());
            return ui::Answer::Ok;
        });
        CountedLockWaits waits;
        d.action(qPrintable(command))->trigger();
        // Stops counting waits before the hook is cleared and the lock released.
        waits.stop();
        usercommand::testing::beforeReadingAgain({});
        if (holder.inTransaction())
            holder.execute(QStringLiteral("rollback"));
        QVERIFY(!before.isEmpty());
        QVERIFY(!dialogOpen);
        // Rename and delete show their question before the refusal; add shows only the refusal.
        QCOMPARE(shownTexts().size(), command == "m_find_addkm" ? 1 : 2);
        QCOMPARE(shownTexts().last(), posting::CategoryChangedText());
        QCOMPARE(int(shownMessages().last().icon), int(ui::Icon::Warning));
        QCOMPARE(categoryRows(d.conn), before);
        // The box comes after the tree is read again, so the count under it equals the final one.
        QCOMPARE(nodesUnderTheBox, nodeCount(d.tree()));
        if (held) {
            QVERIFY(waits.waitedOnce());
            // The read held by the lock leaves a tree without nodes.
            QCOMPARE(nodeCount(d.tree()), 0);
            return;
        }
        QVERIFY(d.node(income.id));
        // The tree shows the name written by the other connection.
        QCOMPARE(d.node(income.id)->text(0), QStringLiteral("别人的科目"));
    }
};

QTEST_MAIN(DayWindowCategoriesTest)
#include "test_day_window_categories.moc"
