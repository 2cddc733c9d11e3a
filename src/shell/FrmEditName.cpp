/*
 * The rename dialog: prepare() puts the old name in Text1's text and its "Tag" property, and 确定
 * trims the typed name, refuses an empty one and asks UserAdmin::NameTaken, on the shared read
 * connection, whether it is taken. Only an accepted name reaches NewName, and every rejection
 * clears it, so the caller reads NewName after the run.
 */
#include "shell/FrmEditName.h"

#include "platform/ui/MessageBox.h"
#include "shell/DialogKeys.h"
#include "shell/UserAdmin.h"
#include "startup/UserCommand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmEditName::FrmEditName(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEditName"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *label = new QLabel(QStringLiteral("新用户名："), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // At most 8 UTF-16 units, never half of a character outside the basic plane.
    LimitLength(Text1, 8);
    Text1->setFrame(false);
    // The name goes to the database; the apostrophe is refused as in the
    // other name fields.
    AttachDialogKeys(Text1);

    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(Text1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // 280 × 100 pixels, the twip size divided by 15.
    setFixedSize(4200 / 15, 1500 / 15);

    connect(Command1, &QPushButton::clicked, this, &FrmEditName::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmEditName::Command2_Click);
}

void FrmEditName::prepare(const QString &caption, const QString &oldName)
{
    setWindowTitle(caption);
    // The Tag keeps the old name for the duplicate check, whatever the user types over the text.
    Text1->setProperty("Tag", oldName);
    Text1->setText(oldName);
    Text1->selectAll();
}

void FrmEditName::Command1_Click()
{
    const QString wanted = Text1->text().trimmed();
    if (wanted.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入新的用户名！"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("警告！"),
                   this);
        return;
    }
    UserCommand command;
    try {
        // Both names are trimmed before the check: " Tom " typed over "Tom" is sent as "Tom" and
        // "Tom".
        if (UserAdmin::NameTaken(SharedReadConnection(), wanted, Text1->property("Tag").toString().trimmed())) {
            ui::MsgBox(QStringLiteral("此用户已存在！"), ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("警告"), this);
            return;
        }
    } catch (const db::Error &e) {
        command.fail(QStringLiteral("无法检查用户名！"), e);
        return;
    }
    NewName = wanted;
    accept();
}

void FrmEditName::Command2_Click() { reject(); }

// QDialog sends Esc and the close button here too, so each way out but an accepted 确定 leaves
// NewName empty.
void FrmEditName::reject()
{
    NewName.clear();
    QDialog::reject();
}
