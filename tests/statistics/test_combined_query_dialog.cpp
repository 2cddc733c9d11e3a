/*
 * Drives the 组合查询 dialog, f_find, through the module on the books of CombinedBooks. Each test
 * queues a modal handler, runs the combined query and lets the handler work the dialog's controls
 * by objectName as a user would: by mouse clicks, arrow keys, typing or committed input-method
 * text. run hands over the fixture's query source, field source and connection before
 * RunCombinedQuery and returns QueryResult. The outcome is then checked through the numbers of the
 * result rows and the boxes recorded. The books are built once for the whole test case, and init
 * clears the recorded boxes and the list of modals run.
 */
#include "CombinedQueryFixture.h"
#include "platform/ui/Modal.h"
#include "statistics/f_find.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace fixture;
using namespace qvsystem_cmmseach;

namespace {

// The dialog as a user drives it.
struct Dialog {
    QDialog *d;

    // A missing control stops the run with its name in the message instead of a crash on a null
    // pointer.
    template <typename T> T *get(const char *name) const
    {
        T *w = d->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QComboBox *combo(const char *name) const { return get<QComboBox>(name); }
    QCheckBox *check() const { return get<QCheckBox>("Check1"); }
    // 1 picks Option1 (并且); any other number picks Option2 (或者).
    QRadioButton *option(int i) const { return get<QRadioButton>(i == 1 ? "Option1" : "Option2"); }
    QListWidget *list() const { return get<QListWidget>("List1"); }
    void click(const char *button) const { QTest::mouseClick(get<QPushButton>(button), Qt::LeftButton); }

    static QStringList items(QComboBox *c)
    {
        QStringList t;
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
        return t;
    }
    QStringList lines() const
    {
        QStringList t;
        for (int i = 0; i < list()->count(); ++i)
            t << list()->item(i)->text();
        return t;
    }
    // Picks a field from the list (a click on it), an operator, then types
    // the value, and presses 增加条件.
    void add(const QString &field, const QString &op, const QString &value) const
    {
        QComboBox *fields = combo("Comfields");
        // Skipped when the field already shows, as for two 金额 conditions in a row; otherwise the
        // pick is made again.
        if (fields->currentText() != field) {
            const int i = fields->findText(field);
            fields->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, so the signal a user's click gives is
            // emitted by hand.
            emit fields->activated(i);
        }
        combo("Comoperator")->setCurrentIndex(combo("Comoperator")->findText(op));
        combo("Comvalue")->setEditText(value);
        click("add");
    }
    // Ticks 组合查询 and picks 并且 (1) or 或者 (2).
    void join(int option) const
    {
        // Ticked only when not yet ticked, because a second click would untick it; the click at x
        // 5 lands on the left end of the control.
        if (!check()->isChecked())
            QTest::mouseClick(check(), Qt::LeftButton, {}, QPoint(5, check()->height() / 2));
        QTest::mouseClick(this->option(option), Qt::LeftButton, {}, QPoint(5, this->option(option)->height() / 2));
    }
};

// Moves the focused drop-down list to the item with the arrow keys.
void arrowTo(const QString &text)
{
    // Works on whichever combo box has focus, so the caller must first move the focus with Tab.
    auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
    QVERIFY(list);
    // At most count+1 presses of Down, so the loop also ends when the text is not offered, and the
    // QCOMPARE then fails.
    for (int i = 0; i <= list->count() && list->currentText() != text; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), text);
}

} // namespace

// The dialog 组合查询 run through the module: opened state, adding, joining,
// removing, refusal, running and cancelling.
class CombinedQueryDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CombinedBooks> k;

    // Runs the combined query with the handler driving the dialog.
    std::optional<QueryRowSet> run(const std::function<void(const Dialog &)> &drive)
    {
        // Each run reads the top 100 statements anew through the fixture, so no test depends on
        // row sets an earlier run left.
        SetQuerySource(k->source());
        SetQueryFieldSource(k->fields());
        SetQueryConnection(&k->conn);
        bool ran = false;
        // The handler is queued before RunCombinedQuery, which shows the dialog modally; ran tells
        // whether it was ever called.
        ui::testing::queueModalHandler([&](QDialog *d) {
            ran = true;
            drive(Dialog{d});
        });
        RunCombinedQuery();
        if (!ran)
            QTest::qFail("the dialog was not shown", __FILE__, __LINE__);
        return QueryResult();
    }

