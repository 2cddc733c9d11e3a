#include "bookkeeping/FrmDayAcount.h"

#include "bookkeeping/Bookkeeping.h"
#include "bookkeeping/BookkeepingIcons.h"
#include "bookkeeping/CalculatorKeys.h"
#include "bookkeeping/RecordListModel.h"
#include "bookkeeping/RecordListOutput.h"
#include "platform/db/Cents.h"
#include "platform/db/TopRows.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ItemViewFocus.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SelectOnFocus.h"
#include "platform/ui/TextCellDelegate.h"
#include "posting/AmountLimits.h"
#include "posting/PostingRules.h"
#include "shell/ClickLabel.h"
#include "startup/Commands.h"
#include "startup/Connections.h"
#include "startup/DialogOpening.h"
#include "startup/KeyFilters.h"
#include "startup/ProgramIcon.h"
#include "startup/UserCommand.h"
#include "statistics/DayTexts.h"
#include "statistics/qvsystem_cmmseach.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

using bookkeeping::RecordRow;

namespace {

constexpr int kKeyRole = FrmDayAcount::KeyRole;
constexpr int kTagRole = FrmDayAcount::TagRole;
constexpr double kTwipsPerPixel = 15.0;

int px(double twips) { return int(twips / kTwipsPerPixel + 0.5); }

const QString kBreak = QStringLiteral("\r\n");
const QString kNoCategory = QStringLiteral("请选择您想要查询的科目");

// Runs code that sets a control so that the handlers of the user's changes
// stay quiet.
class Quiet {
public:
    explicit Quiet(int &counter) : m_counter(counter) { ++m_counter; }
    ~Quiet() { --m_counter; }

private:
    int &m_counter;
};

// Holds a widget's painting while the code runs: what it changed shows in
// one paint afterwards.
class PaintOnce {
public:
    explicit PaintOnce(QWidget *w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    ~PaintOnce() { m_w->setUpdatesEnabled(true); }

private:
    QWidget *m_w;
};

QString cents(double amount) { return QString::number(posting::RoundCents(amount), 'f', 2); }

// The font of the amount, the bank list and the total: 宋体 10.5.
QFont fieldFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    return f;
}

// The posting engine on the window's own connection: the first posting of a
// session needs no new keyed handle beside it.
posting::PostingEngine postingEngine(const ConnectionPtr &windowConnection)
{
    posting::PostingEngine engine;
    engine.setConnection(windowConnection.get());
    return engine;
}

} // namespace

// ---------------------------------------------------------------- splitter

namespace bookkeeping {

double SplitterBarPosition(double x, double windowWidth)
{
    if (x < 500)
        return 1500;
    if (x > windowWidth - 500 - 600)
        return windowWidth - 500 - 900;
    return x;
}

SplitterLayout ApplySplitterPosition(double p, double windowWidth)
{
    if (p < 1500)
        p = 1500;
    if (p > windowWidth - 1500)
        p = windowWidth - 1500;
    SplitterLayout l;
    l.position = p;
    l.treeWidth = qMax(0.0, p - 40);
    l.gripLeft = qMax(0.0, p - 60);
    l.listLeft = qMax(0.0, p - 20);
    l.listWidth = qMax(0.0, windowWidth - (l.treeWidth + 150));
    return l;
}

} // namespace bookkeeping

// ---------------------------------------------------------------- building

FrmDayAcount::FrmDayAcount(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmDayAcount"));
    setWindowTitle(QStringLiteral("记账"));
    setWindowIcon(ProgramIcon());
    setProperty("Tag", QStringLiteral("rcjz"));
    resize(px(11400), px(7650));
    buildControls();
    Form_Load();
}

FrmDayAcount::~FrmDayAcount()
{
    // QWidget's destructor still moves the focus away from this window's
    // controls; the amount's check must not run on a window half destroyed,
    // nor the listing of a day that the date field takes as it loses the
    // focus in the middle of a typing.
    disconnect(m_focusWatch);
    disconnect(DTPicker1, nullptr, this, nullptr);
    qvsystem_cmmseach::ForgetQueryConnection(WindowConnection.get());
    WindowConnection.reset();
}

