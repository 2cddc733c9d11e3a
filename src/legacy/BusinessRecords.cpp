/*
 * Data access for the business record tables: products, departments, customer categories, reminder
 * types, and customers or suppliers with their product links. Each public method builds a
 * parameterised Statement and hands it to one of three helpers: addChecked runs a duplicate check
 * and then an insert, editChecked runs a key check and then one or more updates, optionally in a
 * transaction, and runOne runs a single statement. A duplicate gives a failed Cls_return that
 * carries the refusal text. A db::Error gives a failed one that carries the error's description,
 * and success carries an empty text. Values always travel as ? parameters; only table and column
 * names are joined into the SQL text.
 */
#include "legacy/BusinessRecords.h"

#include "legacy/LegacyCategories.h"
#include "platform/ui/MessageBox.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"

#include <QRegularExpression>

namespace {

// One SQL text and its positional parameters, matched in order to the ? marks.
struct Statement {
    QString sql;
    db::Params params;
};

// Success leaves the message empty, so callers test the flag rather than the text.
Cls_return succeeded() { return {true, QString()}; }
Cls_return failed(const QString &text) { return {false, text}; }

// A letter or underscore, then letters, digits or underscores: "cp_mxb" passes, while "a b" or
// "t;x" fails. The static pattern is compiled once and reused.
bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Runs statements in one transaction on a connection of their own; throws
// db::Error after rolling back.
void runInTransaction(const QList<Statement> &statements)
{
    ConnectionPtr tx;
    OpenTransactionConnection(tx);
    // The opener can leave tx null; the error is then thrown before any transaction begins, so
    // nothing runs.
    if (!tx)
        throw db::Error(QStringLiteral("无法打开数据库连接，操作未完成。"));
    try {
        tx->beginTrans();
        for (const Statement &s : statements)
            tx->execute(s.sql, s.params);
        tx->commitTrans();
    } catch (const db::Error &) {
        // The rollback is tried only while the connection is still open and inside a transaction,
        // since a failing beginTrans may leave no transaction. Errors from the rollback are
        // swallowed so that the original error is the one rethrown.
        if (tx->isOpen() && tx->inTransaction()) {
            try {
                tx->rollbackTrans();
            } catch (const db::Error &) {
            }
        }
        throw;
    }
}

// An add: refused when exists() answers true, else the insert. A command of
// its own (or part of the caller's): the busy pointer, one wait, one box.
Cls_return addChecked(const std::function<bool(db::Connection &)> &exists, const QString &refusal,
                      const Statement &insert)
{
    // Created before the check so that its lifetime covers both the check and the insert, ending
    // on every return path.
    UserCommand command;
    try {
        db::Connection &conn = legacy::OpenShared();
        // The check runs on the same shared connection just before the insert; when it answers
        // true, nothing is inserted.
        if (exists(conn))
            return failed(refusal);
        conn.execute(insert.sql, insert.params);
    } catch (const db::Error &e) {
        return failed(e.description());
    }
    return succeeded();
}

// A key change: the new key is checked only when it differs from the old
// one after trimming; the statements run alone or in one transaction.
Cls_return editChecked(const QString &oldKey, const QString &newKey,
                       const std::function<bool(db::Connection &)> &exists, const QString &refusal,
                       const QList<Statement> &statements, bool transaction)
{
    UserCommand command;
    try {
        db::Connection &conn = legacy::OpenShared();
        // The comparison is trimmed, but the stored key is not. Old "A01" and new "A01 " skip the
        // check and update straight away; old "A01" and new "A02" check "A02" first.
        if (newKey.trimmed() != oldKey.trimmed() && exists(conn))
            return failed(refusal);
        // In a transaction the statements go through runInTransaction's own connection, while the
        // check above used the shared one. Without one they run in order, and an error stops the
        // rest after the earlier statements have executed.
        if (transaction)
            runInTransaction(statements);
        else
            for (const Statement &s : statements)
                conn.execute(s.sql, s.params);
    } catch (const db::Error &e) {
        return failed(e.description());
    }
    return succeeded();
}

// One statement on the shared connection, a command of its own (or part of
// the caller's).
Cls_return runOne(const Statement &statement)
{
    UserCommand command;
    try {
        legacy::OpenShared().execute(statement.sql, statement.params);
    } catch (const db::Error &e) {
        return failed(e.description());
    }
    return succeeded();
}

// The lambda captures by value, so the check keeps its own copies of the strings after the
// caller's temporaries are gone.
std::function<bool(db::Connection &)> existsIn(const QString &table, const QString &column, const QString &value)
{
    return [=](db::Connection &conn) { return RecordExists(table, column, value, conn); };
}

// A name counts as taken when it appears in either the parent or the child column, so a new
// sub-category cannot reuse any existing category name.
std::function<bool(db::Connection &)> customerCategoryExists(const QString &name)
{
    return [=](db::Connection &conn) {
        return conn.scalar(QStringLiteral("select count(*) from ZnCumstomLb where father_class=? or sub_class=?"),
                           {name, name})
                   .toLongLong()
            > 0;
    };
}

// marks(3) gives three "?" strings, which join with commas to "?,?,?".
QStringList marks(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m;
}

} // namespace

