#pragma once
// The menu-settings window: opening it rebuilds the menu model from the main
// window's menus and shows it; its button ends the program, which the user
// then starts again.

#include "shell/MenuModel.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class F_menu_reset : public QDialog {
    Q_OBJECT
public:
    F_menu_reset(const QList<MenuControl> &menuControls, QWidget *parent = nullptr);

    // Rebuilds the model and fills the tree (the window's load).
    void rebuild();

protected:
    // Esc does not close the window: 确定 is the only way out.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void Cmd_sure_Click();

private:
    QList<MenuControl> m_controls;
    QTreeWidget *TreeView1;
    QPushButton *Cmd_sure;
};
