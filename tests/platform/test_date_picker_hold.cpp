// A date picker whose window holds back a click or shortcut that takes a
// changed date, and what a click leaves selected: the click acts only on
// what the window showed when it was pressed.
//
// The mouse goes through the window system's layer, as the platform delivers
// it: a second press soon after the first comes as a double-click, a right
// press brings a context menu event, and a modal window takes the input of
// the windows it blocks.
#define QTEST_QPA_MOUSE_HANDLING

#include "DateTyping.h"
#include "platform/ui/DatePicker.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

using namespace datetyping;

namespace {

const QDate kStart(2026, 12, 15);

// A window with a menu bar, a picker, a toolbar button beside it, a shortcut,
// a list and a label with context menus, and a combo box; each records the
// date it acted on. answer, when set, is the window's answer to a new date.
struct Window {
    QWidget window;
    ui::DatePicker *picker = nullptr;
    QLineEdit *other = nullptr;
    QPushButton *apply = nullptr;
    QListWidget *list = nullptr;
    QLabel *label = nullptr;
    QComboBox *combo = nullptr;
    QAction *go = nullptr;
    QAction *shortcut = nullptr;
    QWidget *button = nullptr;
    QList<QDate> acted;
    QList<QDate> changes;
    QStringList menus;
    std::function<void()> answer;

    explicit Window(bool holds)
    {
        auto *menuBar = new QMenuBar(&window);
        menuBar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("open"));
        auto *bar = new QToolBar(&window);
        go = bar->addAction(QStringLiteral("go"));
        picker = new ui::DatePicker(&window);
        picker->setObjectName(QStringLiteral("picker"));
        picker->setDate(kStart);
        picker->setHoldsClick(holds);
        other = new QLineEdit(&window);
        apply = new QPushButton(QStringLiteral("apply"), &window);
        list = new QListWidget(&window);
        list->setObjectName(QStringLiteral("list"));
        list->addItems({QStringLiteral("r0"), QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")});
        list->setCurrentRow(0);
        label = new QLabel(QStringLiteral("label"), &window);
        label->setObjectName(QStringLiteral("label"));
        combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("c2")});
        for (QWidget *w : {static_cast<QWidget *>(list), static_cast<QWidget *>(label)}) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(w, &QWidget::customContextMenuRequested, &window,
                             [this, w] { menus << w->objectName(); });
        }
        shortcut = new QAction(QStringLiteral("save"), &window);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(shortcut);
        auto *column = new QVBoxLayout(&window);
        column->setMenuBar(menuBar);
        column->addWidget(bar);
        column->addWidget(picker);
        column->addWidget(other);
        column->addWidget(apply);
        column->addWidget(list);
        column->addWidget(label);
        column->addWidget(combo);
        window.show();
        QApplication::setActiveWindow(&window);
        button = bar->widgetForAction(go);
        QObject::connect(go, &QAction::triggered, &window, [this] { acted << picker->date(); });
        QObject::connect(apply, &QPushButton::clicked, &window, [this] { acted << picker->date(); });
        QObject::connect(shortcut, &QAction::triggered, &window, [this] { acted << picker->date(); });
        QObject::connect(picker, &QDateEdit::dateChanged, &window, [this](QDate d) {
            changes << d;
            if (answer)
                answer();
        });
    }
    void press() const
    {
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Types into a clicked part (-1: Ctrl+A, then over the whole text).
    void type(int part, const QString &keys) const
    {
        clickPart(picker, part < 0 ? 0 : part);
        if (part < 0)
            typeOverAll(keys);
        else
            typeKeys(QApplication::focusWidget(), keys);
    }
    QString selected() const { return textField(picker)->selectedText(); }
    QPoint rowCentre(int row) const { return list->visualItemRect(list->item(row)).center(); }
};

} // namespace

