// The skin procedures: where the pictures come from, what a missing skin
// leaves, the frame layout, the rounded shape, moving an edge and dragging.

#include "SkinFixture.h"
#include "TestSupport.h"
#include "controls/ImageBox.h"
#include "controls/Skin.h"
#include "controls/frmMsgBox.h"
#include "platform/settings/Settings.h"

#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

namespace {

// Tests SkinModule and the skinning of frmMsgBox: pictures loaded from the program folder's Skinz
// directory for the current skin, designed pictures kept when a skin or a single file is absent or
// unreadable, the frame layout ApplySkinLayout places, its message when a frame control is absent,
// the rounded window mask, ResizeFormByEdge and DragForm. init gives each test function a new
// TempProgramFolder, so skins and settings made by one test do not reach the next. kSkinned lists
// the ImageBox names whose pictures are compared with the shipped skin files.
const QStringList kSkinned = {"imgTitleLeft",        "imgTitleMain",         "imgTitleRight",  "imgWindowLeft",
                              "imgWindowRight",      "imgWindowBottom",      "imgWindowBottomLeft",
                              "imgWindowBottomRight", "imgTitleClose",       "Img_qkb"};

QImage pictureOf(QWidget &window, const QString &name)
{
    auto *img = window.findChild<controls::ImageBox *>(name);
    // Both sides are converted to one pixel format, so == compares pixels rather than formats. A
    // name with no ImageBox gives a null image.
    return img ? img->Picture().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
}

QImage asArgb(const QImage &i) { return i.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// A borderless window with every frame control but the one left out.
std::unique_ptr<QWidget> frameWindow(const QString &without = QString())
{
    auto w = std::make_unique<QWidget>();
    // 299×118 is the size that resizeByEdge starts from.
    w->resize(299, 118);
    const QStringList names = {"imgTitleLeft",        "imgTitleMain",    "imgTitleRight",
                               "imgWindowLeft",       "imgWindowRight",  "imgWindowBottomLeft",
                               "imgWindowBottom",     "imgWindowBottomRight", "imgTitleClose",
                               "imgTitleMaxRestore",  "imgTitleMinimize", "imgTitleHelp",
                               "Img_qkb"};
    for (const QString &n : names) {
        if (n == without)
            continue;
        auto *img = new controls::ImageBox(w.get());
        img->setObjectName(n);
        // Title buttons are 13×13, Img_qkb is 23×23, and every other strip is 19×30.
        img->resize(n.startsWith(QStringLiteral("imgTitle")) && !n.contains(QStringLiteral("Left")) &&
                            !n.contains(QStringLiteral("Main")) && !n.contains(QStringLiteral("Right"))
                        ? QSize(13, 13)
                        : n == QStringLiteral("Img_qkb") ? QSize(23, 23) : QSize(19, 30));
        // Every control starts at (500, 500), so a test can tell which controls the layout moved.
        img->move(500, 500);
    }
    // The title label can be left out like any image control.
    if (without != QStringLiteral("lblTitle")) {
        auto *title = new QLabel(QStringLiteral("标题"), w.get());
        title->setObjectName(QStringLiteral("lblTitle"));
    }
    return w;
}

} // namespace

class TestSkin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void picturesComeFromBlueByDefault();
    void missingSkinKeepsDesignedPictures_data();
    void missingSkinKeepsDesignedPictures();
    void unreadablePictureKeepsDesignedOne();
    void skinNameFromSettings();
    void pngWhereNoGif();
    void layoutReportsMissingControl_data();
    void layoutReportsMissingControl();
    void roundedShape();
    void resizeByEdge_data();
    void resizeByEdge();
    void dragFollowsMouse();
    void dragIgnoresMaximizedWindow();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

// init runs before each test function and replaces the folder.
void TestSkin::init() { m_folder = std::make_unique<TempProgramFolder>(false); }

void TestSkin::picturesComeFromBlueByDefault()
{
    QVERIFY(copySkins(m_folder->folder()));
    // With no setting saved, the current skin is Blue.
    QCOMPARE(SkinModule::CurrentSkinName(), QStringLiteral("Blue"));
    frmMsgBox box;
    for (const QString &name : kSkinned)
        QVERIFY2(pictureOf(box, name) == asArgb(shippedPicture(name)), qPrintable(name));
    // imgTitleMaxRestore shows the maximize picture.
    QCOMPARE(pictureOf(box, QStringLiteral("imgTitleMaxRestore")), asArgb(shippedPicture("imgTitleMaximize")));
    // Images whose names lack "img" keep their own pictures.
    QVERIFY(!pictureOf(box, QStringLiteral("Image1")).isNull());
    // No shipped picture exists for Image1, yet the box still shows its own picture.
    QVERIFY(shippedPicture(QStringLiteral("Image1")).isNull());
    QVERIFY(shownMessages().isEmpty());
}

void TestSkin::missingSkinKeepsDesignedPictures_data()
{
    QTest::addColumn<QString>("skinSetting");
    QTest::addColumn<bool>("shipSkins");
    QTest::newRow("no Skinz folder") << QString() << false;
    QTest::newRow("setting names a skin that is not there") << QStringLiteral("Green") << true;
}

void TestSkin::missingSkinKeepsDesignedPictures()
{
    QFETCH(QString, skinSetting);
    QFETCH(bool, shipSkins);
    // The designed pictures: those of a box loaded where no skin exists.
    QList<QImage> designed;
    {
        frmMsgBox plain;
        for (const QString &name : kSkinned)
            designed << pictureOf(plain, name);
    }
    if (shipSkins)
        QVERIFY(copySkins(m_folder->folder()));
    if (!skinSetting.isEmpty())
        QVERIFY(settings::saveSetting(SkinModule::settingsApplication(), "Options", "Current Skin", skinSetting));

    frmMsgBox box;
    for (int i = 0; i < kSkinned.size(); ++i) {
        QVERIFY2(!designed[i].isNull(), qPrintable(kSkinned[i]));
        QVERIFY2(pictureOf(box, kSkinned[i]) == designed[i], qPrintable(kSkinned[i]));
        // The designed pictures differ from the shipped ones; otherwise keeping them would be
        // indistinguishable from loading the skin.
        QVERIFY(designed[i] != asArgb(shippedPicture(kSkinned[i])));
    }
    // Loading the pictures never reports anything, and the box still works.
    QVERIFY(shownMessages().isEmpty());
    // The close button is still placed by the layout, although no skin picture was loaded.
    QCOMPARE(box.findChild<QWidget *>(QStringLiteral("imgTitleClose"))->pos(), QPoint(277, 8));
}

void TestSkin::unreadablePictureKeepsDesignedOne()
{
    QImage designedClose;
    {
        frmMsgBox plain;
        designedClose = pictureOf(plain, QStringLiteral("imgTitleClose"));
    }
    QVERIFY(copySkins(m_folder->folder()));
    QFile broken(m_folder->path(QStringLiteral("Skinz/Blue/imgTitleClose.gif")));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A GIF header followed by junk makes this one file unreadable.
    broken.write("GIF89a not really");
    broken.close();

    frmMsgBox box;
    QCOMPARE(pictureOf(box, QStringLiteral("imgTitleClose")), designedClose);
    // The other pictures still load from the skin, so one unreadable file does not stop the rest.
    QCOMPARE(pictureOf(box, QStringLiteral("imgTitleMain")), asArgb(shippedPicture("imgTitleMain")));
    QVERIFY(shownMessages().isEmpty());
}

void TestSkin::skinNameFromSettings()
{
    // A skin of another name, in a folder spelt in other letter case.
    QVERIFY(copySkins(m_folder->folder(), QStringLiteral("skinz")));
    // Folder "skinz/red" and setting "Red" differ in letter case from each other and from the
    // default names, so skin lookup must ignore case.
    QDir(m_folder->path(QStringLiteral("skinz"))).rename(QStringLiteral("Blue"), QStringLiteral("red"));
    QVERIFY(settings::saveSetting(SkinModule::settingsApplication(), "Options", "Current Skin", "Red"));
    QCOMPARE(SkinModule::CurrentSkinName(), QStringLiteral("Red"));
    const QString path = SkinModule::SkinPicturePath(QStringLiteral("img_QKB"));
    // The path is asked for as "img_QKB" but ends with the file's own spelling, "Img_qkb.gif".
    QVERIFY2(path.endsWith(QStringLiteral("/skinz/red/Img_qkb.gif")), qPrintable(path));

    frmMsgBox box;
    QCOMPARE(pictureOf(box, QStringLiteral("Img_qkb")), asArgb(shippedPicture("Img_qkb")));

    // A blank setting means the default skin.
    QVERIFY(settings::saveSetting(SkinModule::settingsApplication(), "Options", "Current Skin", "  "));
    QCOMPARE(SkinModule::CurrentSkinName(), QStringLiteral("Blue"));
}

void TestSkin::pngWhereNoGif()
{
    QDir().mkpath(m_folder->path(QStringLiteral("Skinz/Blue")));
    QImage red(13, 13, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    // Only a PNG exists for the close picture, and the box loads it in place of a GIF.
    QVERIFY(red.save(m_folder->path(QStringLiteral("Skinz/Blue/imgTitleClose.png"))));
    frmMsgBox box;
    QCOMPARE(pictureOf(box, QStringLiteral("imgTitleClose")), red);
}

void TestSkin::layoutReportsMissingControl_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<QStringList>("notPlaced");
    // Without lblTitle, the test expects nothing to be placed. Without imgWindowRight, the
    // controls before it are placed and those after it are not, so the layout stops at the first
    // absent control.
    QTest::newRow("title label") << QStringLiteral("lblTitle") << QStringList() << QStringList{"Img_qkb", "imgTitleLeft"};
    QTest::newRow("right strip") << QStringLiteral("imgWindowRight")
                                 << QStringList{"Img_qkb", "imgTitleLeft", "imgTitleMain", "imgWindowLeft"}
                                 << QStringList{"imgWindowBottom", "imgTitleClose"};
}

void TestSkin::layoutReportsMissingControl()
{
    QFETCH(QString, missing);
    QFETCH(QStringList, placed);
    QFETCH(QStringList, notPlaced);
    auto w = frameWindow(missing);
    SkinModule::ApplySkinLayout(w.get());

    // Exactly one message is shown: an exclamation titled with the program name that names the
    // absent control.
    QCOMPARE(shownMessages().size(), 1);
    const ui::ShownMessage m = shownMessages().first();
    QVERIFY2(m.text.contains(missing), qPrintable(m.text));
    QCOMPARE(m.icon, ui::Exclamation);
    QCOMPARE(m.title, ui::programName());
    for (const QString &n : placed)
        QVERIFY2(w->findChild<QWidget *>(n)->pos() != QPoint(500, 500), qPrintable(n));
    for (const QString &n : notPlaced)
        QVERIFY2(w->findChild<QWidget *>(n)->pos() == QPoint(500, 500), qPrintable(n));
    // The background is set before anything can fail.
    QCOMPARE(w->palette().color(QPalette::Window), QColor(192, 192, 192));
}

void TestSkin::roundedShape()
{
    auto w = frameWindow();
    SkinModule::ApplySkinLayout(w.get());
    QVERIFY(shownMessages().isEmpty());
    // The window title is copied from the lblTitle text.
    QCOMPARE(w->windowTitle(), QStringLiteral("标题"));
    const QRegion mask = w->mask();
    // The four corners and (1, 1) are cut away by the rounding. The edge midpoints and (12, 12)
    // stay inside the mask.
    for (const QPoint corner : {QPoint(0, 0), QPoint(298, 0), QPoint(0, 117), QPoint(298, 117), QPoint(1, 1)})
        QVERIFY2(!mask.contains(corner), qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    for (const QPoint inside : {QPoint(149, 59), QPoint(149, 0), QPoint(0, 59), QPoint(12, 12)})
        QVERIFY(mask.contains(inside));
}

void TestSkin::resizeByEdge_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<QRect>("expected");
    // Window at (100, 100), 299 x 118; the mouse moved by (10, 5).
    QTest::newRow("0 left") << 0 << QRect(110, 100, 289, 118);
    QTest::newRow("1 right") << 1 << QRect(100, 100, 309, 118);
    QTest::newRow("2 top") << 2 << QRect(100, 105, 299, 113);
    QTest::newRow("3 bottom") << 3 << QRect(100, 100, 299, 123);
    QTest::newRow("4 bottom-right") << 4 << QRect(100, 100, 309, 123);
    QTest::newRow("5 bottom-left") << 5 << QRect(110, 100, 289, 123);
    QTest::newRow("6 top-right") << 6 << QRect(100, 105, 309, 113);
    QTest::newRow("7 top-left") << 7 << QRect(110, 105, 289, 113);
    QTest::newRow("8 nothing") << 8 << QRect(100, 100, 299, 118);
}

void TestSkin::resizeByEdge()
{
    QFETCH(int, edge);
    QFETCH(QRect, expected);
    auto w = frameWindow();
    w->setGeometry(100, 100, 299, 118);
    SkinModule::ResizeFormByEdge(w.get(), QPoint(40, 40), QPoint(50, 45), edge);
    QCOMPARE(w->geometry(), expected);
    // The frame follows the new size.
    QCOMPARE(w->findChild<QWidget *>(QStringLiteral("imgTitleClose"))->pos(), QPoint(expected.width() - 22, 8));
    QCOMPARE(w->findChild<QWidget *>(QStringLiteral("imgWindowBottom"))->geometry(),
             QRect(19, expected.height() - 30, expected.width() - 38, 30));
}

void TestSkin::dragFollowsMouse()
{
    frmMsgBox box;
    box.show();
    box.move(100, 100);
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QPoint start = box.pos();
    // The cursor is placed at the press point, so the later global move to (180, 150) is an offset
    // of (30, 40).
    QCursor::setPos(QPoint(150, 110));
    QTest::mousePress(box.findChild<QWidget *>(QStringLiteral("imgTitleMain")), Qt::LeftButton, {}, QPoint(5, 5));

    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(180, 150), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(box.findChild<QWidget *>(QStringLiteral("imgTitleMain")), &move);
    QCOMPARE(box.pos(), start + QPoint(30, 40));
    // After release, further moves must not move the window.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(180, 150), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(box.findChild<QWidget *>(QStringLiteral("imgTitleMain")), &release);
    QMouseEvent later(QEvent::MouseMove, QPointF(5, 5), QPointF(300, 300), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&box, &later);
    QCOMPARE(box.pos(), start + QPoint(30, 40));

    // The close picture does not drag.
    QTest::mousePress(box.findChild<QWidget *>(QStringLiteral("imgTitleClose")), Qt::LeftButton, {}, QPoint(2, 2));
    QMouseEvent again(QEvent::MouseMove, QPointF(2, 2), QPointF(400, 400), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&box, &again);
    QCOMPARE(box.pos(), start + QPoint(30, 40));
}

void TestSkin::dragIgnoresMaximizedWindow()
{
    auto w = frameWindow();
    // A maximized window stays where it is even after DragForm and a mouse move.
    w->showMaximized();
    const QPoint start = w->pos();
    QCursor::setPos(QPoint(10, 10));
    SkinModule::DragForm(w.get());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(60, 60), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w.get(), &move);
    QCOMPARE(w->pos(), start);
}

QTEST_MAIN(TestSkin)
#include "test_Skin.moc"
