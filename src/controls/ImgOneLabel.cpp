#include "controls/ImgOneLabel.h"

#include "controls/ImageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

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

Qt::Alignment qtAlignment(short alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The two pictures a newly placed button carries in its mouse-up and pressed
// holders: soft gradients drawn here.
QPixmap drawnPicture(int w, int h, const QColor &from, const QColor &to, bool round)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (round) {
        QRadialGradient g(w / 2.0, h / 2.0, w / 2.0);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.setBrush(g);
        p.setPen(QPen(to.darker(130), 2));
        p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    } else {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.setBrush(g);
        p.setPen(QPen(to.darker(140), 1));
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
    }
    return pm;
}
} // namespace

ImgOneLabel::ImgOneLabel(QWidget *parent) : QWidget(parent)
{
    m_face = new controls::ImageBox(this);
    m_face->setObjectName(QStringLiteral("Image1"));
    m_face->setStretch(true);

    m_caption = new QLabel(kDefaultCaption, this);
    m_caption->setObjectName(QStringLiteral("MyLabeL"));
    m_caption->setAutoFillBackground(false);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setTextFormat(Qt::PlainText);

    m_hit = new controls::ImageBox(this);
    m_hit->setObjectName(QStringLiteral("ImageEvent"));
    m_hit->setStretch(true);
    m_hit->raise();

    connect(m_hit, &controls::ImageBox::MouseDown, this, [this](int b, int s, float x, float y) {
        emit MouseDown(b, s, x, y);
        showFace(m_downPicture);
    });
    connect(m_hit, &controls::ImageBox::MouseMove, this,
            [this](int b, int s, float x, float y) { emit MouseMove(b, s, x, y); });
    connect(m_hit, &controls::ImageBox::MouseUp, this, [this](int b, int s, float x, float y) {
        emit MouseUp(b, s, x, y);
        showFace(m_initPicture);
    });
    connect(m_hit, &controls::ImageBox::Click, this, &ImgOneLabel::UserControl_Click);
    connect(m_hit, &controls::ImageBox::DblClick, this, &ImgOneLabel::UserControl_DblClick);

    applyCaptionLook();
    resizeCaptionToText();
    layoutParts();
}

ImgOneLabel::~ImgOneLabel() = default;

void ImgOneLabel::InitProperties()
{
    resize(389, 57);
    setMyLabeLcaption(QStringLiteral("Label2"));
    setMyLabeLAlignment(2);
    setMouseUpPicture(drawnPicture(144, 49, QColor(235, 242, 252), QColor(120, 160, 215), false));
    setMouseDownPicture(drawnPicture(200, 200, QColor(255, 250, 230), QColor(230, 170, 60), true));
}

QPixmap ImgOneLabel::WindowTabPicture()
{
    return drawnPicture(66, 23, QColor(238, 244, 253), QColor(150, 182, 228), false);
}

// ---- layout and look ----

void ImgOneLabel::layoutParts()
{
    const int w = width();
    const int h = height();
    m_face->setGeometry(0, 0, w, h);
    m_hit->setGeometry(0, 0, w, h);
    const int ch = m_caption->height();
    m_caption->setGeometry(0, (h - ch) / 2, w, ch);
}

// The caption is one line of its font high; its top stays where the last
// layout put it.
void ImgOneLabel::resizeCaptionToText()
{
    const int ch = QFontMetrics(m_caption->font()).height();
    m_caption->setGeometry(m_caption->x(), m_caption->y(), m_caption->width(), ch);
}

void ImgOneLabel::applyCaptionLook()
{
    m_caption->setAlignment(qtAlignment(m_alignment));
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, controls::oleColorToQColor(m_foreColor));
    m_caption->setPalette(pal);
}

void ImgOneLabel::showFace(const QPixmap &picture) { m_face->setPicture(picture); }

