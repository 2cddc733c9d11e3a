#pragma once
// The add-user dialog ("添加用户"). On success the new user's node is added
// under "root" of the users tree it was given (the editor's TreeView1), and
// NewUserId holds his id.

#include <QDialog>
#include <QString>

class QAction;
class QLineEdit;
class QToolBar;
class QTreeWidget;

class passadd : public QDialog {
    Q_OBJECT
public:
    explicit passadd(QTreeWidget *userTree, QWidget *parent = nullptr);

    QString NewUserId;

public slots:
    void Toolbar1_ButtonClick(QAction *button);
    // "确定": checks and adds the user.
    void AddUser();

private:
    QTreeWidget *m_userTree;
    QLineEdit *Text1;
    QLineEdit *Text2;
    QToolBar *Toolbar1;
};
