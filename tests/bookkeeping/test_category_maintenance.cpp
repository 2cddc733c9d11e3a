/*
 * These tests drive CategoryMaintenance for user 2 against a CategoryBooks fixture. They cover
 * adding, renaming and deleting categories, the guards that protect system and bank categories,
 * and the exact refusal each command gives. A typical case snapshots the rows and the last drawn
 * id, runs the early check (MayAddUnder or MayRename) and then the command. It then compares every
 * message shown, flattened to text|icon|title, and the rows afterwards, so a refusal or failed
 * write must leave the set as it was. Answers are queued beforehand, and handlers change the set
 * while a question is open, as another program would, to show that each write judges the set
 * again.
 */
#include "../posting/DamageFixture.h"
#include "CategoryFixture.h"
#include "LockWaits.h"
#include "platform/ui/MessageBox.h"
#include "startup/yanlanFrm.h"

#include <QtTest>

using namespace fixture;
using bookkeeping::CategoryChange;
using bookkeeping::CategoryMaintenance;
using bookkeeping::CategorySelection;

namespace {


// Flattens a shown message to text|icon number|title, so a whole box, or a list of boxes in order,
// compares as one string.
QString box(const ui::ShownMessage &m)
{
    return QStringLiteral("%1|%2|%3").arg(m.text).arg(int(m.icon)).arg(m.title);
}
// Builds the same form for an expected box. The title defaults to the program's name, the title
// most refusals use.
QString box(const QString &text, ui::Icon icon, const QString &title = ui::programName())
{
    return QStringLiteral("%1|%2|%3").arg(text).arg(int(icon)).arg(title);
}
QStringList boxes()
{
    // Lists every message shown since the last clearShown, in the order shown; init clears them
    // before each test.
    QStringList t;
    for (const auto &m : ui::testing::shown())
        t << box(m);
    return t;
}

// kInUseAdd and kInUseDelete are tails that follow "科目【" and the category's name, as in "科目【工资" +
// kInUseAdd.
const QString kInUseAdd = QStringLiteral("】已经被日常收支信息使用,或被其他用户使用，您不可再次在该科目下建立子科目！");
const QString kInUseDelete = QStringLiteral("】已经被日常收支信息使用,或被其他用户使用，您不可以删除它！");
// Shown with the title 警告! when a person or an investment is chosen as the parent of an add.
const QString kSecondLevel = QStringLiteral(
    "--------------------\r\n【投资】\r\n【银行存款】\r\n【应收帐款】\r\n【应付帐款】\r\n\r\n\r\n对上述科目只能增加或编辑二级"
    "科目,其中【银行存款】的二级科目在期初建账中设定,三级科目系统自动生成!不可以人为增加三级科目!");
// The refusal IsNotBankDepositKind shows, titled 温馨提示！, for 银行存款, a bank or its 存款.
const QString kBankKind = QStringLiteral("【银行存款】是系统保留科目，您不可对其进行编辑、删除或进行子科目的增加！\r\n"
                                         "请您在  期初建帐 菜单下进行银行科目的相关操作！");

constexpr auto Info = ui::Icon::Information;
constexpr auto Excl = ui::Exclamation;

// Named categories of user 2 for the tables: the fixture's leaves, its top
// categories and a few made by the test.
qlonglong named(CategoryBooks &b, const QString &what)
{
    // Top categories have fixed ids; 投资 is 1 and 投资收益 is 3, which the row tables below rely on.
    // Other names map onto the fixture's leaves: "工资" is the income leaf and "A固定收入" its parent,
    // "A张三" the parent of lend, "A基金" the parent of increase, and "twin" the parent of profit.
    static const QMap<QString, qlonglong> tops{{"收入", 2},     {"支出", 7},     {"银行存款", 4}, {"应收帐款", 6},
                                               {"应付帐款", 5}, {"投资", 1},     {"投资收益", 3}};
    if (tops.contains(what))
        return tops.value(what);
    const Books &a = b.books->a;
    if (what == "工资")
        return a.leaves.value("income").id;
    if (what == "A固定收入")
        return a.leaves.value("income").parentId;
    if (what == "A张三")
        return a.leaves.value("lend").parentId;
    if (what == "A基金")
        return a.leaves.value("increase").parentId;
    if (what == "twin")
        return a.leaves.value("profit").parentId;
    // Any other leaf key of the fixture, such as lend, back, profit or loss, names that leaf
    // itself.
    if (a.leaves.contains(what))
        return a.leaves.value(what).id;
    if (what == "bank")
        return a.banks[0].id;
    if (what == "L6")
        return b.books->branch.last().id;
    // L6 is the last node of the fixture's branch and L5 the fourth node.
    if (what == "L5")
        return b.books->branch[3].id;
    // An unknown name ends the whole run, so a typo in a data table cannot pass silently.
    qFatal("unknown %s", qPrintable(what));
}

} // namespace

class CategoryMaintenanceTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so boxes() holds only the current case's
    // messages.
    void init() { ui::testing::clearShown(); }

    // -------------------------------------------------------------- add

    void addsWriteEveryRow_data()
    {
        QTest::addColumn<QString>("parent");   // a top category, or "收入/投资" for 收入's child named 投资
        // Tokens: "P" is the chosen parent's id and "#n" is base+1+n. With base 100, the row
        // "#0,1,借出,'借出'" expects id 102 under parent 101.
        QTest::addColumn<QStringList>("rows"); // parent,offset,name,tag ("P" the parent, "#n" the n-th new id)
        QTest::newRow("应收帐款") << "应收帐款"
                              << QStringList{"P,0,王五,NULL", "#0,1,借出,'借出'", "#0,2,归还我方,'归还我方'"};
        QTest::newRow("应付帐款") << "应付帐款"
                              << QStringList{"P,0,王五,NULL", "#0,1,借入,'借入'", "#0,2,归还对方,'归还对方'"};
        // An add under 投资 writes six rows: the person and its two children, plus a twin under 投资收益
        // (id 3). The twin's tag is the first new id in quotes, for example '101' with base 100,
        // and the twin carries 盈利 and 亏损 below it.
        QTest::newRow("投资") << "投资"
                            << QStringList{"P,0,王五,NULL",   "#0,1,增加投资,'增加投资'", "#0,2,减少投资,'减少投资'",
                                           "3,3,王五,'#0'", "#3,4,盈利,'盈利'",         "#3,5,亏损,'亏损'"};
        QTest::newRow("收入") << "收入" << QStringList{"P,0,王五,NULL"};
        // A child of 收入 that happens to be named 投资 is treated as an ordinary parent: the add
        // writes one row.
        QTest::newRow("收入's child named 投资") << "收入/投资" << QStringList{"P,0,王五,NULL"};
    }
    void addsWriteEveryRow()
    {
        QFETCH(QString, parent);
        QFETCH(QStringList, rows);
        CategoryBooks b;
        const qlonglong parentId =
            parent == "收入/投资" ? b.add(2, QStringLiteral("投资")).id : named(b, parent);
        const QStringList others = b.rows("userid<>2");
        // base is the last id drawn before the add, and the expected ids are counted from it.
        const qlonglong base = b.lastId();
        CategoryMaintenance m(b.conn, b.conn, 2);
        const CategorySelection s = b.select(parentId);
        QVERIFY(m.MayAddUnder(s));
        // The typed name is padded with spaces; the rows and nodes expected below carry it
        // trimmed.
        const CategoryChange c = m.AddCategory(s, QStringLiteral("  王五 "));
        QVERIFY(c.done);
        QCOMPARE(boxes(), QStringList{box(QStringLiteral("OK! "), Info)});

        auto token = [&](const QString &t) {
            if (t == "P")
                return QString::number(parentId);
            if (t.startsWith('#'))
                return QString::number(base + 1 + t.mid(1).toInt());
            return t;
        };
        QStringList expected;
        QList<bookkeeping::NewCategoryNode> nodes;
        for (const QString &r : rows) {
            const QStringList f = r.split(',');
            // A quoted "#n" tag becomes the quoted id it stands for; NULL and literal tags stay as
            // written.
            const QString tag = f[3].startsWith("'#") ? "'" + token(f[3].mid(1, f[3].size() - 2)) + "'" : f[3];
            expected << QStringLiteral("2|%1|%2|%3|%4|NULL|'n'|'n'")
                            .arg(base + 1 + f[1].toInt())
                            .arg(token(f[0]), f[2], tag);
            // The expected tree nodes use keys "k" plus the id. The tag loses its quotes and
            // becomes a null QVariant when the row has NULL.
            nodes << bookkeeping::NewCategoryNode{"k" + token(f[0]), QStringLiteral("k%1").arg(base + 1 + f[1].toInt()),
                                                  f[2], tag == "NULL" ? QVariant() : QVariant(tag.mid(1, tag.size() - 2))};
        }
        // Rows past base must match, in order, the expected rows built above.
        QCOMPARE(b.rows(QStringLiteral("userid=2 and sub_id>%1").arg(base)), expected);
        // Ids drawn consecutively, nothing else drawn; other users untouched.
        QCOMPARE(b.lastId(), base + rows.size());
        QCOMPARE(b.rows("userid<>2"), others);
        QCOMPARE(c.added.size(), nodes.size());
        for (int i = 0; i < nodes.size(); ++i) {
            QCOMPARE(c.added[i].parentKey, nodes[i].parentKey);
            QCOMPARE(c.added[i].key, nodes[i].key);
            QCOMPARE(c.added[i].text, nodes[i].text);
            QCOMPARE(c.added[i].tag, nodes[i].tag);
        }
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("where"); // the selected category ("" for none)
        // A null typed name marks rows where MayAddUnder must refuse. Otherwise MayAddUnder passes
        // and AddCategory refuses the typed name.
        QTest::addColumn<QString>("typed"); // the name typed; null: the command is refused before the dialog
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        const QString notice = bookkeeping::SystemCategoryNotice();
        QTest::newRow("nothing selected") << "" << QString() << "请您选择上级科目！" << int(Excl) << ui::programName();
        QTest::newRow("银行存款") << "银行存款" << QString() << notice << int(Excl) << ui::programName();
        QTest::newRow("a bank") << "bank" << QString() << notice << int(Excl) << ui::programName();
        QTest::newRow("a bank's 存款") << "deposit" << QString() << notice << int(Excl) << ui::programName();
        QTest::newRow("收入's child named 银行存款") << "收入/银行存款" << QString() << notice << int(Excl) << ui::programName();
        QTest::newRow("automatic") << "lend" << QString() << "不可以在系统自动生成的科目下追加子科目!" << int(Info)
                                   << "警告!";
        QTest::newRow("level 6") << "L6" << QString() << "您好！科目级别不能超过6级！" << int(Excl) << ui::programName();
        // 工资 has an entry, booked for every row below, so an add under it is refused as in use.
        QTest::newRow("entries booked") << "工资" << QString() << "科目【工资" + kInUseAdd << int(Info) << "温馨提示";
        QTest::newRow("a person") << "A张三" << QString() << kSecondLevel << int(Info) << "警告!";
        QTest::newRow("an investment") << "A基金" << QString() << kSecondLevel << int(Info) << "警告!";
        QTest::newRow("投资收益") << "投资收益" << QString()
                              << "当【投资】科目增加后,系统自动生成【投资收益】的子科目,不可人为添加子科目!" << int(Info)
                              << "警告!";
        QTest::newRow("empty name") << "收入" << "   " << "请输入科目名称!" << int(Info) << "警告!";
        QTest::newRow("reserved name") << "收入" << " 应收账款 " << yanlanFrm::reservedNameMessage() << int(Info)
                                       << ui::programName();
        // The message repeats the name exactly as typed, spaces included. The next row shows that
        // a sibling differing only in letter case is refused too.
        QTest::newRow("sibling") << "收入" << " A固定收入 "
                                 << "抱歉！【 A固定收入 】科目在同一级别下已经存在!请您使用其他名称!" << int(Info)
                                 << ui::programName();
        QTest::newRow("sibling in other letter case")
            << "收入" << "a固定收入"
            << "抱歉！【a固定收入】科目在同一级别下已经存在!请您使用其他名称!" << int(Info) << ui::programName();
    }
    void addRefusals()
    {
        QFETCH(QString, where);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, title);
        CategoryBooks b;
        // Books one entry on 工资 for every row; only the "entries booked" row selects that leaf.
        b.book(b.books->a.leaves.value("income"), named(b, "A固定收入"));
        CategorySelection s;
        if (where == "收入/银行存款")
            s = b.select(b.add(2, QStringLiteral("银行存款")).id);
        else if (!where.isEmpty())
            s = b.select(named(b, where));
        // The snapshot and the last id show afterwards that the refusal wrote no row and drew no
        // id.
        const QStringList before = b.rows();
        const qlonglong last = b.lastId();
        CategoryMaintenance m(b.conn, b.conn, 2);
        if (typed.isNull()) {
            QVERIFY(!m.MayAddUnder(s));
        } else {
            QVERIFY(m.MayAddUnder(s));
            QVERIFY(!m.AddCategory(s, typed).done);
        }
        // Exactly one box per refusal, with the expected text, icon and title.
        QCOMPARE(boxes(), QStringList{box(message, ui::Icon(icon), title)});
        QCOMPARE(b.rows(), before);
        QCOMPARE(b.lastId(), last);
    }

    void theSameNameUnderAnotherParentIsAccepted()
    {
        CategoryBooks b;
        CategoryMaintenance m(b.conn, b.conn, 2);
        // The same name under 支出 (id 7) is not a sibling of the one under 收入, so the add passes.
        QVERIFY(m.AddCategory(b.select(7), QStringLiteral("A固定收入")).done);
        // Another user's name is no sibling either.
        QVERIFY(m.AddCategory(b.select(2), QStringLiteral("B固定收入")).done);
        // User 2 ends with two A固定收入: the fixture's original one and the new one under 支出.
        QCOMPARE(b.conn.scalar("select count(*) from project_IDtable where project_name='A固定收入' and userid=2")
                     .toInt(),
                 2);
    }

    void aFailedAddWritesNothing()
    {
        CategoryBooks b;
        // The trigger aborts the insert of 亏损, one of the last rows an investment add writes.
        // Unchanged rows therefore prove that the rows inserted before it were undone too.
        b.conn.executeScript(QStringLiteral("create trigger boom before insert on project_IDtable when "
                                            "new.project_name='亏损' begin select raise(abort,'磁盘已满'); end;"));
        const QStringList before = b.rows();
        CategoryMaintenance m(b.conn, b.conn, 2);
        const CategoryChange c = m.AddCategory(b.select(1), QStringLiteral("债券"));
        QVERIFY(!c.done);
        QVERIFY(c.added.isEmpty());
        QCOMPARE(b.rows(), before);
        QCOMPARE(boxes().size(), 1);
        // The failure box starts with the fixed preface and carries the database's own error text.
        // Its tail, "|icon|title" from box("", Excl), checks the icon and title.
        QVERIFY2(boxes().first().startsWith("操作失败! 原因如下:\r\n\r\n") && boxes().first().contains("磁盘已满") &&
                     boxes().first().endsWith(box("", Excl)),
                 qPrintable(boxes().first()));
    }

    void aFailedCheckBeforeTheDialogIsReported()
    {
        CategoryBooks b;
        // Without the inandout table, the check for entries on 工资 fails inside the command.
        b.conn.execute(QStringLiteral("drop table inandout"));
        const QStringList before = b.rows();
        CategoryMaintenance m(b.conn, b.conn, 2);
        // A failing check refuses the command and reports the error in one exclamation box that
        // names the table.
        QVERIFY(!m.MayAddUnder(b.select(named(b, "工资"))));
        QCOMPARE(ui::testing::shown().size(), 1);
        QVERIFY(ui::testing::shown().first().text.contains("inandout"));
        QCOMPARE(ui::testing::shown().first().icon, Excl);
        QCOMPARE(ui::testing::shown().first().title, ui::programName());
        ui::testing::clearShown();
        // Delete runs the same check and reports its failure the same way, writing nothing.
        QVERIFY(m.Delete(b.select(named(b, "工资"))).done == false);
        QCOMPARE(ui::testing::shown().size(), 1);
        QCOMPARE(ui::testing::shown().first().icon, Excl);
        QCOMPARE(b.rows(), before);
    }

    // -------------------------------------------------------------- guards

    void guards_data()
    {
        QTest::addColumn<QString>("where");
        // addPasses is the result of CanAddSubCategory; deletePasses is the result of both
        // CanDeleteCategory and IsNotBankDepositKind.
        QTest::addColumn<bool>("addPasses");
        QTest::addColumn<bool>("deletePasses");
        QTest::newRow("银行存款") << "银行存款" << false << false;
        QTest::newRow("a bank") << "bank" << false << false;
        QTest::newRow("its 存款") << "deposit" << false << false;
        // A child of 收入 named 银行存款 is refused by the add guard but accepted by both delete guards.
        QTest::newRow("收入's child named 银行存款") << "收入/银行存款" << false << true;
        QTest::newRow("收入's child named 投资") << "收入/投资" << true << true;
        QTest::newRow("收入") << "收入" << true << true;
    }
    void guards()
    {
        QFETCH(QString, where);
        QFETCH(bool, addPasses);
        QFETCH(bool, deletePasses);
        CategoryBooks b;
        // Rows with '/' first add the child named after the slash under 收入 (id 2).
        const CategorySelection s = where.contains('/') ? b.select(b.add(2, where.section('/', 1)).id)
                                                        : b.select(named(b, where));
        CategoryMaintenance m(b.conn, b.conn, 2);
        QCOMPARE(m.CanAddSubCategory(s), addPasses);
        // A refused add shows the system-category notice as an exclamation.
        QCOMPARE(boxes(), addPasses ? QStringList{}
                                    : QStringList{box(bookkeeping::SystemCategoryNotice(), Excl)});
        ui::testing::clearShown();
        QCOMPARE(CategoryMaintenance::CanDeleteCategory(s), deletePasses);
        // Both static delete guards must agree in every row, and only the refusal shows the
        // kBankKind box.
        QCOMPARE(CategoryMaintenance::IsNotBankDepositKind(s), deletePasses);
        if (!deletePasses)
            QCOMPARE(boxes().first(), box(kBankKind, Info, "温馨提示！"));
        ui::testing::clearShown();
        // An empty selection is refused by CanDeleteCategory with its own request to choose a
        // category.
        QVERIFY(!CategoryMaintenance::CanDeleteCategory(CategorySelection{}));
        QCOMPARE(boxes(), QStringList{box("请您选择上级科目！", Excl)});
    }

    // -------------------------------------------------------------- rename

    void renamingAnInvestmentRenamesItsTwin()
    {
        CategoryBooks b;
        const qlonglong fund = named(b, "A基金"), twin = named(b, "twin");
        // Both flags set to 'y' on the investment and its twin show below which row a rename
        // resets and which it keeps.
        b.conn.execute("update project_IDtable set day_havemsg='y',month_havemsg='y' where sub_id in (?,?)",
                       {fund, twin});
        const QStringList others = b.rows("userid<>2 or sub_id not in (" + QString::number(fund) + "," +
                                          QString::number(twin) + ")");
        CategoryMaintenance m(b.conn, b.conn, 2);
        QVERIFY(CategoryMaintenance::MayRename(b.select(fund)));
        ui::testing::queueAnswer(ui::Answer::Yes);
        // Renames the investment under 投资 (id 1) to a padded name; the result is trimmed.
        const CategoryChange c = m.Rename(1, fund, QStringLiteral("A基金"), QStringLiteral(" 债券 "));
        QVERIFY(c.done);
        // A changed name asks for the tree to be rebuilt and the list to be cleared.
        QVERIFY(c.rebuildTree);
        QVERIFY(c.clearList);
        QCOMPARE(c.renamedText, QStringLiteral("债券"));
        QCOMPARE(boxes(), (QStringList{box("科目【A基金】将被修改为【债券】！\r\n是否继续？", ui::Icon::Question),
                                       box("修改完毕！", Info)}));
        // The investment's row returns to 'n','n', while the twin under 投资收益 (id 3) takes the new
        // name, keeps its tag (the investment's id) and keeps its 'y' flags.
        QCOMPARE(b.rows(QStringLiteral("sub_id in (%1,%2)").arg(fund).arg(twin)),
                 (QStringList{QStringLiteral("2|%1|1|债券|NULL|NULL|'n'|'n'").arg(fund),
                              QStringLiteral("2|%1|3|债券|'%2'|NULL|'y'|'y'").arg(twin).arg(fund)}));
        QCOMPARE(b.rows("userid<>2 or sub_id not in (" + QString::number(fund) + "," + QString::number(twin) + ")"),
                 others);
    }

    void anUnchangedNameAsksNothingAndRewritesTheRow()
    {
        CategoryBooks b;
        const qlonglong pay = named(b, "工资");
        b.conn.execute("update project_IDtable set day_havemsg='y',month_havemsg='y' where sub_id=?", {pay});
        CategoryMaintenance m(b.conn, b.conn, 2);
        // The new name trims to the old one, so no question is asked and rebuildTree stays false.
        // The row is still written, which turns its flags back to 'n'.
        const CategoryChange c = m.Rename(named(b, "A固定收入"), pay, QStringLiteral("工资"), QStringLiteral(" 工资  "));
        QVERIFY(c.done);
        QVERIFY(!c.rebuildTree);
        QVERIFY(c.clearList);
        QCOMPARE(boxes(), QStringList{box("修改完毕！", Info)});
        QCOMPARE(b.rows(QStringLiteral("sub_id=%1").arg(pay)),
                 QStringList{QStringLiteral("2|%1|%2|工资|NULL|NULL|'n'|'n'").arg(pay).arg(named(b, "A固定收入"))});
    }

    void aChangeOfLetterCaseAlonePasses()
    {
        CategoryBooks b;
        const Node abc = b.add(2, QStringLiteral("ABC"));
        const Node other = b.add(2, QStringLiteral("xyz"));
        CategoryMaintenance m(b.conn, b.conn, 2);
        ui::testing::queueAnswer(ui::Answer::Yes);
        // Changing only the letter case is not refused as a clash with the category itself.
        QVERIFY(m.Rename(2, abc.id, QStringLiteral("ABC"), QStringLiteral("abc")).done);
        QCOMPARE(b.conn.scalar("select project_name from project_IDtable where sub_id=?", {abc.id}).toString(),
                 QStringLiteral("abc"));
        // Another category may not take it in any case.
        ui::testing::clearShown();
        // Another category may not take the name in any letter case. The rename's refusal omits
        // the add's wording about the same level.
        QVERIFY(!m.Rename(2, other.id, QStringLiteral("xyz"), QStringLiteral("ABC")).done);
        QCOMPARE(boxes(), QStringList{box("抱歉！【ABC】科目已经存在!请您使用其他名称!", Info)});
        QCOMPARE(b.conn.scalar("select project_name from project_IDtable where sub_id=?", {other.id}).toString(),
                 QStringLiteral("xyz"));
    }

    void renameRefusals_data()
    {
        QTest::addColumn<QString>("where");
        // Rows with a typed name pass MayRename and reach Rename; only the "No" row gets as far as
        // the question.
        QTest::addColumn<QString>("typed"); // null: refused before the dialog
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::newRow("nothing selected") << "" << QString() << "请您选择您要修改的科目！" << int(Excl) << ui::programName();
        QTest::newRow("automatic") << "lend" << QString() << "不可以修改系统自动生成的科目!" << int(Info) << "警告!";
        QTest::newRow("应收帐款 itself") << "应收帐款" << QString() << "不能修改系统自动生成的科目!" << int(Info)
                                      << "警告!";
        QTest::newRow("a bank") << "bank" << QString() << "请到[期初建账]中修改银行名称!" << int(Info) << "警告!";
        QTest::newRow("投资收益") << "投资收益" << QString() << "[投资收益]来源于[投资]科目,不可以修改!" << int(Info)
                                << "警告!";
        QTest::newRow("收入 itself")
            << "收入" << QString()
            << "【收入】、【支出】、【投资收益】, 【投资】、【应收帐款】、【应付帐款】 是系统保留科目，您不可以修改它！\r\n"
               "但您可以增加、删除或编辑其下属科目。"
            << int(Info) << "温馨提示";
        QTest::newRow("empty name") << "工资" << " " << "请您输入科目名称！" << int(Excl) << ui::programName();
        QTest::newRow("reserved name") << "工资" << "借出" << yanlanFrm::reservedNameMessage() << int(Info)
                                       << ui::programName();
        QTest::newRow("No") << "工资" << "奖金" << "科目【工资】将被修改为【奖金】！\r\n是否继续？"
                            << int(ui::Icon::Question) << ui::programName();
    }
    void renameRefusals()
    {
        QFETCH(QString, where);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, title);
        CategoryBooks b;
        CategorySelection s = where.isEmpty() ? CategorySelection{} : b.select(named(b, where));
        const QStringList before = b.rows();
        CategoryMaintenance m(b.conn, b.conn, 2);
        if (typed.isNull()) {
            QVERIFY(!CategoryMaintenance::MayRename(s));
        } else {
            QVERIFY(CategoryMaintenance::MayRename(s));
            ui::testing::queueAnswer(ui::Answer::No);
            // Rename takes the parent id, the id and the old text from the selection.
            QVERIFY(!m.Rename(s.parentId, s.id, s.text, typed).done);
        }
        QCOMPARE(boxes(), QStringList{box(message, ui::Icon(icon), title)});
        QCOMPARE(b.rows(), before);
    }

    void aSiblingNameIsRefused()
    {
        CategoryBooks b;
        b.add(named(b, "A固定收入"), QStringLiteral("奖金"));
        const QStringList before = b.rows();
        CategoryMaintenance m(b.conn, b.conn, 2);
        // The typed name " 奖金" clashes with a sibling once trimmed, but the message quotes it
        // untrimmed.
        QVERIFY(!m.Rename(named(b, "A固定收入"), named(b, "工资"), "工资", " 奖金").done);
        QCOMPARE(boxes(), QStringList{box("抱歉！【 奖金】科目已经存在!请您使用其他名称!", Info)});
        QCOMPARE(b.rows(), before);
    }

    void aFailedRenameWritesNothing()
    {
        CategoryBooks b;
        // The trigger fires only when the twin's row under 投资收益 (id 3) is written. Unchanged rows
        // prove that the investment's own rename was undone with it.
        b.conn.executeScript(QStringLiteral("create trigger boom before update on project_IDtable when "
                                            "new.project_name='债券' and new.parentid=3 begin select "
                                            "raise(abort,'磁盘已满'); end;"));
        const QStringList before = b.rows();
        CategoryMaintenance m(b.conn, b.conn, 2);
        ui::testing::queueAnswer(ui::Answer::Yes);
        QVERIFY(!m.Rename(1, named(b, "A基金"), "A基金", "债券").done);
        QCOMPARE(b.rows(), before);
        // The last box is the failure, after the question. It gives the database's error text and
        // uses the Information icon with the program's title.
        QCOMPARE(boxes().last().section('|', 0, 0), QStringLiteral("修改失败！\r\n错误信息：\r\n磁盘已满"));
        QVERIFY(boxes().last().endsWith(box("", Info)));
    }

    // Another program gives the name to a sibling after the name was judged:
    // while the rename's question is open, or (an add, which asks nothing)
    // while it holds the set as the add draws its ids. The write judges the
    // name again on what the set holds and refuses with the words of the
    // check before; the set keeps one category of the name. An investment's
    // name is its twin's under 投资收益 too, so a child of 投资收益 of that
    // name refuses it as well.
    void aNameTakenMeanwhileIsRefusedInsideTheWrite_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("where");    // the parent of an add, the category renamed
        QTest::addColumn<QString>("takenUnder"); // where the other program adds the name
        QTest::newRow("add: a sibling") << "add" << "收入" << "收入";
        QTest::newRow("add an investment: a child of 投资收益") << "add" << "投资" << "投资收益";
        QTest::newRow("rename: a sibling") << "rename" << "工资" << "A固定收入";
        QTest::newRow("rename an investment: a child of 投资收益") << "rename" << "A基金" << "投资收益";
    }
    void aNameTakenMeanwhileIsRefusedInsideTheWrite()
    {
        QFETCH(QString, command);
        QFETCH(QString, where);
        QFETCH(QString, takenUnder);
        CategoryBooks b;
        const CategorySelection s = b.select(named(b, where));
        const qlonglong under = named(b, takenUnder);
        const QString name = QStringLiteral("债券");
        QStringList taken;
        // A second connection to the same set file plays the other program.
        db::Connection other;
        other.open(b.folder->accountSetPath(), DatabasePassword());
        const auto take = [&] {
            // The other program inserts the name as id 9001 for user 2 under takenUnder.
            other.execute(QStringLiteral("insert into project_IDtable(sub_id,parentid,project_name,userid) "
                                         "values(9001,?,?,2)"),
                          {under, name});
        };
        CategoryMaintenance m(b.conn, b.conn, 2);
        CategoryChange c;
        QString refusal;
        if (command == "add") {
            // Held by the other program with the name added but not yet
            // committed: the checks read the set as it was, the ids wait for
            // the other's commit.
            other.execute(QStringLiteral("begin immediate"));
            take();
            // When the add waits on the held lock, the callback commits the other program's insert
            // and snapshots the rows; the add must wait just once.
            CountedLockWaits waits([&] {
                other.execute(QStringLiteral("commit"));
                taken = b.rows();
            });
            c = m.AddCategory(s, name);
            QCOMPARE(waits.sleeps, 1);
            refusal = "抱歉！【" + name + "】科目在同一级别下已经存在!请您使用其他名称!";
        } else {
            // Answering the rename's question, the handler first inserts the name through the
            // other connection and snapshots the rows, then says Yes.
            ui::testing::queueHandler([&](const ui::ShownMessage &) {
                take();
                taken = b.rows();
                return ui::Answer::Yes;
            });
            c = m.Rename(s.parentId, s.id, s.text, name);
            refusal = "抱歉！【" + name + "】科目已经存在!请您使用其他名称!";
        }
        // A non-empty snapshot proves that the other program's insert actually ran.
        QVERIFY(!taken.isEmpty());
        QVERIFY(!c.done);
        QVERIFY(!c.categoryChanged);
        QVERIFY(c.added.isEmpty());
        QCOMPARE(boxes().last(), box(refusal, Info));
        // An add shows only the refusal; a rename shows its question and then the refusal.
        QCOMPARE(boxes().size(), command == "add" ? 1 : 2);
        // Nothing was written after the other program's insert, so exactly one category of the
        // name remains, checked next.
        QCOMPARE(b.rows(), taken);
        QCOMPARE(b.conn.scalar("select count(*) from project_IDtable where project_name=? and userid=2", {name}).toInt(),
                 1);
    }

    // -------------------------------------------------------------- delete

    void deletes_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("gone"); // the categories removed
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("a leaf") << "工资" << QStringList{"工资"} << false;
        QTest::newRow("a person") << "A张三" << QStringList{"A张三", "lend", "back"} << false;
        // Deleting an investment removes its two children, its twin under 投资收益 and the twin's two
        // children, and only this row rebuilds the tree.
        QTest::newRow("an investment") << "A基金" << QStringList{"A基金", "increase", "decrease", "twin", "profit", "loss"}
                                       << true;
    }
    void deletes()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, gone);
        QFETCH(bool, rebuild);
        CategoryBooks b;
        QStringList ids;
        for (const QString &g : gone)
            ids << QString::number(named(b, g));
        // Rows other than the removed ids of user 2 must survive unchanged.
        const QString kept = QStringLiteral("not (userid=2 and sub_id in (%1))").arg(ids.join(','));
        const QStringList rest = b.rows(kept);
        CategoryMaintenance m(b.conn, b.conn, 2);
        ui::testing::queueAnswer(ui::Answer::Yes);
        const CategoryChange c = m.Delete(b.select(named(b, where)));
        QVERIFY(c.done);
        // A successful delete asks the window to remove the selected node and to run its tree
        // click.
        QVERIFY(c.removeSelected);
        QVERIFY(c.runTreeClick);
        QCOMPARE(c.rebuildTree, rebuild);
        QCOMPARE(b.rows(), rest);
        // The question and the success message both use the 温馨提示 title.
        QCOMPARE(boxes(), (QStringList{box("科目【" + where + "】将被删除！\r\n\r\n是否继续？", ui::Icon::Question, "温馨提示"),
                                       box("科目【" + where + "】成功删除!", Info, "温馨提示")}));
    }

    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("booked"); // a leaf with an entry, or ""
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::newRow("nothing selected") << "" << "" << "请您选择要删除的科目" << int(Info) << ui::programName();
        QTest::newRow("top level") << "收入" << ""
                                   << "不可以删除和修改系统科目！\r\n\r\n请您在【收入】、【支出】、【应收帐款】、【应付帐款】"
                                      "父科目下建立、删除或编辑子科目."
                                   << int(Info) << ui::programName();
        QTest::newRow("automatic") << "lend" << "" << "不可以删除系统自动生成的科目!" << int(Info) << "警告!";
        QTest::newRow("a bank") << "bank" << "" << bookkeeping::SystemCategoryNotice() << int(Excl) << ui::programName();
        QTest::newRow("in use") << "工资" << "income" << "科目【工资" + kInUseDelete << int(Info) << "温馨提示";
        // An entry on a person's child, or on the twin's 盈利 for an investment, is enough to refuse
        // deleting the person or investment.
        QTest::newRow("in use through 借出") << "A张三" << "lend" << "科目【A张三" + kInUseDelete << int(Info)
                                          << "温馨提示";
        QTest::newRow("in use through the twin's 盈利") << "A基金" << "profit" << "科目【A基金" + kInUseDelete
                                                     << int(Info) << "温馨提示";
        // A category that still has children, here 工资 under A固定收入, can only be deleted from the
        // lowest level.
        QTest::newRow("with children under 收入") << "A固定收入" << "" << "您只能从最底层删除科目！" << int(Excl)
                                             << ui::programName();
        // Even without children, a person under 应收帐款 is refused as system-made.
        QTest::newRow("a person without children") << "应收帐款/王五" << "" << "不能删除系统自动生成的科目!"
                                                   << int(Info) << "警告!";
        QTest::newRow("No") << "工资" << "" << "科目【工资】将被删除！\r\n\r\n是否继续？" << int(ui::Icon::Question)
                            << "温馨提示";
    }
    void deleteRefusals()
    {
        QFETCH(QString, where);
        QFETCH(QString, booked);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, title);
        CategoryBooks b;
        if (!booked.isEmpty()) {
            // Books one entry on the leaf keyed by booked, under that leaf's own parent.
            const Node leaf = b.books->a.leaves.value(booked);
            b.book(leaf, leaf.parentId);
        }
        CategorySelection s;
        if (where == "应收帐款/王五")
            s = b.select(b.add(6, QStringLiteral("王五")).id);
        else if (!where.isEmpty())
            s = b.select(named(b, where));
        const QStringList before = b.rows();
        CategoryMaintenance m(b.conn, b.conn, 2);
        // Only the "No" row reaches the question; the other rows refuse before it.
        ui::testing::queueAnswer(ui::Answer::No);
        QVERIFY(!m.Delete(s).done);
        QCOMPARE(boxes(), QStringList{box(message, ui::Icon(icon), title)});
        QCOMPARE(b.rows(), before);
    }

    // Another program posts an entry to the category (or, for a person or
    // an investment, below it) while the delete's question is open: the
    // delete, checked again inside its transaction, refuses with the early
    // check's message and removes nothing, so no entry is left on a category
    // that is gone.
    void anEntryPostedWhileTheQuestionIsOpenStopsTheDelete_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("booked");
        QTest::newRow("a leaf") << "工资" << "income";
        QTest::newRow("a person, through 借出") << "A张三" << "lend";
        QTest::newRow("an investment, through the twin's 亏损") << "A基金" << "loss";
    }
    void anEntryPostedWhileTheQuestionIsOpenStopsTheDelete()
    {
        QFETCH(QString, where);
        QFETCH(QString, booked);
        CategoryBooks b;
        const CategorySelection s = b.select(named(b, where));
        QStringList before;
        CategoryMaintenance m(b.conn, b.conn, 2);
        // While the question is open, the handler books an entry and snapshots the rows, then
        // answers Yes.
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            const Node leaf = b.books->a.leaves.value(booked);
            b.book(leaf, leaf.parentId);
            before = b.rows();
            return ui::Answer::Yes;
        });
        const CategoryChange c = m.Delete(s);
        QVERIFY(!c.done);
        QVERIFY(!c.removeSelected);
        QVERIFY(!c.categoryChanged);
        QVERIFY(!before.isEmpty());
        // The entry booked meanwhile stays, and nothing is deleted.
        QCOMPARE(b.rows(), before);
        QCOMPARE(boxes(), (QStringList{box("科目【" + where + "】将被删除！\r\n\r\n是否继续？", ui::Icon::Question, "温馨提示"),
                                       box("科目【" + where + kInUseDelete, Info, "温馨提示")}));
        QCOMPARE(b.conn.scalar(QStringLiteral("select count(*) from inandout where num=900")).toInt(), 1);
    }

    // The same for a sub-category: another program posts to the leaf while
    // the add dialog is open; 确定 refuses with the message 增加子科目 gives,
    // and the leaf keeps no child (its entries stay on a lowest category).
    void anEntryPostedWhileTheAddDialogIsOpenStopsTheAdd()
    {
        CategoryBooks b;
        const CategorySelection s = b.select(named(b, "工资"));
        CategoryMaintenance m(b.conn, b.conn, 2);
        // The early check passes while 工资 still has no entry; the entry is booked only afterwards.
        QVERIFY(m.MayAddUnder(s));
        const Node leaf = b.books->a.leaves.value("income");
        b.book(leaf, leaf.parentId);
        const QStringList before = b.rows();
        // AddCategory checks the parent again and refuses with the same words the early check
        // gives.
        const CategoryChange c = m.AddCategory(s, QStringLiteral("奖金"));
        QVERIFY(!c.done);
        QVERIFY(c.added.isEmpty());
        QCOMPARE(b.rows(), before);
        QCOMPARE(boxes(), QStringList{box("科目【工资" + kInUseAdd, Info, "温馨提示")});
    }

    void aFailedDeleteRemovesNothing()
    {
        CategoryBooks b;
        // The trigger aborts the delete of 亏损, the twin's child and one of the six rows of an
        // investment. The whole delete is rolled back and leaves the rows as they were.
        b.conn.executeScript(QStringLiteral("create trigger boom before delete on project_IDtable when "
                                            "old.project_name='亏损' begin select raise(abort,'磁盘已满'); end;"));
        const QStringList before = b.rows();
        CategoryMaintenance m(b.conn, b.conn, 2);
        ui::testing::queueAnswer(ui::Answer::Yes);
        QVERIFY(!m.Delete(b.select(named(b, "A基金"))).done);
        QCOMPARE(b.rows(), before);
        QCOMPARE(boxes().last(), box("无法删除科目！\r\n磁盘已满", Info, "警告!"));
    }

    // ------------------------------------------- a category the window no longer matches

    // Between the tree's listing and the write, another program changes the
    // row under the shown id (after an older copy of the set was written over
    // it in place, the id can name another category): the command writes
    // nothing and asks the window to read the set again. The rename and the
    // delete see the change made while their question is open.
    void aCategoryNotAsShownIsLeftAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("change"); // the statement run on the row ?, or ""
        // Three commands times four changes give twelve rows. The empty change is the control:
        // nothing is altered.
        const QStringList changes{"",
                                  "update project_IDtable set project_name='别人的科目' where sub_id=? and userid=2",
                                  "update project_IDtable set parentid=7 where sub_id=? and userid=2",
                                  "delete from project_IDtable where sub_id=? and userid=2"};
        const QStringList names{"unchanged", "another name", "another parent", "gone"};
        for (const QString command : {"add", "rename", "delete"})
            for (int i = 0; i < changes.size(); ++i)
                QTest::newRow(qPrintable(command + QStringLiteral(": ") + names[i])) << command << changes[i];
    }
    void aCategoryNotAsShownIsLeftAlone()
    {
        QFETCH(QString, command);
        QFETCH(QString, change);
        CategoryBooks b;
        // The add targets A固定收入 as a parent; the rename and the delete target 工资.
        const CategorySelection s = b.select(named(b, command == "add" ? "A固定收入" : "工资"));
        QStringList changed;
        // Changes the shown row through the same connection and snapshots the set afterwards.
        const auto replace = [&] {
            if (!change.isEmpty())
                b.conn.execute(change, {s.id});
            changed = b.rows();
        };
        CategoryMaintenance m(b.conn, b.conn, 2);
        CategoryChange c;
        if (command == "add") {
            // An add asks no question, so the change is made before the call.
            replace();
            c = m.AddCategory(s, QStringLiteral("奖金"));
        } else {
            // The change comes while the question is open.
            ui::testing::queueHandler([&](const ui::ShownMessage &) {
                replace();
                return ui::Answer::Yes;
            });
            c = command == "rename" ? m.Rename(s.parentId, s.id, s.text, QStringLiteral("奖金")) : m.Delete(s);
        }
        QVERIFY(!changed.isEmpty());
        // With nothing changed, the command completes without categoryChanged, and its write makes
        // the rows differ from the snapshot.
        if (change.isEmpty()) {
            QVERIFY(c.done);
            QVERIFY(!c.categoryChanged);
            QVERIFY(b.rows() != changed);
            return;
        }
        // Any change leaves the command undone, with categoryChanged set and the rows exactly as
        // the change left them.
        QVERIFY(!c.done);
        QVERIFY(c.categoryChanged);
        QCOMPARE(b.rows(), changed);
        // Only the question was shown: the window tells of the set.
        QCOMPARE(boxes().size(), command == "add" ? 0 : 1);
    }

    // The tree shows a category this program added; then an older copy of
    // the set is written over it in place (cp: the same file, so nothing
    // tells the program), and another program adds a category that draws the
    // same id. Renaming or deleting the shown category leaves the other
    // program's category alone.
    void aCategoryListedBeforeAnOlderCopyWasWrittenOverTheSetIsLeftAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("rename") << "rename";
        QTest::newRow("delete") << "delete";
    }
    void aCategoryListedBeforeAnOlderCopyWasWrittenOverTheSetIsLeftAlone()
    {
        QFETCH(QString, command);
        CategoryBooks b;
        // Copies the live set before the add, so the backup lacks the category about to be added.
        const QString live = b.folder->accountSetPath();
        const QString backup = b.folder->path(QStringLiteral("backup.dll"));
        QVERIFY(QFile::copy(live, backup));
        CategoryMaintenance m(b.conn, b.conn, 2);
        const CategoryChange added = m.AddCategory(b.select(named(b, "收入")), QStringLiteral("奖金"));
        QVERIFY(added.done);
        // The shown category is read back from the first added node, whose key is "k" followed by
        // the id.
        const CategorySelection shown = b.select(added.added.first().key.mid(1).toLongLong());

        // Writing the older copy over the live file drops the added category, and the set keeps no
        // record of it.
        QVERIFY(copyInPlace(backup, live));
        // The other program's category under 支出 (id 7) draws the id the shown category had, as the
        // next line checks.
        const Node theirs = b.add(7, QStringLiteral("股票"));
        QCOMPARE(theirs.id, shown.id);
        const QStringList before = b.rows();

        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::Yes);
        const CategoryChange c = command == "rename" ? m.Rename(shown.parentId, shown.id, shown.text, "奖金收入")
                                                     : m.Delete(shown);
        // The command must notice that the row under the id is no longer the one shown, refuse,
        // and leave the rows and the other program's 股票 untouched.
        QVERIFY(!c.done);
        QVERIFY(c.categoryChanged);
        QCOMPARE(b.rows(), before);
        QCOMPARE(b.conn.scalar("select project_name from project_IDtable where sub_id=? and userid=2", {theirs.id})
                     .toString(),
                 QStringLiteral("股票"));
    }
};

QTEST_MAIN(CategoryMaintenanceTest)
#include "test_category_maintenance.moc"
