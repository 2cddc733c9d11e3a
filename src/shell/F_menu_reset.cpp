/*
 * Builds the menu-settings dialog from a copy of the main window's menu controls, rebuilds the
 * menu model from them on a fresh connection and shows it in a tree. The only way out is 确定, which
 * tells the user, closes the main window and ends the program.
 */
#include "shell/F_menu_reset.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"
#include "shell/MDIForm1.h"
#include "startup/Connections.h"
#include "startup/Startup.h"
#include "startup/UserCommand.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Form sizes are given in twips, 15 to a pixel; integer division truncates, so px(7080) is 472.
constexpr int px(int twips) { return twips / 15; }
}

F_menu_reset::F_menu_reset(const QList<MenuControl> &menuControls, QWidget *parent)
    : QDialog(parent), m_controls(menuControls)
{
    setObjectName(QStringLiteral("F_menu_reset"));
    setWindowTitle(QStringLiteral("菜单设置"));
    // No close button: 确定 is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(7080), px(6960));
    auto *frame = new QGroupBox(this);
    frame->setGeometry(px(120), px(60), px(6825), px(6180));
    TreeView1 = new QTreeWidget(frame);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setGeometry(px(120), px(180), px(6585), px(5895));
    Cmd_sure = new QPushButton(QStringLiteral("确定"), this);
    Cmd_sure->setObjectName(QStringLiteral("Cmd_sure"));
    Cmd_sure->setGeometry(px(5640), px(6330), px(1215), px(450));
    connect(Cmd_sure, &QPushButton::clicked, this, &F_menu_reset::Cmd_sure_Click);
    ui::clearDefaultButtons(this);
    rebuild();
}

void F_menu_reset::rebuild()
{
    // The rebuild and the tree's read are the window's one command.
    UserCommand command;
    // On a database error the failure is reported through the command and the tree stays empty.
    try {
        ConnectionPtr conn = OpenConnection();
        RebuildMenuModel(*conn, m_controls);
    } catch (const db::Error &e) {
        command.fail(QStringLiteral("无法重建菜单！"), e, ui::Icon::Warning);
        return;
    }
    LoadMenuTree(TreeView1);
}

void F_menu_reset::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void F_menu_reset::Cmd_sure_Click()
{
    ui::MsgBox(QStringLiteral("岱屿账房 自动关闭，请重新开启！"), ui::Buttons::Ok, ui::Icon::Information,
               QStringLiteral("警告"));
    // accept() ends this dialog's run before the main window and the program are closed.
    accept();
    // The main window may already be gone; existing() then returns null rather than creating one.
    if (MDIForm1 *main = MDIForm1::existing())
        main->close();
    EndProgram();
}
