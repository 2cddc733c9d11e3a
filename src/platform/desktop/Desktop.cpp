#include "platform/desktop/Desktop.h"

#include "platform/ui/Modal.h"

#include <QCoreApplication>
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
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

// Whether the program has left its event loop or is being torn down: a
// failure the desktop reports then is told to nobody.
QPointer<QCoreApplication> g_appLeavingLoop;
bool programEnding()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QCoreApplication::closingDown() || g_appLeavingLoop == app;
}

// Notes once per application when it leaves its event loop.
void watchProgramEnd()
{
    static QPointer<QCoreApplication> watched;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || watched == app)
        return;
    watched = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [app] { g_appLeavingLoop = app; });
}

// Waits for an opener's verdict running now, and the late failures that came
// during one, to be told once the last has ended.
int g_verdictWaits = 0;
QList<NotOpenedLater> g_heldBack;

// Tells the caller of a late failure from the event loop. Never inside a
// wait for a verdict: that wait takes no input, so a box shown in it could
// not be answered; what comes then is held back until the wait ends.
// Nothing is told once the program is ending.
void tellLater(NotOpenedLater tell)
{
    if (!tell || programEnding())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [tell = std::move(tell)] {
            if (programEnding())
                return;
            if (g_verdictWaits > 0)
                g_heldBack.append(tell);
            else
                tell();
        },
        Qt::QueuedConnection);
}

// A wait for an opener's verdict: a running dialog as far as the windows are
// concerned (ui::ModalWait), and no late failure is told while it lasts.
class VerdictWait {
public:
    VerdictWait() { ++g_verdictWaits; }
    ~VerdictWait()
    {
        // The input of the wait is taken first (the ModalWait's end): its
        // keys go to the focused widget from the event loop, its clicks are
        // dropped, before any box held back is shown.
        m_input.reset();
        if (--g_verdictWaits == 0) {
            const QList<NotOpenedLater> held = std::exchange(g_heldBack, {});
            for (const NotOpenedLater &tell : held)
                tellLater(tell);
        }
    }
    VerdictWait(const VerdictWait &) = delete;
    VerdictWait &operator=(const VerdictWait &) = delete;

private:
    std::optional<ui::ModalWait> m_input{std::in_place};
};

// Starts a desktop program and watches it: ended(failed, crashed) runs when
// it ends, failed unless it exited normally with status 0, crashed when it
// did not exit by itself (a signal ended it). It runs in a session of its
// own, so that neither this program's end nor its terminal's takes it along.
// The process object has no parent, since deleting a running one would kill
// the program (the user's spreadsheet, say): it goes once the program has
// ended, and one still running when this program ends is left to run. Null
// when the program could not start.
QProcess *startWatched(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                       std::function<void(bool failed, bool crashed)> ended)
{
    watchProgramEnd();
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    process->setChildProcessModifier([] { ::setsid(); });
#endif
    QObject::connect(process, &QProcess::finished, process,
                     [process, ended = std::move(ended)](int code, QProcess::ExitStatus status) {
                         --g_runningOpeners;
                         process->deleteLater();
                         const bool crashed = status != QProcess::NormalExit;
                         ended(crashed || code != 0, crashed);
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return nullptr;
    }
    ++g_runningOpeners;
    return process;
}

// Hands a URL to the desktop's opener. Where the opener is xdg-open, its
// exit status is the verdict: it starts at once but fails afterwards (status
// 3 or 4) when no program takes the document. Its verdict is awaited for a
// short while, with the windows still painted under the busy pointer but
// no input taken (the keys typed meanwhile reach the focused widget
// afterwards; the clicks are dropped). An opener
// still running then may yet fail (under X without a desktop of its own,
// xdg-open tries the web browsers first, for several seconds): the call
// counts it as opened and the caller's notOpenedLater runs when it fails,
// from the event loop. The URL goes percent-encoded, plain ASCII whatever the
// locale.
bool openWithDesktop(const QUrl &url, NotOpenedLater notOpenedLater)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        enum class Verdict { Running, Opened, Failed };
        // What the watch of the opener shares with this call: its verdict,
        // and once the call has returned, what to do on a failure.
        struct Watch {
            Verdict verdict = Verdict::Running;
            bool returned = false;
            NotOpenedLater notOpenedLater;
        };
        auto watch = std::make_shared<Watch>();
        QProcess *process = startWatched(opener, {QString::fromLatin1(url.toEncoded())}, openerEnvironment(),
                                         [watch](bool failed, bool) {
                                             watch->verdict = failed ? Verdict::Failed : Verdict::Opened;
                                             if (failed && watch->returned)
                                                 tellLater(std::move(watch->notOpenedLater));
                                             watch->notOpenedLater = {};
                                         });
        if (!process)
            return false;
        QEventLoop loop;
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
        QPointer<QProcess> guard(process);
        QTimer::singleShot(g_openerWaitMs, &loop, &QEventLoop::quit);
        {
            // The caller is on the stack below the loop: the wait counts as a
            // running dialog, so a window closed meanwhile outlives it, and a
            // click made meanwhile is no second request; what is typed
            // meanwhile is typed once it ends.
            VerdictWait wait;
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // The verdict is final here: it came within the wait (told by the
        // result), or it comes later (told through notOpenedLater), never
        // both.
        if (watch->verdict == Verdict::Running) {
            watch->returned = true;
            watch->notOpenedLater = std::move(notOpenedLater);
            return true;
        }
        delete guard.data(); // ended: no need to wait for its deferred deletion
        return watch->verdict == Verdict::Opened;
    }
#endif
    return QDesktopServices::openUrl(url);
}
} // namespace

bool openDocument(const QString &path, NotOpenedLater notOpenedLater)
{
    if (g_recording)
        return record(QStringLiteral("document"), path);
    if (!QFileInfo::exists(path))
        return false;
    return openWithDesktop(QUrl::fromLocalFile(path), std::move(notOpenedLater));
}

bool openWebAddress(const QString &address, NotOpenedLater notOpenedLater)
{
    if (g_recording)
        return record(QStringLiteral("address"), address);
    return openWithDesktop(QUrl(address), std::move(notOpenedLater));
}

bool startTextEditor(NotOpenedLater notStartedLater)
{
    if (g_recording)
        return record(QStringLiteral("editor"), QString());
    for (const QString &name : editorCandidates()) {
        const QString exe = QStandardPaths::findExecutable(name);
        if (exe.isEmpty())
            continue;
        // The editor runs as long as the user keeps it open: nothing waits
        // for it, and an error it exits with (it could not open its window,
        // say) is told when it ends. An editor killed or crashed after the
        // user's work was found and started all the same: nothing is told.
        if (startWatched(exe, {}, QProcessEnvironment::systemEnvironment(), [notStartedLater](bool failed, bool crashed) {
                if (failed && !crashed)
                    tellLater(notStartedLater);
            }))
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
