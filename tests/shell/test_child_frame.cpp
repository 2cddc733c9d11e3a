// The main window owns the frame of each child window: however the window
// goes (its own 退出 button, its own close(), being deleted), its frame and
// its window tab go with it, and the account-set commands that are refused
// while a child window is open are allowed again.

#include "ShellFixture.h"
#include "controls/ImgOneLabel.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A working window as the coming ones are built: its 退出 button closes it,
// and it may refuse to close.
class ExitingWindow : public QWidget {
public:
    explicit ExitingWindow(const QString &caption)
    {
        setWindowTitle(caption);
        setObjectName(QStringLiteral("ExitingWindow"));
        auto *exit = new QPushButton(QStringLiteral("退出"), this);
        exit->setObjectName(QStringLiteral("Cmd_exit"));
        (new QVBoxLayout(this))->addWidget(exit);
        connect(exit, &QPushButton::clicked, this, &QWidget::close);
    }
    bool refuseClose = false;
    // Counts the close requests, also where the test outlives the window.
    int *closeAsked = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (closeAsked)
            ++*closeAsked;
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }
};

void trigger(MDIForm1 *main, const QString &name) { main->findChild<QAction *>(name)->trigger(); }

// Lets deferred deletions and queued calls run.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestChildFrame : public QObject {
    Q_OBJECT

private slots:
    void windowGoneTakesItsFrame_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its exit button") << "button";
        QTest::newRow("its own close") << "close";
        QTest::newRow("deleted") << "delete";
        QTest::newRow("deleted later") << "deleteLater";
        QTest::newRow("the frame's close") << "frame";
    }

    void windowGoneTakesItsFrame()
    {
        QFETCH(QString, how);
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        QStringList ran;
        for (const QString &c : {QStringLiteral("Dm_backup"), QStringLiteral("DM_restore")})
            RegisterCommand(c, [&ran, c] { ran << c; });

        QWidget *other = openChild(main, QStringLiteral("每日统计汇总"));
        auto *window = new ExitingWindow(QStringLiteral("记账"));
        QPointer<QMdiSubWindow> frame = main->showChildWindow(window);
        QPointer<QWidget> guard(window);
        QCOMPARE(main->FrmCmd().size(), 3);
        int asked = 0;
        window->closeAsked = &asked;

        if (how == QLatin1String("button"))
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Cmd_exit")), Qt::LeftButton);
        else if (how == QLatin1String("close"))
            QVERIFY(window->close());
        else if (how == QLatin1String("delete"))
            delete window;
        else if (how == QLatin1String("deleteLater"))
            window->deleteLater();
        else
            QVERIFY(frame->close());

        // A closed window's frame leaves the area at once; a deleted
        // window's empty frame no longer counts as an open child window.
        if (how == QLatin1String("button") || how == QLatin1String("close") || how == QLatin1String("frame"))
            QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
        if (how != QLatin1String("deleteLater"))
            QCOMPARE(main->activeChildWindow(), other);
        settle();
        QVERIFY(!guard);
        // The window was asked once whether it may close, never twice.
        QCOMPARE(asked, how.startsWith(QLatin1String("delete")) ? 0 : 1);
        QVERIFY(!frame);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(main->mdiArea()->subWindowList().first()->widget(), other);
        QCOMPARE(main->FrmCmd().size(), 2);
        QCOMPARE(main->FrmCmd()[1]->MyLabeLcaption(), QStringLiteral("每日统计汇总"));
        QCOMPARE(main->activeChildWindow(), other);

        // With the last window gone by its own button, backup is allowed.
        other->close();
        settle();
        QVERIFY(main->mdiArea()->subWindowList().isEmpty());
        QVERIFY(!main->activeChildWindow());
        ui::testing::clearShown();
        trigger(main, QStringLiteral("k_backup"));
        trigger(main, QStringLiteral("DM_restore"));
        QVERIFY(shownTexts().isEmpty());
        QCOMPARE(ran, (QStringList{QStringLiteral("Dm_backup"), QStringLiteral("DM_restore")}));
    }

    void refusedCloseKeepsTheFrame()
    {
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        auto *window = new ExitingWindow(QStringLiteral("记账"));
        window->refuseClose = true;
        int asked = 0;
        window->closeAsked = &asked;
        QPointer<QMdiSubWindow> frame = main->showChildWindow(window);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Cmd_exit")), Qt::LeftButton);
        QVERIFY(!frame->close());
        settle();
        QVERIFY(frame);
        QVERIFY(frame->isVisible());
        QCOMPARE(main->activeChildWindow(), window);
        QCOMPARE(main->FrmCmd().size(), 2);
        QCOMPARE(asked, 2);
        // A hide that is not a close leaves the frame alone and asks nothing.
        window->hide();
        settle();
        QVERIFY(frame);
        QCOMPARE(asked, 2);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);

        ui::testing::clearShown();
        trigger(main, QStringLiteral("k_backup"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("正在进行[记账]相关操作!不可备份!")});

        // Once it lets itself close, the frame goes with it.
        window->show();
        window->refuseClose = false;
        QVERIFY(window->close());
        settle();
        QVERIFY(!frame);
        QCOMPARE(main->FrmCmd().size(), 1);
    }
};

QTEST_MAIN(TestChildFrame)
#include "test_child_frame.moc"
