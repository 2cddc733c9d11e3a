#include "platform/ui/DatePicker.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QValidator>

namespace ui {

namespace {

bool isSeparator(QChar c)
{
    static const QString separators = QStringLiteral("-/. 年月日\uFF0D\uFF0F\uFF0E\u3000");
    return separators.contains(c);
}

// Whether a part that holds these digits could still take another one.
bool canTakeMore(QChar field, const QString &digits)
{
    const int v = digits.toInt();
    if (field == QLatin1Char('M'))
        return v * 10 <= 12;
    if (field == QLatin1Char('d'))
        return v * 10 <= 31;
    return true;
}

// Ctrl, Alt and the like pressed alone: the start of a shortcut or of a
// capital, not a key of its own.
bool isModifierAlone(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

int fieldOf(const QDate &d, QChar field)
{
    if (field == QLatin1Char('y'))
        return d.year();
    if (field == QLatin1Char('M'))
        return d.month();
    return d.day();
}

} // namespace

// Sees every press of the application while a typing lasts (or what passes
// as the rest of a date), before the widget pressed does: the typing ends
// first, so that the press acts on the date shown (a toolbar button takes no
// focus, so no focus change ends it).
class DatePicker::ClickWatch : public QObject {
public:
    explicit ClickWatch(DatePicker *picker) : QObject(picker), m_picker(picker) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            m_picker->takeForClick(watched);
        return false;
    }

private:
    DatePicker *m_picker;
};

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent), m_clickWatch(new ClickWatch(this))
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    lineEdit()->installEventFilter(this);
}

DatePicker::~DatePicker() { qApp->removeEventFilter(m_clickWatch); }

// ---------------------------------------------------------------- the parts

