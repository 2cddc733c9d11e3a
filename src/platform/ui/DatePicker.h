#pragma once
// The date field of the windows: a QDateEdit whose keyboard takes the date
// the user types.

#include <QDate>
#include <QDateEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ui {

// A date picker (QDateEdit, calendar popup and all) for the numeric display
// formats built of "yyyy", "MM" and "dd" with literal separators between
// them, e.g. "yyyy-MM-dd" or "yyyy" alone; it starts with "yyyy-MM-dd" and
// the calendar popup. QDateEdit takes typed digits only while the text in
// between parses, so a date typed over the whole text kept the old year and
// a year typed over the selected year was lost. Here the typing is the
// picker's own, and the text shown is always a date, except for the part
// being typed:
//
// - A click on a part (year, month, day) selects that whole part, as does
//   Tab or Shift+Tab onto it. Tab from the last part, and Shift+Tab from the
//   first, leave the field for the next or the previous control; focus that
//   comes by Tab selects the first part, by Shift+Tab the last.
// - Digits replace the selected part: four make a year, two a month or a
//   day. A full part moves on to the next one, and so does a month of 2 to 9
//   or a day of 4 to 9, which no further digit could extend. A separator
//   (- / . space 年 月 日, full-width ones too) or Tab takes what was typed and
//   moves on, so "7" then "-" is July; a separator or Tab right after a part
//   moved on by itself is not counted twice. Backspace and Delete take typed
//   digits back, Escape drops the typing, other characters are no part of a
//   date. The keys that delete a word or the line (Ctrl+Delete) delete
//   nothing: they would leave a text that is no date.
// - With the whole text selected (Ctrl+A or a drag over it) the typing starts
//   at the first part: 2025-12-31, 2025/12/31, 2025.12.31 and 20251231 all
//   give that date.
// - A pasted text (Ctrl+V, Shift+Insert, the context menu's 粘贴) holding one
//   number for each part, or all the date's digits in one run, is a whole
//   date wherever the caret is; a single number goes into the selected part.
//   Any other text changes nothing.
//
// The date follows the typing, as QDateEdit's keyboard tracking does: as
// soon as the digits typed so far, with the parts not typed kept, make a real
// date, that date is taken (dateChanged fires, and the window answers it
// where the user sees it). The parts kept after the last part typed give way
// at once: the kept day 31 under a typed month 02 becomes the month's last
// day (28 or 29), as does 29 February under a typed year without one, and a
// date before the field's first day (or after its last) becomes the nearest
// one inside the range (1752 typed over a March date gives 1752-09-14, the
// month 09 typed then keeps it). A typed part is never bent, and a typing
// that can make no date never leaves a date made of a part of it: a key that
// would complete a part into no date at all (the 1 of 2025-04-31, the 3 of a
// month 13, a year outside the field's range), and a separator, Tab or Enter
// that would leave a half-typed part making no date (a year 202, a day 0), give
// the whole typing up, as a paste of the same text changes nothing: the field
// goes back to the date it held before the typing, which the window answers
// as any change, with a beep and the text the typing began over selected
// again; what the user goes on typing of that date (the -01 after a month
// 13) passes without a trace. Shift+Tab back from a half-typed part that
// makes no date shows that part of the date the field holds.
// So the text shown is always the date, except for a part being typed whose
// digits make no date yet (a year begun, a month 0); Escape drops those.
//
// A typing ends with its last part, Enter or Tab out of the field (each a
// separator as above), the focus leaving, a click anywhere (also on a toolbar button
// that leaves the focus in the field), a window's shortcut or any other key;
// every end but the last part ends what passes as the rest of a date too.
// Ending a typing never changes the date: it only shows the date again in
// place of a part half typed. So a click or a shortcut acts on the date the window already
// answered, the one it showed, and is never held back or changed. The part
// being typed stays selected after a click elsewhere, and the focus coming
// back by any way other than Tab, Shift+Tab or a click on the field selects
// the part the user left (the date edit alone would select the year), so that
// a digit typed next goes where the user was typing; a part typed full has
// moved the typing on before its date is taken, so a box the window opens in
// answer to that date leaves the next part selected. dateChanged fires once
// for each date taken, never for a typing that changed nothing; Enter fires
// no dateChanged of its own (QDateEdit's Enter reports the date again even
// unchanged). The arrow keys, Page Up and Down, the wheel and the calendar
// popup step and set the date as QDateEdit does. Any other display format,
// and a read-only picker, keep QDateEdit's own editing.
//
// A field that shows the year alone (or the year and the month) takes a
// whole date typed or pasted over it: "2025-12-31" typed over the whole text
// takes 2025 as soon as the year is complete and lets the month and day that
// follow pass without a trace; a pasted 2023-06-30 takes 2023. A pasted text
// that is no date leaves the date. What follows the year passes only while it
// reads as the rest of a date (without a separator a month and a day of two
// digits each, as in 20251231); anything else is typed over the year, so
// that 2025 and then 2024 typed over the year gives 2024.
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
    // A part of the text: its field ('y', 'M' or 'd'), where it starts and
    // how many characters it shows.
    struct Part {
        QChar field;
        int pos = 0;
        int width = 0;
    };
    // The parts of the display format and the literal texts around them
    // (one more literal than parts); no parts when the format is not one of
    // the picker's own.
    struct Layout {
        QList<Part> parts;
        QStringList literals;
    };
    // What is being typed: the date it began over, whether it began over the
    // whole text, the part it began at, the part typed into, the digits
    // typed for each part (none: the part is kept), whether the next digit
    // starts the part anew, and whether the part was entered by the one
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

    Layout layout() const;
    bool ownsTyping(const Layout &l) const;
    static int partAt(const Layout &l, int cursor);
    int currentPart(const Layout &l) const;

    // What passes as the rest of a date without a trace: the month and day
    // that follow a whole date's year in a field that shows the year alone,
    // or the parts after the one that gave a typing up. The fields still to
    // come, the digits typed for the current one, whether its separator has
    // been passed, every digit passed so far, and whether those digits are
    // typed after all when what follows is no part of a date (a year field's
    // year typed again; never the rest of a typing given up). A year field's
    // tail also holds the date its typing began over, the date the year made
    // and the month passed, so that a month and day that make no date give
    // the typing up.
    struct Tail {
        QList<QChar> fields;
        int field = 0;
        QString digits;
        bool separatorPassed = false;
        QString passed;
        bool replay = true;
        QDate start;
        QDate taken;
        int month = 0;
    };

    void typeChar(const Layout &l, QChar c);
    bool passTail(QChar c);
    void startTail(const Layout &l, const QDate &start);
    void giveUpTail(bool bySeparator);
    static QList<QChar> fieldsAfter(const Layout &l);
    void typeDigit(const Layout &l, int digit);
    void typeSeparator(const Layout &l);
    void finishPart(const Layout &l, bool byItself);
    void dropHalfTypedPart(const Layout &l);
    void giveUp(const Layout &l, bool bySeparator);
    void goBack(const Layout &l, const QDate &start, bool whole, int firstPart, const QList<QChar> &rest,
                bool bySeparator);
    void eraseDigit(const Layout &l);
    void paste(const QString &text);

    QDate reading(const Typing &t, const Layout &l) const;
    bool follow(const Layout &l);
    void endTyping(bool select = true);
    void settle(bool select = true);
    void takeForClick(QObject *watched);
    void watchApplication();

    void showTyping(const Layout &l);
    void showDate();
    void selectPart(const Layout &l, int part);
    void clickedAt(int cursor, bool keepDrag);

    // Ends the typing before a press anywhere in the application acts
    // (installed on the application while a typing lasts, and only then).
    class ClickWatch;
    friend class ClickWatch;
    ClickWatch *m_clickWatch = nullptr;

    std::optional<Typing> m_typing;
    std::optional<Tail> m_tail;
    // The part selected when the focus left, kWholeText, or -1.
    static constexpr int kWholeText = -2;
    int m_partLeft = -1;
};

} // namespace ui
