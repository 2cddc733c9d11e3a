#include "balances/Balances.h"

#include "balances/F_jz.h"
#include "balances/F_jz_pd.h"
#include "balances/F_jz_same_sub.h"
#include "balances/pdmx.h"
#include "platform/ui/Modal.h"
#include "shell/MDIForm1.h"
#include "startup/Commands.h"

#include <QApplication>

namespace {
template <typename Window>
void showModal()
{
    QWidget *parent = MDIForm1::existing();
    if (!parent)
        parent = QApplication::activeWindow();
    ui::ModalDialog<Window> window(parent);
    ui::runModal(window);
}
} // namespace

void RegisterBalances()
{
    RegisterCommand(QStringLiteral("Bm_qcjz"), showModal<F_jz>);
    RegisterCommand(QStringLiteral("F_jz_same_sub"), showModal<F_jz_same_sub>);
    RegisterCommand(QStringLiteral("F_jz_pd"), showModal<F_jz_pd>);
    RegisterCommand(QStringLiteral("pdmx"), showModal<pdmx>);
}
