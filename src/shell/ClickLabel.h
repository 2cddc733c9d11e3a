#pragma once
// A label or picture that reports clicks and mouse movement, as the old
// windows' labels and image areas did.

#include <QLabel>
#include <QMouseEvent>

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString &text = QString(), QWidget *parent = nullptr) : QLabel(text, parent)
    {
        setMouseTracking(true);
    }

signals:
    void clicked();
    void pressed();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        emit pressed();
        QLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        emit hovered();
        QLabel::mouseMoveEvent(event);
    }
};
