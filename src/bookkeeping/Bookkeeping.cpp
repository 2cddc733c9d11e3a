#include "bookkeeping/Bookkeeping.h"

#include "bookkeeping/FrmDayAcount.h"
#include "shell/MDIForm1.h"
#include "startup/Commands.h"

FrmDayAcount *ShowBookkeepingWindow()
{
    MDIForm1 *main = MDIForm1::existing();
    if (!main)
        return nullptr;
    auto *window = new FrmDayAcount;
    main->showChildWindow(window);
    main->setChildMenu(window, window->findMenu());
    return window;
}

void RegisterBookkeeping()
{
    // The main window has checked the rights, reopened the shared connection
    // and brought an open bookkeeping window to the front already.
    RegisterCommand(QStringLiteral("Bm_jz"), [] { ShowBookkeepingWindow(); });
}
