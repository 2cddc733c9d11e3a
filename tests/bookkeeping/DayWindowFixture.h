#pragma once
// The bookkeeping window on its own, over the books of BookkeepingFixture.h,
// logged in as user 2 ("甲"), with helpers that drive its controls the way a
// user does.

#include "BookkeepingFixture.h"
#include "bookkeeping/FrmDayAcount.h"
#include "platform/ui/Modal.h"
#include "startup/Commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

namespace fixture {

// Types characters the way a keyboard sends them, Chinese ones included.
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Answers the next category dialog (增加子科目, 重命名当前科目): the name typed
// over the one it shows, then its OK button.
inline void answerCategoryDialog(const QString &name)
{
    ui::testing::queueModalHandler([name](QDialog *dialog) {
        auto *field = dialog->findChild<QLineEdit *>("Txt_km");
        field->selectAll();
        typeText(field, name);
        QTest::mouseClick(dialog->findChild<QPushButton *>("CmdAdd"), Qt::LeftButton);
    });
}

// The first value of a statement as a number.
inline qlonglong count(db::Connection &c, const QString &sql, const db::Params &p = {})
{
    return c.scalar(sql, p).toLongLong();
}

struct DayWindow {
    std::unique_ptr<TempProgramFolder> folder = std::make_unique<TempProgramFolder>();
    std::unique_ptr<TwoUsers> books = std::make_unique<TwoUsers>(folder->accountSetPath());
    db::Connection conn;
    std::unique_ptr<FrmDayAcount> w;

    DayWindow()
    {
        ClearCommands();
        folder->loginAs(QStringLiteral("2"), QStringLiteral("甲"));
        conn.open(folder->accountSetPath(), DatabasePassword());
    }
    ~DayWindow()
    {
        w.reset();
        conn.close();
    }

    // Opens the window (after the test has written what it needs).
    FrmDayAcount *open()
    {
        w = std::make_unique<FrmDayAcount>();
        w->resize(1000, 700);
        w->show();
        QApplication::setActiveWindow(w.get());
        return w.get();
    }

    template <typename T> T *get(const char *name) const
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // Types an amount over the whole text of 金额, as a user does.
    void typeAmount(const QString &amount) const
    {
        auto *je = get<QLineEdit>("Txt_je");
        je->setFocus();
        je->selectAll();
        QTest::keyClicks(je, amount);
    }
    QTreeWidget *tree() const { return get<QTreeWidget>("Tvw_km"); }
    QTreeWidget *path() const { return get<QTreeWidget>("Tvw_current_km"); }
    QTreeView *list() const { return get<QTreeView>("Lvw_record"); }
    QString sum() const { return get<QLabel>("Lbl_sum")->text(); }
    QAction *action(const char *name) const { return get<QAction>(name); }
    // Presses a toolbar button the way a user does: a click on its place.
    void pressButton(const char *key) const
    {
        QWidget *button = get<QToolBar>("Toolbar1")->widgetForAction(action(key));
        if (!button)
            qFatal("no toolbar button %s", key);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // Chooses an item of the menu 查询 that a right click pops up: on the
    // tree's selected node (the tree's items) or on the list's row (the
    // list's items).
    void chooseFromTreeMenu(const char *name) const
    {
        clickItem(tree(), tree()->currentItem(), Qt::RightButton);
        chooseFromShownMenu(name);
    }
    void chooseFromListMenu(int row, const char *name) const
    {
        clickRow(row, Qt::RightButton);
        chooseFromShownMenu(name);
    }
    // Chooses an item of the drop-down of 查询帐簿: a press on the button's
    // arrow opens the menu, which runs its own loop until a click on the
    // item chooses it.
    void chooseFromDropDown(const char *key) const
    {
        auto *button = qobject_cast<QToolButton *>(get<QToolBar>("Toolbar1")->widgetForAction(action("kfind")));
        QVERIFY(button);
        QMenu *menu = get<QMenu>("kfind_menu");
        QAction *item = menu->findChild<QAction *>(QLatin1String(key));
        QVERIFY(item);
        bool chosen = false;
        QTimer::singleShot(0, menu, [&] {
            QVERIFY(menu->isVisible());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            chosen = true;
        });
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.features = QStyleOptionToolButton::MenuButtonPopup;
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        const QRect arrow =
            button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, arrow.center());
        QVERIFY(chosen);
        QVERIFY(!menu->isVisible());
    }

    QTreeWidgetItem *node(qlonglong id) const
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->data(0, FrmDayAcount::KeyRole).toString() == QStringLiteral("k%1").arg(id))
                return *it;
        return nullptr;
    }

    static void clickItem(QTreeWidget *t, QTreeWidgetItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        t->scrollToItem(item);
        QTest::mouseClick(t->viewport(), button, {}, t->visualItemRect(item).center());
    }
    void clickNode(qlonglong id) const { clickItem(tree(), node(id)); }

    // One row of the record list as the screen shows it.
    struct ListRow {
        QTreeView *view = nullptr;
        int row = -1;
        QModelIndex index(int c = 0) const { return view->model()->index(row, c); }
        QString text(int c) const { return index(c).data().toString(); }
        QVariant data(int c, int role) const { return index(c).data(role); }
        bool isSelected() const { return view->selectionModel()->isRowSelected(row, {}); }
    };
    ListRow row(int i) const { return {list(), i}; }
    int rowCount() const { return list()->model()->rowCount(); }
    // Where row i shows, scrolled into view.
    QPoint rowCentre(int i) const
    {
        list()->scrollTo(row(i).index());
        return list()->visualRect(row(i).index()).center();
    }
    void clickRow(int i, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseClick(list()->viewport(), button, {}, rowCentre(i));
    }
    // The selected rows, top to bottom.
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (int i = 0; i < rowCount(); ++i)
            if (row(i).isSelected())
                rows << i;
        return rows;
    }

    // The list's numbers ("k" keys without the k), top to bottom.
    QList<qlonglong> listed() const
    {
        QList<qlonglong> n;
        for (int i = 0; i < rowCount(); ++i)
            n << row(i).data(0, FrmDayAcount::KeyRole).toString().mid(1).toLongLong();
        return n;
    }
    QStringList column(int c) const
    {
        QStringList t;
        for (int i = 0; i < rowCount(); ++i)
            t << row(i).text(c);
        return t;
    }
    // The key of the path's last node.
    QString pathEndKey() const
    {
        QTreeWidgetItem *end = path()->topLevelItem(0);
        while (end && end->childCount() > 0)
            end = end->child(0);
        return end ? end->data(0, FrmDayAcount::KeyRole).toString() : QString();
    }
    QStringList pathTexts() const
    {
        QStringList t;
        for (QTreeWidgetItem *i = path()->topLevelItem(0); i; i = i->child(0))
            t << i->text(0);
        return t;
    }

private:
    void chooseFromShownMenu(const char *name) const
    {
        QMenu *menu = w->findMenu();
        QVERIFY(menu->isVisible());
        QAction *item = action(name);
        QVERIFY(item->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QVERIFY(!menu->isVisible());
    }

public:
    Entry entry(qlonglong num, const QDate &day, const QString &leafKey, double amount) const
    {
        return Entry{num, bookkeeping::DayText(day), books->a.leaves.value(leafKey), amount};
    }
    void add(const Entry &e) { insertEntry(conn, e); }
};

} // namespace fixture
