#pragma once
// Simple work on the per-user registry stand-in: create and delete a key,
// set and read a key's default text value, and start a program when the user
// logs in. Failures show a warning box titled "警告！".

#include "platform/settings/Registry.h"

#include <QString>

class DoRegedit {
public:
    // True when the key was created or already existed.
    bool CreateRegKEY(quint32 FirstKEY, const QString &lpSubKey);
    // Sets the key's default value (creating the key); true when written.
    bool SetRegKeyValue(quint32 FirstKEY, const QString &lpSubKey, const QString &KEY_value);
    // The key's whole default value; empty after a failure.
    QString GetRegKeyValue(quint32 FirstKEY, const QString &lpSubKey);
    // True when the key was deleted (a key with sub-keys is not).
    bool DeleteRegKey(quint32 FirstKEY, const QString &lpSubKey);
    // Adds (or with SetOrNot false removes) the user's autostart entry of the
    // program File: "Reg_" + File's name + ".desktop".
    void SetAutoRun(const QString &File, bool SetOrNot = true);

    // The entry's file name for a program path.
    static QString AutoRunEntryName(const QString &File);
};
