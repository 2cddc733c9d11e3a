#pragma once
// The keyboard of a date field, without the field: the rules by which the
// keys a user types (digits, separators, Tab, Enter, Backspace, a paste) and
// the ends of a typing make the text the field shows and the date it takes.
// The date field (DatePicker) feeds it every key and end, sets the date it
// answers and shows the text it gives; the calendar popup's day typing uses
// it too.
//
// A display format is read as parts ("yyyy", "MM", "dd") with literal texts
// between them. The rules, in short:
//
// - Digits replace the part they land on: four make a year, two a month or
//   a day. A full part moves the typing on, and so does a month of 2 to 9 or
//   a day of 4 to 9, which no further digit could extend. A separator (- / .
//   space 年 月 日, full-width ones too, and the 。 of a Chinese input method)
//   or Tab takes what was typed and moves on; one right after a part moved
//   on by itself is not counted twice.
//   Typed over the whole text, the typing starts at the first part.
// - The date follows the typing: as soon as the digits typed, with the parts
//   not typed kept, make a date, it is taken. Parts kept after the last part
//   typed give way (the day 31 under a month 02 becomes the month's last;
//   a date outside the range becomes the nearest one inside it that keeps
//   the parts typed). A typed part is never bent.
// - A key that makes the typing no date (a digit completing a part into
//   none, the 1 of 2025-04-31; a separator, Tab or Enter after a part that
//   makes none, a year 202 or a day 0; a character that is no part of a
//   date, the = of 2025-1=2) gives the whole typing up: the date it
//   began over is taken again, the text it began over is selected again, and
//   the user hears the key refused.
// - After such a key only what reads as the rest of the refused date passes
//   without a trace: the parts still to come, each after its separator (the
//   -01 of 2025-13-01); a digit that makes its part none (the second 0 of a
//   day 00) is no part of it. Any other key starts a new typing: 2025-13,
//   then 2025-12-01, gives 2025-12-01; month 13, then 12, gives December;
//   202513, then 20251201, gives 2025-12-01 (digits alone cannot tell the
//   refused date's day from the date typed next, so they always begin anew).
// - A field that shows the year alone (or the year and the month) takes a
//   whole date typed over it, the year selected or at a bare caret in it:
//   its year as soon as it is complete, while the month and day that
//   follow pass without a trace (2025-1-5, 2025-712 and 20251231 give
//   2025); when they make no date the typing is given up
//   (2023-02-30; 2025124, whose 4 can be no day after a month 12), and a
//   year typed right after is taken. What follows the year passes only
//   while it reads as the rest of a date (without separators a month and a
//   day of two digits each); anything else types the digits passed over the
//   year again, so that 2025 and then 2024 gives 2024.
// - Backspace takes a digit back, and the next digit goes on from the
//   digits left (the year 2025, Backspace, 4 gives 2024). Enter, Escape and
//   every other end of a typing (a click, the focus leaving, a shortcut, the
//   menu, the wheel, any other key) end it where it stands, and what passed
//   as the rest of a date with it. Ending never changes the date: a part
//   half typed that makes none shows its date again.
// - A pasted text holding one number for each part, or all the date's
//   digits in one run, is a whole date; a single number goes into the part
//   it lands on. Any other text changes nothing, also one with a character
//   that is no part of a date (2025-12-31x).
//
// Inside, the rules hold at most one of three things: the typing (the
// digits of each part typed), or once it has ended one of two rests, each a
// kind of its own: the rest of a refused date (the parts still to come of a
// typing given up) and a year field's rest (the month and day after a whole
// date's year).

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace ui {

class DateTypingRules {
public:
    // A part of the text: its field ('y', 'M' or 'd'), where it starts and
    // how many characters it shows.
    struct Part {
        QChar field;
        int pos = 0;
        int width = 0;
    };
    // The parts of a display format and the literal texts around them (one
    // more literal than parts); no parts when the format is built of other
    // than "yyyy", "MM" and "dd", each at most once.
    struct Layout {
        QList<Part> parts;
        QStringList literals;

        static Layout of(const QString &format);
        bool isEmpty() const { return parts.isEmpty(); }
        // The part a caret position belongs to: the part it stands in or
        // right after (just right of the year's last digit is the year's);
        // a caret after a separator belongs to the part after it.
        int partAt(int cursor) const;
        // The date's text in this layout; a part with digits in typed
        // (one string for each part, empty: none) shows them in place of
        // the date's.
        QString text(const QDate &date, const QStringList &typed = {}) const;
    };

    // Where a key lands when no typing lasts: the part selected or holding
    // the caret, or the whole text selected.
    struct Caret {
        int part = 0;
        bool whole = false;
    };

    // What a part of the text to select once an input is done; the typing's
    // own part is selected while a typing lasts.
    static constexpr int kKeepSelection = -1;
    static constexpr int kWholeText = -2;

    // What the field does after an input.
    struct Outcome {
        QDate taken;                 // the date to take (none: invalid)
        bool refused = false;        // a key refused: the user hears it
        int select = kKeepSelection; // a part, kWholeText or kKeepSelection
        bool leave = false;          // Tab or Shift+Tab leaves the field
    };

    DateTypingRules() = default;

    // The format and the range of the field. A change of format ends what is
    // typed.
    void setFormat(const QString &format);
    void setRange(const QDate &minimum, const QDate &maximum);
    const Layout &layout() const { return m_layout; }

    // held: the date the field holds when the input comes.
    Outcome type(QChar c, const QDate &held, Caret at);
    Outcome erase();
    Outcome enter();
    Outcome tab(bool next, const QDate &held, Caret at);
    Outcome paste(const QString &text, const QDate &held, Caret at);
    // Any other end: the typing ends where it stands (the part typed is to be
    // selected), and what passes as the rest of a date ends with it.
    Outcome end();

    // A typing lasts (the text shows its digits).
    bool typing() const { return m_typing.has_value(); }
    // A typing lasts or what follows passes as the rest of a date.
    bool busy() const { return m_typing.has_value() || !std::holds_alternative<std::monostate>(m_rest); }
    // The part typed into, while a typing lasts.
    int typedPart() const { return m_typing ? m_typing->part : -1; }
    // The text to show: the typing's digits (zeros in front while a part is
    // incomplete), the held date's own parts where nothing was typed; the
    // held date's text when no typing lasts.
    QString text(const QDate &held) const;

private:
    // What is being typed: the date it began over, whether it began over the
    // whole text, the part it began at and the part typed into, the digits
    // typed for each part (none: the part is kept), whether the next digit
    // begins the part anew, and whether the part was entered by the one
    // before it filling up.
    struct Typing {
        QDate start;
        bool whole = false;
        int firstPart = 0;
        int part = 0;
        QStringList digits;
        bool fresh = true;
        bool movedOn = false;
    };

    // The parts of a date still to come once a typing has ended, passed one
    // by one without a trace: their fields ('y', 'M', 'd') in the order they
    // come, the one being passed and its digits, and whether its separator
    // has passed.
    struct Passing {
        QList<QChar> fields;
        int field = 0;
        QString digits;
        bool afterSeparator = false;

        QChar current() const { return fields[field]; }
        // The field passed is done: the next one comes, by a separator or
        // right after it.
        void next(bool bySeparator);
        bool done() const { return field >= fields.size(); }
    };

    // The rest of a refused date: the parts the typing given up had still to
    // come. Each passes only after its separator, so that digits alone begin
    // a new typing.
    struct RefusedRest : Passing {};

    // A year field's rest: the month and day of a whole date whose year was
    // typed over a field that shows the year alone (or the year and the
    // month). They may come without separators, a month and a day of two
    // digits each. It keeps the typing that made the year (given up whole
    // when the month and day make no date) and the date it made, the digits
    // passed (typed over the year when what follows is no part of a date)
    // and the month passed.
    struct YearRest : Passing {
        Typing year;
        QDate made;
        QString passed;
        int month = 0;
    };

    void begin(const QDate &held, Caret at);
    void typeDigit(QChar digit, const QDate &held, Caret at, Outcome &out);
    void finishPart(bool bySeparator, Outcome &out);
    void giveUp(bool bySeparator, Outcome &out);
    // typing and toCome by value: they may be the rest's own, which a
    // refusal replaces.
    void giveUp(Typing typing, QList<QChar> toCome, bool bySeparator, Outcome &out);
    static Outcome refuse(const Typing &typing);
    void dropHalfTypedPart(const QDate &held);
    bool passRefusedRest(RefusedRest &rest, QChar c);
    bool passYearRest(YearRest &rest, QChar c, Outcome &out);
    void endYearRestField(bool bySeparator, Outcome &out);
    QList<QChar> fieldsAfter() const;
    std::optional<QStringList> wholeDate(const QStringList &numbers) const;
    QDate reading(const Typing &t) const;
    void takeReading(Outcome &out) const;

    Layout m_layout;
    QString m_format;
    QDate m_minimum = QDate(1752, 9, 14);
    QDate m_maximum = QDate(9999, 12, 31);
    std::optional<Typing> m_typing;
    // At most one rest passes, and only while no typing lasts.
    std::variant<std::monostate, RefusedRest, YearRest> m_rest;
};

} // namespace ui
