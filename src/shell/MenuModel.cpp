/*
 * Keeps the fixed list of five top menus and rebuilds table menu_bak from the main window's menu
 * controls, using menu_mdiform1 as a scratch table that is emptied before and after.
 * RebuildMenuModel runs every statement in one transaction, so a failure leaves the old model and
 * rights as they were. LoadMenuTree shows the stored model through LoadRightsMenuTree.
 */
#include "shell/MenuModel.h"
#include "shell/RightsMenuTree.h"

#include "platform/ui/MessageBox.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"
#include "startup/UserCommand.h"

#include <QTreeWidget>

const QList<TopMenu> &TopMenus()
{
    // Built once, on the first call; each number becomes the row's showorder in menu_bak.
    static const QList<TopMenu> tops = {
        {1, QStringLiteral("Asystem"), QStringLiteral("系统管理")},
        {2, QStringLiteral("Bm_inorout"), QStringLiteral("收支管理")},
        {3, QStringLiteral("CMenu_txgl"), QStringLiteral("提醒管理")},
        {4, QStringLiteral("Ddata_backup"), QStringLiteral("帐套管理")},
        {5, QStringLiteral("Emenu_help"), QStringLiteral("帮助")},
    };
    return tops;
}

bool IsTopMenuName(const QString &name)
{
    for (const TopMenu &t : TopMenus()) {
        if (t.name == name)
            return true;
    }
    return false;
}

void RebuildMenuModel(db::Connection &conn, const QList<MenuControl> &controls)
{
    conn.beginTrans();
    try {
        conn.execute(QStringLiteral("delete from menu_mdiform1"));
        conn.execute(QStringLiteral("delete from menu_bak"));
        for (const TopMenu &t : TopMenus()) {
            // Top rows get an empty rank, which is what LoadRightsMenuTree reads as a root.
            conn.execute(QStringLiteral("insert into menu_bak(m_name,m_caption,rank,is_dis,showorder) "
                                        "values(?,?,'','y',?)"),
                         {t.name, t.caption, t.number});
        }
        for (const MenuControl &c : controls) {
            // Top menus already have their rows, and separators never become rows.
            if (IsTopMenuName(c.name) || c.caption == QLatin1String("-"))
                continue;
            conn.execute(QStringLiteral("insert into menu_mdiform1 values(?,?)"), {c.name, c.caption});
        }
        for (const TopMenu &t : TopMenus()) {
            // Each item goes below the top menu whose name shares its first letter, case ignored:
            // an item "Dm_backup" gets rank "Ddata_backup" and showorder 4. An item whose first
            // letter matches no top menu gets no row.
            conn.execute(QStringLiteral("insert into menu_bak(m_name,m_caption,rank,is_dis,showorder) "
                                        "select menu_name,menu_caption,?,'y',? from menu_mdiform1 "
                                        "where upper(substr(menu_name,1,1))=upper(?)"),
                         {t.name, t.number, t.name.left(1)});
        }
        conn.execute(QStringLiteral("delete from menu_mdiform1"));
        // Rights whose power names no row of the new model are removed.
        conn.execute(QStringLiteral("delete from user_power where power not in(select m_name from menu_bak)"));
        conn.commitTrans();
    } catch (...) {
        // Rolls back only while the transaction is still open, then passes the error on to the
        // caller.
        if (conn.inTransaction())
            conn.rollbackTrans();
        throw;
    }
}

void LoadMenuTree(QTreeWidget *tree)
{
    if (!tree)
        return;
    try {
        ConnectionPtr own;
        // Reads through the shared connection when it is open; otherwise through a connection held
        // in own for the rest of the call.
        db::Connection *conn = SharedConnection.get();
        if (!conn || !conn->isOpen()) {
            own = OpenClientConnection();
            conn = own.get();
        }
        LoadRightsMenuTree(tree, *conn, false);
    } catch (const db::Error &e) {
        // MenuModelFault derives from db::Error, so a duplicate key is reported here too; the
        // nodes added before the error stay in the tree.
        ReportFailure(QStringLiteral("无法读取菜单权限！"), e, ui::Icon::Warning);
    }
}
