/*
 * Opens the account-set dialogs (backup, restore, new set) modally, each as a ui::ModalDialog run
 * by ui::runModal. Backup and restore first go through RefuseWhileChildOpen, which shows a warning
 * and stops them while a child caption is given.
 */
#include "startup/AccountSetDialogs.h"

#include "platform/ui/Modal.h"
#include "platform/ui/MessageBox.h"
#include "startup/DataBackup.h"
#include "startup/DataRestore.h"
#include "startup/ZTinfor.h"

bool RefuseWhileChildOpen(const QString &activeChildCaption, QWidget *parent, const QString &refused)
{
    // An empty caption means no child window is open, so nothing is shown and the caller goes on.
    if (activeChildCaption.isEmpty())
        return false;
    // The message embeds the caption and the refused action word.
    ui::MsgBox(QStringLiteral("正在进行[") + activeChildCaption + QStringLiteral("]相关操作!不可") + refused + u'!',
               ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("警告！"), parent);
    return true;
}

void ShowDataBackup(QWidget *parent, const QString &activeChildCaption)
{
    // True means the warning was already shown, so the dialog must not open.
    if (RefuseWhileChildOpen(activeChildCaption, parent))
        return;
    ui::ModalDialog<DataBackup> dialog(parent);
    ui::runModal(dialog);
}

void ShowDataRestore(QWidget *parent, const QString &activeChildCaption)
{
    if (RefuseWhileChildOpen(activeChildCaption, parent))
        return;
    ui::ModalDialog<DataRestore> dialog(parent);
    ui::runModal(dialog);
}

void ShowNewAccountSet(QWidget *parent)
{
    ui::ModalDialog<ZTinfor> dialog(parent);
    ui::runModal(dialog);
}
