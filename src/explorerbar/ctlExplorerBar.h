#pragma once
// The explorer bar: a vertical task pane of collapsible groups. Normal and
// special groups list clickable sub-items; a detail group shows a title, a
// picture and a wrapped text. The bar paints into a back buffer at every
// change (Redraw) and shows that buffer when the window needs it; it draws
// through the "ExplorerBar" visual-styles theme when one is active and with
// plain system-colour shapes otherwise. The window that places it fills it
// through the methods below and learns of the user's clicks by its signals.
//
// Indexes are 16-bit: groups from 1 in the order they were added, sub-items
// from 1 within their group; index 0 addresses an element that holds
// nothing. An index out of range throws std::out_of_range, an add beyond
// 32767 std::overflow_error; neither changes anything.

#include "explorerbar/ExplorerBarItem.h"
#include "explorerbar/ExplorerBarSurface.h"

#include <QCursor>
#include <QHash>
#include <QWidget>
#include <functional>
#include <vector>

class QTimer;

class ctlExplorerBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool designMode READ designMode WRITE setDesignMode)

public:
    explicit ctlExplorerBar(QWidget *parent = nullptr);
    ~ctlExplorerBar() override;

    // Repaints the whole control into its buffer now.
    void Redraw();
    // Removes every group.
    void Cls();
    qint16 AddNormalItem(const QString &Title, bool CollapsedOrNot, const QPixmap &BigIcon = QPixmap(),
                         const QPixmap &BackGround = QPixmap());
    qint16 AddSpecialItem(const QString &Title, bool CollapsedOrNot, const QPixmap &BigIcon = QPixmap(),
                          const QPixmap &BackGround = QPixmap());
    qint16 AddDetailItem(const QString &Title, const QString &DetailTitle, const QString &Details,
                         const QPixmap &DetailPicture, bool CollapsedOrNot, const QPixmap &BigIcon = QPixmap(),
                         const QPixmap &BackGround = QPixmap());
    // The new sub-item's index, or 0 (and no repaint) for a group that is
    // neither normal nor special.
    qint16 AddSubItem(qint16 Index, const QString &Caption, const QPixmap &SmallIcon = QPixmap());

    QString Header(qint16 Index) const;
    QPixmap HeaderIcon(qint16 Index) const;
    QPixmap BackGround(qint16 Index) const;
    QPixmap SubItemIcon(qint16 Index, qint16 SubItemIndex) const;
    QString SubItem(qint16 Index, qint16 SubItemIndex) const;

    void ClsSubItems(qint16 Index);
    void SetBackGround(qint16 Index, const QPixmap &NewBack);
    void SetBigIcon(qint16 Index, const QPixmap &NewIcon);
    void SetDetailsPicture(qint16 Index, const QPixmap &NewPic);
    void SetDetailsTitle(qint16 Index, const QString &NewTitle);
    void SetDetails(qint16 Index, const QString &NewDetails);

    qint16 GroupCount() const { return qint16(m_items.size() - 1); }
    // A group as the last paint and the mouse left it (hit rectangles,
    // states, Expanded, sub-items). The reference holds until the next add
    // of a group or Cls.
    const ExplorerBarItem &Item(qint16 Index) const;

    // The text broken with CR LF so that no line reaches the width (twips),
    // measured in the control's font; words wider than that stay whole.
    QString WrapText(const QString &text, qint32 width) const;

    // The container's edit mode: a banner and no groups.
    void setDesignMode(bool on);
    bool designMode() const { return m_designMode; }

    // The surface the paints go through; nullptr restores the back buffer.
    void setSurface(ExplorerBarSurface *surface);
    BufferSurface *bufferSurface() { return &m_buffer; }
    const QImage &buffer() const { return m_buffer.image(); }

    // The mouse handling with the old codes: Button 1 left, 2 right, 4
    // middle (or'd while moving); Shift 1 Shift, 2 Ctrl, 4 Alt; X and Y in
    // twips.
    void mouseDownAt(qint16 Button, qint16 Shift, float X, float Y);
    void mouseMoveAt(qint16 Button, qint16 Shift, float X, float Y);
    void mouseUpAt(qint16 Button, qint16 Shift, float X, float Y);
    // One tick of tmrMouse: notices the pointer leaving the control.
    void tmrMouse_Timer();
    QTimer *tmrMouse() const { return m_tmrMouse; }
    // Which widget lies under the pointer; tests replace it. The default asks
    // QApplication::widgetAt(QCursor::pos()).
    void setPointerProbe(std::function<QWidget *()> probe);
    bool showsHandPointer() const { return m_handPointer; }
    // The hand shown over whatever can be clicked.
    static QCursor handCursor();

    // The face the painters set before every text, in the control's point size.
    QFont songtiFont(bool bold, bool underline) const;

signals:
    void HeaderClick(qint16 Index);
    void SubItemClick(qint16 Index, qint16 SubItemIndex);
    void Collapse(qint16 Index);
    void Expand(qint16 Index);
    void MouseMove(qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void MouseDown(qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void MouseUp(qint16 Button, qint16 Shift, qint32 X, qint32 Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ExplorerBarItem &item(qint16 Index);
    const ExplorerBarItem &item(qint16 Index) const;
    // The sub-item of a normal or special group; throws when out of range.
    const ExplorerBarSubItem *subItem(qint16 Index, qint16 SubItemIndex) const;
    static ExplorerBarItem newGroup(qint16 type, const QString &Title, bool CollapsedOrNot, const QPixmap &BigIcon,
                                    const QPixmap &BackGround);
    qint16 addGroup(ExplorerBarItem group);
    // Changes a detail group's field and repaints; other groups: nothing.
    void setDetailField(qint16 Index, const std::function<void(ExplorerBarItem &)> &set);
    static bool hasSubItems(const ExplorerBarItem &group);

    // Painting, in twips; W and H are the inner size.
    qint32 innerWidth() const;
    qint32 innerHeight() const;
    qint32 outerWidth() const;
    double textWidth(const QString &text, const QFont &font) const;
    double textHeight(const QString &text, const QFont &font) const;
    bool DrawThemePart(const QString &classList, int part, int state, const ui::ThemeRect &rect,
                       const ui::ThemeRect &clip);
    void DrawBarBackground();
    void DrawDesignBanner();
    void DrawGroups();
    void DrawHeader(qint32 &y, qint16 Index, bool special);
    void DrawHeaderCaption(qint32 y, qint16 Index, bool themed, bool special);
    void DrawExpandButton(qint32 y, qint16 Index, bool special);
    void DrawChevron(qint32 left, qint32 top, bool down, const QColor &colour);
    void DrawItemsBody(qint32 &y, qint16 Index, bool special);
    void DrawDetailBody(qint32 &y, qint16 Index);

    // The move steps, shared by every mouse handler.
    void moveSteps(qint16 Button, qint16 Shift, float X, float Y);
    void setHandPointer(bool hand);

    // The four faces (bold, underlined) of the control's font, and the
    // caption widths measured in them; rebuilt when the font changes.
    void refreshFonts();
    QFont m_fonts[2][2];
    mutable QHash<QString, double> m_widths[2];

    std::vector<ExplorerBarItem> m_items;
    // Grows with every Cls, so a handler that cleared the bar is noticed.
    quint64 m_generation = 0;
    bool m_designMode = false;
    BufferSurface m_buffer;
    ExplorerBarSurface *m_surface;
    QTimer *m_tmrMouse;
    std::function<QWidget *()> m_pointerProbe;
    bool m_handPointer = false;
};
