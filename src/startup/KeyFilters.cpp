#include "startup/KeyFilters.h"

#include "platform/ui/MessageBox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringEncoder>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace {


char32_t codePointOf(QStringView character)
{
    if (character.size() == 2)
        return QChar::surrogateToUcs4(character.at(0), character.at(1));
    return character.isEmpty() ? 0 : character.at(0).unicode();
}

short keyAsciiOf(QStringView character)
{
    if (character.size() == 1 && character.at(0).unicode() < 0x80)
        return short(character.at(0).unicode());
    QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return 63;
    const QByteArray bytes = enc.encode(character);
    if (enc.hasError() || bytes.size() != 2)
        return bytes.size() == 1 ? short(static_cast<unsigned char>(bytes[0])) : 63;
    const quint16 code = quint16((static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]));
    return static_cast<short>(code);
}

} // namespace

qsizetype CharacterLength(QStringView text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

short KeyAsciiOf(QChar c) { return keyAsciiOf(QStringView(&c, 1)); }

short KeyAsciiOfCharacter(const QString &character) { return keyAsciiOf(character); }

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
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = CharacterLength(text, i);
        n += keyAsciiOf(QStringView(text).mid(i, length)) < 0 ? 2 : 1;
        i += length;
    }
    return short(n);
}

bool IsTextCharacter(char32_t codePoint)
{
    // QChar::isPrint already refuses the control, format, private-use,
    // surrogate and unassigned codes.
    if (!QChar::isPrint(codePoint))
        return false;
    const QChar::Category category = QChar::category(codePoint);
    return category != QChar::Separator_Line && category != QChar::Separator_Paragraph;
}

QString PrintableText(const QString &text, bool lineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = CharacterLength(text, i);
        const QStringView c = QStringView(text).mid(i, length);
        const char32_t cp = codePointOf(c);
        if (cp == U'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++length; // CR LF is one line break
        if (cp == U'\n' || cp == U'\r' || cp == 0x2028 || cp == 0x2029) {
            if (lineBreaks)
                out += QLatin1Char('\n');
        } else if (IsTextCharacter(cp)) {
            out += c;
        }
        i += length;
    }
    return out;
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
    NumericKeyFilter(keyAscii, text, text.size(), maxLength, decimals);
}

void NumericKeyFilter(short &keyAscii, const QString &text, qsizetype caret, short maxLength, short decimals)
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
    // The figure the key would leave: the key at the caret, the blanks
    // around the figure left out as QString::trimmed leaves them out.
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from).isSpace())
        ++from;
    while (to > from && text.at(to - 1).isSpace())
        --to;
    const qsizetype at = std::clamp<qsizetype>(caret, from, to) - from;
    QString left = text.mid(from, to - from);
    left.insert(at, QChar(char16_t(keyAscii)));
    const qsizetype dot = left.indexOf(QLatin1Char('.'));
    const qsizetype whole = dot < 0 ? left.size() : dot;
    if ((point && at == 0) || left.count(QLatin1Char('.')) > 1 || left.size() > maxLength
        || whole > maxLength - decimals || (dot >= 0 && left.size() - dot - 1 > decimals))
        keyAscii = 0;
}

bool FitsNumericField(const QString &text, short maxLength, short decimals)
{
    QString typed;
    typed.reserve(text.size());
    for (const QChar c : text) {
        short code = KeyAsciiOf(c);
        // Enter and Backspace pass the filter but are no part of a number.
        if (code == 13 || IsEditKey(code))
            return false;
        NumericKeyFilter(code, typed, maxLength, decimals);
        if (code == 0)
            return false;
        typed += c;
    }
    return true;
}

QString AmountLimitsText(short maxLength, short decimals)
{
    return QStringLiteral("金额只能填写数字（可带负号和一个小数点），小数点前最多%1位，小数点后最多%2位，共不超过%3位。")
        .arg(maxLength - decimals)
        .arg(decimals)
        .arg(maxLength);
}

QString AmountPasteRefusedText(short maxLength, short decimals)
{
    return QStringLiteral("粘贴的内容不是有效的金额，没有粘贴！\r\n\r\n") + AmountLimitsText(maxLength, decimals);
}

short CharsToTwips(short &count)
{
    const int twips = int(count) * 95;
    if (twips > 32767 || twips < -32768)
        throw std::overflow_error("溢出");
    return short(twips);
}

KeyPressHook::KeyPressHook(QWidget *target, Handler handler)
    : QObject(target), m_handler(std::move(handler)), m_target(target)
{
    target->installEventFilter(this);
    // A text box's mouse, menu and drop events arrive at its viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
        area->viewport()->installEventFilter(this);
}

KeyPressHook::KeyPressHook(QWidget *target, TextHandler handler)
    : KeyPressHook(target, PlacedTextHandler([handler = std::move(handler)](short &keyAscii, const QString &text,
                                                                            qsizetype) { handler(keyAscii, text); }))
{
}

KeyPressHook::KeyPressHook(QWidget *target, PlacedTextHandler handler) : KeyPressHook(target, Handler())
{
    m_textHandler = std::move(handler);
}

