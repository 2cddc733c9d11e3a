#pragma once
// The desktop's opener as a test writes it.

#include "platform/desktop/Desktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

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
        // A program still held is let go, and what its end tells is told
        // within this test.
        release();
        for (const QString &name : std::as_const(m_held))
            release(name);
        if (!QTest::qWaitFor([] { return desktop::testing::runningOpeners() == 0; }, 10000))
            QTest::qFail("a program of the fake desktop is still running", __FILE__, __LINE__);
        QCoreApplication::processEvents();
        qputenv("PATH", m_oldPath);
        desktop::testing::setOpenerWait(3000);
        desktop::testing::startRecording();
    }
    // An xdg-open that notes that it ran (a line each run), then runs the
    // shell commands given.
    void opener(const QByteArray &body) const { program(QStringLiteral("xdg-open"), body); }
    // A program of the desktop by its name ("gedit", a text editor), that
    // notes that it ran as the opener does, then runs the commands given.
    void program(const QString &name, const QByteArray &body) const
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho >> '" + QFile::encodeName(filePath(QStringLiteral("ran"))) + "'\n" + body + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    // Commands that wait until the test calls release() with the same name
    // (at most a minute, so that nothing outlives a failed test for long): a
    // program that runs them ends when the test says, after any wait for it.
    QByteArray untilReleased(const QString &name = QStringLiteral("release")) const
    {
        m_held << name;
        return "i=0\nwhile [ ! -e '" + QFile::encodeName(filePath(name)) +
               "' ] && [ $i -lt 6000 ]; do /bin/sleep 0.01; i=$((i+1)); done\n";
    }
    void release(const QString &name = QStringLiteral("release")) const
    {
        QFile f(filePath(name));
        if (!f.exists())
            QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Runs act once, from the event loop, as soon as a program of the desktop
    // runs: while the caller waits for the opener's verdict.
    void whenRunning(std::function<void()> act)
    {
        m_whenRunning = std::make_unique<QTimer>();
        QTimer *timer = m_whenRunning.get();
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
            if (desktop::testing::runningOpeners() == 0)
                return;
            timer->stop();
            act();
        });
        timer->start();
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
    mutable QStringList m_held;
    std::unique_ptr<QTimer> m_whenRunning;
};

