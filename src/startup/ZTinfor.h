#pragma once
// The new-account-set dialog ("---创建新帐套"): writes a fresh, empty account
// set to the file the user names. It does not make it the default.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

class ZTinfor : public QDialog {
    Q_OBJECT
public:
    explicit ZTinfor(QWidget *parent = nullptr);

public slots:
    void Cmd_select_Click();
    void Cmd_sure_Click();
    void Cmd_exit_Click();

private:
    // Writes a fresh account set at path (throws db::Error).
    void WriteTemplateFile(const QString &path);

    QTabWidget *SSTab1;
    QLineEdit *Txt_path;
    QPushButton *Cmd_select;
    QPushButton *Cmd_sure;
    QPushButton *Cmd_exit;
};
