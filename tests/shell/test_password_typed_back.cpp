// A password set in 修改密码 or 添加用户 is typed back at the login with the
// same keys: the three password fields keep the same text from the same
// keys (at most 10 characters, 10 GBK bytes), so a longer password typed
// both times works, and one that differs within what is kept is refused.

#include "ShellFixture.h"
#include "UsersTestHelpers.h"
#include "shell/passadd.h"
#include "shell/passxg.h"

#include <QColor>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>

using namespace userstest;

namespace {

// Clicks into the dialog's field and types the text, one key a character.
void typeInto(QDialog *d, const QString &name, const QString &text)
{
    if (!d->isVisible())
        d->show();
    auto *field = d->findChild<QLineEdit *>(name);
    QVERIFY(field);
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void clickButton(QWidget *window, const QString &key)
{
    auto *bar = window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction *>(key)), Qt::LeftButton);
}

// 切换用户 on the main window's toolbar, typing the name's password at the
// login; true when the login took it.
bool relogin(MDIForm1 *main, const QString &user, const QString &typed)
{
    bool ran = false;
    ui::testing::queueModalHandler([&](QDialog *login) {
        ran = true;
        auto *cmb = login->findChild<QComboBox *>(QStringLiteral("cmbUser"));
        cmb->setCurrentIndex(cmb->findText(user));
        typeInto(login, QStringLiteral("txtpassword"), typed);
        QTest::mouseClick(login->findChild<QLabel *>(QStringLiteral("lbl_sure")), Qt::LeftButton);
        if (login->isVisible())
            login->reject();
    });
    ui::testing::clearShown();
    CurrentUserName.clear();
    clickButton(main, QStringLiteral("kuser"));
    return ran && CurrentUserName == user && !shownTexts().contains(QStringLiteral("密码错误!"));
}

} // namespace

