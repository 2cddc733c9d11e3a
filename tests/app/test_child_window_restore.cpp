// The working windows open maximised in the main window. Restored with the
// button at the right of the menu bar, each comes back at its own designed
// size, with its title bar whole and every control inside the window, also
// with several windows open. Minimised, each is shown again by its toolbar
// button as it was: restored in its place at that size, or maximised and
// still restoring to its size.

#include "../shell/ShellFixture.h"
#include "bookkeeping/Bookkeeping.h"
#include "statistics/Statistics.h"

#include <QAbstractButton>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

struct Expected {
    const char *button; // toolbar key
    const char *window; // objectName
    QSize size;         // designed size, 15 twips a pixel
};

const QList<Expected> &workingWindows()
{
    static const QList<Expected> list = {
        {"k收支记帐", "FrmDayAcount", QSize(11400 / 15, 7650 / 15)},
        {"k每日收支情况汇总", "F_tj", QSize(11400 / 15, 7860 / 15)},
        {"k按科目统计汇总", "F_count_all", QSize(11400 / 15, 7605 / 15)},
        {"k图形显示每月收支情况", "F_showpicdata", QSize(11400 / 15, 7905 / 15)},
    };
    return list;
}

// The restore button that a maximised child window puts at the right end
// of the menu bar.
bool clickRestoreButton(MDIForm1 *main) { return clickChildWindowButton(main, QStyle::SC_MdiNormalButton); }

// Minimises a child window: maximised, by the button it puts on the menu
// bar, else by the button of its title bar.
bool minimise(MDIForm1 *main, QMdiSubWindow *sub)
{
    const bool clicked = sub->isMaximized() ? clickChildWindowButton(main, QStyle::SC_MdiMinButton)
                                            : clickTitleBar(sub, QStyle::SC_TitleBarMinButton);
    return clicked && sub->isMinimized();
}

// Every shown control of the window lies inside it with a size of its own.
QStringList controlsOutside(QWidget *window)
{
    QStringList out;
    const QRect area = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (r.isEmpty() || !area.contains(r))
            out << QStringLiteral("%1 at %2,%3 %4×%5")
                       .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                      : w->objectName())
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height());
    }
    return out;
}

// The frame is a normal window at the window's designed size, its title bar
// as wide as the window, and the window shows all of its controls.
void verifyRestored(QMdiSubWindow *sub, const Expected &e)
{
    const QString name = QString::fromLatin1(e.window);
    QVERIFY2(!sub->isMaximized() && !sub->isMinimized() && !sub->isShaded(), qPrintable(name));
    QWidget *window = sub->widget();
    QCOMPARE(window->size(), e.size);
    QVERIFY2(sub->width() >= e.size.width() && sub->height() > e.size.height(), qPrintable(name));
    const QStringList outside = controlsOutside(window);
    QVERIFY2(outside.isEmpty(), qPrintable(name + QStringLiteral(": ") + outside.join(QStringLiteral("; "))));
}

// With ZF_SHOTS_DIR set, the main window is saved as a picture (for looking
// at it under a real X server).
void savePicture(MDIForm1 *main, const QString &name)
{
    const QString shots = qEnvironmentVariable("ZF_SHOTS_DIR");
    if (!shots.isEmpty())
        main->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

QMdiSubWindow *frameOf(MDIForm1 *main, const char *objectName)
{
    QWidget *w = main->childWindow(QString::fromLatin1(objectName));
    return w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr;
}

// Opens the window by its toolbar button; its frame, or nullptr.
QMdiSubWindow *openWindow(MDIForm1 *main, const Expected &e)
{
    clickToolbar(main, QString::fromUtf8(e.button));
    return frameOf(main, e.window);
}

} // namespace

