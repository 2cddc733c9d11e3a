/*
 * Runs a modal dialog that builds a filter over a row set from conditions the user picks: a field,
 * an operator and a value. The caller fills frmrec, frmconn and init_recordset before Form_Load,
 * which hands them to a CombinedQueryEngine that offers the fields, operators and values and keeps
 * the condition lines shown in List1. Adding, deleting and clearing conditions keep the list and
 * the engine in step, line for line. On confirm the engine's statement is opened read-only on
 * frmconn and the rows land in query_rec_source; cancel empties every input and result, and any
 * close clears IsAccess.
 */
#include "statistics/f_find.h"

#include "platform/ui/BusyPointer.h"
#include "platform/ui/FrameFit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedComboText.h"
#include "startup/UserCommand.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

using namespace qvsystem_cmmseach;

namespace {

constexpr double kTwipsPerPixel = 15.0;
// Rounds twips to the nearest pixel, half up: 2355 twips is 157.0 and gives 157, 9435 gives 629.
int px(double twips) { return int(twips / kTwipsPerPixel + 0.5); }

const QString kCaption = QStringLiteral("组合查询");
const QString kIncomplete = QStringLiteral("查询条件不完整!");

// Names a widget and sets its geometry from twips, then returns it so a member can be assigned and
// placed in one line.
template <typename W> W *place(W *w, const char *name, double left, double top, double width, double height)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(px(left), px(top), px(width), px(height));
    return w;
}

void showError(const std::exception &e, ui::Icon icon = ui::Icon::None)
{
    ui::MsgBox(FailureDescription(e), ui::Buttons::Ok, icon);
}

} // namespace

f_find::f_find(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_find"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // 9435 by 4425 twips is 629 by 295 pixels; the size stays fixed.
    setFixedSize(px(9435), px(4425));
    setModal(true);
    buildControls();
}

