#pragma once
// Picture button with one caption: a face picture stretched over the whole
// button on the button-face colour, one line of caption text over it, a
// tooltip, and separate pictures for the normal, pressed and disabled looks.
// The main window uses it for the buttons of its window-tab bar.
//
// Parts (objectNames): ImageEvent, the hit layer over the whole button;
// MyLabeL, the caption; Image1, the face. Members, events and saved settings
// are those of controls::CaptionPictureButton. Geometry is in pixels.

#include "controls/CaptionPictureButton.h"

class ImgOneLabel : public controls::CaptionPictureButton {
    Q_OBJECT
public:
    // A button in the state that reading empty saved settings gives: enabled,
    // caption "MyLabeL" left-aligned in the host window's font and the
    // button-text colour, no pictures, no tooltip.
    explicit ImgOneLabel(QWidget *parent = nullptr);

    // The look of a button placed on a window for the first time: 389 x 57
    // pixels, caption "Label2" centred, built-in mouse-up and pressed pictures.
    void InitProperties();

    // The tab face the main window's template carries: 66 x 23 pixels,
    // drawn for this program.
    static QPixmap WindowTabPicture();

protected:
    // The face covers the whole button.
    void placePicture() override;
};
