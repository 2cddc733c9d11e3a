#include "platform/ui/FileDialog.h"

#include "platform/ui/MessageBox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <deque>

namespace ui {

namespace {
std::deque<QString> g_names;
QList<FileDialogRequest> g_requests;

QString withSuffix(const QString &path, const QString &suffix)
{
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString ask(bool save, QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
            const QString &suffix = QString())
{
    g_requests << FileDialogRequest{save, caption, dir, filter, suffix};
    if (!g_names.empty()) {
        QString n = g_names.front();
        g_names.pop_front();
        return withSuffix(n, suffix);
    }
    if (testing::isRecording())
        return QString();
    if (!save)
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    // The windows ask their own question before they overwrite a file.
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return withSuffix(dialog.selectedFiles().value(0), suffix);
}
} // namespace

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return ask(false, parent, caption, directory, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                        const QString &defaultSuffix)
{
    return ask(true, parent, caption, directory, filter, defaultSuffix);
}

namespace testing {
void queueFileName(const QString &path) { g_names.push_back(path); }
QList<FileDialogRequest> &fileRequests() { return g_requests; }
} // namespace testing

} // namespace ui
