// The main window's toolbar: every picture comes in the toolbar's own size,
// so the captions under them stand on one line; right-clicking the toolbar
// or the menu bar offers no menu that could hide the toolbar.

#include "ShellFixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

QToolBar *toolbar(MDIForm1 *main) { return main->findChild<QToolBar *>(QStringLiteral("Toolbar1")); }

QList<QToolButton *> shownButtons(QToolBar *bar)
{
    QList<QToolButton *> out;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
            out << b;
    }
    return out;
}

// Right-clicks the widget at the point; true when a menu came up (it is
// closed again, also when it runs its own event loop).
bool rightClickShowsMenu(QWidget *w, const QPoint &at)
{
    bool menu = false;
    auto closeMenu = [&menu] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menu = true;
            popup->close();
        }
    };
    QTimer::singleShot(0, closeMenu);
    QTest::mouseClick(w, Qt::RightButton, {}, at);
    // The context-menu request the window system sends with a right click.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &request);
    QCoreApplication::processEvents();
    closeMenu();
    return menu;
}

} // namespace

class TestMainToolbar : public QObject {
    Q_OBJECT

private slots:
    void picturesShareOneSize()
    {
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        QToolBar *bar = toolbar(main);
        const QSize size = bar->iconSize();
        const QList<QToolButton *> buttons = shownButtons(bar);
        QCOMPARE(buttons.size(), 12);
        for (QToolButton *b : buttons) {
            QVERIFY2(b->toolButtonStyle() == Qt::ToolButtonTextUnderIcon, qPrintable(b->text()));
            QCOMPARE(b->iconSize(), size);
            // The picture drawn fills the place a caption is put under.
            QVERIFY2(b->icon().actualSize(size) == size,
                     qPrintable(QStringLiteral("%1: %2×%3")
                                    .arg(b->text())
                                    .arg(b->icon().actualSize(size).width())
                                    .arg(b->icon().actualSize(size).height())));
            QCOMPARE(b->height(), buttons.first()->height());
            QCOMPARE(b->y(), buttons.first()->y());
        }
        auto *chart = qobject_cast<QToolButton *>(
            bar->widgetForAction(bar->findChild<QAction *>(QStringLiteral("k图形显示每月收支情况"))));
        QVERIFY(chart);
        QVERIFY(!chart->icon().pixmap(size).isNull());
    }

    void noMenuHidesTheToolbar()
    {
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        main->showNormal();
        main->resize(1280, 900);
        QCoreApplication::processEvents();
        QToolBar *bar = toolbar(main);
        const QList<QToolButton *> buttons = shownButtons(bar);
        const QWidget *last = buttons.last();
        // An empty stretch of the toolbar, a button, an empty stretch of the
        // menu bar.
        QVERIFY(last->geometry().right() + 20 < bar->width());
        QVERIFY(!rightClickShowsMenu(bar, QPoint(bar->width() - 10, bar->height() / 2)));
        QVERIFY(!rightClickShowsMenu(buttons.first(), buttons.first()->rect().center()));
        QMenuBar *menus = main->menuBar();
        QVERIFY(!rightClickShowsMenu(menus, QPoint(menus->width() - 10, menus->height() / 2)));
        QVERIFY(bar->isVisible());
        QVERIFY(!main->createPopupMenu());
        // Its title, wherever the desktop shows one, is Chinese.
        QCOMPARE(bar->windowTitle(), QStringLiteral("工具栏"));
    }
};

QTEST_MAIN(TestMainToolbar)
#include "test_main_toolbar.moc"
