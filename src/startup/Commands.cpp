/*
 * Keeps one process-wide map from command names to handlers, created on first use by a
 * function-local static, so commands can be registered before any window exists. Registering an
 * empty handler removes the name. Running an unknown name shows an information box instead of
 * failing.
 */
#include "startup/Commands.h"

#include "platform/ui/MessageBox.h"

#include <QHash>

namespace {
QHash<QString, CommandHandler> &registry()
{
    static QHash<QString, CommandHandler> handlers;
    return handlers;
}
} // namespace

void RegisterCommand(const QString &name, CommandHandler handler)
{
    if (handler)
        registry().insert(name, std::move(handler));
    else
        registry().remove(name);
}

bool IsCommandRegistered(const QString &name) { return registry().contains(name); }

void RunCommand(const QString &name, const QString &caption)
{
    // A copy: the handler may replace its own registration while it runs.
    const CommandHandler handler = registry().value(name);
    // An unknown name yields an empty copy and falls through to the box.
    if (handler) {
        handler();
        return;
    }
    ui::MsgBox(QStringLiteral("「") + (caption.isEmpty() ? name : caption) + QStringLiteral("」功能尚未提供。"),
               ui::Buttons::Ok, ui::Icon::Information);
}

// Key order follows QHash and is unspecified.
QStringList RegisteredCommands() { return registry().keys(); }

void ClearCommands() { registry().clear(); }
