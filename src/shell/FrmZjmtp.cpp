/*
 * Reads the stored picture path from MainPictureIniFile() when the dialog opens, lets the user
 * pick a .jpg with <<, previews it in Image1, and writes the path back on 确定. A path that is empty
 * or fails to load is previewed as the hidden ImgShow's default picture. Text1 is read-only, so
 * the file dialog is the only way to change the path.
 */
#include "shell/FrmZjmtp.h"

#include "platform/settings/Settings.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"
#include "startup/Comm_oper.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

namespace {
constexpr int px(int twips) { return twips / 15; }
// Section and key of the path in the INI file, shared by the read in the constructor and the write
// in Command1_Click.
const QString kSection = QStringLiteral("岱屿账房");
const QString kKey = QStringLiteral("主界面图片路径");
} // namespace

QString MainPictureIniFile() { return settings::storeFolder() + QStringLiteral("/zjmtp.ini"); }

// No close button on the frame; 取消 rejects.
FrmZjmtp::FrmZjmtp(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmZjmtp"));
    setWindowTitle(QStringLiteral("主界面图片"));
    setFixedSize(px(8940), px(1830));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(px(120), px(120), px(1230), px(465));
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::Box);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setGeometry(px(1500), px(200), px(6200), px(330));

    Command2 = new QPushButton(QStringLiteral("<<"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(px(7800), px(180), px(900), px(360));
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(px(5800), px(1000), px(1300), px(420));
    Command3 = new QPushButton(QStringLiteral("取消"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(px(7300), px(1000), px(1300), px(420));

    // The default picture, kept hidden.
    ImgShow = new QLabel(this);
    ImgShow->setObjectName(QStringLiteral("ImgShow"));
    ImgShow->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(82, 31));
    ImgShow->hide();

    connect(Command2, &QPushButton::clicked, this, &FrmZjmtp::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmZjmtp::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmZjmtp::Command3_Click);
    ui::clearDefaultButtons(this);

    // Load.
    const QString ini = MainPictureIniFile();
    // With no file yet Text1 stays empty, which shows the default picture.
    if (QFileInfo::exists(ini))
        Text1->setText(Comm_oper().GetINI(ini, kSection, kKey, QString()));
    showPicture(Text1->text());
}

void FrmZjmtp::showPicture(const QString &path)
{
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path))
        picture = ImgShow->pixmap();
    Image1->setPixmap(picture);
}

void FrmZjmtp::Command2_Click()
{
    const QString chosen =
        ui::getOpenFileName(this, QStringLiteral("请图片路径"), QString(), QStringLiteral("(图片文件)*.jpg (*.jpg)"));
    QPixmap picture;
    // A cancelled file dialog returns an empty name, so it also clears the path kept so far, as
    // does a file that does not load.
    if (chosen.isEmpty() || !picture.load(chosen)) {
        Text1->clear();
        showPicture(QString());
        return;
    }
    Text1->setText(chosen);
    Image1->setPixmap(picture);
}

void FrmZjmtp::Command1_Click()
{
    // The folder may not exist yet; mkpath creates it and its parents before the write.
    QDir().mkpath(settings::storeFolder());
    // On a failed write nothing is said and the dialog stays open; on success it also stays open
    // until 取消.
    if (!Comm_oper().WriteIni(MainPictureIniFile(), kSection, kKey, Text1->text()))
        return;
    ui::MsgBox(QStringLiteral("设置完毕!"), ui::Buttons::Ok, ui::Icon::Information);
}

void FrmZjmtp::Command3_Click() { reject(); }
