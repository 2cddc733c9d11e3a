// A working window that comes back to the front gives the focus back to the
// control that had it, as the desktop does for a window brought back: by
// its window tab at the bottom of the main window, by its toolbar button,
// when the window in front of it closes, when a box or a dialog over it
// closes, and by a click on its title bar. A date field comes back with the
// part the user left selected, so the digit typed next goes into that part;
// text typed goes on where the user was typing.
//
// Restoring, maximising or minimising the window in front (the buttons on
// the menu bar or on its title bar, a double click on its title, its window
// menu) never moves the focus: the key typed next goes where the user left
// it, in the same way. A minimised window brought back by its command (the
// menu, its toolbar button, its window tab) is shown again as it was before,
// with the focus where the user left it. A text field comes back with its
// caret and its selection as the user left them last, also where a click
// placed them or the selection runs backwards.

#include "../statistics/StatisticsWindowFixture.h"
#include "DateTyping.h"
#include "FocusWays.h"
#include "bookkeeping/Bookkeeping.h"
#include "bookkeeping/FrmDayAcount.h"
#include "controls/ImgOneLabel.h"

#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <utility>

using namespace datetyping;

namespace {

// A working window: the toolbar button that opens it, its objectName, the
// caption its window tab shows and its item of the menu 收支管理.
struct Working {
    const char *button;
    const char *name;
    const char *caption;
    const char *command;
};

const Working kDay{"k收支记帐", "FrmDayAcount", "记账", "Bm_jz"};
const Working kDaily{"k每日收支情况汇总", "F_tj", "每日统计汇总", "Bm_everyday"};
const Working kCount{"k按科目统计汇总", "F_count_all", "按科目统计汇总", "Bm_count"};
const Working kChart{"k图形显示每月收支情况", "F_showpicdata", "月统计汇总图表", "Bm_chart"};

// The window of another kind that one goes behind.
const Working &otherThan(const Working &w) { return &w == &kDay ? kDaily : kDay; }

const Working &workingNamed(const QString &name)
{
    for (const Working *w : {&kDay, &kDaily, &kCount, &kChart})
        if (name == QLatin1String(w->name))
            return *w;
    qFatal("no working window %s", qPrintable(name));
}

// The main window with 王明 logged in, the bookkeeping window's commands
// registered beside the statistics ones, at the size the user works at.
struct Program {
    statwin::Run run{{QStringLiteral("Bm_jz")}, [] { RegisterBookkeeping(); }};
    MDIForm1 *main = run.main;

    Program()
    {
        if (!main)
            return;
        main->showNormal();
        main->resize(1280, 900);
        focusways::bringToFront(main);
    }

