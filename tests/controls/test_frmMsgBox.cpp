// The skinned exit confirmation: its face, "是" and "否" through the owner's
// hook, and the message routine of the skin procedures.

#include "SkinFixture.h"
#include "TestSupport.h"
#include "controls/ImageBox.h"
#include "controls/frmMsgBox.h"
#include "platform/ui/Modal.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

namespace {

// Clicks the control named name on the box that the next modal run shows.
void answerWith(const QString &name)
{
    // The handler is queued before the box is shown, so callers must call this before the call
    // that opens the modal box. If the named child is missing, QVERIFY2 leaves the lambda and
    // nothing is clicked. The point (3, 3) lies just inside the control's top-left corner.
    ui::testing::queueModalHandler([name](QDialog *d) {
        QWidget *w = d->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
    });
}

// QApplication::allWidgets also lists hidden widgets, so this is true while any widget named
// frmMsgBox still exists, shown or not. The tests use it to check that the box was destroyed
// rather than merely hidden.
bool anyBoxAlive()
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == QStringLiteral("frmMsgBox"))
            return true;
    return false;
}

// A main window with child windows, closed the way the exit command does it.
struct Host {
    // Declared first, so it outlives the windows whose destruction it records.
    QStringList closed;
    // setCentralWidget in the constructor makes main the parent of area, so area is deleted with
    // main and never on its own.
    QMainWindow main;
    QMdiArea *area = new QMdiArea;

    Host()
    {
        main.setObjectName(QStringLiteral("MDIForm1"));
        main.setCentralWidget(area);
        main.show();
    }
    // Each child is wrapped in a sub-window that deletes itself when closed. Its destroyed signal
    // appends the caption to closed. Using main as the context drops that connection once main is
    // gone. Activating the newest sub-window makes it the first one closeAll removes, so opening A
    // then B records B, then A.
    void open(const QString &caption)
    {
        auto *child = new QWidget;
        child->setWindowTitle(caption);
        QMdiSubWindow *sub = area->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(sub, &QObject::destroyed, &main, [this, caption] { closed << caption; });
        sub->show();
        area->setActiveSubWindow(sub);
    }
    // Unloads the active child again and again, then the main window.
    void closeAll()
    {
        // The loop takes the active sub-window, or the current one if none is active, and stops
        // when both are null. With WA_DeleteOnClose, close() only schedules deleteLater. The
        // explicit delete fires destroyed at once, so closed is filled in loop order.
        while (QMdiSubWindow *sub = area->activeSubWindow() ? area->activeSubWindow() : area->currentSubWindow()) {
            sub->close();
            delete sub;
            // Reactivates the last remaining sub-window, so the next pass finds a window to
            // remove.
            if (!area->subWindowList().isEmpty())
                area->setActiveSubWindow(area->subWindowList().last());
        }
        main.close();
        // main is only hidden and not destroyed, so its name is recorded by hand as the last
        // entry.
        closed << QStringLiteral("MDIForm1");
    }
};

} // namespace

class TestFrmMsgBox : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. It replaces m_folder with a fresh temporary program folder
    // and copies the skins into it, so no test sees files left by an earlier one.
    void init();
    void faceAsDesigned();
    void yesClosesBoxThenRunsAction_data();
    void yesClosesBoxThenRunsAction();
    void noClosesOnlyTheBox_data();
    void noClosesOnlyTheBox();
    void yesClosesEveryChildThenMainWindow();
    void failingActionIsShownAndStops();
    void instanceHookAndSignal();
    void pressedLook();
    void showMessageBoxIcons_data();
    void showMessageBoxIcons();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

void TestFrmMsgBox::init()
{
    m_folder = std::make_unique<TempProgramFolder>(false);
    QVERIFY(copySkins(m_folder->folder()));
}

