#pragma once
// Fixture for tests: a temporary program folder with a fresh default account
// set, the message-box recorder switched on and the login state cleared.

#include "platform/ui/MessageBox.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TempProgramFolder {
public:
    // Makes the folder, points the program folder and the settings store at
    // it and starts recording message boxes. With withAccountSet it also
    // copies a fresh account set to "data/VarizeZeriz.dll" and points the
    // login state at it (AccountSetPath, AccountSetConnectionString).
    explicit TempProgramFolder(bool withAccountSet = true);
    ~TempProgramFolder();

    QString folder() const;
    QString path(const QString &relative) const;
    QString accountSetPath() const { return m_accountSet; }
    // A further fresh account set at the given relative path.
    QString makeAccountSet(const QString &relative) const;
    // Logs in as the user with the given id and name (no window involved).
    void loginAs(const QString &userId, const QString &userName) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_accountSet;
};

// Messages recorded so far, and their texts.
QList<ui::ShownMessage> shownMessages();
QStringList shownTexts();
