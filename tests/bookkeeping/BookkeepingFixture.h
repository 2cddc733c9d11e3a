#pragma once
// Books for the bookkeeping window's tests: two users with a full set of
// categories (tests/posting/PostingFixture.h), a six-level branch under 支出,
// and entries written straight into inandout.

#include "../posting/PostingFixture.h"
#include "TestSupport.h"

namespace fixture {

struct Entry {
    qlonglong num = 0;
    QString day;
    Node leaf;
    double amount = 0;
    QVariant remark = QStringLiteral("");
    QString bank;
    QString direction;
    QVariant visible;  // ifvisible
    qlonglong user = 2;
};

inline void insertEntry(db::Connection &c, const Entry &e)
{
    c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir,"
                             "ifvisible) values(?,?,?,?,?,?,?,?,?,?,?)"),
              {e.num, e.day, e.leaf.kind, e.leaf.parentId, e.leaf.id, e.amount, e.remark, e.user, e.bank, e.direction,
               e.visible});
    c.execute(QStringLiteral("update Aid set maxid=max(maxid,?) where tablename='inandout'"), {e.num});
}

// Two users (2 "甲" with prefix "A", 3 "乙" with prefix "B") and, for user 2,
// a branch 支出 > L2 > L3 > L4 > L5 > L6 with a seventh-level row beneath.
struct TwoUsers {
    Books a, b;
    QList<Node> branch; // levels 2 to 6
    Node seventh;

    explicit TwoUsers(const QString &path)
    {
        Builder k(path);
        k.addUser(2, QStringLiteral("甲"));
        k.addUser(3, QStringLiteral("乙"));
        a = k.addBooks(2, QStringLiteral("A"));
        b = k.addBooks(3, QStringLiteral("B"));
        Node parent = k.top(QStringLiteral("支出"));
        for (int level = 2; level <= 6; ++level) {
            parent = k.addCategory(2, parent, QStringLiteral(" L%1 ").arg(level));
            parent.text = parent.text.trimmed();
            branch << parent;
        }
        seventh = k.addCategory(2, parent, QStringLiteral("L7"));
    }
};

} // namespace fixture
