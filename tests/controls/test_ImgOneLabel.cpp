// The picture button with one caption: caption, clicks, looks, tooltip and
// saved settings.

#include "TestSupport.h"
#include "controls/ImageBox.h"
#include "controls/ImgOneLabel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Exercises the single-caption picture button: its caption, the hit layer that turns mouse input
// into Click, DblClick, MouseDown and MouseUp, the face chosen from InitPicture, UnablePicture and
// the press pictures, its two tooltip names, the caption layout, and saving through PropertyBag.
// Children are found by object name: the QLabel "MyLabeL", the widget "ImageEvent" that covers the
// whole button and takes all input, and the ImageBox "Image1", whose Picture is the visible face.
// colourOf reduces a picture to its first pixel so the single-colour pictures from solid can be
// told apart, and a null picture gives an invalid QColor.
QPixmap solid(const QColor &c, int w = 10, int h = 10)
{
    QPixmap pm(w, h);
    pm.fill(c);
    return pm;
}

// The colour of a picture's first pixel, or an invalid colour for none.
QColor colourOf(const QPixmap &pm) { return pm.isNull() ? QColor() : pm.toImage().pixelColor(0, 0); }

QLabel *captionOf(ImgOneLabel &b) { return b.findChild<QLabel *>(QStringLiteral("MyLabeL")); }
QWidget *hitLayer(ImgOneLabel &b) { return b.findChild<QWidget *>(QStringLiteral("ImageEvent")); }
QPixmap faceOf(ImgOneLabel &b) { return b.findChild<controls::ImageBox *>(QStringLiteral("Image1"))->Picture(); }

} // namespace

class TestImgOneLabel : public QObject {
    Q_OBJECT
private slots:
    void captionDefaultsAndChanges();
    void clickAnywhereRaisesClick_data();
    void clickAnywhereRaisesClick();
    void disabledButtonRaisesNoClick();
    void doubleClickRaisesDblClickWithoutSecondClick();
    void faceFollowsPressAndRelease();
    void enabledChoosesFace();
    void tooltipHasTwoNames();
    void captionCentredVertically_data();
    void captionCentredVertically();
    void captionKeepsTopWhenFontGrows();
    void savedSettingsRoundTrip();
    void defaultsAreNotWritten();
    void readingAppliesDefaultsAndRules();
    void newElementCopiesTemplate();
    void chineseCaptionRenders();
};

void TestImgOneLabel::captionDefaultsAndChanges()
{
    ImgOneLabel b;
    QCOMPARE(b.MyLabeLcaption(), QStringLiteral("MyLabeL"));
    QCOMPARE(captionOf(b)->text(), QStringLiteral("MyLabeL"));

    // The spy records each PropertyChanged with the property's name as its first argument.
    QSignalSpy changed(&b, &ImgOneLabel::PropertyChanged);
    b.setMyLabeLcaption(QStringLiteral("收支记帐"));
    QCOMPARE(b.MyLabeLcaption(), QStringLiteral("收支记帐"));
    QCOMPARE(captionOf(b)->text(), QStringLiteral("收支记帐"));
    // Setting the caption emits exactly one change notice.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("MyLabeLcaption"));

    b.setMyTipText(QStringLiteral("每日汇总"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("MyTipText"));

    // A newly placed button starts as designed.
    ImgOneLabel placed;
    // InitProperties differs from a plain construction. The caption becomes "Label2" with
    // alignment 2, the size is 389×57, the press pictures are preset, and the face and InitPicture
    // stay null.
    placed.InitProperties();
    QCOMPARE(placed.MyLabeLcaption(), QStringLiteral("Label2"));
    QCOMPARE(placed.MyLabeLAlignment(), short(2));
    QCOMPARE(placed.size(), QSize(389, 57));
    QCOMPARE(placed.mouseUpPicture().size(), QSize(144, 49));
    QCOMPARE(placed.mouseDownPicture().size(), QSize(200, 200));
    QVERIFY(placed.Picture().isNull());
    QVERIFY(placed.InitPicture().isNull());
}

void TestImgOneLabel::clickAnywhereRaisesClick_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("withPicture");
    // The rows cover the caption area and both corners, with and without the tab picture, so no
    // point of the 132×30 button may fall to a child other than the hit layer.
    QTest::newRow("over the caption") << QPoint(66, 15) << false;
    QTest::newRow("top-left corner, picture") << QPoint(1, 1) << true;
    QTest::newRow("bottom-right corner, picture") << QPoint(130, 28) << true;
    QTest::newRow("over the caption, picture") << QPoint(66, 15) << true;
}

