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
#include <functional>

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

// The hidden file beside target that a copy to target writes before it
// renames it into place (".name.copying").
QString CopyingFileOf(const QString &target);
// Removes the copying file beside target when it is left from a copy that is
// no longer running (a program killed part-way); the file of a copy still
// running keeps its lock and stays. True when no such file is left. A copy
// takes over a file left behind itself; start-up calls this beside the
// default set, so no hidden copy outlives its program there.
bool RemoveStaleCopy(const QString &target);

namespace accountsetfiles::testing {
// Makes the next copy stop half-way with this error, as if the process had
// been stopped or the disk had filled up while writing.
void failNextCopy(const QString &errorText);
// Runs action once, when the next copy has written half of its bytes (a
// test keeps a copy running there, or ends its program there).
void onHalfCopied(std::function<void()> action);
} // namespace accountsetfiles::testing
