#pragma once
// The database work of the older category-settings window: its tree of
// categories known by name (father_project, sub_project), the default bank of
// a category, and adding, renaming and deleting a category with its daily and
// monthly alert limits. The window reads its controls into the values below,
// calls these, and shows the notices they return.
//
// Every value reaches the database as a bound parameter. Database errors
// surface as db::Error unless a function says otherwise.

#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace legacy {

// A message box to show: text, icon and title (empty: the program's name).
struct Notice {
    QString text;
    ui::Icon icon = ui::Icon::None;
    QString title;
};

// Asks a Yes/No question; true for Yes.
using Confirm = std::function<bool(const Notice &)>;


// Whether a database error is a violation of a uniqueness rule (a key that
// already exists), as the tree's own keys report it too.
bool IsUniquenessViolation(const db::Error &e);
// The error a tree raises for a key it already holds.
db::Error DuplicateKeyError();

// The selected tree node as the commands see it.
struct CategoryNode {
    bool selected = false;
    QString key;
    QString text;
    int level = 0; // 0 the root "科目", 1..6 a category
    bool hasChildren = false;
    QString parentText; // the parent's text (empty for the root)
    QString topText;    // the text of the top-level ancestor (the node itself at level 1)
};

// The alert boxes of the window as typed.
struct AlertSettings {
    bool day = false;
    QString dayMax, dayMin, dayMaxMsg, dayMinMsg;
    bool month = false;
    QString monthMax, monthMin, monthMaxMsg, monthMinMsg;
};

// One node of the loaded tree.
struct LoadedNode {
    QString parentKey;
    QString key;
    QString text;
    int level = 0;
};

enum class Direction { None, Put, Get };

// The deposit (存) or withdrawal (取) that a leaf suggests, from the name of
// its top-level ancestor and its own name.
Direction PresetDirection(const QString &topText, const QString &leafText);

struct AddOutcome {
    std::optional<Notice> notice; // the refusal, when refused
    bool added = false;
    bool treeChanged = false; // nothing added: the set no longer holds the parent as shown
    QString key;  // of the new node
    QString text; // of the new node: the stored (trimmed) name
    int level = 0;
};

struct RenameOutcome {
    std::optional<Notice> notice; // refusal, failure or "修改完毕！"
    bool renamed = false;         // committed
    QString newText;
    bool treeChanged = false; // nothing written: the set no longer holds the node as shown
};

struct DeleteOutcome {
    std::optional<Notice> notice;
    bool clearName = false; // the name box is emptied
    bool deleted = false;
    bool treeChanged = false; // nothing deleted: the set no longer holds the node as shown
};

class LegacyCategories {
public:
    explicit LegacyCategories(const QString &userId);

    // Reads the tree down to level 6, one query per node, in the order the
    // rows come; add gets each node after its parent (it may throw).
    void loadTree(db::Connection &conn, const std::function<void(const LoadedNode &)> &add) const;
    // The user's banks' trimmed names in the order returned.
    QStringList banks(db::Connection &conn) const;
    // The default bank of the category of that name, when it has one.
    bool GetCategoryBank(db::Connection &conn, const QString &name, QString *bank) const;
    // Stores the default bank of the category of that name; false when the
    // set holds no category of that name (another program renamed or
    // deleted it).
    bool SetCategoryBank(db::Connection &conn, const QString &name, const QString &bank) const;
    // The refusal of a category the tree showed that the set no longer
    // holds as shown: the tree is to be read again.
    static Notice ChangedMeanwhile(const QString &name);

    // The shared guard of the commands: no notice when the node may be acted
    // on. Throws db::Error when the set cannot be read.
    std::optional<Notice> CanEditCategory(db::Connection &conn, const CategoryNode &node) const;

    // "确定增加" below parent. The empty monthly messages of alerts are filled
    // with their defaults (also when a later step refuses). The name, the
    // parent's entries and the parent as shown are judged again inside the
    // write's transaction.
    AddOutcome add(db::Connection &conn, const CategoryNode &parent, const QString &typedName,
                   AlertSettings &alerts) const;
    // "保存修改": renames the node and stores its alert settings in one
    // transaction on a connection of its own, which judges the node as shown
    // and the new name again.
    RenameOutcome rename(db::Connection &conn, const CategoryNode &node, const QString &typedName,
                         const AlertSettings &alerts, const Confirm &confirm) const;
    // "删除科目": deletes a leaf.
    DeleteOutcome remove(db::Connection &conn, const CategoryNode &node, const Confirm &confirm) const;

private:
    std::optional<Notice> checkAlerts(const AlertSettings &alerts) const;
    QString m_userId;
    qlonglong m_user = 0;
};

} // namespace legacy
