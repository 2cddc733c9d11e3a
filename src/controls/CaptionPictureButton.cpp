#include "controls/CaptionPictureButton.h"

#include "controls/ImageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace {
const QString kDefaultCaption = QStringLiteral("MyLabeL");

// Names of the saved settings.
const QString kEnabled = QStringLiteral("Enabled");
const QString kAlignment = QStringLiteral("MyLabeLAlignment");
const QString kFont = QStringLiteral("MyLabeLFont");
const QString kForeColor = QStringLiteral("MyLabeLForeColor");
const QString kMouseIcon = QStringLiteral("MouseIcon");
const QString kPicture = QStringLiteral("Picture");
const QString kDownPicture = QStringLiteral("mouseDownPicture");
const QString kUpPicture = QStringLiteral("mouseUpPicture");
const QString kInitPicture = QStringLiteral("InitPicture");
const QString kCaption = QStringLiteral("MyLabeLcaption");
const QString kTag = QStringLiteral("MyLabeLTag");
const QString kCaptionVisible = QStringLiteral("MyLabeLVisible");
const QString kTipText = QStringLiteral("MyTipText");
const QString kToolTipText = QStringLiteral("ToolTipText");
const QString kUnablePicture = QStringLiteral("UnablePicture");

QPixmap pictureOf(const QVariant &v) { return v.value<QPixmap>(); }


} // namespace

namespace controls {

CaptionPictureButton::CaptionPictureButton(quint32 backColor, QWidget *parent)
    : QWidget(parent), m_backColor(backColor)
{
    m_face = new ImageBox(this);
    m_face->setObjectName(QStringLiteral("Image1"));
    m_face->setStretch(true);

    m_caption = new QLabel(kDefaultCaption, this);
    m_caption->setObjectName(QStringLiteral("MyLabeL"));
    m_caption->setAutoFillBackground(false);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setTextFormat(Qt::PlainText);

    m_hit = new ImageBox(this);
    m_hit->setObjectName(QStringLiteral("ImageEvent"));
    m_hit->setStretch(true);
    m_hit->raise();

    connect(m_hit, &ImageBox::MouseDown, this, [this](int b, int s, float x, float y) {
        emit MouseDown(b, s, x, y);
        showFace(m_downPicture);
    });
    connect(m_hit, &ImageBox::MouseMove, this,
            [this](int b, int s, float x, float y) { emit MouseMove(b, s, x, y); });
    connect(m_hit, &ImageBox::MouseUp, this, [this](int b, int s, float x, float y) {
        emit MouseUp(b, s, x, y);
        showFace(m_initPicture);
    });
    connect(m_hit, &ImageBox::Click, this, &CaptionPictureButton::UserControl_Click);
    connect(m_hit, &ImageBox::DblClick, this, &CaptionPictureButton::UserControl_DblClick);

    applyCaptionLook();
    resizeCaptionToText();
}

CaptionPictureButton::~CaptionPictureButton() = default;

// ---- layout and look ----

void CaptionPictureButton::layoutParts()
{
    const int w = width();
    const int h = height();
    placePicture();
    m_hit->setGeometry(0, 0, w, h);
    const int ch = m_caption->height();
    m_caption->setGeometry(0, (h - ch) / 2, w, ch);
}

// The caption is one line of its font high; its top stays where the last
// layout put it.
void CaptionPictureButton::resizeCaptionToText()
{
    const int ch = QFontMetrics(m_caption->font()).height();
    m_caption->setGeometry(m_caption->x(), m_caption->y(), m_caption->width(), ch);
}

void CaptionPictureButton::applyCaptionLook()
{
    m_caption->setAlignment(captionAlignment(m_alignment));
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, controls::oleColorToQColor(m_foreColor));
    m_caption->setPalette(pal);
}

void CaptionPictureButton::showFace(const QPixmap &picture) { m_face->setPicture(picture); }

void CaptionPictureButton::showLookOfEnabled()
{
    m_enabledState = Enabled();
    showFace(m_enabledState ? m_initPicture : m_unablePicture);
}

QFont CaptionPictureButton::hostFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void CaptionPictureButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void CaptionPictureButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && Enabled() != m_enabledState)
        showLookOfEnabled(); else if (event->type() == QEvent::FontChange && !m_fontSet) {
        // The caption follows the host's font until it is given one of its own.
        m_caption->setFont(font());
        resizeCaptionToText();
    }
}

void CaptionPictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), controls::oleColorToQColor(m_backColor));
}

// ---- members ----

void CaptionPictureButton::setMyLabeLAlignment(short alignment)
{
    m_alignment = alignment;
    applyCaptionLook();
    emit PropertyChanged(kAlignment);
}

void CaptionPictureButton::UserControl_DblClick() { emit DblClick(); }

void CaptionPictureButton::UserControl_Click() { emit Click(); }

bool CaptionPictureButton::Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

void CaptionPictureButton::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    showLookOfEnabled();
    emit PropertyChanged(kEnabled);
}

QFont CaptionPictureButton::MyLabeLFont() const { return m_caption->font(); }

void CaptionPictureButton::setMyLabeLFont(const QFont &font)
{
    m_fontSet = true;
    m_caption->setFont(font);
    resizeCaptionToText();
    emit PropertyChanged(kFont);
}

void CaptionPictureButton::setMyLabeLForeColor(quint32 colour)
{
    m_foreColor = colour;
    applyCaptionLook();
    emit PropertyChanged(kForeColor);
}

