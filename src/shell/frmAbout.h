#pragma once
// The about box: title, version line, a button that starts the system's
// information tool.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The program's version numbers (major, minor, revision).
QString ProgramVersionText();
// "major.minor.revision", each as decimal text without leading zeros.
QString ProgramVersionNumbers();

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

private slots:
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void Label4_Click();

private:
    // Starts the system-information tool, or says that it is unavailable.
    void StartSysInfo();

    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QPlainTextEdit *Txt_infor;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;
    QLabel *Label4;
};