// Counts matching rows. The second column is added only when column2 is non-empty, and value2 is
// ignored otherwise. Example: ("g_cp","gysbh","G1",conn,"th","T9") runs "select count(*) from g_cp
// where gysbh=? and th=?" with G1 and T9. On error a warning is reported here and the error is
// rethrown, so callers still see it.
bool RecordExists(const QString &table, const QString &column, const QString &value, db::Connection &conn,
                  const QString &column2, const QString &value2)
{
    try {
        // Names cannot be bound as parameters, so they are checked before being joined into the
        // text. A bad name raises db::Error, which the catch below reports like any other failure.
        if (!isPlainIdentifier(table) || !isPlainIdentifier(column)
            || (!column2.isEmpty() && !isPlainIdentifier(column2)))
            throw db::Error(QStringLiteral("表名或列名无效：") + table + QLatin1Char('.') + column);
        QString sql = QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + column
                      + QStringLiteral("=?");
        db::Params params{value};
        if (!column2.isEmpty()) {
            sql += QStringLiteral(" and ") + column2 + QStringLiteral("=?");
            params << value2;
        }
        return conn.scalar(sql, params).toLongLong() > 0;
    } catch (const db::Error &e) {
        ReportFailure(QStringLiteral("无法检查数据是否重复！"), e, ui::Icon::Warning);
        throw;
    }
}

// Products ------------------------------------------------------------------

Cls_return cls_product::add(const QString &Vth, const QString &Vmc, const QString &Vdw)
{
    return addChecked(existsIn(QStringLiteral("cp_mxb"), QStringLiteral("th"), Vth),
                      QStringLiteral("图号[") + Vth + QStringLiteral("]已存在！"),
                      {QStringLiteral("insert into cp_mxb(th,mc,dw) values(?,?,?)"), {Vth, Vmc, Vdw}});
}

Cls_return cls_product::Delete(const QString &Vth)
{
    return runOne({QStringLiteral("delete from cp_mxb where th=?"), {Vth}});
}

Cls_return cls_product::Edit(const QString &V_oldTh, const QString &mewVth, const QString &newVmc,
                             const QString &newVdw)
{
    // The row is found by the old number, and the new number and fields replace its values in one
    // update.
    return editChecked(V_oldTh, mewVth, existsIn(QStringLiteral("cp_mxb"), QStringLiteral("th"), mewVth),
                       QStringLiteral("编号[") + mewVth + QStringLiteral("]已存在！"),
                       {{QStringLiteral("update cp_mxb set th=?,mc=?,dw=? where th=?"), {mewVth, newVmc, newVdw, V_oldTh}}},
                       false);
}