void TestImgOneLabel::clickAnywhereRaisesClick()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, withPicture);
    QWidget host;
    auto *b = new ImgOneLabel(&host);
    // Alignment 2 with a caption puts the label over the middle of the button, where the first and
    // last rows click.
    b->setGeometry(0, 0, 132, 30);
    b->setMyLabeLAlignment(2);
    b->setMyLabeLcaption(QStringLiteral("收支记帐"));
    if (withPicture)
        b->setInitPicture(ImgOneLabel::WindowTabPicture());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // Every point of the button belongs to the hit layer, the caption too.
    QWidget *target = b->childAt(pos);
    // Clicking the child that childAt returns tests the stacking of the children, not only the
    // signal wiring.
    QCOMPARE(target, hitLayer(*b));

    QSignalSpy clicks(b, &ImgOneLabel::Click);
    QSignalSpy downs(b, &ImgOneLabel::MouseDown);
    QSignalSpy ups(b, &ImgOneLabel::MouseUp);
    // Shift is held so that the MouseDown arguments also show the modifier flag.
    QTest::mouseClick(target, Qt::LeftButton, Qt::ShiftModifier, pos);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(downs.count(), 1);
    QCOMPARE(ups.count(), 1);
    // Button 1 (left), Shift 1, position in twips.
    QCOMPARE(downs.at(0).at(0).toInt(), 1);
    QCOMPARE(downs.at(0).at(1).toInt(), 1);
    // Coordinates come in 15 twips per pixel. For example, pos (66, 15) gives X = 990 and Y = 225.
    QCOMPARE(downs.at(0).at(2).toFloat(), float(pos.x() * 15));
    QCOMPARE(downs.at(0).at(3).toFloat(), float(pos.y() * 15));
}

void TestImgOneLabel::disabledButtonRaisesNoClick()
{
    QWidget host;
    auto *b = new ImgOneLabel(&host);
    b->setGeometry(0, 0, 132, 30);
    host.show();
    // The button is disabled after it is shown, so the check covers a change made while visible.
    b->setEnabled(false);
    QVERIFY(!b->Enabled());
    QSignalSpy clicks(b, &ImgOneLabel::Click);
    QTest::mouseClick(hitLayer(*b), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.count(), 0);

    // Enabling again restores clicks, so the missing Click above came from the disabled state
    // alone.
    b->setEnabled(true);
    QTest::mouseClick(hitLayer(*b), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.count(), 1);
}

