#pragma once
// Emptying the bookkeeping entries of an account set.

#include <QString>

// Deletes the entries of every user and sets every running balance back to
// its opening balance, in one transaction on a connection of its own. False,
// with the engine's text in *error, when anything failed; nothing is changed
// then.
bool ClearAllEntries(QString *error);

// The same for one user's entries and balances only.
bool ClearUserEntries(const QString &userId, QString *error);
