#pragma once
// Key handling of the small user dialogs: every typed character first
// passes the apostrophe check (the dialogs see keys before their fields),
// Enter moves the focus on as Tab does, and an optional byte limit (GBK
// bytes of the trimmed text) drops further characters without a message.

class QLineEdit;

void AttachDialogKeys(QLineEdit *field, short maxBytes = 0);
