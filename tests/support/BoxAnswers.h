#pragma once
// Answering a message box that the program shows for real (the recording of
// boxes stopped) the way the user answers it: a click on its button, or
// Return or Space on the button that has the focus. Such input passes
// through everything the user's input passes through (the holding of input
// during a wait among them), which the button's click() skips.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMetaType>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

enum class UserAnswer { Click, Return, Space };
Q_DECLARE_METATYPE(UserAnswer)

// What became of the answer: the box showed, and the answer closed it.
struct BoxAnswered {
    bool seen = false;
    bool closed = false;
};

// Once the next box shows (from the event loop of its run), runs look (what
// is seen under the box), answers the box on its button captioned caption,
// and notes whether that closed the box. A box the answer left open is
// closed without an answer, so that the test goes on; one that never shows
// is given up on after a few seconds.
inline void answerNextBoxAs(UserAnswer how, const QString &caption, BoxAnswered *result,
                            std::function<void()> look = {}, int tries = 500)
{
    QTimer::singleShot(10, [=] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (tries > 0)
                answerNextBoxAs(how, caption, result, look, tries - 1);
            return;
        }
        result->seen = true;
        // The events of the box's run come first.
        QCoreApplication::processEvents();
        if (look)
            look();
        QAbstractButton *button = nullptr;
        for (QAbstractButton *b : box->buttons())
            if (b->text() == caption)
                button = b;
        if (button && how == UserAnswer::Click)
            QTest::mouseClick(button, Qt::LeftButton);
        else if (button && box->focusWidget() == button)
            QTest::keyClick(button, how == UserAnswer::Return ? Qt::Key_Return : Qt::Key_Space);
        QCoreApplication::processEvents();
        result->closed = !box || !box->isVisible();
        if (box && box->isVisible())
            box->reject();
    });
}
