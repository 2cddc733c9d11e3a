// The business-record classes: products, departments, reminder types,
// customer categories, customers and suppliers.

#include "LegacyFixture.h"
#include "legacy/BusinessRecords.h"
#include "platform/ui/BusyPointer.h"

#include <QtTest>

namespace {

// One of the four small classes seen through one shape.
struct Keyed {
    // The table and its key column are where the tests look for the rows; each refusal text holds
    // a %1 that the tests fill, with QString::arg, with the key that collided, so the add and the
    // edit of one class may word the same refusal differently.
    QString table, keyColumn, addRefusal, editRefusal;
    // Only the key varies between calls: the other arguments each lambda passes are fixed in
    // keyed(), so two adds with one key differ in nothing but being the second.
    std::function<Cls_return(const QString &)> add;
    // Takes the old key and then the new key; the remaining fields are again fixed per class.
    std::function<Cls_return(const QString &, const QString &)> edit;
    std::function<Cls_return(const QString &)> remove;
};

// Maps a row name from classes() to one Keyed; any name other than product, department and
// reminder, the category row included, falls through to the customer-category entry at the end.
Keyed keyed(const QString &name)
{
    // The product's add refusal speaks of 图号 while its edit refusal speaks of 编号, so the two
    // formats differ here but match for the other classes.
    if (name == QLatin1String("product"))
        return {"cp_mxb", "th", "图号[%1]已存在！", "编号[%1]已存在！",
                [](const QString &k) { return cls_product().add(k, "螺栓", "个"); },
                [](const QString &o, const QString &n) { return cls_product().Edit(o, n, "螺母", "只"); },
                [](const QString &k) { return cls_product().Delete(k); }};
    // The department is keyed by Number1; its add and edit refusals share one text.
    if (name == QLatin1String("department"))
        return {"department", "Number1", "编号[%1]已存在！", "编号[%1]已存在！",
                [](const QString &k) { return cls_department().add(k, "财务部", ""); },
                [](const QString &o, const QString &n) { return cls_department().Edit(o, n, "销售部", "备注"); },
                [](const QString &k) { return cls_department().Delete(k); }};
    // The reminder type is keyed by its name column mc, and its edit refusal words the key as a
    // name.
    if (name == QLatin1String("reminder"))
        return {"prompt_class", "mc", "提醒类型[%1]已存在！", "提醒类型名称[%1]已存在！",
                [](const QString &k) { return TX_cls().add(k, "说明"); },
                [](const QString &o, const QString &n) { return TX_cls().Edit(o, n, "新说明"); },
                [](const QString &k) { return TX_cls().Delete(k); }};
    // The customer category takes its upper category first: add and delete fix it to 上级, and Edit
    // is given 不用 there, so only the sub_class value acts as the key.
    return {"ZnCumstomLb", "sub_class", "类别名称【%1】已存在！", "类别名称【%1】已存在！",
            [](const QString &k) { return Cumstomclass_cls().add("上级", k); },
            [](const QString &o, const QString &n) { return Cumstomclass_cls().Edit("不用", o, n); },
            [](const QString &k) { return Cumstomclass_cls().Delete("上级", k); }};
}

// Reads the key column of every row in rowid order, so a comparison checks both the keys and their
// order: a row whose key is edited keeps its rowid, which is why an edit of A1 to C3 still lists
// C3 before B2.
QStringList keys(legacyfixture::Trees &f, const Keyed &k)
{
    QStringList out;
    // The table and column come from the Keyed entry and are joined straight into the statement
    // text.
    for (const QVariantList &row :
         f.conn.query("select " + k.keyColumn + " from " + k.table + " order by rowid").rows())
        out << row.value(0).toString();
    // An empty table gives an empty list, which absentKeyIsDeletedWithSuccess relies on after the
    // last delete.
    return out;
}

// Builds a supplier record whose every field holds the name of the column it is meant to fill, so
// supplierRecordColumnsAndNumbers can compare each column with its own name and a field written
// into the wrong column shows as a mismatch.
GysRecord namedRecord()
{
    // Every field holds its column's name, so the row shows where each went.
    GysRecord r;
    // These 28 text fields take columns() entries 0 to 27 in this order, so the list must follow
    // the order of GysRecord::columns().
    QList<QString *> texts = {&r.Vmc, &r.Vjm, &r.Vjc, &r.Vdz, &r.Vdh1, &r.Vdh2, &r.Vdh3, &r.Vfax, &r.Vyb,
                              &r.Vemail, &r.Vlxr, &r.Vlxrdh, &r.Vkhyh, &r.Vyhzh, &r.Vsh, &r.Vbz, &r.Vwebsite,
                              &r.VLB1, &r.VLB2, &r.VLB3, &r.Vqyxz, &r.Vqydm, &r.Vlxr_cellphone, &r.Vlxr_homephone,
                              &r.Vlxr_position, &r.Vlxr_email, &r.Vlxr_address_home, &r.Vlxr_hobby};
    const QStringList &c = GysRecord::columns();
    for (int i = 0; i < texts.size(); ++i)
        *texts[i] = c[i];
    // Entry 28 goes in through a QVariant field and entry 29 is the birthday; entry 30 is
    // birthday_Prompt, a flag set to true here and read back as 1, which is why the remaining
    // fields start at 31.
    r.Vlxr_detest = QVariant(c[28]);
    r.Vlxr_birthday = c[29];
    r.Vbirthday_Prompt = true;
    // These nine fields take entries 31 to 39.
    QList<QString *> rest = {&r.Vimportant, &r.Vfriendly, &r.Vpleased, &r.Vxb, &r.Vxl, &r.Vhy, &r.Vkhly, &r.Vqq,
                             &r.Vmsn};
    for (int i = 0; i < rest.size(); ++i)
        *rest[i] = c[31 + i];
    return r;
}

// The supplier's add hands back a QVariant; this unwraps the Cls_return inside it so its IfSuccess
// and ErrString can be checked like the other classes'.
Cls_return result(const QVariant &v) { return v.value<Cls_return>(); }

} // namespace

