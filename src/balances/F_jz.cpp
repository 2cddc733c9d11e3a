#include "balances/F_jz.h"

#include "balances/AmountField.h"
#include "platform/ui/SelectOnFocus.h"
#include "balances/BalanceEngine.h"
#include "balances/BalanceListView.h"
#include "controls/OleColor.h"
#include "platform/db/Database.h"
#include "platform/ui/ItemViewFocus.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TypedComboText.h"
#include "shell/KeyToolbar.h"
#include "startup/Connections.h"
#include "startup/KeyFilters.h"
#include "startup/UserCommand.h"
#include "startup/yanlanFrm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kWindowName = QStringLiteral("F_jz");
constexpr quint32 kSavedRemarkColour = 0xFF80FF;

QGroupBox *frame(const QString &name, const QString &caption, quint32 ole, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(14.25);
    box->setFont(f);
    box->setStyleSheet(QStringLiteral("QGroupBox { color: %1; }").arg(controls::oleColorToQColor(ole).name()));
    return box;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QString KeyOf(const QTreeWidgetItem *item) { return balances::ItemKey(item); }

// The most GBK bytes each bank field holds: the name, the account number
// and the remark alike.
constexpr short kBankTextBytes = 50;

// Sends an editable combo's paste keys to its line edit, so that the line
// edit's key filter sees the pasted text.
class PasteKeysToLineEdit : public QObject {
public:
    explicit PasteKeysToLineEdit(QComboBox *combo) : QObject(combo), m_combo(combo)
    {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_combo && event->type() == QEvent::KeyPress && m_combo->lineEdit()
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            QApplication::sendEvent(m_combo->lineEdit(), event);
            return true;
        }
        return false;
    }

private:
    QComboBox *m_combo;
};
} // namespace

