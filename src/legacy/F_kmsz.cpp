/*
 * Builds and runs the 科目设置 dialog, which edits a category tree held in the database through
 * m_engine. The constructor lays the widgets out from twip coordinates, then loads the tree and
 * the bank list; addNode registers each node by key in m_keys (or m_currentKeys for the hidden
 * path tree) and refuses duplicates. Clicking a node copies its name to Txt_km, rebuilds the
 * hidden path tree from the root down to it and shows its linked bank. Toolbar commands hand the
 * selected node, the name and the alert settings to m_engine and apply its outcome, reloading the
 * tree when the stored one changed meanwhile.
 */
#include "legacy/F_kmsz.h"

#include "platform/ui/FrameFit.h"
#include "platform/ui/ItemViewFocus.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"
#include "shell/KeyToolbar.h"
#include "startup/Connections.h"
#include "startup/KeyFilters.h"
#include "startup/UserCommand.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using legacy::Direction;
using legacy::Notice;

namespace {

// Converts twips to pixels at 15 twips per pixel, truncating: 7650 twips gives 510 and 8340 gives
// 556, the dialog's fixed size.
constexpr int px(int twips) { return twips / 15; }

QRect twips(int x, int y, int w, int h) { return QRect(px(x), px(y), px(w), px(h)); }

// The role under which addNode stores kSelectedImage on every node, next to the class's KeyRole
// and ImageRole.
constexpr int kSelectedImageRole = Qt::UserRole + 2;
// Image index given only to the root; every other node stores its level in ImageRole instead, as
// loadTree passes it.
constexpr int kRootImage = 7;
constexpr int kSelectedImage = 8;

// The work of a click that asks between its reads and its writes: a command
// while it reads or writes (the busy pointer, one wait, one box of a
// failure), none while a question waits for the user (the normal pointer).
class CommandAroundQuestions {
public:
    // The command starts at construction, so the reads before the first question run under it.
    CommandAroundQuestions() { m_command.emplace(); }
    // Asks with the command ended; a Yes begins the command of the writes.
    bool ask(const std::function<bool()> &question)
    {
        // The command is dropped before the question, so the box waits under the normal pointer
        // and a No leaves no command running.
        m_command.reset();
        const bool yes = question();
        if (yes)
            m_command.emplace();
        return yes;
    }
    // Ends the command: what is shown after it is shown under the normal
    // pointer.
    void end() { m_command.reset(); }

private:
    // Optional so the command can be ended and started again around each question.
    std::optional<UserCommand> m_command;
};

const QString kRootKey = QStringLiteral("k0");
const QString kBr = QStringLiteral("\r\n");

// Creates the widget as a child of parent, which takes ownership of it through Qt's parent-child
// tree.
template <typename W>
W *place(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    // The label gets a zero-size rectangle and adjustSize then fits it to its text, so only its
    // position comes from twips.
    auto *l = place<QLabel>(parent, name, QRect(px(x), px(y), 0, 0));
    l->setText(text);
    l->adjustSize();
    return l;
}

// A text box with the key filter of its kind: name and message boxes count
// GBK bytes, amount boxes take digits.
void textFilter(QLineEdit *box, short limit)
{
    // The hook is created as a child of box; on each key press it hands the trimmed box text and a
    // copy of limit to TextKeyFilter, which may change key to turn the press away.
    new KeyPressHook(box, [limit](short &key, const QString &boxText) {
        QString text = boxText.trimmed();
        short max = limit;
        TextKeyFilter(text, max, key);
    });
}

void amountFilter(QLineEdit *box)
{
    new KeyPressHook(box, [](short &key, const QString &text, qsizetype caret) {
        // Amount boxes pass the key, the box text and the caret position to NumericKeyFilter with
        // the fixed arguments 10 and 2.
        NumericKeyFilter(key, text, caret, 10, 2);
    });
}

} // namespace

// The engine is bound to the current user once, when the dialog is made.
F_kmsz::F_kmsz(QWidget *parent) : QDialog(parent), m_engine(CurrentUserId)
{
    setObjectName(QStringLiteral("F_kmsz"));
    setWindowTitle(QStringLiteral("科目设置"));
    // Only a title and a close button: the window has no minimize or maximize button and cannot be
    // resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(7650), px(8340));
    buildControls();
    // Runs after buildControls because it fills Tvw_km and Cmb_yh, and before the dialog is shown.
    Form_Load();
}

