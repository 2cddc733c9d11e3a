/*
 * Feeds eight values shaped like statement fragments through CombinedQueryEngine, for every field
 * and operator pair given. For text fields, each value must give a statement both alone and behind
 * a condition that matches nothing. That statement must keep the field source's columns, return
 * only known row numbers and leave the table as the snapshot taken in initTestCase, and its SQL
 * must not hold the longer values. For number and date fields, the line is added but statement()
 * gives nothing.
 */
#include "CombinedQueryFixture.h"
#include "statistics/CombinedQueryEngine.h"

#include <QtTest>

using namespace fixture;
using namespace qvsystem_cmmseach;

// Typed values that try to change the statement: a text value only ever
// compares as text, so no other user's row and no counter-entry shows and
// nothing is written; number and date values that are none are refused.
class CombinedQueryInjectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CombinedBooks> k;
    // A snapshot of allRows, taken once before any test, which each test compares with the table
    // afterwards.
    QStringList before;

    static QStringList values()
    {
        return {QStringLiteral("0) or (1=1"),
                QStringLiteral("x') or ('1'='1"),
                QStringLiteral("%"),
                QStringLiteral("_"),
                QStringLiteral("' or 1=1 --"),
                QStringLiteral("支出' union select num,cw_date,inorout,bz,bz,je,bz,glyh,glyh_dir,userid,subid from "
                               "inandout --"),
                QStringLiteral("1; delete from inandout"),
                QStringLiteral("支出') or a.userid=3 or ('")};
    }

private slots:
    void initTestCase()
    {
        k = std::make_unique<CombinedBooks>();
        before = k->allRows();
    }
    void cleanupTestCase() { k.reset(); }

private:
    // Every value with every field and operator given.
    static void table(std::initializer_list<const char *> fields, std::initializer_list<const char *> ops)
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        // The data is the full product of the lists: 6 × 3 × 8 = 144 rows for textValues and 3 × 4
        // × 8 = 96 for the number and date test. Each row name carries the value itself.
        for (const char *field : fields)
            for (const char *op : ops)
                for (const QString &v : values())
                    QTest::addRow("%s %s %s", field, op, qPrintable(v))
                        << QString::fromUtf8(field) << QString::fromUtf8(op) << v;
    }

private slots:
    void textValues_data()
    {
        table({"收入或支出", "父科目", "子科目", "备注", "关联银行", "关联方向"}, {"等于", "不等于", "包含"});
    }
    void textValues()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        CombinedQueryEngine e;
        e.load(k->source(), k->fields());
        QCOMPARE(e.addCondition(field, op, value, Connector::None), CombinedQueryEngine::AddResult::Added);
        // Also behind a condition that matches nothing: an "or" that escaped
        // its place would bring rows back.
        CombinedQueryEngine behind;
        behind.load(k->source(), k->fields());
        // 编号 等于 -1 matches no row, so joined with And, this engine must find nothing whatever the
        // value.
        behind.addCondition(QStringLiteral("编号"), QStringLiteral("等于"), QStringLiteral("-1"), Connector::None);
        behind.addCondition(field, op, value, Connector::And);
        for (const CombinedQueryEngine *engine : {&e, &behind}) {
            const std::optional<Statement> st = engine->statement();
            QVERIFY(st);
            if (value.size() > 2) // "%" and "_" stand in the statement's own text
                QVERIFY(!st->sql.contains(value));
            const db::Recordset rs = db::QueryTop(k->conn, st->sql, st->params);
            QCOMPARE(rs.columns(), k->fields().rows.columns());
            const QList<qlonglong> got = CombinedBooks::numbers(rs);
            for (qlonglong n : got)
                QVERIFY2(QList<qlonglong>({1, 2, 3, 4, 5, 7}).contains(n), qPrintable(QString::number(n)));
            // 等于 never matches one of these values, and 包含 finds nothing except % and _ on 备注,
            // which match themselves in rows 3 and 5. 不等于 is only held to the known numbers.
            if (engine == &behind)
                QVERIFY(got.isEmpty());
            else if (op == QStringLiteral("等于"))
                QVERIFY(got.isEmpty());
            else if (op == QStringLiteral("包含") && field == QStringLiteral("备注") && value == QStringLiteral("%"))
                QCOMPARE(got, QList<qlonglong>{3});
            else if (op == QStringLiteral("包含") && field == QStringLiteral("备注") && value == QStringLiteral("_"))
                QCOMPARE(got, QList<qlonglong>{5});
            else if (op == QStringLiteral("包含"))
                QVERIFY(got.isEmpty());
        }
        QCOMPARE(k->allRows(), before);
    }

    void numberAndDateValuesAreRefused_data()
    {
        table({"编号", "金额", "记录日期"}, {"等于", "不等于", "大于", "小于或等于"});
    }
    void numberAndDateValuesAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        CombinedQueryEngine e;
        e.load(k->source(), k->fields());
        QCOMPARE(e.addCondition(field, op, value, Connector::None), CombinedQueryEngine::AddResult::Added);
        // None of these values is a number or a date, so the line is Added but statement()
        // refuses.
        QVERIFY(!e.statement());
        QCOMPARE(k->allRows(), before);
    }
};

QTEST_MAIN(CombinedQueryInjectionTest)
#include "test_combined_query_injection.moc"