F_jz::F_jz(QWidget *parent) : QDialog(parent)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("期初建帐 与 银行设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The upper frame: banks.
    Frame1 = frame(QStringLiteral("Frame1"), QStringLiteral("银行资料"), 0xC000C0, this);
    Lvw_yh = new QTreeWidget(Frame1);
    Lvw_yh->setObjectName(QStringLiteral("Lvw_yh"));
    Lvw_yh->setRootIsDecorated(false);
    Lvw_yh->header()->setStretchLastSection(false);
    Lvw_yh->setAllColumnsShowFocus(true);
    Lvw_yh->setFont(font());
    // A bank is chosen by the user's click or key on it; the list getting
    // the focus chooses none.
    ui::NoCurrentRowOnFocus(Lvw_yh);
    Txt_mc = new QComboBox(Frame1);
    Txt_mc->setObjectName(QStringLiteral("Txt_mc"));
    Txt_mc->setEditable(true);
    Txt_mc->addItems({QStringLiteral("中国银行"), QStringLiteral("中国建设银行"), QStringLiteral("中国农业银行"),
                      QStringLiteral("工商银行"), QStringLiteral("华夏银行")});
    Txt_mc->setCurrentIndex(0);
    // The name stays as typed (中国 is not completed to 中国银行), Enter
    // included; only 增加 adds a bank.
    ui::KeepTypedComboText(Txt_mc);
    Txt_zh = new QLineEdit(Frame1);
    Txt_zh->setObjectName(QStringLiteral("Txt_zh"));
    Txt_yhbz = new QPlainTextEdit(Frame1);
    Txt_yhbz->setObjectName(QStringLiteral("Txt_yhbz"));
    Cmd_add = new QPushButton(QStringLiteral("增加"), Frame1);
    Cmd_add->setObjectName(QStringLiteral("Cmd_add"));
    Cmd_delete = new QPushButton(QStringLiteral("删除"), Frame1);
    Cmd_delete->setObjectName(QStringLiteral("Cmd_delete"));
    Cmd_edit = new QPushButton(QStringLiteral("保存修改"), Frame1);
    Cmd_edit->setObjectName(QStringLiteral("Cmd_edit"));
    for (QWidget *w : {static_cast<QWidget *>(Txt_mc), static_cast<QWidget *>(Txt_zh),
                       static_cast<QWidget *>(Txt_yhbz), static_cast<QWidget *>(Cmd_add),
                       static_cast<QWidget *>(Cmd_delete), static_cast<QWidget *>(Cmd_edit)})
        w->setFont(QApplication::font());
    auto *bankFields = new QGridLayout;
    bankFields->addWidget(label(QStringLiteral("Label3"), QStringLiteral("银行名称"), Frame1), 0, 0);
    bankFields->addWidget(Txt_mc, 0, 1);
    bankFields->addWidget(label(QStringLiteral("Label4"), QStringLiteral("银行帐号"), Frame1), 1, 0);
    bankFields->addWidget(Txt_zh, 1, 1);
    bankFields->addWidget(label(QStringLiteral("Label5"), QStringLiteral("备   注"), Frame1), 2, 0);
    bankFields->addWidget(Txt_yhbz, 2, 1);
    auto *bankButtons = new QHBoxLayout;
    bankButtons->addWidget(Cmd_add);
    bankButtons->addWidget(Cmd_delete);
    bankButtons->addWidget(Cmd_edit);
    bankFields->addLayout(bankButtons, 3, 0, 1, 2);
    auto *upper = new QHBoxLayout(Frame1);
    upper->addWidget(Lvw_yh, 3);
    upper->addLayout(bankFields, 2);

    // The lower frame: the balance list and the amount fields.
    Frame2 = frame(QStringLiteral("Frame2"), QStringLiteral("期初金额/结余金额"), 0x0000FF, this);
    Lvw_record = new QTreeWidget(Frame2);
    Lvw_record->setObjectName(QStringLiteral("Lvw_record"));
    Lvw_record->setFont(QApplication::font());
    Lvw_record->setMinimumWidth(8235 / kTwipsPerPixel);
    // The fields follow the row the user clicks or moves to with the keys;
    // the list getting the focus (Tab, the window coming back) chooses none,
    // and the first Down key goes to the first row.
    ui::NoCurrentRowOnFocus(Lvw_record);
    txt_qcje = new QLineEdit(Frame2);
    txt_qcje->setObjectName(QStringLiteral("txt_qcje"));
    QFont amountFont(QStringLiteral("宋体"));
    amountFont.setPointSize(12);
    txt_qcje->setFont(amountFont);
    txt_qcje->setStyleSheet(QStringLiteral("color: #FF0000;"));
    ui::SelectWholeTextOnFocus(txt_qcje);
    txt_bz = new QPlainTextEdit(Frame2);
    txt_bz->setObjectName(QStringLiteral("txt_bz"));
    txt_bz->setFont(QApplication::font());
    txt_bz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Toolbar1 = MakeKeyToolbar(Frame2, {{QStringLiteral("kadd"), QStringLiteral("增加")},
                                       {QStringLiteral("kdelete"), QStringLiteral("删除")},
                                       {QStringLiteral("ksave"), QStringLiteral("保存")},
                                       {QStringLiteral("kmx"), QStringLiteral("明细")},
                                       {QStringLiteral("kexit"), QStringLiteral("关闭")}});
    Toolbar1->setFont(QApplication::font());
    Toolbar1->findChild<QAction *>(QStringLiteral("kadd"))->setVisible(false);
    Toolbar1->findChild<QAction *>(QStringLiteral("kdelete"))->setVisible(false);
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction *a) { Toolbar1_ButtonClick(a->objectName()); });
    txtMsg = new QPlainTextEdit(Frame2);
    txtMsg->setObjectName(QStringLiteral("txtMsg"));
    txtMsg->setReadOnly(true);
    txtMsg->setVisible(false);
    lbl_jcje = label(QStringLiteral("lbl_jcje"), QString(), Frame2);
    lbl_jcje->setVisible(false);
    label(QStringLiteral("Label1"), QStringLiteral("结存金额"), Frame2)->setVisible(false);
    label(QStringLiteral("Label7"), QStringLiteral("元"), Frame2)->setVisible(false);
    auto *amountFields = new QVBoxLayout;
    auto *caption = label(QStringLiteral("期初金额"), QStringLiteral("期初金额"), Frame2);
    caption->setFont(QApplication::font());
    amountFields->addWidget(caption);
    amountFields->addWidget(txt_qcje);
    auto *remarkCaption = label(QStringLiteral("Label2"), QStringLiteral("备   注"), Frame2);
    remarkCaption->setFont(QApplication::font());
    amountFields->addWidget(remarkCaption);
    amountFields->addWidget(txt_bz, 1);
    amountFields->addWidget(Toolbar1, 0, Qt::AlignRight);
    auto *lower = new QHBoxLayout(Frame2);
    lower->addWidget(Lvw_record, 3);
    lower->addLayout(amountFields, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 2);
    layout->addWidget(Frame2, 3);
    setFixedSize(13050 / kTwipsPerPixel, 9420 / kTwipsPerPixel);

    // The window sees every key first: an apostrophe is dropped silently.
    const auto dropApostrophe = [](short &keyAscii) {
        if (keyAscii == 39)
            keyAscii = 0;
    };
    new KeyPressHook(txt_bz, dropApostrophe);
    new KeyPressHook(txt_qcje, [this](short &keyAscii) {
        if (keyAscii == 39)
            keyAscii = 0;
        else
            txt_qcje_KeyPress(keyAscii);
    });
    // The bank's name, account number and remark take no apostrophe and at
    // most 50 bytes, typed or pasted alike.
    const auto bankFieldKeys = [dropApostrophe](short &keyAscii, const QString &current) {
        dropApostrophe(keyAscii);
        if (keyAscii == 0)
            return;
        QString text = current;
        short maxBytes = kBankTextBytes;
        TextKeyFilter(text, maxBytes, keyAscii);
    };
    // The editable combo keeps the focus and hands keys to its line edit
    // directly, past any filter there: it is watched itself as well, and
    // its paste keys go to the line edit, whose filter takes the paste.
    new KeyPressHook(Txt_mc, bankFieldKeys);
    new KeyPressHook(Txt_mc->lineEdit(), bankFieldKeys);
    new PasteKeysToLineEdit(Txt_mc);
    for (QWidget *field : {static_cast<QWidget *>(Txt_zh), static_cast<QWidget *>(Txt_yhbz)})
        new KeyPressHook(field, bankFieldKeys);
    connect(txt_qcje, &QLineEdit::textChanged, lbl_jcje, &QLabel::setText);
    connect(Lvw_record, &QTreeWidget::itemSelectionChanged, this, &F_jz::Lvw_record_RowChanged);
    // A click on the row already selected copies it again as well.
    connect(Lvw_record, &QTreeWidget::itemClicked, this, &F_jz::Lvw_record_RowChanged);
    connect(Lvw_yh, &QTreeWidget::itemClicked, this, &F_jz::Lvw_yh_Click);
    connect(Cmd_add, &QPushButton::clicked, this, &F_jz::Cmd_add_Click);
    connect(Cmd_delete, &QPushButton::clicked, this, &F_jz::Cmd_delete_Click);
    connect(Cmd_edit, &QPushButton::clicked, this, &F_jz::Cmd_edit_Click);
    // The window has no default button: Enter in a field adds, deletes or
    // saves nothing.
    ui::clearDefaultButtons(this);

    Form_Load();
}

