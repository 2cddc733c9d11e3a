#include "balances/DetailExport.h"

#include "platform/ui/MessageBox.h"

namespace balances {

void ExportDetailQuery(const DetailQuery &, db::Connection &)
{
    // The workbook export of the start-up part is not in this build yet.
    ui::MsgBox(QStringLiteral("「导出」功能尚未提供。"), ui::Buttons::Ok, ui::Icon::Information);
}

} // namespace balances
