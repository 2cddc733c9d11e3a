#pragma once
// Books for the combined query: the two users of the bookkeeping tests with a
// few entries of user 2 (income, expense, a linked entry with its hidden
// counter-entry), an entry of user 3, and the two statements the bookkeeping
// window hands over, read the way it reads them.

#include "../bookkeeping/BookkeepingFixture.h"
#include "platform/db/TopRows.h"
#include "statistics/qvsystem_cmmseach.h"

#include <QDate>

namespace fixture {

inline const QString kListFilterText = QStringLiteral(
    " and (a.ifvisible is null or a.ifvisible=1)  and (a.ifcomputer is null or a.ifcomputer=1)  ");

// A "top 100" statement of a user's entries, read the way the window reads it.
inline qvsystem_cmmseach::QueryRowSet readTop(db::Connection &c, const QString &sql, qlonglong user)
{
    qvsystem_cmmseach::QueryRowSet r;
    r.sql = sql;
    r.params = {user, user, user};
    r.rows = db::QueryTop(c, r.sql, r.params);
    r.open = true;
    return r;
}

// The query source and the field source of a user, as the bookkeeping window
// builds them.
inline qvsystem_cmmseach::QueryRowSet querySource(db::Connection &c, qlonglong user)
{
    return readTop(c, QStringLiteral("select top 100 a.num,a.cw_date,a.inorout,c.project_name as parentProject,b.project_name  ,"
                           "a.je,a.bz,a.glyh,a.glyh_dir,a.userid,a.subid\r\n"
                           "from inandout as a ,project_idtable as b ,project_idtable as  c\r\n"
                           "where a.subid=b.sub_id and a.parentid=c.sub_id and b.userid=? and c.userid=?  and "
                           "a.userId=?   ") +
            kListFilterText + QStringLiteral(" order by a.cw_date desc"), user);
}

inline qvsystem_cmmseach::QueryRowSet fieldSource(db::Connection &c, qlonglong user)
{
    return readTop(c, QStringLiteral("select top 100 a.num as 编号,a.cw_date as 记录日期,a.inorout as 收入或支出,"
                           "c.project_name  as 父科目,b.project_name  as 子科目 ,a.je as 金额,a.bz as 备注,"
                           "a.glyh as 关联银行,a.glyh_dir as 关联方向,a.userid,a.subid\r\n"
                           "from inandout as a ,project_idtable as b ,project_idtable as  c\r\n"
                           "where a.subid=b.sub_id and a.parentid=c.sub_id and  b.userid=? and c.userid=? "
                           "and a.userId=?   ") +
            kListFilterText + QStringLiteral(" order by a.cw_date desc"), user);
}

// User 2's entries:
//   1  2024-03-01 收入 A固定收入/工资   5000  "三月工资"
//   2  2024-03-02 支出 日常/餐饮         25.5  "午饭"
//   3  2024-03-03 支出 日常/餐饮        120    "O'Brien 晚饭 100%"
//   4  2024-03-04 支出 日常/餐饮        100    null remark
//   5  2024-03-05 收入 A固定收入/工资    80    "奖金_大于" linked to A工商银行 "+"
//   6  2024-03-05 银行存款 A工商银行/存款 80  hidden counter-entry of 5 (ifvisible 0)
//   7  2024-02-28 支出 日常/餐饮         10    "   " (blank)
// User 3: 8  2024-03-06 支出 日常/餐饮 999 "午饭"
struct CombinedBooks {
    std::unique_ptr<TempProgramFolder> folder = std::make_unique<TempProgramFolder>();
    std::unique_ptr<TwoUsers> books = std::make_unique<TwoUsers>(folder->accountSetPath());
    db::Connection conn;

    CombinedBooks()
    {
        conn.open(folder->accountSetPath(), DatabasePassword());
        const Books &a = books->a;
        const QString bank = a.banks[0].name;
        add({1, QStringLiteral("2024-03-01"), a.leaves.value(QStringLiteral("income")), 5000, QStringLiteral("三月工资")});
        add({2, QStringLiteral("2024-03-02"), a.leaves.value(QStringLiteral("expense")), 25.5, QStringLiteral("午饭")});
        add({3, QStringLiteral("2024-03-03"), a.leaves.value(QStringLiteral("expense")), 120,
             QStringLiteral("O'Brien 晚饭 100%")});
        add({4, QStringLiteral("2024-03-04"), a.leaves.value(QStringLiteral("expense")), 100, QVariant()});
        add({5, QStringLiteral("2024-03-05"), a.leaves.value(QStringLiteral("income")), 80,
             QStringLiteral("奖金_大于"), bank, QStringLiteral("+")});
        Entry counter{6, QStringLiteral("2024-03-05"), a.banks[0].deposit, 80, QStringLiteral("计算机自动生成")};
        counter.visible = 0;
        add(counter);
        add({7, QStringLiteral("2024-02-28"), a.leaves.value(QStringLiteral("expense")), 10, QStringLiteral("   ")});
        Entry other{8, QStringLiteral("2024-03-06"), books->b.leaves.value(QStringLiteral("expense")), 999,
                    QStringLiteral("午饭")};
        other.user = 3;
        add(other);
    }
    ~CombinedBooks() { conn.close(); }

    void add(const Entry &e) { insertEntry(conn, e); }

    qvsystem_cmmseach::QueryRowSet source(qlonglong user = 2) { return querySource(conn, user); }
    qvsystem_cmmseach::QueryRowSet fields(qlonglong user = 2) { return fieldSource(conn, user); }

    // The numbers of a result's rows, in order.
    static QList<qlonglong> numbers(const db::Recordset &rs)
    {
        QList<qlonglong> n;
        for (const QVariantList &row : rs.rows())
            n << row.value(0).toLongLong();
        return n;
    }

    // Every row of inandout as text (to see that nothing was written).
    QStringList allRows()
    {
        QStringList rows;
        for (const QVariantList &row : conn.query(QStringLiteral("select * from inandout order by num")).rows()) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
};

} // namespace fixture
