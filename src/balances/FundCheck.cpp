#include "balances/FundCheck.h"

#include "balances/AmountField.h"
#include "balances/BalanceEngine.h"
#include "balances/BalanceTotals.h"
#include "platform/db/Database.h"
#include "posting/PostingRules.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"

#include <optional>

namespace balances {

namespace {
QString gridAmount(const QVariant &v)
{
    return v.isNull() ? QString() : AmountCellText(v);
}

// The book balance of the row as the set holds it, when it is not the one
// shown (in whole cents): another program has posted to it since the grid
// was read. Empty when it is the one shown.
std::optional<MovedBook> movedBook(db::Connection &c, const FundRow &row, int index, qlonglong user)
{
    const db::Recordset rs = c.query(QStringLiteral("select jcje from qcjz where trim(project)=? and userId=?"),
                                     {row.project.trimmed(), user});
    if (rs.RecordCount() == 0)
        return MovedBook{index, QString()};
    for (const QVariantList &r : rs.rows()) {
        if (posting::CentsDelta(db::StoredAmount(r.value(0)), CellNumber(row.book)) != 0.0)
            return MovedBook{index, gridAmount(r.value(0))};
    }
    return std::nullopt;
}

QString movedBooksText(const QList<FundRow> &rows, const QList<MovedBook> &moved)
{
    QStringList lines{QStringLiteral("您好！以下科目的结存金额在盘点期间已经变动，本次盘点没有保存：")};
    for (const MovedBook &m : moved)
        lines << QStringLiteral("【") + rows[m.row].project.trimmed() + QStringLiteral("】")
                     + (m.book.isEmpty() ? QStringLiteral("已不存在") : QStringLiteral("现为 ") + m.book);
    lines << QStringLiteral("请您核对实际结存金额后重新保存！");
    return lines.join(QStringLiteral("\r\n"));
}
} // namespace

QList<FundRow> LoadFundRows(db::Connection &conn, qlonglong user)
{
    QList<FundRow> rows;
    const db::Recordset rs = conn.query(QStringLiteral("select project,qcje,jcje,bz from qcjz where userId=?"), {user});
    rows.reserve(rs.RecordCount());
    for (const QVariantList &r : rs.rows()) {
        FundRow row;
        row.project = r.value(0).toString().trimmed();
        row.opening = gridAmount(r.value(1));
        row.book = gridAmount(r.value(2));
        row.remark = r.value(3).isNull() ? QString() : r.value(3).toString();
        row.counted = row.book;
        rows << row;
    }
    return rows;
}

QString CheckTimeText(const QDateTime &at)
{
    return at.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("  ") + at.toString(QStringLiteral("HH:mm:ss"));
}

namespace {
// What a count reads as; a refusal when it is empty (a row that shows no
// book balance either and was left so is no adjustment: its book figure) or
// does not read whole as an amount.
std::optional<posting::Message> readCount(const FundRow &row, double &value)
{
    if (row.counted.trimmed().isEmpty() && row.book.trimmed().isEmpty()) {
        value = CellNumber(row.book);
        return std::nullopt;
    }
    if (row.counted.trimmed().isEmpty())
        return posting::Message{QStringLiteral("请您输入科目【") + row.project.trimmed()
                                    + QStringLiteral("】的实际结存金额！"),
                                ui::Exclamation, QString()};
    const AmountReading amount = ReadAmountText(row.counted);
    if (!amount.ok)
        return posting::Message{QStringLiteral("科目【") + row.project.trimmed() + QStringLiteral("】的实际结存金额【")
                                    + row.counted.trimmed() + QStringLiteral("】无效：") + AmountRefusalText(),
                                ui::Exclamation, QString()};
    value = amount.value;
    return std::nullopt;
}

// A failure of the check: the Part's words, then what and why.
posting::Message saveFailed(const std::exception &e)
{
    return {QStringLiteral("保存失败！\r\n\r\n") + FailureText(QStringLiteral("无法保存资金盘点！"), e),
            ui::Icon::Information, QString()};
}
} // namespace

std::optional<posting::Message> RefusedFundCounts(const QList<FundRow> &rows)
{
    for (const FundRow &row : rows) {
        double value = 0.0;
        if (std::optional<posting::Message> refusal = readCount(row, value))
            return refusal;
    }
    return std::nullopt;
}

FundCheckOutcome SaveFundCheck(const QList<FundRow> &rows, qlonglong user, const QDateTime &at)
{
    FundCheckOutcome o;
    // A counted amount is stored as the figure it shows, or not at all: an
    // emptied cell shows no amount (not 0) and is refused.
    QList<double> counted;
    for (const FundRow &row : rows) {
        double value = 0.0;
        if (std::optional<posting::Message> refusal = readCount(row, value)) {
            o.messages << *refusal;
            return o;
        }
        counted << value;
    }
    // The rows to adjust: those whose counted amount is not the book balance.
    QList<int> adjust;
    for (int i = 0; i < int(rows.size()); ++i) {
        if (CellNumber(rows[i].book) != counted[i])
            adjust << i;
    }
    ConnectionPtr trans;
    try {
        trans = OpenConnection();
    } catch (const db::Error &e) {
        o.status = posting::Status::Failed;
        o.messages << saveFailed(e);
        return o;
    }
    o.checkTime = CheckTimeText(at);
    const QString adjustedRemark = QStringLiteral("调整日期：") + o.checkTime;
    const auto rollBack = [&trans] {
        try {
            if (trans->inTransaction())
                trans->rollbackTrans();
        } catch (const db::Error &) {
        }
    };
    RunBeforeTransactionHook();
    try {
        trans->beginTrans();
        // Under the write lock, every row to adjust must still hold the book
        // balance shown: the counted amount replaces that balance.
        for (int i : adjust) {
            if (const auto moved = movedBook(*trans, rows[i], i, user))
                o.movedBooks << *moved;
        }
        if (!o.movedBooks.isEmpty()) {
            rollBack();
            o.messages << posting::Message{movedBooksText(rows, o.movedBooks), ui::Icon::Information, QString()};
            return o;
        }
        for (int i : adjust) {
            const FundRow &row = rows[i];
            const double book = CellNumber(row.book);
            const QString project = row.project.trimmed();
            trans->execute(QStringLiteral("insert into qcjz_盘点(project,qcje,jcje,jcje_new,bz,userid,rq_time,new_bz) "
                                          "values(?,?,?,?,?,?,?,?)"),
                           {project, CellNumber(row.opening), book, counted[i], row.remark.trimmed(), user, o.checkTime,
                            row.note.trimmed()});
            // The grid shows the name trimmed; the row may store blanks around it.
            trans->execute(QStringLiteral("update qcjz set jcje=?, bz=? where trim(project)=? and userId=?"),
                           {counted[i], adjustedRemark, project, user});
            ++o.adjusted;
        }
        trans->commitTrans();
    } catch (const db::Error &e) {
        rollBack();
        o.status = posting::Status::Failed;
        o.adjusted = 0;
        o.movedBooks.clear();
        o.messages << saveFailed(e);
        return o;
    }
    o.status = posting::Status::Ok;
    o.messages << posting::Message{QStringLiteral("盘点完毕!"), ui::Exclamation, QString()};
    return o;
}

HistoryQuery BuildHistoryQuery(qlonglong user, const QDate &from, const QDate &to)
{
    HistoryQuery q;
    q.sql = QStringLiteral(
        "select project as 科目, jcje as 帐簿余额, jcje_new as 实际余额,"
        " iif(jcje_new-jcje>0, format(jcje_new-jcje,'0.00'), null) as 盘盈,"
        " iif(jcje_new-jcje<0, format(jcje-jcje_new,'0.00'), null) as 盘亏,"
        " rq_time as 盘点日期, new_bz as 备注"
        " from qcjz_盘点 where userId=? and format(rq_time,'yyyy-mm-dd')>=? and format(rq_time,'yyyy-mm-dd')<=?");
    q.params = {user, from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd"))};
    q.headings = {QStringLiteral("科目"),   QStringLiteral("帐簿余额"), QStringLiteral("实际余额"), QStringLiteral("盘盈"),
                  QStringLiteral("盘亏"),   QStringLiteral("盘点日期"), QStringLiteral("备注")};
    return q;
}

} // namespace balances
