#pragma once

#include <QString>

class QWidget;

// The standard error box of code without a window of its own. The text is
// built line by line (line breaks are a carriage return alone) and shown with
// a warning icon under the title "警告". errorDescription is the description
// of the error being handled, used when appendErrorText is true.
void ShowErrorBox(const QString &procedureName, const QString &message, QWidget *ownerForm,
                  const QString &programName, bool appendErrorText, const QString &errorDescription = QString());
// The text that ShowErrorBox shows.
QString ErrorBoxText(const QString &procedureName, const QString &message, QWidget *ownerForm,
                     const QString &programName, bool appendErrorText, const QString &errorDescription = QString());
