// The date picker on its own: what a user types, clicks and pastes is the
// date taken, the date follows the typing, and the text shown is the date
// whenever it reads as one.

#include "DateTyping.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace datetyping;

namespace {

// The key at index i of keys sounded one beep since beeps were counted if it
// was refused, none otherwise.
void heardAsRefused(const QString &keys, int i, int beeps, bool refused)
{
    const int heard = ui::testing::beeps() - beeps;
    QVERIFY2(heard == (refused ? 1 : 0),
             qPrintable(QStringLiteral("key %1 of %2: %3 beeps").arg(i).arg(keys).arg(heard)));
}

// A window with a field before the picker and one after it.
struct Host {
    QWidget window;
    QLineEdit *before = nullptr;
    QDateEdit *picker = nullptr;
    QLineEdit *after = nullptr;
    QList<QDate> changes;

    explicit Host(const QDate &start, const QString &format = QStringLiteral("yyyy-MM-dd"), bool plain = false)
    {
        before = new QLineEdit(&window);
        before->setObjectName(QStringLiteral("before"));
        if (plain) {
            picker = new QDateEdit(&window);
            picker->setCalendarPopup(true);
        } else {
            picker = new ui::DatePicker(&window);
        }
        picker->setObjectName(QStringLiteral("picker"));
        picker->setDisplayFormat(format);
        picker->setDate(start);
        after = new QLineEdit(&window);
        after->setObjectName(QStringLiteral("after"));
        auto *row = new QHBoxLayout(&window);
        row->addWidget(before);
        row->addWidget(picker);
        row->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        QObject::connect(picker, &QDateEdit::dateChanged, &window, [this](QDate d) { changes << d; });
    }

    QString text() const { return shownText(picker); }
    QString selected() const { return textField(picker)->selectedText(); }
    QString focused() const
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }
    void tab(bool forward = true) const
    {
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
    }
    // Types key by key; after each key, a text that reads as a date is the
    // date the field holds (the date follows the typing), and every change
    // reported is a date the field showed. A '!' is no key: the key after it
    // is refused, and the user hears it (one beep); every other key sounds
    // nothing.
    void typeFollowed(const QString &keys)
    {
        for (int i = 0; i < keys.size(); ++i) {
            const bool refused = keys.at(i) == u'!';
            if (refused)
                ++i;
            const QChar c = keys.at(i);
            const qsizetype before = changes.size();
            const int beeps = ui::testing::beeps();
            typeKeys(QApplication::focusWidget(), QString(c));
            heardAsRefused(keys, i, beeps, refused);
            const QDate shown = QDate::fromString(text(), picker->displayFormat());
            if (shown.isValid() && shown >= picker->minimumDate() && shown <= picker->maximumDate())
                QCOMPARE(picker->date().toString(picker->displayFormat()), text());
            QVERIFY(changes.size() <= before + 1);
        }
        for (qsizetype i = 1; i < changes.size(); ++i)
            QVERIFY(changes[i] != changes[i - 1]);
    }
    // Keys into the open calendar, each to the widget focused in it:
    // characters are typed; '>' turns to the next month (its button
    // pressed), 'P' and 'U' turn a page by Page Down and Page Up, 'Y' and
    // the four digits after it type that year into the navigation bar (then
    // Enter), '^' closes the calendar by a click outside and opens it again
    // by its arrow, 'v' is the Down arrow, 'R' the Right arrow, '\b'
    // Backspace, '\x7f' Delete. A '!' is no key: the key after it is
    // refused, and the user hears it (one beep); every other key sounds
    // nothing.
    void keysIntoCalendar(QCalendarWidget *calendar, const QString &keys)
    {
        for (int i = 0; i < keys.size(); ++i) {
            const bool refused = keys.at(i) == u'!';
            if (refused)
                ++i;
            const QChar c = keys.at(i);
            const int beeps = ui::testing::beeps();
            QWidget *w = QApplication::focusWidget();
            QVERIFY(calendar->isAncestorOf(w) && w->isVisible());
            if (c == u'>') {
                auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"));
                QVERIFY(next);
                QTest::mouseClick(next, Qt::LeftButton);
            } else if (c == u'P' || c == u'U') {
                QTest::keyClick(w, c == u'P' ? Qt::Key_PageDown : Qt::Key_PageUp);
            } else if (c == u'Y') {
                typeCalendarYear(calendar, keys.mid(i + 1, 4));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                i += 4;
            } else if (c == u'^') {
                windowClick(after);
                QVERIFY(!calendar->isVisible());
                QCOMPARE(openCalendar(picker), calendar);
            } else if (c == u'v') {
                QTest::keyClick(w, Qt::Key_Down);
            } else if (c == u'R') {
                QTest::keyClick(w, Qt::Key_Right);
            } else if (c == u'\b') {
                QTest::keyClick(w, Qt::Key_Backspace);
            } else if (c == u'\x7f') {
                QTest::keyClick(w, Qt::Key_Delete);
            } else {
                typeKeys(w, QString(c));
            }
            heardAsRefused(keys, i, beeps, refused);
        }
    }
    // The keys into the open calendar, then Enter, which closes it.
    void typeIntoCalendar(QCalendarWidget *calendar, const QString &keys)
    {
        keysIntoCalendar(calendar, keys);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
    }
    // The date the typing ended on, as the changes report it.
    QDate lastChange(const QDate &start) const { return changes.isEmpty() ? start : changes.last(); }

    // Keys and gestures as a user sends them: plain characters are typed to
    // the focused widget; a word in brackets is another input: [All]
    // (Ctrl+A), [Click n] (a click on part n), [Tab], [BackTab], [Enter],
    // [Bs] (Backspace), [ShiftDel] (Shift+Delete, the other cut key), [Wheel]
    // (the wheel turned up over the field), [Deactivate] (another window
    // activated, then this one again), [Paste text] (the text copied, then
    // Ctrl+V).
    void feed(const QString &keys)
    {
        for (int i = 0; i < keys.size(); ++i) {
            QWidget *w = QApplication::focusWidget();
            if (keys.at(i) != u'[') {
                typeKeys(w, keys.mid(i, 1));
                continue;
            }
            const int close = keys.indexOf(u']', i);
            const QString word = keys.mid(i + 1, close - i - 1);
            i = close;
            if (word == QLatin1String("All")) {
                QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            } else if (word.startsWith(QLatin1String("Click "))) {
                clickPart(picker, word.mid(6).toInt());
            } else if (word == QLatin1String("Tab") || word == QLatin1String("BackTab")) {
                tab(word == QLatin1String("Tab"));
            } else if (word == QLatin1String("Enter")) {
                QTest::keyClick(w, Qt::Key_Return);
            } else if (word == QLatin1String("Bs")) {
                QTest::keyClick(w, Qt::Key_Backspace);
            } else if (word == QLatin1String("ShiftDel")) {
                QTest::keyClick(w, Qt::Key_Delete, Qt::ShiftModifier);
            } else if (word == QLatin1String("Wheel")) {
                const QPoint at = picker->rect().center();
                QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(picker, &wheel);
            } else if (word == QLatin1String("Deactivate")) {
                QWidget other;
                other.show();
                QApplication::setActiveWindow(&other);
                QApplication::setActiveWindow(&window);
            } else if (word.startsWith(QLatin1String("Paste "))) {
                QGuiApplication::clipboard()->setText(word.mid(6));
                QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            } else {
                qFatal("unknown input [%s]", qPrintable(word));
            }
        }
    }
};

const QDate kStart(2026, 12, 15);

} // namespace

class DatePickerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); }

    // Ctrl+A, then a whole date typed: exactly that date, the date following
    // the digits as they make dates. A typing that can make no date (30
    // February, a month 13, a year half typed before a separator) goes back
    // to the date before it, never to a date made of the parts typed before
    // the key that made it none, and the rest of that date typed passes
    // without a trace; a date typed next is taken. The key that made it none
    // beeps (the keys marked '!'); no other key does. Letters alone change
    // nothing; one inside a typing gives it up, and the Chinese full stop of
    // an input method separates as the period does.
    void wholeDateTypedOverTheText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");

        const QString ymd = QStringLiteral("yyyy-MM-dd");
        QTest::newRow("dashes") << ymd << kStart << "2025-12-31" << QDate(2025, 12, 31);
        QTest::newRow("slashes") << ymd << kStart << "2025/12/31" << QDate(2025, 12, 31);
        QTest::newRow("dots") << ymd << kStart << "2025.12.31" << QDate(2025, 12, 31);
        QTest::newRow("digits alone") << ymd << kStart << "20251231" << QDate(2025, 12, 31);
        QTest::newRow("one-digit month and day") << ymd << kStart << "2025-7-4" << QDate(2025, 7, 4);
        QTest::newRow("Chinese separators") << ymd << kStart << "2025年7月4日" << QDate(2025, 7, 4);
        QTest::newRow("full-width") << ymd << kStart << "２０２５－１２－３１" << QDate(2025, 12, 31);
        QTest::newRow("a month before its day: the kept day gives way, the typed one is taken")
            << ymd << QDate(2025, 3, 31) << "2025-02-28" << QDate(2025, 2, 28);
        QTest::newRow("Backspace takes a digit back") << ymd << kStart << "2025-1\b2-28" << QDate(2025, 2, 28);
        QTest::newRow("30 February") << ymd << kStart << "2025-02-3!0" << kStart;
        QTest::newRow("31 April") << ymd << kStart << "2025-04-3!1" << kStart;
        QTest::newRow("29 February of a common year") << ymd << kStart << "2023-02-2!9" << kStart;
        QTest::newRow("29 February of a common year, digits alone") << ymd << kStart << "2023022!9" << kStart;
        QTest::newRow("month 13, then its day") << ymd << kStart << "2025-1!3-01" << kStart;
        QTest::newRow("month 13, digits alone, then Enter") << ymd << kStart << "20251!301!\r" << kStart;
        QTest::newRow("a year half typed, then a separator") << ymd << kStart << "202!-7-4" << kStart;
        QTest::newRow("a month 0, then a separator") << ymd << kStart << "2025-0!-15" << kStart;
        QTest::newRow("a day 0, then Enter") << ymd << kStart << "2024-8-0!\r" << kStart;
        QTest::newRow("a month 0, then Enter") << ymd << kStart << "2024-0!\r" << kStart;
        QTest::newRow("a day begun, then Enter") << ymd << kStart << "2024-8-3\r" << QDate(2024, 8, 3);
        QTest::newRow("31 April, then a date typed again")
            << ymd << kStart << "2025-04-3!12025-04-30" << QDate(2025, 4, 30);
        QTest::newRow("month 13 and its day, then a date typed again")
            << ymd << kStart << "2025-1!3-012024-01-02" << QDate(2024, 1, 2);
        QTest::newRow("the field's first day") << ymd << QDate(2026, 12, 1) << "1752-09-14" << QDate(1752, 9, 14);
        QTest::newRow("the field's first month over a day before its first day")
            << ymd << QDate(2026, 3, 10) << "1752-09-20" << QDate(1752, 9, 20);
        QTest::newRow("a month wholly before the field's first day") << ymd << kStart << "1752-0!8-20" << kStart;
        QTest::newRow("letters are no date") << ymd << kStart << "abc" << kStart;
        QTest::newRow("Chinese full stops") << ymd << kStart << "2025。1。20" << QDate(2025, 1, 20);
        QTest::newRow("a stray character inside the month, then Escape")
            << ymd << kStart << "2025-1!=2\x1b" << kStart;
        QTest::newRow("a letter after a day begun") << ymd << kStart << "2025-12-1!x" << kStart;
        QTest::newRow("year alone") << QStringLiteral("yyyy") << QDate(2026, 5, 20) << "2024" << QDate(2024, 5, 20);
        QTest::newRow("year alone over 29 February")
            << QStringLiteral("yyyy") << QDate(2024, 2, 29) << "2023" << QDate(2023, 2, 28);
    }
    void wholeDateTypedOverTheText()
    {
        QFETCH(QString, format);
        QFETCH(QDate, start);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        Host h(start, format);
        clickPart(h.picker, 0);
        QCOMPARE(h.focused(), QStringLiteral("picker"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        h.typeFollowed(keys);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.text(), expected.toString(format));
        QCOMPARE(h.lastChange(start), expected);
        // Enter ends the typing where it stands: nothing changes.
        const qsizetype changes = h.changes.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.changes.size(), changes);
    }

    // A field that shows the year alone, a whole date typed over it: a
    // character that is no part of the month and day after all (a letter, a
    // second separator) ends what passed as them; the year typed stays, and
    // the digits passed begin a year that Escape drops.
    void yearFieldStrayAfterMonth_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("a month begun, then a letter") << "2025-1x";
        QTest::newRow("a month begun, then two separators") << "2025-1--";
        QTest::newRow("a whole month, then two separators") << "2025-12--";
        QTest::newRow("digits alone, then a letter") << "202512x";
    }
    void yearFieldStrayAfterMonth()
    {
        QFETCH(QString, keys);
        const QDate start(2026, 5, 20);
        Host h(start, QStringLiteral("yyyy"));
        clickPart(h.picker, 0);
        for (int i = 0; i < 3; ++i) {
            typeKeys(QApplication::focusWidget(), keys);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(h.text(), QStringLiteral("2025"));
            QCOMPARE(h.picker->date(), QDate(2025, 5, 20));
            QCOMPARE(h.selected(), QStringLiteral("2025"));
        }
        QCOMPARE(h.changes, QList<QDate>{QDate(2025, 5, 20)});
    }

    // A field that shows the year alone, typed over again with the year
    // still selected: what follows a year typed over the whole text passes
    // as the rest of a date only while it reads as a month and a day; a
    // year typed next is a year, shown and taken as it completes.
    void yearFieldTypedOverAgain_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("year");
        QTest::newRow("a year, then another") << "2025" << "2024" << 2024;
        QTest::newRow("a year, then one that begins as a month could") << "2025" << "1999" << 1999;
        QTest::newRow("a whole date, then a year") << "2025-12-31" << "2023" << 2023;
        QTest::newRow("a date of digits alone, then a year") << "20251231" << "2022" << 2022;
    }
    void yearFieldTypedOverAgain()
    {
        QFETCH(QString, first);
        QFETCH(QString, next);
        QFETCH(int, year);
        const QDate start(2026, 5, 20);
        Host h(start, QStringLiteral("yyyy"));
        clickPart(h.picker, 0);
        typeOverAll(first);
        QCOMPARE(h.text(), QStringLiteral("2025"));
        QCOMPARE(h.selected(), QStringLiteral("2025"));
        QStringList seen;
        for (const QChar c : next) {
            typeKeys(QApplication::focusWidget(), QString(c));
            seen << h.text();
        }
        QCOMPARE(h.picker->date(), QDate(year, 5, 20));
        QCOMPARE(seen.last(), QString::number(year));
        QCOMPARE(h.changes, (QList<QDate>{QDate(2025, 5, 20), QDate(year, 5, 20)}));
    }

    // A bare caret in the year (a click on the year, then Home, End or Left)
    // takes a whole date typed as the year selected takes it: a year field
    // its year, a full date the whole date. No key is refused, and the year
    // shows the digits typed until it is complete, then the date's year.
    void wholeDateTypedAtABareCaret_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        const QString y = QStringLiteral("yyyy"), ymd = QStringLiteral("yyyy-MM-dd");
        const QList<std::pair<const char *, int>> keys = {
            {"End", Qt::Key_End}, {"Home", Qt::Key_Home}, {"Left", Qt::Key_Left}};
        for (const auto &[name, key] : keys) {
            QTest::addRow("a year field, %s, dashes", name) << y << key << "2025-12-31" << QDate(2025, 5, 20);
            QTest::addRow("a year field, %s, digits alone", name) << y << key << "20251231" << QDate(2025, 5, 20);
            QTest::addRow("a year field, %s, Chinese separators", name)
                << y << key << "2025年1月5日" << QDate(2025, 5, 20);
        }
        QTest::newRow("a full date, Home") << ymd << int(Qt::Key_Home) << "2025-12-31" << QDate(2025, 12, 31);
        QTest::newRow("a full date, Left from the year") << ymd << int(Qt::Key_Left) << "20251231"
                                                          << QDate(2025, 12, 31);
    }
    void wholeDateTypedAtABareCaret()
    {
        QFETCH(QString, format);
        QFETCH(int, key);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        const QDate start(2026, 5, 20);
        Host h(start, format);
        clickPart(h.picker, 0);
        QWidget *field = QApplication::focusWidget();
        QTest::keyClick(field, Qt::Key(key));
        QVERIFY(!textField(h.picker)->hasSelectedText());
        QCOMPARE(textField(h.picker)->cursorPosition(),
                 key == Qt::Key_Home ? 0 : key == Qt::Key_Left ? 3 : h.text().size());
        const int beeps = ui::testing::beeps();
        QStringList years;
        for (const QChar c : keys) {
            typeKeys(field, QString(c));
            years << h.text().left(4);
        }
        QCOMPARE(ui::testing::beeps(), beeps);
        const QStringList begun = {QStringLiteral("0002"), QStringLiteral("0020"), QStringLiteral("0202")};
        QCOMPARE(years.mid(0, 3), begun);
        QCOMPARE(years.mid(3), QStringList(keys.size() - 3, QStringLiteral("2025")));
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.text(), expected.toString(format));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.text(), expected.toString(format));
    }

    // A field that shows the year alone, a whole date begun over it and the
    // typing ended there (Enter, Cut, the context menu, a shortcut, a
    // toolbar button, which takes no focus, Up):
    // what passed as the month and day ends with it, so that a year typed
    // next is a year, shown and taken as it completes.
    void yearFieldTypedAgainAfterAnEnd_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("end");
        for (const char *keys : {"2025-1", "2025-", "2025-12"}) {
            for (const char *end : {"Enter", "Cut", "menu", "shortcut", "toolbar", "Up"})
                QTest::addRow("%s, %s", keys, end) << QString::fromLatin1(keys) << QString::fromLatin1(end);
        }
    }
    void yearFieldTypedAgainAfterAnEnd()
    {
        QFETCH(QString, keys);
        QFETCH(QString, end);
        const QDate start(2026, 5, 20);
        Host h(start, QStringLiteral("yyyy"));
        auto *go = new QAction(QStringLiteral("go"), &h.window);
        go->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        h.window.addAction(go);
        clickPart(h.picker, 0);
        typeOverAll(keys);
        QCOMPARE(h.text(), QStringLiteral("2025"));
        QWidget *field = QApplication::focusWidget();
        if (end == QLatin1String("Enter")) {
            QTest::keyClick(field, Qt::Key_Return);
        } else if (end == QLatin1String("Cut")) {
            QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        } else if (end == QLatin1String("shortcut")) {
            QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        } else if (end == QLatin1String("toolbar")) {
            auto *bar = new QToolBar(&h.window);
            bar->addAction(go);
            bar->show();
            QWidget *button = bar->widgetForAction(go);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            QCOMPARE(QApplication::focusWidget(), field);
        } else if (end == QLatin1String("Up")) {
            QTest::keyClick(field, Qt::Key_Up);
            QCOMPARE(h.text(), QStringLiteral("2026"));
        } else {
            bool shown = false;
            QTimer::singleShot(0, &h.window, [&] {
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    shown = true;
                    QTest::keyClick(menu, Qt::Key_Escape);
                }
            });
            QLineEdit *e = textField(h.picker);
            const QPoint at = partPoint(h.picker, 0);
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, e->mapToGlobal(at));
            QApplication::sendEvent(e, &menuEvent);
            QVERIFY(shown);
        }
        // The offscreen platform gives the focus back to no widget after a
        // menu: the keys go to the field, as the desktop gives them.
        QWidget *typeTo = QApplication::focusWidget() ? QApplication::focusWidget() : h.picker;
        QStringList seen;
        for (const QChar c : QStringLiteral("2024")) {
            typeKeys(typeTo, QString(c));
            seen << h.text();
        }
        QCOMPARE(seen.last(), QStringLiteral("2024"));
        QCOMPARE(h.picker->date(), QDate(2024, 5, 20));
        QTest::keyClick(typeTo, Qt::Key_Return);
        QCOMPARE(h.text(), QStringLiteral("2024"));
        QCOMPARE(h.picker->date(), QDate(2024, 5, 20));
    }

    // A field that shows the year alone, a whole date typed over it whose
    // month and day make no date: the typing is given up as a whole, the
    // year goes back to the one before it, as a paste of the same text
    // leaves it.
    void yearFieldWholeDateThatIsNone_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("year");
        QTest::newRow("month 13") << "2025-13-01" << 2026;
        QTest::newRow("month 0") << "2025-0-1" << 2026;
        QTest::newRow("30 February") << "2023-02-30" << 2026;
        QTest::newRow("29 February of a common year") << "2023-2-29" << 2026;
        QTest::newRow("31 April, digits alone") << "20250431" << 2026;
        QTest::newRow("29 February of a leap year") << "2024-2-29" << 2024;
    }
    void yearFieldWholeDateThatIsNone()
    {
        QFETCH(QString, keys);
        QFETCH(int, year);
        const QDate start(2026, 5, 20);
        Host h(start, QStringLiteral("yyyy"));
        clickPart(h.picker, 0);
        typeOverAll(keys);
        QCOMPARE(h.text(), QString::number(year));
        QCOMPARE(h.picker->date().year(), year);
        QCOMPARE(h.lastChange(start).year(), year);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(h.picker->date().year(), year);
        // A paste of the same text leaves the year alike.
        Host pasted(start, QStringLiteral("yyyy"));
        QGuiApplication::clipboard()->setText(keys);
        clickPart(pasted.picker, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(pasted.picker->date().year(), year);
    }

    // A click on a part selects it whole; digits typed replace it, and the
    // date follows them as they make dates. A part whose digits make no date
    // yet waits; a digit that would complete a part into no date is refused,
    // with a beep (the keys marked '!').
    void clickedPartTyped_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<QList<QDate>>("changes");

        const QString ymd = QStringLiteral("yyyy-MM-dd");
        using Dates = QList<QDate>;
        QTest::newRow("year") << ymd << kStart << 0 << "2024" << QDate(2024, 12, 15) << Dates{QDate(2024, 12, 15)};
        QTest::newRow("month") << ymd << kStart << 1 << "07" << QDate(2026, 7, 15) << Dates{QDate(2026, 7, 15)};
        QTest::newRow("one-digit month and a separator")
            << ymd << kStart << 1 << "7-" << QDate(2026, 7, 15) << Dates{QDate(2026, 7, 15)};
        QTest::newRow("one-digit month and Tab")
            << ymd << kStart << 1 << "7\t" << QDate(2026, 7, 15) << Dates{QDate(2026, 7, 15)};
        QTest::newRow("day, digit by digit")
            << ymd << kStart << 2 << "31" << QDate(2026, 12, 31) << Dates{QDate(2026, 12, 3), QDate(2026, 12, 31)};
        QTest::newRow("a month that could go on is taken at once")
            << ymd << kStart << 1 << "1" << QDate(2026, 1, 15) << Dates{QDate(2026, 1, 15)};
        QTest::newRow("year, then the month")
            << ymd << kStart << 0 << "202407" << QDate(2024, 7, 15) << Dates{QDate(2024, 12, 15), QDate(2024, 7, 15)};
        QTest::newRow("a separator moves on")
            << ymd << kStart << 0 << "-7-4" << QDate(2026, 7, 4) << Dates{QDate(2026, 7, 15), QDate(2026, 7, 4)};
        QTest::newRow("month 02 over the day 31: the kept day gives way at once, then the day")
            << ymd << QDate(2025, 3, 31) << 1 << "0228" << QDate(2025, 2, 28)
            << Dates{QDate(2025, 2, 28), QDate(2025, 2, 2), QDate(2025, 2, 28)};
        QTest::newRow("month 02 over the day 31, then Enter")
            << ymd << QDate(2025, 3, 31) << 1 << "02\r" << QDate(2025, 2, 28) << Dates{QDate(2025, 2, 28)};
        QTest::newRow("a day 31 typed over February's gives the typing up")
            << ymd << QDate(2025, 2, 15) << 2 << "3!1" << QDate(2025, 2, 15)
            << Dates{QDate(2025, 2, 3), QDate(2025, 2, 15)};
        QTest::newRow("a day 31 typed over April's gives the typing up")
            << ymd << QDate(2025, 4, 15) << 2 << "3!1" << QDate(2025, 4, 15)
            << Dates{QDate(2025, 4, 3), QDate(2025, 4, 15)};
        QTest::newRow("a day 31 over April's, then 30 typed again")
            << ymd << QDate(2025, 4, 15) << 2 << "3!130" << QDate(2025, 4, 30)
            << Dates{QDate(2025, 4, 3), QDate(2025, 4, 15), QDate(2025, 4, 3), QDate(2025, 4, 30)};
        QTest::newRow("month 1, 3, then 2: the month 13 gives up, the 2 begins the month again")
            << ymd << kStart << 1 << "1!32" << QDate(2026, 2, 15)
            << Dates{QDate(2026, 1, 15), kStart, QDate(2026, 2, 15)};
        QTest::newRow("month 13, then 12: December")
            << ymd << QDate(2026, 5, 15) << 1 << "1!312" << kStart
            << Dates{QDate(2026, 1, 15), QDate(2026, 5, 15), QDate(2026, 1, 15), kStart};
        QTest::newRow("a year before the field's range") << ymd << kStart << 0 << "175!1" << kStart << Dates{};
        QTest::newRow("1752 over a March date: the field's first day")
            << ymd << QDate(2026, 3, 10) << 0 << "1752" << QDate(1752, 9, 14) << Dates{QDate(1752, 9, 14)};
        QTest::newRow("Escape drops a year half typed") << ymd << kStart << 0 << "20\x1b" << kStart << Dates{};

        QTest::newRow("year alone") << QStringLiteral("yyyy") << QDate(2026, 5, 20) << 0 << "2023"
                                    << QDate(2023, 5, 20) << Dates{QDate(2023, 5, 20)};
    }
    void clickedPartTyped()
    {
        QFETCH(QString, format);
        QFETCH(QDate, start);
        QFETCH(int, part);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        QFETCH(QList<QDate>, changes);
        Host h(start, format);
        clickPart(h.picker, part);
        const auto [at, length] = parts(h.picker).at(part);
        QCOMPARE(h.selected(), h.text().mid(at, length));
        h.typeFollowed(keys);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.text(), expected.toString(format));
        QCOMPARE(h.changes, changes);
    }

    // A month begun that makes no date, then Shift+Tab back to the year: the
    // month shows its date again, and the year typed then is taken.
    void backFromAMonthBegun()
    {
        Host h(kStart);
        clickPart(h.picker, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
        QCOMPARE(h.text(), QStringLiteral("2026-00-15"));
        h.tab(false);
        QCOMPARE(h.text(), QStringLiteral("2026-12-15"));
        QCOMPARE(h.selected(), QStringLiteral("2026"));
        h.typeFollowed(QStringLiteral("2024"));
        QCOMPARE(h.picker->date(), QDate(2024, 12, 15));
        QCOMPARE(h.changes, QList<QDate>{QDate(2024, 12, 15)});
    }

    // A part typed over again whose digits make no date, left by Tab or a
    // separator, gives the whole typing up: the date before it, not the one
    // its first year made. Left by Shift+Tab, it shows that part of the date
    // the field holds, and a part typed next changes only itself.
    void partBegunAgainAndLeft_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("keys"); // '<' stands for Shift+Tab
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<QList<QDate>>("changes");
        using Dates = QList<QDate>;
        const QDate year2025(2025, 12, 15);
        QTest::newRow("a year typed again, then Tab") << 0 << "2025<1\t" << kStart << Dates{year2025, kStart};
        QTest::newRow("a year typed again, then a separator")
            << 0 << "2025<20-" << kStart << Dates{year2025, kStart};
        QTest::newRow("a year erased to three digits, then Tab")
            << 0 << "2025\b\t" << kStart << Dates{year2025, kStart};
        QTest::newRow("a month typed again, Shift+Tab, then the year")
            << 1 << "1-<0<2025" << QDate(2025, 1, 15) << Dates{QDate(2026, 1, 15), QDate(2025, 1, 15)};
    }
    void partBegunAgainAndLeft()
    {
        QFETCH(int, part);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        QFETCH(QList<QDate>, changes);
        Host h(kStart);
        clickPart(h.picker, part);
        for (const QChar c : keys) {
            if (c == u'<')
                h.tab(false);
            else
                typeKeys(QApplication::focusWidget(), QString(c));
            QCOMPARE(h.focused(), QStringLiteral("picker"));
        }
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(h.changes, changes);
    }

    // A drag over the whole text selects it as Ctrl+A does.
    void dragOverTheWholeTextThenADate()
    {
        Host h(kStart);
        QLineEdit *e = textField(h.picker);
        const int y = e->height() / 2;
        const QPoint end(e->width() - 2, y);
        QTest::mousePress(e, Qt::LeftButton, {}, QPoint(1, y));
        QTest::mouseMove(e, end);
        QTest::mouseRelease(e, Qt::LeftButton, {}, end);
        QCOMPARE(h.selected(), QStringLiteral("2026-12-15"));
        h.typeFollowed(QStringLiteral("2025-12-31"));
        QCOMPARE(h.picker->date(), QDate(2025, 12, 31));
        QCOMPARE(h.lastChange(kStart), QDate(2025, 12, 31));
    }

    // A toolbar button takes no focus: its click ends the typing all the same
    // and works on the date the typing made, the one the window answered; the
    // click itself changes no date. A part half typed that made no date shows
    // its date again. The part typed stays selected.
    void toolbarClickTakesTheTyping_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<QString>("selected");
        QTest::newRow("a whole date with a one-digit day") << -1 << "2025-12-1" << QDate(2025, 12, 1) << "01";
        QTest::newRow("a whole year and a month begun") << -1 << "20250" << QDate(2025, 12, 15) << "12";
        QTest::newRow("a one-digit day") << 2 << "3" << QDate(2026, 12, 3) << "03";
        QTest::newRow("a one-digit month") << 1 << "1" << QDate(2026, 1, 15) << "01";
        QTest::newRow("two digits of the year") << 0 << "20" << kStart << "2026";
    }
    void toolbarClickTakesTheTyping()
    {
        QFETCH(int, part);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        QFETCH(QString, selected);
        Host h(kStart);
        auto *bar = new QToolBar(&h.window);
        QAction *go = bar->addAction(QStringLiteral("go"));
        bar->show();
        QList<QPair<QDate, QString>> seen;
        connect(go, &QAction::triggered, &h.window, [&] { seen.append({h.picker->date(), h.text()}); });
        if (part < 0) {
            clickPart(h.picker, 0);
            typeOverAll(keys);
        } else {
            clickPart(h.picker, part);
            typeKeys(QApplication::focusWidget(), keys);
        }
        QCOMPARE(h.picker->date(), expected);
        const qsizetype changes = h.changes.size();
        QWidget *button = bar->widgetForAction(go);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(h.focused(), QStringLiteral("picker"));
        const QString shown = expected.toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(seen, (QList<QPair<QDate, QString>>{{expected, shown}}));
        QCOMPARE(h.changes.size(), changes);
        QCOMPARE(h.selected(), selected);
        // The next digit starts a new typing over the date shown.
        clickPart(h.picker, 2);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("09"));
        QCOMPARE(h.picker->date(), QDate(expected.year(), expected.month(), 9));
    }

    // A window's shortcut acts without the key reaching the field: the
    // typing is taken before it, for a Ctrl+key and a function key alike,
    // and ended, so that the next digit begins the part again (1, the
    // shortcut, then 5 is the 5th, not the 15th).
    void shortcutTakesTheTyping_data()
    {
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("F5") << QKeySequence(Qt::Key_F5);
        QTest::newRow("Alt+Q") << QKeySequence(Qt::ALT | Qt::Key_Q);
    }
    void shortcutTakesTheTyping()
    {
        QFETCH(QKeySequence, shortcut);
        Host h(kStart);
        auto *go = new QAction(QStringLiteral("go"), &h.window);
        go->setShortcut(shortcut);
        h.window.addAction(go);
        QList<QDate> seen;
        connect(go, &QAction::triggered, &h.window, [&] { seen.append(h.picker->date()); });
        clickPart(h.picker, 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        const QKeyCombination combination = shortcut[0];
        QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
        QCOMPARE(seen, QList<QDate>{QDate(2026, 12, 1)});
        QCOMPARE(h.text(), QStringLiteral("2026-12-01"));
        QCOMPARE(h.selected(), QStringLiteral("01"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        QCOMPARE(h.picker->date(), QDate(2026, 12, 5));
        QCOMPARE(h.text(), QStringLiteral("2026-12-05"));
    }

    // Every end of a typing ends it, and what passes as the rest of a date
    // with it: the key typed next begins anew. After a key refused only the
    // rest of the refused date passes (its separator, then digits for its
    // parts still to come), and none of it is ever typed.
    void endsOfATyping_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<QString>("focus");
        const QString ymd = QStringLiteral("yyyy-MM-dd");
        const QString y = QStringLiteral("yyyy");
        const QDate may20(2026, 5, 20);
        QTest::newRow("a paste") << ymd << kStart << "[Click 2]2[Paste 2025-01-31]5" << QDate(2025, 1, 5) << "picker";
        QTest::newRow("the wheel") << ymd << kStart << "[Click 2]1[Wheel]5" << QDate(2026, 12, 5) << "picker";
        QTest::newRow("Tab from the last part gives a day 0 up")
            << ymd << kStart << "[All]2024-8-0[Tab]" << kStart << "after";
        QTest::newRow("Tab after a refused month") << ymd << kStart << "[Click 1]13[Tab]05" << QDate(2026, 12, 5)
                                                   << "picker";
        QTest::newRow("Tab after a refused month, then a separator and a day")
            << ymd << kStart << "[All]2025-13[Tab]-05" << QDate(2026, 12, 5) << "picker";
        QTest::newRow("the rest of a refused date, then a letter")
            << ymd << kStart << "[All]2025-13-0x" << kStart << "picker";
        QTest::newRow("a refused month, then the date meant")
            << ymd << kStart << "[All]2025-132025-12-01" << QDate(2025, 12, 1) << "picker";
        QTest::newRow("a refused month, then the month meant")
            << ymd << QDate(2026, 5, 15) << "[Click 1]1312" << kStart << "picker";
        QTest::newRow("a refused month and its day in one go")
            << ymd << QDate(2026, 5, 15) << "[All]2025-13-01" << QDate(2026, 5, 15) << "picker";
        QTest::newRow("a year field: Backspace with nothing typed")
            << y << may20 << "[All]2025-1[Bs]2024" << QDate(2024, 5, 20) << "picker";
        QTest::newRow("a year field: Shift+Delete") << y << may20 << "[All]2025-1[ShiftDel]2024"
                                                    << QDate(2024, 5, 20) << "picker";
        QTest::newRow("a year field: the window deactivated and activated")
            << y << may20 << "[All]2025-1[Deactivate]2024" << QDate(2024, 5, 20) << "picker";
    }
    void endsOfATyping()
    {
        QFETCH(QString, format);
        QFETCH(QDate, start);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        QFETCH(QString, focus);
        Host h(start, format);
        clickPart(h.picker, 0);
        h.feed(keys);
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.text(), expected.toString(format));
        QCOMPARE(h.focused(), focus);
    }

    // A single digit is taken as its part when the focus leaves.
    void leavingTakesAOneDigitPart()
    {
        Host h(kStart);
        clickPart(h.picker, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
        QTest::mouseClick(h.after, Qt::LeftButton);
        QCOMPARE(h.focused(), QStringLiteral("after"));
        QCOMPARE(h.picker->date(), QDate(2026, 7, 15));
        QCOMPARE(h.text(), QStringLiteral("2026-07-15"));
        QCOMPARE(h.changes, QList<QDate>{QDate(2026, 7, 15)});
    }

    // Tab comes onto the first part, goes from part to part and leaves after
    // the last; Shift+Tab goes back the same way. A Tab right after a part
    // moved on by itself is not counted twice.
    void tabGoesFromPartToPart()
    {
        Host h(kStart);
        QTest::mouseClick(h.before, Qt::LeftButton);
        h.tab();
        QCOMPARE(h.focused(), QStringLiteral("picker"));
        QCOMPARE(h.selected(), QStringLiteral("2026"));
        h.tab();
        QCOMPARE(h.selected(), QStringLiteral("12"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("07"));
        QCOMPARE(h.picker->date(), QDate(2026, 7, 15));
        QCOMPARE(h.selected(), QStringLiteral("15"));
        h.tab();
        QCOMPARE(h.focused(), QStringLiteral("picker"));
        QCOMPARE(h.selected(), QStringLiteral("15"));
        h.tab();
        QCOMPARE(h.focused(), QStringLiteral("after"));
        h.tab(false);
        QCOMPARE(h.focused(), QStringLiteral("picker"));
        QCOMPARE(h.selected(), QStringLiteral("15"));
        h.tab(false);
        QCOMPARE(h.selected(), QStringLiteral("07"));
        h.tab(false);
        QCOMPARE(h.selected(), QStringLiteral("2026"));
        h.tab(false);
        QCOMPARE(h.focused(), QStringLiteral("before"));
        QCOMPARE(h.changes, QList<QDate>{QDate(2026, 7, 15)});
    }

    // A date pasted over the whole text is that date; a text that is no date
    // changes nothing. A number pasted over a selected part goes into it.
    void pastedDate_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("shiftInsert");
        QTest::addColumn<int>("part");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QDate>("expected");

        QTest::newRow("dashes, Ctrl+V") << "2025-12-31" << false << 0 << true << QDate(2025, 12, 31);
        QTest::newRow("slashes, Shift+Insert") << "2025/12/31" << true << 0 << true << QDate(2025, 12, 31);
        QTest::newRow("dots with blanks around") << " 2025.12.31\n" << false << 0 << true << QDate(2025, 12, 31);
        QTest::newRow("digits alone") << "20251231" << false << 0 << true << QDate(2025, 12, 31);
        QTest::newRow("a whole date over the day alone") << "2025-12-31" << false << 2 << false
                                                         << QDate(2025, 12, 31);
        QTest::newRow("a month over the month") << "7" << false << 1 << false << QDate(2026, 7, 15);
        QTest::newRow("letters") << "abc" << false << 0 << true << kStart;
        QTest::newRow("30 February") << "2025-02-30" << false << 0 << true << kStart;
        QTest::newRow("month 13") << "2025-13-01" << false << 0 << true << kStart;
        QTest::newRow("year and month alone") << "2025-12" << false << 0 << true << kStart;
    }
    void pastedDate()
    {
        QFETCH(QString, clip);
        QFETCH(bool, shiftInsert);
        QFETCH(int, part);
        QFETCH(bool, all);
        QFETCH(QDate, expected);
        Host h(kStart);
        QGuiApplication::clipboard()->setText(clip);
        clickPart(h.picker, part);
        QWidget *w = QApplication::focusWidget();
        if (all)
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        if (shiftInsert)
            QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
        else
            QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(h.changes, expected == kStart ? QList<QDate>{} : QList<QDate>{expected});
    }

    // The context menu's 粘贴 reads the clipboard as a date too.
    void contextMenuPastes()
    {
        Host h(kStart);
        QGuiApplication::clipboard()->setText(QStringLiteral("2025-12-31"));
        clickPart(h.picker, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        bool pasted = false;
        QTimer::singleShot(0, &h.window, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
            if (!paste) {
                menu->close();
                return;
            }
            pasted = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        });
        QLineEdit *e = textField(h.picker);
        const QPoint at = partPoint(h.picker, 1);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, e->mapToGlobal(at));
        QApplication::sendEvent(e, &menuEvent);
        QVERIFY(pasted);
        QCOMPARE(h.picker->date(), QDate(2025, 12, 31));
        QCOMPARE(h.text(), QStringLiteral("2025-12-31"));
    }

    // A Chinese input method in its Chinese punctuation commits 。 for the
    // period key: it separates the parts as the period does, so 2025.1.20
    // typed with it is 20 January, never the 1 and 2 joined into November's
    // neighbour.
    void inputMethodFullStopSeparates()
    {
        Host h(kStart);
        clickPart(h.picker, 0);
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        for (const QString &part : {QStringLiteral("2025"), QStringLiteral("1"), QStringLiteral("20")}) {
            if (part != QLatin1String("2025")) {
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("。"));
                QApplication::sendEvent(w, &commit);
            }
            QTest::keyClicks(w, part);
        }
        QCOMPARE(h.picker->date(), QDate(2025, 1, 20));
        QCOMPARE(h.text(), QStringLiteral("2025-01-20"));
    }

    // What an input method commits is typed.
    void inputMethodCommitIsTyped()
    {
        Host h(kStart);
        clickPart(h.picker, 0);
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("２０２５－１２－３１"));
        QApplication::sendEvent(w, &commit);
        QCOMPARE(h.picker->date(), QDate(2025, 12, 31));
        QCOMPARE(h.text(), QStringLiteral("2025-12-31"));
    }

    // The arrow keys, Page Up and Down and the wheel step the clicked part
    // as the date edit does by itself.
    void stepsAsTheDateEditDoes_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("key"); // 0: the wheel turned up
        QTest::newRow("Up on the year") << 0 << int(Qt::Key_Up);
        QTest::newRow("Down on the month") << 1 << int(Qt::Key_Down);
        QTest::newRow("Up on the day") << 2 << int(Qt::Key_Up);
        QTest::newRow("Page Up on the year") << 0 << int(Qt::Key_PageUp);
        QTest::newRow("Page Down on the month") << 1 << int(Qt::Key_PageDown);
        QTest::newRow("Page Down on the day") << 2 << int(Qt::Key_PageDown);
        QTest::newRow("wheel on the day") << 2 << 0;
    }
    void stepsAsTheDateEditDoes()
    {
        QFETCH(int, part);
        QFETCH(int, key);
        QDate stepped[2];
        for (const bool plain : {true, false}) {
            Host h(kStart, QStringLiteral("yyyy-MM-dd"), plain);
            clickPart(h.picker, part);
            if (key) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            } else {
                const QPoint at = h.picker->rect().center();
                QWheelEvent wheel(at, h.picker->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(h.picker, &wheel);
            }
            stepped[plain ? 0 : 1] = h.picker->date();
            QCOMPARE(h.text(), h.picker->date().toString(QStringLiteral("yyyy-MM-dd")));
        }
        QVERIFY(stepped[0] != kStart);
        QCOMPARE(stepped[1], stepped[0]);
    }

    // The line edit's keys that delete a word or the line would leave a text
    // that is no date (2026-12-) beside the date the window works on: they
    // delete nothing, whatever part is selected and whether a part is being
    // typed or not.
    void deletingKeysLeaveTheDate_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QKeySequence::StandardKey>("key");
        const QList<std::pair<const char *, QKeySequence::StandardKey>> keys = {
            {"the end of a word", QKeySequence::DeleteEndOfWord},
            {"the start of a word", QKeySequence::DeleteStartOfWord},
            {"the end of the line", QKeySequence::DeleteEndOfLine},
            {"the whole line", QKeySequence::DeleteCompleteLine},
        };
        for (const auto &[name, key] : keys) {
            if (QKeySequence::keyBindings(key).isEmpty())
                continue;
            for (int part = 0; part < 3; ++part) {
                QTest::addRow("%s, part %d", name, part) << part << QString() << key;
                QTest::addRow("%s, part %d begun", name, part) << part << QStringLiteral("0") << key;
            }
        }
    }
    void deletingKeysLeaveTheDate()
    {
        QFETCH(int, part);
        QFETCH(QString, typed);
        QFETCH(QKeySequence::StandardKey, key);
        Host h(kStart);
        clickPart(h.picker, part);
        typeKeys(QApplication::focusWidget(), typed);
        const QKeyCombination combination = QKeySequence::keyBindings(key).first()[0];
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
            QCOMPARE(h.text(), h.picker->date().toString(QStringLiteral("yyyy-MM-dd")));
        }
        QCOMPARE(h.picker->date(), kStart);
        QVERIFY(h.changes.isEmpty());
    }

    // A key with a modifier held that the line edit would take as text (a
    // digit with Alt, Meta or AltGr; Backspace or Delete with Meta, AltGr or
    // Ctrl and another modifier) changes nothing: the field shows the date
    // it holds, a click into another field keeps that date, and the digits
    // typed next go into the part the user selected.
    void keysWithAModifierHeldChangeNothing_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("part");
        QTest::addColumn<QList<int>>("keys"); // key and modifiers, in pairs
        QTest::addColumn<QString>("then");    // typed plainly after them
        QTest::addColumn<QDate>("expected");
        const QDate april15(2025, 4, 15);
        const int alt = Qt::AltModifier;
        QTest::newRow("Alt+3 Alt+1 over April's day")
            << april15 << 2 << QList<int>{Qt::Key_3, alt, Qt::Key_1, alt} << "28" << QDate(2025, 4, 28);
        QTest::newRow("Alt+1 Alt+3 over the month")
            << april15 << 1 << QList<int>{Qt::Key_1, alt, Qt::Key_3, alt} << "12" << QDate(2025, 12, 15);
        QTest::newRow("Ctrl+Alt+0 over the day") << kStart << 2
                                                << QList<int>{Qt::Key_0, int(Qt::ControlModifier | Qt::AltModifier)}
                                                << "09" << QDate(2026, 12, 9);
        QTest::newRow("Meta+5 over the year") << kStart << 0 << QList<int>{Qt::Key_5, int(Qt::MetaModifier)} << "2024"
                                              << QDate(2024, 12, 15);
        QTest::newRow("AltGr+7 over the day") << kStart << 2 << QList<int>{Qt::Key_7, int(Qt::GroupSwitchModifier)}
                                              << "" << kStart;
        QTest::newRow("Meta+Backspace over the day")
            << kStart << 2 << QList<int>{Qt::Key_Backspace, int(Qt::MetaModifier)} << "" << kStart;
        QTest::newRow("Ctrl+Shift+Backspace over the day")
            << kStart << 2 << QList<int>{Qt::Key_Backspace, int(Qt::ControlModifier | Qt::ShiftModifier)} << "03"
            << QDate(2026, 12, 3);
        QTest::newRow("Ctrl+Alt+Backspace over the month")
            << kStart << 1 << QList<int>{Qt::Key_Backspace, int(Qt::ControlModifier | Qt::AltModifier)} << ""
            << kStart;
        QTest::newRow("AltGr+Delete over the day")
            << kStart << 2 << QList<int>{Qt::Key_Delete, int(Qt::GroupSwitchModifier)} << "" << kStart;
    }
    void keysWithAModifierHeldChangeNothing()
    {
        QFETCH(QDate, start);
        QFETCH(int, part);
        QFETCH(QList<int>, keys);
        QFETCH(QString, then);
        QFETCH(QDate, expected);
        for (const bool typing : {false, true}) {
            Host h(start);
            clickPart(h.picker, part);
            if (typing) // a part begun: the key ends its typing
                typeKeys(QApplication::focusWidget(), QStringLiteral("0"));
            const QDate held = h.picker->date();
            for (qsizetype i = 0; i < keys.size(); i += 2) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys[i]), Qt::KeyboardModifiers(keys[i + 1]));
                QCOMPARE(h.text(), held.toString(QStringLiteral("yyyy-MM-dd")));
                QCOMPARE(h.picker->date(), held);
            }
            QTest::mouseClick(h.after, Qt::LeftButton);
            QCOMPARE(h.focused(), QStringLiteral("after"));
            QCOMPARE(h.picker->date(), held);
            QCOMPARE(h.text(), held.toString(QStringLiteral("yyyy-MM-dd")));
            if (typing)
                continue;
            QVERIFY(h.changes.isEmpty());
            clickPart(h.picker, part);
            typeKeys(QApplication::focusWidget(), then);
            QCOMPARE(h.picker->date(), expected);
        }
    }

    // A digit typed after a step goes into the stepped part.
    void typingAfterAStep()
    {
        Host h(kStart);
        clickPart(h.picker, 2);
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w, Qt::Key_Up);
        QCOMPARE(h.picker->date(), QDate(2026, 12, 16));
        QTest::keyClicks(w, QStringLiteral("09"));
        QCOMPARE(h.picker->date(), QDate(2026, 12, 9));
    }

    // The calendar popup sets the date: the keys that move its highlighted
    // day (the arrows, into another month too, Home and End) choose that
    // day, the field follows it at once, and Enter closes the calendar on
    // it. They move from the day highlighted, also after pages turned by
    // Page Up and Down.
    void calendarPopupSetsTheDate_data()
    {
        QTest::addColumn<QDate>("minimum"); // none: the date edit's own
        // key sequences, such as Right or Ctrl+End, or "button" for a click
        // on the previous month's button
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("Right") << QDate() << "Right" << QDate(2026, 12, 16);
        QTest::newRow("Up three times, into November") << QDate() << "Up,Up,Up" << QDate(2026, 11, 24);
        QTest::newRow("Right over the month's end") << QDate() << "End,Right" << QDate(2027, 1, 1);
        QTest::newRow("Home") << QDate() << "Home" << QDate(2026, 12, 1);
        QTest::newRow("End") << QDate() << "End" << QDate(2026, 12, 31);
        QTest::newRow("Ctrl+Home") << QDate() << "Ctrl+Home" << QDate(2026, 12, 1);
        QTest::newRow("Page Down, then Right") << QDate() << "PgDown,Right" << QDate(2027, 1, 16);
        QTest::newRow("Page Up twice, then End") << QDate() << "PgUp,PgUp,End" << QDate(2026, 10, 31);
        QTest::newRow("Page Up to the first day of the range, then Right")
            << QDate(2026, 11, 20) << "PgUp,Right" << QDate(2026, 11, 21);
        QTest::newRow("Page Up past the first month of the range, then Right")
            << QDate(2026, 11, 20) << "PgUp,PgUp,Right" << QDate(2026, 11, 21);
        QTest::newRow("the previous month's button to the first day of the range, then Right")
            << QDate(2026, 11, 20) << "button,Right" << QDate(2026, 11, 21);
    }
    void calendarPopupSetsTheDate()
    {
        QFETCH(QDate, minimum);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        Host h(kStart);
        if (minimum.isValid())
            h.picker->setMinimumDate(minimum);
        QCalendarWidget *calendar = openCalendar(h.picker);
        QVERIFY(calendar);
        QVERIFY(calendar->isAncestorOf(QApplication::focusWidget()));
        for (const QString &k : keys.split(u',')) {
            if (k == QLatin1String("button")) {
                auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
                QVERIFY(previous && previous->isEnabled());
                QTest::mouseClick(previous, Qt::LeftButton);
                continue;
            }
            pressKeys({k});
        }
        QCOMPARE(calendar->selectedDate(), expected);
        QCOMPARE(h.picker->date(), expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // Digits typed into the open calendar pick a day of the month it shows,
    // as the field's day part takes one; a day the month lacks is refused,
    // with a beep, and the field's date before the typing comes back. Enter takes the day
    // highlighted. The month shown counts, not the one of the date held. A
    // day typed ends with the page turned and with the calendar closed: the
    // next digit begins a day of its own.
    void calendarDigitsPickADayOfTheMonthShown_data()
    {
        QTest::addColumn<QString>("keys"); // as Host::typeIntoCalendar reads them
        QTest::addColumn<QDate>("expected");
        QTest::newRow("15") << "15" << QDate(2025, 4, 15);
        QTest::newRow("7, which no digit extends") << "7" << QDate(2025, 4, 7);
        QTest::newRow("2 and 8") << "28" << QDate(2025, 4, 28);
        QTest::newRow("31 April is refused") << "3!1" << QDate(2025, 4, 15);
        QTest::newRow("31 April refused, then 30") << "3!130" << QDate(2025, 4, 30);
        QTest::newRow("one digit, an arrow, then another: a day begun anew") << "1v5" << QDate(2025, 4, 5);
        QTest::newRow("letters do nothing") << "ab" << QDate(2025, 4, 15);
        QTest::newRow("a letter between two digits gives the day typed up") << "1!x5" << QDate(2025, 4, 5);
        QTest::newRow("a separator ends the day typed") << "1-5" << QDate(2025, 4, 5);
        QTest::newRow("the next month shown, then 31") << ">31" << QDate(2025, 5, 31);
        QTest::newRow("one digit, the next month, another: a day begun anew") << "1>5" << QDate(2025, 5, 5);
        QTest::newRow("one digit, the calendar closed and opened again, another: a day begun anew")
            << "1^5" << QDate(2025, 4, 5);
        QTest::newRow("a day 0 refused at its separator, then 5") << "0!-5" << QDate(2025, 4, 5);
    }
    void calendarDigitsPickADayOfTheMonthShown()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        const QDate start(2025, 4, 15);
        Host h(start);
        QCalendarWidget *calendar = openCalendar(h.picker);
        QVERIFY(calendar);
        h.typeIntoCalendar(calendar, keys);
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // A day typed into the calendar and given back (a key refused, with a
    // beep, or its digit taken back by Backspace or Delete) gives the field
    // the date it held before that typing, as the field's day part does,
    // and the window hears of it: never the day a page turned (Page Up or
    // Down, the month's button, the year typed) only highlighted. The
    // calendar keeps its page and that day highlighted. Escape then keeps
    // the field's date; Enter takes the day highlighted.
    void calendarDayGivenBackIsTheFieldsDateBefore_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("keys"); // as Host::keysIntoCalendar reads them
        QTest::addColumn<QDate>("field");
        QTest::addColumn<QDate>("highlighted");
        QTest::addColumn<QList<QDate>>("changes");
        using Dates = QList<QDate>;
        const QDate mar15(2025, 3, 15), apr15(2025, 4, 15), apr3(2025, 4, 3);
        QTest::newRow("Page Down, 3, then 1: 31 April refused") << mar15 << "P3!1" << mar15 << apr15
                                                                 << Dates{apr3, mar15};
        QTest::newRow("Page Up, 3, then 0: 30 February refused")
            << mar15 << "U3!0" << mar15 << QDate(2025, 2, 15) << Dates{QDate(2025, 2, 3), mar15};
        QTest::newRow("Page Down twice, a day 0 refused at its separator")
            << mar15 << "PP0!-" << mar15 << QDate(2025, 5, 15) << Dates{};
        QTest::newRow("Page Down, a letter inside the day")
            << mar15 << "P1!x" << mar15 << apr15 << Dates{QDate(2025, 4, 1), mar15};
        QTest::newRow("the next month's button, 3, then 1 refused") << mar15 << ">3!1" << mar15 << apr15
                                                                     << Dates{apr3, mar15};
        QTest::newRow("the year 2024 typed, 3, then 1 refused")
            << apr15 << "Y20243!1" << apr15 << QDate(2024, 4, 15) << Dates{QDate(2024, 4, 3), apr15};
        QTest::newRow("a day chosen, Page Down, 3, then 1 refused: the day chosen comes back")
            << mar15 << "7P3!1" << QDate(2025, 3, 7) << QDate(2025, 4, 7)
            << Dates{QDate(2025, 3, 7), apr3, QDate(2025, 3, 7)};
        QTest::newRow("Page Down, 3, Backspace") << mar15 << "P3\b" << mar15 << apr15 << Dates{apr3, mar15};
        QTest::newRow("Page Down, 3, Delete") << mar15 << "P3\x7f" << mar15 << apr15 << Dates{apr3, mar15};
        QTest::newRow("Page Down, 3, Backspace, 9")
            << mar15 << "P3\b9" << QDate(2025, 4, 9) << QDate(2025, 4, 9) << Dates{apr3, mar15, QDate(2025, 4, 9)};
        QTest::newRow("Page Down, 31 refused, then 30")
            << mar15 << "P3!130" << QDate(2025, 4, 30) << QDate(2025, 4, 30)
            << Dates{apr3, mar15, apr3, QDate(2025, 4, 30)};
        QTest::newRow("Page Down, a whole day, then Backspace, which takes nothing back")
            << mar15 << "P7\b" << QDate(2025, 4, 7) << QDate(2025, 4, 7) << Dates{QDate(2025, 4, 7)};
        QTest::newRow("no page turned, 31 April refused") << apr15 << "3!1" << apr15 << apr15 << Dates{apr3, apr15};
    }
    void calendarDayGivenBackIsTheFieldsDateBefore()
    {
        QFETCH(QDate, start);
        QFETCH(QString, keys);
        QFETCH(QDate, field);
        QFETCH(QDate, highlighted);
        QFETCH(QList<QDate>, changes);
        for (const bool enter : {false, true}) {
            Host h(start);
            QCalendarWidget *calendar = openCalendar(h.picker);
            QVERIFY(calendar);
            h.keysIntoCalendar(calendar, keys);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(calendar->isVisible());
            QCOMPARE(h.picker->date(), field);
            QCOMPARE(h.text(), field.toString(QStringLiteral("yyyy-MM-dd")));
            QCOMPARE(h.changes, changes);
            QCOMPARE(calendar->selectedDate(), highlighted);
            QCOMPARE(calendar->yearShown(), highlighted.year());
            QCOMPARE(calendar->monthShown(), highlighted.month());

            QTest::keyClick(QApplication::focusWidget(), enter ? Qt::Key_Return : Qt::Key_Escape);
            QVERIFY(!calendar->isVisible());
            const QDate taken = enter ? highlighted : field;
            QCOMPARE(h.picker->date(), taken);
            QCOMPARE(h.text(), taken.toString(QStringLiteral("yyyy-MM-dd")));
            QCOMPARE(h.changes.value(h.changes.size() - 1, start), taken);
        }
    }

    // The year typed into the calendar's navigation bar (a click on the
    // year, Ctrl+A, the year): once its field is left, the keys are the
    // days' again. Enter, Tab, Shift+Tab and a click elsewhere in the
    // calendar take the year typed; Escape keeps the year shown. The page
    // shown highlights the day of the month highlighted before (the field
    // keeps its date until a day is chosen), digits pick a day of the page,
    // the arrows move from the day highlighted, and Enter takes it.
    void calendarKeysAreTheDaysAfterTheYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("keys"); // as Host::typeIntoCalendar reads them
        QTest::addColumn<QDate>("expected");
        QTest::newRow("Enter, then 9") << "2024" << "Enter" << "9" << QDate(2024, 4, 9);
        QTest::newRow("the keypad's Enter, then 9") << "2024" << "KeypadEnter" << "9" << QDate(2024, 4, 9);
        QTest::newRow("the keypad's Enter, then Enter") << "2024" << "KeypadEnter" << "" << QDate(2024, 4, 15);
        QTest::newRow("Enter, then Enter") << "2024" << "Enter" << "" << QDate(2024, 4, 15);
        QTest::newRow("Enter, then the Right arrow") << "2024" << "Enter" << "R" << QDate(2024, 4, 16);
        QTest::newRow("Enter, then the Down arrow, then 2") << "2024" << "Enter" << "v2" << QDate(2024, 4, 2);
        QTest::newRow("Enter, then 2 and 8") << "2024" << "Enter" << "28" << QDate(2024, 4, 28);
        QTest::newRow("Enter, then 31, which April lacks") << "2024" << "Enter" << "3!1" << QDate(2024, 4, 15);
        QTest::newRow("the year shown typed again, Enter, then 9") << "2025" << "Enter" << "9" << QDate(2025, 4, 9);
        QTest::newRow("a later year, Enter, then 9") << "2031" << "Enter" << "9" << QDate(2031, 4, 9);
        QTest::newRow("Tab, then 9") << "2024" << "Tab" << "9" << QDate(2024, 4, 9);
        QTest::newRow("Shift+Tab, then 9") << "2024" << "BackTab" << "9" << QDate(2024, 4, 9);
        QTest::newRow("Escape keeps the year shown, then 9") << "2024" << "Escape" << "9" << QDate(2025, 4, 9);
        QTest::newRow("Escape, then the Right arrow") << "2024" << "Escape" << "R" << QDate(2025, 4, 16);
        QTest::newRow("a click on a day, then 9") << "2024" << "ClickDay" << "9" << QDate(2024, 4, 9);
        QTest::newRow("a click on the navigation bar, then 9") << "2024" << "ClickBar" << "9" << QDate(2024, 4, 9);
        QTest::newRow("a click on the navigation bar, then the Right arrow")
            << "2024" << "ClickBar" << "R" << QDate(2024, 4, 16);
    }
    void calendarKeysAreTheDaysAfterTheYear()
    {
        QFETCH(QString, year);
        QFETCH(QString, leave);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        const QDate start(2025, 4, 15);
        Host h(start);
        QCalendarWidget *calendar = openCalendar(h.picker);
        QVERIFY(calendar);
        auto *view = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(view);
        typeCalendarYear(calendar, year);
        QWidget *field = QApplication::focusWidget();
        if (leave == QLatin1String("Enter")) {
            QTest::keyClick(field, Qt::Key_Return);
        } else if (leave == QLatin1String("KeypadEnter")) {
            QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        } else if (leave == QLatin1String("Tab")) {
            QTest::keyClick(field, Qt::Key_Tab);
        } else if (leave == QLatin1String("BackTab")) {
            QTest::keyClick(field, Qt::Key_Backtab);
        } else if (leave == QLatin1String("Escape")) {
            QTest::keyClick(field, Qt::Key_Escape);
        } else if (leave == QLatin1String("ClickDay")) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
        } else {
            auto *prev = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
            auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
            QVERIFY(prev && month && prev->parentWidget() == month->parentWidget());
            const QPoint between((prev->geometry().right() + month->geometry().left()) / 2,
                                 prev->geometry().center().y());
            QVERIFY(!prev->geometry().contains(between) && !month->geometry().contains(between));
            QTest::mouseClick(prev->parentWidget(), Qt::LeftButton, {}, between);
        }
        QVERIFY(calendar->isVisible());
        QVERIFY(!field->isVisible());
        QCOMPARE(QApplication::focusWidget(), view);
        const QDate page = leave == QLatin1String("Escape") ? start : QDate(year.toInt(), 4, 15);
        QCOMPARE(calendar->yearShown(), page.year());
        QCOMPARE(calendar->monthShown(), page.month());
        QCOMPARE(calendar->selectedDate(), page);
        // The page turned to the year typed is looked at: the field keeps
        // its date until a day is chosen.
        QCOMPARE(h.picker->date(), start);

        h.typeIntoCalendar(calendar, keys);
        QCOMPARE(h.picker->date(), expected);
        QCOMPARE(h.text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(h.focused(), QStringLiteral("picker"));
    }

    // A page of the calendar turned by its navigation bar (the month
    // buttons, the month menu, the year typed), by its page keys (Page Up
    // and Page Down, with any modifier held, as the calendar takes them) or
    // by the wheel highlights the same day of the month it shows: the
    // month's last when it has fewer days, the nearest inside the field's
    // range; a month wholly outside the range is not turned to. The field
    // keeps its date while the pages are only looked at; Enter takes the day
    // highlighted, Escape leaves the date.
    void calendarPageTurnedHighlightsTheSameDay_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("minimum"); // none: the date edit's own
        // "next", "previous", "month N" (from the menu), "year N", "wheel
        // down", or "keys K,K..." (key sequences such as PgDown, Ctrl+PgUp)
        QTest::addColumn<QString>("turn");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<bool>("escape"); // the calendar closed by Escape after the look, not Enter
        QTest::newRow("the next month") << QDate(2025, 4, 15) << QDate() << "next" << QDate(2025, 5, 15) << false;
        QTest::newRow("the previous month") << QDate(2025, 4, 15) << QDate() << "previous" << QDate(2025, 3, 15)
                                            << false;
        QTest::newRow("the next month of 31 March, which April lacks")
            << QDate(2025, 3, 31) << QDate() << "next" << QDate(2025, 4, 30) << false;
        QTest::newRow("June from the month menu")
            << QDate(2025, 4, 15) << QDate() << "month 6" << QDate(2025, 6, 15) << false;
        QTest::newRow("February from the month menu over 31 January")
            << QDate(2025, 1, 31) << QDate() << "month 2" << QDate(2025, 2, 28) << false;
        QTest::newRow("the year typed over 29 February")
            << QDate(2024, 2, 29) << QDate() << "year 2023" << QDate(2023, 2, 28) << false;
        QTest::newRow("the previous month, before the first day of the range")
            << QDate(2025, 5, 5) << QDate(2025, 4, 10) << "previous" << QDate(2025, 4, 10) << false;
        QTest::newRow("the next month, Escape") << QDate(2025, 4, 15) << QDate() << "next" << QDate(2025, 5, 15)
                                                << true;
        QTest::newRow("the year typed, Escape")
            << QDate(2024, 2, 29) << QDate() << "year 2023" << QDate(2023, 2, 28) << true;
        QTest::newRow("the wheel turned down") << QDate(2025, 4, 15) << QDate() << "wheel down" << QDate(2025, 5, 15)
                                               << false;

        const QDate apr15(2025, 4, 15);
        const auto keys = [&](const char *name, const char *turn, const QDate &expected, bool escape) {
            QTest::newRow(name) << apr15 << QDate() << QString::fromLatin1(turn) << expected << escape;
        };
        keys("Page Down", "keys PgDown", QDate(2025, 5, 15), false);
        keys("Page Up", "keys PgUp", QDate(2025, 3, 15), false);
        keys("Page Down twice, Enter", "keys PgDown,PgDown", QDate(2025, 6, 15), false);
        keys("Page Down twice, Escape", "keys PgDown,PgDown", QDate(2025, 6, 15), true);
        keys("Page Up, Escape", "keys PgUp", QDate(2025, 3, 15), true);
        keys("Page Down and back, Escape", "keys PgDown,PgUp", apr15, true);
        keys("Ctrl+Page Down", "keys Ctrl+PgDown", QDate(2025, 5, 15), false);
        keys("Ctrl+Page Up, Escape", "keys Ctrl+PgUp", QDate(2025, 3, 15), true);
        keys("Shift+Page Down, Escape", "keys Shift+PgDown", QDate(2025, 5, 15), true);
        keys("Alt+Page Up, Escape", "keys Alt+PgUp", QDate(2025, 3, 15), true);
        keys("the keypad's Page Down, Escape", "keys Num+PgDown", QDate(2025, 5, 15), true);
        QTest::newRow("Page Down twice, past the year's end")
            << QDate(2025, 11, 15) << QDate() << "keys PgDown,PgDown" << QDate(2026, 1, 15) << false;
        QTest::newRow("Page Down from 31 January, which February lacks")
            << QDate(2025, 1, 31) << QDate() << "keys PgDown" << QDate(2025, 2, 28) << false;
        QTest::newRow("Page Up from 31 March, Escape")
            << QDate(2025, 3, 31) << QDate() << "keys PgUp" << QDate(2025, 2, 28) << true;
        QTest::newRow("Page Up, before the first day of the range")
            << QDate(2025, 5, 5) << QDate(2025, 4, 10) << "keys PgUp" << QDate(2025, 4, 10) << false;
        QTest::newRow("Page Up twice, past the first month of the range, Escape")
            << QDate(2025, 5, 5) << QDate(2025, 4, 10) << "keys PgUp,PgUp" << QDate(2025, 4, 10) << true;
    }
    void calendarPageTurnedHighlightsTheSameDay()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, minimum);
        QFETCH(QString, turn);
        QFETCH(QDate, expected);
        QFETCH(bool, escape);
        Host h(start);
        if (minimum.isValid())
            h.picker->setMinimumDate(minimum);
        QCalendarWidget *calendar = openCalendar(h.picker);
        QVERIFY(calendar);
        if (turn == QLatin1String("next") || turn == QLatin1String("previous")) {
            auto *button = calendar->findChild<QToolButton *>(turn == QLatin1String("next")
                                                                  ? QStringLiteral("qt_calendar_nextmonth")
                                                                  : QStringLiteral("qt_calendar_prevmonth"));
            QVERIFY(button && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (turn.startsWith(QLatin1String("month "))) {
            auto *button = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
            QVERIFY(button && button->menu());
            QMenu *menu = button->menu();
            QAction *month = menu->actions().value(turn.mid(6).toInt() - 1);
            QVERIFY(month && month->isEnabled());
            QTimer::singleShot(0, menu, [menu, month] {
                QVERIFY(menu->isVisible());
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(month).center());
            });
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(!menu->isVisible());
        } else if (turn.startsWith(QLatin1String("keys "))) {
            pressKeys(turn.mid(5).split(u','));
        } else if (turn == QLatin1String("wheel down")) {
            auto *view = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
            QVERIFY(view);
            const QPoint at = view->viewport()->rect().center();
            QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
        } else {
            typeCalendarYear(calendar, turn.mid(5));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QVERIFY(calendar->isVisible());
        QVERIFY(calendar->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(calendar->yearShown(), expected.year());
        QCOMPARE(calendar->monthShown(), expected.month());
        QCOMPARE(calendar->selectedDate(), expected);
        // Turning pages only looks: the field keeps its date, and a calendar
        // closed by Escape leaves it; Enter takes the day highlighted.
        QCOMPARE(h.picker->date(), start);
        QCOMPARE(h.changes, QList<QDate>{});
        QTest::keyClick(QApplication::focusWidget(), escape ? Qt::Key_Escape : Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        const QDate taken = escape ? start : expected;
        QCOMPARE(h.picker->date(), taken);
        QCOMPARE(h.text(), taken.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // Nothing typed into the calendar changes the date once it has closed,
    // however long after: digits typed into it, the calendar closed by a
    // click elsewhere, a date typed into the field, then every delay the
    // calendar had running elapses.
    void calendarTypingLeavesNothingBehind()
    {
        const QDate start(2025, 7, 4);
        Host h(start);
        QCalendarWidget *calendar = openCalendar(h.picker);
        QVERIFY(calendar);
        typeKeys(QApplication::focusWidget(), QStringLiteral("765"));
        windowClick(h.after);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(h.text(), QStringLiteral("2025-07-05"));
        clickPart(h.picker, 0);
        typeOverAll(QStringLiteral("2025-01-01"));
        QCOMPARE(h.picker->date(), QDate(2025, 1, 1));
        fireTimers(h.picker);
        QApplication::processEvents();
        QCOMPARE(h.picker->date(), QDate(2025, 1, 1));
        QCOMPARE(h.text(), QStringLiteral("2025-01-01"));
    }

    // A date typed as digits alone that a key refuses, then the date meant
    // typed again as digits alone: the field takes the date meant, or keeps
    // the date before with a second beep, never a date made of the digits
    // the refused date's rest swallowed (202513, then 20251201, gave
    // 2512-01-15: the 20 passed as the refused date's day).
    void aDateOfDigitsAloneTypedAgainAfterARefusedKey_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("meant");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("a month 13, then 20251201") << "202513" << "20251201" << QDate(2025, 12, 1);
        QTest::newRow("a month 13, then 19991231") << "202513" << "19991231" << QDate(1999, 12, 31);
        QTest::newRow("a year 1700, then 1999-12-01") << "1700" << "1999-12-01" << QDate(1999, 12, 1);
    }
    void aDateOfDigitsAloneTypedAgainAfterARefusedKey()
    {
        QFETCH(QString, refused);
        QFETCH(QString, meant);
        QFETCH(QDate, expected);
        Host h(kStart);
        clickPart(h.picker, 0);
        typeOverAll(refused);
        QCOMPARE(h.picker->date(), kStart);
        typeKeys(QApplication::focusWidget(), meant);
        QVERIFY2(h.picker->date() == expected || h.picker->date() == kStart,
                 qPrintable(h.picker->date().toString(Qt::ISODate)));
        QCOMPARE(h.picker->date(), expected);
    }

    // Enter reports no change where there was none.
    void enterAloneReportsNothing()
    {
        Host h(kStart);
        clickPart(h.picker, 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(h.changes, QList<QDate>{});
        QCOMPARE(h.picker->date(), kStart);
    }
};

QTEST_MAIN(DatePickerTest)
#include "test_date_picker.moc"