F_jz::~F_jz() = default;

bool F_jz::ReopenWindowConnection() { return balances::ReopenOwnConnection(OwnConnection); }

void F_jz::Form_Load()
{
    UserCommand command;
    Lvw_yh->setColumnCount(3);
    Lvw_yh->setHeaderLabels({QStringLiteral("银行"), QStringLiteral("帐号"), QStringLiteral("备注")});
    for (int c = 0; c < 3; ++c)
        Lvw_yh->setColumnWidth(c, 3000 / kTwipsPerPixel);
    balances::SetupBalanceColumns(Lvw_record);
    try {
        balances::OpenOwnConnection(OwnConnection);
        loadLists();
        GridHelper()->getGridWidth(kWindowName, Lvw_record, true);
        GridHelper()->getGridWidth(kWindowName, Lvw_yh, true);
        balances::ShowFiguresWhole(Lvw_record);
        showBankTexts();
    } catch (const db::Error &e) {
        showListsUnread(command, e);
        return;
    }
    balances::ClearListSelection(Lvw_record);
    balances::ClearListSelection(Lvw_yh);
}

// The balance rows with their totals and the banks, as the set holds them.
// Throws db::Error.
void F_jz::loadLists()
{
    m_setReplacements = AccountSetReplacements();
    balances::LoadBalanceItems(Lvw_record, OwnConnection);
    Lvw_yh->clear();
    const db::Recordset banks =
        OwnConnection->query(QStringLiteral("select id,mc,zh,bz from myyh where userId=?"), {CurrentUserId.toLongLong()});
    for (const QVariantList &b : banks.rows())
        addBankRow(Lvw_yh, {b.value(1).toString().trimmed(), b.value(2).toString().trimmed(),
                            b.value(3).toString().trimmed()},
                   QStringLiteral("k") + b.value(0).toString());
    ShowBalanceTotals(true);
}

