#include "platform/ui/DateTypingRules.h"

namespace ui {

namespace {

bool isSeparator(QChar c)
{
    // The full-width ones too, and the Chinese full stop that an input
    // method in its Chinese punctuation gives for the period key.
    static const QString separators = QStringLiteral("-/. 年月日\uFF0D\uFF0F\uFF0E\u3000\u3002");
    return separators.contains(c);
}

// The largest value a month or a day can have.
int mostOf(QChar field) { return field == QLatin1Char('M') ? 12 : 31; }

// Whether a part that holds these digits could still take another one.
bool canTakeMore(QChar field, const QString &digits)
{
    if (field == QLatin1Char('y'))
        return true;
    return digits.toInt() * 10 <= mostOf(field);
}

int fieldOf(const QDate &d, QChar field)
{
    if (field == QLatin1Char('y'))
        return d.year();
    if (field == QLatin1Char('M'))
        return d.month();
    return d.day();
}

const QChar kFields[3] = {u'y', u'M', u'd'};

} // namespace

// ---------------------------------------------------------------- the layout

DateTypingRules::Layout DateTypingRules::Layout::of(const QString &format)
{
    Layout l;
    QString literal;
    int pos = 0;
    for (int i = 0; i < format.size();) {
        // Letters make fields (QDateTime's format letters are ASCII ones);
        // quoted text is not read here.
        const QChar c = format.at(i);
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter && c != QLatin1Char('\'')) {
            literal += c;
            ++pos;
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        const bool known = (c == QLatin1Char('y') && run == 4) || (c == QLatin1Char('M') && run == 2)
            || (c == QLatin1Char('d') && run == 2);
        bool twice = false;
        for (const Part &p : l.parts)
            twice = twice || p.field == c;
        if (!known || twice)
            return {};
        l.literals << literal;
        literal.clear();
        l.parts.append({c, pos, run});
        pos += run;
        i += run;
    }
    if (l.parts.isEmpty())
        return {};
    l.literals << literal;
    return l;
}

int DateTypingRules::Layout::partAt(int cursor) const
{
    for (int i = 0; i < parts.size(); ++i) {
        if (cursor <= parts[i].pos + parts[i].width)
            return i;
    }
    return int(parts.size()) - 1;
}

QString DateTypingRules::Layout::text(const QDate &date) const
{
    QString t = literals.value(0);
    for (int i = 0; i < parts.size(); ++i)
        t += QString::number(fieldOf(date, parts[i].field)).rightJustified(parts[i].width, u'0')
            + literals.value(i + 1);
    return t;
}

void DateTypingRules::setFormat(const QString &format)
{
    if (format == m_format)
        return;
    m_format = format;
    m_layout = Layout::of(format);
    m_typing.reset();
    m_rest.reset();
}

void DateTypingRules::setRange(const QDate &minimum, const QDate &maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

// ---------------------------------------------------------------- typing

DateTypingRules::Outcome DateTypingRules::type(QChar c, const QDate &held, Caret at)
{
    Outcome out;
    if (m_layout.isEmpty())
        return out;
    // Whether the key comes inside a typing (not one that the digits a year
    // field's rest passed begin below).
    const bool insideTyping = m_typing.has_value();
    if (m_rest && !m_typing) {
        // The digits a year field's rest passed, taken before passRest,
        // which may end the rest it reads them from.
        const QString passed = m_rest->yearField ? m_rest->passed : QString();
        if (passRest(c, out))
            return out;
        // No month and day after all: the digits passed for them are typed
        // over the year, which the field still shows selected. The rest of
        // a typing given up is dropped, never typed: the key begins anew.
        m_rest.reset();
        for (const QChar d : passed) {
            const Outcome replayed = type(d, held, at);
            if (replayed.taken.isValid())
                out.taken = replayed.taken;
            out.refused = out.refused || replayed.refused;
            if (replayed.select != kKeepSelection)
                out.select = replayed.select;
        }
    }
    m_rest.reset();
    if (c.isDigit()) {
        if (!m_typing)
            begin(held, at);
        typeDigit(c.digitValue(), out);
    } else if (isSeparator(c)) {
        if (!m_typing) {
            // No typing: the separator moves on to the next part.
            if (at.part + 1 < m_layout.parts.size())
                out.select = at.part + 1;
        } else if (m_typing->movedOn) {
            // The part moved on by itself: the separator is not counted
            // twice.
            m_typing->movedOn = false;
        } else {
            finishPart(true, out);
        }
    } else if (insideTyping && m_typing) {
        // A character that is no part of a date makes the text typed no
        // date, as a paste of it would be (2025-1=2): the typing is given
        // up, never taken on with the digits around the character joined
        // into one part (the 1 and 2 into December).
        giveUp(false, out);
    }
    // Any other character outside a typing is no part of a date: it changes
    // nothing.
    return out;
}

void DateTypingRules::begin(const QDate &held, Caret at)
{
    Typing t;
    t.start = held;
    t.whole = at.whole;
    t.part = at.whole ? 0 : qBound(0, at.part, int(m_layout.parts.size()) - 1);
    t.firstPart = t.part;
    t.digits = QStringList(m_layout.parts.size(), QString());
    m_typing = t;
}

// A digit goes into the part typed into. One that would complete the part
// into no date at all makes the whole typing no date: it is given up.
void DateTypingRules::typeDigit(int digit, Outcome &out)
{
    Typing tried = *m_typing;
    QString &digits = tried.digits[tried.part];
    if (tried.fresh)
        digits.clear();
    tried.fresh = false;
    tried.movedOn = false;
    digits += QChar(u'0' + digit);
    const Part &p = m_layout.parts[tried.part];
    const bool complete = digits.size() >= p.width || !canTakeMore(p.field, digits);
    if (complete && !reading(tried).isValid()) {
        giveUp(false, out);
        return;
    }
    *m_typing = tried;
    if (complete)
        finishPart(false, out);
    else
        takeReading(out);
}

// The part typed into is done: the typing moves on to the next part, or ends
// after the last one. A part left half typed where its digits make no date
// (a year 202, a month 0) makes the whole typing no date: it is given up.
void DateTypingRules::finishPart(bool bySeparator, Outcome &out)
{
    if (!reading(*m_typing).isValid()) {
        giveUp(bySeparator, out);
        return;
    }
    Typing &t = *m_typing;
    takeReading(out);
    if (t.part + 1 < m_layout.parts.size()) {
        ++t.part;
        t.fresh = true;
        t.movedOn = !bySeparator;
        return;
    }
    // The last part: the typing ends. Over the whole text of a field that
    // shows the year alone, the month and day that follow pass.
    const Typing done = t;
    m_typing.reset();
    out.select = done.part;
    const QList<QChar> after = fieldsAfter();
    if (done.whole && !after.isEmpty()) {
        Rest r;
        r.fields = after;
        r.yearField = true;
        r.start = done.start;
        r.taken = out.taken;
        m_rest = r;
    }
}

// Shift+Tab leaving a part whose digits make no date: the part shows that
// part of the date the field holds, the date the typing made so far, which
// the part may have been typed to before it was begun again (a year typed,
// then typed over after Shift+Tab). The digits alone dropped would give the
// part of the date the typing began over, a date the field did not show.
void DateTypingRules::dropHalfTypedPart(const QDate &held)
{
    Typing &t = *m_typing;
    if (reading(t).isValid())
        return;
    t.digits[t.part].clear();
    if (reading(t) != held)
        t.digits[t.part] = QString::number(fieldOf(held, m_layout.parts[t.part].field));
}

// A typing that can make no date is given up whole, as a paste of the same
// text would change nothing: the field goes back to the date the typing
// began over. A date made of the parts typed before the key would be a day
// the user never typed. bySeparator: the key was a separator (or Tab or
// Enter) that left the part.
void DateTypingRules::giveUp(bool bySeparator, Outcome &out)
{
    const Typing t = *m_typing;
    m_typing.reset();
    QList<QChar> rest;
    for (qsizetype i = t.part + 1; i < m_layout.parts.size(); ++i)
        rest << m_layout.parts[i].field;
    rest += fieldsAfter();
    refuse(t.start, t.whole, t.firstPart, rest, bySeparator, out);
}

// The key is refused: the date the typing began over is taken again, the
// text it began over (the whole text, or the part it began at) is selected
// again, and the fields still to come pass as the rest of the refused date,
// each after its separator. Digits that come without one begin a new
// typing: without separators the refused date's day could not be told from
// the first digits of the date the user types next (202513, then 20251201).
void DateTypingRules::refuse(const QDate &start, bool whole, int firstPart, const QList<QChar> &rest,
                             bool bySeparator, Outcome &out)
{
    out.refused = true;
    out.taken = start;
    out.select = whole ? kWholeText : firstPart;
    m_rest.reset();
    if (rest.isEmpty())
        return;
    Rest r;
    r.fields = rest;
    r.afterSeparator = bySeparator;
    m_rest = r;
}

// The fields of a whole date that a field showing the year alone (or the
// year and the month) leaves out, in the order a date is typed; none for any
// other layout.
QList<QChar> DateTypingRules::fieldsAfter() const
{
    if (m_layout.parts.size() >= 3)
        return {};
    for (int i = 0; i < m_layout.parts.size(); ++i) {
        if (m_layout.parts[i].field != kFields[i])
            return {};
    }
    QList<QChar> after;
    for (qsizetype i = m_layout.parts.size(); i < 3; ++i)
        after << kFields[i];
    return after;
}

// A character of the rest of a date: passed without a trace (true), or no
// part of it (false). A field after a separator may have one digit; without
// one it has two, so that a year typed after a year (2025, then 2024) is no
// month. In a year field's rest, a digit that makes the month and day passed
// no date (the 3 of a month 13 after its separator, the 0 of 30 February)
// gives the whole date up, as in a field that shows all its parts.
bool DateTypingRules::passRest(QChar c, Outcome &out)
{
    Rest &r = *m_rest;
    if (c.isDigit()) {
        if (!r.yearField && !r.afterSeparator)
            return false;
        const QChar field = r.fields[r.field];
        const QString digits = r.digits + QChar(u'0' + c.digitValue());
        const int value = digits.toInt();
        const int most = mostOf(field);
        const bool readsAsPart =
            digits.size() == 1 ? (r.afterSeparator || value * 10 <= most) : value >= 1 && value <= most;
        if (!readsAsPart) {
            // After a separator, or once a month has passed, the digits are
            // a date's for sure, and this one makes it none.
            if (r.yearField && (r.afterSeparator || r.field > 0)) {
                giveUpYearRest(false, out);
                return true;
            }
            return false;
        }
        r.digits = digits;
        r.passed += digits.back();
        if (digits.size() >= 2 || (r.afterSeparator && !canTakeMore(field, digits)))
            nextRestField(true, out);
        return true;
    }
    if (isSeparator(c)) {
        if (!r.digits.isEmpty()) {
            nextRestField(false, out);
            return true;
        }
        if (!r.afterSeparator) {
            r.afterSeparator = true;
            return true;
        }
    }
    return false;
}

// The field passed is done: the rest moves on to the next field, or ends
// after the last. A year field's month or day that makes the date typed none
// gives the typing up as a whole; what is still to come of the date passes.
void DateTypingRules::nextRestField(bool byItself, Outcome &out)
{
    Rest &r = *m_rest;
    if (r.yearField && !r.digits.isEmpty()) {
        const int value = r.digits.toInt();
        const bool month = r.fields[r.field] == QLatin1Char('M');
        const int monthPassed = r.month ? r.month : r.taken.month();
        const bool date = month ? value >= 1 && value <= 12 : QDate(r.taken.year(), monthPassed, value).isValid();
        if (!date) {
            giveUpYearRest(!byItself, out);
            return;
        }
        if (month)
            r.month = value;
    }
    ++r.field;
    r.digits.clear();
    r.afterSeparator = !byItself;
    if (r.field >= r.fields.size())
        m_rest.reset();
}

// A year field's month or day makes the whole date typed none: the typing
// is given up, and what is still to come of the date passes.
void DateTypingRules::giveUpYearRest(bool bySeparator, Outcome &out)
{
    const Rest r = *m_rest;
    refuse(r.start, true, 0, r.fields.mid(r.field + 1), bySeparator, out);
}

DateTypingRules::Outcome DateTypingRules::erase()
{
    if (!m_typing)
        return end();
    Outcome out;
    Typing &t = *m_typing;
    if (t.digits[t.part].isEmpty() && t.part > 0)
        --t.part;
    t.digits[t.part].chop(1);
    t.fresh = false;
    t.movedOn = false;
    takeReading(out);
    return out;
}

// Enter takes the part typed as a separator does: one that makes no date (a
// day 0) gives the typing up; then the typing ends.
DateTypingRules::Outcome DateTypingRules::enter()
{
    Outcome out;
    if (m_typing && !reading(*m_typing).isValid())
        giveUp(true, out);
    const Outcome ended = end();
    if (ended.select != kKeepSelection)
        out.select = ended.select;
    return out;
}

// Tab and Shift+Tab go from part to part; past the last (or the first) part
// they leave the field. While a part is typed, Tab takes it as a separator
// does, also from the last part: a part there that makes no date gives the
// typing up before the focus leaves. Shift+Tab back from a part half typed
// that makes no date shows that part of the date the field holds.
DateTypingRules::Outcome DateTypingRules::tab(bool next, const QDate &held, Caret at)
{
    Outcome out;
    if (m_layout.isEmpty()) {
        out.leave = true;
        return out;
    }
    if (!m_typing) {
        m_rest.reset();
        const int to = at.part + (next ? 1 : -1);
        if (to >= 0 && to < m_layout.parts.size())
            out.select = to;
        else
            out.leave = true;
        return out;
    }
    Typing &t = *m_typing;
    if (next && t.movedOn) {
        t.movedOn = false;
        return out;
    }
    if (next && t.part + 1 < m_layout.parts.size()) {
        finishPart(true, out);
        return out;
    }
    if (!next && t.part > 0) {
        dropHalfTypedPart(held);
        --t.part;
        t.fresh = true;
        t.movedOn = false;
        return out;
    }
    if (next && !reading(t).isValid())
        giveUp(true, out);
    m_typing.reset();
    m_rest.reset();
    out.leave = true;
    return out;
}

DateTypingRules::Outcome DateTypingRules::end()
{
    Outcome out;
    m_rest.reset();
    if (m_typing) {
        out.select = m_typing->part;
        m_typing.reset();
    }
    return out;
}

DateTypingRules::Outcome DateTypingRules::paste(const QString &text, const QDate &held, Caret at)
{
    if (m_typing)
        at = {m_typing->part, false};
    end();
    Outcome out;
    if (m_layout.isEmpty())
        return out;
    // The text's numbers; anything but digits and separators makes it no date.
    QStringList numbers;
    QString run;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit()) {
            run += QChar(u'0' + c.digitValue());
        } else if (isSeparator(c)) {
            if (!run.isEmpty())
                numbers << run;
            run.clear();
        } else {
            numbers.clear();
            run.clear();
            break;
        }
    }
    if (!run.isEmpty())
        numbers << run;
    const QList<Part> &parts = m_layout.parts;
    int digitsOfDate = 0;
    for (const Part &p : parts)
        digitsOfDate += p.width;