void TestImgOneLabel::doubleClickRaisesDblClickWithoutSecondClick()
{
    QWidget host;
    auto *b = new ImgOneLabel(&host);
    b->setGeometry(0, 0, 132, 30);
    host.show();
    QSignalSpy clicks(b, &ImgOneLabel::Click);
    QSignalSpy doubles(b, &ImgOneLabel::DblClick);
    // What a double click delivers: press, release, double click, release.
    QTest::mouseClick(hitLayer(*b), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(hitLayer(*b), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(hitLayer(*b), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(clicks.count(), 1);
}

void TestImgOneLabel::faceFollowsPressAndRelease()
{
    QWidget host;
    auto *b = new ImgOneLabel(&host);
    b->setGeometry(0, 0, 132, 30);
    host.show();
    // With only InitPicture set, the face is blue at rest.
    b->setInitPicture(solid(Qt::blue));

    // The handler of MouseDown still sees the old face.
    QColor seenAtDown;
    connect(b, &ImgOneLabel::MouseDown, b, [&] { seenAtDown = colourOf(b->Picture()); });

    // No pressed picture: the face is blank while the button is down, and the
    // caption stays.
    QTest::mousePress(hitLayer(*b), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(seenAtDown, QColor(Qt::blue));
    // With no pressed picture, the face goes blank while the button is held, but the caption label
    // stays visible.
    QVERIFY(faceOf(*b).isNull());
    QVERIFY(captionOf(*b)->isVisible());
    QTest::mouseRelease(hitLayer(*b), Qt::LeftButton, {}, QPoint(5, 5));
    // Release restores InitPicture.
    QCOMPARE(colourOf(faceOf(*b)), QColor(Qt::blue));

    b->setMouseDownPicture(solid(Qt::red));
    // The mouse-up picture is set so that the test can show it never appears.
    b->setMouseUpPicture(solid(Qt::green));
    QTest::mousePress(hitLayer(*b), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(colourOf(faceOf(*b)), QColor(Qt::red));
    // Moving changes nothing; the mouse-up picture is never shown.
    QTest::mouseMove(hitLayer(*b), QPoint(8, 8));
    QCOMPARE(colourOf(faceOf(*b)), QColor(Qt::red));
    QTest::mouseRelease(hitLayer(*b), Qt::LeftButton, {}, QPoint(8, 8));
    // Release shows InitPicture again, not mouseUpPicture.
    QCOMPARE(colourOf(faceOf(*b)), QColor(Qt::blue));

    // Picture replaces the face until the next change of look.
    b->setPicture(solid(Qt::yellow));
    QCOMPARE(colourOf(b->Picture()), QColor(Qt::yellow));
    // Any click resets the face from the temporary Picture back to InitPicture.
    QTest::mouseClick(hitLayer(*b), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(colourOf(b->Picture()), QColor(Qt::blue));
}

void TestImgOneLabel::enabledChoosesFace()
{
    ImgOneLabel b;
    b.setInitPicture(solid(Qt::blue));
    b.setUnablePicture(solid(Qt::gray));
    // Disabling switches the face to UnablePicture.
    b.setEnabled(false);
    QCOMPARE(colourOf(b.Picture()), QColor(Qt::gray));

    // A new normal picture shows at once though the button stays disabled.
    b.setInitPicture(solid(Qt::cyan));
    QCOMPARE(colourOf(b.Picture()), QColor(Qt::cyan));
    QVERIFY(!b.Enabled());
    // Setting Enabled False again brings the disabled picture back.
    b.setEnabled(false);
    QCOMPARE(colourOf(b.Picture()), QColor(Qt::gray));

    // A new disabled picture waits for the next setting of Enabled.
    b.setUnablePicture(solid(Qt::darkRed));
    QCOMPARE(colourOf(b.Picture()), QColor(Qt::gray));
    b.setEnabled(false);
    // The gray face stayed until Enabled was set again, which then picks up the dark red picture.
    QCOMPARE(colourOf(b.Picture()), QColor(Qt::darkRed));

    b.setEnabled(true);
    // Enabling shows the newest InitPicture (cyan), not the first one.
    QCOMPARE(colourOf(b.Picture()), QColor(Qt::cyan));

    // Disabling through a plain QWidget pointer changes the face as well.
    static_cast<QWidget &>(b).setEnabled(false);
    QCOMPARE(colourOf(b.Picture()), QColor(Qt::darkRed));
}

void TestImgOneLabel::tooltipHasTwoNames()
{
    ImgOneLabel b;
    // MyTipText and ToolTipText read and write one value, which becomes the hit layer's toolTip.
    // Setting either name updates the other.
    b.setMyTipText(QStringLiteral("收支记帐"));
    QCOMPARE(b.ToolTipText(), QStringLiteral("收支记帐"));
    QCOMPARE(hitLayer(b)->toolTip(), QStringLiteral("收支记帐"));
    b.setToolTipText(QStringLiteral("每日汇总"));
    QCOMPARE(b.MyTipText(), QStringLiteral("每日汇总"));
    QCOMPARE(hitLayer(b)->toolTip(), QStringLiteral("每日汇总"));
}

void TestImgOneLabel::captionCentredVertically_data()
{
    // Height 31 gives an odd gap, which shows that the centring uses integer division. If the font
    // height were 16, y would be (31 - 16) / 2 = 7.
    QTest::addColumn<int>("height");
    QTest::newRow("tab height") << 20;
    QTest::newRow("designed height") << 57;
    QTest::newRow("odd difference") << 31;
}

void TestImgOneLabel::captionCentredVertically()
{
    QFETCH(int, height);
    ImgOneLabel b;
    b.resize(200, height);
    b.show();
    QLabel *caption = captionOf(b);
    const int ch = QFontMetrics(caption->font()).height();
    // The caption is exactly one font line high and spans the full button width from x = 0.
    QCOMPARE(caption->height(), ch);
    QCOMPARE(caption->y(), (height - ch) / 2);
    QCOMPARE(caption->x(), 0);
    QCOMPARE(caption->width(), 200);
}

void TestImgOneLabel::captionKeepsTopWhenFontGrows()
{
    ImgOneLabel b;
    b.resize(200, 57);
    b.show();
    QLabel *caption = captionOf(b);
    const int top = caption->y();
    QFont big = caption->font();
    big.setPixelSize(30);
    // A larger font changes the caption's height but not its top. Re-centring happens only on the
    // next resize.
    b.setMyLabeLFont(big);
    QCOMPARE(caption->y(), top);
    QCOMPARE(caption->height(), QFontMetrics(big).height());
    b.resize(200, 58);
    // Resizing to 58 centres the taller caption again.
    QCOMPARE(caption->y(), (58 - QFontMetrics(big).height()) / 2);
}

void TestImgOneLabel::savedSettingsRoundTrip()
{
    QWidget host;
    auto *a = new ImgOneLabel(&host);
    QFont f(QStringLiteral("WenQuanYi Zen Hei"));
    f.setPointSizeF(11);
    f.setBold(true);
    a->setMyLabeLAlignment(1);
    a->setMyLabeLFont(f);
    a->setMyLabeLForeColor(controls::oleRgb(192, 0, 192));
    a->setMouseIcon(solid(Qt::black, 4, 4));
    a->setMouseUpPicture(solid(Qt::green));
    a->setMouseDownPicture(solid(Qt::red));
    a->setUnablePicture(solid(Qt::gray));
    a->setInitPicture(solid(Qt::blue));
    a->setMyLabeLcaption(QStringLiteral("综合统计"));
    a->setMyLabeLTag(QStringLiteral("k3"));
    a->setMyLabeLVisible(false);
    a->setMyTipText(QStringLiteral("图形显示"));
    // The button is disabled last, so its face shows the gray disabled picture when it is saved.
    a->setEnabled(false);

    controls::PropertyBag bag;
    a->WriteProperties(bag);
    // The names come out in a fixed order. Picture and ToolTipText are present though never set
    // directly, because the face and the second tooltip name follow from other settings.
    QCOMPARE(bag.names(),
             QStringList({"MyLabeLAlignment", "Enabled", "MyLabeLFont", "MyLabeLForeColor", "MouseIcon", "Picture",
                          "mouseUpPicture", "UnablePicture", "mouseDownPicture", "InitPicture", "MyLabeLcaption",
                          "MyLabeLTag", "MyLabeLVisible", "MyTipText", "ToolTipText"}));

    // Through bytes, as a window's saved data keeps them.
    const controls::PropertyBag restored = controls::PropertyBag::fromBytes(bag.toBytes());
    auto *b = new ImgOneLabel(&host);
    b->ReadProperties(restored);
    QCOMPARE(b->MyLabeLAlignment(), short(1));
    QCOMPARE(b->MyLabeLFont(), f);
    QCOMPARE(b->MyLabeLForeColor(), controls::oleRgb(192, 0, 192));
    // The saved fore colour reaches the label's WindowText palette entry, not only the property.
    QCOMPARE(captionOf(*b)->palette().color(QPalette::WindowText), QColor(192, 0, 192));
    QCOMPARE(b->MouseIcon().size(), QSize(4, 4));
    QCOMPARE(colourOf(b->mouseUpPicture()), QColor(Qt::green));
    QCOMPARE(colourOf(b->mouseDownPicture()), QColor(Qt::red));
    QCOMPARE(colourOf(b->UnablePicture()), QColor(Qt::gray));
    QCOMPARE(colourOf(b->InitPicture()), QColor(Qt::blue));
    QCOMPARE(b->MyLabeLcaption(), QStringLiteral("综合统计"));
    QCOMPARE(b->MyLabeLTag(), QStringLiteral("k3"));
    QVERIFY(!b->MyLabeLVisible());
    // MyLabeLVisible false hides the label itself.
    QVERIFY(captionOf(*b)->isHidden());
    QCOMPARE(b->MyTipText(), QStringLiteral("图形显示"));
    QCOMPARE(b->ToolTipText(), QStringLiteral("图形显示"));
    QVERIFY(!b->Enabled());
    // Disabled: the face shows the disabled picture.
    QCOMPARE(colourOf(b->Picture()), QColor(Qt::gray));

    // Bytes that do not parse give an empty bag.
    QVERIFY(controls::PropertyBag::fromBytes(QByteArray("garbage")).isEmpty());
}

void TestImgOneLabel::defaultsAreNotWritten()
{
    QWidget host;
    auto *b = new ImgOneLabel(&host);
    controls::PropertyBag bag;
    // A freshly constructed button has only default values, so nothing is written.
    b->WriteProperties(bag);
    QVERIFY2(bag.isEmpty(), qPrintable(bag.names().join(',')));

    // Returning to a default removes a value written before.
    b->setMyLabeLVisible(false);
    b->WriteProperties(bag);
    QCOMPARE(bag.names(), QStringList{"MyLabeLVisible"});
    // The entry is found by its lower-case name, so lookup in the bag does not depend on letter
    // case.
    QCOMPARE(bag.ReadProperty(QStringLiteral("mylabelvisible")).toBool(), false);
    b->setMyLabeLVisible(true);
    b->WriteProperties(bag);
    // Writing again into the same bag drops the entry once the value is back at its default.
    QVERIFY(bag.isEmpty());
}

void TestImgOneLabel::readingAppliesDefaultsAndRules()
{
    QWidget host;
    auto *b = new ImgOneLabel(&host);
    // These values differ from the defaults, so the test can see that reading resets every name
    // absent from the bag.
    b->setMyLabeLcaption(QStringLiteral("旧"));
    b->setMouseDownPicture(solid(Qt::red));

    // Lower-case names, as the main window's saved data holds them; the two
    // tooltip names differ and ToolTipText wins; the saved face does not stay.
    controls::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("mylabelalignment"), 2);
    bag.WriteProperty(QStringLiteral("mytiptext"), QStringLiteral("甲"));
    bag.WriteProperty(QStringLiteral("tooltiptext"), QStringLiteral("乙"));
    bag.WriteProperty(QStringLiteral("picture"), solid(Qt::yellow));
    bag.WriteProperty(QStringLiteral("initpicture"), solid(Qt::blue));
    b->ReadProperties(bag);

    QCOMPARE(b->MyLabeLAlignment(), short(2));
    // Both tooltip names are present with different texts, and ToolTipText is the one that wins.
    QCOMPARE(b->MyTipText(), QStringLiteral("乙"));
    // The saved yellow "picture" is discarded, and the face becomes the read InitPicture.
    QCOMPARE(colourOf(b->Picture()), QColor(Qt::blue));
    // Absent names give their defaults, pictures included.
    QCOMPARE(b->MyLabeLcaption(), QStringLiteral("MyLabeL"));
    QVERIFY(b->mouseDownPicture().isNull());
    QVERIFY(b->MyLabeLVisible());
    QVERIFY(b->Enabled());
    QCOMPARE(b->MyLabeLForeColor(), controls::kSysButtonText);
    // With no saved font, the caption takes its parent's font.
    QCOMPARE(b->MyLabeLFont(), host.font());
}

void TestImgOneLabel::newElementCopiesTemplate()
{
    QWidget host;
    auto *templ = new ImgOneLabel(&host);
    // The template is set up like a hidden window tab: alignment 2 and the tab picture as both
    // InitPicture and the face.
    templ->setGeometry(386, 0, 132, 20);
    templ->setMyLabeLAlignment(2);
    templ->setInitPicture(ImgOneLabel::WindowTabPicture());
    templ->setPicture(ImgOneLabel::WindowTabPicture());
    templ->hide();

    auto *tab = new ImgOneLabel(&host);
    tab->copyPropertiesFrom(*templ);
    QCOMPARE(tab->MyLabeLAlignment(), short(2));
    // The tab picture is 66×23 and is copied as InitPicture.
    QCOMPARE(tab->InitPicture().size(), QSize(66, 23));
    QCOMPARE(tab->MyLabeLcaption(), QStringLiteral("MyLabeL"));
    tab->setMyLabeLcaption(QStringLiteral("收支记帐"));
    // The copy has its own caption, so changing the tab's caption leaves the template's caption
    // unchanged.
    QCOMPARE(templ->MyLabeLcaption(), QStringLiteral("MyLabeL"));
}

void TestImgOneLabel::chineseCaptionRenders()
{
    ImgOneLabel b;
    b.resize(132, 20);
    b.setMyLabeLAlignment(2);
    b.setMyLabeLcaption(QStringLiteral("收支记帐"));
    // grab renders the widget without it being shown.
    QImage shot = b.grab().toImage();
    // The top-left pixel is taken as the background. Any pixel of another colour counts as ink
    // from the caption.
    const QColor background = shot.pixelColor(0, 0);
    int inked = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) != background)
                ++inked;
    // More than 20 inked pixels means the caption's glyphs were drawn.
    QVERIFY2(inked > 20, "the caption drew nothing");
}

QTEST_MAIN(TestImgOneLabel)
#include "test_ImgOneLabel.moc"
