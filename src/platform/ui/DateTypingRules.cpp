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

int fieldIndex(QChar field) { return field == QLatin1Char('y') ? 0 : field == QLatin1Char('M') ? 1 : 2; }

// A digit of any script as the ASCII one.
QChar plainDigit(QChar c) { return QChar(u'0' + c.digitValue()); }

// Whether the digits passed for a field of a rest can begin or be that
// field: a year of up to four digits (the year of a day-first date); a
// month or day of one digit after a separator, or without one the first of
// two, or of two digits from 1 up to 12 or 31.
bool readsAs(QChar field, const QString &digits, bool afterSeparator)
{
    if (field == QLatin1Char('y'))
        return digits.size() <= 4;
    if (digits.size() == 1)
        return afterSeparator || canTakeMore(field, digits);
    const int value = digits.toInt();
    return digits.size() == 2 && value >= 1 && value <= mostOf(field);
}

// Whether the digits passed for a field of a rest fill it: all its digits
// (four of a year, two of a month or day), or after a separator one that no
// further digit could extend (a month 7).
bool fills(QChar field, const QString &digits, bool afterSeparator)
{
    const int width = field == QLatin1Char('y') ? 4 : 2;
    return digits.size() >= width || (afterSeparator && !canTakeMore(field, digits));
}

// The numbers of a pasted text, split at its separators; none when it holds
// a character that is no part of a date (2025-12-31x, date 2025-12-31).
std::optional<QStringList> numbersOf(const QString &text)
{
    QStringList numbers;
    QString run;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit()) {
            run += plainDigit(c);
        } else if (isSeparator(c)) {
            if (!run.isEmpty())
                numbers << run;
            run.clear();
        } else {
            return std::nullopt;
        }
    }
    if (!run.isEmpty())
        numbers << run;
    return numbers;
}

// The digits of parts of these widths read from a pasted text's numbers:
// one number for each part, none longer than its part, or all their digits
// in one run.
std::optional<QStringList> readParts(const QStringList &numbers, const QList<int> &widths)
{
    int total = 0;
    for (const int w : widths)
        total += w;
    QStringList digits;
    if (numbers.size() == widths.size()) {
        for (int i = 0; i < widths.size(); ++i) {
            if (numbers[i].size() > widths[i])
                return std::nullopt;
            digits << numbers[i];
        }
    } else if (numbers.size() == 1 && numbers[0].size() == total) {
        int from = 0;
        for (const int w : widths) {
            digits << numbers[0].mid(from, w);
            from += w;
        }
    } else {
        return std::nullopt;
    }
    return digits;
}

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

QString DateTypingRules::Layout::text(const QDate &date, const QStringList &typed) const
{
    QString t = literals.value(0);
    for (int i = 0; i < parts.size(); ++i) {
        const Part &p = parts[i];
        const QString digits = typed.value(i).isEmpty() ? QString::number(fieldOf(date, p.field)) : typed.at(i);
        t += digits.rightJustified(p.width, u'0') + literals.value(i + 1);
    }
    return t;
}

