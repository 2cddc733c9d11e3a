// The picture button with three captions: caption tops and sizes, looks and
// saved settings.

#include "TestSupport.h"
#include "controls/ImageBox.h"
#include "controls/ImgCmd.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <type_traits>

namespace {
// One 8×8 colour, so any single pixel tells which picture the button shows.
QPixmap solid(const QColor &c)
{
    QPixmap pm(8, 8);
    pm.fill(c);
    return pm;
}
// Reads the top-left pixel of the Image1 child's picture; an invalid QColor means no picture is
// set.
QColor faceColour(ImgCmd &b)
{
    const QPixmap pm = b.findChild<controls::ImageBox *>(QStringLiteral("Image1"))->Picture();
    return pm.isNull() ? QColor() : pm.toImage().pixelColor(0, 0);
}
QLabel *label(ImgCmd &b, int n) { return b.findChild<QLabel *>(QStringLiteral("Label%1").arg(n)); }
} // namespace

// These pin the return types: the first two caption tops are short, the third is int.
static_assert(std::is_same_v<decltype(std::declval<ImgCmd>().Label1Top()), short>);
static_assert(std::is_same_v<decltype(std::declval<ImgCmd>().Label2Top()), short>);
static_assert(std::is_same_v<decltype(std::declval<ImgCmd>().Label3Top()), int>);

class TestImgCmd : public QObject {
    Q_OBJECT
private slots:
    void loadedWithoutTops();
    void topsRoundHalfToEven_data();
    void topsRoundHalfToEven();
    void resizeKeepsTops();
    void clickAnywhere();
    void disablingKeepsFace();
    void wrappingCaptionAndAutoSize();
    void savedSettingsRoundTrip();
    void defaultsAreNotWritten();
    void disabledHostKeepsOwnEnabled();
    void settersNotifyUnderMemberName_data();
    void settersNotifyUnderMemberName();
};

// Loading from an empty bag and placing a new button give different defaults: tops 2, 18 and 33
// after loading, top 3 and size 389×57 when placed.
void TestImgCmd::loadedWithoutTops()
{
    QWidget host;
    auto *b = new ImgCmd(&host);
    b->ReadProperties(controls::PropertyBag());
    QCOMPARE(b->Label1Top(), short(2));
    QCOMPARE(b->Label2Top(), short(18));
    QCOMPARE(b->Label3Top(), 33);
    // The labels' positions follow the tops read from the bag.
    QCOMPARE(label(*b, 1)->y(), 2);
    QCOMPARE(label(*b, 3)->y(), 33);
    QCOMPARE(b->Label2caption(), QStringLiteral("Label2"));

    ImgCmd placed;
    placed.InitProperties();
    QCOMPARE(placed.size(), QSize(389, 57));
    QCOMPARE(placed.Label1Top(), short(3));
    QCOMPARE(label(placed, 3)->height(), 18);
}

void TestImgCmd::topsRoundHalfToEven_data()
{
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("expected");
    QTest::newRow("30.5") << 30.5 << 30;
    // Half to even: 30.5 becomes 30 and 31.5 becomes 32, while 31.6 rounds normally to 32.
    QTest::newRow("31.5") << 31.5 << 32;
    QTest::newRow("31.6") << 31.6 << 32;
}

void TestImgCmd::topsRoundHalfToEven()
{
    QFETCH(double, top);
    QFETCH(int, expected);
    ImgCmd b;
    controls::PropertyBag bag;
    // The bag is read under a lowercase name here, and setLabelTop must round the same way.
    bag.WriteProperty(QStringLiteral("label1top"), top);
    b.ReadProperties(bag);
    QCOMPARE(int(b.Label1Top()), expected);
    b.setLabelTop(3, top);
    QCOMPARE(b.Label3Top(), expected);
}

void TestImgCmd::resizeKeepsTops()
{
    ImgCmd b;
    b.InitProperties();
    b.show();
    // After the resize every caption spans the new width from x 0, and the tops stay 3, 17 and 34.
    b.resize(250, 70);
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(label(b, n)->x(), 0);
        QCOMPARE(label(b, n)->width(), 250);
    }
    QCOMPARE(label(b, 1)->y(), 3);
    QCOMPARE(label(b, 2)->y(), 17);
    QCOMPARE(label(b, 3)->y(), 34);
}

