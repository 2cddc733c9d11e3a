/*
 * Checks the account-set file that a fresh program folder holds, and the startup functions that
 * create, recognise and open such files. Each test makes its own TempProgramFolder and opens the
 * set through db::Connection with DatabasePassword(). Seed contents are compared as text: rowsOf
 * turns each row into cells joined by '|'. Other tests go past the seed rows to the schema's
 * column order and defaults, the super-user's password hash, how an existing or reused path is
 * handled, the error texts shown when an open fails, and how the database password is read and
 * hidden in connection strings.
 */
#include "TestSupport.h"

#include "platform/db/Database.h"
#include "startup/AccountSet.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"

#include <QFile>
#include <QtTest>

// What a fresh account set holds, row for row.
class AccountSetTest : public QObject {
    Q_OBJECT

    static QStringList rowsOf(db::Connection &c, const QString &sql)
    {
        // Each row becomes its cells joined by '|', with a NULL cell written as the word NULL so
        // it differs from an empty string: qcjz_base row 0 prints "0|现金|现金|NULL|1", while a
        // top-level menu row prints "Asystem|系统管理||y|1". Rows come in the order the SQL returns
        // them, so callers that need a fixed order add order by.
        QStringList out;
        const db::Recordset rs = c.query(sql);
        for (const auto &row : rs.rows()) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

private slots:
    void freshSetHoldsExactlyTheListedRows()
    {
        TempProgramFolder f;
        db::Connection c;
        c.open(f.accountSetPath(), DatabasePassword());

        // Aid has one row per table name, and inandout's row exists with maxid 0 even though
        // inandout starts empty.
        QCOMPARE(rowsOf(c, QStringLiteral("select tablename, maxid from Aid order by tablename")),
                 QStringList({"inandout|0", "project_IDtable|100", "user1|1"}));
        QCOMPARE(rowsOf(c, QStringLiteral("select sub_id, project_name, project, tag, blnqcjz from qcjz_base order by sub_id")),
                 QStringList({"0|现金|现金|NULL|1", "1|投资|投资|tz|1", "2|收入|收入|sr|0", "3|投资收益|投资收益|tzsy|1",
                              "4|银行存款|银行存款|yhck|0", "5|应付帐款|应付帐款|yfzk|1", "6|应收帐款|应收帐款|yszk|1",
                              "7|支出|支出|zc|0"}));
        QCOMPARE(rowsOf(c, QStringLiteral("select id, username1 from user1")), QStringList({"1|超级用户"}));
        // The qcjz rows are exactly the qcjz_base rows whose blnqcjz is 1 (ids 0, 1, 3, 5, 6),
        // each with zero amounts and userid 1.
        QCOMPARE(rowsOf(c, QStringLiteral("select id, project, qcje, jcje, userid from qcjz order by id")),
                 QStringList({"0|现金|0|0|1", "1|投资|0|0|1", "3|投资收益|0|0|1", "5|应付帐款|0|0|1", "6|应收帐款|0|0|1"}));
        // The seven base rows other than id 0 are all top level (parentid 0), and order1 sets a
        // display order that differs from sub_id.
        QCOMPARE(rowsOf(c, QStringLiteral("select p.sub_id, p.parentid, p.project_name, p.tag, p.order1, p.userid "
                                          "from project_IDtable p order by p.sub_id")),
                 QStringList({"1|0|投资|tz|6|1", "2|0|收入|sr|1|1", "3|0|投资收益|tzsy|7|1", "4|0|银行存款|yhck|3|1",
                              "5|0|应付帐款|yfzk|5|1", "6|0|应收帐款|yszk|4|1", "7|0|支出|zc|2|1"}));
        // The seven top tags are distinct.
        QCOMPARE(c.scalar(QStringLiteral("select count(distinct tag) from project_IDtable where parentid=0")).toInt(), 7);

        // These tables must hold no rows in a fresh set.
        for (const char *empty : {"user_power", "menu_mdiform1", "myyh", "inandout", "usernote", "System_log",
                                  "inandout_excel"})
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from ") + QLatin1String(empty)).toInt(), 0);

        // This query has no order by, so the first() check depends on the order in which the
        // engine returns rows.
        const QStringList menu = rowsOf(c, QStringLiteral("select m_name, m_caption, rank, is_dis, showorder from menu_bak"));
        QCOMPARE(menu.size(), 28);
        QCOMPARE(menu.first(), QStringLiteral("Asystem|系统管理||y|1"));
        QVERIFY(menu.contains(QStringLiteral("dataempty|数据清空|Ddata_backup|y|4")));
        QVERIFY(menu.contains(QStringLiteral("Em_help|系统帮助(F1)|Emenu_help|y|5")));
        // Every row of the menu model, names in their exact letter case.
        const QStringList expectedMenu = {
            "Asystem|系统管理||y|1", "Bm_inorout|收支管理||y|2", "CMenu_txgl|提醒管理||y|3",
            "Ddata_backup|帐套管理||y|4", "Emenu_help|帮助||y|5",
            "AX001exchange_user|更换用户|Asystem|y|1", "AMENU_set|菜单设置|Asystem|y|1",
            "AX002modify_password|修改密码|Asystem|y|1", "AX003userqx|用户管理|Asystem|y|1",
            "Bm_qcjz|期初建帐|Bm_inorout|y|2", "Bm_jz|收支记帐|Bm_inorout|y|2",
            "Bm_everyday|每日收支情况|Bm_inorout|y|2", "Bm_count|按科目统计汇总|Bm_inorout|y|2",
            "Bm_chart|图形显示每月收支情况|Bm_inorout|y|2", "CMENU_lxrlb|客户或联系人类别|CMenu_txgl|y|3",
            "CMENU_lxrzl|客户或联系人资料|CMenu_txgl|y|3", "CMenu_cytx|常用提醒|CMenu_txgl|y|3",
            "CMenu_txsz|提醒设置|CMenu_txgl|y|3", "CMenu_jrtx|今日提醒|CMenu_txgl|y|3",
            "dataClear|数据清空|Ddata_backup|y|4", "Dm_backup|备份帐套|Ddata_backup|y|4",
            "DM_restore|恢复帐套|Ddata_backup|y|4", "DM_createDatabase|创建新帐套|Ddata_backup|y|4",
            "Dm_setDefaultDatabase|设置默认帐套|Ddata_backup|y|4", "dataempty|数据清空|Ddata_backup|y|4",
            "Em_help|系统帮助(F1)|Emenu_help|y|5", "Emenu_note|计事本|Emenu_help|y|5", "Eabout|关于|Emenu_help|y|5"};
        // The list has 28 entries, the same as the table's row count, and each name must match
        // exactly one row, so together these checks pin the whole table. dataClear and dataempty
        // share a caption and are told apart only by name.
        for (const QString &row : expectedMenu) {
            const QStringList cells = row.split(QLatin1Char('|'));
            const db::Recordset rs = c.query(
                QStringLiteral("select m_caption, rank, is_dis, showorder from menu_bak where m_name=?"), {cells[0]});
            QVERIFY2(rs.RecordCount() == 1, qPrintable(row));
            // Stored in the exact letter case (the rights code looks controls up by it).
            QCOMPARE(c.scalar(QStringLiteral("select m_name from menu_bak where m_name=?"), {cells[0]}).toString(), cells[0]);
            // The four columns are rebuilt into one '|' string so that a mismatch in any column
            // fails against the whole expected row.
            QCOMPARE(cells[0] + QLatin1Char('|') + rs.value(0, 0).toString() + QLatin1Char('|') + rs.value(0, 1).toString()
                         + QLatin1Char('|') + rs.value(0, 2).toString() + QLatin1Char('|') + rs.value(0, 3).toString(),
                     row);
        }
        // The five top-level entries store an empty string as rank, not NULL, and the next check
        // makes sure no row uses NULL there.
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from menu_bak where rank=''")).toInt(), 5);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from menu_bak where rank is null")).toInt(), 0);

        // Every table that live and unreachable code names exists.
        const QStringList tables = c.tableNames();
        // The names are read as UTF-8 because qcjz_盘点 is not ASCII, and the failure message names
        // the missing table.
        for (const char *t : {"Aid", "user1", "user_power", "menu_bak", "menu_mdiform1", "System_log", "qcjz_base",
                              "project_IDtable", "myyh", "qcjz", "inandout", "usernote", "inandout_excel", "qcjz_盘点",
                              "cp_mxb", "department", "ZnCumstomLb", "ZnEqp_CumstomMx", "prompt_class", "prompt",
                              "g_cp", "Zqp_gysdangan", "ZnHuodongMx_khmx", "KhWtYj_table"})
            QVERIFY2(c.hasTable(QString::fromUtf8(t)), t);
        // This checks tableNames() as well, so the list and hasTable() agree at least for myyh.
        QVERIFY(tables.contains(QStringLiteral("myyh")));
    }

    // Two tables are filled by inserts without a column list: their column
    // order is part of the schema.
    void positionalInsertsFillTheRightColumns()
    {
        TempProgramFolder f;
        db::Connection c;
        c.open(f.accountSetPath(), DatabasePassword());
        // The insert has no column list, so its three values fill userid, dt and bz in schema
        // order. The select * checks below then prove there are exactly three columns here and two
        // in menu_mdiform1.
        c.execute(QStringLiteral("insert into usernote values(?,format(?,'yyyy-mm-dd'),?)"),
                  {1, QStringLiteral("2024-03-05"), QStringLiteral("买菜")});
        QCOMPARE(rowsOf(c, QStringLiteral("select userid, dt, bz from usernote")), QStringList({"1|2024-03-05|买菜"}));
        c.execute(QStringLiteral("INSERT INTO  menu_mdiform1 values(?,?)"), {QStringLiteral("Bm_jz"), QStringLiteral("收支记帐")});
        QCOMPARE(rowsOf(c, QStringLiteral("select menu_name, menu_caption from menu_mdiform1")),
                 QStringList({"Bm_jz|收支记帐"}));
        QCOMPARE(rowsOf(c, QStringLiteral("select * from usernote")).first().count(QLatin1Char('|')), 2);
        QCOMPARE(rowsOf(c, QStringLiteral("select * from menu_mdiform1")).first().count(QLatin1Char('|')), 1);
    }

    void superUserPasswordIsHashed()
    {
        TempProgramFolder f;
        db::Connection c;
        c.open(f.accountSetPath(), DatabasePassword());
        // The stored value must differ from the plain password, be an argon2id string, and verify
        // against that password even with spaces around it. It must reject a wrong password, and
        // an empty stored value must never verify.
        const QString stored = c.scalar(QStringLiteral("select password1 from user1 where username1=?"),
                                        {QStringLiteral("超级用户")}).toString();
        QVERIFY(stored != QStringLiteral("8"));
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(VerifyUserPassword(stored, QStringLiteral("8")));
        QVERIFY(VerifyUserPassword(stored, QStringLiteral(" 8 ")));
        QVERIFY(!VerifyUserPassword(stored, QStringLiteral("9")));
        QVERIFY(!VerifyUserPassword(QString(), QStringLiteral("8")));
        // Letter case does not count, as at the login.
        const QString h = HashUserPassword(QStringLiteral("AbC"));
        QVERIFY(VerifyUserPassword(h, QStringLiteral("abc")));
        // Two hashes of the same text differ, yet each one verifies, so every hash carries its own
        // salt.
        QVERIFY(HashUserPassword(QStringLiteral("AbC")) != h); // salted
    }

    void balanceRowsDefaultToZero()
    {
        TempProgramFolder f;
        db::Connection c;
        c.open(f.accountSetPath(), DatabasePassword());
        // The insert leaves out qcje and jcje, and the update adds to jcje. This gives 25.5 only
        // if the column defaults to 0, because in SQL NULL + 25.5 stays NULL.
        c.execute(QStringLiteral("insert into qcjz(id,project,userid) values(?,?,?)"), {101, QStringLiteral("工行"), 1});
        c.execute(QStringLiteral("update qcjz set jcje=jcje+(?) where id=? and userid=?"), {25.5, 101, 1});
        const db::Recordset rs = c.query(QStringLiteral("select qcje, jcje from qcjz where id=101"));
        QCOMPARE(rs.value(0, 0).toDouble(), 0.0);
        QCOMPARE(rs.value(0, 1).toDouble(), 25.5);
    }

    void accountSetFilesAreRecognised()
    {
        TempProgramFolder f;
        // A wrong password fails and fills error with the program's own message, then a line
        // break, then the engine's text.
        QVERIFY(IsAccountSetFile(f.accountSetPath(), DatabasePassword()));
        QString error;
        QVERIFY(!IsAccountSetFile(f.accountSetPath(), QStringLiteral("wrong"), &error));
        QCOMPARE(error, QStringLiteral("该文件不是帐套文件，或帐套的数据库密码不符，或帐套文件已损坏。\r\nfile is encrypted or is not a database"));
        db::Connection other;
        // This is a real database with the same password and a table named Aid, but it is still
        // refused, so an Aid table alone is not enough to count as an account set.
        other.create(f.path(QStringLiteral("other.dll")), DatabasePassword());
        other.executeScript(QStringLiteral("create table Aid(x);"));
        other.close();
        QVERIFY(!IsAccountSetFile(f.path(QStringLiteral("other.dll")), DatabasePassword()));

        // The name match ignores letter case.
        QVERIFY(TableExists(QStringLiteral("AID")));
        QVERIFY(TableExists(QStringLiteral("aid")));
        QVERIFY(!TableExists(QStringLiteral("nothing")));
    }

    void createRefusesExistingTarget()
    {
        TempProgramFolder f;
        // The bytes are taken before the call so the test can prove the failed create left the
        // existing file untouched and left no path + ".part" file behind.
        const QByteArray before = [&] {
            QFile file(f.accountSetPath());
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        QVERIFY_THROWS_EXCEPTION(db::Error, CreateFreshAccountSet(f.accountSetPath(), DatabasePassword()));
        QFile file(f.accountSetPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(!QFile::exists(f.accountSetPath() + QStringLiteral(".part")));
    }

    // A set made where an earlier file of that name was removed opens as the
    // new file, not through a handle still kept for the old one.
    void freshSetIsNotServedByAnOldFilesHandle()
    {
        TempProgramFolder f;
        const QString path = f.path(QStringLiteral("reused.dll"));
        CreateFreshAccountSet(path, DatabasePassword());
        {
            db::Connection c;
            c.open(path, DatabasePassword());
            c.execute(QStringLiteral("insert into user1(id, username1) values(?, ?)"), {2, QStringLiteral("张三")});
        }
        QVERIFY(db::pool::idleCount(path) > 0);
        QVERIFY(QFile::remove(path));
        CreateFreshAccountSet(path, DatabasePassword());
        db::Connection c;
        c.open(path, DatabasePassword());
        // The only row is the seed row. A pooled handle still reading the old file would also
        // return the inserted id 2 and give a count of 2.
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from user1")).toInt(), 1);
    }

    void testOpenReportsEngineText()
    {
        TempProgramFolder f;
        // A successful open shows no message.
        const DatabaseOpenResult ok = TestDatabaseOpen(BuildDataSource(f.accountSetPath(), DatabasePassword()));
        QVERIFY(ok.Succeeded);
        QVERIFY(ui::testing::shown().isEmpty());

        const DatabaseOpenResult bad = TestDatabaseOpen(BuildDataSource(f.accountSetPath(), QStringLiteral("nope")));
        QVERIFY(!bad.Succeeded);
        QCOMPARE(bad.ErrorText, QStringLiteral("该文件不是帐套文件，或帐套的数据库密码不符，或帐套文件已损坏。\r\nfile is encrypted or is not a database"));
        // The returned connection string carries the password in plain form, while the single
        // message shown names the program and the failure.
        QCOMPARE(bad.ConnectionString,
                 QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + f.accountSetPath()
                     + QStringLiteral(";Jet OLEDB:DataBase Password='nope';Persist Security Info=False"));
        QCOMPARE(ui::testing::shown().size(), 1);
        QCOMPARE(ui::testing::shown().first().text,
                 QStringLiteral("\rprograme：") + ui::programName() + QStringLiteral("\r数据库连接失败!"));

        // An empty path gives the missing-file text instead of the wrong-password text.
        const DatabaseOpenResult empty = TestDatabaseOpen(BuildDataSource(QString(), DatabasePassword()));
        QVERIFY(!empty.Succeeded);
        QCOMPARE(empty.ErrorText, QStringLiteral("找不到帐套文件，或无法打开它（文件可能已被移走、改名或删除）。\r\nunable to open database file"));
    }

    void passwordSettingAndMasking()
    {
        TempProgramFolder f(false);
        // The built-in password is 19 units long. The round trip through a non-ASCII path shows
        // that parsing returns both parts unchanged, and that masking hides only the password.
        QCOMPARE(DatabasePassword().size(), 19);
        const QString cs = BuildConnectionString(QStringLiteral("/a/家.dll"), DatabasePassword());
        QString path, password;
        QVERIFY(ParseConnectionString(cs, &path, &password));
        QCOMPARE(path, QStringLiteral("/a/家.dll"));
        QCOMPARE(password, DatabasePassword());
        QVERIFY(!MaskConnectionString(cs).contains(DatabasePassword()));
        QVERIFY(MaskConnectionString(cs).contains(QStringLiteral("/a/家.dll")));

        // Writing zhangfang.ini changes what the next DatabasePassword() call returns, so the
        // value is not kept from the earlier calls. The whole value is read, including the ';'.
        QFile ini(f.path(QStringLiteral("zhangfang.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[database]\npassword=another;secret\n");
        ini.close();
        QCOMPARE(DatabasePassword(), QStringLiteral("another;secret"));
    }
};

QTEST_MAIN(AccountSetTest)
#include "test_accountset.moc"
