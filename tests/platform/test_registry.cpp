// The per-user registry stand-in: keys, default values, named values.

#include "platform/settings/Registry.h"
#include "platform/settings/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace reg = settings::registry;

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets a fresh directory, so each starts with no store file;
        // onlyRootKeysAreHandles relies on that. Resetting the pointer removes the previous
        // directory.
        m_dir = std::make_unique<QTemporaryDir>();
        settings::setStoreFolder(m_dir->path() + QStringLiteral("/settings"));
    }

    void keysAreMatchedWithoutRegardToCase()
    {
        // The path is split on backslashes, and the parent levels exist afterwards too, as the
        // check on "software" shows.
        QCOMPARE(reg::createKey(reg::CurrentUser, "Software\\ZhangFang\\Lists"), reg::Status::Ok);
        // A trailing backslash and other letter case still name the same key.
        QVERIFY(reg::keyExists(reg::CurrentUser, "SOFTWARE\\zhangfang\\lists\\"));
        QVERIFY(reg::keyExists(reg::CurrentUser, "software"));
        // Keys made under one root are not seen under the other.
        QVERIFY(!reg::keyExists(reg::LocalMachine, "Software\\ZhangFang"));
        // Creating a key that already exists, spelled in other case, still answers Ok.
        QCOMPARE(reg::createKey(reg::CurrentUser, "software\\ZHANGFANG"), reg::Status::Ok);
        // A successful change leaves the store written to its file.
        QVERIFY(QFile::exists(reg::storeFile()));
    }

    void defaultValues()
    {
        const QString chinese = QStringLiteral("砚澜理财 – 默认值");
        QCOMPARE(reg::setDefaultValue(reg::LocalMachine, "Software\\A", chinese), reg::Status::Ok);
        QString text = "x";
        // text starts as "x", so the equality below proves that defaultValue overwrote it.
        QCOMPARE(reg::defaultValue(reg::LocalMachine, "software\\a", &text), reg::Status::Ok);
        QCOMPARE(text, chinese);
        // 300 characters, to show that the default value is kept whole and not cut at some length.
        const QString longText(300, QChar(0x6587));
        reg::setDefaultValue(reg::LocalMachine, "Software\\A", longText);
        reg::defaultValue(reg::LocalMachine, "Software\\A", &text);
        QCOMPARE(text, longText);
        // A key whose default was never set answers the empty text.
        reg::createKey(reg::LocalMachine, "Software\\Empty");
        text = "x";
        QCOMPARE(reg::defaultValue(reg::LocalMachine, "Software\\Empty", &text), reg::Status::Ok);
        QCOMPARE(text, QString());
        // A missing key answers NotFound, unlike an existing key whose default is merely empty.
        QCOMPARE(reg::defaultValue(reg::LocalMachine, "Software\\Missing", &text), reg::Status::NotFound);
    }

    void deleteRefusesKeysWithSubKeys()
    {
        reg::createKey(reg::CurrentUser, "A\\B\\C");
        // A key that still has a child cannot be deleted; deleting from the bottom up works and
        // leaves the parent A in place.
        QCOMPARE(reg::deleteKey(reg::CurrentUser, "a\\b"), reg::Status::HasSubKeys);
        QCOMPARE(reg::deleteKey(reg::CurrentUser, "A\\B\\C"), reg::Status::Ok);
        QCOMPARE(reg::deleteKey(reg::CurrentUser, "A\\B"), reg::Status::Ok);
        QVERIFY(reg::keyExists(reg::CurrentUser, "A"));
        QVERIFY(!reg::keyExists(reg::CurrentUser, "A\\B"));
        QCOMPARE(reg::deleteKey(reg::CurrentUser, "A\\B"), reg::Status::NotFound);
        // The empty path is refused as an invalid name and is not taken to mean the root.
        QCOMPARE(reg::deleteKey(reg::CurrentUser, ""), reg::Status::InvalidName);
    }

    void namedValues()
    {
        QCOMPARE(reg::setValue(reg::CurrentUser, "Run", "Reg_a", "c:\\a.exe"), reg::Status::Ok);
        QString text;
        QCOMPARE(reg::value(reg::CurrentUser, "run", "REG_A", &text), reg::Status::Ok);
        QCOMPARE(text, QStringLiteral("c:\\a.exe"));
        // Value names match without regard to case as well; deleting the same name a second time
        // answers NotFound.
        QCOMPARE(reg::deleteValue(reg::CurrentUser, "Run", "reg_a"), reg::Status::Ok);
        QCOMPARE(reg::value(reg::CurrentUser, "Run", "Reg_a", &text), reg::Status::NotFound);
        QCOMPARE(reg::deleteValue(reg::CurrentUser, "Run", "Reg_a"), reg::Status::NotFound);
    }

    void onlyRootKeysAreHandles()
    {
        QVERIFY(!reg::isRootKey(0x1234));
        // Any handle that is not a root key is refused, and no store file is written as a result.
        QCOMPARE(reg::createKey(0x1234, "A"), reg::Status::InvalidHandle);
        QString text;
        QCOMPARE(reg::defaultValue(0, "A", &text), reg::Status::InvalidHandle);
        QVERIFY(!QFile::exists(reg::storeFile()));
    }

    void anUnreadableStoreIsNotReplaced()
    {
        QDir().mkpath(QFileInfo(reg::storeFile()).absolutePath());
        QFile f(reg::storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not json");
        f.close();
        // The store on disk cannot be parsed, so createKey reports StoreFailed and the file keeps
        // its bytes rather than being overwritten with a new store.
        QCOMPARE(reg::createKey(reg::CurrentUser, "A"), reg::Status::StoreFailed);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not json"));
    }

private:
    // Held by pointer so that init can replace it before each test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestRegistry)
#include "test_registry.moc"