void FrmDayAcount::buildControls()
{
    // The path of the selected category.
    m_pathFrame = new QGroupBox(QStringLiteral("当前科目"), this);
    Tvw_current_km = new QTreeWidget(m_pathFrame);
    Tvw_current_km->setObjectName(QStringLiteral("Tvw_current_km"));
    Tvw_current_km->setHeaderHidden(true);
    Tvw_current_km->viewport()->installEventFilter(this);
    (new QVBoxLayout(m_pathFrame))->addWidget(Tvw_current_km);

    // The entry panel.
    m_entryFrame = new QGroupBox(QStringLiteral("输入记帐信息"), this);
    m_entryFrame->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    auto *label1 = new QLabel(QStringLiteral("日期:"), m_entryFrame);
    label1->setObjectName(QStringLiteral("Label1"));
    DTPicker1 = new ui::DatePicker(m_entryFrame);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->installEventFilter(this);
    Lbl_week = new QLabel(m_entryFrame);
    Lbl_week->setObjectName(QStringLiteral("Lbl_week"));
    Lbl_week->setFrameShape(QFrame::Box);
    Lbl_week->setStyleSheet(QStringLiteral("color: red;"));
    // As wide as the longest weekday name the system spells, so that the
    // panel is laid out alike whatever day it shows (Wednesday is twice as
    // wide as Monday in some languages).
    {
        int widest = 0;
        const QDate monday = QDate(2024, 1, 1);
        for (int d = 0; d < 7; ++d) {
            Lbl_week->setText(stats::WeekdayName(monday.addDays(d)));
            widest = qMax(widest, Lbl_week->minimumSizeHint().width());
        }
        Lbl_week->clear();
        Lbl_week->setMinimumWidth(widest);
    }
    auto *label3 = new QLabel(QStringLiteral("备注"), m_entryFrame);
    label3->setObjectName(QStringLiteral("Label3"));
    Txt_bz = new QPlainTextEdit(m_entryFrame);
    Txt_bz->setObjectName(QStringLiteral("Txt_bz"));
    Txt_bz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Txt_bz->viewport()->installEventFilter(this);
    auto *label2 = new QLabel(QStringLiteral("金额:"), m_entryFrame);
    label2->setObjectName(QStringLiteral("Label2"));
    Txt_je = new QLineEdit(m_entryFrame);
    Txt_je->setObjectName(QStringLiteral("Txt_je"));
    Txt_je->setAlignment(Qt::AlignRight);
    Txt_je->setStyleSheet(QStringLiteral("color: red;"));
    Txt_je->setFont(fieldFont());
    // Before the window watches the field: the selection's helper is a
    // child of the field, and its arrival is an event the window would see
    // before its other controls exist.
    ui::SelectWholeTextOnFocus(Txt_je);
    Txt_je->installEventFilter(this);
    auto *label4 = new QLabel(QStringLiteral("元"), m_entryFrame);
    label4->setObjectName(QStringLiteral("Label4"));
    Img_computer = new ClickLabel(QString(), m_entryFrame);
    Img_computer->setObjectName(QStringLiteral("Img_computer"));
    Img_computer->setToolTip(QStringLiteral("精简计算器"));
    Img_computer->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(24, 24));
    const QString linkTip = QStringLiteral(
        "在系统默认情况下，所有收支存信息只影响到现金的变化（增减）；如果将本次记帐信息关联到银行的话，"
        "那么将导致银行存款的变化（增减），而现金保持不变");
    Chk_yh = new QCheckBox(QStringLiteral("关联到银行"), m_entryFrame);
    Chk_yh->setObjectName(QStringLiteral("Chk_yh"));
    Chk_yh->setToolTip(linkTip);
    Chk_yh->installEventFilter(this);
    Frm_yh = new QGroupBox(m_entryFrame);
    Frm_yh->setObjectName(QStringLiteral("Frm_yh"));
    Frm_yh->setToolTip(linkTip);
    Frm_yh->setEnabled(false);
    Cmb_yh = new QComboBox(Frm_yh);
    Cmb_yh->setObjectName(QStringLiteral("Cmb_yh"));
    Cmb_yh->setEditable(false);
    Cmb_yh->setFont(fieldFont());
    Opt_put = new QRadioButton(QStringLiteral("存"), Frm_yh);
    Opt_put->setObjectName(QStringLiteral("Opt_put"));
    Opt_get = new QRadioButton(QStringLiteral("取"), Frm_yh);
    Opt_get->setObjectName(QStringLiteral("Opt_get"));
    for (QRadioButton *o : {Opt_put, Opt_get}) {
        // Only the program sets them; both may be clear.
        o->setAutoExclusive(false);
        o->setEnabled(false);
    }
    auto *bankRow = new QHBoxLayout(Frm_yh);
    bankRow->setContentsMargins(4, 2, 4, 2);
    bankRow->addWidget(Cmb_yh, 1);
    bankRow->addWidget(Opt_put);
    bankRow->addWidget(Opt_get);

    auto *noteFrame = new QGroupBox(QStringLiteral("记事本"), m_entryFrame);
    noteFrame->setToolTip(QStringLiteral("将今天的重要事情记录下来"));
    Txt_jsb = new QPlainTextEdit(noteFrame);
    Txt_jsb->setObjectName(QStringLiteral("Txt_jsb"));
    Txt_jsb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Txt_jsb->viewport()->installEventFilter(this);
    Image1 = new ClickLabel(QString(), noteFrame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("将今天的记事本信息保存到磁盘"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(24, 24));
    auto *noteRow = new QHBoxLayout(noteFrame);
    noteRow->addWidget(Txt_jsb, 1);
    noteRow->addWidget(Image1);

    auto *label5 = new QLabel(QStringLiteral("合计"), m_entryFrame);
    label5->setObjectName(QStringLiteral("Label5"));
    Lbl_sum = new QLabel(m_entryFrame);
    Lbl_sum->setObjectName(QStringLiteral("Lbl_sum"));
    Lbl_sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lbl_sum->setFrameShape(QFrame::Box);
    Lbl_sum->setFont(fieldFont());
    auto *label7 = new QLabel(QStringLiteral("元"), m_entryFrame);
    label7->setObjectName(QStringLiteral("Label7"));

    Toolbar1 = new QToolBar(m_entryFrame);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // Small pictures beside the captions keep the buttons as low as the
    // panel's row for them.
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    auto addButton = [this](const QString &key, const QString &caption, const QString &tip) {
        QAction *a = Toolbar1->addAction(caption);
        a->setObjectName(key);
        a->setToolTip(tip);
        a->setIcon(bookkeeping::ToolbarIcon(key));
        return a;
    };
    QAction *find = addButton(QStringLiteral("kfind"), QStringLiteral("查询帐簿"),
                              QStringLiteral("按各种条件查询帐簿数据（默认按当前科目查询）"));
    auto *findMenu = new QMenu(this);
    findMenu->setObjectName(QStringLiteral("kfind_menu"));
    const QList<QPair<QString, QString>> dropDown = {
        {QStringLiteral("m_tj"), QStringLiteral("按组合条件")},   {QStringLiteral("m_km"), QStringLiteral("按当前科目查询")},
        {QStringLiteral("m_all"), QStringLiteral("全部")},        {QStringLiteral("m_next"), QStringLiteral("下一天")},
        {QStringLiteral("m_pre"), QStringLiteral("前一天")},      {QStringLiteral("m_today"), QStringLiteral("今天")},
        {QString(), QStringLiteral("-")},                         {QStringLiteral("ksubprint"), QStringLiteral("打印")},
        {QStringLiteral("ksubexcel"), QStringLiteral("导出到EXCEL")}};
    for (const auto &[key, caption] : dropDown) {
        if (key.isEmpty())
            findMenu->addSeparator();
        else
            findMenu->addAction(caption)->setObjectName(key);
    }
    find->setMenu(findMenu);
    if (auto *b = qobject_cast<QToolButton *>(Toolbar1->widgetForAction(find)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    connect(findMenu, &QMenu::triggered, this, &FrmDayAcount::Toolbar1_ButtonMenuClick);
    Toolbar1->addSeparator();
    addButton(QStringLiteral("kadd"), QStringLiteral("确定增加"), QStringLiteral("将新录入的记帐信息存盘"));
    addButton(QStringLiteral("kclear"), QStringLiteral("开始增加"), QStringLiteral("准备添加新的记帐信息"));
    addButton(QStringLiteral("kedit"), QStringLiteral("保存修改"), QStringLiteral("保存当前记帐信息的修改"));
    addButton(QStringLiteral("kdelete"), QStringLiteral("删除记录"), QStringLiteral("删除当前记帐信息"));
    Toolbar1->addSeparator();
    addButton(QStringLiteral("kexit"), QStringLiteral("关闭窗口"), QStringLiteral("关闭本窗口"));
    // The panel's rows above give way so the buttons show whole.
    Toolbar1->setMinimumHeight(Toolbar1->sizeHint().height());
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction *a) {
        if (a->parent() == Toolbar1)
            Toolbar1_ButtonClick(a);
    });

    auto *grid = new QGridLayout(m_entryFrame);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(DTPicker1, 0, 1);
    grid->addWidget(Lbl_week, 0, 2);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(Txt_je, 1, 1);
    auto *unit = new QHBoxLayout;
    unit->addWidget(label4);
    unit->addWidget(Img_computer);
    unit->addStretch();
    grid->addLayout(unit, 1, 2);
    grid->addWidget(label3, 2, 0);
    grid->addWidget(Txt_bz, 2, 1, 1, 2);
    grid->addWidget(Chk_yh, 0, 3);
    grid->addWidget(Frm_yh, 1, 3);
    grid->addWidget(noteFrame, 0, 4, 3, 1);
    auto *sumRow = new QHBoxLayout;
    sumRow->addWidget(label5);
    sumRow->addWidget(Lbl_sum, 1);
    sumRow->addWidget(label7);
    grid->addLayout(sumRow, 2, 3);
    grid->addWidget(Toolbar1, 3, 0, 1, 5);

    // The keyboard's way through the panel: date, amount, remark (Tab leaves
    // it and never enters the text), the bank link, the bank, the direction,
    // then 确定增加.
    Txt_bz->setTabChangesFocus(true);
    QWidget *addTool = Toolbar1->widgetForAction(Toolbar1->findChild<QAction *>(QStringLiteral("kadd")));
    addTool->setFocusPolicy(Qt::TabFocus);
    const QList<QWidget *> tabOrder = {DTPicker1, Txt_je, Txt_bz, Chk_yh, Cmb_yh, Opt_put, Opt_get, addTool};
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The tree, the splitter and the list.
    Tvw_km = new QTreeWidget(this);
    Tvw_km->setObjectName(QStringLiteral("Tvw_km"));
    Tvw_km->setHeaderHidden(true);
    Tvw_km->setToolTip(QStringLiteral("请您单击鼠标右键查询或增加删除科目"));
    Tvw_km->viewport()->installEventFilter(this);
    connect(Tvw_km, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // A click on the node that was current already; a click that made
        // its node current has run the click on the press.
        if (m_treeClickRan)
            return;
        Tvw_km_NodeClick(item);
        Tvw_km_Click();
    });
    connect(Tvw_km, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // Any change of the current node by the user (a press, a drag from
        // node to node, the keyboard) selects it alone and rebuilds the path,
        // so the path always names the node that ends up selected.
        if (m_codeSelect || !current)
            return;
        {
            Quiet quiet(m_codeSelect);
            Tvw_km->setCurrentItem(current, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        m_treeClickRan = true;
        Tvw_km_NodeClick(current);
        Tvw_km_Click();
    });

    Img_move = new QWidget(this);
    Img_move->setObjectName(QStringLiteral("Img_move"));
    Img_move->setCursor(Qt::SizeHorCursor);
    Img_move->installEventFilter(this);
    Pic_move = new QWidget(this);
    Pic_move->setObjectName(QStringLiteral("Pic_move"));
    Pic_move->setAutoFillBackground(true);
    QPalette grey = Pic_move->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    Pic_move->setPalette(grey);
    Pic_move->hide();

    // The record list: a view over the window's rows; every row has the
    // same height, so moving the current row never lays the list out again.
    m_records = new bookkeeping::RecordListModel(this);
    Lvw_record = new QTreeView(this);
    Lvw_record->setObjectName(QStringLiteral("Lvw_record"));
    Lvw_record->setRootIsDecorated(false);
    Lvw_record->setItemsExpandable(false);
    Lvw_record->setUniformRowHeights(true);
    Lvw_record->setSelectionMode(QAbstractItemView::SingleSelection);
    Lvw_record->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lvw_record->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lvw_record->setModel(m_records);
    // A row is loaded when the user chooses it; the list getting the focus
    // chooses none.
    ui::NoCurrentRowOnFocus(Lvw_record);
    ui::useTextCellDelegate(Lvw_record);
    for (int c = 0; c < m_records->columnCount(); ++c)
        m_records->setHeaderIcon(c, bookkeeping::ListviewHeaderIcon(c));
    Lvw_record->setColumnWidth(1, px(1500));
    Lvw_record->setColumnHidden(bookkeeping::RecordListModel::LeafId, true);
    Lvw_record->header()->setSectionsClickable(true);
    Lvw_record->header()->setSortIndicatorShown(false);
    Lvw_record->viewport()->installEventFilter(this);
    connect(Lvw_record->header(), &QHeaderView::sectionClicked, this, [this] { Lvw_record_ColumnClick(); });
    connect(Lvw_record, &QTreeView::doubleClicked, this, [this] { Lvw_record_DblClick(); });
    connect(Lvw_record->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // Any change of the current entry by the user loads it into the panel.
        if (m_codeSelect || !current.isValid())
            return;
        // A mouse press makes the row current before it selects it: the
        // current entry becomes the one and only selected entry at once.
        selectRecordByCode(current.row());
        m_listClickRan = true;
        Lvw_record_Click();
    });

    // The calculator panel over the top left of the list, its keys placed in
    // twips, the label and the hide image below them.
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    QPalette light = Picture1->palette();
    light.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    Picture1->setPalette(light);
    new CalculatorKeys(Picture1, Txt_je);
    auto *calcTitle = new QLabel(QStringLiteral("精 简 计 算 器"), Picture1);
    calcTitle->setObjectName(QStringLiteral("Label6"));
    QFont italic = calcTitle->font();
    italic.setItalic(true);
    calcTitle->setFont(italic);
    calcTitle->setStyleSheet(QStringLiteral("color: #C04000;"));
    calcTitle->setGeometry(px(45), px(2040), px(1800), px(300));
    Image2 = new ClickLabel(QString(), Picture1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setToolTip(QStringLiteral("隐藏计算器"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(16, 16));
    Image2->setGeometry(px(2040), px(2040), px(300), px(300));
    Picture1->hide();

    // The menu 查询: the window's menu bar and both context menus.
    m_find = new QMenu(QStringLiteral("查询"), this);
    m_find->setObjectName(QStringLiteral("m_find"));
    const QList<QPair<QString, QString>> items = {
        {QStringLiteral("m_km_find"), QStringLiteral("按当前科目查询")},
        {QStringLiteral("m_find_group"), QStringLiteral("按组合条件查询")},
        {QStringLiteral("m_find_all"), QStringLiteral("按全部科目查询")},
        {QStringLiteral("m_find_pre"), QStringLiteral("前日")},
        {QStringLiteral("m_find_today"), QStringLiteral("今日")},
        {QStringLiteral("m_find_next"), QStringLiteral("次日")},
        {QStringLiteral("m_space"), QStringLiteral("-")},
        {QStringLiteral("m_find_addkm"), QStringLiteral("增加子科目")},
        {QStringLiteral("m_find_deletekm"), QStringLiteral("删除当前科目")},
        {QStringLiteral("m_find_editkm"), QStringLiteral("重命名当前科目")},
        {QStringLiteral("Look_EmdMoney_space"), QStringLiteral("-")},
        {QStringLiteral("Look_EmdMoney"), QStringLiteral("查看资金余额")},
        {QStringLiteral("del_space"), QStringLiteral("-")},
        {QStringLiteral("k_delrecord"), QStringLiteral("删除记录")}};
    for (const auto &[name, caption] : items) {
        QAction *a = caption == QLatin1String("-") ? m_find->addSeparator() : m_find->addAction(caption);
        a->setObjectName(name);
    }
    m_find->findChild<QAction *>(QStringLiteral("m_find_group"))->setVisible(false);
    connect(m_find, &QMenu::triggered, this, &FrmDayAcount::menuItemClick);

    // Key filters of the text boxes.
    // Each key is judged by the amount it would leave: typed over a
    // selection it replaces it, typed before the point it adds no decimal.
    auto *amountKeys = new KeyPressHook(Txt_je, [](short &key, const QString &text, qsizetype caret) {
        try {
            NumericKeyFilter(key, text, caret, posting::kAmountLength, posting::kAmountDecimals);
        } catch (const std::exception &e) {
            ReportFailureText(FailureDescription(e), ui::Exclamation);
        }
    });
    // A pasted amount enters whole or not at all: "1,000.50" is refused
    // with a message rather than cut to 1 at the comma.
    amountKeys->setWholePastes(posting::IsAmountText, [] {
        ui::MsgBox(AmountPasteRefusedText(posting::kAmountLength, posting::kAmountDecimals),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示!"));
    });
    new KeyPressHook(Txt_bz, [](short &key, const QString &text) {
        QString t = text;
        short limit = 50;
        TextKeyFilter(t, limit, key);
    });
    new KeyPressHook(Txt_jsb, [](short &key, const QString &text) {
        QString t = text.trimmed();
        short limit = 50;
        TextKeyFilter(t, limit, key);
    });

    connect(DTPicker1, &ui::DatePicker::dateChanged, this, [this] {
        if (!m_settingDate)
            DTPicker1_Change();
    });
    connect(Chk_yh, &QCheckBox::toggled, this, &FrmDayAcount::Chk_yh_Click);
    connect(Chk_yh, &QCheckBox::released, this, [this] {
        // The press found no category to link: warn now that the click is
        // complete (the box has toggled).
        if (!m_bankWarningPending)
            return;
        m_bankWarningPending = false;
        SetYHDirection();
    });
    connect(Img_computer, &ClickLabel::pressed, this, [this] { Img_computer->setFrameShape(QFrame::Box); });
    connect(Img_computer, &ClickLabel::clicked, this, [this] {
        if (Picture1->isVisible()) {
            hideCalculator(true);
        } else {
            Picture1->show();
            Picture1->raise();
        }
    });
    connect(Image2, &ClickLabel::pressed, this, [this] { Image2->setFrameShape(QFrame::Box); });
    connect(Image2, &ClickLabel::clicked, this, [this] {
        Image2->setFrameShape(QFrame::NoFrame);
        hideCalculator(true);
    });
    connect(Image1, &ClickLabel::pressed, this, [this] { Image1->setFrameShape(QFrame::Box); });
    connect(Image1, &ClickLabel::clicked, this, [this] {
        Image1->setFrameShape(QFrame::NoFrame);
        Image1_Click();
    });
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Leaving the amount for another control of this window validates it.
        // A control hidden with the window takes the focus only while the
        // main window lays the window out (another window closing in front
        // of it): the user has not left the amount.
        if (old == Txt_je && now && now != Txt_je && isAncestorOf(now) && now->isVisible())
            Txt_je_Validate();
    });
}