void CaptionPictureButton::setMouseIcon(const QPixmap &picture)
{
    m_mouseIcon = picture;
    emit PropertyChanged(kMouseIcon);
}

QPixmap CaptionPictureButton::Picture() const { return m_face->Picture(); }

void CaptionPictureButton::setPicture(const QPixmap &picture)
{
    showFace(picture);
    emit PropertyChanged(kPicture);
}

void CaptionPictureButton::setMouseUpPicture(const QPixmap &picture)
{
    m_upPicture = picture;
    emit PropertyChanged(kUpPicture);
}

void CaptionPictureButton::setMouseDownPicture(const QPixmap &picture)
{
    m_downPicture = picture;
    emit PropertyChanged(kDownPicture);
}

void CaptionPictureButton::setUnablePicture(const QPixmap &picture)
{
    m_unablePicture = picture;
    emit PropertyChanged(kUnablePicture);
}

void CaptionPictureButton::setInitPicture(const QPixmap &picture)
{
    m_initPicture = picture;
    showFace(picture);
    emit PropertyChanged(kInitPicture);
}

QString CaptionPictureButton::MyLabeLcaption() const { return m_caption->text(); }

void CaptionPictureButton::setMyLabeLcaption(const QString &caption)
{
    m_caption->setText(caption);
    emit PropertyChanged(kCaption);
}

void CaptionPictureButton::setMyLabeLTag(const QString &tag)
{
    m_tag = tag;
    emit PropertyChanged(kTag);
}

void CaptionPictureButton::setMyLabeLVisible(bool visible)
{
    m_captionVisible = visible;
    m_caption->setVisible(visible);
    emit PropertyChanged(kCaptionVisible);
}

quintptr CaptionPictureButton::hwnd() const { return quintptr(internalWinId()); }

void CaptionPictureButton::setMyTipText(const QString &text)
{
    m_tipText = text;
    m_hit->setToolTip(text);
    emit PropertyChanged(kTipText);
}

void CaptionPictureButton::setToolTipText(const QString &text)
{
    m_tipText = text;
    m_hit->setToolTip(text);
    emit PropertyChanged(kToolTipText);
}

// ---- saved settings ----

void CaptionPictureButton::ReadProperties(const controls::PropertyBag &bag)
{
    const bool enabled = bag.ReadProperty(kEnabled, true).toBool();
    QWidget::setEnabled(enabled);
    m_enabledState = enabled;

    m_alignment = short(bag.ReadProperty(kAlignment, 0).toInt());
    const QFont host = hostFont();
    const QFont font = bag.ReadProperty(kFont, host).value<QFont>();
    m_fontSet = !(font == host);
    m_caption->setFont(font);
    resizeCaptionToText();
    m_foreColor = bag.ReadProperty(kForeColor, controls::kSysButtonText).toUInt();
    applyCaptionLook();

    m_mouseIcon = pictureOf(bag.ReadProperty(kMouseIcon));
    showFace(pictureOf(bag.ReadProperty(kPicture)));
    m_downPicture = pictureOf(bag.ReadProperty(kDownPicture));
    m_upPicture = pictureOf(bag.ReadProperty(kUpPicture));
    m_initPicture = pictureOf(bag.ReadProperty(kInitPicture));
    showFace(m_initPicture);

    m_caption->setText(bag.ReadProperty(kCaption, kDefaultCaption).toString());
    m_tag = bag.ReadProperty(kTag, QString()).toString();
    m_captionVisible = bag.ReadProperty(kCaptionVisible, true).toBool();
    m_caption->setVisible(m_captionVisible);
    m_tipText = bag.ReadProperty(kTipText, QString()).toString();
    m_tipText = bag.ReadProperty(kToolTipText, QString()).toString();
    m_hit->setToolTip(m_tipText);
    m_unablePicture = pictureOf(bag.ReadProperty(kUnablePicture));

    showLookOfEnabled();
}

void CaptionPictureButton::WriteProperties(controls::PropertyBag &bag) const
{
    const auto writePicture = [&bag](const QString &name, const QPixmap &pm) {
        if (pm.isNull())
            bag.remove(name);
        else
            bag.WriteProperty(name, pm);
    };
    bag.WriteProperty(kAlignment, int(m_alignment), 0);
    bag.WriteProperty(kEnabled, Enabled(), true);
    bag.WriteProperty(kFont, m_caption->font(), hostFont());
    bag.WriteProperty(kForeColor, uint(m_foreColor), uint(controls::kSysButtonText));
    writePicture(kMouseIcon, m_mouseIcon);
    writePicture(kPicture, Picture());
    writePicture(kUpPicture, m_upPicture);
    writePicture(kUnablePicture, m_unablePicture);
    writePicture(kDownPicture, m_downPicture);
    writePicture(kInitPicture, m_initPicture);
    bag.WriteProperty(kCaption, MyLabeLcaption(), kDefaultCaption);
    bag.WriteProperty(kTag, m_tag, QString());
    bag.WriteProperty(kCaptionVisible, m_captionVisible, true);
    bag.WriteProperty(kTipText, m_tipText, QString());
    bag.WriteProperty(kToolTipText, m_tipText, QString());
}

void CaptionPictureButton::copyPropertiesFrom(const CaptionPictureButton &other)
{
    controls::PropertyBag bag;
    other.WriteProperties(bag);
    ReadProperties(bag);
}

} // namespace controls
