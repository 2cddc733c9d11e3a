/*
 * Runs CombinedQueryEngine against the CombinedBooks fixture. An engine is loaded from a source
 * row set and a field row set, and conditions are added one at a time, each with a Connector. The
 * engine then gives display lines and an optional Statement, whose sql and params are run through
 * db::QueryTop. Each check compares the num column of the result with an expected list, in the
 * order the statement returns it: newest date first, so 7, on the oldest day, comes last. Most
 * tests share one fixture, while tests that delete or rewrite rows build their own CombinedBooks.
 * main runs both test classes in turn.
 */
#include "CombinedQueryFixture.h"
#include "statistics/CombinedQueryEngine.h"

#include <QtTest>

using namespace fixture;
using namespace qvsystem_cmmseach;

using Numbers = QList<qlonglong>;
// Registers Connector with the meta-type system so a QList<Connector> can be a QTest data column
// that QFETCH reads back.
Q_DECLARE_METATYPE(Connector)

// The condition engine over the bookkeeping window's two statements: fields
// and expressions, value lists, list lines, the final statement and its rows.
class CombinedQueryEngineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CombinedBooks> k;

    // Gives a fresh engine loaded from the shared fixture, so conditions added for one data row
    // never reach the next.
    CombinedQueryEngine loaded()
    {
        CombinedQueryEngine e;
        e.load(k->source(), k->fields());
        return e;
    }

    // The rows of the engine's statement; fails the test when it is refused.
    Numbers run(const CombinedQueryEngine &e)
    {
        // A refused statement comes back as an empty optional; qFail marks the test failed, and
        // the caller gets an empty list.
        const std::optional<Statement> st = e.statement();
        if (!st) {
            QTest::qFail("statement refused", __FILE__, __LINE__);
            return {};
        }
        return CombinedBooks::numbers(db::QueryTop(k->conn, st->sql, st->params));
    }

