#pragma once
// A set changed under the program: damaged data pages (many long entries of
// one day, then three pages in the middle of them overwritten), or an older
// copy written over it in place.

#include "PostingFixture.h"
#include "TestSupport.h"
#include "startup/LoginState.h"
#include "startup/Startup.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

namespace fixture {

const QString kDamaged = QStringLiteral("帐套文件已损坏，请从备份恢复！\r\n");

// 1500 entries of user 2 on 2024-03-15 with long remarks: they fill most of
// the file's second half.
inline void fillWithEntries(db::Connection &c, const Node &leaf)
{
    c.beginTrans();
    for (int n = 1; n <= 1500; ++n)
        c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir) "
                                 "values(?,'2024-03-15',?,?,?,1,?,2,'','')"),
                  {n, leaf.kind, leaf.parentId, leaf.id, QString(120, QChar(0x5907))});
    c.execute(QStringLiteral("update Aid set maxid=1500 where tablename='inandout'"));
    c.commitTrans();
}

// A set of user 甲 (2) filled by fillWithEntries, logged in, for what
// start-up and the lists do with it once damaged: no damage marked yet and
// start-up's hooks reset (the login launcher is the test's). Gone with it:
// every connection of the set and the damage marks.
struct FilledSet {
    FilledSet()
    {
        db::pool::clearDamaged();
        folder = std::make_unique<TempProgramFolder>();
        {
            Builder b(folder->accountSetPath());
            b.addUser(2, QStringLiteral("甲"));
            books = b.addBooks(2, QStringLiteral("U"));
            fillWithEntries(b.conn(), books.leaves.value(QStringLiteral("income")));
        }
        folder->loginAs(QStringLiteral("2"), QStringLiteral("甲"));
        SetAccountSetChosenHandler({});
        SetProgramEndHandler({});
        ResetProgramEnd();
    }
    ~FilledSet()
    {
        SharedConnection.reset();
        db::pool::closeAll();
        db::pool::clearDamaged();
    }
    FilledSet(const FilledSet &) = delete;
    FilledSet &operator=(const FilledSet &) = delete;

    std::unique_ptr<TempProgramFolder> folder;
    Books books;
};

// Overwrites three pages (of 1024 bytes) three quarters into the file.
inline void damage(const QString &path)
{
    db::pool::closeAll();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 pages = f.size() / 1024;
    QVERIFY(pages > 200);
    const qint64 first = pages * 3 / 4;
    for (qint64 p = first; p < first + 3; ++p) {
        QVERIFY(f.seek(p * 1024));
        f.write(QByteArray(1024, char(0x5a)));
    }
    f.close();
}

// Writes source's bytes over target the way cp does: the target keeps its
// inode, so no program sees another file in its place.
inline bool copyInPlace(const QString &source, const QString &target)
{
    QFile in(source);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    QFile out(target);
    return !bytes.isEmpty() && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(bytes) == bytes.size();
}

inline QByteArray digestOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace fixture
