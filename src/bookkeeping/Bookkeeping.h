#pragma once
// The bookkeeping part's commands. RegisterBookkeeping registers "Bm_jz"
// (menu 收支记帐, toolbar k收支记帐), which shows the bookkeeping window as a
// maximised child of the main window with its tab and its menu 查询.
//
// 查看资金余额 opens a window of the balances part, which sits above this
// one: the window runs it by name, and until that part registers it the
// command answers "「caption」功能尚未提供。".

#include <QString>

class FrmDayAcount;

namespace bookkeeping {
// 查看资金余额: the read-only balance list, shown modally.
inline const QString kBalanceListCommand = QStringLiteral("F_jz_same_sub");
} // namespace bookkeeping

void RegisterBookkeeping();

// Shows the bookkeeping window in the main window (the handler of "Bm_jz").
FrmDayAcount *ShowBookkeepingWindow();