// Departments ---------------------------------------------------------------

Cls_return cls_department::add(const QString &Vnumber, const QString &Vmc, const QString &Vbz)
{
    return addChecked(existsIn(QStringLiteral("department"), QStringLiteral("Number1"), Vnumber),
                      QStringLiteral("编号[") + Vnumber + QStringLiteral("]已存在！"),
                      {QStringLiteral("insert into department(Number1,mc,bz) values(?,?,?)"), {Vnumber, Vmc, Vbz}});
}

Cls_return cls_department::Delete(const QString &Vbh)
{
    return runOne({QStringLiteral("delete from department where Number1=?"), {Vbh}});
}

Cls_return cls_department::Edit(const QString &V_oldNumber, const QString &mewVnumber, const QString &newVmc,
                                const QString &newVbz)
{
    return editChecked(V_oldNumber, mewVnumber,
                       existsIn(QStringLiteral("department"), QStringLiteral("Number1"), mewVnumber),
                       QStringLiteral("编号[") + mewVnumber + QStringLiteral("]已存在！"),
                       {{QStringLiteral("update department set Number1=?,mc=?,bz=? where Number1=?"),
                         {mewVnumber, newVmc, newVbz, V_oldNumber}}},
                       false);
}

// Customer categories --------------------------------------------------------

Cls_return Cumstomclass_cls::add(const QString &Vfather_class, const QString &Vsub_class)
{
    return addChecked(customerCategoryExists(Vsub_class),
                      QStringLiteral("类别名称【") + Vsub_class + QStringLiteral("】已存在！"),
                      {QStringLiteral("insert into ZnCumstomLb(Father_class,sub_class) values(?,?)"),
                       {Vfather_class, Vsub_class}});
}

Cls_return Cumstomclass_cls::Delete(const QString &Vfather_class, const QVariant &Vsub_class)
{
    return runOne({QStringLiteral("delete from ZnCumstomLb where Father_class=? and sub_class=?"),
                       {Vfather_class, Vsub_class.toString()}});
}

Cls_return Cumstomclass_cls::Edit(const QString &, const QString &Vold_sub_class, const QString &Vnew_sub_class)
{
    // One parameter pair, new then old, serves all five updates. Each update renames the old
    // category in a different column, across the category table and the customer table, and all
    // five run in one transaction.
    const db::Params p{Vnew_sub_class, Vold_sub_class};
    return editChecked(Vold_sub_class, Vnew_sub_class, customerCategoryExists(Vnew_sub_class),
                       QStringLiteral("类别名称【") + Vnew_sub_class + QStringLiteral("】已存在！"),
                       {{QStringLiteral("update ZnCumstomLb set sub_class=? where sub_class=?"), p},
                        {QStringLiteral("update ZnCumstomLb set father_class=? where Father_class=?"), p},
                        {QStringLiteral("update ZnEqp_CumstomMx set lb1=? where lb1=?"), p},
                        {QStringLiteral("update ZnEqp_CumstomMx set lb2=? where lb2=?"), p},
                        {QStringLiteral("update ZnEqp_CumstomMx set lb=? where lb=?"), p}},
                       true);
}

// Reminder types -------------------------------------------------------------

Cls_return TX_cls::add(const QString &Vmc, const QString &Vbz)
{
    return addChecked(existsIn(QStringLiteral("prompt_class"), QStringLiteral("mc"), Vmc),
                      QStringLiteral("提醒类型[") + Vmc + QStringLiteral("]已存在！"),
                      {QStringLiteral("insert into prompt_class(mc,bz) values(?,?)"), {Vmc, Vbz}});
}

Cls_return TX_cls::Delete(const QString &Vmc)
{
    return runOne({QStringLiteral("delete from prompt_class where mc=?"), {Vmc}});
}