DatePicker::Layout DatePicker::layout() const
{
    Layout l;
    const QString format = displayFormat();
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

bool DatePicker::ownsTyping(const Layout &l) const { return !l.parts.isEmpty() && !isReadOnly() && !isRightToLeft(); }

// The part a caret position belongs to; a caret on a separator belongs to
// the part after it.
int DatePicker::partAt(const Layout &l, int cursor)
{
    for (int i = 0; i < l.parts.size(); ++i) {
        if (cursor <= l.parts[i].pos + l.parts[i].width)
            return i;
    }
    return int(l.parts.size()) - 1;
}

int DatePicker::currentPart(const Layout &l) const
{
    if (m_typing)
        return m_typing->part;
    const QLineEdit *e = lineEdit();
    return partAt(l, e->hasSelectedText() ? e->selectionStart() : e->cursorPosition());
}

// ---------------------------------------------------------------- typing

void DatePicker::typeChar(const Layout &l, QChar c)
{
    if (m_tail && !m_typing) {
        // The digits passed so far, taken before passTail, which may end
        // the tail it reads them from.
        const QString passed = m_tail->replay ? m_tail->passed : QString();
        if (passTail(c))
            return;
        // No month and day after all: the digits passed for them are typed
        // over the year, which the field still shows selected. The rest of
        // a typing that made no date is dropped, never typed.
        m_tail.reset();
        for (const QChar d : passed)
            typeChar(l, d);
    }
    m_tail.reset();
    if (c.isDigit()) {
        if (!m_typing) {
            const QLineEdit *e = lineEdit();
            Typing t;
            t.start = date();
            t.whole = !e->text().isEmpty() && e->selectedText().size() == e->text().size();
            t.part = t.whole ? 0 : currentPart(l);
            t.firstPart = t.part;
            t.digits = QStringList(l.parts.size(), QString());
            m_typing = t;
            // A button that takes no focus (a toolbar's) ends no typing by
            // a focus change: while the typing lasts, any press ends it.
            watchApplication();
        }
        typeDigit(l, c.digitValue());
    } else if (isSeparator(c)) {
        typeSeparator(l);
    }
    watchApplication();
}

// A digit goes into the part typed into. One that would complete the part
// into no date at all makes the whole typing no date: it is given up.
void DatePicker::typeDigit(const Layout &l, int digit)
{
    Typing tried = *m_typing;
    QString &digits = tried.digits[tried.part];
    if (tried.fresh)
        digits.clear();
    tried.fresh = false;
    tried.movedOn = false;
    digits += QChar(u'0' + digit);
    const Part &p = l.parts[tried.part];
    const bool complete = digits.size() >= p.width || !canTakeMore(p.field, digits);
    if (complete && !reading(tried, l).isValid()) {
        giveUp(l, false);
        return;
    }
    *m_typing = tried;
    if (complete) {
        finishPart(l, true);
        return;
    }
    if (follow(l))
        showTyping(l);
}

void DatePicker::typeSeparator(const Layout &l)
{
    if (!m_typing) {
        const int next = currentPart(l) + 1;
        if (next < l.parts.size())
            selectPart(l, next);
        return;
    }
    if (m_typing->movedOn) {
        m_typing->movedOn = false;
        return;
    }
    finishPart(l, false);
}

// The part typed into is done: the typing moves on to the next part, or ends
// after the last one. A part left half typed where its digits make no date
// (a year 202, a month 0) makes the whole typing no date: it is given up.
void DatePicker::finishPart(const Layout &l, bool byItself)
{
    if (!reading(*m_typing, l).isValid()) {
        giveUp(l, true);
        return;
    }
    // The typing moves on before the date is taken: a box the window opens
    // in answer takes the focus with the next part as the one the user left.
    Typing &t = *m_typing;
    const bool last = t.part + 1 >= l.parts.size();
    if (!last) {
        ++t.part;
        t.fresh = true;
        t.movedOn = byItself;
    }
    if (!follow(l))
        return;
    if (last) {
        const bool whole = m_typing->whole;
        const QDate start = m_typing->start;
        settle();
        if (whole && !m_typing)
            startTail(l, start);
        return;
    }
    showTyping(l);
}

// Shift+Tab leaving a part whose digits make no date: the part shows that
// part of the date the field holds, the date the typing made so far, which
// the part may have been typed to before it was begun again (a year typed,
// then typed over after Shift+Tab). The digits alone dropped would give the
// part of the date the typing began over, a date the field did not show.
void DatePicker::dropHalfTypedPart(const Layout &l)
{
    Typing &t = *m_typing;
    if (reading(t, l).isValid())
        return;
    t.digits[t.part].clear();
    if (reading(t, l) != date())
        t.digits[t.part] = QString::number(fieldOf(date(), l.parts[t.part].field));
}

// A typing that can make no date (the 1 of 2025-04-31, the 3 of a month 13,
// a separator after a year 202) is given up whole, as a paste of the same
// text would change nothing: the field goes back to the date the typing
// began over, and the window answers that as any date change. A date made of
// the parts typed before the key would be a day the user never typed. The
// user hears the key refused, the text the typing began over is selected
// again, and what the user goes on typing of the same date (the -01 after a
// month 13) passes without a trace, so that none of it makes a date either.
// bySeparator: the key was a separator (or Tab) that left the part.
void DatePicker::giveUp(const Layout &l, bool bySeparator)
{
    const Typing t = *m_typing;
    m_typing.reset();
    watchApplication();
    QList<QChar> rest;
    for (qsizetype i = t.part + 1; i < l.parts.size(); ++i)
        rest << l.parts[i].field;
    rest += fieldsAfter(l);
    goBack(l, t.start, t.whole, t.firstPart, rest, bySeparator);
}

// The field goes back to the date a typing given up began over: the
// selection it began with (the whole text, or the part it began at), the
// date, and the rest of the date (its fields still to come) to pass.
void DatePicker::goBack(const Layout &l, const QDate &start, bool whole, int firstPart, const QList<QChar> &rest,
                        bool bySeparator)
{
    QApplication::beep();
    m_tail.reset();
    if (!rest.isEmpty()) {
        Tail tail;
        tail.fields = rest;
        tail.separatorPassed = bySeparator;
        tail.replay = false;
        m_tail = tail;
    }
    watchApplication();
    const auto selectAsBegun = [&] {
        if (whole)
            lineEdit()->selectAll();
        else
            selectPart(l, firstPart);
    };
    // Selected before the date goes back too, so that a box the window opens
    // in answer leaves it as what the user left.
    selectAsBegun();
    if (start != date())
        setDate(start);
    if (m_typing)
        return; // the window's answer to the change began a typing of its own
    showDate();
    selectAsBegun();
}

// The fields of a whole date that a field showing the year alone (or the
// year and the month) leaves out, in the order a date is typed; none for any
// other layout.
QList<QChar> DatePicker::fieldsAfter(const Layout &l)
{
    static const QList<QChar> date = {u'y', u'M', u'd'};
    if (l.parts.size() >= date.size())
        return {};
    for (int i = 0; i < l.parts.size(); ++i) {
        if (l.parts[i].field != date[i])
            return {};
    }
    return date.mid(l.parts.size());
}

// A whole date typed over such a field: its year is taken, and the month and
// day that follow are let pass. start: the date the typing began over.
void DatePicker::startTail(const Layout &l, const QDate &start)
{
    const QList<QChar> fields = fieldsAfter(l);
    if (fields.isEmpty())
        return;
    Tail t;
    t.fields = fields;
    t.start = start;
    t.taken = date();
    m_tail = t;
    watchApplication();
}

// A character of the month or day that follows: passed without a trace
// (true), or no part of them (false). A month or day after a separator may
// have one digit; without one (20251231) it has two, so that a year typed
// after a year (2025, then 2024) is no month. A digit that makes the month
// and day passed no date (the 3 of a month 13 after its separator, the 0 of
// 30 February) gives the whole date up, as in a field that shows all its
// parts: the year goes back to the one before the typing.
bool DatePicker::passTail(QChar c)
{
    Tail &t = *m_tail;
    const auto nextField = [this](bool byItself) {
        Tail &tail = *m_tail;
        if (tail.replay && !tail.digits.isEmpty()) {
            const int value = tail.digits.toInt();
            const QChar field = tail.fields[tail.field];
            const int month = field == QLatin1Char('M') ? value : tail.month ? tail.month : tail.taken.month();
            const bool date = field == QLatin1Char('M') ? value >= 1 && value <= 12
                                                        : QDate(tail.taken.year(), month, value).isValid();
            if (!date) {
                giveUpTail(!byItself);
                return;
            }
            if (field == QLatin1Char('M'))
                tail.month = value;
        }
        ++tail.field;
        tail.digits.clear();
        tail.separatorPassed = !byItself;
        if (tail.field >= tail.fields.size())
            m_tail.reset();
    };
    if (c.isDigit()) {
        const QChar field = t.fields[t.field];
        const QString digits = t.digits + QChar(u'0' + c.digitValue());
        const int value = digits.toInt();
        const int most = field == QLatin1Char('M') ? 12 : 31;
        const bool readsAsPart = digits.size() == 1 ? (t.separatorPassed || value * 10 <= most)
                                                    : value >= 1 && value <= most;
        if (!readsAsPart) {
            // After a separator, or once a month has passed, the digits are
            // a date's for sure, and this one makes it none.
            if (t.replay && (t.separatorPassed || t.field > 0)) {
                t.digits = digits;
                giveUpTail(false);
                return true;
            }
            return false;
        }
        t.digits = digits;
        t.passed += digits.back();
        if (digits.size() >= 2 || (t.separatorPassed && !canTakeMore(field, digits)))
            nextField(true);
        return true;
    }
    if (isSeparator(c)) {
        if (!t.digits.isEmpty()) {
            nextField(false);
            return true;
        }
        if (!t.separatorPassed) {
            t.separatorPassed = true;
            return true;
        }
    }
    m_tail.reset();
    return false;
}

// The month or day after a year field's year makes the date typed none: the
// typing is given up as a whole, and what is still to come of the date
// passes without a trace. bySeparator: a separator ended the part.
void DatePicker::giveUpTail(bool bySeparator)
{
    const Tail t = *m_tail;
    m_tail.reset();
    goBack(layout(), t.start, true, 0, t.fields.mid(t.field + 1), bySeparator);
}

void DatePicker::eraseDigit(const Layout &l)
{
    if (!m_typing)
        return;
    Typing &t = *m_typing;
    if (t.digits[t.part].isEmpty() && t.part > 0)
        --t.part;
    t.digits[t.part].chop(1);
    t.fresh = false;
    t.movedOn = false;
    if (follow(l))
        showTyping(l);
}

void DatePicker::paste(const QString &text)
{
    const Layout l = layout();
    endTyping();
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
    int digitsOfDate = 0;
    for (const Part &p : l.parts)
        digitsOfDate += p.width;

    Typing t;
    t.start = date();
    t.digits = QStringList(l.parts.size(), QString());
    bool fits = false;
    if (const QList<QChar> left = fieldsAfter(l);
               !left.isEmpty()
               && (numbers.size() == 3 || (numbers.size() == 1 && numbers[0].size() == 8))) {
        // A whole date over a field that shows only its first parts: the
        // date must be one, and its shown parts are taken.
        const QStringList ymd = numbers.size() == 3
            ? numbers
            : QStringList{numbers[0].left(4), numbers[0].mid(4, 2), numbers[0].mid(6, 2)};
        t.whole = true;
        fits = ymd[0].size() <= 4 && ymd[1].size() <= 2 && ymd[2].size() <= 2
            && QDate(ymd[0].toInt(), ymd[1].toInt(), ymd[2].toInt()).isValid();
        for (int i = 0; i < l.parts.size(); ++i)
            t.digits[i] = ymd[i];
    } else if (numbers.size() == l.parts.size()) {
        t.whole = true;
        fits = true;
        for (int i = 0; i < l.parts.size(); ++i) {
            fits = fits && numbers[i].size() <= l.parts[i].width;
            t.digits[i] = numbers[i];
        }
    } else if (numbers.size() == 1 && numbers[0].size() == digitsOfDate) {
        t.whole = true;
        fits = true;
        for (int i = 0; i < l.parts.size(); ++i)
            t.digits[i] = numbers[0].mid(l.parts[i].pos - l.literals.mid(0, i + 1).join(QString()).size(),
                                         l.parts[i].width);
    } else if (numbers.size() == 1) {
        t.part = currentPart(l);
        fits = numbers[0].size() <= l.parts[t.part].width;
        t.digits[t.part] = numbers[0];
    }
    if (t.whole)
        t.part = int(l.parts.size()) - 1;
    if (!fits) {
        showDate();
        selectPart(l, currentPart(l));
        return;
    }
    const QDate taken = reading(t, l);
    if (taken.isValid() && taken != date())
        setDate(taken);
    if (m_typing)
        return; // the window's answer to the change began a typing of its own
    showDate();
    selectPart(l, t.part);
}

// ---------------------------------------------------------------- readings

// The date a typing makes, or none when its typed parts make no date. The
// parts typed are taken as they stand, and so are the parts kept before the
// last one typed (the year and month of a day typed); the parts kept after
// it give way: a kept day too long for the month becomes the month's last
// day, and a date outside the field's range becomes the nearest one inside
// it with the other parts (1752 typed over a March date gives 14 September
// 1752, the field's first day).
QDate DatePicker::reading(const Typing &t, const Layout &l) const
{
    static const QChar fields[3] = {u'y', u'M', u'd'};
    int value[3];
    int lastTyped = -1;
    for (int f = 0; f < 3; ++f) {
        value[f] = fieldOf(t.start, fields[f]);
        for (int i = 0; i < l.parts.size(); ++i) {
            if (l.parts[i].field == fields[f] && !t.digits[i].isEmpty()) {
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
    if (d >= minimumDate() && d <= maximumDate())
        return d;
    // Outside the range: the first date inside it from the bound crossed
    // that keeps the parts that stand. Those are the year, or the year and
    // the month, so the date is found within a year of the bound.
    const bool before = d < minimumDate();
    const QDate bound = before ? minimumDate() : maximumDate();
    for (int i = 0; i <= 366; ++i) {
        const QDate c = bound.addDays(before ? i : -i);
        if (c < minimumDate() || c > maximumDate())
            break;
        bool keeps = true;
        for (int f = 0; f <= lastTyped; ++f)
            keeps = keeps && fieldOf(c, fields[f]) == value[f];
        if (keeps)
            return c;
    }
    return {};
}

// The date follows the typing: the date the typing makes, when it makes one,
// is taken. False when the window's answer to it ended the typing (a modal
// box took the focus).
bool DatePicker::follow(const Layout &l)
{
    const QDate d = reading(*m_typing, l);
    if (d.isValid() && d != date())
        setDate(d);
    return m_typing.has_value();
}

// Every end of a typing but its last part (Enter, Escape, a click, the focus
// leaving, a shortcut, any other key, a paste, the menu): the typing ends
// where it stands, and what passed as the rest of a date (the month and day
// after a year field's year, the rest of a typing given up) ends with it, so
// that the next digit begins a typing of its own.
void DatePicker::endTyping(bool select)
{
    m_tail.reset();
    settle(select);
    watchApplication();
}

// The typing ends: the field shows the date, which the typing has made
// already wherever it made one; the date itself never changes here.
void DatePicker::settle(bool select)
{
    if (!m_typing)
        return;
    const int part = m_typing->part;
    m_typing.reset();
    watchApplication();
    showDate();
    if (select)
        selectPart(layout(), part);
}

// A press anywhere while a typing lasts ends it first, and what passes as
// the rest of a date with it; the part typed stays
// selected for the focus coming back. Presses on the field itself end it in
// the field's own handlers, which place the caret as the click means.
void DatePicker::takeForClick(QObject *watched)
{
    if ((!m_typing && !m_tail) || !watched->isWidgetType())
        return;
    const auto *w = static_cast<QWidget *>(watched);
    if (w == this || isAncestorOf(w))
        return;
    endTyping();
}

// The application's presses are watched while a typing lasts, or what passes
// as the rest of a date, and only then.
void DatePicker::watchApplication()
{
    if (m_typing || m_tail)
        qApp->installEventFilter(m_clickWatch);
    else
        qApp->removeEventFilter(m_clickWatch);
}

// ---------------------------------------------------------------- showing

// The text of the typing: the typed digits of each part (zeros in front while
// a part is incomplete), the date's own where nothing was typed; the part
// typed into is selected. The line edit's signals and validator stay out of
// it: the date edit is not to read the text before the typing is complete.
void DatePicker::showTyping(const Layout &l)
{
    const Typing &t = *m_typing;
    QString text = l.literals.value(0);
    for (int i = 0; i < l.parts.size(); ++i) {
        const Part &p = l.parts[i];
        const QString digits = t.digits[i].isEmpty() ? QString::number(fieldOf(date(), p.field)) : t.digits[i];
        text += digits.rightJustified(p.width, u'0') + l.literals.value(i + 1);
    }
    QLineEdit *e = lineEdit();
    const QSignalBlocker quiet(e);
    const QValidator *validator = e->validator();
    e->setValidator(nullptr);
    e->setText(text);
    e->setValidator(validator);
    const Part &p = l.parts[t.part];
    e->setSelection(p.pos, p.width);
}

// The field shows the date (setting the same date rewrites the text).
void DatePicker::showDate() { setDate(date()); }

// Selects a part of a text that shows the date. The selection moves the
// caret, so that the date edit takes that part as its current section (the
// one the arrow keys step); the caret first goes to the start, so that it
// moves whatever it was.
void DatePicker::selectPart(const Layout &l, int part)
{
    if (part < 0 || part >= l.parts.size())
        return;
    QLineEdit *e = lineEdit();
    {
        const QSignalBlocker quiet(e);
        e->setCursorPosition(0);
    }
    e->setSelection(l.parts[part].pos, l.parts[part].width);
}

// A click at a caret position selects the part there; keepDrag: a drag
// over the text has chosen its own selection.
void DatePicker::clickedAt(int cursor, bool keepDrag)
{
    const Layout l = layout();
    if (!ownsTyping(l) || (keepDrag && lineEdit()->hasSelectedText()))
        return;
    selectPart(l, partAt(l, cursor));
}

// ---------------------------------------------------------------- events

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    const Layout l = layout();
    if (!ownsTyping(l) || isModifierAlone(event->key())) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        // Cutting a part out would leave no date: the part is copied.
        endTyping();
        lineEdit()->copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteStartOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine)) {
        // A word or the line deleted would leave no date (2026-12-) beside
        // the date the window works on: the key ends the typing as any
        // other key does, and deletes nothing.
        endTyping();
        event->accept();
        return;
    }
    if (!(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            // Digits typed are taken back; with none, the key ends what
            // passed as the rest of a date and deletes nothing.
            if (m_typing)
                eraseDigit(l);
            else
                endTyping();
            event->accept();
            return;
        case Qt::Key_Escape:
            if (m_typing) {
                endTyping(); // Escape drops the part begun
                event->accept();
                return;
            }
            break;
        case Qt::Key_Enter:
        case Qt::Key_Return: {
            // Enter takes the part typed as a separator does: one that makes
            // no date (a day 0) gives the typing up.
            if (m_typing && !reading(*m_typing, l).isValid())
                giveUp(l, false);
            endTyping();
            {
                // The date edit reports the date again on Enter, changed or
                // not; the typing has reported its change already.
                const QSignalBlocker quiet(this);
                QDateEdit::keyPressEvent(event);
            }
            emit editingFinished();
            return;
        }
        default: {
            const QString text = event->text();
            if (text.size() == 1 && text.at(0).isPrint()) {
                typeChar(l, text.at(0));
                event->accept();
                return;
            }
        }
        }
    }
    // Any other key (arrows, Page Up and Down, Ctrl+A...) works on the date
    // the typing gave.
    endTyping();
    QDateEdit::keyPressEvent(event);
}

// The date edit hands input method events to its text directly; a shortcut
// takes the typing before it acts.
bool DatePicker::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && (m_typing || m_tail)) {
        // A shortcut (a window's Ctrl+key, an Alt accelerator, a function
        // key) acts without the key reaching the field: the typing ends
        // first, as a click anywhere ends it. A key the field takes itself
        // (Ctrl+A, Ctrl+Up) then comes to it as ever.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool functionKey = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
        if ((!plain || functionKey) && !isModifierAlone(key->key()) && !key->matches(QKeySequence::Paste))
            endTyping();
    }
    if (event->type() == QEvent::InputMethod) {
        const Layout l = layout();
        if (ownsTyping(l)) {
            // What an input method commits is typed; its composing text is
            // not shown.
            for (const QChar c : static_cast<QInputMethodEvent *>(event)->commitString())
                typeChar(l, c);
            event->accept();
            return true;
        }
    }
    return QDateEdit::event(event);
}

