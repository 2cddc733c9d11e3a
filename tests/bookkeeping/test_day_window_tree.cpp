/*
 * Tests of the bookkeeping window's category tree, its path view and the bank link a chosen
 * category presets, driven through the DayWindow fixture. Each test builds a fresh window on a
 * seeded set, opens it, then clicks nodes, keys or the bank box and compares the tree, the path
 * tree, the bank panel widgets and any recorded message boxes. The seeded books hold this user's
 * leaves and banks under a, another user's leaves under b, a six-level branch and a seventh node
 * below it. Data-driven cases pair a _data function with QFETCH columns.
 */
#include "DayWindowFixture.h"

#include <QDialog>
#include <QtTest>

using namespace fixture;

// The category tree, the path of the selected category and the bank link the
// tree presets.
class DayWindowTreeTest : public QObject {
    Q_OBJECT

private slots:
    // Clears the recorded boxes before every test, so checks such as shownTexts().isEmpty() see
    // only that test's messages.
    void init() { ui::testing::clearShown(); }

    void treeShowsTheUsersCategoriesWithoutSelection()
    {
        DayWindow d;
        d.open();
        QTreeWidget *t = d.tree();
        QCOMPARE(d.w->property("Tag").toString(), QStringLiteral("rcjz"));
        QCOMPARE(d.w->windowTitle(), QStringLiteral("记账"));
        // No selection; the path shows the first top-level category alone.
        QVERIFY(t->selectedItems().isEmpty());
        QCOMPARE(d.pathTexts(), QStringList{t->topLevelItem(0)->text(0)});
        // The path's root carries the same TagRole value as the tree's first top-level item, so
        // the path copies tags as well as texts.
        QCOMPARE(d.path()->topLevelItem(0)->data(0, FrmDayAcount::TagRole).toString(),
                 t->topLevelItem(0)->data(0, FrmDayAcount::TagRole).toString());
        // Keys, texts and tags.
        const Node profit = d.books->a.leaves.value(QStringLiteral("profit"));
        const Node increase = d.books->a.leaves.value(QStringLiteral("increase"));
        // The tag of profit's parent node is the id of increase's parent written as a number,
        // while profit's own tag is its kind text.
        QCOMPARE(d.node(profit.parentId)->data(0, FrmDayAcount::TagRole).toString(), QString::number(increase.parentId));
        QCOMPARE(d.node(profit.id)->data(0, FrmDayAcount::TagRole).toString(), QStringLiteral("盈利"));
        QCOMPARE(d.node(1)->data(0, FrmDayAcount::TagRole).toString(), QStringLiteral("tz"));
        // A plain income leaf has a null tag, which is what sets it apart from the tagged kinds
        // checked above.
        QVERIFY(d.node(d.books->a.leaves.value(QStringLiteral("income")).id)->data(0, FrmDayAcount::TagRole).isNull());
        // Six levels at most, everything open, no other user's rows.
        QVERIFY(d.node(d.books->branch.last().id));
        QCOMPARE(d.node(d.books->branch.last().id)->text(0), QStringLiteral("L6"));
        // The branch's sixth level is shown but the seventh node is not, so the tree stops at six
        // levels; b's income leaf belongs to another user and must be absent.
        QVERIFY(!d.node(d.books->seventh.id));
        QVERIFY(!d.node(d.books->b.leaves.value(QStringLiteral("income")).id));
        // Any item with children must be expanded; leaves pass whatever their state.
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            QVERIFY((*it)->childCount() == 0 || (*it)->isExpanded());
    }

