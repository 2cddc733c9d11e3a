#pragma once
// The users and rights editor ("用户及权限"): the users of the account set
// (never the super user) on the left, the menu model with check boxes on the
// right. Users are added, deleted and renamed from the left tree's pop-up
// menu; "保存" stores the ticked commands as the selected user's rights.

#include "platform/ui/MessageBox.h"

#include <QDialog>
#include <QString>
#include <functional>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class UserCommand;

class POWERSZ_new : public QDialog {
    Q_OBJECT
public:
    explicit POWERSZ_new(QWidget *parent = nullptr);

    // Adds a user node under "root": key "k" + id, text the name.
    static QTreeWidgetItem *AddUserNode(QTreeWidget *userTree, const QString &id, const QString &name);

public slots:
    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void Opt_all_Click();
    void Opt_cancel_Click();
    void CmdSave_Click();
    void adduser_Click();
    void del_Click();
    void m_editName_Click();
    void Toolbar1_ButtonClick(QAction *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void readUsersAgain();
    // Ticks the stored rights of the node's user (none for the root); false
    // when they could not be read (the command said why) or for no node.
    bool ShowUserRights(QTreeWidgetItem *node);
    // Runs a change of the chosen user within the command. A user the set no
    // longer holds as the tree showed him is refused: the trees are read
    // again and the command says so. Any other failure is said with the
    // words given first. False when the change was not made.
    bool runUserChange(UserCommand &command, const QString &failed, ui::Icon icon,
                       const std::function<void()> &change);
    void SetRightsEnabled(bool enabled);
    // A user node (not the root) selected in the users tree, or null.
    QTreeWidgetItem *SelectedUserNode() const;
    void TreeView2_NodeCheck(QTreeWidgetItem *node);

    QTreeWidget *TreeView1;
    QTreeWidget *TreeView2;
    QGroupBox *Frame1;
    QRadioButton *Opt_all;
    QRadioButton *Opt_cancel;
    QPushButton *CmdSave;
    QToolBar *Toolbar1;
    QMenu *MENU;
    // True while code (not the user) changes ticks: a tick set by code does
    // not pass itself on to the node's children.
    bool m_settingChecks = false;
    // The users tree's current node when the left button went down: a click
    // on the node that was already current shows its stored rights again.
    QTreeWidgetItem *m_currentAtPress = nullptr;
    // The rights tree shows the chosen user's stored rights (read without
    // failure): only then does 保存 store its ticks.
    bool m_rightsShown = false;
};