// A row the lists showed is stored otherwise now (another program renamed or
// deleted it, or another file was written over the set): both lists and the
// bookkeeping window read the set again, with nothing selected.
void F_jz::readListsAgain(UserCommand &command)
{
    try {
        loadLists();
        showBankTexts();
    } catch (const db::Error &e) {
        showListsUnread(command, e);
    }
    balances::ClearListSelection(Lvw_record);
    balances::ClearListSelection(Lvw_yh);
    refreshAfterBankChange(command);
}

// A command refused because a row the lists showed is stored otherwise now:
// the lists are read again, then the refusal (the last of messages, after
// any notice before it) is the command's one box, also when the reading
// failed.
void F_jz::refuseAfterReadingListsAgain(UserCommand &command, const QList<posting::Message> &messages)
{
    if (messages.isEmpty())
        return readListsAgain(command);
    posting::ShowRefusalAfterReadingAgain(messages, {}, [&] { readListsAgain(command); }, this);
}

// Lists that could not be read show no rows under their headings, not the
// figures of before, and the command says why (once).
void F_jz::showListsUnread(UserCommand &command, const std::exception &e)
{
    showBalancesUnread();
    Lvw_yh->clear();
    command.fail(balances::CannotReadBalancesText(), e);
}

// The balance list without rows, its totals row and the asset summary gone.
void F_jz::showBalancesUnread()
{
    Lvw_record->clear();
    txtMsg->clear();
}

void F_jz::showBankTexts()
{
    // The bank's name and account number show whole: a column narrower
    // than its widest text widens to it.
    balances::WidenColumnsToContents(Lvw_yh, {0, 1});
}

void F_jz::addBankRow(QTreeWidget *list, const QStringList &texts, const QString &key)
{
    auto *item = new QTreeWidgetItem(list, texts);
    item->setData(0, Qt::UserRole, key);
}

void F_jz::ShowBalanceTotals(bool firstBuild)
{
    if (!firstBuild)
        balances::RemoveTotalsRow(Lvw_record);
    const balances::AssetSums sums = balances::ComputeAssetSums(balances::ShownBalanceRows(Lvw_record));
    balances::AppendTotalsRow(Lvw_record, balances::OpeningWindowTotals(sums));
    txtMsg->setPlainText(balances::AssetSummaryText(sums));
    balances::ShowFiguresWhole(Lvw_record);
}

void F_jz::RefreshDayAcount()
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->property("Tag").toString() == QLatin1String("rcjz")) {
            QMetaObject::invokeMethod(w, "ShowTreeKm", Qt::DirectConnection);
            QMetaObject::invokeMethod(w, "SetYH", Qt::DirectConnection);
            QMetaObject::invokeMethod(w, "Pall", Qt::DirectConnection);
            return;
        }
    }
}

