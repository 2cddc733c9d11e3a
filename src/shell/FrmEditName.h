#pragma once
// The new-name dialog of the users editor. The caller sets the caption and
// Text1's "Tag" property and text to the old name; after the run NewName
// holds the accepted new name, or the empty text.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class FrmEditName : public QDialog {
    Q_OBJECT
public:
    explicit FrmEditName(QWidget *parent = nullptr);

    // Sets caption, Tag and text for renaming oldName, text all selected.
    void prepare(const QString &caption, const QString &oldName);

    QString NewName;

public slots:
    void Command1_Click();
    void Command2_Click();
    void reject() override;

private:
    QLineEdit *Text1;
    QPushButton *Command1;
    QPushButton *Command2;
};
