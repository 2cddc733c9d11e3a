// Every window and dialog the program opens, shown offscreen at its default
// size and at 1280×900: each visible control is at least its minimum size
// (never 0 high), lies inside its parent, overlaps no visible sibling, and
// the texts of labels, buttons, group-box titles, list headers and list
// cells fit their width as the control's own font measures them (so the
// check means the same with or without a CJK font installed). The books hold
// figures of eight digits before the point and entries with the system's
// remarks, so the totals rows, detail grids and statistics lists have long
// texts to show.

#include "../shell/ShellFixture.h"
#include "CutCells.h"
#include "balances/Balances.h"
#include "balances/F_jz_sub.h"
#include "bookkeeping/Bookkeeping.h"
#include "bookkeeping/CategoryDialogs.h"
#include "bookkeeping/CategoryMaintenance.h"
#include "bookkeeping/FrmDayAcount.h"
#include "controls/frmMsgBox.h"
#include "legacy/Legacy.h"
#include "shell/F_menu_reset.h"
#include "shell/FrmEditName.h"
#include "shell/FrmFresh.h"
#include "shell/FrmZjmtp.h"
#include "shell/frmSplash12.h"
#include "shell/passadd.h"
#include "startup/ZT_select.h"
#include "statistics/F_count_all.h"
#include "statistics/F_showpicdata.h"
#include "statistics/F_tj.h"
#include "statistics/Statistics.h"
#include "statistics/f_find.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

const QSize kScreen(1280, 900);

QString nameOf(const QWidget *w)
{
    const QString n = w->objectName().isEmpty() ? QStringLiteral("<unnamed>") : w->objectName();
    const QVariant index = w->property("index");
    return QStringLiteral("%1%2(%3)")
        .arg(n, index.isValid() ? QStringLiteral("[%1]").arg(index.toInt()) : QString(),
             QString::fromLatin1(w->metaObject()->className()));
}

QString pathOf(const QWidget *w, const QWidget *top)
{
    QStringList parts;
    for (const QWidget *p = w; p && p != top; p = p->parentWidget())
        parts.prepend(nameOf(p));
    return parts.join(QLatin1Char('/'));
}

