/*
 * Builds ImgCmd's three captions over the face picture and hit layer that come from PictureButton,
 * and ties each caption's settings to its label and to its saved names. The captions live in a
 * fixed array addressed by number through caption(n), which gives null outside 1 to 3; the public
 * caption setters then do nothing and the getters return a default. Setters change the stored
 * value, refresh the label's look, position or size, then emit PropertyChanged. ReadProperties and
 * WriteProperties walk the same names, and each write passes as its default the value that reading
 * falls back to.
 */
#include "controls/ImgCmd.h"

#include "controls/ImageBox.h"

#include <QEvent>
#include <QLabel>
#include <cmath>

namespace {
const QString kEnabled = QStringLiteral("Enabled");

// Saved names of caption n's members. The alignment, font and colour are
// saved under names beginning in lower case; the change notice carries the
// member's own name (memberName).
QString alignmentName(int n) { return QStringLiteral("label%1Alignment").arg(n); }
QString fontName(int n) { return QStringLiteral("label%1Font").arg(n); }
QString foreColorName(int n) { return QStringLiteral("label%1ForeColor").arg(n); }
// Raises only the first letter: label2Font becomes Label2Font.
QString memberName(const QString &savedName)
{
    return savedName.left(1).toUpper() + savedName.mid(1);
}
QString captionName(int n) { return QStringLiteral("Label%1caption").arg(n); }
QString tagName(int n) { return QStringLiteral("Label%1Tag").arg(n); }
QString topName(int n) { return QStringLiteral("Label%1top").arg(n); }
QString visibleName(int n) { return QStringLiteral("Label%1Visible").arg(n); }
QString autoSizeName(int n) { return QStringLiteral("Label%1AutoSize").arg(n); }

// Tops the captions take when the saved settings have none (pixels).
constexpr double kDefaultTops[3] = {2, 18, 33};
} // namespace

ImgCmd::ImgCmd(QWidget *parent) : PictureButton(controls::kSysButtonFace, parent)
{
    // Label1 lowest of the three, Label3 on top of them.
    const int heights[3] = {17, 14, 18};
    for (int i = 0; i < 3; ++i) {
        Caption &c = m_captions[size_t(i)];
        c.label = new QLabel(QStringLiteral("Label%1").arg(i + 1), this);
        c.label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        c.label->setTextFormat(Qt::PlainText);
        // Mouse events pass through the labels to what lies beneath them; only Label2 wraps its
        // words.
        c.label->setAttribute(Qt::WA_TransparentForMouseEvents);
        c.label->setWordWrap(i == 1);
        c.top = kDefaultTops[i];
        // The width is the button's width at this moment; resizeEvent later widens each label to
        // the new width.
        c.label->setGeometry(0, int(std::lrint(c.top)), width(), heights[i]);
        applyLook(c);
    }

    // Runs after the labels exist, because each new child widget is stacked above its older
    // siblings.
    raiseHitLayer();
}

ImgCmd::~ImgCmd() = default;

void ImgCmd::InitProperties()
{
    resize(389, 57);
    const int tops[3] = {3, 17, 34};
    const int heights[3] = {17, 14, 18};
    for (int n = 1; n <= 3; ++n) {
        setLabelTop(n, tops[n - 1]);
        QLabel *l = caption(n)->label;
        l->resize(l->width(), heights[n - 1]);
    }
}

ImgCmd::Caption *ImgCmd::caption(int n) { return n >= 1 && n <= 3 ? &m_captions[size_t(n - 1)] : nullptr; }

const ImgCmd::Caption *ImgCmd::caption(int n) const
{
    return n >= 1 && n <= 3 ? &m_captions[size_t(n - 1)] : nullptr;
}


// ---- layout and look ----

void ImgCmd::resizeEvent(QResizeEvent *event)
{
    PictureButton::resizeEvent(event);
    // The face and the hit layer always cover the whole button; each label takes the full width
    // and keeps its own top and height.
    picturePart()->setGeometry(0, 0, width(), height());
    hitLayer()->setGeometry(0, 0, width(), height());
    for (Caption &c : m_captions) {
        c.label->setGeometry(0, c.label->y(), width(), c.label->height());
        // Only a wrapping caption with automatic sizing is refitted here, since its wrapped height
        // depends on the width just set.
        if (c.autoSize && c.label->wordWrap())
            fitToText(c);
    }
}

