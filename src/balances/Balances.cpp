#include "balances/Balances.h"

#include "balances/F_jz.h"
#include "balances/F_jz_pd.h"
#include "balances/F_jz_same_sub.h"
#include "balances/pdmx.h"
#include "shell/MDIForm1.h"
#include "startup/Commands.h"
#include "startup/DialogOpening.h"

#include <QApplication>

namespace {
QWidget *windowParent()
{
    QWidget *parent = MDIForm1::existing();
    return parent ? parent : QApplication::activeWindow();
}

// The window made with its lists read, one command; a window whose lists
// cannot be read is not shown.
template <typename Window>
void showModal()
{
    RunDialogOpenedAsOneCommand<Window>({}, windowParent());
}

// The same after the shared connection has been opened again: a set that
// cannot be opened opens no window either.
template <typename Window>
void showOnReopenedSet()
{
    RunDialogOnReopenedSet<Window>(windowParent());
}
} // namespace

void RegisterBalances()
{
    RegisterCommand(QStringLiteral("Bm_qcjz"), showModal<F_jz>);
    RegisterCommand(QStringLiteral("F_jz_same_sub"), showModal<F_jz_same_sub>);
    RegisterCommand(QStringLiteral("F_jz_pd"), showOnReopenedSet<F_jz_pd>);
    RegisterCommand(QStringLiteral("pdmx"), showOnReopenedSet<pdmx>);
}
