// A click, a shortcut or a focus change while a date is half typed: the date
// has followed the typing already, so the click acts at once, once, on the
// date the window answered and showed, and leaves nothing behind; the part
// typed stays selected for the focus coming back.
//
// The mouse goes through the window system's layer, as the platform delivers
// it: a second press soon after the first comes as a double-click, a right
// press brings a context menu event, and a modal window takes the input of
// the windows it blocks.
#define QTEST_QPA_MOUSE_HANDLING

#include "DateTyping.h"
#include "FocusWays.h"
#include "platform/ui/DatePicker.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace datetyping;

namespace {

const QDate kStart(2026, 12, 15);

// A window with a menu bar, a picker, a toolbar button beside it, a shortcut,
// a push button, a list and a label with context menus; each records the date
// it acted on. answer, when set, is the window's answer to a new date.
struct Window {
    QWidget window;
    QMenuBar *menuBar = nullptr;
    ui::DatePicker *picker = nullptr;
    QLineEdit *other = nullptr;
    QPushButton *apply = nullptr;
    QListWidget *list = nullptr;
    QLabel *label = nullptr;
    QAction *go = nullptr;
    QAction *shortcut = nullptr;
    QWidget *button = nullptr;
    QList<QDate> acted;
    QList<QDate> changes;
    QStringList menus;
    QList<QPair<int, QDate>> rowClicks;
    QList<QPair<int, QDate>> rowDoubleClicks;
    std::function<void()> answer;

