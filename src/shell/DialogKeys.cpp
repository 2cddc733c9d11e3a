#include "shell/DialogKeys.h"

#include "startup/KeyFilters.h"

#include <QLineEdit>

namespace {
// The byte limit: a key other than Enter and Backspace is dropped once the
// trimmed text counts maxBytes GBK bytes.
void dropWhenFull(const QString &fieldText, short maxBytes, short &keyAscii)
{
    QString text = fieldText;
    TextKeyFilter(text, maxBytes, keyAscii);
}
} // namespace

void AttachDialogKeys(QLineEdit *field, short maxBytes)
{
    new KeyPressHook(field, [field, maxBytes](short &keyAscii) {
        RejectApostrophe(keyAscii);
        if (keyAscii == 0)
            return;
        if (keyAscii == 13) {
            EnterToTab(keyAscii);
            keyAscii = 0; // the Enter itself goes no further
            return;
        }
        if (maxBytes > 0)
            dropWhenFull(field->text(), maxBytes, keyAscii);
    });
}

void MakePasswordField(QLineEdit *field)
{
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(kPasswordMaxBytes);
}

void LimitPasswordKey(const QString &fieldText, short &keyAscii)
{
    if (keyAscii != 0)
        dropWhenFull(fieldText, kPasswordMaxBytes, keyAscii);
}
