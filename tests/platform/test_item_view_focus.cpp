// A list, tree or table that gets the focus chooses no row: Qt's item views
// make their first row current then, and a window that loads a row as it
// becomes current would take that as the user's choice. Nor does a tree
// whose chosen row goes choose another in its place.

#include "FocusWays.h"
#include "platform/ui/ItemViewFocus.h"

#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with a field and below it a view of three rows.
struct Window {
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    QAbstractItemView *view = nullptr;

    explicit Window(const QString &kind)
    {
        if (kind == QLatin1String("tree")) {
            auto *tree = new QTreeWidget(&window);
            for (const char *text : {"a", "b", "c"})
                new QTreeWidgetItem(tree, {QString::fromLatin1(text)});
            view = tree;
        } else if (kind == QLatin1String("list")) {
            auto *list = new QListWidget(&window);
            list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
            view = list;
        } else {
            auto *table = new QTableWidget(3, 2, &window);
            for (int r = 0; r < 3; ++r)
                table->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
            view = table;
        }
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(view);
        window.resize(300, 300);
        window.show();
    }

    // A press below the rows: the view takes the focus, no row.
    void pressBelowTheRows() const
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->viewport()->height() - 3));
    }
};

} // namespace

class ItemViewFocusTest : public QObject {
    Q_OBJECT
private slots:
    void theFocusChoosesNoRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("guarded");
        for (const char *kind : {"tree", "list", "table"}) {
            for (const char *way : {"tab", "window"}) {
                QTest::addRow("%s, %s", kind, way) << kind << way << true;
                // Without the guard Qt makes the first row current: the way
                // really brings the focus to the view.
                QTest::addRow("%s, %s, Qt alone", kind, way) << kind << way << false;
            }
        }
    }
    void theFocusChoosesNoRow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        QFETCH(bool, guarded);
        Window w(kind);
        if (guarded)
            ui::NoCurrentRowOnFocus(w.view);
        QVERIFY(focusways::bringToFront(&w.window));
        QSignalSpy current(w.view->selectionModel(), &QItemSelectionModel::currentChanged);
        w.field->setFocus();
        if (way == QLatin1String("tab")) {
            QVERIFY(focusways::tabTo(w.view));
        } else {
            w.pressBelowTheRows();
            QCOMPARE(QApplication::focusWidget(), w.view);
            QVERIFY(!w.view->currentIndex().isValid());
            QVERIFY(focusways::leaveAndComeBack(&w.window));
        }
        QCOMPARE(QApplication::focusWidget(), w.view);
        QCOMPARE(w.view->currentIndex().isValid(), !guarded);
        QCOMPARE(current.size(), guarded ? 0 : 1);
        QVERIFY(w.view->selectionModel()->selectedIndexes().isEmpty());
    }

    // Each time the view gets the focus, also after its rows were filled
    // anew (which lets Qt choose again).
    void aRefillLeavesNoRowChosen()
    {
        Window w(QStringLiteral("list"));
        ui::NoCurrentRowOnFocus(w.view);
        QVERIFY(focusways::bringToFront(&w.window));
        auto *list = static_cast<QListWidget *>(w.view);
        w.field->setFocus();
        QVERIFY(focusways::tabTo(list));
        w.field->setFocus();
        list->clear();
        list->addItems({QStringLiteral("d"), QStringLiteral("e")});
        QVERIFY(focusways::tabTo(list));
        QVERIFY(!list->currentIndex().isValid());
    }

    // The rows a user selected stay selected when the view gets the focus
    // with none current.
    void theSelectionStays()
    {
        Window w(QStringLiteral("list"));
        w.view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        ui::NoCurrentRowOnFocus(w.view);
        QVERIFY(focusways::bringToFront(&w.window));
        QItemSelectionModel *selection = w.view->selectionModel();
        const QModelIndex b = w.view->model()->index(1, 0);
        const QModelIndex c = w.view->model()->index(2, 0);
        selection->select(QItemSelection(b, c), QItemSelectionModel::Select);
        selection->clearCurrentIndex();
        w.field->setFocus();
        QVERIFY(focusways::tabTo(w.view));
        QVERIFY(!w.view->currentIndex().isValid());
        QCOMPARE(selection->selectedIndexes().size(), 2);
        QCOMPARE(w.view->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    // The user's act still chooses: Down in the view with no row current
    // chooses the first row, a press a row of its own.
    void theUsersActChooses()
    {
        Window w(QStringLiteral("tree"));
        ui::NoCurrentRowOnFocus(w.view);
        QVERIFY(focusways::bringToFront(&w.window));
        w.field->setFocus();
        QVERIFY(focusways::tabTo(w.view));
        QTest::keyClick(w.view, Qt::Key_Down);
        QCOMPARE(w.view->currentIndex().row(), 0);
        QVERIFY(w.view->selectionModel()->isSelected(w.view->currentIndex()));
        const QPoint at = w.view->visualRect(w.view->model()->index(2, 0)).center();
        QTest::mousePress(w.view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(w.view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w.view->currentIndex().row(), 2);
    }

    // The user presses on a row of the tree a, b (with b1 below it), c; the
    // program deletes a row. When the chosen row goes (itself or with the
    // row above it), no other row becomes current or selected, and Tab to
    // the tree afterwards chooses none either; Qt alone makes the row
    // below, the row above or the parent current and selected. A row going
    // that does not hold the chosen one leaves the choice as it was.
    void aDeletedRowChoosesNoOther_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<QString>("after"); // the current row afterwards; empty: none
        QTest::newRow("rows below") << "a" << "a" << true << "";
        QTest::newRow("rows below, Qt alone") << "a" << "a" << false << "b";
        QTest::newRow("the last row") << "c" << "c" << true << "";
        QTest::newRow("the last row, Qt alone") << "c" << "c" << false << "b";
        QTest::newRow("the only child") << "b1" << "b1" << true << "";
        QTest::newRow("the only child, Qt alone") << "b1" << "b1" << false << "b";
        QTest::newRow("the row above the chosen one") << "b1" << "b" << true << "";
        QTest::newRow("another row") << "a" << "c" << true << "a";
    }
    void aDeletedRowChoosesNoOther()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, deleted);
        QFETCH(bool, guarded);
        QFETCH(QString, after);
        QWidget window;
        auto *field = new QLineEdit(&window);
        auto *tree = new QTreeWidget(&window);
        QHash<QString, QTreeWidgetItem *> rows;
        for (const char *text : {"a", "b", "c"})
            rows.insert(QString::fromLatin1(text), new QTreeWidgetItem(tree, {QString::fromLatin1(text)}));
        rows.insert(QStringLiteral("b1"), new QTreeWidgetItem(rows.value(QStringLiteral("b")), {QStringLiteral("b1")}));
        tree->expandAll();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(tree);
        window.resize(300, 300);
        window.show();
        QVERIFY(focusways::bringToFront(&window));

        const QPoint at = tree->visualItemRect(rows.value(chosen)).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(tree->currentItem(), rows.value(chosen));
        QTreeWidgetItem *going = rows.value(deleted);
        if (guarded)
            ui::DeleteRowChoosingNone(going);
        else
            delete going;

        const auto currentText = [tree] { return tree->currentItem() ? tree->currentItem()->text(0) : QString(); };
        QCOMPARE(currentText(), after);
        QStringList selected;
        for (const QTreeWidgetItem *item : tree->selectedItems())
            selected << item->text(0);
        QCOMPARE(selected, after.isEmpty() ? QStringList() : QStringList{after});
        field->setFocus();
        QVERIFY(focusways::tabTo(tree));
        QCOMPARE(currentText(), after);
    }
};

QTEST_MAIN(ItemViewFocusTest)
#include "test_item_view_focus.moc"
