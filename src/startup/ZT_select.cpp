/*
 * Lets the user pick the default account set and records it. On opening, the path field shows the
 * Dfile value of section QvMorlanSoft from the default-set ini file when that file exists, else
 * the factory file below the program folder when present, else nothing. The << button replaces the
 * path with a chosen file. OK checks, inside one UserCommand, that the file opens with the
 * database password and holds table myyh, then writes the path to the ini and marks the choice
 * recorded before accepting. Cancel rejects and records nothing.
 */
#include "startup/ZT_select.h"

#include "platform/profile/ProgramFolder.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"
#include "startup/AccountSet.h"
#include "startup/Comm_oper.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"
#include "startup/Startup.h"
#include "startup/UserCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Converts the twip layout to pixels at 15 twips per pixel, truncating: the dialog's 8220 × 2355
// twips become 548 × 157 pixels.
constexpr int px(int twips) { return twips / 15; }

// Every box this dialog raises, its failure report included, carries the program's name as its
// title.
QString title() { return ui::programName(); }

void info(const QString &text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, title()); }
void exclaim(const QString &text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Exclamation, title()); }
} // namespace

ZT_select::ZT_select(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZT_select"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(8220), px(2355));

    QFont song(QStringLiteral("宋体"));
    song.setPointSizeF(10.5);

    Txt_path = new QLineEdit(this);
    Txt_path->setObjectName(QStringLiteral("Txt_path"));
    Txt_path->setReadOnly(true);
    Txt_path->setFont(song);
    Txt_path->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(224,224,224); color: rgb(0,0,128); }"));
    Txt_path->setGeometry(px(60), px(600), px(7410), px(390));

    Cmd_select = new QPushButton(QStringLiteral("<<"), this);
    Cmd_select->setObjectName(QStringLiteral("Cmd_select"));
    Cmd_select->setToolTip(QStringLiteral("选择默认帐套，例如将“我的帐本.mdb”设置成系统默认使用的数据库"));
    Cmd_select->setGeometry(px(7485), px(585), px(375), px(405));

    Cmd_sure = new QPushButton(QStringLiteral("确定"), this);
    Cmd_sure->setObjectName(QStringLiteral("Cmd_sure"));
    Cmd_sure->setFont(song);
    Cmd_sure->setGeometry(px(4515), px(1575), px(1275), px(555));

    Cmd_exit = new QPushButton(QStringLiteral("取消"), this);
    Cmd_exit->setObjectName(QStringLiteral("Cmd_exit"));
    Cmd_exit->setFont(song);
    Cmd_exit->setGeometry(px(5865), px(1575), px(1275), px(555));

    connect(Cmd_select, &QPushButton::clicked, this, &ZT_select::Cmd_select_Click);
    connect(Cmd_sure, &QPushButton::clicked, this, &ZT_select::Cmd_sure_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &ZT_select::Cmd_exit_Click);
    // No default button: Enter in the path field chooses nothing.
    ui::clearDefaultButtons(this);

    // The path is loaded last, once Txt_path exists.
    loadPath();
}

void ZT_select::loadPath()
{
    setWindowTitle(title() + QStringLiteral("---设置默认帐套"));
    const QString ini = DefaultAccountSetIni();
    // A recorded choice wins even when its value is empty; the factory file is then not offered.
    if (QFileInfo::exists(ini)) {
        Comm_oper oper;
        Txt_path->setText(
            oper.GetINI(ini, QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"), QString()).trimmed());
        return;
    }
    const QString factory = profile::belowProgramFolder(QStringLiteral("\\data\\VarizeZeriz.dll"));
    if (QFileInfo::exists(factory))
        Txt_path->setText(QDir::toNativeSeparators(factory));
}

void ZT_select::Cmd_select_Click()
{
    const QString chosen = ui::getOpenFileName(this, QStringLiteral("请您选择帐套"), QString(),
                                               QStringLiteral("(ACCESS文件)*.dll (*.dll)"));
    // A cancelled file dialog leaves the shown path unchanged.
    if (!chosen.isEmpty())
        Txt_path->setText(QDir::toNativeSeparators(chosen));
}

void ZT_select::Cmd_sure_Click()
{
    const QString path = Txt_path->text().trimmed();
    if (Txt_path->text().isEmpty()) {
        info(QStringLiteral("请您选择帐套！"));
        return;
    }
    // isFile rejects folders as well as paths that do not exist.
    if (!QFileInfo(path).isFile()) {
        info(QStringLiteral("该帐套不存在！！"));
        return;
    }
    // The chosen file is read as one command: a read that fails says so
    // once, with no second box of a refusal.
    bool isAccountSet = false;
    {
        // The check's read and any failure box belong to this command. A failure already shown
        // ends the click here, so the generic refusal below appears only when the check returned
        // false without a failure being said. The command ends at the closing brace, before that
        // refusal is shown.
        const UserCommand check;
        isAccountSet = IsAccountSetFile(QStringLiteral("myyh"));
        if (!isAccountSet && check.failed())
            return;
    }
    if (!isAccountSet) {
        info(QStringLiteral("默认帐套设置失败！！可能原因如下：\r\n\r\n1.该数据库不是本系统所使用的数据库\r\n"
                            "2.该数据库版本太低\r\n\r\n请您检查！"));
        return;
    }
    // The DATA folder is made first because the ini is written below it; mkpath also succeeds when
    // the folder already exists.
    const QString dataFolder = profile::belowProgramFolder(QStringLiteral("\\DATA"));
    if (!QDir().mkpath(dataFolder)) {
        exclaim(QStringLiteral("无法创建文件夹：") + QDir::toNativeSeparators(dataFolder));
        return;
    }
    Comm_oper oper;
    // A failed write has shown its own error box; nothing is reported as done.
    if (!oper.WriteIni(DefaultAccountSetIni(), QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"), path))
        return;
    // Set before the success box, so choiceRecorded is already true once the dialog is accepted.
    m_recorded = true;
    info(QStringLiteral("默认帐套设置完毕！"));
    accept();
}

void ZT_select::Cmd_exit_Click() { reject(); }

// Reads the path again from Txt_path. A failed test open returns false with no box. A database
// error while listing tables is reported through the running command and also gives false.
bool ZT_select::IsAccountSetFile(const QString &tableName)
{
    // Closed before anything else, so it is closed on every return, whether successful or not.
    SharedConnection.reset();
    const QString path = Txt_path->text().trimmed();
    const QString password = DatabasePassword();
    const DatabaseOpenResult opened = TestDatabaseOpen(BuildDataSource(path, password));
    if (!opened.Succeeded)
        return false;
    QString error;
    try {
        db::Connection conn;
        conn.open(path, password);
        // Any table whose name matches regardless of letter case counts, MYYH as well as myyh.
        for (const QString &name : conn.tableNames()) {
            if (name.compare(tableName, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    } catch (const db::Error &e) {
        ReportFailure(QStringLiteral("无法读取所选帐套！"), e, ui::Exclamation, title());
        return false;
    }
}