Cls_return TX_cls::Edit(const QString &V_oldMC, const QString &mewVMC, const QString &Vbz)
{
    // Renaming a reminder type also renames the prompt rows that refer to it, both in one
    // transaction.
    return editChecked(V_oldMC, mewVMC, existsIn(QStringLiteral("prompt_class"), QStringLiteral("mc"), mewVMC),
                       QStringLiteral("提醒类型名称[") + mewVMC + QStringLiteral("]已存在！"),
                       {{QStringLiteral("update prompt_class set mc=?,bz=? where MC=?"), {mewVMC, Vbz, V_oldMC}},
                        {QStringLiteral("update prompt set prompt_mc=? where prompt_mc=?"), {mewVMC, V_oldMC}}},
                       true);
}

// Customers and suppliers ----------------------------------------------------

const QStringList &GysRecord::columns()
{
    // Forty names, whose order must match values() one for one, because add and Edit pair them by
    // position.
    static const QStringList c = {
        "mc",          "jm",          "jc",           "dz",           "dh1",           "dh2",
        "dh3",         "fax",         "yb",           "email",        "lxr",           "lxrdh",
        "khyh",        "yhzh",        "sh",           "bz",           "website",       "lb1",
        "lb2",         "lb",          "qyxz",         "qydM",         "lxr_cellphone", "lxr_homephone",
        "lxr_position", "lxr_email",  "lxr_address_home", "lxr_hobby", "lxr_detest",   "lxr_birthday",
        "birthday_Prompt", "important", "friendly",   "pleased",      "sex",           "xl",
        "hy",          "khly",        "qq",           "msn"};
    return c;
}

QVariantList GysRecord::values() const
{
    // Forty values in the column order. Vlxr_detest is stored as text and Vbirthday_Prompt as 1 or
    // 0.
    return {Vmc,          Vjm,         Vjc,          Vdz,
            Vdh1,         Vdh2,        Vdh3,         Vfax,
            Vyb,          Vemail,      Vlxr,         Vlxrdh,
            Vkhyh,        Vyhzh,       Vsh,          Vbz,
            Vwebsite,     VLB1,        VLB2,         VLB3,
            Vqyxz,        Vqydm,       Vlxr_cellphone, Vlxr_homephone,
            Vlxr_position, Vlxr_email, Vlxr_address_home, Vlxr_hobby,
            Vlxr_detest.toString(), Vlxr_birthday, Vbirthday_Prompt ? 1 : 0, Vimportant,
            Vfriendly,    Vpleased,    Vxb,          Vxl,
            Vhy,          Vkhly,       Vqq,          Vmsn};
}

// The parameters are bh followed by the forty record values, so marks produces 41 placeholders,
// matching "bh," plus the forty columns. The Cls_return is handed back wrapped in a QVariant.
QVariant CLS_gys::add(const QString &Vbh, const GysRecord &record)
{
    db::Params params{Vbh};
    params << record.values();
    const Cls_return r = addChecked(
        existsIn(QStringLiteral("ZnEqp_CumstomMx"), QStringLiteral("BH"), Vbh),
        QStringLiteral("编号【") + Vbh + QStringLiteral("】已存在！"),
        {QStringLiteral("insert into ZnEqp_CumstomMx(bh,") + GysRecord::columns().join(QLatin1Char(','))
             + QStringLiteral(") values(") + marks(params.size()).join(QLatin1Char(',')) + QStringLiteral(")"),
         params});
    return QVariant::fromValue(r);
}

