#pragma once
// The restore dialog ("-----数据恢复"): copies a backup over the current
// account set's file and then ends the program, so the next start opens the
// restored data. Opening it closes the shared connection.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QTabWidget;

class DataRestore : public QDialog {
    Q_OBJECT
public:
    explicit DataRestore(QWidget *parent = nullptr);

    // What ends the program after a successful restore; it runs from the
    // event loop right after the dialog has closed. The default closes every
    // window, releases the shared connection and quits the event loop; tests
    // put a recorder in its place.
    static std::function<void()> &ProgramEnd();
    static void EndProgram();

public slots:
    void Cmd_select_Click();
    void Cmd_sure_Click();
    void Cmd_exit_Click();

private:
    // The file in Txt_path opens with the database password and holds the
    // table (letter case ignored). Closes the shared connection first.
    bool IsAccountSetFile(const QString &tableName);

    QTabWidget *SSTab1;
    QLineEdit *Txt_path;
    QPushButton *Cmd_select;
    QPushButton *Cmd_sure;
    QPushButton *Cmd_exit;
};
