#pragma once
// The bookkeeping window's small four-function calculator. Its display is the
// amount field itself: each key takes the field's text and gives the field's
// new text, and sometimes a message to show (information icon). Operators work
// immediately, without precedence: each applies the operator pressed before
// it to the running value and the number in the field.
//
// The field takes from the calculator what its key filter takes from the
// keyboard (12 characters, 3 decimals): a digit or the point that the filter
// would refuse is ignored. Figures are doubles; a result is shown rounded to
// at most 3 decimals, fewer when the field has no room for them, without
// exponent or trailing zeros. A result the field cannot hold, like a zero
// divisor, clears the calculator with a message.

#include <QString>

class PocketCalculator {
public:
    struct Result {
        QString field;
        QString message; // empty when nothing is to be shown
    };

    // The key's caption: "0" to "9", ".", "+", "-", "*", "/", "=", "+/-",
    // "←" or "Clear". Any other key changes nothing.
    Result press(const QString &key, const QString &field);

    // The figure as the field shows it; the empty text when the field
    // cannot hold it.
    static QString figureText(double value);

    double accumulator() const { return m_accumulator; }
    QString pendingOperator() const { return m_operator; }
    bool entryStarted() const { return m_entryStarted; }
    bool operatorPressed() const { return m_operatorPressed; }

private:
    Result digit(const QString &key, const QString &field);
    Result operatorKey(const QString &op, const QString &field);
    Result equals(const QString &field);
    Result negate(const QString &field);
    Result backspace(const QString &field);
    Result clear(const QString &message = QString());
    // Applies the pending operator to the field's number; false (after the
    // clear) when the result cannot stand.
    bool apply(const QString &field, Result &refused);

    double m_accumulator = 0.0;
    QString m_operator;
    bool m_entryStarted = false;
    bool m_operatorPressed = false;
};