// ---------------------------------------------------------------- loading

bookkeeping::BookkeepingData FrmDayAcount::data()
{
    // Everything the window reads goes through its own connection: one
    // keyed handle for the window, none opened beside it.
    if (!WindowConnection)
        WindowConnection = OpenClientConnection();
    return bookkeeping::BookkeepingData(*WindowConnection, CurrentUserId.trimmed().toLongLong());
}

// Says in one box what could not be done (what) and why.
void FrmDayAcount::showFailure(const QString &what, const std::exception &e, ui::Icon icon)
{
    ReportFailure(what, e, icon);
}

// Another program put another file in the set's place (a restore): the
// tree, the banks and the list are read again, and what the user was about to
// do waits for him to look at them.
bool FrmDayAcount::reloadIfSetReplaced()
{
    const quint64 now = AccountSetReplacements();
    if (now == m_setReplacements)
        return false;
    m_setReplacements = now;
    readSetAgainAndSay(posting::SetReplacedText());
    return true;
}

// Reads the set again, then says why in the command's one box (a reading
// that failed shows what it could not read empty, and no box of its own).
void FrmDayAcount::readSetAgainAndSay(const QString &text)
{
    RefuseAfterReadingAgain(text, ui::Icon::Warning, QString(), [this] { readSetAgain(); });
}

