#pragma once
// The login window: who is working, and his password. Start-up shows it
// modeless; the change-of-user command shows it modally.

#include <QDialog>

class ClickLabel;
class QComboBox;
class QLabel;
class QLineEdit;

class pass : public QDialog {
    Q_OBJECT
public:
    explicit pass(QWidget *parent = nullptr);

    // True once a login of this run has shown the main window.
    static bool blnLoged;

    // One login attempt (Enter, or a click on 登录).
    void attemptLogin();
    // Cancel (a click on 取消, or the close box).
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadWindow();
    void refillTopCategories();

    QComboBox *cmbUser;
    QLineEdit *txtpassword;
    QLabel *Label5;
    QLabel *Label3;
    ClickLabel *Img_sure;
    ClickLabel *Image1;
    ClickLabel *lbl_sure;
    ClickLabel *Img_cancel;
    ClickLabel *Image3;
    ClickLabel *lbl_cancel;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Image2;
    bool m_succeeded = false;
};
