#pragma once
// Cases that run the program in a child process of their test: what they do
// cannot be undone within one process (the program leaving its event loop).
// The test program runs itself again with "--child" and the case's
// arguments; the child says what happens in lines on its output and ends at
// once, with status 2, on a failure.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <cstdlib>

inline void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

[[noreturn]] inline void fail(const QString &why)
{
    say(QStringLiteral("failed: ") + why);
    std::_Exit(2);
}

// Runs the child of the case to its end; what it said goes to output. The
// test fails unless the child ended by itself with status 0 and said no
// failure.
inline void runChildCase(const QStringList &arguments, QByteArray &output)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForFinished(600000));
    output = program.readAll();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, output.constData());
    QVERIFY2(program.exitCode() == 0, output.constData());
    QVERIFY2(!output.contains("failed: "), output.constData());
}
