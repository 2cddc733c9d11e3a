/*
 * Builds the SQL text and its positional parameters for one balance row's detail list. The
 * selected expressions and their aliases come from one ordered list, so the headings always match
 * the statement's columns; the cash variant leaves out the two bank columns. The condition depends
 * on the row's name. The user and the two days are prepended last, so that they come before the
 * condition's parameter, in the order of the placeholders.
 */
#include "balances/DetailQuery.h"

#include <QStringList>

namespace balances {

DetailQuery BuildDetailQuery(const QString &name, const QString &rowId, qlonglong user, const QDate &from,
                             const QDate &to)
{
    // Rows of these names select entries whose inorout equals the name itself.
    static const QStringList byKind = {QStringLiteral("投资"), QStringLiteral("投资收益"), QStringLiteral("应收帐款"),
                                       QStringLiteral("应付帐款")};
    DetailQuery q;
    q.cash = name == QStringLiteral("现金");
    QList<QPair<QString, QString>> fields = {{QStringLiteral("a.cw_date"), QStringLiteral("发生日期")},
                                             {QStringLiteral("b.project_name"), QStringLiteral("科目")},
                                             {QStringLiteral("a.je"), QStringLiteral("金额")},
                                             {QStringLiteral("a.bz"), QStringLiteral("备注")}};
    if (!q.cash)
        fields << qMakePair(QStringLiteral("a.glyh"), QStringLiteral("关联银行"))
               << qMakePair(QStringLiteral("a.glyh_dir"), QStringLiteral("关联方向"));
    fields << qMakePair(QStringLiteral("a.systembz"), QStringLiteral("系统说明"));
    QStringList selected;
    for (const auto &[expression, alias] : fields) {
        selected << expression + QStringLiteral(" as ") + alias;
        q.headings << alias;
    }
    const QString columns = selected.join(QLatin1Char(','));
    QString condition;
    if (byKind.contains(name)) {
        condition = QStringLiteral("a.inorout=?");
        q.params << name;
    } else if (q.cash) {
        // Cash: entries with no bank and no system remark; ifnull treats a null and an empty text
        // alike.
        condition = QStringLiteral("ifnull(a.glyh,'')='' and ifnull(a.systembz,'')=''");
    } else {
        condition = QStringLiteral("b.parentid=?");
        // A bank selects by parent category, the id taken from the row's key text; a text that is
        // not a number becomes 0.
        q.params << rowId.trimmed().toLongLong();
    }
    // The category is the entry's own (b.userid keeps base categories, whose
    // ids every user shares, from matching once per user).
    q.sql = QStringLiteral("select ") + columns
            + QStringLiteral(" from inandout as a, project_idtable as b where a.subid=b.sub_id and b.userid=a.userid"
                             " and a.userid=? and a.cw_date>=? and a.cw_date<=? and ")
            + condition + QStringLiteral(" order by a.cw_date");
    // Prepending from last to first leaves the list as user, from, to and then the condition's
    // value, for example [user, from, to, 投资]; the days are formatted yyyy-MM-dd, so text order is
    // day order.
    q.params.prepend(to.toString(QStringLiteral("yyyy-MM-dd")));
    q.params.prepend(from.toString(QStringLiteral("yyyy-MM-dd")));
    q.params.prepend(user);
    return q;
}

} // namespace balances
