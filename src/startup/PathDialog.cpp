/*
 * Builds the shared frame of the account-set path dialogs from twip positions converted to pixels:
 * a fixed-size dialog whose single tab page holds the path field and three buttons. PagePlacer
 * keeps each control at its dialog position, mapped into page coordinates whenever the page is
 * resized or moved. The file helpers give the filter and the extension added to a bare name.
 */
#include "startup/PathDialog.h"

#include "platform/ui/FrameFit.h"
#include "startup/yanlanFrm.h"

#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

namespace {
// Each coordinate and size is divided separately and truncated toward zero, so the right edge may
// land a pixel away from the converted right edge.
QRect px(const QRect &twips)
{
    return QRect(twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel, twips.width() / kTwipsPerPixel,
                 twips.height() / kTwipsPerPixel);
}
} // namespace

namespace {
// The controls lie on the tab's page, at the places the layout gives them
// in the dialog: they are placed again whenever the page takes its size,
// each at least as large as it needs.
class PagePlacer : public QObject {
public:
    PagePlacer(QDialog *dialog, QWidget *page) : QObject(page), m_dialog(dialog), m_page(page)
    {
        page->installEventFilter(this);
    }
    void add(QWidget *control, const QRect &inDialog)
    {
        control->ensurePolished();
        // Only the height is raised to the control's minimum, and push buttons also widen to fit
        // their text. The first placement uses the unenlarged rect; the enlarged one applies from
        // the page's first Resize or Move.
        QSize size = inDialog.size().expandedTo(QSize(0, control->minimumSizeHint().height()));
        if (auto *b = qobject_cast<QPushButton *>(control))
            size.setWidth(std::max(size.width(), ui::pushButtonTextWidth(b)));
        m_places.append({control, QRect(inDialog.topLeft(), size)});
        control->setGeometry(inDialog);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The stored places are in dialog coordinates, and mapFrom turns them into page
        // coordinates, which are offset by the tab bar and frame. Returning false lets the page
        // still handle the event.
        if (watched == m_page && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
            for (const auto &[control, place] : m_places)
                control->setGeometry(QRect(m_page->mapFrom(m_dialog, place.topLeft()), place.size()));
        }
        return false;
    }

private:
    QDialog *m_dialog;
    QWidget *m_page;
    QList<std::pair<QWidget *, QRect>> m_places;
};
} // namespace

PathDialogControls BuildPathDialog(QDialog *dialog, const PathDialogLayout &layout)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(layout.client / kTwipsPerPixel);

    PathDialogControls c;
    c.SSTab1 = new QTabWidget(dialog);
    c.SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget;
    c.SSTab1->addTab(page, layout.tabCaption);
    // Clipped to the dialog, so a tab rect larger than the fixed client area stays inside it.
    c.SSTab1->setGeometry(px(layout.tab).intersected(dialog->rect()));
    auto *placer = new PagePlacer(dialog, page);

    c.Txt_path = new QLineEdit(page);
    c.Txt_path->setObjectName(QStringLiteral("Txt_path"));
    c.Txt_path->setReadOnly(true);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    c.Txt_path->setFont(font);
    c.Txt_path->setStyleSheet(QStringLiteral("background-color: rgb(224,224,224); color: rgb(0,0,128);"));

    c.Cmd_select = new QPushButton(QStringLiteral("<<"), page);
    c.Cmd_select->setObjectName(QStringLiteral("Cmd_select"));
    c.Cmd_select->setToolTip(layout.selectTip);

    c.Cmd_sure = new QPushButton(layout.sureText, page);
    c.Cmd_sure->setObjectName(QStringLiteral("Cmd_sure"));

    c.Cmd_exit = new QPushButton(layout.exitText, page);
    c.Cmd_exit->setObjectName(QStringLiteral("Cmd_exit"));

    placer->add(c.Txt_path, px(QRect(60, 465, 7035, 390)));
    placer->add(c.Cmd_select, px(QRect(7095, 465, 375, 375)));
    placer->add(c.Cmd_sure, px(layout.sure));
    placer->add(c.Cmd_exit, px(layout.exit));
    // With autoDefault left on, a focused button would become the dialog's default and Enter would
    // press it.
    for (QPushButton *b : {c.Cmd_select, c.Cmd_sure, c.Cmd_exit})
        b->setAutoDefault(false);
    return c;
}

QString AccountSetFileFilter() { return QStringLiteral("(ACCESS文件)*.DLL (*.DLL *.dll)"); }

QString AccountSetFileSuffix() { return QStringLiteral("dll"); }

QString WithAccountSetSuffix(const QString &path)
{
    // An empty path stays empty, and a name with any extension keeps it: "backup.bak" is returned
    // unchanged, while "backup" becomes "backup.dll".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + AccountSetFileSuffix();
}