class DatePickerHoldTest : public QObject {
    Q_OBJECT

private slots:
    // A typing whose taking changes the date or the text shown: the press
    // takes the date (or shows the old one again) and nothing else happens;
    // the next press acts on what is shown. A typing already taken (a part
    // that moved on) lets the press act at once.
    void pressOnAHoldingWindow_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("taken");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("selected");
        QTest::newRow("a one-digit day") << 2 << "1" << QDate(2026, 12, 1) << true << "01";
        QTest::newRow("a whole date, its day half typed") << -1 << "2025-03-1" << QDate(2025, 3, 1) << true << "01";
        QTest::newRow("a whole date's year alone") << -1 << "2025" << QDate(2025, 12, 15) << true << "12";
        QTest::newRow("a month that is none") << 1 << "0" << kStart << true << "12";
        QTest::newRow("a year typed, then nothing in the month") << 0 << "2024" << QDate(2024, 12, 15) << false
                                                                 << "12";
    }
    void pressOnAHoldingWindow()
    {
        QFETCH(int, part);
        QFETCH(QString, keys);
        QFETCH(QDate, taken);
        QFETCH(bool, held);
        QFETCH(QString, selected);
        Window w(true);
        w.type(part, keys);
        w.press();
        QCOMPARE(w.picker->date(), taken);
        QCOMPARE(shownText(w.picker), taken.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w.acted, held ? QList<QDate>{} : QList<QDate>{taken});
        QCOMPARE(w.selected(), selected);
        w.press();
        QCOMPARE(w.acted.last(), taken);
        QCOMPARE(w.changes, taken == kStart ? QList<QDate>{} : QList<QDate>{taken});
    }

    // By default the press takes the typing and acts on the date taken, the
    // one the field showed; the typed part stays selected.
    void pressOnAWindowThatDoesNotHold()
    {
        Window w(false);
        w.type(2, QStringLiteral("1"));
        w.press();
        QCOMPARE(w.acted, QList<QDate>{QDate(2026, 12, 1)});
        QCOMPARE(w.selected(), QStringLiteral("01"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        QCOMPARE(w.picker->date(), QDate(2026, 12, 5));
    }

    // A shortcut pressed while the date is half typed (the window's Ctrl+S,
    // the Alt+letter of a menu): held like a click on a holding window, its
    // key typing nothing into the field. The same key again acts.
    void shortcutOnAHoldingWindow_data()
    {
        QTest::addColumn<QKeyCombination>("shortcut");
        QTest::addColumn<bool>("opensMenu");
        QTest::newRow("Ctrl+S") << (Qt::CTRL | Qt::Key_S) << false;
        QTest::newRow("Alt+F of the menu &File") << (Qt::ALT | Qt::Key_F) << true;
    }
    void shortcutOnAHoldingWindow()
    {
        QFETCH(QKeyCombination, shortcut);
        QFETCH(bool, opensMenu);
        Window w(true);
        const auto done = [&] { return opensMenu ? int(QApplication::activePopupWidget() != nullptr) : int(w.acted.size()); };
        w.type(2, QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), shortcut.key(), shortcut.keyboardModifiers());
        QCOMPARE(done(), 0);
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QCOMPARE(shownText(w.picker), QStringLiteral("2026-12-01"));
        QCOMPARE(w.selected(), QStringLiteral("01"));
        QTest::keyClick(QApplication::focusWidget(), shortcut.key(), shortcut.keyboardModifiers());
        QCOMPARE(done(), 1);
        if (opensMenu)
            QApplication::activePopupWidget()->close();
        else
            QCOMPARE(w.acted, QList<QDate>{QDate(2026, 12, 1)});
    }

    // Keys of the field's own are no window's shortcut, and are not held:
    // after a part typed, Ctrl+A selects the whole text for a date typed
    // over it, and Ctrl+Up steps the day taken by ten.
    void keysOfTheFieldItselfAreNotHeld_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("Ctrl+A, then a whole date") << (Qt::CTRL | Qt::Key_A) << "2025-03-01" << QDate(2025, 3, 1);
        QTest::newRow("Ctrl+Up") << (Qt::CTRL | Qt::Key_Up) << "" << QDate(2026, 12, 11);
    }
    void keysOfTheFieldItselfAreNotHeld()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, then);
        QFETCH(QDate, expected);
        Window w(true);
        w.type(2, QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        typeKeys(QApplication::focusWidget(), then);
        QCOMPARE(w.picker->date(), expected);
        QCOMPARE(shownText(w.picker), expected.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w.changes, (QList<QDate>{QDate(2026, 12, 1), expected}));
        QCOMPARE(w.acted, QList<QDate>{});
    }

    // A double-click while the date is half typed: its first click takes the
    // date and is held, and so is its second, which comes as a double-click;
    // the click after it acts, once.
    void doubleClickIsHeldWhole_data()
    {
        QTest::addColumn<bool>("takesFocus");
        QTest::newRow("a toolbar button") << false;
        QTest::newRow("a button that takes the focus") << true;
    }
    void doubleClickIsHeldWhole()
    {
        QFETCH(bool, takesFocus);
        Window w(true);
        QWidget *target = takesFocus ? static_cast<QWidget *>(w.apply) : w.button;
        w.type(2, QStringLiteral("1"));
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->rect().center());
        QCOMPARE(w.acted, QList<QDate>{});
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QCOMPARE(w.acted, QList<QDate>{QDate(2026, 12, 1)});
    }

    // A press held on a list and dragged over its rows before the release:
    // the held click selects nothing. The click after it selects its row.
    void dragAfterAHeldPressSelectsNothing()
    {
        Window w(true);
        w.type(2, QStringLiteral("1"));
        QTest::mousePress(w.list->viewport(), Qt::LeftButton, {}, w.rowCentre(1));
        QTest::mouseMove(w.list->viewport(), w.rowCentre(2));
        QTest::mouseMove(w.list->viewport(), w.rowCentre(3));
        QTest::mouseRelease(w.list->viewport(), Qt::LeftButton, {}, w.rowCentre(3));
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QCOMPARE(w.list->currentRow(), 0);
        QCOMPARE(w.list->selectedItems(), QList<QListWidgetItem *>{w.list->item(0)});
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.rowCentre(2));
        QCOMPARE(w.list->currentRow(), 2);
    }

    // A right-click held, on a widget that takes the focus (the list) and on
    // one that does not (the label): its context menu is held with it. The
    // next right-click brings the menu.
    void rightClickIsHeldWithItsMenu_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a list") << "list";
        QTest::newRow("a label") << "label";
    }
    void rightClickIsHeldWithItsMenu()
    {
        QFETCH(QString, target);
        Window w(true);
        auto *on = w.window.findChild<QWidget *>(target);
        QWidget *receiver = on == w.list ? w.list->viewport() : on;
        const QPoint at = on == w.list ? w.rowCentre(1) : receiver->rect().center();
        w.type(2, QStringLiteral("1"));
        QTest::mouseClick(receiver, Qt::RightButton, {}, at);
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QCOMPARE(w.menus, QStringList{});
        QTest::mouseClick(receiver, Qt::RightButton, {}, at);
        QCOMPARE(w.menus, QStringList{target});
    }

    // A held click whose release never reaches the field: the window's
    // answer to the date opens a modal box, and the user lets go of the
    // button while the box is up (the box blocks that release). Nothing of
    // the held click is left to eat a later release: the next click acts,
    // and no button stays pressed.
    void clickAfterAHeldClickWhoseReleaseWasLost_data()
    {
        QTest::addColumn<bool>("takesFocus");
        QTest::newRow("a toolbar button") << false;
        QTest::newRow("a button that takes the focus") << true;
    }
    void clickAfterAHeldClickWhoseReleaseWasLost()
    {
        QFETCH(bool, takesFocus);
        Window w(true);
        QWidget *held = takesFocus ? static_cast<QWidget *>(w.apply) : w.button;
        int boxes = 0;
        w.answer = [&] {
            ++boxes;
            QDialog box(&w.window);
            QTimer::singleShot(0, &box, [&] {
                QTest::mouseRelease(held, Qt::LeftButton, {}, held->rect().center());
                box.accept();
            });
            box.exec();
        };
        w.type(2, QStringLiteral("1"));
        QTest::mousePress(held, Qt::LeftButton, {}, held->rect().center());
        w.answer = nullptr;
        QCOMPARE(boxes, 1);
        QCOMPARE(w.acted, QList<QDate>{});
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        for (QWidget *next : {w.button, static_cast<QWidget *>(w.apply)}) {
            QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
            QVERIFY(!w.apply->isDown());
        }
        QCOMPARE(w.acted, (QList<QDate>{QDate(2026, 12, 1), QDate(2026, 12, 1)}));
    }

    // The wheel over a combo box moves the focus there (the combo box takes
    // the focus by the wheel): the typing is taken as the focus leaves, and
    // no click is held, since none was pressed. The next click acts.
    void wheelHoldsNoClick()
    {
        Window w(true);
        w.type(2, QStringLiteral("1"));
        const QPoint at = w.combo->rect().center();
        QWheelEvent wheel(at, w.combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // As the window system delivers it, the way QTest delivers its own
        // input to a widget.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(w.combo, &wheel);
        QCOMPARE(QApplication::focusWidget(), w.combo);
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QTest::mouseClick(w.apply, Qt::LeftButton);
        QCOMPARE(w.acted, QList<QDate>{QDate(2026, 12, 1)});
    }

    // A button that takes the focus: the focus leaves the field before the
    // press arrives, and the press is held all the same. The click after it
    // is an ordinary one.
    void buttonTakingTheFocusIsHeld()
    {
        Window w(true);
        w.type(2, QStringLiteral("1"));
        QTest::mouseClick(w.apply, Qt::LeftButton);
        QCOMPARE(w.acted, QList<QDate>{});
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QTest::mouseClick(w.apply, Qt::LeftButton);
        QCOMPARE(w.acted, QList<QDate>{QDate(2026, 12, 1)});
        // Typing into another field after a held click works as ever.
        QTest::mouseClick(w.other, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        QCOMPARE(w.other->text(), QStringLiteral("ab"));
    }

    // Clicks on the field itself are never held: a click on another part
    // takes the typing and selects the part clicked.
    void clickOnTheFieldItselfIsNotHeld()
    {
        Window w(true);
        w.type(2, QStringLiteral("1"));
        clickPart(w.picker, 1);
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QCOMPARE(w.selected(), QStringLiteral("12"));
    }
};

QTEST_MAIN(DatePickerHoldTest)
#include "test_date_picker_hold.moc"