Cls_return CLS_gys::Delete(const QString &Vbh)
{
    // Each entry pairs a count query on a table that refers to the contact number with the tail of
    // the refusal text that follows that number.
    struct Use {
        const char *sql;
        QString refusal;
    };
    const QList<Use> uses = {
        {"select count(*) from ZnHuodongMx_khmx where khbh=?", QStringLiteral("】已经存在某些事务信息！您不可以直接删除它")},
        {"select count(*) from Zqp_gysdangan where gysbh=?", QStringLiteral("】存在档案信息！您不可以直接删除它")},
        {"select count(*) from KhWtYj_table where khbh=?",
         QStringLiteral("】已经向本单位提出某些问题或建议！您不可以直接删除它")},
    };
    UserCommand command;
    try {
        db::Connection &conn = legacy::OpenShared();
        // The first table with any matching row refuses the delete, so the list order decides
        // which refusal is shown. The row is deleted only when all three counts are zero.
        for (const Use &u : uses) {
            if (conn.scalar(QString::fromLatin1(u.sql), {Vbh}).toLongLong() > 0)
                return failed(QStringLiteral("联系人【") + Vbh + u.refusal);
        }
        conn.execute(QStringLiteral("delete from ZnEqp_CumstomMx where bh=?"), {Vbh});
    } catch (const db::Error &e) {
        return failed(e.description());
    }
    return succeeded();
}

Cls_return CLS_gys::Edit(const QString &V_oldBH, const QString &newBH, const GysRecord &record)
{
    // This builds "bh=?" and then one "column=?" per record column, 41 assignments. The parameters
    // are newBH, the forty values, and V_oldBH for the where clause: 42 for 42 marks.
    QStringList sets{QStringLiteral("bh=?")};
    for (const QString &c : GysRecord::columns())
        sets << c + QStringLiteral("=?");
    db::Params params{newBH};
    params << record.values() << V_oldBH;
    return editChecked(V_oldBH, newBH, existsIn(QStringLiteral("ZnEqp_CumstomMx"), QStringLiteral("bh"), newBH),
                       QStringLiteral("编号[") + newBH + QStringLiteral("]已存在！"),
                       {{QStringLiteral("update ZnEqp_CumstomMx set ") + sets.join(QLatin1Char(','))
                             + QStringLiteral(" where bh=?"),
                         params}},
                       true);
}

Cls_return CLS_gys::AddGysCp(const QString &Vgysbh, const QString &Vth)
{
    // A duplicate means the same supplier and drawing number together, not either one alone.
    return addChecked(
        [=](db::Connection &conn) {
            return RecordExists(QStringLiteral("g_cp"), QStringLiteral("gysbh"), Vgysbh, conn, QStringLiteral("th"),
                                Vth);
        },
        QStringLiteral("图号[") + Vth + QStringLiteral("]已存在！"),
        {QStringLiteral("insert into g_cp(gysbh,th) values(?,?)"), {Vgysbh, Vth}});
}

Cls_return CLS_gys::RemoveGysCp(const QVariant &Vgysbh, const QString &Vth)
{
    return runOne({QStringLiteral("delete from g_cp where gysbh=? and th=?"), {Vgysbh.toString(), Vth}});
}

Cls_return CLS_gys::Edit_ysyf(const QString &Vbh, double Vyszk_qc, double Vyfzk_qc, double Vyszk_jc,
                              double Vyfzk_jc, double VyFzk_qc_qt, double VySzk_qc_qt)
{
    // Nine placeholders take nine values. VyFzk_qc_qt fills both yfzk_qc_qt and yfzk_jc_qt, and
    // VySzk_qc_qt fills both ySzk_qc_qt and ySzk_jc_qt.
    return runOne(
        {QStringLiteral("update ZnEqp_CumstomMx set ySzk_qc=?, yFzk_qc=?, ySzk_Jc=?, yFzk_Jc=?, yfzk_qc_qt=?, "
                        "yfzk_jc_qt=?, ySzk_qc_qt=?, ySzk_jc_qt=? where bh=?"),
         {Vyszk_qc, Vyfzk_qc, Vyszk_jc, Vyfzk_jc, VyFzk_qc_qt, VyFzk_qc_qt, VySzk_qc_qt, VySzk_qc_qt, Vbh}});
}
