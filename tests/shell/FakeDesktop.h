#pragma once
// The desktop's opener as a test writes it.

#include "platform/desktop/Desktop.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A folder that stands for PATH: it holds only the opener the test writes,
// so no text editor and no real opener is found. Desktop requests are carried
// out (not recorded) while it lives.
class FakeDesktop {
public:
    FakeDesktop() : m_oldPath(qgetenv("PATH"))
    {
        qputenv("PATH", m_dir.path().toLocal8Bit());
        desktop::testing::stopRecording();
    }
    ~FakeDesktop()
    {
        qputenv("PATH", m_oldPath);
        desktop::testing::setOpenerWait(3000);
        desktop::testing::startRecording();
    }
    // An xdg-open that notes that it ran (a line each run), then runs the
    // shell commands given.
    void opener(const QByteArray &body) const
    {
        QFile f(m_dir.filePath(QStringLiteral("xdg-open")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho >> '" + QFile::encodeName(filePath(QStringLiteral("ran"))) + "'\n" + body + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    bool openerRan() const { return QFile::exists(filePath(QStringLiteral("ran"))); }
    int openerRuns() const
    {
        QFile f(filePath(QStringLiteral("ran")));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

