/*
 * An icon-left picture button built on CaptionPictureButton. The base class lays out the parts and
 * calls placePicture, which pins the icon to the top-left corner. The icon's size and stretch are
 * kept on the picture part itself, not in fields of this class. Each setter changes that part and
 * then emits PropertyChanged with the saved name. ReadProperties and WriteProperties handle the
 * base class's settings first, then the icon size, the stretch and the background colour.
 */
#include "controls/ImgLeftCmd.h"

#include "controls/ImageBox.h"

#include <QLabel>
#include <cmath>

namespace {
const QString kStretch = QStringLiteral("Image1Strech");
const QString kHeight = QStringLiteral("Image1Height");
const QString kWidth = QStringLiteral("Image1Width");
const QString kBackColor = QStringLiteral("BackColor");
// System colour 11 with the system flag set; it is both the constructor's background and the read
// and write default for "BackColor".
constexpr quint32 kSysInactiveBorder = controls::kSystemColourFlag | 11u;
} // namespace

ImgLeftCmd::ImgLeftCmd(QWidget *parent) : CaptionPictureButton(kSysInactiveBorder, parent)
{
    // The icon starts stretched and as large as the button; layoutParts then has placePicture move
    // it to the origin.
    picturePart()->setStretch(true);
    picturePart()->resize(size());
    layoutParts();
}

void ImgLeftCmd::InitProperties()
{
    resize(100, 40);
    setImage1Strech(true);
    setImage1Width(40);
    setImage1Height(40);
    setMyLabeLcaption(QStringLiteral("mylabel"));
    setMyLabeLAlignment(1);
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei")});
    f.setPointSizeF(10.5);
    setMyLabeLFont(f);
}

void ImgLeftCmd::placePicture() { picturePart()->move(0, 0); }

bool ImgLeftCmd::Image1Strech() const { return picturePart()->Stretch(); }

void ImgLeftCmd::setImage1Strech(bool stretch)
{
    picturePart()->setStretch(stretch);
    emit PropertyChanged(kStretch);
}

short ImgLeftCmd::Image1Height() const { return short(picturePart()->height()); }

void ImgLeftCmd::setImage1Height(short height)
{
    picturePart()->resize(picturePart()->width(), height);
    emit PropertyChanged(kHeight);
}

short ImgLeftCmd::Image1Width() const { return short(picturePart()->width()); }

void ImgLeftCmd::setImage1Width(short width)
{
    picturePart()->resize(width, picturePart()->height());
    emit PropertyChanged(kWidth);
}

void ImgLeftCmd::setBackColor(quint32 colour)
{
    m_backColor = colour;
    update();
    emit PropertyChanged(kBackColor);
}

void ImgLeftCmd::ReadProperties(const controls::PropertyBag &bag)
{
    CaptionPictureButton::ReadProperties(bag);
    controls::ImageBox *icon = picturePart();
    // Sizes are kept as fractional values; a half goes to the even neighbour.
    const int h = int(std::lrint(bag.ReadProperty(kHeight, double(height())).toDouble()));
    const int w = int(std::lrint(bag.ReadProperty(kWidth, double(width())).toDouble()));
    icon->resize(w, h);
    icon->setStretch(bag.ReadProperty(kStretch, true).toBool());
    showLookOfEnabled();
    // An absent "BackColor" falls back to system colour 11, the same value the constructor uses.
    m_backColor = bag.ReadProperty(kBackColor, kSysInactiveBorder).toUInt();
    update();
}

void ImgLeftCmd::WriteProperties(controls::PropertyBag &bag) const
{
    CaptionPictureButton::WriteProperties(bag);
    bag.WriteProperty(kStretch, Image1Strech(), true);
    // Each size is compared with the button's own size, so an icon exactly as tall or as wide as
    // the button is left out of the bag; reading then restores it through the same defaults.
    bag.WriteProperty(kHeight, double(Image1Height()), double(height()));
    bag.WriteProperty(kWidth, double(Image1Width()), double(width()));
    bag.WriteProperty(kBackColor, uint(m_backColor), uint(kSysInactiveBorder));
}
