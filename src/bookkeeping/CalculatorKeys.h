#pragma once
// The keys of the bookkeeping window's calculator panel, placed in twips (15
// a pixel) and driving a PocketCalculator whose display is the amount field.
// Digit keys and the point are the control array CM (index 0 to 9, 10 the
// point), the operators the array cmfh (2 "+", 3 "-", 4 "*", 5 "/"); each
// element carries its index in the property "index".

#include "bookkeeping/PocketCalculator.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QWidget;

class CalculatorKeys : public QObject {
    Q_OBJECT
public:
    // Creates the keys on the panel; the object lives as the panel's child.
    CalculatorKeys(QWidget *panel, QLineEdit *field);

    const PocketCalculator &calculator() const { return m_calculator; }

private:
    QPushButton *addKey(const QString &name, const QString &caption, int left, int top, int width = 390,
                        int index = -1);
    // Runs the key on the field's text; a message shows with the
    // information icon.
    void press(const QString &key);

    QWidget *m_panel;
    QLineEdit *m_field;
    PocketCalculator m_calculator;
};
