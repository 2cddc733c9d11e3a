#pragma once
// Driving a date field as a user does: a click on a part of its text (year,
// month, day), a whole date typed over the whole text, and reading back what
// it shows.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QTest>
#include <QToolButton>

namespace datetyping {

// The line edit that shows the date.
inline QLineEdit *textField(const QDateEdit *picker) { return picker->findChild<QLineEdit *>(); }
inline QString shownText(const QDateEdit *picker) { return textField(picker)->text(); }

// Where each part (a run of one format letter) starts in the text, and how
// long it is; the text shows "yyyy", "MM" and "dd" with their full widths.
inline QList<QPair<int, int>> parts(const QDateEdit *picker)
{
    QList<QPair<int, int>> found;
    const QString format = picker->displayFormat();
    for (int i = 0; i < format.size();) {
        int run = 1;
        while (i + run < format.size() && format.at(i + run) == format.at(i))
            ++run;
        if (format.at(i).isLetter())
            found.append({i, run});
        i += run;
    }
    return found;
}

// The middle of a part as the line edit paints it: its text starts after a
// margin of two pixels (the line edit's own) and the text margins.
inline QPoint partPoint(const QDateEdit *picker, int part)
{
    const QLineEdit *e = textField(picker);
    const QFontMetrics fm(e->font());
    const QString text = e->text();
    const auto [start, length] = parts(picker).at(part);
    const int left = e->contentsRect().left() + e->textMargins().left() + 2;
    return {left + fm.horizontalAdvance(text.left(start)) + fm.horizontalAdvance(text.mid(start, length)) / 2,
            e->height() / 2};
}

// A click on a part: press and release on the text.
inline void clickPart(QDateEdit *picker, int part)
{
    QLineEdit *e = textField(picker);
    const QPoint at = partPoint(picker, part);
    QTest::mousePress(e, Qt::LeftButton, {}, at);
    QTest::mouseRelease(e, Qt::LeftButton, {}, at);
}

// Types characters the way a keyboard sends them, also those without a key
// code of their own (年, full-width digits).
inline void typeKeys(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Keys as QKeySequence spells them ("PgDown", "Ctrl+End", "Num+PgUp"), each
// pressed and released on the widget focused at the time.
inline void pressKeys(const QStringList &keys)
{
    for (const QString &k : keys) {
        const QKeyCombination key = QKeySequence::fromString(k)[0];
        QVERIFY2(key.key() != Qt::Key_unknown, qPrintable(k));
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    }
}

// Ctrl+A, then the text typed, to the focused widget.
inline void typeOverAll(const QString &text)
{
    QWidget *w = QApplication::focusWidget();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    typeKeys(w, text);
}

// A click on the year, then the year typed.
inline void typeYear(QDateEdit *picker, const QString &year)
{
    clickPart(picker, 0);
    typeKeys(QApplication::focusWidget(), year);
}

// A click on the arrow of the field, which opens its calendar; the calendar
// shown, or nullptr.
inline QCalendarWidget *openCalendar(QDateEdit *picker)
{
    QStyleOptionComboBox opt;
    opt.initFrom(picker);
    const QRect arrow =
        picker->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, picker);
    QTest::mouseClick(picker, Qt::LeftButton, {}, arrow.center());
    QCalendarWidget *calendar = picker->calendarWidget();
    return calendar && calendar->isVisible() ? calendar : nullptr;
}

// A click on the year of an open calendar's navigation bar, which shows its
// year field with the focus in it, then Ctrl+A and the year typed into it.
inline void typeCalendarYear(QCalendarWidget *calendar, const QString &year)
{
    auto *button = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QWidget *field = QApplication::focusWidget();
    QVERIFY(field && field->isVisible());
    QCOMPARE(field->objectName(), QStringLiteral("qt_calendar_yearedit"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    typeKeys(field, year);
}

// A click as the window system delivers it: to the window under the point,
// which hands it to an open popup first (a click outside a popup closes it).
inline void windowClick(QWidget *target, QPoint at = {})
{
    if (at.isNull())
        at = target->rect().center();
    QWidget *top = target->window();
    const bool closesPopup = QApplication::activePopupWidget() != nullptr;
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, at));
    if (closesPopup && !QApplication::activePopupWidget()) {
        // The desktop gives the window its activation back once the popup
        // has gone (the offscreen platform does not), and the press that
        // closed the popup lands where it was made.
        QApplication::setActiveWindow(top);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }
}

// Every timer pending on the object and its children fires now: what they
// would do once their delays have passed, without the test waiting for it.
inline void fireTimers(QObject *root)
{
    QList<QObject *> objects = root->findChildren<QObject *>();
    objects.prepend(root);
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (QObject *o : objects) {
        for (const QAbstractEventDispatcher::TimerInfo &t : dispatcher->registeredTimers(o)) {
            QTimerEvent fired(t.timerId);
            QApplication::sendEvent(o, &fired);
        }
    }
}

} // namespace datetyping
