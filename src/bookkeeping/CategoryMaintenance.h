#pragma once
// The category commands of the bookkeeping window: 增加子科目, 重命名当前科目
// and 删除当前科目. The selection comes in as values; the boxes go out
// through ui::MsgBox, and what the tree must do afterwards comes back as a
// CategoryChange. Every value is bound; ids are drawn before a transaction
// writes, and the tree changes only after its commit.

#include "platform/db/Database.h"
#include "startup/UserCommand.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace bookkeeping {

// The category selected in the tree, with the first node of its path (its
// top-level category, whose Tag is the kind).
struct CategorySelection {
    bool selected = false;
    qlonglong id = 0;
    QString key;  // "k" and the id
    QString text;
    QVariant tag; // null for none
    bool hasParent = false;
    bool hasChildren = false;
    int level = 0; // nodes from it up to its top-level category, both included
    qlonglong parentId = 0;
    QString topKey;
    QString topText;
    QString topTag;
};

// A node the tree gains: as the last child of the node parentKey.
struct NewCategoryNode {
    QString parentKey;
    QString key;
    QString text;
    QVariant tag;
};

struct CategoryChange {
    bool done = false;
    QList<NewCategoryNode> added; // parents before their children
    QString renamedText;          // the selected node's new text, when renamed
    bool rebuildTree = false;     // the tree is read again
    bool removeSelected = false;  // the selected node goes, with its subtree
    bool clearList = false;       // the record list is emptied
    bool runTreeClick = false;    // the tree's click handler runs again
    // Nothing was written: the category the window showed is no longer
    // stored under its id as shown (another program renamed or deleted it,
    // or an older copy of the set was written over it and the id was given
    // to another category since). The window reads its tree and list again
    // and says so.
    bool categoryChanged = false;
};

// The notice shown on attempts to change the system categories.
QString SystemCategoryNotice();

class CategoryMaintenance {
public:
    // windowConn runs the in-use and base-category checks, sharedConn the
    // sibling tests; both stay the caller's.
    CategoryMaintenance(db::Connection &windowConn, db::Connection &sharedConn, qlonglong userId);

    // The guards; each shows its own message when it refuses, a failure to
    // read the set through the command that runs.
    bool CanAddSubCategory(const CategorySelection &s);
    static bool CanDeleteCategory(const CategorySelection &s);
    static bool IsNotBankDepositKind(const CategorySelection &s);

    // 增加子科目 up to its dialog: true when the dialog may open.
    bool MayAddUnder(const CategorySelection &s);
    // The changes below begin command where their work on the set begins
    // (after the checks of the input, before or after a question as the
    // work needs). A change refused because the category is no longer as
    // shown leaves it running, so that the caller's reading of the set again
    // is a part of it; a change done ends it before its success box, which
    // waits for the user under the normal pointer.

    // 确定 of the add dialog: a category named typed under parent (whose text
    // is the name the dialog shows).
    CategoryChange AddCategory(const CategorySelection &parent, const QString &typed,
                               std::optional<UserCommand> &command);

    // 重命名当前科目 up to its dialog: true when the dialog may open.
    static bool MayRename(const CategorySelection &s);
    // 保存修改: the category id under parentId, now named currentName.
    CategoryChange Rename(qlonglong parentId, qlonglong id, const QString &currentName, const QString &typed,
                          std::optional<UserCommand> &command);

    // 删除当前科目, its question included.
    CategoryChange Delete(const CategorySelection &s, std::optional<UserCommand> &command);

    // The same, each a command of its own.
    CategoryChange AddCategory(const CategorySelection &parent, const QString &typed);
    CategoryChange Rename(qlonglong parentId, qlonglong id, const QString &currentName, const QString &typed);
    CategoryChange Delete(const CategorySelection &s);

private:
    bool inUse(db::Connection &conn, qlonglong id);

    db::Connection &m_window;
    db::Connection &m_shared;
    qlonglong m_user;
};

} // namespace bookkeeping
