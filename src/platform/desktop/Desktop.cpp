#include "platform/desktop/Desktop.h"

#include "platform/ui/Modal.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace desktop {

namespace {
bool g_recording = false;
bool g_answer = true;
int g_openerWaitMs = 3000;
int g_runningOpeners = 0;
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
bool isUtf8Locale(const QString &name)
{
    const QString n = name.toLower();
    return n.contains(QLatin1String("utf-8")) || n.contains(QLatin1String("utf8"));
}

// The environment of the opener with UTF-8 as its character set, so that a
// script's tools read a path of Chinese characters as the path it is. The
// other locale categories keep the values they had.
QProcessEnvironment openerEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString all = env.value(QStringLiteral("LC_ALL"));
    const QString ctypeValue = env.value(QStringLiteral("LC_CTYPE"));
    const QString ctype = !all.isEmpty() ? all : !ctypeValue.isEmpty() ? ctypeValue : env.value(QStringLiteral("LANG"));
    if (isUtf8Locale(ctype))
        return env;
    if (!all.isEmpty()) {
        env.remove(QStringLiteral("LC_ALL"));
        for (const char *category : {"LANG", "LC_MESSAGES", "LC_COLLATE", "LC_NUMERIC", "LC_TIME", "LC_MONETARY"})
            env.insert(QString::fromLatin1(category), all);
    }
    env.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
    return env;
}

// Hands a URL to the desktop's opener. Where the opener is xdg-open, its
// exit status is the verdict: it starts at once but fails afterwards (status
// 3 or 4) when no program takes the document. Its verdict is awaited for a
// short while, with the windows still painted but no input taken (the
// user's input meanwhile is dropped, not replayed afterwards); an opener
// still running then has found a program and is running it, and is left to
// it. The URL goes percent-encoded, plain ASCII whatever the locale.
bool openWithDesktop(const QUrl &url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        // No parent: the program it starts must outlive this one. The
        // process object goes when the opener ends.
        auto *process = new QProcess;
        process->setProgram(opener);
        process->setArguments({QString::fromLatin1(url.toEncoded())});
        process->setProcessEnvironment(openerEnvironment());
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setStandardInputFile(QProcess::nullDevice());
        enum class Verdict { Running, Opened, Failed };
        auto verdict = std::make_shared<Verdict>(Verdict::Running);
        QEventLoop loop;
        QObject::connect(process, &QProcess::finished, process,
                         [process, verdict](int code, QProcess::ExitStatus status) {
                             *verdict = status == QProcess::NormalExit && code == 0 ? Verdict::Opened : Verdict::Failed;
                             --g_runningOpeners;
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
        process->start();
        if (!process->waitForStarted()) {
            delete process;
            return false;
        }
        ++g_runningOpeners;
        QPointer<QProcess> guard(process);
        QTimer::singleShot(g_openerWaitMs, &loop, &QEventLoop::quit);
        {
            // The caller is on the stack below the loop: the wait counts as a
            // running dialog, so a window closed meanwhile outlives it, and a
            // click made meanwhile is no second request.
            ui::ModalWait wait;
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        if (*verdict == Verdict::Running)
            return true;
        delete guard.data(); // ended: no need to wait for its deferred deletion
        return *verdict == Verdict::Opened;
    }
#endif
    return QDesktopServices::openUrl(url);
}
} // namespace

bool openDocument(const QString &path)
{
    if (g_recording)
        return record(QStringLiteral("document"), path);
    if (!QFileInfo::exists(path))
        return false;
    return openWithDesktop(QUrl::fromLocalFile(path));
}

bool openWebAddress(const QString &address)
{
    if (g_recording)
        return record(QStringLiteral("address"), address);
    return openWithDesktop(QUrl(address));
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
void setOpenerWait(int milliseconds) { g_openerWaitMs = milliseconds; }
int runningOpeners() { return g_runningOpeners; }
} // namespace testing

} // namespace desktop
