// The keys a user types while a command waits (for another program's lock,
// for the desktop's opener) go on afterwards as they would have gone without
// the wait: what the program's key filters send on while they handle one of
// them (the Tab that Enter becomes in a dialog's field, the text an input
// method commits, passed on once judged) takes effect at once, in its place,
// not behind the keys typed after it.

#include "TestSupport.h"

#include "../shell/FakeDesktop.h"
#include "platform/db/Database.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/InputHold.h"
#include "startup/Connections.h"
#include "startup/KeyFilters.h"
#include "startup/UserCommand.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <optional>

#include "LockWaits.h"
#include "QueuedInput.h"

namespace {

// Two fields of a dialog (修改密码's, say): Enter moves on to the next as Tab
// does, the apostrophe is refused, an input method's text is judged before
// it enters.
struct DialogFields {
    DialogFields()
    {
        auto *layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        first->setObjectName(QStringLiteral("Text1"));
        second = new QLineEdit(&window);
        second->setObjectName(QStringLiteral("Text2"));
        for (QLineEdit *field : {first, second}) {
            layout->addWidget(field);
            new KeyPressHook(field, [](short &keyAscii) {
                RejectApostrophe(keyAscii);
                if (keyAscii == 13) {
                    EnterToTab(keyAscii);
                    keyAscii = 0;
                }
            });
        }
        window.show();
    }
    QWidget window;
    QLineEdit *first;
    QLineEdit *second;
};

// The user's input: characters typed, "{Enter}", "{Tab}", or "{commit 午饭}"
// (text an input method commits). Each goes to the widget that has the focus
// as the user makes it; while the program waits, the window system queues
// it. Without a wait the program takes each at once.
void makeInput(const QStringList &input, bool programWaits)
{
    for (const QString &part : input) {
        QWidget *to = QApplication::focusWidget();
        if (part == QLatin1String("{Enter}"))
            queueKey(to, Qt::Key_Return, QStringLiteral("\r"));
        else if (part == QLatin1String("{Tab}"))
            queueKey(to, Qt::Key_Tab);
        else if (part.startsWith(QLatin1String("{commit ")))
            queueCommit(to, part.mid(8).chopped(1));
        else
            queueText(to, part);
        if (!programWaits)
            QCoreApplication::processEvents();
    }
}

} // namespace

class HeldKeysSentOnTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ShowBusyPointerWhileWaiting(); }

    void keysSentOnTakeTheirPlace_data()
    {
        QTest::addColumn<QString>("wait"); // "none", "lock" or "opener"
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QStringList enter{QStringLiteral("12"), QStringLiteral("{Enter}"), QStringLiteral("34")};
        const QStringList commit{QStringLiteral("{commit 午饭}"), QStringLiteral("{Tab}"), QStringLiteral("3")};
        for (const char *wait : {"none", "lock", "opener"}) {
            QTest::addRow("Enter moves on, %s", wait) << wait << enter << QStringLiteral("12") << QStringLiteral("34");
            QTest::addRow("a commit, %s", wait) << wait << commit << QStringLiteral("午饭") << QStringLiteral("3");
        }
    }
    void keysSentOnTakeTheirPlace()
    {
        QFETCH(QString, wait);
        QFETCH(QStringList, input);
        QFETCH(QString, first);
        QFETCH(QString, second);
        TempProgramFolder folder;
        DialogFields f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());

        // The desktop lives to the end: its ending waits for its programs.
        std::optional<FakeDesktop> desk;
        if (wait == QLatin1String("none")) {
            makeInput(input, false);
        } else if (wait == QLatin1String("lock")) {
            // A command's read waits for another program's lock and fails;
            // the user types meanwhile.
            ConnectionPtr other = OpenConnection();
            ConnectionPtr reader = OpenConnection();
            other->execute(QStringLiteral("begin exclusive"));
            CountedLockWaits waits([&] { makeInput(input, true); });
            {
                UserCommand command;
                try {
                    reader->scalar(QStringLiteral("select count(*) from user1"));
                } catch (const db::Error &e) {
                    command.fail(QStringLiteral("无法读取用户信息！"), e);
                }
            }
            other->execute(QStringLiteral("rollback"));
            QCOMPARE(waits.slept, db::busyTimeoutMs());
            QCOMPARE(shownMessages().size(), 1);
        } else {
            // A document opened with the desktop's program: the program
            // waits for the opener's verdict; the user types meanwhile.
            desk.emplace();
            desk->opener(desk->untilReleased() + "exit 0");
            desktop::testing::setOpenerWait(10000);
            const QString document = desk->filePath(QStringLiteral("帮助.html"));
            {
                QFile file(document);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            bool typed = false;
            desk->whenRunning([&] {
                makeInput(input, true);
                typed = true;
                desk->release();
            });
            QVERIFY(desktop::openDocument(document));
            QVERIFY(typed);
        }
        // Nothing typed during a wait acted inside it.
        if (wait != QLatin1String("none")) {
            QCOMPARE(f.first->text(), QString());
            QVERIFY(ui::heldInputWaiting());
        }
        QTRY_VERIFY(!ui::heldInputWaiting());
        QCoreApplication::processEvents();
        QCOMPARE(f.first->text(), first);
        QCOMPARE(f.second->text(), second);
        QVERIFY(f.second->hasFocus());
    }
};

QTEST_MAIN(HeldKeysSentOnTest)
#include "test_held_keys_sent_on.moc"
