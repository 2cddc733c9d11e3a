#include "platform/ui/TextCellDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

// The list cells painted from kept texts: what the user sees is what the
// standard delegate paints for texts that fit; a text too long for its column
// is cut with an ellipsis inside the column; selected rows take the style's
// selected-text colour; texts are shaped once, not at every paint.
class TextCellDelegateTest : public QObject {
    Q_OBJECT

    QStandardItemModel m_model{0, 3};
    QTreeView m_view;

    void fill()
    {
        const QStringList rows[] = {{"2024-01-05", "支出", "12.50"},
                                    {"2024-01-06", "收入", "1,234.00"},
                                    {"2024-02-29", "投资收益", "-0.05"}};
        for (const QStringList &r : rows) {
            QList<QStandardItem *> items;
            for (const QString &t : r)
                items << new QStandardItem(t);
            items[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_model.appendRow(items);
        }
    }

    QImage shot()
    {
        m_view.viewport()->repaint();
        return m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The columns of x in [from, to) where some pixel of the row differs from
    // the row's background at the given x.
    static bool inkBetween(const QImage &img, const QRect &cell, int from, int to)
    {
        const QRgb bg = img.pixel(cell.left() + 1, cell.top() + 1);
        for (int x = std::max(from, 0); x < std::min(to, img.width()); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (img.pixel(x, y) != bg)
                    return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        fill();
        m_view.setRootIsDecorated(false);
        m_view.setUniformRowHeights(true);
        m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view.setModel(&m_model);
        m_view.resize(420, 200);
        m_view.setColumnWidth(0, 120);
        m_view.setColumnWidth(1, 120);
        m_view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_view));
    }

    void paintsTheSamePixelsAsTheStandardDelegate()
    {
        m_view.selectionModel()->setCurrentIndex(m_model.index(1, 0), QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
        const QImage standard = shot();
        ui::useTextCellDelegate(&m_view);
        QVERIFY(qobject_cast<ui::TextCellDelegate *>(m_view.itemDelegate()));
        const QImage kept = shot();
        QCOMPARE(kept.size(), standard.size());
        int differing = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x)
                differing += kept.pixel(x, y) != standard.pixel(x, y);
        if (differing && qEnvironmentVariableIsSet("ZF_SHOTS_DIR")) {
            standard.save(qEnvironmentVariable("ZF_SHOTS_DIR") + QStringLiteral("/cells-standard.png"));
            kept.save(qEnvironmentVariable("ZF_SHOTS_DIR") + QStringLiteral("/cells-kept.png"));
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    }

    // Where the view wraps words, a text too long for its cell is broken
    // into lines as the standard delegate breaks it.
    void wrappedCellsArePaintedAsTheStandardDelegatePaintsThem()
    {
        QStandardItemModel model(2, 2);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("工商银行 活期 存款 利息 转入 一月")));
        model.setItem(0, 1, new QStandardItem(QStringLiteral("12.50")));
        model.setItem(1, 0, new QStandardItem(QStringLiteral("现金")));
        QTableView table;
        table.setWordWrap(true);
        table.setModel(&model);
        table.setColumnWidth(0, 90);
        table.setRowHeight(0, 60);
        table.resize(300, 160);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const auto grab = [&table] {
            table.viewport()->repaint();
            return table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage standard = grab();
        ui::useTextCellDelegate(&table);
        QCOMPARE(grab(), standard);
    }

    void aLongTextIsCutInsideItsColumn()
    {
        ui::useTextCellDelegate(&m_view);
        m_model.item(0, 1)->setText(QStringLiteral("一个很长很长很长很长很长很长的备注文字"));
        const QImage img = shot();
        const QRect cell = m_view.visualRect(m_model.index(0, 1));
        const QRect next = m_view.visualRect(m_model.index(0, 2));
        QVERIFY(inkBetween(img, cell, cell.left(), cell.right()));
        // Nothing of it reaches the amount's column, whose text is at its right.
        QVERIFY(!inkBetween(img, next, next.left(), next.left() + next.width() / 3));
        m_model.item(0, 1)->setText(QStringLiteral("支出"));
    }

    void textsAreShapedOnceAndFollowTheColumnWidth()
    {
        ui::useTextCellDelegate(&m_view);
        auto *d = static_cast<ui::TextCellDelegate *>(m_view.itemDelegate());
        shot();
        const int kept = d->keptTexts();
        QVERIFY(kept >= 9);
        for (int i = 0; i < 5; ++i)
            shot();
        QCOMPARE(d->keptTexts(), kept);
        // A narrower column cuts its texts anew: the right part of the date goes.
        m_view.setColumnWidth(0, 40);
        const QImage narrow = shot();
        QVERIFY(d->keptTexts() > kept);
        const QRect cell = m_view.visualRect(m_model.index(2, 0));
        QVERIFY(inkBetween(narrow, cell, cell.left(), cell.right()));
        QVERIFY(!inkBetween(narrow, m_view.visualRect(m_model.index(2, 1)), cell.right() + 1, cell.right() + 4));
        m_view.setColumnWidth(0, 120);
    }
};

QTEST_MAIN(TextCellDelegateTest)
#include "test_text_cell_delegate.moc"
