/*
 * Lays a plain-text QLabel caption over a picture button, vertically centred and full width,
 * letting mouse events pass through it to the hit layer. Each setter stores its value, updates the
 * label or the hit layer, and emits PropertyChanged with the saved setting's name.
 * ReadProperties() and WriteProperties() load and save the settings through a PropertyBag, and
 * copyPropertiesFrom() copies another button by writing it to a bag and reading that bag back. The
 * enabled state chooses between the initial picture and the unable picture.
 */
#include "controls/CaptionPictureButton.h"

#include "controls/ImageBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace {
const QString kDefaultCaption = QStringLiteral("MyLabeL");

// Names of the saved settings.
const QString kEnabled = QStringLiteral("Enabled");
const QString kAlignment = QStringLiteral("MyLabeLAlignment");
const QString kFont = QStringLiteral("MyLabeLFont");
const QString kForeColor = QStringLiteral("MyLabeLForeColor");
const QString kCaption = QStringLiteral("MyLabeLcaption");
const QString kTag = QStringLiteral("MyLabeLTag");
const QString kCaptionVisible = QStringLiteral("MyLabeLVisible");
const QString kTipText = QStringLiteral("MyTipText");
const QString kToolTipText = QStringLiteral("ToolTipText");
const QString kUnablePicture = QStringLiteral("UnablePicture");
} // namespace

namespace controls {

CaptionPictureButton::CaptionPictureButton(quint32 backColor, QWidget *parent) : PictureButton(backColor, parent)
{
    m_caption = new QLabel(kDefaultCaption, this);
    m_caption->setObjectName(QStringLiteral("MyLabeL"));
    m_caption->setAutoFillBackground(false);
    // The caption lets mouse events through, so clicks land on whatever lies beneath it.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setTextFormat(Qt::PlainText);
    raiseHitLayer();

    applyCaptionLook();
    resizeCaptionToText();
}

CaptionPictureButton::~CaptionPictureButton() = default;

// ---- layout and look ----

void CaptionPictureButton::layoutParts()
{
    // Picture first, then the hit layer covering the whole button, then the caption centred: with
    // a height of 40 and a caption 16 high, the caption's top is at 12.
    const int w = width();
    const int h = height();
    placePicture();
    hitLayer()->setGeometry(0, 0, w, h);
    const int ch = m_caption->height();
    m_caption->setGeometry(0, (h - ch) / 2, w, ch);
}

// The caption is one line of its font high; its top stays where the last
// layout put it.
void CaptionPictureButton::resizeCaptionToText()
{
    // Only the height changes here; the next layoutParts() centres the caption again.
    const int ch = QFontMetrics(m_caption->font()).height();
    m_caption->setGeometry(m_caption->x(), m_caption->y(), m_caption->width(), ch);
}

void CaptionPictureButton::applyCaptionLook()
{
    m_caption->setAlignment(captionAlignment(m_alignment));
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, oleColorToQColor(m_foreColor));
    m_caption->setPalette(pal);
}

void CaptionPictureButton::showLookOfEnabled()
{
    // The cached state lets changeEvent() skip repainting when the enabled state has not actually
    // changed.
    m_enabledState = Enabled();
    showFace(m_enabledState ? m_initPicture : m_unablePicture);
}

void CaptionPictureButton::resizeEvent(QResizeEvent *event)
{
    PictureButton::resizeEvent(event);
    layoutParts();
}

void CaptionPictureButton::changeEvent(QEvent *event)
{
    PictureButton::changeEvent(event);
    // Enabled() reflects only this widget's own setEnabled(false), through WA_ForceDisabled, so
    // disabling a parent does not by itself swap the picture.
    if (event->type() == QEvent::EnabledChange && Enabled() != m_enabledState) {
        showLookOfEnabled();
    } else if (event->type() == QEvent::FontChange && !m_fontSet) {
        // The caption follows the host's font until it is given one of its own.
        m_caption->setFont(font());
        resizeCaptionToText();
    }
}

// ---- members ----

void CaptionPictureButton::setMyLabeLAlignment(short alignment)
{
    m_alignment = alignment;
    applyCaptionLook();
    emit PropertyChanged(kAlignment);
}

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
    // From now on, host font changes no longer reach the caption.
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

void CaptionPictureButton::setUnablePicture(const QPixmap &picture)
{
    m_unablePicture = picture;
    emit PropertyChanged(kUnablePicture);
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

void CaptionPictureButton::setTip(const QString &text, const QString &name)
{
    m_tipText = text;
    hitLayer()->setToolTip(text);
    emit PropertyChanged(name);
}

void CaptionPictureButton::setMyTipText(const QString &text) { setTip(text, kTipText); }

void CaptionPictureButton::setToolTipText(const QString &text) { setTip(text, kToolTipText); }

// ---- saved settings ----

void CaptionPictureButton::ReadProperties(const controls::PropertyBag &bag)
{
    // QWidget::setEnabled() is called directly so that loading emits no PropertyChanged; the
    // picture is chosen by showLookOfEnabled() once the pictures are read.
    const bool enabled = bag.ReadProperty(kEnabled, true).toBool();
    QWidget::setEnabled(enabled);
    m_enabledState = enabled;

    m_alignment = short(bag.ReadProperty(kAlignment, 0).toInt());
    const QFont host = hostFont();
    const QFont font = bag.ReadProperty(kFont, host).value<QFont>();
    // A saved font equal to the host font leaves the caption following the host font.
    m_fontSet = !(font == host);
    m_caption->setFont(font);
    resizeCaptionToText();
    m_foreColor = bag.ReadProperty(kForeColor, controls::kSysButtonText).toUInt();
    applyCaptionLook();

    readPictures(bag);

    m_caption->setText(bag.ReadProperty(kCaption, kDefaultCaption).toString());
    m_tag = bag.ReadProperty(kTag, QString()).toString();
    m_captionVisible = bag.ReadProperty(kCaptionVisible, true).toBool();
    m_caption->setVisible(m_captionVisible);
    m_tipText = bag.ReadProperty(kTipText, QString()).toString();
    m_tipText = bag.ReadProperty(kToolTipText, QString()).toString();
    hitLayer()->setToolTip(m_tipText);
    m_unablePicture = pictureOf(bag.ReadProperty(kUnablePicture));

    showLookOfEnabled();
}

void CaptionPictureButton::WriteProperties(controls::PropertyBag &bag) const
{
    // Each value is written with the same default that ReadProperties() uses for it, the enabled
    // flag and the unable picture included.
    bag.WriteProperty(kAlignment, int(m_alignment), 0);
    bag.WriteProperty(kEnabled, Enabled(), true);
    bag.WriteProperty(kFont, m_caption->font(), hostFont());
    bag.WriteProperty(kForeColor, uint(m_foreColor), uint(controls::kSysButtonText));
    writePictures(bag, &m_unablePicture);
    bag.WriteProperty(kCaption, MyLabeLcaption(), kDefaultCaption);
    bag.WriteProperty(kTag, m_tag, QString());
    bag.WriteProperty(kCaptionVisible, m_captionVisible, true);
    bag.WriteProperty(kTipText, m_tipText, QString());
    bag.WriteProperty(kToolTipText, m_tipText, QString());
}

void CaptionPictureButton::copyPropertiesFrom(const CaptionPictureButton &other)
{
    controls::PropertyBag bag;
    // A round trip through a bag copies everything that WriteProperties() saves, and
    // ReadProperties() then applies it as on loading.
    other.WriteProperties(bag);
    ReadProperties(bag);
}

} // namespace controls
