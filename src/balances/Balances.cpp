#include "balances/Balances.h"

#include "balances/F_jz.h"
#include "balances/F_jz_pd.h"
#include "balances/F_jz_same_sub.h"
#include "balances/pdmx.h"
#include "platform/ui/Modal.h"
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

template <typename Window>
void showModal()
{
    ui::ModalDialog<Window> window(windowParent());
    ui::runModal(window);
}

// The shared connection opened again and the window made, one command; a
// set that cannot be opened opens no window.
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