void TestImgCmd::clickAnywhere()
{
    ImgCmd b;
    b.InitProperties();
    b.show();
    QSignalSpy clicks(&b, &ImgCmd::Click);
    for (const QPoint p : {QPoint(5, 5), QPoint(200, 20), QPoint(380, 50)}) {
        // At all three points the ImageEvent child is on top, so a click anywhere goes to it and
        // emits exactly one Click.
        QWidget *target = b.childAt(p);
        QCOMPARE(target->objectName(), QStringLiteral("ImageEvent"));
        QTest::mouseClick(target, Qt::LeftButton, {}, p);
    }
    QCOMPARE(clicks.count(), 3);
}

void TestImgCmd::disablingKeepsFace()
{
    ImgCmd b;
    b.resize(100, 40);
    b.show();
    b.setInitPicture(solid(Qt::blue));
    b.setMouseDownPicture(solid(Qt::red));
    QWidget *hit = b.findChild<QWidget *>(QStringLiteral("ImageEvent"));
    // A held press shows the mouse-down picture. Disabling and re-enabling while it is held keep
    // that face, and only the release brings back the initial picture.
    QTest::mousePress(hit, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(faceColour(b), QColor(Qt::red));
    b.setEnabled(false);
    QCOMPARE(faceColour(b), QColor(Qt::red));
    b.setEnabled(true);
    QCOMPARE(faceColour(b), QColor(Qt::red));
    QTest::mouseRelease(hit, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(faceColour(b), QColor(Qt::blue));
}

void TestImgCmd::wrappingCaptionAndAutoSize()
{
    ImgCmd b;
    b.InitProperties();
    b.show();
    b.resize(80, 57);
    const QString longText = QStringLiteral("这是一段比按钮宽得多的说明文字，会折成好几行");
    b.setLabel2caption(longText);
    QLabel *l2 = label(b, 2);
    QVERIFY(l2->wordWrap());
    // With word wrap on, the height stays at 14 and clips the wrapped text until AutoSize grows it
    // to the height needed for width 80.
    QCOMPARE(l2->height(), 14); // cut off at the caption's height
    QVERIFY(l2->heightForWidth(80) > 14);
    b.setLabel2AutoSize(true);
    QCOMPARE(l2->height(), l2->heightForWidth(80));
    QCOMPARE(l2->width(), 80);

    // A caption that does not wrap takes its text's width with AutoSize.
    b.setLabel1AutoSize(true);
    // Label 1's short default caption does not wrap, so AutoSize gives it its size hint.
    QCOMPARE(label(b, 1)->size(), label(b, 1)->sizeHint());
}

void TestImgCmd::savedSettingsRoundTrip()
{
    QWidget host;
    auto *a = new ImgCmd(&host);
    QFont f(QStringLiteral("WenQuanYi Zen Hei"));
    f.setPointSize(13);
    for (int n = 1; n <= 3; ++n) {
        // n % 3 gives alignments 1, 2 and 0.
        a->setLabelAlignment(n, short(n % 3));
        a->setLabelFont(n, f);
        a->setLabelForeColor(n, controls::oleRgb(n, 2 * n, 3 * n));
        a->setLabelCaption(n, QStringLiteral("第%1行").arg(n));
        a->setLabelTag(n, QStringLiteral("t%1").arg(n));
        // Tops 5.5, 11 and 16.5 are rounded when set, so the reloaded tops are compared with the
        // original's, not with the raw values.
        a->setLabelTop(n, 5.5 * n);
        a->setLabelVisible(n, false);
        a->setLabelAutoSize(n, true);
    }
    a->setLabel3Alignment(2); // every alignment differs from its default
    a->setEnabled(false);
    a->setMouseIcon(solid(Qt::black));
    a->setMouseUpPicture(solid(Qt::green));
    a->setMouseDownPicture(solid(Qt::red));
    a->setInitPicture(solid(Qt::blue));

    controls::PropertyBag bag;
    a->WriteProperties(bag);
    // Every setting changed above is written, because none is left at its default.
    QCOMPARE(bag.count(), 30);

    auto *b = new ImgCmd(&host);
    // The bag goes through bytes and back, so its serialised form is tested as well as the
    // property names.
    b->ReadProperties(controls::PropertyBag::fromBytes(bag.toBytes()));
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(b->labelAlignment(n), a->labelAlignment(n));
        QCOMPARE(b->labelFont(n), f);
        QCOMPARE(b->labelForeColor(n), controls::oleRgb(n, 2 * n, 3 * n));
        QCOMPARE(b->labelCaption(n), QStringLiteral("第%1行").arg(n));
        QCOMPARE(b->labelTag(n), QStringLiteral("t%1").arg(n));
        QCOMPARE(b->labelTop(n), a->labelTop(n));
        QVERIFY(!b->labelVisible(n));
        QVERIFY(b->labelAutoSize(n));
    }
    QVERIFY(!b->Enabled());
    QCOMPARE(b->MouseIcon().size(), QSize(8, 8));
    QCOMPARE(b->mouseUpPicture().toImage().pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(b->mouseDownPicture().toImage().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(faceColour(*b), QColor(Qt::blue));
}

void TestImgCmd::defaultsAreNotWritten()
{
    QWidget host;
    auto *b = new ImgCmd(&host);
    // A freshly loaded button writes nothing, so only changed settings are saved.
    b->ReadProperties(controls::PropertyBag());
    controls::PropertyBag bag;
    b->WriteProperties(bag);
    QVERIFY2(bag.isEmpty(), qPrintable(bag.names().join(',')));
    b->setLabel1Visible(false);
    b->WriteProperties(bag);
    // Writing again into the same bag leaves just the one changed setting, under its stored
    // spelling.
    QCOMPARE(bag.names(), QStringList{"Label1Visible"});
    auto *c = new ImgCmd(&host);
    c->ReadProperties(bag);
    QVERIFY(!c->Label1Visible());
    // Only Label1Visible was saved, so label 2 keeps its default visibility.
    QVERIFY(c->Label2Visible());
}

// A button on a disabled window is still enabled by its own setting: saving
// it then writes no "Enabled", and it takes input again with the window.
void TestImgCmd::disabledHostKeepsOwnEnabled()
{
    QWidget host;
    auto *b = new ImgCmd(&host);
    host.setEnabled(false);
    // Enabled reports the button's own setting, not the window's effective state.
    QVERIFY(b->Enabled());
    controls::PropertyBag bag;
    b->WriteProperties(bag);
    QVERIFY(!bag.contains(QStringLiteral("Enabled")));

    b->setEnabled(false);
    b->WriteProperties(bag);
    // After the button's own setting is turned off, Enabled is written as false.
    QCOMPARE(bag.ReadProperty(QStringLiteral("enabled"), true).toBool(), false);
    QVERIFY(!b->Enabled());
}

namespace {
// Each setter of the button with the name its change notice must carry.
const QList<QPair<QString, std::function<void(ImgCmd &)>>> &setterTable()
{
    // Built once; each entry pairs the exact name the notice must carry, including spellings such
    // as Label1caption and mouseDownPicture, with one call that changes that setting.
    static const QList<QPair<QString, std::function<void(ImgCmd &)>>> table = {
        {"Label1Alignment", [](ImgCmd &b) { b.setLabel1Alignment(2); }},
        {"Label2Alignment", [](ImgCmd &b) { b.setLabel2Alignment(1); }},
        {"Label3Alignment", [](ImgCmd &b) { b.setLabel3Alignment(2); }},
        {"Label1Font", [](ImgCmd &b) { b.setLabel1Font(QFont()); }},
        {"Label3Font", [](ImgCmd &b) { b.setLabel3Font(QFont()); }},
        {"Label2ForeColor", [](ImgCmd &b) { b.setLabel2ForeColor(controls::oleRgb(1, 2, 3)); }},
        {"Label1caption", [](ImgCmd &b) { b.setLabel1caption(QStringLiteral("甲")); }},
        {"Label2Tag", [](ImgCmd &b) { b.setLabel2Tag(QStringLiteral("t")); }},
        {"Label3Visible", [](ImgCmd &b) { b.setLabel3Visible(false); }},
        {"Label1AutoSize", [](ImgCmd &b) { b.setLabel1AutoSize(true); }},
        {"Label2Top", [](ImgCmd &b) { b.setLabel2Top(5); }},
        {"Label3Top", [](ImgCmd &b) { b.setLabel3Top(7); }},
        {"Enabled", [](ImgCmd &b) { b.setEnabled(false); }},
        {"Picture", [](ImgCmd &b) { b.setPicture(solid(Qt::red)); }},
        {"InitPicture", [](ImgCmd &b) { b.setInitPicture(solid(Qt::red)); }},
        {"mouseDownPicture", [](ImgCmd &b) { b.setMouseDownPicture(solid(Qt::red)); }},
    };
    return table;
}
} // namespace

void TestImgCmd::settersNotifyUnderMemberName_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < setterTable().size(); ++i)
        QTest::newRow(qPrintable(setterTable()[i].first)) << i;
}

void TestImgCmd::settersNotifyUnderMemberName()
{
    QFETCH(int, row);
    ImgCmd b;
    QSignalSpy changed(&b, &ImgCmd::PropertyChanged);
    setterTable()[row].second(b);
    // One setter call gives exactly one notice, carrying the member's name.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), setterTable()[row].first);
}

QTEST_MAIN(TestImgCmd)
#include "test_ImgCmd.moc"
