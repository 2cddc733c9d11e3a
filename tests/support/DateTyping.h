#pragma once
// Driving a date field as a user does: a click on a part of its text (year,
// month, day), a whole date typed over the whole text, and reading back what
// it shows.

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QTest>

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

} // namespace datetyping
