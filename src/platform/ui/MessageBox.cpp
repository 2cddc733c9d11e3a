#include "platform/ui/MessageBox.h"

#include "platform/ui/BusyPointer.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <deque>

namespace ui {

namespace {

QString g_programName;
bool g_recording = false;
std::deque<std::function<Answer(const ShownMessage &)>> g_handlers;
QList<ShownMessage> g_shown;

Answer firstButton(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::YesNoCancel:
    case Buttons::YesNo:
        return Answer::Yes;
    case Buttons::RetryCancel:
        return Answer::Retry;
    }
    return Answer::Ok;
}

QList<QPair<Answer, QString>> buttonsOf(Buttons b)
{
    using P = QPair<Answer, QString>;
    switch (b) {
    case Buttons::Ok:
        return {P(Answer::Ok, QStringLiteral("确定"))};
    case Buttons::OkCancel:
        return {P(Answer::Ok, QStringLiteral("确定")), P(Answer::Cancel, QStringLiteral("取消"))};
    case Buttons::AbortRetryIgnore:
        return {P(Answer::Abort, QStringLiteral("终止")), P(Answer::Retry, QStringLiteral("重试")),
                P(Answer::Ignore, QStringLiteral("忽略"))};
    case Buttons::YesNoCancel:
        return {P(Answer::Yes, QStringLiteral("是")), P(Answer::No, QStringLiteral("否")),
                P(Answer::Cancel, QStringLiteral("取消"))};
    case Buttons::YesNo:
        return {P(Answer::Yes, QStringLiteral("是")), P(Answer::No, QStringLiteral("否"))};
    case Buttons::RetryCancel:
        return {P(Answer::Retry, QStringLiteral("重试")), P(Answer::Cancel, QStringLiteral("取消"))};
    }
    return {};
}

QMessageBox::Icon qtIcon(Icon i)
{
    switch (i) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString programName()
{
    if (!g_programName.isEmpty())
        return g_programName;
    QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QStringLiteral("zhangfang") : QFileInfo(path).completeBaseName();
}

void setProgramName(const QString &name) { g_programName = name; }

Answer MsgBox(const QString &text, Buttons buttons, Icon icon, const QString &title, QWidget *parent)
{
    ShownMessage m;
    m.text = text;
    m.icon = icon;
    m.buttons = buttons;
    m.title = title.isEmpty() ? programName() : title;
    if (g_recording) {
        m.answer = firstButton(buttons);
        if (!g_handlers.empty()) {
            auto h = std::move(g_handlers.front());
            g_handlers.pop_front();
            m.answer = h(m);
        }
        g_shown << m;
        return m.answer;
    }
    // Made on the heap: a parent deleted while the box runs takes the box with
    // it, and the box then gives its cancelling answer.
    ModalDialog<QMessageBox> box(qtIcon(icon), m.title, text, QMessageBox::NoButton, parent);
    QList<QPair<QAbstractButton *, Answer>> map;
    for (const auto &[answer, caption] : buttonsOf(buttons)) {
        QPushButton *b = box->addButton(caption, QMessageBox::ActionRole);
        map << qMakePair(static_cast<QAbstractButton *>(b), answer);
        if (answer == Answer::Cancel || answer == Answer::No || buttons == Buttons::Ok)
            box->setEscapeButton(b);
    }
    if (!map.isEmpty())
        box->setDefaultButton(static_cast<QPushButton *>(map.first().first));
    execModal(box);
    QAbstractButton *clicked = box ? box->clickedButton() : nullptr;
    m.answer = firstButton(buttons);
    for (const auto &[btn, answer] : map)
        if (clicked == btn)
            m.answer = answer;
    // A box closed without a button gives its cancelling answer.
    if (!clicked) {
        for (const auto &[answer, caption] : buttonsOf(buttons))
            if (answer == Answer::Cancel || answer == Answer::No)
                m.answer = answer;
    }
    return m.answer;
}

namespace testing {
void startRecording() { g_recording = true; }
void stopRecording()
{
    g_recording = false;
    g_handlers.clear();
}
bool isRecording() { return g_recording; }
void queueAnswer(Answer a)
{
    g_handlers.push_back([a](const ShownMessage &) { return a; });
}
void queueHandler(std::function<Answer(const ShownMessage &)> handler) { g_handlers.push_back(std::move(handler)); }
QList<ShownMessage> &shown() { return g_shown; }
void clearShown() { g_shown.clear(); }
} // namespace testing

// ---------------------------------------------------------------- busy pointer

namespace {
bool g_busy = false;
}

void setBusyPointer()
{
    if (!g_busy && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
    g_busy = true;
}

void setNormalPointer()
{
    if (g_busy && qobject_cast<QApplication *>(QCoreApplication::instance()))
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    g_busy = false;
}

bool isBusyPointer() { return g_busy; }

} // namespace ui
