#pragma once
// The menu model in table menu_bak (one row per top menu and per item of the
// main window's menu bar), its rebuild from the main window's own menus, and
// the tree that shows it.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;

// One menu control of the main window, in the window's control order: the
// top menus and their items, separators with the caption "-".
struct MenuControl {
    QString name;
    QString caption;
};

struct TopMenu {
    int number;
    QString name;
    QString caption;
};
// The five top menus of the model, in order.
const QList<TopMenu> &TopMenus();
// True when name is exactly (case-sensitive) one of the five top-menu names.
bool IsTopMenuName(const QString &name);

// Rebuilds menu_bak from the controls in one transaction on conn: the five
// top rows, then every item (no top menu, no separator) under the top menu
// whose name begins with the same letter (letter case ignored), all
// rights-controlled; rights to items that no longer exist are dropped.
// Throws db::Error; on error nothing is changed.
void RebuildMenuModel(db::Connection &conn, const QList<MenuControl> &controls);

// Fills the tree with the model, at most four levels; the key of each node
// (m_name) is in its data(0, Qt::UserRole). Reads through SharedConnection,
// or a connection of its own when that is closed. Errors show their text
// (warning icon); the nodes added so far stay.
void LoadMenuTree(QTreeWidget *tree);
