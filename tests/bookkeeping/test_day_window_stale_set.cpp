#include "../posting/DamageFixture.h"
#include "DayWindowFixture.h"
#include "LockWaits.h"

#include "startup/AccountSetFiles.h"
#include "startup/LoginState.h"
#include "startup/UserCommand.h"

#include <QClipboard>
#include <QToolBar>
#include <QtTest>

using namespace fixture;

// The bookkeeping window while another program changes the set under it: a
// category deleted there is refused with the window's tree rebuilt, a set
// restored there is read again before anything is posted, a damaged set is
// said in Chinese. And its entry fields take pasted text as typed text.
class DayWindowStaleSetTest : public QObject {
    Q_OBJECT

    static QStringList everyRow(db::Connection &c)
    {
        QStringList rows = entryRows(c, 2);
        for (const auto &row : c.query(QStringLiteral("select id,jcje from qcjz order by id,userid")).rows())
            rows << row.value(0).toString() + QLatin1Char('=') + row.value(1).toString();
        rows << QString::number(counterValue(c));
        return rows;
    }

private slots:
    void init() { ui::testing::clearShown(); }

    // Another program deleted the category the window still shows: the
    // posting is refused with a warning, nothing is written, and the tree no
    // longer shows the category.
    void aPostingIntoADeletedCategoryIsRefusedAndTheTreeRebuilt()
    {
        DayWindow d;
        d.open();
        const Node income = d.books->a.leaves.value(QStringLiteral("income"));
        d.clickNode(income.id);
        QCOMPARE(d.pathTexts().last(), income.text);
        {
            db::Connection other;
            other.open(d.folder->accountSetPath(), DatabasePassword());
            other.execute(QStringLiteral("delete from project_IDtable where sub_id=? and userid=2"), {income.id});
        }
        const QStringList before = everyRow(d.conn);
        d.typeAmount(QStringLiteral("77"));
        ui::testing::clearShown();
        d.pressButton("kadd");
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("科目【工资】已经不存在（可能已被其他用户删除或帐套已恢复），"
                                                          "请刷新科目树后重新记帐！")});
        QCOMPARE(int(shownMessages().first().icon), int(ui::Icon::Warning));
        QCOMPARE(everyRow(d.conn), before);
        QCOMPARE(d.rowCount(), 0);
        QVERIFY(!d.node(income.id));
        QVERIFY(d.node(income.parentId));
    }

    // Another program restored an older backup: before the next posting the
    // window reads the tree and the list again and says so; nothing is
    // written. The next posting, on a category of the restored set, lands.
    void aRestoredSetIsReadAgainBeforeThePosting()
    {
        DayWindow d;
        const QString backup = d.folder->path(QStringLiteral("older.dll"));
        CopyAccountSetFile(d.folder->accountSetPath(), backup, DatabasePassword());
        Node bonus;
        {
            Builder b(d.folder->accountSetPath());
            bonus = b.addCategory(2, b.top(QStringLiteral("收入")), QStringLiteral("奖金"));
        }
        d.add(d.entry(1, QDate::currentDate(), QStringLiteral("income"), 100));
        d.open();
        QCOMPARE(d.rowCount(), 1);
        QVERIFY(d.node(bonus.id));
        d.pressButton("kclear"); // 开始增加
        d.clickNode(bonus.id);
        CopyAccountSetFile(backup, d.folder->accountSetPath(), DatabasePassword());
        d.conn.close();
        d.conn.open(d.folder->accountSetPath(), DatabasePassword());
        const QStringList before = everyRow(d.conn);

        d.typeAmount(QStringLiteral("55"));
        ui::testing::clearShown();
        d.pressButton("kadd");
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("帐套文件已被替换（可能已被其他用户恢复），"
                                                          "科目树和记录列表已重新读取，请核对后重新操作！")});
        QCOMPARE(everyRow(d.conn), before);
        QVERIFY(!d.node(bonus.id));
        QCOMPARE(d.rowCount(), 0);

        const Node expense = d.books->a.leaves.value(QStringLiteral("expense"));
        d.clickNode(expense.id);
        d.typeAmount(QStringLiteral("8"));
        ui::testing::clearShown();
        d.pressButton("kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.rowCount(), 1);
        QCOMPARE(d.conn.scalar(QStringLiteral("select subid from inandout where userid=2")).toLongLong(), expense.id);
    }

    // An older copy is written over the set in place (the same inode, so no
    // replacement is seen) while the window lists an entry, and another
    // program's posting draws that entry's number. 删除记录 and 保存修改 on
    // the listed row are refused (the entry is not stored as listed), the other's
    // entry is left as it is, and the window lists the set as it now is; the
    // other's entry, once listed, is deleted as a user asks.
    void aRowListedBeforeAnOlderCopyWasWrittenOverTheSetIsLeftAlone_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("删除记录") << "kdelete";
        QTest::newRow("保存修改") << "kedit";
    }
    void aRowListedBeforeAnOlderCopyWasWrittenOverTheSetIsLeftAlone()
    {
        QFETCH(QString, button);
        DayWindow d;
        const QString live = d.folder->accountSetPath();
        const QString backup = d.folder->path(QStringLiteral("older.dll"));
        CopyAccountSetFile(live, backup, DatabasePassword());
        d.open();
        const Node expense = d.books->a.leaves.value(QStringLiteral("expense"));
        d.clickNode(expense.id);
        d.typeAmount(QStringLiteral("12.5"));
        d.pressButton("kadd");
        QCOMPARE(d.rowCount(), 1);
        const qlonglong num = d.listed().first();

        QVERIFY(copyInPlace(backup, live));
        // The other program's posting: the same day and category, another
        // amount, and the number the restored counter hands out again.
        QCOMPARE(counterValue(d.conn) + 1, num);
        Entry theirs = d.entry(num, QDate::currentDate(), QStringLiteral("expense"), 9);
        d.add(theirs);
        d.conn.execute(QStringLiteral("update qcjz set jcje=jcje-9 where id=0 and userid=2"));
        const QStringList before = everyRow(d.conn);

        d.clickRow(0);
        QCOMPARE(d.row(0).text(4), QStringLiteral("12.5"));
        d.typeAmount(QStringLiteral("60"));
        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.pressButton(qPrintable(button));
        QCOMPARE(shownTexts().last(), posting::EntryChangedText());
        QCOMPARE(int(shownMessages().last().icon), int(ui::Icon::Warning));
        QVERIFY(!shownTexts().contains(QStringLiteral("已成功删除！")));
        QVERIFY(!shownTexts().contains(QStringLiteral("修改成功！")));
        QCOMPARE(everyRow(d.conn), before);
        // The list shows what the set holds now: the other's entry.
        QCOMPARE(d.listed(), QList<qlonglong>{num});
        QCOMPARE(d.row(0).text(4), QStringLiteral("9.00"));

        d.clickRow(0);
        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.pressButton("kdelete");
        QCOMPARE(shownTexts().last(), QStringLiteral("已成功删除！"));
        QCOMPARE(d.rowCount(), 0);
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout")), 0);
    }

    // Another program deleted the chosen entry (a plain delete of its rows)
    // after the window listed it: 删除记录 and 保存修改, once confirmed, are
    // refused as for an entry changed there, in one box; nothing is written,
    // and the window lists the set as it now is, so the row is gone and a
    // second press has no entry to act on.
    void anEntryAnotherProgramDeletedIsRefusedAndTheListReadAgain_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("second"); // what a second press says
        QTest::newRow("删除记录") << "kdelete" << QStringLiteral("请您 选择要删除的记帐信息！");
        QTest::newRow("保存修改") << "kedit" << QStringLiteral("请您选择您要修改的记帐信息");
    }
    void anEntryAnotherProgramDeletedIsRefusedAndTheListReadAgain()
    {
        QFETCH(QString, button);
        QFETCH(QString, second);
        DayWindow d;
        const QDate today = QDate::currentDate();
        d.add(d.entry(41, today, QStringLiteral("expense"), 12.5));
        d.add(d.entry(42, today, QStringLiteral("income"), 30));
        d.open();
        QCOMPARE(d.rowCount(), 2);
        const int chosen = int(d.listed().indexOf(41));
        QVERIFY(chosen >= 0);
        d.clickRow(chosen);
        QCOMPARE(d.row(chosen).text(4), QStringLiteral("12.50"));
        {
            db::Connection other;
            other.open(d.folder->accountSetPath(), DatabasePassword());
            other.execute(QStringLiteral("delete from inandout where num=41 or glJLID=41"));
        }
        const QStringList before = everyRow(d.conn);
        d.typeAmount(QStringLiteral("60"));
        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.pressButton(qPrintable(button));
        // The question, then the refusal alone.
        QCOMPARE(shownTexts().size(), 2);
        QCOMPARE(shownMessages().first().buttons, ui::Buttons::YesNo);
        QCOMPARE(shownTexts().last(), posting::EntryChangedText());
        QCOMPARE(int(shownMessages().last().icon), int(ui::Icon::Warning));
        QCOMPARE(everyRow(d.conn), before);
        QCOMPARE(d.listed(), QList<qlonglong>{42});
        QVERIFY(d.selectedRows().isEmpty());

        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.pressButton(qPrintable(button));
        QCOMPARE(shownTexts(), QStringList{second});
        QCOMPARE(everyRow(d.conn), before);
    }

    // Another program changed the set under the window (it deleted the
    // chosen entry, or the chosen category), and it holds the set as the
    // refused posting reads the window's lists again: the refusal is the
    // one box, shown over the tree and the list without rows (and no bank to
    // choose), after one wait; nothing is written.
    void aRefusalWhoseReadingFindsTheSetHeldIsTheOneBox_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("删除记录, the entry deleted") << "kdelete";
        QTest::newRow("保存修改, the entry deleted") << "kedit";
        QTest::newRow("保存, the category deleted") << "kadd";
    }
    void aRefusalWhoseReadingFindsTheSetHeldIsTheOneBox()
    {
        QFETCH(QString, button);
        DayWindow d;
        const QDate today = QDate::currentDate();
        d.add(d.entry(41, today, QStringLiteral("expense"), 12.5));
        d.open();
        QCOMPARE(d.rowCount(), 1);
        const Node expense = d.books->a.leaves.value(QStringLiteral("expense"));
        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        QString refusal;
        if (button == QLatin1String("kadd")) {
            d.pressButton("kclear"); // 开始增加
            d.clickNode(expense.id);
            other.execute(QStringLiteral("delete from project_IDtable where sub_id=? and userid=2"), {expense.id});
            refusal = QStringLiteral("科目【餐饮】已经不存在（可能已被其他用户删除或帐套已恢复），请刷新科目树后重新记帐！");
        } else {
            d.clickRow(0);
            other.execute(QStringLiteral("delete from inandout where num=41 or glJLID=41"));
            refusal = posting::EntryChangedText();
            ui::testing::queueAnswer(ui::Answer::Yes);
        }
        const QStringList before = everyRow(d.conn);
        d.typeAmount(QStringLiteral("60"));
        usercommand::testing::beforeReadingAgain([&] { other.execute(QStringLiteral("begin exclusive")); });
        bool emptyUnderTheBox = false;
        bool busyUnderTheBox = true;
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            emptyUnderTheBox = d.tree()->topLevelItemCount() == 0
                               && (button == QLatin1String("kadd") || d.rowCount() == 0);
            busyUnderTheBox = ui::isBusyPointer();
            return ui::Answer::Ok;
        });
        ui::testing::clearShown();
        CountedLockWaits waits;
        d.pressButton(qPrintable(button));
        waits.stop();
        usercommand::testing::beforeReadingAgain({});
        if (other.inTransaction())
            other.execute(QStringLiteral("rollback"));

        QVERIFY2(shownTexts().size() == (button == QLatin1String("kadd") ? 1 : 2),
                 qPrintable(shownTexts().join(QStringLiteral(" | "))));
        QCOMPARE(shownTexts().last(), refusal);
        QCOMPARE(int(shownMessages().last().icon), int(ui::Icon::Warning));
        QVERIFY(emptyUnderTheBox);
        QVERIFY(!busyUnderTheBox);
        QVERIFY(waits.waitedOnce());
        QCOMPARE(d.tree()->topLevelItemCount(), 0);
        if (button != QLatin1String("kadd")) {
            QCOMPARE(d.rowCount(), 0);
            QCOMPARE(d.get<QComboBox>("Cmb_yh")->count(), 0);
        }
        QCOMPARE(everyRow(d.conn), before);
        QVERIFY(!ui::isBusyPointer());
    }

    // The set is damaged under the window: the day's list that reaches the
    // damaged pages says what it could not read, then in Chinese that the set
    // is damaged, before the engine's words, never in the engine's words
    // alone; a posting then writes nothing to the file.
    void aListReachingADamagedPageSaysItInChinese()
    {
        DayWindow d;
        fillWithEntries(d.conn, d.books->a.leaves.value(QStringLiteral("income")));
        d.conn.close();
        damage(d.folder->accountSetPath());
        const QByteArray before = digestOf(d.folder->accountSetPath());
        d.open();
        ui::testing::clearShown();
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        QVERIFY(!shownTexts().isEmpty());
        QCOMPARE(shownTexts().size(), 1);
        const QString text = shownTexts().first();
        QVERIFY2(text.startsWith(QStringLiteral("无法读取 2024-03-15 的收支记录")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\r\n") + kDamaged), qPrintable(text));
        QVERIFY2(text.indexOf(kDamaged) < text.indexOf(QStringLiteral("malformed")), qPrintable(text));

        d.pressButton("kclear");
        d.clickNode(d.books->a.leaves.value(QStringLiteral("expense")).id);
        d.typeAmount(QStringLiteral("5"));
        ui::testing::clearShown();
        d.pressButton("kadd");
        QVERIFY(!shownTexts().isEmpty());
        QVERIFY2(shownTexts().last().contains(kDamaged), qPrintable(shownTexts().last()));
        d.w.reset();
        SharedConnection.reset();
        db::pool::closeAll();
        QCOMPARE(digestOf(d.folder->accountSetPath()), before);
    }

    // The entry panel's remark (50 bytes, several lines) takes pasted text
    // as it takes typed text; the amount takes an amount pasted whole.
    void theEntryPanelTakesPastedTextAsTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("300 characters into the remark")
            << "Txt_bz" << QString(300, QLatin1Char('x')) << QString(50, QLatin1Char('x'));
        QTest::newRow("Chinese at the remark's limit")
            << "Txt_bz" << QString(49, QLatin1Char('x')) + QStringLiteral("午饭") << QString(49, QLatin1Char('x')) + QStringLiteral("午");
        QTest::newRow("control characters in the remark") << "Txt_bz" << "午\t饭\x07\r\n晚" << "午饭\n晚";
        // The amount takes a paste whole or not at all.
        QTest::newRow("emoji in the amount") << "Txt_je" << QStringLiteral("12😀5") << "";
        QTest::newRow("an amount") << "Txt_je" << QStringLiteral("12.5") << "12.5";
    }
    void theEntryPanelTakesPastedTextAsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        DayWindow d;
        d.open();
        QWidget *box = d.get<QWidget>(qPrintable(field));
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        box->setFocus();
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        const QString text = field == QLatin1String("Txt_bz") ? d.get<QPlainTextEdit>("Txt_bz")->toPlainText()
                                                               : d.get<QLineEdit>("Txt_je")->text();
        QCOMPARE(text, after);
    }

    // An emoji typed into the amount is refused whole.
    void anEmojiTypedIntoTheAmountIsRefused()
    {
        DayWindow d;
        d.open();
        auto *je = d.get<QLineEdit>("Txt_je");
        je->setFocus();
        QTest::keyClicks(je, QStringLiteral("12"));
        for (const QString &emoji : {QStringLiteral("😀"), QStringLiteral("💰")}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, emoji);
            QApplication::sendEvent(je, &press);
        }
        QCOMPARE(je->text(), QStringLiteral("12"));
    }
};

QTEST_MAIN(DayWindowStaleSetTest)
#include "test_day_window_stale_set.moc"