// Runs the record classes against the fixture's account set; each test builds a fresh
// legacyfixture::Trees, so no rows carry over between tests or data rows.
class TestBusinessRecords : public QObject {
    Q_OBJECT
private:
    // Kept out of the private slots so that QtTest does not run it as a test; each _data function
    // calls it to get one row per keyed class.
    void classes()
    {
        QTest::addColumn<QString>("cls");
        for (const char *c : {"product", "department", "reminder", "category"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }

private slots:
    void duplicateAddIsRefused_data() { classes(); }
    // The key holds an apostrophe, so the add must pass it into SQL intact; the second add is
    // refused with that class's add text, only one row remains, and the busy pointer is gone even
    // after the refusal.
    void duplicateAddIsRefused()
    {
        QFETCH(QString, cls);
        legacyfixture::Trees f;
        const Keyed k = keyed(cls);
        QVERIFY(k.add("A'1").IfSuccess);
        const Cls_return again = k.add("A'1");
        QVERIFY(!again.IfSuccess);
        QCOMPARE(again.ErrString, k.addRefusal.arg("A'1"));
        QCOMPARE(keys(f, k), QStringList({"A'1"}));
        QVERIFY(!ui::isBusyPointer());
    }

    void keyChangeOntoAnotherKeyIsRefused_data() { classes(); }
    // An edit onto a key that another row holds is refused with the edit text quoting the new key
    // and writes nothing; an edit onto a free key goes through.
    void keyChangeOntoAnotherKeyIsRefused()
    {
        QFETCH(QString, cls);
        legacyfixture::Trees f;
        const Keyed k = keyed(cls);
        k.add("A1");
        k.add("B2");
        const Cls_return r = k.edit("A1", "B2");
        QVERIFY(!r.IfSuccess);
        QCOMPARE(r.ErrString, k.editRefusal.arg("B2"));
        QCOMPARE(keys(f, k), QStringList({"A1", "B2"}));
        QVERIFY(k.edit("A1", "C3").IfSuccess);
        QCOMPARE(keys(f, k), QStringList({"C3", "B2"}));
    }

    void blankOnlyKeyChangeIsWrittenUntrimmed_data() { classes(); }
    // Changing A1 to " A1 " is accepted and stored with its blanks, so neither the duplicate check
    // nor the write trims the new key.
    void blankOnlyKeyChangeIsWrittenUntrimmed()
    {
        QFETCH(QString, cls);
        legacyfixture::Trees f;
        const Keyed k = keyed(cls);
        k.add("A1");
        QVERIFY(k.edit("A1", " A1 ").IfSuccess);
        QCOMPARE(keys(f, k), QStringList({" A1 "}));
    }

    void absentKeyIsDeletedWithSuccess_data() { classes(); }
    // Deleting a key that no row has still reports success and leaves the existing row; deleting
    // the real key then empties the table.
    void absentKeyIsDeletedWithSuccess()
    {
        QFETCH(QString, cls);
        legacyfixture::Trees f;
        const Keyed k = keyed(cls);
        k.add("A1");
        QVERIFY(k.remove("ZZ").IfSuccess);
        QCOMPARE(keys(f, k), QStringList({"A1"}));
        QVERIFY(k.remove("A1").IfSuccess);
        QVERIFY(keys(f, k).isEmpty());
    }

    // Without the shared connection (an earlier failure closed it), an
    // operation opens it again and works.
    void withoutASharedConnectionOperationsOpenItAgain_data() { classes(); }
    // Before each of add, edit and delete the shared connection is dropped (the file stays), and
    // each operation must reopen it, succeed and show no message.
    void withoutASharedConnectionOperationsOpenItAgain()
    {
        QFETCH(QString, cls);
        legacyfixture::Trees f;
        const Keyed k = keyed(cls);
        f.loseSharedConnection(false);
        Cls_return r = k.add("A1");
        QVERIFY2(r.IfSuccess, qPrintable(r.ErrString));
        QVERIFY(keys(f, k).contains("A1"));
        f.loseSharedConnection(false);
        r = k.edit("A1", "B1");
        QVERIFY2(r.IfSuccess, qPrintable(r.ErrString));
        QVERIFY(keys(f, k).contains("B1"));
        f.loseSharedConnection(false);
        r = k.remove("B1");
        QVERIFY2(r.IfSuccess, qPrintable(r.ErrString));
        QVERIFY(!keys(f, k).contains("B1"));
        // No box may appear on any of the three reopenings.
        QVERIFY(shownMessages().isEmpty());
        QVERIFY(!ui::isBusyPointer());
    }

    // ... and when the set's file is gone too, each operation fails with
    // one box that gives the file's own cause, not that of a closed
    // connection.
    void withoutTheSetsFileOperationsSayWhy()
    {
        // With the set's file gone as well, every operation below must fail; the list mixes the
        // small classes and each supplier method so each of them takes the same path.
        legacyfixture::Trees f;
        f.loseSharedConnection(true);
        CLS_gys g;
        const QList<std::function<Cls_return()>> operations = {
            [] { return cls_product().add("P1", "名", "个"); },
            [] { return cls_department().Edit("1", "2", "部", ""); },
            [] { return TX_cls().Delete("类"); },
            [&g] { return result(g.add("G1", GysRecord())); },
            [&g] { return g.Edit("G1", "G2", GysRecord()); },
            [&g] { return g.Delete("G1"); },
            [&g] { return g.AddGysCp("S", "T"); },
            [&g] { return g.RemoveGysCp("S", "T"); },
            [&g] { return g.Edit_ysyf("G1", 1, 2, 3, 4, 5, 6); },
        };
        // Clearing the shown messages before each operation makes the one-box check count only
        // that operation's boxes.
        for (const auto &operation : operations) {
            ui::testing::clearShown();
            const Cls_return r = operation();
            QVERIFY(!r.IfSuccess);
            QVERIFY2(shownTexts().size() == 1, qPrintable(shownTexts().join(QStringLiteral(" | "))));
            // The one box must carry the cause text for SQLITE_CANTOPEN, and must not carry the
            // closed-connection wording checked on the next line.
            QVERIFY2(shownTexts()[0].contains(db::causeText(14 /* SQLITE_CANTOPEN */, true)),
                     qPrintable(shownTexts()[0]));
            QVERIFY(!shownTexts()[0].contains(QStringLiteral("对象关闭")));
            QVERIFY(!ui::isBusyPointer());
        }
    }

    // A new sub-category may not take a name that already exists as an upper category: 批发 was
    // stored as an upper category, so adding it as a sub-category is refused, while a fresh upper
    // category with a fresh name is accepted.
    void categoryAddRefusesAnUpperCategoryName()
    {
        legacyfixture::Trees f;
        QVERIFY(Cumstomclass_cls().add("批发", "华东").IfSuccess);
        const Cls_return r = Cumstomclass_cls().add("零售", "批发");
        QCOMPARE(r.ErrString, QStringLiteral("类别名称【批发】已存在！"));
        QVERIFY(Cumstomclass_cls().add("新上级", "华北").IfSuccess);
    }

    // Renaming 乙 to 丁 must reach sub_class and father_class in ZnCumstomLb and lb1, lb2 and lb in
    // ZnEqp_CumstomMx: from the rows inserted here that gives 2 category rows, 1 row by lb1, 2
    // rows by lb2 and 1 row by lb.
    void categoryRenameReachesEveryColumnAtOnce()
    {
        legacyfixture::Trees f;
        Cumstomclass_cls().add("甲", "乙");
        Cumstomclass_cls().add("乙", "丙");
        f.conn.execute("insert into ZnEqp_CumstomMx(bh,lb1,lb2,lb) values('1','乙','乙','乙'),('2','丙','乙','x')");
        QVERIFY(Cumstomclass_cls().Edit("", "乙", "丁").IfSuccess);
        QCOMPARE(f.count("select count(*) from ZnCumstomLb where sub_class='丁' or father_class='丁'"), 2);
        QCOMPARE(f.count("select count(*) from ZnEqp_CumstomMx where lb1='丁'"), 1);
        QCOMPARE(f.count("select count(*) from ZnEqp_CumstomMx where lb2='丁'"), 2);
        QCOMPARE(f.count("select count(*) from ZnEqp_CumstomMx where lb='丁'"), 1);
        // A failing fourth statement leaves none of the five applied.
        f.conn.execute("create trigger refuse_lb2 before update of lb2 on ZnEqp_CumstomMx "
                       "begin select raise(abort, '拒绝'); end");
        // The trigger aborts the update of lb2, so the rename fails with the trigger's own message
        // and the category rows and lb1, updated before it, must be found unchanged.
        const Cls_return r = Cumstomclass_cls().Edit("", "丁", "戊");
        QVERIFY(!r.IfSuccess);
        QCOMPARE(r.ErrString, QStringLiteral("拒绝"));
        QCOMPARE(f.count("select count(*) from ZnCumstomLb where sub_class='戊' or father_class='戊'"), 0);
        QCOMPARE(f.count("select count(*) from ZnEqp_CumstomMx where lb1='戊' or lb='戊'"), 0);
        QVERIFY(!ui::isBusyPointer());
    }

    // Renaming a reminder type also renames the reminders filed under it (2 of the 3 rows here)
    // and updates its description; a trigger that refuses updates to prompt makes the rename fail
    // with the type row left as it was.
    void reminderRenameCarriesItsReminders()
    {
        legacyfixture::Trees f;
        TX_cls().add("生日", "旧");
        f.conn.execute("insert into prompt(prompt_mc) values('生日'),('生日'),('节日')");
        QVERIFY(TX_cls().Edit("生日", "寿辰", "新").IfSuccess);
        QCOMPARE(f.count("select count(*) from prompt_class where mc='寿辰' and bz='新'"), 1);
        QCOMPARE(f.count("select count(*) from prompt where prompt_mc='寿辰'"), 2);
        f.conn.execute("create trigger refuse_prompt before update on prompt begin select raise(abort, '拒绝'); end");
        QVERIFY(!TX_cls().Edit("寿辰", "生日", "再").IfSuccess);
        QCOMPARE(f.count("select count(*) from prompt_class where mc='寿辰' and bz='新'"), 1);
        // Deleting a type leaves its reminders.
        QVERIFY(TX_cls().Delete("寿辰").IfSuccess);
        QCOMPARE(f.count("select count(*) from prompt where prompt_mc='寿辰'"), 2);
    }

    // A table argument that is not a plain identifier makes RecordExists throw db::Error after one
    // warning box, and the table named inside it still exists; the form with a second column and
    // value matches only rows where both pairs match.
    void recordExistsTakesOnlyPlainIdentifiers()
    {
        legacyfixture::Trees f;
        QVERIFY_THROWS_EXCEPTION(db::Error, RecordExists("cp_mxb; drop table cp_mxb", "th", "x", f.conn));
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
        QVERIFY(f.conn.hasTable("cp_mxb"));
        f.conn.execute("insert into g_cp(gysbh,th) values('S1','T1')");
        QVERIFY(RecordExists("g_cp", "gysbh", "S1", f.conn, "th", "T1"));
        QVERIFY(!RecordExists("g_cp", "gysbh", "S1", f.conn, "th", "T2"));
    }

    // cp_mxb becomes a view whose WHERE clause raises SQLite's integer overflow from abs of the
    // smallest 64-bit integer whenever it is read, while the INSTEAD OF trigger would let an
    // insert through, so only the duplicate check can fail.
    void aFailedDuplicateCheckWritesNothing()
    {
        legacyfixture::Trees f;
        // Reading the view fails, while an insert into it would pass.
        f.conn.execute("alter table cp_mxb rename to cp_store");
        f.conn.execute("insert into cp_store(th) values('其他')");
        f.conn.execute("create view cp_mxb as select th,mc,dw from cp_store where abs(-9223372036854775807-1)>0");
        f.conn.execute("create trigger cp_mxb_insert instead of insert on cp_mxb "
                       "begin insert into cp_store(th,mc,dw) values(new.th,new.mc,new.dw); end");
        const Cls_return r = cls_product().add("P1", "名", "个");
        QVERIFY(!r.IfSuccess);
        // The outcome carries the account-set failure text followed by SQLite's message.
        QCOMPARE(r.ErrString, QStringLiteral("帐套的数据库操作失败（帐套的结构可能与本程序不符）。\r\ninteger overflow"));
        // The single box puts the duplicate-check prefix before the same text.
        QCOMPARE(shownTexts(), QStringList({QStringLiteral("无法检查数据是否重复！\r\n帐套的数据库操作失败（帐套的结构可能与本程序不符）。\r\ninteger overflow")}));
        // The underlying table still holds only the row inserted before the view existed, so the
        // add wrote nothing after its check failed.
        QCOMPARE(f.count("select count(*) from cp_store"), 1);
        QVERIFY(!ui::isBusyPointer());
    }

    // Adding the named record must put every field into its own column, with birthday_Prompt read
    // back as 1; the key G'1 checks that an apostrophe is stored as typed.
    void supplierRecordColumnsAndNumbers()
    {
        legacyfixture::Trees f;
        CLS_gys g;
        QVERIFY(result(g.add("G'1", namedRecord())).IfSuccess);
        const db::Recordset row = f.conn.query("select * from ZnEqp_CumstomMx");
        QCOMPARE(row.RecordCount(), 1);
        QCOMPARE(row.value(0, "bh").toString(), QStringLiteral("G'1"));
        for (const QString &c : GysRecord::columns()) {
            if (c == QLatin1String("birthday_Prompt"))
                QCOMPARE(row.value(0, c), QVariant(1));
            else
                QCOMPARE(row.value(0, c).toString(), c);
        }
        // A duplicate add of a supplier quotes the key in 【】 while a duplicate edit below quotes
        // it in [], so the two refusals are worded differently.
        const Cls_return dup = result(g.add("G'1", GysRecord()));
        QCOMPARE(dup.ErrString, QStringLiteral("编号【G'1】已存在！"));
        g.add("G2", GysRecord());
        QCOMPARE(g.Edit("G2", "G'1", GysRecord()).ErrString, QStringLiteral("编号[G'1]已存在！"));
        GysRecord changed;
        changed.Vmc = "新名";
        // An edit to " G2" with a record whose only set field is the name stores the key with its
        // blank and writes birthday_Prompt as 0 from the default record.
        QVERIFY(g.Edit("G2", " G2", changed).IfSuccess);
        QCOMPARE(f.count("select count(*) from ZnEqp_CumstomMx where bh=' G2' and mc='新名' and birthday_Prompt=0"), 1);
    }

    // Rows in three tables each block deleting the supplier; a row in g_cp blocks nothing and
    // stays after the supplier row is gone.
    void supplierDeleteRefusals()
    {
        legacyfixture::Trees f;
        CLS_gys g;
        g.add("G1", GysRecord());
        f.conn.execute("insert into ZnHuodongMx_khmx(khbh) values('G1')");
        f.conn.execute("insert into Zqp_gysdangan(gysbh) values('G1')");
        f.conn.execute("insert into KhWtYj_table(khbh) values('G1')");
        f.conn.execute("insert into g_cp(gysbh,th) values('G1','T1')");
        const QStringList expected = {"联系人【G1】已经存在某些事务信息！您不可以直接删除它",
                                      "联系人【G1】存在档案信息！您不可以直接删除它",
                                      "联系人【G1】已经向本单位提出某些问题或建议！您不可以直接删除它"};
        const QStringList tables = {"delete from ZnHuodongMx_khmx", "delete from Zqp_gysdangan",
                                    "delete from KhWtYj_table"};
        // Each pass expects the refusal for table i and then empties that table, so the refusals
        // must come in the order ZnHuodongMx_khmx, Zqp_gysdangan, KhWtYj_table, and the supplier
        // row stays until all three are empty.
        for (int i = 0; i < 3; ++i) {
            const Cls_return r = g.Delete("G1");
            QVERIFY(!r.IfSuccess);
            QCOMPARE(r.ErrString, expected[i]);
            QCOMPARE(f.count("select count(*) from ZnEqp_CumstomMx"), 1);
            f.conn.execute(tables[i]);
        }
        QVERIFY(g.Delete("G1").IfSuccess);
        QCOMPARE(f.count("select count(*) from ZnEqp_CumstomMx"), 0);
        QCOMPARE(f.count("select count(*) from g_cp where gysbh='G1'"), 1);
    }

    // The same supplier and product pair is refused the second time, while the same product under
    // another supplier is accepted; removing by a QVariant supplier key removes only that
    // supplier's pair.
    void supplierProducts()
    {
        legacyfixture::Trees f;
        CLS_gys g;
        QVERIFY(g.AddGysCp("S1", "T1").IfSuccess);
        QCOMPARE(g.AddGysCp("S1", "T1").ErrString, QStringLiteral("图号[T1]已存在！"));
        QVERIFY(g.AddGysCp("S2", "T1").IfSuccess);
        QVERIFY(g.RemoveGysCp(QVariant("S1"), "T1").IfSuccess);
        QCOMPARE(f.count("select count(*) from g_cp where th='T1'"), 1);
        QCOMPARE(f.count("select count(*) from g_cp where gysbh='S2'"), 1);
        QVERIFY(!ui::isBusyPointer());
    }

    // The six amounts fill eight columns: the fifth goes to both yfzk_qc_qt and yfzk_jc_qt and the
    // sixth to both ySzk_qc_qt and ySzk_jc_qt, giving 1,2,3,4,5,5,6,6; the other supplier's
    // columns stay null.
    void receivablesAndPayables()
    {
        legacyfixture::Trees f;
        CLS_gys g;
        g.add("G1", GysRecord());
        g.add("G2", GysRecord());
        QVERIFY(g.Edit_ysyf("G1", 1, 2, 3, 4, 5, 6).IfSuccess);
        // The query lists the columns in the order the expected string reads them.
        const QString cols = "ySzk_qc,yFzk_qc,ySzk_Jc,yFzk_Jc,yfzk_qc_qt,yfzk_jc_qt,ySzk_qc_qt,ySzk_jc_qt";
        const db::Recordset rs = f.conn.query("select " + cols + " from ZnEqp_CumstomMx where bh='G1'");
        QStringList got;
        for (int i = 0; i < 8; ++i)
            got << rs.value(0, i).toString();
        QCOMPARE(got.join(','), QStringLiteral("1,2,3,4,5,5,6,6"));
        QVERIFY(f.conn.scalar("select ySzk_qc from ZnEqp_CumstomMx where bh='G2'").isNull());
        // A seven-digit amount with cents and a negative cent are read back as the same doubles.
        QVERIFY(g.Edit_ysyf("G2", 1234567.89, 0, 0, 0, 0, -0.01).IfSuccess);
        QCOMPARE(f.conn.scalar("select ySzk_qc from ZnEqp_CumstomMx where bh='G2'").toDouble(), 1234567.89);
        QCOMPARE(f.conn.scalar("select ySzk_jc_qt from ZnEqp_CumstomMx where bh='G2'").toDouble(), -0.01);
    }
};

QTEST_MAIN(TestBusinessRecords)
#include "test_business_records.moc"