void DatePicker::focusOutEvent(QFocusEvent *event)
{
    const Layout l = layout();
    const QLineEdit *e = lineEdit();
    const bool whole = !e->text().isEmpty() && e->selectedText().size() == e->text().size();
    m_partLeft = m_typing       ? m_typing->part
        : whole                 ? kWholeText
        : e->hasSelectedText()  ? partAt(l, e->selectionStart())
                                : -1;
    endTyping(false);
    QDateEdit::focusOutEvent(event);
}

// The date edit selects the year when the focus comes back by a shortcut or
// from the menu bar, and keeps a stale selection otherwise: a menu opened
// with Alt, a window that takes the focus for a moment (a button's work, a
// message box, a window activated again) would leave the year selected under
// a digit typed next. The part selected when the focus left is selected
// again, whenever the focus comes back other than by Tab, Shift+Tab or a
// click on the field, which choose their own part.
void DatePicker::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    const Layout l = layout();
    if (!ownsTyping(l) || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::MouseFocusReason)
        return;
    if (m_partLeft == kWholeText)
        lineEdit()->selectAll();
    else if (m_partLeft >= 0)
        selectPart(l, m_partLeft);
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    endTyping(false);
    QDateEdit::mousePressEvent(event);
}

void DatePicker::mouseReleaseEvent(QMouseEvent *event)
{
    QDateEdit::mouseReleaseEvent(event);
    // A click the picker itself gets over its text stands for a click on the
    // text.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && lineEdit()->geometry().contains(at))
        clickedAt(lineEdit()->cursorPositionAt(lineEdit()->mapFrom(this, at)), false);
}