    void pressToolbar(const char *key) const
    {
        auto *bar = main->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QWidget *button = bar->widgetForAction(bar->findChild<QAction *>(QString::fromUtf8(key)));
        if (!button || !button->isVisible())
            qFatal("no toolbar button %s", key);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    QWidget *open(const Working &w) const
    {
        pressToolbar(w.button);
        return main->childWindow(QString::fromLatin1(w.name));
    }
    QWidget *front() const { return main->activeChildWindow(); }

    // A click on the window tab with that caption: press and release on
    // the part of the tab under the mouse.
    bool clickTab(const Working &w) const
    {
        for (ImgOneLabel *tab : main->FrmCmd()) {
            if (tab->isHidden() || tab->MyLabeLcaption() != QString::fromUtf8(w.caption))
                continue;
            const QPoint centre = tab->rect().center();
            QWidget *hit = tab->childAt(centre);
            if (!hit)
                hit = tab;
            const QPoint at = hit->mapFrom(tab, centre);
            QTest::mousePress(hit, Qt::LeftButton, {}, at);
            QTest::mouseRelease(hit, Qt::LeftButton, {}, at);
            return true;
        }
        return false;
    }

    // The window's item of the menu 收支管理, chosen as a user does: the
    // menu opened by a click on its title on the menu bar, then a click on
    // the item. False when the menu is not on the menu bar.
    bool chooseMenu(const Working &w) const
    {
        QMenu *menu = main->topMenu(QStringLiteral("Bm_inorout"));
        QMenuBar *bar = main->menuBar();
        if (!bar->actions().contains(menu->menuAction()))
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return false;
        QAction *item = main->menuItem(QString::fromLatin1(w.command));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return !menu->isVisible();
    }

    // The close button of the window in front, at the right end of the menu
    // bar.
    bool closeFront() const
    {
        const bool clicked = clickChildWindowButton(main, QStyle::SC_MdiCloseButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return clicked;
    }
    // Its restore button: the windows come back to their own sizes.
    bool restoreFront() const { return clickChildWindowButton(main, QStyle::SC_MdiNormalButton); }

    // Minimises the window in front: maximised, by the button it puts on
    // the menu bar, else by the button of its title bar.
    bool minimiseFront() const
    {
        auto *frame = qobject_cast<QMdiSubWindow *>(front()->parentWidget());
        const bool clicked = frame->isMaximized() ? clickChildWindowButton(main, QStyle::SC_MdiMinButton)
                                                  : clickTitleBar(frame, QStyle::SC_TitleBarMinButton);
        return clicked && frame->isMinimized();
    }
};

// How the user brings an open working window to the front.
enum class Command { Menu, Toolbar, Tab };

const QList<QPair<const char *, Command>> &commands()
{
    static const QList<QPair<const char *, Command>> list = {
        {"menu", Command::Menu}, {"toolbar", Command::Toolbar}, {"tab", Command::Tab}};
    return list;
}

bool bringForward(const Program &p, const Working &w, Command c)
{
    switch (c) {
    case Command::Menu:
        return p.chooseMenu(w);
    case Command::Toolbar:
        p.pressToolbar(w.button);
        return true;
    case Command::Tab:
        return p.clickTab(w);
    }
    return false;
}

// What befalls the window in front between two keys: it goes behind and
// comes back to the front, or the user changes its state.
enum class Way {
    Tab,                // another window's tab, then its own
    Button,             // another window's tab, then its own toolbar button
    FrontClosed,        // another window opened over it, then closed
    Box,                // a message box over it, answered
    Dialog,             // a dialog over it, closed with Escape
    MenuBarRestore,     // maximised: the restore button on the menu bar
    TitleBarMaximise,   // restored: the maximise button of its title bar
    TitleDoubleClick,   // restored: a double click on its title
    WindowMenuRestore,  // maximised: 还原 of its window menu, by its icon on the menu bar
    WindowMenuMaximise, // restored: 最大化 of its window menu, by its icon on its title bar
    MaximisedAgain,     // maximised: restored by the menu bar, then maximised by its title bar
    MinimisedRestored,  // restored: minimised by its title bar, then restored by the same
};

// The window starts restored to its own size for the way, else maximised
// as it opens.
bool startsRestored(Way way)
{
    return way == Way::TitleBarMaximise || way == Way::TitleDoubleClick || way == Way::WindowMenuMaximise
        || way == Way::MinimisedRestored;
}

// With ZF_SHOTS_DIR set, the screen is saved as a picture (for looking at
// the windows under a real X server).
void savePicture(const QWidget *window, const QString &name)
{
    const QString shots = qEnvironmentVariable("ZF_SHOTS_DIR");
    if (shots.isEmpty() || !window->screen())
        return;
    // What is to be seen is laid out and painted first (a list lays its
    // rows out in a pass of the event loop of its own).
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    window->screen()->grabWindow(0).save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

// Whether the point of the control is in sight, not under another window.
bool inSight(MDIForm1 *main, QWidget *control, const QPoint &at)
{
    return main->childAt(control->mapTo(main, at)) == control;
}

QString focusedName()
{
    QWidget *f = QApplication::focusWidget();
    return f ? f->objectName() : QStringLiteral("<none>");
}

// Keys to the focused control, or to the main window when none has the
// focus.
void typeToFocus(MDIForm1 *main, const QString &keys)
{
    QWidget *f = QApplication::focusWidget();
    typeKeys(f ? f : main, keys);
}

// What the date field shows once the part is typed over.
QString partTypedOver(const QDateEdit *picker, int part, const QString &typed)
{
    const auto [start, length] = parts(picker).at(part);
    return shownText(picker).replace(start, length, typed);
}

// The texts of the window's text fields other than the date field's own
// (its calendar's too), by the name of the field or of the control it
// belongs to.
QStringList otherTexts(const QWidget *window, const QDateEdit *field)
{
    const auto ofField = [field](const QWidget *w) {
        for (; w; w = w->parentWidget())
            if (w == field)
                return true;
        return false;
    };
    QStringList texts;
    for (const QLineEdit *e : window->findChildren<QLineEdit *>()) {
        if (ofField(e))
            continue;
        const QString name = e->objectName().isEmpty() ? e->parentWidget()->objectName() : e->objectName();
        texts << name + QLatin1Char('=') + e->text();
    }
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Command)

class TestWindowTabFocus : public QObject {
    Q_OBJECT

    // The window in front comes back after going behind another one (or
    // under a box) the given way; the other window is of a kind other than
    // the one coming back.
    static void leaveAndComeBack(const Program &p, const Working &back, Way way)
    {
        const Working &other = otherThan(back);
        QWidget *window = p.front();
        switch (way) {
        case Way::Tab:
        case Way::Button:
            QVERIFY(p.clickTab(other));
            QCOMPARE(p.front()->objectName(), QString::fromLatin1(other.name));
            QVERIFY(!window->isAncestorOf(QApplication::focusWidget()));
            if (way == Way::Tab)
                QVERIFY(p.clickTab(back));
            else
                p.pressToolbar(back.button);
            break;
        case Way::FrontClosed:
            QVERIFY(p.open(other));
            QCOMPARE(p.front()->objectName(), QString::fromLatin1(other.name));
            QVERIFY(p.closeFront());
            QVERIFY(!p.main->childWindow(QString::fromLatin1(other.name)));
            break;
        case Way::Box:
            // 数据备份 refuses while a working window is open.
            focusways::queueBoxTakingTheFront(p.main);
            p.pressToolbar("k_backup");
            QCOMPARE(ui::testing::shown().size(), 1);
            break;
        case Way::Dialog: {
            bool ran = false;
            ui::testing::queueModalHandler([&ran](QDialog *d) {
                ran = focusways::bringToFront(d);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
                ran = ran && !d->isVisible();
            });
            p.pressToolbar("kpassword");
            QVERIFY(ran);
            // The desktop gives the front back to the window the dialog
            // belonged to.
            QVERIFY(focusways::bringToFront(p.main));
            break;
        }
        default:
            changeState(p, way);
            break;
        }
        QCOMPARE(p.front(), window);
    }

    // The user restores, maximises or minimises and restores the window in
    // front.
    static void changeState(const Program &p, Way way)
    {
        auto *frame = qobject_cast<QMdiSubWindow *>(p.front()->parentWidget());
        QVERIFY(frame);
        QCOMPARE(frame->isMaximized(), !startsRestored(way));
        bool maximised = true;
        switch (way) {
        case Way::MenuBarRestore:
            QVERIFY(p.restoreFront());
            maximised = false;
            break;
        case Way::TitleBarMaximise:
            QVERIFY(clickTitleBar(frame, QStyle::SC_TitleBarMaxButton));
            break;
        case Way::TitleDoubleClick:
            QVERIFY(doubleClickTitle(frame));
            break;
        case Way::WindowMenuRestore:
            QVERIFY(chooseFromWindowMenu(p.main, frame, "&Restore"));
            maximised = false;
            break;
        case Way::WindowMenuMaximise:
            QVERIFY(chooseFromWindowMenu(p.main, frame, "Ma&ximize"));
            break;
        case Way::MaximisedAgain:
            QVERIFY(p.restoreFront());
            QVERIFY(!frame->isMaximized());
            QVERIFY(clickTitleBar(frame, QStyle::SC_TitleBarMaxButton));
            break;
        case Way::MinimisedRestored:
            QVERIFY(clickTitleBar(frame, QStyle::SC_TitleBarMinButton));
            QVERIFY(frame->isMinimized());
            QVERIFY(clickTitleBar(frame, QStyle::SC_TitleBarNormalButton));
            maximised = false;
            break;
        default:
            QFAIL("not a change of the window's state");
        }
        QCOMPARE(frame->isMaximized(), maximised);
        QVERIFY(!frame->isMinimized());
    }

    // Opens the window that is to come back, after one of another kind
    // where it comes back from behind that one (by the tabs or its button).
    // A window whose state changes starts restored where the way starts
    // there.
    static QWidget *openToComeBack(const Program &p, const Working &back, Way way)
    {
        if ((way == Way::Tab || way == Way::Button) && !p.open(otherThan(back)))
            return nullptr;
        QWidget *w = p.open(back);
        if (w && startsRestored(way) && !p.restoreFront())
            return nullptr;
        return w;
    }

    static QList<QPair<const char *, Way>> ways()
    {
        return {{"tab", Way::Tab},
                {"toolbar button", Way::Button},
                {"window in front closed", Way::FrontClosed},
                {"box", Way::Box},
                {"dialog", Way::Dialog},
                {"menu bar restore", Way::MenuBarRestore},
                {"title bar maximise", Way::TitleBarMaximise},
                {"title double click", Way::TitleDoubleClick},
                {"window menu restore", Way::WindowMenuRestore},
                {"window menu maximise", Way::WindowMenuMaximise},
                {"restored and maximised again", Way::MaximisedAgain},
                {"minimised and restored", Way::MinimisedRestored}};
    }

    // Opens 记账, then 每日统计汇总, and restores them to their own sizes;
    // both windows, or nullptr for each that did not open.
    static std::pair<QWidget *, QWidget *> openBothRestored(const Program &p)
    {
        QWidget *day = p.open(kDay);
        QWidget *daily = p.open(kDaily);
        if (!day || !daily || !p.restoreFront())
            return {nullptr, nullptr};
        return {day, daily};
    }

    // Keys typed once the window is back go into the part of the date
    // field the user left, which then shows expected; the focus stays with
    // it, and the window's other text fields are as they were.
    static void verifyTypedIntoPart(const Program &p, const QWidget *w, const QDateEdit *picker, const QString &typed,
                                    const QString &expected, const QStringList &others)
    {
        typeToFocus(p.main, typed);
        QCOMPARE(shownText(picker), expected);
        QCOMPARE(focusedName(), picker->objectName());
        QCOMPARE(otherTexts(w, picker), others);
    }

    // Chooses 早餐 in 记账's list of items (the entry goes there) and clicks
    // into the amount; the amount field, or nullptr.
    static QLineEdit *clickIntoAmount(QWidget *day)
    {
        auto *tree = day->findChild<QTreeWidget *>(QStringLiteral("Tvw_km"));
        const QList<QTreeWidgetItem *> leaves =
            tree->findItems(QStringLiteral("早餐"), Qt::MatchExactly | Qt::MatchRecursive);
        if (leaves.size() != 1)
            return nullptr;
        tree->scrollToItem(leaves.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(leaves.first()).center());
        auto *field = day->findChild<QLineEdit *>(QStringLiteral("Txt_je"));
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, field->height() / 2));
        return QApplication::focusWidget() == field ? field : nullptr;
    }

    // 确定增加 of 记账 saves one entry of the amount, with no remark and no
    // message shown.
    static void verifyAddSaves(const Program &p, QWidget *day, const QString &amount)
    {
        db::Connection c = p.run.shell.open();
        const auto entries = [&c] { return c.scalar(QStringLiteral("select count(*) from inandout")).toInt(); };
        const int entriesBefore = entries();
        const qsizetype shown = ui::testing::shown().size();
        auto *bar = day->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QWidget *add = bar->widgetForAction(bar->findChild<QAction *>(QStringLiteral("kadd")));
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        QCOMPARE(ui::testing::shown().size(), shown);
        QCOMPARE(entries(), entriesBefore + 1);
        const db::Recordset saved =
            c.query(QStringLiteral("select je, bz from inandout where num=(select max(num) from inandout)"));
        QCOMPARE(saved.value(0, 0).toDouble(), amount.toDouble());
        QCOMPARE(saved.value(0, 1).toString(), QString());
    }

private slots:
    void init() { ui::testing::clearShown(); }

    // 记账 with a day half typed (1 typed into the day of 2023-11-15, so
    // the first is listed): away and back by the window tabs, 8 typed goes
    // into the day, and 记账 lists the eighth.
    void dayTypedAfterTheTabsIsListed()
    {
        Program p;
        QVERIFY(p.main);
        QVERIFY(p.open(kDaily));
        auto *day = qobject_cast<FrmDayAcount *>(p.open(kDay));
        QVERIFY(day);
        auto *picker = day->findChild<QDateEdit *>(QStringLiteral("DTPicker1"));
        auto *list = day->findChild<QTreeView *>(QStringLiteral("Lvw_record"));
        clickPart(picker, 0);
        typeOverAll(QStringLiteral("2023-11-15"));
        clickPart(picker, 2);
        typeKeys(QApplication::focusWidget(), QStringLiteral("1"));
        QCOMPARE(picker->date(), QDate(2023, 11, 1));

        QVERIFY(p.clickTab(kDaily));
        QCOMPARE(p.front()->objectName(), QStringLiteral("F_tj"));
        QVERIFY(p.clickTab(kDay));
        QCOMPARE(p.front(), day);
        savePicture(p.main, QStringLiteral("window_tab_focus_back_by_tab"));
        typeToFocus(p.main, QStringLiteral("8"));
        savePicture(p.main, QStringLiteral("window_tab_focus_day_typed"));

        QCOMPARE(shownText(picker), QStringLiteral("2023-11-08"));
        QCOMPARE(picker->date(), QDate(2023, 11, 8));
        const int rows = list->model()->rowCount();
        QVERIFY(rows > 0);
        for (int r = 0; r < rows; ++r)
            QCOMPARE(list->model()->index(r, 0).data().toString(), QStringLiteral("2023-11-08"));
        QCOMPARE(focusedName(), QStringLiteral("DTPicker1"));
    }

    // A part of a date field selected by a click (the day, the month, the
    // year of a field that shows the year alone): the window goes behind and
    // comes back, or changes its state, and digits typed replace that part,
    // leaving every other field of the window (the amount, 到 after 从) as it
    // was.
    void datePartComesBackSelected_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Way>("way");
        struct Field {
            const char *window, *field;
            int part;
            const char *typed;
        };
        const QList<Field> fields = {
            {"FrmDayAcount", "DTPicker1", 2, "06"},
            {"F_tj", "DTP_to", 2, "06"},
            {"F_tj", "DTp_from", 2, "15"},
            {"F_count_all", "DTp_from", 1, "01"},
            {"F_showpicdata", "DTP_to", 0, "2020"},
        };
        for (const Field &f : fields)
            for (const auto &[wayName, way] : ways())
                QTest::addRow("%s %s, %s", f.window, f.field, wayName)
                    << QString::fromLatin1(f.window) << QString::fromLatin1(f.field) << f.part
                    << QString::fromLatin1(f.typed) << way;
    }
    void datePartComesBackSelected()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(int, part);
        QFETCH(QString, typed);
        QFETCH(Way, way);
        const Working &back = workingNamed(window);
        Program p;
        QVERIFY(p.main);
        QWidget *w = openToComeBack(p, back, way);
        QVERIFY(w);
        auto *picker = w->findChild<QDateEdit *>(field);
        QVERIFY(picker);
        clickPart(picker, part);
        QCOMPARE(focusedName(), field);
        const QString expected = partTypedOver(picker, part, typed);
        const QStringList others = otherTexts(w, picker);

