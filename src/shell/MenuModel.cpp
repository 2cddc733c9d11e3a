#include "shell/MenuModel.h"

#include "platform/ui/MessageBox.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"

#include <QHash>
#include <QTreeWidget>

const QList<TopMenu> &TopMenus()
{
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
            conn.execute(QStringLiteral("insert into menu_bak(m_name,m_caption,rank,is_dis,showorder) "
                                        "values(?,?,'','y',?)"),
                         {t.name, t.caption, t.number});
        }
        for (const MenuControl &c : controls) {
            if (IsTopMenuName(c.name) || c.caption == QLatin1String("-"))
                continue;
            conn.execute(QStringLiteral("insert into menu_mdiform1 values(?,?)"), {c.name, c.caption});
        }
        for (const TopMenu &t : TopMenus()) {
            conn.execute(QStringLiteral("insert into menu_bak(m_name,m_caption,rank,is_dis,showorder) "
                                        "select menu_name,menu_caption,?,'y',? from menu_mdiform1 "
                                        "where upper(substr(menu_name,1,1))=upper(?)"),
                         {t.name, t.number, t.name.left(1)});
        }
        conn.execute(QStringLiteral("delete from menu_mdiform1"));
        conn.execute(QStringLiteral("delete from user_power where power not in(select m_name from menu_bak)"));
        conn.commitTrans();
    } catch (...) {
        if (conn.inTransaction())
            conn.rollbackTrans();
        throw;
    }
}

namespace {
void addLevel(db::Connection &conn, QTreeWidget *tree, QHash<QString, QTreeWidgetItem *> &byKey,
              QTreeWidgetItem *parent, const QString &rank, int level)
{
    if (level > 4)
        return;
    const db::Recordset rs = conn.query(QStringLiteral("select * from menu_bak where rank=?"), {rank});
    for (int r = 0; r < rs.RecordCount(); ++r) {
        const QString key = rs.value(r, QStringLiteral("m_name")).toString().trimmed();
        const QString text = rs.value(r, QStringLiteral("m_caption")).toString().trimmed();
        if (byKey.contains(key.toLower()))
            throw db::Error(QStringLiteral("关键字不唯一：") + key);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, key);
        byKey.insert(key.toLower(), item);
        // A row naming itself as its parent would never end.
        if (key.compare(rank, Qt::CaseInsensitive) != 0 && !key.isEmpty())
            addLevel(conn, tree, byKey, item, key, level + 1);
    }
}
} // namespace

void LoadMenuTree(QTreeWidget *tree)
{
    if (!tree)
        return;
    tree->clear();
    QHash<QString, QTreeWidgetItem *> byKey;
    try {
        ConnectionPtr own;
        db::Connection *conn = SharedConnection.get();
        if (!conn || !conn->isOpen()) {
            own = OpenClientConnection();
            conn = own.get();
        }
        addLevel(*conn, tree, byKey, nullptr, QString(), 1);
    } catch (const db::Error &e) {
        ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Warning);
    }
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
}