private slots:
    // The fixture is built once for the whole class and released in cleanupTestCase; none of the
    // slots that use it write to the table.
    void initTestCase() { k = std::make_unique<CombinedBooks>(); }
    void cleanupTestCase() { k.reset(); }

    // The offered names come in this order and leave out userid, whose expression is empty. 父科目
    // and 子科目 share a column name but read it through different aliases, c and b. A text field
    // offers three operators and 金额 six; an expression of the Other family gets no operators at
    // all.
    void fieldsExpressionsAndFamilies()
    {
        const CombinedQueryEngine e = loaded();
        QCOMPARE(e.offeredFields(),
                 (QStringList{QStringLiteral("编号"), QStringLiteral("记录日期"), QStringLiteral("收入或支出"),
                              QStringLiteral("父科目"), QStringLiteral("子科目"), QStringLiteral("金额"),
                              QStringLiteral("备注"), QStringLiteral("关联银行"), QStringLiteral("关联方向")}));
        QCOMPARE(e.expressionOf(QStringLiteral("父科目")), QStringLiteral("c.project_name"));
        QCOMPARE(e.expressionOf(QStringLiteral("子科目")), QStringLiteral("b.project_name"));
        QCOMPARE(e.expressionOf(QStringLiteral("关联方向")), QStringLiteral("a.glyh_dir"));
        QCOMPARE(e.expressionOf(QStringLiteral("userid")), QString());
        QCOMPARE(e.familyOf(QStringLiteral("编号")), FieldFamily::Number);
        QCOMPARE(e.familyOf(QStringLiteral("记录日期")), FieldFamily::Date);
        QCOMPARE(e.familyOf(QStringLiteral("父科目")), FieldFamily::Text);
        QCOMPARE(e.operatorsOf(QStringLiteral("备注")),
                 (QStringList{QStringLiteral("等于"), QStringLiteral("不等于"), QStringLiteral("包含")}));
        QCOMPARE(e.operatorsOf(QStringLiteral("金额")).size(), 6);
        QCOMPARE(FamilyOfExpression(QStringLiteral("a.systembz")), FieldFamily::Other);
        QVERIFY(OperatorsOf(FieldFamily::Other).isEmpty());
    }

    // Only the SQL is swapped, for one that selects nothing but a.num from inandout; load must
    // reject it with db::Error.
    void aSourceWithoutItsListIsAnError()
    {
        QueryRowSet bad = k->source();
        bad.sql = QStringLiteral("select a.num from inandout as a");
        CombinedQueryEngine e;
        QVERIFY_THROWS_EXCEPTION(db::Error, e.load(bad, k->fields()));
    }

    // Each list follows the field source's rows, newest first, drops repeats and shows a blank as
    // （空）. 备注 has six rows but only five values, because rows 4 and 7 are both blank; 关联方向 reduces
    // to two values.
    void valueLists_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("编号") << "编号" << QStringList{"5", "4", "3", "2", "1", "7"};
        QTest::newRow("金额") << "金额" << QStringList{"80", "100", "120", "25.5", "5000", "10"};
        QTest::newRow("记录日期") << "记录日期"
                              << QStringList{"2024-03-05", "2024-03-04", "2024-03-03", "2024-03-02", "2024-03-01",
                                             "2024-02-28"};
        QTest::newRow("备注") << "备注"
                            << QStringList{"奖金_大于", "（空）", "O'Brien 晚饭 100%", "午饭", "三月工资"};
        QTest::newRow("关联方向") << "关联方向" << QStringList{"+", "（空）"};
        QTest::newRow("父科目") << "父科目" << QStringList{"A固定收入", "日常"};
    }
    void valueLists()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, values);
        QCOMPARE(loaded().valuesOf(field), values);
    }

    // Each row gives the display line the engine must produce and the num values it must find.
    // Number lines keep the typed value apart from its trailing blank (" 100 " shows as " 100"),
    // and 25.50 finds the row holding 25.5. Text values are trimmed and quoted. Date lines wrap
    // both sides in format(...,'yyyy-mm-dd hh:mm:ss'), so a bare day stands for its midnight:
    // 2024-03-02 finds row 2 but 2024-03-02 10:00 finds nothing, and "before 2024-03-01 12:30:15"
    // includes row 1, dated that day.
    void oneCondition_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        QTest::addColumn<Numbers>("rows");
        // Converts the UTF-8 literals into the QString values the columns expect; the row names
        // stay ASCII.
        const auto row = [](const char *name, const char *f, const char *o, const char *v, const char *line,
                            Numbers rows) {
            QTest::newRow(name) << QString::fromUtf8(f) << QString::fromUtf8(o) << QString::fromUtf8(v)
                                << QString::fromUtf8(line) << rows;
        };
        row("num =", "编号", "等于", "3", "编号 等于 3", {3});
        row("num <>", "编号", "不等于", "3", "编号 不等于 3", {5, 4, 2, 1, 7});
        row("je >", "金额", "大于", "100", "金额 大于 100", {3, 1});
        row("je >=", "金额", "大于或等于", "100", "金额 大于或等于 100", {4, 3, 1});
        row("je <", "金额", "小于", "25.5", "金额 小于 25.5", {7});
        row("je <=", "金额", "小于或等于", "25.5", "金额 小于或等于 25.5", {2, 7});
        row("je = decimal", "金额", "等于", "25.50", "金额 等于 25.50", {2});
        row("je <> blanks", "金额", "不等于", " 100 ", "金额 不等于  100", {5, 3, 2, 1, 7});
        row("date =", "记录日期", "等于", "2024-3-2",
            "format(记录日期,'yyyy-mm-dd hh:mm:ss') 等于 format('2024-3-2','yyyy-mm-dd hh:mm:ss')", {2});
        row("date = padded", "记录日期", "等于", "2024-03-02",
            "format(记录日期,'yyyy-mm-dd hh:mm:ss') 等于 format('2024-03-02','yyyy-mm-dd hh:mm:ss')", {2});
        row("date = with a time", "记录日期", "等于", "2024-03-02 10:00",
            "format(记录日期,'yyyy-mm-dd hh:mm:ss') 等于 format('2024-03-02 10:00','yyyy-mm-dd hh:mm:ss')", {});
        row("date = midnight", "记录日期", "等于", "2024/3/2 0:00:00",
            "format(记录日期,'yyyy-mm-dd hh:mm:ss') 等于 format('2024/3/2 0:00:00','yyyy-mm-dd hh:mm:ss')", {2});
        row("date <>", "记录日期", "不等于", "2024-03-01",
            "format(记录日期,'yyyy-mm-dd hh:mm:ss') 不等于 format('2024-03-01','yyyy-mm-dd hh:mm:ss')",
            {5, 4, 3, 2, 7});
        row("date >", "记录日期", "大于", "2024-03-04",
            "format(记录日期,'yyyy-mm-dd hh:mm:ss') 大于 format('2024-03-04','yyyy-mm-dd hh:mm:ss')", {5});
        row("date >=", "记录日期", "大于或等于", "2024/3/4",
            "format(记录日期,'yyyy-mm-dd hh:mm:ss') 大于或等于 format('2024/3/4','yyyy-mm-dd hh:mm:ss')", {5, 4});
        row("date <", "记录日期", "小于", "2024-3-1",
            "format(记录日期,'yyyy-mm-dd hh:mm:ss') 小于 format('2024-3-1','yyyy-mm-dd hh:mm:ss')", {7});
        row("date < with a time", "记录日期", "小于", "2024-03-01 12:30:15",
            "format(记录日期,'yyyy-mm-dd hh:mm:ss') 小于 format('2024-03-01 12:30:15','yyyy-mm-dd hh:mm:ss')",
            {1, 7});
        row("date <=", "记录日期", "小于或等于", "2024-03-01",
            "format(记录日期,'yyyy-mm-dd hh:mm:ss') 小于或等于 format('2024-03-01','yyyy-mm-dd hh:mm:ss')", {1, 7});
        row("kind =", "收入或支出", "等于", "支出", "收入或支出 等于 '支出'", {4, 3, 2, 7});
        row("kind <>", "收入或支出", "不等于", " 支出 ", "收入或支出 不等于 '支出'", {5, 1});
        row("kind contains", "收入或支出", "包含", "收", "收入或支出 包含 '收'", {5, 1});
        row("parent", "父科目", "等于", "日常", "父科目 等于 '日常'", {4, 3, 2, 7});
        row("parent contains", "父科目", "包含", "固定", "父科目 包含 '固定'", {5, 1});
        row("leaf", "子科目", "等于", "工资", "子科目 等于 '工资'", {5, 1});
        row("remark contains", "备注", "包含", "午饭", "备注 包含 '午饭'", {2});
        // Under 包含, % and _ are matched as themselves: 100% finds only row 3, and _ finds only row
        // 5, whose remark is 奖金_大于.
        row("remark contains %", "备注", "包含", "100%", "备注 包含 '100%'", {3});
        row("remark contains _", "备注", "包含", "_", "备注 包含 '_'", {5});
        // The apostrophe stays unescaped in the display line, which is not the statement's SQL.
        row("remark apostrophe", "备注", "等于", "O'Brien 晚饭 100%", "备注 等于 'O'Brien 晚饭 100%'", {3});
        // A value holding an operator word or a field name is compared as plain text: 大于 appears
        // in row 5's remark, while no remark contains 金额.
        row("operator word in a value", "备注", "包含", "大于", "备注 包含 '大于'", {5});
        row("field name in a value", "备注", "包含", "金额", "备注 包含 '金额'", {});
        // （空） with 等于 or 不等于 tests for a blank value and is shown without quotes. Every amount is
        // filled, so the blank test on 金额 finds nothing.
        row("remark empty", "备注", "等于", "（空）", "备注 等于 （空）", {4, 7});
        row("remark not empty", "备注", "不等于", "（空）", "备注 不等于 （空）", {5, 3, 2, 1});
        row("bank empty", "关联银行", "等于", "（空）", "关联银行 等于 （空）", {4, 3, 2, 1, 7});
        row("bank", "关联银行", "等于", "A工商银行", "关联银行 等于 'A工商银行'", {5});
        row("direction", "关联方向", "等于", "+", "关联方向 等于 '+'", {5});
        row("amount empty", "金额", "等于", "（空）", "金额 等于 （空）", {});
        row("amount not empty", "金额", "不等于", "（空）", "金额 不等于 （空）", {5, 4, 3, 2, 1, 7});
    }
    // The first condition takes Connector::None. It must be Added, give exactly one display line
    // and find the expected rows.
    void oneCondition()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QString, line);
        QFETCH(Numbers, rows);
        CombinedQueryEngine e = loaded();
        QCOMPARE(e.addCondition(field, op, value, Connector::None), CombinedQueryEngine::AddResult::Added);
        QCOMPARE(e.lines(), QStringList{line});
        QCOMPARE(run(e), rows);
    }

    // Each row here must come back Incomplete without adding a line. A value of only blanks counts
    // as none, userid is not an offered field, 大于 is not among a text field's operators, and （空）
    // is refused with both 包含 and 大于.
    void incompleteConditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::newRow("no value") << "备注" << "等于" << "  ";
        QTest::newRow("no operator") << "备注" << "" << "x";
        QTest::newRow("no field") << "" << "等于" << "x";
        QTest::newRow("hidden field") << "userid" << "等于" << "3";
        QTest::newRow("operator of another family") << "备注" << "大于" << "x";
        QTest::newRow("empty with 包含") << "备注" << "包含" << "（空）";
        QTest::newRow("empty with 大于") << "金额" << "大于" << "（空）";
    }
    void incompleteConditions()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        CombinedQueryEngine e = loaded();
        QCOMPARE(e.addCondition(field, op, value, Connector::None), CombinedQueryEngine::AddResult::Incomplete);
        QCOMPARE(e.lineCount(), 0);
    }

    void valuesThatAreNoNumberOrDateAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("number text") << "金额" << "abc";
        QTest::newRow("number injection") << "金额" << "0) or (1=1";
        QTest::newRow("num injection") << "编号" << "1 or 1=1";
        QTest::newRow("date text") << "记录日期" << "昨天";
        QTest::newRow("no such day") << "记录日期" << "2024-02-30";
        QTest::newRow("no such time") << "记录日期" << "2024-02-03 25:00";
    }
    // A value that does not parse as a number or as a real date and time is still Added as a line.
    // It is statement() that refuses, and it refuses the whole set, even though the first
    // condition alone is valid. 2024-02-30 and an hour of 25 both count as unparseable.
    void valuesThatAreNoNumberOrDateAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        CombinedQueryEngine e = loaded();
        QCOMPARE(e.addCondition(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("支出"),
                                Connector::None),
                 CombinedQueryEngine::AddResult::Added);
        QCOMPARE(e.addCondition(field, QStringLiteral("等于"), value, Connector::Or),
                 CombinedQueryEngine::AddResult::Added);
        QVERIFY(!e.statement());
    }

    void theFourExampleLines()
    {
        CombinedQueryEngine e = loaded();
        e.addCondition(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("支出"), Connector::None);
        e.addCondition(QStringLiteral("金额"), QStringLiteral("大于"), QStringLiteral("100"), Connector::And);
        e.addCondition(QStringLiteral("记录日期"), QStringLiteral("大于或等于"), QStringLiteral("2008-1-1"),
                       Connector::Or);
        e.addCondition(QStringLiteral("备注"), QStringLiteral("包含"), QStringLiteral("午饭"), Connector::And);
        // And shows as 并且 and Or as 或者 in front of the line; the first line has no connector word,
        // and the date line has a second blank after its connector.
        QCOMPARE(e.lines(), (QStringList{QStringLiteral("收入或支出 等于 '支出'"), QStringLiteral("并且 金额 大于 100"),
                                         QStringLiteral("或者  format(记录日期,'yyyy-mm-dd hh:mm:ss') 大于或等于 "
                                                        "format('2008-1-1','yyyy-mm-dd hh:mm:ss')"),
                                         QStringLiteral("并且 备注 包含 '午饭'")}));
        // (支出 and je>100) or (since 2008 and 午饭); user 3's 午饭 never shows.
        QCOMPARE(run(e), (Numbers{3, 2}));
        // The conditions join the field SQL as one parenthesised group after " and ", the date
        // ordering stays last, and the typed 午饭 travels among the seven parameters rather than in
        // the SQL text.
        const Statement st = *e.statement();
        QVERIFY(st.sql.contains(QStringLiteral(" and  (")));
        QVERIFY(st.sql.endsWith(QStringLiteral(") order by a.cw_date desc")));
        QVERIFY(!st.sql.contains(QStringLiteral("午饭")));
        QCOMPARE(st.params.size(), 3 + 4);
    }

    // Take the three conditions as a, b and c: 收入 gives {5, 1}, 金额 > 100 gives {3, 1} and 晚饭 gives
    // {3}. Or, And is a or (b and c) = {5, 1} plus {3} = {5, 3, 1}. And, Or is (a and b) or c =
    // {1} plus {3} = {3, 1}. And, And finds nothing, and Or, Or finds the union of all three.
    void connectorsAndPrecedence_data()
    {
        QTest::addColumn<QList<Connector>>("connectors");
        QTest::addColumn<Numbers>("rows");
        // 收入 ? 金额>100 ? 晚饭
        QTest::newRow("or, and: and binds first") << QList<Connector>{Connector::Or, Connector::And}
                                                  << Numbers{5, 3, 1};
        QTest::newRow("and, or") << QList<Connector>{Connector::And, Connector::Or} << Numbers{3, 1};
        QTest::newRow("and, and") << QList<Connector>{Connector::And, Connector::And} << Numbers{};
        QTest::newRow("or, or") << QList<Connector>{Connector::Or, Connector::Or} << Numbers{5, 3, 1};
    }
    void connectorsAndPrecedence()
    {
        QFETCH(QList<Connector>, connectors);
        QFETCH(Numbers, rows);
        CombinedQueryEngine e = loaded();
        e.addCondition(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("收入"), Connector::None);
        e.addCondition(QStringLiteral("金额"), QStringLiteral("大于"), QStringLiteral("100"), connectors[0]);
        e.addCondition(QStringLiteral("备注"), QStringLiteral("包含"), QStringLiteral("晚饭"), connectors[1]);
        QCOMPARE(run(e), rows);
    }

    // The three lines are 收入 {5, 1}, or 金额 25.5 {2}, or 金额 10 {7}, and dropping a line drops its
    // rows. The index list need not be ascending, as {2, 0} shows. Once no line is left, the
    // statement is the field source itself.
    void removedLinesStopFiltering_data()
    {
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<Numbers>("rows");
        QTest::newRow("none") << QList<int>{} << Numbers{5, 2, 1, 7};
        QTest::newRow("first") << QList<int>{0} << Numbers{2, 7};
        QTest::newRow("middle") << QList<int>{1} << Numbers{5, 1, 7};
        QTest::newRow("last") << QList<int>{2} << Numbers{5, 2, 1};
        QTest::newRow("first and last") << QList<int>{2, 0} << Numbers{2};
        QTest::newRow("all") << QList<int>{0, 1, 2} << Numbers{5, 4, 3, 2, 1, 7};
    }
    void removedLinesStopFiltering()
    {
        QFETCH(QList<int>, removed);
        QFETCH(Numbers, rows);
        CombinedQueryEngine e = loaded();
        e.addCondition(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("收入"), Connector::None);
        e.addCondition(QStringLiteral("金额"), QStringLiteral("等于"), QStringLiteral("25.5"), Connector::Or);
        e.addCondition(QStringLiteral("金额"), QStringLiteral("等于"), QStringLiteral("10"), Connector::Or);
        e.removeLines(removed);
        QCOMPARE(e.lineCount(), 3 - int(removed.size()));
        QCOMPARE(run(e), rows);
        if (e.lineCount() == 0)
            QCOMPARE(e.statement()->sql, k->fields().sql);
    }

    // With no condition, the statement is the field source's SQL and parameters unchanged. A
    // condition that matches nothing still opens a recordset, which is empty but has the field
    // source's columns.
    void noConditionIsTheFieldSourceAndNoMatchAnEmptyResult()
    {
        CombinedQueryEngine e = loaded();
        QCOMPARE(e.statement()->sql, k->fields().sql);
        QCOMPARE(e.statement()->params, k->fields().params);
        QCOMPARE(run(e), (Numbers{5, 4, 3, 2, 1, 7}));
        e.addCondition(QStringLiteral("备注"), QStringLiteral("等于"), QStringLiteral("没有这样的备注"),
                       Connector::None);
        const std::optional<QueryRowSet> r = OpenReadOnlyRecordset(e.statement()->sql, e.statement()->params, &k->conn);
        QVERIFY(r);
        QVERIFY(r->open);
        QCOMPARE(r->rows.RecordCount(), 0);
        QCOMPARE(r->rows.columns(), k->fields().rows.columns());
    }

    // An amount condition compares the amounts as the record list shows
    // them, in whole cents: 1.005 and 2.675 (the amount field takes three
    // decimals) show as 1.01 and 2.68 and are found by those figures; a text
    // an older writer left ("12.50元", "100元") is the number it begins with,
    // not a text above every number.
    void amountConditionsCompareTheAmountsAsListed_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Numbers>("rows");
        QTest::newRow("等于 1.01") << "等于" << "1.01" << Numbers{21};
        QTest::newRow("等于 2.68") << "等于" << "2.68" << Numbers{23};
        QTest::newRow("等于 1.005, as typed in the amount field") << "等于" << "1.005" << Numbers{21};
        QTest::newRow("等于 12.5, stored as a text") << "等于" << "12.5" << Numbers{22};
        QTest::newRow("不等于 1.01") << "不等于" << "1.01" << Numbers{22, 23, 24, 25, 26};
        QTest::newRow("大于 100") << "大于" << "100" << Numbers{26};
        QTest::newRow("大于或等于 100") << "大于或等于" << "100" << Numbers{24, 25, 26};
        QTest::newRow("小于 12.5") << "小于" << "12.5" << Numbers{21, 23};
        QTest::newRow("小于或等于 2.68") << "小于或等于" << "2.68" << Numbers{21, 23};
    }
    void amountConditionsCompareTheAmountsAsListed()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(Numbers, rows);
        CombinedBooks b;
        // This test empties its own fixture's table, so the shared fixture is not touched.
        b.conn.execute(QStringLiteral("delete from inandout"));
        const Node leaf = b.books->a.leaves.value(QStringLiteral("expense"));
        const QList<QPair<qlonglong, double>> amounts = {{21, 1.005}, {22, 12.5}, {23, 2.675},
                                                         {24, 100},   {25, 100},  {26, 150}};
        // Dates run from 2024-04-11 to 2024-04-16, the day being num minus 10.
        for (const auto &[num, amount] : amounts)
            b.add({num, QStringLiteral("2024-04-%1").arg(num - 10), leaf, amount});
        // Two amounts are overwritten with texts, 12.50元 for 22 and 100元 for 25, which must
        // compare as 12.5 and 100. So 大于 100 finds only 26 (150), and 大于或等于 100 adds 24 and 25.
        b.conn.execute(QStringLiteral("update inandout set je='12.50元' where num=22"));
        b.conn.execute(QStringLiteral("update inandout set je='100元' where num=25"));
        CombinedQueryEngine e;
        e.load(b.source(), b.fields());
        QCOMPARE(e.addCondition(QStringLiteral("金额"), op, value, Connector::None),
                 CombinedQueryEngine::AddResult::Added);
        const std::optional<Statement> st = e.statement();
        QVERIFY(st);
        Numbers found = CombinedBooks::numbers(db::QueryTop(b.conn, st->sql, st->params));
        // The rows are sorted before comparing, since only which rows match is checked, not their
        // order.
        std::sort(found.begin(), found.end());
        QCOMPARE(found, rows);
    }

    // Both row sets are replaced: the field SQL has neither where nor order by, and the source SQL
    // has a top clause and a CRLF.
    void aStatementWithoutWhereOrOrderBy()
    {
        QueryRowSet fields = k->fields();
        fields.sql = QStringLiteral("select a.num as 编号,a.je as 金额 from inandout as a");
        fields.params = {};
        fields.rows = k->conn.query(fields.sql);
        QueryRowSet source = k->source();
        source.sql = QStringLiteral("select top 100 a.num,a.je\r\nfrom inandout as a");
        CombinedQueryEngine e;
        e.load(source, fields);
        e.addCondition(QStringLiteral("金额"), QStringLiteral("大于"), QStringLiteral("900"), Connector::None);
        const Statement st = *e.statement();
        // A where clause is appended to the field SQL, and the amount is read through
        // amount_cents, with the value passed as a parameter. Row 8, which the shared field source
        // leaves out, shows up because this field SQL has no filter of its own.
        QCOMPARE(st.sql, QStringLiteral("select a.num as 编号,a.je as 金额 from inandout as a  where    (amount_cents(a.je) > ?) "));
        QCOMPARE(CombinedBooks::numbers(k->conn.query(st.sql, st.params)), (Numbers{1, 8}));
    }
};

