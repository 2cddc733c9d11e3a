#pragma once
// Whole-file operations on account sets: backup, restore and creation.
// None of them leaves a half-written target: the new content is written to a
// temporary file beside the target, checked (it opens with the database
// password, holds table myyh and passes the engine's integrity check) and only
// then renamed into place. Pooled handles of the files are closed first.
// Failures throw db::Error whose description is the text to show; the target
// is then untouched and no temporary file is left.

#include <QDate>
#include <QString>

// True when both paths name the same file (canonical paths compared, so
// "a/../b.dll", symbolic links and the like are seen through). A path that
// does not exist yet is compared by its canonical folder and its name.
bool SameAccountSetFile(const QString &a, const QString &b);

// Copies the account set at source over target (an existing target is
// replaced). The source is read under a read transaction, so the copy is one
// committed state even while another program posts (it waits meanwhile); a
// source that fails the quick check is refused before anything is copied.
// While the copy replaces the target, no other program is inside a
// transaction on it. The copy is checked before it replaces anything.
void CopyAccountSetFile(const QString &source, const QString &target, const QString &password);

// Writes a fresh account set (CreateFreshAccountSet) at target, replacing an
// existing file only once the new one is complete and checked.
void CreateAccountSetFile(const QString &target, const QString &password);

// The proposed backup name of a day: "帐本2024年03月07日备份" (no folder, no
// extension).
QString DefaultBackupName(const QDate &day);

namespace accountsetfiles::testing {
// Makes the next copy stop half-way with this error, as if the process had
// been stopped or the disk had filled up while writing.
void failNextCopy(const QString &errorText);
} // namespace accountsetfiles::testing
