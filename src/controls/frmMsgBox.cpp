/*
 * A frameless exit-confirmation dialog. buildControls creates the frame images, title, question
 * and the "是" and "否" controls, and routes their clicks to chooseYes or chooseNo. The constructor
 * centres the dialog on the primary screen, lays out the frame and loads the skin's pictures.
 * showModal and ShowExitConfirmation run it modally and call the yes action only after the modal
 * loop has ended, through runAction, which shows any exception in a message box. ShowMessageBox
 * maps a style number to an icon and shows an OK box.
 */
#include "controls/frmMsgBox.h"

#include "controls/ImageBox.h"
#include "controls/Skin.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <exception>

namespace {

// Integer division, so any fraction of a pixel is dropped.
constexpr int twips(int t) { return t / controls::kTwipsPerPixel; }

QFont songFont(double points)
{
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei")});
    f.setPointSizeF(points);
    return f;
}

// The box's own pictures, drawn here in plain greys; a skin replaces those of
// the frame.
QPixmap designedFrame(int w, int h, bool titleBar)
{
    QPixmap pm(w, h);
    QPainter p(&pm);
    if (titleBar) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(236, 236, 236));
        g.setColorAt(1, QColor(168, 168, 168));
        p.fillRect(pm.rect(), g);
    } else {
        p.fillRect(pm.rect(), QColor(192, 192, 192));
    }
    return pm;
}

QPixmap designedGlyph(int size, const QString &glyph)
{
    QPixmap pm(size, size);
    // The background is filled first, then a one-pixel border is drawn inside the square; the
    // glyph's pixel size of size - 3 keeps it clear of the border.
    pm.fill(QColor(212, 208, 200));
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.drawRect(0, 0, size - 1, size - 1);
    QFont f;
    f.setPixelSize(size - 3);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return pm;
}

QPixmap designedIcon(int size, const QColor &colour)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(150));
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return pm;
}

// Every part gets an object name because the skin procedures and the constructor find the parts by
// name.
controls::ImageBox *image(QWidget *parent, const char *name, const QPixmap &picture, bool stretch, QRect geometry)
{
    auto *img = new controls::ImageBox(parent);
    img->setObjectName(QString::fromLatin1(name));
    img->setStretch(stretch);
    img->setPicture(picture);
    img->setGeometry(geometry);
    return img;
}

controls::CaptionLabel *label(QWidget *parent, const char *name, const QString &text, const QFont &font,
                              const QColor &colour)
{
    auto *l = new controls::CaptionLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    // A translucent label background lets the frame and face pictures show through the text.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAutoFillBackground(false);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

void showFailure(const std::exception &e)
{
    ui::MsgBox(QString::fromStdString(e.what()), ui::Buttons::Ok, ui::Icon::None, ui::programName());
}

// Runs the owner's action for "是"; a failure is shown and stops it there.
bool runAction(const std::function<void()> &action)
{
    // No action counts as success.
    if (!action)
        return true;
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        showFailure(e);
        // The failure has already been shown here; both callers ignore the false result.
        return false;
    }
}

} // namespace

frmMsgBox::frmMsgBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMsgBox"));
    // Without a window frame, the skin images form the visible border, and dragging goes through
    // DragForm.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Custom MsgBox with Icon"));
    resize(twips(4485), twips(1770));
    buildControls();

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred on the available area, which leaves out the parts of the screen the window
        // system reserves.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    // Load: lay the frame out, then put the skin's pictures on it.
    SkinModule::ApplySkinLayout(this);
    // This copies the drawn maximize glyph; LoadSkinPictures repeats the copy after the skin's
    // files are loaded.
    auto *maxRestore = findChild<controls::ImageBox *>(QStringLiteral("imgTitleMaxRestore"));
    auto *maximize = findChild<controls::ImageBox *>(QStringLiteral("imgTitleMaximize"));
    if (maxRestore && maximize)
        maxRestore->setPicture(maximize->Picture());
    SkinModule::LoadSkinPictures(this);
}

frmMsgBox::~frmMsgBox() = default;

