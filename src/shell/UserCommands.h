#pragma once
// The main window's user commands, one call each.

class QWidget;

// 用户管理 (menu AX003userqx, toolbar "kpower"): reopens the shared
// connection, then shows the users and rights editor to the super user and
// to a login with the administrator code, and the own-rights view to every
// other user, modally.
void ShowUserManagement(QWidget *parent);
// 修改密码 (menu AX002modify_password, toolbar "kpassword"): reopens the
// shared connection, then shows the change-password dialog modally.
void ShowChangePassword(QWidget *parent);

// The two windows of 用户管理 on their own (each reopens the shared
// connection first).
void ShowUserEditor(QWidget *parent);
void ShowOwnRights(QWidget *parent);
