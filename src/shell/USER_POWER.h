#pragma once
// The view of one's own rights ("用户权限"): the whole menu model with the
// logged-in user's granted commands ticked. It writes nothing.

#include <QDialog>

class QAction;
class QGroupBox;
class QLineEdit;
class QToolBar;
class QTreeWidget;

class USER_POWER : public QDialog {
    Q_OBJECT
public:
    explicit USER_POWER(QWidget *parent = nullptr);

public slots:
    void Toolbar1_ButtonClick(QAction *button);

private:
    void Form_Load();

    QToolBar *Toolbar1;
    QLineEdit *Text1;
    QLineEdit *Txt_user;
    QGroupBox *Frame1;
    QTreeWidget *TreeView2;
};