        leaveAndComeBack(p, back, way);
        if (QTest::currentTestFailed())
            return;
        verifyTypedIntoPart(p, w, picker, typed, expected, others);
    }

    // Text typed in 记账's remark: the window goes behind and comes back,
    // and what is typed next goes on after it; Tab then goes on from the
    // remark, not from the window's first control.
    void remarkTypingGoesOn_data()
    {
        QTest::addColumn<Way>("way");
        for (const auto &[wayName, way] : ways())
            QTest::newRow(wayName) << way;
    }
    void remarkTypingGoesOn()
    {
        QFETCH(Way, way);
        Program p;
        QVERIFY(p.main);
        QWidget *w = openToComeBack(p, kDay, way);
        QVERIFY(w);
        auto *remark = w->findChild<QPlainTextEdit *>(QStringLiteral("Txt_bz"));
        QTest::mouseClick(remark->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(focusedName(), QStringLiteral("Txt_bz"));
        typeKeys(remark, QStringLiteral("ABC"));

        leaveAndComeBack(p, kDay, way);
        if (QTest::currentTestFailed())
            return;
        typeToFocus(p.main, QStringLiteral("XYZ"));

        QCOMPARE(remark->toPlainText(), QStringLiteral("ABCXYZ"));
        QCOMPARE(focusedName(), QStringLiteral("Txt_bz"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Chk_yh"));
    }

    // 记账's amount: the window goes behind and comes back, or changes its
    // state, and the amount is as the user left it: digits typed after a
    // click into it go on (4, then 5 gives 45, neither the 4 selected and
    // typed over, nor the amount made 4.00 as if the user had left it, nor
    // the 5 typed into the remark), and a text the click selected whole is
    // typed over. 确定增加 then saves the amount shown, with no remark.
    void amountTypingGoesOn_data()
    {
        QTest::addColumn<QString>("before"); // typed before the click into the amount
        QTest::addColumn<QString>("typed");  // typed after the click, before leaving
        QTest::addColumn<QString>("next");   // typed once the window is back
        QTest::addColumn<QString>("amount");
        QTest::addColumn<Way>("way");
        for (const auto &[wayName, way] : ways()) {
            QTest::addRow("digits typed, %s", wayName) << QString() << "4" << "5" << "45" << way;
            QTest::addRow("text selected whole, %s", wayName) << "12\t" << QString() << "7" << "7" << way;
        }
    }
    void amountTypingGoesOn()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, next);
        QFETCH(QString, amount);
        QFETCH(Way, way);
        Program p;
        QVERIFY(p.main);
        QWidget *w = openToComeBack(p, kDay, way);
        QVERIFY(w);
        QLineEdit *field = clickIntoAmount(w);
        QVERIFY(field);
        const QPoint at(10, field->height() / 2);
        if (!before.isEmpty()) {
            typeKeys(field, before);
            QTest::mouseClick(field, Qt::LeftButton, {}, at);
            QCOMPARE(field->selectedText(), field->text());
        }
        QCOMPARE(focusedName(), QStringLiteral("Txt_je"));
        typeKeys(field, typed);

        leaveAndComeBack(p, kDay, way);
        if (QTest::currentTestFailed())
            return;
        typeToFocus(p.main, next);

        QCOMPARE(field->text(), amount);
        QCOMPARE(focusedName(), QStringLiteral("Txt_je"));
        verifyAddSaves(p, w, amount);
    }

    // With the windows restored to their own sizes, the user clicks from
    // one window's controls to the other's and back; a click on a window's
    // title bar then brings it back with the focus on the control of it
    // that last had the focus (the date's day, where the user had gone on
    // to from the remark).
    void titleBarClickGivesTheLastControlBack()
    {
        Program p;
        QVERIFY(p.main);
        const auto [day, daily] = openBothRestored(p);
        QVERIFY(day && daily);
        auto *dayFrame = qobject_cast<QMdiSubWindow *>(day->parentWidget());
        auto *dailyFrame = qobject_cast<QMdiSubWindow *>(daily->parentWidget());
        QVERIFY(!dayFrame->isMaximized() && !dailyFrame->isMaximized());
        auto *remark = day->findChild<QPlainTextEdit *>(QStringLiteral("Txt_bz"));
        auto *picker = day->findChild<QDateEdit *>(QStringLiteral("DTPicker1"));
        auto *dailyTo = daily->findChild<QDateEdit *>(QStringLiteral("DTP_to"));

        QTest::mouseClick(remark->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(p.front(), day);
        clickPart(dailyTo, 2);
        QCOMPARE(p.front(), daily);
        clickPart(picker, 2);
        QCOMPARE(p.front(), day);
        const QString expected = partTypedOver(picker, 2, QStringLiteral("06"));
        clickPart(dailyTo, 2);
        QCOMPARE(p.front(), daily);

        QTest::mouseClick(dayFrame, Qt::LeftButton, {},
                          QPoint(dayFrame->width() / 2, dayFrame->contentsMargins().top() / 2));
        QCOMPARE(p.front(), day);
        typeToFocus(p.main, QStringLiteral("06"));

        QCOMPARE(shownText(picker), expected);
        QCOMPARE(remark->toPlainText(), QString());
        QCOMPARE(focusedName(), QStringLiteral("DTPicker1"));
    }

    // 记账 maximised (or restored to its own size), 4 typed in 金额, the
    // window minimised (and another window opened meanwhile): its command,
    // from the menu, the toolbar or its window tab, shows it again as it
    // was, with the focus in 金额. 5 goes on after the 4. The window then
    // goes behind the other one and comes back by the tabs as any window
    // does: 6 goes on after the 5, and 确定增加 saves 456. While 记账 is the
    // active window, minimised too, the menu bar shows its own menu 查询:
    // the main window's menu is there to choose from once another window is
    // in front.
    void minimisedWindowComesBackAsItWas_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("otherOpened");
        for (const auto &[name, command] : commands())
            for (bool maximised : {true, false})
                for (bool other : {false, true})
                    if (other || command != Command::Menu)
                        QTest::addRow("%s, %s%s", name, maximised ? "maximised" : "restored",
                                      other ? ", another window opened" : "")
                            << command << maximised << other;
    }
    void minimisedWindowComesBackAsItWas()
    {
        QFETCH(Command, command);
        QFETCH(bool, maximised);
        QFETCH(bool, otherOpened);
        Program p;
        QVERIFY(p.main);
        QWidget *w = p.open(kDay);
        QVERIFY(w);
        auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (!maximised)
            QVERIFY(p.restoreFront());
        const QRect geometry = frame->geometry();
        QLineEdit *field = clickIntoAmount(w);
        QVERIFY(field);
        typeKeys(field, QStringLiteral("4"));
        QVERIFY(p.minimiseFront());
        if (otherOpened)
            QVERIFY(p.open(kDaily));

        QVERIFY(bringForward(p, kDay, command));
        QString picture = QStringLiteral("window_tab_focus_back_from_minimised_") + QTest::currentDataTag();
        savePicture(p.main, picture.replace(QStringLiteral(", "), QStringLiteral("_")));

        QCOMPARE(p.front(), w);
        QVERIFY(!frame->isMinimized());
        QVERIFY(field->isVisible());
        // A window opened maximised over it has the area lay the windows out
        // maximised.
        QCOMPARE(frame->isMaximized(), maximised || otherOpened);
        if (!frame->isMaximized())
            QCOMPARE(frame->geometry(), geometry);
        typeToFocus(p.main, QStringLiteral("5"));
        QCOMPARE(field->text(), QStringLiteral("45"));
        QCOMPARE(focusedName(), QStringLiteral("Txt_je"));
        if (otherOpened) {
            QVERIFY(p.clickTab(kDaily));
            QCOMPARE(p.front()->objectName(), QString::fromLatin1(kDaily.name));
            QVERIFY(p.clickTab(kDay));
            QCOMPARE(p.front(), w);
            typeToFocus(p.main, QStringLiteral("6"));
            QCOMPARE(field->text(), QStringLiteral("456"));
            QCOMPARE(focusedName(), QStringLiteral("Txt_je"));
        }
        verifyAddSaves(p, w, field->text());
    }

    // A statistics window's 从: a digit typed into the part selected by a
    // click, the window minimised and brought back by its command. The
    // digits typed next go into the same part (beginning it anew), and 到
    // is as it was.
    void minimisedDateFieldComesBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<Command>("command");
        struct Field {
            const char *window, *field;
            int part;
            const char *before, *after;
        };
        const QList<Field> fields = {
            {"F_tj", "DTp_from", 2, "2", "15"},
            {"F_count_all", "DTp_from", 1, "1", "12"},
            {"F_showpicdata", "DTP_from", 0, "2", "2020"},
        };
        for (const Field &f : fields)
            for (const auto &[name, command] : commands())
                QTest::addRow("%s %s, %s", f.window, f.field, name)
                    << QString::fromLatin1(f.window) << QString::fromLatin1(f.field) << f.part
                    << QString::fromLatin1(f.before) << QString::fromLatin1(f.after) << command;
    }
    void minimisedDateFieldComesBack()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(int, part);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(Command, command);
        const Working &back = workingNamed(window);
        Program p;
        QVERIFY(p.main);
        QWidget *w = p.open(back);
        QVERIFY(w);
        auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        auto *picker = w->findChild<QDateEdit *>(field);
        QVERIFY(picker);
        clickPart(picker, part);
        QCOMPARE(focusedName(), field);
        const QString expected = partTypedOver(picker, part, after);
        typeToFocus(p.main, before);
        const QStringList others = otherTexts(w, picker);
        QVERIFY(p.minimiseFront());

