#include "startup/PathDialog.h"

#include "startup/yanlanFrm.h"

#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

namespace {
QRect px(const QRect &twips)
{
    return QRect(twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel, twips.width() / kTwipsPerPixel,
                 twips.height() / kTwipsPerPixel);
}
} // namespace

PathDialogControls BuildPathDialog(QDialog *dialog, const PathDialogLayout &layout)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(layout.client / kTwipsPerPixel);

    PathDialogControls c;
    c.SSTab1 = new QTabWidget(dialog);
    c.SSTab1->setObjectName(QStringLiteral("SSTab1"));
    c.SSTab1->addTab(new QWidget, layout.tabCaption);
    c.SSTab1->setGeometry(px(layout.tab));

    c.Txt_path = new QLineEdit(dialog);
    c.Txt_path->setObjectName(QStringLiteral("Txt_path"));
    c.Txt_path->setReadOnly(true);
    c.Txt_path->setGeometry(px(QRect(60, 465, 7035, 390)));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    c.Txt_path->setFont(font);
    c.Txt_path->setStyleSheet(QStringLiteral("background-color: rgb(224,224,224); color: rgb(0,0,128);"));

    c.Cmd_select = new QPushButton(QStringLiteral("<<"), dialog);
    c.Cmd_select->setObjectName(QStringLiteral("Cmd_select"));
    c.Cmd_select->setToolTip(layout.selectTip);
    c.Cmd_select->setGeometry(px(QRect(7095, 465, 375, 375)));

    c.Cmd_sure = new QPushButton(layout.sureText, dialog);
    c.Cmd_sure->setObjectName(QStringLiteral("Cmd_sure"));
    c.Cmd_sure->setGeometry(px(layout.sure));

    c.Cmd_exit = new QPushButton(layout.exitText, dialog);
    c.Cmd_exit->setObjectName(QStringLiteral("Cmd_exit"));
    c.Cmd_exit->setGeometry(px(layout.exit));
    for (QPushButton *b : {c.Cmd_select, c.Cmd_sure, c.Cmd_exit})
        b->setAutoDefault(false);
    return c;
}

QString AccountSetFileFilter() { return QStringLiteral("(ACCESS文件)*.DLL (*.DLL *.dll)"); }

QString AccountSetFileSuffix() { return QStringLiteral("dll"); }

QString WithAccountSetSuffix(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + AccountSetFileSuffix();
}
