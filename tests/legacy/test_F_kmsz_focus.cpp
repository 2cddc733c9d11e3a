// The category tree of the older category-settings dialog: a node is chosen
// only by a click on it. The tree getting the focus or losing the chosen
// node chooses none, so the commands that act on the chosen node find none.

#include "FocusWays.h"
#include "LegacyFixture.h"
#include "legacy/F_kmsz.h"

#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

class TestF_kmszFocus : public QObject {
    Q_OBJECT

    template <typename T> static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // A click on a toolbar button, where the button shows.
    static void press(F_kmsz &dlg, const char *key)
    {
        auto *bar = child<QToolBar>(&dlg, "Toolbar1");
        QWidget *button = bar->widgetForAction(child<QAction>(bar, key));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // 确定增加, 保存修改 and 删除科目 pressed with no node chosen: each asks
    // the user to choose one.
    static void eachCommandAsksForANode(F_kmsz &dlg)
    {
        ui::testing::clearShown();
        press(dlg, "kadd");
        press(dlg, "kedit");
        press(dlg, "kdelete");
        QCOMPARE(shownTexts(), (QStringList{QStringLiteral("请您选择上级科目！"), QStringLiteral("请您选择要修改的科目！"),
                                            QStringLiteral("请您选择要删除的科目")}));
    }

private slots:
    void theTreeGettingTheFocusChoosesNoNode_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Tab") << "tab";
        QTest::newRow("another window and back") << "window";
        QTest::newRow("the focus back after a box") << "box";
    }
    void theTreeGettingTheFocusChoosesNoNode()
    {
        QFETCH(QString, way);
        legacyfixture::Trees f;
        f.standard();
        F_kmsz dlg;
        dlg.show();
        QVERIFY(focusways::bringToFront(&dlg));
        auto *tree = child<QTreeWidget>(&dlg, "Tvw_km");
        auto *name = child<QLineEdit>(&dlg, "Txt_km");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("abc"));
        if (way == QLatin1String("tab")) {
            QVERIFY(focusways::tabTo(tree));
        } else {
            // A press below the nodes gives the tree the focus and chooses
            // nothing.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(10, tree->viewport()->height() - 5));
            QCOMPARE(QApplication::focusWidget(), tree);
            QVERIFY(!tree->currentItem());
            if (way == QLatin1String("window")) {
                QVERIFY(focusways::leaveAndComeBack(&dlg));
            } else {
                // The toolbar's buttons take no focus; the box does.
                focusways::queueBoxTakingTheFront(&dlg);
                press(dlg, "kdelete");
            }
        }
        QCOMPARE(QApplication::focusWidget(), tree);
        eachCommandAsksForANode(dlg);
        QCOMPARE(name->text(), QStringLiteral("abc"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project='abc'")), 0);
        QVERIFY(!tree->currentItem());
    }

    // The user clicks a leaf and deletes it with the mouse: the leaf with
    // siblings below it, the last of its siblings, or the only child of its
    // parent. Neither a sibling nor the parent becomes the chosen node in
    // its place: the three commands pressed next ask for a node and write
    // nothing.
    void aDeletedNodeLeavesNoneChosen_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("siblings below") << "k投资股票" << "股票";
        QTest::newRow("the last sibling") << "k投资债券" << "债券";
        QTest::newRow("the only child") << "k工资基本工资" << "基本工资";
    }
    void aDeletedNodeLeavesNoneChosen()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        legacyfixture::Trees f;
        f.standard();
        f.cat(1, QStringLiteral("投资"), QStringLiteral("股票"));
        f.cat(1, QStringLiteral("投资"), QStringLiteral("债券"));
        F_kmsz dlg;
        dlg.show();
        QVERIFY(focusways::bringToFront(&dlg));
        auto *tree = child<QTreeWidget>(&dlg, "Tvw_km");
        auto *name = child<QLineEdit>(&dlg, "Txt_km");
        QTreeWidgetItem *node = dlg.nodeByKey(key);
        QVERIFY(node);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QCOMPARE(tree->currentItem(), node);
        QCOMPARE(name->text(), text);
        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::Yes);
        press(dlg, "kdelete");
        QCOMPARE(shownTexts().value(1), QStringLiteral("科目【") + text + QStringLiteral("】成功删除！"));
        QVERIFY(!dlg.nodeByKey(key));
        QVERIFY(!tree->currentItem());
        QVERIFY(tree->selectedItems().isEmpty());

        const qlonglong rows = f.count(QStringLiteral("select count(*) from project_IDtable"));
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, QStringLiteral("abc"));
        eachCommandAsksForANode(dlg);
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable")), rows);
        QVERIFY(!tree->currentItem());
    }
};

QTEST_MAIN(TestF_kmszFocus)
#include "test_F_kmsz_focus.moc"
