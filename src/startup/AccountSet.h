#pragma once
// Account-set files: making a fresh one, testing that a file is one, and the
// salted hashes of user passwords.

#include "startup/LoginState.h"

#include <QString>

// Writes a fresh account set (schema, base rows, the super user with his
// rows, the menu model, the three counters) at path, keyed with password.
// The file is built beside the target and renamed into place, so a failure
// leaves no half-made file. Refuses an existing target. Throws db::Error.
void CreateFreshAccountSet(const QString &path, const QString &password);

// The super user's name and initial password.
QString SuperUserName();
QString SuperUserInitialPassword();

// Salted hash of a user password; the password is trimmed and lower-cased
// first, so the login accepts any letter case.
QString HashUserPassword(const QString &password);
// True when typed (trimmed, lower-cased) matches the stored hash.
bool VerifyUserPassword(const QString &storedHash, const QString &typed);

// Test-opens an account set from the text that follows "Data Source=" (the
// path and its password part). Shows the error box "数据库连接失败!" on failure.
DatabaseOpenResult TestDatabaseOpen(const QString &dataSource);
// True when the current account set has a user table of that name, letter
// case ignored. Throws db::Error.
bool TableExists(const QString &name);
// True when the file opens with the password and holds table myyh.
bool IsAccountSetFile(const QString &path, const QString &password, QString *errorText = nullptr);
// The engine's account of damage to an open set: empty when PRAGMA
// integrity_check (quick_check when thorough is false) finds none, else its
// first finding or the error that stopped it ("database disk image is
// malformed", "file is encrypted or is not a database", ...).
QString AccountSetDamage(db::Connection &conn, bool thorough = true);
// The engine's quick check of the set at path, as start-up runs it. Empty
// when the set passes (or the check could not run for a reason other than
// damage: a lock held beyond the busy timeout, say). Otherwise the file is
// marked damaged, so nothing more is written to it, and the result is the
// damaged-file text with the engine's finding.
QString QuickCheckAccountSet(const QString &path, const QString &password);
// The same check on a thread of its own, started at once behind the login
// window, which need not wait for it. It runs on a pooled connection lent to
// its thread: the pages it reads stay in that handle's cache for the lists
// that follow the login. A connection opened while it runs, when no other
// handle is idle, waits for it (a second at most) and takes that handle.
// When the set is found damaged, the file is marked and the damaged-file
// text is shown (warning icon), on the user-interface thread, whatever window
// is open then. The program's end, or the next check, waits for one running.
void StartAccountSetCheck(const QString &path, const QString &password);
// IsAccountSetFile, and the file passes the integrity check. Pooled handles
// of the file are closed afterwards.
bool CheckAccountSetFile(const QString &path, const QString &password, QString *errorText = nullptr);
