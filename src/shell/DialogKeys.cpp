#include "shell/DialogKeys.h"

#include "startup/KeyFilters.h"

#include <QLineEdit>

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
        if (maxBytes > 0) {
            QString text = fieldText;
            short limit = maxBytes;
            TextKeyFilter(text, limit, keyAscii);
        }
    });
}
