#pragma once
// Key handling of the small user dialogs: every typed character first
// passes the apostrophe check (the dialogs see keys before their fields),
// Enter moves the focus on as Tab does, and an optional byte limit (GBK
// bytes of the trimmed text, a selection the key replaces left out) drops
// further characters without a message.

#include <QString>

class QLineEdit;

void AttachDialogKeys(QLineEdit *field, short maxBytes = 0);

// A field's maximum length in UTF-16 units that never splits a character:
// a character outside the basic plane (an emoji) that does not fit whole is
// left out rather than stored as half of it.
void LimitLength(QLineEdit *field, int units);

// The password fields of the login, 修改密码 and 添加用户 keep the same text
// from the same keys: at most 10 characters, and no further character once
// the trimmed text counts 10 GBK bytes (a Chinese character counts two). A
// password is then typed back at the login as it was kept when it was set.
constexpr short kPasswordMaxBytes = 10;
// Makes the field a password field of that limit (its key handler is
// AttachDialogKeys with kPasswordMaxBytes), painted as ShowPasswordAsStars
// says with the declarations given.
void MakePasswordField(QLineEdit *field, const QString &declarations = QString());
// Hides the field's text behind one "*" for each character, whatever the
// desktop's style would paint (a ● under most). The field's style sheet is
// the rule that says so, with the declarations given (its background, its
// colour): a style sheet set on it again would drop the rule, and the field
// would paint the style's own character from its next change of style on.
void ShowPasswordAsStars(QLineEdit *field, const QString &declarations = QString());
// The text a password field of that limit keeps when the characters of
// typed are keyed into it one by one.
QString KeptPassword(const QString &typed);
