#include "platform/ui/CachedScrollBar.h"

#include <QImage>
#include <QStandardItemModel>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTreeView>
#include <QtTest>

// A list's scroll bar painted from its kept picture looks as the style paints
// it, at every length of the list and place of the handle; the picture is
// painted anew only when what it shows changes; and the bar scrolls the list
// as before.
class CachedScrollBarTest : public QObject {
    Q_OBJECT

    QStandardItemModel m_model{0, 1};
    QTreeView m_standard, m_cached;

    static QImage shot(QScrollBar *bar)
    {
        bar->repaint();
        return bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i)
            m_model.appendRow(new QStandardItem(QStringLiteral("第%1行").arg(m_model.rowCount() + 1)));
        QCoreApplication::processEvents();
    }
    ui::CachedScrollBar *cachedBar() { return qobject_cast<ui::CachedScrollBar *>(m_cached.verticalScrollBar()); }

private slots:
    void initTestCase()
    {
        ui::useCachedScrollBars(&m_cached);
        QVERIFY(cachedBar());
        QVERIFY(qobject_cast<ui::CachedScrollBar *>(m_cached.horizontalScrollBar()));
        for (QTreeView *v : {&m_standard, &m_cached}) {
            v->setUniformRowHeights(true);
            v->setModel(&m_model);
            v->resize(240, 300);
            v->show();
            QVERIFY(QTest::qWaitForWindowExposed(v));
        }
        addRows(40);
    }

    void looksAsTheStylePaintsIt_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("scrollTo"); // -1: the bottom
        QTest::newRow("a short list, at the top") << 0 << 0;
        QTest::newRow("longer, at the bottom") << 200 << -1;
        QTest::newRow("long, in the middle") << 5000 << 2000;
        QTest::newRow("long, further down") << 0 << 3500;
        QTest::newRow("long, at the top") << 0 << 0;
    }
    void looksAsTheStylePaintsIt()
    {
        QFETCH(int, rows);
        QFETCH(int, scrollTo);
        addRows(rows);
        for (QTreeView *v : {&m_standard, &m_cached}) {
            QScrollBar *bar = v->verticalScrollBar();
            bar->setValue(scrollTo < 0 ? bar->maximum() : scrollTo);
        }
        QCOMPARE(m_cached.verticalScrollBar()->value(), m_standard.verticalScrollBar()->value());
        QVERIFY(m_cached.verticalScrollBar()->isVisible());
        QCOMPARE(shot(m_cached.verticalScrollBar()), shot(m_standard.verticalScrollBar()));
    }

    // Rows added to a long list scrolled to its end leave the handle where it
    // is: the picture is kept. Scrolling moves the handle: it is painted anew.
    void thePictureIsPaintedAnewOnlyWhenItChanges()
    {
        QScrollBar *bar = m_cached.verticalScrollBar();
        bar->setValue(bar->maximum());
        shot(bar);
        const int painted = cachedBar()->picturesPainted();
        for (int i = 0; i < 5; ++i) {
            addRows(1);
            bar->setValue(bar->maximum());
            shot(bar);
        }
        QCOMPARE(cachedBar()->picturesPainted(), painted);
        bar->setValue(bar->maximum() / 2);
        m_standard.verticalScrollBar()->setValue(bar->value());
        QCOMPARE(shot(bar), shot(m_standard.verticalScrollBar()));
        QCOMPARE(cachedBar()->picturesPainted(), painted + 1);
    }

    // Another style paints the bar anew, even one that places its parts
    // where the first did.
    void anotherStylePaintsItAnew()
    {
        class Flat : public QProxyStyle {
        public:
            Flat() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
            void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                                    const QWidget *w) const override
            {
                if (cc != CC_ScrollBar)
                    return QProxyStyle::drawComplexControl(cc, opt, p, w);
                p->fillRect(opt->rect, Qt::darkCyan);
                p->fillRect(subControlRect(cc, opt, SC_ScrollBarSlider, w), Qt::yellow);
            }
        };
        Flat flat;
        QScrollBar *bar = m_cached.verticalScrollBar();
        bar->setValue(bar->maximum() / 3);
        m_standard.verticalScrollBar()->setValue(bar->value());
        const QImage before = shot(bar);
        bar->setStyle(&flat);
        m_standard.verticalScrollBar()->setStyle(&flat);
        const QImage after = shot(bar);
        QVERIFY(after != before);
        QCOMPARE(after, shot(m_standard.verticalScrollBar()));
        bar->setStyle(nullptr);
        m_standard.verticalScrollBar()->setStyle(nullptr);
        QCOMPARE(shot(bar), before);
    }

    // A click below the handle pages the list down, as on any list.
    void aClickOnTheTrackPagesTheList()
    {
        QScrollBar *bar = m_cached.verticalScrollBar();
        bar->setValue(0);
        QCoreApplication::processEvents();
        const QModelIndex top = m_cached.indexAt(QPoint(5, 5));
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() - 10));
        QCoreApplication::processEvents();
        QVERIFY(bar->value() > 0);
        QVERIFY(m_cached.indexAt(QPoint(5, 5)).row() > top.row());
    }
};

QTEST_MAIN(CachedScrollBarTest)
#include "test_cached_scroll_bar.moc"
