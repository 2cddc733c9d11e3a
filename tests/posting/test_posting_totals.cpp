// The list total Lbl_sum as the posting operations move it: kept in whole
// cents, so that a total whose entries cancel out shows "0" and never binary
// noise, and the next posting reads the caption correctly (the caption's own
// moves are tabled in test_posting_add). Also the reading of a caption's
// leading number and the rounding of amounts to cents.

#include "PostingFixture.h"
#include "TestSupport.h"
#include "posting/PostingEngine.h"
#include "posting/PostingRules.h"

#include <QtTest>

using namespace fixture;

namespace {
// Exact comparison of doubles (QCOMPARE would forgive binary noise).
QString bits(double v) { return QString::number(v, 'g', 17); }
} // namespace

class PostingTotalsTest : public QObject {
    Q_OBJECT

private slots:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.5" << 12.5;
        QTest::newRow("blanks and text after") << "  35.5元" << 35.5;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("negative leading point") << "-.25" << -0.25;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("trailing point") << "8." << 8.0;
        QTest::newRow("exponent") << "2.77555756156289e-17" << 2.77555756156289e-17;
        QTest::newRow("exponent then text") << "1e3abc" << 1000.0;
        QTest::newRow("capital exponent with plus") << "1.5E+2" << 150.0;
        QTest::newRow("D exponent") << "2D2" << 200.0;
        QTest::newRow("negative exponent of negative") << "-4e-1" << -0.4;
        QTest::newRow("exponent without digits") << "5e" << 5.0;
        QTest::newRow("exponent sign without digits") << "5e-x" << 5.0;
        QTest::newRow("letter that is no exponent") << "5x3" << 5.0;
        QTest::newRow("exponent after no digits") << "e5" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("beyond a double") << "1e999" << 0.0;
        QTest::newRow("full-width digit stops") << "3４" << 3.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(posting::LeadingNumber(text), value);
    }

    void roundCents_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rounded");
        QTest::newRow("1.005") << 1.005 << 1.01;
        QTest::newRow("2.675") << 2.675 << 2.68;
        QTest::newRow("1.015") << 1.015 << 1.02;
        QTest::newRow("0.125") << 0.125 << 0.13;
        QTest::newRow("-1.005") << -1.005 << -1.01;
        QTest::newRow("1.004") << 1.004 << 1.0;
        QTest::newRow("noise") << 2.77555756156289e-17 << 0.0;
        QTest::newRow("large") << 123456789.125 << 123456789.13;
    }
    void roundCents()
    {
        QFETCH(double, amount);
        QFETCH(double, rounded);
        QCOMPARE(bits(posting::RoundCents(amount)), bits(rounded));
    }

    void centsDelta_data()
    {
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("delta");
        QTest::newRow("0.3 to 0.2") << 0.2 << 0.3 << -0.1;
        QTest::newRow("0.8 to 0.1") << 0.1 << 0.8 << -0.7;
        QTest::newRow("cent on a large amount") << 123456.79 << 123456.78 << 0.01;
        QTest::newRow("rounded ends") << 2.675 << 1.005 << 1.67;
        QTest::newRow("unchanged") << 5.5 << 5.5 << 0.0;
    }
    void centsDelta()
    {
        QFETCH(double, to);
        QFETCH(double, from);
        QFETCH(double, delta);
        QCOMPARE(bits(posting::CentsDelta(to, from)), bits(delta));
    }

    // A balance moves by whole cents in decimal: no binary noise, and a move
    // and its reversal give back the very double the balance held.
    void movedBalance_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("cents");
        QTest::addColumn<double>("moved");
        QTest::addColumn<bool>("restored"); // moving back gives the balance again
        QTest::newRow("0.1 plus 0.2") << 0.1 << 0.2 << 0.3 << true;
        QTest::newRow("a third decimal kept") << 1424.103 << 0.01 << 1424.113 << true;
        QTest::newRow("below zero") << 0.005 << -0.02 << -0.015 << true;
        QTest::newRow("to exactly zero") << 1.01 << -1.01 << 0.0 << true;
        QTest::newRow("large") << 123456789.12 << 0.01 << 123456789.13 << true;
        // An older balance with binary noise loses it on its first move.
        QTest::newRow("noise taken away") << 0.30000000000000004 << -0.1 << 0.2 << false;
        QTest::newRow("beyond cents, a plain sum") << 1e20 << 0.01 << 1e20 + 0.01 << true;
    }
    void movedBalance()
    {
        QFETCH(double, balance);
        QFETCH(double, cents);
        QFETCH(double, moved);
        QFETCH(bool, restored);
        const double after = posting::MovedBalance(balance, cents);
        QCOMPARE(bits(after), bits(moved));
        if (restored)
            QCOMPARE(bits(posting::MovedBalance(after, -cents)), bits(balance));
    }

    // Steps: "a<amount>" saves an entry, "c<i>=<amount>" changes listed
    // entry i, "d<i>" deletes listed entry i. After each step the total is
    // moved as the window moves it; captions lists the expected totals.
    void totalAfterPostings_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("captions");
        QTest::newRow("change lands on 0, then a save")
            << "a0.3 a-0.2 c0=0.2 a5 d2 d1 d0" << "0.3 0.1 0 5 0 0.2 0";
        QTest::newRow("tenths added and taken away") << "a0.1 a0.2 a0.3 d1 d0 d0" << "0.1 0.3 0.6 0.4 0.3 0";
        QTest::newRow("change down to a cancelling amount")
            << "a0.8 a-0.1 c0=0.1 d1 d0" << "0.8 0.7 0 0.1 0";
        QTest::newRow("half cents round away from zero")
            << "a1.005 a2.675 c0=-1.005 d1 d0" << "1.01 3.69 1.67 -1.01 0";
        QTest::newRow("cents on large amounts")
            << "a123456789.12 a0.01 c0=123456789.11 d0 d0" << "123456789.12 123456789.13 123456789.12 0.01 0";
        QTest::newRow("every change back and forth")
            << "a0.07 c0=0.7 c0=0.07 c0=7 c0=0.007 d0" << "0.07 0.7 0.07 7 0.01 0";
    }
    void totalAfterPostings()
    {
        QFETCH(QString, steps);
        QFETCH(QString, captions);
        TempProgramFolder folder;
        Books books;
        {
            Builder b(folder.accountSetPath());
            b.addUser(2, QStringLiteral("甲"));
            books = b.addBooks(2, QStringLiteral("U2"));
        }
        const posting::PostingEngine engine(QStringLiteral("2"));
        const Node leaf = books.leaves.value(QStringLiteral("expense"));
        QList<posting::ListItemTexts> listed;
        QString caption = QStringLiteral("0"); // a day without entries
        QStringList shown;
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            posting::Outcome o;
            if (step.startsWith(QLatin1Char('a'))) {
                o = engine.AddEntry(entryFor(leaf, step.mid(1)), yes);
                listed << o.item;
            } else if (step.startsWith(QLatin1Char('c'))) {
                const int i = step.mid(1, step.indexOf(QLatin1Char('=')) - 1).toInt();
                o = engine.ChangeEntry(changeOf(listed[i], step.mid(step.indexOf(QLatin1Char('=')) + 1)), yes);
                listed[i] = o.item;
            } else {
                const int i = step.mid(1).toInt();
                posting::EntryRemoval r;
                r.listHasItems = r.itemSelected = true;
                r.item = listed.takeAt(i);
                o = engine.DeleteEntry(r, yes);
            }
            QVERIFY2(o.status == posting::Status::Ok, qPrintable(step + o.messages.value(0).text));
            caption = posting::AdjustedTotalText(caption, o.totalDelta);
            shown << caption;
        }
        QCOMPARE(shown.join(QLatin1Char(' ')), captions);
    }
};

QTEST_MAIN(PostingTotalsTest)
#include "test_posting_totals.moc"
