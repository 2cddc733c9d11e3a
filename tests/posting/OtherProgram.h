#pragma once
// Starting the second program (other_program.cpp) on the account set: a
// process of its own, with its own connections and locks, as another copy
// of the program on a shared set is. A test target that includes this gets
// the program's path as ZF_OTHER_PROGRAM from its CMakeLists.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// Waits for the other program to print a line starting with prefix.
inline bool awaitLine(QProcess &p, const QByteArray &prefix)
{
    while (true) {
        while (p.canReadLine())
            if (p.readLine().startsWith(prefix))
                return true;
        if (!p.waitForReadyRead(30000))
            return false;
    }
}

// Runs the other program to its end; true when it ended well.
inline bool runOther(const QStringList &args)
{
    QProcess other;
    other.start(QStringLiteral(ZF_OTHER_PROGRAM), args);
    return other.waitForFinished(30000) && other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0;
}
