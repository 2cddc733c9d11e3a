#pragma once
// The opening-balance window "期初建帐 与 银行设置": the user's bank accounts
// above, the balance list with the opening-amount and remark fields below.

#include "balances/BalanceEngine.h"
#include "startup/LoginState.h"

#include <QDialog>

#include <functional>

class UserCommand;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class F_jz : public QDialog {
    Q_OBJECT
public:
    explicit F_jz(QWidget *parent = nullptr);
    ~F_jz() override;

    // Rebuilds the totals row (after removing the old one unless firstBuild)
    // and the asset summary.
    void ShowBalanceTotals(bool firstBuild);
    // Has an open bookkeeping window (Tag "rcjz") reload its category tree,
    // bank list and records.
    static void RefreshDayAcount();
    // Closes and reopens the window's own connection; false after a box.
    bool ReopenWindowConnection();

    void Toolbar1_ButtonClick(const QString &key);
    void Cmd_add_Click();
    void Cmd_delete_Click();
    void Cmd_edit_Click();

    // Controls, by their names.
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QTreeWidget *Lvw_yh = nullptr;
    QComboBox *Txt_mc = nullptr;
    QLineEdit *Txt_zh = nullptr;
    QPlainTextEdit *Txt_yhbz = nullptr;
    QPushButton *Cmd_add = nullptr;
    QPushButton *Cmd_delete = nullptr;
    QPushButton *Cmd_edit = nullptr;
    QTreeWidget *Lvw_record = nullptr;
    QLineEdit *txt_qcje = nullptr;
    QPlainTextEdit *txt_bz = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QPlainTextEdit *txtMsg = nullptr;
    QLabel *lbl_jcje = nullptr;

    ConnectionPtr OwnConnection;

protected:
    void done(int result) override;

private:
    void Form_Load();
    void Lvw_record_RowChanged();
    void Lvw_yh_Click(QTreeWidgetItem *item);
    void txt_qcje_KeyPress(short &keyAscii);
    void saveOpeningAmount();
    void deleteBalanceRow();
    bool bankChecksPass(const std::function<balances::BankCheck(const balances::BalanceEngine &)> &check);
    using BankCheckStep =
        std::function<balances::BankCheck(const balances::BalanceEngine &, const balances::BankFields &)>;
    using BankWriteStep =
        std::function<balances::BankOutcome(const balances::BalanceEngine &, const balances::BankFields &)>;
    void runBankCommand(balances::BankOperation operation, const BankCheckStep &check, const BankWriteStep &write,
                        const std::function<void(UserCommand &, const balances::BankOutcome &)> &showDone);
    void refreshAfterBankChange(UserCommand &command);
    void loadLists();
    void readListsAgain(UserCommand &command);
    void refuseAfterReadingListsAgain(UserCommand &command, const QList<posting::Message> &messages);
    void showListsUnread(UserCommand &command, const std::exception &e);
    void showBalancesUnread();
    void showBalancesAsStored(UserCommand &command, const QString &key, const QString &name, bool fieldsFollowRow);
    void showBalancesAfterBankChange(UserCommand &command, const QString &bankId, const QString &bankName);
    balances::BankFields bankFields() const;
    void showBankTexts();
    void addBankRow(QTreeWidget *list, const QStringList &texts, const QString &key);
    bool m_unloaded = false;
    // AccountSetReplacements() when the lists last read the set.
    quint64 m_setReplacements = 0;
};
