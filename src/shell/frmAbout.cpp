/*
 * Builds the about box from fixed twip positions converted by px and fills its version line from
 * the application's version. 确定 closes the box, the system-information button starts the desktop's
 * tool or says it is unavailable, and the home-page label opens the help document as a web
 * address. The splash window reads the version helpers defined here.
 */
#include "shell/frmAbout.h"

#include "platform/desktop/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"
#include "shell/ClickLabel.h"
#include "shell/Shell.h"
#include "startup/ProgramIcon.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {
// Converts twips to pixels at 15 twips per pixel, truncating toward zero: px(8250) is 550 and
// px(6525) is 435.
constexpr int px(int twips) { return twips / 15; }

QFont song(double points)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    return f;
}
} // namespace

QString ProgramVersionText()
{
    const QString v = QCoreApplication::applicationVersion();
    // An empty application version falls back to the fixed text, so the version line is never
    // blank.
    return v.isEmpty() ? QStringLiteral("1.0.148") : v;
}

QString ProgramVersionNumbers()
{
    const QStringList parts = ProgramVersionText().split(QLatin1Char('.'));
    // A missing part becomes "0". Each present part goes through toInt, which drops leading zeros
    // and turns non-numeric text into 0, and parts after the third are dropped. For example "2.05"
    // gives "2.5.0".
    auto part = [&](int i) { return i < parts.size() ? QString::number(parts[i].toInt()) : QStringLiteral("0"); };
    return part(0) + QLatin1Char('.') + part(1) + QLatin1Char('.') + part(2);
}

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于【砚澜理财软件】"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(8250), px(6525));

    // The program's icon at the top left, beside the title.
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(px(390), px(240), px(720), px(720));
    picIcon->setPixmap(ProgramIcon().pixmap(px(720), px(720)));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(song(15.75));
    lblTitle->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
    lblTitle->setGeometry(px(1400), px(240), px(6500), px(480));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(px(1400), px(780), px(6500), px(300));

    Txt_infor = new QPlainTextEdit(this);
    Txt_infor->setObjectName(QStringLiteral("Txt_infor"));
    Txt_infor->setReadOnly(true);
    Txt_infor->setFont(song(10.5));
    Txt_infor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(button); color: rgb(64,64,64); }"));
    Txt_infor->setGeometry(px(390), px(1200), px(7470), px(3405));

    auto *line1 = new QFrame(this);
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);
    line1->setGeometry(px(390), px(4720), px(7470), px(30));

    auto *note = new QLabel(QStringLiteral("家庭理财：收支记账、银行存款、投资与借贷，一个帐套多人共用。"), this);
    note->setGeometry(px(390), px(4850), px(5600), px(300));
    Label4 = new ClickLabel(QStringLiteral("<u>软件主页</u>"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
    Label4->setGeometry(px(390), px(5300), px(2000), px(300));

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setGeometry(px(6300), px(4900), px(1560), px(420));
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息(&S)..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(px(6300), px(5440), px(1560), px(420));
    // 确定 is the box's default button, and the only one.
    ui::clearDefaultButtons(this);
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    // Label4 is declared as a QLabel, but the clicked signal exists only on ClickLabel, hence the
    // cast.
    connect(static_cast<ClickLabel *>(Label4), &ClickLabel::clicked, this, &frmAbout::Label4_Click);

    // Load.
    lblVersion->setText(QStringLiteral("内部版本号: ") + ProgramVersionNumbers() + QStringLiteral("  外部版本号:5.5"));
    lblTitle->setText(QStringLiteral("砚澜理财软件"));

    // Centred on the primary screen's available area. With no screen the box keeps the position
    // the system gives it.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Esc closes the box as cmdOK does (QDialog's reject).
void frmAbout::cmdOK_Click() { accept(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

// The home page of this program is its help document below the program folder.
void frmAbout::Label4_Click() { ShowHelpDocument(true, this); }

void frmAbout::StartSysInfo()
{
    const QString tool = desktop::systemInformationTool();
    // An empty tool path and a failed start lead to the same box.
    if (!tool.isEmpty() && desktop::startProgram(tool))
        return;
    ui::MsgBox(QStringLiteral("此时系统信息不可用"), ui::Buttons::Ok, ui::Icon::None);
}