#if QT_CONFIG(wheelevent)
void DatePicker::wheelEvent(QWheelEvent *event)
{
    endTyping();
    QDateEdit::wheelEvent(event);
}
#endif

// The date edit's menu of the text and the steps, where 粘贴 reads the
// clipboard as a date. It has no 剪切 or 删除, which would leave a part of a
// date, and no 撤销 or 重做: every date shown starts the text's history anew.
void DatePicker::contextMenuEvent(QContextMenuEvent *event)
{
    const Layout l = layout();
    if (!ownsTyping(l)) {
        QDateEdit::contextMenuEvent(event);
        return;
    }
    endTyping();
    const auto withKey = [](const QString &text, QKeySequence::StandardKey key) {
        if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
            return text;
        return text + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    };
    QLineEdit *e = lineEdit();
    QPointer<QMenu> menu = new QMenu(this);
    QAction *copy = menu->addAction(withKey(QLineEdit::tr("&Copy"), QKeySequence::Copy));
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setEnabled(e->hasSelectedText());
    QAction *paste = menu->addAction(withKey(QLineEdit::tr("&Paste"), QKeySequence::Paste));
    paste->setObjectName(QStringLiteral("edit-paste"));
    paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu->addSeparator();
    QAction *all = menu->addAction(withKey(QLineEdit::tr("Select All"), QKeySequence::SelectAll));
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(e->selectedText().size() < e->text().size());
    menu->addSeparator();
    const StepEnabled steps = stepEnabled();
    QAction *up = menu->addAction(QAbstractSpinBox::tr("&Step up"));
    up->setEnabled(steps & StepUpEnabled);
    QAction *down = menu->addAction(QAbstractSpinBox::tr("Step &down"));
    down->setEnabled(steps & StepDownEnabled);
    const QPoint pos = event->reason() == QContextMenuEvent::Mouse
        ? event->globalPos()
        : mapToGlobal(QPoint(event->pos().x(), 0)) + QPoint(width() / 2, height() / 2);
    const QAction *chosen = menu->exec(pos);
    delete static_cast<QMenu *>(menu);
    if (chosen == copy)
        e->copy();
    else if (chosen == paste)
        this->paste(QGuiApplication::clipboard()->text());
    else if (chosen == all)
        selectAll();
    else if (chosen == up)
        stepBy(1);
    else if (chosen == down)
        stepBy(-1);
    event->accept();
}

