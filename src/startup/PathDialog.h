#pragma once
// The common frame of the account-set file dialogs (backup, restore, new
// set): a one-tab frame, the locked path field, "<<" to pick a file, and
// the two command buttons. Positions are given in twips.

#include <QRect>
#include <QSize>
#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;
class QTabWidget;

struct PathDialogLayout {
    QSize client;
    QRect tab;
    QString tabCaption;
    QString selectTip;
    QString sureText;
    QRect sure;
    QString exitText;
    QRect exit;
};

struct PathDialogControls {
    QTabWidget *SSTab1 = nullptr;
    QLineEdit *Txt_path = nullptr;
    QPushButton *Cmd_select = nullptr;
    QPushButton *Cmd_sure = nullptr;
    QPushButton *Cmd_exit = nullptr;
};

PathDialogControls BuildPathDialog(QDialog *dialog, const PathDialogLayout &layout);

// "(ACCESS文件)*.DLL": the file filter of the three dialogs (either letter
// case of the extension is listed, file names being case-sensitive here).
QString AccountSetFileFilter();
// "dll": the extension a backup's file name gets when it is chosen without
// one, so that the restore dialog lists it.
QString AccountSetFileSuffix();
// The path with ".dll" added when its file name has no extension.
QString WithAccountSetSuffix(const QString &path);
