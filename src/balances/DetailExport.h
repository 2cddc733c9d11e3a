#pragma once
// 导出 of the detail window: the detail query run again on the export's
// connection, into a new workbook opened with the desktop's program.

#include "balances/DetailQuery.h"

namespace db {
class Connection;
}

namespace balances {

void ExportDetailQuery(const DetailQuery &query, db::Connection &conn);

} // namespace balances