void frmMsgBox::buildControls()
{
    using controls::ImageBox;
    // The pieces are 19 x 30 pixels; ApplySkinLayout stretches the main strips and sides to the
    // window's size, while the corners keep this size.
    const QPixmap strip = designedFrame(19, 30, true);
    const QPixmap frame = designedFrame(19, 30, false);

    // Frame first, so that everything else lies above it.
    QList<ImageBox *> dragHandles;
    // Only the three title pieces are collected, so only the title strip (and the title text)
    // start a drag.
    dragHandles << image(this, "imgTitleLeft", strip, false, QRect(0, 0, 19, 30));
    dragHandles << image(this, "imgTitleMain", strip, true, QRect(19, 0, 19, 30));
    dragHandles << image(this, "imgTitleRight", strip, false, QRect(0, 0, 19, 30));
    image(this, "imgWindowLeft", frame, true, QRect(0, 30, 19, 30));
    image(this, "imgWindowRight", frame, true, QRect(0, 30, 19, 30));
    image(this, "imgWindowBottom", frame, true, QRect(19, 0, 19, 30));
    image(this, "imgWindowBottomLeft", frame, false, QRect(0, 0, 19, 30));
    image(this, "imgWindowBottomRight", frame, false, QRect(0, 0, 19, 30));

    image(this, "Img_qkb", designedIcon(23, QColor(96, 160, 96)), true, QRect(10, 0, twips(345), twips(345)));
    auto *close = image(this, "imgTitleClose", designedGlyph(13, QStringLiteral("x")), false, QRect(0, 0, 13, 13));
    const struct {
        const char *name;
        const char *glyph;
    } hidden[] = {{"imgTitleMaxRestore", "o"}, {"imgTitleMaximize", "o"}, {"imgTitleRestore", "o"},
                  {"imgTitleHelp", "?"}, {"imgTitleMinimize", "_"}};
    // These title buttons stay hidden but must exist: ApplySkinLayout requires imgTitleMaxRestore,
    // imgTitleMinimize and imgTitleHelp, and the picture copy reads imgTitleMaximize.
    for (const auto &h : hidden)
        image(this, h.name, designedGlyph(13, QString::fromLatin1(h.glyph)), false, QRect(0, 0, 13, 13))->hide();

    auto *title = label(this, "lblTitle", QStringLiteral("请确认"), songFont(12), QColor(0xC0, 0x00, 0xC0));
    // Sized to its text before ApplySkinLayout moves it beside the icon.
    title->adjustSize();

    auto *question =
        label(this, "Label3", QStringLiteral("您确实要退出程序吗？"), songFont(15), QColor(0xC0, 0x00, 0x00));
    question->setGeometry(twips(450), twips(630), twips(3660), twips(360));
    // As tall as its line needs.
    question->resize(question->size().expandedTo(question->minimumSizeHint()));

    auto *yesIcon = image(this, "Image1", designedIcon(26, QColor(80, 170, 80)), true,
                          QRect(twips(1335), twips(1170), twips(390), twips(255)));
    auto *yes = label(this, "Label1", QStringLiteral("是"), songFont(14.25), palette().color(QPalette::WindowText));
    yes->setAlignment(Qt::AlignCenter);
    yes->setGeometry(twips(1785), twips(1170), twips(720), twips(435));
    auto *noIcon = image(this, "Image2", designedIcon(26, QColor(200, 80, 80)), true,
                         QRect(twips(2625), twips(1170), twips(390), twips(255)));
    auto *no = label(this, "Label2", QStringLiteral("否"), songFont(14.25), palette().color(QPalette::WindowText));
    no->setAlignment(Qt::AlignCenter);
    no->setGeometry(twips(3165), twips(1170), twips(720), twips(390));

    auto *message = label(this, "lblMessage", QString(), font(), palette().color(QPalette::WindowText));
    message->move(twips(1080), twips(600));
    message->adjustSize();

    // The button is hidden and connected to nothing; it exists only under its object name.
    auto *ok = new QPushButton(QStringLiteral("Command1"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->resize(twips(870), twips(315));
    ok->hide();

    connect(yes, &controls::CaptionLabel::Click, this, &frmMsgBox::chooseYes);
    connect(yesIcon, &ImageBox::Click, this, &frmMsgBox::chooseYes);
    connect(no, &controls::CaptionLabel::Click, this, &frmMsgBox::chooseNo);
    connect(noIcon, &ImageBox::Click, this, &frmMsgBox::chooseNo);
    connect(close, &ImageBox::Click, this, &frmMsgBox::chooseNo);

    // "是" and "否" look pressed while a mouse button is down on them.
    for (controls::CaptionLabel *l : {yes, no}) {
        // The label is the connection's context, so the connection ends when the label is
        // destroyed.
        connect(l, &controls::CaptionLabel::MouseDown, l,
                [l](int, int, float, float) { l->setFrameStyle(QFrame::Box | QFrame::Plain); });
        connect(l, &controls::CaptionLabel::MouseUp, l,
                [l](int, int, float, float) { l->setFrameStyle(QFrame::NoFrame); });
    }

    // The title strip and the title text move the box.
    const auto drag = [this](int, int, float, float) { SkinModule::DragForm(this); };
    for (ImageBox *handle : dragHandles)
        connect(handle, &ImageBox::MouseDown, this, drag);
    connect(title, &controls::CaptionLabel::MouseDown, this, drag);
}

void frmMsgBox::setYesAction(std::function<void()> action) { m_yesAction = std::move(action); }

void frmMsgBox::chooseYes()
{
    // m_yes is set before accept so that showModal can tell a yes from any other accept.
    m_yes = true;
    emit yesChosen();
    accept();
}

// The close glyph also comes here, so closing the box counts as "否".
void frmMsgBox::chooseNo() { reject(); }

int frmMsgBox::showModal()
{
    // The reset keeps a yes from an earlier showing from carrying over.
    m_yes = false;
    const int result = ui::runModal(this);
    if (!m_yes)
        return result == QDialog::Accepted ? QDialog::Rejected : result;
    // The action may destroy the window that owns this box: keep a copy and
    // touch no member afterwards.
    const std::function<void()> action = m_yesAction;
    runAction(action);
    // Accepted is returned even when the action failed.
    return QDialog::Accepted;
}

bool frmMsgBox::ShowExitConfirmation(const std::function<void()> &yesAction, QWidget *parent)
{
    // The QPointer becomes null if the box is destroyed during the modal run; the answer then
    // counts as no, and deleting a null pointer does nothing.
    QPointer<frmMsgBox> box = new frmMsgBox(parent);
    ui::runModal(box);
    const bool yes = box && box->yesWasChosen();
    delete box.data();
    if (yes)
        runAction(yesAction);
    return yes;
}

void ShowMessageBox(const QString &message, int style, QString &title)
{
    ui::Icon icon = ui::Exclamation;
    // For example, a style of 16 gives the critical icon, 64 the information icon, and any other
    // value, such as the 0 from the skin procedures, the exclamation icon.
    if (style == 16)
        icon = ui::Icon::Critical;
    else if (style == 64)
        icon = ui::Icon::Information;
    if (title.isEmpty())
        title = ui::programName();
    ui::MsgBox(message, ui::Buttons::Ok, icon, title);
}
