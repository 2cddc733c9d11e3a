#pragma once
// Input as the window system queues it while the program takes no events (a
// statement waiting for another program's lock sleeps on the user-interface
// thread): posted, it is handed on only when the program next takes events.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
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