QString plainText(const QString &text)
{
    QString t = text;
    // A mnemonic's "&" is not drawn; "&&" draws one "&".
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// The widest line of a text, measured with the given font.
int textWidth(const QFont &font, const QString &text)
{
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString &line : plainText(text).split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

class Checker {
public:
    explicit Checker(const QString &where) : m_where(where) {}

    void checkTree(QWidget *top)
    {
        m_top = top;
        checkChildren(top, true);
    }
    QStringList findings() const { return m_findings; }

private:
    void report(const QWidget *w, const QString &what)
    {
        m_findings << QStringLiteral("%1: %2: %3").arg(m_where, pathOf(w, m_top), what);
    }

    static QList<QWidget *> visibleChildren(const QWidget *parent)
    {
        QList<QWidget *> out;
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && w->isVisible())
                out << w;
        }
        return out;
    }

    // A widget that shows a picture or a panel and no text: a label with a
    // pixmap or a frame, or the skin's image box.
    static bool isBackdrop(const QWidget *w)
    {
        if (w->inherits("controls::ImageBox"))
            return true;
        const auto *l = qobject_cast<const QLabel *>(w);
        return l && l->text().isEmpty() && (!l->pixmap().isNull() || l->frameShape() != QFrame::NoFrame);
    }

    // An empty label with no picture, frame or background, or a plain
    // widget with nothing in it and no background (a splitter grip).
    static bool paintsNothing(const QWidget *w)
    {
        if (w->metaObject() == &QWidget::staticMetaObject)
            return !w->autoFillBackground() && w->styleSheet().isEmpty()
                && w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
        const auto *l = qobject_cast<const QLabel *>(w);
        return l && l->text().isEmpty() && l->pixmap().isNull() && l->frameShape() == QFrame::NoFrame
            && !l->autoFillBackground() && l->styleSheet().isEmpty();
    }

    // Qt's composite controls lay out their own parts (a combo's line edit,
    // a list's viewport and scroll bars, a tab bar's buttons): the control as
    // a whole is checked, its parts are Qt's. Containers (plain widgets,
    // frames, group boxes, tab pages, scrolled contents) hold the program's
    // controls and are walked.
    static bool isComposite(const QWidget *w)
    {
        return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
            || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w)
            || qobject_cast<const QToolBar *>(w) || qobject_cast<const QMenuBar *>(w)
            || qobject_cast<const QCalendarWidget *>(w) || qobject_cast<const QAbstractButton *>(w)
            || qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w)
            || qobject_cast<const QTabWidget *>(w) || qobject_cast<const QStackedWidget *>(w);
    }

    // Where a window keeps a control out of the user's sight on purpose:
    // the old category window places its two alert frames beyond its right
    // edge (what they hold is never shown there). They must lie wholly
    // outside; nothing else of them is checked.
    bool outOfSightByDesign(const QWidget *w) const
    {
        static const QStringList names = {QStringLiteral("F_kmsz/Frm_day"), QStringLiteral("F_kmsz/Frm_month")};
        return names.contains(m_top->objectName() + QLatin1Char('/') + w->objectName());
    }

    // A control that opens over another on purpose: the daily summary shows
    // a day's entries in a grid laid over the day list, next to the row.
    bool laidOverByDesign(const QWidget *a, const QWidget *b) const
    {
        static const QStringList pairs = {QStringLiteral("F_tj/Lvw_record/DataGrid1")};
        const QString prefix = m_top->objectName() + QLatin1Char('/');
        return pairs.contains(prefix + a->objectName() + QLatin1Char('/') + b->objectName())
            || pairs.contains(prefix + b->objectName() + QLatin1Char('/') + a->objectName());
    }

    // A panel wider than its frame that a scroll bar moves sideways (the
    // monthly chart's panel): only its height must fit.
    bool scrolledSideways(const QWidget *w) const
    {
        return m_top->objectName() == QLatin1String("F_showpicdata") && w->objectName() == QLatin1String("PicIn");
    }

    void checkChildren(QWidget *parent, bool bounded)
    {
        QList<QWidget *> children = visibleChildren(parent);
        for (QWidget *w : children) {
            if (outOfSightByDesign(w) && parent->rect().intersects(w->geometry()))
                report(w, QStringLiteral("is meant to lie beyond the window's edge, but shows"));
        }
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [this](QWidget *w) { return outOfSightByDesign(w); }),
                       children.end());
        for (int i = 0; i < children.size(); ++i) {
            QWidget *w = children[i];
            checkOne(w);
            const QRect r = w->geometry();
            const bool inside = scrolledSideways(w) ? r.top() >= 0 && r.bottom() < parent->height()
                                                    : parent->rect().contains(r);
            if (bounded && !inside)
                report(w, QStringLiteral("lies outside its parent (%1 in %2×%3)")
                              .arg(rectText(w->geometry()))
                              .arg(parent->width())
                              .arg(parent->height()));
            for (int j = i + 1; j < children.size(); ++j) {
                const QRect common = w->geometry().intersected(children[j]->geometry());
                // Children are listed bottom to top: a picture under a later
                // sibling is its backdrop (the skinned title bars and the
                // picture buttons draw their captions and icons on a
                // picture or a raised panel), and the sibling stays in
                // sight; a picture on top of a control would hide it and is
                // reported. An empty label that paints nothing (a splitter
                // grip, a message line not yet filled) hides nothing.
                if (!common.isEmpty() && !isBackdrop(w) && !paintsNothing(w) && !paintsNothing(children[j])
                    && !laidOverByDesign(w, children[j]))
                    report(w, QStringLiteral("overlaps %1 (%2)").arg(nameOf(children[j]), rectText(common)));
            }
            descend(w);
        }
    }

    void descend(QWidget *w)
    {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            // The scrolled contents may be larger than the view: that is
            // what the scroll bars are for.
            if (QWidget *contents = scroll->widget(); contents && contents->isVisible())
                checkChildren(contents, false);
            return;
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            if (QWidget *page = tabs->currentWidget())
                checkChildren(page, true);
            return;
        }
        if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
            if (QWidget *page = stack->currentWidget())
                checkChildren(page, true);
            return;
        }
        if (qobject_cast<QMdiArea *>(w))
            return; // its windows are checked as windows of their own
        if (!isComposite(w))
            checkChildren(w, true);
    }

    static QString rectText(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    void checkOne(QWidget *w)
    {
        if (w->width() <= 0 || w->height() <= 0) {
            report(w, QStringLiteral("is %1×%2").arg(w->width()).arg(w->height()));
            return;
        }
        QSize min = w->minimumSizeHint();
        // The style gives a push button with a text at least 80 pixels of
        // width, a habit of dialog button rows rather than room its text
        // needs; whether the text fits is checked on its own below.
        if (auto *b = qobject_cast<QPushButton *>(w); b && !b->text().isEmpty())
            min.setWidth(0);
        if (min.isValid() && (w->width() < min.width() || w->height() < min.height()))
            report(w, QStringLiteral("is %1×%2, below its minimum %3×%4")
                          .arg(w->width())
                          .arg(w->height())
                          .arg(min.width())
                          .arg(min.height()));
        if (auto *l = qobject_cast<QLabel *>(w))
            checkLabel(l);
        else if (auto *b = qobject_cast<QPushButton *>(w)) {
            checkButtonText(b, QStyle::SE_PushButtonContents);
            checkDefault(b);
        }
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            checkButtonText(c, QStyle::SE_CheckBoxContents);
        else if (auto *r = qobject_cast<QRadioButton *>(w))
            checkButtonText(r, QStyle::SE_RadioButtonContents);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            checkGroupTitle(g);
        else if (auto *t = qobject_cast<QToolBar *>(w))
            checkToolbar(t);
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            checkHeaders(view);
            checkCells(view);
        }
    }

    // The texts of a list's or grid's cells show whole: a figure is never
    // elided, nor a text the program writes (a totals row, a system remark).
    void checkCells(QAbstractItemView *view)
    {
        for (const testsupport::CutCell &cell : testsupport::cutCells(view))
            report(view, QStringLiteral("cell %1").arg(cell.describe()));
    }

    void checkLabel(QLabel *l)
    {
        const QString text = l->text();
        if (text.isEmpty() || l->wordWrap())
            return;
        const bool rich = l->textFormat() == Qt::RichText
            || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        int need = 0;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setHtml(text);
            doc.setDocumentMargin(0);
            need = int(std::ceil(doc.idealWidth()));
        } else {
            need = textWidth(l->font(), text);
        }
        const int room = l->contentsRect().width() - 2 * l->margin();
        if (need > room)
            report(l, QStringLiteral("text \"%1\" needs %2 px, has %3").arg(text).arg(need).arg(room));
    }

    void checkButtonText(QAbstractButton *b, QStyle::SubElement contents)
    {
        if (b->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QRect room = b->style()->subElementRect(contents, &opt, b);
        int need = textWidth(b->font(), b->text());
        if (!b->icon().isNull() && contents == QStyle::SE_PushButtonContents)
            need += b->iconSize().width() + 4;
        if (need > room.width())
            report(b, QStringLiteral("text \"%1\" needs %2 px, has %3").arg(b->text()).arg(need).arg(room.width()));
    }

    // Enter in a field presses a dialog's default button; only the buttons
    // designed as their window's default (确定 of the about box, the
    // confirming button of the category dialogs) are one.
    void checkDefault(QPushButton *b)
    {
        static const QStringList designed = {QStringLiteral("frmAbout/cmdOK"), QStringLiteral("FrmDayAcount_sub/CmdAdd"),
                                             QStringLiteral("FrmDayAcount_edit/CmdAdd")};
        if ((b->isDefault() || b->autoDefault())
            && !designed.contains(m_top->objectName() + QLatin1Char('/') + b->objectName()))
            report(b, QStringLiteral("is a default button: Enter in a field presses it"));
    }

    void checkGroupTitle(QGroupBox *g)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const int need = textWidth(g->font(), g->title());
        if (label.left() + need > g->width() || label.top() < 0 || label.bottom() >= g->height())
            report(g, QStringLiteral("title \"%1\" needs %2 px from %3, in a %4 px box")
                          .arg(g->title())
                          .arg(need)
                          .arg(rectText(label))
                          .arg(g->width()));
        for (QWidget *child : visibleChildren(g)) {
            if (child->geometry().intersects(label))
                report(child, QStringLiteral("lies over the title \"%1\" of its group box").arg(g->title()));
        }
    }

    void checkToolbar(QToolBar *t)
    {
        for (QAction *a : t->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            QWidget *button = t->widgetForAction(a);
            if (!button || !button->isVisible())
                report(t, QStringLiteral("button \"%1\" is pushed off the toolbar").arg(a->text()));
        }
    }

    void checkHeaders(QAbstractItemView *view)
    {
        QHeaderView *header = nullptr;
        if (auto *tree = qobject_cast<QTreeView *>(view))
            header = tree->header();
        else if (auto *table = qobject_cast<QTableView *>(view))
            header = table->horizontalHeader();
        if (!header || !header->isVisible() || !header->model())
            return;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int logical = 0; logical < header->count(); ++logical) {
            // A column given no width is one the window keeps out of sight
            // (key columns of the old list views): nothing of it is shown.
            if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0)
                continue;
            const QString text =
                header->model()->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QFont font = header->font();
            const QVariant f = header->model()->headerData(logical, header->orientation(), Qt::FontRole);
            if (f.canConvert<QFont>())
                font = f.value<QFont>();
            int need = textWidth(font, text) + 2 * margin;
            const QVariant icon = header->model()->headerData(logical, header->orientation(), Qt::DecorationRole);
            if (!icon.isNull())
                need += header->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, header) + margin;
            if (need > header->sectionSize(logical))
                report(view, QStringLiteral("header \"%1\" needs %2 px, its column has %3")
                                 .arg(text)
                                 .arg(need)
                                 .arg(header->sectionSize(logical)));
        }
    }

    QString m_where;
    QWidget *m_top = nullptr;
    QStringList m_findings;
};

