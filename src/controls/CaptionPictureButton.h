#pragma once
// Common part of the picture buttons with one caption (ImgOneLabel and
// ImgLeftCmd): a picture that changes with the button's look (normal,
// pressed, disabled), one line of caption text over it, a tooltip, mouse
// events as the old controls reported them, and saved settings.
//
// Parts, top of the drawing order first (objectNames):
//   ImageEvent - invisible hit layer over the whole button; takes every mouse
//                action and carries the tooltip
//   MyLabeL    - the caption, one line high, as wide as the button
//   Image1     - the picture now shown (where and how large: the subclass)
// The four holders (normal, mouse-up, pressed, disabled) are never drawn.
//
// Geometry is in pixels through QWidget. Every setter tells the host through
// PropertyChanged(name) that its saved copy of the settings is out of date.

#include "controls/OleColor.h"
#include "controls/PropertyBag.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

namespace controls {

class ImageBox;

class CaptionPictureButton : public QWidget {
    Q_OBJECT
public:
    ~CaptionPictureButton() override;

    // 0 left, 1 right, 2 centre (other values are taken as left).
    short MyLabeLAlignment() const { return m_alignment; }
    void setMyLabeLAlignment(short alignment);

    // Raise the events, as a click or double click on the button does.
    void UserControl_DblClick();
    void UserControl_Click();

    // Whether the button takes mouse input. Setting it (even to the value it
    // has) shows InitPicture when enabled, else UnablePicture. This hides
    // QWidget::setEnabled on purpose; enabling through a QWidget pointer
    // changes the face too, only without the change notice.
    bool Enabled() const;
    void setEnabled(bool enabled);

    QFont MyLabeLFont() const;
    void setMyLabeLFont(const QFont &font);

    // Colour value as saved (see OleColor.h); default system colour 18.
    quint32 MyLabeLForeColor() const { return m_foreColor; }
    void setMyLabeLForeColor(quint32 colour);

    // Kept and saved, never shown as the pointer.
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &picture);

    // The picture now on the face; setting it replaces the face until the
    // next change of look.
    QPixmap Picture() const;
    void setPicture(const QPixmap &picture);

    QPixmap mouseUpPicture() const { return m_upPicture; }
    void setMouseUpPicture(const QPixmap &picture);
    QPixmap mouseDownPicture() const { return m_downPicture; }
    void setMouseDownPicture(const QPixmap &picture);
    // Stored only; the face changes at the next setting of Enabled.
    QPixmap UnablePicture() const { return m_unablePicture; }
    void setUnablePicture(const QPixmap &picture);
    // Stored and put on the face at once, enabled or not.
    QPixmap InitPicture() const { return m_initPicture; }
    void setInitPicture(const QPixmap &picture);

    QString MyLabeLcaption() const;
    void setMyLabeLcaption(const QString &caption);

    // Free text held with the caption, never shown.
    QString MyLabeLTag() const { return m_tag; }
    void setMyLabeLTag(const QString &tag);

    bool MyLabeLVisible() const { return m_captionVisible; }
    void setMyLabeLVisible(bool visible);

    // The button's native window handle (0 while it has none).
    quintptr hwnd() const;

    // MyTipText and ToolTipText are one tooltip under two names.
    QString MyTipText() const { return m_tipText; }
    void setMyTipText(const QString &text);
    QString ToolTipText() const { return m_tipText; }
    void setToolTipText(const QString &text);

    // Saved settings. Reading takes each name's default when it is absent
    // (an absent picture empties its holder); writing leaves out defaults.
    virtual void ReadProperties(const controls::PropertyBag &bag);
    virtual void WriteProperties(controls::PropertyBag &bag) const;
    // Takes every saved setting of another button of the same kind (a new
    // element of a control array made from its template). Position, size and
    // visibility stay.
    void copyPropertiesFrom(const CaptionPictureButton &other);

signals:
    void DblClick();
    void Click();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    // A property was set; the host's saved settings are out of date.
    void PropertyChanged(const QString &name);

protected:
    // A button in the state that reading empty saved settings gives: enabled,
    // caption "MyLabeL" left-aligned in the host window's font and the
    // button-text colour, no pictures, no tooltip, on the background colour
    // given.
    CaptionPictureButton(quint32 backColor, QWidget *parent);

    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // Places the parts for the button's size; the picture's place is the
    // subclass's (placePicture).
    void layoutParts();
    virtual void placePicture() = 0;
    controls::ImageBox *picturePart() const { return m_face; }
    QLabel *captionPart() const { return m_caption; }
    void showFace(const QPixmap &picture);
    QFont hostFont() const;
    // Shows the normal or the disabled picture, as the explicit Enabled says.
    void showLookOfEnabled();

    quint32 m_backColor;

private:
    void applyCaptionLook();
    void resizeCaptionToText();

    ImageBox *m_face = nullptr;   // Image1
    QLabel *m_caption = nullptr;            // MyLabeL
    ImageBox *m_hit = nullptr;    // ImageEvent

    short m_alignment = 0;
    quint32 m_foreColor = controls::kSysButtonText;
    bool m_fontSet = false;
    QPixmap m_mouseIcon;
    QPixmap m_upPicture;
    QPixmap m_downPicture;
    QPixmap m_unablePicture;
    QPixmap m_initPicture;
    QString m_tag;
    bool m_captionVisible = true;
    QString m_tipText;
    bool m_enabledState = true; // the explicit Enabled the face last followed
};

} // namespace controls