void F_kmsz::buildControls()
{
    auto *nameFrame = place<QGroupBox>(this, QStringLiteral("Frame1"), twips(60, 60, 3105, 1050));
    nameFrame->setTitle(QStringLiteral("科目名称"));
    QFont frameFont(QStringLiteral("宋体"));
    frameFont.setPointSizeF(10.5);
    nameFrame->setFont(frameFont);
    Txt_km = place<QLineEdit>(nameFrame, QStringLiteral("Txt_km"), twips(90, 390, 2925, 375));
    // Two limits apply to the name: at most 30 characters here, and the key filter's limit of 58
    // set at the end of buildControls.
    Txt_km->setMaxLength(30);
    QFont nameFont(QStringLiteral("宋体"), 12, QFont::Bold);
    Txt_km->setFont(nameFont);
    Txt_km->setStyleSheet(QStringLiteral("color: blue"));

    auto *bankFrame = place<QGroupBox>(this, QStringLiteral("Frame2"), twips(3225, 60, 4380, 1050));
    Cmd_glyh = place<QPushButton>(bankFrame, QStringLiteral("Cmd_glyh"), twips(3525, 270, 720, 720));
    Cmd_glyh->setText(QStringLiteral("更新关联银行"));
    Cmd_glyh->setToolTip(QStringLiteral("建立或取消科目与银行之间的关联"));
    Frm_yh = place<QGroupBox>(bankFrame, QStringLiteral("Frm_yh"), twips(45, 180, 3435, 810));
    Frm_yh->setToolTip(QStringLiteral("在系统默认情况下，所有收支存信息只影响到现金的变化（增减）；如果将本次记帐信息关联到银行的话，"
                                      "那么将导致银行存款的变化（增减），而现金保持不变"));
    // The bank controls stay disabled until Chk_yh is checked; Chk_yh_Click turns them on and off.
    Frm_yh->setEnabled(false);
    Opt_put = place<QRadioButton>(Frm_yh, QStringLiteral("Opt_put"), twips(45, 315, 500, 225));
    Opt_put->setText(QStringLiteral("存"));
    Opt_get = place<QRadioButton>(Frm_yh, QStringLiteral("Opt_get"), twips(45, 540, 500, 225));
    Opt_get->setText(QStringLiteral("取"));
    for (QRadioButton *o : {Opt_put, Opt_get}) {
        // Only PresetBankDirection sets them, and "none" must be possible.
        o->setAutoExclusive(false);
        o->setEnabled(false);
    }
    Cmb_yh = place<QComboBox>(Frm_yh, QStringLiteral("Cmb_yh"), twips(585, 390, 2775, 300));
    Cmb_yh->setEditable(false);

    Chk_yh = place<QCheckBox>(bankFrame, QStringLiteral("Chk_yh"), twips(45, 195, 2760, 225));
    Chk_yh->setText(QStringLiteral("关联到银行（默认设置）"));
    Chk_yh->setToolTip(QStringLiteral("在系统默认情况下，所有收支存信息只影响到现金的变化（增减）；如果将该科目关联到银行的话，"
                                      "那么将导致银行存款的变化（增减），而现金保持不变"));
    // The filter lets a mouse press on the check box preset the direction before the click toggles
    // it (see eventFilter).
    Chk_yh->installEventFilter(this);
    // Must follow the creation of Chk_yh, Frm_yh, both options, Cmb_yh and Cmd_glyh, all of which
    // it sizes and moves.
    layoutBankFrame(nameFrame, bankFrame);

    Image1 = place<QLabel>(this, QStringLiteral("Image1"), twips(45, 1155, 930, 465));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(px(465), px(465)));
    // actionTriggered passes the action's objectName to Toolbar1_ButtonClick, which dispatches on
    // these keys.
    Toolbar1 = MakeKeyToolbar(this, {{QStringLiteral("kclear"), QStringLiteral("开始增加")},
                                     {QStringLiteral("kadd"), QStringLiteral("确定增加")},
                                     {QStringLiteral("kdelete"), QStringLiteral("删除科目")},
                                     {QStringLiteral("kedit"), QStringLiteral("保存修改")},
                                     {QStringLiteral("kexit"), QStringLiteral("关闭窗口")}});
    Toolbar1->setGeometry(twips(1200, 1155, 6390, 465));
    // The buttons show no tooltips (a tool button takes its action's text by default).
    for (QToolButton *button : Toolbar1->findChildren<QToolButton *>())
        button->setToolTip(QString());
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction *button) { Toolbar1_ButtonClick(button->objectName()); });

    // The picture and the toolbar below the two frames, the tree below them
    // down to the foot of the window.
    const int below = bankFrame->geometry().bottom() + 1 + px(45);
    // The twip y positions are replaced here because layoutBankFrame may have made both frames
    // taller.
    Image1->move(Image1->x(), below);
    Toolbar1->move(Toolbar1->x(), below);
    const int treeTop = Toolbar1->geometry().bottom() + 1 + px(90);
    // The tree takes the rest of the height: height() is already the fixed 556 pixels set in the
    // constructor.
    Tvw_km = place<QTreeWidget>(this, QStringLiteral("Tvw_km"), QRect(px(15), treeTop, px(7605), height() - treeTop));
    Tvw_km->setHeaderHidden(true);
    Tvw_km->setToolTip(QStringLiteral("科目的最大级别不能超过6级"));
    // The commands act on the node the user clicked; the tree getting the
    // focus chooses none.
    ui::NoCurrentRowOnFocus(Tvw_km);
    connect(Tvw_km, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { clickNode(item); });
    // Never shown; it holds the path from the root down to the clicked node, which
    // PresetBankDirection reads.
    Tvw_current_km = place<QTreeWidget>(this, QStringLiteral("Tvw_current_km"), twips(1200, 2370, 4320, 1545));
    Tvw_current_km->setHeaderHidden(true);
    Tvw_current_km->setVisible(false);

    // The alert frames lie outside the client area: the user does not see them.
    const QString blanks(16, QLatin1Char(' '));
    Frm_day = place<QGroupBox>(this, QStringLiteral("Frm_day"), twips(10485, 6840, 1020, 1035));
    Frm_day->setTitle(blanks + QStringLiteral("日发生额最大值、最小值及当日发生金额超过最大值或小于最低值时的提示信息"));
    Frm_month = place<QGroupBox>(this, QStringLiteral("Frm_month"), twips(11190, 6690, 840, 1035));
    Frm_month->setTitle(blanks + QStringLiteral("月发生额最大值、最小值及当月发生金额超过最大值或小于最低值时的提示信息"));
    for (QGroupBox *f : {Frm_day, Frm_month})
        f->setStyleSheet(QStringLiteral("QGroupBox { color: blue }"));

    // Reference members let one loop create both frames' widgets and store each in its own dialog
    // field.
    struct Layout {
        QGroupBox *frame;
        QCheckBox *&check;
        QLineEdit *&max, *&min, *&maxMsg, *&minMsg;
        QStringList names; // check, max, min, max msg, min msg
        QString word, checkText, period;
        int labelX, labelY, maxY, minY, msgX, minMsgX;
    };
    const QList<Layout> frames = {
        {Frm_day, Chk_day, Txt_max, Txt_min, Txt_max_msg, Txt_min_msg,
         {"Chk_day", "Txt_max", "Txt_min", "Txt_max_msg", "Txt_min_msg"}, QStringLiteral("每日"),
         QStringLiteral("每日报警设置"), QStringLiteral("日"), 60, 270, 300, 645, 4080, 4095},
        {Frm_month, Chk_month, Txt_max_month, Txt_min_month, Txt_max_msg_month, Txt_min_msg_month,
         {"Chk_month", "Txt_max_month", "Txt_min_month", "Txt_max_msg_month", "Txt_min_msg_month"},
         QStringLiteral("每月"), QStringLiteral("每月报警设置"), QStringLiteral("月"), 75, 240, 285, 630, 4125, 4125},
    };
    // frames and isDay are walked in the same order: the daily frame first, then the monthly one.
    const bool isDay[] = {true, false};
    int i = 0;
    for (const Layout &l : frames) {
        const bool day = isDay[i++];
        // Assigning through the reference sets the dialog's member, e.g. Chk_day for the first
        // entry and Chk_month for the second.
        l.check = place<QCheckBox>(l.frame, l.names[0], twips(-15, -30, 1560, 315));
        l.check->setText(l.checkText);
        l.check->setFont(QFont(QStringLiteral("宋体"), 9, QFont::Bold));
        l.check->setStyleSheet(QStringLiteral("color: rgb(192, 0, 192)"));
        QLabel *word = label(l.frame, day ? QStringLiteral("Label18") : QStringLiteral("Label19"), l.word, l.labelX,
                             l.labelY);
        word->setFont(QFont(QStringLiteral("宋体"), 18, QFont::Bold));
        word->setStyleSheet(QStringLiteral("color: red"));
        label(l.frame, day ? QStringLiteral("Label3") : QStringLiteral("Label17"), QStringLiteral("最大值"), 975,
              l.maxY + 30);
        l.max = place<QLineEdit>(l.frame, l.names[1], twips(1575, l.maxY, 960, 300));
        label(l.frame, day ? QStringLiteral("Label4") : QStringLiteral("Label16"), QStringLiteral("元"), 2580, 330);
        label(l.frame, day ? QStringLiteral("Label2") : QStringLiteral("Label15"), QStringLiteral("温馨提示"),
              day ? 3285 : 3345, 315);
        l.maxMsg = place<QLineEdit>(l.frame, l.names[3], twips(l.msgX, 285, day ? 3675 : 3645, 300));
        label(l.frame, day ? QStringLiteral("Lbl_day_max_default") : QStringLiteral("Lbl_month_max_default"),
              QStringLiteral("默认：") + l.period + QStringLiteral("发生金额过大"), 7905, 315);
        label(l.frame, day ? QStringLiteral("Label6") : QStringLiteral("Label13"), QStringLiteral("最小值"), 1005,
              l.minY + 45);
        l.min = place<QLineEdit>(l.frame, l.names[2], twips(1575, l.minY, 960, 300));
        label(l.frame, day ? QStringLiteral("Label7") : QStringLiteral("Label12"), QStringLiteral("元"), 2580,
              l.minY + 30);
        label(l.frame, day ? QStringLiteral("Label8") : QStringLiteral("Label11"), QStringLiteral("温馨提示"),
              day ? 3300 : 3330, l.minY + 45);
        l.minMsg = place<QLineEdit>(l.frame, l.names[4], twips(l.minMsgX, 660, day ? 3675 : 3645, day ? 285 : 300));
        label(l.frame, day ? QStringLiteral("Lbl_day_min_default") : QStringLiteral("Lbl_month_min_default"),
              QStringLiteral("默认：") + l.period + QStringLiteral("发生金额过小"), 7905, 645);
        // All four boxes start disabled; checking the frame's box enables them through
        // Chk_day_Click or Chk_month_Click.
        for (QLineEdit *box : {l.max, l.min, l.maxMsg, l.minMsg})
            box->setEnabled(false);
    }
    // clicked is emitted only by the user's click, not by setChecked, so code that sets a check
    // box calls its handler itself (see setChkYh).
    connect(Chk_day, &QCheckBox::clicked, this, &F_kmsz::Chk_day_Click);
    connect(Chk_month, &QCheckBox::clicked, this, &F_kmsz::Chk_month_Click);
    connect(Chk_yh, &QCheckBox::clicked, this, &F_kmsz::Chk_yh_Click);
    connect(Cmd_glyh, &QPushButton::clicked, this, &F_kmsz::Cmd_glyh_Click);

    textFilter(Txt_km, 58);
    for (QLineEdit *box : {Txt_max_msg, Txt_min_msg, Txt_max_msg_month, Txt_min_msg_month})
        textFilter(box, 40);
    for (QLineEdit *box : {Txt_max, Txt_min, Txt_max_month, Txt_min_month})
        amountFilter(box);
    // The window has no default button: Enter in a field links nothing.
    ui::clearDefaultButtons(this);
}

