#pragma once
// The read-only balance list "科目余额" with its totals row and the button
// 明细.

#include "startup/LoginState.h"

#include <QDialog>

class QToolBar;
class QTreeWidget;

class F_jz_same_sub : public QDialog {
    Q_OBJECT
public:
    explicit F_jz_same_sub(QWidget *parent = nullptr);
    ~F_jz_same_sub() override;

    // Loads the user's balance rows and the totals row.
    void LoadBalanceList();
    void ShowBalanceTotals(bool firstBuild);
    bool ReopenWindowConnection();
    void Toolbar1_ButtonClick(const QString &key);

    QTreeWidget *Lvw_record = nullptr;
    QToolBar *Toolbar1 = nullptr;
    ConnectionPtr OwnConnection;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    bool m_unloaded = false;
};
