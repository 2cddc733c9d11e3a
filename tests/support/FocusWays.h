#pragma once
// Bringing the focus to a control the ways a user's desktop does: Tab until
// the control has it, another window to the front and this one again, a
// message box that comes to the front and, once answered, gives it back.

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace focusways {

// Brings a window to the front, as a click on its frame does. On the
// offscreen platform a window that is not active gets no FocusIn.
inline bool bringToFront(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Presses Tab (or Shift+Tab, key Qt::Key_Backtab) on the focused control
// until target has the focus.
inline bool tabTo(QWidget *target, Qt::Key key = Qt::Key_Tab)
{
    for (int i = 0; i < 60 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), key);
    return QApplication::focusWidget() == target;
}

// Another window comes to the front, then window again: its focus goes back
// to the control that had it.
inline bool leaveAndComeBack(QWidget *window)
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    return bringToFront(&other) && bringToFront(window);
}

// The next message box comes to the front as a window of its own and, once
// answered, gives the front back to window.
inline void queueBoxTakingTheFront(QWidget *window, ui::Answer answer = ui::Answer::Ok)
{
    ui::testing::queueHandler([window, answer](const ui::ShownMessage &) {
        leaveAndComeBack(window);
        return answer;
    });
}

// Where a click into the field puts the caret before the character at
// position (whatever the field's alignment): the middle of the stretch of
// the field that places it there, as the field shows its text (painted
// first: a field lays an aligned text out as it paints it).
inline QPoint caretPoint(QLineEdit *field, int position)
{
    field->repaint();
    const int y = field->height() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < field->width(); ++x) {
        if (field->cursorPositionAt(QPoint(x, y)) != position)
            continue;
        if (first < 0)
            first = x;
        last = x;
    }
    return {(first + last) / 2, y};
}

} // namespace focusways