void KeyPressHook::setWholePastes(std::function<bool(const QString &)> acceptable, std::function<void()> refused)
{
    m_pasteAcceptable = std::move(acceptable);
    m_pasteRefused = std::move(refused);
}

void KeyPressHook::judge(short &keyAscii, const QString &text, qsizetype caret)
{
    if (m_textHandler)
        m_textHandler(keyAscii, text, caret);
    else if (m_handler)
        m_handler(keyAscii);
}

namespace {

// Whether a field takes the character of a key pressed with these modifiers
// as text: every one but Ctrl and Ctrl+Shift, the shortcuts' (the character
// of Alt+5 or of Ctrl+Alt+Q, AltGr on some keyboards, enters the text).
bool entersAsText(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    return held != Qt::ControlModifier && held != (Qt::ControlModifier | Qt::ShiftModifier);
}

bool takesLineBreaks(QWidget *w) { return qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w); }

// Calls f with the field as the text widget it is (a line, a box of rich or
// of plain text); fallback when it is none of them.
template <typename R, typename F> R withTextWidget(QWidget *w, R fallback, F f)
{
    if (auto *l = qobject_cast<QLineEdit *>(w))
        return f(l);
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return f(t);
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return f(p);
    return fallback;
}

bool isReadOnly(QWidget *w)
{
    return withTextWidget(w, true, [](auto *e) { return e->isReadOnly(); });
}

QMenu *standardMenu(QWidget *w)
{
    return withTextWidget<QMenu *>(w, nullptr, [](auto *e) { return e->createStandardContextMenu(); });
}

QString textOf(QWidget *w)
{
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    return withTextWidget(w, QString(), [](auto *e) {
        if constexpr (std::is_same_v<decltype(e), QLineEdit *>)
            return e->text();
        else
            return e->toPlainText();
    });
}

// Where a typed character or a commit's text enters a field: the field's
// text with the selection and the commit's replacement taken out, the
// position the text enters at and the room left (a line's maximum length
// cuts what enters).
struct InsertionPoint {
    QString text;
    qsizetype at = 0;
    qsizetype room = std::numeric_limits<qsizetype>::max();

    void enter(QStringView character)
    {
        const QStringView kept = character.left(std::min<qsizetype>(character.size(), std::max<qsizetype>(room, 0)));
        text.insert(at, kept);
        at += kept.size();
        room -= kept.size();
    }
};

InsertionPoint insertionPointOf(QWidget *w, qsizetype replacementStart = 0, qsizetype replacementLength = 0)
{
    if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        w = c->lineEdit();
    InsertionPoint p;
    p.text = textOf(w);
    p.at = p.text.size();
    using Span = std::pair<qsizetype, qsizetype>;
    auto [from, to] = withTextWidget(w, Span{p.at, p.at}, [](auto *e) {
        if constexpr (std::is_same_v<decltype(e), QLineEdit *>) {
            if (e->hasSelectedText())
                return Span{e->selectionStart(), e->selectionEnd()};
            return Span{e->cursorPosition(), e->cursorPosition()};
        } else {
            const QTextCursor c = e->textCursor();
            return Span{c.selectionStart(), c.selectionEnd()};
        }
    });
    from = std::clamp<qsizetype>(from, 0, p.text.size());
    to = std::clamp<qsizetype>(to, from, p.text.size());
    p.text.remove(from, to - from);
    p.at = std::clamp<qsizetype>(from + replacementStart, 0, p.text.size());
    p.text.remove(p.at, std::clamp<qsizetype>(replacementLength, 0, p.text.size() - p.at));
    if (auto *l = qobject_cast<QLineEdit *>(w))
        p.room = l->maxLength() - p.text.size();
    return p;
}

// Puts the caret where the mouse points (a drop, a middle click).
void moveCaretTo(QWidget *w, const QPoint &viewportPos)
{
    withTextWidget(w, false, [&](auto *e) {
        if constexpr (std::is_same_v<decltype(e), QLineEdit *>)
            e->setCursorPosition(e->cursorPositionAt(viewportPos));
        else
            e->setTextCursor(e->cursorForPosition(viewportPos));
        return true;
    });
}

} // namespace

QAction *PasteActionOf(const QMenu *menu)
{
    // A text box's menu names it "edit-paste"; a line's menu shows the
    // paste keys after a tab in its caption.
    const QString keys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste") || (!keys.isEmpty() && a->text().endsWith(keys)))
            return a;
    return nullptr;
}

