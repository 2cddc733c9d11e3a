#include "platform/ui/DatePicker.h"

#include "platform/ui/InputHold.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QValidator>

namespace ui {

namespace {

// Ctrl, Alt and the like pressed alone: the start of a shortcut or of a
// capital, not a key of its own.
bool isModifierAlone(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// A key that types a character (Shift and the keypad aside).
bool isTypedCharacter(const QKeyEvent *event)
{
    const QString text = event->text();
    return !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) && text.size() == 1
        && text.at(0).isPrint();
}

// A key that the line edit would take as an edit of its text although a
// modifier is held: a character typed with Alt, Meta or AltGr (the line edit
// refuses only Ctrl and Ctrl+Shift ones), or Backspace or Delete with any
// modifier.
bool editsTextWithAModifier(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!held)
        return false;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && held != Qt::ControlModifier;
}

// Backspace or Delete with no modifier but Shift or the keypad's: the keys
// that take a digit typed back.
bool isPlainErase(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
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
    setUpCalendar();
}

DatePicker::~DatePicker() { qApp->removeEventFilter(m_clickWatch); }

// ---------------------------------------------------------------- the rules

DateTypingRules &DatePicker::rules()
{
    m_rules.setFormat(displayFormat());
    m_rules.setRange(minimumDate(), maximumDate());
    return m_rules;
}

bool DatePicker::ownsTyping() { return !rules().layout().isEmpty() && !isReadOnly() && !isRightToLeft(); }

DateTypingRules::Caret DatePicker::caret() const
{
    const QLineEdit *e = lineEdit();
    DateTypingRules::Caret at;
    at.whole = !e->text().isEmpty() && e->selectedText().size() == e->text().size();
    at.part = m_rules.layout().partAt(e->hasSelectedText() ? e->selectionStart() : e->cursorPosition());
    return at;
}

// The text and selection are shown before the date is taken as well as
// after: a box the window opens in answer to the date takes the focus with
// what the user left (the next part of a typing moved on, the text a typing
// given up began over) as the part to select again. The window's answer may
// end the typing (a box took the focus) or begin one of its own; what is
// shown after it is what the rules hold then.
void DatePicker::apply(const DateTypingRules::Outcome &outcome, bool select)
{
    if (outcome.refused)
        ui::beep();
    showState(outcome.select, select);
    if (outcome.taken.isValid() && outcome.taken != date()) {
        setDate(outcome.taken);
        showState(outcome.select, select);
    }
    watchApplication();
}

void DatePicker::showState(int select, bool doSelect)
{
    if (m_rules.typing()) {
        showTyping();
        return;
    }
    if (lineEdit()->text() != m_rules.layout().text(date()))
        showDate();
    if (!doSelect)
        return;
    if (select == DateTypingRules::kWholeText)
        lineEdit()->selectAll();
    else if (select >= 0)
        selectPart(select);
}

// Every end of a typing but its last part (Escape, a click, the focus
// leaving, a shortcut, any other key, a paste, the menu): the typing ends
// where it stands, and what passed as the rest of a date ends with it, so
// that the next digit begins a typing of its own. The date never changes
// here.
void DatePicker::endTyping(bool select)
{
    if (!m_rules.busy())
        return;
    apply(m_rules.end(), select);
}

void DatePicker::paste(const QString &text) { apply(rules().paste(text, date(), caret())); }

// A press anywhere while a typing lasts ends it first, and what passes as
// the rest of a date with it; the part typed stays selected for the focus
// coming back. Presses on the field itself end it in the field's own
// handlers, which place the caret as the click means.
void DatePicker::takeForClick(QObject *watched)
{
    if (!m_rules.busy() || !watched->isWidgetType())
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
    if (m_rules.busy())
        qApp->installEventFilter(m_clickWatch);
    else
        qApp->removeEventFilter(m_clickWatch);
}

// ---------------------------------------------------------------- showing

// The text of the typing, with the part typed into selected. The line edit's
// signals and validator stay out of it: the date edit is not to read the
// text before the typing is complete.
void DatePicker::showTyping()
{
    QLineEdit *e = lineEdit();
    const QSignalBlocker quiet(e);
    const QValidator *validator = e->validator();
    e->setValidator(nullptr);
    e->setText(m_rules.text(date()));
    e->setValidator(validator);
    const DateTypingRules::Part &p = m_rules.layout().parts[m_rules.typedPart()];
    e->setSelection(p.pos, p.width);
}

// The field shows the date (setting the same date rewrites the text).
void DatePicker::showDate() { setDate(date()); }

// Selects a part of a text that shows the date. The selection moves the
// caret, so that the date edit takes that part as its current section (the
// one the arrow keys step); the caret first goes to the start, so that it
// moves whatever it was.
void DatePicker::selectPart(int part)
{
    const QList<DateTypingRules::Part> &parts = m_rules.layout().parts;
    if (part < 0 || part >= parts.size())
        return;
    QLineEdit *e = lineEdit();
    {
        const QSignalBlocker quiet(e);
        e->setCursorPosition(0);
    }
    e->setSelection(parts[part].pos, parts[part].width);
}

// A click at a caret position selects the part there; keepDrag: a drag
// over the text has chosen its own selection.
void DatePicker::clickedAt(int cursor, bool keepDrag)
{
    if (!ownsTyping() || (keepDrag && lineEdit()->hasSelectedText()))
        return;
    selectPart(m_rules.layout().partAt(cursor));
}

// ---------------------------------------------------------------- the calendar

void DatePicker::setUpCalendar()
{
    m_calendar = calendarWidget();
    if (!m_calendar)
        return;
    m_calendar->setDateEditEnabled(false);
    // The calendar and its table of days; the navigation bar's year field
    // keeps its own keys but those that leave it.
    m_calendar->installEventFilter(this);
    m_calendarView = m_calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_calendarview"));
    if (m_calendarView)
        m_calendarView->installEventFilter(this);
    m_calendarYear = m_calendar->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
    if (m_calendarYear && m_calendarView)
        m_calendarYear->installEventFilter(this);
    m_calendarRules.setFormat(QStringLiteral("dd"));
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &DatePicker::calendarPageTurned);
}

