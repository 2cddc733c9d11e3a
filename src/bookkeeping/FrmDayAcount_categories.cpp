// The bookkeeping window's category commands: 增加子科目, 删除当前科目 and
// 重命名当前科目 on the category selected in the tree. CategoryMaintenance
// decides and writes; the window reads the selection and applies the
// tree changes it reports.

#include "bookkeeping/CategoryDialogs.h"
#include "bookkeeping/CategoryMaintenance.h"
#include "bookkeeping/FrmDayAcount.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"
#include "posting/PostingEngine.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"

#include <QTreeWidget>
#include <optional>

namespace {

qlonglong idOfKey(const QString &key) { return key.trimmed().mid(1).toLongLong(); }

} // namespace

bookkeeping::CategorySelection FrmDayAcount::categorySelection() const
{
    bookkeeping::CategorySelection s;
    QTreeWidgetItem *node = Tvw_km->currentItem();
    if (!node || !node->isSelected())
        return s;
    s.selected = true;
    s.key = node->data(0, KeyRole).toString();
    s.id = idOfKey(s.key);
    s.text = node->text(0);
    s.tag = node->data(0, TagRole);
    s.hasParent = node->parent() != nullptr;
    s.hasChildren = node->childCount() > 0;
    for (QTreeWidgetItem *n = node; n; n = n->parent())
        ++s.level;
    if (node->parent())
        s.parentId = idOfKey(node->parent()->data(0, KeyRole).toString());
    if (QTreeWidgetItem *top = Tvw_current_km->topLevelItem(0)) {
        s.topKey = top->data(0, KeyRole).toString();
        s.topText = top->text(0);
        s.topTag = top->data(0, TagRole).toString();
    }
    return s;
}

namespace {

// The window's connection for the checks and the shared one for the sibling
// tests (the window's own when the shared one is not open).
struct CategoryConnections {
    db::Connection *window = nullptr;
    db::Connection *shared = nullptr;
};

std::optional<CategoryConnections> categoryConnections(ConnectionPtr &windowConnection)
{
    try {
        if (!windowConnection)
            windowConnection = OpenClientConnection();
    } catch (const std::exception &e) {
        ReportFailure(QStringLiteral("无法打开帐套文件！"), e);
        return std::nullopt;
    }
    CategoryConnections c;
    c.window = windowConnection.get();
    c.shared = SharedConnection && SharedConnection->isOpen() ? SharedConnection.get() : c.window;
    return c;
}

} // namespace

void FrmDayAcount::AddCategoryCommand()
{
    std::optional<CategoryConnections> conns;
    const bookkeeping::CategorySelection s = categorySelection();
    {
        // The checks read the set: one command up to the dialog, whose
        // 确定 is a command of its own.
        const UserCommand command;
        conns = categoryConnections(WindowConnection);
        if (!conns)
            return;
        if (!bookkeeping::CategoryMaintenance(*conns->window, *conns->shared, CurrentUserId.trimmed().toLongLong())
                 .MayAddUnder(s))
            return;
    }
    bookkeeping::CategoryMaintenance engine(*conns->window, *conns->shared, CurrentUserId.trimmed().toLongLong());
    ui::ModalDialog<FrmDayAcount_sub> dialog(
        engine, s,
        [this] {
            QTreeWidgetItem *node = Tvw_km->currentItem();
            return node ? node->text(0) : QString();
        },
        [this, key = s.key](const bookkeeping::CategoryChange &change) { applyCategoryChange(change, key); }, this);
    ui::runModal(dialog);
}

void FrmDayAcount::RenameCategoryCommand()
{
    const bookkeeping::CategorySelection s = categorySelection();
    if (!bookkeeping::CategoryMaintenance::MayRename(s))
        return;
    std::optional<CategoryConnections> conns;
    {
        const UserCommand command;
        conns = categoryConnections(WindowConnection);
    }
    if (!conns)
        return;
    bookkeeping::CategoryMaintenance engine(*conns->window, *conns->shared, CurrentUserId.trimmed().toLongLong());
    ui::ModalDialog<FrmDayAcount_edit> dialog(
        engine, s,
        [this, key = s.key](const bookkeeping::CategoryChange &change) { applyCategoryChange(change, key); }, this);
    ui::runModal(dialog);
}

void FrmDayAcount::DeleteCategoryCommand()
{
    std::optional<CategoryConnections> conns;
    {
        const UserCommand command;
        conns = categoryConnections(WindowConnection);
    }
    if (!conns)
        return;
    bookkeeping::CategoryMaintenance engine(*conns->window, *conns->shared, CurrentUserId.trimmed().toLongLong());
    const bookkeeping::CategorySelection s = categorySelection();
    // The tree changes inside the command of the delete.
    std::optional<UserCommand> command;
    const bookkeeping::CategoryChange change = engine.Delete(s, command);
    applyCategoryChange(change, s.key);
}

void FrmDayAcount::applyCategoryChange(const bookkeeping::CategoryChange &change, const QString &selectedKey)
{
    if (change.categoryChanged) {
        readSetAgainAndSay(posting::CategoryChangedText());
        return;
    }
    if (!change.done)
        return;
    for (const bookkeeping::NewCategoryNode &n : change.added) {
        QTreeWidgetItem *parent = findNode(n.parentKey);
        if (!parent)
            continue;
        addTreeNode(Tvw_km, parent, n.key, n.text, n.tag);
        parent->setExpanded(true);
    }
    // The category the path ends in, before the tree changes.
    const QString pathKey = pathEndKey();
    QTreeWidgetItem *selected = findNode(selectedKey);
    if (selected && !change.renamedText.isNull())
        selected->setText(0, change.renamedText);
    if (change.clearList)
        clearRecordList();
    if (selected && change.removeSelected)
        delete selected; // the tree's next choice shows in the path
    if (change.rebuildTree) {
        ShowTreeKm();
        // The tree read again (an investment renamed with its twin) still
        // holds the category the user chose: it stays chosen, with its path.
        if (!change.removeSelected)
            if (QTreeWidgetItem *again = findNode(selectedKey))
                chooseNodeByCode(again);
    }
    if (change.runTreeClick)
        Tvw_km_Click();
    // The path shows the names the tree now holds, down to the category it
    // showed (a deleted category's path is the tree's next choice's).
    if (QTreeWidgetItem *end = findNode(pathKey))
        Tvw_km_NodeClick(end);
}
