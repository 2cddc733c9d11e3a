#pragma once
// Copies the shipped skins into a test's program folder.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

// Copies resources/Skinz (or one skin of it) to <programFolder>/<targetName>.
inline bool copySkins(const QString &programFolder, const QString &targetName = QStringLiteral("Skinz"))
{
    const QString source = QStringLiteral(ZF_SKINZ_SOURCE);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    bool any = false;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = programFolder + QLatin1Char('/') + targetName + QLatin1Char('/') +
                               QDir(source).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
        any = true;
    }
    return any;
}

// The shipped picture of a control in the Blue skin.
inline QImage shippedPicture(const QString &control)
{
    return QImage(QStringLiteral(ZF_SKINZ_SOURCE) + QStringLiteral("/Blue/") + control + QStringLiteral(".gif"));
}
