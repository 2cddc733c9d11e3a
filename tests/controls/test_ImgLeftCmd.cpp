// The picture button with an icon: the icon's place and size, its looks and
// its saved settings.

#include "TestSupport.h"
#include "controls/ImageBox.h"
#include "controls/ImgLeftCmd.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Checks the icon-at-left picture button through its public properties and three children found by
// object name: the ImageBox "Image1" that holds the icon, the QLabel "MyLabeL" that holds the
// caption, and the widget "ImageEvent" that takes clicks. The tests depend on those names staying
// as they are. Each slot builds its own button, most through InitProperties for the designed state
// or ReadProperties for a loaded one, then compares geometry, signals and PropertyBag contents.
// solid makes single-colour pictures, so a picture can be recognised by its first pixel.
QPixmap solid(const QColor &c, int w = 10, int h = 10)
{
    QPixmap pm(w, h);
    pm.fill(c);
    return pm;
}
// findChild searches all descendants, so the children are found wherever they sit under the
// button.
controls::ImageBox *iconOf(ImgLeftCmd &b) { return b.findChild<controls::ImageBox *>(QStringLiteral("Image1")); }
QLabel *captionOf(ImgLeftCmd &b) { return b.findChild<QLabel *>(QStringLiteral("MyLabeL")); }
} // namespace

class TestImgLeftCmd : public QObject {
    Q_OBJECT
private slots:
    void designedLook();
    void loadedWithoutIconSizeCoversButton();
    void iconStaysInCornerOnResize();
    void clickOverIconAndCaption();
    void savedSettingsRoundTrip();
    void defaultsAreNotWritten();
    void halfSizesRoundToEven_data();
    void halfSizesRoundToEven();
    void initPictureOnDisabledButton();
    void unstretchedIconTakesPictureSize();
    void designedBackgroundLetsCaptionShow();
};

