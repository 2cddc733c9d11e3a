#pragma once
// Picture button with three captions: a face picture stretched over the whole
// button, three captions stacked over it (Label1 on top, Label2 wrapping its
// words, Label3 at the bottom), and separate pictures for the normal and
// pressed looks. No disabled picture and no tooltip. No window of the program
// places it yet.
//
// Parts (objectNames), top of the drawing order first: ImageEvent (the hit
// layer), Label3, Label2, Label1, Image1 (the face). Each caption has its own
// alignment, font, colour, text, tag, visibility, automatic sizing and top.
// Geometry, tops included, is in pixels. Every setter tells the host through
// PropertyChanged(name) that its saved copy of the settings is out of date.

#include "controls/PictureButton.h"

#include <array>

class QLabel;

class ImgCmd : public controls::PictureButton {
    Q_OBJECT
public:
    // A button as reading empty saved settings leaves it: captions "Label1",
    // "Label2", "Label3" at tops 2, 18 and 33, left-aligned, no pictures.
    explicit ImgCmd(QWidget *parent = nullptr);
    ~ImgCmd() override;

    // The look of a button placed on a window for the first time: 389 x 57
    // pixels; Label1 at top 3, 17 high; Label2 at 17, 14 high; Label3 at 34,
    // 18 high; no pictures.
    void InitProperties();

    // Caption members by number (1, 2 or 3; other numbers are ignored).
    short labelAlignment(int n) const;
    void setLabelAlignment(int n, short alignment);
    QFont labelFont(int n) const;
    void setLabelFont(int n, const QFont &font);
    quint32 labelForeColor(int n) const;
    void setLabelForeColor(int n, quint32 colour);
    QString labelCaption(int n) const;
    void setLabelCaption(int n, const QString &text);
    QString labelTag(int n) const;
    void setLabelTag(int n, const QString &tag);
    bool labelVisible(int n) const;
    void setLabelVisible(int n, bool visible);
    // Automatic sizing: the caption takes the size of its text (Label2, which
    // wraps, only grows or shrinks in height).
    bool labelAutoSize(int n) const;
    void setLabelAutoSize(int n, bool autoSize);
    // The caption's top made whole (a half goes to the even neighbour).
    qint64 labelTop(int n) const;
    void setLabelTop(int n, double top);

    short Label1Alignment() const { return labelAlignment(1); }
    void setLabel1Alignment(short v) { setLabelAlignment(1, v); }
    QFont Label1Font() const { return labelFont(1); }
    void setLabel1Font(const QFont &v) { setLabelFont(1, v); }
    quint32 Label1ForeColor() const { return labelForeColor(1); }
    void setLabel1ForeColor(quint32 v) { setLabelForeColor(1, v); }
    QString Label1caption() const { return labelCaption(1); }
    void setLabel1caption(const QString &v) { setLabelCaption(1, v); }
    QString Label1Tag() const { return labelTag(1); }
    void setLabel1Tag(const QString &v) { setLabelTag(1, v); }
    bool Label1Visible() const { return labelVisible(1); }
    void setLabel1Visible(bool v) { setLabelVisible(1, v); }
    bool Label1AutoSize() const { return labelAutoSize(1); }
    void setLabel1AutoSize(bool v) { setLabelAutoSize(1, v); }
    short Label1Top() const { return short(labelTop(1)); }
    void setLabel1Top(short v) { setLabelTop(1, v); }
    short Label2Alignment() const { return labelAlignment(2); }
    void setLabel2Alignment(short v) { setLabelAlignment(2, v); }
    QFont Label2Font() const { return labelFont(2); }
    void setLabel2Font(const QFont &v) { setLabelFont(2, v); }
    quint32 Label2ForeColor() const { return labelForeColor(2); }
    void setLabel2ForeColor(quint32 v) { setLabelForeColor(2, v); }
    QString Label2caption() const { return labelCaption(2); }
    void setLabel2caption(const QString &v) { setLabelCaption(2, v); }
    QString Label2Tag() const { return labelTag(2); }
    void setLabel2Tag(const QString &v) { setLabelTag(2, v); }
    bool Label2Visible() const { return labelVisible(2); }
    void setLabel2Visible(bool v) { setLabelVisible(2, v); }
    bool Label2AutoSize() const { return labelAutoSize(2); }
    void setLabel2AutoSize(bool v) { setLabelAutoSize(2, v); }
    short Label2Top() const { return short(labelTop(2)); }
    void setLabel2Top(short v) { setLabelTop(2, v); }
    short Label3Alignment() const { return labelAlignment(3); }
    void setLabel3Alignment(short v) { setLabelAlignment(3, v); }
    QFont Label3Font() const { return labelFont(3); }
    void setLabel3Font(const QFont &v) { setLabelFont(3, v); }
    quint32 Label3ForeColor() const { return labelForeColor(3); }
    void setLabel3ForeColor(quint32 v) { setLabelForeColor(3, v); }
    QString Label3caption() const { return labelCaption(3); }
    void setLabel3caption(const QString &v) { setLabelCaption(3, v); }
    QString Label3Tag() const { return labelTag(3); }
    void setLabel3Tag(const QString &v) { setLabelTag(3, v); }
    bool Label3Visible() const { return labelVisible(3); }
    void setLabel3Visible(bool v) { setLabelVisible(3, v); }
    bool Label3AutoSize() const { return labelAutoSize(3); }
    void setLabel3AutoSize(bool v) { setLabelAutoSize(3, v); }
    int Label3Top() const { return int(labelTop(3)); }
    void setLabel3Top(int v) { setLabelTop(3, v); }

    // Whether the button takes mouse input; the face is not touched. This is
    // the button's own setting: a disabled host window does not change it.
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool enabled);

    // Saved settings: thirty names, the same in both directions.
    void ReadProperties(const controls::PropertyBag &bag);
    void WriteProperties(controls::PropertyBag &bag) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Caption {
        QLabel *label = nullptr;
        short alignment = 0;
        quint32 foreColor = controls::kSysButtonText;
        bool fontSet = false;
        QString tag;
        bool visible = true;
        bool autoSize = false;
        double top = 0;
    };
    Caption *caption(int n);
    const Caption *caption(int n) const;
    void applyLook(Caption &c);
    void fitToText(Caption &c);
    void placeTop(Caption &c);

    std::array<Caption, 3> m_captions;
};
