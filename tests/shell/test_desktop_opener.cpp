// Opening a workbook, the help page or the notes with the desktop's own
// programs: when the desktop's opener (xdg-open, found on PATH) ends with a
// failure because no program takes the document, or no text editor is
// there, the user is told so. The opener gets the document as a
// percent-encoded file URL and reads it in UTF-8 whatever the program's
// locale.

#include "FakeDesktop.h"
#include "ShellFixture.h"
#include "platform/workbook/Workbook.h"
#include "shell/ClickLabel.h"
#include "startup/ExcelExport.h"

#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

namespace {

QString lastText() { return shownTexts().isEmpty() ? QString() : shownTexts().last(); }

void writeHelpDocument()
{
    QFile f(HelpDocumentPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html><body>帮助</body></html>");
}

// The requests of the desktop a user makes, by the name the cases give them.
const char *const kCallers[] = {"workbook", "帮助 button", "系统帮助 item", "home page", "计事本"};

bool isNotes(const QString &caller) { return caller == QStringLiteral("计事本"); }

// Makes the request named: a workbook exported (into the output folder set),
// the help document by its button, its menu item or the about box's home
// page, or the notes' text editor.
void askDesktop(MDIForm1 *main, const QString &caller)
{
    if (caller == QStringLiteral("workbook")) {
        const QVector<QVariantList> rows = {{QStringLiteral("2024-03-01"), 12.5}};
        workbook::VariantRows source(rows);
        ExportRowsToExcel({QStringLiteral("日期"), QStringLiteral("金额")}, source, 1, QStringLiteral("测试"));
    } else if (caller == QStringLiteral("帮助 button")) {
        clickToolbar(main, QStringLiteral("khelp"));
    } else if (caller == QStringLiteral("系统帮助 item")) {
        chooseMenu(main, QStringLiteral("Emenu_help"), QStringLiteral("Em_help"));
    } else if (caller == QStringLiteral("home page")) {
        ui::testing::queueModalHandler([](QDialog *about) {
            QTest::mouseClick(about->findChild<QWidget *>(QStringLiteral("Label4")), Qt::LeftButton);
            about->accept();
        });
        chooseMenu(main, QStringLiteral("Emenu_help"), QStringLiteral("Eabout"));
    } else {
        QVERIFY(isNotes(caller));
        chooseMenu(main, QStringLiteral("Emenu_help"), QStringLiteral("Emenu_note"));
    }
}

// Once the desktop's verdict has come, and the events it sent are handled:
// nothing shown, or (told) the one warning that the request named was not
// opened, with the path of the document (the one workbook written to
// outFolder, or the help document), or, for the notes, that no text editor
// was found.
void checkOutcome(bool told, const QString &caller, const QString &outFolder)
{
    if (!told) {
        QCoreApplication::processEvents();
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));
        return;
    }
    QTRY_COMPARE(shownTexts().size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(shownTexts().size(), 1);
    QCOMPARE(int(shownMessages().first().icon), int(ui::Icon::Warning));
    if (isNotes(caller)) {
        QCOMPARE(lastText(), QStringLiteral("你好，没有找到可以打开计事本的文本编辑程序。"));
        return;
    }
    QString path = HelpDocumentPath();
    if (caller == QStringLiteral("workbook")) {
        const QStringList written = QDir(outFolder).entryList({QStringLiteral("*.xlsx")});
        QCOMPARE(written.size(), 1);
        path = QDir(outFolder).filePath(written.first());
    }
    QVERIFY2(lastText().contains(QStringLiteral("\r\n") + QDir::toNativeSeparators(path) + QStringLiteral("\r\n")),
             qPrintable(lastText()));
    QVERIFY2(lastText().endsWith(QStringLiteral("没有找到可以打开它的程序。")), qPrintable(lastText()));
}

// A program run with the super user logged in, the help document written,
// new workbooks going to a folder of the run's own, and a fake desktop whose
// programs the case writes; nothing shown so far.
struct DesktopRun {
    DesktopRun()
    {
        main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        writeHelpDocument();
        workbook::setOutputFolder(out.path());
        ui::testing::clearShown();
    }
    ~DesktopRun() { workbook::setOutputFolder(QString()); }
    // The desktop's program for the caller: its opener, or the text editor
    // for the notes.
    void programFor(const QString &caller, const QByteArray &body) const
    {
        desk.program(isNotes(caller) ? QStringLiteral("gedit") : QStringLiteral("xdg-open"), body);
    }

    ShellRun shell;
    QPointer<MDIForm1> main;
    QTemporaryDir out;
    FakeDesktop desk;
};

} // namespace