void TestImgLeftCmd::designedLook()
{
    // InitProperties gives the designed state: a 100×40 button with a stretched 40×40 icon at the
    // left and a right-aligned caption.
    ImgLeftCmd b;
    b.InitProperties();
    b.show();
    QCOMPARE(b.size(), QSize(100, 40));
    QCOMPARE(iconOf(b)->geometry(), QRect(0, 0, 40, 40));
    QVERIFY(b.Image1Strech());
    QCOMPARE(b.MyLabeLcaption(), QStringLiteral("mylabel"));
    // Alignment value 1 is the one that comes out as Qt::AlignRight on the label.
    QCOMPARE(b.MyLabeLAlignment(), short(1));
    // The mask drops the vertical flags, so only the horizontal part of the label's alignment is
    // compared.
    QCOMPARE(captionOf(b)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // BackColor is a system-colour index with the system flag set, not an RGB value.
    QCOMPARE(b.BackColor(), controls::kSystemColourFlag | 11u);
    QCOMPARE(b.MyLabeLFont().pointSizeF(), 10.5);
}

void TestImgLeftCmd::loadedWithoutIconSizeCoversButton()
{
    QWidget host;
    auto *b = new ImgLeftCmd(&host);
    b->resize(120, 30);
    // An empty bag leaves every value at its default, and with no saved icon size the icon fills
    // the size the button already has: 120×30 here, not 40×40.
    b->ReadProperties(controls::PropertyBag());
    host.show();
    QCOMPARE(iconOf(*b)->geometry(), QRect(0, 0, 120, 30));
    QVERIFY(b->Image1Strech());
    QCOMPARE(b->MyLabeLcaption(), QStringLiteral("MyLabeL"));
    // Left-aligned: the caption starts at the left edge, over the icon.
    QCOMPARE(captionOf(*b)->x(), 0);
    QCOMPARE(captionOf(*b)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QVERIFY(captionOf(*b)->geometry().intersects(iconOf(*b)->geometry()));
}

void TestImgLeftCmd::iconStaysInCornerOnResize()
{
    ImgLeftCmd b;
    b.InitProperties();
    b.show();
    // After a resize the icon keeps its 40×40 corner, while the caption spans the full width and
    // is centred by integer division. For example, a caption height of 17 gives y = (60 - 17) / 2
    // = 21.
    b.resize(200, 60);
    QCOMPARE(iconOf(b)->geometry(), QRect(0, 0, 40, 40));
    const int ch = captionOf(b)->height();
    QCOMPARE(captionOf(b)->geometry(), QRect(0, (60 - ch) / 2, 200, ch));
}

void TestImgLeftCmd::clickOverIconAndCaption()
{
    ImgLeftCmd b;
    b.InitProperties();
    b.show();
    QSignalSpy clicks(&b, &ImgLeftCmd::Click);
    // (5, 5) lies over the icon and (90, 20) over the caption. childAt must give the click layer
    // at both points, so that layer sits above the icon and the caption and each click raises
    // exactly one Click.
    for (const QPoint p : {QPoint(5, 5), QPoint(90, 20)}) {
        QWidget *target = b.childAt(p);
        QCOMPARE(target->objectName(), QStringLiteral("ImageEvent"));
        QTest::mouseClick(target, Qt::LeftButton, {}, p);
    }
    QCOMPARE(clicks.count(), 2);
}

void TestImgLeftCmd::savedSettingsRoundTrip()
{
    QWidget host;
    auto *a = new ImgLeftCmd(&host);
    a->resize(100, 40);
    // Width 24 and height 20 are overwritten below: turning stretch off resizes the icon to its
    // 10×10 picture.
    a->setImage1Width(24);
    a->setImage1Height(20);
    a->setBackColor(controls::oleRgb(10, 20, 30));
    a->setMyLabeLAlignment(2);
    a->setMyLabeLcaption(QStringLiteral("记账"));
    a->setInitPicture(solid(Qt::blue));
    a->setMyTipText(QStringLiteral("提示"));

    QSignalSpy changed(a, &ImgLeftCmd::PropertyChanged);
    a->setImage1Strech(false);
    // A single PropertyChanged, named Image1Strech, is expected, although the icon's width and
    // height change too.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("Image1Strech"));
    // Unstretched, the icon took its picture's size.
    QCOMPARE(iconOf(*a)->size(), QSize(10, 10));

    controls::PropertyBag bag;
    a->WriteProperties(bag);
    for (const char *name : {"Image1Strech", "Image1Height", "Image1Width", "BackColor", "MyLabeLAlignment"})
        QVERIFY2(bag.contains(QString::fromLatin1(name)), name);

    auto *b = new ImgLeftCmd(&host);
    b->resize(100, 40);
    // The bag goes through toBytes and fromBytes, so the saved byte form is part of the round
    // trip.
    b->ReadProperties(controls::PropertyBag::fromBytes(bag.toBytes()));
    QVERIFY(!b->Image1Strech());
    // 10, not the 24 set above, because the unstretched icon took the picture's size before
    // saving.
    QCOMPARE(b->Image1Width(), short(10));
    QCOMPARE(b->Image1Height(), short(10));
    QCOMPARE(b->BackColor(), controls::oleRgb(10, 20, 30));
    QCOMPARE(b->MyLabeLAlignment(), short(2));
    QCOMPARE(b->MyLabeLcaption(), QStringLiteral("记账"));
    QCOMPARE(b->ToolTipText(), QStringLiteral("提示"));
    QCOMPARE(b->InitPicture().toImage().pixelColor(0, 0), QColor(Qt::blue));
}

void TestImgLeftCmd::defaultsAreNotWritten()
{
    QWidget host;
    auto *b = new ImgLeftCmd(&host);
    b->resize(100, 40);
    b->ReadProperties(controls::PropertyBag());
    controls::PropertyBag bag;
    b->WriteProperties(bag);
    QVERIFY2(bag.isEmpty(), qPrintable(bag.names().join(',')));
    b->setImage1Width(30);
    // Only a value that differs from its default is written, so Image1Width is the sole name.
    b->WriteProperties(bag);
    QCOMPARE(bag.names(), QStringList{"Image1Width"});
}

void TestImgLeftCmd::halfSizesRoundToEven_data()
{
    // Saved sizes are doubles. Reading rounds halves to the even integer: 30.5 gives 30 and 31.5
    // gives 32, while 31.4 rounds down to 31.
    QTest::addColumn<double>("saved");
    QTest::addColumn<int>("expected");
    QTest::newRow("30.5") << 30.5 << 30;
    QTest::newRow("31.5") << 31.5 << 32;
    QTest::newRow("31.4") << 31.4 << 31;
}

void TestImgLeftCmd::halfSizesRoundToEven()
{
    QFETCH(double, saved);
    QFETCH(int, expected);
    ImgLeftCmd b;
    controls::PropertyBag bag;
    // The names are lower case, yet the button reads them as its Image1Height and Image1Width.
    bag.WriteProperty(QStringLiteral("image1height"), saved);
    bag.WriteProperty(QStringLiteral("image1width"), saved);
    b.ReadProperties(bag);
    QCOMPARE(int(b.Image1Height()), expected);
    QCOMPARE(int(b.Image1Width()), expected);
}

void TestImgLeftCmd::initPictureOnDisabledButton()
{
    ImgLeftCmd b;
    // When disabled, the face shows UnablePicture. A later InitPicture replaces the face at once,
    // but the button stays disabled.
    b.setUnablePicture(solid(Qt::gray));
    b.setEnabled(false);
    QCOMPARE(b.Picture().toImage().pixelColor(0, 0), QColor(Qt::gray));
    b.setInitPicture(solid(Qt::green));
    QCOMPARE(b.Picture().toImage().pixelColor(0, 0), QColor(Qt::green));
    QVERIFY(!b.Enabled());
}

void TestImgLeftCmd::unstretchedIconTakesPictureSize()
{
    ImgLeftCmd b;
    b.resize(100, 40);
    b.setImage1Strech(false);
    // An unstretched icon takes the picture's 16×12. After stretching is turned back on, setting
    // the width to 30 keeps the height of 12.
    b.setInitPicture(solid(Qt::red, 16, 12));
    QCOMPARE(iconOf(b)->size(), QSize(16, 12));
    b.setImage1Strech(true);
    b.setImage1Width(30);
    QCOMPARE(iconOf(b)->size(), QSize(30, 12));
}


// The designed background (system colour 11) is a light window colour, not
// the text colour: the caption in the button-text colour stays readable.
void TestImgLeftCmd::designedBackgroundLetsCaptionShow()
{
    const QPalette pal = QGuiApplication::palette();
    // The designed colour converts to the palette's Window colour and differs from the button-text
    // colour.
    QCOMPARE(controls::oleColorToQColor(controls::kSystemColourFlag | 11u), pal.color(QPalette::Window));
    QVERIFY(controls::oleColorToQColor(controls::kSystemColourFlag | 11u)
            != controls::oleColorToQColor(controls::kSysButtonText));

    QWidget host;
    auto *b = new ImgLeftCmd(&host);
    b->InitProperties();
    host.show();
    // The test waits until the window is exposed, so grab renders the laid-out button.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // A point of the empty icon, above the caption's line.
    const QImage face = b->grab().toImage();
    QCOMPARE(QColor(face.pixel(20, 1)), pal.color(QPalette::Window));
}

QTEST_MAIN(TestImgLeftCmd)
#include "test_ImgLeftCmd.moc"
