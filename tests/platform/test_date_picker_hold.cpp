// A date picker whose window holds back a click or shortcut that takes a
// changed date, and what a click leaves selected: the click acts only on
// what the window showed when it was pressed.

#include "DateTyping.h"
#include "platform/ui/DatePicker.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace datetyping;

namespace {

const QDate kStart(2026, 12, 15);

// A window with a picker, a toolbar button beside it and a shortcut; each
// records the date it acted on.
struct Window {
    QWidget window;
    ui::DatePicker *picker = nullptr;
    QLineEdit *other = nullptr;
    QPushButton *apply = nullptr;
    QAction *go = nullptr;
    QAction *shortcut = nullptr;
    QWidget *button = nullptr;
    QList<QDate> acted;
    QList<QDate> changes;

    explicit Window(bool holds)
    {
        auto *bar = new QToolBar(&window);
        go = bar->addAction(QStringLiteral("go"));
        picker = new ui::DatePicker(&window);
        picker->setObjectName(QStringLiteral("picker"));
        picker->setDate(kStart);
        picker->setHoldsClick(holds);
        other = new QLineEdit(&window);
        apply = new QPushButton(QStringLiteral("apply"), &window);
        shortcut = new QAction(QStringLiteral("save"), &window);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(shortcut);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(bar);
        column->addWidget(picker);
        column->addWidget(other);
        column->addWidget(apply);
        window.show();
        QApplication::setActiveWindow(&window);
        button = bar->widgetForAction(go);
        QObject::connect(go, &QAction::triggered, &window, [this] { acted << picker->date(); });
        QObject::connect(apply, &QPushButton::clicked, &window, [this] { acted << picker->date(); });
        QObject::connect(shortcut, &QAction::triggered, &window, [this] { acted << picker->date(); });
        QObject::connect(picker, &QDateEdit::dateChanged, &window, [this](QDate d) { changes << d; });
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

    // A shortcut pressed while the date is half typed: held like a click on
    // a holding window, its key typing nothing into the field.
    void shortcutOnAHoldingWindow()
    {
        Window w(true);
        w.type(2, QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.acted, QList<QDate>{});
        QCOMPARE(w.picker->date(), QDate(2026, 12, 1));
        QCOMPARE(shownText(w.picker), QStringLiteral("2026-12-01"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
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
