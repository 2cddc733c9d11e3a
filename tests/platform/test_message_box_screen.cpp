// The platform message box on a screen of 1280×900, as the real box shows
// it: a text as tall as the box can show whole still leaves the box, with a
// window title bar above it and its details opened, within the screen; and
// a box with details answers with the button the user pressed.

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Room a window manager's title bar takes above a box.
constexpr int kTitleBar = 30;

// The most lines of the kind made by line(i) that a box shows whole.
QString tallestWholeText(const std::function<QString(int)> &line, const QString &details, int &count)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QFont font = QApplication::font("QMessageBox");
    QStringList lines;
    QString whole;
    for (int i = 1; i <= 400; ++i) {
        lines << line(i);
        const QString text = lines.join(QStringLiteral("\r\n"));
        if (ui::fitMessageText(text, details, available, font).text != text)
            break;
        whole = text;
        count = i;
    }
    return whole;
}

// What a shown box held and where it lay.
struct Seen {
    QRect closed;
    QRect opened;
    bool paneShown = false;
    QString text;     // the text the box shows
    QString paneText; // what its opened details pane shows
    int widestLine = 0; // the widest line of the text, in pixels of its label's font
    int labelWidth = 0; // the width the label has for the text
};

// Acts on the first message box shown, once it runs its own loop: opens its
// details when it has them, then does what act does to it.
class BoxDriver : public QObject {
public:
    BoxDriver(Seen &seen, std::function<void(QMessageBox *)> act) : m_seen(seen), m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    ~BoxDriver() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(object);
        if (box && event->type() == QEvent::Show && !m_done) {
            m_done = true;
            QPointer<QMessageBox> guard(box);
            QTimer::singleShot(0, box, [this, guard] {
                if (!guard)
                    return;
                m_seen.closed = guard->frameGeometry();
                m_seen.text = guard->text();
                if (auto *label = guard->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                    m_seen.labelWidth = label->contentsRect().width();
                    for (const QString &line : guard->text().split(QLatin1Char('\n')))
                        m_seen.widestLine = std::max(m_seen.widestLine, label->fontMetrics().horizontalAdvance(line));
                }
                // The details button: the one no answer is captioned as.
                static const QStringList answers = {QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("是"),
                                                    QStringLiteral("否"),   QStringLiteral("终止"), QStringLiteral("重试"),
                                                    QStringLiteral("忽略")};
                for (QAbstractButton *b : guard->buttons()) {
                    if (!answers.contains(b->text())) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        if (auto *pane = guard->findChild<QTextEdit *>()) {
                            m_seen.paneShown = pane->isVisible();
                            m_seen.paneText = pane->toPlainText();
                        }
                        m_seen.opened = guard->frameGeometry();
                    }
                }
                m_act(guard);
            });
        }
        return false;
    }

private:
    Seen &m_seen;
    std::function<void(QMessageBox *)> m_act;
    bool m_done = false;
};

QAbstractButton *buttonCaptioned(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *b : box->buttons())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Shows text in the real box with the warning icon, opens its details and
// presses 确定.
Seen shownBox(const QString &text)
{
    Seen seen;
    BoxDriver driver(seen, [](QMessageBox *box) {
        QTest::mouseClick(buttonCaptioned(box, QStringLiteral("确定")), Qt::LeftButton);
    });
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Warning);
    return seen;
}

// A file path of 400 characters without a blank or any other place a line
// may break at.
QString longPath()
{
    QString path = QStringLiteral("D:\\Backup\\");
    while (path.size() < 396)
        path += QStringLiteral("HouseholdAccounts_2024\\");
    path.truncate(396);
    return path + QStringLiteral(".dll");
}

// The numbered lines 1 to count.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("第%1行：科目余额已调整").arg(i);
    return lines;
}

} // namespace

class MessageBoxScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ui::testing::stopRecording(); }
    void cleanup() { ui::testing::startRecording(); }

    // Chinese lines (drawn in a fallback font taller than the box's own),
    // Latin lines, and either with details of the caller's: the text of as
    // many lines as the box shows whole lies, with a title bar above it and
    // with its details opened, within the screen; one line more is cut.
    void aTextAsTallAsTheBoxShowsWholeFits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("details");
        QTest::newRow("Chinese lines") << "chinese" << QString();
        QTest::newRow("Chinese lines with details") << "chinese" << QStringLiteral("详细信息：database disk image is malformed");
        QTest::newRow("Latin lines") << "latin" << QString();
        QTest::newRow("Latin lines with details") << "latin" << QStringLiteral("page 12: btreeInitPage() returns error code 11");
        QTest::newRow("lines that wrap") << "wrapping" << QString();
    }
    void aTextAsTallAsTheBoxShowsWholeFits()
    {
        QFETCH(QString, kind);
        QFETCH(QString, details);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(available.size(), QSize(1280, 900));
        const std::function<QString(int)> line = [&kind](int i) {
            if (kind == QLatin1String("chinese"))
                return QStringLiteral("第%1行：科目余额已调整").arg(i);
            if (kind == QLatin1String("latin"))
                return QStringLiteral("Page %1: btreeInitPage() returns error code 11").arg(i);
            return QStringLiteral("第%1行：您好，只有在期初金额和结存金额相等的情况下才可以调整期初金额！请您核对后重新保存。")
                .arg(i);
        };
        int count = 0;
        const QString text = tallestWholeText(line, details, count);
        QVERIFY2(count >= 12, qPrintable(QString::number(count)));
        QVERIFY(count < 400);

        Seen seen;
        ui::Answer answer = ui::Answer::Cancel;
        {
            BoxDriver driver(seen, [](QMessageBox *box) { QTest::mouseClick(buttonCaptioned(box, QStringLiteral("确定")), Qt::LeftButton); });
            answer = ui::MsgBoxWithDetails(text, details, ui::Buttons::Ok, ui::Icon::Warning);
        }
        QCOMPARE(answer, ui::Answer::Ok);
        QVERIFY(!seen.closed.isNull());
        const QRect withTitle = seen.closed.adjusted(0, -kTitleBar, 0, 0);
        QVERIFY2(withTitle.height() <= available.height(),
                 qPrintable(QStringLiteral("%1 lines: %2 pixels high").arg(count).arg(seen.closed.height())));
        if (!details.isEmpty()) {
            QVERIFY(seen.paneShown);
            QVERIFY2(seen.opened.height() + kTitleBar <= available.height(),
                     qPrintable(QStringLiteral("%1 lines, opened: %2 pixels high").arg(count).arg(seen.opened.height())));
        } else {
            QVERIFY(seen.opened.isNull());
        }
    }

    // A text too tall or too wide for the screen shows its first twelve
    // lines, then a line "……": twelve numbered lines followed by a path too
    // wide for the box, eleven with what fits of the path on the twelfth
    // line, thirteen and a hundred cut after the twelfth. The details hold
    // the whole text, and the box lies within the screen with its details
    // closed and opened.
    void aCutTextShowsTwelveLinesThenAMark_data()
    {
        QTest::addColumn<int>("count");      // numbered lines
        QTest::addColumn<bool>("path");      // then a line of a long path
        QTest::addColumn<int>("whole");      // numbered lines shown
        QTest::addColumn<bool>("pathShown"); // then what fits of the path
        QTest::newRow("11 lines and a path") << 11 << true << 11 << true;
        QTest::newRow("12 lines and a path") << 12 << true << 12 << false;
        QTest::newRow("13 lines and a path") << 13 << true << 12 << false;
        QTest::newRow("a hundred lines") << 100 << false << 12 << false;
    }
    void aCutTextShowsTwelveLinesThenAMark()
    {
        QFETCH(int, count);
        QFETCH(bool, path);
        QFETCH(int, whole);
        QFETCH(bool, pathShown);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(available.size(), QSize(1280, 900));
        QStringList lines = numberedLines(count);
        if (path)
            lines << longPath();
        const QString text = lines.join(QLatin1Char('\n'));

        const Seen seen = shownBox(text);
        QStringList expected = numberedLines(whole);
        QStringList shown = seen.text.split(QLatin1Char('\n'));
        if (pathShown) {
            QVERIFY(!shown.isEmpty());
            const QString cut = shown.takeAt(whole);
            QVERIFY2(cut.endsWith(QStringLiteral("…")) && longPath().startsWith(cut.chopped(1)), qPrintable(cut));
            QVERIFY2(cut.size() > 10, qPrintable(cut));
        }
        QCOMPARE(shown, expected << QStringLiteral("……"));
        QVERIFY(seen.paneShown);
        QCOMPARE(seen.paneText, text);
        QVERIFY2(available.contains(seen.closed), qPrintable(seen.text));
        QVERIFY2(available.contains(seen.opened), qPrintable(seen.text));
        QVERIFY2(seen.widestLine <= seen.labelWidth, qPrintable(QStringLiteral("%1 > %2").arg(seen.widestLine).arg(seen.labelWidth)));
    }

    // One run the box cannot break, a path of 400 characters, alone or
    // after a sentence: the box shows what fits of it on one line, cut with
    // "…", then a line "……"; no line is wider than the box's text, the box
    // lies within the screen with its details closed and opened, and its
    // details hold the whole path.
    void anUnbrokenRunIsCutAndHeldInTheDetails_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("a path alone") << QString();
        QTest::newRow("a path after a sentence") << QStringLiteral("无法打开帐套文件：");
        QTest::newRow("a path on the second line") << QStringLiteral("无法打开帐套文件！\n");
    }
    void anUnbrokenRunIsCutAndHeldInTheDetails()
    {
        QFETCH(QString, before);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(available.size(), QSize(1280, 900));
        const QString path = longPath();
        QCOMPARE(path.size(), 400);
        const QString text = before + path;

        const Seen seen = shownBox(text);
        QVERIFY2(seen.text.endsWith(QStringLiteral("…\n……")), qPrintable(seen.text));
        const QString shown = seen.text.chopped(QStringLiteral("…\n……").size());
        QVERIFY2(text.startsWith(shown) && shown.size() > before.size() + 10, qPrintable(seen.text));
        QVERIFY(seen.paneShown);
        QCOMPARE(seen.paneText, text);
        QVERIFY2(available.contains(seen.closed),
                 qPrintable(QStringLiteral("%1x%2 at %3,%4").arg(seen.closed.width()).arg(seen.closed.height())
                                .arg(seen.closed.x()).arg(seen.closed.y())));
        QVERIFY2(available.contains(seen.opened),
                 qPrintable(QStringLiteral("%1x%2 at %3,%4").arg(seen.opened.width()).arg(seen.opened.height())
                                .arg(seen.opened.x()).arg(seen.opened.y())));
        QVERIFY2(seen.widestLine <= seen.labelWidth, qPrintable(QStringLiteral("%1 > %2").arg(seen.widestLine).arg(seen.labelWidth)));
    }

    // A box with 是 and 否 and a text that goes to its details: the details
    // open and close without answering, and the answer is the button the
    // user pressed, or the box's cancelling one when it is closed otherwise.
    void aBoxWithDetailsAnswersWithTheButtonPressed_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("press"); // a caption, or "Escape", or "close"
        QTest::addColumn<int>("answer");
        const int yesNo = int(ui::Buttons::YesNo);
        const int yesNoCancel = int(ui::Buttons::YesNoCancel);
        QTest::newRow("是") << yesNo << "是" << int(ui::Answer::Yes);
        QTest::newRow("否") << yesNo << "否" << int(ui::Answer::No);
        QTest::newRow("Escape") << yesNo << "Escape" << int(ui::Answer::No);
        QTest::newRow("closed") << yesNo << "close" << int(ui::Answer::No);
        QTest::newRow("是 of three") << yesNoCancel << "是" << int(ui::Answer::Yes);
        QTest::newRow("否 of three") << yesNoCancel << "否" << int(ui::Answer::No);
        QTest::newRow("Escape of three") << yesNoCancel << "Escape" << int(ui::Answer::Cancel);
    }
    void aBoxWithDetailsAnswersWithTheButtonPressed()
    {
        QFETCH(int, buttons);
        QFETCH(QString, press);
        QFETCH(int, answer);
        QStringList lines{QStringLiteral("帐套文件已损坏，是否仍然打开？")};
        for (int i = 1; i <= 100; ++i)
            lines << QStringLiteral("Page %1: btreeInitPage() returns error code 11").arg(i);
        Seen seen;
        ui::Answer given = ui::Answer::Ok;
        {
            BoxDriver driver(seen, [&press](QMessageBox *box) {
                if (press == QLatin1String("Escape"))
                    QTest::keyClick(box, Qt::Key_Escape);
                else if (press == QLatin1String("close"))
                    box->close();
                else
                    QTest::mouseClick(buttonCaptioned(box, press), Qt::LeftButton);
            });
            given = ui::MsgBoxWithDetails(lines.join(QLatin1Char('\n')), QString(), ui::Buttons(buttons),
                                          ui::Icon::Question);
        }
        QVERIFY(seen.paneShown);
        QCOMPARE(int(given), answer);
    }
};

// The offscreen platform with one screen of 1280×900.
int main(int argc, char *argv[])
{
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 900,
                   "logicalDpi": 96}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(path));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    MessageBoxScreenTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_message_box_screen.moc"
