#pragma once
// The program's command registry. It exists before any window: every part of
// the program registers the menu and toolbar commands its windows serve
// (RegisterShell, RegisterBookkeeping, ...), and a window reaches a window of
// a part above it only by running a named command.

#include <QString>
#include <QStringList>
#include <functional>

using CommandHandler = std::function<void()>;

// Registers (or replaces) the handler of a command. An empty handler
// unregisters it.
void RegisterCommand(const QString &name, CommandHandler handler);
bool IsCommandRegistered(const QString &name);
// Runs a command. A name nobody registered answers
// "「caption」功能尚未提供。" (caption defaults to the name).
void RunCommand(const QString &name, const QString &caption = QString());
// The registered command names.
QStringList RegisteredCommands();
// Forgets every handler; tests call it between runs so no handler outlives
// what it captured.
void ClearCommands();
