#pragma once
// Cash rows as an older writer stored them, amounts as texts among them,
// with what the balance lists show and whether an opening save is taken.
// The posting engine reads a stored amount by the number it begins with
// ("100元" is 100); the lists, the opening save and the fund check must read
// it alike, or a save judged on their reading drops a movement the engine
// made, or refuses a row whose figures agree.

#include "../posting/PostingFixture.h"

#include <QByteArray>
#include <QVariant>
#include <QtTest>

// The table's columns: the stored opening and running balance of cash, the
// cash expense then posted through the posting engine ("" for none), the
// two cells the lists show after it, and whether an opening save is taken.
inline void storedCashTable()
{
    QTest::addColumn<QVariant>("opening");
    QTest::addColumn<QVariant>("running");
    QTest::addColumn<QString>("expense");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("taken");
    const QVariant text100(QStringLiteral("100元"));
    QTest::newRow("numbers moved by an expense") << QVariant(100.0) << QVariant(100.0) << "100" << "100.00|0.00" << false;
    QTest::newRow("unit texts moved by an expense") << text100 << text100 << "100" << "100.00|0.00" << false;
    QTest::newRow("unit texts unmoved") << text100 << text100 << "" << "100.00|100.00" << true;
    QTest::newRow("number and unit text of one figure") << QVariant(100.0) << text100 << "" << "100.00|100.00" << true;
    QTest::newRow("unit text and number moved by an expense")
        << QVariant(QStringLiteral("80元")) << QVariant(80.0) << "30" << "80.00|50.00" << false;
    QTest::newRow("blanks before the number and the unit")
        << QVariant(QStringLiteral(" 100.5 元")) << QVariant(QStringLiteral("\t100.5元 ")) << "" << "100.50|100.50"
        << true;
    QTest::newRow("unit texts a cent apart")
        << text100 << QVariant(QStringLiteral("100.01元")) << "" << "100.00|100.01" << false;
    QTest::newRow("half a cent in a text") << QVariant(QStringLiteral("1.005元")) << QVariant(1.01) << "" << "1.01|1.01"
                                           << true;
    QTest::newRow("an exponent in a text") << QVariant(QStringLiteral("1e2元")) << QVariant(100.0) << "" << "100.00|100.00"
                                           << true;
    QTest::newRow("a negative text") << QVariant(QStringLiteral("-20元")) << QVariant(-20.0) << "" << "-20.00|-20.00"
                                     << true;
    QTest::newRow("a text with no number") << QVariant(QStringLiteral("元")) << QVariant(0.0) << "" << "0.00|0.00" << true;
    QTest::newRow("bytes") << QVariant(QByteArray("100元")) << QVariant(100.0) << "" << "100.00|100.00" << true;
}

// Stores the current table row's figures as cash of user 2 and posts its
// expense through the posting engine. Fails the test when a text was stored
// as a number (the column's affinity would have read it, not the list);
// callers stop when QTest::currentTestFailed().
inline void storeTableCash(db::Connection &c, const fixture::Books &books)
{
    QFETCH(QVariant, opening);
    QFETCH(QVariant, running);
    QFETCH(QString, expense);
    c.execute(QStringLiteral("update qcjz set qcje=?, jcje=? where id=0 and userid=2"), {opening, running});
    const QString kinds =
        c.scalar(QStringLiteral("select typeof(qcje)||'|'||typeof(jcje) from qcjz where id=0 and userid=2")).toString();
    const auto kindOf = [](const QVariant &v) {
        return v.metaType().id() == QMetaType::QString ? QStringLiteral("text")
               : v.metaType().id() == QMetaType::QByteArray ? QStringLiteral("blob")
                                                            : QStringLiteral("real");
    };
    QCOMPARE(kinds, kindOf(opening) + QLatin1Char('|') + kindOf(running));
    if (!expense.isEmpty()) {
        posting::PostingEngine engine(QStringLiteral("2"));
        engine.setReopenSharedConnection(false);
        fixture::post(engine, books, QStringLiteral("expense"), expense);
    }
}
