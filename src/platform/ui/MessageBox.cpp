#include "platform/ui/MessageBox.h"

#include "platform/ui/BusyPointer.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <deque>

namespace ui {

namespace {

QString g_programName;
bool g_recording = false;
std::deque<std::function<Answer(const ShownMessage &)>> g_handlers;
QList<ShownMessage> g_shown;
int g_beeps = 0;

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

// How a box lays out its text on a screen area (the platform box's own
// rule): its text first goes at least half the screen wide, at most 500
// pixels, less its icon and margins; a word too wide for that widens the box
// up to the screen's width on a small screen (up to 1024 pixels), else up to
// the width less 480 pixels and at most 1000, less the same. Beside its text
// a box needs room for its margins and buttons and the window's title bar;
// one with details, room for its details pane as well, which opens below
// the text.
struct BoxLayout {
    int textWidth;
    int widestRun;
    int screenHeight;

    explicit BoxLayout(const QRect &available)
    {
        constexpr int besideText = 80;
        const int w = available.width();
        const int widest = w <= 1024 ? w : std::min(w - 480, 1000);
        textWidth = std::max(120, std::min(w / 2, 500) - besideText);
        widestRun = std::max(textWidth, widest - 2 * besideText);
        screenHeight = available.height();
    }
    // The height the text has, in a box with details or without.
    int textHeight(bool withDetails) const
    {
        constexpr int aboveAndBelowText = 200;
        constexpr int detailsPane = 140;
        return screenHeight - aboveAndBelowText - (withDetails ? detailsPane : 0);
    }
    // The lines a line of text takes as the box wraps it, with room for
    // words that wrap early.
    int linesOf(int advance) const { return std::max(1, (advance * 115 / 100 + textWidth - 1) / textWidth); }
};

// The height of a line of the text as the box draws it: the tallest of the
// fonts its characters are drawn in. Chinese falls back to a font of its
// own, whose lines are taller than those of the box's font.
int lineHeightOf(const QString &text, const QFont &font)
{
    QString oneLine = text;
    for (QChar &c : oneLine) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    QTextLayout layout(oneLine, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setNumColumns(int(oneLine.size()) + 1);
    layout.endLayout();
    const int height = line.isValid() ? int(std::ceil(line.height())) : 0;
    return std::max({1, height, QFontMetrics(font).lineSpacing()});
}

// The screen area a box for parent has.
QRect availableFor(QWidget *parent)
{
    QScreen *screen = parent ? parent->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The text and details a message's box shows on the screen of parent.
BoxText fitted(const QString &text, const QString &details, QWidget *parent)
{
    const QRect available = availableFor(parent);
    if (available.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {text, details};
    return fitMessageText(text, details, available, QApplication::font("QMessageBox"));
}

// Whether the line has a run the box cannot break (no place to wrap at)
// wider than width: a path or a hex dump, say.
bool hasUnbreakableRun(const QString &line, const QFontMetrics &fm, int width)
{
    if (fm.horizontalAdvance(line) <= width)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    qsizetype last = 0;
    while (breaks.toNextBoundary() >= 0) {
        const qsizetype at = breaks.position();
        if (fm.horizontalAdvance(line.mid(last, at - last)) > width)
            return true;
        last = at;
    }
    return false;
}

// Line breaks as a text pane shows them: one "\n" each.
QString plainLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

BoxText fitMessageText(const QString &text, const QString &details, const QRect &available, const QFont &font)
{
    const QFontMetrics fm(font);
    const BoxLayout box(available);
    const int lineHeight = lineHeightOf(text, font);
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));

    // The text's lines: where each starts, ends, and where the next starts.
    struct Line {
        qsizetype from, end, next;
        int lines;
        bool unbreakable;
    };
    QList<Line> lines;
    int total = 0;
    bool unbreakable = false;
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch m = lineBreak.match(text, from);
        const qsizetype end = m.hasMatch() ? m.capturedStart() : text.size();
        const QString line = text.mid(from, end - from);
        const Line l{from, end, m.hasMatch() ? m.capturedEnd() : end, box.linesOf(fm.horizontalAdvance(line)),
                     hasUnbreakableRun(line, fm, box.widestRun)};
        lines << l;
        total += l.lines;
        unbreakable = unbreakable || l.unbreakable;
        if (!m.hasMatch())
            break;
        from = l.next;
    }
    if (!unbreakable && total * lineHeight <= box.textHeight(!details.isEmpty()))
        return {text, plainLines(details)};

    // The first lines, as many as the screen has room for beside the line
    // "……" that says more follows, and at most kMaxShownLines. The box then
    // has details: the whole text.
    const int maxLines = std::clamp(box.textHeight(true) / lineHeight - 1, 1, kMaxShownLines);
    int used = 0;
    QString shown;
    for (const Line &l : lines) {
        if (used + l.lines > maxLines || l.unbreakable) {
            // What fits of the line on one line, if one is left.
            if (used < maxLines)
                shown += fm.elidedText(text.mid(l.from, l.end - l.from), Qt::ElideRight, box.textWidth);
            break;
        }
        used += l.lines;
        shown += text.mid(l.from, l.next - l.from);
    }
    while (shown.endsWith(QLatin1Char('\n')) || shown.endsWith(QLatin1Char('\r')))
        shown.chop(1);
    shown += QStringLiteral("\n……");
    return {shown, plainLines(details.isEmpty() ? text : text + QStringLiteral("\n\n") + details)};
}

QList<QPair<QAbstractButton *, Answer>> setUpMessageBox(QMessageBox *box, const ShownMessage &message,
                                                       QWidget *parent)
{
    const BoxText shown = fitted(message.text, message.details, parent);
    box->setIcon(qtIcon(message.icon));
    box->setWindowTitle(message.title);
    box->setText(shown.text);
    box->setDetailedText(shown.details);
    QList<QPair<QAbstractButton *, Answer>> map;
    for (const auto &[answer, caption] : buttonsOf(message.buttons)) {
        QPushButton *b = box->addButton(caption, QMessageBox::ActionRole);
        map << qMakePair(static_cast<QAbstractButton *>(b), answer);
        if (answer == Answer::Cancel || answer == Answer::No || message.buttons == Buttons::Ok)
            box->setEscapeButton(b);
    }
    if (!map.isEmpty())
        box->setDefaultButton(static_cast<QPushButton *>(map.first().first));
    return map;
}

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
    return MsgBoxWithDetails(text, QString(), buttons, icon, title, parent);
}

Answer MsgBoxWithDetails(const QString &text, const QString &details, Buttons buttons, Icon icon,
                         const QString &title, QWidget *parent)
{
    ShownMessage m;
    m.text = text;
    m.details = details;
    m.icon = icon;
    m.buttons = buttons;
    m.title = title.isEmpty() ? programName() : title;
    if (g_recording) {
        FacingUser facing;
        const BoxText shown = fitted(text, details, parent);
        m.text = shown.text;
        m.details = shown.details;
        m.answer = firstButton(buttons);
        if (!g_handlers.empty()) {
            auto h = std::move(g_handlers.front());
            g_handlers.pop_front();
            m.answer = h(m);
        }
        g_shown << m;
        paintWhatWasUncovered();
        return m.answer;
    }
    // Made on the heap: a parent deleted while the box runs takes the box with
    // it, and the box then gives its cancelling answer.
    ModalDialog<QMessageBox> box(parent);
    const QList<QPair<QAbstractButton *, Answer>> map = setUpMessageBox(box, m, parent);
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

void beep()
{
    ++g_beeps;
    QApplication::beep();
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
int beeps() { return g_beeps; }
} // namespace testing

// ---------------------------------------------------------------- busy pointer

namespace {
bool g_busy = false;
int g_pointerChanges = 0;

void showBusy()
{
    if (!g_busy && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
    g_busy = true;
}

void showNormal()
{
    if (g_busy && qobject_cast<QApplication *>(QCoreApplication::instance()))
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    g_busy = false;
}
} // namespace

void setBusyPointer()
{
    ++g_pointerChanges;
    showBusy();
}

void setNormalPointer()
{
    ++g_pointerChanges;
    showNormal();
}

namespace detail {
void normalPointerForBox() { showNormal(); }
void busyPointerAfterBox() { showBusy(); }
} // namespace detail

int pointerChanges() { return g_pointerChanges; }

bool isBusyPointer() { return g_busy; }

} // namespace ui