private slots:
    void initTestCase() { k = std::make_unique<CombinedBooks>(); }
    void cleanupTestCase() { k.reset(); }
    void init()
    {
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
    }

    void openedState()
    {
        run([](const Dialog &g) {
            QCOMPARE(g.d->objectName(), QStringLiteral("f_find"));
            QCOMPARE(g.d->windowTitle(), QStringLiteral("组合查询"));
            // The size and the geometry of 增加条件 are fixed values that the test compares exactly.
            QCOMPARE(g.d->size(), QSize(629, 295));
            QVERIFY(g.d->isModal());
            QVERIFY(!(g.d->windowFlags() & Qt::WindowMinMaxButtonsHint));
            // Nine of the field source's eleven columns are offered, and userid is not among them.
            QCOMPARE(Dialog::items(g.combo("Comfields")).size(), 9);
            QVERIFY(!Dialog::items(g.combo("Comfields")).contains(QStringLiteral("userid")));
            QCOMPARE(g.combo("Comfields")->currentText(), QStringLiteral("编号"));
            QCOMPARE(Dialog::items(g.combo("Comoperator")),
                     (QStringList{QStringLiteral("等于"), QStringLiteral("不等于"), QStringLiteral("大于"),
                                  QStringLiteral("大于或等于"), QStringLiteral("小于"), QStringLiteral("小于或等于")}));
            QCOMPARE(g.combo("Comoperator")->currentText(), QStringLiteral("等于"));
            // 5 matches the 编号 of the field source's first row: entry 5, the latest visible entry
            // of user 2.
            QCOMPARE(g.combo("Comvalue")->currentText(), QStringLiteral("5"));
            QVERIFY(g.combo("Comvalue")->isEditable());
            QVERIFY(!g.combo("Comfields")->isEditable());
            QVERIFY(!g.check()->isEnabled());
            QVERIFY(!g.check()->isChecked());
            QVERIFY(!g.option(1)->isEnabled());
            QVERIFY(!g.option(2)->isEnabled());
            QCOMPARE(g.list()->count(), 0);
            QCOMPARE(g.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
            QCOMPARE(g.get<QPushButton>("add")->geometry(), QRect(548, 54, 75, 34));
            QCOMPARE(g.get<QPushButton>("sure")->text(), QStringLiteral("确定查询"));
            QVERIFY(g.get<QPushButton>("sure")->font().bold());
            QCOMPARE(g.get<QPushButton>("cancel")->font().family(), QStringLiteral("宋体"));
            QCOMPARE(g.get<QGroupBox>("Frame2")->title(), QStringLiteral("条件"));
            QCOMPARE(g.list()->parentWidget()->objectName(), QStringLiteral("Frame2"));
            QCOMPARE(g.option(1)->parentWidget()->objectName(), QStringLiteral("Frame4"));
            g.click("cancel");
        });
        QVERIFY(shownMessages().isEmpty());
    }

    // The user picks the field and the operator with the arrow keys, types
    // the value into the value box (in one row after Enter) and presses
    // 增加条件 with the mouse: the condition holds the value as typed, not
    // an offered value that begins with it (5000 for 50, 100 for 10, 午饭
    // for 午), nothing typed joins the offered values, and 确定查询 finds
    // the entries of the value typed.
    void aTypedValueIsTakenAsTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<qlonglong>>("numbers");
        // 金额 above 50 among user 2's visible entries, by date descending: 5 (80), 4 (100), 3 (120)
        // and 1 (5000); 2 (25.5) and 7 (10) drop out, and the hidden 6 is never listed.
        const QList<qlonglong> above50{5, 4, 3, 1}; // 80, 100, 120 and 5000
        QTest::newRow("金额 大于 50") << "金额" << "大于" << "50" << false << "金额 大于 50" << above50;
        QTest::newRow("金额 大于 50, Enter") << "金额" << "大于" << "50" << true << "金额 大于 50" << above50;
        QTest::newRow("金额 等于 10") << "金额" << "等于" << "10" << false << "金额 等于 10" << QList<qlonglong>{7};
        QTest::newRow("金额 等于 10, Enter") << "金额" << "等于" << "10" << true << "金额 等于 10" << QList<qlonglong>{7};
        // 等于 with 午 matches no 备注 exactly (午饭 is longer), so no rows come back; a text value is
        // shown quoted in the line.
        QTest::newRow("备注 等于 午, by the input method")
            << "备注" << "等于" << "午" << false << "备注 等于 '午'" << QList<qlonglong>{};
    }
    void aTypedValueIsTakenAsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, line);
        QFETCH(QList<qlonglong>, numbers);
        QStringList offered;
        const std::optional<QueryRowSet> r = run([&](const Dialog &g) {
            // The dialog must be the active window for the focus checks and the key clicks to
            // reach its controls.
            QApplication::setActiveWindow(g.d);
            QVERIFY(QTest::qWaitForWindowActive(g.d));
            QCOMPARE(QApplication::focusWidget(), g.combo("Comfields"));
            arrowTo(field);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), g.combo("Comoperator"));
            arrowTo(op);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QComboBox *value = g.combo("Comvalue");
            QVERIFY(QApplication::focusWidget() == value || QApplication::focusWidget() == value->lineEdit());
            offered = Dialog::items(value);
            QVERIFY2(offered.contains(QStringLiteral("5000")) || offered.contains(QStringLiteral("午饭")),
                     qPrintable(offered.join('|')));
            // After a field is picked by keys the value box is empty, so anything in it later was
            // typed.
            QCOMPARE(value->currentText(), QString());
            // ASCII values are typed with key clicks; other text arrives as a committed
            // input-method event, the way a Chinese input method delivers it.
            if (typed.at(0).unicode() < 128) {
                QTest::keyClicks(QApplication::focusWidget(), typed);
            } else {
                QInputMethodEvent ime;
                ime.setCommitString(typed);
                QApplication::sendEvent(QApplication::focusWidget(), &ime);
            }
            if (enter)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            g.click("add");
            QCOMPARE(g.lines(), QStringList{line});
            // The box keeps the value exactly as typed (50, not 5000), and the list of offered
            // values is unchanged.
            QCOMPARE(value->currentText(), typed);
            QCOMPARE(Dialog::items(value), offered);
            g.click("sure");
        });
        QVERIFY2(shownMessages().isEmpty(), qPrintable(shownMessages().value(0).text));
        QVERIFY(r);
        QCOMPARE(CombinedBooks::numbers(r->rows), numbers);
    }

    void incompleteCondition_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("pickOperator");
        QTest::addColumn<QString>("value");
        QTest::newRow("no operator picked") << "备注" << false << "x";
        QTest::newRow("no value") << "金额" << true << "";
        // Three refusals: an operator left unpicked, an empty value, and the value （空） with 大于.
        QTest::newRow("empty with 大于") << "金额" << true << "（空）";
    }
    void incompleteCondition()
    {
        QFETCH(QString, field);
        QFETCH(bool, pickOperator);
        QFETCH(QString, value);
        run([&](const Dialog &g) {
            const int i = g.combo("Comfields")->findText(field);
            g.combo("Comfields")->setCurrentIndex(i);
            emit g.combo("Comfields")->activated(i);
            // Picking a field leaves no operator chosen (index -1), which is what the first row
            // relies on.
            QCOMPARE(g.combo("Comoperator")->currentIndex(), -1);
            if (pickOperator)
                g.combo("Comoperator")->setCurrentIndex(2);
            g.combo("Comvalue")->setEditText(value);
            g.click("add");
            QCOMPARE(g.list()->count(), 0);
            QVERIFY(g.d->isVisible());
        });
        // Each case gives exactly one critical box titled 组合查询, and the list stays empty.
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages()[0].text, QStringLiteral("查询条件不完整!"));
        QCOMPARE(shownMessages()[0].title, QStringLiteral("组合查询"));
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Critical);
    }

    void furtherConditionsNeedTheCombineControls()
    {
        run([](const Dialog &g) {
            // The first condition needs no connector; it enables the check box but not yet the
            // options.
            g.add(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("支出"));
            QCOMPARE(g.lines(), QStringList{QStringLiteral("收入或支出 等于 '支出'")});
            QVERIFY(g.check()->isEnabled());
            QVERIFY(!g.option(1)->isEnabled());
            // A second condition without the tick is refused: the first 已有条件 box.
            g.add(QStringLiteral("金额"), QStringLiteral("大于"), QStringLiteral("100"));
            // Ticked without an option: still refused.
            QTest::mouseClick(g.check(), Qt::LeftButton, {}, QPoint(5, g.check()->height() / 2));
            QVERIFY(g.check()->isChecked());
            QVERIFY(g.option(1)->isEnabled());
            QVERIFY(g.option(2)->isEnabled());
            // Ticked but with no option chosen: refused again, the second box, and the list still
            // holds one line.
            g.add(QStringLiteral("金额"), QStringLiteral("大于"), QStringLiteral("100"));
            QCOMPARE(g.list()->count(), 1);
            // Unticked again: the options go.
            QTest::mouseClick(g.check(), Qt::LeftButton, {}, QPoint(5, g.check()->height() / 2));
            QVERIFY(!g.option(1)->isEnabled());
            g.join(1);
            g.add(QStringLiteral("金额"), QStringLiteral("大于"), QStringLiteral("100"));
            QCOMPARE(g.lines(), (QStringList{QStringLiteral("收入或支出 等于 '支出'"), QStringLiteral("并且 金额 大于 100")}));
            g.click("sure");
        });
        // Both refusals give a plain box titled with the program's name.
        QCOMPARE(shownMessages().size(), 2);
        for (const ui::ShownMessage &m : shownMessages()) {
            QCOMPARE(m.text, QStringLiteral("已有条件！"));
            QCOMPARE(m.icon, ui::Icon::None);
            QCOMPARE(m.title, ui::programName());
        }
        // Expenses are 2 (25.5), 3 (120), 4 (100) and 7 (10); only 3 is above 100, because 4 is
        // equal, not above.
        QCOMPARE(CombinedBooks::numbers(QueryResult()->rows), QList<qlonglong>{3});
    }

    void oneRemovalTakesSeveralLines()
    {
        const std::optional<QueryRowSet> r = run([](const Dialog &g) {
            g.add(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("收入"));
            // With 或者 the lines become the income line, "或者  金额 等于 25.5" and "或者  金额 等于 10";
            // removing the first and the third leaves the middle one with its connector.
            g.join(2);
            g.add(QStringLiteral("金额"), QStringLiteral("等于"), QStringLiteral("25.5"));
            g.add(QStringLiteral("金额"), QStringLiteral("等于"), QStringLiteral("10"));
            QCOMPARE(g.list()->count(), 3);
            g.list()->item(0)->setSelected(true);
            g.list()->item(2)->setSelected(true);
            g.click("dele");
            QCOMPARE(g.lines(), QStringList{QStringLiteral("或者  金额 等于 25.5")});
            QVERIFY(g.check()->isChecked());
            g.click("sure");
        });
        QVERIFY(r);
        // Only 金额 25.5 is left as a condition, which is entry 2; the check box stays ticked
        // because a line is still listed.
        QCOMPARE(CombinedBooks::numbers(r->rows), QList<qlonglong>{2});
    }

    void removingTheLastLineEmptiesTheCombineControls()
    {
        run([](const Dialog &g) {
            g.add(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("收入"));
            g.join(1);
            g.list()->item(0)->setSelected(true);
            g.click("dele");
            QCOMPARE(g.list()->count(), 0);
            // Removing the last line disables Frame1 and clears the tick and the option.
            QVERIFY(!g.get<QGroupBox>("Frame1")->isEnabled());
            QVERIFY(!g.check()->isChecked());
            QVERIFY(!g.option(1)->isChecked());
            // The next condition is taken without a connector.
            g.add(QStringLiteral("金额"), QStringLiteral("等于"), QStringLiteral("10"));
            QCOMPARE(g.lines(), QStringList{QStringLiteral("金额 等于 10")});
            g.click("cancel");
        });
        QVERIFY(!QueryResult());
    }

    void removingAllLinesGivesTheFieldSource()
    {
        const std::optional<QueryRowSet> r = run([](const Dialog &g) {
            g.add(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("收入"));
            g.join(2);
            g.add(QStringLiteral("金额"), QStringLiteral("等于"), QStringLiteral("10"));
            // 清空 removes every line at once; 确定查询 with no condition then gives the field source
            // unchanged.
            g.click("clear");
            QCOMPARE(g.list()->count(), 0);
            QVERIFY(!g.get<QGroupBox>("Frame1")->isEnabled());
            QVERIFY(!g.check()->isChecked());
            QVERIFY(!g.option(2)->isChecked());
            g.click("sure");
        });
        QVERIFY(r);
        QCOMPARE(r->sql, k->fields().sql);
        // All of user 2's visible entries by date descending; the hidden 6 and user 3's 8 are not
        // among them.
        QCOMPARE(CombinedBooks::numbers(r->rows), (QList<qlonglong>{5, 4, 3, 2, 1, 7}));
    }

    void aRefusedValueClearsTheListAndKeepsTheDialogOpen()
    {
        const std::optional<QueryRowSet> r = run([](const Dialog &g) {
            g.add(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("支出"));
            g.join(2);
            // The value is listed exactly as typed; 确定查询 then refuses the whole list with 所选条件错误,
            // empties it and resets the join controls, while the dialog stays open.
            g.add(QStringLiteral("金额"), QStringLiteral("等于"), QStringLiteral("0) or (1=1"));
            QCOMPARE(g.lines()[1], QStringLiteral("或者  金额 等于 0) or (1=1"));
            g.click("sure");
            QVERIFY(g.d->isVisible());
            QCOMPARE(g.list()->count(), 0);
            QVERIFY(!g.check()->isEnabled());
            QVERIFY(!g.check()->isChecked());
            QVERIFY(!g.option(1)->isEnabled() && !g.option(2)->isEnabled());
            QVERIFY(!g.option(2)->isChecked());
            // The user starts again; an apostrophe in a text value runs.
            g.add(QStringLiteral("备注"), QStringLiteral("等于"), QStringLiteral("O'Brien 晚饭 100%"));
            g.click("sure");
        });
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages()[0].text, QStringLiteral("所选条件错误！"));
        QCOMPARE(shownMessages()[0].title, QStringLiteral("警告!"));
        QVERIFY(r);
        QCOMPARE(CombinedBooks::numbers(r->rows), QList<qlonglong>{3});
    }

    // 确定查询 while another program holds the set: the conditions are not to
    // blame, so one box says the records could not be queried and why, and
    // the conditions stay for the next try, which runs once the set is free.
    void aHeldSetKeepsTheConditionsAndSaysWhy()
    {
        // A second connection of its own plays the other program that holds the set.
        db::Connection otherProgram;
        otherProgram.open(k->folder->accountSetPath(), DatabasePassword());
        QStringList before;
        QStringList boxes;
        QString title;
        const std::optional<QueryRowSet> r = run([&](const Dialog &g) {
            // For user 2 only entry 2 has 午饭 in its 备注; user 3's entry 8 has it too but is never
            // part of user 2's rows.
            g.add(QStringLiteral("备注"), QStringLiteral("包含"), QStringLiteral("午饭"));
            before = g.lines();
            otherProgram.execute(QStringLiteral("begin exclusive"));
            // With the lock-wait sleep set to do nothing, waiting out the busy timeout costs no
            // real time.
            db::testing::setLockWaitSleep([](int) {});
            g.click("sure");
            // The lock is released and the sleep restored before the second try, so that try finds
            // the set free.
            otherProgram.execute(QStringLiteral("rollback"));
            db::testing::setLockWaitSleep({});
            boxes = shownTexts();
            if (!shownMessages().isEmpty())
                title = shownMessages()[0].title;
            QVERIFY(g.d->isVisible());
            QCOMPARE(g.lines(), before);
            // Cleared so that the checks after the run see only the boxes of the second try, which
            // must be none.
            ui::testing::clearShown();
            g.click("sure");
        });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(QStringLiteral("无法查询收支记录！\r\n帐套正被其他程序使用，请稍后再试。")),
                 qPrintable(boxes[0]));
        QCOMPARE(title, QStringLiteral("组合查询"));
        QVERIFY(shownMessages().isEmpty());
        QVERIFY(r);
        QCOMPARE(CombinedBooks::numbers(r->rows), QList<qlonglong>{2});
        otherProgram.close();
    }

    void cancelAndTheCloseBoxGiveNothingAlsoAfterARunWithRows_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("取消查询") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndTheCloseBoxGiveNothingAlsoAfterARunWithRows()
    {
        QFETCH(bool, closeBox);
        std::optional<QueryRowSet> r = run([](const Dialog &g) {
            g.add(QStringLiteral("备注"), QStringLiteral("包含"), QStringLiteral("午饭"));
            g.click("sure");
        });
        QVERIFY(r);
        QCOMPARE(CombinedBooks::numbers(r->rows), QList<qlonglong>{2});
        // A second run: the dialog is loaded afresh, and cancelling or closing it must leave no
        // result even though the first run gave rows.
        r = run([&](const Dialog &g) {
            // Loaded again: no line is left from the last run.
            QCOMPARE(g.list()->count(), 0);
            QCOMPARE(g.combo("Comfields")->currentText(), QStringLiteral("编号"));
            QVERIFY(qobject_cast<f_find *>(g.d)->IsAccess);
            g.add(QStringLiteral("备注"), QStringLiteral("包含"), QStringLiteral("午饭"));
            if (closeBox)
                g.d->close();
            else
                g.click("cancel");
            QVERIFY(!g.d->isVisible());
            // IsAccess is true while the dialog is open and false once it is dismissed either way.
            QVERIFY(!qobject_cast<f_find *>(g.d)->IsAccess);
        });
        QVERIFY(!r);
        QVERIFY(shownMessages().isEmpty());
        // Both runs showed f_find as a modal, one record each.
        QCOMPARE(ui::testing::modalsRun(), (QStringList{QStringLiteral("f_find"), QStringLiteral("f_find")}));
    }
};

QTEST_MAIN(CombinedQueryDialogTest)
#include "test_combined_query_dialog.moc"
