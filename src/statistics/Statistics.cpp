/*
 * Registers the three statistics commands under their names; running one creates a new window of
 * its type and hands it to the main window to show as a child.
 */
#include "statistics/Statistics.h"

#include "shell/MDIForm1.h"
#include "startup/Commands.h"
#include "statistics/F_count_all.h"
#include "statistics/F_showpicdata.h"
#include "statistics/F_tj.h"

namespace {

template <typename Window>
void showWindow()
{
    MDIForm1 *main = MDIForm1::existing();
    // Without a main window the command does nothing and no window is created.
    if (!main)
        return;
    main->showChildWindow(new Window);
}

} // namespace

void RegisterStatistics()
{
    RegisterCommand(QStringLiteral("Bm_everyday"), [] { showWindow<F_tj>(); });
    RegisterCommand(QStringLiteral("Bm_count"), [] { showWindow<F_count_all>(); });
    RegisterCommand(QStringLiteral("Bm_chart"), [] { showWindow<F_showpicdata>(); });
}
