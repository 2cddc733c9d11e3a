#pragma once
// Key-press filters of the input fields. A filter gets the typed character's
// code (keyAscii) and sets it to 0 to discard the key. Codes: 8 Backspace,
// 13 Enter, 39 the apostrophe; a double-byte character arrives as its GBK
// code, negative as a 16-bit signed number.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QInputMethodEvent;
class QMenu;
class QWidget;

void EnterToTab(short &keyAscii);
// The filter of a text of maxBytes GBK bytes: the apostrophe is refused with
// a message; any other character is refused when the text it finds (its
// blanks around trimmed off, text left trimmed) already counts maxBytes, so
// the last character taken may be a double-byte one ending a byte past it.
// text is the field's text as the key finds it: a selection the key replaces
// is no part of it.
void TextKeyFilter(QString &text, short &maxBytes, short &keyAscii);
// The filter of an amount field: digits, the minus sign and one point, at
// most maxLength characters in all, at most maxLength - decimals before the
// point (a minus sign counts) and decimals after it, and no point first. A
// key is judged by the text it would leave: text is the field's text as the
// key finds it (a selection the key replaces taken out) and caret where the
// key enters it; blanks around the figure are no part of it. The form
// without caret puts the key at the end of text.
void NumericKeyFilter(short &keyAscii, const QString &text, short maxLength, short decimals);
void NumericKeyFilter(short &keyAscii, const QString &text, qsizetype caret, short maxLength, short decimals);
bool IsEditKey(short key);
void RejectApostrophe(short &keyAscii);
short AnsiByteLength(const QString &text);
// count × 95; throws std::overflow_error beyond 32767.
short CharsToTwips(short &count);

// The code that a character arrives with: its GBK code (two bytes read as a
// 16-bit signed number) or its one-byte code; 63 ("?") when GBK lacks it.
short KeyAsciiOf(QChar c);
// The length in UTF-16 units of the character at i: a surrogate pair is one
// character of two units.
qsizetype CharacterLength(QStringView text, qsizetype i);
// The same for one character given as text: a character outside the basic
// plane (an emoji) is its surrogate pair, one character with one code.
short KeyAsciiOfCharacter(const QString &character);

// Whether a character may stand in a field's text: not a control or format
// character (the bidirectional overrides, embeddings and isolates, zero-width
// marks), not a line or paragraph separator, not a private-use, unassigned or
// lone surrogate code.
bool IsTextCharacter(char32_t codePoint);

// The text without the characters IsTextCharacter refuses; line breaks (CR
// LF, CR, LF and the line and paragraph separators) are kept as LF when
// lineBreaks is true and dropped otherwise.
QString PrintableText(const QString &text, bool lineBreaks);

// Whether a numeric field with these limits can hold text: typing it
// character by character into the empty field, NumericKeyFilter takes every
// character.
bool FitsNumericField(const QString &text, short maxLength, short decimals);

// What an amount field with these limits takes, as its messages say it.
QString AmountLimitsText(short maxLength, short decimals);

// The message that refuses a paste into an amount field with these limits
// (the text is not an amount, or more than the field holds).
QString AmountPasteRefusedText(short maxLength, short decimals);

// The paste item of a text field's standard context menu, or nullptr.
QAction *PasteActionOf(const QMenu *menu);

// Connects a window's key-press handler to a widget: for every typed
// character the handler gets its code and may discard it by setting 0; a
// character outside the basic plane (an emoji) is one character, and one
// typed with Alt held (Alt+5, Ctrl+Alt+Q) is typed as the field takes it,
// only Ctrl and Ctrl+Shift keys being shortcuts that type nothing. Enter
// arrives as 13 and Backspace as 8; keys without a character (arrows,
// Delete) do not reach the handler. A typed character that IsTextCharacter
// refuses (a right-to-left override, a line separator) is discarded before
// the handler sees it. Text that an input method commits, the characters
// PrintableText drops dropped first, is offered character by character,
// each judged against the text it finds (the field's text with the
// selection it replaces taken out and the commit's earlier characters
// already in it), and stops at the first refused one, so a limit holds as
// it does for typing; the accepted characters then enter the field at once.
// In a text box, text pasted (the paste keys, the context menu's paste, the
// middle button) or dropped goes the same way (line breaks are kept in a
// box of several lines).
class KeyPressHook : public QObject {
    Q_OBJECT
public:
    // Judges a character by its code alone. While a paste or a commit is
    // judged the field still holds the text it had before: a handler that
    // needs the field's text takes the TextHandler form.
    using Handler = std::function<void(short &keyAscii)>;
    // Judges a character against the text it finds in the field (a line, a
    // box of lines, or an editable combo): the field's text with the
    // selection the character replaces taken out and the character's
    // predecessors of the same paste or commit in it. A selected full field
    // thus takes the key that replaces its text.
    using TextHandler = std::function<void(short &keyAscii, const QString &text)>;
    // The same, with caret: where in that text the character enters.
    using PlacedTextHandler = std::function<void(short &keyAscii, const QString &text, qsizetype caret)>;
    KeyPressHook(QWidget *target, Handler handler);
    KeyPressHook(QWidget *target, TextHandler handler);
    KeyPressHook(QWidget *target, PlacedTextHandler handler);

    // Pastes and drops go in whole or not at all: the text, the blanks and
    // line breaks around it dropped, enters only when it holds nothing a
    // paste drops, acceptable(text) holds and the handler takes every
    // character of it; otherwise nothing enters and refused() tells the user
    // why (after any message of the handler's own).
    void setWholePastes(std::function<bool(const QString &)> acceptable, std::function<void()> refused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The handler's verdict on one character given the text it finds and
    // where it enters it.
    void judge(short &keyAscii, const QString &text, qsizetype caret);
    // Judges the commit's characters in one pass and delivers those
    // accepted in one commit; with wholeOnly a refused character refuses
    // the whole commit.
    void deliverCommit(QObject *watched, const QInputMethodEvent &commit, bool wholeOnly = false);
    // Text pasted or dropped (paste) or typed in one key event.
    void insertFiltered(const QString &text, bool paste = true);

    Handler m_handler;
    PlacedTextHandler m_textHandler;
    std::function<bool(const QString &)> m_pasteAcceptable;
    std::function<void()> m_pasteRefused;
    QPointer<QWidget> m_target;
    bool m_deliveringCommit = false;
};
