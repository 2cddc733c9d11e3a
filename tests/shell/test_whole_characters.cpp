// The length-limited fields of the user dialogs cut on whole characters: a
// character outside the basic plane (an emoji, two UTF-16 units) that does
// not fit is left out, never stored as half of it; one that fits is kept.

#include "TestSupport.h"
#include "UsersTestHelpers.h"

#include "shell/FrmEditName.h"
#include "shell/UserAdmin.h"
#include "shell/pass.h"
#include "shell/passadd.h"
#include "shell/passxg.h"

#include <QClipboard>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using namespace userstest;

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600

// Maps a data-row name to a newly built dialog. Any unmatched name falls through to FrmEditName,
// and that fallback is how the "FrmEditName" rows get their dialog. The unique_ptr destroys each
// row's dialog when the row ends.
std::unique_ptr<QDialog> makeDialog(const QString &kind)
{
    if (kind == QLatin1String("passadd"))
        return std::make_unique<passadd>(nullptr);
    if (kind == QLatin1String("passxg"))
        return std::make_unique<passxg>();
    if (kind == QLatin1String("pass"))
        return std::make_unique<pass>();
    return std::make_unique<FrmEditName>();
}

// Walks the UTF-16 units, skipping a high surrogate together with the low one that follows it. Any
// other surrogate is lone and returns true. Example: "1234567" plus a high half alone puts that
// half at index 7, where i + 1 = 8 is not below size 8, so it is reported.
bool hasLoneSurrogate(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

} // namespace

class TestWholeCharacters : public QObject {
    Q_OBJECT

private slots:
    // Each row gets a fresh program folder and logs in as id 1, the one user a fresh account set
    // holds, so every row starts from the same state.
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_folder->loginAs(QStringLiteral("1"), QStringLiteral("超级用户"));
    }
    void cleanup()
    {
        // Stops ui::testing recording too, so nothing recorded in one row carries into the next.
        m_folder.reset();
        ui::testing::stopRecording();
    }

    void cutOnWholeCharacters_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before"); // typed first, one key a character
        QTest::addColumn<bool>("paste");     // the emoji pasted, else typed
        QTest::addColumn<QString>("expected");
        const QString seven = QStringLiteral("1234567"), six = QStringLiteral("123456");
        // Both the add dialog and the name editor get four rows: typed or pasted, each with one
        // unit left or with exactly two left.
        for (const char *kind : {"passadd", "FrmEditName"}) {
            const QString d = QString::fromLatin1(kind);
            // Seven units are typed and the emoji needs two. With only one unit left, the field
            // keeps the seven and leaves out the whole emoji.
            QTest::addRow("%s name, typed, one unit left", kind) << d << "Text1" << seven << false << seven;
            QTest::addRow("%s name, pasted, one unit left", kind) << d << "Text1" << seven << true << seven;
            // Six units leave room for exactly two, so the emoji is kept and the text becomes
            // eight units.
            QTest::addRow("%s name, typed, fits", kind) << d << "Text1" << six << false << six + kEmoji;
            QTest::addRow("%s name, pasted, fits", kind) << d << "Text1" << six << true << six + kEmoji;
        }
        const QString nine = QStringLiteral("123456789");
        // Nine units already typed leave no room for the emoji's two units. The password rows
        // cover one typed case and one pasted case.
        QTest::newRow("passadd password") << "passadd" << "Text2" << nine << false << nine;
        QTest::newRow("passxg password") << "passxg" << "newpassword" << nine << true << nine;
        // The login's field has no limit: the emoji is kept whole.
        QTest::newRow("login password") << "pass" << "txtpassword" << nine << false << nine + kEmoji;
    }

    void cutOnWholeCharacters()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(bool, paste);
        QFETCH(QString, expected);
        std::unique_ptr<QDialog> d = makeDialog(dialog);
        d->show();
        auto *edit = d->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // The field is cleared first so any text the dialog put there does not change the count of
        // units left.
        edit->clear();
        edit->setFocus();
        typeText(edit, before);
        if (paste) {
            QApplication::clipboard()->setText(kEmoji);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            // Key_unknown with the emoji as event text delivers both units in a single key event,
            // so the field has to take or refuse them together.
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, kEmoji, Qt::NoModifier);
        }
        // This runs before the exact comparison so that a kept half is reported as such, with the
        // field's UTF-8 shown in hex.
        QVERIFY2(!hasLoneSurrogate(edit->text()), qPrintable(edit->text().toUtf8().toHex()));
        QCOMPARE(edit->text(), expected);
    }

    // The name kept is the name stored.
    void addedNameIsStoredWhole()
    {
        passadd d(nullptr);
        d.show();
        auto *name = d.findChild<QLineEdit *>(QStringLiteral("Text1"));
        name->setFocus();
        typeText(name, QStringLiteral("1234567"));
        // Typing the emoji with one unit left must leave the name as "1234567".
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, kEmoji, Qt::NoModifier);
        pressToolbar(&d, QStringLiteral("kadd"));
        // Only the success message may be shown. The like query would also match a stored name
        // with extra units after "1234567", so getting exactly one exact row shows nothing extra
        // was stored.
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("增加完毕！")});
        QCOMPARE(rows(QStringLiteral("select username1 from user1 where username1 like '1234567%'")),
                 QStringList{QStringLiteral("1234567")});
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

QTEST_MAIN(TestWholeCharacters)
#include "test_whole_characters.moc"
