#pragma once
// The skinned message box: a borderless window whose title bar, frame and
// close button are skin pictures. It asks the exit question "您确实要退出程序
// 吗？" under the title "请确认". "是" (Label1, or the picture Image1 beside it)
// closes the box and then runs the yes action the owner gave, which closes
// the owner's child windows and the owner itself; "否" (Label2, Image2) and
// the close picture imgTitleClose only close the box.
//
// The box knows no other window: the owner says what "是" does. The action
// runs after the box has left its modal run, so it may safely destroy the
// window that owns the box.

#include <QDialog>
#include <functional>

namespace controls {
class CaptionLabel;
class ImageBox;
}
class QLabel;
class QPushButton;

class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    // Loads the box: lays out and skins it (objectName "frmMsgBox").
    explicit frmMsgBox(QWidget *parent = nullptr);
    ~frmMsgBox() override;

    // What "是" does once the box has closed.
    void setYesAction(std::function<void()> action);
    // True once "是" was chosen.
    bool yesWasChosen() const { return m_yes; }

    // Shows the box modally through ui::runModal; when "是" was chosen, runs
    // the yes action afterwards. A failing action (an exception) is shown in
    // a plain message box and leaves what it had not closed yet open.
    // Returns QDialog::Accepted for "是", else Rejected.
    int showModal();

    // The exit command: loads a fresh box, shows it modally, releases it,
    // and runs yesAction when the user chose "是". Returns whether he did.
    static bool ShowExitConfirmation(const std::function<void()> &yesAction, QWidget *parent = nullptr);

signals:
    // "是" was chosen (raised before the box closes).
    void yesChosen();

private:
    void chooseYes();
    void chooseNo();
    void buildControls();

    std::function<void()> m_yesAction;
    bool m_yes = false;
};

// Shows a message with a system icon chosen by style (16 stop, 64
// information, anything else the exclamation). An empty title is replaced
// by the application's title, in the caller's variable too. The skin
// procedures report their errors through it.
void ShowMessageBox(const QString &message, int style, QString &title);
