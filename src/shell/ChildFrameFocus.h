#pragma once
// The focus of a child window of the main window, kept with its frame: the
// control of the window that last had the focus gets it back whenever the
// window comes to the front again, as the desktop does for a window brought
// back. A date field then selects again the part the user left, a text keeps
// its caret.
//
// The window comes to the front by its frame being activated (its window
// tab, its command, the window in front of it closed): the control takes
// the focus at the frame's aboutToActivate, before the area's own answer to
// the activation, which lays the window that was in front out again and
// would let the frame choose a control of its own. A click on the frame of a
// window behind (its title bar) gives the frame the focus: it passes it on to
// that control at once.
//
// The window that goes behind loses the focus (to the window coming to the
// front, to a click on another window's title bar, to its own frame as it
// is minimised): a text field would come back with its selection dropped,
// or wholly selected where the area passes the focus through it while it
// lays the windows out. The caret and selection of the text field the user
// left are kept as the focus leaves the window, and put back once the
// window has the focus back from this frame and the area is done with it.
// A click into the field meanwhile is the user's own place: the caret it
// puts is the one kept next.
//
// A command, a toolbar button or a window tab brings a minimised window
// back as it was before it was minimised, maximised or restored in its
// place (see bringToFront).
//
// A change of the window's state (restored, maximised, minimised and back,
// by the buttons on the menu bar or on its title bar, a double click on its
// title, its window menu) never moves the focus: a press on the frame of the
// window that has the focus (its title bar, its buttons, its border) leaves
// the focus with the control, and the frame, hidden for a moment while it is
// laid out anew, keeps it there (see ChildFrame). The key typed next goes
// where the user left it, with the caret, the selection and the date part
// as they were. Only a minimised window holds the focus in its frame; shown
// again, the control takes it back with the caret and selection of its text.

#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

class ChildFrameFocus : public QObject {
    Q_OBJECT
public:
    // Watches the frame (and the window set in it). Made before the window
    // is set in the frame, so that it goes before the window when the frame
    // is deleted, and before the frame is added to its area, so that the
    // frame's activation reaches it first.
    explicit ChildFrameFocus(QMdiSubWindow *frame);
    // The watch of a frame made with one, or nullptr.
    static ChildFrameFocus *of(const QMdiSubWindow *frame);

    // Unless the focus is in the window already, gives it to the control
    // that last had it, or to the window itself when none did or that
    // control can no longer take it.
    void giveBack();
    // Brings the window to the front of its area, as its command, its
    // toolbar button or its window tab does: a minimised window is shown
    // again as it was before (maximised, or restored in its place), and the
    // focus is where the user left it.
    void bringToFront();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the caret and the selection of a text field stood, over the
    // text it held.
    struct TextPlace {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };

    // Whether w is the window or one of its controls.
    bool inWindow(const QWidget *w) const;
    // Whether the window is the active one of its area.
    bool inFront() const;
    // The text field of the control that last had the focus, or nullptr.
    QLineEdit *lastTextField() const;
    // Keeps where the user left the text of the field.
    void keepTextPlace(const QLineEdit *field);
    // The area has brought a frame to the front: when it is this one and
    // the focus was given back, the text field is as the user left it.
    void frameActivated(QMdiSubWindow *frame);
    // Puts back the caret and the selection kept for the text field once it
    // has the focus again, when its text is still the same.
    void putTextPlaceBack();

    // The focus has gone to now: while a control of the window has it, a
    // press on the frame leaves it there.
    void followFocus(QWidget *now);

    QMdiSubWindow *m_frame;
    Qt::FocusPolicy m_framePolicy;
    QPointer<QWidget> m_last;
    std::optional<TextPlace> m_place;
    bool m_givenBack = false;
    // Whether the focus left the window since the user was last in the
    // text field whose place is kept.
    bool m_away = false;
    bool m_watchingArea = false;
    // Whether the frame was maximised when it was last minimised.
    bool m_maximisedBeforeMinimised = false;
};

// The frame of a working window, with the watch of its focus. Restored,
// maximised or minimised, the frame hides itself while it takes its new
// geometry; Qt would then pass the focus by Tab to the control after the one
// that has it (the amount's digits would go on in the remark, the date's in
// the amount, 从's in 到), and a restored frame would leave it there. The
// control keeps the focus instead, and has it still, untouched, when the
// frame shows again.
class ChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    ChildFrame();

protected:
    bool focusNextPrevChild(bool next) override;
};
