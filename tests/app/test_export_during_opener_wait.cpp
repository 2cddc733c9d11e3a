// An export waits a moment for the desktop's opener to take the workbook.
// What happens meanwhile (the main window closed from outside, a second
// click on 导出到EXCEL) neither frees the exporting window under its call
// nor exports a second time.

#include "../shell/FakeDesktop.h"
#include "../statistics/StatisticsWindowFixture.h"
#include "platform/workbook/Workbook.h"

#include <QDir>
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
        const QString out = run.shell.folder.path(QStringLiteral("out"));
        QDir().mkpath(out);
        workbook::setOutputFolder(out);
        // The opener waits until the test lets it go (a file appears), then
        // reports success.
        FakeDesktop desk;
        const QString release = desk.filePath(QStringLiteral("release"));
        desk.opener("while [ ! -e '" + QFile::encodeName(release) + "' ]; do sleep 0.01; done\nexit 0");
        // Long enough that only the release ends the wait.
        desktop::testing::setOpenerWait(10000);

        QPointer<QWidget> window = run.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        QVERIFY(window);
        QPointer<MDIForm1> main = run.main;
        setPeriod(window, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(window, QStringLiteral("kfind"));
        QWidget *button = toolButton(window, QStringLiteral("kexcel"));
        QVERIFY(button);

        // Once the opener runs (the export waits for it): the main window is
        // closed as from outside and the button clicked again, then the
        // opener let go.
        bool acted = false;
        bool windowKeptDuringWait = false;
        bool mainKeptDuringWait = false;
        QTimer during;
        during.setInterval(5);
        connect(&during, &QTimer::timeout, this, [&] {
            if (acted || desktop::testing::runningOpeners() == 0)
                return;
            acted = true;
            during.stop();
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
        during.start();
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
};

QTEST_MAIN(ExportDuringOpenerWaitTest)
#include "test_export_during_opener_wait.moc"
