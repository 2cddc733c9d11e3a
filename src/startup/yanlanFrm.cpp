/*
 * Saves and restores list-view column widths in the yanlan settings, and checks typed category
 * names against the reserved words. The section is the window name plus the list's objectName,
 * with one key k1…kN per column. Widths pass through the settings as twips and become pixels at 15
 * twips each.
 */
#include "startup/yanlanFrm.h"

#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <cmath>

namespace {
const QString kApplication = QStringLiteral("yanlan");

int widthTwips(QTreeWidget *lvw, int column)
{
    if (lvw->isColumnHidden(column))
        return 0;
    // A hidden column counts as width 0, and setGridWidth stores that 0 for it.
    return lvw->columnWidth(column) * kTwipsPerPixel;
}

void setWidthTwips(QTreeWidget *lvw, int column, long long twips)
{
    if (twips <= 0) {
        lvw->setColumnHidden(column, true);
        return;
    }
    lvw->setColumnHidden(column, false);
    lvw->setColumnWidth(column, int(twips / kTwipsPerPixel));
}
} // namespace

void yanlanFrm::getGridWidth(const QString &frmName, QTreeWidget *Lvw1, bool showFirstCol)
{
    const QString section = frmName + Lvw1->objectName();
    const int columns = Lvw1->columnCount();
    for (int i = 1; i <= columns; ++i) {
        bool ok = false;
        const double v = settings::getSetting(kApplication, section, QStringLiteral("k%1").arg(i)).trimmed().toDouble(&ok);
        // Text that is not a finite number reads as 0. For example, "2250.4" rounds to 2250 twips,
        // which is 150 pixels. Columns after the first that read as 0 or less get 1500 twips (100
        // pixels), while the first stays hidden.
        long long w = ok && std::isfinite(v) ? std::llround(v) : 0;
        if (w <= 0 && i != 1)
            w = 1500;
        setWidthTwips(Lvw1, i - 1, w);
    }
    // A hidden first column is shown at 1500 twips only when the caller asks for it.
    if (columns >= 1 && widthTwips(Lvw1, 0) == 0 && showFirstCol)
        setWidthTwips(Lvw1, 0, 1500);
}

void yanlanFrm::setGridWidth(const QString &frmName, QTreeWidget *Lvw1)
{
    const QString section = frmName + Lvw1->objectName();
    for (int i = 1; i <= Lvw1->columnCount(); ++i) {
        const int w = widthTwips(Lvw1, i - 1);
        settings::saveSetting(kApplication, section, QStringLiteral("k%1").arg(i), QString::number(w < 0 ? 0 : w));
    }
}

const QStringList &yanlanFrm::ReservedCategoryNames()
{
    static const QStringList names = {
        QStringLiteral("现金"),     QStringLiteral("借出"),     QStringLiteral("借入"),
        QStringLiteral("归还我方"), QStringLiteral("归还对方"), QStringLiteral("投资收益"),
        QStringLiteral("应付账款"), QStringLiteral("应收账款"), QStringLiteral("科目"),
        QStringLiteral("收入"),     QStringLiteral("支出")};
    return names;
}

QString yanlanFrm::reservedNameMessage()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("您输入的名称无效！") + crlf + crlf + QStringLiteral("原因：")
           + QStringLiteral("【现金】【借出】【借入】【归还我方】【归还对方】【投资收益】【应付账款】【应收账款】【收入】【支出】【科目】")
           + crlf + QStringLiteral("是系统保留字，您不可使用它！请您改用其它名称！");
}

bool yanlanFrm::inValideProject(const QString &strPro)
{
    // The comparison is exact after trimming. " 现金 " is refused, but a name that merely contains a
    // reserved word is not.
    const QString name = strPro.trimmed();
    for (const QString &reserved : ReservedCategoryNames()) {
        if (name == reserved) {
            ui::MsgBox(reservedNameMessage(), ui::Buttons::Ok, ui::Icon::Information, ui::programName());
            return true;
        }
    }
    return false;
}
