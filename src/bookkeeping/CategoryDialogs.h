#pragma once
// The two dialogs of the category commands: FrmDayAcount_sub adds
// sub-categories under one parent until it is closed, FrmDayAcount_edit
// renames one category and closes itself once the rename is written.

#include "bookkeeping/CategoryMaintenance.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

using ApplyCategoryChange = std::function<void(const bookkeeping::CategoryChange &)>;

class FrmDayAcount_sub : public QDialog {
    Q_OBJECT
public:
    // parentText reads the text of the node selected in the tree at each 确定.
    FrmDayAcount_sub(bookkeeping::CategoryMaintenance &engine, const bookkeeping::CategorySelection &parentNode,
                     std::function<QString()> parentText, ApplyCategoryChange apply, QWidget *parent = nullptr);

private:
    void CmdAdd_Click();

    bookkeeping::CategoryMaintenance &m_engine;
    bookkeeping::CategorySelection m_parent;
    std::function<QString()> m_parentText;
    ApplyCategoryChange m_apply;
    QLabel *Lbl_father = nullptr;
    QLineEdit *Txt_km = nullptr;
    QPushButton *CmdAdd = nullptr;
    QPushButton *Cmd_exit = nullptr;
};

class FrmDayAcount_edit : public QDialog {
    Q_OBJECT
public:
    FrmDayAcount_edit(bookkeeping::CategoryMaintenance &engine, const bookkeeping::CategorySelection &node,
                      ApplyCategoryChange apply, QWidget *parent = nullptr);

private:
    void CmdAdd_Click();

    bookkeeping::CategoryMaintenance &m_engine;
    ApplyCategoryChange m_apply;
    QLabel *Lbl_father = nullptr;
    QLineEdit *Txt_km = nullptr;
    QPushButton *CmdAdd = nullptr;
    QPushButton *Cmd_exit = nullptr;
};
