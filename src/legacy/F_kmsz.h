#pragma once
// The older category-settings dialog ("科目设置"): a user's category tree known
// by names, the default bank of a category and daily and monthly alert
// limits. The database work is LegacyCategories'; this window reads its
// controls, calls it and shows the outcome.

#include "legacy/LegacyCategories.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class F_kmsz : public QDialog {
    Q_OBJECT
public:
    explicit F_kmsz(QWidget *parent = nullptr);

    // Item data of the tree nodes.
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    // The node of Tvw_km with that key, or nullptr.
    QTreeWidgetItem *nodeByKey(const QString &key) const;
    // A click on a node: selects it, then NodeClick, then Click.
    void clickNode(QTreeWidgetItem *item);

public slots:
    void Toolbar1_ButtonClick(const QString &key);
    void Tvw_km_NodeClick(QTreeWidgetItem *item);
    void Tvw_km_Click();
    void Cmd_glyh_Click();
    void Chk_yh_Click();
    void Chk_yh_MouseDown();
    void Chk_day_Click();
    void Chk_month_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void layoutBankFrame(QGroupBox *nameFrame, QGroupBox *bankFrame);
    void Form_Load();
    // Reads the category tree again from the set; no node is chosen after.
    void loadTree();
    // A command refused because the set no longer holds a category as the
    // tree showed it: the tree is read again, then the refusal is the
    // command's one box (RefuseAfterReadingAgain).
    void refuseAfterReadingTreeAgain(const legacy::Notice &refusal);
    void LoadBankList();
    // Whether the category has a default bank, or its link could not be read
    // (the command has said why).
    enum class BankLink { None, Linked, Unread };
    BankLink GetCategoryBank(const QString &name, QString *bank);
    bool SetCategoryBank(const QString &name, const QString &bank);
    void PresetBankDirection();
    // Sets Chk_yh from code; its Click follows, as a click would.
    void setChkYh(bool checked);
    void setDirection(legacy::Direction d);

    QTreeWidgetItem *addNode(QTreeWidget *tree, const QString &parentKey, const QString &key, const QString &text,
                             int image);
    legacy::CategoryNode selectedNode() const;
    legacy::AlertSettings alerts() const;
    void showNotice(const legacy::Notice &n);
    bool ask(const legacy::Notice &n);
    void commandError(const db::Error &e);
    void addCategory();
    void editCategory();
    void deleteCategory();
    void ClearCategoryName();

    legacy::LegacyCategories m_engine;
    QHash<QString, QTreeWidgetItem *> m_keys;        // Tvw_km
    QHash<QString, QTreeWidgetItem *> m_currentKeys; // Tvw_current_km

    QToolBar *Toolbar1 = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *Txt_km = nullptr;
    QCheckBox *Chk_yh = nullptr;
    QPushButton *Cmd_glyh = nullptr;
    QGroupBox *Frm_yh = nullptr;
    QRadioButton *Opt_put = nullptr;
    QRadioButton *Opt_get = nullptr;
    QComboBox *Cmb_yh = nullptr;
    QTreeWidget *Tvw_km = nullptr;
    QTreeWidget *Tvw_current_km = nullptr;
    QGroupBox *Frm_day = nullptr;
    QGroupBox *Frm_month = nullptr;
    QCheckBox *Chk_day = nullptr;
    QCheckBox *Chk_month = nullptr;
    QLineEdit *Txt_max = nullptr;
    QLineEdit *Txt_min = nullptr;
    QLineEdit *Txt_max_msg = nullptr;
    QLineEdit *Txt_min_msg = nullptr;
    QLineEdit *Txt_max_month = nullptr;
    QLineEdit *Txt_min_month = nullptr;
    QLineEdit *Txt_max_msg_month = nullptr;
    QLineEdit *Txt_min_msg_month = nullptr;
};