// The bank change is committed; an error of the bookkeeping window's reload
// leaves it in place and is told as the task's failure.
void F_jz::refreshAfterBankChange(UserCommand &command)
{
    try {
        RefreshDayAcount();
    } catch (const db::Error &e) {
        command.failWithText(balances::TaskFailureText(FailureText(QStringLiteral("无法刷新记帐窗口！"), e)),
                             ui::Icon::Warning);
    }
}

// The amount fields, their lock and 保存 follow the selected row, however it
// became selected (a click or the keyboard), and every click on it.
void F_jz::Lvw_record_RowChanged()
{
    QTreeWidgetItem *item = balances::SelectedItem(Lvw_record);
    if (!item)
        return;
    const bool locked = balances::IsLockedBalanceId(KeyOf(item).mid(1));
    txt_qcje->setEnabled(!locked);
    lbl_jcje->setEnabled(!locked);
    txt_bz->setEnabled(!locked);
    Toolbar1->findChild<QAction *>(QStringLiteral("ksave"))->setEnabled(!locked);
    txt_qcje->setText(item->text(1));
    lbl_jcje->setText(item->text(2));
    txt_bz->setPlainText(item->text(3));
}

void F_jz::txt_qcje_KeyPress(short &keyAscii)
{
    QTreeWidgetItem *item = balances::SelectedItem(Lvw_record);
    if (!item)
        return;
    if (balances::CellNumber(item->text(1)) != balances::CellNumber(item->text(2))) {
        keyAscii = 0;
        ui::MsgBox(balances::OpeningLockedText(), ui::Buttons::Ok, ui::Icon::Information, QString(), this);
    }
}

void F_jz::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("ksave"))
        saveOpeningAmount();
    else if (key == QLatin1String("kmx"))
        balances::ShowDetailOfSelectedRow(Lvw_record, this);
    else if (key == QLatin1String("kexit"))
        close();
    else if (key == QLatin1String("kdelete"))
        deleteBalanceRow();
}

void F_jz::saveOpeningAmount()
{
    QTreeWidgetItem *item = balances::SelectedItem(Lvw_record);
    balances::OpeningSave save;
    save.rowSelected = item != nullptr;
    if (item) {
        save.id = KeyOf(item).mid(1);
        save.name = item->text(0).trimmed();
        save.shownOpening = item->text(1);
        save.shownRunning = item->text(2);
    }
    save.amountText = txt_qcje->text();
    save.remark = txt_bz->toPlainText();
    save.replacementsAtRead = m_setReplacements;
    // What the user typed is judged before anything is read or waited for.
    if (const std::optional<posting::Message> refusal = balances::RefusedOpeningInput(save))
        return posting::ShowMessages({*refusal});
    balances::OpeningOutcome o;
    bool failed = false;
    {
        UserCommand command;
        if (!OwnConnection && !ReopenWindowConnection())
            return;
        o = balances::BalanceEngine(*OwnConnection, CurrentUserId.toLongLong()).SaveOpeningAmount(save);
        failed = balances::SayFailedOutcome(command, o.status, o.messages);
        // A row not as shown: its refusal is said, after the lists are read
        // again, as the command's one box.
        if (o.setReplaced)
            return refuseAfterReadingListsAgain(command, o.messages);
        // Whatever the outcome, every row and the totals show what the set
        // holds now: the saved row as the list reads it back ("1000.01" for
        // 1000.005), and after a refusal every row another program moved, not
        // only the one refused. The fields follow the row when the save went
        // to the set (saved, or refused on the stored figures, so the reason
        // is in sight); a text refused before that stays as typed.
        // A save that failed has said why in its box already: a list that
        // cannot be read after it (the set still held by another program)
        // shows no rows, without a second box for the same press.
        const bool fieldsFollowRow = o.status == posting::Status::Ok || o.storedDiffers;
        showBalancesAsStored(command, KeyOf(item), save.name, fieldsFollowRow);
        if (o.status == posting::Status::Ok) {
            if (QTreeWidgetItem *saved = balances::SelectedItem(Lvw_record))
                saved->setForeground(3, controls::oleColorToQColor(kSavedRemarkColour));
        }
    }
    // The outcome is told once the work is done, under the normal pointer.
    if (!failed)
        posting::ShowMessages(o.messages);
}

