#include "platform/ui/FileDialog.h"

#include "platform/ui/MessageBox.h"

#include <QFileDialog>
#include <deque>

namespace ui {

namespace {
std::deque<QString> g_names;
QList<FileDialogRequest> g_requests;

QString ask(bool save, QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    g_requests << FileDialogRequest{save, caption, dir, filter};
    if (!g_names.empty()) {
        QString n = g_names.front();
        g_names.pop_front();
        return n;
    }
    if (testing::isRecording())
        return QString();
    // The windows ask their own question before they overwrite a file.
    return save ? QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr,
                                               QFileDialog::DontConfirmOverwrite)
                : QFileDialog::getOpenFileName(parent, caption, dir, filter);
}
} // namespace

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return ask(false, parent, caption, directory, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return ask(true, parent, caption, directory, filter);
}

namespace testing {
void queueFileName(const QString &path) { g_names.push_back(path); }
QList<FileDialogRequest> &fileRequests() { return g_requests; }
} // namespace testing

} // namespace ui
