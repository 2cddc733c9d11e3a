#pragma once
// Small helpers shared by the users, rights and password tests.

#include "platform/db/Database.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <QAction>
#include <QDialog>
#include <QStringList>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

namespace userstest {

// A connection of the test's own on the current account set.
inline db::Connection open()
{
    db::Connection conn;
    conn.open(AccountSetPath, DatabasePassword());
    return conn;
}

inline int count(const QString &sql, const db::Params &params = {})
{
    db::Connection conn = open();
    return conn.scalar(sql, params).toInt();
}

// Rows of a statement, one text per row with the columns joined by '|'.
inline QStringList rows(const QString &sql, const db::Params &params = {})
{
    db::Connection conn = open();
    const db::Recordset rs = conn.query(sql, params);
    QStringList out;
    for (int r = 0; r < rs.RecordCount(); ++r) {
        QStringList cols;
        for (int c = 0; c < rs.columnCount(); ++c)
            cols << rs.value(r, c).toString();
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

inline void exec(const QString &sql, const db::Params &params = {})
{
    db::Connection conn = open();
    conn.execute(sql, params);
}

inline QTreeWidgetItem *nodeByKey(QTreeWidget *tree, const QString &key)
{
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        pending << tree->topLevelItem(i);
    while (!pending.isEmpty()) {
        QTreeWidgetItem *n = pending.takeFirst();
        if (n->data(0, Qt::UserRole).toString() == key)
            return n;
        for (int i = 0; i < n->childCount(); ++i)
            pending << n->child(i);
    }
    return nullptr;
}

// Presses the toolbar button of that key on the dialog's Toolbar1.
inline void pressToolbar(QWidget *window, const QString &key)
{
    auto *bar = window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    Q_ASSERT(bar);
    for (QAction *a : bar->actions())
        if (a->objectName() == key)
            a->trigger();
}

inline QStringList tickedKeys(QTreeWidget *tree)
{
    QStringList keys;
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        pending << tree->topLevelItem(i);
    while (!pending.isEmpty()) {
        QTreeWidgetItem *n = pending.takeFirst();
        if (n->checkState(0) == Qt::Checked)
            keys << n->data(0, Qt::UserRole).toString();
        for (int i = 0; i < n->childCount(); ++i)
            pending << n->child(i);
    }
    keys.sort();
    return keys;
}

// Types text key by key, Chinese characters included.
inline void typeText(QWidget *field, const QString &text)
{
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace userstest