class TestChildWindowRestore : public QObject {
    Q_OBJECT

private:
    MDIForm1 *login(ShellRun &run)
    {
        run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"),
                    {QStringLiteral("Bm_inorout"), QStringLiteral("Bm_jz"), QStringLiteral("Bm_everyday"),
                     QStringLiteral("Bm_count"), QStringLiteral("Bm_chart")});
        RegisterBookkeeping();
        RegisterStatistics();
        MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
        if (main) {
            main->showNormal();
            main->resize(1280, 900);
            QCoreApplication::processEvents();
        }
        return main;
    }

private slots:
    void restoredWindowHasItsDesignedSize_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < workingWindows().size(); ++i)
            QTest::newRow(workingWindows()[i].window) << i;
    }

    void restoredWindowHasItsDesignedSize()
    {
        QFETCH(int, index);
        const Expected &e = workingWindows()[index];
        ShellRun run;
        MDIForm1 *main = login(run);
        QVERIFY(main);
        QMdiSubWindow *sub = openWindow(main, e);
        QVERIFY(sub);
        QVERIFY(sub->isMaximized());
        QVERIFY(clickRestoreButton(main));
        savePicture(main, QStringLiteral("restored_") + QString::fromLatin1(e.window));
        verifyRestored(sub, e);
    }

    void threeWindowsRestoreTogether()
    {
        ShellRun run;
        MDIForm1 *main = login(run);
        QVERIFY(main);
        const QList<Expected> three = workingWindows().mid(0, 3);
        for (const Expected &e : three)
            clickToolbar(main, QString::fromUtf8(e.button));
        QVERIFY(frameOf(main, three.last().window)->isMaximized());
        QVERIFY(clickRestoreButton(main));
        savePicture(main, QStringLiteral("restored_three"));
        for (const Expected &e : three) {
            QMdiSubWindow *sub = frameOf(main, e.window);
            QVERIFY(sub);
            verifyRestored(sub, e);
        }
        // Each window lies inside the area with its title bar in sight: no
        // window opened after it covers any of it.
        const QRect area = main->mdiArea()->viewport()->rect();
        for (int i = 0; i < three.size(); ++i) {
            QMdiSubWindow *sub = frameOf(main, three[i].window);
            QVERIFY2(area.contains(sub->geometry()), three[i].window);
            const QRect title(sub->x(), sub->y(), sub->width(), sub->contentsMargins().top());
            for (int j = i + 1; j < three.size(); ++j)
                QVERIFY2(!frameOf(main, three[j].window)->geometry().intersects(title), three[i].window);
        }
        QCOMPARE(main->mdiArea()->activeSubWindow(), frameOf(main, three.last().window));
    }

    // A window minimised (restored to its size, or maximised) and brought
    // back by its toolbar button: restored, it is where it was at its
    // designed size; maximised, it is maximised again, and its restore
    // button gives its designed size.
    void minimisedWindowShownAsItWas_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("maximised");
        for (int i = 0; i < workingWindows().size(); ++i)
            for (bool maximised : {false, true})
                QTest::addRow("%s, %s", workingWindows()[i].window, maximised ? "maximised" : "restored")
                    << i << maximised;
    }
    void minimisedWindowShownAsItWas()
    {
        QFETCH(int, index);
        QFETCH(bool, maximised);
        const Expected &e = workingWindows()[index];
        ShellRun run;
        MDIForm1 *main = login(run);
        QVERIFY(main);
        QMdiSubWindow *sub = openWindow(main, e);
        QVERIFY(sub);
        if (!maximised)
            QVERIFY(clickRestoreButton(main));
        const QRect geometry = sub->geometry();
        QVERIFY(minimise(main, sub));

        clickToolbar(main, QString::fromUtf8(e.button));

        QCOMPARE(frameOf(main, e.window), sub);
        QVERIFY(!sub->isMinimized());
        QCOMPARE(sub->isMaximized(), maximised);
        if (maximised)
            QVERIFY(clickRestoreButton(main));
        else
            QCOMPARE(sub->geometry(), geometry);
        verifyRestored(sub, e);
    }
};

QTEST_MAIN(TestChildWindowRestore)
#include "test_child_window_restore.moc"