void TestFrmMsgBox::faceAsDesigned()
{
    frmMsgBox box;
    QCOMPARE(box.objectName(), QStringLiteral("frmMsgBox"));
    QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
    // The frame checks below follow from this size. The side columns are 19 wide, so the right
    // column starts at 299 − 19 = 280. The title and bottom strips are 30 high, so the bottom
    // starts at 118 − 30 = 88. Widths and heights come out as 299 − 2·19 = 261 and 118 − 2·30 =
    // 58.
    QCOMPARE(box.size(), QSize(299, 118));
    QCOMPARE(box.windowTitle(), QStringLiteral("请确认"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("请确认"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("您确实要退出程序吗？"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("是"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("否"));
    QVERIFY(box.findChild<QLabel *>(QStringLiteral("lblMessage"))->text().isEmpty());
    QVERIFY(box.findChild<QWidget *>(QStringLiteral("cmdOK"))->isHidden());
    for (const char *hidden : {"imgTitleMaxRestore", "imgTitleMaximize", "imgTitleRestore", "imgTitleHelp",
                               "imgTitleMinimize"})
        QVERIFY2(box.findChild<QWidget *>(QString::fromLatin1(hidden))->isHidden(), hidden);

    // The frame for 299 x 118 pixels.
    const auto geo = [&](const char *n) { return box.findChild<QWidget *>(QString::fromLatin1(n))->geometry(); };
    QCOMPARE(geo("imgTitleClose").topLeft(), QPoint(277, 8));
    QCOMPARE(geo("imgWindowBottom"), QRect(19, 88, 261, 30));
    QCOMPARE(geo("imgWindowLeft"), QRect(0, 30, 19, 58));
    QCOMPARE(geo("imgWindowRight"), QRect(280, 30, 19, 58));
    QCOMPARE(geo("imgTitleMain"), QRect(19, 0, 261, 30));
    QCOMPARE(geo("imgTitleRight").topLeft(), QPoint(280, 0));
    QCOMPARE(geo("imgWindowBottomRight").topLeft(), QPoint(280, 88));
    QCOMPARE(geo("Img_qkb").topLeft(), QPoint(10, 0));
    // 23 + 20 = 43, which puts the title text to the right of the picture that starts at x = 10.
    QCOMPARE(geo("lblTitle").topLeft(), QPoint(23 + 20, 7));

    // Nothing the user must read overlaps: the question, "是" and "否" lie
    // apart, and the title is not covered by the close picture.
    QVERIFY(!geo("Label3").intersects(geo("Label1")));
    QVERIFY(!geo("Label1").intersects(geo("Label2")));
    QVERIFY(!geo("lblTitle").intersects(geo("imgTitleClose")));
    // Keeps the question left of the right frame column, which starts at x = 280.
    QVERIFY(geo("Label3").right() < 280);
}

void TestFrmMsgBox::yesClosesBoxThenRunsAction_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("是") << QStringLiteral("Label1");
    // The icon beside the yes label counts as the same answer as the label itself.
    QTest::newRow("icon beside 是") << QStringLiteral("Image1");
}

void TestFrmMsgBox::yesClosesBoxThenRunsAction()
{
    QFETCH(QString, control);
    int runs = 0;
    bool boxGoneWhenRun = false;
    answerWith(control);
    const bool yes = frmMsgBox::ShowExitConfirmation([&] {
        ++runs;
        // Sampled inside the action, so the test proves the box was destroyed before the action
        // started, not just afterwards.
        boxGoneWhenRun = !anyBoxAlive();
    });
    QVERIFY(yes);
    QCOMPARE(runs, 1);
    QVERIFY(boxGoneWhenRun);
    // Exactly one modal dialog ran, which means the action showed no further box.
    QCOMPARE(ui::testing::modalsRun(), QStringList{"frmMsgBox"});
}

void TestFrmMsgBox::noClosesOnlyTheBox_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("否") << QStringLiteral("Label2");
    QTest::newRow("icon beside 否") << QStringLiteral("Image2");
    // The title-bar close picture answers no, just as the no label does.
    QTest::newRow("close picture") << QStringLiteral("imgTitleClose");
}

void TestFrmMsgBox::noClosesOnlyTheBox()
{
    QFETCH(QString, control);
    Host host;
    host.open(QStringLiteral("收支记帐"));
    int runs = 0;
    answerWith(control);
    // This action would close every window if it ran. The single child and the visible main window
    // prove that it did not run.
    QVERIFY(!frmMsgBox::ShowExitConfirmation([&] { ++runs; host.closeAll(); }));
    QCOMPARE(runs, 0);
    QVERIFY(!anyBoxAlive());
    QVERIFY(host.main.isVisible());
    QCOMPARE(host.area->subWindowList().size(), 1);

    // The next exit command shows a freshly loaded box that still works.
    answerWith(QStringLiteral("Label1"));
    // Answering yes now runs the action, which hides main through closeAll.
    QVERIFY(frmMsgBox::ShowExitConfirmation([&] { ++runs; host.closeAll(); }));
    QCOMPARE(runs, 1);
    QVERIFY(!host.main.isVisible());
}

void TestFrmMsgBox::yesClosesEveryChildThenMainWindow()
{
    Host host;
    host.open(QStringLiteral("收支记帐"));
    host.open(QStringLiteral("每日汇总"));
    answerWith(QStringLiteral("Label1"));
    // Here the main window is passed as the second argument. The recorded order shows the children
    // closed newest first, followed by main.
    QVERIFY(frmMsgBox::ShowExitConfirmation([&] { host.closeAll(); }, &host.main));
    QCOMPARE(host.closed, QStringList({"每日汇总", "收支记帐", "MDIForm1"}));
    QVERIFY(host.area->subWindowList().isEmpty());
    QVERIFY(!host.main.isVisible());
}

void TestFrmMsgBox::failingActionIsShownAndStops()
{
    Host host;
    host.open(QStringLiteral("收支记帐"));
    host.open(QStringLiteral("每日汇总"));
    answerWith(QStringLiteral("Label1"));
    const bool yes = frmMsgBox::ShowExitConfirmation([&] {
        // One child is closed before the exception, so one is left afterwards. That shows the work
        // done before the throw is kept and the work after it never happens.
        host.area->activeSubWindow()->close();
        throw std::runtime_error("关闭窗口失败");
    });
    // The thrown error does not change the answer. The call still returns true, and the exception
    // text is shown in a message titled with the program name.
    QVERIFY(yes);
    const QStringList texts = shownTexts();
    QCOMPARE(texts, QStringList{"关闭窗口失败"});
    QCOMPARE(shownMessages().first().title, ui::programName());
    // What the action had not closed stays open.
    QCOMPARE(host.area->subWindowList().size(), 1);
    QVERIFY(host.main.isVisible());
}

void TestFrmMsgBox::instanceHookAndSignal()
{
    frmMsgBox box;
    QSignalSpy chosen(&box, &frmMsgBox::yesChosen);
    int runs = 0;
    box.setYesAction([&] { ++runs; });

    answerWith(QStringLiteral("Label2"));
    // Answering no returns Rejected, does not run the yes action and does not emit yesChosen.
    QCOMPARE(box.showModal(), int(QDialog::Rejected));
    QCOMPARE(runs, 0);
    QCOMPARE(chosen.count(), 0);
    QVERIFY(!box.yesWasChosen());

    answerWith(QStringLiteral("Image1"));
    QCOMPARE(box.showModal(), int(QDialog::Accepted));
    QCOMPARE(runs, 1);
    QCOMPARE(chosen.count(), 1);
    QVERIFY(box.yesWasChosen());
    QVERIFY(!box.isVisible());

    // A box closed without an answer runs nothing.
    ui::testing::queueModalHandler([](QDialog *) {});
    // The result is Rejected and the run count stays at 1, so the yes action from the earlier
    // accept is not repeated.
    QCOMPARE(box.showModal(), int(QDialog::Rejected));
    QCOMPARE(runs, 1);
}

void TestFrmMsgBox::pressedLook()
{
    frmMsgBox box;
    box.show();
    auto *yes = box.findChild<QLabel *>(QStringLiteral("Label1"));
    QCOMPARE(yes->frameShape(), QFrame::NoFrame);
    QTest::mousePress(yes, Qt::LeftButton, {}, QPoint(3, 3));
    // Pressing the label draws a box frame as the pressed look, and releasing removes it.
    QCOMPARE(yes->frameShape(), QFrame::Box);
    // (200, 200) lies outside the label, so this release does not count as a click.
    QTest::mouseRelease(yes, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(yes->frameShape(), QFrame::NoFrame);
    // Released outside the label: no answer was given.
    QVERIFY(!box.yesWasChosen());
}

void TestFrmMsgBox::showMessageBoxIcons_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    // Style 16 maps to Critical and 64 to Information. The rows for 0, 32 and 48 all map to
    // Warning.
    QTest::newRow("16 stop") << 16 << int(ui::Icon::Critical);
    QTest::newRow("64 information") << 64 << int(ui::Icon::Information);
    QTest::newRow("0 exclamation") << 0 << int(ui::Icon::Warning);
    QTest::newRow("32 exclamation") << 32 << int(ui::Icon::Warning);
    QTest::newRow("48 exclamation") << 48 << int(ui::Icon::Warning);
}

void TestFrmMsgBox::showMessageBoxIcons()
{
    QFETCH(int, style);
    QFETCH(int, icon);
    QString title;
    // The title is passed by reference. An empty title is filled with the program name, and that
    // name is both shown and written back.
    ShowMessageBox(QStringLiteral("皮肤错误"), style, title);
    QCOMPARE(title, ui::programName());
    QCOMPARE(shownMessages().size(), 1);
    const ui::ShownMessage m = shownMessages().first();
    QCOMPARE(m.text, QStringLiteral("皮肤错误"));
    QCOMPARE(int(m.icon), icon);
    QCOMPARE(m.title, ui::programName());
    QCOMPARE(m.buttons, ui::Buttons::Ok);

    QString own = QStringLiteral("标题");
    // A title that already has text is shown as it is and left unchanged.
    ShowMessageBox(QStringLiteral("x"), style, own);
    QCOMPARE(own, QStringLiteral("标题"));
    QCOMPARE(shownMessages().last().title, QStringLiteral("标题"));
}

QTEST_MAIN(TestFrmMsgBox)
#include "test_frmMsgBox.moc"
