// While the program waits for the desktop's opener to say whether it took a
// document, the pointer shows busy; the keys the user types then reach the
// focused widget once the wait ends, in the order typed, none of them inside
// the call that waited; a click, or a command's shortcut, made then runs
// nothing, neither at once nor afterwards.

#include "../shell/FakeDesktop.h"
#include "platform/desktop/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window as a user meets it: a field, a tool button that opens a document
// with the desktop's program (it takes no focus, as a toolbar's does), and a
// 保存 button that is also the window's Ctrl+S.
struct OpenWindow {
    explicit OpenWindow(const QString &document)
    {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("field"));
        open = new QToolButton(&window);
        open->setObjectName(QStringLiteral("open"));
        open->setText(QStringLiteral("打开"));
        open->setFocusPolicy(Qt::NoFocus);
        save = new QPushButton(QStringLiteral("保存"), &window);
        save->setObjectName(QStringLiteral("save"));
        auto *saveKey = new QAction(&window);
        saveKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(saveKey);
        for (QWidget *w : {static_cast<QWidget *>(field), static_cast<QWidget *>(open), static_cast<QWidget *>(save)})
            layout->addWidget(w);
        QObject::connect(open, &QToolButton::clicked, &window, [this, document] {
            ++opens;
            opened = desktop::openDocument(document);
            textAfterCall = field->text();
        });
        QObject::connect(save, &QPushButton::clicked, &window, [this] { ++saves; });
        QObject::connect(saveKey, &QAction::triggered, &window, [this] { ++saves; });
    }

    QWidget window;
    QLineEdit *field;
    QToolButton *open;
    QPushButton *save;
    int opens = 0;
    int saves = 0;
    bool opened = false;
    QString textAfterCall;
};

void typeInFocus(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
void keyInFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

class OpenerWaitInputTest : public QObject {
    Q_OBJECT

private slots:
    // The user types "ab" in the field and clicks 打开; while the opener has
    // not answered, types c, d, Left, x, Space, Enter, presses Ctrl+S and
    // clicks 打开 and 保存. With the focus left on 保存 (Tab) before 打开, the keys of the
    // wait (a Space among them) would press it: they are dropped.
    void inputDuringTheWait_data()
    {
        QTest::addColumn<bool>("focusOnButton");
        QTest::addColumn<QString>("textAfter");
        QTest::newRow("focus in the field") << false << QStringLiteral("abcx d");
        QTest::newRow("focus on 保存") << true << QStringLiteral("ab");
    }

    void inputDuringTheWait()
    {
        QFETCH(bool, focusOnButton);
        QFETCH(QString, textAfter);
        FakeDesktop desk;
        desk.opener(desk.untilReleased() + "exit 0");
        // Long enough that only the opener's end ends the wait.
        desktop::testing::setOpenerWait(10000);
        const QString document = desk.filePath(QStringLiteral("帮助.html"));
        {
            QFile f(document);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }

        OpenWindow w(document);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.field->setFocus();
        QTRY_VERIFY(w.field->hasFocus());
        typeInFocus(QStringLiteral("ab"));
        // The shortcut is live outside the wait.
        keyInFocus(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.saves, 1);
        w.saves = 0;
        if (focusOnButton) {
            keyInFocus(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.save));
        }
        QVERIFY(!QApplication::overrideCursor());

        bool acted = false;
        bool busyDuring = false;
        QString textDuring;
        desk.whenRunning([&] {
            acted = true;
            typeInFocus(QStringLiteral("cd"));
            keyInFocus(Qt::Key_Left);
            typeInFocus(QStringLiteral("x"));
            keyInFocus(Qt::Key_Space);
            keyInFocus(Qt::Key_Return);
            keyInFocus(Qt::Key_S, Qt::ControlModifier);
            QTest::mouseClick(w.open, Qt::LeftButton);
            QTest::mouseClick(w.save, Qt::LeftButton);
            busyDuring = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            textDuring = w.field->text();
            desk.release();
        });
        QTest::mouseClick(w.open, Qt::LeftButton);

        QVERIFY(acted);
        QVERIFY(w.opened);
        QVERIFY(busyDuring);
        QVERIFY(!QApplication::overrideCursor());
        // Nothing typed acted during the wait, nor inside the call.
        QCOMPARE(textDuring, QStringLiteral("ab"));
        QCOMPARE(w.textAfterCall, QStringLiteral("ab"));
        // Back in the event loop, the typing goes on where it was.
        QCoreApplication::processEvents();
        QCOMPARE(w.field->text(), textAfter);
        QCOMPARE(w.opens, 1);
        QCOMPARE(w.saves, 0);
        QCOMPARE(desk.openerRuns(), 1);
        QTRY_COMPARE(desktop::testing::runningOpeners(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(w.opens, 1);
        QCOMPARE(w.saves, 0);
    }
};

QTEST_MAIN(OpenerWaitInputTest)
#include "test_opener_wait_input.moc"
