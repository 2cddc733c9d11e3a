/*
 * Gives each test case a fresh temporary program folder and settings store. It resets the login
 * state, closes pooled database files and restarts message recording with no queued handlers. On
 * request it places an account set there, copied from a template made once per test program, and
 * points the global account set path and connection string at it. The destructor resets the login
 * state and closes the pooled files again.
 */
#include "TestSupport.h"

#include "platform/db/Database.h"
#include "platform/profile/ProgramFolder.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Modal.h"
#include "startup/AccountSet.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <QDir>
#include <QFile>

namespace {
// Hashing the super user's password costs time; every fixture copies one
// template made once per test program.
QString templateFile()
{
    // Static, so the template outlives every fixture and is created only on the first call.
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        file = dir.path() + QStringLiteral("/template.dll");
        CreateFreshAccountSet(file, DatabasePassword());
        // The pool's hold on the template is closed before any fixture copies it.
        db::pool::closeFile(file);
    }
    return file;
}
} // namespace

TempProgramFolder::TempProgramFolder(bool withAccountSet) : m_dir(std::make_unique<QTemporaryDir>())
{
    ResetLoginState();
    // Files of an earlier folder are closed before the program folder moves.
    db::pool::closeAll();
    profile::setProgramFolder(m_dir->path());
    settings::setStoreFolder(m_dir->path() + QStringLiteral("/settings"));
    // Answers queued by an earlier test case must not leak into this one.
    ui::testing::stopRecording();
    ui::testing::startRecording();
    ui::testing::clearShown();
    ui::testing::clearModalHandlers();
    ui::testing::modalsRun().clear();
    if (withAccountSet) {
        m_accountSet = makeAccountSet(QStringLiteral("data/VarizeZeriz.dll"));
        AccountSetPath = m_accountSet;
        AccountSetConnectionString = BuildConnectionString(m_accountSet, DatabasePassword());
    }
}

TempProgramFolder::~TempProgramFolder()
{
    ResetLoginState();
    db::pool::closeAll();
    ui::testing::clearModalHandlers();
}

QString TempProgramFolder::folder() const { return m_dir->path(); }

QString TempProgramFolder::path(const QString &relative) const { return m_dir->path() + QLatin1Char('/') + relative; }

QString TempProgramFolder::makeAccountSet(const QString &relative) const
{
    const QString target = path(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite, so a second call with the same relative path keeps the first
    // copy.
    QFile::copy(templateFile(), target);
    // The copy gets owner read and write permission whatever the template's permissions are.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void TempProgramFolder::loginAs(const QString &userId, const QString &userName) const
{
    // Only sets the current user globals; nothing is checked against the account set.
    CurrentUserId = userId;
    CurrentUserName = userName;
}

QList<ui::ShownMessage> shownMessages() { return ui::testing::shown(); }

QStringList shownTexts()
{
    QStringList t;
    for (const auto &m : ui::testing::shown())
        t << m.text;
    return t;
}