void ImgCmd::changeEvent(QEvent *event)
{
    PictureButton::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // Captions without a font of their own follow the host's.
    for (Caption &c : m_captions) {
        // A caption given its own font by setLabelFont, or read with a font other than the host's,
        // keeps that font.
        if (c.fontSet)
            continue;
        c.label->setFont(font());
        fitToText(c);
    }
}

void ImgCmd::applyLook(Caption &c)
{
    // Only the horizontal part of captionAlignment is kept, and the text is held at the top:
    // alignment 2 gives AlignHCenter | AlignTop.
    c.label->setAlignment((controls::captionAlignment(c.alignment) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    QPalette pal = c.label->palette();
    pal.setColor(QPalette::WindowText, controls::oleColorToQColor(c.foreColor));
    c.label->setPalette(pal);
}

// With automatic sizing the caption takes its text's size; the wrapping
// caption keeps its width and takes the height of its wrapped lines.
void ImgCmd::fitToText(Caption &c)
{
    if (!c.autoSize)
        return;
    if (c.label->wordWrap())
        c.label->resize(c.label->width(), c.label->heightForWidth(c.label->width()));
    else
        c.label->resize(c.label->sizeHint());
}

// std::lrint rounds to the nearest whole number, a half going to the even neighbour under the
// default rounding mode: top 17.5 becomes 18 and 16.5 becomes 16. The x position stays.
void ImgCmd::placeTop(Caption &c) { c.label->move(c.label->x(), int(std::lrint(c.top))); }

// ---- caption members ----

short ImgCmd::labelAlignment(int n) const { return caption(n) ? caption(n)->alignment : 0; }

void ImgCmd::setLabelAlignment(int n, short alignment)
{
    if (Caption *c = caption(n)) {
        c->alignment = alignment;
        applyLook(*c);
        // The notice carries Label<n>Alignment, the saved name with its first letter raised.
        emit PropertyChanged(memberName(alignmentName(n)));
    }
}

QFont ImgCmd::labelFont(int n) const { return caption(n) ? caption(n)->label->font() : QFont(); }

void ImgCmd::setLabelFont(int n, const QFont &font)
{
    if (Caption *c = caption(n)) {
        // Marking the font as set stops later font changes of the host from replacing it (see
        // changeEvent).
        c->fontSet = true;
        c->label->setFont(font);
        fitToText(*c);
        emit PropertyChanged(memberName(fontName(n)));
    }
}

quint32 ImgCmd::labelForeColor(int n) const { return caption(n) ? caption(n)->foreColor : controls::kSysButtonText; }

void ImgCmd::setLabelForeColor(int n, quint32 colour)
{
    if (Caption *c = caption(n)) {
        c->foreColor = colour;
        applyLook(*c);
        emit PropertyChanged(memberName(foreColorName(n)));
    }
}

QString ImgCmd::labelCaption(int n) const { return caption(n) ? caption(n)->label->text() : QString(); }

void ImgCmd::setLabelCaption(int n, const QString &text)
{
    if (Caption *c = caption(n)) {
        c->label->setText(text);
        fitToText(*c);
        emit PropertyChanged(captionName(n));
    }
}

QString ImgCmd::labelTag(int n) const { return caption(n) ? caption(n)->tag : QString(); }

void ImgCmd::setLabelTag(int n, const QString &tag)
{
    if (Caption *c = caption(n)) {
        c->tag = tag;
        emit PropertyChanged(tagName(n));
    }
}

bool ImgCmd::labelVisible(int n) const { return caption(n) && caption(n)->visible; }

void ImgCmd::setLabelVisible(int n, bool visible)
{
    if (Caption *c = caption(n)) {
        c->visible = visible;
        // The flag is kept apart from the label, so labelVisible reports the setting even while
        // the whole button is hidden.
        c->label->setVisible(visible);
        emit PropertyChanged(visibleName(n));
    }
}

bool ImgCmd::labelAutoSize(int n) const { return caption(n) && caption(n)->autoSize; }

void ImgCmd::setLabelAutoSize(int n, bool autoSize)
{
    if (Caption *c = caption(n)) {
        c->autoSize = autoSize;
        fitToText(*c);
        emit PropertyChanged(autoSizeName(n));
    }
}

qint64 ImgCmd::labelTop(int n) const { return caption(n) ? qint64(std::llrint(caption(n)->top)) : 0; }

void ImgCmd::setLabelTop(int n, double top)
{
    if (Caption *c = caption(n)) {
        c->top = top;
        placeTop(*c);
        // The notice says Top in upper case, while the saved name from topName says top.
        emit PropertyChanged(QStringLiteral("Label%1Top").arg(n));
    }
}

// ---- button members ----

void ImgCmd::setEnabled(bool enabled)
{
    // QWidget::setEnabled(false) sets Qt::WA_ForceDisabled, which Enabled reads. The notice is
    // sent even when the value does not change.
    QWidget::setEnabled(enabled);
    emit PropertyChanged(kEnabled);
}

// ---- saved settings ----

void ImgCmd::ReadProperties(const controls::PropertyBag &bag)
{
    // Each name missing from the bag takes the default given beside it.
    QWidget::setEnabled(bag.ReadProperty(kEnabled, true).toBool());
    const QFont host = hostFont();
    for (int n = 1; n <= 3; ++n)
        caption(n)->alignment = short(bag.ReadProperty(alignmentName(n), 0).toInt());
    for (int n = 1; n <= 3; ++n) {
        const QFont f = bag.ReadProperty(fontName(n), host).value<QFont>();
        // A font equal to the host font counts as not set, so it keeps following the host's later
        // font changes; a missing font reads as the host font.
        caption(n)->fontSet = !(f == host);
        caption(n)->label->setFont(f);
    }
    for (int n = 1; n <= 3; ++n) {
        caption(n)->foreColor = bag.ReadProperty(foreColorName(n), controls::kSysButtonText).toUInt();
        applyLook(*caption(n));
    }
    readPictures(bag);
    for (int n = 1; n <= 3; ++n)
        caption(n)->label->setText(bag.ReadProperty(captionName(n), QStringLiteral("Label%1").arg(n)).toString());
    for (int n = 1; n <= 3; ++n)
        caption(n)->tag = bag.ReadProperty(tagName(n), QString()).toString();
    for (int n = 1; n <= 3; ++n) {
        caption(n)->top = bag.ReadProperty(topName(n), kDefaultTops[n - 1]).toDouble();
        placeTop(*caption(n));
    }
    for (int n = 1; n <= 3; ++n) {
        caption(n)->visible = bag.ReadProperty(visibleName(n), true).toBool();
        caption(n)->label->setVisible(caption(n)->visible);
    }
    // This loop comes last so that each fit uses the font, text and wrapping already read;
    // fitToText does nothing for captions without automatic sizing.
    for (int n = 1; n <= 3; ++n) {
        caption(n)->autoSize = bag.ReadProperty(autoSizeName(n), false).toBool();
        fitToText(*caption(n));
    }
}

void ImgCmd::WriteProperties(controls::PropertyBag &bag) const
{
    const QFont host = hostFont();
    for (int n = 1; n <= 3; ++n)
        bag.WriteProperty(alignmentName(n), int(caption(n)->alignment), 0);
    bag.WriteProperty(kEnabled, Enabled(), true);
    for (int n = 1; n <= 3; ++n)
        bag.WriteProperty(fontName(n), caption(n)->label->font(), host);
    for (int n = 1; n <= 3; ++n)
        bag.WriteProperty(foreColorName(n), uint(caption(n)->foreColor), uint(controls::kSysButtonText));
    writePictures(bag, nullptr);
    for (int n = 1; n <= 3; ++n)
        bag.WriteProperty(captionName(n), labelCaption(n), QStringLiteral("Label%1").arg(n));
    for (int n = 1; n <= 3; ++n)
        bag.WriteProperty(tagName(n), caption(n)->tag, QString());
    for (int n = 1; n <= 3; ++n)
        bag.WriteProperty(topName(n), caption(n)->top, kDefaultTops[n - 1]);
    for (int n = 1; n <= 3; ++n)
        bag.WriteProperty(visibleName(n), caption(n)->visible, true);
    for (int n = 1; n <= 3; ++n)
        bag.WriteProperty(autoSizeName(n), caption(n)->autoSize, false);
}