void F_kmsz::layoutBankFrame(QGroupBox *nameFrame, QGroupBox *bankFrame)
{
    // 关联到银行 on top of the bank frame, the direction and the bank in the
    // frame below it, 更新关联银行 on the right as wide as its text: each at
    // least its minimum size, the frames as tall as that needs.
    constexpr int edge = 4;
    for (QWidget *w : std::initializer_list<QWidget *>{Chk_yh, Opt_put, Opt_get, Cmb_yh}) {
        w->ensurePolished();
        // expandedTo grows each widget to at least its minimum size hint and never shrinks it
        // below its twip size.
        w->resize(w->size().expandedTo(w->minimumSizeHint()));
    }
    Cmd_glyh->ensurePolished();
    Cmd_glyh->resize(qMax(Cmd_glyh->width(), ui::pushButtonTextWidth(Cmd_glyh)),
                     qMax(Cmd_glyh->height(), Cmd_glyh->minimumSizeHint().height()));
    // Right-aligned 4 pixels from the frame's edge; its y is set again once the frame's height is
    // known.
    Cmd_glyh->move(bankFrame->width() - edge - Cmd_glyh->width(), Cmd_glyh->y());
    Chk_yh->move(Frm_yh->x(), edge);
    Opt_put->move(edge, edge);
    Opt_get->move(edge, Opt_put->geometry().bottom() + 1);
    const int optionsRight = qMax(Opt_put->geometry().right(), Opt_get->geometry().right()) + 1;
    // Frm_yh sits just under Chk_yh and reaches to 4 pixels left of the button; its height covers
    // both options plus the edge.
    Frm_yh->setGeometry(Frm_yh->x(), Chk_yh->geometry().bottom() + 1, Cmd_glyh->x() - edge - Frm_yh->x(),
                        Opt_get->geometry().bottom() + 1 + edge);
    // Cmb_yh is centred on the two options: with Opt_put at y 4, Opt_get ending at 43 and a combo
    // 20 high, y is (4 + 44 - 20) / 2 = 14.
    Cmb_yh->setGeometry(optionsRight + edge, (Opt_put->y() + Opt_get->geometry().bottom() + 1 - Cmb_yh->height()) / 2,
                        Frm_yh->width() - optionsRight - 2 * edge, Cmb_yh->height());
    // The bank frame only grows, never below its twip height.
    const int height = qMax(bankFrame->height(), Frm_yh->geometry().bottom() + 1 + edge);
    bankFrame->resize(bankFrame->width(), height);
    Cmd_glyh->move(Cmd_glyh->x(), (height - Cmd_glyh->height()) / 2);
    ui::fitGroupBox(nameFrame);
    // Both frames end up equally tall: the taller of the name frame's fitted height and the bank
    // frame's height.
    nameFrame->resize(nameFrame->width(), qMax(nameFrame->height(), height));
    bankFrame->resize(bankFrame->width(), nameFrame->height());
}