// One command: the tree, the banks and the day's list wait once together for
// another program's lock, and the first that cannot be read says so in the
// one box; what could not be read shows empty, and the next command reads it.
void FrmDayAcount::readSetAgain()
{
    const UserCommand command;
    ShowTreeKm();
    SetYH();
    listDay(DTPicker1->date());
}

// The tree or the banks could not be read when the window last read them:
// a later command reads them with what it reads itself.
void FrmDayAcount::readWhatWasUnread()
{
    const UserCommand command;
    if (m_treeUnread)
        ShowTreeKm();
    if (m_banksUnread)
        SetYH();
}

void FrmDayAcount::Form_Load()
{
    m_setReplacements = AccountSetReplacements();
    // The opening is one command: one wait, at most one box.
    const UserCommand command;
    try {
        WindowConnection = OpenClientConnection();
    } catch (const std::exception &e) {
        showFailure(QStringLiteral("无法打开帐套文件！"), e);
    }
    ShowTreeKm();
    setPickerDate(QDate::currentDate());
    ListFilter = bookkeeping::kListFilter;
    LoadTodayList();
    layoutTwips();
    SetYH();
    // The first entry is loaded into the panel.
    if (m_records->rowCount() > 0)
        selectRecordByCode(0);
    Lvw_record_Click();
}

void FrmDayAcount::layoutTwips()
{
    const double width = this->width() * kTwipsPerPixel;
    // The path and the panel keep their height in twips unless the panel's
    // controls need more (fonts and styles differ from the twips' screen);
    // the tree and the list then start that much lower.
    // The toolbar's buttons show their pictures beside their captions where
    // the panel is wide enough for them; a narrower window shows the captions
    // alone, so that no button is pushed off the toolbar.
    // The panel keeps its left edge in twips unless its controls need more
    // room than is left of the window: the path before it then gives way.
    const int entryLeft = qMax(0, qMin(px(m_splitter), this->width() - m_entryFrame->minimumSizeHint().width()));
    const int entryWidth = qMax(0, this->width() - entryLeft);
    const QMargins margins = m_entryFrame->layout()->contentsMargins();
    const QMargins frame = m_entryFrame->contentsMargins();
    const int room = entryWidth - margins.left() - margins.right() - frame.left() - frame.right();
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (Toolbar1->sizeHint().width() > room)
        Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const int panelHeight = qMax(px(m_treeTop - 60), m_entryFrame->minimumSizeHint().height());
    const int top = panelHeight + px(60);
    m_pathFrame->setGeometry(0, 0, qMax(0, entryLeft - px(40)), panelHeight);
    m_entryFrame->setGeometry(entryLeft, 0, entryWidth, panelHeight);
    const int listHeight = qMax(0, this->height() - top);
    const bookkeeping::SplitterLayout l = bookkeeping::ApplySplitterPosition(m_splitter, width);
    Tvw_km->setGeometry(0, top, px(l.treeWidth), listHeight);
    Img_move->setGeometry(px(l.gripLeft), top, px(105), listHeight);
    Lvw_record->setGeometry(px(l.listLeft), top, px(l.listWidth), listHeight);
    Picture1->setGeometry(px(l.listLeft), top, px(2445), px(2460));
    Tvw_km->setProperty("twipsWidth", l.treeWidth);
    Img_move->setProperty("twipsLeft", l.gripLeft);
    Lvw_record->setProperty("twipsLeft", l.listLeft);
    Lvw_record->setProperty("twipsWidth", l.listWidth);
}

void FrmDayAcount::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (Tvw_km && height() > 0)
        layoutTwips();
}

// ---------------------------------------------------------------- tree

QTreeWidgetItem *FrmDayAcount::addTreeNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key,
                                           const QString &text, const QVariant &tag)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kTagRole, tag);
    // One icon for every node: the tree's picture is decoded once.
    if (m_nodeIcon.isNull())
        m_nodeIcon = style()->standardIcon(QStyle::SP_DirIcon);
    item->setIcon(0, m_nodeIcon);
    return item;
}

void FrmDayAcount::ShowTreeKm()
{
    const UserCommand command;
    QList<bookkeeping::CategoryNode> nodes;
    try {
        nodes = data().CategoryTree();
    } catch (const std::exception &e) {
        // No tree of before: the next command reads it again.
        m_treeUnread = true;
        {
            Quiet quiet(m_codeSelect);
            Tvw_km->clear();
        }
        Tvw_current_km->clear();
        showFailure(QStringLiteral("无法读取科目树！"), e, ui::Exclamation);
        return;
    }
    m_treeUnread = false;
    Quiet quiet(m_codeSelect);
    Tvw_km->clear();
    QList<QTreeWidgetItem *> chain; // the last node added at each level
    for (const bookkeeping::CategoryNode &n : nodes) {
        chain.resize(n.level - 1);
        QTreeWidgetItem *parent = chain.isEmpty() ? nullptr : chain.last();
        QTreeWidgetItem *item =
            addTreeNode(Tvw_km, parent, QStringLiteral("k") + QString::number(n.id), n.text, n.tag);
        chain << item;
    }
    Tvw_km->expandAll();
    // Level-6 nodes have no children in the tree, so nothing below stays closed.
    Tvw_km->setCurrentItem(nullptr);
    Tvw_km->clearSelection();
    if (Tvw_km->topLevelItemCount() > 0)
        Tvw_km_NodeClick(Tvw_km->topLevelItem(0));
}

void FrmDayAcount::Tvw_km_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    QList<QTreeWidgetItem *> path;
    for (QTreeWidgetItem *n = node; n; n = n->parent())
        path.prepend(n);
    Tvw_current_km->clear();
    QTreeWidgetItem *parent = nullptr;
    for (QTreeWidgetItem *n : path)
        parent = addTreeNode(Tvw_current_km, parent, n->data(0, kKeyRole).toString(), n->text(0),
                             n->data(0, kTagRole));
    Tvw_current_km->expandAll();
}

QString FrmDayAcount::pathEndKey() const
{
    QTreeWidgetItem *end = Tvw_current_km->topLevelItem(0);
    while (end && end->childCount() > 0)
        end = end->child(0);
    return end ? end->data(0, kKeyRole).toString() : QString();
}

// Selects the node in the tree for the window (the user's handlers stay
// quiet) and shows its path.
void FrmDayAcount::chooseNodeByCode(QTreeWidgetItem *node)
{
    {
        Quiet quiet(m_codeSelect);
        Tvw_km->setCurrentItem(node);
        node->setSelected(true);
    }
    Tvw_km_NodeClick(node);
}

int FrmDayAcount::pathCount() const
{
    int n = 0;
    for (QTreeWidgetItem *i = Tvw_current_km->topLevelItem(0); i; i = i->child(0))
        ++n;
    return n;
}

