// An export waits a moment for the desktop's opener to take the workbook.
// What happens meanwhile (the main window closed from outside, a second
// click on 导出到EXCEL) neither frees the exporting window under its call
// nor exports a second time.

#include "../shell/FakeDesktop.h"
#include "../statistics/StatisticsWindowFixture.h"
#include "platform/workbook/Workbook.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace statwin;

namespace {

// The tool button of the window's toolbar action.
QWidget *toolButton(QWidget *window, const QString &key)
{
    auto *action = window->findChild<QAction *>(key);
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (QWidget *button = bar->widgetForAction(action))
            return button;
    return nullptr;
}

// A folder of the run that new workbooks go to.
QString exportFolder(Run &run)
{
    const QString out = run.shell.folder.path(QStringLiteral("out"));
    QDir().mkpath(out);
    workbook::setOutputFolder(out);
    return out;
}

// Opens 统计 with the test period found, ready to export.
QPointer<QWidget> openFoundCount(Run &run)
{
    QPointer<QWidget> window = run.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
    if (window) {
        setPeriod(window, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(window, QStringLiteral("kfind"));
    }
    return window;
}

} // namespace

class ExportDuringOpenerWaitTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ui::testing::clearModalHandlers(); }

    void whatHappensDuringTheWait_data()
    {
        QTest::addColumn<bool>("closeMain");
        QTest::addColumn<bool>("clickAgain");
        QTest::newRow("main window closed") << true << false;
        QTest::newRow("second click") << false << true;
        QTest::newRow("both") << true << true;
    }

    void whatHappensDuringTheWait()
    {
        QFETCH(bool, closeMain);
        QFETCH(bool, clickAgain);
        Run run;
        const QString out = exportFolder(run);
        // The opener waits until the test lets it go (a file appears), then
        // reports success.
        FakeDesktop desk;
        const QString release = desk.filePath(QStringLiteral("release"));
        desk.opener("while [ ! -e '" + QFile::encodeName(release) + "' ]; do sleep 0.01; done\nexit 0");
        // Long enough that only the release ends the wait.
        desktop::testing::setOpenerWait(10000);

        QPointer<QWidget> window = openFoundCount(run);
        QVERIFY(window);
        QPointer<MDIForm1> main = run.main;
        QWidget *button = toolButton(window, QStringLiteral("kexcel"));
        QVERIFY(button);

        // Once the opener runs (the export waits for it): the main window is
        // closed as from outside and the button clicked again, then the
        // opener let go.
        bool acted = false;
        bool windowKeptDuringWait = false;
        bool mainKeptDuringWait = false;
        desk.whenRunning([&] {
            acted = true;
            // The close comes from the event loop, as the window manager's
            // does; the opener is let go after it.
            if (closeMain)
                QTimer::singleShot(0, main, [main] { main->close(); });
            QTimer::singleShot(0, this, [&] {
                windowKeptDuringWait = !window.isNull();
                mainKeptDuringWait = !main.isNull();
                QFile flag(release);
                QVERIFY(flag.open(QIODevice::WriteOnly));
            });
            if (clickAgain && window)
                QTest::mouseClick(toolButton(window, QStringLiteral("kexcel")), Qt::LeftButton);
        });
        // 导出到EXCEL is asked first; yes (as to any second question).
        ui::testing::queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(button, Qt::LeftButton);
        workbook::setOutputFolder(QString());

        QVERIFY(acted);
        QVERIFY(windowKeptDuringWait);
        QVERIFY(mainKeptDuringWait);
        // Exactly one export: one workbook, one opener, one question.
        QCOMPARE(QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), 1);
        QCOMPARE(desk.openerRuns(), 1);
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(desktop::testing::runningOpeners(), 0);
        if (closeMain) {
            // Both go once the export has returned.
            QVERIFY(window);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!window);
            QVERIFY(!main);
        } else {
            QVERIFY(window && window->isVisible());
        }
    }

    // The opener's verdict comes after the export has returned, its window
    // closed meanwhile, or the main window: a failure is still told, with the
    // workbook's path, while the program runs; once the main window has
    // closed and the program ends, nothing is told and nothing breaks.
    void lateFailureAfterTheWindowsClosed_data()
    {
        QTest::addColumn<bool>("closeMain");
        QTest::newRow("export window closed") << false;
        QTest::newRow("main window closed") << true;
    }

    void lateFailureAfterTheWindowsClosed()
    {
        QFETCH(bool, closeMain);
        Run run;
        const QString out = exportFolder(run);
        FakeDesktop desk;
        desk.opener(desk.untilReleased() + "exit 3");
        desktop::testing::setOpenerWait(50);

        QPointer<QWidget> window = openFoundCount(run);
        QVERIFY(window);
        QPointer<MDIForm1> main = run.main;
        ui::testing::queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(toolButton(window, QStringLiteral("kexcel")), Qt::LeftButton);
        workbook::setOutputFolder(QString());
        QVERIFY(desk.openerRan());
        QCOMPARE(desktop::testing::runningOpeners(), 1);
        QCOMPARE(shownMessages().size(), 1); // 导出到EXCEL asked
        const QStringList written = QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        QCOMPARE(written.size(), 1);

        if (closeMain)
            main->close();
        else
            qobject_cast<QMdiSubWindow *>(window->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QCOMPARE(!main, closeMain);

        desk.release();
        QTRY_COMPARE(desktop::testing::runningOpeners(), 0);
        QCoreApplication::processEvents();
        if (closeMain) {
            QCOMPARE(shownMessages().size(), 1);
            return;
        }
        QTRY_COMPARE(shownMessages().size(), 2);
        QCOMPARE(shownMessages().last().text,
                 QStringLiteral("你好，EXCEL文件已生成：\r\n") + QDir::toNativeSeparators(QDir(out).filePath(written.first()))
                     + QStringLiteral("\r\n但没有找到可以打开它的程序。"));
    }
};

QTEST_MAIN(ExportDuringOpenerWaitTest)
#include "test_export_during_opener_wait.moc"
