#pragma once
// Input as the window system queues it while the program takes no events (a
// statement waiting for another program's lock sleeps on the user-interface
// thread): posted, it is handed on only when the program next takes events.

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

inline void queueKey(QWidget *to, Qt::Key key, const QString &text = QString())
{
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

inline void queueText(QWidget *to, const QString &text)
{
    for (QChar c : text)
        queueKey(to, Qt::Key(QKeySequence(QString(c))[0].key()), QString(c));
}

// A left click at the middle of the widget.
inline void queueClick(QWidget *on)
{
    const QPointF local = QRectF(on->rect()).center();
    const QPointF global = on->mapToGlobal(local);
    QCoreApplication::postEvent(on, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(on, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
}

// Text an input method commits (Chinese characters chosen from its list).
inline void queueCommit(QWidget *to, const QString &text)
{
    auto *commit = new QInputMethodEvent;
    commit->setCommitString(text);
    QCoreApplication::postEvent(to, commit);
}

// The wheel turned one notch up (away from the user) over the middle of the
// widget.
inline void queueWheelUp(QWidget *over)
{
    const QPointF local = QRectF(over->rect()).center();
    QCoreApplication::postEvent(over, new QWheelEvent(local, over->mapToGlobal(local), QPoint(), QPoint(0, 120),
                                                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
}