QStringList check(QWidget *window, const QString &where)
{
    QCoreApplication::processEvents();
    // With ZF_SHOTS_DIR set, each window checked is also saved as a picture
    // (for looking at the windows under a real X server).
    if (const QString shots = qEnvironmentVariable("ZF_SHOTS_DIR"); !shots.isEmpty()) {
        QString file = QStringLiteral("%1 %2x%3").arg(where).arg(window->width()).arg(window->height());
        file.replace(QLatin1Char(' '), QLatin1Char('_'));
        window->grab().save(QDir(shots).filePath(file + QStringLiteral(".png")));
    }
    Checker c(QStringLiteral("%1 at %2×%3").arg(where).arg(window->width()).arg(window->height()));
    c.checkTree(window);
    return c.findings();
}

// A top-level window at its own size, then, when it can be resized, at the
// screen size.
QStringList checkTopLevel(QWidget *window, const QString &where)
{
    window->show();
    QStringList found = check(window, where);
    if (window->minimumSize() != window->maximumSize()) {
        window->resize(kScreen);
        found << check(window, where);
    }
    return found;
}

// A dialog run modally by the command: checked in place of being shown.
QStringList checkNextModal(const std::function<void()> &command, const QString &where)
{
    QStringList found;
    bool ran = false;
    ui::testing::queueModalHandler([&](QDialog *d) {
        ran = true;
        found << checkTopLevel(d, where);
        d->reject();
    });
    command();
    if (!ran) {
        ui::testing::clearModalHandlers();
        found << QStringLiteral("%1: the command showed no dialog").arg(where);
    }
    return found;
}