void F_kmsz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the primary screen's available area each time the dialog is shown; without a
    // primary screen it stays where it is.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QTreeWidgetItem *F_kmsz::addNode(QTreeWidget *tree, const QString &parentKey, const QString &key,
                                 const QString &text, int image)
{
    // Each tree keeps its own key map, so a key can stand in both trees at once.
    auto &keys = tree == Tvw_km ? m_keys : m_currentKeys;
    // A repeated key throws; Form_Load's handler treats that as a fault of the stored tree and
    // keeps what was loaded.
    if (keys.contains(key))
        throw legacy::DuplicateKeyError();
    QTreeWidgetItem *item = nullptr;
    if (parentKey.isEmpty()) {
        item = new QTreeWidgetItem(tree);
    } else {
        // A parent key not yet added throws, so nodes must arrive parent first.
        QTreeWidgetItem *parent = keys.value(parentKey);
        if (!parent)
            throw db::Error(QStringLiteral("无效的关键字"));
        item = new QTreeWidgetItem(parent);
    }
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    item->setData(0, ImageRole, image);
    item->setData(0, kSelectedImageRole, kSelectedImage);
    keys.insert(key, item);
    return item;
}

QTreeWidgetItem *F_kmsz::nodeByKey(const QString &key) const { return m_keys.value(key); }

