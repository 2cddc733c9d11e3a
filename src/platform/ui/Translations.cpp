#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

namespace {

// Texts of Qt's file lists (the type column of the file dialogs) that the
// shipped Chinese translation leaves in English. Any other text falls
// through to Qt's own translation.
class FileListTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> texts = {{"Folder", QStringLiteral("文件夹")},
                                                         {"File Folder", QStringLiteral("文件夹")},
                                                         {"Drive", QStringLiteral("驱动器")},
                                                         {"Unknown", QStringLiteral("未知")}};
        return texts.value(QByteArray(sourceText));
    }
};

} // namespace

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallQtTranslations()
{
    static bool installed = false;
    if (installed)
        return true;
    if (!QCoreApplication::instance())
        return false;
    // Owned by the application, so it lives as long as the texts it serves.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QtTranslationsFolder())
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    // Installed after Qt's own, so it is asked first.
    QCoreApplication::installTranslator(new FileListTexts(QCoreApplication::instance()));
    installed = true;
    return true;
}

} // namespace ui
