#pragma once
// The account-set selection dialog: shows the recorded default account set,
// lets the user pick another file, checks that it is an account set of this
// program and records it in "\DATA\ZtDefault.ini".

#include <QDialog>

class QLineEdit;
class QPushButton;

class ZT_select : public QDialog {
    Q_OBJECT
public:
    explicit ZT_select(QWidget *parent = nullptr);

    // True once Cmd_sure has recorded a choice; the caller runs start-up again.
    bool choiceRecorded() const { return m_recorded; }

private slots:
    void Cmd_select_Click();
    void Cmd_sure_Click();
    void Cmd_exit_Click();

private:
    void loadPath();
    // True when the file of Txt_path opens with the database password and
    // holds the table (letter case ignored). Closes the shared connection.
    bool IsAccountSetFile(const QString &tableName);

    QLineEdit *Txt_path;
    QPushButton *Cmd_select;
    QPushButton *Cmd_sure;
    QPushButton *Cmd_exit;
    bool m_recorded = false;
};