void F_kmsz::Form_Load()
{
    // The command shows the busy pointer over both loads and reports a read failure once.
    UserCommand command;
    try {
        // A failure in loadTree skips LoadBankList, leaving Cmb_yh empty.
        loadTree();
        LoadBankList();
    } catch (const db::Error &e) {
        // Two categories of one name under one parent (a key the tree holds
        // already) are a fault of the stored tree, not of its reading: the
        // window opens with the tree as far as it was loaded, under the box.
        if (legacy::IsUniquenessViolation(e))
            ui::MsgBox(FailureText(QStringLiteral("无法读取科目树！"), e), ui::Buttons::Ok, ui::Icon::Warning);
        else
            command.fail(QStringLiteral("无法读取科目树！"), e, ui::Icon::Warning);
    }
}

void F_kmsz::loadTree()
{
    // The key map is cleared along with the tree, or addNode would refuse the reloaded keys as
    // duplicates.
    Tvw_km->clear();
    m_keys.clear();
    // The root is added first so the engine's first-level nodes find their parent key k0.
    addNode(Tvw_km, QString(), kRootKey, QStringLiteral("科目"), kRootImage);
    m_engine.loadTree(SharedConnectionOpened(), [this](const legacy::LoadedNode &n) {
        addNode(Tvw_km, n.parentKey, n.key, n.text, n.level);
    });
    m_keys.value(kRootKey)->setExpanded(true);
}

void F_kmsz::refuseAfterReadingTreeAgain(const Notice &refusal)
{
    RefuseAfterReadingAgain(
        refusal.text, refusal.icon, refusal.title,
        [this] {
            // A failure of this reload is reported here and goes no further, since the refusal has
            // already been shown.
            try {
                loadTree();
            } catch (const db::Error &e) {
                ReportFailure(QStringLiteral("无法读取科目树！"), e, ui::Icon::Warning);
            }
        },
        this);
}

void F_kmsz::LoadBankList() { Cmb_yh->addItems(m_engine.banks(SharedConnectionOpened())); }

void F_kmsz::clickNode(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The clicked item is made current first: Tvw_km_Click and the toolbar commands read
    // currentItem, which the tree getting the focus leaves unset.
    Tvw_km->setCurrentItem(item);
    // NodeClick rebuilds the path tree before Tvw_km_Click runs, and PresetBankDirection reads
    // that tree.
    Tvw_km_NodeClick(item);
    Tvw_km_Click();
}

void F_kmsz::Tvw_km_NodeClick(QTreeWidgetItem *item)
{
    try {
        // The path tree is always rebuilt from the root, so it ends with one node for the root
        // plus one for each level down to the clicked node.
        Tvw_current_km->clear();
        m_currentKeys.clear();
        addNode(Tvw_current_km, QString(), kRootKey, QStringLiteral("科目"), kRootImage);
        // For the root only the root stays in the path tree and the name box is emptied.
        if (item->data(0, KeyRole).toString() == kRootKey) {
            Txt_km->clear();
            return;
        }
        Txt_km->setText(item->text(0));
        QList<QTreeWidgetItem *> path;
        // Walks up to just below the root, prepending, so the path runs top-down: clicking B under
        // A gives [A, B], added in that order so each parent exists first.
        for (QTreeWidgetItem *n = item; n && n->data(0, KeyRole).toString() != kRootKey; n = n->parent())
            path.prepend(n);
        for (QTreeWidgetItem *n : path)
            addNode(Tvw_current_km, n->parent()->data(0, KeyRole).toString(), n->data(0, KeyRole).toString(),
                    n->text(0), n->data(0, ImageRole).toInt());
        Tvw_current_km->expandAll();
    } catch (const db::Error &e) {
        ui::MsgBox(FailureText(QStringLiteral("无法读取科目！"), e), ui::Buttons::Ok, ui::Icon::Warning, QString(), this);
    }
}