QFont ImgOneLabel::hostFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void ImgOneLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void ImgOneLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && Enabled() != m_enabledState) {
        m_enabledState = Enabled();
        showFace(m_enabledState ? m_initPicture : m_unablePicture);
    } else if (event->type() == QEvent::FontChange && !m_fontSet) {
        // The caption follows the host's font until it is given one of its own.
        m_caption->setFont(font());
        resizeCaptionToText();
    }
}

void ImgOneLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), controls::oleColorToQColor(controls::kSysButtonFace));
}

// ---- members ----

void ImgOneLabel::setMyLabeLAlignment(short alignment)
{
    m_alignment = alignment;
    applyCaptionLook();
    emit PropertyChanged(kAlignment);
}

void ImgOneLabel::UserControl_DblClick() { emit DblClick(); }

void ImgOneLabel::UserControl_Click() { emit Click(); }

bool ImgOneLabel::Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

void ImgOneLabel::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    m_enabledState = enabled;
    showFace(enabled ? m_initPicture : m_unablePicture);
    emit PropertyChanged(kEnabled);
}

QFont ImgOneLabel::MyLabeLFont() const { return m_caption->font(); }

void ImgOneLabel::setMyLabeLFont(const QFont &font)
{
    m_fontSet = true;
    m_caption->setFont(font);
    resizeCaptionToText();
    emit PropertyChanged(kFont);
}

void ImgOneLabel::setMyLabeLForeColor(quint32 colour)
{
    m_foreColor = colour;
    applyCaptionLook();
    emit PropertyChanged(kForeColor);
}

void ImgOneLabel::setMouseIcon(const QPixmap &picture)
{
    m_mouseIcon = picture;
    emit PropertyChanged(kMouseIcon);
}

QPixmap ImgOneLabel::Picture() const { return m_face->Picture(); }

void ImgOneLabel::setPicture(const QPixmap &picture)
{
    showFace(picture);
    emit PropertyChanged(kPicture);
}

void ImgOneLabel::setMouseUpPicture(const QPixmap &picture)
{
    m_upPicture = picture;
    emit PropertyChanged(kUpPicture);
}

void ImgOneLabel::setMouseDownPicture(const QPixmap &picture)
{
    m_downPicture = picture;
    emit PropertyChanged(kDownPicture);
}

void ImgOneLabel::setUnablePicture(const QPixmap &picture)
{
    m_unablePicture = picture;
    emit PropertyChanged(kUnablePicture);
}

void ImgOneLabel::setInitPicture(const QPixmap &picture)
{
    m_initPicture = picture;
    showFace(picture);
    emit PropertyChanged(kInitPicture);
}

QString ImgOneLabel::MyLabeLcaption() const { return m_caption->text(); }

void ImgOneLabel::setMyLabeLcaption(const QString &caption)
{
    m_caption->setText(caption);
    emit PropertyChanged(kCaption);
}

void ImgOneLabel::setMyLabeLTag(const QString &tag)
{
    m_tag = tag;
    emit PropertyChanged(kTag);
}

void ImgOneLabel::setMyLabeLVisible(bool visible)
{
    m_captionVisible = visible;
    m_caption->setVisible(visible);
    emit PropertyChanged(kCaptionVisible);
}

quintptr ImgOneLabel::hwnd() const { return quintptr(internalWinId()); }

void ImgOneLabel::setMyTipText(const QString &text)
{
    m_tipText = text;
    m_hit->setToolTip(text);
    emit PropertyChanged(kTipText);
}

void ImgOneLabel::setToolTipText(const QString &text)
{
    m_tipText = text;
    m_hit->setToolTip(text);
    emit PropertyChanged(kToolTipText);
}

// ---- saved settings ----

void ImgOneLabel::ReadProperties(const controls::PropertyBag &bag)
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

    showFace(enabled ? m_initPicture : m_unablePicture);
}

void ImgOneLabel::WriteProperties(controls::PropertyBag &bag) const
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

void ImgOneLabel::copyPropertiesFrom(const ImgOneLabel &other)
{
    controls::PropertyBag bag;
    other.WriteProperties(bag);
    ReadProperties(bag);
}