// What a user does in a window before it is checked (opens a detail).
using Prepare = std::function<void(QWidget *)>;

// The daily summary with the first day's entries opened by a double-click:
// its detail grid shows.
void openFirstDay(QWidget *window)
{
    auto *list = window->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
    if (!list || list->topLevelItemCount() < 2)
        return;
    QCoreApplication::processEvents();
    const QModelIndex first = list->model()->index(0, 0);
    list->scrollTo(first);
    const QPoint at = list->visualRect(first).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// A working window the command opens in the main window, checked with the
// main window at the screen size.
QStringList checkChild(MDIForm1 *main, const QString &command, const QString &name, const Prepare &prepare = {})
{
    main->resize(kScreen);
    main->runMenuCommand(command);
    QWidget *child = main->childWindow(name);
    if (!child)
        return {QStringLiteral("%1: %2 opened no window").arg(name, command)};
    if (prepare)
        prepare(child);
    QStringList found = check(child, name + QStringLiteral(" in the main window"));
    main->closeChildWindow(name);
    return found;
}

struct Run {
    Run()
    {
        db::Connection c = shell.open();
        // A bank with a long name and account number: its captions and
        // number are among the texts the windows show.
        c.execute(QStringLiteral("insert into myyh(id,mc,zh,bz,userid) values(?,?,?,?,1)"),
                  {900001, QStringLiteral("中国工商银行北京分行"), QStringLiteral("6222021001122334455"),
                   QStringLiteral("工资卡")});
        // The bank's category with its two sub-categories, and today's
        // entries of eight digits before the point: an expense drawn from
        // the bank (with the hidden counter-entry and its system remark)
        // and an income.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        c.execute(QStringLiteral("insert into project_IDtable(sub_id,parentid,project_name,tag,order1,userid) "
                                 "values(900001,4,?,'',1,1),(900002,900001,'存款','存款',1,1),"
                                 "(900003,900001,'取款','取款',2,1)"),
                  {QStringLiteral("中国工商银行北京分行")});
        c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir,"
                                 "ifvisible) values(900001,?,'支出',0,7,12345678.9,'房租',1,?,'取款',1)"),
                  {today, QStringLiteral("中国工商银行北京分行")});
        c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,systembz,"
                                 "ifvisible,glJLID) values(900001,?,'银行存款',900001,900003,12345678.9,'房租',1,"
                                 "'出自支出科目【支出】',0,900001)"),
                  {today});
        c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,ifvisible) "
                                 "values(900002,?,'收入',0,2,87654321.25,'工资',1,1)"),
                  {today});
        // Balances of eight digits: the opening window's totals row sums them.
        c.execute(QStringLiteral("update qcjz set qcje=12345678.91, jcje=98765432.1 where id=0 and userid=1"));
        c.execute(QStringLiteral("update qcjz set qcje=23456789.12, jcje=34567891.23 where id=6 and userid=1"));
        c.close();
        RegisterStatistics();
        RegisterBookkeeping();
        RegisterBalances();
        RegisterLegacy();
        ui::testing::clearShown();
    }
    ~Run() { ui::testing::clearModalHandlers(); }
    MDIForm1 *login() { return startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8")); }

    ShellRun shell;
};

