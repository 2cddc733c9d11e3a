// Saving an entry: every row of the posting table, linked and not linked,
// the input checks, the transfer confirmation and the amount texts.

#include "PostingFixture.h"
#include "TestSupport.h"
#include "posting/PostingEngine.h"
#include "startup/LoginState.h"

#include <QtTest>

using namespace fixture;
using posting::Status;

class PostingAddTest : public QObject {
    Q_OBJECT

private:
    // Built anew in init and dropped in cleanup, so every test function and every data row starts
    // from the same two users and their books.
    std::unique_ptr<TempProgramFolder> m_folder;
    Books m_books;
    // User 3's books exist so that tests can check, by comparing entryRows and balances for user
    // 3, that user 2's postings and deletions never reach another user's rows.
    Books m_other;
    // A separate connection used only to read balances and rows back after the engine has written
    // them.
    db::Connection m_read;

    // Posts as user 2 through a fresh engine. The answer flag picks the fixture's yes or no
    // callback, so any confirmation the engine asks for gets that answer; transferConfirmation
    // passes its own callback instead.
    posting::Outcome add(const posting::NewEntry &e, bool answer = true)
    {
        return posting::PostingEngine(QStringLiteral("2")).AddEntry(e, answer ? yes : no);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        {
            Builder b(m_folder->accountSetPath());
            b.addUser(2, QStringLiteral("甲"));
            b.addUser(3, QStringLiteral("乙"));
            m_books = b.addBooks(2, QStringLiteral("U2"));
            m_other = b.addBooks(3, QStringLiteral("U3"));
        }
        m_folder->loginAs(QStringLiteral("2"), QStringLiteral("甲"));
        m_read.open(m_folder->accountSetPath(), DatabasePassword());
    }

    void cleanup()
    {
        // The reading connection is closed before the folder holding the account set is destroyed.
        m_read.close();
        m_folder.reset();
    }

    // Each of the twelve leaves gives two rows: an unlinked one with an empty counter word and
    // remark, and a linked one with both. The seven moves line up with the ids in postsEveryRule.
    // For example, "lend" unlinked {-1,0,0,1,0,0,0} lowers cash and raises 应收帐款 by the amount;
    // linked, the same move comes out of the second bank instead of cash.
    void postsEveryRule_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<bool>("linked");
        // Expected moves per unit amount: cash, first bank (the own bank of
        // 银行存款 entries), second bank (the linked one), 应收帐款, 应付帐款,
        // 投资, 投资收益.
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<QString>("counterWord");
        QTest::addColumn<QString>("systemRemark");