        QVERIFY(bringForward(p, back, command));

        QCOMPARE(p.front(), w);
        QVERIFY(!frame->isMinimized());
        QVERIFY(frame->isMaximized());
        verifyTypedIntoPart(p, w, picker, after, expected, others);
    }

    // 记账 and 每日统计汇总 restored side by side, 123 typed in 记账's 金额
    // (the caret at its end), 每日统计汇总 brought to the front by its tab.
    // A click into 金额 brings 记账 to the front with the amount selected
    // whole; a second click puts the caret between 2 and 3. A click into
    // 每日统计汇总's list, then 记账 back by its tab: the caret is where the
    // click put it, not where it was before, so 5 gives 1253.
    void caretPlacedByAClickComesBack()
    {
        Program p;
        QVERIFY(p.main);
        const auto [day, daily] = openBothRestored(p);
        QVERIFY(day && daily);
        auto *dailyFrame = qobject_cast<QMdiSubWindow *>(daily->parentWidget());
        const int room = p.main->mdiArea()->viewport()->width() - dailyFrame->frameGeometry().right() - 1;
        QVERIFY(dragTitle(dailyFrame, QPoint(room, 0)));
        QVERIFY(p.clickTab(kDay));
        QLineEdit *field = clickIntoAmount(day);
        QVERIFY(field);
        typeKeys(field, QStringLiteral("123"));
        QCOMPARE(field->cursorPosition(), 3);
        QVERIFY(p.clickTab(kDaily));
        QCOMPARE(p.front(), daily);

        const QPoint between = focusways::caretPoint(field, 2);
        QVERIFY(inSight(p.main, field, between));
        QTest::mouseClick(field, Qt::LeftButton, {}, between);
        QCOMPARE(p.front(), day);
        QCOMPARE(field->selectedText(), QStringLiteral("123"));
        QTest::mouseClick(field, Qt::LeftButton, {}, between);
        QCOMPARE(field->cursorPosition(), 2);
        QVERIFY(!field->hasSelectedText());
        // The list of 每日统计汇总, just right of 记账.
        auto *list = daily->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        const QPoint dayRight(day->parentWidget()->geometry().right() + 10, 0);
        const QPoint inList(std::max(10, list->viewport()->mapFrom(dailyFrame->parentWidget(), dayRight).x()), 10);
        QVERIFY(inSight(p.main, list->viewport(), inList));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, inList);
        QCOMPARE(p.front(), daily);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(p.clickTab(kDay));

        QCOMPARE(p.front(), day);
        typeToFocus(p.main, QStringLiteral("5"));
        QCOMPARE(field->text(), QStringLiteral("1253"));
        verifyAddSaves(p, day, QStringLiteral("1253"));
    }

    // 1234 in 金额, the caret moved back before the 4 and Shift+Left pressed
    // twice: 23 is selected from the 4 back. The window goes behind another
    // and comes back (or is minimised and shown again): Shift+Right lets the
    // 2 go, and 9 replaces the 3. 1294 is saved.
    void backwardSelectionComesBack_data()
    {
        QTest::addColumn<Way>("way");
        for (const auto &[wayName, way] : ways())
            if (way == Way::Tab || way == Way::Button || way == Way::FrontClosed || way == Way::Box
                || way == Way::MinimisedRestored)
                QTest::newRow(wayName) << way;
    }
    void backwardSelectionComesBack()
    {
        QFETCH(Way, way);
        Program p;
        QVERIFY(p.main);
        QWidget *w = openToComeBack(p, kDay, way);
        QVERIFY(w);
        QLineEdit *field = clickIntoAmount(w);
        QVERIFY(field);
        typeKeys(field, QStringLiteral("1234"));
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("23"));
        QCOMPARE(field->cursorPosition(), 1);

        leaveAndComeBack(p, kDay, way);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(focusedName(), QStringLiteral("Txt_je"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
        typeToFocus(p.main, QStringLiteral("9"));

        QCOMPARE(field->text(), QStringLiteral("1294"));
        verifyAddSaves(p, w, QStringLiteral("1294"));
    }
};

QTEST_MAIN(TestWindowTabFocus)
#include "test_window_tab_focus.moc"
