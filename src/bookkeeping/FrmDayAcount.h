#pragma once
// The bookkeeping window 记账: the category tree and the path of the selected
// category, the entry panel (date, amount, remark, bank link, day note,
// total, toolbar), the record list with its queries and context menu, the
// calculator panel and the splitter between the tree and the list.
//
// Other windows find it by its Tag property "rcjz" and call ShowTreeKm,
// SetYH and Pall through Qt's meta-object system.

#include "bookkeeping/BookkeepingData.h"
#include "posting/PostingEngine.h"
#include "startup/LoginState.h"

#include <QDate>
#include <QIcon>
#include <QWidget>

#include <exception>

class ClickLabel;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class DatePicker;
}

namespace bookkeeping {
class RecordListModel;
struct CategorySelection;
struct CategoryChange;

// The splitter, in twips. Where the bar shows while the grip is dragged to x
// (window width: the window's outer width).
double SplitterBarPosition(double x, double windowWidth);

struct SplitterLayout {
    double position = 0; // the clamped position
    double treeWidth = 0;
    double gripLeft = 0;
    double listLeft = 0;
    double listWidth = 0;
};
// Lays the tree and the list out around position p; no width below 0.
SplitterLayout ApplySplitterPosition(double p, double windowWidth);

} // namespace bookkeeping

class FrmDayAcount : public QWidget {
    Q_OBJECT
public:
    // Where the trees and the list keep a node's or an item's key ("k" and an
    // id) and a node's Tag (null for none).
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int TagRole = Qt::UserRole + 1;

    explicit FrmDayAcount(QWidget *parent = nullptr);
    ~FrmDayAcount() override;

    // The window's menu 查询 (its menu bar and both context menus).
    QMenu *findMenu() const { return m_find; }
    // The record list's rows (print and export read them).
    const bookkeeping::RecordListModel &records() const { return *m_records; }
    // The selected entry as text (the details box and the delete build it).
    QString recordDetails() const { return RecordDetails; }

    // Sets the default bank of categories by their legacy name; nothing calls
    // it. Always false.
    bool SetCategoryDefaultBank(const QString &categoryName, const QString &bankName);
    // Paints a tree view's background yellow; nothing calls it.
    static void PaintTreeBackgroundYellow(QTreeWidget *tree);

public slots:
    // Rebuilds the category tree and shows the path of its first node.
    void ShowTreeKm();
    // Refills the bank list Cmb_yh.
    void SetYH();
    // Lists every entry of the user, oldest first, with the net total.
    void Pall();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The application-wide focus watch that validates the amount on leaving it.
    QMetaObject::Connection m_focusWatch;
    enum class SumMode { Plain, Net, Category };

    void buildControls();
    void Form_Load();
    void layoutTwips();

    // database
    bookkeeping::BookkeepingData data();
    void showFailure(const QString &what, const std::exception &e, ui::Icon icon = ui::Icon::Warning);
    QString noteUnreadable() const;
    bool reloadIfSetReplaced();
    void readSetAgain();
    void readWhatWasUnread();
    // The set is not as the window showed it: reads it again, then says
    // text (RefuseAfterReadingAgain).
    void readSetAgainAndSay(const QString &text);

