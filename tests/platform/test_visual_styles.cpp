// The visual-styles stand-in: which class lists open a theme, what drawing
// a part answers, and the per-user switch.

#include "TestSupport.h"
#include "platform/settings/Settings.h"
#include "platform/ui/VisualStyles.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtTest>

class TestVisualStyles : public QObject {
    Q_OBJECT
private slots:
    // The saved setting is reloaded before each test, so a choice saved by an earlier test or a
    // switch made for one run does not carry over.
    void init() { ui::reloadVisualStylesSetting(); }
    void openByClassList_data();
    void openByClassList();
    void drawPartsAndStates_data();
    void drawPartsAndStates();
    void drawKeepsToTheClip();
    void settingSwitchesStylesOff();
};

void TestVisualStyles::openByClassList_data()
{
    QTest::addColumn<QString>("classes");
    QTest::addColumn<bool>("opens");
    QTest::newRow("ExplorerBar") << QStringLiteral("ExplorerBar") << true;
    // Class names match in any case, and a semicolon-separated list opens if any entry is known.
    // An empty list, or a list of only unknown names, gives no handle.
    QTest::newRow("any case") << QStringLiteral("explorerbar") << true;
    QTest::newRow("later in a list") << QStringLiteral("Toolbar;ExplorerBar") << true;
    QTest::newRow("unknown class") << QStringLiteral("Button") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestVisualStyles::openByClassList()
{
    QFETCH(QString, classes);
    QFETCH(bool, opens);
    TempProgramFolder folder(false);
    QWidget w;
    ui::ThemeData *a = ui::openThemeData(&w, classes);
    ui::ThemeData *b = ui::openThemeData(&w, classes);
    QCOMPARE(a != nullptr, opens);
    if (opens) {
        // Opening the same list twice gives two distinct handles, and the count of open handles
        // follows them until each one is closed. Closing null is accepted and leaves the count
        // unchanged.
        QVERIFY(a != b); // every open has a handle of its own
        QCOMPARE(ui::openThemeHandles(), 2);
    }
    ui::closeThemeData(a);
    ui::closeThemeData(b);
    ui::closeThemeData(nullptr);
    QCOMPARE(ui::openThemeHandles(), 0);
}

void TestVisualStyles::drawPartsAndStates_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("ok");
    // Parts 1 and 5 to 12, each in states 1 to 3, must draw. The rows after this loop refuse part
    // 2, part 13 and state 4.
    for (int part : {1, 5, 6, 7, 8, 9, 10, 11, 12})
        for (int state : {1, 2, 3})
            QTest::addRow("part %d state %d", part, state) << part << state << true;
    QTest::newRow("part 2 is not ours") << 2 << 1 << false;
    QTest::newRow("part 13") << 13 << 1 << false;
    QTest::newRow("state 4") << 6 << 4 << false;
}

void TestVisualStyles::drawPartsAndStates()
{
    QFETCH(int, part);
    QFETCH(int, state);
    QFETCH(bool, ok);
    TempProgramFolder folder(false);
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    ui::ThemeData *theme = ui::openThemeData(nullptr, QStringLiteral("ExplorerBar"));
    QVERIFY(theme);
    // The fields are left, top, right and bottom, as the inverted rectangle further down shows. So
    // the part spans 4 to 28 on each axis and also serves as its own clip.
    const ui::ThemeRect r{4, 4, 28, 28};
    const int code = ui::drawThemeBackground(theme, &p, part, state, r, r);
    ui::closeThemeData(theme);
    p.end();
    // A refused part returns an error code and leaves the rectangle white. A drawn part must
    // change at least one pixel inside it, while the points (1,1) and (35,35) outside stay white.
    QCOMPARE(code == ui::kThemeOk, ok);
    // A drawn part leaves marks inside the rectangle and none outside it.
    bool inside = false;
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x)
            inside = inside || img.pixelColor(x, y) != QColor(Qt::white);
    QCOMPARE(inside, ok);
    QCOMPARE(img.pixelColor(1, 1), QColor(Qt::white));
    QCOMPARE(img.pixelColor(35, 35), QColor(Qt::white));
}

void TestVisualStyles::drawKeepsToTheClip()
{
    TempProgramFolder folder(false);
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    ui::ThemeData *theme = ui::openThemeData(nullptr, QStringLiteral("ExplorerBar"));
    // The part rectangle covers the whole 40 by 40 image, but the clip is only the left half, x
    // from 0 to 20, so (10,20) is painted and (30,20) stays white.
    QCOMPARE(ui::drawThemeBackground(theme, &p, 1, 1, {0, 0, 40, 40}, {0, 0, 20, 40}), ui::kThemeOk);
    // Inverted and empty rectangles draw nothing and do not fail.
    QCOMPARE(ui::drawThemeBackground(theme, &p, 8, 1, {30, 0, 10, 40}, {30, 0, 10, 40}), ui::kThemeOk);
    // A null painter or a null theme gives a code other than kThemeOk.
    QVERIFY(ui::drawThemeBackground(theme, nullptr, 1, 1, {0, 0, 4, 4}, {0, 0, 4, 4}) != ui::kThemeOk);
    QVERIFY(ui::drawThemeBackground(nullptr, &p, 1, 1, {0, 0, 4, 4}, {0, 0, 4, 4}) != ui::kThemeOk);
    ui::closeThemeData(theme);
    p.end();
    QVERIFY(img.pixelColor(10, 20) != QColor(Qt::white));
    QCOMPARE(img.pixelColor(30, 20), QColor(Qt::white));
}

void TestVisualStyles::settingSwitchesStylesOff()
{
    TempProgramFolder folder(false);
    QVERIFY(ui::visualStylesEnabled()); // on unless the user switched them off
    // Switching off returns true once it is saved, and from then on openThemeData gives no handle.
    QVERIFY(ui::setVisualStylesEnabled(false));
    QVERIFY(!ui::openThemeData(nullptr, QStringLiteral("ExplorerBar")));
    // The choice is kept for the user and read again by the next run.
    ui::reloadVisualStylesSetting();
    QVERIFY(!ui::visualStylesEnabled());
    // The choice is saved for the user as the text "0".
    QCOMPARE(settings::getSetting(QStringLiteral("yanlan"), QStringLiteral("Options"), QStringLiteral("Visual Styles")),
             QStringLiteral("0"));
    // A switch for this run only leaves the setting alone.
    ui::setVisualStylesForThisRun(true);
    QVERIFY(ui::visualStylesEnabled());
    // The reload drops the switch made for this run and brings back the saved off. The test then
    // saves styles on again so the next test starts with them enabled.
    ui::reloadVisualStylesSetting();
    QVERIFY(!ui::visualStylesEnabled());
    QVERIFY(ui::setVisualStylesEnabled(true));
    ui::reloadVisualStylesSetting();
    QVERIFY(ui::visualStylesEnabled());
}

QTEST_MAIN(TestVisualStyles)
#include "test_visual_styles.moc"
