/*
 * The base of the picture buttons. The constructor creates two ImageBox children, the face and the
 * hit layer, and re-emits the hit layer's mouse events as this widget's signals. A press puts
 * m_downPicture on the face and a release puts m_initPicture back. m_upPicture and m_mouseIcon are
 * only stored and saved. readPictures and writePictures move the same holders to and from a
 * PropertyBag.
 */
#include "controls/PictureButton.h"

#include "controls/ImageBox.h"

#include <QApplication>
#include <QPainter>

namespace controls {

namespace {
const QString kMouseIcon = QStringLiteral("MouseIcon");
const QString kPicture = QStringLiteral("Picture");
const QString kDownPicture = QStringLiteral("mouseDownPicture");
const QString kUpPicture = QStringLiteral("mouseUpPicture");
const QString kInitPicture = QStringLiteral("InitPicture");
const QString kUnablePicture = QStringLiteral("UnablePicture");
} // namespace

PictureButton::PictureButton(quint32 backColor, QWidget *parent) : QWidget(parent), m_backColor(backColor)
{
    // The face is created before the hit layer, so the hit layer starts above it; parts added
    // later by subclasses need raiseHitLayer.
    m_face = new ImageBox(this);
    m_face->setObjectName(QStringLiteral("Image1"));
    m_face->setStretch(true);

    m_hit = new ImageBox(this);
    m_hit->setObjectName(QStringLiteral("ImageEvent"));
    m_hit->setStretch(true);

    connect(m_hit, &ImageBox::MouseDown, this, [this](int b, int s, float x, float y) {
        emit MouseDown(b, s, x, y);
        // The signal is emitted before the face changes, so a directly connected handler that
        // reads Picture() still sees the earlier face.
        showFace(m_downPicture);
    });
    connect(m_hit, &ImageBox::MouseMove, this,
            [this](int b, int s, float x, float y) { emit MouseMove(b, s, x, y); });
    connect(m_hit, &ImageBox::MouseUp, this, [this](int b, int s, float x, float y) {
        emit MouseUp(b, s, x, y);
        // The release returns the face to the init picture, not to the mouse-up picture.
        showFace(m_initPicture);
    });
    connect(m_hit, &ImageBox::Click, this, &PictureButton::UserControl_Click);
    connect(m_hit, &ImageBox::DblClick, this, &PictureButton::UserControl_DblClick);
}

PictureButton::~PictureButton() = default;

void PictureButton::raiseHitLayer() { m_hit->raise(); }

void PictureButton::showFace(const QPixmap &picture) { m_face->setPicture(picture); }

QFont PictureButton::hostFont() const { return parentWidget() ? parentWidget()->font() : QApplication::font(); }

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Only the background colour is painted here; the children draw on top. A system colour is
    // looked up in the application palette on every paint, so a palette change shows on the next
    // repaint.
    p.fillRect(rect(), oleColorToQColor(m_backColor));
}

void PictureButton::UserControl_DblClick() { emit DblClick(); }

void PictureButton::UserControl_Click() { emit Click(); }

void PictureButton::setMouseIcon(const QPixmap &picture)
{
    m_mouseIcon = picture;
    emit PropertyChanged(kMouseIcon);
}

QPixmap PictureButton::Picture() const { return m_face->Picture(); }

void PictureButton::setPicture(const QPixmap &picture)
{
    showFace(picture);
    emit PropertyChanged(kPicture);
}

void PictureButton::setMouseUpPicture(const QPixmap &picture)
{
    m_upPicture = picture;
    emit PropertyChanged(kUpPicture);
}

void PictureButton::setMouseDownPicture(const QPixmap &picture)
{
    m_downPicture = picture;
    emit PropertyChanged(kDownPicture);
}

void PictureButton::setInitPicture(const QPixmap &picture)
{
    m_initPicture = picture;
    showFace(picture);
    emit PropertyChanged(kInitPicture);
}

quintptr PictureButton::hwnd() const { return quintptr(internalWinId()); }

void PictureButton::readPictures(const PropertyBag &bag)
{
    m_mouseIcon = pictureOf(bag.ReadProperty(kMouseIcon));
    // "Picture" goes onto the face but is replaced at once by the init picture, so after reading,
    // the face last received InitPicture.
    showFace(pictureOf(bag.ReadProperty(kPicture)));
    m_downPicture = pictureOf(bag.ReadProperty(kDownPicture));
    m_upPicture = pictureOf(bag.ReadProperty(kUpPicture));
    m_initPicture = pictureOf(bag.ReadProperty(kInitPicture));
    showFace(m_initPicture);
}

void PictureButton::writePicture(PropertyBag &bag, const QString &name, const QPixmap &picture)
{
    // An empty picture removes the name rather than storing a null pixmap, so a later read gets
    // the reader's default for it.
    if (picture.isNull())
        bag.remove(name);
    else
        bag.WriteProperty(name, picture);
}

void PictureButton::writePictures(PropertyBag &bag, const QPixmap *unablePicture) const
{
    writePicture(bag, kMouseIcon, m_mouseIcon);
    // Picture() reads the face, so what is saved is whatever the face shows at that moment, which
    // may be the pressed picture during a press.
    writePicture(bag, kPicture, Picture());
    writePicture(bag, kUpPicture, m_upPicture);
    if (unablePicture)
        writePicture(bag, kUnablePicture, *unablePicture);
    writePicture(bag, kDownPicture, m_downPicture);
    writePicture(bag, kInitPicture, m_initPicture);
}

} // namespace controls
