/*
 * Tests the global command registry that maps a command name to a handler. RunCommand on a name
 * with no handler shows an information message naming the command: the caption if one is given,
 * else the name itself. RegisterCommand adds a handler, replaces it, or removes it when given an
 * empty function. The registry is shared state, so it is cleared before and after every test.
 */
#include "TestSupport.h"

#include "platform/ui/MessageBox.h"
#include "startup/Commands.h"

#include <QtTest>

// The command registry that wires menu and toolbar commands to the windows
// of every part of the program.
class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ClearCommands();
        // Recording captures message boxes into ui::testing::shown() instead of showing them.
        ui::testing::startRecording();
        ui::testing::clearShown();
    }
    void cleanup() { ClearCommands(); }

    void unregisteredNameAnswersNotProvided()
    {
        RunCommand(QStringLiteral("Bm_count"), QStringLiteral("收支汇总"));
        QCOMPARE(ui::testing::shown().size(), 1);
        QCOMPARE(ui::testing::shown()[0].text, QStringLiteral("「收支汇总」功能尚未提供。"));
        QCOMPARE(ui::testing::shown()[0].icon, ui::Icon::Information);
        ui::testing::clearShown();
        // With no caption given, the message falls back to the command name.
        RunCommand(QStringLiteral("F_jz_same_sub"));
        QCOMPARE(ui::testing::shown()[0].text, QStringLiteral("「F_jz_same_sub」功能尚未提供。"));
    }

    void registeredHandlerRunsAndCanBeReplacedOrRemoved()
    {
        QStringList ran;
        RegisterCommand(QStringLiteral("Bm_jz"), [&] { ran << QStringLiteral("first"); });
        QVERIFY(IsCommandRegistered(QStringLiteral("Bm_jz")));
        RunCommand(QStringLiteral("Bm_jz"));
        RegisterCommand(QStringLiteral("Bm_jz"), [&] { ran << QStringLiteral("second"); });
        RunCommand(QStringLiteral("Bm_jz"));
        QCOMPARE(ran, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
        QVERIFY(ui::testing::shown().isEmpty());
        // An empty function unregisters the name, so the next run shows the not-provided message
        // again.
        RegisterCommand(QStringLiteral("Bm_jz"), {});
        QVERIFY(!IsCommandRegistered(QStringLiteral("Bm_jz")));
        RunCommand(QStringLiteral("Bm_jz"), QStringLiteral("收支记帐"));
        QCOMPARE(ui::testing::shown().size(), 1);
    }

    void handlerMayReplaceItselfWhileRunning()
    {
        int runs = 0;
        RegisterCommand(QStringLiteral("x"), [&] {
            ++runs;
            // The replacement takes effect on the next run: the first run adds 1, the second adds
            // 10, totalling 11.
            RegisterCommand(QStringLiteral("x"), [&] { runs += 10; });
        });
        RunCommand(QStringLiteral("x"));
        RunCommand(QStringLiteral("x"));
        QCOMPARE(runs, 11);
    }
};

QTEST_MAIN(CommandsTest)
#include "test_commands.moc"
