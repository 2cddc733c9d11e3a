#pragma once
// The change-password dialog ("修改密码") of the logged-in user.

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QToolBar;

class passxg : public QDialog {
    Q_OBJECT
public:
    explicit passxg(QWidget *parent = nullptr);

public slots:
    void Toolbar1_ButtonClick(QAction *button);
    // "确定": checks the old password and the confirmation, then stores the
    // new password's hash.
    void ChangePassword();

private:
    QToolBar *Toolbar1;
    QLabel *Label2;
    QLineEdit *oldpassword;
    QLineEdit *newpassword;
    QLineEdit *surepassword;
};
