#include "startup/ProgramIcon.h"

#include <QApplication>

// The resource lives in a static library: it is registered by hand before
// the first use, outside any namespace as Qt requires.
static void registerProgramIconResource() { Q_INIT_RESOURCE(program); }

QIcon ProgramIcon()
{
    static const bool registered = (registerProgramIconResource(), true);
    Q_UNUSED(registered);
    QIcon icon;
    for (int size : {16, 32, 48, 64, 256})
        icon.addFile(QStringLiteral(":/program/zhangfang-%1.png").arg(size), QSize(size, size));
    return icon;
}

void InstallProgramIcon() { QApplication::setWindowIcon(ProgramIcon()); }