// The newest 100 entries, ties with the hundredth included, and an older
// entry that meets the conditions.
class CombinedQueryTopTest : public QObject {
    Q_OBJECT
private slots:
    // Makes 150 entries, one per day from 2020-01-01, each with amount i; only the first and
    // oldest has the remark 老.
    void newestHundredWithTiesAndOlderMatches()
    {
        CombinedBooks k;
        k.conn.execute(QStringLiteral("delete from inandout"));
        const Node leaf = k.books->a.leaves.value(QStringLiteral("expense"));
        const QDate first(2020, 1, 1);
        for (int i = 0; i < 150; ++i)
            k.add({100 + i, first.addDays(i).toString(QStringLiteral("yyyy-MM-dd")), leaf, double(i),
                   i == 0 ? QStringLiteral("老") : QStringLiteral("新")});
        CombinedQueryEngine e;
        e.load(k.source(), k.fields());
        // The field source holds the newest 100, i from 149 down to 50, so its last row is num 100
        // + 50.
        QCOMPARE(k.fields().rows.RecordCount(), 100);
        QCOMPARE(CombinedBooks::numbers(k.fields().rows).constLast(), 100 + 50);

        // Two more on the day of the hundredth newest.
        k.add({300, first.addDays(50).toString(QStringLiteral("yyyy-MM-dd")), leaf, 1, QStringLiteral("新")});
        k.add({301, first.addDays(50).toString(QStringLiteral("yyyy-MM-dd")), leaf, 1, QStringLiteral("新")});
        // load is called again so the engine sees the new rows. The two ties on the hundredth day
        // bring the field source to 102 rows, and the condition's statement returns all 102
        // through QueryTop.
        e.load(k.source(), k.fields());
        QCOMPARE(k.fields().rows.RecordCount(), 102);
        e.addCondition(QStringLiteral("备注"), QStringLiteral("等于"), QStringLiteral("新"), Connector::None);
        Statement st = *e.statement();
        QCOMPARE(db::QueryTop(k.conn, st.sql, st.params).RecordCount(), 102);

        // The oldest entry meets the condition although it is not among the
        // field source's rows.
        e.clear();
        e.addCondition(QStringLiteral("备注"), QStringLiteral("等于"), QStringLiteral("老"), Connector::None);
        st = *e.statement();
        QCOMPARE(CombinedBooks::numbers(db::QueryTop(k.conn, st.sql, st.params)), (Numbers{100}));
    }
};

// Each test object lives in its own block, so one is destroyed before the next runs. The statuses
// are ORed, so a failure in either class gives a nonzero exit.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        CombinedQueryEngineTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        CombinedQueryTopTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "test_combined_query_engine.moc"
