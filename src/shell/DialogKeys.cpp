#include "shell/DialogKeys.h"

#include "startup/KeyFilters.h"

#include <QLineEdit>
#include <QString>
#include <QValidator>

namespace {
// The byte limit: a key other than Enter and Backspace is dropped once the
// trimmed text it finds (a selection it replaces left out) counts maxBytes
// GBK bytes.
void dropWhenFull(const QString &fieldText, short maxBytes, short &keyAscii)
{
    QString text = fieldText;
    TextKeyFilter(text, maxBytes, keyAscii);
}

// Drops a half of a surrogate pair, which the field's length limit leaves
// when it cuts a pasted or typed character outside the basic plane.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        for (int i = 0; i < input.size();) {
            if (CharacterLength(input, i) == 2) {
                i += 2;
            } else if (input.at(i).isSurrogate()) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        return Acceptable;
    }
};
} // namespace

void AttachDialogKeys(QLineEdit *field, short maxBytes)
{
    new KeyPressHook(field, [maxBytes](short &keyAscii, const QString &fieldText) {
        RejectApostrophe(keyAscii);
        if (keyAscii == 0)
            return;
        if (keyAscii == 13) {
            EnterToTab(keyAscii);
            keyAscii = 0; // the Enter itself goes no further
            return;
        }
        if (maxBytes > 0)
            dropWhenFull(fieldText, maxBytes, keyAscii);
    });
}

void LimitLength(QLineEdit *field, int units)
{
    field->setMaxLength(units);
    field->setValidator(new WholeCharacters(field));
}

void MakePasswordField(QLineEdit *field, const QString &declarations)
{
    ShowPasswordAsStars(field, declarations);
    LimitLength(field, kPasswordMaxBytes);
}

void ShowPasswordAsStars(QLineEdit *field, const QString &declarations)
{
    field->setEchoMode(QLineEdit::Password);
    // The style answers the character a password field paints; a style
    // sheet's rule names it whatever the style beneath. The field asks
    // again whenever its style changes (the desktop's style changed, a
    // style sheet set on it once it is shown): the rule stays in the one
    // sheet the field has.
    field->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; ") + declarations +
                         QStringLiteral(" }"));
}

QString KeptPassword(const QString &typed)
{
    QString kept;
    for (int i = 0; i < typed.size();) {
        const int units = int(CharacterLength(typed, i));
        const QString character = typed.mid(i, units);
        i += units;
        short key = KeyAsciiOfCharacter(character);
        if (key != 0)
            dropWhenFull(kept, kPasswordMaxBytes, key);
        if (key == 0 || kept.size() + units > kPasswordMaxBytes)
            continue;
        kept += character;
    }
    return kept;
}