// Reads the balance list again in one statement and rebuilds its totals row
// and the asset summary from it. The row of key is selected again while it
// still bears the name the user picked it by: a row renamed meanwhile (or an
// id another row now carries) is not the one the fields were typed for, so
// nothing is selected then, and the next save asks for a row. Nor is the
// totals row selected again: the one rebuilt is a row of other figures than
// the fields show, and only the user's click or key chooses it. A list that
// cannot be read shows no rows, not the figures of before, and the command
// says why (unless it has said a failure already).
void F_jz::showBalancesAsStored(UserCommand &command, const QString &key, const QString &name, bool fieldsFollowRow)
{
    try {
        balances::FillBalanceItems(Lvw_record, OwnConnection);
    } catch (const db::Error &e) {
        showBalancesUnread();
        command.fail(balances::CannotReadBalancesText(), e);
        return;
    }
    ShowBalanceTotals(true);
    const bool keep = !key.isEmpty() && key.trimmed() != balances::kTotalsKey;
    QTreeWidgetItem *row = keep ? balances::FindItemByKey(Lvw_record, key) : nullptr;
    if (row && row->text(0).trimmed() != name.trimmed())
        row = nullptr;
    if (!row) {
        balances::ClearListSelection(Lvw_record);
        return;
    }
    {
        // Selecting the row again copies it into the fields only when asked.
        const QSignalBlocker quiet(Lvw_record);
        Lvw_record->setCurrentItem(row);
    }
    if (fieldsFollowRow)
        Lvw_record_RowChanged();
}

// A bank came, went or was renamed (bankId, now named bankName): the balance
// list, its totals and the asset summary as the set holds them, as the
// window opened again shows them (a new bank's row with the 0.00 and 0.00 it
// was written with). The row the user picked stays picked, the bank's own
// row under its new name, and the fields keep what was typed in them.
void F_jz::showBalancesAfterBankChange(UserCommand &command, const QString &bankId, const QString &bankName)
{
    QTreeWidgetItem *picked = balances::SelectedItem(Lvw_record);
    if (!picked)
        return showBalancesAsStored(command, QString(), QString(), false);
    const QString key = KeyOf(picked);
    const bool bankRow = key.trimmed() == QStringLiteral("k") + bankId;
    showBalancesAsStored(command, key, bankRow ? bankName : picked->text(0), false);
}

