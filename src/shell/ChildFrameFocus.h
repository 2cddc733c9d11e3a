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
// the activation, which lays the window that was in front out again (moving
// that window's focus about) and would let the frame choose a control of its
// own. A click on the frame (its title bar) gives the frame the focus: it
// passes it on to that control at once.
//
// The area's answer moves the focus about this window too, as it goes
// behind and as it comes back (its maximised frame is laid out again): a
// text field would come back with its selection dropped, or with its whole
// text selected where it selects on taking the focus (the amount of 记账),
// so that the digit typed next would replace the digits typed before it.
// The caret and selection of the text field the user left are kept when
// another window comes to the front, and put back once this window is in
// front again and the area is done with it.

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLineEdit;
class QMdiSubWindow;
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
    // The text field of the control that last had the focus, or nullptr.
    QLineEdit *lastTextField() const;
    // Keeps where the user left the text of the control that last had the
    // focus: another window is coming to the front.
    void keepTextPlace();
    // The area has brought a frame to the front: when it is this one and
    // the focus was given back, the text field is as the user left it.
    void frameActivated(QMdiSubWindow *frame);

    QMdiSubWindow *m_frame;
    QPointer<QWidget> m_last;
    std::optional<TextPlace> m_place;
    bool m_givenBack = false;
    bool m_watchingArea = false;
};