    // The amount, the bank list and the total show in 宋体 10.5.
    void panelFieldsUseTheirFont_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("amount") << "Txt_je";
        QTest::newRow("banks") << "Cmb_yh";
        QTest::newRow("total") << "Lbl_sum";
    }
    void panelFieldsUseTheirFont()
    {
        QFETCH(QString, control);
        DayWindow d;
        d.open();
        // The control is looked up by object name, so a renamed control fails at QVERIFY(w)
        // instead of dereferencing null.
        auto *w = d.w->findChild<QWidget *>(control);
        QVERIFY(w);
        QCOMPARE(w->font().family(), QStringLiteral("宋体"));
        // The point size is compared exactly, so a font set in whole points would fail here.
        QCOMPARE(w->font().pointSizeF(), 10.5);
    }

    void aLevelSixNodeShowsSixExpandedNodes()
    {
        DayWindow d;
        d.open();
        // Clicking the deepest branch node fills the path with the whole chain from the top
        // category down to it.
        d.clickNode(d.books->branch.last().id);
        QCOMPARE(d.pathTexts(), (QStringList{QStringLiteral("支出"), QStringLiteral("L2"), QStringLiteral("L3"),
                                             QStringLiteral("L4"), QStringLiteral("L5"), QStringLiteral("L6")}));
        // Walks first children only, stopping at a leaf, so each node on the single chain must be
        // expanded.
        for (QTreeWidgetItem *i = d.path()->topLevelItem(0); i && i->childCount(); i = i->child(0))
            QVERIFY(i->isExpanded());
        // KeyRole holds "k" followed by the node id; the path's root key is built from the parent
        // id of the branch's first node.
        QCOMPARE(d.path()->topLevelItem(0)->data(0, FrmDayAcount::KeyRole).toString(),
                 QStringLiteral("k%1").arg(d.books->branch.first().parentId));
    }

    void aKeyboardMoveMovesThePath()
    {
        DayWindow d;
        d.open();
        const Node income = d.books->a.leaves.value(QStringLiteral("income"));
        d.clickNode(income.id);
        QCOMPARE(d.pathTexts().last(), QStringLiteral("工资"));
        d.tree()->setFocus();
        // Key_Up moves the current item without a mouse click; the path must follow the current
        // item, which in the seeded tree lands on A固定收入.
        QTest::keyClick(d.tree(), Qt::Key_Up);
        QCOMPARE(d.pathTexts().last(), d.tree()->currentItem()->text(0));
        QCOMPARE(d.pathTexts().last(), QStringLiteral("A固定收入"));
    }

    void rightClickKeepsTheSelectionAndShowsTheCategoryItems()
    {
        DayWindow d;
        d.open();
        const Node income = d.books->a.leaves.value(QStringLiteral("income"));
        d.clickNode(income.id);
        // A right click on another node must not change the current item, so the path still ends
        // at 工资.
        DayWindow::clickItem(d.tree(), d.node(d.books->a.leaves.value(QStringLiteral("expense")).id), Qt::RightButton);
        QCOMPARE(d.tree()->currentItem(), d.node(income.id));
        QCOMPARE(d.pathTexts().last(), QStringLiteral("工资"));
        QMenu *menu = d.w->findMenu();
        QStringList shown;
        // Hidden actions are skipped and separators recorded as "-", so the comparison covers
        // exactly the visible menu in order.
        for (QAction *a : menu->actions())
            if (a->isVisible())
                shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(shown, (QStringList{QStringLiteral("按当前科目查询"), QStringLiteral("按全部科目查询"), QStringLiteral("-"),
                                     QStringLiteral("增加子科目"), QStringLiteral("删除当前科目"),
                                     QStringLiteral("重命名当前科目")}));
        menu->hide();
        // The category commands act on the category selected before the right click.
        QString parentShown;
        // The handler reads the add-subcategory dialog's parent label and rejects it, so nothing
        // is written; 工资 there proves the command used the left-click selection.
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            parentShown = dialog->findChild<QLabel *>(QStringLiteral("Lbl_father"))->text();
            dialog->reject();
        });
        d.action("m_find_addkm")->trigger();
        QCOMPARE(parentShown, QStringLiteral("工资"));
        QVERIFY(shownTexts().isEmpty());
    }

    void directionPresetByKindAndTag_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("option"); // "put", "get" or "" for both clear
        QTest::newRow("收入 any") << "income" << "put";
        QTest::newRow("支出 any") << "expense" << "get";
        QTest::newRow("bank 存款") << "deposit" << "get";
        QTest::newRow("bank 取款") << "withdrawal" << "put";
        QTest::newRow("借出") << "lend" << "get";
        QTest::newRow("归还我方") << "back" << "put";
        QTest::newRow("借入") << "borrow" << "put";
        QTest::newRow("归还对方") << "repay" << "get";
        QTest::newRow("增加投资") << "increase" << "get";
        QTest::newRow("减少投资") << "decrease" << "put";
        QTest::newRow("盈利") << "profit" << "put";
        QTest::newRow("亏损") << "loss" << "get";
        // The ":parent" suffix picks the leaf's parent node instead; an empty option means neither
        // direction may be checked.
        QTest::newRow("a person's own node") << "lend:parent" << "";
        QTest::newRow("a bank's own node") << "deposit:parent" << "";
    }
    void directionPresetByKindAndTag()
    {
        QFETCH(QString, leaf);
        QFETCH(QString, option);
        DayWindow d;
        d.open();
        const bool parent = leaf.endsWith(QLatin1String(":parent"));
        // section(':', 0, 0) strips the suffix, so "lend:parent" looks up the "lend" leaf.
        const Node n = d.books->a.leaves.value(leaf.section(QLatin1Char(':'), 0, 0));
        d.clickNode(parent ? n.parentId : n.id);
        QCOMPARE(d.tree()->currentItem(), d.node(parent ? n.parentId : n.id));
        QCOMPARE(d.pathTexts().last(), parent ? n.parentText : n.text);
        auto *chk = d.get<QCheckBox>("Chk_yh");
        // Clicks 5 pixels from the left at half height, a real mouse click that must toggle the
        // box.
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, chk->height() / 2));
        QVERIFY(chk->isChecked());
        QVERIFY(d.get<QWidget>("Frm_yh")->isEnabled());
        QCOMPARE(d.get<QRadioButton>("Opt_put")->isChecked(), option == QLatin1String("put"));
        QCOMPARE(d.get<QRadioButton>("Opt_get")->isChecked(), option == QLatin1String("get"));
        // Both directions stay disabled after checking: the direction comes from the category, not
        // from the user.
        QVERIFY(!d.get<QRadioButton>("Opt_put")->isEnabled());
        QVERIFY(!d.get<QRadioButton>("Opt_get")->isEnabled());
        QVERIFY(shownTexts().isEmpty());
        // Unchecking clears both and disables the frame.
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, chk->height() / 2));
        QVERIFY(!d.get<QRadioButton>("Opt_put")->isChecked() && !d.get<QRadioButton>("Opt_get")->isChecked());
        QVERIFY(!d.get<QWidget>("Frm_yh")->isEnabled());
    }

    void aTopLevelPathWarnsAndTheBoxStillToggles()
    {
        DayWindow d;
        d.open();
        d.clickNode(d.books->a.leaves.value(QStringLiteral("income")).id);
        // mid(1) drops the leading "k" of the top-level key, so "k12" gives node id 12 for
        // clickNode.
        d.clickNode(d.tree()->topLevelItem(0)->data(0, FrmDayAcount::KeyRole).toString().mid(1).toLongLong());
        ui::testing::clearShown();
        auto *chk = d.get<QCheckBox>("Chk_yh");
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, chk->height() / 2));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您选择与银行建立关联的科目！")});
        QCOMPARE(shownMessages().first().title, QStringLiteral("温馨提示"));
        // The warning does not stop the toggle: the box is checked but no direction is preset.
        QVERIFY(chk->isChecked());
        QVERIFY(!d.get<QRadioButton>("Opt_put")->isChecked() && !d.get<QRadioButton>("Opt_get")->isChecked());
    }

    void aLeafWithADefaultBankLinksIt()
    {
        DayWindow d;
        const Node expense = d.books->a.leaves.value(QStringLiteral("expense"));
        const Node income = d.books->a.leaves.value(QStringLiteral("income"));
        // Expense gets the second bank's name as its default bank; income gets a name no listed
        // bank has.
        d.conn.execute(QStringLiteral("update project_IDtable set glyh=? where sub_id=?"),
                       {d.books->a.banks[1].name, expense.id});
        d.conn.execute(QStringLiteral("update project_IDtable set glyh='已删除的银行' where sub_id=?"), {income.id});
        d.open();
        d.clickNode(expense.id);
        QVERIFY(d.get<QCheckBox>("Chk_yh")->isChecked());
        QCOMPARE(d.get<QComboBox>("Cmb_yh")->currentText(), d.books->a.banks[1].name);
        QCOMPARE(d.get<QComboBox>("Cmb_yh")->currentData().toLongLong(), d.books->a.banks[1].id);
        // A linked expense leaf presets Opt_get, matching the 支出 row of the direction table.
        QVERIFY(d.get<QRadioButton>("Opt_get")->isChecked());
        QVERIFY(d.get<QWidget>("Frm_yh")->isEnabled());
        // A bank that no longer exists presets nothing and shows nothing.
        d.clickNode(income.id);
        QVERIFY(!d.get<QCheckBox>("Chk_yh")->isChecked());
        QVERIFY(!d.get<QRadioButton>("Opt_get")->isChecked() && !d.get<QRadioButton>("Opt_put")->isChecked());
        QVERIFY(!d.get<QWidget>("Frm_yh")->isEnabled());
        QVERIFY(shownTexts().isEmpty());
        // A node with children resets the link and presets nothing.
        d.clickNode(expense.id);
        // Expense is clicked first so the link is set; clicking its parent must then clear it.
        d.clickNode(expense.parentId);
        QVERIFY(!d.get<QCheckBox>("Chk_yh")->isChecked());
    }

    void banksListedWithTheirIds()
    {
        DayWindow d;
        d.open();
        auto *cmb = d.get<QComboBox>("Cmb_yh");
        // The seeded user has two banks, each item storing its bank id as item data.
        QCOMPARE(cmb->count(), 2);
        QCOMPARE(cmb->itemText(0), d.books->a.banks[0].name);
        QCOMPARE(cmb->itemData(1).toLongLong(), d.books->a.banks[1].id);
        // Another window refreshes through the meta-object system.
        d.conn.execute(QStringLiteral("insert into myyh(id,mc,zh,bz,userid) values(900,' 新银行 ','','',2)"));
        QVERIFY(QMetaObject::invokeMethod(d.w.get(), "SetYH"));
        QCOMPARE(cmb->count(), 3);
        QCOMPARE(cmb->itemText(2), QStringLiteral("新银行"));
        // invokeMethod by name returns true only for slots or invokable methods, so these lines
        // check that other windows can call the refresh methods, not what they do.
        QVERIFY(QMetaObject::invokeMethod(d.w.get(), "ShowTreeKm"));
        QVERIFY(QMetaObject::invokeMethod(d.w.get(), "Pall"));
    }
};

// QTEST_MAIN runs every private slot as a test; the .moc include is needed because the Q_OBJECT
// class is defined in this file.
QTEST_MAIN(DayWindowTreeTest)
#include "test_day_window_tree.moc"
