/*
 * Emulates "select top n" where rows tied with the n-th row on the order keys are also returned.
 * ParseTopStatement removes the top clause and, when the outer select has an order by after its
 * from, appends the order expressions as trailing columns just before that outer from. QueryTop
 * streams the rewritten statement, compares each row's trailing key values with those of the n-th
 * row, and strips the extra columns from both the rows and the column names.
 */
#include "platform/db/TopRows.h"

#include <QRegularExpression>

namespace db {

namespace {

// Positions of the statement outside quoted text and parentheses, where a
// keyword or a comma belongs to the outer select.
QVector<bool> outerPositions(const QString &sql)
{
    QVector<bool> outer(sql.size(), false);
    QChar quote;
    int depth = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        // A quote ends at the same character, a bracket at ']'. Quote and parenthesis characters
        // themselves are never marked outer.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else
            outer[i] = depth == 0;
    }
    return outer;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Index of the keyword (words separated by any blanks) at the outer level:
// the first one, or the last one when last is set; -1 when absent.
int findOuterKeyword(const QString &sql, const QVector<bool> &outer, const QString &pattern, bool last,
                     int *length)
{
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    int found = -1;
    auto matches = re.globalMatch(sql);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        const int at = int(m.capturedStart());
        if (!outer.value(at))
            continue;
        // A match glued to a word character, as in "fromage" or "t_from", is not the keyword.
        if (at > 0 && isWordChar(sql[at - 1]))
            continue;
        const int end = int(m.capturedEnd());
        if (end < sql.size() && isWordChar(sql[end]))
            continue;
        found = at;
        *length = int(m.capturedLength());
        // With last set the scan continues, so the final outer order by wins over one that appears
        // earlier.
        if (!last)
            break;
    }
    return found;
}

// The expressions of an order-by list, without their direction.
QStringList orderKeys(const QString &list)
{
    const QVector<bool> outer = outerPositions(list);
    QStringList keys;
    int start = 0;
    // Running to i == size flushes the last key. "a desc, f(b, c)" gives "a" and "f(b, c)",
    // because the comma inside the parentheses is not outer.
    for (int i = 0; i <= list.size(); ++i) {
        if (i < list.size() && !(list[i] == QLatin1Char(',') && outer[i]))
            continue;
        QString key = list.mid(start, i - start).trimmed();
        static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        key.remove(direction);
        if (!key.isEmpty())
            keys << key;
        start = i + 1;
    }
    return keys;
}

} // namespace

TopStatement ParseTopStatement(const QString &sql)
{
    TopStatement t;
    t.sql = sql;
    static const QRegularExpression head(QStringLiteral("^\\s*select\\s+(distinct\\s+)?(top\\s+(\\d+)\\s+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch())
        return t;
    t.hasTop = true;
    t.count = m.captured(3).toInt();
    QString rest = sql;
    // Only "top n " is removed; a distinct before it stays. "select top 5 name from t order by
    // name" becomes "select name from t order by name".
    rest.remove(m.capturedStart(2), m.capturedLength(2));

    const QVector<bool> outer = outerPositions(rest);
    int orderLength = 0;
    const int orderAt = findOuterKeyword(rest, outer, QStringLiteral("order\\s+by"), true, &orderLength);
    // Without an order by, the top is a plain count: orderKeyCount stays 0 and no ties are kept.
    if (orderAt < 0) {
        t.sql = rest;
        return t;
    }
    const QStringList keys = orderKeys(rest.mid(orderAt + orderLength));
    int fromLength = 0;
    const int fromAt = findOuterKeyword(rest, outer, QStringLiteral("from"), false, &fromLength);
    // With no outer from, or one only after the order by, there is nowhere to add the key columns,
    // so only the top clause is removed.
    if (fromAt < 0 || fromAt > orderAt || keys.isEmpty()) {
        t.sql = rest;
        return t;
    }
    // The keys become trailing columns, so each row tells its key values.
    QString columns;
    for (const QString &k : keys)
        columns += QStringLiteral(", ") + k;
    columns += QLatin1Char(' ');
    t.sql = rest.left(fromAt) + columns + rest.mid(fromAt);
    t.orderKeyCount = int(keys.size());
    return t;
}

Recordset QueryTop(Connection &conn, const QString &sql, const Params &params)
{
    const TopStatement t = ParseTopStatement(sql);
    if (!t.hasTop)
        return conn.query(sql, params);
    QVector<QVariantList> rows;
    QVariantList lastKey;
    QStringList columns = conn.queryEach(t.sql, params, [&](const QVariantList &row) {
        const int width = int(row.size()) - t.orderKeyCount;
        const QVariantList key = row.mid(width);
        // With count 2 and key values 5, 7, 7, 9, the rows 5, 7, 7 are kept: the second row sets
        // lastKey to 7, the third matches it, and 9 stops the query.
        if (rows.size() >= t.count && (t.orderKeyCount == 0 || key != lastKey))
            return false;
        if (rows.size() == t.count - 1)
            lastKey = key;
        rows << row.mid(0, width);
        return true;
    });
    columns = columns.mid(0, columns.size() - t.orderKeyCount);
    return Recordset(columns, rows);
}

} // namespace db