void F_kmsz::Tvw_km_Click()
{
    // Clearing the box first also disables the bank controls and clears the direction, so a node
    // without a linked bank shows none.
    setChkYh(false);
    QTreeWidgetItem *item = Tvw_km->currentItem();
    // Only a leaf can carry a bank link; for a node with children, or when the link is not linked
    // or could not be read, the controls stay cleared.
    if (!item || item->childCount() > 0)
        return;
    const QString name = item->text(0).trimmed();
    QString bank;
    if (GetCategoryBank(name, &bank) != BankLink::Linked)
        return;
    const int index = Cmb_yh->findText(bank, Qt::MatchExactly);
    if (index < 0) {
        // The bank was renamed or deleted since it was linked.
        ui::MsgBox(QStringLiteral("科目【") + name + QStringLiteral("】关联的银行【") + bank
                       + QStringLiteral("】已不在银行列表中，请您重新选择关联银行！"),
                   ui::Buttons::Ok, ui::Icon::Warning, QString(), this);
        return;
    }
    // The combo shows the linked bank, then the box is checked and the direction preset as for a
    // new link.
    Cmb_yh->setCurrentIndex(index);
    setChkYh(true);
    PresetBankDirection();
}

F_kmsz::BankLink F_kmsz::GetCategoryBank(const QString &name, QString *bank)
{
    UserCommand command;
    try {
        // Linked only when the engine returns true; a database failure is reported once and gives
        // Unread, which callers tell apart from no link.
        return m_engine.GetCategoryBank(SharedConnectionOpened(), name, bank) ? BankLink::Linked : BankLink::None;
    } catch (const db::Error &e) {
        command.fail(QStringLiteral("无法读取科目的默认银行！"), e, ui::Icon::Warning);
        return BankLink::Unread;
    }
}

bool F_kmsz::SetCategoryBank(const QString &name, const QString &bank)
{
    UserCommand command;
    try {
        // A false result from the engine without an exception is a refusal; Cmd_glyh_Click tells
        // it from a reported failure through its own command.
        return m_engine.SetCategoryBank(SharedConnectionOpened(), name, bank);
    } catch (const db::Error &e) {
        return command.fail(QStringLiteral("无法保存科目的默认银行！"), e, ui::Icon::Warning);
    }
}

void F_kmsz::Cmd_glyh_Click()
{
    QTreeWidgetItem *item = Tvw_km->currentItem();
    if (!item || item->childCount() > 0)
        return;
    const QString n = item->text(0).trimmed();
    const QString b = Cmb_yh->currentText();
    QString o;
    // A link that could not be read has said why; nothing is asked on a
    // guess.
    const BankLink link = GetCategoryBank(n, &o);
    if (link == BankLink::Unread)
        return;
    const bool hasBank = link == BankLink::Linked;
    QString d;
    // d describes the direction only when an option is checked; it is put into the questions below
    // and stays empty otherwise.
    if (Opt_put->isChecked() || Opt_get->isChecked())
        d = kBr + QStringLiteral("当发生与科目【") + n + QStringLiteral("】相关的记帐信息时将导致【") + b
            + (Opt_put->isChecked() ? QStringLiteral("】存款 增加！") : QStringLiteral("】存款 减少！")) + kBr + kBr;
    auto question = [this](const QString &text) {
        return ui::MsgBox(text, ui::Buttons::YesNo, ui::Icon::Question, QString(), this) == ui::Answer::Yes;
    };
    // Three cases ask first: a changed bank, a new link and removing a link; an unchanged link, or
    // no link with the box cleared, goes straight to the write.
    if (Chk_yh->isChecked()) {
        if (b.isEmpty()) {
            ui::MsgBox(QStringLiteral("您已经选择银行关联方式，请您选择关联银行！"), ui::Buttons::Ok,
                       ui::Icon::Information, QStringLiteral("温馨提示"), this);
            return;
        }
        if (hasBank && b.trimmed() != o.trimmed()) {
            if (!question(QStringLiteral("科目:【") + n + QStringLiteral("】") + kBr + QStringLiteral("原始关联银行:【") + o
                          + QStringLiteral("】 ") + kBr + QStringLiteral("改变之后的关联银行：【") + b
                          + QStringLiteral("】") + kBr + d + QStringLiteral("是否改变关联银行？"))) {
                // On No the direction is preset again and the check box stays as the user left it.
                PresetBankDirection();
                return;
            }
        } else if (!hasBank) {
            if (!question(QStringLiteral("科目【") + n + QStringLiteral("】将被关联到银行【") + b + QStringLiteral("】")
                          + kBr + d + QStringLiteral("是否继续？"))) {
                PresetBankDirection();
                // On No the new link is withdrawn from the controls by clearing the check box
                // again.
                setChkYh(false);
                return;
            }
        }
    } else if (hasBank) {
        if (!question(QStringLiteral("科目【") + n + QStringLiteral("】已经关联到银行【") + o + QStringLiteral("】!") + kBr
                      + QStringLiteral("您要取消两者之间的关联吗？"))) {
            PresetBankDirection();
            // On No the existing link is shown again by checking the box again.
            setChkYh(true);
            return;
        }
    }
    UserCommand command;
    // The write runs under a fresh command and only once ReopenSharedConnection succeeds; an empty
    // bank name removes the link. A false result the command did not report as a failure means the
    // category changed meanwhile, so the refusal is shown and the tree read again.
    if (ReopenSharedConnection() && !SetCategoryBank(n, Chk_yh->isChecked() ? b.trimmed() : QString())
        && !command.failed())
        refuseAfterReadingTreeAgain(legacy::LegacyCategories::ChangedMeanwhile(n));
}

