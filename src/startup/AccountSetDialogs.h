#pragma once
// The main window's account-set commands, one call each. activeChildCaption
// is the caption of the main window's active child window, empty when none
// is open: backup and restore are refused while one is.

#include <QString>

class QWidget;

// 备份帐套 (menu Dm_backup, toolbar "k_backup").
void ShowDataBackup(QWidget *parent, const QString &activeChildCaption = QString());
// 恢复帐套 (menu DM_restore, toolbar "k_restore"). A successful restore ends
// the program through DataRestore::ProgramEnd().
void ShowDataRestore(QWidget *parent, const QString &activeChildCaption = QString());
// 创建新帐套 (hidden menu DM_createDatabase).
void ShowNewAccountSet(QWidget *parent);

// The refusal while a child window is open; true when it was shown. refused
// names what is refused: "备份" for backup and restore, "清空" for the
// clearing of the entries.
bool RefuseWhileChildOpen(const QString &activeChildCaption, QWidget *parent,
                          const QString &refused = QStringLiteral("备份"));