    Typing t;
    t.start = held;
    t.digits = QStringList(parts.size(), QString());
    bool fits = false;
    if (!fieldsAfter().isEmpty() && (numbers.size() == 3 || (numbers.size() == 1 && numbers[0].size() == 8))) {
        // A whole date over a field that shows only its first parts: the
        // date must be one, and its shown parts are taken.
        const QStringList ymd = numbers.size() == 3
            ? numbers
            : QStringList{numbers[0].left(4), numbers[0].mid(4, 2), numbers[0].mid(6, 2)};
        t.whole = true;
        fits = ymd[0].size() <= 4 && ymd[1].size() <= 2 && ymd[2].size() <= 2
            && QDate(ymd[0].toInt(), ymd[1].toInt(), ymd[2].toInt()).isValid();
        for (int i = 0; i < parts.size(); ++i)
            t.digits[i] = ymd[i];
    } else if (numbers.size() == parts.size()) {
        t.whole = true;
        fits = true;
        for (int i = 0; i < parts.size(); ++i) {
            fits = fits && numbers[i].size() <= parts[i].width;
            t.digits[i] = numbers[i];
        }
    } else if (numbers.size() == 1 && numbers[0].size() == digitsOfDate) {
        t.whole = true;
        fits = true;
        int from = 0;
        for (int i = 0; i < parts.size(); ++i) {
            t.digits[i] = numbers[0].mid(from, parts[i].width);
            from += parts[i].width;
        }
    } else if (numbers.size() == 1) {
        t.part = qBound(0, at.part, int(parts.size()) - 1);
        fits = numbers[0].size() <= parts[t.part].width;
        t.digits[t.part] = numbers[0];
    }
    if (t.whole)
        t.part = int(parts.size()) - 1;
    if (!fits) {
        out.select = qBound(0, at.part, int(parts.size()) - 1);
        return out;
    }
    out.taken = reading(t);
    out.select = t.part;
    return out;
}

