/*
 * Builds a tree of menu_bak one level at a time: rows with an empty rank become roots, and each
 * deeper level takes the rows whose rank equals a parent node's key, down to four levels. Lookups
 * walk every node in preorder and compare keys without regard to letter case. The check helpers
 * tick every node, tick given keys, or collect the keys of ticked leaves.
 */
#include "shell/RightsMenuTree.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// Returns a detached node; addLevel attaches it.
QTreeWidgetItem *makeNode(const db::Recordset &rs, int row, bool checkBoxes)
{
    auto *node = new QTreeWidgetItem;
    node->setText(0, rs.value(row, QStringLiteral("m_caption")).toString().trimmed());
    node->setData(0, Qt::UserRole, rs.value(row, QStringLiteral("m_name")).toString().trimmed());
    if (checkBoxes) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
    }
    return node;
}

// Adds the rows of menu_bak whose rank is parentKey below parent (or as roots
// when parent is null) and returns the nodes added.
QList<QTreeWidgetItem *> addLevel(QTreeWidget *tree, db::Connection &conn, QTreeWidgetItem *parent,
                                  const QString &parentKey, bool checkBoxes)
{
    const db::Recordset rs = parent ? conn.query(QStringLiteral("select * from menu_bak where rank=?"), {parentKey})
                                    : conn.query(QStringLiteral("select * from menu_bak where rank=''"));
    QList<QTreeWidgetItem *> added;
    for (int i = 0; i < rs.RecordCount(); ++i) {
        const QString key = rs.value(i, QStringLiteral("m_name")).toString().trimmed();
        // The duplicate test spans the whole tree, case ignored, so "a" and "A" clash; nodes added
        // before the clash stay.
        if (FindMenuNode(tree, key))
            throw MenuModelFault(QStringLiteral("集合中的关键字不唯一"));
        QTreeWidgetItem *node = makeNode(rs, i, checkBoxes);
        if (parent)
            parent->addChild(node);
        else
            tree->addTopLevelItem(node);
        added << node;
    }
    return added;
}

// Preorder: a node before its children, children in their index order.
void collect(QTreeWidgetItem *node, QList<QTreeWidgetItem *> &out)
{
    out << node;
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out);
}

} // namespace

void LoadRightsMenuTree(QTreeWidget *tree, db::Connection &conn, bool checkBoxes)
{
    tree->clear();
    try {
        QList<QTreeWidgetItem *> level = addLevel(tree, conn, nullptr, QString(), checkBoxes);
        // Roots are level one and levels two to four follow. Rows lying more than four levels down
        // are never loaded, and the loop stops early once a level adds no node.
        for (int depth = 2; depth <= 4 && !level.isEmpty(); ++depth) {
            QList<QTreeWidgetItem *> next;
            for (QTreeWidgetItem *node : level)
                next += addLevel(tree, conn, node, MenuNodeKey(node), checkBoxes);
            level = next;
        }
    } catch (...) {
        // The first root is expanded even when loading fails, then the error goes on to the
        // caller.
        if (tree->topLevelItemCount() > 0)
            tree->topLevelItem(0)->setExpanded(true);
        throw;
    }
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
}

QString MenuNodeKey(const QTreeWidgetItem *node) { return node ? node->data(0, Qt::UserRole).toString() : QString(); }

QTreeWidgetItem *FindMenuNode(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItem *node : AllMenuNodes(tree))
        if (MenuNodeKey(node).compare(key, Qt::CaseInsensitive) == 0)
            return node;
    return nullptr;
}

QList<QTreeWidgetItem *> AllMenuNodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collect(tree->topLevelItem(i), out);
    return out;
}

void SetAllMenuChecks(QTreeWidget *tree, bool checked)
{
    for (QTreeWidgetItem *node : AllMenuNodes(tree))
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void TickMenuNodes(QTreeWidget *tree, const QStringList &keys)
{
    for (const QString &key : keys) {
        QTreeWidgetItem *node = FindMenuNode(tree, key);
        // Keys ticked before the missing one stay ticked.
        if (!node)
            throw MenuModelFault(QStringLiteral("找不到元素：%1").arg(key));
        node->setCheckState(0, Qt::Checked);
    }
}

QStringList TickedCommandKeys(QTreeWidget *tree)
{
    QStringList keys;
    for (QTreeWidgetItem *node : AllMenuNodes(tree))
        if (node->childCount() == 0 && node->checkState(0) == Qt::Checked)
            keys << MenuNodeKey(node).trimmed();
    return keys;
}
