#pragma once
// Common file dialog (open and save) with a test hook.

#include <QString>
#include <functional>

class QWidget;

namespace ui {

struct FileDialogRequest {
    bool save = false;
    QString caption;
    QString directory;
    QString filter;
    QString defaultSuffix;
};

// Returns the chosen path, or the empty text when the user cancels.
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory = QString(),
                        const QString &filter = QString());
// A name chosen without an extension gets defaultSuffix (without its dot)
// when one is given, as the save dialog shows and returns it.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory = QString(),
                        const QString &filter = QString(), const QString &defaultSuffix = QString());

namespace testing {
// Queues the next answer of a file dialog ("" = cancel), as the user types
// it into the dialog (a save dialog still adds its default suffix). While answers are
// queued or recording is on, no dialog is shown.
void queueFileName(const QString &path);
QList<FileDialogRequest> &fileRequests();
} // namespace testing

} // namespace ui