// The hidden 删除: a balance row that is no base category and has no entries.
// No other row becomes selected in its place (nor copied into the fields).
// What the set holds is judged first (a command of its own), the question is
// asked under the normal pointer, and the delete judges it again itself.
void F_jz::deleteBalanceRow()
{
    QTreeWidgetItem *item = balances::SelectedItem(Lvw_record);
    if (!item || !OwnConnection)
        return;
    const QString name = item->text(0).trimmed();
    const qlonglong user = CurrentUserId.toLongLong();
    const QString inBase = QStringLiteral("select count(*) from qcjz_base where project=?");
    const QString inUse = QStringLiteral("select count(*) from inandout where inorout=? and userId=?");
    bool base = false;
    bool used = false;
    {
        UserCommand command;
        try {
            base = OwnConnection->scalar(inBase, {name}).toInt() > 0;
            used = !base && OwnConnection->scalar(inUse, {name, user}).toInt() > 0;
        } catch (const db::Error &e) {
            command.fail(QStringLiteral("无法删除科目！"), e);
            return;
        }
    }
    const auto refuseUsed = [&] {
        ui::MsgBox(QStringLiteral("您好！科目【") + name + QStringLiteral("】已经发生收支业务！您不可直接删除该科目！"),
                   ui::Buttons::Ok, ui::Icon::Information, QString(), this);
    };
    if (base) {
        const QString names = QStringList{QStringLiteral("银行存款"), QStringLiteral("现金"), QStringLiteral("应收帐款"),
                                          QStringLiteral("应付帐款"), QStringLiteral("投资"), QStringLiteral("投资收益")}
                                  .join(QStringLiteral("\r\n"));
        ui::MsgBox(names + QStringLiteral("\r\n\r\n以上为系统基本科目，不可删除！"), ui::Buttons::Ok, ui::Exclamation,
                   QString(), this);
        return;
    }
    if (used)
        return refuseUsed();
    if (ui::MsgBox(QStringLiteral("科目【") + name + QStringLiteral("】将被移除！是否继续？"), ui::Buttons::YesNo,
                   ui::Icon::Question, QString(), this)
        != ui::Answer::Yes)
        return;
    const qlonglong id = KeyOf(item).mid(1).toLongLong();
    bool usedMeanwhile = false;
    {
        UserCommand command;
        QString notAsShown;
        try {
            // Judged again by the statement itself: another program may have
            // posted to the row, renamed it or deleted it while the question
            // was open.
            const int deleted = OwnConnection->execute(
                QStringLiteral("delete from qcjz where id=? and project=? and userId=? and not exists (select 1 from "
                               "inandout where inorout=? and userId=?) and not exists (select 1 from qcjz_base where "
                               "project=?)"),
                {id, name, user, name, user, name});
            usedMeanwhile = deleted == 0 && OwnConnection->scalar(inUse, {name, user}).toInt() > 0;
            if (deleted == 0 && !usedMeanwhile) {
                // The row is no longer stored as the list showed it: what
                // its id carries now is said.
                const QVariant now = OwnConnection->scalar(
                    QStringLiteral("select trim(project) from qcjz where id=? and userId=?"), {id, user});
                notAsShown = balances::RowNotAsShownText(QStringLiteral("科目"), name,
                                                         now.isValid() && !now.isNull() ? now.toString() : QString());
            } else if (!usedMeanwhile) {
                ui::DeleteRowChoosingNone(item);
            }
        } catch (const db::Error &e) {
            command.fail(QStringLiteral("无法删除科目！"), e);
            return;
        }
        // The lists are read again, then the refusal is the command's one box.
        if (!notAsShown.isEmpty())
            return refuseAfterReadingListsAgain(command, {{notAsShown, ui::Icon::Warning, QString()}});
    }
    if (usedMeanwhile)
        refuseUsed();
}

void F_jz::Lvw_yh_Click(QTreeWidgetItem *item)
{
    if (!item)
        return;
    Txt_mc->setEditText(item->text(0).trimmed());
    Txt_zh->setText(item->text(1));
    Txt_yhbz->setPlainText(item->text(2));
}

balances::BankFields F_jz::bankFields() const
{
    balances::BankFields f;
    f.name = Txt_mc->currentText();
    f.accountNumber = Txt_zh->text();
    f.remark = Txt_yhbz->toPlainText();
    if (QTreeWidgetItem *sel = balances::SelectedItem(Lvw_yh)) {
        f.bankSelected = true;
        f.selectedId = balances::ItemKey(sel).mid(1);
        f.selectedName = sel->text(0);
    }
    f.replacementsAtRead = m_setReplacements;
    return f;
}

// A bank command: what the user typed is judged first; a change or deletion
// then makes its checks and asks its question (bankChecksPass); the write is
// one command, whose outcome the lists follow; its messages (a refusal,
// "修改完毕！") are shown once the work is done, under the normal pointer.
void F_jz::runBankCommand(balances::BankOperation operation, const BankCheckStep &check, const BankWriteStep &write,
                          const std::function<void(UserCommand &, const balances::BankOutcome &)> &showDone)
{
    const balances::BankFields fields = bankFields();
    if (const auto refusal = balances::RefusedBankInput(operation, fields))
        return posting::ShowMessages({*refusal});
    if (check && !bankChecksPass([&](const balances::BalanceEngine &e) { return check(e, fields); }))
        return;
    balances::BankOutcome o;
    {
        UserCommand command;
        if (!OwnConnection)
            return void(ReopenWindowConnection());
        o = write(balances::BalanceEngine(*OwnConnection, CurrentUserId.toLongLong()), fields);
        if (balances::SayFailedOutcome(command, o.status, o.messages))
            return;
        if (o.status == posting::Status::Ok)
            showDone(command, o);
        if (o.setReplaced)
            return refuseAfterReadingListsAgain(command, o.messages);
    }
    posting::ShowMessages(o.messages);
}

