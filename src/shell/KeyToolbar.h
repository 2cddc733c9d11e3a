#pragma once
// A text-only toolbar named "Toolbar1" whose buttons are actions named by
// their keys, as the user dialogs have it.

#include <QList>
#include <QPair>
#include <QString>

class QToolBar;
class QWidget;

// buttons: (key, caption) in order.
QToolBar *MakeKeyToolbar(QWidget *parent, const QList<QPair<QString, QString>> &buttons);
