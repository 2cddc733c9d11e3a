#include "platform/ui/BusyPointer.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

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
        ui::testing::queueAnswer(ui::Answer::No);
        QCOMPARE(ui::MsgBox(QStringLiteral("是否退出？"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("提示")),
                 ui::Answer::No);
        // Without a queued answer the first button is pressed.
        QCOMPARE(ui::MsgBox(QStringLiteral("继续？"), ui::Buttons::YesNoCancel, ui::Icon::Question), ui::Answer::Yes);
        ui::testing::queueHandler([](const ui::ShownMessage &m) {
            return m.text.contains(QStringLiteral("删除")) ? ui::Answer::Cancel : ui::Answer::Ok;
        });
        QCOMPARE(ui::MsgBox(QStringLiteral("删除吗？"), ui::Buttons::OkCancel), ui::Answer::Cancel);
        const auto shown = ui::testing::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].title, QStringLiteral("提示"));
        QCOMPARE(shown[0].icon, ui::Icon::Question);
        QCOMPARE(shown[0].answer, ui::Answer::No);
        QCOMPARE(shown[1].title, ui::programName());
        QCOMPARE(shown[2].answer, ui::Answer::Cancel);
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
        ui::testing::queueModalHandler([&](QDialog *d) {
            QVERIFY(d->isVisible());
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("Text1")), QStringLiteral("abc"));
            seen = d->findChild<QLineEdit *>(QStringLiteral("Text1"))->text();
            d->findChild<QPushButton *>(QStringLiteral("Cmd_ok"))->click();
        });
        QCOMPARE(ui::runModal(&dialog), int(QDialog::Accepted));
        QCOMPARE(seen, QStringLiteral("abc"));
        QVERIFY(!dialog.isVisible());

        // A handler that leaves the dialog open gets it rejected.
        ui::testing::queueModalHandler([](QDialog *) {});
        QCOMPARE(ui::runModal(&dialog), int(QDialog::Rejected));
        // With no handler while recording, nothing blocks and the run is noted.
        QCOMPARE(ui::runModal(&dialog), int(QDialog::Rejected));
        QCOMPARE(ui::testing::modalsRun().count(QStringLiteral("ZT_select")), 3);
    }

    // The window that opened a dialog deleted while the dialog runs: the
    // dialog goes with it, the run gives Rejected and the holder is empty.
    void dialogGoesWithItsParent()
    {
        auto *window = new QWidget;
        QPointer<QWidget> windowGuard(window);
        ui::ModalDialog<QDialog> dialog(window);
        QPointer<QDialog> dialogGuard(dialog.get());
        ui::testing::queueModalHandler([window](QDialog *d) {
            QVERIFY(d->isVisible());
            delete window;
        });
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
        ui::testing::queueModalHandler([&](QDialog *) {
            QVERIFY(ui::modalRunning());
            ui::testing::queueModalHandler([&](QDialog *) {
                ui::deleteWhenModalsEnd(later);
                ui::closeRunningModals();
                QVERIFY(!inner.isVisible());
                QVERIFY(!outer.isVisible());
            });
            innerResult = ui::runModal(&inner);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveInside = !later.isNull();
        });
        QCOMPARE(ui::runModal(&outer), int(QDialog::Rejected));
        QCOMPARE(innerResult, int(QDialog::Rejected));
        QCOMPARE(rejected, (QStringList{QStringLiteral("inner"), QStringLiteral("outer")}));
        QVERIFY(aliveInside);
        QVERIFY(!ui::modalRunning());
        QVERIFY(later);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!later);
    }

    void fileDialogAnswers()
    {
        ui::testing::queueFileName(QStringLiteral("/tmp/备份.dll"));
        QCOMPARE(ui::getSaveFileName(nullptr, QStringLiteral("备份帐套"), QString(), QStringLiteral("*.dll")),
                 QStringLiteral("/tmp/备份.dll"));
        QCOMPARE(ui::getOpenFileName(nullptr, QStringLiteral("恢复帐套")), QString());
        QCOMPARE(ui::testing::fileRequests().size(), 2);
        QVERIFY(ui::testing::fileRequests()[0].save);
        QCOMPARE(ui::testing::fileRequests()[1].caption, QStringLiteral("恢复帐套"));
    }

    void busyPointer()
    {
        ui::setBusyPointer();
        QVERIFY(ui::isBusyPointer());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ui::setBusyPointer();
        ui::setNormalPointer();
        QVERIFY(!ui::isBusyPointer());
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(UiTest)
#include "test_ui.moc"