    Window()
    {
        menuBar = new QMenuBar(&window);
        menuBar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("open"));
        auto *bar = new QToolBar(&window);
        go = bar->addAction(QStringLiteral("go"));
        picker = new ui::DatePicker(&window);
        picker->setObjectName(QStringLiteral("picker"));
        picker->setDate(kStart);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        apply = new QPushButton(QStringLiteral("apply"), &window);
        list = new QListWidget(&window);
        list->setObjectName(QStringLiteral("list"));
        list->addItems({QStringLiteral("r0"), QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")});
        list->setCurrentRow(0);
        label = new QLabel(QStringLiteral("label"), &window);
        label->setObjectName(QStringLiteral("label"));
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
        window.show();
        QApplication::setActiveWindow(&window);
        button = bar->widgetForAction(go);
        QObject::connect(go, &QAction::triggered, &window, [this] { acted << picker->date(); });
        QObject::connect(apply, &QPushButton::clicked, &window, [this] { acted << picker->date(); });
        QObject::connect(shortcut, &QAction::triggered, &window, [this] { acted << picker->date(); });
        QObject::connect(list, &QListWidget::itemClicked, &window,
                         [this](QListWidgetItem *item) { rowClicks.append({list->row(item), picker->date()}); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, &window, [this](QListWidgetItem *item) {
            rowDoubleClicks.append({list->row(item), picker->date()});
        });
        QObject::connect(picker, &QDateEdit::dateChanged, &window, [this](QDate d) {
            changes << d;
            if (answer)
                answer();
        });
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
    QString shown() const { return shownText(picker); }
    QPoint rowCentre(int row) const { return list->visualItemRect(list->item(row)).center(); }
    QString focused() const
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }
};

// A modal box with one button, which the user clicks as soon as the box is
// up, after whatever else he does first; true when that first click on its
// button closed it.
bool boxClosedByItsFirstClick(QWidget *parent, const std::function<void()> &first = {})
{
    QDialog box(parent);
    auto *ok = new QPushButton(QStringLiteral("ok"), &box);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    bool closed = false;
    QTimer::singleShot(0, &box, [&] {
        if (first)
            first();
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        closed = !box.isVisible();
        if (box.isVisible())
            box.reject();
    });
    box.exec();
    return closed;
}

} // namespace

class DatePickerClicksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); }

    // Whatever was typed, the date is the one the typing made and the window
    // answered before the press; the press changes no date and acts once, on
    // that date, whether its target takes the focus or not. A part half
    // typed that made no date shows the date again.
    void pressActsOnTheDateShown_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("takesFocus");
        const QList<std::tuple<const char *, int, const char *, QDate>> typings = {
            {"a one-digit day", 2, "1", QDate(2026, 12, 1)},
            {"a whole date, its day half typed", -1, "2025-03-1", QDate(2025, 3, 1)},
            {"a whole date's year and month", -1, "2025-03", QDate(2025, 3, 15)},
            {"a month that is none yet", 1, "0", kStart},
            {"a year half typed", 0, "202", kStart},
        };
        for (const auto &[name, part, keys, date] : typings) {
            for (const bool focus : {false, true}) {
                QTest::addRow("%s, %s", name, focus ? "a push button" : "a toolbar button")
                    << part << QString::fromUtf8(keys) << date << focus;
            }
        }
    }
    void pressActsOnTheDateShown()
    {
        QFETCH(int, part);
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        QFETCH(bool, takesFocus);
        Window w;
        w.type(part, keys);
        QCOMPARE(w.picker->date(), date);
        const qsizetype changes = w.changes.size();
        QWidget *target = takesFocus ? static_cast<QWidget *>(w.apply) : w.button;
        QTest::mousePress(target, Qt::LeftButton, {}, target->rect().center());
        QCOMPARE(w.changes.size(), changes);
        QCOMPARE(w.shown(), date.toString(QStringLiteral("yyyy-MM-dd")));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->rect().center());
        QCOMPARE(w.acted, QList<QDate>{date});
        QCOMPARE(w.changes.size(), changes);
        // The next click acts as ever.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QCOMPARE(w.acted, (QList<QDate>{date, date}));
    }

    // A click on a row of a list, a day digit typed, a click on the same row
    // again: each press is the click on the row the user pressed, reported
    // once, with the date shown at that moment. A double-click reports its
    // click and its double-click; a press dragged over the rows selects as a
    // drag does.
    void listGesturesAfterADigitAreTheUsers()
    {
        Window w;
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.rowCentre(2));
        w.type(2, QStringLiteral("1"));
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.rowCentre(2));
        QCOMPARE(w.rowClicks, (QList<QPair<int, QDate>>{{2, kStart}, {2, QDate(2026, 12, 1)}}));
        QCOMPARE(w.focused(), QStringLiteral("list"));

        w.type(2, QStringLiteral("2"));
        QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, w.rowCentre(1));
        QCOMPARE(w.rowDoubleClicks, (QList<QPair<int, QDate>>{{1, QDate(2026, 12, 2)}}));
        QCOMPARE(w.list->currentRow(), 1);

        w.type(2, QStringLiteral("3"));
        QTest::mousePress(w.list->viewport(), Qt::LeftButton, {}, w.rowCentre(0));
        QTest::mouseMove(w.list->viewport(), w.rowCentre(3));
        QTest::mouseRelease(w.list->viewport(), Qt::LeftButton, {}, w.rowCentre(3));
        QCOMPARE(w.list->currentRow(), 3);
        QCOMPARE(w.picker->date(), QDate(2026, 12, 3));
        QCOMPARE(w.acted, QList<QDate>{});
    }

    // A right-click after a day digit, on a widget that takes the focus (the
    // list) and on one that does not (the label), brings its menu at once.
    void rightClickBringsItsMenu_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a list") << "list";
        QTest::newRow("a label") << "label";
    }
    void rightClickBringsItsMenu()
    {
        QFETCH(QString, target);
        Window w;
        auto *on = w.window.findChild<QWidget *>(target);
        QWidget *receiver = on == w.list ? w.list->viewport() : on;
        const QPoint at = on == w.list ? w.rowCentre(1) : receiver->rect().center();
        w.type(2, QStringLiteral("1"));
        QTest::mouseClick(receiver, Qt::RightButton, {}, at);
        QCOMPARE(w.menus, QStringList{target});
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
    }

    // The field's own drop-down arrow after a day digit opens the calendar
    // on the date typed.
    void dropDownArrowOpensTheCalendar()
    {
        Window w;
        w.type(2, QStringLiteral("1"));
        QStyleOptionComboBox opt;
        opt.initFrom(w.picker);
        const QRect arrow =
            w.picker->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, w.picker);
        QTest::mouseClick(w.picker, Qt::LeftButton, {}, arrow.center());
        QCalendarWidget *calendar = w.picker->calendarWidget();
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 1));
        calendar->window()->close();
    }

    // A shortcut pressed while the date is half typed (the window's Ctrl+S,
    // the Alt+letter of a menu) acts at once, on the date shown; the typed
    // part stays selected.
    void shortcutActsAtOnce_data()
    {
        QTest::addColumn<QKeyCombination>("shortcut");
        QTest::addColumn<bool>("opensMenu");
        QTest::newRow("Ctrl+S") << (Qt::CTRL | Qt::Key_S) << false;
        QTest::newRow("Alt+F of the menu &File") << (Qt::ALT | Qt::Key_F) << true;
    }
    void shortcutActsAtOnce()
    {
        QFETCH(QKeyCombination, shortcut);
        QFETCH(bool, opensMenu);
        Window w;
        w.type(2, QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), shortcut.key(), shortcut.keyboardModifiers());
        if (opensMenu) {
            QVERIFY(QApplication::activePopupWidget());
            QApplication::activePopupWidget()->close();
        } else {
            QCOMPARE(w.acted, QList<QDate>{QDate(2026, 12, 1)});
            QCOMPARE(w.selected(), QStringLiteral("01"));
        }
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QCOMPARE(w.changes, QList<QDate>{QDate(2026, 12, 1)});
    }

    // Keys of the field's own work after a part typed: Ctrl+A selects the
    // whole text for a date typed over it, Ctrl+Up steps the day taken.
    void keysOfTheFieldItself_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("Ctrl+A, then a whole date") << (Qt::CTRL | Qt::Key_A) << "2025-03-01" << QDate(2025, 3, 1);
        QTest::newRow("Ctrl+Up") << (Qt::CTRL | Qt::Key_Up) << "" << QDate(2026, 12, 11);
    }
    void keysOfTheFieldItself()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, then);
        QFETCH(QDate, expected);
        Window w;
        w.type(2, QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        typeKeys(QApplication::focusWidget(), then);
        QCOMPARE(w.picker->date(), expected);
        QCOMPARE(w.shown(), expected.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w.changes.first(), QDate(2026, 12, 1));
        QCOMPARE(w.changes.last(), expected);
        QCOMPARE(w.acted, QList<QDate>{});
    }

    // The window answers the typed date with a modal box (its listing
    // failed): the box takes the focus, the typing ends, and the box's first
    // click closes it. A press made while the box is up does not act after
    // it; the next click acts once.
    void boxOpenedByTheAnswerTakesItsOwnClicks()
    {
        Window w;
        int boxes = 0;
        bool closedByItsClick = false;
        w.answer = [&] {
            ++boxes;
            // The user's press on the window the box blocks, then on the
            // box's button.
            closedByItsClick = boxClosedByItsFirstClick(
                &w.window, [&] { QTest::mouseClick(w.apply, Qt::LeftButton, {}, w.apply->rect().center()); });
        };
        w.type(2, QStringLiteral("1"));
        w.answer = nullptr;
        QCOMPARE(boxes, 1);
        QVERIFY(closedByItsClick);
        QCOMPARE(w.acted, QList<QDate>{});
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QCOMPARE(w.shown(), QStringLiteral("2026-12-01"));
        QTest::mouseClick(w.apply, Qt::LeftButton, {}, w.apply->rect().center());
        QCOMPARE(w.acted, QList<QDate>{QDate(2026, 12, 1)});
        QVERIFY(!w.apply->isDown());
    }

    // The box comes as a part typed full moves the typing on: once the box is
    // answered, the part the typing had moved on to is selected, as it would
    // be without the box, so the next digits go there.
    void boxOpenedByTheAnswerToAFullPart_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("a month of one digit") << 1 << "2" << "15" << "28" << QDate(2026, 2, 28);
        QTest::newRow("a month of two digits") << 1 << "07" << "15" << "30" << QDate(2026, 7, 30);
        QTest::newRow("a year") << 0 << "2025" << "12" << "07" << QDate(2025, 7, 15);
    }
    void boxOpenedByTheAnswerToAFullPart()
    {
        QFETCH(int, part);
        QFETCH(QString, keys);
        QFETCH(QString, selected);
        QFETCH(QString, next);
        QFETCH(QDate, expected);
        Window w;
        int boxes = 0;
        w.answer = [&] {
            if (!boxes++)
                QVERIFY(boxClosedByItsFirstClick(&w.window));
        };
        w.type(part, keys);
        w.answer = nullptr;
        QCOMPARE(boxes, 1);
        // The window comes to the front again once the box has gone.
        QVERIFY(focusways::bringToFront(&w.window));
        QCOMPARE(w.focused(), QStringLiteral("picker"));
        QCOMPARE(w.selected(), selected);
        typeKeys(QApplication::focusWidget(), next);
        QCOMPARE(w.picker->date(), expected);
    }

    // A box opened as the focus leaves the field (from editingFinished): the
    // box's first click is its own, and the click that moved the focus does
    // not act behind it; every click after the box acts once.
    void boxOpenedAsTheFocusLeaves()
    {
        Window w;
        int boxes = 0;
        bool closedByItsClick = false;
        QObject::connect(w.picker, &QDateEdit::editingFinished, &w.window, [&] {
            if (boxes++)
                return;
            closedByItsClick = boxClosedByItsFirstClick(&w.window);
        });
        w.type(2, QStringLiteral("1"));
        QTest::mouseClick(w.other, Qt::LeftButton, {}, w.other->rect().center());
        QCOMPARE(boxes, 1);
        QVERIFY(closedByItsClick);
        for (int i = 1; i <= 2; ++i) {
            QTest::mouseClick(w.apply, Qt::LeftButton, {}, w.apply->rect().center());
            QCOMPARE(w.acted.size(), i);
        }
        QCOMPARE(w.acted.last(), QDate(2026, 12, 1));
    }

    // The focus taken by the mouse's reason with no press after it (a touch
    // on a control that handles touch itself): nothing waits for a press,
    // and every later press anywhere acts.
    void focusTakenWithoutAPressLeavesNothing()
    {
        Window w;
        w.type(2, QStringLiteral("1"));
        w.other->setFocus(Qt::MouseFocusReason);
        QCOMPARE(w.focused(), QStringLiteral("other"));
        QCOMPARE(w.shown(), QStringLiteral("2026-12-01"));
        QTest::mouseClick(w.button, Qt::LeftButton, {}, w.button->rect().center());
        QTest::mouseClick(w.apply, Qt::LeftButton, {}, w.apply->rect().center());
        QCOMPARE(w.acted, (QList<QDate>{QDate(2026, 12, 1), QDate(2026, 12, 1)}));
    }

    // The focus back from the menu bar, a menu or another window selects the part the user left, typing or not, so that the next digit
    // goes there; the date edit alone selects the year.
    void focusBackSelectsThePartLeft_data()
    {
        QTest::addColumn<QString>("away");
        QTest::addColumn<bool>("typing");
        for (const char *away : {"Alt", "Alt+F", "window"}) {
            QTest::addRow("%s, a day typed", away) << away << true;
            QTest::addRow("%s, a day clicked", away) << away << false;
        }
    }
    void focusBackSelectsThePartLeft()
    {
        QFETCH(QString, away);
        QFETCH(bool, typing);
        Window w;
        if (typing)
            w.type(2, QStringLiteral("1"));
        else
            clickPart(w.picker, 2);
        const QString day = w.picker->date().toString(QStringLiteral("dd"));
        QWidget *field = QApplication::focusWidget();
        if (away == QLatin1String("Alt")) {
            QTest::keyClick(field, Qt::Key_Alt);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (away == QLatin1String("Alt+F")) {
            QTest::keyClick(field, Qt::Key_F, Qt::AltModifier);
            QWidget *popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            QTest::keyClick(popup, Qt::Key_Escape);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.menuBar, Qt::Key_Escape);
        } else {
            QWidget second;
            second.show();
            QApplication::setActiveWindow(&second);
            QApplication::setActiveWindow(&w.window);
        }
        QCOMPARE(w.focused(), QStringLiteral("picker"));
        QCOMPARE(w.selected(), day);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        QCOMPARE(w.picker->date(), QDate(2026, 12, 5));
    }

    // A click beside the edge of a part, with a real press and release at
    // that pixel: the caret lands on the edge, and the part it belongs to is
    // selected. Just right of a part's last digit is that part; just right of
    // a separator, the part after it.
    void clickBesideAPartsEdge_data()
    {
        QTest::addColumn<int>("edge");   // the caret position at the edge
        QTest::addColumn<int>("offset"); // pixels right (+) or left (-) of it
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("just right of the year's last digit") << 4 << 1 << "2026" << "2024" << QDate(2024, 12, 15);
        QTest::newRow("just left of the month's first digit") << 5 << -1 << "12" << "7" << QDate(2026, 7, 15);
        QTest::newRow("just right of the month's last digit") << 7 << 1 << "12" << "7" << QDate(2026, 7, 15);
        QTest::newRow("just right of the day's last digit") << 10 << 1 << "15" << "3" << QDate(2026, 12, 3);
    }
    void clickBesideAPartsEdge()
    {
        QFETCH(int, edge);
        QFETCH(int, offset);
        QFETCH(QString, selected);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        Window w;
        QLineEdit *e = textField(w.picker);
        // The text starts after the line edit's margin of two pixels and
        // the text margins, as it is painted.
        const QFontMetrics fm(e->font());
        const int left = e->contentsRect().left() + e->textMargins().left() + 2;
        const QPoint at(left + fm.horizontalAdvance(e->text().left(edge)) + offset, e->height() / 2);
        QCOMPARE(e->cursorPositionAt(at), edge);
        QTest::mousePress(e, Qt::LeftButton, {}, at);
        QTest::mouseRelease(e, Qt::LeftButton, {}, at);
        QCOMPARE(w.focused(), QStringLiteral("picker"));
        QCOMPARE(w.selected(), selected);
        typeKeys(QApplication::focusWidget(), keys);
        QCOMPARE(w.picker->date(), expected);
    }

    // Clicks on the field itself: a click on another part ends the typing and
    // selects the part clicked.
    void clickOnTheFieldItself()
    {
        Window w;
        w.type(2, QStringLiteral("1"));
        clickPart(w.picker, 1);
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QCOMPARE(w.selected(), QStringLiteral("12"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
        QCOMPARE(w.picker->date(), QDate(2026, 3, 1));
    }
};

QTEST_MAIN(DatePickerClicksTest)
#include "test_date_picker_clicks.moc"
