/*
 * Checks the second splash window's labels, its shaded background and that a key closes it; that
 * the loading splash is a single flat colour; and the FrmZjmtp window that keeps the main-window
 * picture path in MainPictureIniFile. The picture cases run in a TempProgramFolder, so the ini
 * file starts absent. File choices come from ui::testing::queueFileName instead of a real dialog.
 * Message boxes are recorded and read back through shownTexts and shownMessages.
 */
#include "TestSupport.h"

#include "platform/profile/Profile.h"
#include "platform/ui/FileDialog.h"
#include "shell/FrmFresh.h"
#include "shell/FrmZjmtp.h"
#include "shell/frmSplash12.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// The second splash window and the main-window picture setting.
class TestSplashPicture : public QObject {
    Q_OBJECT

private slots:
    void secondSplashShadesAndClosesOnAKey()
    {
        TempProgramFolder f(false);
        // A QPointer is used because the key press makes the splash delete itself; the pointer
        // turns null once that deletion has run.
        QPointer<frmSplash12> splash = new frmSplash12;
        QCOMPARE(splash->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("版本 1.0.148"));
        QCOMPARE(splash->findChild<QLabel *>(QStringLiteral("lblProductName"))->text(), QStringLiteral("砚澜理财软件"));
        splash->show();
        const QImage shot = splash->grab().toImage();
        // The top and bottom pixels of column 2 differ only in blue (150 against 0), so the
        // background is a vertical shade and not one colour.
        QCOMPARE(QColor(shot.pixel(2, 0)), QColor(50, 100, 150));
        QCOMPARE(QColor(shot.pixel(2, shot.height() - 1)), QColor(50, 100, 0));
        QTest::keyClick(splash.data(), Qt::Key_A);
        // A deferred deletion takes effect only when DeferredDelete events are processed; sending
        // them here lets the next line see that the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!splash);
    }

    void loadingSplashIsOneFlatColour()
    {
        FrmFresh splash;
        // At height 517, rows 0, 100, 258 and 516 sample the top, the middle and the bottom edge;
        // the same colour at each of them shows there is no gradient.
        splash.resize(300, 517);
        const QImage shot = splash.grab().toImage();
        for (int y : {0, 100, 258, 516})
            QCOMPARE(QColor(shot.pixel(shot.width() - 1, y)), QColor(100, 35, 255));
    }

    void pictureSettingWithoutIni()
    {
        TempProgramFolder f(false);
        QVERIFY(!QFile::exists(MainPictureIniFile()));
        FrmZjmtp w;
        QCOMPARE(w.windowTitle(), QStringLiteral("主界面图片"));
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("Text1"))->text().isEmpty());
        // With no path stored, Image1 still shows a picture, so the window has something to show
        // even without a choice.
        QVERIFY(!w.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
        // Command1 saves even when the path is empty: the ini file is created and the key is
        // written empty.
        w.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        QVERIFY(QFile::exists(MainPictureIniFile()));
        // The default "absent" tells a key that was never written apart from one that was written
        // empty.
        QCOMPARE(profile::readValue(MainPictureIniFile(), QStringLiteral("岱屿账房"), QStringLiteral("主界面图片路径"),
                                    QStringLiteral("absent")),
                 QString());
        QCOMPARE(shownTexts(), QStringList({QStringLiteral("设置完毕!")}));
        // A single information box confirms the save.
        QCOMPARE(shownMessages().first().icon, ui::Icon::Information);
    }

    void pictureChosenStoredAndClearedOnCancel()
    {
        TempProgramFolder f(false);
        const QString picture = f.path(QStringLiteral("主界面.jpg"));
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(picture, "JPG"));
        {
            FrmZjmtp w;
            // The queued name answers the next file request, as if the user had picked the
            // picture.
            ui::testing::queueFileName(picture);
            w.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
            QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), picture);
            QCOMPARE(ui::testing::fileRequests().last().caption, QStringLiteral("请图片路径"));
            w.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        }
        // The first window was destroyed at the end of the block, so this one must read the path
        // back from the ini file that Command1 wrote.
        FrmZjmtp again;
        auto *path = again.findChild<QLineEdit *>(QStringLiteral("Text1"));
        QCOMPARE(path->text(), picture);
        ui::testing::queueFileName(QString()); // cancel
        again.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        // A cancelled choice clears the path instead of keeping the one that was stored.
        QVERIFY(path->text().isEmpty());
    }
};

QTEST_MAIN(TestSplashPicture)
#include "test_splash_picture.moc"
