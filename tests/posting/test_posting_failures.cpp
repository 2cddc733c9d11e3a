// Failures: whatever goes wrong inside the transaction rolls everything back
// with the failure box; an entry removed behind the engine's back is not
// reversed but refused as an entry changed there; a missing counter gives the failure before the transaction.

#include "PostingFixture.h"
#include "UserTwoSet.h"
#include "TestSupport.h"
#include "posting/PostingEngine.h"

#include <QtTest>

using namespace fixture;
using posting::Status;

class PostingFailuresTest : public QObject, private UserTwoSet {
    Q_OBJECT

private:

    const QString kFailed = QStringLiteral("本次任务执行失败(可能是数据重复)！详细错误：\r\n");

    posting::ListItemTexts post(const QString &leaf, const QString &amount, const Bank *bank = nullptr)
    {
        return fixture::post(m_engine, m_books, leaf, amount, bank);
    }

    void checkRolledBack(const posting::Outcome &o, const QMap<qlonglong, double> &before, const QStringList &rows)
    {
        QCOMPARE(int(o.status), int(Status::Failed));
        QVERIFY(!o.messages.isEmpty());
        QVERIFY2(o.messages.last().text.startsWith(kFailed), qPrintable(o.messages.last().text));
        QCOMPARE(int(o.messages.last().icon), int(ui::Icon::Warning));
        QVERIFY(o.messages.last().title.isEmpty());
        QCOMPARE(balances(m_read, 2), before);
        QCOMPARE(entryRows(m_read, 2), rows);
        // No lock is left behind: another connection writes at once.
        QVERIFY(!m_read.inTransaction());
        m_read.execute(QStringLiteral("update Aid set maxid=maxid where tablename='user1'"));
    }

    // The entry the list showed is no longer stored for the user: refused
    // as an entry another program changed, nothing written, the window told
    // to read its tree and list again.
    void checkRefusedAsChanged(const posting::Outcome &o, const QMap<qlonglong, double> &before,
                               const QStringList &rows)
    {
        QCOMPARE(int(o.status), int(Status::Refused));
        QVERIFY(o.entryChanged);
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages.last().text, posting::EntryChangedText());
        QCOMPARE(int(o.messages.last().icon), int(ui::Icon::Warning));
        QCOMPARE(o.totalDelta, 0.0);
        QVERIFY(!o.removeItem);
        QCOMPARE(balances(m_read, 2), before);
        QCOMPARE(entryRows(m_read, 2), rows);
        QVERIFY(!m_read.inTransaction());
        m_read.execute(QStringLiteral("update Aid set maxid=maxid where tablename='user1'"));
    }

