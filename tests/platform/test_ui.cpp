/*
 * Exercises the ui layer through its test hooks. Message boxes record what they show and take
 * their answers from a queue, and setUpMessageBox's cutting of long texts is checked on a real
 * QMessageBox on screen. runModal is driven by queued handlers, deferred deletion is checked
 * across nested modal runs, file prompts are answered from a queue, and the busy pointer is
 * checked. init starts recording and clears the shown messages and modal handlers before each
 * test, so shown counts start at zero and no queued handler carries into the next test.
 */
#include "platform/ui/BusyPointer.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QtTest>

namespace {

// An engine's report of a hundred findings, one a line.
QString hundredFindings()
{
    // A header line and a hundred finding lines make 101 lines, far more than a box can show, so
    // the text must be cut.
    QStringList lines{QStringLiteral("*** in database main ***")};
    for (int page = 1; page <= 100; ++page)
        lines << QStringLiteral("Page %1: btreeInitPage() returns error code 11").arg(1000 + page);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The test hooks of the message box, file dialog, modal runner and pointer.
class UiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        ui::testing::startRecording();
        ui::testing::clearShown();
        ui::testing::clearModalHandlers();
    }

    void messageBoxRecordsAndAnswers()
    {
        // The queued answer is used by the next box only, and the recorded entry keeps it as its
        // answer.
        ui::testing::queueAnswer(ui::Answer::No);
        QCOMPARE(ui::MsgBox(QStringLiteral("是否退出？"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("提示")),
                 ui::Answer::No);
        // Without a queued answer the first button is pressed.
        QCOMPARE(ui::MsgBox(QStringLiteral("继续？"), ui::Buttons::YesNoCancel, ui::Icon::Question), ui::Answer::Yes);
        // A handler answers from the message itself: Cancel for any text containing the delete
        // word, Ok for any other text.
        ui::testing::queueHandler([](const ui::ShownMessage &m) {
            return m.text.contains(QStringLiteral("删除")) ? ui::Answer::Cancel : ui::Answer::Ok;
        });
        QCOMPARE(ui::MsgBox(QStringLiteral("删除吗？"), ui::Buttons::OkCancel), ui::Answer::Cancel);
        const auto shown = ui::testing::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].title, QStringLiteral("提示"));
        QCOMPARE(shown[0].icon, ui::Icon::Question);
        QCOMPARE(shown[0].answer, ui::Answer::No);
        // A box given no title is recorded with the program's name as its title.
        QCOMPARE(shown[1].title, ui::programName());
        QCOMPARE(shown[2].answer, ui::Answer::Cancel);
    }

    // A text too long for the screen, in lines or in the length of a line,
    // shows as far as it fits, ending in "……", and the box holds it whole in
    // its details: the real box, shown, lies within the screen with its
    // details closed and opened, and its details pane holds the whole text.
    // A short text is shown as it is, without details.
    void longTextsFitTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("given"); // details of the caller's
        // cut marks rows whose shown text must be shorter than the original and end in the
        // ellipsis.
        QTest::addColumn<bool>("cut");
        const QString sentence = QStringLiteral("帐套文件已损坏，请从备份恢复！\r\n");
        QTest::newRow("a hundred findings") << sentence + hundredFindings() << QString() << true;
        QTest::newRow("a hundred findings and details of the caller's")
            << sentence + hundredFindings() << QStringLiteral("备份文件：c:\\backup.dll") << true;
        // The line is 200 repeats of a 33-character phrase, 6600 characters with spaces to wrap
        // on. The next rows give 4000 characters with no break and a long run of wide Chinese
        // characters.
        QTest::newRow("a line of many words") << QStringLiteral("database disk image is malformed ").repeated(200)
                                              << QString() << true;
        QTest::newRow("a line without a break") << QStringLiteral("x").repeated(4000) << QString() << true;
        // 400 repeats of 7 characters give a single line of 2800 wide characters.
        QTest::newRow("a long Chinese line") << QStringLiteral("帐套文件已损坏").repeated(400) << QString() << true;
        // 300 empty lines between two words, so the number of lines alone must trigger the cut.
        QTest::newRow("empty lines") << QStringLiteral("开始") + QStringLiteral("\r\n").repeated(300) + QStringLiteral("结束")
                                     << QString() << true;
        // Twenty lines must fit unchanged, so the cut may start only above that many lines.
        QTest::newRow("twenty lines that fit")
            << QStringList(20, QStringLiteral("以上是系统科目，您无权将其删除或修改！")).join(QStringLiteral("\r\n"))
            << QString() << false;
        // A single path of 8 repeats must fit by widening the box rather than by cutting the text.
        QTest::newRow("a path the box widens for")
            << QStringLiteral("源数据库：【/home/user/%1.dll】").arg(QStringLiteral("backup").repeated(8)) << QString()
            << false;
        QTest::newRow("a short text") << QStringLiteral("帐套文件已损坏，请从备份恢复！\r\nfile is not a database")
                                      << QString() << false;
        QTest::newRow("a short text with details") << QStringLiteral("恢复失败！")
                                                   << QStringLiteral("database disk image is malformed") << false;
    }
    void longTextsFitTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(QString, given);
        QFETCH(bool, cut);
        // The available geometry leaves out areas reserved by the desktop, so the box must fit in
        // the space a window can really use.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

        // What the hook records is what the box shows.
        ui::testing::clearShown();
        ui::MsgBoxWithDetails(text, given, ui::Buttons::Ok, ui::Icon::Warning);
        QCOMPARE(ui::testing::shown().size(), 1);
        const ui::ShownMessage recorded = ui::testing::shown().first();
        // The details pane shows a line for each line break.
        const auto paneLines = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
        // When the caller gives details, the expected details are the whole text, a blank line and
        // then the caller's details, with CRLF turned into LF as the pane shows them.
        const QString wholeDetails = paneLines(given.isEmpty() ? text : text + QStringLiteral("\n\n") + given);
        if (cut) {
            // A cut text is strictly shorter than the original and ends in the doubled ellipsis.
            QVERIFY(recorded.text.size() < text.size());
            QVERIFY(recorded.text.endsWith(QStringLiteral("……")));
            QCOMPARE(recorded.details, wholeDetails);
            // The box begins as the text begins: its first line, or what fits of it.
            const QString firstLine = text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
            const QString shownFirst = recorded.text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
            // If the first line was itself cut, its trailing ellipsis character is dropped before
            // it is checked as a prefix of the original first line.
            QVERIFY2(firstLine.startsWith(shownFirst.endsWith(QStringLiteral("…")) ? shownFirst.chopped(1) : shownFirst),
                     qPrintable(shownFirst));
            QVERIFY(!shownFirst.isEmpty());
        } else {
            // An uncut text is shown exactly as given, and the details hold only the caller's, so
            // an empty given means no details.
            QCOMPARE(recorded.text, text);
            QCOMPARE(recorded.details, paneLines(given));
        }

        // The real box.
        QMessageBox box;
        ui::ShownMessage m;
        m.text = text;
        m.details = given;
        m.icon = ui::Icon::Warning;
        m.title = QStringLiteral("zhangfang");
        // setUpMessageBox gets the same message the hook recorded, so the real box must show the
        // same text and details. It returns the buttons it added, and the first member of each
        // entry is the button widget.
        const auto buttons = ui::setUpMessageBox(&box, m);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(box.text(), recorded.text);
        QCOMPARE(box.detailedText(), recorded.details);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY2(available.contains(box.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                .arg(box.frameGeometry().width())
                                .arg(box.frameGeometry().height())
                                .arg(box.frameGeometry().x())
                                .arg(box.frameGeometry().y())));
        // Any button other than Ok is taken as the details toggle, and it must exist exactly when
        // the recorded details are non-empty.
        QPushButton *detailsButton = nullptr;
        for (QAbstractButton *b : box.buttons())
            if (b != buttons.first().first)
                detailsButton = qobject_cast<QPushButton *>(b);
        QCOMPARE(detailsButton != nullptr, !recorded.details.isEmpty());
        if (detailsButton) {
            // After the details are opened, the pane must show the whole recorded details and the
            // enlarged box must still lie within the screen.
            QTest::mouseClick(detailsButton, Qt::LeftButton);
            auto *pane = box.findChild<QTextEdit *>();
            QVERIFY(pane && pane->isVisible());
            QCOMPARE(pane->toPlainText(), recorded.details);
            QVERIFY(box.isVisible());
            QVERIFY2(available.contains(box.frameGeometry()),
                     qPrintable(QStringLiteral("opened: %1x%2").arg(box.width()).arg(box.height())));
        }
        // Pressing the single Ok button must close the box.
        QTest::mouseClick(buttons.first().first, Qt::LeftButton);
        QVERIFY(!box.isVisible());
    }

    void modalHandlerDrivesTheDialog()
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("ZT_select"));
        auto *edit = new QLineEdit(&dialog);
        edit->setObjectName(QStringLiteral("Text1"));
        auto *ok = new QPushButton(QStringLiteral("确定"), &dialog);
        ok->setObjectName(QStringLiteral("Cmd_ok"));
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QString seen;
        // The handler runs while runModal shows the dialog. It types into the line edit and
        // presses the dialog's own button, finding both by object name as a script of the user's
        // steps.
        ui::testing::queueModalHandler([&](QDialog *d) {
            QVERIFY(d->isVisible());
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("Text1")), QStringLiteral("abc"));
            seen = d->findChild<QLineEdit *>(QStringLiteral("Text1"))->text();
            d->findChild<QPushButton *>(QStringLiteral("Cmd_ok"))->click();
        });
        // runModal returns the dialog's result, here Accepted because the handler clicked the
        // button connected to accept.
        QCOMPARE(ui::runModal(&dialog), int(QDialog::Accepted));
        QCOMPARE(seen, QStringLiteral("abc"));
        QVERIFY(!dialog.isVisible());

        // A handler that leaves the dialog open gets it rejected.
        ui::testing::queueModalHandler([](QDialog *) {});
        // Each run uses up one queued handler. The empty handler leaves the dialog open, so
        // runModal rejects it.
        QCOMPARE(ui::runModal(&dialog), int(QDialog::Rejected));
        // With no handler while recording, nothing blocks and the run is noted.
        QCOMPARE(ui::runModal(&dialog), int(QDialog::Rejected));
        // modalsRun records every run by the dialog's object name, so all three runs above count,
        // with a handler or without.
        QCOMPARE(ui::testing::modalsRun().count(QStringLiteral("ZT_select")), 3);
    }

    // The window that opened a dialog deleted while the dialog runs: the
    // dialog goes with it, the run gives Rejected and the holder is empty.
    void dialogGoesWithItsParent()
    {
        // The QPointer guards turn null when their objects are deleted, which is how the test sees
        // that both the window and the dialog are gone.
        auto *window = new QWidget;
        QPointer<QWidget> windowGuard(window);
        // The holder creates the dialog as a child of window, so deleting the window deletes the
        // dialog, and afterwards the holder tests false.
        ui::ModalDialog<QDialog> dialog(window);
        QPointer<QDialog> dialogGuard(dialog.get());
        ui::testing::queueModalHandler([window](QDialog *d) {
            QVERIFY(d->isVisible());
            delete window;
        });
        // Deleting the window from inside the handler ends the run with Rejected, and afterwards
        // no modal run is marked as running.
        QCOMPARE(ui::runModal(dialog), int(QDialog::Rejected));
        QVERIFY(!windowGuard);
        QVERIFY(!dialogGuard);
        QVERIFY(!dialog);
        QVERIFY(!ui::modalRunning());
    }

    // What is to be deleted while dialogs run waits until the outermost run
    // has returned and the event loop takes over; running dialogs close as
    // their cancel does, the innermost first.
    void deletionWaitsForTheRuns()
    {
        // Outside any modal run, deleteWhenModalsEnd deletes the object at once, so the guard is
        // already null.
        QPointer<QObject> now = new QObject;
        ui::deleteWhenModalsEnd(now);
        QVERIFY(!now);

        QPointer<QObject> later = new QObject;
        QDialog outer, inner;
        outer.setObjectName(QStringLiteral("outer"));
        inner.setObjectName(QStringLiteral("inner"));
        QStringList rejected;
        connect(&outer, &QDialog::rejected, this, [&] { rejected << QStringLiteral("outer"); });
        connect(&inner, &QDialog::rejected, this, [&] { rejected << QStringLiteral("inner"); });
        bool aliveInside = false;
        int innerResult = -1;
        // The outer handler queues the inner one and then runs the inner dialog, so two runs are
        // nested.
        ui::testing::queueModalHandler([&](QDialog *) {
            QVERIFY(ui::modalRunning());
            ui::testing::queueModalHandler([&](QDialog *) {
                ui::deleteWhenModalsEnd(later);
                // closeRunningModals rejects each running dialog, innermost first, as the rejected
                // order checked below shows. Both dialogs are hidden before the inner run returns.
                ui::closeRunningModals();
                QVERIFY(!inner.isVisible());
                QVERIFY(!outer.isVisible());
            });
            innerResult = ui::runModal(&inner);
            // Flushing deferred deletes while the outer run is still going must not delete later,
            // and aliveInside records that it survived.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveInside = !later.isNull();
        });
        QCOMPARE(ui::runModal(&outer), int(QDialog::Rejected));
        QCOMPARE(innerResult, int(QDialog::Rejected));
        QCOMPARE(rejected, (QStringList{QStringLiteral("inner"), QStringLiteral("outer")}));
        QVERIFY(aliveInside);
        QVERIFY(!ui::modalRunning());
        // After the outermost run returns, later stays alive until deferred deletes are processed,
        // here by an explicit flush.
        QVERIFY(later);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!later);
    }

    void fileDialogAnswers()
    {
        // The queued name answers the next prompt. The open prompt after it has nothing queued and
        // gets an empty name, as a cancelled Qt dialog returns.
        ui::testing::queueFileName(QStringLiteral("/tmp/备份.dll"));
        QCOMPARE(ui::getSaveFileName(nullptr, QStringLiteral("备份帐套"), QString(), QStringLiteral("*.dll")),
                 QStringLiteral("/tmp/备份.dll"));
        QCOMPARE(ui::getOpenFileName(nullptr, QStringLiteral("恢复帐套")), QString());
        // Both prompts are recorded with their kind and caption, whether they were answered or
        // not.
        QCOMPARE(ui::testing::fileRequests().size(), 2);
        QVERIFY(ui::testing::fileRequests()[0].save);
        QCOMPARE(ui::testing::fileRequests()[1].caption, QStringLiteral("恢复帐套"));
    }

    void busyPointer()
    {
        ui::setBusyPointer();
        QVERIFY(ui::isBusyPointer());
        // The busy pointer is an application override cursor with the wait shape.
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Setting busy twice and normal once leaves no override cursor, so these calls do not
        // stack the way QApplication's override cursors do.
        ui::setBusyPointer();
        ui::setNormalPointer();
        QVERIFY(!ui::isBusyPointer());
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(UiTest)
#include "test_ui.moc"
