// The typing rules of a date field on their own: one table of key sequences,
// each fed to the rules as the date field feeds them, with the date taken,
// the text shown, the changes reported and the keys refused read back.

#include "platform/ui/DateTypingRules.h"

#include <QtTest>

using ui::DateTypingRules;

namespace {

// The date most rows start from. A typing that is refused puts the field back to it, so a row that
// ends on kStart shows a typing given up whole. Its month 12 and day 15 show up as the kept parts
// in the changes, as in 2025-12-15 once a year 2025 is typed over it.
const QDate kStart(2026, 12, 15);

// Stands for the date field: holds the date, the caret and what the user
// heard, and applies what the rules answer to each input.
struct Field {
    // The rules under test. The field keeps no typing of its own; it only copies out what each
    // Outcome tells it.
    DateTypingRules rules;
    // The date the field holds. Only apply changes it, and only to a valid taken date that differs
    // from it.
    QDate held;
    // The part the caret is in, and whether the whole text is selected. apply sets it from an
    // outcome, and feed sets it directly for clicks, bare carets and [All].
    DateTypingRules::Caret caret;
    // Each new held date, in order. An outcome that takes the date already held adds nothing, so
    // the list shows only real changes.
    QList<QDate> changes;
    int beeps = 0;
    // Sticky: once any outcome asks to leave, it stays true for the rest of the field's life.
    bool left = false;

    Field(const QString &format, const QDate &start)
    {
        rules.setFormat(format);
        // The range the rows test against: 1752-09-14 is the first day a date may take, so the
        // 1751 and August 1752 rows are refused.
        rules.setRange(QDate(1752, 9, 14), QDate(9999, 12, 31));
        held = start;
    }

    // The steps run in a set order. A beep is counted first, then a taken date, then the selection
    // the outcome asks for. While a typing still runs, the caret is put on the part being typed,
    // which overrides that selection.
    void apply(const DateTypingRules::Outcome &o)
    {
        if (o.refused)
            ++beeps;
        // An invalid taken date means this input took no date, as when a digit only begins a part,
        // like a lone month 0.
        if (o.taken.isValid() && o.taken != held) {
            held = o.taken;
            changes << held;
        }
        // Only kWholeText and values from 0 up move the caret; any other negative value leaves it
        // where it was.
        if (o.select == DateTypingRules::kWholeText)
            caret = {0, true};
        else if (o.select >= 0)
            caret = at(o.select);
        if (rules.typing())
            caret = at(rules.typedPart());
        left = left || o.leave;
    }

    // A part selected: in a field that shows the year alone, it is the
    // whole text.
    DateTypingRules::Caret at(int part) const
    {
        const DateTypingRules::Layout &l = rules.layout();
        // True for "yyyy" (one part, no literals), so a click there counts as selecting all; for
        // "yyyy-MM-dd" there are three parts, so it is false.
        return {part, l.parts.size() == 1 && l.literals.join(QString()).isEmpty()};
    }

    // Feeds the keys: plain characters are typed; a word in brackets is
    // another input: [All] selects the whole text (Ctrl+A), [Click n] clicks
    // part n, [Caret n] puts a bare caret into part n (Home, End or Left),
    // [Tab] and [BackTab], [Enter], [Esc], [Bs] (Backspace), [End] (a click
    // elsewhere, a shortcut, the focus leaving: any other end), [Paste text].
    void feed(const QString &keys)
    {
        // The index jumps to the closing bracket inside the loop, so ++i resumes just after a
        // bracketed word.
        for (int i = 0; i < keys.size(); ++i) {
            const QChar c = keys.at(i);
            // Every character but '[' is typed, separators, Chinese marks, letters and '='
            // included.
            if (c != u'[') {
                apply(rules.type(c, held, caret));
                continue;
            }
            const int close = keys.indexOf(u']', i);
            // The word is the text between the brackets, such as "Click 2" or "Paste 2025/12/31".
            const QString word = keys.mid(i + 1, close - i - 1);
            i = close;
            // [All], clicks, bare carets, [Esc] and [End] first end the typing before, so its
            // outcome (a refusal, a give-up) is applied before the caret moves.
            if (word == QLatin1String("All")) {
                apply(rules.end());
                // Set after apply, so the selection that the end's outcome asked for is overridden
                // by the whole text.
                caret = {0, true};
            } else if (word.startsWith(QLatin1String("Click "))) {
                apply(rules.end());
                // mid(6) skips "Click " and reads the part number; at() gives the whole flag for a
                // year-alone field.
                caret = at(word.mid(6).toInt());
            } else if (word.startsWith(QLatin1String("Caret "))) {
                apply(rules.end());
                // Unlike a click, a bare caret never selects the whole text, even in a year-alone
                // field; the "at a bare caret" rows rely on that difference.
                caret = {word.mid(6).toInt(), false};
            } else if (word == QLatin1String("Tab") || word == QLatin1String("BackTab")) {
                // true for Tab, false for BackTab; the rules get the held date and caret to decide
                // whether to move on, refuse or leave.
                const DateTypingRules::Outcome o = rules.tab(word == QLatin1String("Tab"), held, caret);
                apply(o);
            } else if (word == QLatin1String("Enter")) {
                apply(rules.enter());
            } else if (word == QLatin1String("Esc")) {
                // [Esc] reaches the rules as the same end() as [End]; the rows show Esc dropping a
                // half-typed year with no beep.
                apply(rules.end());
            } else if (word == QLatin1String("Bs")) {
                apply(rules.erase());
            } else if (word == QLatin1String("End")) {
                apply(rules.end());
            } else if (word.startsWith(QLatin1String("Paste "))) {
                // Everything after "Paste " is handed over as it stands, blanks and letters
                // included.
                apply(rules.paste(word.mid(6), held, caret));
            } else {
                // An unknown word aborts the run, so a misspelt input in a row fails loudly
                // instead of being typed as characters.
                qFatal("unknown input [%s]", qPrintable(word));
            }
        }
    }
};

} // namespace

class DateTypingRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row names a format, a start date and the keys fed; the test then checks the held date,
    // the text shown, the list of changes and the count of refusals.
    void keySequences_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");        // the date the field holds at the end
        QTest::addColumn<QString>("text");      // the text it shows (empty: the date's)
        // The held dates in the order they came; a digit that changes nothing, like a month's
        // first 0, adds no entry.
        QTest::addColumn<QList<QDate>>("changes");
        // Counts outcomes marked refused, including Enter or Tab giving up a half-typed year.
        QTest::addColumn<int>("beeps");

        const QString ymd = QStringLiteral("yyyy-MM-dd");
        const QString y = QStringLiteral("yyyy");
        using D = QList<QDate>;
        // A start whose month and day differ from the typed dates, so year-alone rows show that
        // May 20 is kept under the new year.
        const QDate may20(2026, 5, 20);

        // A whole date typed over the whole text.
        QTest::newRow("dashes") << ymd << kStart << "[All]2025-12-31" << QDate(2025, 12, 31) << ""
                                << D{QDate(2025, 12, 15), QDate(2025, 1, 15), QDate(2025, 12, 15),
                                     QDate(2025, 12, 3), QDate(2025, 12, 31)}
                                << 0;
        // No separators are needed: a part moves on once full. 2025 gives 2025-12-15, then 1 gives
        // month 1 (2025-01-15), 12 gives 2025-12-15, 3 gives day 3, and 31 gives 2025-12-31, the
        // same five changes as with dashes.
        QTest::newRow("digits alone") << ymd << kStart << "[All]20251231" << QDate(2025, 12, 31) << ""
                                      << D{QDate(2025, 12, 15), QDate(2025, 1, 15), QDate(2025, 12, 15),
                                           QDate(2025, 12, 3), QDate(2025, 12, 31)}
                                      << 0;
        // 年 and 月 move on like dashes. Month 7 gives 2025-07-15 and day 4 gives 2025-07-04; the
        // trailing 日 changes nothing.
        QTest::newRow("one-digit month and day, Chinese separators")
            << ymd << kStart << "[All]2025年7月4日" << QDate(2025, 7, 4) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 7, 15), QDate(2025, 7, 4)} << 0;
        // The year 2025 equals the start's, so it adds no change. Month 02 over day 31 gives way
        // to the 28th (2025-02-28), then the days 2 and 28 follow.
        QTest::newRow("a month before its day: the kept day gives way")
            << ymd << QDate(2025, 3, 31) << "[All]2025-02-28" << QDate(2025, 2, 28) << ""
            << D{QDate(2025, 2, 28), QDate(2025, 2, 2), QDate(2025, 2, 28)} << 0;
        // The Backspace takes back the month digit 1, and the held date goes back to 2025-12-15
        // with the kept month. Then 2 gives February.
        QTest::newRow("Backspace takes a digit back")
            << ymd << kStart << "[All]2025-1[Bs]2-28" << QDate(2025, 2, 28) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), QDate(2025, 12, 15), QDate(2025, 2, 15),
                 QDate(2025, 2, 2), QDate(2025, 2, 28)}
            << 0;

        // A key that makes the typing no date gives it up whole.
        QTest::newRow("31 April") << ymd << kStart << "[All]2025-04-31" << kStart << ""
                                  << D{QDate(2025, 12, 15), QDate(2025, 4, 15), QDate(2025, 4, 3), kStart} << 1;
        // 2023 gives 2023-12-15, 02 gives February 15, 2 gives the 2nd, and 9 would make
        // 2023-02-29, no date. So it is refused and the field goes back to kStart.
        QTest::newRow("29 February of a common year, digits alone")
            << ymd << kStart << "[All]20230229" << kStart << ""
            << D{QDate(2023, 12, 15), QDate(2023, 2, 15), QDate(2023, 2, 2), kStart} << 1;
        // The separator after three year digits is refused with one beep, and the "7-4" after it
        // is taken as the rest of that refused date, so nothing changes.
        QTest::newRow("a year half typed, then a separator: the rest passes")
            << ymd << kStart << "[All]202-7-4" << kStart << "" << D{} << 1;
        QTest::newRow("a year half typed, then a month begun: its separator passes with it")
            << ymd << kStart << "[All]202-1-4" << kStart << "" << D{} << 1;
        // A month 0 cannot stand once the separator comes. The held date returns from 2025-12-15
        // to kStart, and "15" passes as the refused date's day.
        QTest::newRow("a month 0, then a separator") << ymd << kStart << "[All]2025-0-15" << kStart << ""
                                                     << D{QDate(2025, 12, 15), kStart} << 1;
        QTest::newRow("a day 0, then Enter") << ymd << kStart << "[All]2024-8-0[Enter]" << kStart << ""
                                             << D{QDate(2024, 12, 15), QDate(2024, 8, 15), kStart} << 1;
        // Tab from the day, the last part, gives up a day 0 just as Enter does.
        QTest::newRow("a day 0, then Tab from the last part")
            << ymd << kStart << "[All]2024-8-0[Tab]" << kStart << ""
            << D{QDate(2024, 12, 15), QDate(2024, 8, 15), kStart} << 1;
        // A one-digit day of 3 ends as a whole day on Enter: 2024-08-03 with no beep.
        QTest::newRow("a day begun, then Enter") << ymd << kStart << "[All]2024-8-3[Enter]" << QDate(2024, 8, 3)
                                                 << "" << D{QDate(2024, 12, 15), QDate(2024, 8, 15), QDate(2024, 8, 3)}
                                                 << 0;
        // 。 separates like a dash. Month 1 gives 2025-01-15, and the separator stops it growing
        // into 12, so 2 then 0 go into the day.
        QTest::newRow("Chinese full stops, the period of an input method")
            << ymd << kStart << "[All]2025。1。20" << QDate(2025, 1, 20) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), QDate(2025, 1, 2), QDate(2025, 1, 20)} << 0;
        // '=' is refused inside the month, and the held date goes back to kStart. The 2 after it
        // begins a new year, whose digits show as 0002-12-15 while the held date stays kStart.
        QTest::newRow("a stray character inside a month: the digits around it make no month, the next begins anew")
            << ymd << kStart << "[All]2025-1=2" << kStart << "0002-12-15"
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart} << 1;
        // From 2026-12-20, day 1 gives the 1st. 'x' is refused and puts back the 20th, and 2 then
        // begins the day anew as the 2nd, not 12.
        QTest::newRow("a letter inside a day clicked: the digit after it begins the day anew")
            << ymd << QDate(2026, 12, 20) << "[Click 2]1x2" << QDate(2026, 12, 2) << ""
            << D{QDate(2026, 12, 1), QDate(2026, 12, 20), QDate(2026, 12, 2)} << 1;
        // The year moved on after four digits; the '=' after it is refused, and the field returns
        // from 2025-12-15 to kStart.
        QTest::newRow("a stray character right after a part moved on by itself")
            << ymd << kStart << "[All]2025=" << kStart << "" << D{QDate(2025, 12, 15), kStart} << 1;
        // From 2026-12-01, the year 1752 gives 1752-12-01. After month 09 the held date is the
        // field's first day, 1752-09-14, and the day digits 1 and 4 bring no further change or
        // beep.
        QTest::newRow("the field's first day") << ymd << QDate(2026, 12, 1) << "[All]1752-09-14"
                                               << QDate(1752, 9, 14) << ""
                                               << D{QDate(1752, 12, 1), QDate(1752, 9, 14)} << 0;
        // August 1752 lies wholly before the first day, so the month is refused and "20" passes as
        // its day.
        QTest::newRow("a month wholly before the field's first day")
            << ymd << kStart << "[All]1752-08-20" << kStart << "" << D{QDate(1752, 12, 15), kStart} << 1;

        // After a key refused, only the rest of the refused date passes:
        // its separator, then digits for its parts still to come. Any other
        // key begins a new typing.
        QTest::newRow("month 13 and its day in one go")
            << ymd << kStart << "[All]2025-13-01" << kStart << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart} << 1;
        // "-01" passes as the refused date's rest. The 5 after it begins a year, shown as
        // 0005-12-15 while kStart is held.
        QTest::newRow("month 13 and its day, then a digit: the rest has passed, the digit begins a year")
            << ymd << kStart << "[All]2025-13-015" << kStart << "0005-12-15"
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart} << 1;
        // After the rest, the separator moves on and 5 is taken as a month over kStart:
        // 2026-05-15.
        QTest::newRow("month 13 and its day, then a separator: the rest has passed, the separator moves on")
            << ymd << kStart << "[All]2025-13-01-5" << QDate(2026, 5, 15) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart, QDate(2026, 5, 15)} << 1;
        // With no separator after the refused month, the 0 and 1 begin a new year at once instead
        // of passing as a day.
        QTest::newRow("month 13, digits alone: the 01 begins a year, which shows")
            << ymd << kStart << "[All]20251301" << kStart << "0001-12-15"
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart} << 1;
        // Enter gives up the year 0001 begun after the refusal, which is the second beep.
        QTest::newRow("month 13, digits alone, then Enter: the year begun is given up")
            << ymd << kStart << "[All]20251301[Enter]" << kStart << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart} << 2;
        // After the refused 13, "20251201" is a new typing and repeats the first changes before
        // ending on 2025-12-01.
        QTest::newRow("month 13, digits alone, then the date meant as digits alone")
            << ymd << kStart << "[All]20251320251201" << QDate(2025, 12, 1) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart, QDate(2025, 12, 15), QDate(2025, 1, 15),
                 QDate(2025, 12, 15), QDate(2025, 12, 1)}
            << 1;
        // 1700 is refused with no change. The 1 after it begins the year 1999 instead of passing
        // as a month, and the rest is typed as a date.
        QTest::newRow("a year before the range, then a date: its first digit is no month")
            << ymd << kStart << "[All]17001999-12-01" << QDate(1999, 12, 1) << ""
            << D{QDate(1999, 12, 15), QDate(1999, 1, 15), QDate(1999, 12, 15), QDate(1999, 12, 1)} << 1;
        // The 2 after the refused 13 is neither a separator nor the rest, so "2025-12-01" begins a
        // new typing.
        QTest::newRow("month 13, then the date meant")
            << ymd << kStart << "[All]2025-132025-12-01" << QDate(2025, 12, 1) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart, QDate(2025, 12, 15), QDate(2025, 1, 15),
                 QDate(2025, 12, 15), QDate(2025, 12, 1)}
            << 1;
        // The day is the last part, so after the refused 31 nothing is left to pass, and
        // "2025-04-30" is typed anew.
        QTest::newRow("31 April, then the date meant")
            << ymd << kStart << "[All]2025-04-312025-04-30" << QDate(2025, 4, 30) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 4, 15), QDate(2025, 4, 3), kStart, QDate(2025, 12, 15),
                 QDate(2025, 4, 15), QDate(2025, 4, 3), QDate(2025, 4, 30)}
            << 1;
        // From May, the clicked month 1 gives January. 13 is refused and puts back May, then 1 and
        // 2 begin the month anew: January, then December, which is kStart.
        QTest::newRow("a clicked month 13, then 12") << ymd << QDate(2026, 5, 15) << "[Click 1]1312" << kStart
                                                     << ""
                                                     << D{QDate(2026, 1, 15), QDate(2026, 5, 15),
                                                          QDate(2026, 1, 15), kStart}
                                                     << 1;
        // After the refused 13, the 2 begins the month anew as February, 2026-02-15.
        QTest::newRow("a clicked month 13, then 2") << ymd << kStart << "[Click 1]132" << QDate(2026, 2, 15) << ""
                                                    << D{QDate(2026, 1, 15), kStart, QDate(2026, 2, 15)} << 1;
        // The letter comes inside the rest; it adds no beep and no change, and kStart stays.
        QTest::newRow("the rest of a refused date, then a letter: nothing of it is typed")
            << ymd << kStart << "[All]2025-13-0x" << kStart << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart} << 1;
        // The first 0 passes as the refused day's digit. The second would make day 00, so it
        // begins a year instead, shown as 0000-12-15.
        QTest::newRow("month 13, then a day 00: the second 0 is no day of it and begins a new typing")
            << ymd << kStart << "[All]2025-13-00" << kStart << "0000-12-15"
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart} << 1;
        QTest::newRow("month 13, a day 00, then Enter: the year begun is given up")
            << ymd << kStart << "[All]2025-13-00[Enter]" << kStart << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart} << 2;
        // With the day first, 31 is taken over kStart's December. The month 02 is refused, and
        // ".2025" passes as the rest, with no year taken.
        QTest::newRow("a day-first date with 31 February: its year passes whole as the refused date's")
            << QStringLiteral("dd.MM.yyyy") << kStart << "[All]31.02.2025" << kStart << ""
            << D{QDate(2026, 12, 3), QDate(2026, 12, 31), kStart} << 1;
        // After the rest, 28 fills the day over December, 02 gives 2026-02-28, and 2025 ends on
        // 2025-02-28.
        QTest::newRow("a day-first date with 31 February, then the date meant")
            << QStringLiteral("dd.MM.yyyy") << kStart << "[All]31.02.202528.02.2025" << QDate(2025, 2, 28) << ""
            << D{QDate(2026, 12, 3), QDate(2026, 12, 31), kStart, QDate(2026, 12, 2), QDate(2026, 12, 28),
                 QDate(2026, 2, 28), QDate(2025, 2, 28)}
            << 1;
        // From 2025-04-15, 3 gives the 3rd. 31 is refused and puts back the 15th, then 3 and 0
        // begin the day anew: the 30th.
        QTest::newRow("a day 31 over April's, then 30") << ymd << QDate(2025, 4, 15) << "[Click 2]3130"
                                                        << QDate(2025, 4, 30) << ""
                                                        << D{QDate(2025, 4, 3), QDate(2025, 4, 15),
                                                             QDate(2025, 4, 3), QDate(2025, 4, 30)}
                                                        << 1;
        // The Tab ends the refused month's rest and moves to the day, so 05 is taken there without
        // a second beep.
        QTest::newRow("Tab after a refused month ends its rest: the day typed next is taken")
            << ymd << kStart << "[Click 1]13[Tab]05" << QDate(2026, 12, 5) << ""
            << D{QDate(2026, 1, 15), kStart, QDate(2026, 12, 5)} << 1;
        QTest::newRow("Tab after a refused month ends its rest: a separator and a day are taken")
            << ymd << kStart << "[All]2025-13[Tab]-05" << QDate(2026, 12, 5) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart, QDate(2026, 12, 5)} << 1;
        // [End] ends the rest, so the click into the day, the separator and 01 make a new typing:
        // 2026-12-01.
        QTest::newRow("an end after a refused key ends its rest")
            << ymd << kStart << "[All]2025-13[End][Click 2]-01" << QDate(2026, 12, 1) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), kStart, QDate(2026, 12, 1)} << 1;

        // Parts typed one by one.
        QTest::newRow("a day, digit by digit")
            << ymd << kStart << "[Click 2]31" << QDate(2026, 12, 31) << "" << D{QDate(2026, 12, 3), QDate(2026, 12, 31)}
            << 0;
        // The dash moves from the year with no digit typed. 7 gives month 7 and 4 gives day 4.
        QTest::newRow("a separator moves on") << ymd << kStart << "[Click 0]-7-4" << QDate(2026, 7, 4) << ""
                                              << D{QDate(2026, 7, 15), QDate(2026, 7, 4)} << 0;
        // 1751 lies before the range: the fourth digit is refused, and nothing was held in
        // between.
        QTest::newRow("a year before the field's range") << ymd << kStart << "[Click 0]1751" << kStart << "" << D{}
                                                         << 1;
        // 1752-03-10 lies before the range; it is not refused, and the field takes its first day,
        // 1752-09-14.
        QTest::newRow("1752 over a March date: the field's first day")
            << ymd << QDate(2026, 3, 10) << "[Click 0]1752" << QDate(1752, 9, 14) << "" << D{QDate(1752, 9, 14)} << 0;
        QTest::newRow("Escape drops a year half typed") << ymd << kStart << "[Click 0]20[Esc]" << kStart << "" << D{}
                                                        << 0;
        // The held date stays kStart, but the text shows the half-typed year's digits over the
        // kept month and day.
        QTest::newRow("a year half typed shows its digits")
            << ymd << kStart << "[Click 0]20" << kStart << "0020-12-15" << D{} << 0;
        // The end between the digits closes the day, so 5 makes the 5th, not the 15th.
        QTest::newRow("one digit, an end, then another: a part begun anew")
            << ymd << kStart << "[Click 2]1[End]5" << QDate(2026, 12, 5) << ""
            << D{QDate(2026, 12, 1), QDate(2026, 12, 5)} << 0;
        // "07" fills the month, which moves on to the day; the Tab right after does not skip the
        // day, so 09 goes into it.
        QTest::newRow("a Tab right after a part moved on by itself is not counted twice")
            << ymd << kStart << "[Click 1]07[Tab]09" << QDate(2026, 7, 9) << ""
            << D{QDate(2026, 7, 15), QDate(2026, 7, 9)} << 0;
        QTest::newRow("a month begun, Shift+Tab, then the year")
            << ymd << kStart << "[Click 1]0[BackTab]2024" << QDate(2024, 12, 15) << "" << D{QDate(2024, 12, 15)} << 0;
        // The lone 1 typed over the year is refused on Tab, and the field goes back to kStart, not
        // to the 2025-12-15 taken just before.
        QTest::newRow("a year typed again, then Tab")
            << ymd << kStart << "[Click 0]2025[BackTab]1[Tab]" << kStart << ""
            << D{QDate(2025, 12, 15), kStart} << 1;
        QTest::newRow("a year erased to three digits, then Tab")
            << ymd << kStart << "[Click 0]2025[Bs][Tab]" << kStart << "" << D{QDate(2025, 12, 15), kStart} << 1;
        // Backspace takes the 5; 4 makes the year 2024, taken with no beep.
        QTest::newRow("a year typed, Backspace, then its last digit again")
            << ymd << kStart << "[Click 0]2025[Bs]4" << QDate(2024, 12, 15) << ""
            << D{QDate(2025, 12, 15), QDate(2024, 12, 15)} << 0;
        // The first Backspace takes the 7 and puts back 2025-12-15. The third reaches into the
        // year, whose last digit becomes 4, and "-08" then gives August.
        QTest::newRow("a month typed, Backspace into the year, then its last digit again")
            << ymd << kStart << "[All]2025-07[Bs][Bs][Bs]4-08" << QDate(2024, 8, 15) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 7, 15), QDate(2025, 12, 15), QDate(2024, 12, 15),
                 QDate(2024, 8, 15)}
            << 0;

        // Pastes: a whole date, a number into a part, nothing else. A paste
        // ends the typing before it: a digit typed after it begins anew.
        QTest::newRow("a date pasted") << ymd << kStart << "[All][Paste 2025/12/31]" << QDate(2025, 12, 31) << ""
                                       << D{QDate(2025, 12, 31)} << 0;
        QTest::newRow("a date pasted with blanks around its separators")
            << ymd << kStart << "[All][Paste 2025 - 12 - 31]" << QDate(2025, 12, 31) << "" << D{QDate(2025, 12, 31)}
            << 0;
        QTest::newRow("a date pasted in Chinese with blanks")
            << ymd << kStart << "[All][Paste 2025 年 12 月 31 日]" << QDate(2025, 12, 31) << ""
            << D{QDate(2025, 12, 31)} << 0;
        // Nine digits are no date, so the paste takes nothing; a refused paste adds no beep in any
        // paste row.
        QTest::newRow("digits alone pasted, one too many") << ymd << kStart << "[All][Paste 202512310]" << kStart
                                                           << "" << D{} << 0;
        QTest::newRow("30 February pasted") << ymd << kStart << "[All][Paste 2025-02-30]" << kStart << "" << D{}
                                            << 0;
        QTest::newRow("a date pasted with a letter after it") << ymd << kStart << "[All][Paste 2025-12-31x]"
                                                              << kStart << "" << D{} << 0;
        QTest::newRow("a date pasted with a word before it") << ymd << kStart << "[All][Paste date 2025-12-31]"
                                                             << kStart << "" << D{} << 0;
        QTest::newRow("a date pasted with a letter inside") << ymd << kStart << "[All][Paste 2025-1x2-31]"
                                                            << kStart << "" << D{} << 0;
        QTest::newRow("a day pasted with a letter after it") << ymd << kStart << "[Click 2][Paste 5x]" << kStart
                                                             << "" << D{} << 0;
        QTest::newRow("a month pasted over the month") << ymd << kStart << "[Click 1][Paste 7]" << QDate(2026, 7, 15)
                                                       << "" << D{QDate(2026, 7, 15)} << 0;
        // Over May 20, the paste "12" gives December 20 with the day kept.
        QTest::newRow("a two-digit month pasted over the month")
            << ymd << may20 << "[Click 1][Paste 12]" << QDate(2026, 12, 20) << "" << D{QDate(2026, 12, 20)} << 0;
        QTest::newRow("a month pasted over the month, one digit too many")
            << ymd << may20 << "[Click 1][Paste 012]" << may20 << "" << D{} << 0;
        // 2 begins the day. The paste takes 2025-01-31 whole and ends that typing, so 5 begins the
        // day anew: the 5th, not the 25th.
        QTest::newRow("a paste ends the typing")
            << ymd << kStart << "[Click 2]2[Paste 2025-01-31]5" << QDate(2025, 1, 5) << ""
            << D{QDate(2026, 12, 2), QDate(2025, 1, 31), QDate(2025, 1, 5)} << 0;

        // A field that shows the year alone.
        QTest::newRow("year alone") << y << may20 << "[Click 0]2024" << QDate(2024, 5, 20) << ""
                                    << D{QDate(2024, 5, 20)} << 0;
        // Over 2024-02-29, the year 2023 has no February 29, so the day gives way to the 28th.
        QTest::newRow("year alone over 29 February")
            << y << QDate(2024, 2, 29) << "[All]2023" << QDate(2023, 2, 28) << "" << D{QDate(2023, 2, 28)} << 0;
        // Only the year of a whole date is taken; month 12 and day 31 pass, and May 20 is kept.
        QTest::newRow("a whole date over a year field")
            << y << may20 << "[All]2025-12-31" << QDate(2025, 5, 20) << "" << D{QDate(2025, 5, 20)} << 0;
        QTest::newRow("a whole date over a year field at a bare caret")
            << y << may20 << "[Caret 0]2025-12-31" << QDate(2025, 5, 20) << "" << D{QDate(2025, 5, 20)} << 0;
        // Digits alone are read as a date too: its year is taken and the rest passes.
        QTest::newRow("a date of digits alone over a year field at a bare caret")
            << y << may20 << "[Caret 0]20251231" << QDate(2025, 5, 20) << "" << D{QDate(2025, 5, 20)} << 0;
        QTest::newRow("a bare caret in a year field, a year, then another")
            << y << may20 << "[Caret 0]20252024" << QDate(2024, 5, 20) << ""
            << D{QDate(2025, 5, 20), QDate(2024, 5, 20)} << 0;
        // Even with only the year shown, a month 13 makes the typed date none. The year taken,
        // 2025-05-20, is given back to may20 with a beep.
        QTest::newRow("a whole date whose month is 13 at a bare caret in a year field")
            << y << may20 << "[Caret 0]2025-13-01" << may20 << "" << D{QDate(2025, 5, 20), may20} << 1;
        // A bare caret in the year of a full date takes the whole date as [All] does, with the
        // same five changes.
        QTest::newRow("a whole date at a bare caret in the year of a full date")
            << ymd << kStart << "[Caret 0]2025-12-31" << QDate(2025, 12, 31) << ""
            << D{QDate(2025, 12, 15), QDate(2025, 1, 15), QDate(2025, 12, 15), QDate(2025, 12, 3),
                 QDate(2025, 12, 31)}
            << 0;
        QTest::newRow("a year, then another") << y << may20 << "[All]20252024" << QDate(2024, 5, 20) << ""
                                              << D{QDate(2025, 5, 20), QDate(2024, 5, 20)} << 0;
        // After a full year, the 1 that could begin the date's month begins a new year, 1999.
        QTest::newRow("a year, then one that begins as a month could")
            << y << may20 << "[All]20251999" << QDate(1999, 5, 20) << "" << D{QDate(2025, 5, 20), QDate(1999, 5, 20)}
            << 0;
        QTest::newRow("a date of digits alone, then a year")
            << y << may20 << "[All]202512312022" << QDate(2022, 5, 20) << ""
            << D{QDate(2025, 5, 20), QDate(2022, 5, 20)} << 0;
        QTest::newRow("a whole date whose month is 13") << y << may20 << "[All]2025-13-01" << may20 << ""
                                                        << D{QDate(2025, 5, 20), may20} << 1;
        QTest::newRow("30 February over a year field") << y << may20 << "[All]2023-02-30" << may20 << ""
                                                       << D{QDate(2023, 5, 20), may20} << 1;
        // February 29 of 2024 makes the typed date a date, so its year is taken over May 20 with
        // no beep.
        QTest::newRow("29 February of a leap year over a year field")
            << y << may20 << "[All]2024-2-29" << QDate(2024, 5, 20) << "" << D{QDate(2024, 5, 20)} << 0;
        // Neither the letter nor Esc beeps, and 2025-05-20 taken before stays held.
        QTest::newRow("a month begun, then a letter: the digit begins a year")
            << y << may20 << "[All]2025-1x[Esc]" << QDate(2025, 5, 20) << "" << D{QDate(2025, 5, 20)} << 0;
        QTest::newRow("an end after the year: the next year typed is taken")
            << y << may20 << "[All]2025-1[End]2024" << QDate(2024, 5, 20) << ""
            << D{QDate(2025, 5, 20), QDate(2024, 5, 20)} << 0;
        // A Backspace with nothing typed after the year ends the rest, so 2024 is taken as a new
        // year.
        QTest::newRow("Backspace with nothing typed ends the rest after the year")
            << y << may20 << "[All]2025-1[Bs]2024" << QDate(2024, 5, 20) << ""
            << D{QDate(2025, 5, 20), QDate(2024, 5, 20)} << 0;
        QTest::newRow("a whole date of one-digit month and day over a year field")
            << y << may20 << "[All]2025-1-5" << QDate(2025, 5, 20) << "" << D{QDate(2025, 5, 20)} << 0;
        // The month 7 moves on by itself, and 12 after it passes as the day.
        QTest::newRow("a whole date, its day after a one-digit month without a separator")
            << y << may20 << "[All]2025-712" << QDate(2025, 5, 20) << "" << D{QDate(2025, 5, 20)} << 0;
        QTest::newRow("a whole date of digits alone whose day is 4 and a year after")
            << y << may20 << "[All]2025124" << may20 << "" << D{QDate(2025, 5, 20), may20} << 1;
        // After the refused 30 February, the 2024 typed at once begins a new year and is taken.
        QTest::newRow("30 February over a year field, then a year at once")
            << y << may20 << "[All]2023-02-302024" << QDate(2024, 5, 20) << ""
            << D{QDate(2023, 5, 20), may20, QDate(2024, 5, 20)} << 1;
        QTest::newRow("month 13 over a year field, then its day, then a year")
            << y << may20 << "[All]2025-13-012024" << QDate(2024, 5, 20) << ""
            << D{QDate(2025, 5, 20), may20, QDate(2024, 5, 20)} << 1;
        QTest::newRow("a whole date with a letter pasted over a year field")
            << y << may20 << "[All][Paste 2025-12-31x]" << may20 << "" << D{} << 0;
        // A pasted date of digits alone gives its year to the year field, and May 20 is kept.
        QTest::newRow("a whole date pasted over a year field") << y << may20 << "[All][Paste 20251231]"
                                                               << QDate(2025, 5, 20) << ""
                                                               << D{QDate(2025, 5, 20)} << 0;
        QTest::newRow("30 February pasted over a year field")
            << y << may20 << "[All][Paste 2023-02-30]" << may20 << "" << D{} << 0;
    }
    // Each row builds a fresh Field, so no typing carries over between rows.
    void keySequences()
    {
        QFETCH(QString, format);
        QFETCH(QDate, start);
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QFETCH(QList<QDate>, changes);
        QFETCH(int, beeps);
        Field f(format, start);
        f.feed(keys);
        QCOMPARE(f.held, date);
        // text() shows a half-typed part's digits; an empty text column means the held date
        // formatted with the row's format.
        QCOMPARE(f.rules.text(f.held), text.isEmpty() ? date.toString(format) : text);
        QCOMPARE(f.changes, changes);
        QCOMPARE(f.beeps, beeps);
    }

    // Tab goes from part to part and leaves after the last; Shift+Tab leaves
    // before the first.
    void tabLeavesPastTheEnds()
    {
        Field f(QStringLiteral("yyyy-MM-dd"), kStart);
        // Two Tabs from the year reach the day without leaving.
        f.feed(QStringLiteral("[Click 0][Tab][Tab]"));
        QCOMPARE(f.caret.part, 2);
        QVERIFY(!f.left);
        // A third Tab, past the last part, asks to leave.
        f.feed(QStringLiteral("[Tab]"));
        QVERIFY(f.left);
        Field back(QStringLiteral("yyyy-MM-dd"), kStart);
        // Shift+Tab from the month begun goes back to the year instead of leaving.
        back.feed(QStringLiteral("[Click 1]7[BackTab]"));
        QVERIFY(!back.left);
        back.feed(QStringLiteral("[End][BackTab]"));
        // After an end, one Shift+Tab from the year keeps the caret on part 0 without leaving.
        QCOMPARE(back.caret.part, 0);
        QVERIFY(!back.left);
        back.feed(QStringLiteral("[BackTab]"));
        QVERIFY(back.left);
        // Leaving keeps the month 7 typed before: 2026-07-15.
        QCOMPARE(back.held, QDate(2026, 7, 15));
    }

    // The part a caret belongs to: the part it stands in or just after (a
    // click just right of the year's last digit is the year's), and the part
    // after a separator it stands behind.
    void partAt_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<int>>("parts"); // the part of each caret position, from 0 on
        // For "yyyy-MM-dd", positions 0 to 4 are the year (4 is just after its last digit), 5 to 7
        // the month (5 stands behind the dash), and 8 to 10 the day.
        QTest::newRow("dashes") << "yyyy-MM-dd" << QList<int>{0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
        // The Chinese marks take one position each: 5 to 7 the month, and 8 to 11 the day, 11
        // being after 日.
        QTest::newRow("Chinese") << "yyyy年MM月dd日" << QList<int>{0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
        QTest::newRow("year alone") << "yyyy" << QList<int>{0, 0, 0, 0, 0};
    }
    void partAt()
    {
        QFETCH(QString, format);
        QFETCH(QList<int>, parts);
        // Layout::of is used on its own, with no rules or range.
        const DateTypingRules::Layout layout = DateTypingRules::Layout::of(format);
        QList<int> found;
        for (int cursor = 0; cursor < parts.size(); ++cursor)
            found << layout.partAt(cursor);
        QCOMPARE(found, parts);
    }

    // Only the formats of numeric parts are the rules' own.
    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("parts");
        QTest::newRow("dashes") << "yyyy-MM-dd" << 3;
        QTest::newRow("Chinese") << "yyyy年MM月dd日" << 3;
        QTest::newRow("year alone") << "yyyy" << 1;
        QTest::newRow("day alone") << "dd" << 1;
        // Month names, two-digit years and a part given twice all give no parts, which the rules
        // treat as not their format.
        QTest::newRow("month names") << "yyyy-MMM-dd" << 0;
        QTest::newRow("two-digit year") << "yy-MM-dd" << 0;
        QTest::newRow("a part twice") << "yyyy-MM-yyyy" << 0;
    }
    void formats()
    {
        QFETCH(QString, format);
        QFETCH(int, parts);
        QCOMPARE(DateTypingRules::Layout::of(format).parts.size(), parts);
    }
};

// Runs the test with no GUI application; the rules need no widgets.
QTEST_GUILESS_MAIN(DateTypingRulesTest)
#include "test_date_typing_rules.moc"
