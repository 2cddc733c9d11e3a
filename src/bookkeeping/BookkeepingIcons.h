#pragma once
// The pictures of the bookkeeping window: its toolbar's buttons (by their
// keys) and its record list's column headers (by column).

#include <QIcon>
#include <QString>

namespace bookkeeping {

// The picture of the toolbar button with that key (kfind, kadd, kclear,
// kedit, kdelete, kexit); a null icon for any other key.
QIcon ToolbarIcon(const QString &key);
// The picture of the record list's header of that column (0 to 7: 日期,
// 支出/收入, 父科目, 子科目, 金额, 备注, 关联银行, 关联方向); a null icon
// for the hidden ninth column and any other.
QIcon ListviewHeaderIcon(int column);

} // namespace bookkeeping
