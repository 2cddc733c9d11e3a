#pragma once
// Picture button with an icon: a button on a background colour with a small
// picture (the icon, Image1) in its top-left corner, one line of caption text
// across its width, a tooltip, and separate icon pictures for the normal,
// pressed and disabled looks. No window of the program places it yet.
//
// Besides the members of controls::CaptionPictureButton it has the icon's
// size and stretching and the background colour, all saved with the host.
// Geometry is in pixels.

#include "controls/CaptionPictureButton.h"

class ImgLeftCmd : public controls::CaptionPictureButton {
    Q_OBJECT
public:
    // A button as reading empty saved settings leaves it: the icon as large
    // as the button and stretched, on system colour 11.
    explicit ImgLeftCmd(QWidget *parent = nullptr);

    // The look of a button placed on a window for the first time: 100 x 40
    // pixels, a stretched 40 x 40 icon, caption "mylabel" right-aligned in
    // 宋体 10.5 points.
    void InitProperties();

    // Whether the icon's picture is stretched to the icon's size; when not,
    // the icon takes the size of its picture.
    bool Image1Strech() const;
    void setImage1Strech(bool stretch);
    short Image1Height() const;
    void setImage1Height(short height);
    short Image1Width() const;
    void setImage1Width(short width);

    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);

    // The saved settings of the common part, then "Image1Height",
    // "Image1Width", "Image1Strech" and "BackColor".
    void ReadProperties(const controls::PropertyBag &bag) override;
    void WriteProperties(controls::PropertyBag &bag) const override;

protected:
    // The icon stays at the top-left corner with its own size.
    void placePicture() override;
};