private slots:
    void init()
    {
        openSet();
        m_engine = posting::PostingEngine(QStringLiteral("2"));
    }

    void cleanup()
    {
        closeSet();
    }

    // A bank without its 取款 child: the lookup's box, then the failure box;
    // the entry row and the bank line are rolled back; the numbers stay used.
    void missingWithdrawalChildRollsBack()
    {
        const Bank &bank = m_books.banks[1];
        m_read.execute(QStringLiteral("delete from project_IDtable where sub_id=?"), {bank.withdrawal.id});
        const auto before = balances(m_read, 2);
        const QStringList rows = entryRows(m_read, 2);
        const qlonglong counter = counterValue(m_read);
        const posting::Outcome o = m_engine.AddEntry(entryFor(m_books.leaves[QStringLiteral("expense")],
                                                              QStringLiteral("50"), &bank),
                                                     yes);
        checkRolledBack(o, before, rows);
        QCOMPARE(o.messages.size(), 2);
        QCOMPARE(o.messages[0].text, QStringLiteral("数据处理错误!银行信息不存在!"));
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Information));
        QCOMPARE(o.messages[0].title, QStringLiteral("警告!"));
        QCOMPARE(counterValue(m_read), counter + 2);
    }

    // The same inside a change that adds the link: the entry keeps its old
    // amount and remark.
    void missingChildRollsBackChange()
    {
        const Bank &bank = m_books.banks[1];
        const auto item = post(QStringLiteral("expense"), QStringLiteral("50"));
        m_read.execute(QStringLiteral("delete from project_IDtable where sub_id=?"), {bank.withdrawal.id});
        const auto before = balances(m_read, 2);
        const QStringList rows = entryRows(m_read, 2);
        const posting::Outcome o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("80"), &bank), yes);
        checkRolledBack(o, before, rows);
        QCOMPARE(o.messages.size(), 2);
    }

    // A statement that fails halfway (after the entry insert and the first
    // balance line) leaves nothing behind, also on a connection the caller
    // lent the engine, which gets it back with no transaction open.
    void failingBalanceLineRollsBack_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("lent");
        for (bool lent : {false, true}) {
            const char *on = lent ? ", lent connection" : "";
            QTest::addRow("add%s", on) << "add" << lent;
            QTest::addRow("delete%s", on) << "delete" << lent;
            QTest::addRow("change%s", on) << "change" << lent;
        }
    }

    void failingBalanceLineRollsBack()
    {
        QFETCH(QString, operation);
        QFETCH(bool, lent);
        db::Connection held;
        held.open(m_folder->accountSetPath(), DatabasePassword());
        m_engine.setConnection(lent ? &held : nullptr);
        const auto item = post(QStringLiteral("borrow"), QStringLiteral("50"), &m_books.banks[0]);
        m_read.execute(QStringLiteral("create trigger refuse_cash before update on qcjz when new.id=? begin "
                                      "select raise(abort,'余额行被锁定'); end")
                           .replace(QLatin1Char('?'), QString::number(m_books.banks[0].id)));
        const auto before = balances(m_read, 2);
        const QStringList rows = entryRows(m_read, 2);
        posting::Outcome o;
        if (operation == QStringLiteral("add")) {
            o = m_engine.AddEntry(entryFor(m_books.leaves[QStringLiteral("borrow")], QStringLiteral("9"),
                                           &m_books.banks[0], true),
                                  yes);
        } else if (operation == QStringLiteral("delete")) {
            o = m_engine.DeleteEntry({true, true, item}, yes);
        } else {
            o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("60"), &m_books.banks[0], true), yes);
        }
        checkRolledBack(o, before, rows);
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, kFailed + QStringLiteral("余额行被锁定"));
        m_engine.setConnection(nullptr);
        QVERIFY(held.isOpen());
        QVERIFY(!held.inTransaction());
        QCOMPARE(balances(held, 2), before);
    }

    // Deleted behind the engine's back: neither a delete nor a change reverses
    // anything a second time.
    void entryGoneIsNotReversed_data()
    {
        QTest::addColumn<bool>("change");
        QTest::newRow("delete") << false;
        QTest::newRow("change") << true;
    }

    void entryGoneIsNotReversed()
    {
        QFETCH(bool, change);
        const auto item = post(QStringLiteral("lend"), QStringLiteral("25"), &m_books.banks[0]);
        const posting::Outcome first = m_engine.DeleteEntry({true, true, item}, yes);
        QCOMPARE(int(first.status), int(Status::Ok));
        const auto before = balances(m_read, 2);
        const QStringList rows = entryRows(m_read, 2);
        posting::Outcome o;
        if (change) {
            o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("30")), yes);
        } else {
            o = m_engine.DeleteEntry({true, true, item}, yes);
        }
        checkRefusedAsChanged(o, before, rows);
    }

    // A counter-entry's number is never taken as an entry's.
    void counterEntryNumberIsNoEntry()
    {
        auto item = post(QStringLiteral("income"), QStringLiteral("25"), &m_books.banks[0]);
        const auto before = balances(m_read, 2);
        const QStringList rows = entryRows(m_read, 2);
        item.key = QStringLiteral("k%1").arg(item.key.mid(1).toLongLong() + 1);
        checkRefusedAsChanged(m_engine.DeleteEntry({true, true, item}, yes), before, rows);
    }

    // Another user's entry cannot be deleted or changed through its number.
    void otherUsersEntryIsUntouched()
    {
        const auto item = post(QStringLiteral("income"), QStringLiteral("25"));
        const auto before = balances(m_read, 2);
        const QStringList rows = entryRows(m_read, 2);
        posting::PostingEngine stranger(QStringLiteral("9"));
        const posting::Outcome o = stranger.DeleteEntry({true, true, item}, yes);
        checkRefusedAsChanged(o, before, rows);
    }

    // No counter row for entry numbers: the failure comes before the
    // transaction and nothing is written.
    void noNumberNoWrite()
    {
        m_read.execute(QStringLiteral("delete from Aid where tablename='inandout'"));
        const auto before = balances(m_read, 2);
        const posting::Outcome o =
            m_engine.AddEntry(entryFor(m_books.leaves[QStringLiteral("income")], QStringLiteral("25")), yes);
        QCOMPARE(int(o.status), int(Status::Failed));
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, QStringLiteral("无法取得新的记录编号！"));
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Warning));
        QCOMPARE(balances(m_read, 2), before);
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
    }

    // A counter-entry that vanished is no error for a change of the same bank.
    void vanishedCounterEntryIsNoError()
    {
        const auto item = post(QStringLiteral("income"), QStringLiteral("25"), &m_books.banks[0]);
        m_read.execute(QStringLiteral("delete from inandout where glJLID is not null"));
        const double bank = balances(m_read, 2).value(m_books.banks[0].id);
        const posting::Outcome o =
            m_engine.ChangeEntry(changeOf(item, QStringLiteral("30"), &m_books.banks[0], true), yes);
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(balances(m_read, 2).value(m_books.banks[0].id), bank + 5.0);
    }
};

QTEST_MAIN(PostingFailuresTest)
#include "test_posting_failures.moc"