    // tree
    QTreeWidgetItem *addTreeNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key,
                                 const QString &text, const QVariant &tag);
    void Tvw_km_NodeClick(QTreeWidgetItem *node);
    void Tvw_km_Click();
    void Tvw_km_MouseDown(Qt::MouseButton button);
    void SetYHDirection();
    int pathCount() const;
    // The key of the path's last node (the category it shows), or empty.
    QString pathEndKey() const;
    void chooseNodeByCode(QTreeWidgetItem *node);
    QTreeWidgetItem *findNode(const QString &key) const;

    // panel
    void setPickerDate(const QDate &d);
    void DTPicker1_Change();
    void Chk_yh_Click(bool checked);
    void setDirection(bool deposit);
    void clearDirection();
    void resetBankLink();
    void Txt_je_Validate();
    void hideCalculator(bool removeBorder);
    void showWeekday();
    void loadNote();
    void Image1_Click();

    // list
    void LoadTodayList();
    void FillRecordList(QList<bookkeeping::RecordRow> rows);
    void clearRecordList();
    void showListTotal();
    void listUnreadable(const QString &what, SumMode mode, const std::exception &e);
    void dayUnreadable(const std::exception &e);
    void ShowNetTotal();
    void ListCategoryRecords();
    int selectedRecord() const;
    void selectRecordByCode(int row);
    void Lvw_record_Click();
    void Lvw_record_DblClick();
    void Lvw_record_ColumnClick();
    void Lvw_record_MouseDown(Qt::MouseButton button, const QPoint &globalPos);
    void keepSorted();
    void placeChangedRecord(int row, const posting::ListItemTexts &item);
    void adjustTotal(double delta, const QString &kind, const QString &leaf);

    // queries and commands
    void Toolbar1_ButtonClick(QAction *button);
    void Toolbar1_ButtonMenuClick(QAction *item);
    void QueryCategoryFromButton();
    void QueryCurrentCategory();
    void QueryByConditions();
    void ListNextDay();
    void ListToday();
    void ListPreviousDay();
    void listDay(const QDate &day);
    void AddRecord();
    void finishPosting(const posting::Outcome &o, std::optional<UserCommand> &command);
    void DeleteRecord();
    void EditRecord();
    void startNewEntry();
    void closeWindow();
    void menuItemClick(QAction *item);

    // category commands (增加子科目, 删除当前科目, 重命名当前科目)
    bookkeeping::CategorySelection categorySelection() const;
    void AddCategoryCommand();
    void DeleteCategoryCommand();
    void RenameCategoryCommand();
    void applyCategoryChange(const bookkeeping::CategoryChange &change, const QString &selectedKey);

    // splitter
    void Img_move_MouseDown();
    void Img_move_MouseMove(int xPixels);
    void Img_move_MouseUp();
    void applySplitter(double p);

    // private state
    ConnectionPtr WindowConnection;
    quint64 m_setReplacements = 0; // AccountSetReplacements() when the window last read the set
    QString ListFilter;
    bool SplitterDragging = false;
    QString RecordDetails;

    SumMode m_sumMode = SumMode::Plain;
    int m_settingDate = 0;
    int m_codeSelect = 0;
    bool m_treeClickRan = false;
    bool m_treeUnread = false;  // the tree's last reading failed
    bool m_banksUnread = false; // the banks' last reading failed
    bool m_bankWarningPending = false;
    bool m_listPress = false;
    bool m_listClickRan = false;
    bool m_sortOn = false;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    double m_splitter = 3025; // twips
    double m_treeTop = 2475;
    QIcon m_nodeIcon;

    // controls
    QGroupBox *m_pathFrame = nullptr;
    QTreeWidget *Tvw_current_km = nullptr;
    QGroupBox *m_entryFrame = nullptr;
    ui::DatePicker *DTPicker1 = nullptr;
    QLabel *Lbl_week = nullptr;
    QPlainTextEdit *Txt_bz = nullptr;
    QLineEdit *Txt_je = nullptr;
    ClickLabel *Img_computer = nullptr;
    QCheckBox *Chk_yh = nullptr;
    QGroupBox *Frm_yh = nullptr;
    QComboBox *Cmb_yh = nullptr;
    QRadioButton *Opt_put = nullptr;
    QRadioButton *Opt_get = nullptr;
    QPlainTextEdit *Txt_jsb = nullptr;
    ClickLabel *Image1 = nullptr;
    QLabel *Lbl_sum = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QTreeWidget *Tvw_km = nullptr;
    QWidget *Img_move = nullptr;
    QWidget *Pic_move = nullptr;
    QTreeView *Lvw_record = nullptr;
    bookkeeping::RecordListModel *m_records = nullptr;
    QWidget *Picture1 = nullptr;
    ClickLabel *Image2 = nullptr;
    QMenu *m_find = nullptr;
};
