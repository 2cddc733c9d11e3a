/*
 * Checks that the account set prepared beside the test executable exists, is recognised as an
 * account set under the program's database password, opens with that password, holds the AID table
 * and has exactly one user1 row for the super user's name.
 */
#include "platform/db/Database.h"
#include "startup/AccountSet.h"
#include "startup/DatabasePassword.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtTest>

// The build prepares the default account set beside the executables.
class DefaultSetTest : public QObject {
    Q_OBJECT
private slots:
    void preparedBesideTheProgram()
    {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/data/VarizeZeriz.dll");
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QVERIFY(IsAccountSetFile(path, DatabasePassword()));
        db::Connection c;
        c.open(path, DatabasePassword());
        QVERIFY(c.hasTable(QStringLiteral("AID")));
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from user1 where username1=?"), {SuperUserName()}).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(DefaultSetTest)
#include "test_default_set.moc"
