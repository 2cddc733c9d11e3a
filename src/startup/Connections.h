#pragma once
// Connections to the current account set, id allocation, the operation log
// and this computer's name and address.

#include "startup/LoginState.h"

#include <QStringList>

// A new open connection on the current account set (AccountSetConnectionString).
// Both throw db::Error; the caller reports it.
ConnectionPtr OpenClientConnection();
ConnectionPtr OpenConnection();
// Opens a connection for a transaction into conn. On failure it shows the
// error's description (information icon) and leaves conn empty.
void OpenTransactionConnection(ConnectionPtr &conn);
// Closes the shared connection and opens a new one. On failure it shows the
// error's description (warning icon) and returns false.
bool ReopenSharedConnection();

// The shared connection, opened again when an earlier failure left it closed
// (the set's file could not be opened again, say). When it cannot be opened,
// the opening has said why, with its true cause, through the running
// command's one box (ReportFailure), and db::Error is thrown, so that the
// command's work ends as at any other failure of the set, with no second
// box.
db::Connection &SharedConnectionOpened();

// How many times another file has been seen in the current account set's
// place (db::pool::replacements): a window keeps the number when it reads
// the set and reloads before it writes when the number has changed.
quint64 AccountSetReplacements();

// The next id of a counter of table Aid, drawn and committed in a
// transaction of its own; the empty text on any failure, with no message.
// When the database failed (it stayed locked by another program beyond the
// busy timeout, say), errorText receives the engine's text; it is left empty
// when the counter simply has no row.
// Draw ids before the caller's own transaction writes anything.
QString NextTableId(const QString &counterName, QString *errorText = nullptr);
// Several consecutive ids of one counter in one short transaction; an empty
// list on failure.
QStringList NextTableIds(const QString &counterName, int count, QString *errorText = nullptr);
// The same on a connection the caller holds, which has no transaction open:
// the ids' transaction is its own there, committed (or rolled back) before
// this returns.
QStringList NextTableIds(db::Connection &conn, const QString &counterName, int count, QString *errorText = nullptr);

// Appends one row to System_log. An empty userName means CurrentUserName;
// conn may be empty, and is closed and emptied afterwards.
void WriteSystemLog(const QString &moduleName, const QString &operation, const QString &userName,
                    ConnectionPtr &conn);

QString GetLocalHostName();
QString GetHostIpAddress(const QString &hostName);

void ShowBusyPointer();
void ShowNormalPointer();
// From now on a wait for another program's lock on the GUI thread shows the
// busy pointer at once, also where the work had not shown it before it read
// or wrote: the user sees that the program waits. Put back when the program
// next takes input, unless the work showed it itself meanwhile. The waits of
// one piece of work on the GUI thread (until the program next takes input)
// share one busy timeout, so a command of many statements waits for another
// program's lock once, as long as the setting says, and then fails.
void ShowBusyPointerWhileWaiting();
