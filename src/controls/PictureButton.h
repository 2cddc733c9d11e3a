#pragma once
// What every picture button shares: a face picture (Image1) above the
// button's own background colour, an invisible hit layer (ImageEvent) on top
// that takes every mouse action, the holders of the normal, mouse-up and
// pressed pictures, the mouse events of the old controls, and the change
// notice to the host. The face shows the pressed picture from a press (after
// MouseDown) to the release, then the normal picture (after MouseUp).

#include "controls/OleColor.h"
#include "controls/PropertyBag.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace controls {

class ImageBox;

class PictureButton : public QWidget {
    Q_OBJECT
public:
    ~PictureButton() override;

    // Raise the events, as a click or double click on the button does.
    void UserControl_DblClick();
    void UserControl_Click();

    // Kept and saved, never shown as the pointer.
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &picture);
    // The picture now on the face; setting it replaces the face until the
    // next change of look.
    QPixmap Picture() const;
    void setPicture(const QPixmap &picture);
    // Stored; no look of the button shows it.
    QPixmap mouseUpPicture() const { return m_upPicture; }
    void setMouseUpPicture(const QPixmap &picture);
    QPixmap mouseDownPicture() const { return m_downPicture; }
    void setMouseDownPicture(const QPixmap &picture);
    // Stored and put on the face at once.
    QPixmap InitPicture() const { return m_initPicture; }
    void setInitPicture(const QPixmap &picture);

    // The button's native window handle (0 while it has none).
    quintptr hwnd() const;

signals:
    void DblClick();
    void Click();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    // A property was set; the host's saved settings are out of date.
    void PropertyChanged(const QString &name);

protected:
    PictureButton(quint32 backColor, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;

    ImageBox *picturePart() const { return m_face; }
    // Call after adding parts, so that the hit layer stays on top.
    void raiseHitLayer();
    ImageBox *hitLayer() const { return m_hit; }
    void showFace(const QPixmap &picture);
    QFont hostFont() const;

    // Saved pictures. Reading: "MouseIcon", "Picture" (put on the face),
    // "mouseDownPicture", "mouseUpPicture", "InitPicture" (put on the face);
    // an absent one empties its holder. Writing: each only when there is one,
    // "UnablePicture" (when given) between the mouse-up and pressed ones.
    void readPictures(const PropertyBag &bag);
    void writePictures(PropertyBag &bag, const QPixmap *unablePicture) const;
    static void writePicture(PropertyBag &bag, const QString &name, const QPixmap &picture);
    static QPixmap pictureOf(const QVariant &value) { return value.value<QPixmap>(); }

    quint32 m_backColor;
    QPixmap m_mouseIcon;
    QPixmap m_upPicture;
    QPixmap m_downPicture;
    QPixmap m_initPicture;

private:
    ImageBox *m_face = nullptr; // Image1
    ImageBox *m_hit = nullptr;  // ImageEvent
};

} // namespace controls