// A page turned: the day typed into the calendar ends with it, and the page
// highlights the same day of its month (the month's last when it has fewer
// days, the nearest inside the field's range), as a month calendar does when
// its pages are turned. The calendar's navigation bar turns its page without
// moving the day highlighted, so that Enter would take a day of another
// page, unseen, while the arrows move from the day of the new page; this way
// both are the day shown. Turning pages only looks: the field keeps its date
// until a day is chosen (Enter, a click, digits or an arrow), so that a
// calendar closed by Escape or a click elsewhere after a look at other
// months leaves the date, and the window, as they were. A page turned to the
// day highlighted (an arrow, the field's date) is left as it is.
void DatePicker::calendarPageTurned(int year, int month)
{
    m_calendarRules.end();
    const QDate selected = m_calendar->selectedDate();
    const QDate first(year, month, 1);
    if (!first.isValid() || !selected.isValid() || (selected.year() == year && selected.month() == month))
        return;
    const QDate day(year, month, qMin(selected.day(), first.daysInMonth()));
    const QSignalBlocker lookOnly(m_calendar);
    m_calendar->setSelectedDate(qBound(m_calendar->minimumDate(), day, m_calendar->maximumDate()));
}

// The page of the month before or after the one shown, as the month buttons
// turn it. A month wholly outside the field's range shows again the month of
// the day highlighted, the nearest inside the range (calendarPageTurned).
// The calendar puts the cell its arrows, Home and End move from on the same
// day of the new month, after the page has highlighted its own day: where
// the range bounds that day (back from 15 December to a November whose range
// begins on the 20th, which highlights the 20th) the cell stayed on the 15th,
// so that Right went from there and stayed on the 20th. The day highlighted
// is set again, which puts the cell on it; the date is the same, so nothing
// is reported. (The month buttons bound the cell to the range themselves.)
void DatePicker::turnCalendarPage(int months)
{
    const QDate first = QDate(m_calendar->yearShown(), m_calendar->monthShown(), 1).addMonths(months);
    if (!first.isValid())
        return;
    m_calendar->setCurrentPage(first.year(), first.month());
    const QSignalBlocker same(m_calendar);
    m_calendar->setSelectedDate(m_calendar->selectedDate());
}

