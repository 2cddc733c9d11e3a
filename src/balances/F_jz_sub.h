#pragma once
// The detail window "明细": the entries behind one row of a balance list
// between two days, with 刷新, 导出 and 关闭.

#include "balances/DetailQuery.h"

#include <QDialog>

class QLabel;
class QTableView;
class QToolBar;

namespace ui {
class DatePicker;
}

namespace balances {
class DetailModel;
}

class F_jz_sub : public QDialog {
    Q_OBJECT
public:
    explicit F_jz_sub(QWidget *parent = nullptr);
    ~F_jz_sub() override;

    // Set by the caller before the window is loaded: the row's id (its key
    // without "k") and name.
    QString proId;
    QString Pproject_f_jz_sub;

    // Loads the window: this month's entries of the row. A window shown
    // without it loads as it is shown.
    void Form_Load();

    // Lists the entries of the row between DTP_from and DTP_to.
    void ShowDetailList();
    // Column widths and the amount format of the detail variants.
    void SetDetailColumns();
    void SetCashDetailColumns();

    void Toolbar2_ButtonClick(const QString &key);

    QLabel *Lbl_KM = nullptr;
    ui::DatePicker *DTP_from = nullptr;
    ui::DatePicker *DTP_to = nullptr;
    QLabel *Image1 = nullptr;
    QToolBar *Toolbar2 = nullptr;
    // A view over the rows read: texts are made for the rows painted.
    QTableView *DataGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void exportToExcel();
    bool m_loaded = false;
    bool m_unloaded = false;
    // The query the grid shows, and its rows; 导出 writes those rows.
    balances::DetailQuery m_query;
    balances::DetailModel *m_rows = nullptr;
};
