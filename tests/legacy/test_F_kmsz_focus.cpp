// The category tree of the older category-settings dialog: a node is chosen
// only by a click on it. The tree getting the focus chooses none, so the
// commands that act on the chosen node find none.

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
        ui::testing::clearShown();
        press(dlg, "kadd");
        press(dlg, "kedit");
        press(dlg, "kdelete");
        QCOMPARE(shownTexts(), (QStringList{QStringLiteral("请您选择上级科目！"), QStringLiteral("请您选择要修改的科目！"),
                                            QStringLiteral("请您选择要删除的科目")}));
        QCOMPARE(name->text(), QStringLiteral("abc"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project='abc'")), 0);
        QVERIFY(!tree->currentItem());
    }
};

QTEST_MAIN(TestF_kmszFocus)
#include "test_F_kmsz_focus.moc"