// The day typed into the calendar given back (a key refused, or its digit
// taken back): the field takes again the date it held before the typing, as
// its own day part gives back the date a typing began over, and the window
// answers it. The day the page highlighted is not given to the field: after
// a page turned it is a day only looked at, never chosen. The calendar keeps
// its page and that day highlighted, as after the turn: Enter takes it,
// Escape leaves the field's date.
void DatePicker::giveBackCalendarDay()
{
    // The field's date turns the calendar to it: the page comes back after.
    setDate(m_calendarFieldBefore);
    const QSignalBlocker lookOnly(m_calendar);
    m_calendar->setSelectedDate(m_calendarBefore);
}

// The year field of the calendar's navigation bar, which a click on the year
// shows. Left by Enter, Escape, Tab or Shift+Tab, it gives the focus back to
// the days: the calendar hides it on Enter and Escape but leaves the focus in
// it, where digits, arrows and Enter do nothing, and Tab finds nothing else
// in the popup to go to. The focus leaving the field is the calendar's own
// way of taking the year typed (and of turning the page to it); Escape puts
// the year shown back first, so that the page stays. A click elsewhere in the
// calendar ends the field by the calendar's own handling, which gives the
// focus to the days.
bool DatePicker::calendarYearEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool leaves = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab
        || key->key() == Qt::Key_Backtab;
    const bool cancels = key->matches(QKeySequence::Cancel);
    if (!leaves && !cancels)
        return false;
    if (cancels)
        m_calendarYear->setValue(m_calendar->yearShown());
    m_calendarView->setFocus(Qt::OtherFocusReason);
    return true;
}