// ---------------------------------------------------------------- readings

// The date a typing makes, or none when its typed parts make no date. The
// parts typed are taken as they stand, and so are the parts kept before the
// last one typed (the year and month of a day typed); the parts kept after
// it give way: a kept day too long for the month becomes the month's last
// day, and a date outside the range becomes the nearest one inside it with
// the other parts (1752 typed over a March date gives 14 September 1752,
// the first day of the field's range).
QDate DateTypingRules::reading(const Typing &t) const
{
    int value[3];
    int lastTyped = -1;
    for (int f = 0; f < 3; ++f) {
        value[f] = fieldOf(t.start, kFields[f]);
        for (int i = 0; i < m_layout.parts.size(); ++i) {
            if (m_layout.parts[i].field == kFields[f] && !t.digits[i].isEmpty()) {
                value[f] = t.digits[i].toInt();
                lastTyped = f;
            }
        }
    }
    const QDate first(value[0], value[1], 1);
    if (!first.isValid())
        return {};
    const QDate d(value[0], value[1], lastTyped < 2 ? qMin(value[2], first.daysInMonth()) : value[2]);
    if (!d.isValid())
        return {};
    if (d >= m_minimum && d <= m_maximum)
        return d;
    // Outside the range: the first date inside it from the bound crossed
    // that keeps the parts that stand. Those are the year, or the year and
    // the month, so the date is found within a year of the bound.
    const bool before = d < m_minimum;
    const QDate bound = before ? m_minimum : m_maximum;
    for (int i = 0; i <= 366; ++i) {
        const QDate c = bound.addDays(before ? i : -i);
        if (c < m_minimum || c > m_maximum)
            break;
        bool keeps = true;
        for (int f = 0; f <= lastTyped; ++f)
            keeps = keeps && fieldOf(c, kFields[f]) == value[f];
        if (keeps)
            return c;
    }
    return {};
}

// The date follows the typing: the date the typing makes, when it makes one.
void DateTypingRules::takeReading(Outcome &out) const
{
    const QDate d = reading(*m_typing);
    if (d.isValid())
        out.taken = d;
}

QString DateTypingRules::text(const QDate &held) const
{
    if (!m_typing)
        return m_layout.text(held);
    const Typing &t = *m_typing;
    QString text = m_layout.literals.value(0);
    for (int i = 0; i < m_layout.parts.size(); ++i) {
        const Part &p = m_layout.parts[i];
        const QString digits = t.digits[i].isEmpty() ? QString::number(fieldOf(held, p.field)) : t.digits[i];
        text += digits.rightJustified(p.width, u'0') + m_layout.literals.value(i + 1);
    }
    return text;
}

} // namespace ui
