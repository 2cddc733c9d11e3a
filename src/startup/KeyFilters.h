#pragma once
// Key-press filters of the input fields. A filter gets the typed character's
// code (keyAscii) and sets it to 0 to discard the key. Codes: 8 Backspace,
// 13 Enter, 39 the apostrophe; a double-byte character arrives as its GBK
// code, negative as a 16-bit signed number.

#include <QObject>
#include <QString>
#include <functional>

class QInputMethodEvent;
class QWidget;

void EnterToTab(short &keyAscii);
void TextKeyFilter(QString &text, short &maxBytes, short &keyAscii);
void NumericKeyFilter(short &keyAscii, const QString &text, short maxLength, short decimals);
bool IsEditKey(short key);
void RejectApostrophe(short &keyAscii);
short AnsiByteLength(const QString &text);
// count × 95; throws std::overflow_error beyond 32767.
short CharsToTwips(short &count);

// The code that a character arrives with: its GBK code (two bytes read as a
// 16-bit signed number) or its one-byte code; 63 ("?") when GBK lacks it.
short KeyAsciiOf(QChar c);

// Connects a window's key-press handler to a widget: for every typed
// character the handler gets its code and may discard it by setting 0.
// Enter arrives as 13 and Backspace as 8; keys without a character (arrows,
// Delete) do not reach the handler. Text that an input method commits is
// offered character by character, each against the text with the commit's
// earlier characters already in it, and stops at the first refused one, so
// a byte limit holds as it does for typing.
class KeyPressHook : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(short &keyAscii)>;
    KeyPressHook(QWidget *target, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deliverCommitByCharacter(QObject *watched, const QInputMethodEvent &commit);

    Handler m_handler;
    bool m_deliveringCommit = false;
};
