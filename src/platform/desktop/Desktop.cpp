#include "platform/desktop/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace desktop {

namespace {
bool g_recording = false;
bool g_answer = true;
QString g_sysInfo;
QList<testing::Request> g_requests;

bool record(const QString &kind, const QString &target, const QStringList &args = {})
{
    g_requests.append({kind, target, args});
    return g_answer;
}

// Text editors of the common desktops, most usual first.
const QStringList &editorCandidates()
{
    static const QStringList names = {
#ifdef Q_OS_WIN
        QStringLiteral("notepad.exe"),
#elif defined(Q_OS_MACOS)
        QStringLiteral("TextEdit"),
#endif
        QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"),   QStringLiteral("kate"),
        QStringLiteral("kwrite"),            QStringLiteral("mousepad"), QStringLiteral("xed"),
        QStringLiteral("pluma"),             QStringLiteral("featherpad"), QStringLiteral("leafpad"),
    };
    return names;
}

const QStringList &systemToolCandidates()
{
    static const QStringList names = {
#ifdef Q_OS_WIN
        QStringLiteral("msinfo32.exe"),
#endif
        QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
        QStringLiteral("gnome-system-monitor"),
    };
    return names;
}
} // namespace

bool openDocument(const QString &path)
{
    if (g_recording)
        return record(QStringLiteral("document"), path);
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openWebAddress(const QString &address)
{
    if (g_recording)
        return record(QStringLiteral("address"), address);
    return QDesktopServices::openUrl(QUrl(address));
}

bool startTextEditor()
{
    if (g_recording)
        return record(QStringLiteral("editor"), QString());
    for (const QString &name : editorCandidates()) {
        const QString exe = QStandardPaths::findExecutable(name);
        if (!exe.isEmpty() && QProcess::startDetached(exe, {}))
            return true;
    }
    return false;
}

bool startProgram(const QString &program, const QStringList &arguments)
{
    if (g_recording)
        return record(QStringLiteral("program"), program, arguments);
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

QString systemInformationTool()
{
    if (g_recording)
        return g_sysInfo;
    for (const QString &name : systemToolCandidates()) {
        const QString exe = QStandardPaths::findExecutable(name);
        if (!exe.isEmpty())
            return exe;
    }
    return QString();
}

namespace testing {
void startRecording()
{
    g_recording = true;
    g_answer = true;
    g_sysInfo.clear();
    g_requests.clear();
}
void stopRecording() { g_recording = false; }
bool isRecording() { return g_recording; }
QList<Request> &requests() { return g_requests; }
void setAnswer(bool succeeds) { g_answer = succeeds; }
void setSystemInformationTool(const QString &command) { g_sysInfo = command; }
} // namespace testing

} // namespace desktop
