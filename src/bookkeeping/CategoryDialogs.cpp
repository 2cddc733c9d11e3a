/*
 * Builds the add and rename category dialogs on one shared layout and passes their confirm clicks
 * to CategoryMaintenance, handing each result to the window through the apply callback. The add
 * dialog keeps the parent it was given but refreshes the label from parentText at each click. It
 * stays open for further names and closes only when the engine reports that the category changed.
 * The rename dialog carries the parent and node ids as text in "Tag" properties and closes once a
 * change is applied.
 */
#include "bookkeeping/CategoryDialogs.h"

#include "startup/KeyFilters.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct DialogParts {
    QLabel *label;
    QLineEdit *field;
    QPushButton *ok;
    QPushButton *cancel;
};

// A fixed dialog: a frame with the label, a frame with the name field (宋体
// 12 pt, the apostrophe dropped) and the two buttons, the first the default.
DialogParts buildCategoryDialog(QDialog *d, const QString &labelFrame, const QString &fieldFrame,
                                const QString &okText, const QString &cancelText)
{
    // The fixed-size hint together with SetFixedSize below means the dialog can't be resized.
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(d);
    auto *top = new QGroupBox(labelFrame, d);
    DialogParts p;
    p.label = new QLabel(top);
    p.label->setObjectName(QStringLiteral("Lbl_father"));
    (new QVBoxLayout(top))->addWidget(p.label);
    auto *bottom = new QGroupBox(fieldFrame, d);
    p.field = new QLineEdit(bottom);
    p.field->setObjectName(QStringLiteral("Txt_km"));
    p.field->setFont(QFont(QStringLiteral("宋体"), 12));
    (new QVBoxLayout(bottom))->addWidget(p.field);
    // The apostrophe is dropped without a message.
    new KeyPressHook(p.field, [](short &keyAscii) {
        if (keyAscii == KeyAsciiOf(QLatin1Char('\'')))
            keyAscii = 0;
    });
    p.ok = new QPushButton(okText, d);
    p.ok->setObjectName(QStringLiteral("CmdAdd"));
    // As the default button, confirm takes Enter typed in the name field; cancel is not
    // auto-default, so it never takes Enter.
    p.ok->setDefault(true);
    p.ok->setAutoDefault(true);
    p.cancel = new QPushButton(cancelText, d);
    p.cancel->setObjectName(QStringLiteral("Cmd_exit"));
    p.cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(p.ok);
    buttons->addWidget(p.cancel);
    layout->addWidget(top);
    layout->addWidget(bottom);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Only cancel is wired here; each dialog connects confirm to its own CmdAdd_Click.
    QObject::connect(p.cancel, &QPushButton::clicked, d, &QDialog::reject);
    return p;
}

} // namespace

FrmDayAcount_sub::FrmDayAcount_sub(bookkeeping::CategoryMaintenance &engine,
                                   const bookkeeping::CategorySelection &parentNode, std::function<QString()> parentText,
                                   ApplyCategoryChange apply, QWidget *parent)
    : QDialog(parent), m_engine(engine), m_parent(parentNode), m_parentText(std::move(parentText)),
      m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("FrmDayAcount_sub"));
    setWindowTitle(QStringLiteral("〖增加〗收支科目"));
    const DialogParts p =
        buildCategoryDialog(this, QStringLiteral("父科目"), QStringLiteral("子科目"), QStringLiteral("确定"),
                            QStringLiteral("取消"));
    Lbl_father = p.label;
    Txt_km = p.field;
    CmdAdd = p.ok;
    Cmd_exit = p.cancel;
    Lbl_father->setText(m_parent.text);
    // The id is kept as text, like the Tag properties the rename dialog reads back.
    Lbl_father->setProperty("Tag", QString::number(m_parent.id));
    connect(CmdAdd, &QPushButton::clicked, this, &FrmDayAcount_sub::CmdAdd_Click);
}

void FrmDayAcount_sub::CmdAdd_Click()
{
    if (m_parentText)
        Lbl_father->setText(m_parentText());
    // Only the text comes from the label; the id and the other fields stay those of the node given
    // at construction.
    bookkeeping::CategorySelection parent = m_parent;
    parent.text = Lbl_father->text();
    // The window applies the change inside the command that made it.
    std::optional<UserCommand> command;
    const bookkeeping::CategoryChange change = m_engine.AddCategory(parent, Txt_km->text(), command);
    // The parent is no longer the one shown: the window reads the set again
    // and the dialog closes.
    if (change.categoryChanged) {
        if (m_apply)
            m_apply(change);
        reject();
        return;
    }
    // On a refusal the typed name stays in the field so the user can correct it.
    if (!change.done)
        return;
    if (m_apply)
        m_apply(change);
    // After a successful add the field is emptied for the next sub-category under the same parent.
    Txt_km->clear();
    Txt_km->setFocus();
}

FrmDayAcount_edit::FrmDayAcount_edit(bookkeeping::CategoryMaintenance &engine,
                                     const bookkeeping::CategorySelection &node, ApplyCategoryChange apply,
                                     QWidget *parent)
    : QDialog(parent), m_engine(engine), m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("FrmDayAcount_edit"));
    setWindowTitle(QStringLiteral("〖修改〗收支科目"));
    const DialogParts p = buildCategoryDialog(this, QStringLiteral("原始科目"), QStringLiteral("修改为："),
                                              QStringLiteral("保存修改"), QStringLiteral("取消修改"));
    Lbl_father = p.label;
    Txt_km = p.field;
    CmdAdd = p.ok;
    Cmd_exit = p.cancel;
    // A Tag that isn't a number reads back as 0 in CmdAdd_Click, through toLongLong.
    Lbl_father->setProperty("Tag", QString::number(node.parentId));
    Txt_km->setProperty("Tag", QString::number(node.id));
    Lbl_father->setText(node.text);
    Txt_km->setText(node.text);
    connect(CmdAdd, &QPushButton::clicked, this, &FrmDayAcount_edit::CmdAdd_Click);
}

void FrmDayAcount_edit::CmdAdd_Click()
{
    std::optional<UserCommand> command;
    const bookkeeping::CategoryChange change =
        m_engine.Rename(Lbl_father->property("Tag").toString().trimmed().toLongLong(),
                        Txt_km->property("Tag").toString().trimmed().toLongLong(), Lbl_father->text(),
                        Txt_km->text(), command);
    // A category-changed result is applied and closes the dialog just like a finished rename; any
    // other refusal leaves the dialog open.
    if (!change.done && !change.categoryChanged)
        return;
    if (m_apply)
        m_apply(change);
    accept();
}
