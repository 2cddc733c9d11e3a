#pragma once
// The date field of the windows: a QDateEdit whose keyboard takes the date
// the user types.

#include "platform/ui/DateTypingRules.h"

#include <QDate>
#include <QDateEdit>
#include <QPointer>

class QCalendarWidget;
class QSpinBox;

namespace ui {

// A date picker (QDateEdit, calendar popup and all) for the numeric display
// formats built of "yyyy", "MM" and "dd" with literal separators between
// them, e.g. "yyyy-MM-dd" or "yyyy" alone; it starts with "yyyy-MM-dd" and
// the calendar popup. QDateEdit takes typed digits only while the text in
// between parses, so a date typed over the whole text kept the old year and
// a year typed over the selected year was lost. Here the typing is the
// picker's own: DateTypingRules holds its rules (what each key, separator,
// Tab, Enter, Backspace and paste does, and when a typing ends); the picker
// feeds it, sets the date it answers (dateChanged fires once for each date
// taken, and the window answers it where the user sees it) and shows the
// text it gives. The text shown is always the date, except for a part being
// typed whose digits make no date yet (a year begun, a month 0).
//
// What the picker adds:
// - A click on a part (year, month, day) selects that whole part, as does
//   Tab or Shift+Tab onto it; focus that comes by Tab selects the first
//   part, by Shift+Tab the last. With the whole text selected (Ctrl+A or a
//   drag over it) the typing starts at the first part.
// - A paste (Ctrl+V, Shift+Insert, the context menu's 粘贴, the middle
//   button) reads the clipboard as a date. Cut copies (cutting a part out
//   would leave no date), and the keys that delete a word or the line
//   delete nothing. Nor does a key with a modifier that the text would take
//   past the typing: a character typed with Alt, Meta or AltGr held, or
//   Backspace or Delete with a modifier (Meta+Backspace,
//   Ctrl+Shift+Backspace).
// - A typing ends at Enter, Escape, the focus leaving, a click anywhere
//   (also on a toolbar button that leaves the focus in the field), a
//   window's shortcut, the menu, the wheel or any other key: a click or a
//   shortcut acts on the date the window already answered, never held back
//   or changed. The part being typed stays selected, and the focus coming
//   back by any way other than Tab, Shift+Tab or a click on the field
//   selects the part the user left (the date edit alone would select the
//   year). A part typed full moves the typing on before its date is taken,
//   and a key refused selects the text the typing began over before the
//   date goes back to it, so that a box the window opens in answer leaves
//   the focus where the next key belongs.
// - Enter fires no dateChanged of its own (QDateEdit's Enter reports the
//   date again even unchanged). The arrow keys, Page Up and Down and the
//   wheel step the date as QDateEdit does.
// - The calendar popup: its arrow keys, Home and End move the highlighted
//   day, which the field follows, and Enter or a click takes it. Digits
//   typed into it pick a day of the month it shows as the field's day part
//   takes one (15 gives the 15th). A day refused (31 in April, with a beep)
//   or its digit taken back (Backspace, Delete) gives back the field's date
//   from before the typing, as the field's day part does, never the day a
//   page turned only highlighted; the calendar keeps its page and the day it
//   highlighted before the typing. The calendar's own keyboard date
//   editor, which started from a date of its own (today) and applied its
//   text after a delay, even after the popup had closed, is off. A page
//   turned (the month buttons, the month menu, Page Up and Page Down with
//   any modifier, the year typed into the navigation bar, the wheel)
//   highlights the same day of the month it shows, so that Enter takes a day
//   the user sees; the field keeps its date until a day is chosen, so that
//   pages only looked at leave it (and the window) as it was.
//   The year field of the navigation bar gives the keys back to the days once
//   it is left: by Enter, Tab or Shift+Tab (the year typed is taken), Escape
//   (the year shown stays) or a click elsewhere in the calendar.
//
// Any other display format, and a read-only picker, keep QDateEdit's own
// editing.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);
    ~DatePicker() override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent *event) override;
#endif
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The typing rules, set to the field's format and range.
    DateTypingRules &rules();
    bool ownsTyping();
    // Where a key lands: the part selected or holding the caret, or the
    // whole text selected.
    DateTypingRules::Caret caret() const;
    // Carries out what the rules answered: a beep for a key refused, the
    // text and selection shown, the date taken.
    void apply(const DateTypingRules::Outcome &outcome, bool select = true);
    void showState(int select, bool doSelect);
    void endTyping(bool select = true);
    void paste(const QString &text);
    void takeForClick(QObject *watched);
    void watchApplication();

    void showTyping();
    void showDate();
    void selectPart(int part);
    void clickedAt(int cursor, bool keepDrag);

    // The calendar popup: its date editor off, digits typed pick a day of
    // the month it shows, a page turned highlights a day of its own, the
    // year field gives the keys back to the days.
    void setUpCalendar();
    bool calendarEvent(QEvent *event);
    bool calendarYearEvent(QEvent *event);
    void calendarPageTurned(int year, int month);
    void turnCalendarPage(int months);
    void giveBackCalendarDay();

    // Ends the typing before a press anywhere in the application acts
    // (installed on the application while a typing lasts, and only then).
    class ClickWatch;
    friend class ClickWatch;
    ClickWatch *m_clickWatch = nullptr;

    DateTypingRules m_rules;
    // The day typed into the calendar; the day the calendar highlighted and
    // the date the field held when it began.
    DateTypingRules m_calendarRules;
    QDate m_calendarBefore;
    QDate m_calendarFieldBefore;
    QPointer<QCalendarWidget> m_calendar;
    QPointer<QWidget> m_calendarView;
    QPointer<QSpinBox> m_calendarYear;
    // The part selected when the focus left, kWholeText, or -1.
    static constexpr int kWholeText = DateTypingRules::kWholeText;
    int m_partLeft = -1;
};

} // namespace ui