        // The counter word gives the linked bank's direction: 存款 means money goes into it, 取款
        // means it comes out.
        struct Row {
            const char *leaf;
            QList<int> unlinked;
            QList<int> linked;
            const char *word;
            QString remark;
        };
        const QList<Row> rows = {
            {"income", {1, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0}, "存款", QStringLiteral("来自收入科目【工资】")},
            {"expense", {-1, 0, 0, 0, 0, 0, 0}, {0, 0, -1, 0, 0, 0, 0}, "取款", QStringLiteral("出自支出科目【餐饮】")},
            {"lend", {-1, 0, 0, 1, 0, 0, 0}, {0, 0, -1, 1, 0, 0, 0}, "取款", QStringLiteral("您用银行的款借给别人")},
            {"back", {1, 0, 0, -1, 0, 0, 0}, {0, 0, 1, -1, 0, 0, 0}, "存款",
             QStringLiteral("您将他人归还来的款存入银行")},
            {"borrow", {1, 0, 0, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 0, 0}, "存款",
             QStringLiteral("您向他人借款，然后您将借来的款存入银行")},
            {"repay", {-1, 0, 0, 0, -1, 0, 0}, {0, 0, -1, 0, -1, 0, 0}, "取款",
             QStringLiteral("您从银行取款，然后将取来的款归还给他人")},
            {"increase", {-1, 0, 0, 0, 0, 1, 0}, {0, 0, -1, 0, 0, 1, 0}, "取款",
             QStringLiteral("您从银行取款，然后将取来的款进行投资")},
            {"decrease", {1, 0, 0, 0, 0, -1, 0}, {0, 0, 1, 0, 0, -1, 0}, "存款",
             QStringLiteral("减少投资，然后您将撤回的投资款存入银行")},
            {"profit", {1, 0, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 0, 0, 1}, "存款", QStringLiteral("将投资收益盈利存入银行")},
            {"loss", {-1, 0, 0, 0, 0, 0, -1}, {0, 0, -1, 0, 0, 0, -1}, "取款", QStringLiteral("投资亏损,银行存款减少")},
            {"deposit", {-1, 1, 0, 0, 0, 0, 0}, {0, 1, -1, 0, 0, 0, 0}, "取款",
             QStringLiteral("转帐：将该资金转帐到【U2工商银行】")},
            {"withdrawal", {1, -1, 0, 0, 0, 0, 0}, {0, -1, 1, 0, 0, 0, 0}, "存款",
             QStringLiteral("从银行【U2工商银行】转帐而来")},
        };
        // 12 leaves times 2 gives 24 data rows.
        for (const Row &r : rows) {
            QTest::addRow("%s unlinked", r.leaf) << QString::fromLatin1(r.leaf) << false << r.unlinked << QString()
                                                << QString();
            QTest::addRow("%s linked", r.leaf) << QString::fromLatin1(r.leaf) << true << r.linked
                                              << QString::fromUtf8(r.word) << r.remark;
        }
    }

    // Each rule moves exactly its rows, writes the entry and counter-entry
    // columns, and deleting the entry returns every balance.
    void postsEveryRule()
    {
        QFETCH(QString, leaf);
        QFETCH(bool, linked);
        QFETCH(QList<int>, moves);
        QFETCH(QString, counterWord);
        QFETCH(QString, systemRemark);

        const Node node = m_books.leaves.value(leaf);
        const Bank &own = m_books.banks[0];
        const Bank &other = m_books.banks[1];
        // Unlinked rows have an empty word, so they always pass moneyIn as false, and no bank with
        // it.
        const bool moneyIn = counterWord == QStringLiteral("存款");
        // 50.25 is exact in binary, so moves[i] * a is exactly 0 or ±50.25 and the exact QCOMPARE
        // on balance differences holds.
        const double a = 50.25;
        const auto before = balances(m_read, 2);
        // User 3's rows and balances are taken now and compared after the delete at the end.
        const QStringList otherRows = entryRows(m_read, 3);
        const auto otherBalances = balances(m_read, 3);

        // Linked rows name the second bank, so the counter-entry lands there and the own bank
        // stays as it was.
        const posting::Outcome o = add(entryFor(node, QStringLiteral("50.25"), linked ? &other : nullptr, moneyIn));
        QCOMPARE(int(o.status), int(Status::Ok));
        QVERIFY2(o.messages.isEmpty(), qPrintable(o.messages.value(0).text));

        // Balances.
        const QList<qlonglong> ids = {0, own.id, other.id, 6, 5, 1, 3};
        auto after = balances(m_read, 2);
        // The i-th id is paired with the i-th move. For "deposit linked" {0,1,-1,0,0,0,0}, the
        // first bank rises by 50.25 and the second falls by 50.25.
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(after.value(ids[i]) - before.value(ids[i]), moves[i] * a);
        // Every balance not named in ids must be exactly as it was.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!ids.contains(it.key()))
                QCOMPARE(after.value(it.key()), it.value());

        // The entry row.
        const qlonglong n = o.entryNumber;
        // Columns are read by position: 8 is glyh, 9 is glyh_dir, and 10 to 13 are systembz,
        // ifvisible, ifcomputer and glJLID, which stay null on the entry itself.
        db::Recordset e = m_read.query(QStringLiteral("select num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,"
                                                      "glyh_dir,systembz,ifvisible,ifcomputer,glJLID from inandout "
                                                      "where num=?"),
                                       {n});
        QCOMPARE(e.RecordCount(), 1);
        QCOMPARE(e.value(0, 1).toString(), QStringLiteral("2024-03-15"));
        QCOMPARE(e.value(0, 2).toString(), node.kind);
        QCOMPARE(e.value(0, 3).toLongLong(), node.parentId);
        QCOMPARE(e.value(0, 4).toLongLong(), node.id);
        QCOMPARE(e.value(0, 5).toDouble(), a);
        QCOMPARE(e.value(0, 6).toString(), QStringLiteral("备注"));
        QCOMPARE(e.value(0, 7).toLongLong(), 2);
        // An unlinked entry stores glyh as an empty string, not null; the next line checks the
        // non-null part.
        QCOMPARE(e.value(0, 8).toString(), linked ? other.name : QString());
        QVERIFY(!e.value(0, 8).isNull());
        // glyh_dir is "+" when money goes into the linked bank and "-" when it comes out; unlinked
        // it is empty.
        QCOMPARE(e.value(0, 9).toString(), linked ? (moneyIn ? QStringLiteral("+") : QStringLiteral("-")) : QString());
        for (int c = 10; c <= 13; ++c)
            QVERIFY(e.value(0, c).isNull());

        // The counter-entry.
        db::Recordset ce = m_read.query(QStringLiteral("select num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,"
                                                       "glyh_dir,systembz,ifvisible,ifcomputer from inandout "
                                                       "where glJLID=?"),
                                        {n});
        // Unlinked, the entry has no counter-entry, and the counter read by counterValue ends at
        // the entry's own number.
        if (!linked) {
            QCOMPARE(ce.RecordCount(), 0);
            QCOMPARE(counterValue(m_read), n);
        } else {
            // Linked, exactly one counter-entry takes the next number, n + 1, and points back
            // through glJLID. It is booked under 银行存款 at the second bank, on that bank's deposit
            // or withdrawal leaf by direction, with the system remark, ifvisible 0, and null link
            // columns.
            QCOMPARE(ce.RecordCount(), 1);
            QCOMPARE(ce.value(0, 0).toLongLong(), n + 1);
            QCOMPARE(ce.value(0, 1).toString(), QStringLiteral("2024-03-15"));
            QCOMPARE(ce.value(0, 2).toString(), QStringLiteral("银行存款"));
            QCOMPARE(ce.value(0, 3).toLongLong(), other.id);
            QCOMPARE(ce.value(0, 4).toLongLong(), moneyIn ? other.deposit.id : other.withdrawal.id);
            QCOMPARE(ce.value(0, 5).toDouble(), a);
            QCOMPARE(ce.value(0, 6).toString(), QStringLiteral("备注"));
            QCOMPARE(ce.value(0, 7).toLongLong(), 2);
            QVERIFY(ce.value(0, 8).isNull());
            QVERIFY(ce.value(0, 9).isNull());
            QCOMPARE(ce.value(0, 10).toString(), systemRemark);
            QCOMPARE(ce.value(0, 11).toInt(), 0);
            QVERIFY(ce.value(0, 12).isNull());
        }

        // What the list gets.
        QCOMPARE(o.item.key, QStringLiteral("k%1").arg(n));
        // The list item carries the node's texts and id, and the amount as the typed text.
        QCOMPARE(o.item.kind, node.kind);
        QCOMPARE(o.item.parent, node.parentText);
        QCOMPARE(o.item.leaf, node.text);
        QCOMPARE(o.item.amount, QStringLiteral("50.25"));
        QCOMPARE(o.item.bank, linked ? other.name : QString());
        QCOMPARE(o.item.leafId, QString::number(node.id));
        // The list total moves by the amount, and the window is told to clear its amount and
        // remark.
        QCOMPARE(o.totalDelta, 50.25);
        QVERIFY(o.clearAmountAndRemark);

        // Deleting it reverses every row and removes the counter-entry.
        posting::EntryRemoval r{true, true, o.item};
        // Deleting through the item just returned must put user 2's balances back exactly and
        // leave no user 2 rows at all, counter-entry included.
        const posting::Outcome d = posting::PostingEngine(QStringLiteral("2")).DeleteEntry(r, yes);
        QCOMPARE(int(d.status), int(Status::Ok));
        QCOMPARE(d.totalDelta, -50.25);
        QVERIFY(d.removeItem);
        QCOMPARE(d.messages.size(), 1);
        QCOMPARE(d.messages[0].text, QStringLiteral("已成功删除！"));
        QCOMPARE(balances(m_read, 2), before);
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout where userid=2")).toInt(), 0);

        // User 3's rows and balances are the same as before the add.
        QCOMPARE(entryRows(m_read, 3), otherRows);
        QCOMPARE(balances(m_read, 3), otherBalances);
    }

    // A transfer is confirmed naming the banks in the direction money moves;
    // No writes nothing and draws no number.
    void transferConfirmation_data()
    {
        // The expected text names the source bank first and the target second, with a blank line
        // before the question. Putting money into the own bank reads 建设 to 工商; taking it out reads
        // the reverse.
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("text");
        QTest::newRow("into own bank") << "deposit"
                                       << QStringLiteral("从银行【U2建设银行】到【U2工商银行】将发生转帐任务！\r\n\r\n是否转帐？");
        QTest::newRow("out of own bank") << "withdrawal"
                                         << QStringLiteral("从银行【U2工商银行】到【U2建设银行】将发生转帐任务！\r\n\r\n是否转帐？");
    }

    void transferConfirmation()
    {
        QFETCH(QString, leaf);
        QFETCH(QString, text);
        const auto before = balances(m_read, 2);
        const qlonglong counter = counterValue(m_read);
        QList<posting::Question> asked;
        // Records every question asked and answers no.
        const auto answerNo = [&](const posting::Question &q) {
            asked << q;
            return false;
        };
        // withdrawal passes moneyIn as true and deposit as false, matching their counter words 存款
        // and 取款 in postsEveryRule.
        const posting::Outcome o = posting::PostingEngine(QStringLiteral("2"))
                                       .AddEntry(entryFor(m_books.leaves[leaf], QStringLiteral("10"),
                                                          &m_books.banks[1], leaf == QStringLiteral("withdrawal")),
                                                 answerNo);
        // A No is a refusal without a message box. It asks exactly one question, with the Question
        // icon and no title, and changes no balance, no counter value and no rows.
        QCOMPARE(int(o.status), int(Status::Refused));
        QVERIFY(o.messages.isEmpty());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, text);
        QCOMPARE(int(asked[0].icon), int(ui::Icon::Question));
        QVERIFY(asked[0].title.isEmpty());
        QCOMPARE(balances(m_read, 2), before);
        QCOMPARE(counterValue(m_read), counter);
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
    }

    // Moving money from the own bank back into itself writes both the entry and the counter-entry,
    // two rows in all, yet every balance nets to where it began.
    void transferToOwnBankCancelsOut()
    {
        const Bank &own = m_books.banks[0];
        const auto before = balances(m_read, 2);
        const posting::Outcome o = add(entryFor(own.deposit, QStringLiteral("70"), &own, false));
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(balances(m_read, 2), before);
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 2);
    }

    // "what" chooses which field of an otherwise valid entry inputChecks spoils. The icon is kept
    // as an int so it compares the same way as the Outcome's icon cast to int. The three format
    // rows share one text: letters alone, letters after digits, and two points.
    void inputChecks_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        const int info = int(ui::Icon::Information), warn = int(ui::Icon::Warning);
        const QString formatText = QStringLiteral("金额只能填写数字（可带负号和一个小数点），请重新填写!");
        QTest::newRow("blank amount") << "blank" << QStringLiteral("请填写金额!") << info << QStringLiteral("提示!");
        QTest::newRow("pasted letters") << "abc" << formatText << info << QStringLiteral("提示!");
        QTest::newRow("digits then letters") << "12abc" << formatText << info << QStringLiteral("提示!");
        QTest::newRow("two points") << "1.2.3" << formatText << info << QStringLiteral("提示!");
        QTest::newRow("no category") << "nocategory" << QStringLiteral("请您选择收支科目！") << info << QString();
        QTest::newRow("not lowest") << "children" << QStringLiteral("请选择最底层科目！") << warn << QString();
        QTest::newRow("linked without bank") << "nobank"
                                             << QStringLiteral("您已经选择银行关联方式，请您选择关联银行！") << info
                                             << QStringLiteral("温馨提示");
        QTest::newRow("top category") << "top"
                                      << QStringLiteral("您好，请您为 科目【投资】建立子科目，否则不可记帐！") << warn
                                      << QString();
        QTest::newRow("bank top") << "banktop"
                                  << QStringLiteral("您好！请您建立银行帐户，否则不可进行银行存取款业务的处理！")
                                  << info << QString();
        QTest::newRow("no rule") << "norule"
                                 << QStringLiteral("您好，科目【U2张三】不是【应收帐款】下可以记帐的科目，不可记帐！")
                                 << warn << QString();
    }

    // Each check stops the save with its own box; nothing is written and no
    // number is drawn.
    void inputChecks()
    {
        QFETCH(QString, what);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, title);
        // A valid unlinked income entry of 10, from which only the field named by "what" is
        // changed.
        posting::NewEntry e = entryFor(m_books.leaves[QStringLiteral("income")], QStringLiteral("10"));
        if (what == QStringLiteral("blank"))
            e.amountText = QStringLiteral("   ");
        else if (what == QStringLiteral("abc") || what == QStringLiteral("12abc") || what == QStringLiteral("1.2.3"))
            e.amountText = what;
        else if (what == QStringLiteral("nocategory"))
            e.categorySelected = false;
        else if (what == QStringLiteral("children"))
            e.leafHasChildren = true;
        else if (what == QStringLiteral("nobank")) {
            // Linked, with a valid bank id but a name of only spaces: the check refuses this as no
            // bank chosen.
            e.linked = true;
            e.bankName = QStringLiteral("  ");
            e.bankId = m_books.banks[0].id;
        } else if (what == QStringLiteral("top") || what == QStringLiteral("banktop")) {
            // Pretends the chosen leaf is a top category with no parent: 投资 (id 1, tag tz) gives
            // the warning about creating a subcategory, while 银行存款 (id 4, tag yhck) asks for a
            // bank account.
            e.leafIsTopLevel = true;
            e.kind = e.leafText = what == QStringLiteral("top") ? QStringLiteral("投资") : QStringLiteral("银行存款");
            e.leafTag = what == QStringLiteral("top") ? QStringLiteral("tz") : QStringLiteral("yhck");
            e.leafId = what == QStringLiteral("top") ? 1 : 4;
            e.parentId = 0;
            e.parentText.clear();
        } else if (what == QStringLiteral("norule")) {
            // A person node taken as the leaf: its Tag is empty.
            const Node lend = m_books.leaves[QStringLiteral("lend")];
            // Uses the parent of the lend leaf, a person under 应收帐款 (id 6) with an empty tag, as
            // the leaf. No posting rule matches it, and the message names that person.
            e.kind = lend.kind;
            e.leafText = lend.parentText;
            e.leafTag.clear();
            e.leafId = lend.parentId;
            e.parentId = 6;
            e.parentText = QStringLiteral("应收帐款");
        }
        // Each refusal carries exactly one message with its own text, icon and title, and draws no
        // number and writes no row.
        const auto before = balances(m_read, 2);
        const qlonglong counter = counterValue(m_read);
        const posting::Outcome o = add(e);
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, text);
        QCOMPARE(int(o.messages[0].icon), icon);
        QCOMPARE(o.messages[0].title, title);
        QCOMPARE(balances(m_read, 2), before);
        QCOMPARE(counterValue(m_read), counter);
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
    }

    // A user category named like a top-level category is an ordinary leaf.
    void leafNamedLikeTopCategoryPosts()
    {
        // Adds a leaf named 投资 under the 收入 top category, in its own builder scope.
        Node leaf;
        {
            Builder b(m_folder->accountSetPath());
            leaf = b.addCategory(2, b.top(QStringLiteral("收入")), QStringLiteral("投资"));
        }
        const auto before = balances(m_read, 2);
        const posting::Outcome o = add(entryFor(leaf, QStringLiteral("8")));
        QCOMPARE(int(o.status), int(Status::Ok));
        // Posting 8 raises cash (key 0) and leaves the top 投资 balance (key 1) alone, so the rule
        // follows the leaf's place in the tree and not its text.
        QCOMPARE(balances(m_read, 2).value(0), before.value(0) + 8.0);
        QCOMPARE(balances(m_read, 2).value(1), before.value(1));
    }

    // "stored" is what the je column keeps, the value as typed; "total" is the move in cents. For
    // example, "12.348" is stored as 12.348, but cash and the list total move by 12.35.
    void amountTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("total");
        QTest::newRow("negative") << "-5" << -5.0 << -5.0;
        QTest::newRow("three decimals") << "12.348" << 12.348 << 12.35;
        QTest::newRow("leading point") << ".5" << 0.5 << 0.5;
        QTest::newRow("trailing point") << "12." << 12.0 << 12.0;
        QTest::newRow("negative leading point") << "-.5" << -0.5 << -0.5;
        QTest::newRow("negative trailing point") << "-3." << -3.0 << -3.0;
        QTest::newRow("blanks around") << " 123456.78 " << 123456.78 << 123456.78;
    }

    // The entry keeps the amount as typed; the balance and the list total
    // move by it in cents, as the list shows it.
    void amountTexts()
    {
        QFETCH(QString, text);
        QFETCH(double, stored);
        QFETCH(double, total);
        // Cash is key 0, and an unlinked income entry moves it by +1 per unit.
        const double cash = balances(m_read, 2).value(0);
        const posting::Outcome o = add(entryFor(m_books.leaves[QStringLiteral("income")], text));
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(balances(m_read, 2).value(0), cash + total);
        QCOMPARE(m_read.scalar(QStringLiteral("select je from inandout where num=?"), {o.entryNumber}).toDouble(),
                 stored);
        QCOMPARE(o.totalDelta, total);
        // The list item keeps the amount text exactly as typed, surrounding blanks included.
        QCOMPARE(o.item.amount, text);
    }

    // The window's way to show an outcome and ask: through the message box.
    void messageBoxHelpers()
    {
        // Answers are queued before asking. The four recorded boxes are the two questions followed
        // by the two messages, in that order.
        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::No);
        // A queued No makes the ask return false, and a Yes makes it return true.
        QVERIFY(!posting::AskWithMessageBox({QStringLiteral("问?"), ui::Icon::Question, QStringLiteral("温馨提示")}));
        ui::testing::queueAnswer(ui::Answer::Yes);
        QVERIFY(posting::AskWithMessageBox({QStringLiteral("再问?"), ui::Icon::Question, QString()}));
        posting::ShowMessages({{QStringLiteral("一"), ui::Icon::Information, QStringLiteral("警告!")},
                               {QStringLiteral("二"), ui::Icon::Warning, QString()}});
        const auto shown = shownMessages();
        QCOMPARE(shown.size(), 4);
        // Questions are shown with Yes and No buttons; messages get Ok alone and keep their own
        // icon and title.
        QCOMPARE(int(shown[0].buttons), int(ui::Buttons::YesNo));
        QCOMPARE(shown[0].title, QStringLiteral("温馨提示"));
        QCOMPARE(shown[2].text, QStringLiteral("一"));
        QCOMPARE(int(shown[2].icon), int(ui::Icon::Information));
        QCOMPARE(shown[2].title, QStringLiteral("警告!"));
        QCOMPARE(int(shown[3].buttons), int(ui::Buttons::Ok));
        QCOMPARE(int(shown[3].icon), int(ui::Icon::Warning));
    }

    // AdjustedTotalText reads the number at the start of the caption, with empty read as 0, adds
    // the delta and prints the result to cents without trailing zeros. For example, "0.1" plus 0.2
    // gives "0.3", "100.10" minus 100.1 gives "0", and "35.5元" plus 1 gives "36.5". With "1e20"
    // the +1 is lost at that size, and the result is written in full digits.
    void totalCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("delta");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty caption") << "" << 12.5 << "12.5";
        QTest::newRow("no float noise") << "0.1" << 0.2 << "0.3";
        QTest::newRow("formatted caption") << "100.10" << -100.1 << "0";
        QTest::newRow("caption with text after") << "35.5元" << 1.0 << "36.5";
        QTest::newRow("noise caption left by an older build") << "2.77555756156289e-17" << 5.0 << "5";
        QTest::newRow("noisy delta lands on 0") << "0.1" << (0.2 - 0.3) << "0";
        QTest::newRow("negative result") << "0.1" << -0.35 << "-0.25";
        QTest::newRow("to a whole amount") << "99.99" << 0.01 << "100";
        QTest::newRow("exponent caption") << "1e3" << 0.5 << "1000.5";
        QTest::newRow("large total") << "987654321.98" << 0.03 << "987654322.01";
        QTest::newRow("beyond whole cents") << "1e20" << 1.0 << "100000000000000000000";
    }

    void totalCaption()
    {
        QFETCH(QString, caption);
        QFETCH(double, delta);
        QFETCH(QString, result);
        // One call per data row, compared as text.
        QCOMPARE(posting::AdjustedTotalText(caption, delta), result);
    }
};

// QTEST_MAIN creates the application and runs every private slot, calling init and cleanup around
// each function and each data row.
QTEST_MAIN(PostingAddTest)
#include "test_posting_add.moc"
