#pragma once
// The loading splash: shown while the login window loads.

#include <QWidget>

class QLabel;

// Paints the client area in 80 horizontal bands from (red, green, blue),
// blue falling by 4 per band and never below 0; a component above 255
// counts as 255.
void PaintGradientBands(QWidget *window, int red, int green, int blue);

class FrmFresh : public QWidget {
    Q_OBJECT
public:
    explicit FrmFresh(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *Image1;
    QLabel *lblsysCaption;
    QLabel *lblSubCaption;
    QLabel *Label1;
};
