#pragma once
// The bookkeeping part's commands. RegisterBookkeeping registers "Bm_jz"
// (menu 收支记帐, toolbar k收支记帐), which shows the bookkeeping window as a
// maximised child of the main window with its tab and its menu 查询.
//
// The window runs the commands below by name; until a part registers them,
// each answers "「caption」功能尚未提供。". A handler finds the window as the
// main window's child "FrmDayAcount".

#include <QString>

class FrmDayAcount;

namespace bookkeeping {
// 增加子科目, 删除当前科目, 重命名当前科目 on the category selected in the tree.
inline const QString kAddCategoryCommand = QStringLiteral("m_find_addkm");
inline const QString kDeleteCategoryCommand = QStringLiteral("m_find_deletekm");
inline const QString kRenameCategoryCommand = QStringLiteral("m_find_editkm");
// 查看资金余额: the read-only balance list, shown modally.
inline const QString kBalanceListCommand = QStringLiteral("F_jz_same_sub");
// 打印 and 导出到EXCEL of the listed entries.
inline const QString kPrintListCommand = QStringLiteral("ksubprint");
inline const QString kExportListCommand = QStringLiteral("ksubexcel");
} // namespace bookkeeping

void RegisterBookkeeping();

// Shows the bookkeeping window in the main window (the handler of "Bm_jz").
FrmDayAcount *ShowBookkeepingWindow();
