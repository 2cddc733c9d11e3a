/*
 * Builds the filter of a combined query from conditions the user adds one at a time. load takes
 * two row sets. The field source's columns not ending in ID are offered, and its rows give the
 * value choices. The source's select list, between "top 100" and "from inandout", gives each
 * column's expression by position. Conditions are checked and kept as lines with a display text.
 * statement turns the lines into a parameterized where clause added to the field source's SQL.
 * load must run first, since columns, expressions and families all come from what it stores.
 */
#include "statistics/CombinedQueryEngine.h"

#include "platform/db/Cents.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <QRegularExpression>
#include <algorithm>

namespace qvsystem_cmmseach {

namespace {

// These are the operator words shown to the user; addCondition and condition test against these
// exact texts.
const QString kEquals = QStringLiteral("等于");
const QString kNotEquals = QStringLiteral("不等于");
const QString kContains = QStringLiteral("包含");

// The statement form of each operator word.
QString sqlOperator(const QString &word)
{
    static const QList<QPair<QString, QString>> forms = {
        {QStringLiteral("大于或等于"), QStringLiteral(">=")}, {QStringLiteral("小于或等于"), QStringLiteral("<=")},
        {kNotEquals, QStringLiteral("<>")},                  {kEquals, QStringLiteral("=")},
        {QStringLiteral("大于"), QStringLiteral(">")},       {QStringLiteral("小于"), QStringLiteral("<")},
        {kContains, QStringLiteral("like")}};
    for (const auto &[w, form] : forms)
        if (w == word)
            return form;
    // A word not in the table gives an empty operator.
    return {};
}

// A day as stored ('yyyy-mm-dd', leading zeros optional, a time part ignored).
QDate storedDay(const QString &text)
{
    // Only the leading year-month-day is read; an impossible day, or text that does not start with
    // one, gives an invalid QDate.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
}

// A typed moment: y-m-d with "-" or "/", optionally h:mm or h:mm:ss; as the
// 19-character text the entries' days are compared with.
std::optional<QString> momentText(const QString &typed)
{
    // A missing hour, minute or second is captured as empty and reads as 0, so a day alone means
    // its midnight. A month 13 or an hour 25 fails the validity check and gives no moment.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = re.match(typed.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

std::optional<double> numberOf(const QString &typed)
{
    bool ok = false;
    // The C locale makes "." the decimal point whatever the user's locale, and infinity and NaN
    // are refused.
    const double d = QLocale::c().toDouble(typed.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A pattern that finds the text as typed inside a value.
QString containsPattern(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        // Escaping %, _ and the backslash matches the escape '\' clause in condition. For example,
        // 5% becomes %5\%%, which finds only a literal 5%.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// A value that is null, invalid or only whitespace counts as blank.
bool isBlank(const QVariant &v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

QString valueText(const QVariant &v, FieldFamily family)
{
    // Every blank value shows as kEmptyValue, the value addCondition treats as a test for empty.
    if (isBlank(v))
        return kEmptyValue;
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // A floating value in a date field falls through to the date text below. Other floating
        // values print in shortest form, so 12.50 shows as 12.5.
        if (family != FieldFamily::Date)
            return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    default:
        break;
    }
    // Date fields show as yyyy-MM-dd with single-digit parts padded; text that does not start with
    // a day is shown trimmed as it is.
    if (family == FieldFamily::Date) {
        const QDate d = storedDay(v.toString());
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return v.toString().trimmed();
}

} // namespace

FieldFamily FamilyOfExpression(const QString &expression)
{
    // Matching is on the trimmed, lower-case expression. Any expression not named here is Other,
    // which has no operators, so no condition on it can be added.
    const QString e = expression.trimmed().toLower();
    if (e == QLatin1String("a.num") || e == QLatin1String("a.je"))
        return FieldFamily::Number;
    if (e == QLatin1String("a.cw_date"))
        return FieldFamily::Date;
    static const QStringList texts = {QStringLiteral("a.inorout"),      QStringLiteral("a.bz"),
                                      QStringLiteral("a.glyh"),         QStringLiteral("a.glyh_dir"),
                                      QStringLiteral("b.project_name"), QStringLiteral("c.project_name")};
    return texts.contains(e) ? FieldFamily::Text : FieldFamily::Other;
}

QStringList OperatorsOf(FieldFamily family)
{
    switch (family) {
    case FieldFamily::Text:
        return {kEquals, kNotEquals, kContains};
    case FieldFamily::Number:
    case FieldFamily::Date:
        return {kEquals, kNotEquals, QStringLiteral("大于"), QStringLiteral("大于或等于"), QStringLiteral("小于"),
                QStringLiteral("小于或等于")};
    case FieldFamily::Other:
        break;
    }
    return {};
}

void CombinedQueryEngine::load(const QueryRowSet &source, const QueryRowSet &fieldSource)
{
    m_fieldSource = fieldSource;
    m_lines.clear();
    m_offered.clear();
    m_expressions.clear();
    // Names ending in ID, in any letter case, are never offered, so columnOf refuses them.
    for (const QString &name : fieldSource.rows.columns())
        if (!name.toUpper().endsWith(QLatin1String("ID")))
            m_offered << name;

    static const QString top = QStringLiteral("top 100 ");
    const int a = int(source.sql.indexOf(QStringLiteral("top 100")));
    const int b = int(source.sql.indexOf(QStringLiteral("from inandout")));
    // Both markers are searched case-sensitively. A missing marker, or an "from inandout" that
    // comes before the end of "top 100 ", throws after the lines and expressions have been
    // cleared.
    if (a < 0 || b < a + int(top.size()))
        throw db::Error(QStringLiteral("查询来源语句中没有字段列表。"));
    // The list ends at the line end in front of "from inandout".
    const QString list = source.sql.mid(a + top.size(), b - a - int(top.size()));
    // Each comma-separated element loses its alias after " as ", so "a.je as 金额" is kept as a.je.
    // The n-th expression belongs to the field source's n-th column.
    for (QString element : list.split(QLatin1Char(','))) {
        const int as = int(element.indexOf(QStringLiteral(" as ")));
        if (as >= 0)
            element = element.left(as);
        m_expressions << element.trimmed();
    }
}

int CombinedQueryEngine::columnOf(const QString &field) const
{
    const QString f = field.trimmed();
    // An empty or unoffered name gives -1. Otherwise the result is the field source's column
    // index, which is also the index into m_expressions.
    if (f.isEmpty() || !m_offered.contains(f))
        return -1;
    return int(m_fieldSource.rows.columns().indexOf(f));
}

QString CombinedQueryEngine::expressionOf(const QString &field) const
{
    const int column = columnOf(field);
    // value() gives an empty text for -1 or any index past the list, and familyOf reads that as
    // Other.
    return m_expressions.value(column);
}

FieldFamily CombinedQueryEngine::familyOf(const QString &field) const
{
    const QString expression = expressionOf(field);
    return expression.isEmpty() ? FieldFamily::Other : FamilyOfExpression(expression);
}

QStringList CombinedQueryEngine::valuesOf(const QString &field) const
{
    const int column = columnOf(field);
    if (column < 0)
        return {};
    const FieldFamily family = familyOf(field);
    QStringList values;
    // Distinct display texts are kept in first-seen row order, and all blanks collapse into one
    // kEmptyValue entry.
    for (const QVariantList &row : m_fieldSource.rows.rows()) {
        const QString text = valueText(row.value(column), family);
        if (!values.contains(text))
            values << text;
    }
    return values;
}

CombinedQueryEngine::AddResult CombinedQueryEngine::addCondition(const QString &field, const QString &op,
                                                                 const QString &value, Connector connector)
{
    // The line is filled before the checks but kept only when all of them pass.
    Line line;
    line.column = columnOf(field);
    line.family = familyOf(field);
    line.op = op;
    line.value = value;
    line.connector = connector;
    const QString v = value.trimmed();
    // The result is Incomplete when the field is not offered, the value is blank, or the operator
    // is not one its family offers.
    if (line.column < 0 || v.isEmpty() || !OperatorsOf(line.family).contains(op))
        return AddResult::Incomplete;
    const QString f = field.trimmed();
    // The empty marker pairs only with 等于 and 不等于.
    if (v == kEmptyValue) {
        if (op != kEquals && op != kNotEquals)
            return AddResult::Incomplete;
        // display is only the text the list shows; statement builds its SQL from the line's fields
        // through condition, never from this text.
        line.display = f + QLatin1Char(' ') + op + QLatin1Char(' ') + kEmptyValue;
    } else if (line.family == FieldFamily::Number) {
        line.display = f + QLatin1Char(' ') + op + QLatin1Char(' ') + value;
    } else if (line.family == FieldFamily::Date) {
        line.display = QStringLiteral("format(") + f + QStringLiteral(",'yyyy-mm-dd hh:mm:ss') ") + op +
                       QStringLiteral(" format('") + v + QStringLiteral("','yyyy-mm-dd hh:mm:ss')");
    } else {
        line.display = f + QLatin1Char(' ') + op + QStringLiteral(" '") + v + QLatin1Char('\'');
    }
    if (connector == Connector::And)
        line.display = QStringLiteral(" 并且 ") + line.display;
    else if (connector == Connector::Or)
        line.display = QStringLiteral(" 或者  ") + line.display;
    line.display = line.display.trimmed();
    m_lines << line;
    return AddResult::Added;
}

QStringList CombinedQueryEngine::lines() const
{
    QStringList l;
    for (const Line &line : m_lines)
        l << line.display;
    return l;
}

void CombinedQueryEngine::removeLines(QList<int> positions)
{
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (auto it = positions.crbegin(); it != positions.crend(); ++it)
        if (*it >= 0 && *it < m_lines.size())
            m_lines.removeAt(*it);
}

std::optional<QString> CombinedQueryEngine::condition(const Line &line, const QString &expression,
                                                      db::Params &params)
{
    const QString v = line.value.trimmed();
    const bool equals = line.op == kEquals;
    // An empty test on text also matches values of only spaces; on numbers and dates it is a plain
    // null test. Any operator other than 等于 here means 不等于, the only other one addCondition lets
    // through.
    if (v == kEmptyValue) {
        if (line.family == FieldFamily::Text)
            return equals ? QStringLiteral("(%1 is null or trim(%1)='')").arg(expression)
                          : QStringLiteral("(%1 is not null and trim(%1)<>'')").arg(expression);
        return QStringLiteral("(%1 is %2null)").arg(expression, equals ? QString() : QStringLiteral("not "));
    }
    const QString op = sqlOperator(line.op);
    switch (line.family) {
    case FieldFamily::Text:
        // The value goes in as a parameter, never into the SQL text.
        if (line.op == kContains) {
            params << containsPattern(v);
            return QStringLiteral("(%1 like ? escape '\\')").arg(expression);
        }
        params << v;
        return QStringLiteral("(%1 %2 ?)").arg(expression, op);
    case FieldFamily::Number: {
        const std::optional<double> d = numberOf(v);
        // A number that does not parse gives no condition, and statement then gives no statement
        // at all.
        if (!d)
            return std::nullopt;
        if (expression.trimmed().compare(QLatin1String("a.je"), Qt::CaseInsensitive) == 0) {
            // An amount is compared as the record list shows it, in whole
            // cents (1.005 is 1.01 there, an older writer's "12.50元" is
            // 12.5), with the typed figure rounded alike.
            qint64 cents = 0;
            // When ToCents fails, the figure is passed as value × 100 with no rounding. A typed
            // 12.5 compares as 1250 cents.
            params << (db::ToCents(*d, cents) ? QVariant(cents) : QVariant(*d * 100.0));
            return QStringLiteral("(amount_cents(%1) %2 ?)").arg(expression, op);
        }
        params << *d;
        return QStringLiteral("(%1 %2 ?)").arg(expression, op);
    }
    case FieldFamily::Date: {
        const std::optional<QString> moment = momentText(v);
        if (!moment)
            return std::nullopt;
        // A typed day D alone becomes "D 00:00:00", which equals every entry on D. So 大于 D leaves
        // out D's own entries and 大于或等于 includes them. Both sides are texts in the same fixed
        // format.
        params << *moment;
        // An entry's day counts as its midnight.
        return QStringLiteral("(format(%1,'yyyy-mm-dd')||' 00:00:00' %2 ?)").arg(expression, op);
    }
    case FieldFamily::Other:
        break;
    }
    return std::nullopt;
}

std::optional<Statement> CombinedQueryEngine::statement() const
{
    Statement st{m_fieldSource.sql, m_fieldSource.params};
    // With no lines, the field source's SQL and parameters come back unchanged.
    if (m_lines.isEmpty())
        return st;
    QString where;
    db::Params params;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        // One line that fails to convert voids the whole statement.
        const std::optional<QString> c = condition(line, m_expressions.value(line.column), params);
        if (!c)
            return std::nullopt;
        // Connectors join the conditions with no extra parentheses, so SQL precedence applies: A
        // or B and C means A or (B and C).
        if (i > 0)
            where += line.connector == Connector::Or ? QStringLiteral(" or ") : QStringLiteral(" and ");
        where += *c;
    }
    QString head = m_fieldSource.sql;
    QString tail;
    // The filter goes in front of any "order by", which stays at the end.
    const int order = int(head.indexOf(QStringLiteral("order by")));
    if (order >= 0) {
        tail = head.mid(order);
        head = head.left(order);
    }
    // When a "where" is already present, the conditions are added in parentheses after "and";
    // otherwise they open a new where clause.
    if (head.contains(QStringLiteral("where")))
        st.sql = head + QStringLiteral(" and  (") + where + QStringLiteral(") ") + tail;
    else
        st.sql = head + QStringLiteral("  where    ") + where + QLatin1Char(' ') + tail;
    // The condition parameters follow the field source's own, in line order, just as their
    // placeholders come after the head's in the text.
    st.params << params;
    return st;
}

} // namespace qvsystem_cmmseach
