// The pictures of the bookkeeping window: its toolbar's buttons, its record
// list's headers, and the program's icon as the window's own.

#include "DayWindowFixture.h"
#include "bookkeeping/BookkeepingIcons.h"
#include "startup/ProgramIcon.h"

#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace fixture;

namespace {

// Renders the icon at size×size and converts it to ARGB32, so two icons are compared pixel by
// pixel in one format. A null icon gives a null image, and two null images compare equal.
QImage imageOf(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixels that are not fully transparent.
int paintedPixels(const QImage &image)
{
    // Any pixel with nonzero alpha counts, so a blank or nearly blank picture scores low.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

// Each key is both the object name of an action in the window and the argument ToolbarIcon takes
// to draw its picture.
const QStringList kButtonKeys = {QStringLiteral("kfind"),  QStringLiteral("kadd"),    QStringLiteral("kclear"),
                                 QStringLiteral("kedit"),  QStringLiteral("kdelete"), QStringLiteral("kexit")};

} // namespace

// The test slots run in declaration order, so programIconIsTheApplicationsOnceInstalled, which
// installs the application icon, comes after theWindowShowsThem has checked that no application
// icon is set.
class BookkeepingIconsTest : public QObject {
    Q_OBJECT

private slots:
    void everyButtonHasItsOwnPicture()
    {
        QList<QImage> seen;
        for (const QString &key : kButtonKeys) {
            const QImage image = imageOf(bookkeeping::ToolbarIcon(key), 16);
            QVERIFY2(!image.isNull(), qPrintable(key));
            // 16*16/6 is 42 with integer division, so each picture needs at least 43 painted
            // pixels out of 256.
            QVERIFY2(paintedPixels(image) > 16 * 16 / 6, qPrintable(key));
            // seen grows in key order, so each picture is compared with every earlier key's
            // picture.
            QVERIFY2(!seen.contains(image), qPrintable(key));
            seen << image;
        }
        QVERIFY(bookkeeping::ToolbarIcon(QStringLiteral("kother")).isNull());
    }

    void headerPicturesFollowTheImageList()
    {
        // Columns with the same picture in the image list share it; the
        // hidden column has none.
        for (int c = 0; c < 8; ++c)
            QVERIFY2(paintedPixels(imageOf(bookkeeping::ListviewHeaderIcon(c), 16)) > 16 * 16 / 6, qPrintable(QString::number(c)));
        // Column 6 and column 7 reuse column 4's picture, while columns 0 and 1, and 2 and 3, must
        // differ.
        QCOMPARE(imageOf(bookkeeping::ListviewHeaderIcon(6), 16), imageOf(bookkeeping::ListviewHeaderIcon(4), 16));
        QCOMPARE(imageOf(bookkeeping::ListviewHeaderIcon(7), 16), imageOf(bookkeeping::ListviewHeaderIcon(4), 16));
        QVERIFY(imageOf(bookkeeping::ListviewHeaderIcon(0), 16) != imageOf(bookkeeping::ListviewHeaderIcon(1), 16));
        QVERIFY(imageOf(bookkeeping::ListviewHeaderIcon(2), 16) != imageOf(bookkeeping::ListviewHeaderIcon(3), 16));
        // Both ends outside columns 0 to 7 give a null icon.
        QVERIFY(bookkeeping::ListviewHeaderIcon(8).isNull());
        QVERIFY(bookkeeping::ListviewHeaderIcon(-1).isNull());
    }

    // The window is checked at its opening size and at a larger one.
    void theWindowShowsThem_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("opening size") << QSize(1000, 700);
        QTest::newRow("1280x900") << QSize(1280, 900);
    }

    void theWindowShowsThem()
    {
        QFETCH(QSize, size);
        DayWindow d;
        d.open();
        d.w->resize(size);
        // Lets the resize's layout run before any button geometry is measured.
        QApplication::processEvents();
        auto *bar = d.get<QToolBar>("Toolbar1");
        // The toolbar's parent is the panel whose rectangle every button must fit inside.
        QWidget *panel = bar->parentWidget();
        for (const QString &key : kButtonKeys) {
            QAction *a = d.get<QAction>(key.toLatin1().constData());
            QCOMPARE(imageOf(a->icon(), 16), imageOf(bookkeeping::ToolbarIcon(key), 16));
            // The button shows the picture beside its caption, whole: as
            // tall as it needs and inside the panel.
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a));
            QVERIFY(button && button->isVisible());
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            // A height below the size hint would mean the button is squeezed and its picture
            // clipped.
            QVERIFY2(button->height() >= button->sizeHint().height(),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(key).arg(button->height()).arg(button->sizeHint().height())));
            // Maps the button's rectangle into the panel's coordinates. contains() fails if any
            // edge sticks out, for example a button 2 pixels lower than the panel's bottom.
            const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
            QVERIFY2(panel->rect().contains(inPanel), qPrintable(key));
        }
        QVERIFY(bar->height() >= bar->sizeHint().height());
        const QAbstractItemModel *header = d.list()->model();
        // Goes one column past the pictured ones. Column 8's header must render the same null
        // image that ListviewHeaderIcon(8) gives, so it has no picture.
        for (int c = 0; c < 9; ++c)
            QCOMPARE(imageOf(header->headerData(c, Qt::Horizontal, Qt::DecorationRole).value<QIcon>(), 16),
                     imageOf(bookkeeping::ListviewHeaderIcon(c), 16));
        // The program's icon is the window's own, also where no
        // application icon is set.
        QVERIFY(QApplication::windowIcon().isNull());
        // The window carries the program's icon itself, since the check above shows that the
        // application icon is still null at this point.
        QCOMPARE(imageOf(d.w->windowIcon(), 32), imageOf(ProgramIcon(), 32));
    }

    void programIconIsTheApplicationsOnceInstalled()
    {
        const QImage drawn = imageOf(ProgramIcon(), 256);
        QCOMPARE(drawn.size(), QSize(256, 256));
        // 256*256/2 is 32768, so the large rendering must paint more than half its pixels.
        QVERIFY(paintedPixels(drawn) > 256 * 256 / 2);
        InstallProgramIcon();
        QCOMPARE(imageOf(QApplication::windowIcon(), 32), imageOf(ProgramIcon(), 32));
        QWidget plain;
        // A plain widget with no icon of its own shows the application icon, so after the install
        // it shows the program's icon.
        QCOMPARE(imageOf(plain.windowIcon(), 16), imageOf(ProgramIcon(), 16));
    }
};

QTEST_MAIN(BookkeepingIconsTest)
#include "test_bookkeeping_icons.moc"
