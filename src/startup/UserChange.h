#pragma once
// Word that another user has logged in in place of the one before (更换用户).
// The login window sends it; windows that show one user's figures and stay
// open across the change listen to it, so no user sees another's figures.

#include <QObject>

class UserChange : public QObject {
    Q_OBJECT
public:
    // The one notifier, made on first use.
    static UserChange *instance();
    // Sends userChanged (the login window, after the new user is in place).
    static void Announce();

signals:
    void userChanged();

private:
    UserChange() = default;
};