void F_jz::Cmd_add_Click()
{
    runBankCommand(
        balances::BankOperation::Add, {},
        [](const balances::BalanceEngine &e, const balances::BankFields &f) { return e.AddBank(f); },
        [this](UserCommand &command, const balances::BankOutcome &o) {
            addBankRow(Lvw_yh, {o.name, o.accountNumber, o.remark}, QStringLiteral("k") + o.id);
            showBankTexts();
            Txt_mc->setEditText(QString());
            Txt_zh->clear();
            Txt_yhbz->clear();
            showBalancesAfterBankChange(command, o.id, o.name);
            refreshAfterBankChange(command);
        });
}

// The checks a bank's change or deletion makes on the set before its
// question, as a command of their own (the busy pointer, one wait, one box
// of a failure); then the question, under the normal pointer. True when the
// write may follow; false when the click ends here: refused (its box shown),
// failed (said), answered No, or the window's connection opened again.
bool F_jz::bankChecksPass(const std::function<balances::BankCheck(const balances::BalanceEngine &)> &check)
{
    balances::BankCheck found;
    {
        UserCommand command;
        if (!OwnConnection) {
            ReopenWindowConnection();
            return false;
        }
        found = check(balances::BalanceEngine(*OwnConnection, CurrentUserId.toLongLong()));
        if (found.end && balances::SayFailedOutcome(command, found.end->status, found.end->messages))
            return false;
    }
    if (found.end) {
        posting::ShowMessages(found.end->messages);
        return false;
    }
    return !found.question || posting::AskWithMessageBox(*found.question);
}

void F_jz::Cmd_delete_Click()
{
    runBankCommand(
        balances::BankOperation::Delete,
        [](const balances::BalanceEngine &e, const balances::BankFields &f) { return e.CheckBankDeletion(f); },
        [](const balances::BalanceEngine &e, const balances::BankFields &f) { return e.WriteBankDeletion(f); },
        [this](UserCommand &command, const balances::BankOutcome &o) {
            // The bank's row goes and no other bank becomes selected in its
            // place: the next 删除 or 保存修改 asks the user to choose one.
            // The fields keep what they show.
            ui::DeleteRowChoosingNone(balances::SelectedItem(Lvw_yh));
            showBalancesAfterBankChange(command, o.id, o.name);
            refreshAfterBankChange(command);
        });
}

void F_jz::Cmd_edit_Click()
{
    runBankCommand(
        balances::BankOperation::Change,
        [](const balances::BalanceEngine &e, const balances::BankFields &f) { return e.CheckBankChange(f); },
        [](const balances::BalanceEngine &e, const balances::BankFields &f) { return e.WriteBankChange(f); },
        [this](UserCommand &command, const balances::BankOutcome &o) {
            if (QTreeWidgetItem *bank = balances::SelectedItem(Lvw_yh)) {
                bank->setText(0, o.name);
                bank->setText(1, o.accountNumber);
                bank->setText(2, o.remark);
                showBankTexts();
            }
            if (o.refreshDayAccount) {
                showBalancesAfterBankChange(command, o.id, o.name);
                ReopenWindowConnection();
                refreshAfterBankChange(command);
            }
        });
}

void F_jz::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        GridHelper()->setGridWidth(kWindowName, Lvw_record);
        GridHelper()->setGridWidth(kWindowName, Lvw_yh);
        OwnConnection.reset();
    }
    QDialog::done(result);
}
