#pragma once
// Programs that the desktop starts when the user logs in: one desktop entry
// file per program in the user's autostart folder.

#include <QString>

namespace desktop::autostart {

// The folder of the entries: the user's "autostart" configuration folder,
// or the one a test set.
QString folder();
void setFolder(const QString &folder); // empty: back to the user's folder

// The Exec value that starts program with no arguments: quoted and escaped
// by the desktop-entry rules, as written into the file.
QString execValue(const QString &program);

// Writes (or replaces) the entry fileName (e.g. "Reg_x.exe.desktop") that
// starts program, with name as its Name. False with the reason when it
// could not be written.
bool addEntry(const QString &fileName, const QString &name, const QString &program, QString *error = nullptr);
// Removes the entry; an entry that is not there is no failure.
bool removeEntry(const QString &fileName, QString *error = nullptr);

} // namespace desktop::autostart
