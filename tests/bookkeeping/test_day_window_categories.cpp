#include "DayWindowFixture.h"
#include "posting/PostingEngine.h"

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
        for (int i = 0; node && i < node->childCount(); ++i)
            t << node->child(i)->text(0);
        return t;
    }
    static QTreeWidgetItem *childNamed(QTreeWidgetItem *node, const QString &text)
    {
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0) == text)
                return node->child(i);
        return nullptr;
    }
    static QStringList categoryRows(db::Connection &c)
    {
        QStringList t;
        for (const QVariantList &r :
             c.query("select userid,sub_id,parentid,project_name from project_IDtable order by userid,sub_id").rows())
            t << r.value(0).toString() + '|' + r.value(1).toString() + '|' + r.value(2).toString() + '|' +
                     r.value(3).toString();
        return t;
    }
    static int nodeCount(QTreeWidget *t)
    {
        int n = 0;
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            ++n;
        return n;
    }

private slots:
    void init()
    {
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
    }

    void addsTwoPersonsInOneDialog()
    {
        DayWindow d;
        d.open();
        d.clickNode(6); // 应收帐款
        QStringList seen;
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            seen << dialog->windowTitle() << dialog->findChild<QLabel *>("Lbl_father")->text();
            auto *field = dialog->findChild<QLineEdit *>("Txt_km");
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
        QCOMPARE(shownTexts(), (QStringList{"OK! ", "OK! "}));
        QTreeWidgetItem *top = d.node(6);
        QCOMPARE(childTexts(top).mid(childTexts(top).size() - 2), (QStringList{"王五", "赵六"}));
        QCOMPARE(childTexts(childNamed(top, "王五")), (QStringList{"借出", "归还我方"}));
        QCOMPARE(childNamed(childNamed(top, "王五"), "借出")->data(0, FrmDayAcount::TagRole).toString(),
                 QStringLiteral("借出"));
        // The tree's node is the row written.
        const QString key = childNamed(top, "赵六")->data(0, FrmDayAcount::KeyRole).toString();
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
        d.conn.executeScript("create trigger boom before insert on project_IDtable when new.project_name='亏损' "
                             "begin select raise(abort,'磁盘已满'); end;");
        d.clickNode(1); // 投资
        const int before = nodeCount(d.tree());
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("Txt_km")->setText("债券");
            dialog->findChild<QPushButton *>("CmdAdd")->click();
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
            dialog->findChild<QLineEdit *>("Txt_km")->setText(" 债券 ");
            dialog->findChild<QPushButton *>("CmdAdd")->click();
            QVERIFY(!dialog->isVisible());
        });
        d.action("m_find_editkm")->trigger();
        QCOMPARE(shownName, QStringLiteral("A基金"));
        QCOMPARE(shownTexts().last(), QStringLiteral("修改完毕！"));
        QCOMPARE(d.node(increase.parentId)->text(0), QStringLiteral("债券"));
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
        QVERIFY(d.node(6));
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
            QTest::keyClicks(field, "a'b'");
            typed = field->text();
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
        ui::testing::queueAnswer(ui::Answer::No);
        d.action("m_find_deletekm")->trigger();
        QVERIFY(d.node(income.id));
        QCOMPARE(d.conn.scalar("select count(*) from project_IDtable where sub_id=?", {income.id}).toInt(), 1);
    }

    // Another program gives the shown category's id another name while the
    // command is under way (the set was overwritten with an older copy and
    // the id drawn again): nothing is written, the dialog closes, the tree is
    // read again and the window says why.
    void aCategoryNotAsShownIsReadAgain_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("add") << "m_find_addkm";
        QTest::newRow("rename") << "m_find_editkm";
        QTest::newRow("delete") << "m_find_deletekm";
    }
    void aCategoryNotAsShownIsReadAgain()
    {
        QFETCH(QString, command);
        DayWindow d;
        d.open();
        const Node income = d.books->a.leaves.value("income");
        d.clickNode(income.id);
        QStringList before;
        const auto otherProgram = [&] {
            db::Connection other;
            other.open(d.folder->accountSetPath(), DatabasePassword());
            other.execute("update project_IDtable set project_name='别人的科目' where sub_id=? and userid=2", {income.id});
            before = categoryRows(other);
        };
        bool dialogOpen = false;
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
        d.action(qPrintable(command))->trigger();
        QVERIFY(!before.isEmpty());
        QVERIFY(!dialogOpen);
        QVERIFY(!shownMessages().isEmpty());
        QCOMPARE(shownTexts().last(), posting::SetReplacedText());
        QCOMPARE(int(shownMessages().last().icon), int(ui::Icon::Warning));
        QCOMPARE(categoryRows(d.conn), before);
        QVERIFY(d.node(income.id));
        QCOMPARE(d.node(income.id)->text(0), QStringLiteral("别人的科目"));
    }
};

QTEST_MAIN(DayWindowCategoriesTest)
#include "test_day_window_categories.moc"