void f_find::buildControls()
{
    const QFont song(QStringLiteral("宋体"), 10);
    QFont songF = song;
    songF.setPointSizeF(10.5);
    const QFont plain(QApplication::font().family(), QApplication::font().pointSize());

    Frame3 = place(new QGroupBox(QStringLiteral("字段名"), this), "Frame3", 105, 75, 2355, 630);
    Comfields = place(new QComboBox(Frame3), "Comfields", 60, 240, 2175, 300);
    Frame5 = place(new QGroupBox(QStringLiteral("操作符"), this), "Frame5", 2535, 75, 1230, 630);
    Comoperator = place(new QComboBox(Frame5), "Comoperator", 105, 255, 1095, 300);
    Frame6 = place(new QGroupBox(QStringLiteral("值"), this), "Frame6", 3840, 75, 2115, 630);
    Comvalue = place(new QComboBox(Frame6), "Comvalue", 90, 240, 1935, 300);
    // The value box is editable so a value that is not offered can be typed.
    Comvalue->setEditable(true);
    // The condition takes the value as typed: 50 stays 50 where 5000 is
    // offered.
    ui::KeepTypedComboText(Comvalue);
    Frame1 = place(new QGroupBox(this), "Frame1", 6045, 75, 3255, 630);
    Check1 = place(new QCheckBox(QStringLiteral("组合查询"), Frame1), "Check1", 90, 270, 1260, 255);
    // The combine tick and its two connectors stay off until a first condition is in the list.
    Check1->setEnabled(false);
    Frame4 = place(new QGroupBox(Frame1), "Frame4", 1365, 135, 1740, 435);
    Option1 = place(new QRadioButton(QStringLiteral("并且"), Frame4), "Option1", 120, 120, 735, 255);
    Option2 = place(new QRadioButton(QStringLiteral("或者"), Frame4), "Option2", 930, 120, 735, 255);
    Option1->setEnabled(false);
    Option2->setEnabled(false);
    m_add = place(new QPushButton(QStringLiteral("增加条件"), this), "add", 8220, 810, 1125, 510);
    Frame2 = place(new QGroupBox(QStringLiteral("条件"), this), "Frame2", 135, 765, 7980, 3540);
    QPalette blue = Frame2->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
    Frame2->setPalette(blue);
    List1 = place(new QListWidget(Frame2), "List1", 105, 255, 7785, 2580);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_dele = place(new QPushButton(QStringLiteral("删除当前条件"), Frame2), "dele", 5160, 2955, 1320, 465);
    m_clear = place(new QPushButton(QStringLiteral("删除所有条件"), Frame2), "clear", 6510, 2955, 1320, 465);
    m_sure = place(new QPushButton(QStringLiteral("确定查询"), this), "sure", 8220, 3165, 1125, 510);
    QPalette pink = m_sure->palette();
    pink.setColor(QPalette::Button, QColor(0xFF, 0xC0, 0xFF));
    m_sure->setPalette(pink);
    m_sure->setAutoFillBackground(true);
    m_cancel = place(new QPushButton(QStringLiteral("取消查询"), this), "cancel", 8220, 3735, 1125, 510);
    // None of the buttons becomes the dialog's default, so Enter presses none of them.
    for (QPushButton *b : {m_add, m_dele, m_clear, m_sure, m_cancel})
        b->setAutoDefault(false);

    for (QWidget *w : std::initializer_list<QWidget *>{Frame1, Frame2, Frame3, Frame4, Frame5, Frame6, m_add,
                                                       m_cancel, Check1, Option1, Option2, List1})
        w->setFont(songF);
    QFont bold = songF;
    bold.setBold(true);
    m_sure->setFont(bold);
    for (QWidget *w : std::initializer_list<QWidget *>{Comfields, Comoperator, Comvalue, m_dele, m_clear})
        w->setFont(plain);

    // The frames hold their controls below their titles; the top row takes
    // one height and the condition frame starts below it.
    int rowBottom = 0;
    // Each frame is first fitted to its controls, and the lowest bottom among them is kept as
    // rowBottom.
    for (QGroupBox *f : {Frame3, Frame5, Frame6, Frame1}) {
        ui::fitGroupBox(f);
        rowBottom = qMax(rowBottom, f->geometry().bottom());
    }
    for (QGroupBox *f : {Frame3, Frame5, Frame6, Frame1})
        f->resize(f->width(), rowBottom + 1 - f->y());
    ui::fitGroupBox(Frame2);
    // The condition frame moves down only when the top row reaches it, leaving 60 twips (4 pixels)
    // of gap.
    Frame2->move(Frame2->x(), qMax(Frame2->y(), rowBottom + 1 + px(60)));

    // activated fires only on a user's choice, not on setCurrentIndex, so Form_Load calls
    // Comfields_Click itself.
    connect(Comfields, &QComboBox::activated, this, [this] { Comfields_Click(); });
    connect(m_add, &QPushButton::clicked, this, [this] { add_Click(); });
    connect(m_dele, &QPushButton::clicked, this, [this] { dele_Click(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { clear_Click(); });
    // A tick set from code also runs the handler, as a click does.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(m_sure, &QPushButton::clicked, this, [this] { sure_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel_Click(); });
}

// Always returns a command, the given SQL with the given connection, even when the SQL is empty.
std::optional<f_find::Command> f_find::getbackcomm(const QString &strsql, db::Connection *CONN)
{
    return Command{strsql, CONN};
}

// Must run after the caller has set frmrec, frmconn and init_recordset; returns false when loading
// throws, after the failure is reported with the critical icon.
bool f_find::Form_Load()
{
    try {
        if (!findform_caption.trimmed().isEmpty())
            setWindowTitle(QStringLiteral("相关查询-------  ") + findform_caption);
        else
            setWindowTitle(kCaption);
        // Centres the frame on the primary screen's free area.
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
        Comfields->clear();
        Comoperator->clear();
        Comvalue->clear();
        List1->clear();
        Check1->setChecked(false);
        Check1->setEnabled(false);
        Frame1->setEnabled(true);
        clearOptions();
        Option1->setEnabled(false);
        Option2->setEnabled(false);
        // The engine is replaced rather than reused, so no condition of an earlier run survives;
        // an absent row set is passed as an empty QueryRowSet.
        m_engine = CombinedQueryEngine();
        m_engine.load(init_recordset.value_or(QueryRowSet()), frmrec.value_or(QueryRowSet()));
        // Fields are offered only when frmrec holds at least one row; otherwise all three boxes
        // stay empty.
        if (frmrec && frmrec->rows.RecordCount() > 0)
            Comfields->addItems(m_engine.offeredFields());
        // Choosing the first field fills its operators and values, of which the first of each is
        // then selected.
        if (Comfields->count() > 0) {
            Comfields->setCurrentIndex(0);
            Comfields_Click();
            if (Comoperator->count() > 0)
                Comoperator->setCurrentIndex(0);
            if (Comvalue->count() > 0)
                Comvalue->setCurrentIndex(0);
        }
        // Each run starts at the field list, not where the last run ended.
        Comfields->setFocus();
        // The normal pointer is restored on both the success and the failure path.
        ui::setNormalPointer();
        return true;
    } catch (const std::exception &e) {
        ui::setNormalPointer();
        ReportFailureText(FailureDescription(e), ui::Icon::Critical);
        return false;
    }
}

void f_find::Comfields_Click()
{
    try {
        const QString f = Comfields->currentText().trimmed();
        // frmcomm is rebuilt from frmrec's SQL and frmconn at each change of field.
        frmcomm = getbackcomm(frmrec ? frmrec->sql : QString(), frmconn);
        Comoperator->clear();
        Comvalue->clear();
        Comoperator->addItems(m_engine.operatorsOf(f));
        Comvalue->addItems(m_engine.valuesOf(f));
        // Nothing is preselected here; only loading preselects.
        Comoperator->setCurrentIndex(-1);
        // Leaving the value blank makes add_Click refuse until a value is chosen or typed.
        Comvalue->setCurrentIndex(-1);
        Comvalue->clearEditText();
    } catch (const std::exception &e) {
        showError(e);
    }
}

void f_find::add_Click()
{
    try {
        const QString f = Comfields->currentText();
        const QString o = Comoperator->currentText();
        const QString v = Comvalue->currentText();
        // Field and operator must be non-empty and the value must hold more than blanks.
        if (f.isEmpty() || o.isEmpty() || v.trimmed().isEmpty()) {
            ui::MsgBox(kIncomplete, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
            Comfields->setFocus();
            return;
        }
        // The first condition takes no connector; a later one needs the tick and one of 并且 or 或者,
        // otherwise 已有条件 is shown and nothing is added.
        Connector connector = Connector::None;
        if (Check1->isChecked() && Option1->isChecked())
            connector = Connector::And;
        else if (Check1->isChecked() && Option2->isChecked())
            connector = Connector::Or;
        else if (List1->count() > 0) {
            ui::MsgBox(QStringLiteral("已有条件！"));
            return;
        }
        // The engine can still refuse a condition that passed the checks above; the dialog then
        // reports it as incomplete.
        if (m_engine.addCondition(f, o, v, connector) != CombinedQueryEngine::AddResult::Added) {
            ui::MsgBox(kIncomplete, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
            Comfields->setFocus();
            return;
        }
        // The list shows the engine's own text of the new line, so the list's rows and the
        // engine's lines share positions.
        List1->addItem(m_engine.lines().constLast());
        Frame1->setEnabled(true);
        Check1->setEnabled(true);
    } catch (const std::exception &e) {
        showError(e);
    }
}

void f_find::dele_Click()
{
    if (m_engine.lineCount() == 0)
        return;
    QList<int> rows;
    // Walks from the last row down so that taking an item out never shifts the index of a row
    // still to be checked; the engine receives these indices in descending order.
    for (int i = List1->count() - 1; i >= 0; --i)
        if (List1->item(i)->isSelected()) {
            rows << i;
            delete List1->takeItem(i);
        }
    m_engine.removeLines(rows);
    // With no line left, the combine controls go back to their empty state.
    if (List1->count() == 0)
        emptyLines();
}

void f_find::emptyLines()
{
    Frame1->setEnabled(false);
    // Unticking runs Check1_Click, which returns at once here because the list is already empty.
    Check1->setChecked(false);
    clearOptions();
}

void f_find::clearOptions()
{
    // Exclusive buttons cannot be cleared one by one.
    Option1->setAutoExclusive(false);
    Option2->setAutoExclusive(false);
    Option1->setChecked(false);
    Option2->setChecked(false);
    Option1->setAutoExclusive(true);
    Option2->setAutoExclusive(true);
}

void f_find::clear_Click()
{
    List1->clear();
    m_engine.clear();
    emptyLines();
}

void f_find::Check1_Click()
{
    // With an empty list the tick changes nothing, so the connectors keep their state.
    if (List1->count() == 0)
        return;
    Option1->setEnabled(Check1->isChecked());
    Option2->setEnabled(Check1->isChecked());
}

// Returns the combine controls to their state after loading: no connector chosen, both connectors
// and the tick disabled and unticked.
void f_find::resetCombineControls()
{
    clearOptions();
    Option1->setEnabled(false);
    Option2->setEnabled(false);
    Check1->setChecked(false);
    Check1->setEnabled(false);
}

void f_find::sure_Click()
{
    querystring.clear();
    // With no condition the caller gets the unfiltered frmrec as its result.
    if (m_engine.lineCount() == 0) {
        query_rec_source = frmrec;
        accept();
        return;
    }
    const std::optional<Statement> st = m_engine.statement();
    // The command covers building the result, so a failure to read is reported in its box and
    // command.failed() tells it apart from a refused statement.
    UserCommand command;
    std::optional<QueryRowSet> result;
    // The statement's SQL and its parameters are passed apart, so the values are bound, not pasted
    // into the text.
    if (st)
        result = OpenReadOnlyRecordset(st->sql, st->params, frmconn);
    else
        ShowStatementRefused();
    if (!result) {
        // Refused conditions: the user starts again from an empty list. A
        // set that could not be read keeps them for the next try.
        if (!command.failed())
            clear_Click();
        // On either failure the dialog stays open.
        return;
    }
    query_rec_source = result;
    accept();
}

void f_find::cancel_Click()
{
    // Every input and result is dropped, so after a cancel the caller finds no query_rec_source.
    frmrec.reset();
    frmconn = nullptr;
    frmcomm.reset();
    init_recordset.reset();
    query_rec_source.reset();
    reject();
}

void f_find::done(int r)
{
    // Runs for every close (accept, reject or the title bar's close button), so IsAccess is false
    // after each one.
    IsAccess = false;
    QDialog::done(r);
}
