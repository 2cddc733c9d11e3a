/*
 * Builds a text-only toolbar and adds one action per (key, caption) pair, in order, naming each
 * action by its key.
 */
#include "shell/KeyToolbar.h"

#include <QAction>
#include <QToolBar>

QToolBar *MakeKeyToolbar(QWidget *parent, const QList<QPair<QString, QString>> &buttons)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const auto &[key, caption] : buttons)
        bar->addAction(caption)->setObjectName(key);
    return bar;
}
