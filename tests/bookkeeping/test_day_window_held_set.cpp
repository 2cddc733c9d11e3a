#include "DayWindowFixture.h"
#include "platform/ui/BusyPointer.h"

#include <QtTest>

using namespace fixture;

// The bookkeeping window while another program holds the set: its opening
// is one command, which waits once for the lock and says in one box what it
// could not read and why; the window then shows empty lists, and the user's
// next command reads what is missing once the set is free.
class DayWindowHeldSetTest : public QObject {
    Q_OBJECT

    const QDate today = QDate::currentDate();

    // The sleeps of the waits for another program's lock, counted without
    // the time passing.
    struct Sleeps {
        int total = 0;
        int count = 0;
        Sleeps()
        {
            db::testing::setLockWaitSleep([this](int ms) {
                total += ms;
                ++count;
            });
        }
        ~Sleeps() { db::testing::setLockWaitSleep({}); }
    };

private slots:
    void init() { ui::testing::clearShown(); }

    void theOpeningOnAHeldSetWaitsOnceAndSaysItOnce_data()
    {
        QTest::addColumn<QString>("next"); // the user's next command
        QTest::newRow("a click into the empty tree") << "tree";
        QTest::newRow("今天 of 查询帐簿") << "today";
    }
    void theOpeningOnAHeldSetWaitsOnceAndSaysItOnce()
    {
        QFETCH(QString, next);
        DayWindow d;
        d.add(d.entry(1, today, QStringLiteral("income"), 100));
        d.add(d.entry(2, today, QStringLiteral("expense"), 30));
        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        other.execute(QStringLiteral("begin exclusive"));
        {
            Sleeps sleeps;
            d.open();
            QVERIFY(sleeps.count > 0);
            QVERIFY2(sleeps.total <= db::busyTimeoutMs(), qPrintable(QString::number(sleeps.total)));
        }
        QCOMPARE(shownMessages().size(), 1);
        const QString text = shownTexts().first();
        QVERIFY2(text.startsWith(QStringLiteral("无法")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\r\n帐套正被其他程序使用，请稍后再试。\r\n")), qPrintable(text));
        QVERIFY(!ui::isBusyPointer());
        // Nothing of the set shows, and nothing stands for it.
        QCOMPARE(d.tree()->topLevelItemCount(), 0);
        QCOMPARE(d.path()->topLevelItemCount(), 0);
        QCOMPARE(d.rowCount(), 0);
        QCOMPARE(d.get<QComboBox>("Cmb_yh")->count(), 0);

        other.execute(QStringLiteral("rollback"));
        ui::testing::clearShown();
        if (next == QLatin1String("tree"))
            QTest::mouseClick(d.tree()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        else
            d.chooseFromDropDown("m_today");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QVERIFY(d.tree()->topLevelItemCount() > 0);
        QVERIFY(d.node(d.books->a.leaves.value(QStringLiteral("expense")).id));
        QVERIFY(d.get<QComboBox>("Cmb_yh")->count() > 0);
        if (next == QLatin1String("today"))
            QCOMPARE(d.rowCount(), 2);
    }
};

QTEST_MAIN(DayWindowHeldSetTest)
#include "test_day_window_held_set.moc"