class TestDesktopOpener : public QObject {
    Q_OBJECT

private slots:
    void helpWithoutProgram_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("toolbar");
        QTest::newRow("no method (3), 帮助 button") << QByteArray("3") << true;
        QTest::newRow("action failed (4), 系统帮助 item") << QByteArray("4") << false;
    }

    void helpWithoutProgram()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, toolbar);
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        writeHelpDocument();
        FakeDesktop desk;
        desk.opener("exit " + status);
        ui::testing::clearShown();
        if (toolbar)
            clickToolbar(main, QStringLiteral("khelp"));
        else
            chooseMenu(main, QStringLiteral("Emenu_help"), QStringLiteral("Em_help"));
        QVERIFY(desk.openerRan());
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(lastText().contains(QDir::toNativeSeparators(HelpDocumentPath())), qPrintable(lastText()));
        QVERIFY2(lastText().contains(QStringLiteral("没有找到可以打开它的程序")), qPrintable(lastText()));
    }

    void helpOpenedSaysNothing()
    {
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        writeHelpDocument();
        FakeDesktop desk;
        desk.opener("exit 0");
        ui::testing::clearShown();
        clickToolbar(main, QStringLiteral("khelp"));
        QVERIFY(desk.openerRan());
        QVERIFY(shownTexts().isEmpty());
    }

    void missingHelpDocument()
    {
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        QFile::remove(HelpDocumentPath());
        FakeDesktop desk;
        desk.opener("exit 0");
        ui::testing::clearShown();
        clickToolbar(main, QStringLiteral("khelp"));
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(lastText().contains(QStringLiteral("没有找到帮助文档")), qPrintable(lastText()));
        QVERIFY(lastText().contains(QDir::toNativeSeparators(HelpDocumentPath())));
    }

    void notesWithoutEditor()
    {
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        FakeDesktop desk;
        ui::testing::clearShown();
        chooseMenu(main, QStringLiteral("Emenu_help"), QStringLiteral("Emenu_note"));
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(lastText().contains(QStringLiteral("计事本")), qPrintable(lastText()));
    }

    void homePageWithoutProgram()
    {
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        writeHelpDocument();
        FakeDesktop desk;
        desk.opener("exit 3");
        ui::testing::clearShown();
        bool shown = false;
        ui::testing::queueModalHandler([&shown](QDialog *about) {
            shown = true;
            QWidget *label = about->findChild<QWidget *>(QStringLiteral("Label4"));
            QVERIFY(label);
            QTest::mouseClick(label, Qt::LeftButton);
            about->accept();
        });
        chooseMenu(main, QStringLiteral("Emenu_help"), QStringLiteral("Eabout"));
        QVERIFY(shown);
        QVERIFY(desk.openerRan());
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(lastText().contains(QStringLiteral("没有找到可以打开它的程序")), qPrintable(lastText()));
    }

    void workbookWithoutProgram()
    {
        TempProgramFolder folder;
        QTemporaryDir out;
        workbook::setOutputFolder(out.path());
        FakeDesktop desk;
        desk.opener("exit 3");
        ui::testing::clearShown();
        const QVector<QVariantList> rows = {{QStringLiteral("2024-03-01"), 12.5}};
        workbook::VariantRows source(rows);
        ExportRowsToExcel({QStringLiteral("日期"), QStringLiteral("金额")}, source, 1, QStringLiteral("测试"));
        workbook::setOutputFolder(QString());
        QVERIFY(desk.openerRan());
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(lastText().startsWith(QStringLiteral("你好，EXCEL文件已生成：")), qPrintable(lastText()));
        QVERIFY2(lastText().endsWith(QStringLiteral("但没有找到可以打开它的程序。")), qPrintable(lastText()));
        const QStringList written = QDir(out.path()).entryList({QStringLiteral("*.xlsx")});
        QCOMPARE(written.size(), 1);
        QVERIFY(lastText().contains(QDir::toNativeSeparators(QDir(out.path()).filePath(written.first()))));
    }

    // Under X with no program for the document, xdg-open fails only after
    // seconds (it tries the web browsers first): its verdict comes after the
    // wait for it, and the box comes then, from the event loop, the same as
    // when the verdict comes at once, with the path; a late success shows
    // none, and a failure is told once, also when it comes at once. Every
    // request of the desktop behaves so: a workbook, the help document by
    // its button, its menu item and the about box's home page, and the text
    // editor of the notes (which is never waited for; one killed after the
    // user's work tells nothing).
    void verdictWhenItComes_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("late");
        for (const char *caller : kCallers) {
            QTest::addRow("%s, fails later", caller) << QString::fromUtf8(caller) << QByteArray("3") << true;
            QTest::addRow("%s, opens later", caller) << QString::fromUtf8(caller) << QByteArray("0") << true;
            QTest::addRow("%s, fails at once", caller) << QString::fromUtf8(caller) << QByteArray("4") << false;
        }
        // The notes' editor killed after the user's work was found and
        // started: nothing to tell.
        QTest::addRow("计事本, killed later") << QStringLiteral("计事本") << QByteArray("killed") << true;
    }

    void verdictWhenItComes()
    {
        QFETCH(QString, caller);
        QFETCH(QByteArray, status);
        QFETCH(bool, late);
        DesktopRun run;
        QVERIFY(run.main);
        FakeDesktop &desk = run.desk;
        desktop::testing::setOpenerWait(50);
        run.programFor(caller, (late ? desk.untilReleased() : QByteArray())
                                   + (status == "killed" ? QByteArray("kill -9 $$") : "exit " + status));

        askDesktop(run.main, caller);
        // The editor is not waited for: it may not have run yet.
        QTRY_VERIFY(desk.openerRan());
        // A verdict still to come leaves the call returned, nothing shown.
        if (late) {
            QCOMPARE(desktop::testing::runningOpeners(), 1);
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));
            desk.release();
        }
        QTRY_COMPARE(desktop::testing::runningOpeners(), 0);
        checkOutcome(status != "0" && status != "killed", caller, run.out.path());
    }

    // The user ends the program (the exit question answered 是, or the main
    // window closed as from outside) while the desktop has still to say
    // whether it took a request: a failure it reports afterwards is told to
    // nobody, for every request. Answered 否, the program goes on and the
    // failure is told as ever.
    void lateFailureOnceTheProgramEnds_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("ending");
        for (const char *caller : kCallers) {
            for (const char *ending : {"退出 否", "退出 是", "main window closed"})
                QTest::addRow("%s, %s", caller, ending) << QString::fromUtf8(caller) << QString::fromUtf8(ending);
        }
    }

    void lateFailureOnceTheProgramEnds()
    {
        QFETCH(QString, caller);
        QFETCH(QString, ending);
        DesktopRun run;
        QVERIFY(run.main);
        desktop::testing::setOpenerWait(50);
        run.programFor(caller, run.desk.untilReleased() + "exit 3");

        askDesktop(run.main, caller);
        QTRY_VERIFY(run.desk.openerRan());
        QCOMPARE(desktop::testing::runningOpeners(), 1);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));

        if (ending == QStringLiteral("main window closed")) {
            run.main->close();
        } else {
            const bool yes = ending == QStringLiteral("退出 是");
            ui::testing::queueModalHandler([yes](QDialog *box) {
                QCOMPARE(box->objectName(), QStringLiteral("frmMsgBox"));
                QTest::mouseClick(box->findChild<QLabel *>(yes ? QStringLiteral("Label1") : QStringLiteral("Label2")),
                                  Qt::LeftButton);
            });
            clickToolbar(run.main, QStringLiteral("kexit"));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool ends = ending != QStringLiteral("退出 否");
        QCOMPARE(ProgramEndRequested(), ends);
        QCOMPARE(run.main.isNull(), ends);

        run.desk.release();
        QTRY_COMPARE(desktop::testing::runningOpeners(), 0);
        checkOutcome(!ends, caller, run.out.path());
    }

    // The main window closed as from outside (a logout, say) while the
    // program waits for the opener's verdict, and the opener failing within
    // that wait: the program is ending, so no box comes. Left open, the same
    // failure is told.
    void failureWithinTheWaitOnceTheProgramEnds_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("closeMain");
        for (const char *caller : kCallers) {
            if (isNotes(QString::fromUtf8(caller)))
                continue; // the text editor is not waited for
            QTest::addRow("%s, main window closed", caller) << QString::fromUtf8(caller) << true;
            QTest::addRow("%s, main window left open", caller) << QString::fromUtf8(caller) << false;
        }
    }

    void failureWithinTheWaitOnceTheProgramEnds()
    {
        QFETCH(QString, caller);
        QFETCH(bool, closeMain);
        DesktopRun run;
        QVERIFY(run.main);
        // Long enough that only the opener's end ends the wait.
        desktop::testing::setOpenerWait(10000);
        run.desk.opener(run.desk.untilReleased() + "exit 3");

        // Once the opener runs: the main window closed from the event loop,
        // as the window manager's close comes, then the opener let go.
        bool acted = false;
        run.desk.whenRunning([&] {
            acted = true;
            if (closeMain)
                QTimer::singleShot(0, run.main, [&run] { run.main->close(); });
            QTimer::singleShot(0, this, [&run] { run.desk.release(); });
        });
        askDesktop(run.main, caller);
        QVERIFY(acted);
        QCOMPARE(desktop::testing::runningOpeners(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ProgramEndRequested(), closeMain);
        QCOMPARE(run.main.isNull(), closeMain);
        checkOutcome(!closeMain, caller, run.out.path());
    }

    // A late failure that comes while the program waits for another
    // opener's verdict is told once that wait has ended: the wait drops the
    // user's input, so a box shown inside it could not be answered.
    void lateFailureIsToldAfterAnotherWait()
    {
        int told = 0;
        bool toldDuringWait = false;
        FakeDesktop desk;
        desk.opener("case \"$1\" in\n*first*)\n" + desk.untilReleased(QStringLiteral("first")) + "exit 3;;\n*)\n"
                    + desk.untilReleased(QStringLiteral("second")) + "exit 0;;\nesac");
        QStringList documents;
        for (const char *name : {"first.xlsx", "second.xlsx"}) {
            QFile f(desk.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            documents << f.fileName();
        }
        desktop::testing::setOpenerWait(50);
        QVERIFY(desktop::openDocument(documents[0], [&] {
            ++told;
            toldDuringWait = toldDuringWait || ui::modalRunning();
        }));
        QCOMPARE(desktop::testing::runningOpeners(), 1);

        // While the second opener's verdict is awaited, the first fails; the
        // second is let go once the first has ended.
        desktop::testing::setOpenerWait(10000);
        bool firstReleased = false;
        QTimer during;
        during.setInterval(5);
        connect(&during, &QTimer::timeout, this, [&] {
            if (!firstReleased && desktop::testing::runningOpeners() == 2) {
                desk.release(QStringLiteral("first"));
                firstReleased = true;
            } else if (firstReleased && desktop::testing::runningOpeners() == 1) {
                // Events of the first's end handled meanwhile.
                QTimer::singleShot(20, [&desk] { desk.release(QStringLiteral("second")); });
                during.stop();
            }
        });
        during.start();
        QVERIFY(desktop::openDocument(documents[1]));
        QVERIFY(firstReleased);
        QTRY_COMPARE(told, 1);
        QVERIFY(!toldDuringWait);
        QCoreApplication::processEvents();
        QCOMPARE(told, 1);
    }

    // Under the C locale the opener still gets an ASCII URL of the Chinese
    // file name, and a UTF-8 character set; the other categories stay.
    void openerGetsEncodedUrlAndUtf8()
    {
        FakeDesktop desk;
        const QString record = desk.filePath(QStringLiteral("opened.txt"));
        desk.opener("printf '%s\\n%s\\n%s\\n%s\\n' \"$1\" \"$LC_ALL\" \"$LC_CTYPE\" \"$LC_MESSAGES\" > '"
                    + record.toUtf8() + "'");
        const QString document = desk.filePath(QStringLiteral("导出 表.xlsx"));
        QFile f(document);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QByteArray oldAll = qgetenv("LC_ALL"), oldLang = qgetenv("LANG");
        qputenv("LC_ALL", "C");
        qputenv("LANG", "C");
        const bool opened = desktop::openDocument(document);
        qputenv("LC_ALL", oldAll);
        qputenv("LANG", oldLang);
        QVERIFY(opened);
        QFile r(record);
        QVERIFY(r.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = r.readAll().split('\n');
        QVERIFY(lines.size() >= 4);
        const QByteArray url = lines[0];
        for (char c : url)
            QVERIFY2(uchar(c) < 0x80 && c != ' ', url.constData());
        QCOMPARE(QUrl::fromEncoded(url).toLocalFile(), document);
        QCOMPARE(lines[1], QByteArray());
        QCOMPARE(lines[2], QByteArray("C.UTF-8"));
        QCOMPARE(lines[3], QByteArray("C"));
    }

    // An opener that is still running after the wait has found a program
    // and runs it in the foreground: that counts as opened.
    void openerStillRunningCountsAsOpened()
    {
        FakeDesktop desk;
        const QString fifo = desk.filePath(QStringLiteral("release"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        desk.opener("read line < '" + fifo.toUtf8() + "'\nexit 4");
        desktop::testing::setOpenerWait(50);
        const QString document = desk.filePath(QStringLiteral("a.xlsx"));
        QFile f(document);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(desktop::openDocument(document));
        QCOMPARE(desktop::testing::runningOpeners(), 1);
        // Lets the opener end; its process object goes with it.
        QFile release(fifo);
        QVERIFY(release.open(QIODevice::WriteOnly));
        release.write("\n");
        release.close();
        QTRY_COMPARE(desktop::testing::runningOpeners(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestDesktopOpener)
#include "test_desktop_opener.moc"
