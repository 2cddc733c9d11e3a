#include "startup/KeyFilters.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStringEncoder>
#include <QWidget>
#include <stdexcept>

short KeyAsciiOf(QChar c)
{
    if (c.unicode() < 0x80)
        return short(c.unicode());
    QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return 63;
    const QByteArray bytes = enc.encode(QString(c));
    if (enc.hasError() || bytes.size() != 2)
        return bytes.size() == 1 ? short(static_cast<unsigned char>(bytes[0])) : 63;
    const quint16 code = quint16((static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]));
    return static_cast<short>(code);
}

void EnterToTab(short &keyAscii)
{
    if (keyAscii != 13)
        return;
    if (QWidget *w = QApplication::focusWidget()) {
        // Moves the focus as a Tab keystroke would.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(w, &tab);
    }
}

short AnsiByteLength(const QString &text)
{
    int n = 0;
    for (QChar c : text)
        n += KeyAsciiOf(c) < 0 ? 2 : 1;
    return short(n);
}

void RejectApostrophe(short &keyAscii)
{
    if (keyAscii == 39) {
        ui::MsgBox(QStringLiteral("'---非法字符 ！"), ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("警告！"));
        keyAscii = 0;
    }
}

namespace {
// Leading and trailing blanks (U+0020) only: a tab or an ideographic space is
// a character of the text and counts towards its length.
QString trimSpaces(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}
} // namespace

void TextKeyFilter(QString &text, short &maxBytes, short &keyAscii)
{
    text = trimSpaces(text);
    if (keyAscii == 13 || keyAscii == 8)
        return;
    if (keyAscii == 39) {
        RejectApostrophe(keyAscii);
        return;
    }
    if (AnsiByteLength(text) >= maxBytes)
        keyAscii = 0;
}

bool IsEditKey(short key) { return key == 8; }

void NumericKeyFilter(short &keyAscii, const QString &text, short maxLength, short decimals)
{
    if (keyAscii == 13 || IsEditKey(keyAscii))
        return;
    const bool digit = keyAscii >= 48 && keyAscii <= 57;
    const bool point = keyAscii == 46;
    const bool minus = keyAscii == 45;
    if (!digit && !point && !minus) {
        keyAscii = 0;
        return;
    }
    const int dot = text.indexOf(QLatin1Char('.'));
    if (point && (dot >= 0 || text.isEmpty())) {
        keyAscii = 0;
        return;
    }
    if (text.size() >= maxLength) {
        keyAscii = 0;
        return;
    }
    if (dot < 0 && !point && text.size() >= maxLength - decimals) {
        keyAscii = 0;
        return;
    }
    if (dot >= 0 && text.size() - dot - 1 >= decimals) {
        keyAscii = 0;
        return;
    }
}

short CharsToTwips(short &count)
{
    const int twips = int(count) * 95;
    if (twips > 32767 || twips < -32768)
        throw std::overflow_error("溢出");
    return short(twips);
}

KeyPressHook::KeyPressHook(QWidget *target, Handler handler) : QObject(target), m_handler(std::move(handler))
{
    target->installEventFilter(this);
}

bool KeyPressHook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        short code = 0;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            code = 13;
        else if (ke->key() == Qt::Key_Backspace)
            code = 8;
        else if (!ke->text().isEmpty() && ke->text().at(0).isPrint()
                 && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            code = KeyAsciiOf(ke->text().at(0));
        else
            return QObject::eventFilter(watched, event);
        m_handler(code);
        if (code == 0)
            return true;
    } else if (event->type() == QEvent::InputMethod && !m_deliveringCommit) {
        auto *ie = static_cast<QInputMethodEvent *>(event);
        if (ie->commitString().isEmpty())
            return QObject::eventFilter(watched, event);
        deliverCommitByCharacter(watched, *ie);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void KeyPressHook::deliverCommitByCharacter(QObject *watched, const QInputMethodEvent &commit)
{
    // Each character is judged against the field's text with the characters
    // of the same commit before it already entered, as typing them one by one
    // would be; the first refused character ends the commit. The accepted
    // ones reach the field as commits of their own, the first taking over
    // the commit's replacement of the text.
    const QString text = commit.commitString();
    QPointer<QObject> target(watched); // the hook is the target's child
    bool refused = false;
    for (qsizetype i = 0; i < text.size() && target;) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        short code = KeyAsciiOf(text.at(i));
        m_handler(code);
        if (!target)
            return;
        if (code == 0) {
            refused = true;
            break;
        }
        QInputMethodEvent piece;
        piece.setCommitString(text.mid(i, length), i == 0 ? commit.replacementStart() : 0,
                              i == 0 ? commit.replacementLength() : 0);
        m_deliveringCommit = true;
        QApplication::sendEvent(watched, &piece);
        if (!target)
            return;
        m_deliveringCommit = false;
        i += length;
    }
    // The composition that follows the commit; a refused commit ends it.
    QInputMethodEvent rest(refused ? QString() : commit.preeditString(),
                           refused ? QList<QInputMethodEvent::Attribute>() : commit.attributes());
    m_deliveringCommit = true;
    QApplication::sendEvent(watched, &rest);
    if (target)
        m_deliveringCommit = false;
}
