#pragma once
// A second splash window with the product name and version; any key press
// closes it.

#include <QWidget>

class QLabel;

class frmSplash12 : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash12(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *lblProductName;
    QLabel *lblVersion;
};
