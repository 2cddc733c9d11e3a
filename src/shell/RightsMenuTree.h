#pragma once
// The menu model of table menu_bak shown as a tree (at most four levels),
// as the users and rights editor and the own-rights view show it. A node's
// key is the row's m_name (trimmed), kept in Qt::UserRole; its text the
// m_caption (trimmed).

#include "platform/db/Database.h"

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Clears the tree and fills it from menu_bak on conn; with checkBoxes every
// node gets an unticked check box. The first node is expanded. Throws
// db::Error (the nodes added so far stay): MenuModelFault when a key stands
// twice.
void LoadRightsMenuTree(QTreeWidget *tree, db::Connection &conn, bool checkBoxes);

QString MenuNodeKey(const QTreeWidgetItem *node);
// The node with that key (letter case ignored, as tree keys are), or null.
QTreeWidgetItem *FindMenuNode(QTreeWidget *tree, const QString &key);
// Every node, parents before their children, in the order they were added.
QList<QTreeWidgetItem *> AllMenuNodes(QTreeWidget *tree);
void SetAllMenuChecks(QTreeWidget *tree, bool checked);
// A fault of the menu model, not of the set's reading: a row of menu_bak
// whose key a node holds already, or a right granted on an item that has no
// node (its row hangs below no node).
class MenuModelFault : public db::Error {
public:
    using db::Error::Error;
};
// Ticks the nodes of the given keys; throws MenuModelFault at the first key
// without a node (the keys after it stay unticked).
void TickMenuNodes(QTreeWidget *tree, const QStringList &keys);
// Keys of the ticked nodes that have no children (the commands).
QStringList TickedCommandKeys(QTreeWidget *tree);
