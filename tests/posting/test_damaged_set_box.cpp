// The box that says a set is damaged, as the user sees it on a screen of
// 1280×900: start-up finds damage whose account by the engine runs to many
// lines; the real message box shows the Chinese sentence and the first
// lines of that account, lies within the screen, and holds the whole text
// behind its details button, where it can be read; the box still fits with
// its details opened.
//
// Run on a real display of that size (QT_QPA_PLATFORM=xcb under Xvfb), with
// ZF_DAMAGED_BOX_SHOT naming a PNG file, it leaves a picture of the screen
// with the box, and one with its details opened beside it ("…_details.png").

#include "DamageFixture.h"
#include "TestSupport.h"
#include "platform/profile/Profile.h"
#include "platform/ui/Translations.h"
#include "startup/AccountSet.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace fixture;

namespace {

// What the shown box held, and where it lay.
struct SeenBox {
    bool seen = false;
    QRect available;
    QRect closed;
    QRect opened;
    QString text;
    QString paneText;
    bool paneShown = false;
    QString buttons;
};

// Looks at the first message box shown, as the user would: reads it, opens
// its details, reads them, and presses 确定.
class BoxWatcher : public QObject {
public:
    explicit BoxWatcher(SeenBox &seen) : m_seen(seen) { qApp->installEventFilter(this); }
    ~BoxWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(object);
        if (box && event->type() == QEvent::Show && !m_seen.seen) {
            m_seen.seen = true;
            QPointer<QMessageBox> guard(box);
            // Once the box runs its own loop and has laid itself out.
            QTimer::singleShot(0, box, [this, guard] {
                if (guard)
                    look(guard);
            });
        }
        return false;
    }

private:
    // A picture of the screen, when one is asked for.
    static void picture(QMessageBox *box, const QString &suffix)
    {
        const QString path = qEnvironmentVariable("ZF_DAMAGED_BOX_SHOT");
        if (path.isEmpty())
            return;
        QCoreApplication::processEvents();
        QString name = path;
        name.insert(name.lastIndexOf(QLatin1Char('.')), suffix);
        box->screen()->grabWindow(0).save(name);
    }

    void look(QMessageBox *box)
    {
        picture(box, QString());
        m_seen.available = box->screen()->availableGeometry();
        m_seen.closed = box->frameGeometry();
        m_seen.text = box->text();
        QPushButton *ok = nullptr;
        QPushButton *details = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            m_seen.buttons += b->text() + QLatin1Char('|');
            if (b->text() == QStringLiteral("确定"))
                ok = qobject_cast<QPushButton *>(b);
            else
                details = qobject_cast<QPushButton *>(b);
        }
        if (details) {
            QTest::mouseClick(details, Qt::LeftButton);
            if (auto *pane = box->findChild<QTextEdit *>()) {
                m_seen.paneShown = pane->isVisible();
                m_seen.paneText = pane->toPlainText();
            }
            m_seen.opened = box->frameGeometry();
            picture(box, QStringLiteral("_details"));
        }
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->reject();
    }

    SeenBox &m_seen;
};

QString rect(const QRect &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace

class TestDamagedSetBox : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_set = std::make_unique<FilledSet>();
        SetLoginLauncher([] {});
    }
    void cleanup()
    {
        ui::testing::startRecording();
        m_set.reset();
    }

    void theBoxFitsTheScreenAndHoldsTheWholeText()
    {
        damage(m_set->folder->accountSetPath());
        // The engine's account of this damage: many lines.
        const QString finding = QuickCheckAccountSet(m_set->folder->accountSetPath(), DatabasePassword());
        QVERIFY2(finding.startsWith(kDamaged), qPrintable(finding));
        QVERIFY2(finding.count(QLatin1Char('\n')) > 40, qPrintable(finding));
        db::pool::clearDamaged();

        QDir().mkpath(QFileInfo(DefaultAccountSetIni()).absolutePath());
        QVERIFY(profile::writeValue(DefaultAccountSetIni(), QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"),
                                    m_set->folder->accountSetPath()));
        // The real box, not the recorder.
        ui::testing::stopRecording();
        SeenBox seen;
        BoxWatcher watcher(seen);
        Main();
        QTRY_VERIFY(seen.seen && !seen.closed.isNull());
        QTRY_VERIFY(!QApplication::activeModalWidget());

        QCOMPARE(seen.available.size(), QSize(1280, 900));
        QVERIFY2(seen.available.contains(seen.closed), qPrintable(rect(seen.closed)));
        // The sentence, then the engine's first lines, then a mark that more
        // follows.
        QVERIFY2(seen.text.startsWith(kDamaged), qPrintable(seen.text));
        const QStringList engineLines = finding.mid(kDamaged.size()).split(QLatin1Char('\n'));
        QVERIFY2(seen.text.contains(engineLines.first()), qPrintable(seen.text));
        QVERIFY2(seen.text.count(QLatin1Char('\n')) >= 3, qPrintable(seen.text));
        QVERIFY(seen.text.endsWith(QStringLiteral("……")));
        QVERIFY(!seen.text.contains(engineLines.last()));
        // The whole text behind the details button, readable in its pane,
        // and the opened box still on the screen.
        // 确定, and the details button in Chinese (显示详情...).
        QVERIFY2(seen.buttons.startsWith(QStringLiteral("确定|")) && seen.buttons.contains(QStringLiteral("详")),
                 qPrintable(seen.buttons));
        QVERIFY(seen.paneShown);
        QString whole = finding;
        whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(seen.paneText, whole);
        QVERIFY2(seen.available.contains(seen.opened), qPrintable(rect(seen.opened)));
        QVERIFY(seen.opened.height() > seen.closed.height());
    }

private:
    std::unique_ptr<FilledSet> m_set;
};

// The offscreen platform with one screen of 1280×900, unless a real display
// is asked for.
int main(int argc, char *argv[])
{
    QTemporaryDir config;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QString path = config.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 900,
                   "logicalDpi": 96}]})");
    file.close();
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(path));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Qt's own captions in Chinese, as the program has them.
    ui::InstallQtTranslations();
    TestDamagedSetBox test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_damaged_set_box.moc"