using Case = std::function<QStringList(Run &)>;

// The category dialogs' engine on the super user's 收入, as the bookkeeping
// window gives it them.
QStringList withCategoryEngine(
    Run &r, const std::function<QStringList(bookkeeping::CategoryMaintenance &, const bookkeeping::CategorySelection &)>
                &check)
{
    r.login();
    db::Connection a = r.shell.open(), b = r.shell.open();
    bookkeeping::CategoryMaintenance engine(a, b, 1);
    bookkeeping::CategorySelection s;
    s.selected = true;
    s.id = 1;
    s.key = QStringLiteral("k1");
    s.text = QStringLiteral("收入");
    return check(engine, s);
}

template <typename W>
QStringList standalone(const QString &where)
{
    W window;
    return checkTopLevel(&window, where);
}

// A working window: alone at its own size, then in the main window.
template <typename W>
Case workingWindow(const QString &command, const QString &name, const Prepare &prepare = {})
{
    return [command, name, prepare](Run &r) {
        MDIForm1 *main = r.login();
        QStringList found;
        {
            W window;
            window.show();
            if (prepare)
                prepare(&window);
            found << checkTopLevel(&window, name);
        }
        found << checkChild(main, command, name, prepare);
        return found;
    };
}

// A dialog the main window's menu item runs.
Case menuDialog(const QString &command, const QString &name)
{
    return [command, name](Run &r) {
        MDIForm1 *main = r.login();
        return checkNextModal([main, command] { main->runMenuCommand(command); }, name);
    };
}