// The calendar's keys and presses. A digit picks a day of the month shown,
// as the field's day part takes one, and so do the characters after it: a
// separator ends the day typed, any other character gives it up (1, x, 5 is
// no 15). Any other character does nothing otherwise (the calendar's list
// would search its cells for it). Backspace and Delete take the digit typed
// back. Every other key and any press end the day typed, and act as the
// calendar's own, but for Page Up and Page Down, which turn the page.
bool DatePicker::calendarEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
            // The calendar's own page keys (with any modifier held) chose the
            // same day of the month before or after, and the field took it:
            // they turn the page as the month buttons do, which only looks.
            m_calendarRules.end();
            turnCalendarPage(key->key() == Qt::Key_PageDown ? 1 : -1);
            return true;
        }
        if (isPlainErase(key) && m_calendarRules.typing()) {
            // The digit typed is taken back, as the field's day part takes
            // it back: a day holds one digit at most while it is typed, so
            // none is left, and the typing stands where it began.
            m_calendarRules.end();
            giveBackCalendarDay();
            return true;
        }
        if (!isTypedCharacter(key)) {
            m_calendarRules.end();
            return false;
        }
        const QChar c = key->text().at(0);
        if (!c.isDigit() && !m_calendarRules.typing())
            return true;
        const QDate selected = m_calendar->selectedDate();
        const QDate first(m_calendar->yearShown(), m_calendar->monthShown(), 1);
        if (!first.isValid())
            return true;
        const QDate last = first.addDays(first.daysInMonth() - 1);
        const QDate held(first.year(), first.month(), qMin(selected.day(), first.daysInMonth()));
        if (!m_calendarRules.typing()) {
            m_calendarBefore = selected;
            m_calendarFieldBefore = date();
        }
        m_calendarRules.setRange(qMax(first, minimumDate()), qMin(last, maximumDate()));
        const DateTypingRules::Outcome outcome = m_calendarRules.type(c, held, {0, false});
        if (outcome.refused) {
            ui::beep();
            giveBackCalendarDay();
        } else if (outcome.taken.isValid()) {
            m_calendar->setSelectedDate(outcome.taken);
        }
        return true;
    }
    case QEvent::ShortcutOverride:
        // A character typed is the calendar's own, whatever shortcut it
        // might start.
        if (isTypedCharacter(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Hide:
        m_calendarRules.end();
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- events

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    if (!ownsTyping() || isModifierAlone(event->key())) {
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
    if (editsTextWithAModifier(event)) {
        // The line edit would put the character in (Alt+3 then Alt+1 over
        // April's day gave 30 April) or take characters out (2026-12-5
        // after Ctrl+Shift+Backspace) past the typing: the key ends the
        // typing as any other key does and changes nothing.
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
            apply(m_rules.erase());
            event->accept();
            return;
        case Qt::Key_Escape:
            if (m_rules.typing()) {
                endTyping(); // Escape drops the part begun
                event->accept();
                return;
            }
            break;
        case Qt::Key_Enter:
        case Qt::Key_Return: {
            apply(m_rules.enter());
            {
                // The date edit reports the date again on Enter, changed or
                // not; the typing has reported its change already.
                const QSignalBlocker quiet(this);
                QDateEdit::keyPressEvent(event);
            }
            emit editingFinished();
            return;
        }
        default:
            if (isTypedCharacter(event)) {
                apply(m_rules.type(event->text().at(0), date(), caret()));
                event->accept();
                return;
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
    if (event->type() == QEvent::ShortcutOverride && m_rules.busy()) {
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
    if (event->type() == QEvent::InputMethod && ownsTyping()) {
        // What an input method commits is typed; its composing text is not
        // shown.
        for (const QChar c : static_cast<QInputMethodEvent *>(event)->commitString())
            apply(m_rules.type(c, date(), caret()));
        event->accept();
        return true;
    }
    return QDateEdit::event(event);
}

void DatePicker::focusOutEvent(QFocusEvent *event)
{
    const QLineEdit *e = lineEdit();
    const bool whole = !e->text().isEmpty() && e->selectedText().size() == e->text().size();
    m_partLeft = m_rules.typing()   ? m_rules.typedPart()
        : whole                     ? kWholeText
        : e->hasSelectedText()      ? m_rules.layout().partAt(e->selectionStart())
                                    : -1;
    // A box the window shows for what the typing set going (a list that
    // could not be read) takes the focus while the user types on: the keys
    // he typed meanwhile come back to the field held, and go on with the
    // same typing, so that 1 and 5 make the 15th.
    if (!(event->reason() == Qt::ActiveWindowFocusReason && ui::modalRunning() && ui::heldInputWaiting()))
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
    if (!ownsTyping() || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::MouseFocusReason || m_rules.typing())
        return;
    if (m_partLeft == kWholeText)
        lineEdit()->selectAll();
    else if (m_partLeft >= 0)
        selectPart(m_partLeft);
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
    if (!ownsTyping()) {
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

// Tab and Shift+Tab go from part to part, past the last (or the first) part
// they leave the field; the rules say which.
bool DatePicker::focusNextPrevChild(bool next)
{
    if (!ownsTyping())
        return QDateEdit::focusNextPrevChild(next);
    const DateTypingRules::Outcome outcome = m_rules.tab(next, date(), caret());
    apply(outcome);
    if (!outcome.leave)
        return true;
    if (!hasFocus())
        return true; // a box the window opened in answer has the focus
    return QWidget::focusNextPrevChild(next);
}

// The line edit's own mouse events: a click lands on the text as the date
// shows it, and selects the part it lands on. The calendar's keys and
// presses go to it.
bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (m_calendar && (watched == m_calendar || watched == m_calendarView))
        return calendarEvent(event) || QDateEdit::eventFilter(watched, event);
    if (m_calendar && watched == m_calendarYear)
        return calendarYearEvent(event) || QDateEdit::eventFilter(watched, event);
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
                   && ownsTyping()) {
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
