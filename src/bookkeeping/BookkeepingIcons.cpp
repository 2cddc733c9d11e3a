#include "bookkeeping/BookkeepingIcons.h"

#include <QHash>

#include <iterator>

// The pictures live in a static library: registered by hand before the
// first use, outside any namespace as Qt requires.
static void registerBookkeepingIconResource() { Q_INIT_RESOURCE(bookkeeping); }

namespace bookkeeping {

namespace {

// A picture of the Tango icon theme in the sizes copied for it.
QIcon themePicture(const QString &name, std::initializer_list<int> sizes)
{
    static const bool registered = (registerBookkeepingIconResource(), true);
    Q_UNUSED(registered);
    QIcon icon;
    for (int size : sizes)
        icon.addFile(QStringLiteral(":/bookkeeping/%1/%2.png").arg(size).arg(name), QSize(size, size));
    return icon;
}

} // namespace

QIcon ToolbarIcon(const QString &key)
{
    static const QHash<QString, QString> pictures = {
        {QStringLiteral("kfind"), QStringLiteral("system-search")},
        {QStringLiteral("kadd"), QStringLiteral("document-save")},
        {QStringLiteral("kclear"), QStringLiteral("document-new")},
        {QStringLiteral("kedit"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("kdelete"), QStringLiteral("edit-delete")},
        {QStringLiteral("kexit"), QStringLiteral("system-log-out")},
    };
    const QString name = pictures.value(key);
    return name.isEmpty() ? QIcon() : themePicture(name, {16, 22, 32});
}

QIcon ListviewHeaderIcon(int column)
{
    // The image list's pictures: 1 a remark, 2 the kind (income or
    // expense), 3 a day, 4 a parent category, 5 a category, 6 money.
    static const char *const pictures[] = {"accessories-text-editor", "mail-send-receive", "office-calendar",
                                           "folder", "text-x-generic", "accessories-calculator"};
    static const int pictureOfColumn[] = {3, 2, 4, 5, 6, 1, 6, 6};
    if (column < 0 || column >= int(std::size(pictureOfColumn)))
        return QIcon();
    return themePicture(QLatin1String(pictures[pictureOfColumn[column] - 1]), {16});
}

} // namespace bookkeeping