bool KeyPressHook::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *field = m_target;
    if (!field)
        return QObject::eventFilter(watched, event);
    const bool onField = watched == field;
    const bool textBox = qobject_cast<QLineEdit *>(field) || takesLineBreaks(field);
    if (event->type() == QEvent::KeyPress && onField) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (textBox && ke->matches(QKeySequence::Paste)) {
            insertFiltered(QApplication::clipboard()->text(QClipboard::Clipboard));
            return true;
        }
        const QString typed = ke->text();
        const QStringView first = QStringView(typed).left(typed.isEmpty() ? 0 : CharacterLength(typed, 0));
        // A character that may not stand in a text goes no further: the
        // widget would take a format character or a separator as typed. A
        // control character (Escape, Tab, a Ctrl key) is left to the widget,
        // which inserts none and may act on the key.
        if (!first.isEmpty() && !IsTextCharacter(codePointOf(first))
            && QChar::category(codePointOf(first)) != QChar::Other_Control)
            return true;
        short code = 0;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            code = 13;
        else if (ke->key() == Qt::Key_Backspace)
            code = 8;
        else if (!first.isEmpty() && QChar::isPrint(codePointOf(first)) && entersAsText(ke->modifiers())) {
            // Several characters in one key event are judged one by one.
            if (first.size() < typed.size() && textBox) {
                insertFiltered(typed, false);
                return true;
            }
            code = keyAsciiOf(first);
        } else
            return QObject::eventFilter(watched, event);
        // The key replaces the selection: it finds the text without it.
        const InsertionPoint found = m_textHandler ? insertionPointOf(field) : InsertionPoint();
        judge(code, found.text, found.at);
        if (code == 0)
            return true;
    } else if (event->type() == QEvent::InputMethod && onField && !m_deliveringCommit) {
        auto *ie = static_cast<QInputMethodEvent *>(event);
        if (ie->commitString().isEmpty())
            return QObject::eventFilter(watched, event);
        // The characters a paste drops are dropped from a commit as well.
        QInputMethodEvent commit(ie->preeditString(), ie->attributes());
        commit.setCommitString(PrintableText(ie->commitString(), takesLineBreaks(field)), ie->replacementStart(),
                               ie->replacementLength());
        deliverCommit(watched, commit);
        return true;
    } else if (textBox && !isReadOnly(field)) {
        // Pasting from the context menu, the middle button and dropped text
        // go through the filter as well.
        if (event->type() == QEvent::ContextMenu) {
            auto *ce = static_cast<QContextMenuEvent *>(event);
            QMenu *menu = standardMenu(field);
            if (!menu)
                return QObject::eventFilter(watched, event);
            if (QAction *paste = PasteActionOf(menu)) {
                QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
                connect(paste, &QAction::triggered, this,
                        [this] { insertFiltered(QApplication::clipboard()->text(QClipboard::Clipboard)); });
            }
            QPointer<QMenu> guard(menu);
            menu->exec(ce->globalPos());
            delete guard.data();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && QApplication::clipboard()->supportsSelection()) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::MiddleButton) {
                moveCaretTo(field, me->position().toPoint());
                insertFiltered(QApplication::clipboard()->text(QClipboard::Selection));
                return true;
            }
        }
        if (event->type() == QEvent::Drop) {
            auto *de = static_cast<QDropEvent *>(event);
            if (de->mimeData() && de->mimeData()->hasText()) {
                moveCaretTo(field, de->position().toPoint());
                insertFiltered(de->mimeData()->text());
                de->setDropAction(Qt::CopyAction);
                de->accept();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeyPressHook::insertFiltered(const QString &text, bool paste)
{
    QWidget *field = m_target;
    if (!field || isReadOnly(field))
        return;
    const bool whole = paste && m_pasteRefused;
    const QString given = whole ? text.trimmed() : text;
    const QString printable = PrintableText(given, takesLineBreaks(field));
    if (whole && !given.isEmpty()
        && (printable != given || (m_pasteAcceptable && !m_pasteAcceptable(printable)))) {
        m_pasteRefused();
        return;
    }
    if (printable.isEmpty())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(printable);
    deliverCommit(field, commit, whole);
}

void KeyPressHook::deliverCommit(QObject *watched, const QInputMethodEvent &commit, bool wholeOnly)
{
    // Each character is judged against the field's text with the characters
    // of the same commit before it already entered, as typing them one by one
    // would be; the first refused character ends the commit. The characters
    // accepted then reach the field as one commit, which takes over the
    // commit's replacement of the text: the field takes and lays out its new
    // text once, however long the commit.
    const QString text = commit.commitString();
    QPointer<QObject> target(watched); // the hook is the target's child
    InsertionPoint point;
    if (m_textHandler)
        point = insertionPointOf(m_target, commit.replacementStart(), commit.replacementLength());
    bool refused = false;
    qsizetype accepted = 0;
    while (accepted < text.size()) {
        const QStringView character = QStringView(text).mid(accepted, CharacterLength(text, accepted));
        short code = keyAsciiOf(character);
        judge(code, point.text, point.at);
        if (!target || !m_target)
            return;
        if (code == 0) {
            refused = true;
            break;
        }
        if (m_textHandler)
            point.enter(character);
        accepted += character.size();
    }
    if (refused && wholeOnly) {
        if (m_pasteRefused)
            m_pasteRefused();
        return;
    }
    // The composition that follows the commit; a refused commit ends it.
    QInputMethodEvent delivered(refused ? QString() : commit.preeditString(),
                                refused ? QList<QInputMethodEvent::Attribute>() : commit.attributes());
    if (accepted > 0)
        delivered.setCommitString(text.left(accepted), commit.replacementStart(), commit.replacementLength());
    m_deliveringCommit = true;
    QApplication::sendEvent(watched, &delivered);
    if (target)
        m_deliveringCommit = false;
}