void DateTypingRules::setFormat(const QString &format)
{
    if (format == m_format)
        return;
    m_format = format;
    m_layout = Layout::of(format);
    m_typing.reset();
    m_rest = std::monostate();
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
    // Whether the key comes inside a typing of the user's (not one that the
    // digits a year field's rest passed begin below).
    const bool insideTyping = m_typing.has_value();
    // The digits a year field's rest passed, typed over the year, which the
    // field still shows selected, when the key is no part of a month and day
    // after all. The rest of a refused date is dropped, never typed: the key
    // begins anew.
    QString typedAgain;
    if (auto *refused = std::get_if<RefusedRest>(&m_rest)) {
        if (passRefusedRest(*refused, c))
            return out;
    } else if (auto *year = std::get_if<YearRest>(&m_rest)) {
        typedAgain = year->passed;
        if (passYearRest(*year, c, out))
            return out;
    }
    m_rest = std::monostate();
    for (const QChar d : typedAgain)
        typeDigit(d, held, at, out);
    if (c.isDigit()) {
        typeDigit(c, held, at, out);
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
    } else if (insideTyping) {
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

// A digit goes into the part typed into, beginning a typing where none
// lasts. One that would complete the part into no date at all makes the
// whole typing no date: it is given up.
void DateTypingRules::typeDigit(QChar digit, const QDate &held, Caret at, Outcome &out)
{
    if (!m_typing)
        begin(held, at);
    Typing tried = *m_typing;
    QString &digits = tried.digits[tried.part];
    if (tried.fresh)
        digits.clear();
    tried.fresh = false;
    tried.movedOn = false;
    digits += plainDigit(digit);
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
    // The last part: the typing ends. In a field that shows the year alone
    // (or the year and the month), a typing from its first part, over the
    // year selected or begun at a bare caret in it, is a whole date's: the
    // month and day that follow pass.
    const Typing done = t;
    m_typing.reset();
    out.select = done.part;
    const QList<QChar> after = fieldsAfter();
    if (done.firstPart == 0 && !after.isEmpty()) {
        YearRest r;
        r.fields = after;
        r.year = done;
        r.made = reading(done);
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
// the user never typed. bySeparator: the key was a separator that left the
// part. The parts still to come of the refused date pass.
void DateTypingRules::giveUp(bool bySeparator, Outcome &out)
{
    const Typing t = *m_typing;
    QList<QChar> toCome;
    for (qsizetype i = t.part + 1; i < m_layout.parts.size(); ++i)
        toCome << m_layout.parts[i].field;
    giveUp(t, toCome + fieldsAfter(), bySeparator, out);
}

// The typing is given up by a key: it is refused, and the fields still to
// come pass as the rest of the refused date, each after its separator.
// Digits that come without one begin a new typing: without separators the
// refused date's day could not be told from the first digits of the date
// the user types next (202513, then 20251201). With no field to come,
// nothing passes.
void DateTypingRules::giveUp(Typing typing, QList<QChar> toCome, bool bySeparator, Outcome &out)
{
    out = refuse(typing);
    m_typing.reset();
    m_rest = std::monostate();
    if (toCome.isEmpty())
        return;
    RefusedRest r;
    r.fields = toCome;
    r.afterSeparator = bySeparator;
    m_rest = r;
}

// A typing refused: the date it began over is taken again, the text it began
// over (the whole text, or the part it began at) is selected again, and the
// user hears the key refused.
DateTypingRules::Outcome DateTypingRules::refuse(const Typing &typing)
{
    Outcome out;
    out.refused = true;
    out.taken = typing.start;
    out.select = typing.whole ? kWholeText : typing.firstPart;
    return out;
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

void DateTypingRules::Passing::next(bool bySeparator)
{
    ++field;
    digits.clear();
    afterSeparator = bySeparator;
}

// A key after a refused date: passed without a trace (true) when it is the
// rest of that date, its separator or a digit of a part after its separator;
// no part of it (false) otherwise.
bool DateTypingRules::passRefusedRest(RefusedRest &r, QChar c)
{
    if (isSeparator(c)) {
        if (!r.digits.isEmpty())
            r.next(true);
        else if (r.afterSeparator)
            return false;
        else
            r.afterSeparator = true;
    } else if (c.isDigit() && r.afterSeparator) {
        const QString digits = r.digits + plainDigit(c);
        if (!readsAs(r.current(), digits, true))
            return false;
        r.digits = digits;
        if (fills(r.current(), digits, true))
            r.next(false);
    } else {
        return false;
    }
    if (r.done())
        m_rest = std::monostate();
    return true;
}

// A key after a whole date's year in a year field: passed without a trace
// (true), or no part of a month and day (false). A field after a separator
// may have one digit; without one it has two, so that a year typed after a
// year (2025, then 2024) is no month. A digit that makes the month and day
// passed no date (the 3 of a month 13 after its separator, the 0 of 30
// February, the 4 of a day 4 after a month 12 without separators) gives the
// whole date up, as in a field that shows all its parts.
bool DateTypingRules::passYearRest(YearRest &r, QChar c, Outcome &out)
{
    if (isSeparator(c)) {
        if (!r.digits.isEmpty()) {
            endYearRestField(true, out);
            return true;
        }
        if (r.afterSeparator)
            return false;
        r.afterSeparator = true;
        return true;
    }
    if (!c.isDigit())
        return false;
    const QString digits = r.digits + plainDigit(c);
    if (!readsAs(r.current(), digits, r.afterSeparator)) {
        // After a separator, or once a month has passed, the digits are a
        // date's for sure, and this one makes it none.
        if (!r.afterSeparator && r.field == 0)
            return false;
        giveUp(r.year, r.fields.mid(r.field + 1), false, out);
        return true;
    }
    r.digits = digits;
    r.passed += digits.back();
    if (fills(r.current(), digits, r.afterSeparator))
        endYearRestField(false, out);
    return true;
}

// The field a year field's rest passes is done: a month or day that makes
// the date typed none gives the typing up as a whole, and what is still to
// come of the date passes as the rest of a refused date. Otherwise the rest
// moves on to the next field, or ends after the last.
void DateTypingRules::endYearRestField(bool bySeparator, Outcome &out)
{
    YearRest &r = std::get<YearRest>(m_rest);
    const int value = r.digits.toInt();
    const bool month = r.current() == QLatin1Char('M');
    const bool date = month ? value >= 1 && value <= 12
                            : QDate(r.made.year(), r.month ? r.month : r.made.month(), value).isValid();
    if (!date) {
        giveUp(r.year, r.fields.mid(r.field + 1), bySeparator, out);
        return;
    }
    if (month)
        r.month = value;
    r.next(bySeparator);
    if (r.done())
        m_rest = std::monostate();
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
    // The next digit goes on from the digits left (2025, Backspace, 4 is
    // 2024), also in a part that the Backspace went back into.
    t.fresh = false;
    t.movedOn = false;
    takeReading(out);
    return out;
}

// Enter takes the part typed as a separator does: one that makes no date (a
// day 0) gives the typing up; then the typing ends.
DateTypingRules::Outcome DateTypingRules::enter()
{
    if (!m_typing || reading(*m_typing).isValid())
        return end();
    const Outcome out = refuse(*m_typing);
    m_typing.reset();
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
        m_rest = std::monostate();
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
        out = refuse(t);
    m_typing.reset();
    out.leave = true;
    return out;
}

DateTypingRules::Outcome DateTypingRules::end()
{
    Outcome out;
    m_rest = std::monostate();
    if (m_typing) {
        out.select = m_typing->part;
        m_typing.reset();
    }
    return out;
}

// ---------------------------------------------------------------- pastes

// A pasted text is a whole date, a number for the part it lands on, or
// nothing: it ends the typing before it, and changes nothing unless it is
// one of those.
DateTypingRules::Outcome DateTypingRules::paste(const QString &text, const QDate &held, Caret at)
{
    if (m_typing)
        at = {m_typing->part, false};
    end();
    Outcome out;
    if (m_layout.isEmpty())
        return out;
    const QList<Part> &parts = m_layout.parts;
    const int landed = qBound(0, at.part, int(parts.size()) - 1);
    out.select = landed;
    const std::optional<QStringList> numbers = numbersOf(text);
    if (!numbers)
        return out;
    Typing t;
    t.start = held;
    t.digits = QStringList(parts.size(), QString());
    if (const std::optional<QStringList> whole = wholeDate(*numbers)) {
        t.whole = true;
        t.part = int(parts.size()) - 1;
        t.digits = *whole;
    } else if (numbers->size() == 1 && numbers->first().size() <= parts[landed].width) {
        t.part = landed;
        t.digits[landed] = numbers->first();
    } else {
        return out;
    }
    out.taken = reading(t);
    out.select = t.part;
    return out;
}

// A pasted whole date: the digits of each part the field shows. The date's
// parts are the parts shown, or for a field that shows the year alone (or
// the year and the month) also the month and day it leaves out, which must
// then make a date with the year.
std::optional<QStringList> DateTypingRules::wholeDate(const QStringList &numbers) const
{
    QList<QChar> fields;
    QList<int> widths;
    for (const Part &p : m_layout.parts) {
        fields << p.field;
        widths << p.width;
    }
    const qsizetype shown = fields.size();
    if (const std::optional<QStringList> digits = readParts(numbers, widths))
        return digits;
    for (const QChar f : fieldsAfter()) {
        fields << f;
        widths << 2;
    }
    const std::optional<QStringList> digits = fields.size() > shown ? readParts(numbers, widths) : std::nullopt;
    if (!digits)
        return std::nullopt;
    int value[3] = {0, 0, 0};
    for (int i = 0; i < fields.size(); ++i)
        value[fieldIndex(fields[i])] = (*digits)[i].toInt();
    if (!QDate(value[0], value[1], value[2]).isValid())
        return std::nullopt;
    return digits->mid(0, shown);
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
    return m_layout.text(held, m_typing ? m_typing->digits : QStringList());
}

} // namespace ui
