#pragma once
// The fund check "资金盘点": the user's balance rows with an editable counted
// amount and remark, saved as adjustments with their history.

#include "balances/FundCheck.h"

#include <QDialog>
#include <QList>

class UserCommand;
class QLineEdit;
class QTableWidget;
class QToolBar;

class F_jz_pd : public QDialog {
    Q_OBJECT
public:
    explicit F_jz_pd(QWidget *parent = nullptr);
    ~F_jz_pd() override;

    void Toolbar1_ButtonClick(const QString &key);
    // Grid row (1-based, as the header row is row 0) and column of a cell.
    QString cellText(int row, int col) const;

    QTableWidget *MSFlexGrid1 = nullptr;
    QLineEdit *Txt_write = nullptr;
    QToolBar *Toolbar1 = nullptr;

private:
    void Form_Load();
    QList<balances::FundRow> loadRows() const;
    void showRows(const QList<balances::FundRow> &rows);
    bool showRowsAsStored(UserCommand &command, const QList<balances::FundRow> &typed);
    void MSFlexGrid1_Click(int row, int col);
    void Txt_write_Change(const QString &text);
    void save();
    // The cell the editor was opened over (row, column); -1 when none.
    int m_editRow = -1;
    int m_editCol = -1;
};
