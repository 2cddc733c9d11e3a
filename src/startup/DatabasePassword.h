#pragma once
// The database password of every account set and the connection string that
// carries it.

#include <QString>

// The password from the program's settings file ("\zhangfang.ini" below the
// program folder, section "database", key "password"); the shipped default
// when the setting is absent.
QString DatabasePassword();

// "Provider=...;Data Source=<path>;Jet OLEDB:DataBase Password='<pw>';Persist Security Info=False"
QString BuildConnectionString(const QString &path, const QString &password);
// The data source part that start-up hands to TestDatabaseOpen.
QString BuildDataSource(const QString &path, const QString &password);
// Reads the path and the password back out of a connection string or of a
// data source text. Returns false when no "Data Source=" is found.
bool ParseConnectionString(const QString &text, QString *path, QString *password);
// The same text with the password replaced by asterisks, fit to be shown.
QString MaskConnectionString(const QString &text);
