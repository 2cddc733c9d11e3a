#pragma once
// Older-style category trees (known by father_project and sub_project) for
// two users, written straight into a fresh account set, with the shared
// connection open and user 1 logged in.

#include "TestSupport.h"
#include "platform/db/Database.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <QFile>
#include <QVariant>

namespace legacyfixture {

class Trees {
public:
    Trees() : folder(true)
    {
        conn.open(folder.accountSetPath(), DatabasePassword());
        folder.loginAs(QStringLiteral("1"), QStringLiteral("超级用户"));
        ReopenSharedConnection();
    }

    // One category row of the older column set.
    void cat(int user, const QString &father, const QString &sub, const QVariant &bank = QVariant())
    {
        conn.execute(QStringLiteral("insert into project_IDtable(father_project,sub_project,glyh,userid) "
                                    "values(?,?,?,?)"),
                     {father, sub, bank, user});
    }
    // One entry naming its category by the older columns.
    void entry(int user, const QString &father, const QString &sub)
    {
        conn.execute(QStringLiteral("insert into inandout(num,father_project,sub_project,userid) values(?,?,?,?)"),
                     {++m_num, father, sub, user});
    }
    void bank(int user, const QString &name)
    {
        conn.execute(QStringLiteral("insert into myyh(id,mc,userid) values(?,?,?)"), {++m_num, name, user});
    }
    // The shared connection gone (an earlier failure closed it), and with
    // fileGone the set's file too, as when it was moved or deleted.
    void loseSharedConnection(bool fileGone)
    {
        SharedConnection.reset();
        if (!fileGone)
            return;
        db::pool::closeFile(folder.accountSetPath());
        QFile::remove(folder.accountSetPath());
    }
    qlonglong count(const QString &sql, const QVariantList &params = {})
    {
        return conn.scalar(sql, params).toLongLong();
    }

    // User 1: the top level, a chain of seven levels under 支出, a bank tree;
    // user 2: a small tree of his own.
    void standard()
    {
        for (const char *top : {"收入", "支出", "投资", "银行存款", "应收帐款"})
            cat(1, QString(), QString::fromUtf8(top));
        cat(1, QStringLiteral("收入"), QStringLiteral("工资"));
        cat(1, QStringLiteral("工资"), QStringLiteral("基本工资"));
        const QStringList chain = {QStringLiteral("支出"), QStringLiteral("日常"), QStringLiteral("餐饮"),
                                   QStringLiteral("早餐"), QStringLiteral("包子"), QStringLiteral("肉包"),
                                   QStringLiteral("小笼")};
        for (int i = 1; i < chain.size(); ++i)
            cat(1, chain[i - 1], chain[i]);
        cat(1, QStringLiteral("支出"), QStringLiteral(" 交通 "));
        cat(1, QStringLiteral("投资"), QStringLiteral("基金"));
        cat(1, QStringLiteral("银行存款"), QStringLiteral("工行"));
        cat(1, QStringLiteral("工行"), QStringLiteral("活期存款"));
        cat(2, QString(), QStringLiteral("收入"));
        cat(2, QStringLiteral("收入"), QStringLiteral("奖金"));
        cat(2, QStringLiteral("支出"), QStringLiteral("日常"));
    }

    TempProgramFolder folder;
    db::Connection conn;

private:
    int m_num = 1000;
};

} // namespace legacyfixture
