// The engine posts no amount beyond the amount field's limits (12
// characters, 3 decimals, 9 before the point), however the text reached it:
// an older entry's amount put into the field on selection, or any caller.
// Saving and changing refuse it with one box, write nothing and draw no
// number; an amount within the limits posts.

#include "PostingFixture.h"
#include "UserTwoSet.h"
#include "TestSupport.h"
#include "posting/PostingEngine.h"

#include <QtTest>

using namespace fixture;
using posting::Status;

namespace {
// The one box text that every refusal in this file must carry. It is compared whole, including the
// \r\n breaks, so any change to the wording has to be made here as well.
const QString kBeyondLimits = QStringLiteral("金额超出范围，没有保存！\r\n\r\n金额只能填写数字（可带负号和一个小数点），"
                                             "小数点前最多9位，小数点后最多3位，共不超过12位。");
} // namespace

// The class takes m_read, m_engine, m_books and openSet/closeSet from the private UserTwoSet base.
// Each data row runs the same amount text through AddEntry and then through ChangeEntry.
class PostingAmountLimitsTest : public QObject, private UserTwoSet {
    Q_OBJECT

private:

    // A fitting amount only has to post, with status Ok. A refused one must show exactly one
    // Information box titled 提示! with kBeyondLimits. User 2's balances, entry rows and counter
    // must also equal the snapshots: nothing was written and no number was drawn.
    void checkOutcome(const posting::Outcome &o, bool fits, const QMap<qlonglong, double> &before,
                      const QStringList &rows, qlonglong counter)
    {
        if (fits) {
            // messages.value(0) gives an empty message when the list is empty, so the failure text
            // stays valid when an Ok is missing and no box was shown.
            QVERIFY2(o.status == Status::Ok, qPrintable(o.messages.value(0).text));
            return;
        }
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, kBeyondLimits);
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Information));
        QCOMPARE(o.messages[0].title, QStringLiteral("提示!"));
        QCOMPARE(balances(m_read, 2), before);
        QCOMPARE(entryRows(m_read, 2), rows);
        QCOMPARE(counterValue(m_read), counter);
    }

private slots:
    void init()
    {
        openSet();
    }

    void cleanup()
    {
        closeSet();
    }

    // The rows mark where the limits fall. "-123456789" has nine digits yet is refused, so the
    // minus sign takes one of the nine places before the point. "0000000001" is refused, so
    // leading zeros are counted. "  12345678.5  " fits once the blanks around it are trimmed.
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("nine digits") << "123456789" << true;
        QTest::newRow("ten digits") << "1234567890" << false;
        QTest::newRow("minus and eight digits") << "-12345678" << true;
        QTest::newRow("minus and nine digits") << "-123456789" << false;
        QTest::newRow("twelve characters") << "123456789.12" << true;
        QTest::newRow("thirteen characters") << "123456789.123" << false;
        QTest::newRow("three decimals") << "1.234" << true;
        QTest::newRow("four decimals") << "1.2345" << false;
        QTest::newRow("blanks around") << "  12345678.5  " << true;
        QTest::newRow("leading zeros beyond nine") << "0000000001" << false;
        // Both old 1e20 forms are refused: the list's two-decimal rendering and the plain general
        // text.
        QTest::newRow("an old 1e20 as the list shows it") << "100000000000000000000.00" << false;
        QTest::newRow("an old 1e20 as general text") << "100000000000000000000" << false;
    }

    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        const Node leaf = m_books.leaves.value(QStringLiteral("lend"));

        auto before = balances(m_read, 2);
        auto rows = entryRows(m_read, 2);
        auto counter = counterValue(m_read);
        // The answer is always yes and counts each question. A refused amount therefore cannot
        // come from a declined question, and the count shows where the refusal happened.
        int asked = 0;
        const auto answer = [&](const posting::Question &) {
            ++asked;
            return true;
        };
        // The add is linked to bank A.
        checkOutcome(m_engine.AddEntry(entryFor(leaf, text, &m_books.banks[0]), answer), fits, before, rows, counter);

        // A valid entry of 50 gives ChangeEntry an item to change. The snapshots are taken again
        // after it, because this post itself moves balances, rows and the counter.
        const posting::ListItemTexts item = post(m_engine, m_books, QStringLiteral("lend"), QStringLiteral("50"),
                                                 &m_books.banks[0]);
        before = balances(m_read, 2);
        rows = entryRows(m_read, 2);
        counter = counterValue(m_read);
        asked = 0;
        // Into another bank: three questions stand before a change.
        checkOutcome(m_engine.ChangeEntry(changeOf(item, text, &m_books.banks[1]), answer), fits, before, rows,
                     counter);
        // A refusal must come before every question. When the amount fits, the number of questions
        // is not checked.
        if (!fits)
            QCOMPARE(asked, 0); // refused before any question
    }
};

QTEST_MAIN(PostingAmountLimitsTest)
#include "test_posting_amount_limits.moc"