QTreeWidgetItem *FrmDayAcount::findNode(const QString &key) const
{
    for (QTreeWidgetItemIterator it(Tvw_km); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

void FrmDayAcount::Tvw_km_Click()
{
    hideCalculator(true);
    resetBankLink();
    QTreeWidgetItem *node = Tvw_km->currentItem();
    if (!node || !node->isSelected() || node->childCount() > 0)
        return;
    const UserCommand command;
    const qlonglong id = node->data(0, kKeyRole).toString().trimmed().mid(1).toLongLong();
    QString bank;
    try {
        if (!data().DefaultBank(id, &bank))
            return;
    } catch (const std::exception &e) {
        showFailure(QStringLiteral("无法读取科目【%1】的默认银行！").arg(node->text(0)), e, ui::Exclamation);
        return;
    }
    // A default bank that is no longer among the banks presets nothing.
    const int index = Cmb_yh->findText(bank.trimmed());
    if (index < 0)
        return;
    Cmb_yh->setCurrentIndex(index);
    Chk_yh->setChecked(true);
    SetYHDirection();
}

void FrmDayAcount::Tvw_km_MouseDown(Qt::MouseButton button)
{
    hideCalculator(true);
    if (button != Qt::RightButton)
        return;
    for (const char *name : {"m_km_find", "m_find_addkm", "m_find_deletekm", "m_find_editkm", "m_space"})
        m_find->findChild<QAction *>(QLatin1String(name))->setVisible(true);
    for (const char *name : {"k_delrecord", "del_space", "m_find_pre", "m_find_today", "m_find_next", "Look_EmdMoney",
                             "m_find_group", "Look_EmdMoney_space"})
        m_find->findChild<QAction *>(QLatin1String(name))->setVisible(false);
    m_find->popup(QCursor::pos());
}

void FrmDayAcount::SetYHDirection()
{
    if (pathCount() < 2) {
        ui::MsgBox(QStringLiteral("请您选择与银行建立关联的科目！"), ui::Buttons::Ok, ui::Exclamation,
                   QStringLiteral("温馨提示"));
        return;
    }
    const QString k = Tvw_current_km->topLevelItem(0)->text(0).trimmed();
    QTreeWidgetItem *node = Tvw_km->currentItem();
    const QString t = node ? node->data(0, kTagRole).toString() : QString();
    const QString tt = t.trimmed();
    if (k == posting::kBank) {
        if (tt == posting::kDepositWord)
            setDirection(false);
        else if (tt == posting::kWithdrawalWord)
            setDirection(true);
    } else if (k == posting::kIncome) {
        setDirection(true);
    } else if (k == posting::kExpense) {
        setDirection(false);
    } else if (k == posting::kInvestment) {
        if (tt == QStringLiteral("增加投资"))
            setDirection(false);
        else if (tt == QStringLiteral("减少投资"))
            setDirection(true);
    } else if (k == posting::kInvestmentIncome) {
        if (tt == QStringLiteral("盈利"))
            setDirection(true);
        else if (tt == QStringLiteral("亏损"))
            setDirection(false);
    } else if (t == QStringLiteral("借出") || t == QStringLiteral("归还对方") || t == QStringLiteral("增加投资")) {
        setDirection(false);
    } else if (t == QStringLiteral("归还我方") || t == QStringLiteral("借入") || t == QStringLiteral("减少投资") ||
               t == QStringLiteral("投资收益")) {
        setDirection(true);
    }
}

// ---------------------------------------------------------------- panel

void FrmDayAcount::setPickerDate(const QDate &d)
{
    Quiet quiet(m_settingDate);
    DTPicker1->setDate(d);
}

void FrmDayAcount::DTPicker1_Change()
{
    const UserCommand command;
    Txt_bz->clear();
    showWeekday();
    readWhatWasUnread();
    QList<RecordRow> rows;
    try {
        rows = data().DayRecords(DTPicker1->date());
    } catch (const std::exception &e) {
        dayUnreadable(e);
        return;
    }
    m_sumMode = SumMode::Plain;
    FillRecordList(std::move(rows));
}

void FrmDayAcount::Chk_yh_Click(bool checked)
{
    Frm_yh->setEnabled(checked);
    if (!checked)
        clearDirection();
}

void FrmDayAcount::setDirection(bool deposit)
{
    Opt_put->setChecked(deposit);
    Opt_get->setChecked(!deposit);
}

void FrmDayAcount::clearDirection()
{
    Opt_put->setChecked(false);
    Opt_get->setChecked(false);
}

void FrmDayAcount::resetBankLink()
{
    Chk_yh->setChecked(false);
    clearDirection();
    Frm_yh->setEnabled(false);
}

void FrmDayAcount::Txt_je_Validate()
{
    Txt_je->setText(cents(posting::LeadingNumber(Txt_je->text())));
}

void FrmDayAcount::hideCalculator(bool removeBorder)
{
    if (removeBorder && Img_computer->frameShape() != QFrame::NoFrame)
        Img_computer->setFrameShape(QFrame::NoFrame);
    Picture1->hide();
}

QString FrmDayAcount::noteUnreadable() const
{
    return QStringLiteral("无法读取%1的记事本信息！").arg(DTPicker1->date().toString(QStringLiteral("yyyy-MM-dd")));
}

void FrmDayAcount::showWeekday()
{
    Lbl_week->setText(stats::WeekdayName(DTPicker1->date()));
}

// The note of the date shown; none while it cannot be read, so that no other
// day's note is saved under this date.
void FrmDayAcount::loadNote()
{
    Txt_jsb->clear();
    Txt_jsb->setPlainText(data().LoadNote(DTPicker1->date()));
}

void FrmDayAcount::Image1_Click()
{
    {
        UserCommand command;
        try {
            data().SaveNote(DTPicker1->date(), Txt_jsb->toPlainText());
        } catch (const std::exception &e) {
            command.fail(QStringLiteral("无法保存记事本信息！"), e, ui::Icon::Warning);
            return;
        }
    }
    // The command has ended: the box shows under the normal pointer.
    ui::MsgBox(QStringLiteral("记事本信息保存成功"), ui::Buttons::Ok, ui::Icon::Information);
}

// ---------------------------------------------------------------- list

int FrmDayAcount::selectedRecord() const
{
    // The view's current entry, when it is selected: the one the user
    // pointed at last.
    const QModelIndex current = Lvw_record->currentIndex();
    return current.isValid() && Lvw_record->selectionModel()->isSelected(current) ? current.row() : -1;
}

void FrmDayAcount::selectRecordByCode(int row)
{
    Quiet quiet(m_codeSelect);
    if (row >= 0 && row < m_records->rowCount()) {
        Lvw_record->selectionModel()->setCurrentIndex(m_records->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                                    QItemSelectionModel::Rows);
    } else {
        Lvw_record->selectionModel()->clear();
    }
}

void FrmDayAcount::keepSorted()
{
    if (m_sortOn) {
        Quiet quiet(m_codeSelect);
        m_records->sortByDate(m_sortOrder);
    }
}

void FrmDayAcount::placeChangedRecord(int row, const posting::ListItemTexts &item)
{
    // The changed entry stays selected and in view wherever the list's
    // order moves it; the list is painted once, in its new order.
    PaintOnce paintOnce(Lvw_record->viewport());
    m_records->change(row, item);
    keepSorted();
    Lvw_record->scrollTo(Lvw_record->currentIndex());
}

// Empties the list; the total then is that of no rows.
void FrmDayAcount::clearRecordList()
{
    {
        Quiet quiet(m_codeSelect);
        m_records->clear();
    }
    showListTotal();
}

// The total of the rows listed, in the form of what filled the list last.
void FrmDayAcount::showListTotal()
{
    switch (m_sumMode) {
    case SumMode::Plain:
        Lbl_sum->setText(m_records->plainTotalText());
        break;
    case SumMode::Net:
        Lbl_sum->setText(m_records->netTotalText());
        break;
    case SumMode::Category:
        Lbl_sum->setText(m_records->plainTotalFixed());
        break;
    }
}

// A listing could not read the set (another program holds it locked, the set
// is damaged): the list shows none of the rows listed before, the total is
// that of no rows in the listing's own form, and the box says what could not
// be read (what: "科目【工资】", " 2026-12-16 ", ...), then why.
void FrmDayAcount::listUnreadable(const QString &what, SumMode mode, const std::exception &e)
{
    m_sumMode = mode;
    clearRecordList();
    const QString listing = QStringLiteral("无法读取%1的收支记录，列表中没有列出任何记录。").arg(what);
    ReportFailure(listing + kBreak + QStringLiteral("错误信息："), e, ui::Icon::Warning);
}

// The day the date field shows could not be read: besides the list and its
// total, the day's note and weekday are those of this date, so that no other
// day's note is shown (and saved) under it.
void FrmDayAcount::dayUnreadable(const std::exception &e)
{
    Txt_jsb->clear();
    showWeekday();
    listUnreadable(QStringLiteral(" %1 ").arg(DTPicker1->date().toString(QStringLiteral("yyyy-MM-dd"))),
                   SumMode::Plain, e);
}

void FrmDayAcount::LoadTodayList()
{
    // The list shows the reverse of the returned order, banks and
    // directions trimmed.
    QList<RecordRow> rows;
    try {
        bookkeeping::BookkeepingData reader = data();
        reader.SetDirectionsTrimmed(true, true);
        rows = reader.DayRecords(QDate::currentDate());
    } catch (const std::exception &e) {
        dayUnreadable(e);
        return;
    }
    std::reverse(rows.begin(), rows.end());
    {
        Quiet quiet(m_codeSelect);
        m_records->setRows(std::move(rows), bookkeeping::RecordListModel::AmountFormat::Fixed);
    }
    m_sumMode = SumMode::Plain;
    showListTotal();
    showWeekday();
    try {
        loadNote();
    } catch (const std::exception &e) {
        showFailure(noteUnreadable(), e);
    }
}

void FrmDayAcount::FillRecordList(QList<RecordRow> rows)
{
    {
        Quiet quiet(m_codeSelect);
        m_records->setRows(std::move(rows), bookkeeping::RecordListModel::AmountFormat::Fixed);
    }
    // The total and the weekday belong to the rows and the date shown,
    // whether the day's note can be read or not.
    Lbl_sum->setText(m_records->plainTotalText());
    showWeekday();
    try {
        keepSorted();
        loadNote();
    } catch (const std::exception &e) {
        showFailure(noteUnreadable(), e, ui::Exclamation);
        return;
    }
}

void FrmDayAcount::ShowNetTotal()
{
    // Income and profit count up, expense and loss down, in whole cents.
    m_sumMode = SumMode::Net;
    Lbl_sum->setText(m_records->netTotalText());
}

void FrmDayAcount::adjustTotal(double delta, const QString &kind, const QString &leaf)
{
    if (m_sumMode == SumMode::Net)
        delta *= bookkeeping::RecordListModel::netSign(kind, leaf);
    Lbl_sum->setText(posting::AdjustedTotalText(Lbl_sum->text(), delta));
}

void FrmDayAcount::ListCategoryRecords()
{
    QTreeWidgetItem *node = Tvw_km->currentItem();
    if (!node || !node->isSelected())
        return;
    const UserCommand command;
    QList<RecordRow> rows;
    try {
        const qlonglong id = node->data(0, kKeyRole).toString().mid(1).toLongLong();
        bookkeeping::BookkeepingData reader = data();
        reader.SetDirectionsTrimmed(true);
        rows = reader.CategoryRecords(id, node->childCount() == 0);
    } catch (const std::exception &e) {
        listUnreadable(QStringLiteral("科目【%1】").arg(node->text(0)), SumMode::Category, e);
        return;
    }
    {
        Quiet quiet(m_codeSelect);
        m_records->setRows(std::move(rows), bookkeeping::RecordListModel::AmountFormat::General);
    }
    keepSorted();
    m_sumMode = SumMode::Category;
    showListTotal();
}

void FrmDayAcount::Lvw_record_Click()
{
    hideCalculator(true);
    resetBankLink();
    if (m_records->rowCount() == 0)
        return;
    const int row = selectedRecord();
    if (row < 0)
        return;
    // The click reads the category's bank and the day's note: one wait and
    // one box between them.
    const UserCommand command;
    const posting::ListItemTexts item = m_records->texts(row);
    Txt_bz->setPlainText(item.remark);
    Txt_je->setText(item.amount);
    const QDate day = QDate::fromString(item.date, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        setPickerDate(day);
    Toolbar1->findChild<QAction *>(QStringLiteral("kadd"))->setEnabled(false);
    Toolbar1->findChild<QAction *>(QStringLiteral("kedit"))->setEnabled(true);
    const QString bank = item.bank.trimmed();
    if (!bank.isEmpty()) {
        Chk_yh->setChecked(true);
        setDirection(item.direction.trimmed() == QLatin1String("+"));
        const int index = Cmb_yh->findText(bank);
        if (index >= 0)
            Cmb_yh->setCurrentIndex(index);
    }
    showWeekday();
    if (QTreeWidgetItem *node = findNode(QStringLiteral("k") + item.leafId))
        chooseNodeByCode(node);
    try {
        loadNote();
    } catch (const std::exception &e) {
        showFailure(noteUnreadable(), e);
    }
}

void FrmDayAcount::Lvw_record_DblClick()
{
    const int row = selectedRecord();
    if (m_records->rowCount() == 0 || row < 0)
        return;
    RecordDetails = posting::RecordDetailsText(m_records->texts(row));
    ui::MsgBox(RecordDetails + kBreak + kBreak, ui::Buttons::Ok, ui::Icon::Information);
}

void FrmDayAcount::Lvw_record_ColumnClick()
{
    // Whatever header was clicked, the list sorts by the date text.
    m_sortOrder = m_sortOrder == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_sortOn = true;
    keepSorted();
}

void FrmDayAcount::Lvw_record_MouseDown(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton)
        return;
    for (const char *name : {"m_find_addkm", "m_find_deletekm", "m_find_editkm", "m_space"})
        m_find->findChild<QAction *>(QLatin1String(name))->setVisible(false);
    for (const char *name : {"k_delrecord", "m_find_pre", "m_find_today", "m_find_next", "Look_EmdMoney", "del_space",
                             "m_find_group", "Look_EmdMoney_space"})
        m_find->findChild<QAction *>(QLatin1String(name))->setVisible(true);
    m_find->popup(globalPos);
}

// ---------------------------------------------------------------- events

bool FrmDayAcount::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress;
    const bool release = type == QEvent::MouseButtonRelease;
    auto *me = (press || release || type == QEvent::MouseMove) ? static_cast<QMouseEvent *>(event) : nullptr;

    if (watched == Tvw_km->viewport()) {
        if (press) {
            // A tree or banks the window could not read are read now.
            if (m_treeUnread || m_banksUnread)
                readWhatWasUnread();
            Tvw_km_MouseDown(me->button());
            if (me->button() == Qt::RightButton)
                return true; // the category commands act on the node selected before
            m_treeClickRan = false;
        }
    } else if (watched == Lvw_record->viewport()) {
        if (press) {
            m_listPress = true;
            m_listClickRan = false;
            if (me->button() == Qt::RightButton) {
                const QModelIndex at = Lvw_record->indexAt(me->position().toPoint());
                if (at.isValid() && at.row() != selectedRecord()) {
                    selectRecordByCode(at.row());
                    Lvw_record_Click();
                }
                m_listPress = false;
                Lvw_record_MouseDown(Qt::RightButton, me->globalPosition().toPoint());
                return true;
            }
        } else if (release && m_listPress) {
            m_listPress = false;
            if (!m_listClickRan)
                Lvw_record_Click();
        }
    } else if (watched == Tvw_current_km->viewport() && press) {
        hideCalculator(true);
    } else if (watched == Txt_bz->viewport() && release) {
        hideCalculator(false);
    } else if (watched == Txt_jsb->viewport() && release) {
        hideCalculator(true);
    } else if (watched == Txt_je && press) {
        hideCalculator(false);
    } else if (watched == DTPicker1 && press) {
        hideCalculator(false);
    } else if (watched == Chk_yh && press) {
        // The banks the window could not read are read for the link.
        if (m_treeUnread || m_banksUnread)
            readWhatWasUnread();
        // Before the click toggles the box. Without a category below the top
        // level the warning waits until the button is released: a box opened
        // inside the press would take the release and the box would never
        // toggle.
        if (pathCount() < 2)
            m_bankWarningPending = true;
        else
            SetYHDirection();
    } else if (watched == Img_move) {
        if (press)
            Img_move_MouseDown();
        else if (type == QEvent::MouseMove)
            Img_move_MouseMove(int(me->position().x()));
        else if (release)
            Img_move_MouseUp();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- splitter

void FrmDayAcount::Img_move_MouseDown()
{
    const double left = Img_move->property("twipsLeft").toDouble();
    const double heightTwips = Img_move->height() * kTwipsPerPixel;
    Pic_move->setGeometry(px(left), Img_move->y(), px(int(105) / 2), px(qMax(0.0, heightTwips - 20)));
    Pic_move->setProperty("twipsLeft", left);
    Pic_move->show();
    Pic_move->raise();
    SplitterDragging = true;
}

void FrmDayAcount::Img_move_MouseMove(int xPixels)
{
    if (!SplitterDragging)
        return;
    const double x = Img_move->property("twipsLeft").toDouble() + xPixels * kTwipsPerPixel;
    const double bar = bookkeeping::SplitterBarPosition(x, width() * kTwipsPerPixel);
    Pic_move->move(px(bar), Pic_move->y());
    Pic_move->setProperty("twipsLeft", bar);
}

void FrmDayAcount::Img_move_MouseUp()
{
    applySplitter(Pic_move->property("twipsLeft").toDouble());
    Pic_move->hide();
    SplitterDragging = false;
}

void FrmDayAcount::applySplitter(double p)
{
    m_splitter = bookkeeping::ApplySplitterPosition(p, width() * kTwipsPerPixel).position;
    layoutTwips();
}

// ---------------------------------------------------------------- commands

void FrmDayAcount::Toolbar1_ButtonClick(QAction *button)
{
    hideCalculator(true);
    const QString key = button->objectName();
    try {
        if (key == QLatin1String("kadd"))
            AddRecord();
        else if (key == QLatin1String("kfind"))
            QueryCategoryFromButton();
        else if (key == QLatin1String("kclear"))
            startNewEntry();
        else if (key == QLatin1String("kdelete"))
            DeleteRecord();
        else if (key == QLatin1String("kexit"))
            closeWindow();
        else if (key == QLatin1String("kedit"))
            EditRecord();
    } catch (const std::exception &e) {
        showFailure(QStringLiteral("本次任务执行失败！"), e);
    }
}

void FrmDayAcount::Toolbar1_ButtonMenuClick(QAction *item)
{
    const QString key = item->objectName();
    const auto listConnection = [this]() -> db::Connection & {
        if (!WindowConnection)
            WindowConnection = OpenClientConnection();
        return *WindowConnection;
    };
    try {
        if (key == QLatin1String("m_km"))
            QueryCurrentCategory();
        else if (key == QLatin1String("m_tj"))
            QueryByConditions();
        else if (key == QLatin1String("m_next"))
            ListNextDay();
        else if (key == QLatin1String("m_today"))
            ListToday();
        else if (key == QLatin1String("m_pre"))
            ListPreviousDay();
        else if (key == QLatin1String("m_all"))
            Pall();
        else if (key == QLatin1String("ksubprint"))
            bookkeeping::PrintRecordList(listConnection(), *m_records, this);
        else if (key == QLatin1String("ksubexcel"))
            bookkeeping::ExportRecordListToExcel(listConnection(), *m_records);
    } catch (const std::exception &e) {
        showFailure(QStringLiteral("本次任务执行失败！"), e, ui::Exclamation);
    }
}

void FrmDayAcount::menuItemClick(QAction *item)
{
    const QString name = item->objectName();
    if (name == QLatin1String("m_km_find"))
        QueryCurrentCategory();
    else if (name == QLatin1String("m_find_group"))
        QueryByConditions();
    else if (name == QLatin1String("m_find_all"))
        Pall();
    else if (name == QLatin1String("m_find_pre"))
        ListPreviousDay();
    else if (name == QLatin1String("m_find_today"))
        ListToday();
    else if (name == QLatin1String("m_find_next"))
        ListNextDay();
    else if (name == QLatin1String("m_find_addkm"))
        AddCategoryCommand();
    else if (name == QLatin1String("m_find_deletekm"))
        DeleteCategoryCommand();
    else if (name == QLatin1String("m_find_editkm"))
        RenameCategoryCommand();
    else if (name == QLatin1String("Look_EmdMoney"))
        RunCommand(bookkeeping::kBalanceListCommand, item->text());
    else if (name == QLatin1String("k_delrecord"))
        DeleteRecord();
}

void FrmDayAcount::QueryCategoryFromButton()
{
    if (pathCount() > 1)
        ListCategoryRecords();
    else
        ui::MsgBox(kNoCategory, ui::Buttons::Ok, ui::Exclamation);
}

void FrmDayAcount::QueryCurrentCategory()
{
    if (pathCount() >= 1)
        ListCategoryRecords();
    else
        ui::MsgBox(kNoCategory, ui::Buttons::Ok, ui::Exclamation);
}

void FrmDayAcount::listDay(const QDate &day)
{
    const UserCommand command;
    setPickerDate(day);
    readWhatWasUnread();
    QList<RecordRow> rows;
    try {
        rows = data().DayRecords(day);
    } catch (const std::exception &e) {
        dayUnreadable(e);
        return;
    }
    FillRecordList(std::move(rows));
    ShowNetTotal();
}

void FrmDayAcount::ListNextDay() { listDay(DTPicker1->date().addDays(1)); }
void FrmDayAcount::ListToday() { listDay(QDate::currentDate()); }
void FrmDayAcount::ListPreviousDay() { listDay(DTPicker1->date().addDays(-1)); }

void FrmDayAcount::Pall()
{
    const UserCommand command;
    readWhatWasUnread();
    QList<RecordRow> rows;
    try {
        rows = data().AllRecords();
    } catch (const std::exception &e) {
        listUnreadable(QStringLiteral("全部科目"), SumMode::Plain, e);
        return;
    }
    FillRecordList(std::move(rows));
    ShowNetTotal();
}

void FrmDayAcount::QueryByConditions()
{
    namespace q = qvsystem_cmmseach;
    const qlonglong user = CurrentUserId.trimmed().toLongLong();
    const db::Params users{user, user, user};
    q::QueryRowSet source;
    source.sql = QStringLiteral("select top 100 a.num,a.cw_date,a.inorout,c.project_name as parentProject,b.project_name  ,"
                                "a.je,a.bz,a.glyh,a.glyh_dir,a.userid,a.subid\r\n"
                                "from inandout as a ,project_idtable as b ,project_idtable as  c\r\n"
                                "where a.subid=b.sub_id and a.parentid=c.sub_id and b.userid=? and c.userid=?  and "
                                "a.userId=?   ") +
                 ListFilter + QStringLiteral(" order by a.cw_date desc");
    source.params = users;
    q::QueryRowSet fields;
    fields.sql = QStringLiteral("select top 100 a.num as 编号,a.cw_date as 记录日期,a.inorout as 收入或支出,"
                                "c.project_name  as 父科目,b.project_name  as 子科目 ,a.je as 金额,a.bz as 备注,"
                                "a.glyh as 关联银行,a.glyh_dir as 关联方向,a.userid,a.subid\r\n"
                                "from inandout as a ,project_idtable as b ,project_idtable as  c\r\n"
                                "where a.subid=b.sub_id and a.parentid=c.sub_id and  b.userid=? and c.userid=? "
                                "and a.userId=?   ") +
                 ListFilter + QStringLiteral(" order by a.cw_date desc");
    fields.params = users;
    // The two reads that feed the dialog are its opening's command, ended
    // before the dialog takes input. A set that cannot be read says so once
    // and shows no dialog; no query was made, so the list, its total and the
    // fields stay as they were.
    const bool read = OpenedAsOneCommand([&] {
        try {
            if (!WindowConnection)
                WindowConnection = OpenClientConnection();
            source.rows = db::QueryTop(*WindowConnection, source.sql, source.params);
            source.open = true;
            if (source.rows.RecordCount() == 0)
                return true;
            fields.rows = db::QueryTop(*WindowConnection, fields.sql, fields.params);
            fields.open = true;
            return true;
        } catch (const std::exception &e) {
            ReportFailure(QStringLiteral("无法读取组合查询的收支记录！"), e, ui::Icon::Warning);
            return false;
        }
    });
    if (!read)
        return;
    if (source.rows.RecordCount() == 0) {
        ui::MsgBox(QStringLiteral("用户【") + CurrentUserName + QStringLiteral("】无任何收支信息！"), ui::Buttons::Ok,
                   ui::Icon::Information, QStringLiteral("温馨提示"));
        return;
    }
    q::SetQuerySource(source);
    q::SetQueryFieldSource(fields);
    q::SetQueryConnection(WindowConnection.get());
    // The dialog's own query is a command of its own; the list is filled
    // once the dialog has returned.
    q::RunCombinedQuery();
    const std::optional<q::QueryRowSet> result = q::QueryResult();
    if (!result || !result->open)
        return;
    QList<RecordRow> rows;
    try {
        rows = bookkeeping::RecordRowsFromDisplayColumns(result->rows);
    } catch (const std::exception &e) {
        listUnreadable(QStringLiteral("组合查询"), SumMode::Plain, e);
        return;
    }
    Lbl_sum->clear();
    Txt_bz->clear();
    Txt_je->clear();
    FillRecordList(std::move(rows));
    ShowNetTotal();
}

void FrmDayAcount::AddRecord()
{
    if (reloadIfSetReplaced())
        return;
    posting::NewEntry e;
    e.amountText = Txt_je->text();
    QTreeWidgetItem *node = Tvw_km->currentItem();
    if (node && !node->isSelected())
        node = nullptr;
    e.categorySelected = pathCount() > 0 && node;
    if (Tvw_current_km->topLevelItem(0))
        e.kind = Tvw_current_km->topLevelItem(0)->text(0);
    if (node) {
        e.leafId = node->data(0, kKeyRole).toString().mid(1).toLongLong();
        e.leafText = node->text(0);
        e.leafTag = node->data(0, kTagRole).toString();
        e.leafHasChildren = node->childCount() > 0;
        e.leafIsTopLevel = node->parent() == nullptr;
        if (QTreeWidgetItem *p = node->parent()) {
            e.parentId = p->data(0, kKeyRole).toString().mid(1).toLongLong();
            e.parentText = p->text(0);
        }
    }
    e.date = DTPicker1->date();
    e.remark = Txt_bz->toPlainText();
    e.linked = Chk_yh->isChecked();
    e.bankName = Cmb_yh->currentText();
    e.bankId = Cmb_yh->currentIndex() >= 0 ? Cmb_yh->currentData().toLongLong() : -1;
    e.deposit = Opt_put->isChecked();

    // The posting's command goes on while its outcome is applied.
    std::optional<UserCommand> command;
    const posting::Outcome o = postingEngine(WindowConnection).AddEntry(e, posting::AskWithMessageBox, command);
    if (o.status == posting::Status::Ok) {
        {
            // The list is painted once, when the new entry shows selected:
            // not also scrolled on the screen to it first.
            PaintOnce paintOnce(Lvw_record->viewport());
            int added = 0;
            {
                // A sorted list takes the new entry in its place in the
                // order, before it is selected and scrolled to.
                Quiet quiet(m_codeSelect);
                added = m_sortOn ? m_records->insertSorted(o.item, m_sortOrder) : m_records->append(o.item);
            }
            selectRecordByCode(added);
            Lvw_record->scrollTo(m_records->index(added, 0));
        }
        adjustTotal(o.totalDelta, o.item.kind, o.item.leaf);
        if (o.clearAmountAndRemark) {
            Txt_je->clear();
            Txt_bz->clear();
        }
    }
    finishPosting(o, command);
}

void FrmDayAcount::DeleteRecord()
{
    if (reloadIfSetReplaced())
        return;
    posting::EntryRemoval r;
    const int row = selectedRecord();
    r.listHasItems = m_records->rowCount() > 0;
    r.itemSelected = row >= 0;
    r.item = m_records->texts(row);
    if (row >= 0)
        r.listedAmount = m_records->record(row).amount;
    std::optional<UserCommand> command;
    const posting::Outcome o = postingEngine(WindowConnection).DeleteEntry(r, posting::AskWithMessageBox, command);
    if (!o.recordDetails.isEmpty())
        RecordDetails = o.recordDetails;
    if (o.status == posting::Status::Ok && row >= 0) {
        adjustTotal(o.totalDelta, r.item.kind, r.item.leaf);
        Quiet quiet(m_codeSelect);
        m_records->remove(row);
        Lvw_record->selectionModel()->clear();
    }
    finishPosting(o, command);
}

void FrmDayAcount::EditRecord()
{
    if (reloadIfSetReplaced())
        return;
    posting::EntryChange c;
    const int row = selectedRecord();
    c.listHasItems = m_records->rowCount() > 0;
    c.itemSelected = row >= 0;
    c.item = m_records->texts(row);
    if (row >= 0)
        c.listedAmount = m_records->record(row).amount;
    c.amountText = Txt_je->text();
    c.remark = Txt_bz->toPlainText();
    c.linked = Chk_yh->isChecked();
    c.bankName = Cmb_yh->currentText();
    c.bankId = Cmb_yh->currentIndex() >= 0 ? Cmb_yh->currentData().toLongLong() : -1;
    c.deposit = Opt_put->isChecked();
    std::optional<UserCommand> command;
    const posting::Outcome o = postingEngine(WindowConnection).ChangeEntry(c, posting::AskWithMessageBox, command);
    if (o.status == posting::Status::Ok && row >= 0) {
        adjustTotal(o.totalDelta, c.item.kind, c.item.leaf);
        placeChangedRecord(row, o.item);
    }
    finishPosting(o, command);
}

// What a posting found changed under the window is read again inside the
// posting's command: the list showed an entry the set no longer holds as
// shown (the tree, the banks and the list), or the tree offered a category
// that is no longer in the set (the tree). The refusal is then the command's
// one box, also when the reading failed (what it could not read shows
// empty). Other outcomes show their boxes after the command.
void FrmDayAcount::finishPosting(const posting::Outcome &o, std::optional<UserCommand> &command)
{
    if (!o.entryChanged && !o.categoriesGone)
        return posting::ShowOutcomeMessages(o, command);
    // A refused posting ends with its refusal; any notice before it comes first.
    posting::ShowRefusalAfterReadingAgain(o.messages, {posting::EntryChangedText(), ui::Icon::Warning, QString()}, [&] {
        if (o.entryChanged)
            readSetAgain();
        else
            ShowTreeKm();
    });
    command.reset();
}

void FrmDayAcount::startNewEntry()
{
    Txt_je->clear();
    Txt_bz->clear();
    Toolbar1->findChild<QAction *>(QStringLiteral("kedit"))->setEnabled(false);
    Toolbar1->findChild<QAction *>(QStringLiteral("kadd"))->setEnabled(true);
}

void FrmDayAcount::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FrmDayAcount::SetYH()
{
    const UserCommand command;
    Cmb_yh->clear();
    m_banksUnread = false;
    try {
        for (const bookkeeping::BankItem &b : data().Banks())
            Cmb_yh->addItem(b.name, b.id);
    } catch (const std::exception &e) {
        Cmb_yh->clear();
        m_banksUnread = true;
        showFailure(QStringLiteral("无法读取银行帐户！"), e);
    }
    Cmb_yh->setCurrentIndex(-1);
}

bool FrmDayAcount::SetCategoryDefaultBank(const QString &categoryName, const QString &bankName)
{
    const UserCommand command;
    try {
        data().SetDefaultBankByLegacyName(categoryName, bankName);
    } catch (const std::exception &e) {
        showFailure(QStringLiteral("无法保存科目【%1】的默认银行！").arg(categoryName), e, ui::Exclamation);
    }
    return false;
}

void FrmDayAcount::PaintTreeBackgroundYellow(QTreeWidget *tree)
{
    if (!tree)
        return;
    QPalette p = tree->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 0));
    tree->setPalette(p);
    tree->viewport()->update();
}
