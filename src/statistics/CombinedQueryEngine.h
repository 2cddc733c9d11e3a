#pragma once
// The conditions of the combined query, apart from the dialog: the fields it
// offers and their column expressions, the operators and values of a field,
// the condition lines with their list texts, and the final statement.
//
// Values never become statement text: every value is a bound parameter. A
// field comes only from the offered list, its expression only from the
// caller's own statement, an operator only from the field family's list.

#include "statistics/qvsystem_cmmseach.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace qvsystem_cmmseach {

enum class FieldFamily { Text, Number, Date, Other };
enum class Connector { None, And, Or };

// The family of a column expression (trimmed): a.num and a.je are numbers,
// a.cw_date a date, the names, remarks and bank columns texts; anything
// else has no operator.
FieldFamily FamilyOfExpression(const QString &expression);
// The operators of a family, in the order the dialog offers them.
QStringList OperatorsOf(FieldFamily family);

// The value that stands for a missing or blank value in the value list.
inline const QString kEmptyValue = QStringLiteral("（空）");

// A final statement with its bound values.
struct Statement {
    QString sql;
    db::Params params;
};

class CombinedQueryEngine {
public:
    enum class AddResult { Added, Incomplete };

    // Takes the column expressions from the source's statement and the
    // offered fields from the field source's columns. Throws db::Error when
    // the source's statement has no "top 100 " … "from inandout" list.
    void load(const QueryRowSet &source, const QueryRowSet &fieldSource);

    // Field names not ending in "ID" (any case), in column order.
    QStringList offeredFields() const { return m_offered; }
    // The column expression of an offered field, empty for another name.
    QString expressionOf(const QString &field) const;
    FieldFamily familyOf(const QString &field) const;
    QStringList operatorsOf(const QString &field) const { return OperatorsOf(familyOf(field)); }
    // The distinct values of the field among the field source's rows, in
    // order of first appearance: numbers in shortest decimal text, days as
    // yyyy-MM-dd, a missing or blank value once as （空）.
    QStringList valuesOf(const QString &field) const;

    // Adds a condition line (the connector is dropped when it is the first
    // line at build time). Incomplete: an empty field, operator or value, a
    // field or operator not offered, or （空） with an operator other than
    // 等于 and 不等于.
    AddResult addCondition(const QString &field, const QString &op, const QString &value, Connector connector);
    // The list lines, in order.
    QStringList lines() const;
    int lineCount() const { return int(m_lines.size()); }
    // Removes the lines at these positions (any order, duplicates ignored).
    void removeLines(QList<int> positions);
    void clear() { m_lines.clear(); }

    // The field source's statement narrowed by the lines: in front of its
    // "order by", after " and  (" when it has a "where", else after
    // "  where    ". Nothing when a number or date value is none. Without
    // lines, the field source's own statement.
    std::optional<Statement> statement() const;

private:
    struct Line {
        int column = -1;
        FieldFamily family = FieldFamily::Other;
        QString op;
        QString value;
        Connector connector = Connector::None;
        QString display;
    };
    int columnOf(const QString &field) const;
    static std::optional<QString> condition(const Line &line, const QString &expression, db::Params &params);

    QueryRowSet m_fieldSource;
    QStringList m_expressions; // by field-source column
    QStringList m_offered;
    QVector<Line> m_lines;
};

} // namespace qvsystem_cmmseach