// Tab and Shift+Tab go from part to part; past the last (or the first) part
// they leave the field. While a part is typed, Tab takes it as a separator
// does, also from the last part: a part there that makes no date gives the
// typing up before the focus leaves.
bool DatePicker::focusNextPrevChild(bool next)
{
    const Layout l = layout();
    if (!ownsTyping(l))
        return QDateEdit::focusNextPrevChild(next);
    if (m_typing) {
        Typing &t = *m_typing;
        if (next && t.movedOn) {
            t.movedOn = false;
            return true;
        }
        if (next && t.part + 1 < l.parts.size()) {
            finishPart(l, false);
            return true;
        }
        if (!next && t.part > 0) {
            // Going back to the part before: one left half typed where it
            // makes no date shows its date again.
            dropHalfTypedPart(l);
            --t.part;
            t.fresh = true;
            t.movedOn = false;
            showTyping(l);
            return true;
        }
        if (next && !reading(t, l).isValid()) {
            giveUp(l, true);
            if (!hasFocus())
                return true; // a box the window opened in answer has the focus
        }
        endTyping(false);
    } else {
        endTyping(false);
        const int to = currentPart(l) + (next ? 1 : -1);
        if (to >= 0 && to < l.parts.size()) {
            selectPart(l, to);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

// The line edit's own mouse events: a click lands on the text as the date
// shows it, and selects the part it lands on.
bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit())
        return QDateEdit::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        endTyping(false);
        break;
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::LeftButton) {
            clickedAt(lineEdit()->cursorPosition(), true);
        } else if (button == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
                   && ownsTyping(layout())) {
            paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace ui
