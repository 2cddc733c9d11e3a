// Changing one's own password.

#include "TestSupport.h"
#include "UsersTestHelpers.h"

#include "shell/UserAdmin.h"
#include "shell/passxg.h"
#include "startup/AccountSet.h"

#include <QLabel>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QToolBar>
#include <QtTest>

using namespace userstest;

// Each test starts from a fresh folder in which 王五, with password old1, is logged in, and drives a
// passxg dialog through its fields and toolbar. It then checks the password1 column of 王五's user1
// row with VerifyUserPassword.
class TestPassword : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and before each data row, so every row starts from old1. The
    // id that AddUser returns is what storedHash uses to find the row.
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_id = UserAdmin::AddUser(QStringLiteral("王五"), QStringLiteral("old1"));
        m_folder->loginAs(m_id, QStringLiteral("王五"));
    }
    // Dropping the folder lets the next init build a new one from scratch.
    void cleanup()
    {
        m_folder.reset();
        ui::testing::stopRecording();
    }

    // An empty message means the change must succeed. loginWith is the password that the stored
    // hash must accept afterwards: old1 after any refusal. "wrong old and mismatch" shows that the
    // old-password check comes first. "blanks ignored" shows that blanks around the text in any
    // field don't count: " new1" and "new1  " store new1. "empty new" shows that a blank new
    // password is taken.
    void change_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message"); // empty: changed
        QTest::addColumn<QString>("loginWith"); // the password the next login needs
        QTest::newRow("wrong old") << QStringLiteral("old2") << QStringLiteral("n") << QStringLiteral("n")
                                   << QStringLiteral("旧密码错误!") << QStringLiteral("old1");
        QTest::newRow("empty old") << QString() << QStringLiteral("n") << QStringLiteral("n")
                                   << QStringLiteral("旧密码错误!") << QStringLiteral("old1");
        QTest::newRow("mismatch") << QStringLiteral("old1") << QStringLiteral("new1") << QStringLiteral("new2")
                                  << QStringLiteral("新密码与确认密码不一致！") << QStringLiteral("old1");
        QTest::newRow("wrong old and mismatch") << QStringLiteral("x") << QStringLiteral("a") << QStringLiteral("b")
                                                << QStringLiteral("旧密码错误!") << QStringLiteral("old1");
        QTest::newRow("success") << QStringLiteral("old1") << QStringLiteral("new1") << QStringLiteral("new1")
                                 << QString() << QStringLiteral("new1");
        QTest::newRow("blanks ignored") << QStringLiteral(" old1 ") << QStringLiteral(" new1") << QStringLiteral("new1  ")
                                        << QString() << QStringLiteral("new1");
        QTest::newRow("empty new") << QStringLiteral("old1") << QString() << QStringLiteral("  ") << QString()
                                   << QString();
    }
    void change()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, loginWith);
        // Read before the dialog opens, so a refusal can be shown to leave the hash unchanged.
        const QString before = storedHash();
        passxg dialog;
        // Label2 shows the name that loginAs set in init.
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("王五"));
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("oldpassword"))->setText(oldPassword);
        dialog.findChild<QLineEdit *>(QStringLiteral("newpassword"))->setText(newPassword);
        dialog.findChild<QLineEdit *>(QStringLiteral("surepassword"))->setText(confirmation);
        // ksure is the 确定 action on the dialog's toolbar.
        pressToolbar(&dialog, QStringLiteral("ksure"));
        const QString after = storedHash();
        // Checked for every row: after a refusal this proves that old1 still works.
        QVERIFY(VerifyUserPassword(after, loginWith));
        if (message.isEmpty()) {
            QVERIFY(shownTexts().isEmpty());
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!VerifyUserPassword(after, QStringLiteral("old1")));
            // The stored value must not hold the new password as plain text. For an empty password
            // a string that doesn't occur is searched instead, since every string contains the
            // empty one.
            QVERIFY(!after.contains(loginWith.isEmpty() ? QStringLiteral("\x01") : loginWith));
        } else {
            // Exactly one box, and it carries the row's refusal text.
            QCOMPARE(shownTexts(), QStringList{message});
            QCOMPARE(shownMessages().first().title, QStringLiteral("警告"));
            QCOMPARE(shownMessages().first().icon, ui::Exclamation);
            QVERIFY(dialog.isVisible());
            // A refused change leaves the stored hash exactly as it was.
            QCOMPARE(after, before);
        }
    }

    void cancelWritesNothing()
    {
        const QString before = storedHash();
        passxg dialog;
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("oldpassword"))->setText(QStringLiteral("old1"));
        dialog.findChild<QLineEdit *>(QStringLiteral("newpassword"))->setText(QStringLiteral("n"));
        dialog.findChild<QLineEdit *>(QStringLiteral("surepassword"))->setText(QStringLiteral("n"));
        pressToolbar(&dialog, QStringLiteral("kcancel"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(storedHash(), before);
    }

    // No user1 row has id 99. Pressing 确定 gives exactly one exclamation box and the dialog stays
    // open.
    void missingUserRowIsReportedAndNothingChanges()
    {
        m_folder->loginAs(QStringLiteral("99"), QStringLiteral("幽灵"));
        passxg dialog;
        dialog.show();
        pressToolbar(&dialog, QStringLiteral("ksure"));
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages().first().icon, ui::Exclamation);
        QVERIFY(dialog.isVisible());
    }

    void passwordFieldsTakeTenBytesAndNoApostrophe()
    {
        passxg dialog;
        dialog.show();
        auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("newpassword"));
        // The apostrophe is dropped with a warning box. Of the remaining twelve letters, only the
        // first ten fit.
        QTest::keyClicks(field, QStringLiteral("ab'cdefghijkl"));
        QCOMPARE(field->text(), QStringLiteral("abcdefghij"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("'---非法字符 ！")});
        field->clear();
        // A Chinese character counts two bytes: five fill the field.
        typeText(field, QStringLiteral("一二三四五六"));
        // Five characters use 5×2 = 10 bytes, so the sixth is refused.
        QCOMPARE(field->text(), QStringLiteral("一二三四五"));
        // Also when an input method commits all six at once.
        field->clear();
        // Text committed in one event is cut to the same limit as text typed key by key.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("一二三四五六"));
        QApplication::sendEvent(field, &commit);
        QCOMPARE(field->text(), QStringLiteral("一二三四五"));
    }

    // A password field full to its 10 bytes, selected whole (Ctrl+A) or in
    // part, takes the characters typed over the selection as far as the
    // text they leave keeps the limit; 确定 stores the password the fields
    // show.
    void aFullPasswordFieldTakesTheKeysTypedOverItsSelection_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("select"); // ctrl+a, shift+left (the last character)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters selected whole") << "abcdefghij" << "ctrl+a" << "n2" << "n2";
        QTest::newRow("Chinese selected whole") << "一二三四五" << "ctrl+a" << "新" << "新";
        QTest::newRow("the last Chinese character") << "一二三四五" << "shift+left" << "abc" << "一二三四ab";
        QTest::newRow("the last letter") << "abcdefghij" << "shift+left" << "XY" << "abcdefghiX";
    }
    // Each field is first filled to its limit and then has part of it replaced by typing over a
    // selection, in both the new and confirmation fields, so that 确定 stores the kept text.
    void aFullPasswordFieldTakesTheKeysTypedOverItsSelection()
    {
        QFETCH(QString, full);
        QFETCH(QString, select);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        passxg dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        const auto typeInto = [&](const char *name, const QString &text) {
            auto *field = dialog.findChild<QLineEdit *>(QLatin1String(name));
            QTest::mouseClick(field, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), field);
            typeText(QApplication::focusWidget(), text);
        };
        typeInto("oldpassword", QStringLiteral("old1"));
        for (const char *name : {"newpassword", "surepassword"}) {
            // Typing one character more than full fits proves that the field is at its limit
            // before the selection is made.
            typeInto(name, full + QStringLiteral("z"));
            auto *field = dialog.findChild<QLineEdit *>(QLatin1String(name));
            QCOMPARE(field->text(), full);
            if (select == QLatin1String("ctrl+a"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
            // For example, with "一二三四五", shift+left selects 五 and frees 2 bytes, leaving 8. Typing
            // "abc" then keeps "ab", which reaches 10 bytes, and drops "c".
            typeText(QApplication::focusWidget(), typed);
            QCOMPARE(field->text(), kept);
        }
        // Typing over a selection in a full field raises no box.
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        auto *bar = dialog.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction *>(QStringLiteral("ksure"))), Qt::LeftButton);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QVERIFY(!dialog.isVisible());
        QVERIFY(VerifyUserPassword(storedHash(), kept));
        // The full text typed before the replacement must not be what was stored.
        QVERIFY(!VerifyUserPassword(storedHash(), full));
    }

private:
    // Returns password1 from 王五's user1 row. If no row matches, value(0) yields an empty string.
    QString storedHash()
    {
        return rows(QStringLiteral("select password1 from user1 where id=?"), {m_id.toLongLong()}).value(0);
    }

    // Created in init and destroyed in cleanup for every test.
    std::unique_ptr<TempProgramFolder> m_folder;
    QString m_id;
};

QTEST_MAIN(TestPassword)
#include "test_password.moc"
