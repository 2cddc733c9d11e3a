#pragma once
// The fund-check history "【科目资金盘点历史】查看" over a range of check days.

#include <QDialog>

class QGroupBox;
class QTableWidget;
class QToolBar;

namespace ui {
class DatePicker;
}

class pdmx : public QDialog {
    Q_OBJECT
public:
    explicit pdmx(QWidget *parent = nullptr);
    ~pdmx() override;

    // Lists the history rows of the days DTp_from to DTP_to.
    void ShowHistory();
    void Toolbar2_ButtonClick(const QString &key);

    QGroupBox *Frame1 = nullptr;
    ui::DatePicker *DTp_from = nullptr;
    ui::DatePicker *DTP_to = nullptr;
    QTableWidget *DataGrid1 = nullptr;
    QToolBar *Toolbar2 = nullptr;
};