void F_kmsz::setChkYh(bool checked)
{
    Chk_yh->setChecked(checked);
    // setChecked emits no clicked, so the handler is called here to keep the frame's state and the
    // direction in step with the box.
    Chk_yh_Click();
}

void F_kmsz::Chk_yh_Click()
{
    // Unchecking also clears both options, so a disabled frame never shows a direction.
    Frm_yh->setEnabled(Chk_yh->isChecked());
    if (!Chk_yh->isChecked())
        setDirection(Direction::None);
}

void F_kmsz::Chk_yh_MouseDown() { PresetBankDirection(); }

bool F_kmsz::eventFilter(QObject *watched, QEvent *event)
{
    // The press comes before the click that toggles Chk_yh, so the direction is preset from the
    // current node before the box changes; the event is passed on, not consumed.
    if (watched == Chk_yh && event->type() == QEvent::MouseButtonPress)
        Chk_yh_MouseDown();
    return QDialog::eventFilter(watched, event);
}

void F_kmsz::setDirection(Direction d)
{
    // Setting both buttons lets None clear both; with auto-exclusivity off nothing else unchecks
    // the other one.
    Opt_put->setChecked(d == Direction::Put);
    Opt_get->setChecked(d == Direction::Get);
}

void F_kmsz::PresetBankDirection()
{
    QTreeWidgetItem *item = Tvw_km->currentItem();
    QTreeWidgetItem *currentRoot = Tvw_current_km->topLevelItem(0);
    const int pathNodes = m_currentKeys.size();
    // Needs a current leaf whose path tree holds more than the root (at least two keys) and has a
    // first-level node; otherwise the user is asked to choose a bottom-level category.
    if (!item || pathNodes < 2 || item->childCount() > 0 || !currentRoot || currentRoot->childCount() == 0) {
        ui::MsgBox(QStringLiteral("您好！当前科目无法与银行建立关联，请您选择最底层科目！"), ui::Buttons::Ok,
                   ui::Icon::Warning, QStringLiteral("温馨提示"), this);
        return;
    }
    // The direction comes from the first-level category above the node (the path tree's first
    // child) and the node's own name; None leaves the options as they are.
    const Direction d = legacy::PresetDirection(currentRoot->child(0)->text(0).trimmed(), item->text(0));
    if (d != Direction::None)
        setDirection(d);
}

void F_kmsz::Chk_day_Click()
{
    for (QLineEdit *box : {Txt_max, Txt_max_msg, Txt_min, Txt_min_msg})
        box->setEnabled(Chk_day->isChecked());
}

void F_kmsz::Chk_month_Click()
{
    for (QLineEdit *box : {Txt_max_month, Txt_max_msg_month, Txt_min_month, Txt_min_msg_month})
        box->setEnabled(Chk_month->isChecked());
}

legacy::CategoryNode F_kmsz::selectedNode() const
{
    legacy::CategoryNode n;
    QTreeWidgetItem *item = Tvw_km->currentItem();
    if (!item)
        return n;
    n.selected = true;
    n.key = item->data(0, KeyRole).toString();
    n.text = item->text(0);
    n.hasChildren = item->childCount() > 0;
    if (n.key == kRootKey)
        return n;
    // The level is read from ImageRole, where addNode stored it.
    n.level = item->data(0, ImageRole).toInt();
    if (item->parent())
        n.parentText = item->parent()->text(0);
    QTreeWidgetItem *top = item;
    // Walks up to the ancestor just below the root; for a first-level node top is the node itself,
    // so topText equals its text.
    while (top->parent() && top->parent()->data(0, KeyRole).toString() != kRootKey)
        top = top->parent();
    n.topText = top->text(0);
    return n;
}

