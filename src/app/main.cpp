#include "balances/Balances.h"
#include "bookkeeping/Bookkeeping.h"
#include "legacy/Legacy.h"
#include "platform/desktop/Heap.h"
#include "platform/ui/Translations.h"
#include "shell/Shell.h"
#include "startup/ProgramIcon.h"
#include "startup/Startup.h"
#include "statistics/Statistics.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    desktop::KeepHeapForLongLists();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("砚澜理财软件"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.148"));
    ui::InstallQtTranslations();
    InstallProgramIcon();
    // The program ends when its windows say so (the main window's unload,
    // a cancelled first login, start-up giving up), not whenever the last
    // visible window closes: the login window closes before the main
    // window shows.
    QApplication::setQuitOnLastWindowClosed(false);
    SetProgramEndHandler([] { QCoreApplication::exit(0); });
    RegisterShell();
    // Each part registers the commands its windows serve, lowest part first.
    RegisterStatistics();
    RegisterBookkeeping();
    RegisterBalances();
    RegisterLegacy();

    Main();
    if (ProgramEndRequested())
        return 0;
    bool anyWindow = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        anyWindow = anyWindow || w->isVisible();
    if (!anyWindow)
        return 0;
    return app.exec();
}
