#pragma once
// The backup dialog ("-----数据备份"): copies the current account set's file
// to a file the user names. Opening it closes the shared connection; every
// close reopens it.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

class DataBackup : public QDialog {
    Q_OBJECT
public:
    explicit DataBackup(QWidget *parent = nullptr);

public slots:
    void Cmd_select_Click();
    void Cmd_sure_Click();
    void Cmd_exit_Click();
    void done(int result) override;

private:
    QTabWidget *SSTab1;
    QLineEdit *Txt_path;
    QPushButton *Cmd_select;
    QPushButton *Cmd_sure;
    QPushButton *Cmd_exit;
    bool m_unloaded = false;
};
