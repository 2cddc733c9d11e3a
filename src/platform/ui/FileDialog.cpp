/*
 * Both public calls go through ask, which records each request and then answers it in one of three
 * ways: from the queue of test names, with the empty text while recording is on, or by running a
 * modal file dialog. A save's answer gets the default suffix when the chosen name has none.
 */
#include "platform/ui/FileDialog.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <deque>

namespace ui {

namespace {
// Names queued by queueFileName, handed out first in, first out, one for each dialog asked.
std::deque<QString> g_names;
// Each request is recorded here, including those answered from the queue or while recording;
// fileRequests hands out this list itself.
QList<FileDialogRequest> g_requests;

// "report" with "csv" gives "report.csv"; "report.txt" and an empty path (a cancel) come back
// unchanged.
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
    // A queued name counts as typed into the dialog, so a save adds the suffix; an open passes no
    // suffix, so the name is returned as it stands.
    if (!g_names.empty()) {
        QString n = g_names.front();
        g_names.pop_front();
        return withSuffix(n, suffix);
    }
    if (testing::isRecording())
        return QString();
    // Made on the heap: a parent deleted while the dialog runs takes the
    // dialog with it, which then counts as cancelled.
    ModalDialog<QFileDialog> dialog(parent, caption, dir, filter);
    if (save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // The windows ask their own question before they overwrite a file.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setDefaultSuffix(suffix);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    // The dialog is tested again after it has run, before selectedFiles is read from it.
    const bool accepted = execModal(dialog) == QDialog::Accepted && dialog;
    const QString chosen = accepted ? dialog->selectedFiles().value(0) : QString();
    // withSuffix leaves a name that already has a suffix alone, so a name the dialog completed
    // itself is not extended twice.
    return save ? withSuffix(chosen, suffix) : chosen;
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
