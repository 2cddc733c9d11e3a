/*
 * Sets up temporary books for the category commands, logs in as user 2 and opens its own
 * connection, which the destructor closes. Members are built in declaration order, so the folder
 * exists before the books are made at its account-set path. The helpers write categories straight
 * into project_IDtable, rebuild the selection the tree would hand over by walking parent links to
 * the top, and snapshot the category rows and the id counter for comparison.
 */
#pragma once
// Books for the category commands: the two users of BookkeepingFixture.h,
// logged in as user 2, with helpers that read a category as the tree would
// select it and that snapshot the category rows and the id counter.

#include "BookkeepingFixture.h"
#include "bookkeeping/CategoryMaintenance.h"

#include <memory>

namespace fixture {

struct CategoryBooks {
    std::unique_ptr<TempProgramFolder> folder = std::make_unique<TempProgramFolder>();
    // Relies on folder being declared, and so built, first.
    std::unique_ptr<TwoUsers> books = std::make_unique<TwoUsers>(folder->accountSetPath());
    db::Connection conn;

    CategoryBooks()
    {
        folder->loginAs(QStringLiteral("2"), QStringLiteral("甲"));
        conn.open(folder->accountSetPath(), DatabasePassword());
    }
    ~CategoryBooks() { conn.close(); }

    // A category of user 2 with a fresh id (written straight in).
    Node add(qlonglong parentId, const QString &name, const QVariant &tag = QVariant())
    {
        // Takes the next id from the counter and writes it back, so later ids never repeat it:
        // with maxid 40 the new row gets 41 and maxid becomes 41.
        const qlonglong id = conn.scalar(QStringLiteral("select maxid+1 from Aid where tablename='project_IDtable'"))
                                 .toLongLong();
        conn.execute(QStringLiteral("update Aid set maxid=? where tablename='project_IDtable'"), {id});
        conn.execute(QStringLiteral("insert into project_IDtable(sub_id,parentid,project_name,tag,userid) "
                                    "values(?,?,?,?,2)"),
                     {id, parentId, name, tag});
        Node n;
        n.id = id;
        n.parentId = parentId;
        n.text = name;
        n.tag = tag.toString();
        return n;
    }

    // The category id as the tree selects it.
    bookkeeping::CategorySelection select(qlonglong id)
    {
        bookkeeping::CategorySelection s;
        s.selected = true;
        s.id = id;
        s.key = QStringLiteral("k%1").arg(id);
        // Walks upward one user-2 row at a time, counting levels: a child of a top category ends
        // at level 2. A missing or duplicated row stops the test.
        qlonglong at = id;
        for (;;) {
            const db::Recordset rs = conn.query(
                QStringLiteral("select parentid,project_name,tag from project_IDtable where sub_id=? and userid=2"),
                {at});
            if (rs.RecordCount() != 1)
                qFatal("no category %lld", at);
            ++s.level;
            const qlonglong parent = rs.value(0, 0).toLongLong();
            // Only the first pass, on the selected row itself, fills its own text, tag and parent.
            if (at == id) {
                s.text = rs.value(0, 1).toString().trimmed();
                s.tag = rs.value(0, 2);
                s.hasParent = parent != 0;
                s.parentId = parent;
            }
            // Parent 0 marks the top level, whose key uses the same k-prefixed form as the
            // selected key.
            if (parent == 0) {
                s.topKey = QStringLiteral("k%1").arg(at);
                s.topText = rs.value(0, 1).toString().trimmed();
                s.topTag = rs.value(0, 2).toString().trimmed();
                break;
            }
            at = parent;
        }
        // Only user 2's rows count as children.
        s.hasChildren =
            conn.scalar(QStringLiteral("select count(*) from project_IDtable where parentid=? and userid=2"), {id})
                .toLongLong() > 0;
        return s;
    }

    // Every category row, one text a row, by user and id.
    QStringList rows(const QString &where = QStringLiteral("1=1"))
    {
        QStringList t;
        // quote() turns NULL into the text NULL and wraps strings in quotes, so a snapshot tells a
        // null tag or order from an empty one.
        const db::Recordset rs = conn.query(
            QStringLiteral("select userid,sub_id,parentid,project_name,quote(tag),quote(order1),quote(day_havemsg),"
                           "quote(month_havemsg) from project_IDtable where ") +
            where + QStringLiteral(" order by userid,sub_id"));
        for (const auto &r : rs.rows()) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << v.toString();
            t << cells.join(QLatin1Char('|'));
        }
        return t;
    }
    qlonglong lastId()
    {
        return conn.scalar(QStringLiteral("select maxid from Aid where tablename='project_IDtable'")).toLongLong();
    }
    void book(const Node &leaf, qlonglong parentId, qlonglong num = 900)
    {
        // Unlike insertEntry, this leaves the inandout counter in Aid unchanged.
        conn.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                                    "values(?,'2024-03-01','x',?,?,1,2)"),
                     {num, parentId, leaf.id});
    }
};

} // namespace fixture