class TestPasswordTypedBack : public QObject {
    Q_OBJECT

private slots:
    void cases_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("wrong"); // differs within the first ten bytes
        QTest::newRow("twelve letters") << QStringLiteral("abcdefghijkl") << QStringLiteral("abcdefghiXkl");
        QTest::newRow("ten letters") << QStringLiteral("abcdefghij") << QStringLiteral("abcdefghi");
        QTest::newRow("six Chinese characters") << QStringLiteral("一二三四五六") << QStringLiteral("一二三四六");
        QTest::newRow("Chinese and letters") << QStringLiteral("密码abcdefgh") << QStringLiteral("密码abcdeX");
    }

    void changedPasswordIsTypedBack_data() { cases_data(); }
    void changedPasswordIsTypedBack()
    {
        QFETCH(QString, password);
        QFETCH(QString, wrong);
        ShellRun run;
        run.addUser(2, QStringLiteral("王五"), QStringLiteral("old1"));
        MDIForm1 *main = startAndLogin(QStringLiteral("王五"), QStringLiteral("old1"));
        QVERIFY(main);
        bool ran = false;
        ui::testing::queueModalHandler([&](QDialog *d) {
            ran = true;
            QCOMPARE(d->objectName(), QStringLiteral("passxg"));
            typeInto(d, QStringLiteral("oldpassword"), QStringLiteral("old1"));
            typeInto(d, QStringLiteral("newpassword"), password);
            typeInto(d, QStringLiteral("surepassword"), password);
            clickButton(d, QStringLiteral("ksure"));
            QVERIFY(!d->isVisible());
        });
        ui::testing::clearShown();
        clickButton(main, QStringLiteral("kpassword"));
        QVERIFY(ran);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));

        QVERIFY(!relogin(main, QStringLiteral("王五"), wrong));
        QVERIFY(!relogin(main, QStringLiteral("王五"), QStringLiteral("old1")));
        QVERIFY(relogin(main, QStringLiteral("王五"), password));
    }

    // A password stored longer than the setting fields now keep (an older
    // 添加用户 took ten Chinese characters) is still typed whole at the login.
    void longerStoredPasswordIsTypedWhole()
    {
        ShellRun run;
        const QString stored = QStringLiteral("一二三四五六七八九十");
        run.addUser(2, QStringLiteral("王五"), stored);
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        QVERIFY(!relogin(main, QStringLiteral("王五"), QStringLiteral("一二三四五")));
        QVERIFY(relogin(main, QStringLiteral("王五"), stored));
    }

    void addedPasswordIsTypedBack_data() { cases_data(); }
    void addedPasswordIsTypedBack()
    {
        QFETCH(QString, password);
        QFETCH(QString, wrong);
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        {
            passadd dialog(nullptr);
            typeInto(&dialog, QStringLiteral("Text1"), QStringLiteral("赵六"));
            typeInto(&dialog, QStringLiteral("Text2"), password);
            ui::testing::clearShown();
            clickButton(&dialog, QStringLiteral("kadd"));
            QCOMPARE(shownTexts(), QStringList{QStringLiteral("增加完毕！")});
        }
        // The login window lists the new user when it loads.
        QVERIFY(!relogin(main, QStringLiteral("赵六"), wrong));
        QVERIFY(relogin(main, QStringLiteral("赵六"), password));
    }

    // Every password field hides what is typed behind one "*" a character,
    // whatever the style would paint; the text itself is what was typed.
    void passwordFieldsShowOneStarEachCharacter_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QColor>("ink"); // the stars' own colour, where the field has one
        QTest::newRow("登录") << "pass" << "txtpassword" << QColor();
        QTest::newRow("添加用户") << "passadd" << "Text2" << QColor(255, 0, 0);
        QTest::newRow("修改密码 old") << "passxg" << "oldpassword" << QColor();
        QTest::newRow("修改密码 new") << "passxg" << "newpassword" << QColor();
        QTest::newRow("修改密码 confirmation") << "passxg" << "surepassword" << QColor();
    }
    void passwordFieldsShowOneStarEachCharacter()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        QFETCH(QColor, ink);
        // Whether the field as painted shows its stars in their own colour.
        const auto paintsInk = [&](QLineEdit *edit) {
            if (!ink.isValid())
                return true;
            // The stars' edges blend with the field's background: a pixel
            // of the ink's hue and of a strong colour is one of the ink's.
            const QImage picture = edit->grab().toImage();
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    const int hueApart = qAbs(c.hsvHue() - ink.hsvHue());
                    if (c.hsvSaturation() > 160 && qMin(hueApart, 360 - hueApart) <= 15)
                        return true;
                }
            }
            return false;
        };
        ShellRun run;
        const QString typed = QStringLiteral("密码a1 ");
        std::unique_ptr<QDialog> owned;
        QDialog *d = nullptr;
        if (dialog == QLatin1String("pass")) {
            Main();
            d = loginWindow();
        } else {
            QVERIFY(startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8")));
            if (dialog == QLatin1String("passadd"))
                owned = std::make_unique<passadd>(nullptr);
            else
                owned = std::make_unique<passxg>();
            d = owned.get();
        }
        QVERIFY(d);
        typeInto(d, field, typed);
        auto *edit = d->findChild<QLineEdit *>(field);
        QCOMPARE(edit->text(), typed);
        QCOMPARE(edit->displayText(), QString(typed.size(), QLatin1Char('*')));
        QVERIFY(paintsInk(edit));

        // The desktop's style changes while the window is open: the field
        // asks the new style what to paint, and paints one "*" still.
        const QString styleBefore = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(
            styleBefore.compare(QLatin1String("Windows"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Fusion")
                                                                                      : QStringLiteral("Windows")));
        QCOMPARE(edit->text(), typed);
        QCOMPARE(edit->displayText(), QString(typed.size(), QLatin1Char('*')));
        QVERIFY(paintsInk(edit));
        QApplication::setStyle(QStyleFactory::create(styleBefore));
    }
};

QTEST_MAIN(TestPasswordTypedBack)
#include "test_password_typed_back.moc"
