/*
 * Checks the profile helpers that read and write section and key values in ini files, and that map
 * backslash paths onto the program folder. Every test makes its own file name under one temporary
 * directory that the whole test object shares. Together the tests cover round trips of Chinese
 * text, case-free matching of sections and keys, defaults for absent entries, keeping other
 * entries on rewrite, and reporting a failed write. They also check that path parts take their
 * case from what exists on disk.
 */
#include "platform/profile/Profile.h"
#include "platform/profile/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class ProfileTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void chinesePathRoundTrip()
    {
        const QString ini = m_dir.path() + QStringLiteral("/ZtDefault.ini");
        // The value mixes Chinese characters, a space and slashes, so the write and the read must
        // keep both the encoding and every character.
        const QString value = QStringLiteral("/home/家庭/帐套 2024/VarizeZeriz.dll");
        QVERIFY(profile::writeValue(ini, QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"), value));
        QCOMPARE(profile::readValue(ini, QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile")), value);
        // Sections and keys match without regard to letter case.
        QCOMPARE(profile::readValue(ini, QStringLiteral("qvmorlansoft"), QStringLiteral("DFILE")), value);
    }

    void longValueIsNotCut()
    {
        const QString ini = m_dir.path() + QStringLiteral("/long.ini");
        // The comparison fails if either the write or the read stops short of all 160 characters.
        const QString value = QString(160, QChar(0x5BB6)); // 320 GBK bytes
        QVERIFY(profile::writeValue(ini, QStringLiteral("s"), QStringLiteral("k"), value));
        QCOMPARE(profile::readValue(ini, QStringLiteral("s"), QStringLiteral("k")), value);
    }

    void missingGivesDefault()
    {
        const QString ini = m_dir.path() + QStringLiteral("/absent.ini");
        // The file does not exist yet, so the read must give back the default it was passed rather
        // than fail.
        QCOMPARE(profile::readValue(ini, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY(profile::writeValue(ini, QStringLiteral("s"), QStringLiteral("other"), QStringLiteral("1")));
        // The file and the section now exist but the key does not, and with no default passed the
        // read gives an empty string; the next line checks the same for an absent section.
        QCOMPARE(profile::readValue(ini, QStringLiteral("s"), QStringLiteral("k")), QString());
        QCOMPARE(profile::readValue(ini, QStringLiteral("t"), QStringLiteral("other")), QString());
    }

    void rewriteKeepsOtherEntries()
    {
        const QString ini = m_dir.path() + QStringLiteral("/keep.ini");
        QVERIFY(profile::writeValue(ini, QStringLiteral("dezivurida"), QStringLiteral("DefaultUser"), QStringLiteral("张三")));
        QVERIFY(profile::writeValue(ini, QStringLiteral("dezivurida"), QStringLiteral("cjyhmm"), QStringLiteral("超级用户")));
        QVERIFY(profile::writeValue(ini, QStringLiteral("other"), QStringLiteral("x"), QStringLiteral("1")));
        // Section and key are written in other letter cases; the reads below show that this
        // replaces the first value in place and leaves the sibling key and the other section
        // untouched.
        QVERIFY(profile::writeValue(ini, QStringLiteral("DEZIVURIDA"), QStringLiteral("defaultuser"), QStringLiteral("李四")));
        QCOMPARE(profile::readValue(ini, QStringLiteral("dezivurida"), QStringLiteral("DefaultUser")), QStringLiteral("李四"));
        QCOMPARE(profile::readValue(ini, QStringLiteral("dezivurida"), QStringLiteral("cjyhmm")), QStringLiteral("超级用户"));
        QCOMPARE(profile::readValue(ini, QStringLiteral("other"), QStringLiteral("x")), QStringLiteral("1"));
    }

    void failedWriteIsReported()
    {
        QString error;
        const QString ini = m_dir.path() + QStringLiteral("/no/such/folder/x.ini");
        // The parent folders do not exist, so the write must fail, fill in the error text and
        // leave no file behind.
        QVERIFY(!profile::writeValue(ini, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(ini));
        // A value that holds a line break is refused too, even in a folder that exists.
        QVERIFY(!profile::writeValue(m_dir.path() + QStringLiteral("/nl.ini"), QStringLiteral("s"), QStringLiteral("k"),
                                     QStringLiteral("a\nb"), &error));
    }

    void windowsNamesResolveWithoutCase()
    {
        // The program folder is process-wide state, and it must be set before belowProgramFolder
        // can resolve anything against it.
        profile::setProgramFolder(m_dir.path());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("data")));
        QFile f(m_dir.path() + QStringLiteral("/data/VarizeZeriz.dll"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The data folder exists but this file does not, so only the folder's case comes from disk
        // and the file name is kept as given.
        QCOMPARE(profile::belowProgramFolder(QStringLiteral("\\DATA\\ZtDefault.ini")),
                 m_dir.path() + QStringLiteral("/data/ZtDefault.ini"));
        // The file exists, so both the folder and the file name take their case on disk.
        QCOMPARE(profile::belowProgramFolder(QStringLiteral("\\data\\varizezeriz.DLL")),
                 m_dir.path() + QStringLiteral("/data/VarizeZeriz.dll"));
        // No part of this path exists, so each part keeps the case it was given and backslashes
        // become slashes.
        QCOMPARE(profile::belowProgramFolder(QStringLiteral("\\New\\a.ini")), m_dir.path() + QStringLiteral("/New/a.ini"));
    }
};

QTEST_GUILESS_MAIN(ProfileTest)
#include "test_profile.moc"