legacy::AlertSettings F_kmsz::alerts() const
{
    // Read fresh on each call from the boxes, whether they are enabled or not.
    return {Chk_day->isChecked(),   Txt_max->text(),       Txt_min->text(),
            Txt_max_msg->text(),    Txt_min_msg->text(),   Chk_month->isChecked(),
            Txt_max_month->text(),  Txt_min_month->text(), Txt_max_msg_month->text(),
            Txt_min_msg_month->text()};
}

void F_kmsz::showNotice(const Notice &n) { ui::MsgBox(n.text, ui::Buttons::Ok, n.icon, n.title, this); }

bool F_kmsz::ask(const Notice &n)
{
    return ui::MsgBox(n.text, ui::Buttons::YesNo, n.icon, n.title, this) == ui::Answer::Yes;
}

void F_kmsz::commandError(const db::Error &e)
{
    // Through the running command: once for it.
    ReportFailureText(legacy::IsUniquenessViolation(e) ? QStringLiteral("父科目与子科目重复！") : e.description(),
                      ui::Icon::Warning);
}

void F_kmsz::Toolbar1_ButtonClick(const QString &key)
{
    // Keys are compared in lower case, so the case of the actions' object names does not matter;
    // an unknown key does nothing.
    const QString k = key.toLower();
    if (k == QLatin1String("kclear"))
        ClearCategoryName();
    else if (k == QLatin1String("kadd"))
        addCategory();
    else if (k == QLatin1String("kedit"))
        editCategory();
    else if (k == QLatin1String("kdelete"))
        deleteCategory();
    else if (k == QLatin1String("kexit"))
        close();
}

void F_kmsz::ClearCategoryName() { Txt_km->clear(); }

void F_kmsz::addCategory()
{
    // The monthly messages' defaults stay in their boxes however the add ends.
    legacy::AlertSettings a = alerts();
    const auto showMonthlyMessages = [&] {
        Txt_max_msg_month->setText(a.monthMaxMsg);
        Txt_min_msg_month->setText(a.monthMinMsg);
    };
    legacy::AddOutcome out;
    {
        // The command's scope closes before the final notice, so that notice is shown under the
        // normal pointer; the reload path returns while the command still runs.
        UserCommand command;
        try {
            const legacy::CategoryNode parent = selectedNode();
            out = m_engine.add(SharedConnectionOpened(), parent, Txt_km->text(), a);
            showMonthlyMessages();
            // The new node goes under the selected node's key, which is already in m_keys, and
            // becomes the current item.
            if (out.added)
                Tvw_km->setCurrentItem(addNode(Tvw_km, parent.key, out.key, out.text, out.level));
        } catch (const db::Error &e) {
            showMonthlyMessages();
            return commandError(e);
        }
        if (out.treeChanged && out.notice)
            return refuseAfterReadingTreeAgain(*out.notice);
    }
    if (out.notice)
        showNotice(*out.notice);
}

void F_kmsz::editCategory()
{
    QTreeWidgetItem *item = Tvw_km->currentItem();
    legacy::RenameOutcome out;
    CommandAroundQuestions work;
    try {
        // Each question from the engine ends the command while its box is open and, on Yes, starts
        // a new one for the writes.
        out = m_engine.rename(SharedConnectionOpened(), selectedNode(), Txt_km->text(), alerts(),
                              [&](const Notice &n) { return work.ask([&] { return ask(n); }); });
        // The node takes the new name only once the rename is committed.
        if (out.renamed && item)
            item->setText(0, out.newText);
    } catch (const db::Error &e) {
        return commandError(e);
    }
    if (out.treeChanged && out.notice)
        return refuseAfterReadingTreeAgain(*out.notice);
    // Ending the command before the closing notice shows it under the normal pointer; the reload
    // path returned earlier with the command still running.
    work.end();
    if (out.notice)
        showNotice(*out.notice);
}

void F_kmsz::deleteCategory()
{
    const legacy::CategoryNode node = selectedNode();
    QTreeWidgetItem *item = Tvw_km->currentItem();
    legacy::DeleteOutcome out;
    CommandAroundQuestions work;
    try {
        out = m_engine.remove(SharedConnectionOpened(), node,
                              [&](const Notice &n) { return work.ask([&] { return ask(n); }); });
        if (out.clearName)
            ClearCategoryName();
        if (out.deleted && item) {
            // The deleted node's key leaves m_keys, so a later add may use that key again without
            // addNode refusing it.
            m_keys.remove(item->data(0, KeyRole).toString());
            // No neighbour or parent becomes the chosen node in its place:
            // the next command asks the user to choose one.
            ui::DeleteRowChoosingNone(item);
        }
    } catch (const db::Error &e) {
        // The name box is emptied before anything is read from the database.
        if (node.selected && !node.hasChildren)
            ClearCategoryName();
        return commandError(e);
    }
    if (out.treeChanged && out.notice)
        return refuseAfterReadingTreeAgain(*out.notice);
    work.end();
    if (out.notice)
        showNotice(*out.notice);
}
