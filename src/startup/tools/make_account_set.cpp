// Prepares an account set at the given path for the build. An existing file
// is never overwritten: it may already hold a household's books.
#include "startup/AccountSet.h"
#include "startup/DatabasePassword.h"
#include "platform/profile/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <account-set file>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(path))
        return 0;
    // The program folder is the folder of the prepared file's parent: the
    // database password setting lives there.
    profile::setProgramFolder(QFileInfo(QFileInfo(path).absolutePath()).absolutePath());
    try {
        CreateFreshAccountSet(path, DatabasePassword());
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", e.description().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
