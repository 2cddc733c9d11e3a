#pragma once
// The main-window picture setting: keeps the path of a picture in
// "zjmtp.ini" of the user's configuration folder (the old fixed
// "c:\zjmtp.ini").

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The INI file that holds the picture's path.
QString MainPictureIniFile();

class FrmZjmtp : public QDialog {
    Q_OBJECT
public:
    explicit FrmZjmtp(QWidget *parent = nullptr);

private slots:
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();

private:
    // Shows the picture of the path, or the default picture when it cannot
    // be loaded.
    void showPicture(const QString &path);

    QLabel *Image1;
    QLineEdit *Text1;
    QPushButton *Command2;
    QPushButton *Command1;
    QPushButton *Command3;
    QLabel *ImgShow;
};
