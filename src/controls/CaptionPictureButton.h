#pragma once
// Common part of the picture buttons with one caption (ImgOneLabel and
// ImgLeftCmd): besides the shared picture-button parts, one line of caption
// text (MyLabeL) over the picture, a disabled picture, a tooltip carried by
// the hit layer, and their saved settings.
//
// Parts, top of the drawing order first (objectNames):
//   ImageEvent - invisible hit layer over the whole button; takes every mouse
//                action and carries the tooltip
//   MyLabeL    - the caption, one line high, as wide as the button
//   Image1     - the picture now shown (where and how large: the subclass)
//
// Geometry is in pixels through QWidget. Every setter tells the host through
// PropertyChanged(name) that its saved copy of the settings is out of date.

#include "controls/PictureButton.h"

class QLabel;

namespace controls {

class CaptionPictureButton : public PictureButton {
    Q_OBJECT
public:
    ~CaptionPictureButton() override;

    // 0 left, 1 right, 2 centre (other values are taken as left).
    short MyLabeLAlignment() const { return m_alignment; }
    void setMyLabeLAlignment(short alignment);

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

    // Stored only; the face changes at the next setting of Enabled.
    QPixmap UnablePicture() const { return m_unablePicture; }
    void setUnablePicture(const QPixmap &picture);

    QString MyLabeLcaption() const;
    void setMyLabeLcaption(const QString &caption);

    // Free text held with the caption, never shown.
    QString MyLabeLTag() const { return m_tag; }
    void setMyLabeLTag(const QString &tag);

    bool MyLabeLVisible() const { return m_captionVisible; }
    void setMyLabeLVisible(bool visible);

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

protected:
    // A button in the state that reading empty saved settings gives: enabled,
    // caption "MyLabeL" left-aligned in the host window's font and the
    // button-text colour, no pictures, no tooltip, on the background colour
    // given.
    CaptionPictureButton(quint32 backColor, QWidget *parent);

    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Places the parts for the button's size; the picture's place is the
    // subclass's (placePicture).
    void layoutParts();
    virtual void placePicture() = 0;
    QLabel *captionPart() const { return m_caption; }
    // Shows the normal or the disabled picture, as the explicit Enabled says.
    void showLookOfEnabled();

private:
    void applyCaptionLook();
    void resizeCaptionToText();
    void setTip(const QString &text, const QString &name);

    QLabel *m_caption = nullptr; // MyLabeL
    short m_alignment = 0;
    quint32 m_foreColor = controls::kSysButtonText;
    bool m_fontSet = false;
    QPixmap m_unablePicture;
    QString m_tag;
    bool m_captionVisible = true;
    QString m_tipText;
    bool m_enabledState = true; // the explicit Enabled the face last followed
};

} // namespace controls
