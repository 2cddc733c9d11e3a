#pragma once
// The lightweight picture control of the old forms: it draws an optional
// picture, either at its own size (the control takes the picture's size) or
// stretched over the whole control, and it reports the mouse as the old
// controls did: Click, DblClick, MouseDown/MouseMove/MouseUp with the button
// (1 left, 2 right, 4 middle), the shift state (1 Shift, 2 Ctrl, 4 Alt) and
// the position in twips from the top-left corner.
//
// CaptionLabel is the matching label: a QLabel that reports the same events.

#include <QLabel>
#include <QPixmap>
#include <QWidget>

class QMouseEvent;

namespace controls {

// Twips per pixel, the unit of positions in saved data and mouse events.
constexpr int kTwipsPerPixel = 15;

// Mouse event arguments as the old controls report them.
struct MouseArgs {
    int Button = 0;
    int Shift = 0;
    float X = 0;
    float Y = 0;
};
MouseArgs mouseArgsOf(const QMouseEvent *event);

// The text alignment of a caption's alignment value: 0 left, 1 right,
// 2 centre (anything else left), vertically centred.
Qt::Alignment captionAlignment(short alignment);

// Whether a press is under way, and whether it began as a double click.
struct ClickState {
    bool pressed = false;
    bool afterDoubleClick = false;
};

class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent = nullptr);

    QPixmap Picture() const { return m_picture; }
    // Shows the picture; an empty picture draws nothing. Unless stretched,
    // the control takes the picture's size.
    void setPicture(const QPixmap &picture);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool stretch);

signals:
    void Click();
    void DblClick();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    bool m_stretch = false;
    ClickState m_click;
};

class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    explicit CaptionLabel(const QString &text = QString(), QWidget *parent = nullptr);

signals:
    void Click();
    void DblClick();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    ClickState m_click;
};

} // namespace controls
