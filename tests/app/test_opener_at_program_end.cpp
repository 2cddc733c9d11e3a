// The program ends while the desktop's opener has still to say whether it
// took the help document: whatever the opener says afterwards, no box comes.
// The user ends the program with the exit command answered 是, or the
// desktop asks the application to quit (a logout); the opener's failure
// comes once the program has left its event loop, or it has come already
// and not been told yet. A request of a caller that checks nothing itself
// is told to nobody either once the program has left its loop. Answered 否,
// the program goes on and the failure is told.
//
// Each case runs the program in a child process of this test, built as
// main() builds it: a program leaves its event loop once only.

#include "ChildRun.h"
#include "../shell/FakeDesktop.h"
#include "../shell/ShellFixture.h"
#include "balances/Balances.h"
#include "bookkeeping/Bookkeeping.h"
#include "legacy/Legacy.h"
#include "statistics/Statistics.h"

#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {

void clickToolbar(const QString &key)
{
    MDIForm1 *main = MDIForm1::existing();
    if (!main)
        fail(QStringLiteral("no main window"));
    auto *bar = main->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction *>(key)), Qt::LeftButton);
}

// 退出系统 on the toolbar, its question answered 是 or 否 on the skinned box.
void exitCommand(bool yes)
{
    ui::testing::queueModalHandler([yes](QDialog *box) {
        if (box->objectName() != QLatin1String("frmMsgBox"))
            fail(QStringLiteral("exit asked by ") + box->objectName());
        QTest::mouseClick(box->findChild<QLabel *>(yes ? QStringLiteral("Label1") : QStringLiteral("Label2")),
                          Qt::LeftButton);
    });
    clickToolbar(QStringLiteral("kexit"));
}

// Handles events until the opener has ended, and no further: what its end
// tells is then on its way to the event loop, not told yet.
void untilOpenerEnded()
{
    while (desktop::testing::runningOpeners() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Case {
    bool help;         // the 帮助 button; else a request of the desktop by a caller that checks nothing
    QString ending;    // "退出 否", "退出 是", "quit"
    bool failedBefore; // the opener has failed, not yet told, when the program is told to end
};

int runChild(int argc, char **argv, const Case &c)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int status = -1;
    {
        ShellRun shell;
        SetProgramEndHandler([] { QCoreApplication::exit(0); });
        RegisterStatistics();
        RegisterBookkeeping();
        RegisterBalances();
        RegisterLegacy();
        {
            QFile help(HelpDocumentPath());
            if (!help.open(QIODevice::WriteOnly) || help.write("<html><body>帮助</body></html>") < 0)
                fail(QStringLiteral("no help document"));
        }
        FakeDesktop desk;
        desktop::testing::setOpenerWait(50);
        desk.opener(desk.untilReleased() + "exit 3");
        if (!startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8")))
            fail(QStringLiteral("no login"));
        ui::testing::clearShown();

        const QString helpShown = QDir::toNativeSeparators(HelpDocumentPath());
        int bareTold = 0;
        const auto told = [&] {
            if (!c.help)
                return bareTold;
            int boxes = 0;
            for (const QString &text : shownTexts())
                boxes += text.contains(helpShown) ? 1 : 0;
            return boxes;
        };

        QTimer::singleShot(0, qApp, [&] {
            if (c.help)
                clickToolbar(QStringLiteral("khelp"));
            else if (!desktop::openDocument(HelpDocumentPath(), [&bareTold] { ++bareTold; }))
                fail(QStringLiteral("the request was refused"));
            if (desktop::testing::runningOpeners() != 1 || !shownTexts().isEmpty() || bareTold != 0)
                fail(QStringLiteral("the opener's verdict came at once"));
            if (c.failedBefore) {
                desk.release();
                untilOpenerEnded();
                if (told() != 0)
                    fail(QStringLiteral("told before the program was told to end"));
            }
            say(QStringLiteral("ending: ") + c.ending);
            if (c.ending == QStringLiteral("quit")) {
                QCoreApplication::quit();
            } else if (c.ending == QStringLiteral("退出 是")) {
                exitCommand(true);
            } else {
                exitCommand(false);
                if (!MDIForm1::existing() || ProgramEndRequested())
                    fail(QStringLiteral("否 ended the program"));
                desk.release();
                if (!QTest::qWaitFor([&] { return told() > 0; }, 20000))
                    fail(QStringLiteral("nothing told while the program runs"));
                say(QStringLiteral("told while running"));
                exitCommand(true);
            }
        });
        status = app.exec();
        say(QStringLiteral("loop left"));
        if (MDIForm1::existing())
            fail(QStringLiteral("the main window stayed"));

        // The opener's verdict, and what it tells, come now.
        desk.release();
        if (!QTest::qWaitFor([] { return desktop::testing::runningOpeners() == 0; }, 20000))
            fail(QStringLiteral("the opener did not end"));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        say(QStringLiteral("told: %1").arg(told()));
    }
    return status;
}

const QString kEndings[] = {QStringLiteral("退出 否"), QStringLiteral("退出 是"), QStringLiteral("quit")};

} // namespace

class OpenerAtProgramEndTest : public QObject {
    Q_OBJECT
private slots:
    void nothingToldOnceEnded_data()
    {
        QTest::addColumn<bool>("help");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("failedBefore");
        for (bool help : {true, false}) {
            for (const QString &ending : kEndings) {
                for (bool failedBefore : {false, true}) {
                    const QString row = QStringLiteral("%1, %2, %3")
                                            .arg(help ? QStringLiteral("帮助") : QStringLiteral("desktop request"),
                                                 failedBefore ? QStringLiteral("failed before") : QStringLiteral("fails after"),
                                                 ending);
                    QTest::newRow(row.toUtf8().constData()) << help << ending << failedBefore;
                }
            }
        }
    }

    void nothingToldOnceEnded()
    {
        QFETCH(bool, help);
        QFETCH(QString, ending);
        QFETCH(bool, failedBefore);
        QByteArray bytes;
        runChildCase({help ? QStringLiteral("help") : QStringLiteral("desktop"), ending,
                      failedBefore ? QStringLiteral("before") : QStringLiteral("after")},
                     bytes);
        if (QTest::currentTestFailed())
            return;
        const QString output = QString::fromLocal8Bit(bytes);
        const auto show = [&bytes] { return bytes.constData(); };
        QVERIFY2(output.contains(QStringLiteral("ending: ") + ending + QStringLiteral("\n")), show());
        QVERIFY2(output.contains(QStringLiteral("loop left\n")), show());
        // Told once while the program runs; nothing once it has ended.
        const bool goesOn = ending == QStringLiteral("退出 否");
        QCOMPARE(output.contains(QStringLiteral("told while running\n")), goesOn);
        QVERIFY2(output.contains(goesOn ? QStringLiteral("told: 1\n") : QStringLiteral("told: 0\n")), show());
    }
};

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0) {
        const Case c{qstrcmp(argv[2], "help") == 0, QString::fromLocal8Bit(argv[3]), qstrcmp(argv[4], "before") == 0};
        return runChild(argc, argv, c);
    }
    QApplication app(argc, argv);
    OpenerAtProgramEndTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_opener_at_program_end.moc"
