/*
 * Carries out DoRegedit's methods on settings::registry and on the desktop autostart entries. Each
 * registry method hands the call's status to report, which turns any status but Ok into a warning
 * box and a false result. The autostart method builds the entry name from the program file and
 * shows the reason the autostart call gives when it fails.
 */
#include "legacy/DoRegedit.h"

#include "platform/desktop/Autostart.h"
#include "platform/ui/MessageBox.h"

namespace reg = settings::registry;

namespace {

void warn(const QString &text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("警告！")); }

// The handle passed in is a root key; closing it, as the operations do when
// they are done, changes nothing.
bool report(reg::Status status, const QString &message)
{
    // Only Ok counts as success; every other status shows its message, so callers get false and
    // the user has seen why.
    if (status == reg::Status::Ok)
        return true;
    // A store that cannot be read or written is no answer of the registry
    // itself: the reason follows the message.
    warn(status == reg::Status::StoreFailed ? message + QLatin1Char('\r') + reg::statusText(status) : message);
    return false;
}

} // namespace

bool DoRegedit::CreateRegKEY(quint32 FirstKEY, const QString &lpSubKey)
{
    return report(reg::createKey(FirstKEY, lpSubKey), QStringLiteral("注册表键名创建失败！"));
}

bool DoRegedit::SetRegKeyValue(quint32 FirstKEY, const QString &lpSubKey, const QString &KEY_value)
{
    return report(reg::setDefaultValue(FirstKEY, lpSubKey, KEY_value), QStringLiteral("注册表键值设定失败！"));
}

QString DoRegedit::GetRegKeyValue(quint32 FirstKEY, const QString &lpSubKey)
{
    QString text;
    // On failure the empty QString is returned rather than text, so any value the failed read left
    // in text is never passed on.
    if (!report(reg::defaultValue(FirstKEY, lpSubKey, &text), QStringLiteral("注册表键值获取失败！(此键可能不存在)")))
        return QString();
    return text;
}

bool DoRegedit::DeleteRegKey(quint32 FirstKEY, const QString &lpSubKey)
{
    return report(reg::deleteKey(FirstKEY, lpSubKey), QStringLiteral("注册表键删除失败！"));
}

QString DoRegedit::AutoRunEntryName(const QString &File)
{
    // Cuts at the later of either slash kind: "C:\apps/tool.exe" has a backslash at 2 and a slash
    // at 7, so cut is 7 and the name is "tool.exe", giving "Reg_tool.exe.desktop"; with no slash
    // both are -1 and the whole path is kept.
    const int cut = std::max(File.lastIndexOf(QLatin1Char('\\')), File.lastIndexOf(QLatin1Char('/')));
    return QStringLiteral("Reg_") + File.mid(cut + 1) + QStringLiteral(".desktop");
}

void DoRegedit::SetAutoRun(const QString &File, bool SetOrNot)
{
    // A blank path is refused before any entry name is built; the message says whether adding or
    // removing was asked.
    if (File.trimmed().isEmpty()) {
        warn(SetOrNot ? QStringLiteral("请输入需要开机自动运行的程序路径及名称！")
                      : QStringLiteral("请输入所要取消的开机自动运行的程序路径及名称！"));
        return;
    }
    const QString entry = AutoRunEntryName(File);
    QString reason;
    if (SetOrNot) {
        QString name = entry;
        // The entry's display name is the entry name without its ".desktop" suffix, e.g.
        // "Reg_tool.exe".
        name.chop(int(qstrlen(".desktop")));
        // reason is filled by the autostart call and shown on its own line below the failure
        // message.
        if (!desktop::autostart::addEntry(entry, name, File, &reason))
            warn(QStringLiteral("开机自动运行设置失败！\r\n") + reason);
    } else if (!desktop::autostart::removeEntry(entry, &reason)) {
        warn(QStringLiteral("开机自动运行取消失败！\r\n") + reason);
    }
}
