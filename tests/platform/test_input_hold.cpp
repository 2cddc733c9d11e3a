// What the user does while the program waits: the keys go on afterwards, each
// to the field that has the focus when its turn comes, once every box the work
// showed has closed; the clicks are dropped. Every box shows the normal
// pointer, whatever work showed the busy one, and the busy one comes back
// after it.
//
// The window system queues the input made while the program takes no events;
// the tests post the events, as that queue hands them on later.

#include "platform/ui/BusyPointer.h"
#include "platform/ui/InputHold.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDialog>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "BoxAnswers.h"
#include "DateTyping.h"
#include "QueuedInput.h"
#include "platform/ui/DatePicker.h"

namespace {

struct Form {
    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        first->setObjectName(QStringLiteral("first"));
        second = new QLineEdit(&window);
        second->setObjectName(QStringLiteral("second"));
        button = new QPushButton(QStringLiteral("保存"), &window);
        button->setObjectName(QStringLiteral("button"));
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, &window, [this] { ++clicks; });
        window.show();
    }
    QWidget window;
    QLineEdit *first;
    QLineEdit *second;
    QPushButton *button;
    int clicks = 0;
};

// Presses the first button of the next box to show, once it has shown; what
// is seen then is looked at first.
void answerNextBox(std::function<void()> look)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(10, [look] { answerNextBox(look); });
        return;
    }
    // The events of the box's loop run before the look.
    QCoreApplication::processEvents();
    look();
    box->buttons().constFirst()->click();
}

// The widget of a kind, as a window has it; kind is the name of its row
// below. Lists and trees hold rows that begin with 1 and 2.
QWidget *widgetOfKind(const QString &kind, QWidget *parent)
{
    if (kind == QLatin1String("a line edit"))
        return new QLineEdit(parent);
    if (kind == QLatin1String("a text edit"))
        return new QTextEdit(parent);
    if (kind == QLatin1String("a plain text edit"))
        return new QPlainTextEdit(parent);
    if (kind == QLatin1String("a spin box"))
        return new QSpinBox(parent);
    if (kind == QLatin1String("a date field"))
        return new QDateEdit(QDate(2026, 9, 9), parent);
    if (kind == QLatin1String("a button"))
        return new QPushButton(QStringLiteral("保存"), parent);
    if (kind == QLatin1String("a check box"))
        return new QCheckBox(QStringLiteral("关联到银行"), parent);
    if (kind.endsWith(QLatin1String("combo box"))) {
        auto *combo = new QComboBox(parent);
        combo->addItems({QStringLiteral("1 工资"), QStringLiteral("2 奖金")});
        combo->setEditable(kind == QLatin1String("an editable combo box"));
        return combo;
    }
    if (kind == QLatin1String("a list")) {
        auto *list = new QListWidget(parent);
        list->addItems({QStringLiteral("1 工资"), QStringLiteral("2 奖金")});
        list->setCurrentRow(0);
        return list;
    }
    auto *tree = new QTreeWidget(parent);
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("1 工资")}));
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("2 奖金")}));
    tree->setCurrentItem(tree->topLevelItem(0));
    return tree;
}

// What a widget shows and holds: its text, its row chosen, its check.
QString stateOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return e->toPlainText();
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e->toPlainText();
    if (auto *e = qobject_cast<QAbstractSpinBox *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return QStringLiteral("%1 %2").arg(c->currentIndex()).arg(c->currentText());
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return c->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto *v = qobject_cast<QAbstractItemView *>(w))
        return QString::number(v->currentIndex().row());
    return QString();
}

// Counts the key presses a widget, or a widget inside it, is given.
struct KeysGiven : QObject {
    explicit KeysGiven(QWidget *w)
    {
        w->installEventFilter(this);
        for (QWidget *inside : w->findChildren<QWidget *>())
            inside->installEventFilter(this);
    }
    int presses = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

// A window with a date field on 2026-09-09, shown.
struct PickerWindow {
    QWidget window;
    ui::DatePicker *picker = new ui::DatePicker(&window);
    PickerWindow()
    {
        picker->setObjectName(QStringLiteral("DTPicker1"));
        picker->setDate(QDate(2026, 9, 9));
        (new QVBoxLayout(&window))->addWidget(picker);
        window.show();
    }
};

bool pointerBusy() { return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; }

} // namespace

class InputHoldTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ui::testing::startRecording(); }
    void cleanup()
    {
        ui::testing::stopRecording();
        ui::testing::clearShown();
        ui::setNormalPointer();
    }

    // c, d, Tab, e, f typed during the wait: c and d go into the first field,
    // the Tab moves the focus, e and f go into the second; Return, which moves
    // nothing in a line edit, keeps the next keys where they were.
    void heldKeysFollowTheFocusTheyMove()
    {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());

        ui::holdInput();
        queueText(f.first, QStringLiteral("cd"));
        queueKey(f.first, Qt::Key_Tab);
        queueText(f.first, QStringLiteral("ef"));
        // Nothing the wait queued is acted on while the work goes on.
        QCoreApplication::processEvents();
        QCOMPARE(f.first->text(), QString());
        QVERIFY(f.first->hasFocus());
        ui::releaseHeldInput();
        QCOMPARE(f.first->text(), QString());
        QTRY_COMPARE(f.second->text(), QStringLiteral("ef"));
        QCOMPARE(f.first->text(), QStringLiteral("cd"));
        QVERIFY(f.second->hasFocus());
        QVERIFY(!ui::holdingInput());

        // Afterwards the keys go straight on.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("g"));
        QCOMPARE(f.second->text(), QStringLiteral("efg"));
    }

    // A click made during the wait acts neither then nor after; one made
    // after the wait acts as ever. Keys held for a button are dropped.
    void clicksDuringTheWaitAreDropped()
    {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.button->setFocus();
        ui::holdInput();
        queueClick(f.button);
        queueKey(f.button, Qt::Key_Space, QStringLiteral(" "));
        ui::releaseHeldInput();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f.clicks, 0);

        QTest::mouseClick(f.button, Qt::LeftButton);
        QCOMPARE(f.clicks, 1);
    }

    // The keys of a wait wait for the box the work then shows: none of them
    // goes into the field under the box, nor presses the box's button; they
    // go into the field once the box has closed. The box takes the user's
    // answer made as the user makes it (a click on 确定, Return, or Space on
    // the focused 确定), which goes into no field. The box shows the normal
    // pointer; the work's busy pointer comes back after it.
    void heldKeysWaitForTheBoxAndTheBoxShowsTheNormalPointer_data()
    {
        QTest::addColumn<UserAnswer>("how");
        QTest::newRow("a click on 确定") << UserAnswer::Click;
        QTest::newRow("Return") << UserAnswer::Return;
        QTest::newRow("Space") << UserAnswer::Space;
    }
    void heldKeysWaitForTheBoxAndTheBoxShowsTheNormalPointer()
    {
        QFETCH(UserAnswer, how);
        ui::testing::stopRecording();
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());

        ui::setBusyPointer();
        ui::holdInput();
        queueText(f.first, QStringLiteral("12"));
        queueKey(f.first, Qt::Key_Return, QStringLiteral("\r"));

        QString underTheBox = QStringLiteral("not seen");
        bool busyUnderTheBox = true;
        BoxAnswered answered;
        answerNextBoxAs(how, QStringLiteral("确定"), &answered, [&] {
            underTheBox = f.first->text();
            busyUnderTheBox = pointerBusy();
        });
        const ui::Answer given =
            ui::MsgBox(QStringLiteral("无法读取科目树！是否再试？"), ui::Buttons::OkCancel, ui::Icon::Question);
        QVERIFY(answered.seen);
        QVERIFY(answered.closed);
        QCOMPARE(given, ui::Answer::Ok);
        QCOMPARE(underTheBox, QString());
        QVERIFY(!busyUnderTheBox);
        QVERIFY(pointerBusy());

        ui::releaseHeldInput();
        ui::setNormalPointer();
        QTRY_VERIFY(!ui::heldInputWaiting());
        QCoreApplication::processEvents();
        QCOMPARE(f.first->text(), QStringLiteral("12"));
    }

    // The user types the day 1 and then 5 into a date field; the 1 makes a
    // date, whose list waits for another program and then fails with a box,
    // while the 5 is typed. The 5 goes on with the same typing after the
    // box: the 15th, never the 5th.
    void aDateTypedOnAcrossTheBoxOfItsWait()
    {
        ui::testing::stopRecording();
        PickerWindow w;
        QWidget &window = w.window;
        ui::DatePicker *picker = w.picker;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        datetyping::clickPart(picker, 2);
        QList<QDate> listed;
        bool boxShown = false;
        QObject::connect(picker, &QDateEdit::dateChanged, &window, [&](QDate d) {
            listed << d;
            if (listed.size() != 1)
                return;
            // The list's read waits; the 5 is typed meanwhile. Then its box.
            ui::holdInput();
            queueKey(QApplication::focusWidget(), Qt::Key_5, QStringLiteral("5"));
            QTimer::singleShot(0, &window, [&] { answerNextBox([&] { boxShown = true; }); });
            ui::MsgBox(QStringLiteral("无法读取2026-09-01的收支记录！"), ui::Buttons::Ok, ui::Exclamation);
            ui::releaseHeldInput();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::NoModifier);
        QVERIFY(boxShown);
        QTRY_COMPARE(picker->date(), QDate(2026, 9, 15));
        QCOMPARE(listed, (QList<QDate>{QDate(2026, 9, 1), QDate(2026, 9, 15)}));
    }

    // The same typed into the date field's open calendar: the 1 picks the
    // 1st, which the field takes at once and whose list waits while the 5 is
    // typed; the other program then lets go, and the 5 goes on in the
    // calendar, which takes digits as the field's day does: the 15th. So do
    // the arrow keys typed meanwhile, which move the day chosen.
    void aDayTypedOnInTheCalendarAcrossItsWait_data()
    {
        QTest::addColumn<QList<Qt::Key>>("held");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("5") << QList<Qt::Key>{Qt::Key_5} << QDate(2026, 9, 15);
        QTest::newRow("Right") << QList<Qt::Key>{Qt::Key_Right} << QDate(2026, 9, 2);
    }
    void aDayTypedOnInTheCalendarAcrossItsWait()
    {
        QFETCH(QList<Qt::Key>, held);
        QFETCH(QDate, expected);
        PickerWindow w;
        QWidget &window = w.window;
        ui::DatePicker *picker = w.picker;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCalendarWidget *calendar = datetyping::openCalendar(picker);
        QVERIFY(calendar);
        QWidget *days = QApplication::focusWidget();
        QVERIFY(days && calendar->isAncestorOf(days));
        QList<QDate> listed;
        QObject::connect(picker, &QDateEdit::dateChanged, &window, [&](QDate d) {
            listed << d;
            if (listed.size() != 1)
                return;
            // The list's read waits; the keys are typed meanwhile.
            ui::holdInput();
            for (Qt::Key key : held)
                queueKey(days, key, key == Qt::Key_5 ? QStringLiteral("5") : QString());
            QCoreApplication::processEvents();
            ui::releaseHeldInput();
        });
        QTest::keyClick(days, Qt::Key_1, Qt::NoModifier);
        QTRY_VERIFY(!ui::heldInputWaiting());
        QCoreApplication::processEvents();
        QVERIFY(calendar->isVisible());
        QCOMPARE(picker->date(), expected);
        QCOMPARE(listed, (QList<QDate>{QDate(2026, 9, 1), expected}));
    }

    // Keys typed while a dialog was being opened (its reads waiting) go into
    // the dialog's field once it shows, never into the window under it.
    void keysTypedWhileADialogOpensGoIntoIt()
    {
        ui::testing::stopRecording();
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());
        ui::holdInput();
        queueText(f.first, QStringLiteral("ab"));
        ui::releaseHeldInput();

        ui::ModalDialog<QDialog> dialog(&f.window);
        auto *field = new QLineEdit(dialog);
        field->setObjectName(QStringLiteral("Txt_password"));
        (new QVBoxLayout(dialog))->addWidget(field);
        QString inTheDialog;
        std::function<void()> look;
        int tries = 0;
        look = [&] {
            if ((field->text().isEmpty() && ++tries < 200) || !dialog->isVisible()) {
                QTimer::singleShot(10, look);
                return;
            }
            inTheDialog = field->text();
            dialog->accept();
        };
        QTimer::singleShot(0, look);
        ui::runModal(dialog);
        QCOMPARE(inTheDialog, QStringLiteral("ab"));
        QCoreApplication::processEvents();
        QCOMPARE(f.first->text(), QString());
    }

    // Keys held when no field has the focus afterwards are dropped: they do
    // not wait for whatever field the user clicks later.
    void heldKeysWithNoFieldToGoToAreDropped()
    {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());
        ui::holdInput();
        queueText(f.first, QStringLiteral("x"));
        f.first->clearFocus();
        ui::releaseHeldInput();
        QCoreApplication::processEvents();
        QCOMPARE(f.first->text(), QString());
        QTest::mouseClick(f.second, Qt::LeftButton);
        QTest::keyClicks(f.second, QStringLiteral("y"));
        QCOMPARE(f.second->text(), QStringLiteral("y"));
        QCOMPARE(f.first->text(), QString());
    }

    // Keys held while the focus is on a widget that takes no text are
    // dropped when their turn comes: on a list or a tree the 2 would choose
    // the row that begins with it, on a button or a check box the Space
    // would press it. A text field of any kind takes them.
    void heldKeysGoOnlyToAFieldThatTakesText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("takesText");
        for (const char *kind : {"a line edit", "a text edit", "a plain text edit", "a spin box", "a date field",
                                 "an editable combo box"})
            QTest::newRow(kind) << QString::fromUtf8(kind) << true;
        for (const char *kind : {"a list", "a tree", "a button", "a check box", "a combo box"})
            QTest::newRow(kind) << QString::fromUtf8(kind) << false;
    }
    void heldKeysGoOnlyToAFieldThatTakesText()
    {
        QFETCH(QString, kind);
        QFETCH(bool, takesText);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *widget = widgetOfKind(kind, &window);
        layout->addWidget(widget);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
        const QString before = stateOf(widget);
        KeysGiven given(widget);

        ui::holdInput();
        queueKey(QApplication::focusWidget(), Qt::Key_2, QStringLiteral("2"));
        queueKey(QApplication::focusWidget(), Qt::Key_Space, QStringLiteral(" "));
        QCoreApplication::processEvents();
        QCOMPARE(given.presses, 0);
        ui::releaseHeldInput();
        QTRY_VERIFY(!ui::heldInputWaiting());
        QCoreApplication::processEvents();

        QVERIFY(widget->hasFocus());
        if (takesText) {
            QCOMPARE(given.presses, 2);
            QVERIFY2(stateOf(widget) != before, qPrintable(stateOf(widget)));
        } else {
            QCOMPARE(given.presses, 0);
            QCOMPARE(stateOf(widget), before);
        }
        // Keys typed afterwards go straight to the widget.
        QTest::keyClick(widget, Qt::Key_Down);
        QVERIFY(given.presses > (takesText ? 2 : 0));
    }

    // The work that showed the busy pointer ended while its box was up (the
    // pointer put back to normal under it): the box does not bring the busy
    // pointer back.
    void aBoxBringsBackOnlyABusyPointerStillWanted()
    {
        ui::setBusyPointer();
        ui::testing::queueHandler([](const ui::ShownMessage &) {
            ui::setNormalPointer(); // the wait that showed it has ended
            return ui::Answer::Ok;
        });
        ui::MsgBox(QStringLiteral("无法读取科目树！"));
        QVERIFY(!ui::isBusyPointer());
        QVERIFY(!pointerBusy());
    }

    // The recorded box (the tests' own) sees the normal pointer too.
    void aRecordedBoxShowsTheNormalPointer()
    {
        ui::setBusyPointer();
        bool busyWhileShown = true;
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            busyWhileShown = ui::isBusyPointer() || pointerBusy();
            return ui::Answer::Ok;
        });
        ui::MsgBox(QStringLiteral("修改完毕！"));
        QVERIFY(!busyWhileShown);
        QVERIFY(ui::isBusyPointer());
        QVERIFY(pointerBusy());
    }
};

QTEST_MAIN(InputHoldTest)
#include "test_input_hold.moc"