// A dialog a registered command runs.
Case commandDialog(const QString &command, const QString &name)
{
    return [command, name](Run &r) {
        r.login();
        return checkNextModal([command] { RunCommand(command); }, name);
    };
}

// A dialog made by the window that shows it, after a login.
template <typename W>
Case loggedInDialog(const QString &name)
{
    return [name](Run &r) {
        r.login();
        return standalone<W>(name);
    };
}

const QList<QPair<QString, Case>> &cases()
{
    static const QList<QPair<QString, Case>> table = {
        {QStringLiteral("登录 pass"),
         [](Run &) {
             Main();
             pass *login = loginWindow();
             if (!login)
                 return QStringList{QStringLiteral("no login window")};
             return checkTopLevel(login, QStringLiteral("pass"));
         }},
        {QStringLiteral("启动画面 frmSplash12"), [](Run &) { return standalone<frmSplash12>(QStringLiteral("frmSplash12")); }},
        {QStringLiteral("载入 FrmFresh"), [](Run &) { return standalone<FrmFresh>(QStringLiteral("FrmFresh")); }},
        {QStringLiteral("主窗口 MDIForm1"),
         [](Run &r) {
             MDIForm1 *main = r.login();
             main->showNormal();
             QStringList found = check(main, QStringLiteral("MDIForm1"));
             main->resize(kScreen);
             found << check(main, QStringLiteral("MDIForm1"));
             return found;
         }},
        {QStringLiteral("记账 FrmDayAcount"), workingWindow<FrmDayAcount>(QStringLiteral("Bm_jz"), QStringLiteral("FrmDayAcount"))},
        {QStringLiteral("每日统计汇总 F_tj"), workingWindow<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"), openFirstDay)},
        {QStringLiteral("按科目统计汇总 F_count_all"),
         workingWindow<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"))},
        {QStringLiteral("月统计汇总图表 F_showpicdata"),
         workingWindow<F_showpicdata>(QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"))},
        {QStringLiteral("科目明细 F_count_all_sub"),
         [](Run &r) {
             r.login();
             // 支出 with this month's entry.
             const QDate today = QDate::currentDate();
             F_count_all_sub d(1, QStringLiteral("超级用户"), 7, QDate(today.year(), today.month(), 1), today);
             return checkTopLevel(&d, QStringLiteral("F_count_all_sub"));
         }},
        {QStringLiteral("组合查询 f_find"), loggedInDialog<f_find>(QStringLiteral("f_find"))},
        {QStringLiteral("期初建帐 F_jz"), menuDialog(QStringLiteral("Bm_qcjz"), QStringLiteral("F_jz"))},
        {QStringLiteral("科目余额 F_jz_same_sub"), commandDialog(QStringLiteral("F_jz_same_sub"), QStringLiteral("F_jz_same_sub"))},
        {QStringLiteral("余额明细 F_jz_sub"), loggedInDialog<F_jz_sub>(QStringLiteral("F_jz_sub"))},
        {QStringLiteral("资金盘点 F_jz_pd"), commandDialog(QStringLiteral("F_jz_pd"), QStringLiteral("F_jz_pd"))},
        {QStringLiteral("盘点历史 pdmx"), commandDialog(QStringLiteral("pdmx"), QStringLiteral("pdmx"))},
        {QStringLiteral("科目设置 F_kmsz"), commandDialog(QStringLiteral("F_kmsz"), QStringLiteral("F_kmsz"))},
        {QStringLiteral("增加科目 FrmDayAcount_sub"),
         [](Run &r) {
             return withCategoryEngine(r, [](bookkeeping::CategoryMaintenance &engine,
                                             const bookkeeping::CategorySelection &s) {
                 FrmDayAcount_sub d(engine, s, [] { return QStringLiteral("收入"); }, {});
                 return checkTopLevel(&d, QStringLiteral("FrmDayAcount_sub"));
             });
         }},
        {QStringLiteral("修改科目 FrmDayAcount_edit"),
         [](Run &r) {
             return withCategoryEngine(r, [](bookkeeping::CategoryMaintenance &engine,
                                             const bookkeeping::CategorySelection &s) {
                 FrmDayAcount_edit d(engine, s, {});
                 return checkTopLevel(&d, QStringLiteral("FrmDayAcount_edit"));
             });
         }},
        {QStringLiteral("修改密码 passxg"), menuDialog(QStringLiteral("AX002modify_password"), QStringLiteral("passxg"))},
        {QStringLiteral("用户管理 POWERSZ_new"), menuDialog(QStringLiteral("AX003userqx"), QStringLiteral("POWERSZ_new"))},
        {QStringLiteral("用户权限 USER_POWER"), commandDialog(QStringLiteral("USER_POWER"), QStringLiteral("USER_POWER"))},
        {QStringLiteral("增加用户 passadd"),
         [](Run &r) {
             r.login();
             QTreeWidget users;
             passadd d(&users);
             return checkTopLevel(&d, QStringLiteral("passadd"));
         }},
        {QStringLiteral("更名 FrmEditName"), loggedInDialog<FrmEditName>(QStringLiteral("FrmEditName"))},
        {QStringLiteral("菜单设置 F_menu_reset"), menuDialog(QStringLiteral("AMENU_set"), QStringLiteral("F_menu_reset"))},
        {QStringLiteral("主窗口图片 FrmZjmtp"), loggedInDialog<FrmZjmtp>(QStringLiteral("FrmZjmtp"))},
        {QStringLiteral("备份 DataBackup"), menuDialog(QStringLiteral("Dm_backup"), QStringLiteral("DataBackup"))},
        {QStringLiteral("恢复 DataRestore"), menuDialog(QStringLiteral("DM_restore"), QStringLiteral("DataRestore"))},
        {QStringLiteral("新帐套 ZTinfor"), commandDialog(QStringLiteral("DM_createDatabase"), QStringLiteral("ZTinfor"))},
        {QStringLiteral("选择帐套 ZT_select"), loggedInDialog<ZT_select>(QStringLiteral("ZT_select"))},
        {QStringLiteral("关于 frmAbout"), menuDialog(QStringLiteral("Eabout"), QStringLiteral("frmAbout"))},
        {QStringLiteral("退出确认 frmMsgBox"), loggedInDialog<frmMsgBox>(QStringLiteral("frmMsgBox"))},
    };
    return table;
}

} // namespace

class WindowGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlShows_data();
    void everyControlShows();
};

void WindowGeometryTest::everyControlShows_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases()[i].first.toUtf8().constData()) << i;
}

void WindowGeometryTest::everyControlShows()
{
    QFETCH(int, index);
    QStringList found;
    {
        Run run;
        found = cases()[index].second(run);
    }
    for (const QString &f : found)
        qInfo().noquote() << f;
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 controls cannot be seen whole (listed above)").arg(found.size())));
}

QTEST_MAIN(WindowGeometryTest)
#include "test_window_geometry.moc"
