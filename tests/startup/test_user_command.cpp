// A user's command on the account set: its reads and writes wait for another
// program's lock once, its first failure is said in one box under the normal
// pointer, what the user does during its wait acts only afterwards (keys) or
// never (clicks), and the wait of a command does not outlive it.

#include "TestSupport.h"

#include "platform/db/Database.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/Modal.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "BoxAnswers.h"
#include "LockWaits.h"
#include "QueuedInput.h"

namespace {

struct Window {
    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        amount = new QLineEdit(&widget);
        amount->setObjectName(QStringLiteral("Txt_money"));
        list = new QPushButton(QStringLiteral("row"), &widget);
        list->setObjectName(QStringLiteral("row"));
        layout->addWidget(amount);
        layout->addWidget(list);
        QObject::connect(list, &QPushButton::clicked, &widget, [this] { ++rowClicks; });
        widget.show();
    }
    QWidget widget;
    QLineEdit *amount;
    QPushButton *list;
    int rowClicks = 0;
};

const QString kLocked = QStringLiteral("帐套正被其他程序使用，请稍后再试。");

// Another program's lock on the set (holder's), and this program's
// connection that meets it (reader).
struct SetHeld {
    ConnectionPtr holder = OpenConnection();
    ConnectionPtr reader = OpenConnection();
    SetHeld() { holder->execute(QStringLiteral("begin exclusive")); }
    void end() { holder->execute(QStringLiteral("rollback")); }
};

} // namespace

class UserCommandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ShowBusyPointerWhileWaiting(); }
    void cleanup()
    {
        db::testing::setLockWaitSleep({});
        ShowNormalPointer();
        ui::testing::clearShown();
    }

    // The user clicks a row and, while the read waits for the lock, clicks
    // into 金额 and types 3 (the click first moves the focus there itself).
    // The read fails: one box, under the normal pointer, with nothing of the
    // wait's input acted on yet; afterwards the 3 is in 金额, the row's click
    // made during the wait has acted neither then nor after, and the pointer
    // is the normal one.
    void inputDuringAFailingWait()
    {
        TempProgramFolder f;
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.amount->setFocus();
        QTRY_VERIFY(w.amount->hasFocus());
        SetHeld set;
        const ConnectionPtr &reader = set.reader;

        CountedLockWaits waits([&] {
            queueClick(w.list);
            queueKey(w.amount, Qt::Key_3, QStringLiteral("3"));
        });
        QString amountUnderBox = QStringLiteral("not seen");
        bool busyUnderBox = true;
        int rowClicksUnderBox = -1;
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            amountUnderBox = w.amount->text();
            busyUnderBox = ui::isBusyPointer();
            rowClicksUnderBox = w.rowClicks;
            return ui::Answer::Ok;
        });
        {
            UserCommand command;
            try {
                reader->scalar(QStringLiteral("select count(*) from user1"));
                reader->scalar(QStringLiteral("select count(*) from usernote"));
            } catch (const db::Error &e) {
                command.fail(QStringLiteral("无法读取2026-09-20的记事本信息！"), e);
            }
            // The command's second read meets the lock again: no more wait,
            // no second box.
            try {
                reader->scalar(QStringLiteral("select count(*) from qcjz"));
            } catch (const db::Error &e) {
                command.fail(QStringLiteral("无法读取银行帐户！"), e);
            }
            QVERIFY(command.failed());
        }
        set.end();

        const QList<ui::ShownMessage> shown = shownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("无法读取2026-09-20的记事本信息！\r\n") + kLocked));
        QCOMPARE(waits.slept, db::busyTimeoutMs());
        QCOMPARE(amountUnderBox, QString());
        QVERIFY(!busyUnderBox);
        QCOMPARE(rowClicksUnderBox, 0);

        QTRY_COMPARE(w.amount->text(), QStringLiteral("3"));
        QCoreApplication::processEvents();
        QCOMPARE(w.rowClicks, 0);
        QVERIFY(!ui::isBusyPointer());
        QCOMPARE(shownMessages().size(), 1);
    }

    // A command the user gives in a dialog that another command opened waits
    // on its own, and the outer command's wait is put back as it was: after
    // both, work outside any command waits the whole timeout again rather
    // than failing at once.
    void aNestedCommandPutsTheOuterWaitBack()
    {
        TempProgramFolder f;
        SetHeld set;
        const ConnectionPtr &reader = set.reader;
        CountedLockWaits waits;
        const auto lockedRead = [&] {
            try {
                reader->scalar(QStringLiteral("select count(*) from user1"));
                return false;
            } catch (const db::Error &) {
                return true;
            }
        };
        int sleptInDialog = -1;
        {
            UserCommand outer;
            QVERIFY(lockedRead());
            QCOMPARE(waits.slept, db::busyTimeoutMs());
            ui::testing::queueModalHandler([&](QDialog *) {
                const int before = waits.slept;
                UserCommand inner;
                QVERIFY(lockedRead());
                sleptInDialog = waits.slept - before;
            });
            ui::ModalDialog<QDialog> dialog;
            ui::runModal(dialog);
            // Back in the outer command: its wait is spent.
            const int before = waits.slept;
            QVERIFY(lockedRead());
            QCOMPARE(waits.slept, before);
        }
        QCOMPARE(sleptInDialog, db::busyTimeoutMs());
        QVERIFY(!db::sharedWaitActive());
        QCoreApplication::processEvents();
        const int before = waits.slept;
        QVERIFY(lockedRead());
        QCOMPARE(waits.slept - before, db::busyTimeoutMs());
        set.end();
        QCoreApplication::processEvents();
    }

    // The command's failure box, shown as the user sees it, takes his
    // answer made as he makes it (Return, or a click on 确定), though input
    // was held while the command waited; the key he typed during the wait
    // goes into 金额 afterwards, and the answer into no field.
    void theFailureBoxTakesTheUsersAnswer_data()
    {
        QTest::addColumn<UserAnswer>("how");
        QTest::newRow("Return") << UserAnswer::Return;
        QTest::newRow("a click on 确定") << UserAnswer::Click;
    }
    void theFailureBoxTakesTheUsersAnswer()
    {
        QFETCH(UserAnswer, how);
        TempProgramFolder f;
        ui::testing::stopRecording();
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.amount->setFocus();
        QTRY_VERIFY(w.amount->hasFocus());
        SetHeld set;
        const ConnectionPtr &reader = set.reader;
        CountedLockWaits waits([&] { queueKey(w.amount, Qt::Key_3, QStringLiteral("3")); });

        BoxAnswered answered;
        answerNextBoxAs(how, QStringLiteral("确定"), &answered);
        {
            UserCommand command;
            try {
                reader->scalar(QStringLiteral("select count(*) from user1"));
            } catch (const db::Error &e) {
                command.fail(QStringLiteral("无法读取用户信息！"), e);
            }
        }
        waits.stop();
        set.end();
        QVERIFY(answered.seen);
        QVERIFY(answered.closed);
        QCOMPARE(waits.slept, db::busyTimeoutMs());
        QTRY_COMPARE(w.amount->text(), QStringLiteral("3"));
        QCoreApplication::processEvents();
        QCOMPARE(w.amount->text(), QStringLiteral("3"));
        QCOMPARE(w.rowClicks, 0);
    }
};

QTEST_MAIN(UserCommandTest)
#include "test_user_command.moc"
